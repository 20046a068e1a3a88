/*
 * Drives the Kordan2 page's firmware update paths through a fixture whose updates and host objects
 * record refusals, pending installs, and the starts and ends of installs. The ManualUpdate tests
 * hand chosen files to the page's prompt actions and wait for the background read. They then check
 * refusals, messages, the busy state, and whether the device thread and the page timer still run.
 * Two further tests put the real update service back. One asks an emulated HTTPS update server
 * whether newer firmware exists. The other installs a file with a non-UTF-8 name into an emulated
 * interface through the chooser, the installation window and a DFU download.
 */
#include "Kordan2PageFixture.h"

#include "device/emulated/EmulatedSupport.h"
#include "helpers/BackgroundWork.h"
#include "helpers/MessageLoop.h"
#include "helpers/NamedPipe.h"
#include "helpers/OwnFolder.h"
#include "helpers/ThreadsRefused.h"
#include "helpers/UpdateWindows.h"
#include "ui/widgets/FileChooserWindow.h"
#include "update/BackgroundTask.h"
#include "update/Relaunch.h"
#include "update/ServerConfig.h"
#include "update/UpdateWindows.h"
#include "update/emulated/EmulatedUpdates.h"

#include <filesystem>
#include <fstream>

namespace
{
using namespace kordan2_testing;
using namespace std::chrono_literals;

using sorvik::test::openInstallWindow;
using sorvik::test::openUpdateDialog;
using sorvik::test::pumpUntil;

// Builds the page at once and collects the text of every message the page shows, so a test can
// require silence. The files it writes go into its own folder and are numbered, so no two calls
// share a name.
struct ManualUpdate : Kordan2Page
{
    ManualUpdate()
    {
        build();
        showMessage = [this] (const juce::String&, const juce::String& text) { messages.add (text); };
    }

    juce::File fileWith (const std::vector<std::uint8_t>& bytes)
    {
        auto f = folder.getChildFile ("firmware" + juce::String (++files) + ".dfu");
        f.create();
        f.appendData (bytes.data(), bytes.size());
        return f;
    }

    // 4000 bytes made for the vendor, product 4 and version 1.13.0, which the tests below expect
    // the page to accept and start installing.
    juce::File goodFile()
    {
        return fileWith (sorvik::update::firmware_file::make (std::vector<std::uint8_t> (4000, 7), SRK::sorvikVendorId,
                                                              4, {1, 13, 0}));
    }

    /** The user picks a file in the chooser; it has been read and judged when this returns. */
    void choose (const juce::File& f)
    {
        page->promptActions.firmwareFileChosen (f);
        // On failure this ASSERT ends only this helper, and the calling test goes on, already
        // marked failed.
        ASSERT_TRUE (sorvik::test::finishBackgroundWork());
    }

    // Requires both the device thread and the page's timer to run. A pending install stops them,
    // so this is false while one waits.
    bool running() const { return page->deviceThread.isThreadRunning() && page->isTimerRunning(); }

