/*
 * Drives the Kordan 2 auto-setup wizard through WizardRig, against an emulated interface whose
 * time moves only in advance(). Most tests build a wizard frame without a window. They place it on
 * a page with showPage(), which goes through the type choice first, then press choices or start
 * measurements by calling the panels' handlers. They then read back both the page now shown and
 * the settings fields the interface holds. Tables of walks, choice rows and summaries drive each
 * test. The last test opens the real window from the page's Autosetup button and checks every
 * command sent up to Finish.
 */
#include "Kordan2Rig.h"

#include "surface/kordan2/wizard/AutoSetupChoicePanels.h"
#include "surface/kordan2/wizard/AutoSetupConfirmationPanel.h"
#include "surface/kordan2/wizard/AutoSetupInputPanels.h"

namespace
{
using namespace wizard_testing;
using P = AutoSetupPanel;
using Type = AutoSetupType;

// Adds nothing to WizardRig; it only gives these tests a fixture name of their own.
struct AutoSetupPages : WizardRig
{
};

// Page numbers are AutoSetupPanel values, and walk() records the starting page and the page after
// each step, ending on the confirmation page (10).
TEST_F (AutoSetupPages, eachWalkShowsItsPagesAndBackRetracesThemOverSkippedOnes)
{
    const struct
    {
        const char* what;
        Type type;
        bool denoise;
        std::vector<int> pages;
    } walks[] = {
        {"microphone with denoise", Type::microphone, true, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}},
        {"microphone without denoise", Type::microphone, false, {0, 1, 2, 4, 5, 6, 7, 9, 10}},
        {"instrument with denoise", Type::instrument, true, {0, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"both gains", Type::microphoneAndInstrument, false, {0, 4, 10}},
    };
    // Each walk reopens the wizard, so the history and the page start fresh for every row.
    for (const auto& w : walks)
    {
        SCOPED_TRACE (w.what);
        openWizard();
        EXPECT_FALSE (frame->backButton.isVisible());
        EXPECT_EQ (walk (w.type, w.denoise), w.pages);
        EXPECT_TRUE (frame->backButton.isVisible());
        ASSERT_NE (shown<AutoSetupConfirmationPanel>(), nullptr);

        // Back starts from the second-to-last entry because the summary is the page already shown,
        // and each click must land on the previous page of that walk, jumping over pages it
        // skipped (8 when denoise is off, 1 and 2 for an instrument).
        for (auto page = w.pages.rbegin() + 1; page != w.pages.rend(); ++page)
        {
            frame->onBackButtonClicked();
            EXPECT_EQ (pageShown(), *page);
            // A measurement page reached by Back must not still be measuring from the forward
            // walk.
            if (*page == P::SoundTest || *page == P::AmbientNoiseTest)
            {
                EXPECT_FALSE (shown<AutoSetupMeasurementPanel>()->run.isMeasuring()) << "a revisited test starts idle";
            }
        }
        EXPECT_TRUE (frame->getHistory().empty());
    }
}

// All rows run in order on one interface, so a row's "before" is what earlier rows left: the
// second phantom row expects 1 because the first set it, and then clears it to 0.
TEST_F (AutoSetupPages, choicesReachTheInterfaceForTheirChannelAndMoveTheWizardOn)
{
    openWizard();
    // The panels are tried in turn and the first one shown decides which ButtonChoice enum the
    // plain choice index is cast to.
    const auto click = [this] (auto choice)
    {
        if (auto* p = shown<OnOffChoicePanel>())
            p->onButtonChoiceClicked (static_cast<OnOffChoicePanel::ButtonChoice> (choice));
        else if (auto* l = shown<AutoSetupLowCutPanel>())
            l->onButtonChoiceClicked (static_cast<AutoSetupLowCutPanel::ButtonChoice> (choice));
        else if (auto* r = shown<AutoSetupPreampPanel>())
            r->onButtonChoiceClicked (static_cast<AutoSetupPreampPanel::ButtonChoice> (choice));
    };
    const struct
    {
        Type type;
        int page;
        int choice;
        const char* field;
        int before, after;
        int next;
    } rows[] = {
        {Type::microphone, P::PhantomPowerChoice, 0, "mic/phantom_enabled", 0, 1, P::LowCutAfterPhantomPower},
        {Type::microphone, P::PhantomPowerChoice, 1, "mic/phantom_enabled", 1, 0, P::LowCutAfterPhantomPower},
        {Type::microphone, P::LowCutAfterPhantomPower, 0, "mic/hpf_enabled", 0, 1, P::SoundTest},
        {Type::instrument, P::LowCutChoice, 0, "inst/hpf_enabled", 0, 1, P::SoundTest},
        {Type::microphoneAndInstrument, P::LowCutChoice, 1, "inst/hpf_enabled", 1, 0, P::SoundTest},
        {Type::instrument, P::PreampChoice, 1, "inst/preamp_style", 0, 1, P::CompressorChoice},
        {Type::microphone, P::PreampChoice, 2, "mic/preamp_style", 0, 2, P::CompressorChoice},
        {Type::instrument, P::CompressorChoice, 0, "inst/compressor_enabled", 0, 1, P::ExpanderChoice},
        {Type::microphone, P::ExpanderChoice, 0, "mic/expander_enabled", 0, 1, P::AmbientNoiseTest},
        {Type::microphone, P::ExpanderChoice, 1, "mic/expander_enabled", 1, 0, P::PeakwardChoice},
        {Type::instrument, P::PeakwardChoice, 0, "inst/peakward_enabled", 0, 1, P::Confirmation},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (testing::Message() << "page " << r.page << " choice " << r.choice << " " << r.field);
        EXPECT_EQ (setting<std::uint8_t> (r.field), r.before);
        const auto untouched = iface->settings();
        showPage (r.type, r.page);
        click (r.choice);
        // Three 20 ms rig periods let the choice reach the interface before the field is read.
        advance (60);
        EXPECT_EQ (setting<std::uint8_t> (r.field), r.after);
        EXPECT_EQ (pageShown(), r.next);

        // Nothing else of the settings moved (the other channel in particular).
        auto now = iface->settings();
        // Only the tested field's bytes are copied back from the snapshot, at its offset and size,
        // so the whole-message byte compare fails if any other field moved.
        const auto& f = SRK::findField (K2::SettingsMessage::fields(), r.field);
        std::memcpy (reinterpret_cast<std::uint8_t*> (&now) + f.offset,
                     reinterpret_cast<const std::uint8_t*> (&untouched) + f.offset, f.size);
        EXPECT_EQ (std::memcmp (&now, &untouched, sizeof now), 0);
    }
}

// allOn sets Denoise and Compress for both channels through the tree. The rows list mic expander,
// mic compressor, inst expander and inst compressor: the channel that the type sets up ends with
// both at 0, and the other keeps 1.
TEST_F (AutoSetupPages, theTypeChoiceSwitchesDenoiseAndCompressorOffOnlyWhereItSetsUp)
{
    const auto allOn = [this]
    {
        for (auto group : {id::Microphone, id::Instrument})
            for (auto name : {id::Denoise, id::Compress})
                value (group, name) = true;
        advance (60);
    };
    const auto states = [this]
    {
        return std::vector<int>{
            setting<std::uint8_t> ("mic/expander_enabled"), setting<std::uint8_t> ("mic/compressor_enabled"),
            setting<std::uint8_t> ("inst/expander_enabled"), setting<std::uint8_t> ("inst/compressor_enabled")};
    };
    const struct
    {
        Type type;
        std::vector<int> after;
        int next;
    } rows[] = {
        {Type::microphone, {0, 0, 1, 1}, P::PhantomPowerChoice},
        {Type::instrument, {1, 1, 0, 0}, P::LowCutChoice},
        {Type::microphoneAndInstrument, {0, 0, 0, 0}, P::SoundTest},
    };
    for (const auto& r : rows)
    {
        openWizard();
        allOn();
        shown<AutoSetupKordanPanel>()->onButtonChoiceClicked (r.type);
        advance (60);
        EXPECT_EQ (states(), r.after);
        EXPECT_EQ (pageShown(), r.next);
        EXPECT_EQ (frame->wizardType, r.type);
    }
}

// Both gains acts on the instrument's low cut, matching the choice row where that type writes
// inst/hpf_enabled. Each round returns to TypeChoice so the next showPage builds a fresh panel.
TEST_F (AutoSetupPages, theLowCutWarningNamesTheChannelItActsOn)
{
    openWizard();
    for (auto [type, word] : {std::pair{Type::microphone, "Microphone"}, std::pair{Type::instrument, "Instrument"},
                              std::pair{Type::microphoneAndInstrument, "Instrument"}})
    {
        showPage (type, P::LowCutChoice);
        const auto& label = shown<AutoSetupLowCutPanel>()->getWarningLabel();
        EXPECT_TRUE (label.getText().startsWith (juce::String ("Attention! ") + word)) << label.getText();
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 522, 945, 47));
        frame->switchToView (P::TypeChoice);
    }
}

