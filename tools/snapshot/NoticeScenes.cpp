// The library's notices and page furniture: information bars, dark overlays, separator
// lines, page dots, countdown rings and a popup window.

#include "Scene.h"

#include <optional>

#include "ui/Fonts.h"
#include "ui/widgets/Countdown.h"
#include "ui/widgets/Dots.h"
#include "ui/widgets/InformationBar.h"
#include "ui/widgets/Overlay.h"
#include "ui/widgets/PopupWindow.h"
#include "ui/widgets/SeparatorLine.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::component;
    using namespace sorvik::colorid;

    /** Something to lay an overlay over: a few framework controls on the panel colour. */
    class BusyArea : public juce::Component
    {
    public:
        // A button and a slider give the overlay something visible to darken.
        BusyArea()
        {
            for (auto* c : std::initializer_list<juce::Component*>{&button, &slider})
                addAndMakeVisible (c);
            // Moves the slider off its starting position so its thumb is visible under the
            // overlay.
            slider.setValue (4.0);
        }
        void resized() override
        {
            button.setBounds (10, 10, 90, 26);
            // The slider spans the area's width less 10 on each side.
            slider.setBounds (10, 44, getWidth() - 20, 26);
        }
        void paint (juce::Graphics& g) override { g.fillAll (findColour (kColorPanelBackground)); }

        /** Lays the overlay over the whole area and keeps it. */
        void cover (std::unique_ptr<juce::Component> overlay)
        {
            // The area keeps the overlay alive and sizes it to its own bounds, so it must already
            // have its final size.
            overlayShown = std::move (overlay);
            overlayShown->setBounds (getLocalBounds());
            // Added after the button and slider, so it sits in front of both.
            addAndMakeVisible (*overlayShown);
        }

    private:
        std::unique_ptr<juce::Component> overlayShown;
        juce::TextButton button{"Calibrate"};
        juce::Slider slider{juce::Slider::LinearHorizontal, juce::Slider::NoTextBox};
    };

    // Sizes the area before calling cover, because cover copies the area's current bounds onto the
    // overlay.
    std::unique_ptr<juce::Component> covered (std::unique_ptr<juce::Component> overlay, int width, int height)
    {
        auto area = std::make_unique<BusyArea>();
        area->setSize (width, height);
        area->cover (std::move (overlay));
        return area;
    }

    // close is passed to the bar's constructor; info and warning only show or hide the two icons.
    std::unique_ptr<InformationBar> bar (bool close, bool info, bool warning, const juce::String& text)
    {
        auto notice = std::make_unique<InformationBar> (close, kColorWindowBackground, kColorTextSecondary);
        notice->infoIcon.setVisible (info);
        notice->warningIcon.setVisible (warning);
        notice->messageLabel.setText (text, juce::dontSendNotification);
        return notice;
    }

    /** A countdown frozen at a moment: started at 0 ms on a clock that stands at the given time. */
    template <typename Widget, typename... Args>
    std::unique_ptr<Widget> countdownAt (std::optional<juce::uint32> ms, Args... args)
    {
        // With no time given, the widget is returned without ever being started, which is the idle
        // case.
        auto widget = std::make_unique<Widget> (args...);
        if (! ms.has_value())
            return widget;
        // Starts with a clock reading 0, so the start time recorded is 0 ms.
        widget->clock = [] { return juce::uint32 (0); };
        widget->start();
        // Stops the real timer so nothing advances the widget after this.
        widget->stopTimer();
        // Moves the clock to the chosen moment, and one timerCallback brings the widget to that
        // state; with 2300 it shows 2.3 s gone of the 5 s ring.
        widget->clock = [ms] { return *ms; };
        widget->timerCallback();
        return widget;
    }

    std::unique_ptr<juce::Component> noticesScene()
    {
        // A 900-wide Board, so at most two of the 420-wide bars fit on a row.
        auto board = std::make_unique<Board> (900);

        board->section ("Information bars: information with close button, warning, text only, too narrow");
        board->add (bar (true, true, false, "Speak into the microphone at your usual level."), 420, 23, "info, close");
        board->add (bar (false, false, true, "The level was too high. Turn the gain down."), 420, 23, "warning");
        board->add (bar (true, false, false, "Text and close button only."), 420, 23, "close only");
        // The same kind of bar squeezed to 20 wide.
        board->add (bar (true, true, false, "Hidden"), 20, 23, "20 wide");

        board->section ("Dark overlays over a page area: plain, with a text, with no text");
        board->add (covered (std::make_unique<DarkOverlay>(), 200, 80), 200, 80, "DarkOverlay");
        auto labelled = std::make_unique<DarkOverlayWithLabel>();
        labelled->SetLabelText ("Connect a device to continue");
        board->add (covered (std::move (labelled), 260, 80), 260, 80, "DarkOverlayWithLabel");
        // A labelled overlay whose text is never set.
        board->add (covered (std::make_unique<DarkOverlayWithLabel>(), 120, 80), 120, 80, "empty text");

        board->section ("Separator lines and page dots");
        board->add (std::make_unique<SeparatorLine> (SeparatorLine::horizontal), 300, 10, "horizontal");
        board->add (std::make_unique<SeparatorLine> (SeparatorLine::vertical), 10, 60, "vertical");
        // One row of dots for each count of filled dots: 0, 1 and 3.
        for (int filled : {0, 1, 3})
        {
            auto dots = std::make_unique<Dots>();
            dots->filled = filled;
            board->add (std::move (dots), 100, 20, juce::String (filled) + " filled");
        }

        board->section ("Countdowns (5 s): idle, after 50 ms, after 2.3 s, finished; with a delay (9.4 s after 2.6 s): "
                        "idle, in its delay, after 3.5 s, after 9 s, finished");
        // 6000 ms is past the 5 s the ring runs for, so it shows the finished state.
        for (const auto& [ms, caption] : std::initializer_list<std::pair<std::optional<juce::uint32>, const char*>>{
                 {std::nullopt, "idle"}, {50u, "50 ms"}, {2300u, "2.3 s"}, {6000u, "finished"}})
            board->add (countdownAt<RoundCountdownTimerWidget> (ms, 5.0f), 160, 160, caption);
        // The widget is built with 9.4 and 2.6; 1500 ms falls before 2.6 s, so that ring is still
        // in its delay.
        for (const auto& [ms, caption] :
             std::initializer_list<std::pair<std::optional<juce::uint32>, const char*>>{{std::nullopt, "idle"},
                                                                                        {1500u, "1.5 s (held)"},
                                                                                        {3500u, "3.5 s"},
                                                                                        {9000u, "9 s"},
                                                                                        {12000u, "finished"}})
            board->add (countdownAt<RoundCountdownTimerWidgetWithIntialDelay> (ms, 9.4f, 2.6f), 160, 160, caption);

        board->finish();
        return board;
    }

    /** The content of a secondary window: what the window takes its size from. */
    class SettingsContent : public juce::Component
    {
    public:
        // Sets its own size, 420 x 160, in the constructor because the window takes its size from
        // its content.
        SettingsContent()
        {
            addAndMakeVisible (bar);
            addAndMakeVisible (line);
            bar.infoIcon.setVisible (true);
            bar.messageLabel.setText ("Changes are written to the interface at once.", juce::dontSendNotification);
            setSize (420, 160);
        }
        void resized() override
        {
            // The bar runs 16 from each side at its own barHeight, with the line starting at y 50
            // under it.
            bar.setBounds (16, 16, getWidth() - 32, bar.barHeight);
            line.setBounds (16, 50, getWidth() - 32, 8);
        }

    private:
        // An information bar with no close button, with its info icon shown by the constructor.
        InformationBar bar{false, kColorWindowBackground, kColorTextSecondary};
        SeparatorLine line{SeparatorLine::horizontal};
    };

    std::unique_ptr<juce::Component> popupScene()
    {
        // The window deletes itself only when closed; the tool owns it until the end instead.
        return std::make_unique<PopupWindow> ("Settings", std::make_unique<SettingsContent>(), true);
    }

    // Built during static initialisation, adding the scene to the scene list.
    const SceneRegistration notices{
        "widget_notices", "information bars, overlays, separators, page dots and countdown rings", noticesScene};
    // The final true marks the popup scene as needing a display, so it is skipped when none is
    // available.
    const SceneRegistration popup{
        "widget_popup_window", "a popup window with its content under the title bar it draws itself", popupScene, true};
} // namespace
} // namespace tonvane::snapshot
