/*
 * Builds a window with one switch per emulated interface and keeps each switch matching its
 * interface's attached state. The constructor lays out a caption and the switches in a Rows
 * component and places the window near the top right of the primary display. It then starts a
 * thread that waits on the bus's hot-plug watch and triggers an async update for each non-empty
 * batch. handleAsyncUpdate resets every switch on the message thread. The destructor stops that
 * thread before the rows go.
 */
#include "app/EmulationWindow.h"

#include "ui/ColourIds.h"
#include "ui/DesktopWindows.h"
#include "ui/ModalWindows.h"
#include "ui/widgets/PopupWindow.h"

namespace sorvik
{
struct EmulationWindow::Row
{
    // The row holds its own reference to the interface, which the click handler also captures.
    std::shared_ptr<SRK::Emulated::EmulatedInterface> iface;
    juce::ToggleButton cable;
};

namespace
{
    constexpr int rowHeight = 30, width = 320, margin = 10;

    class Rows : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (findColour (colorid::kColorWindowBackground)); }
        void resized() override
        {
            // Children are stacked in the order added, each rowHeight high inside the margin: the
            // caption first, then one row per interface.
            auto area = getLocalBounds().reduced (margin);
            for (auto* child : getChildren())
                child->setBounds (area.removeFromTop (rowHeight));
        }
    };
} // namespace

EmulationWindow::EmulationWindow (std::shared_ptr<SRK::Emulated::EmulatedBus> b)
    : juce::DocumentWindow (
          TRANS ("Emulated interfaces"),
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          juce::DocumentWindow::closeButton, false)
    , bus (std::move (b))
{
    auto content = std::make_unique<Rows>();
    auto caption =
        std::make_unique<juce::Label> (juce::String(), TRANS ("Emulated interfaces: untick to pull the cable"));
    caption->setColour (juce::Label::textColourId, content->findColour (colorid::kColorTextSecondary));
    content->addAndMakeVisible (*caption);
    captionLabel = std::move (caption);
    for (auto& iface : bus->interfaces())
    {
        auto row = std::make_unique<Row>();
        row->iface = iface;
        const auto id = iface->identity();
        row->cable.setButtonText (juce::String (id.product) + "  " + juce::String (id.serial));
        // A click does not flip the tick: the handler sets it from attached() after acting, so the
        // switch shows the bus's state.
        row->cable.setClickingTogglesState (false);
        row->cable.setWantsKeyboardFocus (false);
        row->cable.onClick = [iface, button = &row->cable]
        {
            // Its cable, whatever the interface does on the bus: one away re-enumerating still has it in.
            if (iface->cableIn())
                iface->unplug();
            else
                iface->plugBackIn();
            button->setToggleState (iface->attached(), juce::dontSendNotification);
        };
        row->cable.setToggleState (iface->attached(), juce::dontSendNotification);
        content->addAndMakeVisible (row->cable);
        rows.push_back (std::move (row));
    }
    // The caption takes one row: three interfaces give 2 * 10 + 30 * 4 = 140 pixels of height.
    content->setSize (width, 2 * margin + rowHeight * (1 + static_cast<int> (rows.size())));

    component::drawOwnTitleBar (*this);
    setContentOwned (content.release(), true);
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setTopLeftPosition (display->userArea.getRight() - getWidth() - 20, display->userArea.getY() + 20);
    addToDesktop(); // at its size and place
    // It stands for the cables, outside the program: its switches work whatever the program
    // asks. The keyboard stays with the question: nothing here takes it.
    desktopWindows::letThrough (*this);
    setWantsKeyboardFocus (false);
    desktopWindows::tellOwnTitleBar (*this);
    desktopWindows::tellFixedSize (*this);
    setVisible (true);

    watch = bus->watch();
    follower = std::thread (
        [this]
        {
            // ending is only checked between waits; interrupt() in the destructor ends the wait so
            // that the check comes round.
            while (! ending)
                if (! watch->wait (SRK::HotplugWatch::untilEvent).empty())
                    triggerAsyncUpdate();
        });
}

EmulationWindow::~EmulationWindow()
{
    // The order matters: stop the loop, wake the wait, join, and only then cancel any update the
    // thread posted last, before the rows it reads are destroyed.
    ending = true;
    watch->interrupt();
    follower.join();
    cancelPendingUpdate();
    // The Rows component goes before captionLabel and rows, whose label and buttons it holds as
    // children.
    clearContentComponent();
    captionLabel.reset();
}

juce::ToggleButton* EmulationWindow::getSwitch (int index) const
{
    // An index out of range gives null.
    return index >= 0 && index < static_cast<int> (rows.size()) ? &rows[static_cast<std::size_t> (index)]->cable
                                                                : nullptr;
}

void EmulationWindow::handleAsyncUpdate()
{
    for (auto& row : rows)
        row->cable.setToggleState (row->iface->attached(), juce::dontSendNotification);
}
} // namespace sorvik
