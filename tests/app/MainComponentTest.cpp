// The main component against emulated interfaces: what it shows at start, and how it
// follows the interfaces as they come and go.
#include "ShellSupport.h"

#include "device/kordan6/Kordan6Device.h"
#include "helpers/ThreadsRefused.h"
#include "surface/PageHost.h"
#include "surface/kordan2/Kordan2Component.h"
#include "surface/kordan6/Kordan6Component.h"

#include <map>
#include <mutex>
#include <optional>

namespace sorvik::test
{
namespace
{
    /** What the main component shows: "label", or the family and the serial the page names. */
    std::string shown (const MainComponent& main)
    {
        // With no page, the two strings tell a visible no-device label apart from an empty window;
        // with a page, any shown type other than the Kordan 6 counts as "Kordan 2".
        if (main.getPage() == nullptr)
            return main.getNoDeviceLabel().isVisible() ? "label" : "nothing visible";
        return main.getShownType() == dev::kKordan6 ? "Kordan 6" : "Kordan 2";
    }

    // The rectangle sits at 0,0 and keeps only width and height, so comparing it with
    // juce::Rectangle<int> (w, h) checks the size and ignores where the component lies.
    juce::Rectangle<int> sizeOf (const juce::Component& c)
    {
        return {c.getWidth(), c.getHeight()};
    }

    /** The emulated bus, counting the interfaces it opens by product. */
    class CountingBus : public SRK::Emulated::EmulatedBus
    {
    public:
        // The count goes up before the emulated bus opens the interface, so an open that fails
        // still counts.
        std::unique_ptr<SRK::UsbDeviceHandle> open (const SRK::UsbDeviceEntry& device) override
        {
            // The mutex lets open and opens run on different threads without a race on the map.
            const std::lock_guard<std::mutex> lock (mutex);
            ++opened[device.productId];
            return EmulatedBus::open (device);
        }

        // For a product never opened, operator[] adds an entry of zero, so the answer is 0 rather
        // than an error.
        int opens (std::uint16_t productId)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return opened[productId];
        }

    private:
        std::mutex mutex;
        std::map<std::uint16_t, int> opened;
    };
} // namespace

using MainComponentTest = ShellTest;

// Without any interface the window takes the label's size, 600 by 300, and the label fills all of
// it.
TEST_F (MainComponentTest, withNoInterfaceShowsTheLabelAtItsSize)
{
    auto main = makeMainComponent();
    EXPECT_EQ (shown (*main), "label");
    EXPECT_EQ (sizeOf (*main), juce::Rectangle<int> (600, 300));
    EXPECT_EQ (main->getNoDeviceLabel().getText(), "No SORVIK device connected!");
    EXPECT_EQ (sizeOf (main->getNoDeviceLabel()), juce::Rectangle<int> (600, 300));
}

// With one interface of each family attached, the Kordan 6 page wins at start and the window takes
// its size, 1304 by 730.
TEST_F (MainComponentTest, withBothFamiliesShowsTheKordan6AndIgnoresTheStartupReports)
{
    plugInKordan2();
    plugInKordan6();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 6");
    EXPECT_EQ (sizeOf (*main), juce::Rectangle<int> (1304, 730));
    EXPECT_EQ (main->getKordan6Count(), 1);
    EXPECT_EQ (main->getKordan2Count(), 1);

    auto* page = main->getPage();
    // The pause lets the detector deliver its reports of the interfaces attached at start; the
    // page pointer staying the same shows that they built no new page.
    pumpFor (300);
    EXPECT_EQ (main->getPage(), page) << "the detector's reports of the interfaces already shown changed the page";
    EXPECT_FALSE (main->isSettling());
    EXPECT_EQ (main->getKordan6Count(), 1);
}

TEST_F (MainComponentTest, theShownInterfaceLeavingBringsUpTheOtherFamilyAtOnce)
{
    plugInKordan2();
    auto kordan6 = plugInKordan6();
    auto main = makeMainComponent (60000); // a settle wait would make this test time out
    ASSERT_EQ (shown (*main), "Kordan 6");

    bus->remove (kordan6);
    // The removal switches to the Kordan 2 well inside the 60 s settle time, and the window
    // shrinks to that page's 773 by 396.
    ASSERT_TRUE (pumpUntil ([&] { return main->getShownType() == dev::kKordan2; }));
    EXPECT_EQ (sizeOf (*main), juce::Rectangle<int> (773, 396));
    EXPECT_EQ (main->getKordan6Count(), 0);
}

