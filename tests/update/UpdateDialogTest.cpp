/*
 * Drives the update dialog's controller through whole update runs against an emulated update
 * server. It checks the sequence of states, the texts and buttons of the view, the files left in
 * the downloads folder, and the calls made on a fake host and a fake device. Each test asks a
 * SoftwareUpdate for an offer, opens a controller on it with short poll intervals, presses its
 * buttons, and pumps the message loop until a state or view is reached. The fixture records every
 * distinct state, every view and every exit, so a test can compare the whole path afterwards.
 * Server faults are set per stage before the offer is made, and loops clear them again between
 * cases.
 */
#include "UpdateTestSupport.h"
#include "helpers/ThreadsRefused.h"
#include "update/BackgroundTask.h"
#include "update/FirmwareFile.h"
#include "update/LocalUpdateController.h"
#include "update/Md5.h"
#include "update/SoftwareUpdate.h"
#include "update/UpdateDialogController.h"
#include "userdata/Translations.h"

namespace
{
using namespace sorvik::update;
using sorvik::test::FakeDevice;
using sorvik::test::FakeHost;
using Exit = UpdateDialogController::Exit;
using Fault = emulated::EmulatedUpdateServer::Fault;
using Stage = emulated::EmulatedUpdateServer::Stage;
using State = eUpdateState;

// Fixture shared by every test here: the emulated server and its client config come from
// EmulatedServerTest, and the members below are filled by the controller's callbacks.
struct UpdateDialog : sorvik::test::EmulatedServerTest
{
    /** The offer a page would make after its check, for the given versions. */
    UpdateDialogController::Offer offerFor (HardwareType hardware, const char* app, const char* fw)
    {
        SoftwareUpdate update (app, fw);
        std::optional<eUpdateTarget> target;
        // The check answers through a callback, so the target is captured into an optional and the
        // loop is pumped until it arrives.
        update.TriggerNewVersionCheck (hardware, [&] (eUpdateTarget t) { target = t; });
        sorvik::test::pumpUntil ([&] { return target.has_value(); });
        // If patience runs out before the check answers, the offer is made for eUpdateTarget::none
        // rather than failing here.
        return update.makeOffer (target.value_or (eUpdateTarget::none), hardware);
    }

    std::unique_ptr<UpdateDialogController> open (SRK::SorvikDevice* device, UpdateDialogController::Offer offer)
    {
        // config() is read at each open, so the timeouts and faults set so far apply to this
        // controller. The reveal hook only records the path, and the 20 ms polls keep progress
        // views coming quickly.
        UpdateDialogController::Environment e;
        e.server = config();
        e.folder = downloads();
        e.reveal = [this] (const juce::File& f) { revealed.add (f.getFullPathName()); };
        e.downloadPollMs = 20;
        e.transferPollMs = 20;
        auto c = std::make_unique<UpdateDialogController> (device, host, std::move (offer), e);
        // The raw pointer is captured instead of the unique_ptr, so this callback must not run
        // after the controller is destroyed.
        c->onChanged = [this, raw = c.get()]
        {
            // A state is recorded only when it differs from the last one, so states holds the path
            // of distinct states while views keeps every view, repeats included.
            if (states.empty() || states.back() != raw->getState())
                states.push_back (raw->getState());
            views.push_back (raw->getView());
        };
        c->onExit = [this] (Exit e) { exits.push_back (e); };
        // states restarts from the opening state on each open. views and exits are not reset here,
        // so tests that reopen clear exits themselves.
        states = {c->getState()};
        return c;
    }

    // Returns false when the state is not reached within the limit; callers wrap it in ASSERT so
    // later presses never act on the wrong state.
    bool runUntil (UpdateDialogController& c, State s, std::chrono::milliseconds limit = sorvik::test::patience)
    {
        return sorvik::test::pumpUntil ([&] { return c.getState() == s; }, limit);
    }

    bool exitsWith (Exit e)
    {
        // Waits for the first exit, then requires exactly one exit equal to e; a second or
        // different exit fails it.
        sorvik::test::pumpUntil ([&] { return ! exits.empty(); });
        return exits == std::vector<Exit>{e};
    }