// The expected centres are On at 150 + 161 = 311 and Off at 472 + 161 = 633, and the three type
// buttons sit 315 apart at 157, 472 and 787.
TEST_F (AutoSetupPages, choicePagesLayTheirButtonsAndLinesOnTheirPicturesColumns)
{
    openWizard();
    showPage (Type::microphone, P::CompressorChoice);
    auto* onOff = shown<OnOffChoicePanel>();
    for (auto c : {OnOffChoicePanel::On, OnOffChoicePanel::Off})
    {
        const auto b = onOff->getButton (c).getBounds();
        EXPECT_EQ (b.getY(), 465);
        EXPECT_EQ (b.getHeight(), 30);
        EXPECT_NEAR (b.getCentreX(), c == OnOffChoicePanel::On ? 150 + 161 : 472 + 161, 1);
    }

    showPage (Type::microphone, P::TypeChoice);
    auto* type = shown<AutoSetupKordanPanel>();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (type->getButton (static_cast<Type> (i)).getBounds().getCentreX(), 315 * i + 157, 1);
}

// The instrument volume 20.5 shows as "20 dB" because gainText rounds ties to even, and the
// instrument rows that are not set here show Clean and off.
TEST_F (AutoSetupPages, theSummaryShowsWhatTheInterfaceHoldsAndFollowsItsGains)
{
    // Microphone: +48V on, low-cut off, 42 dB, Warm, denoise on, compressor off, peakward on.
    value (id::Microphone, id::PhantomPower) = true;
    value (id::Microphone, id::HighPassFilter) = false;
    value (id::Microphone, id::Volume) = 42.0;
    value (id::Microphone, id::WarmPreampType) = true;
    value (id::Microphone, id::Denoise) = true;
    value (id::Microphone, id::Compress) = false;
    value (id::Microphone, id::ClipGain) = true;
    value (id::Instrument, id::Volume) = 20.5;
    advance (60);

    const struct
    {
        Type type;
        std::vector<std::pair<const char*, const char*>> rows; // caption, "on", "off" or the text
    } summaries[] = {
        {Type::microphone,
         {{"+48V", "on"},
          {"Low-cut filter", "off"},
          {"Gain level", "42 dB"},
          {"Preamp style", "Warm"},
          {"Denoise", "on"},
          {"Compressor", "off"},
          {"Peakward", "on"}}},
        {Type::instrument,
         {{"Low-cut filter", "off"},
          {"Gain level", "20 dB"},
          {"Preamp style", "Clean"},
          {"Denoise", "off"},
          {"Compressor", "off"},
          {"Peakward", "off"}}},
        {Type::microphoneAndInstrument, {{"Microphone gain level", "42 dB"}, {"Instrument gain level", "20 dB"}}},
    };
    openWizard();
    for (const auto& s : summaries)
    {
        SCOPED_TRACE (static_cast<int> (s.type));
        frame->switchToView (P::TypeChoice);
        showPage (s.type, P::Confirmation);
        auto* summary = shown<AutoSetupConfirmationPanel>();
        const auto rows = summary->rows();
        ASSERT_EQ (rows.size(), s.rows.size());
        // Both gains leaves room for two rows above its own (2 * 47 = 94), so its rows start at
        // 220 instead of 126; every row is 47 high.
        int y = s.type == Type::microphoneAndInstrument ? 126 + 2 * 47 : 126;
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].caption->getText(), s.rows[i].first);
            EXPECT_EQ (rows[i].caption->getBounds(), juce::Rectangle<int> (147, y, 557, 47));
            const juce::String expected = s.rows[i].second;
            // A row shows on or off as a Button's toggle state, 23 by 23 at x 742 and 12 below the
            // row's top, and any other value as a Label's text.
            if (auto* picture = dynamic_cast<juce::Button*> (rows[i].value))
            {
                EXPECT_EQ (picture->getToggleState(), expected == "on") << rows[i].caption->getText();
                EXPECT_EQ (picture->getBounds(), juce::Rectangle<int> (704 + 38, y + 12, 23, 23));
            }
            else
                EXPECT_EQ (dynamic_cast<juce::Label*> (rows[i].value)->getText(), expected);
            y += 47;
        }
        EXPECT_EQ (summary->getFinishButton().getBounds(), juce::Rectangle<int> (392, 465, 160, 30));
    }

    // Shown: both gains. The gain follows the interface; a switch keeps the state it was bound with.
    auto* summary = shown<AutoSetupConfirmationPanel>();
    // After the loop the both-gains summary is still shown, and its first label follows the new
    // microphone volume to "30 dB".
    value (id::Microphone, id::Volume) = 30.0;
    advance (60);
    EXPECT_EQ (dynamic_cast<juce::Label*> (summary->rows()[0].value)->getText(), "30 dB");

    frame->switchToView (P::TypeChoice);
    showPage (Type::microphone, P::Confirmation);
    summary = shown<AutoSetupConfirmationPanel>();
    // The microphone summary's +48V picture stays on after phantom power is switched off, since a
    // switch keeps the state it was bound with.
    value (id::Microphone, id::PhantomPower) = false;
    advance (60);
    EXPECT_TRUE (dynamic_cast<juce::Button*> (summary->rows()[0].value)->getToggleState());
}

