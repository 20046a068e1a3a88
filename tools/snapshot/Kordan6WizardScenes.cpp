// The Kordan 6 setup wizard: every page (the summary of both paths), and the calibration
// pages idle, calibrating and after each way a calibration can fail.

#include "WizardScene.h"

#include "device/emulated/Kordan6Interface.h"
#include "device/kordan6/Kordan6Device.h"
#include "surface/kordan6/wizard/AutoSetupBaseComponent.h"
#include "surface/kordan6/wizard/AutoSetupCalibrationPanels.h"
#include "tree/Identifiers.h"
#include "tree/kordan6/Kordan6Tree.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik;
    using namespace sorvik::component;
    using namespace sorvik::component::kordan6;
    using Page = AutoSetupPanel::Page;
    using Interface = SRK::Emulated::Kordan6Interface;
    using Outcome = Interface::CalibrationOutcome;

    /**
        A Kordan 6 page as far as the wizard needs one, with input 1 set up as a wizard
        would leave it, and the input strip the wizard is built under. The scene shows the
        wizard.
    */
    class Kordan6Scene : public WizardScene<Interface, SRK::Kordan6::Kordan6Device>
    {
    public:
        Kordan6Scene()
            : WizardScene (SRK::SorvikDeviceConf{{{SRK::Emulated::defaultVendorId, 5}}}, tree::buildKordan6Tree)
        {
            // A condenser microphone with the low-cut and the compressor on, at 42 dB.
            set (id::PhantomPower, true);
            set (id::HighPassFilter, true);
            set (id::Volume, 42.0);
            tree::findProperty (data.root.get(), ref::Path ({id::Main, id::Input1, id::Compressor, id::Active}, false))
                ->getValueObject() = true;
            tick();

            addAndMakeVisible (main);
            main.addAndMakeVisible (input1);
        }

        ~Kordan6Scene() override { wizard.reset(); }

        /** The wizard of input 1 on the page, as a walk of the path would have come to it. */
        AutoSetupBaseComponent& showWizard (bool advanced, int page)
        {
            wizard = makeAutoSetupWizard (*this, input1);
            wizard->advanced = advanced;
            wizard->switchToView (page);
            main.addAndMakeVisible (*wizard);
            tree::bindPropertiesToComponents (wizard.get(), data.root.get());
            setSize (wizard->getWidth(), wizard->getHeight());
            main.setBounds (getLocalBounds());
            return *wizard;
        }

        /**
            Starts the calibration page shown and lets the interface run it the given way for
            ms: the device ticks and the tree is pulled every 20 ms, the countdown ticks and,
            after it, the sound test waits for its outcome.
        */
        void calibrate (Outcome outcome, int ms)
        {
            // A gain at which the emulated programme does not clip before the calibration takes over.
            set (id::Volume, 9.0);
            tick();
            tick();
            auto* page = dynamic_cast<AutoSetupCalibrationPanel*> (wizard->getCurrentPanel());
            auto* soundTest = dynamic_cast<AutoSetupSoundTestPanel*> (page);
            iface->setCalibrationOutcome (outcome);
            if (soundTest != nullptr)
                takeTime (soundTest->run, page->getCountdown());
            else
                takeTime (page->getCountdown());
            page->onStartMeasureButtonClicked();
            for (int t = 0; t < ms && wizard->getCurrentPanel() == page; t += 20)
            {
                now += 20;
                tick();
                if (page->getCountdown().isRunning())
                    page->getCountdown().timerCallback();
                else if (soundTest != nullptr && soundTest->run.isActive())
                    soundTest->checkOutcome();
            }
            if (wizard->getCurrentPanel() == page)
                page->getCountdown().stopTimer();
        }

        Place main{ref::Path (id::Main, false)};
        Place input1{ref::Path (id::Input1, true)};

    private:
        void set (const juce::Identifier& name, const juce::var& value)
        {
            tree::findProperty (data.root.get(), ref::Path ({id::Main, id::Input1, name}, false))->getValueObject() =
                value;
        }

        void tick()
        {
            device->readLevels();
            device->tick (true);
            data.root->pullValues();
        }

        std::unique_ptr<AutoSetupBaseComponent> wizard;
    };

    std::unique_ptr<juce::Component> wizardAt (bool advanced, int page)
    {
        auto scene = std::make_unique<Kordan6Scene>();
        scene->showWizard (advanced, page);
        return scene;
    }

    std::unique_ptr<juce::Component> calibrated (int page, Outcome outcome, int ms)
    {
        auto scene = std::make_unique<Kordan6Scene>();
        scene->showWizard (true, page);
        scene->calibrate (outcome, ms);
        return scene;
    }

    struct PageScene
    {
        const char* name;
        const char* description;
        bool advanced;
        int page;
    };

    const PageScene pages[] = {
        {"k6wizard_input_type", "the Kordan 6 wizard: what is plugged in", false, Page::InputTypeChoice},
        {"k6wizard_advanced_or_basic", "the Kordan 6 wizard: advanced or basic setup", false,
         Page::AdvancedOrBasicChoice},
        {"k6wizard_use", "the Kordan 6 wizard: sing, talk or play", true, Page::UseChoice},
        {"k6wizard_low_cut", "the Kordan 6 wizard: low-cut filter", true, Page::LowCutChoice},
        {"k6wizard_sound_test", "the Kordan 6 wizard: the sound test, idle", true, Page::SoundTest},
        {"k6wizard_compressor", "the Kordan 6 wizard: compressor", true, Page::CompressorChoice},
        {"k6wizard_expander", "the Kordan 6 wizard: expander", true, Page::ExpanderChoice},
        {"k6wizard_ambient_noise", "the Kordan 6 wizard: the ambient-noise test, idle", true, Page::AmbientNoiseTest},
        {"k6wizard_summary_advanced", "the Kordan 6 wizard's summary of the advanced path: six rows", true,
         Page::Confirmation},
        {"k6wizard_summary_basic", "the Kordan 6 wizard's summary of the basic path: the gain only", false,
         Page::Confirmation},
    };

    const auto pageScenes = pageScenesOf (pages, [] (const PageScene& p) { return wizardAt (p.advanced, p.page); });

    const SceneRegistration soundTestCalibrating{"k6wizard_sound_test_calibrating",
                                                 "the sound test 6 s into its countdown, Start dimmed",
                                                 [] { return calibrated (Page::SoundTest, Outcome::succeed, 6000); }};
    const SceneRegistration k6SoundTestNoSignal{
        "k6wizard_sound_test_no_signal", "the sound test after the interface heard nothing: the warning, Start again",
        [] { return calibrated (Page::SoundTest, Outcome::noSignal, 16000); }};
    const SceneRegistration soundTestNoResponse{"k6wizard_sound_test_no_response",
                                                "the sound test after the interface never finished: the time-out",
                                                [] { return calibrated (Page::SoundTest, Outcome::neverEnds, 21000); }};
    const SceneRegistration soundTestClipping{"k6wizard_sound_test_clipping",
                                              "the sound test after a clip: the warning stays, Start again",
                                              [] { return calibrated (Page::SoundTest, Outcome::tooLoud, 16000); }};
    const SceneRegistration k6AmbientClipping{
        "k6wizard_ambient_noise_clipping", "the ambient-noise test after a clip: the warning stays",
        [] { return calibrated (Page::AmbientNoiseTest, Outcome::tooLoud, 11000); }};
} // namespace
} // namespace tonvane::snapshot
