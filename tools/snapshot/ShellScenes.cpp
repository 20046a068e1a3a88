// The main window's content in each of its states, against emulated interfaces, and the
// status item's menu.

#include "Scene.h"

#include "app/MainComponent.h"
#include "app/SorvikTray.h"
#include "device/emulated/EmulatedBus.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"

#include <optional>

namespace tonvane::snapshot
{
namespace
{
    using namespace SRK::Emulated;

    /** The main component on a bus of its own holding these interfaces; it keeps the bus. */
    class MainOnBus : public juce::Component
    {
    public:
        /** At the page's own size, or at the size given (as a window manager may give the window). */
        explicit MainOnBus (std::vector<std::shared_ptr<EmulatedInterface>> interfaces,
                            std::optional<juce::Point<int>> size = std::nullopt)
        {
            // Plugs every given interface into this component's own bus before the main component
            // is made with that bus, so the bus already holds them when it is handed over. An
            // empty vector leaves the bus empty, which is what the no-device scene passes.
            for (auto& i : interfaces)
                bus->plugIn (i);
            // Made with a null first argument and default options. It shares the bus with this
            // component, which keeps its own pointer to the bus for its whole life.
            main = std::make_unique<sorvik::MainComponent> (nullptr, bus, sorvik::MainComponent::Options{});
            addAndMakeVisible (*main);
            // With no size given, the component takes the main component's size, read after that
            // component has been constructed. A given size, such as 1918 x 1032, overrides it, and
            // resized then passes the size on to the page.
            setSize (size ? size->x : main->getWidth(), size ? size->y : main->getHeight());
        }

        // Keeps the main component filling this one, so a size given from outside reaches the page
        // as well.
        void resized() override { main->setBounds (getLocalBounds()); }

    private:
        // Initialised before the constructor body runs, so the bus exists when the interfaces are
        // plugged in. Being declared before main, it is destroyed after main.
        std::shared_ptr<EmulatedBus> bus = std::make_shared<EmulatedBus>();
        std::unique_ptr<sorvik::MainComponent> main;
    };

    // A Kordan 6 with default options except updateMode, which the update scene sets to true.
    std::shared_ptr<EmulatedInterface> kordan6 (bool updateMode = false)
    {
        Kordan6Interface::Options o;
        o.updateMode = updateMode;
        return std::make_shared<Kordan6Interface> (o);
    }

    std::shared_ptr<EmulatedInterface> kordan2()
    {
        return std::make_shared<Kordan2Interface> (Kordan2Interface::Options{});
    }

    /** The status item's menu for a set of families, drawn item by item as the framework draws it. */
    class StatusMenuFace : public juce::Component
    {
    public:
        explicit StatusMenuFace (int families)
            : menu (sorvik::SorvikTray::makeMenu (families))
        {
            // Starts at 8 for the 4-pixel margins that paint takes off the top and bottom. Each
            // item then adds 24, or 8 for a separator. For example, three items and one separator
            // give 8 + 3 x 24 + 8 = 88.
            int height = 8;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                height += it.getItem().isSeparator ? separator : row;
            // 200 wide, the same width statusMenuScene gives each face on the board.
            setSize (200, height);
        }

        void paint (juce::Graphics& g) override
        {
            auto& lf = getLookAndFeel();
            lf.drawPopupMenuBackground (g, getWidth(), getHeight());
            // Items are taken from the top of the area inside the margins, each at the height the
            // constructor counted for it, so the last one ends at the lower margin.
            auto area = getLocalBounds().reduced (0, 4);
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                // A section header gets its own drawing call at a full row. Every other item,
                // separators included, goes through drawPopupMenuItem unhighlighted, with no
                // shortcut text, no icon and no text colour.
                if (item.isSectionHeader)
                    lf.drawPopupMenuSectionHeader (g, area.removeFromTop (row), item.text);
                else
                    lf.drawPopupMenuItem (g, area.removeFromTop (item.isSeparator ? separator : row), item.isSeparator,
                                          item.isEnabled, false, item.isTicked, false, item.text, {}, nullptr, nullptr);
            }
        }

    private:
        static constexpr int row = 24, separator = 8;
        juce::PopupMenu menu;
    };

    std::unique_ptr<juce::Component> statusMenuScene()
    {
        auto board = std::make_unique<Board> (900);
        board->section ("The status item's menu, by the families attached");
        // The first number of each pair is the families value passed to makeMenu. The captions
        // pair 2 with a Kordan 6, 1 with a Kordan 2 and 3 with both.
        const std::pair<int, const char*> variants[] = {
            {0, "no interface"}, {2, "a Kordan 6"}, {1, "a Kordan 2"}, {3, "both"}};
        for (const auto& [families, caption] : variants)
        {
            auto face = std::make_unique<StatusMenuFace> (families);
            // Read before the move, because face is empty once it has been handed to the board.
            const int height = face->getHeight();
            board->add (std::move (face), 200, height, caption);
        }
        board->finish();
        return board;
    }

    // Each registration is a static object at namespace scope, so its scene is added when the
    // program starts. Its lambda builds a fresh component every time it is called.
    const SceneRegistration noDevice{
        "main_no_device", "the main window with no interface attached",
        [] { return std::make_unique<MainOnBus> (std::vector<std::shared_ptr<EmulatedInterface>>{}); }};
    // The vector lists the Kordan 2 first, so it is plugged into the bus first.
    const SceneRegistration kordan6Shown{"main_kordan6", "the main window with a Kordan 6 and a Kordan 2 attached", [] {
                                             return std::make_unique<MainOnBus> (std::vector{kordan2(), kordan6()});
                                         }};
    const SceneRegistration kordan2Shown{"main_kordan2", "the main window with a Kordan 2 attached",
                                         [] { return std::make_unique<MainOnBus> (std::vector{kordan2()}); }};
    const SceneRegistration kordan6Update{"main_kordan6_update",
                                          "the main window with a Kordan 6 waiting in its firmware-update mode",
                                          [] { return std::make_unique<MainOnBus> (std::vector{kordan6 (true)}); }};
    // fluxbox maximises the window to the screen but its toolbar, beyond its limits: on a
    // 1920 x 1080 screen the content gets 1918 x 1032.
    const SceneRegistration kordan6Maximised{
        "main_kordan6_maximised", "the main window with a Kordan 6, given a size beyond its shape",
        [] { return std::make_unique<MainOnBus> (std::vector{kordan6()}, juce::Point<int> (1918, 1032)); }};
    const SceneRegistration kordan2Maximised{
        "main_kordan2_maximised", "the main window with a Kordan 2, given a size beyond its shape",
        [] { return std::make_unique<MainOnBus> (std::vector{kordan2()}, juce::Point<int> (1918, 1032)); }};
    // The scene function is passed directly, since it already has the signature that build takes.
    const SceneRegistration statusMenu{"status_menu", "the status item's menu for each set of families",
                                       statusMenuScene};
} // namespace
} // namespace tonvane::snapshot
