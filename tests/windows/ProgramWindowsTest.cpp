// The program's own windows, each opened as the program opens it (a page's gear, a strip's
// button, the update service, the shell), shown on the display and drawn there. Under the
// sanitizers this finds a fault in any window's way to the screen that the scenes, which
// show the windows' contents, leave out. A window class of the program that no case here
// opens fails everyWindowClassOfTheProgramIsOpenedHere.

#include "DisplayWindows.h"

#include "app/EmulationWindow.h"
#include "app/MainWindow.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan6Interface.h"
#include "helpers/Components.h"
#include "helpers/MessageLoop.h"
#include "surface/FirmwareFileChooser.h"
#include "surface/kordan2/Kordan2AudioSettings.h"
#include "surface/kordan2/Kordan2PowerCycleWindow.h"
#include "surface/kordan2/Kordan2SettingsComponent.h"
#include "surface/kordan2/wizard/AutoSetupWindow.h"
#include "surface/kordan6/EditorWindows.h"
#include "surface/kordan6/SettingsPage.h"
#include "tools/snapshot/Kordan2ScenePage.h"
#include "tools/snapshot/Kordan6PageScene.h"
#include "ui/AlertWindows.h"
#include "ui/UiTest.h"
#include "ui/editors/PluginBaseComponent.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/FileChooserWindow.h"
#include "ui/widgets/NamedPanel.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateHost.h"
#include "update/UpdateWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <regex>
#include <set>

namespace sorvik::test
{
namespace
{
    using namespace sorvik::component;

    // An update host whose three callbacks do nothing, so the update windows can open with no
    // running program behind them.
    struct NoHost : update::UpdateHost
    {
        void clearUpdateBusy() override {}
        void stopForInstall() override {}
        void resumeAfterInstall() override {}
    };

    /** What the cases open their windows from, each made when first asked for. */
    struct Openers
    {
        // The pages and the main window are torn down first, in this order, before the chooser,
        // the host and the update service, which then go in reverse member order.
        ~Openers()
        {
            main.reset();
            kordan2Page.reset();
            kordan6Page.reset();
        }

        // Made on the first call; later calls return the same page, so a case can reach into it
        // several times.
        kordan2::Kordan2Component& kordan2()
        {
            if (kordan2Page == nullptr)
                kordan2Page = std::make_unique<tonvane::snapshot::EmulatedKordan2Page> (tonvane::snapshot::Setup{});
            return kordan2Page->getPage();
        }

        kordan6::Kordan6Component& kordan6()
        {
            if (kordan6Page == nullptr)
                kordan6Page = std::make_unique<tonvane::snapshot::Kordan6PageScene> (
                    juce::Rectangle<int> (0, 0, 200, 200), tonvane::snapshot::Kordan6PageScene::Options{});
            return kordan6Page->getPage();
        }

        /** The push button with the caption in the Kordan 6 strip of the group ("Input1"), clicked. */
        void clickKordan6 (const juce::String& group, const juce::String& caption)
        {
            // A button matches only when its caption is equal and its enclosing NamedPanel is a
            // ref::Identity whose path, joined with "/", is "Main/" plus the group, for example
            // "Main/Input1".
            auto* button =
                findComponent<Button> (kordan6(),
                                       [&] (Button& b)
                                       {
                                           auto* strip = b.findParentComponentOfClass<NamedPanel>();
                                           auto* identity = dynamic_cast<ref::Identity*> (strip);
                                           return b.getText() == caption && identity != nullptr &&
                                                  identity->getAbsolutePath().toString ("/") == "Main/" + group;
                                       });
            // ASSERT_NE records a fatal failure but returns only from this helper, so the calling
            // test keeps running.
            ASSERT_NE (button, nullptr) << group << " " << caption;
            click (*button); // as the display delivers it
        }

