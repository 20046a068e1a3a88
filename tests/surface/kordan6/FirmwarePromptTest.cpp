/*
 * Tests the gate that decides when the firmware prompt appears, and the prompt's three buttons.
 * needsFirmwarePrompt and firmwareVersionOf judge the interface. FirmwarePrompt then either asks
 * the update service for an offer or takes a DFU file chosen by hand, and hands a good file to an
 * installation. A page busy flag keeps a second update from starting while one runs. The page's
 * trace records when it stops and resumes, and FakeHost counts the install and rewrite notices.
 * Some tests swap the fake update services for the previous factory, so a real installation window
 * flashes the emulated interface.
 */
#include "Kordan6SettingsRig.h"

#include "surface/PageHost.h"
#include "surface/kordan6/FirmwarePrompt.h"
#include "update/FirmwareFile.h"
#include "update/Relaunch.h"

namespace sorvik::test
{
namespace
{
    using component::kordan6::FirmwarePrompt;
    using update::eUpdateTarget;

    /** The main component as the page sees it: it counts what an installation tells it. */
    struct FakeHost : juce::Component, component::PageHost
    {
        // Each notice only counts, so a test can check how often the prompt told the host that an
        // install started, ended or rewrote the shown interface.
        void firmwareInstallStarted() override { ++started; }
        void firmwareInstallEnded() override { ++ended; }
        void shownInterfaceRewritten() override { ++rewritten; }
        void bringWindowToFront() override {}
        int started = 0, ended = 0, rewritten = 0;
    };

    std::vector<std::uint8_t> firmwareFor (std::uint16_t product, SRK::usb::FirmwareVersion v)
    {
        // Wraps an emulated firmware image in the file format with the vendor id, a product id and
        // the version. Product 5 is accepted by this page, while product 4 is refused as being for
        // another device.
        return update::firmware_file::make (SRK::Emulated::firmwareImage (v, 4000), SRK::sorvikVendorId, product, v);
    }

    TEST (FirmwareGateTest, onlyAUsableInterfaceWithFirmwareNewerThan224IsOperated)
    {
        const struct
        {
            bool usable;
            const char* firmware;
            bool prompt;
        } cases[] = {
            {true, "2.2.4", true},   {true, "2.2.5", false}, {true, "2.10.0", false}, {true, "2.2.10", false},
            {true, "10.0.0", false}, {true, "2.1.99", true}, {true, "0.0.0", true},   {true, "2.3", true},
            {true, "2.2.5.1", true}, {false, "2.3.0", true}, {false, "0.0.0", true},
        };
        for (const auto& c : cases)
            EXPECT_EQ (component::kordan6::needsFirmwarePrompt (c.usable, c.firmware), c.prompt)
                << c.firmware << (c.usable ? "" : " in update mode");
    }

    TEST (FirmwareGateTest, theVersionComesFromTheInterfaceAndUpdateModeIsNeverUsable)
    {
        using component::kordan6::firmwareVersionOf;
        EmulatedKordan6Device old ({2, 2, 4}), recent ({2, 2, 5}), waiting ({2, 3, 0}, true);
        EXPECT_EQ (firmwareVersionOf (old.device.get()), "2.2.4");
        EXPECT_TRUE (component::kordan6::needsFirmwarePrompt (old.usable(), firmwareVersionOf (old.device.get())));
        EXPECT_FALSE (component::kordan6::needsFirmwarePrompt (recent.usable(), "2.2.5"));
        EXPECT_FALSE (waiting.usable());
        // With no device, the version reads as 0.0.0, which always prompts.
        EXPECT_EQ (firmwareVersionOf (nullptr), "0.0.0");
    }

    class FirmwarePromptTest : public SettingsTest
    {
    protected:
        FirmwarePromptTest()
        {
            // The chain runs host, then page, then a prompt filling the page, so the prompt can
            // reach the host that receives the install notices.
            host.addAndMakeVisible (page);
            page.addAndMakeVisible (prompt);
            prompt.setBounds (page.getLocalBounds());
            // quit is replaced by a counter, so Cancel is checked without ending the test program.
            prompt.quit = [this] { ++quits; };
            folder.createDirectory();
        }
        ~FirmwarePromptTest() override { folder.deleteRecursively(); }

