#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tonvane::snapshot
{
/** One picture the tool renders: a component built afresh, drawn at its own size. */
struct Scene
{
    juce::String name;
    juce::String description;
    std::function<std::unique_ptr<juce::Component>()> build;
    /** Built only where a display exists (some framework windows measure the screen). */
    bool needsDisplay = false;
};

/** Every scene, in the order they were registered. */
std::vector<Scene>& scenes();

/**
    A folder of the run's own below the temporary folder, its name beginning with prefix,
    removed with what it holds when the run ends. Its name is made and taken in one step
    (mkdtemp): another run of the tool, or of the tests, may start at the same moment.
*/
juce::File runFolder (const std::string& prefix);

/**
    Adds a scene when the program starts. A file of scenes holds one static object per scene:

        const SceneRegistration meters { "meters", "the bar meters at rest and lit", [] { return ...; } };
*/
struct SceneRegistration
{
    SceneRegistration (juce::String name, juce::String description,
                       std::function<std::unique_ptr<juce::Component>()> build, bool needsDisplay = false);
};

/**
    A board for galleries: the window background, titled sections, and the components of
    each section laid out left to right with a small caption under each.
*/
class Board : public juce::Component
{
public:
    explicit Board (int width);

    /** Starts a new section under the ones before it. */
    void section (const juce::String& title);

    /** Adds an owned component of the given size to the current section; returns it. */
    template <typename T>
    T& add (std::unique_ptr<T> component, int width, int height, const juce::String& caption = {})
    {
        auto& ref = *component;
        place (std::move (component), width, height, caption);
        return ref;
    }

    /** Sets the board's height to what its sections take. */
    void finish();

    void paint (juce::Graphics& g) override;

private:
    void place (std::unique_ptr<juce::Component> component, int width, int height, const juce::String& caption);

    struct Text
    {
        juce::String text;
        juce::Rectangle<int> area;
        bool title;
    };

    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<Text> texts;
    int cursorX = 0, cursorY = 0, rowHeight = 0;
};
} // namespace tonvane::snapshot
