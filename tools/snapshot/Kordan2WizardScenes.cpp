// The Kordan 2 setup wizard: every page (the summary for each kind of setup), the
// measurement pages idle, measuring and failed, and the strips' measurement popups.

#include "WizardScene.h"

#include "device/DeviceConfigurations.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/kordan2/Kordan2Device.h"
#include "surface/kordan2/wizard/AutoSetupBaseComponent.h"
#include "surface/kordan2/wizard/AutoSetupMeasurementPanels.h"
#include "surface/kordan2/wizard/MeasurementPopups.h"
#include "surface/wizard/Notice.h"
#include "tree/Identifiers.h"
#include "tree/kordan2/Kordan2Tree.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik;
    using namespace sorvik::component;
    using namespace sorvik::component::kordan2;
    using Page = AutoSetupPanel::Page;
    using Type = AutoSetupType;
    using Outcome = SRK::Emulated::Kordan2Interface::MeasurementOutcome;

    /**
        A Kordan 2 page as far as the wizard needs one, with some of its settings made, and
        the places the wizard and the popups are built under: the page at Main, the inputs
        caption, the microphone strip. The scene shows what is added to it.
    */
    class Kordan2Scene : public WizardScene<SRK::Emulated::Kordan2Interface, SRK::Kordan2::Kordan2Device>
    {
    public:
        Kordan2Scene()
            : WizardScene (SRK::Kordan2::defaultConf, tree::buildKordan2Tree)
        {
            // A microphone set up as the wizard would: +48V, Warm, denoise and peakward on, 42 dB.
            set (id::Microphone, id::PhantomPower, true);
            set (id::Microphone, id::WarmPreampType, true);
            set (id::Microphone, id::Denoise, true);
            set (id::Microphone, id::ClipGain, true);
            set (id::Microphone, id::Volume, 42.0);
            set (id::Instrument, id::HighPassFilter, true);
            set (id::Instrument, id::Volume, 28.5);
            device->tick (true);
            device->tick (true);
            data.root->pullValues();

            addAndMakeVisible (main);
            main.addAndMakeVisible (caption);
            main.addAndMakeVisible (microphone);
        }

        ~Kordan2Scene() override { shown.reset(); }

        /**
            Lets a measurement started now run on the interface, which ends it the given way:
            the device ticks and the tree is pulled every 20 ms, the countdown ticks, and the
            measurement is polled every 200 ms, until it has ended (or a minute has passed).
        */
        void runMeasurement (SRK::Emulated::Kordan2Interface::MeasurementOutcome outcome, MeasurementRun& run,
                             CountdownBase& countdown, juce::Timer& poller, const std::function<void()>& start)
        {
            iface->setMeasurementOutcome (outcome);
            takeTime (run, countdown);
            start();
            for (int period = 1; period < 3000 && run.isMeasuring(); ++period)
            {
                now += 20;
                device->tick (true);
                data.root->pullValues();
                if (countdown.isRunning())
                    countdown.timerCallback();
                if (period % 10 == 0)
                    poller.timerCallback();
            }
            poller.stopTimer();
            countdown.stopTimer();
        }

        /** Shows the component at its own size, bound to the tree under the identity. */
        void show (std::unique_ptr<juce::Component> component, ref::Identity& identity)
        {
            shown = std::move (component);
            main.addAndMakeVisible (*shown);
            tree::bindPropertiesToComponents (&identity, data.root.get());
            setSize (shown->getWidth(), shown->getHeight());
            main.setBounds (getLocalBounds());
        }

        Place main{ref::Path (id::Main, false)};
        Place caption{ref::Paths{ref::Path{}}};
        Place microphone{ref::Path (id::Microphone, true)};

    private:
        void set (const juce::Identifier& group, const juce::Identifier& name, const juce::var& value)
        {
            tree::findProperty (data.root.get(), ref::Path ({id::Main, group, name}, false))->getValueObject() = value;
        }

        std::unique_ptr<juce::Component> shown;
    };

    /** A countdown frozen at ms after its start (the clock stands still there). */
    void freezeAt (CountdownBase& countdown, juce::uint32 ms)
    {
        countdown.clock = [] { return juce::uint32 (0); };
        countdown.start();
        countdown.stopTimer();
        countdown.clock = [ms] { return ms; };
        countdown.timerCallback();
        countdown.stopTimer();
    }

    /**
        A frozen countdown runs out at its end, and the interface has not answered ms
        later: the measurement's polls (its first ones skipped) find it still running then.
    */
    void answerLateBy (CountdownBase& countdown, juce::Timer& poller, juce::uint32 ms)
    {
        const auto end = static_cast<juce::uint32> (countdown.totalSeconds() * 1000.0f);
        freezeAt (countdown, end);
        countdown.clock = [at = end + ms] { return at; };
        for (int poll = 0; poll <= MeasurementRun::skippedPolls; ++poll)
            poller.timerCallback();
    }

    /** The wizard showing a page, as the walk of the type would have come to it. */
    std::unique_ptr<juce::Component>
    wizardAt (Type type, int page, const std::function<void (Kordan2Scene&, AutoSetupBaseComponent&)>& then = {})
    {
        auto scene = std::make_unique<Kordan2Scene>();
        auto frame = std::make_unique<AutoSetupBaseComponent> (*scene, &scene->caption);
        auto& wizard = *frame;
        wizard.setSize (945, 593);
        wizard.switchToCurrentView();
        wizard.wizardType = type;
        wizard.switchToView (page);
        scene->show (std::move (frame), wizard);
        if (then)
            then (*scene, wizard);
        return scene;
    }

    /** The measurement page shown has started and stands at ms of its countdown. */
    std::function<void (Kordan2Scene&, AutoSetupBaseComponent&)> measuringFor (juce::uint32 ms)
    {
        return [ms] (Kordan2Scene&, AutoSetupBaseComponent& wizard)
        {
            auto* page = dynamic_cast<AutoSetupMeasurementPanel*> (wizard.getCurrentPanel());
            page->getCountdown().clock = [] { return juce::uint32 (0); };
            page->onStartMeasureButtonClicked();
            page->stopTimer();
            freezeAt (page->getCountdown(), ms);
        };
    }

    /** The measurement page shown has run out its countdown, and the interface's answer is ms late. */
    std::function<void (Kordan2Scene&, AutoSetupBaseComponent&)> answerLate (juce::uint32 ms)
    {
        return [ms] (Kordan2Scene& scene, AutoSetupBaseComponent& wizard)
        {
            measuringFor (0) (scene, wizard);
            auto* page = dynamic_cast<AutoSetupMeasurementPanel*> (wizard.getCurrentPanel());
            answerLateBy (page->getCountdown(), *page, ms);
        };
    }

    /** The measurement page shown has measured, and the interface has ended it the given way. */
    std::function<void (Kordan2Scene&, AutoSetupBaseComponent&)> measured (Outcome outcome)
    {
        return [outcome] (Kordan2Scene& scene, AutoSetupBaseComponent& wizard)
        {
            auto* page = dynamic_cast<AutoSetupMeasurementPanel*> (wizard.getCurrentPanel());
            scene.runMeasurement (outcome, page->run, page->getCountdown(), *page,
                                  [page] { page->onStartMeasureButtonClicked(); });
        };
    }

    /** A strip's popup, its measurement started and its poll stopped, then taken on by then(). */
    template <typename Root, typename Content, typename Callback>
    std::unique_ptr<juce::Component> popupStarted (Callback finished,
                                                   const std::function<void (MeasurementPopupContent&)>& then)
    {
        auto scene = std::make_unique<Kordan2Scene>();
        auto root = std::make_unique<Root> (&scene->microphone, std::make_unique<Content> (finished));
        auto& content = root->getContent();
        auto& identity = *root;
        scene->show (std::move (root), identity);
        content.stopTimer();
        then (content);
        return scene;
    }

    /** A strip's popup, measuring for ms of its countdown. */
    template <typename Root, typename Content, typename Callback>
    std::unique_ptr<juce::Component> popupMeasuring (juce::uint32 ms, Callback finished)
    {
        return popupStarted<Root, Content> (finished,
                                            [ms] (MeasurementPopupContent& c) { freezeAt (c.getCountdown(), ms); });
    }

    /** A strip's popup that has run out its countdown, the interface's answer ms late. */
    template <typename Root, typename Content, typename Callback>
    std::unique_ptr<juce::Component> popupAnswerLate (juce::uint32 ms, Callback finished)
    {
        return popupStarted<Root, Content> (finished, [ms] (MeasurementPopupContent& c)
                                            { answerLateBy (c.getCountdown(), c, ms); });
    }

    /** A strip's popup whose measurement the interface has ended the given way. */
    template <typename Root, typename Content, typename Callback>
    std::unique_ptr<juce::Component> popupMeasured (Outcome outcome, Callback finished)
    {
        auto scene = std::make_unique<Kordan2Scene>();
        auto root = std::make_unique<Root> (&scene->microphone, std::make_unique<Content> (finished));
        auto& content = root->getContent();
        auto& identity = *root;
        auto* shown = scene.get();
        scene->runMeasurement (outcome, content.run, content.getCountdown(), content,
                               [shown, &root, &identity]
                               { shown->show (std::unique_ptr<juce::Component> (root.release()), identity); });
        return scene;
    }

    /** A strip's popup that could not start: the interface did not answer. */
    template <typename Root, typename Content, typename Callback>
    std::unique_ptr<juce::Component> popupNotStarted (const juce::String& warning, Callback finished)
    {
        auto scene = std::make_unique<Kordan2Scene>();
        auto root = std::make_unique<Root> (&scene->microphone, std::make_unique<Content> (finished));
        root->getContent().cannotStart (warning);
        auto& identity = *root;
        scene->show (std::move (root), identity);
        return scene;
    }

    struct PageScene
    {
        const char* name;
        const char* description;
        Type type;
        int page;
    };

    const PageScene pages[] = {
        {"k2wizard_type", "the Kordan 2 wizard: what to set up", Type::microphone, Page::TypeChoice},
        {"k2wizard_phantom_power", "the Kordan 2 wizard: +48V", Type::microphone, Page::PhantomPowerChoice},
        {"k2wizard_low_cut_microphone", "the Kordan 2 wizard: low-cut of the microphone", Type::microphone,
         Page::LowCutAfterPhantomPower},
        {"k2wizard_low_cut_instrument", "the Kordan 2 wizard: low-cut of the instrument", Type::instrument,
         Page::LowCutChoice},
        {"k2wizard_sound_test", "the Kordan 2 wizard: the sound test, idle", Type::microphone, Page::SoundTest},
        {"k2wizard_sound_test_both", "the Kordan 2 wizard: the sound test of both inputs, idle",
         Type::microphoneAndInstrument, Page::SoundTest},
        {"k2wizard_preamp", "the Kordan 2 wizard: preamp style", Type::microphone, Page::PreampChoice},
        {"k2wizard_compressor", "the Kordan 2 wizard: compressor", Type::microphone, Page::CompressorChoice},
        {"k2wizard_expander", "the Kordan 2 wizard: denoise", Type::microphone, Page::ExpanderChoice},
        {"k2wizard_ambient_noise", "the Kordan 2 wizard: the ambient-noise test, idle", Type::instrument,
         Page::AmbientNoiseTest},
        {"k2wizard_peakward", "the Kordan 2 wizard: peakward", Type::microphone, Page::PeakwardChoice},
        {"k2wizard_summary_microphone", "the Kordan 2 wizard's summary of a microphone", Type::microphone,
         Page::Confirmation},
        {"k2wizard_summary_instrument", "the Kordan 2 wizard's summary of an instrument", Type::instrument,
         Page::Confirmation},
        {"k2wizard_summary_both", "the Kordan 2 wizard's summary of both gains", Type::microphoneAndInstrument,
         Page::Confirmation},
    };

    const auto pageScenes = pageScenesOf (pages, [] (const PageScene& p) { return wizardAt (p.type, p.page); });

    const SceneRegistration soundTestHeld{
        "k2wizard_sound_test_held", "the sound test 1.5 s in: its countdown holds at 10, the ring empty",
        [] { return wizardAt (Type::microphone, Page::SoundTest, measuringFor (1500)); }};
    const SceneRegistration soundTestMeasuring{
        "k2wizard_sound_test_measuring", "the sound test 7 s into its countdown, Start dimmed",
        [] { return wizardAt (Type::microphone, Page::SoundTest, measuringFor (7000)); }};
    const SceneRegistration soundTestWaiting{
        "k2wizard_sound_test_waiting",
        "the sound test after its countdown, the interface's answer 1.4 s late: it says it waits for the answer",
        [] { return wizardAt (Type::microphone, Page::SoundTest, answerLate (1400)); }};
    const SceneRegistration soundTestNoSignal{
        "k2wizard_sound_test_failed", "the sound test after the interface heard nothing: the warning, Start again",
        [] { return wizardAt (Type::microphone, Page::SoundTest, measured (Outcome::tooQuiet)); }};
    const SceneRegistration soundTestTimedOut{
        "k2wizard_sound_test_timed_out", "the sound test after the interface never finished: the time-out",
        [] { return wizardAt (Type::microphone, Page::SoundTest, measured (Outcome::neverEnds)); }};
    const SceneRegistration ambientClipping{
        "k2wizard_ambient_noise_clipping", "the ambient-noise test after a clip: the warning stays",
        [] { return wizardAt (Type::microphone, Page::AmbientNoiseTest, measured (Outcome::tooLoud)); }};

    const auto autoGainDone = [] {};
    const auto denoiseDone = [] (bool) {};

    const SceneRegistration autoGainPopup{
        "k2popup_autogain", "the automatic-gain popup of the microphone strip, 4 s in",
        [] { return popupMeasuring<AutoGainMainComponent, AutoGainComponent> (4000, autoGainDone); }};
    const SceneRegistration autoGainWaiting{
        "k2popup_autogain_waiting",
        "the automatic-gain popup after its countdown, the interface's answer 1.4 s late: it says it waits",
        [] { return popupAnswerLate<AutoGainMainComponent, AutoGainComponent> (1400, autoGainDone); }};
    const SceneRegistration autoGainFailed{
        "k2popup_autogain_failed", "the automatic-gain popup after the interface heard nothing: warning and Close",
        [] { return popupMeasured<AutoGainMainComponent, AutoGainComponent> (Outcome::tooQuiet, autoGainDone); }};
    const SceneRegistration autoGainClipping{
        "k2popup_autogain_clipping", "the automatic-gain popup after clipping: warning and Close",
        [] { return popupMeasured<AutoGainMainComponent, AutoGainComponent> (Outcome::tooLoud, autoGainDone); }};
    const SceneRegistration denoisePopup{
        "k2popup_denoise", "the denoise popup of the microphone strip, 2 s in",
        [] { return popupMeasuring<DenoiseMainComponent, DenoiseComponent> (2000, denoiseDone); }};
    const SceneRegistration denoiseTimedOut{
        "k2popup_denoise_timed_out", "the denoise popup after the interface never finished: warning and Close",
        [] { return popupMeasured<DenoiseMainComponent, DenoiseComponent> (Outcome::neverEnds, denoiseDone); }};
    const SceneRegistration denoiseNotStarted{
        "k2popup_denoise_not_started", "the denoise popup when the interface did not answer (a long text wraps)",
        []
        {
            return popupNotStarted<DenoiseMainComponent, DenoiseComponent> (
                interfaceDidNotAnswerText() + " If it was unplugged, plug it in again: the page comes back by itself "
                                              "once the interface is found, and the measurement can be started "
                                              "again from its strip.",
                denoiseDone);
        }};
} // namespace
} // namespace tonvane::snapshot
