/*
 * Tests a colour button whose property value is converted to and from a colour by two functions
 * passed in. It shows the converted property value, writes only when a colour is set or picked,
 * and does nothing if the property or either converter is missing. Opening its picker writes the
 * starting colour once unless that colour is white, and each colour picked is then written. A
 * picker left open must not reach a destroyed button, and the swatch is drawn inside the button's
 * border. TearDown closes every call-out box before the base teardown.
 */
#include "WidgetTestSupport.h"

#include "ui/widgets/ColourButton.h"

namespace sorvik::test
{
namespace
{
    using component::ColorButton;

    // The value passes through int to uint32 and gets full alpha, so 0x01020304 shows as FF020304.
    juce::Colour rgbToColour (const juce::var& value)
    {
        return juce::Colour ((juce::uint32) (int)value).withAlpha ((juce::uint8)0xff);
    }

    // Drops the alpha byte: FF102030 becomes 0x102030.
    juce::var colourToRgb (const juce::Colour& colour)
    {
        return (int)(colour.getARGB() & 0xffffff);
    }

    /** The call-out boxes on the desktop. */
    int openCallOutBoxes()
    {
        // Counts the desktop's top-level components that are call-out boxes.
        int count = 0;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            count += dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)) != nullptr ? 1 : 0;
        return count;
    }

    class ColourButtonTest : public SampleTreeTest
    {
    protected:
        // Modal pickers are cancelled and the message loop pumped until their boxes are gone, so
        // no picker outlives the fixture.
        void TearDown() override
        {
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            pumpUntil ([] { return openCallOutBoxes() == 0; });
            SampleTreeTest::TearDown();
        }

        // Held by unique_ptr so that one test can destroy the button while its picker is still
        // open.
        std::unique_ptr<ColorButton> button =
            std::make_unique<ColorButton> (pathTo ({id::Input1, id::Volume}), rgbToColour, colourToRgb);
    };

    TEST_F (ColourButtonTest, ShowsThePropertysColourAndWritesOnlyWhatIsPicked)
    {
        page.add (*button);
        memory.volume = 0x7f00ff;
        root->pullValues();
        bind();
        EXPECT_EQ (argb (button->getColor()), "FF7F00FF");
        // The property keeps its top byte; only the shown colour drops it.
        fromDevice ([] (auto& m) { m.volume = 0x01020304; }); // a value wider than a colour
        EXPECT_EQ (argb (button->getColor()), "FF020304");
        EXPECT_EQ ((int)volume().getValue(), 0x01020304);
        EXPECT_EQ (memory.sets, 0);

        // setColor writes through the colour-to-value converter, once.
        button->setColor (juce::Colour (0xff102030));
        EXPECT_EQ (memory.volume, 0x102030);
        EXPECT_EQ (memory.sets, 1);
    }

    TEST_F (ColourButtonTest, WithoutAPropertyOrAConverterOnlyTheSwatchChanges)
    {
        // noWriter has no colour-to-value converter and noReader has no value-to-colour converter,
        // so noReader shows opaque black and noWriter's change never gets written.
        ColorButton noWriter (pathTo ({id::Input1, id::Volume}), rgbToColour, {});
        ColorButton noReader (pathTo ({id::Input1, id::Volume}), {}, colourToRgb);
        page.add (noWriter);
        page.add (noReader);
        page.add (*button);
        bind();
        EXPECT_EQ (argb (noReader.getColor()), "FF000000");

        noWriter.setColor (juce::Colours::red);
        EXPECT_EQ (argb (noWriter.getColor()), "FFFF0000");
        EXPECT_EQ (memory.sets, 0);

        // This button is never added to the page or bound, so setting its colour writes nothing.
        ColorButton unbound (pathTo ({id::Input1, id::Name}), rgbToColour, colourToRgb);
        unbound.setColor (juce::Colours::blue);
        EXPECT_EQ (memory.sets, 0);
    }

    TEST_F (ColourButtonTest, OpeningThePickerWritesItsStartingColourOnceUnlessWhiteAndEachPickedColourAtOnce)
    {
        // Each shown value with the writes expected just from opening the picker.
        const struct
        {
            int shown;
            std::vector<juce::var> writtenOnOpening;
        } cases[] = {
            {0x336699, {0x336699}}, // the colour shown, written back as it is
            {0x000000, {0x000000}},
            {0xffffff, {}}, // the picker's own starting colour: no change to tell
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.shown);
            std::vector<juce::var> written;
            // This converter records every colour that is written, so the test can count writes
            // apart from memory.sets.
            ColorButton opened (pathTo ({id::Input1, id::Volume}), rgbToColour,
                                [&written] (const juce::Colour& colour)
                                {
                                    written.push_back (colourToRgb (colour));
                                    return written.back();
                                });
            page.add (opened);
            memory.volume = c.shown;
            root->pullValues();
            bind();

            click (opened);
            ASSERT_EQ (opened.getOpenPickers().size(), 1u);
            auto* picker = opened.getOpenPickers().front();
            EXPECT_EQ (picker->getName(), "Color");
            EXPECT_EQ (argb (picker->getCurrentColour()), argb (rgbToColour (c.shown)));
            // pumpUntil waits for the expected number of writes, then pumpMessages lets any extra
            // write arrive, so the equality also catches surplus writes.
            pumpUntil ([&] { return written.size() >= c.writtenOnOpening.size(); });
            pumpMessages();
            EXPECT_EQ (written, c.writtenOnOpening);
            // Writing back the value already shown leaves memory unchanged.
            EXPECT_EQ (memory.volume, c.shown);

            // Picking a colour writes it at once, one write more than on opening.
            picker->setCurrentColour (juce::Colour (0xffabcdef));
            pumpUntil ([this] { return memory.volume == 0xabcdef; });
            EXPECT_EQ (written.size(), c.writtenOnOpening.size() + 1);
            EXPECT_EQ (memory.volume, 0xabcdef);
            EXPECT_EQ (argb (opened.getColor()), "FFABCDEF");
            // The picker is closed and the button removed before the next case adds a fresh
            // button.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            pumpUntil ([] { return openCallOutBoxes() == 0; });
            page.removeChildComponent (&opened);
        }
    }

    TEST_F (ColourButtonTest, APickerLeftOpenNeverCallsItsButtonAfterTheButtonIsGone)
    {
        page.add (*button);
        bind();
        click (*button);
        ASSERT_EQ (openCallOutBoxes(), 1);
        // The SafePointer turns null once the selector is deleted, which the final check relies
        // on.
        juce::Component::SafePointer<juce::ColourSelector> picker (button->getOpenPickers().front());

        // A change message is now pending, and the button is destroyed before it can be delivered.
        picker->setCurrentColour (juce::Colours::orange); // a change message is on its way
        button.reset();
        pumpMessages();
        EXPECT_EQ (memory.sets, 0);
        EXPECT_TRUE (pumpUntil ([] { return openCallOutBoxes() == 0; })) << "the button closes its picker";
        EXPECT_EQ (picker.getComponent(), nullptr);
    }

    TEST_F (ColourButtonTest, TheSwatchSitsInsideTheButtonsBorder)
    {
        button->setColor (juce::Colours::red);
        button->setSize (40, 24);
        auto image = render (*button);
        EXPECT_EQ (argbAt (image, 20, 12), "FFFF0000");
        EXPECT_EQ (argbAt (image, 7, 7), "FFFF0000");
        // The border ground shows at the edges, around the red swatch.
        EXPECT_EQ (argbAt (image, 3, 12), "FF515151"); // the Standard look's ground around it
        EXPECT_EQ (argbAt (image, 36, 20), "FF515151");

        // At 11 pixels wide the centre pixel shows the ground, not the swatch.
        button->setSize (11, 24);
        EXPECT_EQ (argbAt (render (*button), 5, 12), "FF515151");
    }
} // namespace
} // namespace sorvik::test