    // Counts the calls the controller makes on the host (busyCleared, stopped, resumed,
    // transfersOver); tests reset it by assigning {}.
    FakeHost host;
    std::vector<State> states;
    std::vector<Exit> exits;
    juce::StringArray revealed;
    std::vector<UpdateDialogView> views;
};

TEST_F (UpdateDialog, withNothingNewerItSaysSoAndOkClosesAndFreesThePage)
{
    // nullptr means no device is attached; with these versions the check finds nothing newer.
    auto dialog = open (nullptr, offerFor (HardwareType::kordan6, "5.2.2", "2.4.0"));
    EXPECT_EQ (dialog->getState(), State::noUpdate);
    EXPECT_EQ (dialog->getView().heading, "No update available:");
    EXPECT_TRUE (dialog->getView().info.startsWith ("You are already using the latest version of Tonvane\n"));
    EXPECT_EQ (dialog->getView().standardButton, "OK");
    EXPECT_FALSE (dialog->getView().cancelButtonVisible);

    dialog->pressStandardButton();
    // The exit is delivered later through the message loop, which exitsWith pumps.
    EXPECT_TRUE (exits.empty()) << "the window is deleted from the message loop, not from inside its button";
    EXPECT_TRUE (exitsWith (Exit::close));
    // Closing from the no-update state frees the page exactly once.
    EXPECT_EQ (host.busyCleared, 1);
}

TEST_F (UpdateDialog, aCheckWithoutAnAnswerIsNotPassedOffAsNothingNewer)
{
    // The query itself fails, so the dialog still opens in noUpdate, but with a heading that does
    // not claim the versions are current.
    setFault (Stage::query, Fault::serverError);
    auto dialog = open (nullptr, offerFor (HardwareType::kordan2, "5.2.2", "1.12.0"));
    EXPECT_EQ (dialog->getState(), State::noUpdate);
    EXPECT_EQ (dialog->getView().heading, "No answer from the update server:");
    EXPECT_FALSE (dialog->getView().info.contains ("latest version"));
    dialog->pressStandardButton();
    EXPECT_TRUE (exitsWith (Exit::close));
    EXPECT_EQ (host.busyCleared, 1);
}

TEST_F (UpdateDialog, takenAwayFromOutsideItClosesOnlyUntilThePageIsStopped)
{
    auto offered = open (nullptr, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    // From the offer state, abandon closes the dialog and frees the page.
    EXPECT_TRUE (offered->abandon());
    EXPECT_TRUE (exitsWith (Exit::close));
    EXPECT_EQ (host.busyCleared, 1);

    exits.clear();
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    // holdAt37 keeps the fake transfer waiting after it reports 37 %, so the transfer is still
    // running when abandon is tried.
    device.holdAt37 = true;
    auto installing = open (&device, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    installing->pressStandardButton();
    ASSERT_TRUE (runUntil (*installing, State::downloaded));
    installing->pressStandardButton();
    ASSERT_EQ (installing->getState(), State::transferring);
    // Once the page is stopped for a transfer, abandon is refused and no exit follows.
    EXPECT_FALSE (installing->abandon()) << "the transfer runs on; only the dialog's own buttons end it";
    // Releasing the hold lets the fake transfer finish, and its end brings the standard button
    // back.
    device.holdAt37 = false;
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return installing->getView().standardButtonVisible; }));
    EXPECT_TRUE (exits.empty());
    // host is not reset between the two dialogs, so this 1 is the first dialog's close; the
    // refused abandon added none.
    EXPECT_EQ (host.busyCleared, 1);
}