TEST_F (MainComponentTest, anInterfaceNotShownLeavingKeepsThePage)
{
    auto kordan2 = plugInKordan2();
    plugInKordan6 ("K6SN0001");
    auto second = plugInKordan6 ("K6SN0002");
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 6");
    ASSERT_EQ (main->getKordan6Count(), 2);
    auto* page = main->getPage();

    // Both removals touch interfaces the page does not show: the counts fall to one Kordan 6 and
    // no Kordan 2 while the same page stays.
    bus->remove (kordan2);
    bus->remove (second);
    ASSERT_TRUE (pumpUntil ([&] { return main->getKordan6Count() == 1 && main->getKordan2Count() == 0; }));
    EXPECT_EQ (main->getPage(), page);
    auto* kordan6Page = dynamic_cast<component::kordan6::Kordan6Component*> (page);
    ASSERT_NE (kordan6Page, nullptr);
    EXPECT_TRUE (kordan6Page->isPolling()) << "the page of the interface still attached goes on polling it";
}

TEST_F (MainComponentTest, anInterfacePluggedBackInWhileAnotherIsShownOperatesWhenItsPageComes)
{
    auto kordan2 = plugInKordan2();
    auto kordan6 = plugInKordan6();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 6");

    kordan2->unplug();
    ASSERT_TRUE (pumpUntil ([&] { return main->getKordan2Count() == 0; }));
    kordan2->plugBackIn();
    // Waiting until the settle time is over makes sure the return was handled before the Kordan 6
    // leaves, so the Kordan 2 page built then must use the handle opened after the return.
    ASSERT_TRUE (pumpUntil ([&] { return main->getKordan2Count() == 1 && ! main->isSettling(); }));
    bus->remove (kordan6);
    ASSERT_TRUE (pumpUntil ([&] { return main->getShownType() == dev::kKordan2; }));
    auto* page = dynamic_cast<component::kordan2::Kordan2Component*> (main->getPage());
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->getGate().reason, component::kordan2::Unavailable::none) << "the page polled a dead handle";
    EXPECT_TRUE (page->isDrivingDevice());
}

TEST_F (MainComponentTest, anArrivalWhileTheLabelIsShownWaitsToSettleThenShowsTheInterface)
{
    // The program's own settle time: the checks within it have seconds to spare on a busy machine.
    auto main = makeMainComponent (MainComponent::Options{}.settleMs);
    ASSERT_EQ (shown (*main), "label");

    auto kordan2 = plugInKordan2();
    // The arrival starts a settle period; the events that follow fall inside it and are gathered
    // rather than shown.
    ASSERT_TRUE (pumpUntil ([&] { return main->isSettling(); }));
    // Within the settle time: out and in again; the events gather and nothing is shown yet.
    bus->remove (kordan2);
    plugInKordan6();
    plugInKordan2 ("K2SN0002");
    pumpFor (100);
    EXPECT_EQ (shown (*main), "label");

    ASSERT_TRUE (pumpUntil ([&] { return main->getPage() != nullptr; }));
    // The first Kordan 2 has left, so the one count of the Kordan 2 is the second serial; the
    // Kordan 6 is counted but not shown.
    EXPECT_EQ (shown (*main), "Kordan 2") << "the family that arrived first is looked at first";
    EXPECT_EQ (main->getKordan2Count(), 1);
    EXPECT_EQ (main->getKordan6Count(), 1);
}

TEST_F (MainComponentTest, switchingToAFamilyWithNothingLeftShowsTheLabelAtItsSize)
{
    auto kordan2 = plugInKordan2();
    plugInKordan6();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 6");

    // The switch takes effect at once: the checks that follow need no message pumping.
    main->SwitchToDeviceType (dev::kKordan2);
    EXPECT_EQ (shown (*main), "Kordan 2");
    EXPECT_EQ (sizeOf (*main), juce::Rectangle<int> (773, 396));

    main->SwitchToDeviceType (dev::kKordan6);
    EXPECT_EQ (shown (*main), "Kordan 6");

    bus->remove (kordan2); // not seen yet: the count is stale
    // The switch reads the list afresh, finds no Kordan 2 although the count still says one, and
    // falls back to the label at 600 by 300.
    main->SwitchToDeviceType (dev::kKordan2);
    EXPECT_EQ (shown (*main), "label");
    EXPECT_EQ (sizeOf (*main), juce::Rectangle<int> (600, 300));
}

