/*
 * Checks that the Kordan6 page binds each expected property to exactly one control and that
 * hovering that control shows its tooltip. BoundPage writes a tooltip file, builds the page over
 * an emulated interface, finds its status label and walks the component tree. The walk maps each
 * binder's resolved absolute path to its component. expectedBindings lists the paths below Main,
 * with tooltip ids derived from per-group bases. The test looks up each row, checks the bound
 * property or the combo selection and the hover text, then erases the row. Whatever is left must
 * bind nothing at index 0.
 */
#include "PageRig.h"

#include "userdata/Platform.h"
#include "userdata/Tooltips.h"

#include <gtest/gtest.h>

#include <map>

namespace sorvik::test
{
namespace
{
    using component::kordan6::Kordan6Component;

    /** A tooltip file that names every id of the page's range "tip <id>". */
    void writeTooltipFile()
    {
        juce::String text;
        // The range 1000..1499 covers every id expectedBindings derives; the highest is MixerB's
        // Volume at 1370 + 3 = 1373.
        for (int i = 1000; i < 1500; ++i)
            text << i << "=\"tip " << i << "\"\n";
        // The file has to exist before the page is built, which is why the BoundPage constructor
        // calls this first.
        const auto folder = tooltips::Tooltips::getTooltipsDirectory();
        folder.createDirectory();
        // replaceWithText overwrites a file left by an earlier run, so each test sees the same
        // text.
        folder.getChildFile ("tooltips_en.txt").replaceWithText (text);
    }

