/*
 * Tests the processor editors against a Kordan 6 rig's tree: their pixel layout, how controls and
 * meters follow and write tree properties, presets shared between inputs, the equalizer grid at
 * two scales, and the windows a strip opens. The Editors fixture stands a Strip at a place under
 * Main, builds an editor there with the page, and then binds it. Tests then drive the tree with
 * set, read it back with number or value, and move controls with synchronous notifications, so
 * each write has landed before the next expectation.
 */
#include "EditorTestSupport.h"
#include "RecordedDialogs.h"
#include "ui/widgets/WidgetTestSupport.h"

#include "app/AppTestSupport.h"
#include "tree/Identifiers.h"
#include "ui/editors/ProcessorEditorWindows.h"

#include <map>
#include <tuple>

namespace sorvik::component
{
namespace
{
    /** A channel strip's place in the tree, as the strip that opens an editor stands there. */
    class Strip : public juce::Component, public ref::ComponentIdentity<ref::Identity>
    {
    public:
        // An editor opened from this strip works on that strip's properties: a compressor opened
        // from input1 reads and writes Input1/Compressor/Threshold.
        explicit Strip (const juce::Identifier& name)
            : ComponentIdentity (ref::Path ({id::Main, name}, false))
        {
        }
    };

    class Editors : public test::Kordan6Editors
    {
    protected:
        // Builds the editor with the strip as its place and with the page, passing on extra
        // constructor arguments such as the ducker's channel, and then binds it as an editor's
        // opener does. An editor left unbound, like the one in the grid test, is not tied to the
        // tree.
        template <typename Editor, typename... Extra>
        std::unique_ptr<Editor> open (Strip& strip, Extra... extra)
        {
            auto editor = std::make_unique<Editor> (&strip, page, extra...);
            bind (*editor);
            return editor;
        }

        // A left-button press on c in c's own coordinates, with the press position equal to the
        // position and one click, so it reads as a press or a release without a drag. Unlike
        // mouseEventFor, it does not use the parent's coordinates.
        juce::MouseEvent pressOn (juce::Component& c, juce::Point<float> at)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                     juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                     at, now, 1, false);
        }

        test::TemporaryDocuments documents;
        // Three strips shared by the tests; the out12 ducker is opened from out12 with the
        // matching meter panel channel.
        Strip input1{id::Input1};
        Strip input2{id::Input2};
        Strip out12{id::Out12};
    };

    // Returns the components' bounds in the order given, each relative to its component's parent.
    // One EXPECT_EQ against an expected vector then checks a whole panel and prints both lists on
    // a mismatch.
    std::vector<juce::Rectangle<int>> boundsOf (std::initializer_list<juce::Component*> components)
    {
        std::vector<juce::Rectangle<int>> all;
        for (auto* c : components)
            all.push_back (c->getBounds());
        return all;
    }
} // namespace