        void openMainWindow()
        {
            // A bus with one emulated Kordan 6 interface plugged in. Both the MainWindow case and
            // the EmulationWindow case open through this, and each then looks for its own class on
            // the desktop.
            auto bus = std::make_shared<SRK::Emulated::EmulatedBus>();
            bus->plugIn (
                std::make_shared<SRK::Emulated::Kordan6Interface> (SRK::Emulated::Kordan6Interface::Options{}));
            main = std::make_unique<MainWindow> ("Tonvane", bus);
        }

        update::SoftwareUpdate updates{"5.2.2", "2.3.0"};
        NoHost host;
        // Held here so the chooser outlives the case's call to choose while its window is on the
        // screen.
        std::unique_ptr<FirmwareFileChooser> firmwareFileChooser;
        std::unique_ptr<tonvane::snapshot::EmulatedKordan2Page> kordan2Page;
        std::unique_ptr<tonvane::snapshot::Kordan6PageScene> kordan6Page;
        std::unique_ptr<MainWindow> main;
    };

    /** A window class of the program (its name, and the header that declares it) and how the program opens one. */
    struct WindowCase
    {
        // Compared with the relative path and class name that classesOfTheProgram finds, so both
        // must be written exactly as the source scan reports them.
        std::string header, name;
        std::function<void (Openers&)> open;
        // Used to pick this case's window out of everything on the desktop.
        std::function<bool (juce::Component&)> isOne;
    };

    // Lets gtest print a case as its header and name instead of a bare pointer.
    void PrintTo (const WindowCase* c, std::ostream* out)
    {
        *out << c->header << ": " << c->name;
    }

    // isOne is a dynamic_cast, so an object of any subclass of Window also counts as one.
    template <typename Window>
    WindowCase windowCase (const char* header, const char* name, std::function<void (Openers&)> open)
    {
        return {header, name, std::move (open),
                [] (juce::Component& c) { return dynamic_cast<Window*> (&c) != nullptr; }};
    }

