// The status item's window in the cells a tray gives it, on the test run's display: a tray
// of the test's own that names an icon size, or none, and sizes the cell as it likes.
#include <gtest/gtest.h>

// Xlib's names for the tray's side, after the test framework's (its macros clash with them).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/TrayIconWindow.h"

#include "app/XlibSetup.h"

#include <ostream>

namespace sorvik::test
{
namespace
{
    /** What the icon paints, and where it was last painted. */
    struct PaintedSquare : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            painted = getLocalBounds();
            g.fillAll (juce::Colours::orange);
        }
        juce::Rectangle<int> painted;
    };

    /**
        A tray's manager window (not the screen's tray: the other tests share the display) and
        a panel whose middle holds the icon's cell, both of the test's own, on the connection
        the run holds to its display, which the icon's window shares.
    */
    class CellTray
    {
    public:
        explicit CellTray (unsigned long namedSize)
        {
            d = reachRunDisplay();
            if (d == nullptr)
                return;
            const auto root = DefaultRootWindow (d);
            manager = XCreateSimpleWindow (d, root, -10, -10, 1, 1, 0, 0, 0);
            if (namedSize != 0)
            {
                const long size = static_cast<long> (namedSize);
                XChangeProperty (d, manager, XInternAtom (d, "_NET_SYSTEM_TRAY_ICON_SIZE", False), XA_CARDINAL, 32,
                                 PropModeReplace, reinterpret_cast<const unsigned char*> (&size), 1);
            }
            XSetWindowAttributes attributes{};
            attributes.override_redirect = True;
            attributes.background_pixel = 0x808080;
            panel = XCreateWindow (d, root, 0, 0, panelWidth, panelHeight, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
            cell = XCreateSimpleWindow (d, panel, 0, 0, 1, 1, 0, 0, 0x808080);
            XMapWindow (d, panel);
            XMapWindow (d, cell);
            XSync (d, False);
        }

        ~CellTray()
        {
            if (d == nullptr)
                return;
            XDestroyWindow (d, panel);
            XDestroyWindow (d, manager);
            XSync (d, False);
        }

        Display* display() const { return d; }
        unsigned long managerWindow() const { return manager; }

        /** Takes the icon's window into the cell, sized width x height (the icon with it), centred in the panel. */
        void takeIn (TrayIconWindow& icon, int width, int height)
        {
            XReparentWindow (d, icon.id(), cell, 0, 0);
            XMoveResizeWindow (d, cell, panelWidth / 2 - width / 2, panelHeight / 2 - height / 2,
                               static_cast<unsigned> (width), static_cast<unsigned> (height));
            XResizeWindow (d, icon.id(), static_cast<unsigned> (width), static_cast<unsigned> (height));
            XMapWindow (d, icon.id());
            follow (icon);
        }

        /** Hands the icon what the display has reported, as the program's tray does, and has it draw. */
        void follow (TrayIconWindow& icon)
        {
            XSync (d, False);
            while (XPending (d) > 0)
            {
                XEvent e;
                XNextEvent (d, &e);
                icon.handle (e);
            }
            icon.studyFacts();
            icon.drawIcon();
            XSync (d, False);
        }

    private:
        static constexpr int panelWidth = 200, panelHeight = 100;
        Display* d = nullptr;
        Window manager = 0, panel = 0, cell = 0;
    };

    struct CellCase
    {
        const char* name;
        unsigned long namedSize; // 0: the tray names none
        int cellWidth, cellHeight;
        juce::Rectangle<int> drawn; // where in the cell the icon is drawn
    };

    void PrintTo (const CellCase& c, std::ostream* out)
    {
        *out << c.name;
    }
} // namespace

class TrayIconCells : public ::testing::TestWithParam<CellCase>
{
};

TEST_P (TrayIconCells, theIconIsDrawnAtMostAtItsAskedSizeInTheMiddleOfItsCell)
{
    const auto& c = GetParam();
    CellTray tray (c.namedSize);
    ASSERT_NE (tray.display(), nullptr) << "run under a display (xvfb-run)";
    PaintedSquare square;
    TrayIconWindow icon (tray.display(), tray.managerWindow(), square);
    tray.takeIn (icon, c.cellWidth, c.cellHeight);

    ASSERT_TRUE (icon.facts().viewable);
    EXPECT_EQ (square.painted.toString(), juce::Rectangle<int> (c.drawn.getWidth(), c.drawn.getHeight()).toString())
        << "painted at another size";
    EXPECT_EQ (icon.drawnArea().toString(), c.drawn.toString()) << "drawn elsewhere in its cell";
}

INSTANTIATE_TEST_SUITE_P (
    Cells, TrayIconCells,
    ::testing::Values (CellCase{"aCellOfTheNamedSize", 24, 24, 24, {0, 0, 24, 24}},
                       CellCase{"aCellFarLargerThanTheNamedSize", 24, 2000, 2000, {988, 988, 24, 24}},
                       CellCase{"aCellWiderAndLowerThanTheNamedSize", 24, 30, 20, {3, 0, 24, 20}},
                       CellCase{"aSquareCellFromATrayThatNamesNoSize", 0, 48, 48, {0, 0, 48, 48}},
                       CellCase{"aCellFarLargerFromATrayThatNamesNoSize", 0, 2000, 2000, {968, 968, 64, 64}},
                       CellCase{"aCellFarLargerFromATrayThatNamesAHugeSize", 5000, 2000, 2000, {968, 968, 64, 64}}),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace sorvik::test
