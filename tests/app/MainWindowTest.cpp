// The main window on a display (the test run's virtual one): its limits and constrainer,
// and the status item's choices.
#include "AppTestSupport.h"
#include "ShellSupport.h"

#include "app/EmulationWindow.h"
#include "app/MainWindow.h"
#include "app/SorvikTray.h"
#include "surface/PageHost.h"
#include "surface/UpdatePage.h"

namespace sorvik::test
{
using MainWindowTest = ShellTest;

TEST_F (MainWindowTest, opensAtThePagesSizeWithinTheMonitorAndKeepsItsAspect)
{
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* main = window.getMainComponent();
    ASSERT_EQ (main->getShownType(), dev::kKordan6);

    const auto monitor = window.monitorArea();
    ASSERT_FALSE (monitor.isEmpty()) << "run under a display (xvfb-run)";
    const auto expected = computeWindowLimits (monitor.getWidth(), monitor.getHeight(), 1304, 730, true);
    EXPECT_EQ (main->getWidth(), expected.width);
    EXPECT_EQ (main->getHeight(), expected.height);
    EXPECT_TRUE (monitor.contains (window.getScreenBounds().getCentre())) << "centred on its monitor";

    auto* constrainer = window.getCustomConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (window.getConstrainer(), constrainer);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), double (expected.width) / expected.height, 1e-9);
    EXPECT_EQ (constrainer->getMinimumWidth(), expected.minWidth);
    EXPECT_EQ (constrainer->getMaximumWidth(), expected.maxWidth);
}

namespace
{
    /** The framework's list of displays, as the test sets it; read from the display again when it ends. */
    struct TwoMonitors
    {
        TwoMonitors (juce::Rectangle<int> leftArea, juce::Rectangle<int> rightArea)
        {
            auto& list = displays().displays;
            auto left = list.getReference (0), right = left;
            left.isMain = true;
            left.totalArea = left.userArea = leftArea;
            left.topLeftPhysical = leftArea.getTopLeft();
            right.isMain = false;
            right.totalArea = right.userArea = rightArea;
            right.topLeftPhysical = rightArea.getTopLeft();
            list = {left, right};
        }
        ~TwoMonitors() { displays().refresh(); }

        static juce::Displays& displays()
        {
            return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
        }
    };
} // namespace

TEST_F (MainWindowTest, aMoveOntoAMonitorOfAnotherSizeTakesItsLimitsASecondLater)
{
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* main = window.getMainComponent();
    ASSERT_EQ (main->getShownType(), dev::kKordan6);
    ASSERT_TRUE (pumpUntil ([&] { return window.isShowing(); }));
    pumpFor (300); // the window is shown and at rest

    // Another window of the program in front of it, as a window manager's frame is to the
    // framework: the framework takes a move of the window in front for its coming to the
    // front, which would look at the monitor again by chance.
    juce::Component inFront;
    inFront.setBounds (10, 10, 40, 30);
    inFront.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    inFront.setVisible (true);
    inFront.toFront (false);
    pumpFor (100);

    // The window's monitor as it is, and a smaller one to its right, as a desktop with two
    // monitors has them.
    const auto large = window.monitorArea();
    ASSERT_GE (large.getWidth(), 1500) << "run under a display of 1600 x 1000 or more";
    const juce::Rectangle<int> small (large.getRight(), 0, 1024, 700);
    TwoMonitors monitors (large, small);
    const auto onLarge = computeWindowLimits (large.getWidth(), large.getHeight(), 1304, 730, true);
    ASSERT_EQ (window.getLimits().maxWidth, onLarge.maxWidth);
    ASSERT_EQ (main->getWidth(), 1304) << "the page fits the large monitor whole";

    // Dragged onto the small monitor: 0.9 x 1024 = 921 wide, 921 / (1304 / 730) = 515 high.
    const auto moved = std::chrono::steady_clock::now();
    window.setTopLeftPosition (small.getX() + 80, 50);
    EXPECT_EQ (window.monitorArea(), small);
    ASSERT_TRUE (pumpUntil ([&] { return window.getLimits().maxWidth == 921; }))
        << "the limits stayed those of the large monitor: " << window.getLimits().maxWidth;
    EXPECT_GE (std::chrono::steady_clock::now() - moved, std::chrono::milliseconds (900)) << "applied at once";
    EXPECT_EQ (window.getLimits().maxHeight, 515);
    EXPECT_EQ (main->getWidth(), 921);
    EXPECT_EQ (main->getHeight(), 515);
    EXPECT_EQ (window.getCustomConstrainer()->getMaximumWidth(), 921);
    EXPECT_TRUE (small.contains (window.getBounds())) << window.getBounds().toString();

    // And back: the large monitor's limits (the window keeps its size: it only ever shrinks to fit).
    window.setTopLeftPosition (300, 200);
    ASSERT_TRUE (pumpUntil ([&] { return window.getLimits().maxWidth == onLarge.maxWidth; }))
        << window.getLimits().maxWidth;
    EXPECT_EQ (main->getWidth(), 921);
}