// Fixes the editors' pixel layout. Each rectangle is in its parent's coordinates, so a knob's
// bounds are measured within its panel, not within the editor.
TEST_F (Editors, EachEditorLaysItsPanelsOverItsBackground)
{
    using R = juce::Rectangle<int>;
    auto compressor = open<CompressorComponent> (input1);
    auto expander = open<ExpanderComponent> (input1);
    auto ducker = open<DuckerComponent> (out12, DuckerMeterPanel::out12);
    auto equalizer = open<EqualizerComponent> (input1);

    // The compressor, expander and ducker share this layout, listed as level graph, threshold
    // handle, knobs panel and meters panel. The knobs panel starts at y 431 and is 138 high, so it
    // ends at 569, which is where the frame's status bar starts.
    const std::vector<R> dynamics{{92, 91, 588, 315}, {617, 82, 27, 310}, {0, 431, 752, 138}, {752, 54, 193, 515}};
    EXPECT_EQ (boundsOf ({&compressor->levelGraph(), &compressor->thresholdHandle(), &compressor->knobsPanel(),
                          &compressor->metersPanel()}),
               dynamics);
    EXPECT_EQ (boundsOf ({&expander->levelGraph(), &expander->thresholdHandle(), &expander->knobsPanel(),
                          &expander->metersPanel()}),
               dynamics);
    EXPECT_EQ (
        boundsOf ({&ducker->levelGraph(), &ducker->thresholdHandle(), &ducker->knobsPanel(), &ducker->metersPanel()}),
        dynamics);
    EXPECT_EQ (boundsOf ({&equalizer->bandsPanel(), &equalizer->metersPanel(), &equalizer->responseGraph()}),
               (std::vector<R>{{0, 451, 745, 118}, {745, 54, 200, 515}, {81, 112, 619, 329}}));

    // The on/off button, preset selector and status bar are reached through the
    // PluginBaseComponent base, for one dynamics editor and for the equalizer. The status bar
    // takes the last 24 of the frame's 593 rows.
    for (PluginBaseComponent* frame :
         {static_cast<PluginBaseComponent*> (compressor.get()), static_cast<PluginBaseComponent*> (equalizer.get())})
    {
        EXPECT_EQ (frame->getBounds(), R (0, 0, 945, 593));
        EXPECT_EQ (boundsOf ({&frame->onOffButton(), &frame->presetSelector(), &frame->statusBar()}),
                   (std::vector<R>{{38, 14, 25, 25}, {363, 14, 237, 25}, {0, 569, 945, 24}}));
    }

    auto& knobs = compressor->knobsPanel();
    EXPECT_EQ (boundsOf ({&knobs.thresholdKnob(), &knobs.ratioKnob(), &knobs.attackKnob(), &knobs.releaseKnob()}),
               (std::vector<R>{{90, 23, 112, 112}, {250, 23, 112, 112}, {410, 23, 112, 112}, {570, 23, 112, 112}}));
    auto& meters = compressor->metersPanel();
    EXPECT_EQ (boundsOf ({&meters.leftMeter(), &meters.middleMeter(), &meters.rightMeter(), &meters.gainKnob()}),
               (std::vector<R>{{34, 43, 13, 293}, {89, 43, 13, 293}, {145, 43, 13, 293}, {40, 399, 112, 112}}));
    auto& eqMeters = equalizer->metersPanel();
    EXPECT_EQ (boundsOf ({&eqMeters.inputMeter(), &eqMeters.outputMeter(), &eqMeters.gainKnob()}),
               (std::vector<R>{{44, 41, 13, 293}, {142, 41, 13, 293}, {44, 399, 112, 112}}));
    // band (1) is the second band row; its own bounds are in the bands panel's coordinates, and
    // its button and list are in the row's.
    auto& band = equalizer->bandsPanel().band (1);
    EXPECT_EQ (band.getBounds(), R (188, 0, 178, 118));
    EXPECT_EQ (boundsOf ({&band.enableButton(), &band.typeList()}),
               (std::vector<R>{{26, 31, 25, 25}, {26, 61, 125, 25}}));
}

