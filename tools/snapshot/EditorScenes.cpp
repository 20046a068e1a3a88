// The processor editors over an emulated Kordan 6, each with a loaded preset and some seconds of live levels.

#include "EmulatedKordan6Page.h"
#include "Scene.h"

#include "tree/Binding.h"
#include "ui/ComponentIdentity.h"
#include "ui/editors/DuckerComponent.h"
#include "ui/editors/DynamicsEditors.h"
#include "ui/editors/EqualizerComponent.h"
#include "userdata/Platform.h"
#include "userdata/presets/PresetFile.h"

namespace tonvane::snapshot
{
namespace
{
    using namespace sorvik;
    using namespace sorvik::component;

    /** A channel strip's place in the tree, as the strip that opens an editor stands there. */
    class StripPlace : public ref::ComponentIdentity<ref::Identity>
    {
    public:
        // The path is Main followed by the strip, for example Main then Input1 for the compressor
        // scenes.
        explicit StripPlace (const juce::Identifier& strip)
            : ComponentIdentity (ref::Path ({id::Main, strip}, false))
        {
        }
    };

    /**
        An editor as its window shows it, over an emulated Kordan 6 page, its presets in a folder of the scene's own
        (never the user's documents).
    */
    class EditorScene : public juce::Component
    {
    public:
        // Members are built in declaration order, so the page, the place and the fresh documents
        // folder all exist before the body runs.
        EditorScene (const juce::Identifier& strip, const char* presetTag)
            : place (strip)
            , tag (presetTag)
        {
            // For the scene's life, presets are read and written below this temporary folder
            // instead of the user's documents.
            platform::overrideUserDocumentsDirectory (documents);
            // The preset folder sits below the overridden documents folder at
            // SORVIK/KORDAN6/Presets.
            presetFolder = documents.getChildFile ("SORVIK/KORDAN6/Presets");
            presetFolder.createDirectory();
        }

        ~EditorScene() override
        {
            // The editor is destroyed first, while the documents override and the preset folder
            // still stand.
            editor.reset();
            platform::overrideUserDocumentsDirectory ({});
            // Removes the scene's folder along with every preset written into it.
            documents.deleteRecursively();
        }

        /** Writes a preset file of the editor's kind with the given payload, as if the user had saved it. */
        void writePreset (const juce::String& name, const juce::String& payloadJson)
        {
            // For the name "Vocal" and the tag "compressor", this writes Vocal.compressor.preset
            // holding {"name": "Vocal", "presetVersion": 2, "payload": ...}.
            presetFolder.getChildFile (name + "." + tag + ".preset")
                .replaceWithText ("{\"name\": \"" + name + "\", \"presetVersion\": 2, \"payload\": " + payloadJson +
                                  "}");
        }

        /** Shows the editor, binds it, loads the preset and plays some seconds of the interface. */
        void show (std::unique_ptr<PluginBaseComponent> built, const juce::String& preset, int milliseconds)
        {
            editor = std::move (built);
            addAndMakeVisible (*editor);
            // The scene takes the editor's size, so the window showing it fits the editor.
            setSize (editor->getWidth(), editor->getHeight());
            // Bound to the page's tree before the preset is loaded and the page runs, so the
            // controls are attached when those set values.
            tree::bindPropertiesToComponents (editor.get(), page.data.root.get());
            editor->presetSelector().loadPreset (preset);
            // run() advances 20 ms at a time, so 8000 ms is 400 periods and 2000 ms is 100.
            page.run (milliseconds);
        }

        // Declared first, so it is built before, and destroyed after, the place and the editor
        // that use it.
        EmulatedKordan6Page page;
        StripPlace place;
        std::unique_ptr<PluginBaseComponent> editor;

    private:
        juce::String tag;
        // Each scene gets a new folder in the temp directory, named by a new UUID, so two scenes
        // do not share one preset folder.
        const juce::File documents = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                         .getChildFile ("tonvane-snapshot-" + juce::Uuid().toString());
        juce::File presetFolder;
    };

    /** A dynamics editor of the strip, its graph on the page's clock, with the preset loaded and 8 s of levels. */
    template <typename Editor, typename... Extra>
    std::unique_ptr<EditorScene> dynamicsScene (const juce::Identifier& strip, const char* tag,
                                                const juce::String& preset, const juce::String& payloadJson,
                                                Extra... extra)
    {
        auto scene = std::make_unique<EditorScene> (strip, tag);
        scene->writePreset (preset, payloadJson);
        // The editor is given the strip's place and the page, followed by any extra arguments such
        // as the ducker's meter panel.
        auto editor = std::make_unique<Editor> (&scene->place, scene->page, extra...);
        // The graph reads time from the page, which moves only in run(), so the 8 s of levels do
        // not wait on the wall clock; the lambda holds a reference to the page, which the scene
        // keeps until after the editor is reset.
        editor->levelGraph().setClock ([&page = scene->page] { return page.millisecondCounter(); });
        scene->show (std::move (editor), preset, 8000);
        return scene;
    }

