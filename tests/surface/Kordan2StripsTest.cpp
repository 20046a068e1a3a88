/*
 * Tests the channel strips of a page built on the Kordan2Page fixture. They check each control's
 * binding to its tree property, the path from a gesture through the tree to the emulated interface
 * and back, a switch's state while its write waits for an exchange, the monitor source pictures,
 * and how the gain-reduction ring reacts when the compressor is switched off. Where a test needs
 * the interface it calls takeOver and then drives each exchange with cycle. It reads the outcome
 * through interfaceSetting or endpoint.peek.
 */
#include "Kordan2PageFixture.h"

#include "helpers/Components.h"
#include "helpers/MessageLoop.h"
#include "ui/Artwork.h"

namespace
{
using namespace kordan2_testing;
using sorvik::test::pumpUntil;
namespace id = sorvik::id;

TEST_F (Kordan2Page, everyControlIsBoundToItsTreeProperty)
{
    auto& p = build();
    auto& mic = p.microphonePanel;
    auto& inst = p.instrumentPanel;
    auto& mon = p.monitorPanel;

    // Each row pairs a control with its tree path. The phantom button is reached through get(),
    // because the panel holds it by pointer.
    const struct
    {
        sorvik::ref::ListeningPropertyBinder* control;
        std::initializer_list<juce::Identifier> path;
    } bindings[] = {
        {&mic.volumeKnob, {id::Main, id::Microphone, id::Volume}},
        {&mic.gainReductionRing, {id::Main, id::Microphone, id::Gain}},
        {mic.phantomPowerButton.get(), {id::Main, id::Microphone, id::PhantomPower}},
        {&mic.lowCutButton, {id::Main, id::Microphone, id::HighPassFilter}},
        {&mic.peakwardButton, {id::Main, id::Microphone, id::ClipGain}},
        {&mic.cleanButton, {id::Main, id::Microphone, id::CleanPreampType}},
        {&mic.warmButton, {id::Main, id::Microphone, id::WarmPreampType}},
        {&mic.vividButton, {id::Main, id::Microphone, id::VividPreampType}},
        {&mic.denoiseButton, {id::Main, id::Microphone, id::Denoise}},
        {&mic.compressButton, {id::Main, id::Microphone, id::Compress}},
        {&mic.muteButton, {id::Main, id::Microphone, id::Mute}},
        {&mic.levelMeter, {id::Main, id::Microphone, id::Level}},
        {&mic.clipMark, {id::Main, id::Microphone, id::Clipping}},
        {&inst.volumeKnob, {id::Main, id::Instrument, id::Volume}},
        {&inst.denoiseButton, {id::Main, id::Instrument, id::Denoise}},
        {&inst.compressButton, {id::Main, id::Instrument, id::Compress}},
        {&inst.levelMeter, {id::Main, id::Instrument, id::Level}},
        {&p.loopbackPanel.muteButton, {id::Main, id::Loopback, id::Mute}},
        {&p.loopbackPanel.leftMeter, {id::Main, id::Loopback, id::LeftLevel}},
        {&p.loopbackPanel.rightMeter, {id::Main, id::Loopback, id::RightLevel}},
        {&p.speakerPanel.volumeSlider, {id::Main, id::Speaker, id::Volume}},
        {&p.speakerPanel.muteButton, {id::Main, id::Speaker, id::Mute}},
        {&p.headphonePanel.volumeSlider, {id::Main, id::Headphone, id::Volume}},
        {&p.headphonePanel.rightMeter, {id::Main, id::Headphone, id::RightLevel}},
        {&mon.balanceKnob, {id::Main, id::Monitor, id::Balance}},
        {&mon.microphoneSourceButton, {id::Main, id::Monitor, id::MonitorMicrophone}},
        {&mon.instrumentSourceButton, {id::Main, id::Monitor, id::MonitorInstrument}},
        {&mon.dimButton, {id::Main, id::Monitor, id::Dim}},
        {&mon.monoButton, {id::Main, id::Monitor, id::Mono}},
    };
    for (const auto& b : bindings)
    {
        const auto* expected = property (b.path);
        ASSERT_NE (expected, nullptr);
        ASSERT_NE (b.control, nullptr);
        // The binder's property 0 must be the very object the fixture finds for that path. The
        // path's text labels any failure.
        EXPECT_EQ (b.control->getProperty (0), expected) << sorvik::ref::Path (b.path, false).toString ("/");
    }

    // The header's sample rate is bound through the page; the loopback fader, never shown, is bound to nothing.
    EXPECT_EQ (p.mainHeader.sampleRate.getItems().size(), 3u);
    EXPECT_EQ (p.loopbackPanel.volumeSlider.getProperty (0), nullptr);
    EXPECT_FALSE (p.loopbackPanel.volumeSlider.isVisible());
    EXPECT_EQ (inst.phantomPowerButton, nullptr);
}

TEST_F (Kordan2Page, userGesturesReachTheInterfaceAndTheInterfacesChangesReachTheControls)
{
    auto& p = build();
    takeOver();

    p.microphonePanel.muteButton.triggerClick();
    p.monitorPanel.dimButton.triggerClick();
    p.speakerPanel.volumeSlider.setValue (-12.0, juce::sendNotificationSync);
    // Button clicks are delivered asynchronously.
    ASSERT_TRUE (pumpUntil (
        [&] { return p.microphonePanel.muteButton.getToggleState() && p.monitorPanel.dimButton.getToggleState(); }));
    cycle();
    EXPECT_EQ (interfaceSetting ("mic/mute"), 1);
    EXPECT_EQ (interfaceSetting ("headphone/dim_enabled"), 1);
    // The speaker volume travels in the settings request as an int16 at its field's offset, times
    // 256, so −12 becomes −3072.
    EXPECT_EQ (endpoint.peek<std::int16_t> (settingsRequest,
                                            SRK::findField (K2::SettingsMessage::fields(), "speaker/volume").offset),
               -12 * 256);

    // The other direction: a mute set in the interface reaches the headphone button after one
    // cycle.
    pokeSettings ("headphone/mute", 1);
    cycle();
    EXPECT_TRUE (p.headphonePanel.muteButton.getToggleState());
}

TEST_F (Kordan2Page, aSwitchShowsTheUsersChoiceFromTheClickUntilTheInterfaceHasIt)
{
    auto& p = build();
    takeOver();
    const struct
    {
        sorvik::component::Button& button;
        const char* field;
    } switches[] = {
        {*p.microphonePanel.phantomPowerButton, "mic/phantom_enabled"},
        {p.microphonePanel.muteButton, "mic/mute"},
        {p.monitorPanel.monoButton, "headphone/mono_switch_enabled"},
    };
    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.field);
        // The chosen state is the opposite of the current one. The same check runs for phantom
        // power, mute and mono.
        const bool chosen = ! s.button.getToggleState();
        sorvik::test::click (s.button);
        p.timerCallback(); // a tick before the exchange: the interface still holds what it had
        EXPECT_EQ (s.button.getToggleState(), chosen);
        // Between the click and the exchange, the button already shows the choice while the
        // interface still holds the old value. After the cycle both agree, and the button never
        // flips back in between.
        EXPECT_NE (interfaceSetting (s.field) != 0, chosen);
        cycle();
        EXPECT_EQ (interfaceSetting (s.field) != 0, chosen);
        EXPECT_EQ (s.button.getToggleState(), chosen);
    }
}