TEST_F (MainComponentTest, aFamilyShownAgainHasItsInterfacesOpenedAnew)
{
    auto counting = std::make_shared<CountingBus>();
    // The counting bus has to be in place before any interface is plugged in and before the main
    // component is made, so that every open passes through it.
    bus = counting;
    plugInKordan2();
    plugInKordan6();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 6");
    const int kordan6Product = 5, kordan2Product = 4;
    // These counts are taken once start-up is done, so any rise after them comes from the switches
    // alone.
    const int kordan6Opens = counting->opens (kordan6Product), kordan2Opens = counting->opens (kordan2Product);
    ASSERT_GT (kordan6Opens, 0);
    EXPECT_EQ (kordan6Opens, kordan2Opens) << "at start the shown family is listed once, as the other one";

    main->SwitchToDeviceType (dev::kKordan2);
    ASSERT_EQ (shown (*main), "Kordan 2");
    EXPECT_GT (counting->opens (kordan2Product), kordan2Opens) << "its list was refreshed: its device objects are new";
    main->SwitchToDeviceType (dev::kKordan6);
    ASSERT_EQ (shown (*main), "Kordan 6");
    EXPECT_GT (counting->opens (kordan6Product), kordan6Opens) << "its list was refreshed: its device objects are new";
}

TEST_F (MainComponentTest, aFirmwareInstallStopsWatchingUntilItEndsThenCatchesUp)
{
    auto kordan6 = plugInKordan6();
    plugInKordan2();
    auto main = makeMainComponent (60000);
    ASSERT_EQ (shown (*main), "Kordan 6");

    {
        // While the install object lives, the bus is not watched; its end starts the watch again
        // and catches up on what was missed.
        component::ScopedFirmwareInstall install (*main->getPage());
        EXPECT_FALSE (main->isDetecting());
        EXPECT_TRUE (main->firmwareInstallRunning());
        bus->remove (kordan6); // unseen: nobody watches
        pumpFor (100);
        EXPECT_EQ (shown (*main), "Kordan 6");
    }
    EXPECT_FALSE (main->firmwareInstallRunning());
    ASSERT_TRUE (pumpUntil ([&] { return main->getShownType() == dev::kKordan2; }))
        << "the departure missed during the download was not caught up";
    EXPECT_TRUE (main->isDetecting());
}

