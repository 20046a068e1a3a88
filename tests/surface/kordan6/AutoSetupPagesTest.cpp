/*
 * Tests the input auto setup wizard's pages through Kordan6WizardRig. The Kordan6Wizard fixture
 * adds helpers that click the option of a choice page, pick the advanced or basic path, and run
 * the sound test to its end. The tests walk both paths and the Back history, check what each
 * choice writes to the input's properties and to the emulated interface, and check the fixed
 * compressor and expander values, the page layouts and the summary page. Each read of
 * iface->settings follows an advance, so the written values have time to reach the interface.
 */
#include "Kordan6WizardRig.h"

#include "surface/kordan6/wizard/AutoSetupChoicePanels.h"
#include "surface/kordan6/wizard/AutoSetupConfirmationPanel.h"
#include "surface/kordan6/wizard/AutoSetupProcessorPanels.h"
#include "ui/widgets/PopupWindow.h"

namespace
{
using namespace k6wizard_testing;
using P = AutoSetupPanel;
using sorvik::ref::Path;

// Fixture over the wizard rig, with helpers that drive the pages the way a user would.
struct Kordan6Wizard : Kordan6WizardRig
{
    /** Clicks the option of the choice page shown. */
    void choose (int choice)
    {
        // shown<ChoicePanel> is null when the page on screen is not a choice page. ASSERT_NE in
        // this void helper returns only from the helper, not from the test.
        auto* page = shown<ChoicePanel>();
        ASSERT_NE (page, nullptr) << "a choice page is shown, not page " << pageShown();
        // Calls onClick directly; the tests read pageShown right after, so the page change happens
        // within this call.
        page->getButton (choice).onClick();
    }

    void advancedOrBasic (bool advanced)
    {
        auto* page = shown<AutoSetupAdvancedOrBasicPanel>();
        ASSERT_NE (page, nullptr);
        (advanced ? page->getAdvancedButton() : page->getBasicButton()).onClick();
    }

    /** A moment on the sound test, then Start, and the run to its end: the calibration takes 8 s, the countdown 15 s.
     */
    void soundTest()
    {
        // A moment on the page before Start.
        advance (100);
        // 16000 ms is longer than both spans named above, so the run has ended when the helper
        // returns.
        calibrate (16000);
    }