// These properties are set before the editor opens, so binding picks them up as starting values;
// Active false must show as an unlit on/off button.
TEST_F (Editors, TheCompressorsControlsShareItsPropertiesAndItsMetersComputeTheirLevels)
{
    set ("Input1/Compressor/Threshold", -20.0);
    set ("Input1/Compressor/Active", false);
    set ("Input1/Compressor/Ratio", 3.6);
    auto editor = open<CompressorComponent> (input1);

    EXPECT_FALSE (editor->onOffButton().getToggleState());
    set ("Input1/Compressor/Active", true);
    EXPECT_TRUE (editor->onOffButton().getToggleState());

    auto& handle = editor->thresholdHandle();
    EXPECT_EQ (handle.getValue(), -20.0);
    // sendNotificationSync makes the handle's move reach the tree at once, so the property, the
    // threshold knob and the graph's line are all updated before the checks below.
    handle.setValue (-1.0, juce::sendNotificationSync);
    EXPECT_EQ (number ("Input1/Compressor/Threshold"), -1.0);
    EXPECT_EQ (editor->knobsPanel().thresholdKnob().getValue(), -1.0) << "the knob follows the handle";
    EXPECT_EQ (editor->levelGraph().getThreshold(), -1.0f) << "and so does the graph's line";

    // Holding the handle thickens the graph's line until it is let go.
    const juce::Point<float> onHandle (13.0f, static_cast<float> (handle.getBandTop() + 14));
    // A press 14 pixels below getBandTop lands on the handle's band and one 100 pixels below does
    // not; the line is active only between a press on the band and its release.
    handle.mouseDown (pressOn (handle, onHandle));
    EXPECT_TRUE (editor->levelGraph().isThresholdActive());
    handle.mouseUp (pressOn (handle, onHandle));
    EXPECT_FALSE (editor->levelGraph().isThresholdActive());
    handle.mouseDown (pressOn (handle, {13.0f, static_cast<float> (handle.getBandTop() + 100)}));
    EXPECT_FALSE (editor->levelGraph().isThresholdActive()) << "a press beside the handle grabs nothing";

    // With Makeup 4, Gain -6 and InLevel -20, the middle meter must read -6 - 4 = -10 and the
    // right meter -20 + -6 = -26. The ratio of 3.6 set earlier must be labelled 4:1.
    set ("Input1/Compressor/Makeup", 4.0);
    set ("Input1/Compressor/Gain", -6.0);
    set ("Input1/Compressor/InLevel", -20.0);
    EXPECT_EQ (editor->metersPanel().middleMeter().getLevel(), -10.0f) << "gain reduction without the make-up";
    EXPECT_EQ (editor->metersPanel().rightMeter().getLevel(), -26.0f) << "the output level";
    EXPECT_EQ (editor->knobsPanel().ratioKnob().getValueLabel()->getText(), "4:1")
        << "the ratio shown as the compressor's, rounded";
}

// Builds a meters panel by hand inside a TreePlace at Input1/Compressor, so its relative paths
// resolve there once bound. The middle meter's provider is given Gain and a property the tree
// lacks, and must rest at -60 rather than show a value from half its inputs. The right meter, fed
// InLevel and Gain through a + b, must still read -20 + -6 = -26.
TEST_F (Editors, AMeterWhoseProviderMissesALevelRestsOnItsFloor)
{
    test::TreePlace compressor ("Input1/Compressor");
    PluginInOutMetersPanel meters (
        ref::Path (id::InLevel, true), {ref::Path (id::Gain, true), ref::Path (juce::Identifier ("NoSuchLevel"), true)},
        {ref::Path (id::InLevel, true), ref::Path (id::Gain, true)}, meterImages ("editor_meter_level"),
        meterImages ("editor_meter_gain_reduction"), meterImages ("editor_meter_level"),
        providerOf ([] (float a, float b) { return a - b; }), providerOf ([] (float a, float b) { return a + b; }), {},
        {}, {}, ref::Path (id::Makeup, true), 20.0, "dB");
    // The panel is added before bind, because binding covers what is placed inside the identity.
    compressor.addAndMakeVisible (meters);
    bind (compressor);

    set ("Input1/Compressor/Gain", -6.0);
    set ("Input1/Compressor/InLevel", -20.0);
    EXPECT_EQ (meters.middleMeter().getLevel(), -60.0f);
    EXPECT_EQ (meters.rightMeter().getLevel(), -26.0f) << "the other meter is unaffected";
}