        juce::File fileOf (const std::vector<std::uint8_t>& bytes, const juce::String& name = "firmware.dfu")
        {
            auto file = folder.getChildFile (name);
            if (bytes.empty())
                file.create(); // writing no data would remove the file
            else
                file.replaceWithData (bytes.data(), bytes.size());
            return file;
        }

        /** "Manual update" and the user's answer in the chooser. */
        void chooseByHand (const juce::File& file)
        {
            // The manual button opens the chooser first. The fake chooser's answer then plays the
            // part of the user picking a file.
            prompt.onDfuManualButtonClicked();
            fakes.chooser->answer (file);
        }

        using Trace = std::vector<std::string>;

        EmulatedKordan6Device k6{{2, 2, 4}};
        FakeHost host;
        FakeKordan6Page page{k6.device.get(), nullptr, "2.2.4"};
        FakeUpdateServices fakes;
        FirmwarePrompt prompt{page, fakes.services()};
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("tonvane-prompt-" + juce::Uuid().toString());
        int quits = 0;
    };

    TEST_F (FirmwarePromptTest, standsInTheMiddleOfThePageAndTakesOnlyTheClicksOnItsButtons)
    {
        // Three buttons of 180 at 350, 550 and 750 leave gaps of 20 between them.
        EXPECT_EQ (prompt.updateFirmwareButton.getBounds(), juce::Rectangle<int> (350, 410, 180, 40));
        EXPECT_EQ (prompt.manualUpdateButton.getBounds(), juce::Rectangle<int> (550, 410, 180, 40));
        EXPECT_EQ (prompt.cancelButton.getBounds(), juce::Rectangle<int> (750, 410, 180, 40));
        EXPECT_EQ (prompt.firmwareTitleLabel.getBounds(), juce::Rectangle<int> (450, 225, 450, 40));
        EXPECT_EQ (prompt.firmwareLine3Label.getBounds(), juce::Rectangle<int> (450, 345, 450, 25));
        EXPECT_EQ (prompt.firmwareTitleLabel.getText(), "Firmware update required");
        EXPECT_EQ (prompt.firmwareLine1Label.getText() + " " + prompt.firmwareLine2Label.getText() + " " +
                       prompt.firmwareLine3Label.getText(),
                   "Please disconnect or turn off any speakers and headphones before updating to the latest firmware");
        EXPECT_TRUE (prompt.updateFirmwareButton.font->isBold());
        EXPECT_EQ (prompt.updateFirmwareButton.font->getHeight(), 20.0f);

        // (560, 420) lies inside the manual button, which spans 550 to 730 and 410 to 450.
        EXPECT_EQ (page.getComponentAt (560, 420), &prompt.manualUpdateButton);
        EXPECT_EQ (page.getComponentAt (100, 100), &page) << "the page beneath takes the rest";
    }

    TEST_F (FirmwarePromptTest, cancelAsksTheProgramToQuitAndTouchesNothing)
    {
        prompt.onDfuCancelButtonClicked();
        EXPECT_EQ (quits, 1);
        EXPECT_TRUE (page.trace.empty());
        EXPECT_FALSE (page.busy());
    }

    TEST_F (FirmwarePromptTest, updateFirmwareAsksAsIfNoFirmwareRanAndHoldsTheFlagUntilTheOfferEnds)
    {
        // The service is made for version 0.0.0, so any firmware on the server counts as newer
        // than what runs.
        prompt.onDfuOkButtonClicked();
        EXPECT_TRUE (page.busy()) << "taken before the check starts";
        EXPECT_EQ (fakes.record->madeFor, std::vector<juce::String>{"0.0.0"});

        // A second click while the flag is held starts no second check and makes no new service.
        prompt.onDfuOkButtonClicked(); // while the check runs
        EXPECT_EQ (fakes.record->checks, 1);
        EXPECT_EQ (fakes.record->madeFor.size(), 1u) << "the service in use was not replaced";

        fakes.answerCheck (eUpdateTarget::firmware);
        EXPECT_EQ (fakes.record->offers, std::vector<eUpdateTarget>{eUpdateTarget::firmware});
        EXPECT_TRUE (page.busy()) << "the update window holds the flag";
        prompt.onDfuOkButtonClicked(); // while the window is open
        EXPECT_EQ (fakes.record->checks, 1);

        fakes.closeOffer();
        EXPECT_FALSE (page.busy());
        EXPECT_TRUE (page.trace.empty());

        // Nothing newer: nothing is shown, and the flag comes back.
        prompt.onDfuOkButtonClicked();
        // An answer of none opens no window and gives the flag back at once.
        fakes.answerCheck (eUpdateTarget::none);
        EXPECT_EQ (fakes.record->offers.size(), 1u);
        EXPECT_FALSE (page.busy());
    }

