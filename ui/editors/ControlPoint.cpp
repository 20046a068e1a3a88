/*
 * Gives each equaliser band a draggable handle on the response graph and a tip box beside it that
 * shows the band's values. The handle reads its bound Frequency, Q, Gain and Enabled values by
 * index and places itself through BandHandleGeometry, using the parent's size. A drag writes
 * frequency and gain back from the handle's new bounds, and a Command-drag or the wheel writes Q.
 * Every bound value change places the handle again. Each showBeside() call moves the tip and
 * restarts its five-second timer, and the tip's lines follow the same bound values.
 */
#include "ui/editors/ControlPoint.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik::component
{
namespace
{
    enum BandIndex : std::size_t
    {
        frequencyIndex = 0,
        qIndex = 1,
        gainIndex = 2,
        enabledIndex = 3,
    };

    // Double-click and wheel act only with none of these held, so a modified click or wheel turn
    // leaves the band alone.
    bool anyModifier (const juce::ModifierKeys& mods)
    {
        return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
    }

    /** A bound switch that reads false: a band switched off. Unbound reads as on. */
    bool isSwitchedOff (const ref::ListeningPropertyBinder& binder, std::size_t index)
    {
        auto* property = binder.getProperty (index);
        return property != nullptr && ! static_cast<bool> (property->getValueObject().getValue());
    }
} // namespace

//==============================================================================
ControlPoint::ControlPoint (ref::Paths paths, const juce::String& text, GraphRanges graphRanges, float ceiling,
                            ControlPointInfoTip* infoTip, ImageSet imageSet, QSettings qSettings)
    : ComponentIdentity (std::move (paths))
    , images (std::move (imageSet))
    , ranges (graphRanges)
    , dragGainCeiling (ceiling)
    , q (qSettings)
    , tip (infoTip)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (fonts::Default (13.0f));
    label.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
    label.setJustificationType (juce::Justification::centred);
    // The label takes no clicks, so presses land on the handle itself.
    label.setInterceptsMouseClicks (false, false);
    label.setBorderSize ({});
    addAndMakeVisible (label);
}

ControlPoint::~ControlPoint() = default;

BandHandleGeometry ControlPoint::geometry() const
{
    // Without a parent the graph is 0 by 0; reposition() places nothing in that case.
    auto* parent = getParentComponent();
    return {ranges, parent != nullptr ? static_cast<float> (parent->getWidth()) : 0.0f,
            parent != nullptr ? static_cast<float> (parent->getHeight()) : 0.0f};
}

double ControlPoint::readNumber (std::size_t index) const
{
    auto* property = getProperty (index);
    // An unbound index reads 0.0, and a frequency of 0 puts the handle at the graph's left edge.
    return property != nullptr ? static_cast<double> (property->getValueObject().getValue()) : 0.0;
}

void ControlPoint::write (std::size_t index, double value)
{
    // Writing to an unbound index does nothing.
    if (auto* property = getProperty (index))
        property->getValueObject() = value;
}

void ControlPoint::reposition()
{
    if (ListeningPropertyBinder::properties.empty() || getParentComponent() == nullptr)
        return;

    // The gain is narrowed to float and back, so the handle is placed from the same float value
    // the tip prints.
    const auto gain = static_cast<double> (static_cast<float> (readNumber (gainIndex)));
    setBounds (
        geometry().boundsFor (readNumber (frequencyIndex), gain, images.normal.getWidth(), images.normal.getHeight()));
    repaint();
}

void ControlPoint::resized()
{
    reposition();
    label.setBounds (getLocalBounds());

    const int w = images.normal.getWidth();
    const int h = images.normal.getHeight();
    // Half the handle on each side may leave the graph, so its centre reaches the edges but never
    // goes past them.
    constrainer.setMinimumOnscreenAmounts (h / 2, w / 2, h / 2, w / 2);
    const auto g = geometry();
    // Rows between the graph's top and the ceiling gain keep the centre below the ceiling.
    // Example: height 200, gains -24..24, ceiling 12: rowOf(12)=50, rowOf(24)=0, inset 50.
    constrainer.topInset = g.rowOf (dragGainCeiling) - g.rowOf (ranges.yMax);
}

void ControlPoint::setQ (float newQ)
{
    // NaN becomes lowest before clamping. Example: range 0.1..10 and newQ 12 writes 10.
    write (qIndex, juce::jlimit (q.lowest, q.highest, std::isnan (newQ) ? q.lowest : newQ));
    showTip();
}

void ControlPoint::showTip()
{
    if (tip != nullptr)
        tip->showBeside (getBounds());
}

void ControlPoint::mouseDown (const juce::MouseEvent& e)
{
    showTip();
    if (! e.mods.isCommandDown())
    {
        dragger.startDraggingComponent (this, e);
        dragging = true;
        repaint();
        return;
    }
    // The Q at the press is kept, so the drag distance is always measured from it. Example: 1.0,
    // perPixel 0.01, 30 px down gives 0.7.
    startQ = static_cast<float> (readNumber (qIndex));
    qDragging = true;
}