    const std::vector<WindowCase>& windowCases()
    {
        // Built once and kept for the run, because the parameterized suite holds pointers into
        // this vector and the class-listing test counts its entries.
        static const std::vector<WindowCase> all{
            windowCase<MainWindow> ("app/MainWindow.h", "MainWindow", [] (Openers& o) { o.openMainWindow(); }),
            windowCase<EmulationWindow> ("app/EmulationWindow.h", "EmulationWindow",
                                         [] (Openers& o) { o.openMainWindow(); }),
            windowCase<kordan2::SettingsWindow> ("surface/kordan2/Kordan2SettingsComponent.h", "SettingsWindow",
                                                 [] (Openers& o) { o.kordan2().mainHeader.onSettingsButtonClicked(); }),
            windowCase<kordan2::PowerCycleWindow> ("surface/kordan2/Kordan2PowerCycleWindow.h", "PowerCycleWindow",
                                                   [] (Openers& o)
                                                   {
                                                       // The power cycle window is reached through the
                                                       // settings window, so that window is opened first.
                                                       // The second call to kordan2() returns the same
                                                       // page.
                                                       o.kordan2().mainHeader.onSettingsButtonClicked();
                                                       auto& settings =
                                                           o.kordan2().mainHeader.getSettingsWindow()->getSettings();
                                                       auto* audio =
                                                           findComponent<kordan2::AudioSettingsComponent> (settings);
                                                       // Inside the lambda, a failed ASSERT_NE returns only
                                                       // from the lambda; the test then fails when it finds
                                                       // no window.
                                                       ASSERT_NE (audio, nullptr);
                                                       audio->onMacOSStreamingClicked();
                                                   }),
            windowCase<kordan2::AutoSetupWindow> ("surface/kordan2/wizard/AutoSetupWindow.h", "AutoSetupWindow",
                                                  [] (Openers& o)
                                                  { o.kordan2().inputsCaption.onAutoSetupButtonClicked(); }),
            windowCase<kordan2::AutoGainWindow> ("surface/kordan2/wizard/AutoSetupWindow.h", "AutoGainWindow",
                                                 [] (Openers& o)
                                                 { o.kordan2().microphonePanel.onAutoGainButtonClicked(); }),
            windowCase<kordan2::DenoiseWindow> ("surface/kordan2/wizard/AutoSetupWindow.h", "DenoiseWindow",
                                                [] (Openers& o)
                                                {
                                                    // The click has to run before open returns so that
                                                    // the window is on the desktop; the messages are
                                                    // pumped because juce's triggerClick delivers the
                                                    // click through the message queue.
                                                    o.kordan2().microphonePanel.denoiseButton.triggerClick();
                                                    pumpMessages();
                                                }),
            windowCase<kordan6::SettingsWindow> ("surface/kordan6/SettingsPage.h", "SettingsWindow",
                                                 [] (Openers& o)
                                                 { o.kordan6().getMainHeader().onSettingsButtonClicked(); }),
            windowCase<kordan6::AutoSetupWindow> ("surface/kordan6/EditorWindows.h", "AutoSetupWindow",
                                                  [] (Openers& o) { o.clickKordan6 ("Input1", "Autosetup"); }),
            windowCase<CompressorPluginWindow> ("ui/editors/PluginBaseComponent.h", "CompressorPluginWindow",
                                                [] (Openers& o) { o.clickKordan6 ("Input1", "Compressor"); }),
            windowCase<ExpanderPluginWindow> ("ui/editors/PluginBaseComponent.h", "ExpanderPluginWindow",
                                              [] (Openers& o) { o.clickKordan6 ("Input1", "Expander"); }),
            windowCase<EqualizerPluginWindow> ("ui/editors/PluginBaseComponent.h", "EqualizerPluginWindow",
                                               [] (Openers& o) { o.clickKordan6 ("Input1", "Equalizer"); }),
            windowCase<DuckerPluginWindow> ("ui/editors/PluginBaseComponent.h", "DuckerPluginWindow",
                                            [] (Openers& o) { o.clickKordan6 ("AuxIn", "Ducker"); }),
            windowCase<update::RemoteUpdateWindow> ("update/UpdateWindows.h", "RemoteUpdateWindow",
                                                    [] (Openers& o)
                                                    {
                                                        o.updates.UpdateUsingRemoteSoftwareVersion (
                                                            nullptr, update::eUpdateTarget::none, o.host,
                                                            update::HardwareType::kordan6);
                                                    }),
            windowCase<update::LocalUpdateWindow> (
                "update/UpdateWindows.h", "LocalUpdateWindow",
                [] (Openers& o) { o.updates.UpdateFirmware (nullptr, "/nonexistent/kordan6.dfu", o.host); }),
            // What "Manual update" opens where the desktop has no file dialog of its own.
            windowCase<FileChooserWindow> ("ui/widgets/FileChooserWindow.h", "FileChooserWindow",
                                           [] (Openers& o)
                                           {
                                               o.firmwareFileChooser = FirmwareFileChooser::makeWindowChooser();
                                               // The callback ignores any choice, so only the
                                               // window's appearance is tested.
                                               o.firmwareFileChooser->choose ([] (const platform::NativePath&) {});
                                           }),
            windowCase<ProgramAlertWindow> ("ui/AlertWindows.h", "ProgramAlertWindow",
                                            [] (Openers&)
                                            {
                                                // The framework's own asynchronous message box. The
                                                // case passes only if the window that appears is a
                                                // ProgramAlertWindow.
                                                juce::AlertWindow::showMessageBoxAsync (
                                                    juce::MessageBoxIconType::WarningIcon, "Tonvane",
                                                    "The preset could not be saved.");
                                            }),
        };
        return all;
    }

    class ProgramWindow : public UiTest, public ::testing::WithParamInterface<const WindowCase*>
    {
    };