TEST_F (Editors, TheExpandersRatioStepsByWholeRatiosAsTheDeviceKeepsThem)
{
    auto editor = open<ExpanderComponent> (input1);
    auto& ratio = editor->knobsPanel().ratioKnob();
    ratio.setValue (2.4, juce::sendNotificationSync);
    EXPECT_EQ (ratio.getValue(), 2.0);
    EXPECT_EQ (number ("Input1/Expander/Ratio"), 2.0);
    EXPECT_EQ (ratio.getValueLabel()->getText(), "1:2");
    ratio.setValue (2.6, juce::sendNotificationSync);
    EXPECT_EQ (number ("Input1/Expander/Ratio"), 3.0);
    EXPECT_EQ (ratio.getValueLabel()->getText(), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e")));
}

// For each ducker channel, the meters panel's bitfield buttons, in child order, must name every
// trigger source except the strip the ducker sits on: the aux-in ducker, for example, offers no
// Aux in button. Then, on the out12 ducker, a click must change only the clicked button's bits in
// DuckerButtons.
TEST_F (Editors, TheDuckerOffersEveryTriggerButItsOwnStripAndClicksOnlyItsBits)
{
    struct Case
    {
        DuckerMeterPanel::eDuckerChannel channel;
        const char* strip;
        juce::StringArray buttons;
    };
    const Case cases[] = {
        {DuckerMeterPanel::auxIn, "AuxIn", {"Input 1", "Input 2", "Mobile in"}},
        {DuckerMeterPanel::mobileIn, "MobileIn", {"Input 1", "Input 2", "Aux in"}},
        {DuckerMeterPanel::out56, "Out56", {"Input 1", "Input 2", "Mobile in", "Aux in"}},
    };
    for (const auto& c : cases)
    {
        Strip strip{juce::Identifier (c.strip)};
        auto editor = open<DuckerComponent> (strip, c.channel);
        juce::StringArray shown;
        for (auto* child : editor->metersPanel().getChildren())
            if (auto* button = dynamic_cast<SorvikBitfieldButton*> (child))
                shown.add (button->getButtonText());
        EXPECT_EQ (shown, c.buttons) << c.strip;
    }

    auto editor = open<DuckerComponent> (out12, DuckerMeterPanel::out12);
    auto& panel = editor->metersPanel();
    // The value 0x04 alone lights the aux-in button, and clicking that button clears the bit,
    // leaving 0x00.
    set ("Out12/Ducker/DuckerButtons", 0x04);
    EXPECT_TRUE (panel.auxInButton().getToggleState()) << "one of a stereo source's bits lights it";
    test::click (panel.auxInButton());
    EXPECT_EQ (static_cast<int> (value ("Out12/Ducker/DuckerButtons").getValue()), 0x00);

    // Starting from 0xC0, a mobile-in click must give 0xF0, setting 0x30 and keeping 0xC0. A later
    // input-1 click adds 0x01, giving 0xF1.
    set ("Out12/Ducker/DuckerButtons", 0xC0);
    test::click (panel.mobileInButton());
    EXPECT_EQ (static_cast<int> (value ("Out12/Ducker/DuckerButtons").getValue()), 0xF0);
    test::click (panel.input1Button());
    EXPECT_EQ (static_cast<int> (value ("Out12/Ducker/DuckerButtons").getValue()), 0xF1)
        << "bits no button shows are kept";

    // The output meter combines the left level, the right level and the gain, and these three
    // values must bring it to -31.
    set ("Out12/Ducker/LeftLevel", -20.0);
    set ("Out12/Ducker/RightLevel", -30.0);
    set ("Out12/Ducker/Gain", -6.0);
    EXPECT_EQ (panel.outputMeter().getLevel(), -31.0f);
}

// The type list holds six filter types. Each item id is the device's type code plus one, since a
// JUCE combo box uses id 0 for no selection.
TEST_F (Editors, TheEqualizersBandRowsWriteTheirBandsAndFollowTheDevice)
{
    auto editor = open<EqualizerComponent> (input1);
    auto& band2 = editor->bandsPanel().band (1);
    auto& list = band2.typeList();
    EXPECT_EQ (list.getNumItems(), 6);
    EXPECT_EQ (list.getItemText (0), "Low cut");
    EXPECT_EQ (list.getItemId (0), 4) << "the device's code for a high-pass, plus one";

    // Selecting id 6 must write code 5 to the band's Type. Setting code 0 in the tree must select
    // id 1, shown as Low shelf.
    list.setSelectedId (6, juce::sendNotificationSync); // "Notch"
    EXPECT_EQ (static_cast<int> (value ("Input1/Equalizer/Channel2/Type").getValue()), 5);
    set ("Input1/Equalizer/Channel2/Type", 0);
    EXPECT_EQ (list.getText(), "Low shelf");

    // Enabled works both ways: the tree lights the button, and a click writes false back to the
    // tree.
    set ("Input1/Equalizer/Channel2/Enabled", true);
    EXPECT_TRUE (band2.enableButton().getToggleState());
    test::click (band2.enableButton());
    EXPECT_FALSE (static_cast<bool> (value ("Input1/Equalizer/Channel2/Enabled").getValue()));

    set ("Input1/Equalizer/Gain", 3.0);
    EXPECT_EQ (editor->metersPanel().gainKnob().getValue(), 3.0);
}

// The two thresholds differ so that the load shows. Saving Input1's -27 as Vocal and loading it on
// Input2 must replace -10 with -27, with nothing told through the dialogs.
TEST_F (Editors, APresetSavedForOneInputLoadsIntoTheOther)
{
    set ("Input1/Compressor/Threshold", -27.0);
    set ("Input2/Compressor/Threshold", -10.0);
    auto first = open<CompressorComponent> (input1);
    auto second = open<CompressorComponent> (input2);
    // Both selectors report through the same RecordedDialogs, whose told list must stay empty.
    test::RecordedDialogs dialogs;
    first->presetSelector().setDialogs (dialogs);
    second->presetSelector().setDialogs (dialogs);

    first->presetSelector().savePreset ("Vocal");
    EXPECT_EQ (first->presetSelector().getText(), "Vocal");
    second->presetSelector().updatePresetsList(); // another open window lists the folder again only when asked
    second->presetSelector().loadPreset ("Vocal");
    EXPECT_EQ (number ("Input2/Compressor/Threshold"), -27.0);
    EXPECT_TRUE (dialogs.told.isEmpty());
}

// An unbound equalizer is snapshotted at 1x and 2x, and the grid lines found along two cuts must
// sit at their scaled places with their scaled thickness. The 0 dB row at 276, for example, is a
// run of 2 pixels at 1x, and at 2x it starts at 552 and is 4 pixels long.
TEST_F (Editors, TheEqualizersGridLinesAreEquallyThickAtOneAndTwoTimesTheSize)
{
    // Unbound, the response graph draws nothing over the grid of the background.
    EqualizerComponent editor (&input1, page);
    editor.setSize (945, 593);

    struct Line
    {
        const char* name;
        int at, thickness; // in the editor's own pixels
    };
    // The zero line is the grid's one line drawn twice as thick, on purpose.
    const std::vector<Line> across{
        {"+20 dB", 112, 1}, {"+10 dB", 194, 1}, {"0 dB", 276, 2}, {"-10 dB", 358, 1}, {"-20 dB", 440, 1}};
    const std::vector<Line> upright{{"20 Hz", 81, 1},  {"100 Hz", 225, 1}, {"200 Hz", 287, 1}, {"1 kHz", 431, 1},
                                    {"2 kHz", 493, 1}, {"10 kHz", 637, 1}, {"20 kHz", 699, 1}};

    for (const int scale : {1, 2})
    {
        SCOPED_TRACE ("at " + std::to_string (scale) + "x");
        // Rendering with a scale factor multiplies the image's size by it, which is why every
        // expected place and thickness below is multiplied by scale.
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, static_cast<float> (scale));
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // A pixel counts as a line when its red, green and blue are each above 0x80.
        const auto isLine = [&] (int x, int y)
        {
            const auto c = pixels.getPixelColour (x, y);
            return c.getRed() > 0x80 && c.getGreen() > 0x80 && c.getBlue() > 0x80;
        };
        // The lit runs along a cut through the grid, clear of its labels: where each starts, and how long it is.
        const auto runs = [&] (bool down, int from, int to, int at)
        {
            std::map<int, int> found;
            // Walks along the cut, extending a run while pixels stay lit and recording each run's
            // start and length. Advancing to max (end, i + 1) steps past either a run or one unlit
            // pixel, so the loop always ends.
            for (int i = from * scale; i < to * scale;)
            {
                int end = i;
                while (end < to * scale && (down ? isLine (at * scale, end) : isLine (end, at * scale)))
                    ++end;
                if (end > i)
                    found[i] = end - i;
                i = std::max (end, i + 1);
            }
            return found;
        };
        // Rows are looked for down the column x 160, from y 100 to 460, and columns along the row
        // y 150, from x 70 to 720.
        const auto rows = runs (true, 100, 460, 160), columns = runs (false, 70, 720, 150);
        for (const auto& [cut, lines, found] : {std::tuple{"across", &across, &rows}, {"upright", &upright, &columns}})
        {
            // The counts must match as well, so an extra run or two runs merged into one fails
            // even when every expected line is found.
            EXPECT_EQ (found->size(), lines->size()) << cut;
            for (const auto& line : *lines)
            {
                const auto run = found->find (line.at * scale);
                ASSERT_NE (run, found->end()) << line.name << " is not where it belongs";
                EXPECT_EQ (run->second, line.thickness * scale) << line.name;
            }
        }
    }
}