    TEST_F (FirmwarePromptTest, aFileChosenWhileUpdateFirmwaresOfferIsOpenIsIgnored)
    {
        // The offer may be transferring firmware by now: a new service would close its window
        // mid-transfer, and a second transfer would go into the same interface.
        prompt.onDfuOkButtonClicked();
        fakes.answerCheck (eUpdateTarget::firmware);
        ASSERT_EQ (fakes.record->offers.size(), 1u);

        // The file is good, yet nothing is installed while the offer holds the flag.
        chooseByHand (fileOf (firmwareFor (5, {2, 4, 0})));
        EXPECT_EQ (fakes.record->pendingInstall, nullptr);
        EXPECT_EQ (fakes.record->madeFor.size(), 1u) << "the offer's service stays";
        EXPECT_TRUE (page.trace.empty()) << "nothing stopped";
        EXPECT_EQ (host.started, 0);

        fakes.closeOffer();
        EXPECT_FALSE (page.busy());
    }

    TEST_F (FirmwarePromptTest, withoutAnUpdateServiceUpdateFirmwareSaysSoAndGivesTheFlagBack)
    {
        // With no service present, the prompt tells the user and hands the flag back before any
        // check starts.
        fakes.record->present = false;
        prompt.onDfuOkButtonClicked();
        ASSERT_EQ (fakes.told.size(), 1u);
        EXPECT_TRUE (fakes.told[0].startsWith ("This version of the program has no update service."));
        EXPECT_EQ (fakes.record->checks, 0);
        EXPECT_FALSE (page.busy());
    }

    TEST_F (FirmwarePromptTest, anEmptyFileIsIgnoredAndOneThatCannotGoInIsRefusedBeforeAnythingStops)
    {
        using Outcome = component::UpdateThread::Outcome;
        auto damaged = firmwareFor (5, {2, 4, 0});
        // Flipping every bit of one byte leaves the file's size and framing alone but makes it
        // fail its check.
        damaged[100] ^= 0xFF;
        const struct
        {
            const char* what;
            juce::File file;
            // Empty and missing files are dropped silently. A file that is too large, not a DFU
            // file, damaged or for another product is refused with its outcome, and the page is
            // never stopped.
            std::optional<Outcome> refusal; // none: ignored without a word
        } cases[] = {
            {"empty", fileOf ({}, "empty.dfu"), std::nullopt},
            {"missing", folder.getChildFile ("gone.dfu"), std::nullopt},
            {"too large", fileOf (std::vector<std::uint8_t> (update::firmware_file::maximumSize + 1, 1), "big.dfu"),
             Outcome::invalidFile},
            {"not a DFU file", fileOf (std::vector<std::uint8_t> (5000, 'x'), "notes.dfu"), Outcome::invalidFile},
            {"damaged", fileOf (damaged, "damaged.dfu"), Outcome::invalidFile},
            {"for a Kordan 2", fileOf (firmwareFor (4, {1, 13, 0}), "k2.dfu"), Outcome::notForThisDevice},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            fakes.record->refusals.clear();
            chooseByHand (c.file);
            EXPECT_TRUE (fakes.told.empty());
            EXPECT_EQ (fakes.record->refusals, c.refusal ? std::vector<Outcome>{*c.refusal} : std::vector<Outcome>{});
            // A refusal opens a window that holds the busy flag. No refusal means the flag was
            // never kept.
            EXPECT_EQ (page.busy(), c.refusal.has_value()) << "the refusal's window holds the flag while it shows";
            // Gives back the flag the refusal window holds, so the next case starts free.
            fakes.record->refusalClaim.release();
            EXPECT_TRUE (page.trace.empty()) << "the page stopped";
            EXPECT_EQ (host.started, 0);
            EXPECT_EQ (fakes.record->pendingInstall, nullptr);
        }

        // A default juce::File stands for a chooser closed without a choice.
        chooseByHand (juce::File()); // cancelled
        EXPECT_TRUE (fakes.told.empty());
        EXPECT_TRUE (page.trace.empty());
    }

