/*
 * Supplies the autosetup window's content and two helpers for editor windows. The content is a
 * placeholder note bound under the input strip's own path, titles join a translated kind to the
 * channel name, and a window's content is bound to the page's tree through its ref::Identity.
 */
#include "surface/kordan6/EditorWindows.h"

#include "ui/ColourIds.h"
#include "ui/ComponentIdentity.h"
#include "ui/Fonts.h"

namespace sorvik::component
{
namespace kordan6
{
    AutoSetupWindow::~AutoSetupWindow() = default;

    namespace
    {
        /**
            Stands in for the guided setup until it is built in: the wizard's frame size,
            its place under the input's path, and a note.
        */
        class AutoSetupPlaceholder : public juce::Component, public ref::ComponentIdentity<ref::Identity>
        {
        public:
            explicit AutoSetupPlaceholder (ref::Identity& strip)
                : ComponentIdentity (ref::Paths{ref::Path{}}, &strip)
            {
                note.setText (TRANS ("The guided setup of this input comes with a later version."),
                              juce::dontSendNotification);
                note.setFont (fonts::Default (18.0f));
                note.setJustificationType (juce::Justification::centred);
                note.setColour (juce::Label::textColourId, findColour (colorid::kColorTextSecondary));
                addAndMakeVisible (note);
                setSize (945, 593);
            }

            void paint (juce::Graphics& g) override { g.fillAll (findColour (colorid::kColorWindowBackground)); }
            // A 40 px margin on each side: at 945 by 593, the note gets 865 by 513.
            void resized() override { note.setBounds (getLocalBounds().reduced (40)); }

        private:
            juce::Label note;
        };
    } // namespace

    std::unique_ptr<juce::Component> makeAutoSetupContent (ref::Identity& strip, DeviceRoot&)
    {
        return std::make_unique<AutoSetupPlaceholder> (strip);
    }
} // namespace kordan6

juce::String editorWindowTitle (const juce::String& kind, const juce::String& channelName)
{
    // Only the kind is translated; the channel name stays as the user wrote it.
    return juce::translate (kind) + " - " + channelName;
}

void bindWindowContent (juce::DocumentWindow& window, DeviceRoot& root)
{
    // A content that is not a ref::Identity reaches the binder as null.
    tree::bindPropertiesToComponents (dynamic_cast<ref::Identity*> (window.getContentComponent()),
                                      root.getTreeData().root.get());
}
} // namespace sorvik::component
