#pragma once

#include "ui/Panels.h"
#include "ui/widgets/Label.h"
#include "userdata/UserSettings.h"

#include <memory>

namespace sorvik::component
{
/**
    The base of the channel strips: a panel with the channel's name on a line at its top,
    as a text or, in the picture form, as a picture.

    An editable name is renamed by a double click and kept in the user settings under
    "ChannelNames." + the name's tree path joined by "." (for example
    ChannelNames.Main.AuxIn.Name), from where it comes back once the strip's page has
    been bound. An emptied name is stored empty and comes back empty; only removing the
    key from the settings brings the default name back.
*/
class NamedPanel : public Panel, public juce::Label::Listener
{
public:
    /** The text form: the default name, whether the user may rename it, and the path that names the channel. */
    NamedPanel (ControlId controlId, juce::String name, bool editable, ref::Path namePath, MultiRes background);

    /** The picture form: the name is a picture with a tooltip of its own; nothing is read or stored. */
    NamedPanel (ControlId namePictureId, MultiRes nameImage, MultiRes background);

    void resized() override;
    void labelTextChanged (juce::Label* label) override;

    /** Reads the stored name back; the name label calls it once the binding pass has visited it. */
    void onPropertiesBound();

    /** The name label in the text form, else nullptr. */
    LabelWithTooltip* getNameLabel() const noexcept { return nameLabel.get(); }
    /** The channel's name as the label shows it now; empty in the picture form. */
    juce::String getChannelName() const { return nameLabel != nullptr ? nameLabel->getText() : juce::String(); }
    /** The name picture in the picture form, else nullptr. */
    Picture* getNamePicture() const noexcept { return namePicture.get(); }

private:
    /** The name's key below "ChannelNames"; empty when the name is not kept. */
    juce::String nameKey() const;

    std::unique_ptr<LabelWithTooltip> nameLabel;
    std::unique_ptr<Picture> namePicture;
    settings::UserKey namesKey{settings::k_channelNames};
};
} // namespace sorvik::component
