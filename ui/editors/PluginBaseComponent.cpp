/*
 * Builds the frame shared by the processor editors. The constructor sets up the header widgets and
 * the status bar. resized lays the header out in one row centred on the power button picture's
 * height, and contentArea gives subclasses the band that is left. The selector is built from the
 * presets member, which is declared, and so constructed, before it, after loadedModel has read the
 * names. thresholdHandleBounds maps a threshold range to rows of a dynamics graph.
 */
#include "ui/editors/PluginBaseComponent.h"

#include "ui/Artwork.h"
#include "ui/Fonts.h"

#include <cmath>

namespace sorvik::component
{
Button::ImageSet powerButtonImages()
{
    return {loadPicture ("editor_power_normal"), loadPicture ("editor_power_pressed"),
            loadPicture ("editor_power_over"), loadPicture ("editor_power_on")};
}

namespace
{
    Button::TextColorIds onOffTextColours()
    {
        return {colorid::kColorText, colorid::kColorTransparent, colorid::kColorTransparent,
                colorid::kColorTransparent};
    }

    // Reads the preset names before the model is moved into the member, so the selector's
    // constructor finds them as its first items.
    presets::PresetsModel loadedModel (presets::PresetsModel::Scope&& scope)
    {
        presets::PresetsModel model (std::move (scope));
        model.loadPresetNames();
        return model;
    }
} // namespace

PluginBaseComponent::PluginBaseComponent (ref::Path path, ref::Identity* parent, DeviceRoot& root, ref::Path activePath,
                                          const juce::String& titleText, presets::PresetsModel::Scope&& scope,
                                          MultiRes background)
    : Picture (std::move (background), true, juce::RectanglePlacement::stretchToFit)
    , DeviceRootReferrer (root)
    , ComponentIdentity (std::move (path), parent)
    , onOff (ControlId::none, ref::Paths{std::move (activePath)}, powerButtonImages(), true, false, {},
             onOffTextColours(), fonts::Default (12.0f), 0)
    , title ({}, titleText)
    , presets (loadedModel (std::move (scope)))
    , presetLabel ({}, juce::translate ("Preset:"))
    , selector (presets, root.getTreeData())
    , status (MultiRes())
{
    // Marked opaque because paint covers the area either with the background picture or with the
    // panel colour.
    setOpaque (true);
    addAndMakeVisible (onOff);
    addAndMakeVisible (title);
    addAndMakeVisible (presetLabel);
    addAndMakeVisible (selector);
    addAndMakeVisible (status);

    title.setJustificationType (juce::Justification::centred);
    title.setBorderSize ({1, 1, 1, 1});
    title.setColour (juce::Label::outlineColourId, findColour (colorid::kColorWindowBackground));
    title.setFont (fonts::Default (15.0f));
    presetLabel.setFont (fonts::Default (15.0f));
    presetLabel.setColour (juce::Label::textColourId, findColour (colorid::kColorText));

    setSize (editorWidth, editorHeight);
}

PluginBaseComponent::~PluginBaseComponent() = default;

void PluginBaseComponent::paint (juce::Graphics& g)
{
    // paintImage returning false means no picture was painted, so the plain panel colour is used.
    if (! paintImage (g))
        g.fillAll (findColour (colorid::kColorPanelBackground));
}

void PluginBaseComponent::resized()
{
    // The normal power picture sets the row's height, so the title, label and selector share the
    // button's row.
    const auto button = loadPicture ("editor_power_normal").getBounds();
    // In a component shorter than the header, the row is centred in the height there is; with a
    // header of 54 and a button 30 high, the row starts at y = 12.
    const int header = std::min (getHeight(), headerHeight);
    auto row = juce::Rectangle<int> (0, (header - button.getHeight()) / 2, getWidth(), button.getHeight());

    // The row is laid out left to right: a 38-pixel margin, the button, 8, a 180-pixel title, 56,
    // a 56-pixel label and a 237-pixel selector. With a 30-pixel-wide button the row ends at x =
    // 605.
    row.removeFromLeft (38);
    onOff.setBounds (row.removeFromLeft (button.getWidth()));
    row.removeFromLeft (8);
    title.setBounds (row.removeFromLeft (180));
    row.removeFromLeft (56);
    presetLabel.setBounds (row.removeFromLeft (56));
    selector.setBounds (row.removeFromLeft (237));

    status.setBounds (getLocalBounds().removeFromBottom (statusHeight));
}

juce::Rectangle<int> PluginBaseComponent::contentArea() const
{
    auto area = getLocalBounds();
    // In a component shorter than 78 pixels the result is empty, because JUCE's removeFromTop and
    // removeFromBottom take no more than there is.
    area.removeFromTop (headerHeight);
    area.removeFromBottom (statusHeight);
    return area;
}

void PluginBaseComponent::setStatusText (const juce::String& text)
{
    // sendNotification lets the label's listeners hear of the new text.
    status.statusLabel->setText (text, juce::sendNotification);
}

CompressorPluginWindow::~CompressorPluginWindow() = default;
ExpanderPluginWindow::~ExpanderPluginWindow() = default;
EqualizerPluginWindow::~EqualizerPluginWindow() = default;
DuckerPluginWindow::~DuckerPluginWindow() = default;

juce::Rectangle<int> thresholdHandleBounds (juce::Rectangle<int> graph, juce::Point<int> handleSize, float lo, float hi,
                                            float tlo, float thi)
{
    const auto gh = static_cast<float> (graph.getHeight());
    // Maps a level to a row counted from the graph's top: hi gives row 0 and lo gives the full
    // height. With lo -60, hi 0 and a height of 200, -40 gives 200 - (20/60)*200 = 133.3, rounded
    // to 133.
    const auto rowOf = [&] (float v) { return static_cast<int> (std::nearbyint (gh - ((v - lo) / (hi - lo)) * gh)); };
    const int top = rowOf (thi);
    const int bottom = rowOf (tlo);
    // The top lies half a handle above the row of thi, and the height adds the distance between
    // the two rows. With a handle 30 high and the rows 0 and 133, y is graph.y - 15 and the height
    // is 163.
    return {graph.getRight() - handleSize.x / 2 - 50, graph.getY() + top - handleSize.y / 2, handleSize.x,
            handleSize.y + bottom - top};
}
} // namespace sorvik::component
