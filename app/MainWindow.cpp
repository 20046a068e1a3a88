#include "app/MainWindow.h"

#include "ui/ColourIds.h"
#include "ui/Fonts.h"

namespace sorvik
{
namespace
{
    class NoDeviceComponent : public juce::Component
    {
    public:
        NoDeviceComponent()
        {
            label.setText ("No SORVIK device connected!", juce::dontSendNotification);
            label.setJustificationType (juce::Justification::centred);
            label.setFont (juce::Font (fonts::getFontName(), 25.0f, juce::Font::bold));
            label.setColour (juce::Label::textColourId, findColour (colorid::kColorText));
            addAndMakeVisible (label);
            setSize (600, 300);
        }

        void paint (juce::Graphics& g) override { g.fillAll (findColour (colorid::kColorWindowBackground)); }
        void resized() override { label.setBounds (getLocalBounds()); }

    private:
        juce::Label label;
    };
} // namespace

MainWindow::MainWindow (const juce::String& name)
    : juce::DocumentWindow (
          name,
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new NoDeviceComponent(), true);
    setResizable (true, false);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
} // namespace sorvik
