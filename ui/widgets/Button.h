#pragma once

#include "userdata/Tooltips.h"
#include "ui/ColourIds.h"
#include "ui/MultiRes.h"
#include "ui/widgets/BoundControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik::component
{
/**
    The picture button: one of four pictures by state, optionally a text over it, and
    with a path a mirror of a bool property that a click writes. Its toggle state is the
    property XOR `inverted`, set without notification, so a value from the tree is never
    clicked back. With no path and `toggle` false it is a push button whose owner
    handles onClick.

    State rule, for the pictures and the text colours alike (an entry without a picture,
    or with the colour kColorTransparent, is not set): on and not pressed shows `on`;
    on shows `down` (standing in for `on`, and shown while an on button is pressed); on
    shows `on`; off and pressed shows `down`; under the mouse shows `over`; else `normal`.
*/
class Button : public juce::Button, public BoundControl
{
public:
    struct ImageSet
    {
        MultiRes normal, down, over, on;
    };

    struct TextColorIds
    {
        int normal = colorid::kColorText;
        int down = colorid::kColorTransparent;
        int over = colorid::kColorTransparent;
        int on = colorid::kColorTransparent;
    };

    Button (ControlId controlId, ref::Paths paths, ImageSet images, bool toggle, bool inverted, juce::String text,
            TextColorIds textColorIds, juce::Font font, int textLeft);
    ~Button() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** Follows any bound value: toggle state = value XOR inverted, without notification. */
    void valueChanged (juce::Value& changed) override;

    /** Shows the bound value again, as when it changes; false, showing nothing new, while nothing is bound. */
    bool showBoundState();

    const ImageSet& getImages() const noexcept { return images; }

    /** The button's own text, drawn over its picture (the framework's button text stays empty). */
    const juce::String& getText() const noexcept { return text; }
    void setText (const juce::String& newText);

    /** The picture the state rule picks, and the text colour id. */
    const MultiRes& imageForState (bool over, bool down) const;
    int textColourIdForState (bool over, bool down) const;

protected:
    void clicked() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    /** Which entry of a set of four the state rule picks, given which entries are set. */
    int pickEntry (bool over, bool down, const bool (&set)[4]) const;

    ControlId controlId;
    ImageSet images;
    juce::String text;
    TextColorIds textColorIds;
    juce::Font font;
    int textLeft;
    bool inverted;
};
} // namespace sorvik::component
