#pragma once

#include "ui/Panels.h"

namespace sorvik::component::wizard
{
/**
    The base of every setup-wizard page: a full-page picture (945 x 593, stretched over
    the page) with a title over the 100-pixel band at its top and, under it, an optional
    subtitle. A page is rebuilt on every visit and keeps no state from one visit to the next.
*/
class WizardPage : public Picture
{
public:
    /** The texts come translated; an empty title or subtitle leaves that label out of the page. */
    WizardPage (MultiRes background, const juce::String& title, const juce::String& subtitle);

    /**
        Places the title over the title band and the subtitle 35 pixels below it, and
        returns the area for the page's own content: from the bottom of the title band to
        98 pixels above the page's bottom edge (it overlaps the subtitle).
    */
    juce::Rectangle<int> placeTitleAndGetRemainingArea();

    /**
        The wizard closes (its window goes) with this page on screen; the page goes right
        after. A switch to another page (Back included) does not call it.
    */
    virtual void wizardClosing() {}

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getSubtitleLabel() const noexcept { return subtitleLabel; }

protected:
    /** Replaces the subtitle of a page built with one (the text comes translated). */
    void setSubtitleText (const juce::String& text);

private:
    juce::Label titleLabel;
    juce::Label subtitleLabel;
};

/**
    A page of one model's wizard: a WizardPage that knows the model's frame, which built
    it and outlives it. The model's page base derives from it and names the page numbers.
*/
template <typename FrameType>
class PageOf : public WizardPage
{
public:
    using Frame = FrameType;

    /** The texts come translated. */
    PageOf (Frame* frame, MultiRes background, const juce::String& title, const juce::String& subtitle = {})
        : WizardPage (std::move (background), title, subtitle)
        , wizard (frame)
    {
    }

protected:
    Frame* const wizard;
};
} // namespace sorvik::component::wizard