TEST_F (UpdateDialog, theOfferListsTheNewerReleasesAndCancelClosesWithoutAsking)
{
    // Both the application and the firmware are older than the emulated releases, so both lines
    // appear and the heading is plural.
    auto both = open (nullptr, offerFor (HardwareType::kordan2, "5.0.0", "1.12.0"));
    const auto& view = both->getView();
    EXPECT_EQ (both->getState(), State::offer);
    EXPECT_EQ (view.heading, "The following updates are available :");
    EXPECT_EQ (view.applicationLine, "- TONVANE version 5.2.2");
    EXPECT_EQ (view.modelLine, "- KORDAN 2");
    EXPECT_EQ (view.firmwareLine, "firmware version 1.13.0");
    EXPECT_EQ (view.standardButton, "Download");
    EXPECT_TRUE (view.cancelButtonVisible);

    auto firmware = open (nullptr, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    EXPECT_EQ (firmware->getView().heading, "The following update is available :");
    EXPECT_EQ (firmware->getView().modelLine, "- KORDAN 6");
    // With only firmware offered, the application line is empty and the heading is singular.
    EXPECT_EQ (firmware->getView().applicationLine, "");

    // The request count is taken before Cancel to show that cancelling an offer sends nothing to
    // the server.
    const auto before = server.requests().size();
    firmware->pressCancelButton();
    EXPECT_TRUE (exitsWith (Exit::close));
    EXPECT_EQ (host.busyCleared, 1);
    EXPECT_EQ (server.requests().size(), before);
}

TEST_F (UpdateDialog, firmwareIsDownloadedCheckedAndTransferredThenTheProgramRelaunches)
{
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    auto dialog = open (&device, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    dialog->pressStandardButton();
    // With a firmware-only offer, pressing Download goes straight to downloadingFirmware,
    // synchronously.
    EXPECT_EQ (dialog->getState(), State::downloadingFirmware);
    EXPECT_EQ (dialog->getView().heading, "Downloading updates...");
    EXPECT_EQ (dialog->getView().standardButton, "Cancel");
    // The firmware line is cleared while downloading, leaving the bar and percentage.
    EXPECT_EQ (dialog->getView().firmwareLine, "");
    EXPECT_TRUE (dialog->getView().progressVisible);

    ASSERT_TRUE (runUntil (*dialog, State::downloaded));
    EXPECT_EQ (dialog->getView().heading, "Update has been downloaded");
    EXPECT_EQ (dialog->getView().standardButton, "Install update");
    EXPECT_EQ (dialog->getView().percent, "100%");
    // Downloading does not stop the page; only Install update does, as the count of 1 below shows.
    EXPECT_EQ (host.stopped, 0);
    // Only the firmware file is in the folder, under the model's fixed name.
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray ("tn6FirmwareUpdate.dfu"));

    dialog->pressStandardButton();
    // Install moves to transferring at once and stops the page before the transfer thread runs.
    EXPECT_EQ (dialog->getState(), State::transferring);
    EXPECT_EQ (host.stopped, 1);
    EXPECT_EQ (dialog->getView().heading, "Updating");
    EXPECT_FALSE (dialog->getView().standardButtonVisible);
    // The standard button is hidden for the whole transfer and shown again only when it ends.
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return dialog->getView().standardButtonVisible; }));
    EXPECT_EQ (dialog->getView().standardButton, "Relaunch app");
    EXPECT_EQ (device.downloads, 1);
    // The fake device records the holder it was given, so the written version can be checked.
    EXPECT_EQ (device.received.major, 2);
    EXPECT_EQ (device.received.minor, 4);
    EXPECT_EQ (sorvik::test::fileNames (downloads()), juce::StringArray ("tn6FirmwareUpdate.dfu"))
        << "the used file stays, for the next download of the name to replace";

    dialog->pressStandardButton();
    EXPECT_TRUE (exitsWith (Exit::relaunch));
    // A relaunch leaves the page busy: busyCleared stays 0.
    EXPECT_EQ (host.busyCleared, 0) << "the program ends with the page busy";
    // The end of the transfer and the relaunch add no distinct state, so the path ends at
    // transferring.
    EXPECT_EQ (states,
               (std::vector<State>{State::offer, State::downloadingFirmware, State::downloaded, State::transferring}));
}

TEST_F (UpdateDialog, bothReleasesDownloadOneAfterTheOtherAndThePackageIsHandedToTheUser)
{
    FakeDevice device (SRK::Kordan2::defaultConf, SRK::usb::FirmwareVersion{1, 12, 0});
    // Both releases are newer here, so the firmware is downloaded first and the application after
    // it.
    auto dialog = open (&device, offerFor (HardwareType::kordan2, "5.0.0", "1.12.0"));
    dialog->pressStandardButton();
    ASSERT_TRUE (runUntil (*dialog, State::downloaded));
    dialog->pressStandardButton();
    // Installing transfers the firmware and then saves the application package, ending in
    // applicationSaved.
    ASSERT_TRUE (runUntil (*dialog, State::applicationSaved));
    EXPECT_EQ (states, (std::vector<State>{State::offer, State::downloadingFirmwareFirst, State::firmwareDownloaded,
                                           State::downloadingApplication, State::downloaded,
                                           State::transferringThenApplication, State::applicationSaved}));

    const auto saved = dialog->getSavedApplication();
    EXPECT_EQ (saved, downloads().getChildFile ("tn6ApplicationUpdate.pkg"));
    EXPECT_TRUE (saved.loadFileAsString().startsWith ("Tonvane 5.2.2"));
    // The saved package is revealed exactly once, through the environment's reveal hook.
    EXPECT_EQ (revealed, juce::StringArray (saved.getFullPathName()));
    EXPECT_TRUE (dialog->getView().info.contains (downloads().getFullPathName() + "\n"));
    EXPECT_TRUE (dialog->getView().info.contains ("tn6ApplicationUpdate.pkg"));
    // The firmware transfer stopped the page, so the last button relaunches even though the
    // package was handed to the user.
    EXPECT_EQ (dialog->getView().standardButton, "Relaunch app") << "the page was stopped for the firmware";
    // fileNames sorts the names, so the expected array is written in that sorted order.
    EXPECT_EQ (sorvik::test::fileNames (downloads()),
               juce::StringArray ("tn2FirmwareUpdate.dfu", "tn6ApplicationUpdate.pkg"));
    dialog->pressStandardButton();
    EXPECT_TRUE (exitsWith (Exit::relaunch));
}