    TEST_P (ProgramWindow, opensOnTheDisplayAsTheProgramOpensItAndIsDrawnThere)
    {
        const auto& c = *GetParam();
        // A snapshot of the desktop taken before the case, so that the cleanup deletes only the
        // windows the case itself opened.
        const auto before = windowsOnDesktop<juce::Component>();
        {
            // Scoped so the openers are destroyed after the opened windows are deleted, with
            // messages pumped on both sides.
            Openers openers;
            c.open (openers);
            pumpMessages();

            juce::Component* window = nullptr;
            // If several windows match, the last one on the desktop is kept.
            for (auto* w : windowsOnDesktop<juce::Component>())
                if (c.isOne (*w))
                    window = w;
            ASSERT_NE (window, nullptr) << "no " << c.name << " on the desktop";

            // pumpUntil's result is checked with EXPECT, so a window that never becomes viewable
            // fails the case, but the cleanup below still runs.
            EXPECT_TRUE (pumpUntil ([&] { return isViewableOnTheDisplay (*window); }))
                << c.name << " never appeared on the display";
            // Drawn through its own peer, as the display asks for it.
            EXPECT_TRUE (pumpUntil (
                [&]
                {
                    // The repaint is forced through the peer on each try so the pixels are on the
                    // screen before showsADrawing reads them back.
                    window->repaint();
                    if (auto* peer = window->getPeer())
                        peer->performAnyPendingRepaintsNow();
                    return showsADrawing (*window);
                }))
                << c.name << " was never drawn on the display";

            // Closed before what opened them: the windows a case opened that nobody owns go first.
            openers.main.reset();
            // SafePointers are used because deleting one window can delete another window in the
            // list; that entry then reads null, and deleting null does nothing.
            std::vector<juce::Component::SafePointer<juce::Component>> opened;
            for (auto* w : windowsOnDesktop<juce::Component>())
                if (std::find (before.begin(), before.end(), w) == before.end())
                    opened.emplace_back (w);
            // The newest windows are deleted first.
            for (auto it = opened.rbegin(); it != opened.rend(); ++it)
                delete it->getComponent();
            // Lets the messages posted by the deletions run while the openers still exist.
            pumpMessages();
        }
        // A second pump runs what the openers' destruction posted, before the next case starts.
        pumpMessages();
    }

    INSTANTIATE_TEST_SUITE_P (EveryWindow, ProgramWindow,
                              ::testing::ValuesIn (
                                  []
                                  {
                                      std::vector<const WindowCase*> all;
                                      for (const auto& c : windowCases())
                                          all.push_back (&c);
                                      return all;
                                  }()),
                              [] (const ::testing::TestParamInfo<const WindowCase*>& info)
                              {
                                  // The name is the header's folder with "/" turned into "_",
                                  // followed by the class name. For example,
                                  // surface/kordan2/wizard/AutoSetupWindow.h gives
                                  // "surface_kordan2_wizard_AutoSetupWindow". This keeps the two
                                  // SettingsWindow and two AutoSetupWindow cases distinct, since
                                  // gtest needs unique names.
                                  auto folder =
                                      juce::String (info.param->header).upToLastOccurrenceOf ("/", false, false);
                                  return (folder.replaceCharacter ('/', '_') + "_" + info.param->name).toStdString();
                              });

    /** The classes declared in the program's sources (header or source, class name) with the bases each names. */
    struct DeclaredClass
    {
        // file is the path relative to the source root, in the same form as WindowCase::header.
        std::string file, name;
        std::vector<std::string> bases;
    };