// Drives ProcessorEditorWindows for one strip. Opening the same kind twice reuses the window and a
// closed window is built again. Resetting the windows object closes its windows and clears their
// graphs from the page's tick list before the tree is dropped.
TEST_F (Editors, AStripOpensOneWindowOfEachKindAndTheyCloseBeforeTheTreeGoes)
{
    auto windows = std::make_unique<ProcessorEditorWindows> (input1, page);
    windows->openCompressor ("Vocals");
    auto* compressor = windows->compressorWindow();
    ASSERT_NE (compressor, nullptr);
    EXPECT_EQ (compressor->getName(), "Compressor - Vocals");
    EXPECT_TRUE (compressor->isVisible());
    EXPECT_EQ (compressor->getContentComponent()->getBounds().getWidth(), 945);

    windows->openCompressor ("Vocals");
    EXPECT_EQ (windows->compressorWindow(), compressor) << "the open window comes to the front instead";
    auto* editor = dynamic_cast<CompressorComponent*> (compressor->getContentComponent());
    ASSERT_NE (editor, nullptr);
    set ("Input1/Compressor/Threshold", -33.0);
    EXPECT_EQ (editor->knobsPanel().thresholdKnob().getValue(), -33.0) << "the opener bound the editor";

    windows->openEqualizer ("Vocals");
    EXPECT_NE (windows->equalizerWindow(), nullptr);

    compressor->closeButtonPressed();
    // Closing completes through the message loop, so messages are pumped until the window is gone.
    EXPECT_TRUE (test::pumpUntil ([&] { return windows->compressorWindow() == nullptr; }));
    windows->openCompressor ("Vocals");
    EXPECT_NE (windows->compressorWindow(), nullptr) << "a closed window is built anew";

    // The strip goes first, as its page is taken down: its windows close, and the tree goes afterwards.
    juce::Component::SafePointer<juce::Component> equalizer (windows->equalizerWindow());
    windows.reset();
    // The SafePointer is null once the window has been deleted, which shows that the reset itself
    // closed it.
    EXPECT_EQ (equalizer.getComponent(), nullptr);
    EXPECT_EQ (page.distributor.size(), 0u) << "no graph is left on the page's tick list";
    data.root.reset();
    // Pumping after the tree is reset runs whatever is still queued while the fixture is alive.
    test::pumpMessages();
}
} // namespace sorvik::component