    // Returns the interface's DSP tweak block, where the compressor and expander parameters are
    // read.
    const K6::iface_dsp_tweaking_t processor() const { return iface->processor(); }
};

TEST_F (Kordan6Wizard, theAdvancedPathLeavesEveryChoiceInTheInterfaceAndEndsOnTheSummary)
{
    // The calibration succeeds so that the sound test leads on to the compressor choice.
    iface->setCalibrationOutcome (Outcome::succeed);
    openWizard();
    EXPECT_FALSE (frame->advanced) << "the flag starts cleared";
    EXPECT_FALSE (frame->backButton.isVisible()) << "page 0 has no Back button";

    // The advanced path visits the input type, advanced or basic, use and low cut pages, in that
    // order.
    choose (AutoSetupKordanPanel::CondenserMicrophone);
    advancedOrBasic (true);
    choose (1); // "Talk"
    choose (AutoSetupLowCutPanel::LowCutOn);
    ASSERT_EQ (pageShown(), P::SoundTest);
    soundTest();
    // On failure, warning() shows what the wizard reported.
    ASSERT_EQ (pageShown(), P::CompressorChoice) << warning();
    choose (ProcessorChoicePanel::On);
    // The expander's Off skips the ambient noise test, so the history stops at page 6 and does not
    // reach page 7.
    choose (ProcessorChoicePanel::Off);
    advance (40);

    EXPECT_EQ (pageShown(), P::Confirmation);
    // The history holds each page passed through, not the summary shown now.
    EXPECT_EQ (frame->getHistory(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE (frame->backButton.isVisible());

    // Index 0 is input 1: the condenser choice turned phantom power on, low cut turned the filter
    // on, and the compressor was on while the expander was off.
    const auto s = iface->settings();
    EXPECT_EQ (s.gen.phantom_power[0], 1);
    EXPECT_EQ (s.dsp.in_filters[0], 1);
    EXPECT_EQ (s.dsp.in_compressor[0], 1);
    EXPECT_EQ (s.dsp.in_expander[0], 0);
    EXPECT_EQ (s.dsp.in_equalizer[0], 0);
    EXPECT_EQ (s.gen.in_mutes[0], 0) << "the sound test leaves the input unmuted";
    EXPECT_DOUBLE_EQ (gain(), Interface::calibratedGain) << "the gain the interface found stays";
    EXPECT_EQ (s.gen.phantom_power[1], 0) << "input 2 untouched";
}

TEST_F (Kordan6Wizard, withTheExpanderOnTheWalkReachesTheSummaryTenSecondsAfterTheNoiseTestWhateverTheInterfaceReports)
{
    // Each iteration reopens the wizard. The sound test always succeeds, so the walk reaches the
    // noise test, and only the noise calibration gets the outcome under test.
    for (const auto outcome : {Outcome::succeed, Outcome::ignoresCommand, Outcome::unknownStatus, Outcome::noSignal})
    {
        SCOPED_TRACE (static_cast<int> (outcome));
        iface->setCalibrationOutcome (Outcome::succeed);
        openWizard();
        choose (AutoSetupKordanPanel::DynamicMicrophone);
        advancedOrBasic (true);
        choose (2); // "Play"
        choose (AutoSetupLowCutPanel::LowCutOff);
        soundTest();
        choose (ProcessorChoicePanel::Off);
        choose (ProcessorChoicePanel::On);
        ASSERT_EQ (pageShown(), P::AmbientNoiseTest);

        iface->setCalibrationOutcome (outcome);
        advance (100);
        // Whatever the noise calibration reports, the summary must show within 10.1 s of Start
        // with no warning left.
        calibrate (10100);
        EXPECT_EQ (pageShown(), P::Confirmation) << warning();
        EXPECT_EQ (frame->getHistory(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ (warning(), "");
        EXPECT_EQ (iface->settings().dsp.in_expander[0], 1);
        // Destroys the wizard before the next iteration opens a new one; advance lets pending
        // messages run.
        frame.reset();
        advance (40);
    }
}

TEST_F (Kordan6Wizard, theBasicPathGoesFromTheSoundTestToTheSummaryAndBackRetracesIt)
{
    // The basic path skips from page 1 to the sound test (page 4), and the summary follows it.
    openWizard();
    choose (AutoSetupKordanPanel::DynamicMicrophone);
    advancedOrBasic (false);
    EXPECT_EQ (pageShown(), P::SoundTest);
    EXPECT_FALSE (frame->advanced);
    soundTest();
    ASSERT_EQ (pageShown(), P::Confirmation);
    EXPECT_EQ (frame->getHistory(), (std::vector<int>{0, 1, 4}));

    // Each Back shows the last page in the history and removes it: 4, then 1, then 0.
    for (const int expected : {4, 1, 0})
    {
        frame->onBackButtonClicked();
        EXPECT_EQ (pageShown(), expected);
    }
    EXPECT_TRUE (frame->getHistory().empty());
    EXPECT_FALSE (frame->backButton.isVisible());
}

// Only a choice on page 1 changes the advanced flag; going back to that page keeps the flag until
// a new choice is made.
TEST_F (Kordan6Wizard, onlyPageOneSetsTheAdvancedFlagAndBackKeepsIt)
{
    openWizard();
    choose (AutoSetupKordanPanel::LineInput);
    advancedOrBasic (true);
    frame->onBackButtonClicked();
    EXPECT_EQ (pageShown(), P::AdvancedOrBasicChoice);
    EXPECT_TRUE (frame->advanced) << "going back leaves the flag";
    advancedOrBasic (false);
    EXPECT_FALSE (frame->advanced);
    frame->onBackButtonClicked();
    advancedOrBasic (true);
    EXPECT_TRUE (frame->advanced);
}

TEST_F (Kordan6Wizard, eachChoiceWritesItsInputPropertyAtOnceAndMovesOn)
{
    const struct
    {
        // page is the page under test; choice is the option clicked on it.
        int page, choice;
        const char* property; // nothing for a page that writes nothing
        // before is preset on the property so that a change can be seen; written is the value
        // expected after the click.
        bool before, written;
        int next;
    } cases[] = {
        {P::InputTypeChoice, AutoSetupKordanPanel::CondenserMicrophone, "PhantomPower", false, true, 1},
        {P::InputTypeChoice, AutoSetupKordanPanel::DynamicMicrophone, "PhantomPower", true, false, 1},
        {P::InputTypeChoice, AutoSetupKordanPanel::LineInput, "PhantomPower", false, false, 1},
        {P::UseChoice, 0, nullptr, false, false, 3},
        {P::UseChoice, 1, nullptr, false, false, 3},
        {P::UseChoice, 2, nullptr, false, false, 3},
        {P::LowCutChoice, AutoSetupLowCutPanel::LowCutOn, "HighPassFilter", false, true, 4},
        {P::LowCutChoice, AutoSetupLowCutPanel::LowCutOff, "HighPassFilter", true, false, 4},
    };
    // Opens the wizard for input 2 (index 1), so input 1 must stay untouched.
    openWizard (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.page) + "/" + juce::String (c.choice));
        // The dynamic microphone case starts with phantom power on and must switch it off.
        if (c.property != nullptr)
        {
            value (1, Path (c.property, true)) = c.before;
            advance (40);
        }
        // A snapshot of every input's settings, so input 1 can be compared afterwards.
        const auto input1Before = iface->settings();
        // Jumps straight to the page under test without walking through the ones before it.
        frame->switchToView (c.page);
        choose (c.choice);
        EXPECT_EQ (pageShown(), c.next);
        if (c.property == nullptr)
            continue;
        EXPECT_EQ (static_cast<bool> (value (1, Path (c.property, true)).getValue()), c.written);
        advance (40);
        const auto s = iface->settings();
        // Picks the field that matches the property: phantom power, otherwise the input filters.
        const auto field = juce::String (c.property) == "PhantomPower" ? s.gen.phantom_power : s.dsp.in_filters;
        const auto fieldBefore =
            juce::String (c.property) == "PhantomPower" ? input1Before.gen.phantom_power : input1Before.dsp.in_filters;
        EXPECT_EQ (field[1], c.written ? 1 : 0) << "the wizard of input 2 writes input 2";
        EXPECT_EQ (field[0], fieldBefore[0]) << "and leaves input 1";
    }
}

// On writes fixed compressor and expander parameters; Off clears only the active flag.
TEST_F (Kordan6Wizard, processorOnChoicesWriteTheirFixedSettingsAndOffOnlySwitchesOff)
{
    openWizard();
    frame->switchToView (P::CompressorChoice);
    choose (ProcessorChoicePanel::On);
    EXPECT_EQ (pageShown(), P::ExpanderChoice);
    choose (ProcessorChoicePanel::On);
    // The expander's On leads to the noise test.
    EXPECT_EQ (pageShown(), P::AmbientNoiseTest);
    advance (40);

    // The device values, exact: every written value is a whole number of 1/256 steps.
    const auto p = processor();
    // Holds each pair in long so that fields of different integer types compare in one loop.
    const struct
    {
        const char* what;
        long actual, expected;
    } written[] = {
        {"compressor attack", p.ctweak[0].attack_ms, 34},
        {"compressor release", p.ctweak[0].release_ms, 400},
        {"compressor ratio", p.ctweak[0].ratio, 572},
        {"compressor threshold", p.ctweak[0].thrdb, -7899},
        {"compressor make-up", p.ctweak[0].makeupdb, 1372},
        {"expander attack", p.etweak[0].attack_ms, 10},
        {"expander release", p.etweak[0].release_ms, 202},
        {"expander reduction", p.etweak[0].max_attenuation_db, 5120},
        {"expander ratio", p.etweak[0].ratio[0], 2},
        {"expander threshold", p.etweak[0].thrdb[0], -11244},
        {"compressor on", iface->settings().dsp.in_compressor[0], 1},
        {"expander on", iface->settings().dsp.in_expander[0], 1},
    };
    for (const auto& w : written)
        EXPECT_EQ (w.actual, w.expected) << w.what;

    // OFF switches off and keeps the parameters; the expander's OFF skips the noise calibration.
    frame->switchToView (P::CompressorChoice);
    // The first Off answers the compressor page and the second the expander page, which then goes
    // to the summary.
    choose (ProcessorChoicePanel::Off);
    choose (ProcessorChoicePanel::Off);
    EXPECT_EQ (pageShown(), P::Confirmation);
    advance (40);
    EXPECT_EQ (iface->settings().dsp.in_compressor[0], 0);
    EXPECT_EQ (iface->settings().dsp.in_expander[0], 0);
    // The parameters written by On survive both Offs.
    EXPECT_EQ (processor().ctweak[0].ratio, 572);
    EXPECT_EQ (processor().etweak[0].thrdb[0], -11244);
}

TEST_F (Kordan6Wizard, pagesAreLaidOutOnTheWizardsGrid)
{
    openWizard();
    const auto bounds = [] (const juce::Component& c) { return c.getBounds(); };

    auto* types = shown<AutoSetupKordanPanel>();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (bounds (types->getButton (i)).getCentreX(), 315 * i + 157, 1) << "column " << i;
    EXPECT_EQ (bounds (types->getButton (0)).getY(), 465);
    EXPECT_EQ (types->getDescriptions().text (0, 0).getPosition(), juce::Point<int> (62, 346));
    EXPECT_EQ (frame->backButton.getPosition(), juce::Point<int> (30, 37));
    EXPECT_EQ (frame->informationBar.getBounds(), juce::Rectangle<int> (10, 569, 935, 23));

    frame->switchToView (P::AdvancedOrBasicChoice);
    auto* table = shown<AutoSetupAdvancedOrBasicPanel>();
    const auto labels = table->getLabels();
    // Bounds of the ten table labels, in the order getLabels returns them; the last is a
    // full-width warning line.
    const juce::Rectangle<int> expected[] = {
        {148, 205, 230, 47}, {148, 252, 230, 47}, {148, 299, 230, 26}, {148, 325, 230, 21}, {148, 346, 230, 26},
        {148, 372, 230, 21}, {148, 393, 230, 47}, {378, 393, 169, 47}, {630, 393, 169, 47}, {0, 522, 945, 47}};
    ASSERT_EQ (labels.size(), std::size (expected));
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ (bounds (*labels[i]), expected[i]) << labels[i]->getText();
    // The two buttons are centred in the 169-pixel label columns at x 378 and 630: centres 462 and
    // 714.
    EXPECT_NEAR (bounds (table->getAdvancedButton()).getCentreX(), 378 + 169 / 2, 1);
    EXPECT_NEAR (bounds (table->getBasicButton()).getCentreX(), 630 + 169 / 2, 1);

    frame->switchToView (P::CompressorChoice);
    auto* compressor = shown<AutoSetupCompressorPanel>();
    EXPECT_EQ (compressor->getDescriptions().text (0, 0).getPosition(), juce::Point<int> (212, 346));
    EXPECT_EQ (compressor->getDescriptions().text (1, 0).getPosition(), juce::Point<int> (534, 346));
    EXPECT_EQ (bounds (compressor->getWarningLine()), juce::Rectangle<int> (0, 522, 945, 47));
    // Button 1 is centred at 472 + 161 = 633.
    EXPECT_NEAR (bounds (compressor->getButton (1)).getCentreX(), 472 + 322 / 2, 1);
}

// The summary --------------------------------------------------------------------------

TEST_F (Kordan6Wizard, theSummaryShowsWhatTheWizardLeftAndOnlyTheGainOnTheBasicPath)
{
    const struct
    {
        bool advanced, phantom, lowCut, expander, compressor, equalizer;
        double gain;
        // The gain as the summary writes it, in whole dB: 42.3 shows as "42 dB", 20.5 as "20 dB"
        // and 21.5 as "22 dB".
        const char* gainText;
    } cases[] = {
        {true, true, true, false, true, false, 42.3, "42 dB"},
        {true, false, false, true, false, true, 20.5, "20 dB"},
        {false, true, true, true, true, false, 21.5, "22 dB"},
    };
    openWizard();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gainText);
        // Writes every property the summary shows before the summary is entered.
        value (0, Path (id::PhantomPower, true)) = c.phantom;
        value (0, Path (id::HighPassFilter, true)) = c.lowCut;
        value (0, id::Expander / id::Active) = c.expander;
        value (0, id::Compressor / id::Active) = c.compressor;
        value (0, id::Equalizer / id::Active) = c.equalizer;
        value (0, Path (id::Volume, true)) = c.gain;
        advance (40);
        // Leaves the summary and enters it again, so it reads the new values with the chosen flag.
        frame->switchToView (P::InputTypeChoice);
        frame->advanced = c.advanced;
        frame->switchToView (P::Confirmation);

        auto* summary = shown<AutoSetupConfirmationPanel>();
        ASSERT_NE (summary, nullptr);
        const auto rows = summary->rows();
        ASSERT_EQ (rows.size(), 6u);
        // Expected toggle states, one per row. Row 2 is the gain label, so its entry is unused,
        // and row 5 shows the equalizer inverted.
        const bool states[] = {c.phantom, c.lowCut, false, c.expander, c.compressor, ! c.equalizer};
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // The basic path shows only the gain row.
            const bool shownRow = c.advanced || i == 2;
            EXPECT_EQ (rows[i].caption->isVisible(), shownRow) << i;
            EXPECT_EQ (rows[i].value->isVisible(), shownRow) << i;
            // Rows sit 47 pixels apart from y 126; row 3 is at 267.
            EXPECT_EQ (rows[i].caption->getY(), 126 + 47 * static_cast<int> (i)) << "hidden rows keep their places";
            // Only rows whose value is a button have a toggle state to check; the gain row holds a
            // label.
            if (auto* picture = dynamic_cast<juce::Button*> (rows[i].value))
            {
                EXPECT_EQ (picture->getToggleState(), states[i]) << rows[i].caption->getText();
                // Each picture sits at x 742, 12 pixels below the top of its row.
                EXPECT_EQ (picture->getPosition(), juce::Point<int> (742, 126 + 47 * static_cast<int> (i) + 12));
            }
        }
        EXPECT_EQ (dynamic_cast<juce::Label*> (rows[2].value)->getText(), c.gainText);
        EXPECT_EQ (summary->getEqualizerNote().isVisible(), c.advanced);
        EXPECT_EQ (summary->getFinishButton().getBounds(), juce::Rectangle<int> (392, 465, 160, 30));
    }
}