    TEST_F (FirmwarePromptTest, aRefusedFileIsNamedInTheInstallationWindowWhoseCloseStartsTheProgramAgain)
    {
        // Restores the real service factory, so the real installation window reports the refusal.
        update::updateServiceFactory() = fakes.previousFactory;
        int relaunches = 0;
        // Counts relaunches instead of performing them. ScopedValueSetter puts the previous action
        // back when the test ends.
        const juce::ScopedValueSetter<std::function<update::Relaunch()>> countRelaunches (update::relaunchAction(),
                                                                                          [&]
                                                                                          {
                                                                                              ++relaunches;
                                                                                              return update::Relaunch{};
                                                                                          });
        auto damaged = firmwareFor (5, {2, 4, 0});
        damaged[100] ^= 0xFF;
        const struct
        {
            const char* what;
            std::vector<std::uint8_t> bytes;
            const char* text;
        } cases[] = {
            {"damaged", damaged, "Firmware file is invalid"},
            {"for a Kordan 2", firmwareFor (4, {1, 13, 0}), "Firmware is not meant for this device."},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            chooseByHand (fileOf (c.bytes));
            update::LocalUpdateWindow* window = nullptr;
            ASSERT_TRUE (pumpUntil ([&] { return (window = openInstallWindow()) != nullptr; }));
            auto& content = window->getContent();
            EXPECT_EQ (window->getName(), "Software update");
            EXPECT_EQ (content.headingLabel.getText(), "Updating");
            EXPECT_EQ (content.infoLabel.getText(), c.text);
            EXPECT_EQ (content.standardButton.getButtonText(), "Close");
            EXPECT_TRUE (content.standardButton.isVisible());
            EXPECT_TRUE (page.busy());

            const auto before = relaunches;
            // Closing the window relaunches the program exactly once, even though nothing was
            // written.
            content.standardButton.triggerClick();
            EXPECT_TRUE (pumpUntil ([&] { return openInstallWindow() == nullptr; }));
            EXPECT_EQ (relaunches, before + 1);
            EXPECT_TRUE (page.trace.empty()) << "the page ran on until the relaunch";
            EXPECT_EQ (host.started, 0);
            EXPECT_TRUE (fakes.told.empty());
        }
    }

    TEST_F (FirmwarePromptTest, aGoodFileStopsThePageAndAnInstallThatWroteNothingLetsItRunAgain)
    {
        chooseByHand (fileOf (firmwareFor (5, {2, 4, 0})));
        // A good file stops the page and tells the host before the install, which targets this
        // device with version 2.4.
        EXPECT_EQ (page.trace, Trace{"stop"});
        EXPECT_TRUE (page.busy());
        EXPECT_EQ (host.started, 1) << "the host stops watching the bus";
        EXPECT_EQ (fakes.record->installDevice, k6.device.get());
        EXPECT_EQ (fakes.record->installed.major, 2);
        EXPECT_EQ (fakes.record->installed.minor, 4);
        EXPECT_EQ (fakes.record->madeFor.back(), "0.0.0");

        // Passing false ends an install that wrote nothing: the page resumes, the flag returns and
        // the host watches the bus again.
        fakes.endInstall (false); // cancelled in the window: the interface is as it was
        EXPECT_EQ (page.trace, (Trace{"stop", "resume"}));
        EXPECT_FALSE (page.busy());
        EXPECT_EQ (host.ended, 1) << "the host watches the bus again";
        EXPECT_EQ (host.rewritten, 0);
    }