void ControlPoint::mouseDrag (const juce::MouseEvent& e)
{
    if (qDragging)
    {
        setQ (qAfterVerticalDrag (startQ, static_cast<float> (e.getDistanceFromDragStartY()), q.perPixel, q.lowest,
                                  q.highest));
        return;
    }
    if (! dragging)
        return;

    // The constrainer limits the bounds first, so the written values come from where the handle
    // actually is, not from the mouse.
    dragger.dragComponent (this, e, &constrainer);
    const auto values = geometry().valuesAt (getBounds());
    write (frequencyIndex, values.x);
    write (gainIndex, values.y);
    showTip();
}

void ControlPoint::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    qDragging = false;
    // Snaps the handle to its stored values, rounded by boundsFor(), and swaps back from the
    // active image.
    reposition();
    repaint();
}

void ControlPoint::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! anyModifier (e.mods))
        write (gainIndex, q.doubleClickGain);
}

void ControlPoint::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (anyModifier (e.mods))
        return;
    setQ (qAfterWheel (static_cast<float> (readNumber (qIndex)), wheel.deltaY, wheel.isReversed, q.wheelFactor,
                       q.lowest, q.highest));
}

void ControlPoint::paint (juce::Graphics& g)
{
    const MultiRes* image = &images.normal;
    // The disabled image outranks the active one, and either falls back to normal when its set has
    // no images.
    if (isSwitchedOff (*this, enabledIndex) && images.disabled.hasImages())
        image = &images.disabled;
    else if (dragging && images.active.hasImages())
        image = &images.active;
    image->drawImage (g, g.getInternalContext().getPhysicalPixelScaleFactor(), getLocalBounds().toFloat(),
                      juce::RectanglePlacement::doNotResize);
}

void ControlPoint::valueChanged (juce::Value&)
{
    reposition();
    repaint();
}

//==============================================================================
ControlPointInfoTip::ControlPointInfoTip (ref::Paths paths)
    : ComponentIdentity (std::move (paths))
{
    for (auto& line : lines)
    {
        line.setFont (fonts::Default (13.0f));
        line.setColour (juce::Label::textColourId, findColour (colorid::kColorAccent));
        line.setJustificationType (juce::Justification::centredLeft);
        line.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (line);
    }
    enabledFrame = findColour (colorid::kColorAccent);
    disabledFrame = findColour (colorid::kColorInfoTipFrameInactive);
    fill = findColour (colorid::kColorPanelBackground);
    setVisible (false);
}

ControlPointInfoTip::~ControlPointInfoTip()
{
    stopTimer();
}

void ControlPointInfoTip::showBeside (juce::Rectangle<int> handleBounds)
{
    auto* parent = getParentComponent();
    const int pw = parent != nullptr ? parent->getWidth() : 0;
    const int ph = parent != nullptr ? parent->getHeight() : 0;
    // The tip goes right of the handle unless it would pass the parent's width, else left.
    // Example: pw 300, right 250: 250+74>300, so x = handle x - 74. The same test on height puts
    // it above.
    const int x = handleBounds.getRight() + width > pw ? handleBounds.getX() - width : handleBounds.getRight();
    const int y = handleBounds.getBottom() + height > ph ? handleBounds.getY() - height : handleBounds.getBottom();
    setBounds (x, y, width, height);
    setVisible (true);
    // Restarting on each call hides the tip five seconds after the last action.
    startTimer (5000);
}

void ControlPointInfoTip::resized()
{
    auto inner = getLocalBounds();
    inner.removeFromLeft (6);
    inner.removeFromRight (6);
    inner.removeFromTop (1);
    inner.removeFromBottom (1);
    // Insets of 6 px on each side and 1 px top and bottom; a height of 80 leaves 78, so 26 px per
    // line.
    const int lineHeight = inner.getHeight() / 3;
    for (auto& line : lines)
        line.setBounds (inner.removeFromTop (lineHeight));
}

void ControlPointInfoTip::valueChanged (juce::Value& value)
{
    const auto index = indexOf (value);
    // A value this tip is not bound to is ignored.
    if (! index)
        return;
    const auto number = static_cast<double> (value.getValue());
    switch (*index)
    {
        case 0: lines[0].setText (juce::String (juce::roundToInt (number)) + " Hz", juce::dontSendNotification); break;
        case 1:
            lines[2].setText (juce::String::formatted ("%.3f Q", static_cast<double> (static_cast<float> (number))),
                              juce::dontSendNotification);
            break;
        case 2:
            lines[1].setText (juce::String::formatted ("%.1f dB", static_cast<double> (static_cast<float> (number))),
                              juce::dontSendNotification);
            break;
        // Enabled only changes the frame colour, so it just repaints.
        default: repaint(); break;
    }
}

void ControlPointInfoTip::paint (juce::Graphics& g)
{
    auto* enabled = getProperty (3);
    // The frame is the accent colour only when Enabled is bound and true.
    const bool on = enabled != nullptr && static_cast<bool> (enabled->getValueObject().getValue());
    g.setColour (on ? enabledFrame : disabledFrame);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (fill);
    // The fill is inset 1.5 px so the frame shows around it; the max keeps sizes non-negative on
    // tiny bounds.
    g.fillRoundedRectangle (1.5f, 1.5f, std::max (0.0f, static_cast<float> (getWidth()) - 3.0f),
                            std::max (0.0f, static_cast<float> (getHeight()) - 3.0f), 2.5f);
}

void ControlPointInfoTip::timerCallback()
{
    // Hides the tip until the next showBeside() call shows it again.
    setVisible (false);
    stopTimer();
}
} // namespace sorvik::component