// Examples of ties to even: 20.5 gives 20 and 21.5 gives 22, -3.5 goes to -4, and 59.6 goes to 60.
TEST (AutoSetupConfirmationPanelTest, gainsRoundToTheNearestWholeDecibelTiesToEven)
{
    for (auto [dB, text] : {std::pair{42.0, "42 dB"}, std::pair{20.5, "20 dB"}, std::pair{21.5, "22 dB"},
                            std::pair{0.0, "0 dB"}, std::pair{-3.5, "-4 dB"}, std::pair{59.6, "60 dB"}})
        EXPECT_EQ (AutoSetupConfirmationPanel::gainText (dB), text) << dB;
}
} // namespace

namespace
{
using namespace wizard_testing;
using P = AutoSetupPanel;
namespace C = K2::Command;

// The whole wizard as a user walks it: opened by the page's "Autosetup" button, run against
// the emulated interface, closed by Finish. What the summary reports is what the interface keeps.
TEST_F (AutoSetupPages, aWalkFromTheAutosetupButtonLeavesTheInterfaceHoldingWhatTheSummaryReports)
{
    // This test needs a real window from the Autosetup button, so it is skipped where no primary
    // display exists.
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    value (id::Microphone, id::Volume) = 12.0;
    advance (60);

    auto* window = openWizardWindow();
    ASSERT_NE (window, nullptr);
    walk (AutoSetupType::microphone, true);
    auto* summary = shown<AutoSetupConfirmationPanel>();
    ASSERT_NE (summary, nullptr);
    EXPECT_EQ (warning(), "");

    // "held" is the raw field value: the gain field counts 1/256 dB, so 26 dB is 26 * 256 = 6656,
    // while switches are 0 or 1.
    const struct
    {
        const char* caption;
        const char* shown;
        const char* field;
        int held;
    } rows[] = {
        {"+48V", "on", "mic/phantom_enabled", 1},      {"Low-cut filter", "on", "mic/hpf_enabled", 1},
        {"Gain level", "26 dB", "mic/gain", 26 * 256}, {"Preamp style", "Warm", "mic/preamp_style", 1},
        {"Denoise", "on", "mic/expander_enabled", 1},  {"Compressor", "off", "mic/compressor_enabled", 0},
        {"Peakward", "on", "mic/peakward_enabled", 1},
    };
    const auto check = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        for (const auto& r : rows)
        {
            // The gain is read as a signed 16-bit field and the others as a byte, so that each
            // compares with its raw value.
            const bool isGain = std::strcmp (r.field, "mic/gain") == 0;
            EXPECT_EQ (isGain ? setting<std::int16_t> (r.field) : setting<std::uint8_t> (r.field), r.held) << r.field;
        }
    };