    // Declared before folder, which is initialised from it, so their order must stay as it is.
    const sorvik::test::OwnFolder own{"tonvane-k2-firmware"};
    const juce::File folder = own.getFile();
    juce::StringArray messages;
    int files = 0;
};

TEST_F (ManualUpdate, anEmptyFileIsIgnoredAndOneThatIsNoFirmwareForThisInterfaceIsRefusedWhileThePageRuns)
{
    using Outcome = sorvik::component::UpdateThread::Outcome;
    // Empty, missing and cancelled choices end without a refusal. Files that are read but fail the
    // check are refused with the listed outcome. In every case the page keeps running, stays idle
    // and starts no install.
    const struct
    {
        const char* what;
        juce::File file;
        std::vector<Outcome> refusals;
    } cases[] = {
        {"empty", fileWith ({}), {}},
        {"gone", folder.getChildFile ("gone.dfu"), {}},
        {"cancelled", juce::File(), {}},
        {"no firmware", fileWith (std::vector<std::uint8_t> (500, 1)), {Outcome::invalidFile}},
        {"for a Kordan 6",
         fileWith (sorvik::update::firmware_file::make (std::vector<std::uint8_t> (4000, 7), SRK::sorvikVendorId, 5,
                                                        {2, 3, 0})),
         {Outcome::notForThisDevice}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared each round so the comparison sees only this case's refusals.
        updates->refusals.clear();
        choose (c.file);
        EXPECT_EQ (updates->refusals, c.refusals);
        EXPECT_TRUE (messages.isEmpty());
        updates->refusalClaim.release();
        EXPECT_TRUE (running());
        EXPECT_FALSE (page->updateBusy->isBusy());
        EXPECT_EQ (host.installsStarted, 0);
        EXPECT_FALSE (updates->pendingInstall);
    }
}

TEST_F (ManualUpdate, aPipeChosenAsFirmwareFileIsIgnoredWithoutHoldingTheWindow)
{
    // Opening a pipe to read waits for a writer: the window would freeze until one came.
    sorvik::test::NamedPipe pipe (folder.getChildFile ("firmware.dfu"));
    ASSERT_TRUE (pipe.exists());
    // The call returns while the read is still under way, as the next check requires, so the
    // message thread never waits on the pipe.
    page->promptActions.firmwareFileChosen (pipe.path());
    EXPECT_TRUE (page->promptActions.isReadingFile()) << "the file is looked at off the message thread";
    // The background work must finish here. releasedAReader then shows whether a reader left
    // blocked on the pipe had to be let go.
    ASSERT_TRUE (sorvik::test::finishBackgroundWork());
    EXPECT_FALSE (pipe.releasedAReader()) << "the read waited on the pipe";
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_TRUE (updates->refusals.empty());
    EXPECT_TRUE (running());
    EXPECT_FALSE (page->updateBusy->isBusy());
}

TEST_F (ManualUpdate, aFileNoThreadCanBeMadeToReadIsToldOfWhileThePageRunsAndGoesInOnceOneCan)
{
    if (! sorvik::test::ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    const auto file = goodFile();
    {
        // While this object lives, thread creation is expected to fail, and refusals counts the
        // attempts. The page cannot start its reader and must tell the user instead.
        sorvik::test::ThreadsRefused refused;
        page->promptActions.firmwareFileChosen (file);
        ASSERT_TRUE (pumpUntil ([&] { return ! messages.isEmpty(); }));
        EXPECT_GT (refused.refusals(), 0);
    }
    // The exact text is what the user sees. Afterwards no reader is marked busy, no worker is
    // left, and nothing was judged or queued.
    EXPECT_EQ (messages, juce::StringArray ("Tonvane could not read the firmware file just now.\n"
                                            "Please try again later..."));
    EXPECT_FALSE (page->promptActions.isReadingFile());
    EXPECT_EQ (sorvik::update::BackgroundTask::workersRunning(), 0);
    EXPECT_FALSE (updates->pendingInstall);
    EXPECT_TRUE (updates->refusals.empty()) << "the file was not read, so not judged";
    EXPECT_TRUE (running());
    EXPECT_FALSE (page->updateBusy->isBusy());

    // Once the scope has ended, the same file is read and judged as usual, so the failure left no
    // stuck state.
    choose (file);
    EXPECT_TRUE (updates->pendingInstall) << "once a thread can be made, the same file goes in";
}

TEST_F (ManualUpdate, aCancelledOrFailedInstallRunsThePageAndTheBusWatchAgain)
{
    // A good file leads straight to a pending install of 1.13.0. The page and its timer stop, the
    // host counts one started install and updateBusy holds.
    choose (goodFile());
    ASSERT_TRUE (updates->pendingInstall);
    EXPECT_EQ (updates->installed.major, 1);
    EXPECT_EQ (updates->installed.minor, 13);
    EXPECT_FALSE (running());
    EXPECT_EQ (host.installsStarted, 1);
    EXPECT_TRUE (page->updateBusy->isBusy());

    // A second file while the first installs is ignored, without a word.
    auto first = std::exchange (updates->pendingInstall, nullptr);
    choose (goodFile());
    EXPECT_FALSE (updates->pendingInstall);
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_TRUE (updates->refusals.empty());

    // false reports a cancelled or failed install. The page runs again, the host counts one ended
    // install and busy clears.
    first (false);
    EXPECT_TRUE (running());
    EXPECT_EQ (host.installsEnded, 1);
    EXPECT_FALSE (page->updateBusy->isBusy());
}

TEST_F (ManualUpdate, afterAFailedDownloadClosedTheDeviceThePageOpensItAgain)
{
    choose (goodFile());
    ASSERT_TRUE (updates->pendingInstall);
    device->close(); // as a download does before it starts
    const int opensBefore = fakeBackend->opens;
    // The failure report after the close must open the device once more, as the fake backend's
    // open count shows.
    updates->pendingInstall (false);
    EXPECT_EQ (fakeBackend->opens, opensBefore + 1);
    EXPECT_TRUE (running());
}

TEST_F (ManualUpdate, anInstallThatRanLeavesThePageAndTheBusStoppedForTheRelaunch)
{
    choose (goodFile());
    // true reports an install that ran. The page stays stopped and the host sees no end of
    // install, while busy is released.
    updates->pendingInstall (true);
    EXPECT_FALSE (running());
    EXPECT_EQ (host.installsEnded, 0);
    EXPECT_FALSE (page->updateBusy->isBusy());
}

TEST_F (Kordan2Page, thePromptsUpdateFirmwareOpensTheUpdateWindowOnlyWhenTheServerHasNewerFirmware)
{
    // The prompt's own question, over HTTPS to the emulated update server.
    namespace emulated = sorvik::update::emulated;
    using Fault = emulated::EmulatedUpdateServer::Fault;
    using Stage = emulated::EmulatedUpdateServer::Stage;
    // Puts back the update service factory the fixture replaced, so the real service sends its
    // query to the emulated server.
    sorvik::update::updateServiceFactory() = previousFactory;
    emulated::EmulatedUpdateServer server;
    sorvik::update::overrideServerConfig (server.clientConfig());
    // Undone however the test ends: later tests must not ask a server that is gone.
    struct PointBack
    {
        ~PointBack() { sorvik::update::overrideServerConfig (std::nullopt); }
    } pointBack;
    juce::StringArray told;
    showMessage = [&] (const juce::String&, const juce::String& text) { told.add (text); };
    // Built with a device that reports firmware 1.0.6. Each case then clicks the page's update
    // button.
    auto& p = build (kordan2Info (1, 0, 6));

    // The cases run in order on one server. The second clears the fault the first set, and the
    // third relies on that.
    const struct
    {
        const char* what;
        std::function<void()> serve;
        const char* heading; // nullptr: no window
    } cases[] = {
        {"no answer", [&] { server.setFault (Stage::query, Fault::serverError); }, nullptr},
        {"nothing newer than no firmware at all",
         [&]
         {
             server.setFault (Stage::query, Fault::none);
             emulated::publishEmulatedReleases (server);
             // The query for TN-Kordan-Home is answered with version 0.0.0, below the device's
             // 1.0.6, so no window may open.
             server.answerQuery (
                 "TN-Kordan-Home", 200,
                 R"({"ID": "fw-4-0.0.0", "MD5": "0123456789abcdef0123456789abcdef", "version": "0.0.0"})");
         },
         nullptr},
        {"newer firmware", [&] { emulated::publishEmulatedReleases (server); }, "The following update is available :"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.serve();
        // The query count taken before the click lets a case without a window wait until this
        // click's query has been served and busy has cleared.
        const auto asked = server.count ("/driver/query/");
        p.updateButton.triggerClick();
        if (c.heading == nullptr)
        {
            EXPECT_TRUE (
                pumpUntil ([&] { return server.count ("/driver/query/") > asked && ! p.updateBusy->isBusy(); }))
                << "the check ended";
            EXPECT_EQ (openUpdateDialog(), nullptr);
            EXPECT_TRUE (told.isEmpty());
            continue;
        }
        sorvik::update::RemoteUpdateWindow* dialog = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (dialog = openUpdateDialog()) != nullptr; }));
        EXPECT_EQ (dialog->getContent().headingLabel.getText(), c.heading);
        // Cancelling, then waiting for the window to close and busy to clear, gives the next case
        // a clean start.
        dialog->getController().pressCancelButton();
        EXPECT_TRUE (pumpUntil ([&] { return openUpdateDialog() == nullptr && ! p.updateBusy->isBusy(); }));
    }
}

TEST_F (Kordan2Page, aFirmwareFileChosenInTheDialogInstallsIntoAnEmulatedKordan2AlsoWhenItsNameIsNoUtf8)
{
    // The whole manual path against an emulated interface: the chooser, the check, the
    // update service's installation window and the DFU download through the USB layer.
    sorvik::update::updateServiceFactory() = previousFactory;
    // Points the page's update actions at systemServices, so the real installation window opens.
    sorvik::component::UpdateActions::makeServices = &sorvik::component::UpdateActions::systemServices;
    // Counts calls to the relaunch action, which returns a default Relaunch here.
    int relaunches = 0;
    // Undone however the test ends, with the counter it names.
    const juce::ScopedValueSetter<std::function<sorvik::update::Relaunch()>> countRelaunches (
        sorvik::update::relaunchAction(),
        [&]
        {
            ++relaunches;
            return sorvik::update::Relaunch{};
        });
    auto bus = std::make_shared<SRK::Emulated::EmulatedBus>();
    // An emulated interface with serial K2SN0001 and firmware 1.12.0, plugged into its own bus.
    // The backend enumerates before the device is made over it.
    auto iface = testing_support::makeKordan2 ("K2SN0001", false, {1, 12, 0});
    bus->plugIn (iface);
    auto backend = testing_support::quickBackend (bus);
    backend->enumerate (SRK::Kordan2::defaultConf);
    device = std::make_unique<SRK::Kordan2::Kordan2Device> (SRK::SorvikDeviceID{SRK::sorvikVendorId, 4, "K2SN0001"},
                                                            SRK::Kordan2::defaultConf, std::move (backend));
    device->open (false);
    // The page keeps device.get(), so at the end the page must be reset before the device.
    page = std::make_unique<Kordan2Component> (device.get(), true);
    host.addAndMakeVisible (*page);

    // A file named in Latin-1, which is no UTF-8, as it may come from another system.
    const sorvik::platform::NativePath folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                   .getChildFile ("tonvane-firmware-" + juce::Uuid().toString()));
    const auto file = folder.child ("kordan2-r\xe9serve.dfu");
    // Removes the folder by its raw path bytes however the test ends.
    struct RemoveFolder
    {
        ~RemoveFolder() { std::filesystem::remove_all (path); }
        std::string path;
    } removeFolder{folder.bytes()};
    const auto image = SRK::Emulated::firmwareImage ({1, 13, 0}, 6000);
    const auto bytes = sorvik::update::firmware_file::make (image, SRK::sorvikVendorId, 4, {1, 13, 0});
    std::filesystem::create_directory (folder.bytes());
    // Written through std::ofstream with the raw path bytes, so the Latin-1 name reaches the disk
    // unchanged.
    std::ofstream (file.bytes(), std::ios::binary)
        .write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));

    page->onDfuManualButtonClicked();
    // Without a desktop file dialog the program shows its own: pick the file and open it.
    sorvik::component::FileChooserWindow* chooser = nullptr;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            // The chooser opens modally, so it is looked for as the first modal component.
            chooser = dynamic_cast<sorvik::component::FileChooserWindow*> (
                juce::ModalComponentManager::getInstance()->getModalComponent (0));
            return chooser != nullptr;
        }));
    chooser->getBrowser().setFolder (folder);
    // The name is given as a juce::String built from UTF-8 bytes, not as the Latin-1 byte on disk.
    // The installation window opening below shows the choice still led to the written file.
    chooser->getBrowser().setFileName (juce::String::fromUTF8 ("kordan2-r\xef\xbf\xbdserve.dfu"));
    ASSERT_TRUE (pumpUntil ([&] { return chooser->getOpenButton().isEnabled(); }));
    chooser->getOpenButton().triggerClick();

    sorvik::update::LocalUpdateWindow* window = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (window = openInstallWindow()) != nullptr; }));
    // While the installation window is open, the device thread is stopped and the host has counted
    // one start.
    EXPECT_FALSE (page->deviceThread.isThreadRunning());
    EXPECT_EQ (host.installsStarted, 1);

    // Newer than the interface's firmware: the transfer starts at once.
    auto& content = window->getContent();
    // Waits for the window's standard button, then checks the heading, the button text and the
    // percent label.
    ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.isVisible(); }));
    EXPECT_EQ (content.headingLabel.getText(), "Updating");
    EXPECT_EQ (content.standardButton.getButtonText(), "Relaunch app");
    EXPECT_TRUE (content.percentLabel.getText().endsWith ("%")) << "the last value read, which may be below 100";
    // The interface's own version and stored image are checked. It ends with the image alone, not
    // the whole made file.
    EXPECT_TRUE (testing_support::waitFor (
        [&] {
            return iface->firmware() == SRK::usb::FirmwareVersion{1, 13, 0};
        },
        5000ms));
    EXPECT_EQ (iface->installedImage(), image);

    // Clicking Relaunch app closes the window and calls the relaunch action once. The host sees no
    // end of install and the device thread stays stopped.
    content.standardButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return openInstallWindow() == nullptr; }));
    EXPECT_EQ (relaunches, 1) << "the new instance meets the interface with its new firmware";
    EXPECT_EQ (host.installsEnded, 0) << "the bus stays unwatched until the program ends";
    EXPECT_FALSE (page->deviceThread.isThreadRunning());
    // Processing stops, then the page goes before the device it points to, and finally the
    // interface is unplugged from the bus.
    page->StopProcessing();
    page.reset();
    device.reset();
    bus->remove (iface);
}
} // namespace