TEST_F (MainComponentTest, aPageThatFindsNoThreadIsTriedAgainUntilOneCanBeMadeAndMeanwhileNoneIsSaidToBeAbsent)
{
    if (! ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    auto kordan2 = plugInKordan2();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 2");
    const auto label = [&] { return main->getNoDeviceLabel().getText(); };
    kordan2->unplug();
    ASSERT_TRUE (pumpUntil ([&] { return shown (*main) == "label"; }));
    EXPECT_EQ (label(), "No SORVIK device connected!");

    {
        // While this object lives, no thread can be made, and each refused attempt adds to
        // refusals().
        ThreadsRefused refused;
        // Plugged back in, its page's device thread cannot be made.
        kordan2->plugBackIn();
        // An interface is attached but its page cannot be built, so the label changes its text
        // rather than saying that nothing is connected.
        ASSERT_TRUE (pumpUntil ([&] { return label() == "Opening the SORVIK device..."; }))
            << "an interface is attached: " << label();
        EXPECT_GT (refused.refusals(), 0);
        EXPECT_EQ (shown (*main), "label");
        EXPECT_EQ (sizeOf (*main), juce::Rectangle<int> (600, 300));
        const auto tried = refused.refusals();
        // A refusal count that rises again shows a further attempt with no new bus event to set it
        // off.
        ASSERT_TRUE (pumpUntil ([&] { return refused.refusals() > tried; })) << "it is tried again";
        EXPECT_EQ (label(), "Opening the SORVIK device...");

        // Gone meanwhile: nothing is owed any more, and the label says that none is attached.
        kordan2->unplug();
        ASSERT_TRUE (pumpUntil ([&] { return label() == "No SORVIK device connected!"; }));
        // Once the interface is gone, no attempt is still owed, so nothing is retried.
        EXPECT_FALSE (main->isRetrying());
        kordan2->plugBackIn();
        ASSERT_TRUE (pumpUntil ([&] { return label() == "Opening the SORVIK device..."; }));
    }

    // Leaving the scope lets threads be made again, and the next attempt builds the page at the
    // Kordan 2 size, 773 by 396.
    ASSERT_TRUE (pumpUntil ([&] { return shown (*main) == "Kordan 2"; })) << "built once a thread can be made";
    EXPECT_EQ (sizeOf (*main), juce::Rectangle<int> (773, 396));
    EXPECT_TRUE (dynamic_cast<component::kordan2::Kordan2Component&> (*main->getPage()).isPolling());
    EXPECT_FALSE (main->isRetrying()) << "nothing is tried again while nothing failed";
}

TEST_F (MainComponentTest, aBusWatchThatFindsNoThreadAfterAnInstallIsTriedAgainUntilItRuns)
{
    if (! ThreadsRefused::available())
        GTEST_SKIP() << "threads cannot be refused in this build";
    auto kordan2 = plugInKordan2();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 2");

    // The install sits in an optional so that it can end inside the refused scope, where
    // restarting the bus watch finds no thread.
    std::optional<component::ScopedFirmwareInstall> install (std::in_place, *main->getPage());
    ASSERT_FALSE (main->isDetecting());
    {
        ThreadsRefused refused;
        install.reset(); // it wrote nothing: the bus is to be watched again
        ASSERT_TRUE (pumpUntil ([&] { return refused.refusals() > 0; }));
        const auto tried = refused.refusals();
        ASSERT_TRUE (pumpUntil ([&] { return refused.refusals() > tried; })) << "it is tried again";
        // The watch is still off while threads are refused, although the install has ended.
        EXPECT_FALSE (main->isDetecting());
    }
    // It runs once the refusal scope is over, and afterwards nothing is left to retry.
    ASSERT_TRUE (pumpUntil ([&] { return main->isDetecting(); })) << "watched once a thread can be made";
    EXPECT_FALSE (main->isRetrying());
    kordan2->unplug();
    EXPECT_TRUE (pumpUntil ([&] { return shown (*main) == "label"; })) << "the bus is followed again";
}

TEST_F (MainComponentTest, anInterfaceRewrittenDuringAnInstallIsShownAfreshWithItsNewFirmware)
{
    auto kordan6 = plugInKordan6();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 6");
    auto* before = dynamic_cast<component::kordan6::Kordan6Component*> (main->getPage());
    ASSERT_NE (before, nullptr);
    // The page starts on firmware 2.3.0, so 2.4.0 later can only come from the download.
    ASSERT_EQ (before->getFirmwareVersion(), "2.3.0");

    {
        component::ScopedFirmwareInstall install (*main->getPage());
        // The page stops processing before a device object of the test's own opens the same
        // interface for the download.
        dynamic_cast<component::DevicePage*> (main->getPage())->StopProcessing();
        // The download, on a device object of its own: the interface leaves, takes the
        // firmware and comes back under the same identity.
        auto backend = testing_support::quickBackend (bus);
        backend->enumerate (SRK::Kordan6::defaultConf);
        const auto id = kordan6->identity();
        SRK::Kordan6::Kordan6Device device ({id.vendorId, id.productId, id.serial}, SRK::Kordan6::defaultConf,
                                            std::move (backend));
        device.updateModeSettleTime = std::chrono::milliseconds (300);
        ASSERT_TRUE (device.open (false));
        // An emulated image of 4000 bytes that reports version 2.4.0 once installed.
        const auto bytes = SRK::Emulated::firmwareImage ({2, 4, 0}, 4000);
        SRK::SorvikDeviceFWHolder firmware{SRK::sorvikVendorId, 5, 2, 4, 0, bytes};
        std::atomic<int> progress{0};
        // The test counts a return value of 1 as a completed download.
        ASSERT_EQ (device.doFWDownload (firmware, progress), 1);
        // This marks the interface as rewritten, unlike an install that wrote nothing, so that the
        // page is built afresh once the scope ends.
        install.interfaceRewritten();
    }
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            auto* page = dynamic_cast<component::kordan6::Kordan6Component*> (main->getPage());
            return page != nullptr && page->getFirmwareVersion() == "2.4.0";
        },
        10000))
        << "the page still shows the device object the download closed";
    EXPECT_TRUE (main->isDetecting());
    EXPECT_EQ (main->getKordan6Count(), 1);
}