    const auto shownRows = summary->rows();
    ASSERT_EQ (shownRows.size(), std::size (rows));
    for (std::size_t i = 0; i < shownRows.size(); ++i)
    {
        EXPECT_EQ (shownRows[i].caption->getText(), rows[i].caption);
        if (auto* picture = dynamic_cast<juce::Button*> (shownRows[i].value))
            EXPECT_EQ (picture->getToggleState(), juce::String (rows[i].shown) == "on") << rows[i].caption;
        else
            EXPECT_EQ (dynamic_cast<juce::Label*> (shownRows[i].value)->getText(), rows[i].shown);
    }
    check ("at the summary");

    // The window closes through the message loop, hence pumpMessages before 200 ms pass. Finish
    // must not change the settings, and the four commands must come exactly and in this order.
    summary->onFinishButtonClicked();
    pumpMessages();
    advance (200);
    EXPECT_EQ (windows().autoSetupWindow.get(), nullptr);
    EXPECT_EQ (commands(), (std::vector<std::uint16_t>{C::enterMeasurementMode, C::autoGainMic, C::denoiseMic,
                                                       C::leaveMeasurementMode}));
    check ("after Finish");
    EXPECT_FALSE (overlayShown());
    EXPECT_TRUE (page->inputsCaption.autoSetupButton.isEnabled());
}
} // namespace