TEST_F (UpdateDialog, anApplicationAloneIsSavedWithoutStoppingThePage)
{
    // The application is older but the firmware is current, and no device is attached, so only the
    // application is offered.
    auto dialog = open (nullptr, offerFor (HardwareType::kordan6, "5.0.0", "2.4.0"));
    dialog->pressStandardButton();
    EXPECT_EQ (dialog->getState(), State::downloadingApplication);
    ASSERT_TRUE (runUntil (*dialog, State::downloaded));
    dialog->pressStandardButton();
    // Saving the application is synchronous on the button press; no waiting is needed.
    EXPECT_EQ (dialog->getState(), State::applicationSaved);
    // The page is never stopped on this path, so Close frees it instead of relaunching.
    EXPECT_EQ (host.stopped, 0);
    EXPECT_EQ (dialog->getView().standardButton, "Close");
    dialog->pressStandardButton();
    EXPECT_TRUE (exitsWith (Exit::close));
    EXPECT_EQ (host.busyCleared, 1);
}

TEST_F (UpdateDialog, aFileOfUnknownLengthShowsAnIndeterminateBarAndTheBytesReceived)
{
    // The file answer carries no length, and the 40 ms piece delay spreads the arrival so that
    // views are captured mid-download.
    setFault (Stage::file, Fault::unknownLength);
    server.setPieceDelay (std::chrono::milliseconds (40));
    auto dialog = open (nullptr, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    dialog->pressStandardButton();
    ASSERT_TRUE (runUntil (*dialog, State::downloaded));
    const auto indeterminate =
        std::find_if (views.begin(), views.end(), [] (const UpdateDialogView& v) { return v.progress < 0.0; });
    ASSERT_NE (indeterminate, views.end());
    // -1.0 is the value that marks the bar as indeterminate.
    EXPECT_EQ (indeterminate->progress, -1.0);
    // Without a length, the percentage text shows the amount received instead.
    EXPECT_TRUE (indeterminate->percent.endsWith ("KB") || indeterminate->percent.endsWith ("bytes"))
        << indeterminate->percent;
    // No recorded view may show the negative progress value as a percentage.
    for (const auto& v : views)
        EXPECT_FALSE (v.percent.startsWith ("-")) << v.percent;
    // Once the download completes, the view reads 100 % even though the length was never known.
    EXPECT_EQ (dialog->getView().percent, "100%");
}

TEST_F (UpdateDialog, cancellingADownloadChangesOnlyTheButtonRemovesItsFileAndCloseFreesThePage)
{
    // The slow fault stalls the file download. config() switches to the quick timeouts, and the
    // server's slow delay outlasts the test's patience.
    setFault (Stage::file, Fault::slow);
    auto dialog = open (nullptr, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    dialog->pressStandardButton();
    // Waits until the server has seen the file request, so Cancel hits a download in flight.
    ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return server.count ("/files/") == 1; }));
    // The view is copied before Cancel so that the bar can be compared afterwards.
    const auto downloading = dialog->getView();
    dialog->pressStandardButton(); // "Cancel"
    // Cancel moves straight to finished, synchronously, and only the button text changes.
    EXPECT_EQ (dialog->getState(), State::finished);
    EXPECT_EQ (dialog->getView().standardButton, "Close");
    EXPECT_EQ (dialog->getView().heading, "Downloading updates...");
    EXPECT_TRUE (dialog->getView().progressVisible) << "the bar stays where the download stopped";
    EXPECT_EQ (dialog->getView().percent, downloading.percent);
    EXPECT_EQ (dialog->getView().progress, downloading.progress);
    // The partial file is removed after Cancel returns, so the folder is pumped until it is empty.
    EXPECT_TRUE (sorvik::test::pumpUntil ([&] { return sorvik::test::fileNames (downloads()).isEmpty(); }));
    dialog->pressStandardButton();
    EXPECT_TRUE (exitsWith (Exit::close));
    EXPECT_EQ (host.busyCleared, 1);
}

