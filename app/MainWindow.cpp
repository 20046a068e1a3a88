#include "app/MainWindow.h"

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
            label.setFont (juce::Font ("Liberation Sans", 25.0f, juce::Font::bold));
            addAndMakeVisible (label);
            setSize (600, 300);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e1e1e)); }
        void resized() override { label.setBounds (getLocalBounds()); }

    private:
        juce::Label label;
    };
} // namespace

MainWindow::MainWindow (const juce::String& name)
    : juce::DocumentWindow (name, juce::Colour (0xff1e1e1e), juce::DocumentWindow::allButtons)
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