    TEST_F (FirmwarePromptTest, afterATransferThePageAndTheBusStayStoppedForTheRelaunchAndAClosedDeviceIsReopened)
    {
        const auto file = fileOf (firmwareFor (5, {2, 4, 0}));
        chooseByHand (file);
        // Passing true ends a finished transfer: the flag is released, but the page and the bus
        // stay stopped until the relaunch.
        fakes.endInstall (true); // the window starts the program again
        EXPECT_EQ (page.trace, Trace{"stop"}) << "only the new instance polls the interface";
        EXPECT_FALSE (page.busy());
        EXPECT_EQ (host.rewritten, 0);
        EXPECT_EQ (host.ended, 0) << "the bus stays unwatched until the program ends";

        // A download that failed closed the device, but the interface still runs its firmware.
        chooseByHand (file);
        // Closing the device before the end mimics a failed download. The prompt reopens it and
        // resumes the page.
        k6.device->close();
        fakes.endInstall (false);
        EXPECT_TRUE (k6.device->deviceInfo().has_value()) << "opened again";
        EXPECT_EQ (page.trace, (Trace{"stop", "stop", "resume"}));
        EXPECT_EQ (host.rewritten, 0);
        EXPECT_FALSE (page.busy());

        // One that left it in its update mode: the host shows it afresh instead.
        chooseByHand (file);
        k6.device->close();
        // Unplugging leaves the interface in update mode. The page stays stopped and the host is
        // told to rewrite what it shows.
        k6.iface->unplug();
        fakes.endInstall (false);
        EXPECT_EQ (page.trace.back(), "stop");
        EXPECT_EQ (host.rewritten, 1);
    }

    TEST_F (FirmwarePromptTest, nothingIsWrittenWhileAnotherUpdateRunsOrTheDeviceThreadLives)
    {
        const auto file = fileOf (firmwareFor (5, {2, 4, 0}));
        // Holding the flag elsewhere stands for another update in progress. The chosen file is
        // then dropped silently.
        auto other = page.busyFlag->tryClaim();
        chooseByHand (file);
        EXPECT_TRUE (fakes.told.empty()) << "ignored without a word";
        EXPECT_TRUE (fakes.record->refusals.empty());
        EXPECT_TRUE (page.trace.empty());
        EXPECT_EQ (fakes.record->pendingInstall, nullptr);
        EXPECT_TRUE (page.busy()) << "the other update's flag stays";
        other.release();

        // A device thread that will not end makes the page resume again, and nothing is installed.
        page.stuckThread = true;
        chooseByHand (file);
        EXPECT_EQ (page.trace, (Trace{"stop", "resume"}));
        EXPECT_EQ (fakes.record->pendingInstall, nullptr);
        EXPECT_FALSE (page.busy());
    }

    TEST_F (FirmwarePromptTest, aFileChosenByHandFlashesTheInterface)
    {
        // The program's installation window over the firmware download, into the emulated interface.
        update::updateServiceFactory() = fakes.previousFactory;
        chooseByHand (fileOf (firmwareFor (5, {2, 4, 0})));
        ASSERT_EQ (page.trace, Trace{"stop"});

        update::LocalUpdateWindow* window = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (window = openInstallWindow()) != nullptr; }))
            << "the installation window is open";
        // Newer than the interface's firmware: the transfer starts at once and ends asking for a relaunch.
        auto& content = window->getContent();
        // 2.4.0 is newer than the interface's 2.2.4, so the transfer starts without asking and
        // ends by offering a relaunch.
        ASSERT_TRUE (pumpUntil ([&] { return content.standardButton.isVisible(); }));
        EXPECT_EQ (content.standardButton.getButtonText(), "Relaunch app");
        // The interface re-attaches out of update mode once the flash completes, and the wait
        // allows up to five seconds for it.
        ASSERT_TRUE (testing_support::waitFor ([&] { return k6.iface->attached() && ! k6.iface->inUpdateMode(); },
                                               std::chrono::seconds (5)));
        EXPECT_EQ (k6.iface->firmware(), (SRK::usb::FirmwareVersion{2, 4, 0}));
    }
} // namespace
} // namespace sorvik::test
