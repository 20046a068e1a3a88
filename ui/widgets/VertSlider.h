#pragma once

#include "tree/TreeData.h"
#include "ui/MultiRes.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Slider.h"

namespace sorvik::component
{
/**
    The level fader, from -60 to its maximum, drawn from track and thumb pictures: the
    upper track above the thumb, the lit lower track below it, the thumb at the height
    of its value (a value outside the range puts it past the ends, never clamped).

    Path indices: 0 its own level, 1 the partner fader's level, 2 the link switch, and
    optionally an enabling switch appended by the owner (see bindEnable). While the link
    button is on, a fader the user moves sets its partner to its own value plus the
    offset taken when the link was switched (or while it was off, or during a bulk
    write), clamped to the range: a linked pair keeps its difference and stops together
    at an end. Control-click on the thumb returns the fader to 0 dB.
*/
class VertSlider : public Slider
{
public:
    /** The first picture and a second one: the disabled track for the upper set, unused for the lower. */
    struct ImageSet
    {
        MultiRes first, second;
    };

    /** The thumb: normal, pressed and disabled (the last two may be empty). */
    struct TripleSet
    {
        MultiRes normal, pressed, disabled;
    };

    VertSlider (ref::Paths paths, double maximum, ImageSet upperTrack, ImageSet lowerTrack, TripleSet thumb,
                VertSlider* partner, Button* linkButton, const tree::TreeData* treeData);

    /**
        Appends the path of a bool that enables the fader (XOR inverted) and makes it the
        enable index. An empty list gets an empty path first, so index 0 stays the level.
    */
    void bindEnable (ref::Path path, bool inverted);

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** A user gesture (or the partner's linked update): written, then passed on to the partner. */
    void valueChanged() override;
    /** Follows the level, retakes the link offset where due, and follows the enabling switch. */
    void valueChanged (juce::Value& changed) override;

    /** Enables or disables the fader when the changed value is its enabling switch. */
    virtual void valueChangedForEnableBindable (juce::Value& changed);

    /** The partner's level minus this fader's, as last taken. */
    double getOffset() const noexcept { return offset; }

    /** The top of the thumb in pixels for the shown value. */
    int getThumbTop() const;

    static constexpr double minimumLevel = -60.0;

    int enableIndex = -1;
    bool invertEnable = false;

protected:
    /** Whether the thumb is drawn pressed: while the mouse button is down on the fader. */
    virtual bool isThumbPressed() const { return isMouseButtonDown(); }

private:
    bool hasLink() const;
    void takeOffset();

    const tree::TreeData* treeData;
    ImageSet upper;
    ImageSet lower;
    TripleSet thumb;
    VertSlider* partner;
    Button* linkButton;
    double offset = 0.0;
};
} // namespace sorvik::component