TEST_F (UpdateDialog, aFailedDownloadShowsWhyAndLeavesNothingBehind)
{
    // One row per failure: the server stage and fault to inject, and the heading and text the view
    // must show.
    struct Case
    {
        const char* name;
        Stage stage;
        Fault fault;
        const char* heading;
        const char* info;
        bool noThread = false; // the system makes no thread for the download (the user's limit of processes)
    };
    const char* failed = "Download of updates failed! Please try again later...";
    const char* damaged = "The downloaded file is damaged.\nPlease try again later...";
    const Case cases[] = {
        {"page 404", Stage::page, Fault::notFound, "Error occurred : 404", failed},
        {"file 500", Stage::file, Fault::serverError, "Error occurred : 500", failed},
        {"page pointing to another host", Stage::page, Fault::otherHost, "Error occurred!", failed},
        {"page without address", Stage::page, Fault::noAddress, "Error occurred!", failed},
        {"truncated file", Stage::file, Fault::truncated, "Error occurred!", damaged},
        {"wrong checksum", Stage::query, Fault::wrongChecksum, "Error occurred!", damaged},
        {"slow file", Stage::file, Fault::slow, "Error occurred!", failed},
        {"no thread for the download", Stage::file, Fault::none, "Error occurred!", failed, true},
    };
    for (const auto& c : cases)
    {
        // The no-thread row is skipped in builds where threads cannot be refused.
        if (c.noThread && ! sorvik::test::ThreadsRefused::available())
            continue;
        setFault (c.stage, c.fault);
        exits.clear();
        // exits and host are reset for each row so that every count below belongs to that row
        // alone.
        host = {};
        auto dialog = open (nullptr, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
        {
            // Threads are refused only inside this block, for the press and the wait, so the
            // checks and the next row run normally.
            std::optional<sorvik::test::ThreadsRefused> refused;
            if (c.noThread)
                refused.emplace();
            dialog->pressStandardButton();
            // ASSERT stops the whole test at the first row that never finishes; the row's name
            // identifies it.
            ASSERT_TRUE (runUntil (*dialog, State::finished)) << c.name;
        }
        // No background worker may outlive a failed download.
        EXPECT_EQ (BackgroundTask::workersRunning(), 0) << c.name;
        EXPECT_EQ (dialog->getView().heading, c.heading) << c.name;
        EXPECT_EQ (dialog->getView().info, c.info) << c.name;
        EXPECT_EQ (dialog->getView().standardButton, "Close") << c.name;
        EXPECT_FALSE (dialog->getView().progressVisible) << c.name;
        // Every failure, a damaged file included, leaves the downloads folder empty.
        EXPECT_TRUE (sorvik::test::fileNames (downloads()).isEmpty()) << c.name;
        dialog->pressStandardButton();
        EXPECT_TRUE (exitsWith (Exit::close)) << c.name;
        EXPECT_EQ (host.busyCleared, 1) << c.name;
        EXPECT_EQ (host.stopped, 0) << c.name;
        // The fault stays on the fixture's server until cleared, so it is cleared before the next
        // row sets its own.
        setFault (c.stage, Fault::none);
    }
}

TEST_F (UpdateDialog, aTranslationFileLeavesTheTextsItShowsAsWrittenAsTheyAreAndTranslatesTheRest)
{
    // Installs the mappings parsed from the text for the test's scope; the destructor clears them
    // so later tests see untranslated text.
    struct Translated
    {
        explicit Translated (const char* text)
        {
            juce::LocalisedStrings::setCurrentMappings (
                sorvik::translations::fromText (juce::String::fromUTF8 (text)).release());
        }
        ~Translated() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    } german ("language: German\n"
              "\"The following update is available :\" = \"Folgendes Update ist verfügbar:\"\n"
              "\"The following updates are available :\" = \"Folgende Updates sind verfügbar:\"\n"
              "\"Download\" = \"Laden\"\n"
              "\"Downloading updates\" = \"Lade Updates\"\n"
              "\"Close\" = \"Schließen\"\n"
              "\"Error occurred!\" = \"Fehler!\"\n"
              "\"Error occurred : \" = \"Fehler \"\n"
              "\"Download of updates failed! Please try again later...\" = \"Laden fehlgeschlagen!\"\n"
              "\"Update has been downloaded\" = \"Update geladen\"\n"
              "\"Install update\" = \"Update installieren\"\n"
              "\"Updating\" = \"Aktualisiere\"\n");
    // The expected texts contain non-ASCII characters, so they are built from UTF-8 explicitly.
    const auto de = [] (const char* text) { return juce::String::fromUTF8 (text); };
    // Each shown text is collected with a label and its expected value, then compared together at
    // the end.
    std::vector<std::tuple<std::string, juce::String, juce::String>> shown; // what, shown, expected

    auto both = open (nullptr, offerFor (HardwareType::kordan6, "5.0.0", "2.3.0"));
    // The plural offer heading and its Download button are translated.
    shown.emplace_back ("offer of both", both->getView().heading, de ("Folgende Updates sind verfügbar:"));
    shown.emplace_back ("its button", both->getView().standardButton, "Laden");

    for (const auto& [what, fault, heading] :
         {std::tuple{"the page answered 404", Fault::notFound, "Error occurred : 404"},
          std::tuple{"the page named no file", Fault::noAddress, "Error occurred!"}})
    {
        // Each page fault makes the download fail after a translated offer.
        setFault (Stage::page, fault);
        auto failing = open (nullptr, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
        shown.emplace_back (std::string ("offer of one, ") + what, failing->getView().heading,
                            de ("Folgendes Update ist verfügbar:"));
        failing->pressStandardButton();
        EXPECT_TRUE (runUntil (*failing, State::finished)) << what;
        // The failure heading is expected exactly as the code writes it, untranslated, although
        // the mapping file has entries for both forms.
        shown.emplace_back (what, failing->getView().heading, heading);
        // The failure text is also expected untranslated, while the button below is translated.
        shown.emplace_back (std::string (what) + ", why", failing->getView().info,
                            "Download of updates failed! Please try again later...");
        shown.emplace_back (std::string (what) + ", its button", failing->getView().standardButton, de ("Schließen"));
    }
    setFault (Stage::page, Fault::none);

    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    device.holdAt37 = true;
    auto firmware = open (&device, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    firmware->pressStandardButton();
    // The translated phrase is shown with the dots appended after it.
    shown.emplace_back ("downloading", firmware->getView().heading, "Lade Updates...");
    EXPECT_TRUE (runUntil (*firmware, State::downloaded));
    // After the download, the heading and button are expected in English despite their mappings.
    shown.emplace_back ("downloaded", firmware->getView().heading, "Update has been downloaded");
    shown.emplace_back ("downloaded, its button", firmware->getView().standardButton, "Install update");
    firmware->pressStandardButton();
    // The transfer heading in this dialog stays untranslated, unlike the local dialog's heading
    // below.
    shown.emplace_back ("transferring", firmware->getView().heading, "Updating");
    device.holdAt37 = false;

    // The window of a chosen firmware file translates its own heading.
    FakeDevice chosen (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    const auto file = downloads().getChildFile ("chosen.dfu");
    // A well-formed firmware file is built and written to the folder, so the local controller
    // opens straight into its transfer.
    const auto bytes = firmware_file::make (std::vector<std::uint8_t> (500, 7), SRK::sorvikVendorId, 5, {2, 4, 0});
    EXPECT_TRUE (downloads().createDirectory() && file.replaceWithData (bytes.data(), bytes.size()));
    LocalUpdateController local (&chosen, host, file, 20);
    shown.emplace_back ("a chosen file going in", local.getView().heading, "Aktualisiere");

    for (const auto& [what, text, expected] : shown)
        EXPECT_EQ (text, expected) << what;
    EXPECT_TRUE (sorvik::test::pumpUntil ([&] { return firmware->getView().standardButtonVisible; }));
}

TEST_F (UpdateDialog, aFinishedDownloadReadsAHundredAndAFinishedTransferTheLastPercentageRead)
{
    // Each row of the support table sets how the fake transfer is held and how it ends.
    for (const auto& c : sorvik::test::transferEndings)
    {
        SCOPED_TRACE (c.what);
        FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
        // prepare holds the device at 37 %, and also at its start for the restarting case, so the
        // percentage can be read while held.
        c.prepare (device);
        auto dialog = open (&device, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
        dialog->pressStandardButton();
        ASSERT_TRUE (runUntil (*dialog, State::downloaded));
        // A finished download reads 100 % with a full bar before Install is pressed.
        EXPECT_EQ (dialog->getView().percent, "100%");
        EXPECT_EQ (dialog->getView().progress, 1.0);

        dialog->pressStandardButton();
        // The result is kept instead of asserted, so the device is always released before a failed
        // wait stops the test.
        const bool held = sorvik::test::pumpUntil ([&] { return dialog->getView().percent == c.whileHeld; });
        c.release (device);
        ASSERT_TRUE (held) << dialog->getView().percent;
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return dialog->getView().standardButtonVisible; }));
        // After the end, the view keeps the last percentage read while held, not 100 %.
        c.expectShownAfter (dialog->getView());
    }
}

TEST_F (UpdateDialog, firmwareThatIsNotNewerThanTheInterfacesGoesInAsOfferedWithoutAQuestion)
{
    // The prompt asks as if the interface ran no firmware: the server's 2.4.0 is offered whatever it runs.
    const auto offer = offerFor (HardwareType::kordan6, "5.2.2", "0.0.0");
    // One running version equal to the offered 2.4.0 and one newer than it.
    for (const SRK::usb::FirmwareVersion running : {SRK::usb::FirmwareVersion{2, 4, 0}, {3, 0, 0}})
    {
        SCOPED_TRACE (::testing::Message() << "running " << running.major << "." << running.minor);
        // Host and exits are reset per iteration; the offer made above is reused for each device.
        host = {};
        exits.clear();
        FakeDevice device (SRK::Kordan6::defaultConf, running);
        auto dialog = open (&device, offer);
        dialog->pressStandardButton();
        ASSERT_TRUE (runUntil (*dialog, State::downloaded));
        dialog->pressStandardButton(); // "Install update"
        EXPECT_EQ (host.stopped, 1);
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return dialog->getView().standardButtonVisible; }));
        // The path has no extra state for a question about the running version.
        EXPECT_EQ (states, (std::vector<State>{State::offer, State::downloadingFirmware, State::downloaded,
                                               State::transferring}));
        EXPECT_EQ (dialog->getView().standardButton, "Relaunch app");
        // The file is written in both iterations.
        EXPECT_EQ (device.downloads, 1);

        dialog->pressStandardButton();
        EXPECT_TRUE (exitsWith (Exit::relaunch));
    }
}