namespace
{
    /** Counts the times a component is resized. */
    struct Resizes : juce::ComponentListener
    {
        explicit Resizes (juce::Component& c)
            : watched (c)
        {
            watched.addComponentListener (this);
        }
        ~Resizes() override { watched.removeComponentListener (this); }
        void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { count += wasResized ? 1 : 0; }

        juce::Component& watched;
        int count = 0;
    };
} // namespace

TEST_F (MainWindowTest, aMoveOntoASmallerMonitorResizesTheWindowOnceAtThePagesOwnShape)
{
    plugInKordan2();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* main = window.getMainComponent();
    ASSERT_EQ (main->getShownType(), dev::kKordan2);
    ASSERT_TRUE (pumpUntil ([&] { return window.isShowing(); }));
    const auto large = window.monitorArea();
    ASSERT_GE (large.getWidth(), 1500) << "run under a display of 1600 x 1000 or more";
    TwoMonitors monitors (large, {large.getRight(), 0, 1280, 800});

    // A pixel wider than the page's shape (717.2 high at 1400 wide), as a window manager's
    // rounding or a corner drag leaves it: in shape, and kept.
    window.setContentComponentSize (1400, 717);
    pumpFor (500); // past the shape hold
    ASSERT_EQ (main->getWidth(), 1400);
    ASSERT_EQ (main->getHeight(), 717);

    Resizes resizes (*main);
    window.setTopLeftPosition (large.getRight() + 80, 50);
    // 0.9 x 1280 = 1152 wide, 1152 / (773 / 396) = 590 high: the page's shape, not the window's.
    ASSERT_TRUE (pumpUntil ([&] { return window.getLimits().maxWidth == 1152; })) << window.getLimits().maxWidth;
    EXPECT_EQ (window.getLimits().maxHeight, 590);
    pumpFor (1000); // past the shape hold, which would ask for yet another size
    EXPECT_EQ (resizes.count, 1);
    EXPECT_EQ (main->getWidth(), 1152);
    EXPECT_EQ (main->getHeight(), 590);
}

TEST_F (MainWindowTest, aWindowLeftAcrossTwoMonitorsTakesItsLimitsAndItsPlaceFromTheOneHoldingMoreOfIt)
{
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* main = window.getMainComponent();
    ASSERT_EQ (main->getShownType(), dev::kKordan6);
    ASSERT_TRUE (pumpUntil ([&] { return window.isShowing(); }));
    const auto large = window.monitorArea();
    ASSERT_GE (large.getWidth(), 1500) << "run under a display of 1600 x 1000 or more";
    const juce::Rectangle<int> small (large.getRight(), 0, 1280, 800);
    TwoMonitors monitors (large, small);
    ASSERT_EQ (main->getWidth(), 1304) << "the page fits the large monitor whole";

    // 686 of its 1306 pixels on the small monitor, 620 on the large one.
    ASSERT_EQ (window.getWidth(), 1306);
    window.setTopLeftPosition (large.getRight() - 620, 40);
    // 0.9 x 1280 = 1152 wide: the small monitor's limits, and within it (where it holds less
    // than the large monitor does at that size).
    ASSERT_TRUE (pumpUntil ([&] { return main->getWidth() == 1152; })) << main->getWidth();
    EXPECT_EQ (window.getLimits().maxWidth, 1152);
    EXPECT_TRUE (small.contains (window.getBounds())) << window.getBounds().toString();
}