TEST_F (MainComponentTest, everyDeviceEventClosesOpenDialogsAlsoOneThatChangesNothingElse)
{
    plugInKordan2();
    plugInKordan6();
    // A question open, as the factory reset's is: 0 once something closes it.
    auto answer = std::make_shared<int> (-1);
    juce::AlertWindow::showAsync (
        juce::MessageBoxOptions().withTitle ("Factory reset").withButton ("OK").withButton ("Cancel"),
        [answer] (int result) { *answer = result; });
    // A dialog counts as open while the modal component manager holds any modal component.
    const auto dialogOpen = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };
    ASSERT_TRUE (dialogOpen());

    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 6");
    // The start-up reports are handled here; the question must still be open afterwards.
    pumpMessages();
    EXPECT_TRUE (dialogOpen()) << "the detector's start-up reports of the interfaces attached are no events";

    // A second Kordan 2 arrives as the status item switches to its family: the list read
    // for the switch has it already, so its arrival changes nothing else.
    plugInKordan2 ("K2SN0002");
    main->SwitchToDeviceType (dev::kKordan2);
    ASSERT_EQ (main->getKordan2Count(), 2);
    auto* page = main->getPage();

    // The arrival adds no page and no count, yet it still closes the question, and the answer
    // becomes 0.
    ASSERT_TRUE (pumpUntil ([&] { return ! dialogOpen(); })) << "the arrival left the question open";
    EXPECT_TRUE (pumpUntil ([&] { return *answer == 0; }));
    EXPECT_EQ (main->getPage(), page);
    EXPECT_EQ (main->getKordan2Count(), 2);
}

TEST_F (MainComponentTest, showsTheWholePageAtItsShapeCentredInWhateverSizeItIsGiven)
{
    plugInKordan2();
    auto main = makeMainComponent();
    ASSERT_EQ (shown (*main), "Kordan 2");

    // Each case gives the size the window receives and where the page's area should then lie
    // inside it.
    const struct
    {
        int width, height;
        juce::Rectangle<float> page; // where the page shows
    } sizes[] = {
        {1546, 792, {0, 0, 1546, 792}},       // in shape
        {386, 198, {0, 0, 386, 198}},         // in shape, the smallest
        {1546, 1188, {0, 198, 1546, 792}},    // too tall: bands above and below
        {773, 1584, {0, 594, 773, 396}},      // narrower and taller
        {1918, 1032, {0, 25, 1918, 982.57f}}, // maximised by fluxbox
        {3092, 396, {1160, 0, 773, 396}},     // too wide: bands left and right, by whole pixels
        {773, 396, {0, 0, 773, 396}},         // back at its own size
    };
    // Worked case: at 1918 by 1032 the width sets the scale, 1918/773 ≈ 2.481, which makes the
    // page 396 × 2.481 ≈ 982.57 high, leaving a band of (1032 − 982.57)/2 ≈ 24.7, checked as 25
    // within 0.5. At 3092 by 396 the height sets a scale of 1, and (3092 − 773)/2 = 1159.5 lands
    // on 1160.
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String (s.width) + "x" + juce::String (s.height));
        main->setSize (s.width, s.height);
        // The page's own bounds are mapped into the main component's coordinates, so its scale
        // shows up here while its own size stays 773 by 396.
        const auto page = main->getLocalArea (main->getPage(), main->getPage()->getLocalBounds().toFloat());
        EXPECT_NEAR (page.getX(), s.page.getX(), 0.5f);
        EXPECT_NEAR (page.getY(), s.page.getY(), 0.5f);
        EXPECT_NEAR (page.getWidth(), s.page.getWidth(), 0.5f);
        EXPECT_NEAR (page.getHeight(), s.page.getHeight(), 0.5f);
        EXPECT_EQ (sizeOf (*main->getPage()), juce::Rectangle<int> (773, 396)) << "the page keeps its natural size";
    }
}
} // namespace sorvik::test