    std::vector<DeclaredClass> classesOfTheProgram()
    {
        // Matches only declarations that have a base list before the opening brace; forward
        // declarations and classes with no bases are not matched. For "class A final : public B, C
        // {", group 1 is "A" and group 2 is " public B, C ".
        const std::regex declaration{R"(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{)"};
        // Captures each base name without its access keyword, its virtual keyword or a simple
        // template argument list. For example, " public juce::DocumentWindow, private juce::Timer"
        // gives "juce::DocumentWindow" and "juce::Timer".
        const std::regex base{R"((?:public|protected|private)?\s*(?:virtual\s+)?([\w:]+)(?:<[^>]*>)?)"};
        const juce::File root (TONVANE_SOURCE_DIR);
        std::vector<DeclaredClass> all;
        // Headers and sources are scanned recursively, in these four folders only.
        for (const char* folder : {"app", "ui", "surface", "update"})
            for (const auto& entry : juce::RangedDirectoryIterator (root.getChildFile (folder), true, "*.h;*.cpp"))
            {
                const auto text = entry.getFile().loadFileAsString().toStdString();
                const auto path = entry.getFile().getRelativePathFrom (root).toStdString();
                for (std::sregex_iterator m (text.begin(), text.end(), declaration), end; m != end; ++m)
                {
                    DeclaredClass declared{path, (*m)[1], {}};
                    const auto list = (*m)[2].str();
                    for (std::sregex_iterator b (list.begin(), list.end(), base); b != end; ++b)
                        if ((*b)[1].length() > 0)
                            declared.bases.push_back ((*b)[1]);
                    all.push_back (declared);
                }
            }
        return all;
    }

    // For example, "juce::DocumentWindow" becomes "DocumentWindow"; a name with no colon is
    // returned unchanged.
    std::string lastName (const std::string& qualified)
    {
        const auto colon = qualified.rfind (':');
        return colon == std::string::npos ? qualified : qualified.substr (colon + 1);
    }

    TEST (ProgramWindows, everyWindowClassOfTheProgramIsOpenedHere)
    {
        // The framework's windows; a class of the program that derives from one, directly or
        // through another class of the program, is a window.
        std::set<std::string> windowNames{"DocumentWindow", "ResizableWindow", "TopLevelWindow",
                                          "DialogWindow",   "AlertWindow",     "CallOutBox"};
        const auto classes = classesOfTheProgram();
        // Fewer than 51 classes means the scan did not reach the sources, so the test stops here
        // instead of passing vacuously.
        ASSERT_GT (classes.size(), 50u) << "the sources were not found at " << TONVANE_SOURCE_DIR;
        // Passes repeat until one adds no name, so a chain such as A : B : juce::DocumentWindow
        // adds B and then A. Names are matched by their last part only, so classes with the same
        // name in different namespaces count alike.
        for (bool grew = true; grew;)
        {
            grew = false;
            for (const auto& c : classes)
                for (const auto& b : c.bases)
                    if (windowNames.count (lastName (b)) > 0 && windowNames.insert (c.name).second)
                        grew = true;
        }

        // A window class that others build on is opened with them; each of the others must be opened here.
        std::set<std::string> builtOn;
        // Every base named anywhere in the scanned sources, by its last name.
        for (const auto& c : classes)
            for (const auto& b : c.bases)
                builtOn.insert (lastName (b));
        int windows = 0;
        for (const auto& c : classes)
        {
            const bool window =
                std::any_of (c.bases.begin(), c.bases.end(),
                             [&] (const std::string& b) { return windowNames.count (lastName (b)) > 0; });
            // A window class that another scanned class derives from is skipped; only the leaf
            // window classes are counted and required.
            if (! window || builtOn.count (c.name) > 0)
                continue;
            ++windows;
            const bool opened =
                std::any_of (windowCases().begin(), windowCases().end(),
                             [&] (const WindowCase& w) { return w.name == c.name && w.header == c.file; });
            EXPECT_TRUE (opened) << c.file << ": " << c.name << " is a window that no case of ProgramWindow opens";
        }
        // Comparing the totals catches a case whose class is no longer a leaf window in the
        // sources. The list currently holds 17 cases.
        EXPECT_EQ (windows, static_cast<int> (windowCases().size()))
            << "a case opens a window the sources no longer have";
    }
} // namespace
} // namespace sorvik::test