TEST_F (MainWindowTest, theStatusItemsChoicesSwitchFamiliesOrChangeNothing)
{
    plugInKordan2();
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* main = window.getMainComponent();
    ASSERT_EQ (main->getShownType(), dev::kKordan6);
    auto* page = main->getPage();

    for (int ignored : {int (SorvikTray::blankItem), 0})
    {
        menuInvocationCallback (ignored, &window);
        EXPECT_EQ (main->getPage(), page) << "item " << ignored;
    }
    menuInvocationCallback (SorvikTray::showKordan6, &window);
    EXPECT_EQ (main->getPage(), page) << "the family shown already stays";
    EXPECT_TRUE (window.isVisible());

    menuInvocationCallback (SorvikTray::showKordan2, &window);
    EXPECT_EQ (main->getShownType(), dev::kKordan2);
    EXPECT_NEAR (window.getCustomConstrainer()->getFixedAspectRatio(), 773.0 / 396.0, 1e-9);
    EXPECT_EQ (window.getLimits().minWidth, 386);

    menuInvocationCallback (SorvikTray::showKordan6, nullptr); // the window is gone: nothing happens
}

TEST_F (MainWindowTest, switchingBackToAFamilyTakesTheLimitsOfTheSizeItLastHad)
{
    plugInKordan2();
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* main = window.getMainComponent();
    ASSERT_EQ (main->getShownType(), dev::kKordan6);
    window.setContentComponentSize (1000, 560); // the user made it smaller
    ASSERT_EQ (main->getWidth(), 1000);

    menuInvocationCallback (SorvikTray::showKordan2, &window);
    ASSERT_EQ (main->getShownType(), dev::kKordan2);
    menuInvocationCallback (SorvikTray::showKordan6, &window);
    ASSERT_EQ (main->getShownType(), dev::kKordan6);

    EXPECT_EQ (main->getWidth(), 1000);
    EXPECT_EQ (main->getHeight(), 560);
    const auto& limits = window.getLimits();
    EXPECT_EQ (limits.minWidth, 500) << "half the size it last had, not half the page";
    EXPECT_EQ (limits.minHeight, 280);
    auto* constrainer = window.getCustomConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 500);
    EXPECT_EQ (constrainer->getMinimumHeight(), 280);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1000.0 / 560.0, 1e-9);
    const auto monitor = window.monitorArea();
    EXPECT_EQ (constrainer->getMaximumWidth(),
               computeWindowLimits (monitor.getWidth(), monitor.getHeight(), 1000, 560, false).maxWidth);
}

TEST_F (MainWindowTest, rightPressesOnTheStatusItemOpenOneMenuAtATime)
{
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* tray = window.getTray();
    ASSERT_NE (tray, nullptr);
    const auto menus = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    // As a tray hands them on, however many it sends: each press, and its menu's time come.
    const auto rightPress = [&]
    {
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {},
                                      juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, tray, tray, juce::Time::getCurrentTime(), {},
                                      juce::Time::getCurrentTime(), 1, false);
        tray->mouseDown (press);
        tray->timerCallback();
    };

    for (int press = 1; press <= 4; ++press)
    {
        rightPress();
        EXPECT_EQ (menus(), 1) << "after press " << press;
    }

    const auto dismiss = [&]
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages(); // the menu's answer comes as a message
        return menus() == 0;
    };
    ASSERT_TRUE (dismiss());
    rightPress();
    EXPECT_EQ (menus(), 1) << "a press after the menu has closed opens it again";
    EXPECT_TRUE (dismiss());
}

TEST_F (MainWindowTest, onEmulatedInterfacesAUserCanPullACableAndPutItBack)
{
    plugInKordan2();
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    auto* main = window.getMainComponent();
    ASSERT_NE (window.getEmulationWindow(), nullptr);
    auto* kordan6Cable = window.getEmulationWindow()->getSwitch (1);
    ASSERT_NE (kordan6Cable, nullptr);
    EXPECT_TRUE (kordan6Cable->getToggleState());
    ASSERT_EQ (main->getShownType(), dev::kKordan6);

    kordan6Cable->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return main->getShownType() == dev::kKordan2; }));
    EXPECT_FALSE (kordan6Cable->getToggleState());

    kordan6Cable->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return main->getKordan6Count() == 1; }));
    EXPECT_EQ (main->getShownType(), dev::kKordan2) << "an arrival while a page is shown keeps it";
}

