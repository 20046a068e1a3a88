#pragma once

#include "surface/wizard/ChoiceLayout.h"
#include "surface/wizard/PageBinder.h"
#include "ui/Artwork.h"

namespace sorvik::component::wizard
{
/** What tells the pages of options apart; the texts are translated when the page is built. */
struct ChoiceDesign
{
    const char* picture;
    const char* title;
    Arrangement arrangement;
    std::vector<const char*> captions;    // one button an option, left to right
    std::vector<std::vector<Line>> lines; // the description lines of each option
};

/** The options of a question answered ON or OFF, in the order of their buttons. */
enum OnOff
{
    On = 0,
    Off = 1,
};

/** The options of lowCutQuestion, in the order of their buttons. */
enum LowCut
{
    LowCutOn = 0,
    LowCutOff = 1,
};

/** The low-cut filter on or off: the question both wizards ask, over the model's picture. */
ChoiceDesign lowCutQuestion (const char* picture);

/** The compressor on or off (OnOff): the question both wizards ask, over the model's picture. */
ChoiceDesign compressorQuestion (const char* picture);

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
    using Design = ChoiceDesign;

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

/**
    A ChoicePage whose options are the values of an enumeration, in the order of their
    buttons: a click runs onButtonChoiceClicked with the option's value.
*/
template <typename Page, typename Option>
class NamedChoicePage : public ChoicePage<Page>
{
public:
    using ButtonChoice = Option;

    /** What the option's button does (the page may be deleted by it). */
    virtual void onButtonChoiceClicked (Option choice) = 0;

    using ChoicePage<Page>::getButton;
    SorvikTextButton& getButton (Option choice) const { return getButton (static_cast<int> (choice)); }

protected:
    using ChoicePage<Page>::ChoicePage;

    void choose (int choice) final { onButtonChoiceClicked (static_cast<Option> (choice)); }
};
} // namespace sorvik::component::wizard
