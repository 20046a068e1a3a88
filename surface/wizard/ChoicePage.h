#pragma once

#include "surface/wizard/ChoiceLayout.h"
#include "surface/wizard/PageBinder.h"
#include "ui/Artwork.h"

namespace sorvik::component::wizard
{
/**
    A page of options of one model's wizard: its picture and question, the options (see
    Choices) and the binder of the paths its options write. Page is the model's page
    base, a PageOf the model's frame. A click runs the page's choose() for the option at
    once; the page shows no earlier choice and follows no later change.
*/
template <typename Page>
class ChoicePage : public Page, public PageBinder
{
public:
    void resized() override { layOutChoices(); }

    SorvikTextButton& getButton (int choice) const { return choices.getButton (choice); }
    int getNumButtons() const noexcept { return choices.getNumButtons(); }
    const ChoiceDescriptions& getDescriptions() const noexcept { return choices.getDescriptions(); }

protected:
    using Arrangement = wizard::Arrangement;

    /** What tells the pages apart; the texts are translated when the page is built. */
    struct Design
    {
        const char* picture;
        const char* title;
        Arrangement arrangement;
        std::vector<const char*> captions;    // one button an option, left to right
        std::vector<std::vector<Line>> lines; // the description lines of each option
    };

    ChoicePage (typename Page::Frame* frame, const Design& design, ref::Paths paths)
        : Page (frame, loadPicture (design.picture), juce::translate (design.title))
        , PageBinder (std::move (paths))
        , choices (*this, design.arrangement, design.captions, design.lines, [this] (int choice) { choose (choice); })
    {
    }

    /** What the option's button does (the page may be deleted by it). */
    virtual void choose (int choice) = 0;

    /** Places the title and the options; returns the content area below the title. */
    juce::Rectangle<int> layOutChoices()
    {
        const auto area = this->placeTitleAndGetRemainingArea();
        choices.layOut (area);
        return area;
    }

private:
    Choices choices;
};
} // namespace sorvik::component::wizard