TEST_F (Kordan6Wizard, theSummaryGainFollowsTheInterfaceWhileTheSwitchesShowTheirStateAtEntry)
{
    openWizard();
    frame->advanced = true;
    frame->switchToView (P::Confirmation);
    auto* summary = shown<AutoSetupConfirmationPanel>();
    const auto rows = summary->rows();
    const bool compressorBefore = dynamic_cast<juce::Button*> (rows[4].value)->getToggleState();

    // Sets the interface's gain field directly; a raw value of 33 * 256 shows as "33 dB".
    device->settings.setDesired (SRK::findField (K6::SettingsMessage::fields(), "gen/in_volumes/0"),
                                 std::int16_t (33 * 256));
    // Flips the compressor property; the summary must keep the state it read when it was entered.
    value (0, id::Compressor / id::Active) = ! compressorBefore;
    advance (60);
    EXPECT_EQ (dynamic_cast<juce::Label*> (rows[2].value)->getText(), "33 dB");
    EXPECT_EQ (dynamic_cast<juce::Button*> (rows[4].value)->getToggleState(), compressorBefore);

    auto* picture = dynamic_cast<juce::Button*> (rows[0].value);
    const bool pictured = picture->getToggleState();
    // The pictures only show state, so a click leaves them as they were.
    picture->triggerClick();
    pumpMessages();
    EXPECT_EQ (picture->getToggleState(), pictured) << "a click on a picture changes nothing";
}

TEST_F (Kordan6Wizard, finishClosesTheWholeWindowOnceItsClickIsOver)
{
    openWizard();
    frame->advanced = true;
    frame->switchToView (P::Confirmation);
    auto* summary = shown<AutoSetupConfirmationPanel>();
    // The window takes the wizard frame, and the SafePointer turns null once the window is
    // deleted.
    juce::Component::SafePointer<PopupWindow> window =
        new PopupWindow ("Autosetup wizard - Input 1", std::move (frame), true);
    ASSERT_NE (window.getComponent(), nullptr);

    // The window goes only after the click has finished and messages are pumped; it is not deleted
    // during the click.
    summary->onFinishButtonClicked();
    EXPECT_NE (window.getComponent(), nullptr) << "the page still runs its click";
    pumpMessages();
    EXPECT_EQ (window.getComponent(), nullptr);
}
} // namespace