TEST_F (UpdateDialog, aBadFileOrOneForTheOtherModelIsRefusedBeforeThePageStopsAndCloseRelaunches)
{
    // The file the server describes, checksum and all, but damaged inside.
    auto bad = firmware_file::make (std::vector<std::uint8_t> (500, 7), SRK::sorvikVendorId, 5, {2, 4, 0});
    // One byte is flipped after the file is built, so the download succeeds but the content check
    // at install fails.
    bad[100] ^= 0xFF;
    // The damaged file is published for Kordan6 at 2.4.0, which replaces what this offer
    // downloads.
    server.publish ("Kordan6", {"2.4.0", "bad", bad, "fw.dfu"});
    FakeDevice k6 (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    auto dialog = open (&k6, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    dialog->pressStandardButton();
    ASSERT_TRUE (runUntil (*dialog, State::downloaded));
    dialog->pressStandardButton();
    // The refusal happens synchronously on Install, before any transfer starts.
    EXPECT_EQ (dialog->getState(), State::finished);
    EXPECT_EQ (dialog->getView().heading, "Firmware file is invalid");
    // The refused file is deleted.
    EXPECT_TRUE (sorvik::test::fileNames (downloads()).isEmpty()) << "nothing damaged stays under the name";

    FakeDevice k2 (SRK::Kordan2::defaultConf, SRK::usb::FirmwareVersion{1, 0, 0});
    // The emulated releases are published again before the second offer.
    emulated::publishEmulatedReleases (server);
    // The offer and the file are for Kordan6, but the device attached is a Kordan2.
    auto other = open (&k2, offerFor (HardwareType::kordan6, "5.2.2", "1.0.0"));
    other->pressStandardButton();
    ASSERT_TRUE (runUntil (*other, State::downloaded));
    other->pressStandardButton();
    EXPECT_EQ (other->getView().heading, "Firmware is not meant for this device.");
    EXPECT_EQ (host.stopped, 0);
    // Neither device was written, and the page was never stopped for either dialog.
    EXPECT_EQ (k6.downloads + k2.downloads, 0);
    // After a refusal, abandon still closes, since nothing was stopped.
    EXPECT_TRUE (other->abandon()) << "taken away, a refusal only closes: nothing was stopped";
    EXPECT_TRUE (exitsWith (Exit::close));

    // exits is cleared so that the first dialog's exit is checked on its own.
    exits.clear();
    dialog->pressStandardButton();
    EXPECT_TRUE (exitsWith (Exit::relaunch)) << "its Close starts the program again, as after a refusing transfer";
    EXPECT_EQ (host.stopped, 0);
}

TEST_F (UpdateDialog, aFailedTransferShowsItsTextAndCloseRelaunchesWhetherItWroteOrNot)
{
    struct Case
    {
        const char* name;
        const char* app; // older than the server's: the package follows the firmware
        bool fails;
        int acceptedChecks; // the thread checks again right before it writes, and may refuse
        const char* heading;
        State state;
    };
    // acceptedChecks -1 never refuses, since only positive values count down. With 1, the first
    // isFWForMe call passes and drops it to 0, and the thread's second call sees 0 and refuses.
    const Case cases[] = {
        {"failed half-way, the package next", "5.0.0", true, -1, "Firmware download failed.",
         State::transferringThenApplication},
        {"refused by the thread, nothing written", "5.2.2", false, 1, "Firmware is not meant for this device.",
         State::transferring},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host = {};
        exits.clear();
        FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
        device.fails = c.fails;
        device.acceptedChecks = c.acceptedChecks;
        auto dialog = open (&device, offerFor (HardwareType::kordan6, c.app, "2.3.0"));
        dialog->pressStandardButton();
        ASSERT_TRUE (runUntil (*dialog, State::downloaded));
        dialog->pressStandardButton();
        // With an older application, the state after Install is transferringThenApplication;
        // otherwise it is transferring.
        EXPECT_EQ (dialog->getState(), c.state);
        // The page is stopped in both cases before the transfer thread runs.
        EXPECT_EQ (host.stopped, 1);
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return dialog->getView().standardButtonVisible; }));
        EXPECT_EQ (dialog->getView().heading, c.heading);
        EXPECT_EQ (dialog->getView().info,
                   "Please do not unplug your device or close the\napplication until the update is complete.");
        EXPECT_EQ (dialog->getView().standardButton, "Close");
        // No package is handed over once the firmware transfer has failed.
        EXPECT_TRUE (dialog->getSavedApplication() == juce::File()) << "nothing handed over after a failure";
        EXPECT_FALSE (dialog->abandon()) << "the stopped page waits for the dialog's own button";
        dialog->pressStandardButton();
        EXPECT_TRUE (exitsWith (Exit::relaunch)) << "no dead end: the stopped page comes back in the new instance";
        // After a failure, the page is neither resumed nor freed; the relaunch brings it back.
        EXPECT_EQ (host.resumed, 0);
        EXPECT_EQ (host.busyCleared, 0);
    }
}

