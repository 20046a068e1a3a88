/*
 * Tests NamedPanel's editable name. A renamed panel stores its name in the user settings under a
 * key built from the component's tree identity, and any panel rebuilt and bound afterwards reads
 * it back. The store is cleared before and after each test, so stored names never leak between
 * tests. The tests save and reload the store to stand for the next start, with names that look
 * like markup, very long ones, invalid bytes and emptied ones. They also cover panels that can't
 * be renamed, the name label's control ids, its placement and its styling.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/NamedPanel.h"
#include "userdata/UserSettings.h"

namespace sorvik::test
{
namespace
{
    using component::NamedPanel;

    /** A channel strip as the pages build them: a named panel that stands at a group of the tree. */
    class Strip : public NamedPanel, public ref::ComponentIdentity<ref::Identity>
    {
    public:
        // A real id is copied with the tooltip table attached; ControlId::none passes through
        // unchanged, so its label gets no table.
        Strip (ControlId id, bool editable, tooltips::Tooltips* table = nullptr)
            : NamedPanel (id.begin != 0 ? ControlId{id.begin, id.end, table} : id, "Mix A", editable,
                          ref::Path (id::Name, true), {})
            , ComponentIdentity (ref::Path ({id::Main, id::Input1}, false))
        {
            setSize (100, 300);
        }

        // Dereferenced without a check, since a panel built with name text gives a label, while
        // one built from a picture gives none.
        juce::Label& name() { return *getNameLabel(); }
    };

    /** Each test starts with an empty settings store (the test run's own). */
    class NamedPanelTest : public SampleTreeTest
    {
    protected:
        void SetUp() override { store().clear(); }
        void TearDown() override { store().clear(); }

        // This is the process-wide settings instance, so clearing it in SetUp and TearDown is what
        // isolates the tests.
        settings::SettingsFile& store() { return *settings::UserSettings::getInstance()->getUserSettings(); }

        /** A strip built and bound afresh, as when the page is built again. */
        std::unique_ptr<Strip> newStrip (bool editable = true)
        {
            // Binding to the tree's root is what lets a new strip look up its stored name, just as
            // a rebuilt page would.
            auto strip = std::make_unique<Strip> (ControlId::none, editable);
            tree::bindPropertiesToComponents (strip.get(), root.get());
            return strip;
        }

        /** The user double-clicks the name, types and confirms. */
        static void rename (Strip& strip, const juce::String& text)
        {
            strip.name().showEditor();
            strip.name().getCurrentTextEditor()->setText (text);
            // Passing false commits the typed text, which is what triggers the write to the store.
            strip.name().hideEditor (false);
        }

        // The identity path Main.Input1 and the label's Name path joined under the ChannelNames
        // prefix.
        const juce::String key = "ChannelNames.Main.Input1.Name";
    };

    TEST_F (NamedPanelTest, ARenamedChannelIsStoredUnderItsTreePathAndComesBack)
    {
        auto strip = newStrip();
        EXPECT_EQ (strip->name().getText(), "Mix A");
        EXPECT_FALSE (store().containsKey (key));

        rename (*strip, "Vocals");
        EXPECT_EQ (store().getValue (key), "Vocals");
        EXPECT_EQ (newStrip()->name().getText(), "Vocals");
    }

    TEST_F (NamedPanelTest, EveryTypedNameComesBackExactlyWhenTheSettingsAreReadAgainAsAtTheNextStart)
    {
        // Names that look like markup: an earlier version stored them as markup, on which the framework's reader
        // crashed or looped at every start.
        juce::String long10000;
        // Ten characters repeated 1000 times give the 10000-character name.
        for (int i = 0; i < 1000; ++i)
            long10000 << juce::String::fromUTF8 ("<a&\xC3\xA4>\"'x ;");
        const juce::String names[] = {
            "<x>t<y><z/></y></x>",
            "<x><?p?>t</x>",
            "<![CDATA[x]]>",
            "&amp;",
            "\"'<>",
            long10000,
            // The label's editor makes characters of its own of bytes that are no UTF-8 (here U+000F of "\xFF" "b")
            // before anything is stored: what it shows is what must come back.
            juce::String::fromUTF8 ("a\xFF"
                                    "b",
                                    3),
        };
        // Every name except the last must show exactly as typed. The last holds an invalid byte
        // the editor converts, so only what it shows has to survive saving.
        for (std::size_t i = 0; i < std::size (names); ++i)
        {
            const auto& typed = names[i];
            auto strip = newStrip();
            rename (*strip, typed);
            // Compared as std::string so the check is byte for byte.
            const std::string shown = strip->name().getText().toRawUTF8();
            if (i + 1 < std::size (names))
            {
                EXPECT_EQ (shown, typed.toRawUTF8());
            }
            // Saving and reloading stands for the next start; both the stored value and a freshly
            // built strip must give back what was shown.
            ASSERT_TRUE (store().save());
            ASSERT_TRUE (store().reload());
            EXPECT_EQ (std::string (store().getValue (key).toRawUTF8()), shown) << typed.substring (0, 40);
            EXPECT_EQ (std::string (newStrip()->name().getText().toRawUTF8()), shown) << typed.substring (0, 40);
        }
    }

    TEST_F (NamedPanelTest, AnEmptiedNameStaysEmptyAcrossARestartUntilItsKeyIsRemoved)
    {
        // An empty and a blank name are both kept as typed instead of falling back to the default.
        for (const juce::String emptied : {"", "   "})
        {
            auto strip = newStrip();
            rename (*strip, "Vocals");
            rename (*strip, emptied);
            EXPECT_TRUE (store().containsKey (key));
            EXPECT_EQ (store().getValue (key), emptied);
            EXPECT_EQ (strip->name().getText(), emptied);

            // Written to the file and read from it, as at the next start.
            ASSERT_TRUE (store().save());
            ASSERT_TRUE (store().reload());
            EXPECT_EQ (newStrip()->name().getText(), emptied) << "'" << emptied << "'";
        }

        // Only a missing key brings back the default "Mix A".
        store().removeValue (key);
        EXPECT_EQ (newStrip()->name().getText(), "Mix A") << "only a missing key gives the default name";
    }

    TEST_F (NamedPanelTest, StripsThatCannotBeRenamedNeverTouchTheSettings)
    {
        store().setValue (key, "Stored");
        // A fixed strip neither shows the stored "Stored" nor writes the text set below, even with
        // a synchronous change notification.
        auto fixed = newStrip (false);
        EXPECT_EQ (fixed->name().getText(), "Mix A");
        fixed->name().setText ("Typed", juce::sendNotificationSync);
        EXPECT_EQ (store().getValue (key), "Stored");

        // Built without name text, the panel has no label and shows a non-opaque picture instead.
        NamedPanel pictured (ControlId::none, {}, {});
        EXPECT_EQ (pictured.getNameLabel(), nullptr);
        ASSERT_NE (pictured.getNamePicture(), nullptr);
        EXPECT_FALSE (pictured.getNamePicture()->isOpaque());
    }

    TEST_F (NamedPanelTest, TheNameLabelTakesTheControlAfterTheStrips)
    {
        tooltips::Tooltips table;
        // The strip spans control 420 up to 421. Its name label takes the next one, 421 up to 422,
        // along with the strip's tooltip table.
        Strip named (ControlId{420, 421, nullptr}, true, &table);
        const auto id = named.getNameLabel()->controlId;
        EXPECT_EQ (id.begin, 421u);
        EXPECT_EQ (id.end, 422u);
        EXPECT_EQ (id.tooltips, &table);

        Strip anonymous (ControlId::none, true);
        EXPECT_FALSE (anonymous.getNameLabel()->controlId.namesOneControl());
        EXPECT_EQ (anonymous.getNameLabel()->controlId.tooltips, nullptr);
    }

    TEST_F (NamedPanelTest, TheNameLineSitsEightPixelsDownAndIsAtMostSixteenHigh)
    {
        const struct
        {
            int height;
            juce::Rectangle<int> label;
        } cases[] = {{300, {0, 8, 100, 16}}, {40, {0, 8, 100, 16}}, {20, {0, 8, 100, 4}}, {10, {0, 8, 100, 0}}};
        Strip strip (ControlId::none, true);
        for (const auto& c : cases)
        {
            strip.setSize (100, c.height);
            EXPECT_EQ (strip.name().getBounds(), c.label) << c.height;
        }

        NamedPanel pictured (ControlId::none, {solidImage (30, 12, juce::Colours::red)}, {});
        pictured.setSize (90, 100);
        // The picture spans the full width and takes its own 12-pixel height until the panel is
        // too short, where 20 again leaves 4.
        EXPECT_EQ (pictured.getNamePicture()->getBounds(), juce::Rectangle<int> (0, 8, 90, 12));
        pictured.setSize (90, 20);
        EXPECT_EQ (pictured.getNamePicture()->getBounds(), juce::Rectangle<int> (0, 8, 90, 4));
    }

    TEST_F (NamedPanelTest, TheNameIsSmallCentredAndEditedOnADoubleClickOnly)
    {
        Strip strip (ControlId::none, true);
        EXPECT_EQ (strip.name().getName(), "Panel Name");
        EXPECT_FLOAT_EQ (strip.name().getFont().getHeight(), 11.0f);
        // The name uses an 11-pixel centred font and opens its editor only on a double click.
        // Losing focus keeps the edit, and the editing background is transparent.
        EXPECT_EQ (strip.name().getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE (strip.name().isEditableOnDoubleClick());
        EXPECT_FALSE (strip.name().isEditableOnSingleClick());
        EXPECT_FALSE (strip.name().doesLossOfFocusDiscardChanges());
        EXPECT_EQ (strip.name().findColour (juce::Label::backgroundWhenEditingColourId).getAlpha(), 0);
    }
} // namespace
} // namespace sorvik::test