TEST_F (Kordan2Page, theMonitorSourcePicturesStayWithTheirBindings)
{
    auto& m = build().monitorPanel;
    // Compares the button's normal image pixel by pixel with the picture loaded by name plus "_on"
    // or "_normal", following the toggle state.
    const auto shows = [] (sorvik::component::Button& b, const juce::String& picture)
    {
        const auto a = b.imageForState (false, false).getImage (0);
        const auto e = sorvik::component::loadPicture (picture + (b.getToggleState() ? "_on" : "_normal")).getImage (0);
        // Sizes are compared first, so the pixel loop never reads outside either image.
        if (a.getBounds() != e.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != e.getPixelAt (x, y))
                    return false;
        return true;
    };
    const struct
    {
        sorvik::component::Button& button;
        juce::Identifier binding;
        const char *picture, *otherPicture;
        juce::Rectangle<int> bounds;
    } buttons[] = {
        {m.microphoneSourceButton,
         id::MonitorMicrophone,
         "k2_source_guitar",
         "k2_source_microphone",
         {48, 224, 23, 22}},
        {m.instrumentSourceButton,
         id::MonitorInstrument,
         "k2_source_microphone",
         "k2_source_guitar",
         {21, 224, 23, 22}},
    };
    for (const auto& b : buttons)
    {
        EXPECT_EQ (b.button.getProperty (0), property ({id::Main, id::Monitor, b.binding})) << b.picture;
        EXPECT_TRUE (shows (b.button, b.picture)) << b.binding.toString();
        EXPECT_FALSE (shows (b.button, b.otherPicture)) << b.binding.toString();
        EXPECT_EQ (b.button.getBounds(), b.bounds) << b.binding.toString();
    }
}

TEST_F (Kordan2Page, switchingTheCompressorOffClearsTheGainReductionRingAtOnce)
{
    // The compressor starts on. The ring is set to 12 by hand, and switching the compressor off
    // must zero it without an exchange; pumpUntil only waits for the asynchronous click.
    pokeSettings ("mic/compressor_enabled", 1);
    auto& mic = build().microphonePanel;
    takeOver();
    mic.gainReductionRing.value = 12.0f;
    mic.compressButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return ! mic.compressButton.getToggleState(); }));
    EXPECT_EQ (mic.gainReductionRing.value, 0.0f);
}
} // namespace