TEST_F (UpdateDialog, aTransferWithoutAThreadFailsWritingNothingAndCloseRelaunchesAsAfterAnyFailure)
{
    // Refusing threads is not possible in every build, so the test is skipped there.
    if (! sorvik::test::ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    FakeDevice device (SRK::Kordan6::defaultConf, SRK::usb::FirmwareVersion{2, 3, 0});
    auto dialog = open (&device, offerFor (HardwareType::kordan6, "5.2.2", "2.3.0"));
    dialog->pressStandardButton();
    ASSERT_TRUE (runUntil (*dialog, State::downloaded));
    {
        // Threads stay refused through the press and the wait for the button, so the transfer
        // thread can never start.
        sorvik::test::ThreadsRefused refused;
        dialog->pressStandardButton();
        EXPECT_EQ (host.stopped, 1);
        ASSERT_TRUE (sorvik::test::pumpUntil ([&] { return dialog->getView().standardButtonVisible; }));
    }
    EXPECT_EQ (dialog->getView().heading, "Firmware download failed.") << "never a success";
    EXPECT_EQ (dialog->getView().standardButton, "Close");
    // doFWDownload was never entered, yet the host is told once that the transfer is over.
    EXPECT_EQ (device.downloads, 0);
    EXPECT_EQ (host.transfersOver, 1);

    dialog->pressStandardButton();
    EXPECT_TRUE (exitsWith (Exit::relaunch)) << "the page was stopped for the transfer: only a new start runs it";
    EXPECT_EQ (host.resumed, 0);
    EXPECT_EQ (host.busyCleared, 0);
}
} // namespace