    // Shared by the plain compressor scene and the held-threshold scene.
    std::unique_ptr<EditorScene> compressorOfInput1()
    {
        return dynamicsScene<CompressorComponent> (id::Input1, "compressor", "Vocal",
                                                   R"({"Active": true, "Threshold": -30.0, "Ratio": 4.0, "Attack": 10,
                                                       "Release": 180, "Makeup": 6.0})");
    }

    std::unique_ptr<juce::Component> compressorScene()
    {
        return compressorOfInput1();
    }

    std::unique_ptr<juce::Component> heldThresholdScene()
    {
        // The same scene as the plain compressor, changed after its 8 s of levels.
        auto scene = compressorOfInput1();
        // As while the user holds the threshold handle.
        dynamic_cast<CompressorComponent&> (*scene->editor).levelGraph().setThresholdActive (true);
        return scene;
    }

    std::unique_ptr<juce::Component> expanderScene()
    {
        // An expander of input 2, with its own tag, so its preset file is named "Room
        // gate.expander.preset".
        return dynamicsScene<ExpanderComponent> (id::Input2, "expander", "Room gate",
                                                 R"({"Active": true, "Threshold": -28.0, "Ratio": 2,
                                                     "Reduction": 24.0, "Attack": 5, "Release": 250})");
    }

    std::unique_ptr<juce::Component> duckerScene()
    {
        // Duckers take one extra constructor argument, the meter panel, which dynamicsScene
        // forwards.
        return dynamicsScene<DuckerComponent> (id::Out12, "ducker", "Talkover",
                                               R"({"Active": true, "Threshold": -35.0, "GainReduction": 12.0,
                                                   "Attack": 20, "Release": 1500, "DuckerButtons": 1})",
                                               DuckerMeterPanel::out12);
    }

    std::unique_ptr<juce::Component> auxDuckerScene()
    {
        // The same editor type as the Out 1/2 ducker, on the Aux in strip with its own meter panel
        // and preset.
        return dynamicsScene<DuckerComponent> (id::AuxIn, "ducker", "Music bed",
                                               R"({"Active": true, "Threshold": -40.0, "GainReduction": 20.0,
                                                   "Attack": 5, "Release": 800, "DuckerButtons": 3})",
                                               DuckerMeterPanel::auxIn);
    }

    std::unique_ptr<juce::Component> equalizerScene()
    {
        // Built by hand rather than through dynamicsScene, so no graph clock is set and the page
        // runs for only 2 s.
        auto scene = std::make_unique<EditorScene> (id::Input1, "equalizer");
        scene->writePreset ("Voice", R"({"Active": true, "Gain": -2.0,
            "Channel1": {"Enabled": true, "Frequency": 80, "Type": 3, "Gain": 0.0, "Q": 0.707},
            "Channel2": {"Enabled": true, "Frequency": 250, "Type": 0, "Gain": -4.0, "Q": 0.8},
            "Channel3": {"Enabled": true, "Frequency": 3000, "Type": 2, "Gain": 5.0, "Q": 1.4},
            "Channel4": {"Enabled": false, "Frequency": 10000, "Type": 1, "Gain": 3.0, "Q": 0.7}})");
        auto editor = std::make_unique<EqualizerComponent> (&scene->place, scene->page);
        // The reference is taken before the move: only the unique_ptr moves, the editor it owns
        // stays where it is, so graph remains valid.
        auto& graph = editor->responseGraph();
        scene->show (std::move (editor), "Voice", 2000);
        // A band being worked on: its tip beside it.
        graph.tip (2).showBeside (graph.handle (2).getBounds());
        return scene;
    }

    // The names use '-', which the scene test turns into '_' for its test names.
    const SceneRegistration compressor{
        "editor-compressor", "the compressor of input 1 with a loaded preset and live levels", compressorScene};
    const SceneRegistration heldThreshold{"editor-compressor-threshold-held",
                                          "the compressor of input 1 while its threshold handle is held",
                                          heldThresholdScene};
    const SceneRegistration expander{"editor-expander", "the expander of input 2 with a loaded preset and live levels",
                                     expanderScene};
    const SceneRegistration ducker{"editor-ducker", "the ducker of Out 1/2 with a loaded preset and live levels",
                                   duckerScene};
    const SceneRegistration auxDucker{"editor-ducker-aux", "the ducker of Aux in: no Aux in trigger", auxDuckerScene};
    const SceneRegistration equalizer{"editor-equalizer",
                                      "the equaliser of input 1 with a loaded preset, one band off, one tip shown",
                                      equalizerScene};
} // namespace
} // namespace tonvane::snapshot