    // A synthetic event with the component as both event component and originator, so mouseEnter
    // and mouseExit can be called directly without moving a real pointer.
    juce::MouseEvent hoverEvent (juce::Component& c)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, juce::Time(), {}, juce::Time(), 0, false);
    }

    /** The page over an emulated interface with the tooltip file in place; its status line shows what is hovered. */
    struct BoundPage
    {
        BoundPage()
        {
            writeTooltipFile();
            // The page is built over the emulated device and its usable flag, after the tooltip
            // file is in place.
            page = std::make_unique<Kordan6Component> (k6.device.get(), k6.usable());
            page->StopProcessing();
            // The status line is found by its component name; hover reads and writes it.
            status = findComponent<juce::Label> (*page, [] (juce::Label& l) { return l.getName() == "Status Text"; });
            collectBinders();
        }

        /** What hovering the component shows in the status line ("" for nothing). */
        juce::String hover (juce::Component& c)
        {
            // Clearing the label first keeps an earlier control's text from passing for this
            // control's tooltip.
            status->setText ({}, juce::dontSendNotification);
            c.mouseEnter (hoverEvent (c));
            const auto shown = status->getText();
            c.mouseExit (hoverEvent (c));
            // Checked on every hover, so every control in the table is also tested for clearing
            // the line when the pointer leaves.
            EXPECT_EQ (status->getText(), "") << "leaving a control clears the status line";
            return shown;
        }

        /** Every binder of the page by the absolute path its index 0 resolves to. */
        void collectBinders()
        {
            // The lambda is held in a std::function so it can call itself for each child.
            std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
            {
                // Only binders with at least one path are recorded; other components are skipped,
                // but their children are still walked.
                if (auto* binder = dynamic_cast<ref::PropertyBinder*> (&c);
                    binder != nullptr && ! binder->paths.empty())
                {
                    const auto* parent = binder->getParentIdentity();
                    // Without a parent identity the binder's first path is taken as it stands,
                    // joined to an empty base.
                    const auto base = parent != nullptr ? parent->getAbsolutePath() : ref::Path{};
                    // For example, a parent at Main/Input1 and a first path of Volume give the key
                    // "Main/Input1/Volume".
                    const auto path = (base / binder->paths.front()).toString ("/");
                    // A duplicate is reported, and the later component then replaces the earlier
                    // one in the map.
                    EXPECT_EQ (binders.count (path), 0u) << path << " is bound twice";
                    binders[path] = &c;
                }
                for (auto* child : c.getChildren())
                    walk (*child);
            };
            walk (*page);
        }

        EmulatedKordan6 k6;
        std::unique_ptr<Kordan6Component> page;
        juce::Label* status = nullptr;
        // Keys include the leading "Main/". The test erases each entry it matches, so only
        // unmatched binders remain.
        std::map<juce::String, juce::Component*> binders;
    };

    struct Binding
    {
        juce::String path; // below Main
        // Tooltip id expected for the control; 0 means hovering must leave the status line empty.
        int tooltip;       // 0: none
    };

    std::vector<Binding> expectedBindings()
    {
        // The table ends with 120 rows: these 2, 15 per input, 8 per channel, 4 per mixer, 4 per
        // output and 4 hardware Mutes.
        std::vector<Binding> rows{{"HardwareBox/SampleRate", 0}, {"Input12StereoLinked", 1010}};
        // Each input has its own base. For example, Input2's Mute is 1200 + 16 = 1216 and its
        // MixABLinked is 1219.
        for (const auto& [input, f] : {std::pair{"Input1", 1100}, {"Input2", 1200}})
        {
            const juce::String g (input);
            for (const Binding& b : std::initializer_list<Binding>{{"Volume", f + 12},
                                                                   {"PhantomPower", f + 13},
                                                                   {"HighPassFilter", f + 14},
                                                                   {"PhaseFlip", f + 15},
                                                                   {"Mute", f + 16},
                                                                   {"Expander/Active", 0},
                                                                   {"Compressor/Active", 0},
                                                                   {"Equalizer/Active", 0},
                                                                   {"Clipping", 0},
                                                                   {"Level", 0},
                                                                   {"FaderMixA", 0},
                                                                   {"FaderMixB", 0},
                                                                   {"MixAMute", f + 17},
                                                                   {"MixBMute", f + 18},
                                                                   {"MixABLinked", f + 19}})
                rows.push_back ({g + "/" + b.path, b.tooltip});
        }
        // Channel bases step by 10; Out12's DuckerActive, for instance, expects 1320 + 6 = 1326.
        const std::pair<const char*, int> channels[] = {{"AuxIn", 1300}, {"MobileIn", 1310}, {"Out12", 1320},
                                                        {"Out34", 1330}, {"Out56", 1340},    {"Out78", 1350}};
        for (const auto& [channel, f] : channels)
            for (const Binding& b : std::initializer_list<Binding>{{"LeftLevel", 0},
                                                                   {"RightLevel", 0},
                                                                   {"FaderMixA", 0},
                                                                   {"FaderMixB", 0},
                                                                   {"MixAMute", f + 7},
                                                                   {"MixBMute", f + 8},
                                                                   {"MixABLinked", f + 9},
                                                                   {"DuckerActive", f + 6}})
                rows.push_back ({juce::String (channel) + "/" + b.path, b.tooltip});
        // The mixer ids sit just after Out78's range, so MixerA's Enabled is 1362 and MixerB's
        // Volume is 1373.
        for (const auto& [mixer, f] : {std::pair{"MixerA", 1360}, {"MixerB", 1370}})
            for (const Binding& b :
                 std::initializer_list<Binding>{{"Enabled", f + 2}, {"Volume", f + 3}, {"InLevel", 0}, {"Gain", 0}})
                rows.push_back ({juce::String (mixer) + "/" + b.path, b.tooltip});
        // The flag says whether the output also has a Mute control. The three loopbacks do not.
        const std::pair<const char*, bool> outputs[] = {{"Loopback", false}, {"Loopback2", false}, {"Loopback3", false},
                                                        {"Speakers", true},  {"Headphone1", true}, {"Headphone2", true},
                                                        {"MobileOut", true}};
        for (const auto& [output, hardware] : outputs)
        {
            // No output control expects a tooltip.
            for (const char* p : {"Source", "Volume", "LeftLevel", "RightLevel"})
                rows.push_back ({juce::String (output) + "/" + p, 0});
            if (hardware)
                rows.push_back ({juce::String (output) + "/Mute", 0});
        }
        return rows;
    }

    TEST (Kordan6PageBindings, EveryControlReachesItsPropertyAndShowsItsTooltip)
    {
        BoundPage p;
        auto* root = p.page->getTreeData().root.get();

        for (const auto& row : expectedBindings())
        {
            // The binder map keys carry the "Main/" prefix, while propertyAt takes the path below
            // Main.
            const auto path = "Main/" + row.path;
            SCOPED_TRACE (path);
            const auto found = p.binders.find (path);
            // ASSERT stops the whole test at the first missing row, since the checks below need
            // the control.
            ASSERT_NE (found, p.binders.end()) << "no control is bound to it";
            auto* control = found->second;
            auto* property = propertyAt (*p.page, row.path);
            ASSERT_NE (property, nullptr) << "the tree has no such property";

            // A listening binder must hold the very property object the tree has at that path.
            if (auto* listening = dynamic_cast<ref::ListeningPropertyBinder*> (control))
                EXPECT_EQ (listening->getProperty (0), property);
            else if (auto* combo = dynamic_cast<juce::ComboBox*> (control))
            {
                // A combo's ids run one above the stored value, because JUCE reserves id 0 for no
                // selection. A stored 2 shows as id 3.
                const auto held = static_cast<int> (property->getStoredValue());
                EXPECT_EQ (combo->getSelectedId(), held + 1) << "the choice shows the value it is bound to";
            }
            else
                ADD_FAILURE() << "a control of an unexpected kind";

            // For Input1's Volume the expected text is "tip 1112"; for a row with tooltip 0 it is
            // the empty string.
            EXPECT_EQ (p.hover (*control), row.tooltip != 0 ? "tip " + juce::String (row.tooltip) : juce::String());
            // Erasing matched rows leaves only the unexpected binders for the loop below.
            p.binders.erase (found);
        }
        juce::ignoreUnused (root);

        // What is left binds nothing at index 0: the name labels, the strips and the Input 2 cover.
        for (const auto& [path, control] : p.binders)
        {
            // A remainder that is not a listening binder passes; a listening binder passes only if
            // it has no property at index 0.
            auto* listening = dynamic_cast<ref::ListeningPropertyBinder*> (control);
            EXPECT_TRUE (listening == nullptr || listening->getProperty (0) == nullptr)
                << path << " is bound unexpectedly";
        }
    }
} // namespace
} // namespace sorvik::test