TEST_F (MainWindowTest, quittingDuringAFirmwareDownloadAsksFirstAndWaitsForTheDownloadToEnd)
{
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    int quits = 0;
    window.quitProgram = [&] { ++quits; };

    window.requestQuit();
    EXPECT_EQ (quits, 1) << "with no download running, at once and without a question";

    auto download = std::make_unique<component::ScopedFirmwareInstall> (*window.getMainComponent()->getPage());
    window.requestQuit();
    auto* question =
        dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (question, nullptr) << "no question was asked";
    question->triggerButtonClick (TRANS ("Quit when finished"));
    ASSERT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    EXPECT_EQ (quits, 1) << "the download was cut short";

    download.reset();
    EXPECT_TRUE (pumpUntil ([&] { return quits == 2; })) << "the program did not quit once the download had ended";
}

TEST_F (MainWindowTest, onceTheTransferIsOverAQuitNoLongerWaitsThoughTheProgramStillAwaitsItsNewStart)
{
    plugInKordan6();
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    int quits = 0;
    window.quitProgram = [&] { ++quits; };

    // The window that installs stays open after the transfer, waiting for "Relaunch app",
    // or showing that the new start failed.
    auto download = std::make_unique<component::ScopedFirmwareInstall> (*window.getMainComponent()->getPage());
    window.requestQuit();
    auto* question =
        dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (question, nullptr) << "no question was asked";
    question->triggerButtonClick (TRANS ("Quit when finished"));
    ASSERT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    EXPECT_EQ (quits, 0);

    // As the installation tells it, through the page.
    dynamic_cast<component::UpdatePage&> (*window.getMainComponent()->getPage()).firmwareTransferOver();
    download->programRelaunches();
    EXPECT_TRUE (pumpUntil ([&] { return quits == 1; })) << "the quit asked for went on waiting";

    window.requestQuit();
    EXPECT_EQ (quits, 2) << "at once";
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "no question";
    download.reset();
    EXPECT_FALSE (window.getMainComponent()->firmwareInstallRunning());
}

TEST_F (MainWindowTest, quittingWithoutAskingWaitsForAFirmwareDownloadWhateverTheQuestionIsAnswered)
{
    plugInKordan6();
    const auto questions = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    {
        MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
        int quits = 0;
        window.quitProgram = [&] { ++quits; };
        window.quitWithoutAsking();
        EXPECT_EQ (quits, 1) << "with no download running, at once";

        auto download = std::make_unique<component::ScopedFirmwareInstall> (*window.getMainComponent()->getPage());
        window.quitWithoutAsking();
        pumpMessages();
        EXPECT_EQ (questions(), 0) << "a question was asked";
        EXPECT_EQ (quits, 1) << "the download was cut short";
        window.requestQuit(); // the status item's "Quit" meanwhile: the program quits anyway
        EXPECT_EQ (questions(), 0) << "a question was asked";
        download.reset();
        EXPECT_TRUE (pumpUntil ([&] { return quits == 2; })) << "the program did not quit once the download had ended";
    }
    {
        // A question the user was answering stays, and no answer to it takes the end back.
        MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
        int quits = 0;
        window.quitProgram = [&] { ++quits; };
        auto download = std::make_unique<component::ScopedFirmwareInstall> (*window.getMainComponent()->getPage());
        window.requestQuit();
        auto* question =
            dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (question, nullptr) << "no question was asked";
        window.quitWithoutAsking();
        question->triggerButtonClick (TRANS ("Keep running"));
        ASSERT_TRUE (pumpUntil ([&] { return questions() == 0; }));
        EXPECT_EQ (quits, 0) << "the download was cut short";
        download.reset();
        EXPECT_TRUE (pumpUntil ([&] { return quits == 1; })) << "the program did not quit once the download had ended";
    }
}

TEST_F (MainWindowTest, withoutATrayClosingTheWindowQuits)
{
    // The test run's display has no system tray.
    MainWindow window ("SORVIK TONVANE", bus, MainComponent::Options{100});
    int quits = 0;
    window.quitProgram = [&] { ++quits; };
    EXPECT_FALSE (window.statusItemShown());

    window.closeButtonPressed();
    EXPECT_EQ (quits, 1) << "at once: there is no tray to wait for";
    EXPECT_TRUE (window.isVisible());
}
} // namespace sorvik::test
