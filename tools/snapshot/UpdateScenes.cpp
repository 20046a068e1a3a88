// The update windows' contents in every state, as their controllers leave them: driven
// against the emulated update server and a stand-in interface, and frozen at each state.

#include "Scene.h"

#include "device/DeviceConfigurations.h"
#include "device/emulated/EmulatedInterface.h"
#include "ui/widgets/FileChooserWindow.h"
#include "update/FirmwareFile.h"
#include "update/LocalUpdateController.h"
#include "update/Relaunch.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateComponents.h"
#include "update/UpdateDialogController.h"
#include "update/emulated/EmulatedUpdateServer.h"
#include "update/emulated/EmulatedUpdates.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik::update;
    using sorvik::component::UpdateComponent;
    using sorvik::component::UpdateComponentNoUpdates;
    using State = eUpdateState;
    using Fault = emulated::EmulatedUpdateServer::Fault;
    using Stage = emulated::EmulatedUpdateServer::Stage;
    using Controller = const UpdateDialogController&;

    // Runs the message loop in steps of 5 ms until done holds or the limit passes, 20 s by
    // default. done is asked once more at the end, so a condition met during the last step still
    // counts.
    bool pumpUntil (const std::function<bool()>& done, int limitMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (limitMs);
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return done();
    }

    /** An interface running a firmware version that takes new firmware, holding at 37 % while asked. */
    class StandInInterface : public SRK::SorvikDevice
    {
    public:
        // Identified by the vendor id, the first product id in the model's configuration and a
        // fixed serial. The third argument is null.
        StandInInterface (HardwareType model, SRK::usb::FirmwareVersion running)
            : SRK::SorvikDevice ({SRK::sorvikVendorId, configuration (model).ids.front().second, "SHOT0001"},
                                 configuration (model), nullptr)
        {
            // Replaces any info with a fresh record whose firmware version is the one given, so
            // the controllers read that version as the running one.
            info = SRK::SorvikDeviceInfo{};
            info->fwMajor = running.major;
            info->fwMinor = running.minor;
            info->fwPatch = running.patch;
        }

        // Waits while settling, reports 37, waits while hold, then throws if fails and otherwise
        // reports 100 and returns 1. With hold set, the view stays at "37%" until the scene clears
        // hold.
        int doFWDownload (const SRK::SorvikDeviceFWHolder&, std::atomic<int>& progress) override
        {
            while (settling.load())
                juce::Thread::sleep (5);
            progress.store (37);
            while (hold.load())
                juce::Thread::sleep (5);
            if (fails)
                throw std::runtime_error ("the interface did not answer");
            progress.store (100);
            return 1;
        }

        // Static. Kordan6 gives the Kordan 6 configuration; every other model gets the Kordan 2
        // configuration.
        static const SRK::SorvikDeviceConf& configuration (HardwareType model)
        {
            return model == HardwareType::kordan6 ? SRK::Kordan6::defaultConf : SRK::Kordan2::defaultConf;
        }

        // Atomic so a scene can clear them while doFWDownload polls them in its loops. fails is
        // read only once, after both waits.
        std::atomic<bool> hold{false};
        std::atomic<bool> settling{false}; // restarting in its update mode
        bool fails = false;
    };

    // A host whose three calls do nothing.
    struct NoHost : UpdateHost
    {
        void clearUpdateBusy() override {}
        void stopForInstall() override {}
        void resumeAfterInstall() override {}
    };

    /** The emulated server for every scene of the run (with a newer application too), and a downloads folder. */
    struct Server
    {
        Server()
        {
            // Adds a 5.3.0 application package of 256 KiB, every byte 0x5A, next to the emulated
            // releases.
            emulated::publishEmulatedReleases (server);
            // Large enough for its download to be caught part-way.
            server.publish (
                SoftwareUpdate::applicationQueryName(),
                {"5.3.0", "app-5.3.0", std::vector<std::uint8_t> (256 * 1024, 0x5A), "tn6ApplicationUpdate.pkg"});
        }

        /** What the version queries answer, read as the service reads them. */
        tSwData query (const juce::String& name)
        {
            // Builds a client from the server's own configuration and asks the version address for
            // name at the server's base URL. checkVersion fills the answer, which is returned as
            // filled.
            tSwData answer;
            HttpsClient client (server.clientConfig());
            SoftwareUpdate::checkVersion (client,
                                          SoftwareUpdate::queryAddress (*HttpsAddress::parse (server.baseUrl()), name),
                                          "User-Agent: snapshot", answer);
            return answer;
        }

        emulated::EmulatedUpdateServer server;
        // Below the temporary folder and removed when the run ends. The dialog downloads go into
        // its Updates folder, and the local runs write their file here.
        const juce::File folder = runFolder ("tonvane-snapshot-updates");
    };

    Server& emulatedServer()
    {
        // A function-local static made on first use, so the whole run has one server. Fault and
        // delay settings carry over from scene to scene, which is why dialogScene puts each one
        // back after using it.
        static Server s;
        return s;
    }

    /** A dialog controller on the emulated server, driven to a moment whose view a tile shows. */
    struct DialogRun
    {
        // The offer takes its firmware and application answers from the server and marks the check
        // as not failed. The controller downloads into Updates, polls every 20 ms, and reveal does
        // nothing.
        DialogRun (eUpdateTarget target, HardwareType model, SRK::usb::FirmwareVersion running = {1, 0, 0})
            : device (model, running)
        {
            auto& s = emulatedServer();
            UpdateDialogController::Offer offer;
            offer.target = target;
            offer.hardware = model;
            offer.firmware = s.query (SoftwareUpdate::firmwareQueryName (model));
            offer.application = s.query (SoftwareUpdate::applicationQueryName());
            offer.userAgentLine = "User-Agent: com.sorvik.tonvane/5.2.2 (snapshot)";
            offer.checkFailed = false;

            UpdateDialogController::Environment e;
            e.server = s.server.clientConfig();
            e.folder = s.folder.getChildFile ("Updates");
            e.reveal = [] (const juce::File&) {};
            e.downloadPollMs = 20;
            e.transferPollMs = 20;
            // Takes the addresses of device and host. Both are declared before controller, so they
            // are destroyed after it.
            controller = std::make_unique<UpdateDialogController> (&device, host, std::move (offer), e);
        }

        /** Runs until wanted holds (looked at after every change) and returns the view of that moment. */
        UpdateDialogView until (const std::function<bool (Controller)>& wanted)
        {
            // Tests the present moment first, since a state already reached raises no further
            // onChanged.
            std::optional<UpdateDialogView> seen;
            if (wanted (*controller))
                seen = controller->getView();
            // Keeps only the first view for which wanted holds. The handler captures seen by
            // reference, so it is cleared before seen goes out of scope.
            controller->onChanged = [&]
            {
                if (! seen && wanted (*controller))
                    seen = controller->getView();
            };
            pumpUntil ([&] { return seen.has_value(); });
            controller->onChanged = nullptr;
            // If the 20-second limit passes without a match, the view at that moment is returned
            // instead.
            return seen.value_or (controller->getView());
        }

        UpdateDialogView pressThenUntil (const std::function<bool (Controller)>& wanted)
        {
            std::optional<UpdateDialogView> seen;
            // The handler is set before the press, so a change the press makes at once is not
            // missed. Unlike until, the state before the press is not tested.
            controller->onChanged = [&]
            {
                if (! seen && wanted (*controller))
                    seen = controller->getView();
            };
            controller->pressStandardButton();
            pumpUntil ([&] { return seen.has_value(); });
            controller->onChanged = nullptr;
            return seen.value_or (controller->getView());
        }

        StandInInterface device;
        NoHost host;
        std::unique_ptr<UpdateDialogController> controller;
    };

    std::function<bool (Controller)> inState (State s)
    {
        return [s] (Controller c) { return c.getState() == s; };
    }

    std::function<bool (Controller)> partway (State s)
    {
        // A download counts as part-way once its progress is above 0.3.
        return [s] (Controller c) { return c.getState() == s && c.getView().progress > 0.3; };
    }

    /** Lets the progress bars, which glide to a new value, arrive at theirs. */
    void settleBars()
    {
        // done never holds, so this always runs the loop for the full 800 ms.
        pumpUntil ([] { return false; }, 800);
    }

    std::unique_ptr<juce::Component> tile (const UpdateDialogView& view, bool noUpdate = false)
    {
        if (noUpdate)
        {
            auto content = std::make_unique<UpdateComponentNoUpdates>();
            content->show (view);
            return content;
        }
        auto content = std::make_unique<UpdateComponent>();
        content->show (view);
        return content;
    }

    std::unique_ptr<juce::Component> localTile (const UpdateDialogView& view)
    {
        auto content = std::make_unique<UpdateComponent> (UpdateComponent::Window::local);
        content->show (view);
        return content;
    }

    std::unique_ptr<juce::Component> dialogScene()
    {
        auto& server = emulatedServer().server;
        auto board = std::make_unique<Board> (1330);
        const auto add = [&board] (const UpdateDialogView& view, const juce::String& caption, bool noUpdate = false)
        { board->add (tile (view, noUpdate), 420, 190, caption); };
        const auto k6 = HardwareType::kordan6;
        const auto k2 = HardwareType::kordan2;

        board->section ("The offer, and nothing newer");
        // The temporary run lives until the end of the full expression, so its view is taken, and
        // add copies it into a tile, before the run is destroyed.
        add (DialogRun (eUpdateTarget::firmware, k6).controller->getView(), "0 offer: Kordan 6 firmware");
        add (DialogRun (eUpdateTarget::both, k2).controller->getView(), "0 offer: application and Kordan 2 firmware");
        add (DialogRun (eUpdateTarget::application, k6).controller->getView(), "0 offer: application");
        add (DialogRun (eUpdateTarget::none, k6).controller->getView(), "12 no update", true);
        {
            // A bare offer with only checkFailed set, on a controller with a null device. The host
            // in this block outlives the temporary controller, which ends with its statement.
            UpdateDialogController::Offer failed;
            failed.checkFailed = true;
            NoHost host;
            add (UpdateDialogController (nullptr, host, failed).getView(), "12 no answer from the server", true);
        }

        board->section ("Downloads, slowed down to be caught part-way");
        // 60 ms per piece makes the download slow enough to be caught past 30 %.
        server.setPieceDelay (std::chrono::milliseconds (60));
        {
            DialogRun firmware (eUpdateTarget::firmware, k6);
            add (firmware.pressThenUntil (partway (State::downloadingFirmware)), "1 downloading the firmware");
            // The same controller continues from where pressThenUntil stopped, so the next tile
            // shows the end of the same download.
            add (firmware.until (inState (State::downloaded)), "7 downloaded: install");
        }
        {
            DialogRun both (eUpdateTarget::both, k2);
            add (both.pressThenUntil (partway (State::downloadingFirmwareFirst)), "3 the firmware, the package next");
            add (both.until (inState (State::firmwareDownloaded)), "4 the firmware is in");
            add (both.until (partway (State::downloadingApplication)), "2 downloading the package");
        }
        server.setFault (Stage::file, Fault::unknownLength);
        {
            DialogRun unknown (eUpdateTarget::firmware, k6);
            // The unknown-length fault gives a negative progress and a percent text ending in
            // "KB"; both are waited for.
            add (unknown.pressThenUntil ([] (Controller c)
                                         { return c.getView().progress < 0.0 && c.getView().percent.endsWith ("KB"); }),
                 "1 a file of unknown length");
        }
        // Both settings are put back so later sections start from a normal server.
        server.setFault (Stage::file, Fault::none);
        server.setPieceDelay (std::chrono::milliseconds (0));

        board->section ("Ended without installing");
        server.setFault (Stage::file, Fault::slow);
        {
            DialogRun cancelled (eUpdateTarget::firmware, k6);
            // The first press starts a download that the slow fault keeps from ending. The press
            // inside pressThenUntil then brings the run to finished, with the ending the caption
            // calls cancelled.
            cancelled.controller->pressStandardButton();
            add (cancelled.pressThenUntil (inState (State::finished)), "6 cancelled");
        }
        server.setFault (Stage::file, Fault::none);
        server.setFault (Stage::page, Fault::notFound);
        add (DialogRun (eUpdateTarget::firmware, k6).pressThenUntil (inState (State::finished)),
             "6 the download page answered 404");
        server.setFault (Stage::page, Fault::none);
        server.setFault (Stage::file, Fault::truncated);
        add (DialogRun (eUpdateTarget::firmware, k6).pressThenUntil (inState (State::finished)), "6 a truncated file");
        server.setFault (Stage::file, Fault::none);

        board->section ("Installing");
        {
            DialogRun transfer (eUpdateTarget::firmware, k6, {2, 3, 0});
            // The first press downloads the firmware. The second, given a running version of
            // 2.3.0, starts the transfer, which hold keeps at 37 % until it is cleared.
            transfer.device.hold = true;
            transfer.pressThenUntil (inState (State::downloaded));
            add (transfer.pressThenUntil ([] (Controller c) { return c.getView().percent == "37%"; }),
                 "8 transferring the firmware");
            transfer.device.hold = false;
            add (transfer.until ([] (Controller c) { return c.getView().standardButtonVisible; }), "8 done: relaunch");
        }
        {
            DialogRun failing (eUpdateTarget::firmware, k2, {1, 12, 0});
            // After the download, the install press reaches doFWDownload, which throws. The tile
            // waits for the button that shows once the transfer has ended.
            failing.device.fails = true;
            failing.pressThenUntil (inState (State::downloaded));
            failing.controller->pressStandardButton();
            add (failing.until ([] (Controller c) { return c.getView().standardButtonVisible; }),
                 "8 the transfer failed");
        }
        {
            DialogRun both (eUpdateTarget::both, k6, {2, 3, 0});
            both.device.hold = true;
            both.pressThenUntil (inState (State::downloaded));
            add (both.pressThenUntil ([] (Controller c) { return c.getView().percent == "37%"; }),
                 "9 transferring, the package next");
            both.device.hold = false;
            // After the held transfer is let go, the run goes on until the package has been handed
            // over.
            add (both.until (inState (State::applicationSaved)), "11 the package is handed over");
        }

        board->finish();
        // The bars glide toward their values, so they are given time to arrive after every tile
        // has been added.
        settleBars();
        return board;
    }

    /** A local window's controller on a firmware file of the stand-in interface's model. */
    struct LocalRun
    {
        LocalRun (SRK::usb::FirmwareVersion running, SRK::usb::FirmwareVersion inFile, bool hold = false,
                  bool fails = false, bool damaged = false, bool settling = false)
            : device (HardwareType::kordan6, running)
        {
            device.hold = hold;
            device.settling = settling;
            device.fails = fails;
            // Every local run writes the same picked.dfu in the run's folder, replacing the file
            // of the run before.
            file = emulatedServer().folder.getChildFile ("picked.dfu");
            // A 4000-byte image of the version in the file, packed with the vendor id and the
            // model's first product id. damaged flips every bit of byte 100, for example 0x00 to
            // 0xFF.
            auto bytes = firmware_file::make (SRK::Emulated::firmwareImage (inFile, 4000), SRK::sorvikVendorId,
                                              device.configuration (HardwareType::kordan6).ids.front().second, inFile);
            if (damaged)
                bytes[100] ^= 0xFF;
            file.replaceWithData (bytes.data(), bytes.size());
            controller = std::make_unique<LocalUpdateController> (&device, host, file, 20);
        }

        UpdateDialogView until (const std::function<bool (const LocalUpdateController&)>& wanted)
        {
            // Polls wanted between steps of the loop, with no onChanged. The view is returned
            // whether or not wanted held before the limit.
            pumpUntil ([&] { return wanted (*controller); });
            return controller->getView();
        }

        StandInInterface device;
        NoHost host;
        juce::File file;
        std::unique_ptr<LocalUpdateController> controller;
    };

    std::unique_ptr<juce::Component> localScene()
    {
        using LocalState = LocalUpdateController::State;
        auto board = std::make_unique<Board> (1330);
        const auto add = [&board] (const UpdateDialogView& view, const juce::String& caption)
        { board->add (localTile (view), 420, 190, caption); };

        board->section ("The local firmware update: restarting, transferring, taken away while transferring, done");
        {
            // hold and settling both start true, so the first tile shows the restart. Clearing
            // settling lets the transfer reach 37 % and hold there.
            LocalRun run ({2, 3, 0}, {2, 4, 0}, true, false, false, true);
            add (run.controller->getView(), "the interface restarts in its update mode");
            run.device.settling = false;
            add (run.until ([] (const auto& c) { return c.getView().percent == "37%"; }), "transferring");
            run.controller->abandon();
            add (run.controller->getView(), "modal windows taken away while transferring (an interface came or went)");
            // Lets the held transfer end and waits for finished before run goes out of scope, so
            // the transfer is not left waiting in its loop.
            run.device.hold = false;
            run.until ([] (const auto& c) { return c.getState() == LocalState::finished; });
        }
        {
            LocalRun run ({2, 3, 0}, {2, 4, 0});
            add (run.until ([] (const auto& c) { return c.getState() == LocalState::finished; }), "done: relaunch");
        }

        board->section ("Refused and failed");
        add (LocalRun ({2, 3, 0}, {2, 4, 0}, false, false, true).controller->getView(), "a damaged file");
        {
            NoHost host;
            // Made straight from an outcome, with no device and no file.
            add (LocalUpdateController (host, sorvik::component::UpdateThread::Outcome::notForThisDevice).getView(),
                 "a file for another model, refused before anything stopped: close relaunches");
        }
        {
            LocalRun failing ({2, 3, 0}, {2, 4, 0}, false, true);
            add (failing.until ([] (const auto& c) { return c.getState() == LocalState::finished; }),
                 "the transfer failed");
        }
        add (relaunchFailedView ("Permission denied", "/usr/lib/tonvane/Tonvane"), "the program did not start again");
        add (relaunchFailedView ("No such file or directory",
                                 "TONVANE_EMULATE=kordan6@2.4.0 '/home/someone/Programs/Tonvane 5.2.2/Tonvane'"),
             "... with emulated interfaces, from a folder with a space");
        // The second value is 127 shifted up by 8, which is 32512. reason() is what turns it into
        // the text shown.
        const Relaunch loaderFailed{{0, 127 << 8}, "/usr/lib/tonvane/Tonvane"}; // the exit status the loader gives
        add (relaunchFailedView (loaderFailed.reason(), loaderFailed.command), "... where it ended at once");

        board->finish();
        settleBars();
        return board;
    }

    const SceneRegistration dialog{"update_dialog",
                                   "the update dialog in each of its states, from the offer to the package handed over",
                                   dialogScene};
    const SceneRegistration local{"update_local_window", "the local firmware update window in each of its states",
                                  localScene};

    // The program's own file chooser (where the desktop has no file dialog of its own), over a
    // folder of the scene's own.
    /**
        The chooser's content over a folder of firmware files, a text file and a folder, listed
        at once, with the file chosen whose name is in Latin-1 (which is no UTF-8).
    */
    class ChooserOverFolder : public juce::Component
    {
    public:
        ChooserOverFolder()
        {
            // Creates the scene's folder, a subfolder and three files. All are given one fixed
            // modification time, so the listed times do not depend on when the scene runs.
            folder.createDirectory();
            folder.getChildFile ("Older firmware").createDirectory();
            const juce::Time when (2026, 11, 14, 9, 30);
            for (const char* name : {"kordan6-2.4.0.dfu", "kordan2-1.13.0.dfu", "notes.txt"})
            {
                const auto file = folder.getChildFile (name);
                file.replaceWithText ("firmware");
                file.setLastModificationTime (when);
            }
            // The name is not UTF-8, so this file is made through its native path with fopen and
            // given the same time with utimensat, access and modification alike. If fopen fails,
            // the file is simply left out.
            const auto latin1 = sorvik::platform::NativePath (folder).child ("kordan2-r\xe9serve.dfu");
            if (auto* f = std::fopen (latin1.c_str(), "w"))
            {
                std::fputs ("firmware", f);
                std::fclose (f);
                // The time in milliseconds, divided down to whole seconds.
                const auto seconds = static_cast<time_t> (when.toMilliseconds() / 1000);
                const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
                ::utimensat (AT_FDCWD, latin1.c_str(), times, 0);
            }
            content = std::make_unique<sorvik::component::FileChooserContent> (folder, "*.dfu");
            // The browser reads the folder on a thread of its own: the list is drawn once it has.
            const auto end = juce::Time::getMillisecondCounter() + 5000;
            while (content->browser.isListing() && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            // Chooses the file by a name given as UTF-8, after the list is in.
            content->browser.setFileName (juce::String::fromUTF8 ("kordan2-r\xef\xbf\xbdserve.dfu"));
            addAndMakeVisible (*content);
            setSize (content->getWidth(), content->getHeight());
        }

        ~ChooserOverFolder() override
        {
            // The chooser is destroyed before its folder is removed with everything in it.
            content.reset();
            std::filesystem::remove_all (folder.getFullPathName().toStdString());
        }

    private:
        // A new Uuid in the name gives each chooser a folder of its own under the temporary
        // folder.
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("tonvane-scene-firmware-" + juce::Uuid().toString());
        std::unique_ptr<sorvik::component::FileChooserContent> content;
    };

    const SceneRegistration chooser{"file_chooser", "the program's file chooser for a firmware file",
                                    [] { return std::make_unique<ChooserOverFolder>(); }};
} // namespace
} // namespace tonvane::snapshot
