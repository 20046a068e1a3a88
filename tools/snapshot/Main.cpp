// tonvane-snapshot: renders scenes into PNG files, at 1x (NAME.png) and 2x (NAME@2x.png),
// with the application's look and feel. Scenes that hold framework windows need a display:
// run it under xvfb-run -a on a machine without one.
//
//   tonvane-snapshot [--list] [--scale 1|2|both] OUTPUT_DIR [SCENE...]

#include "Scene.h"

#include "ui/LookAndFeel.h"

#include <X11/Xlib.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: tonvane-snapshot [--list] [--scale 1|2|both] OUTPUT_DIR [SCENE...]\n";
    return 2;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Renders one scene; false (with a message) when it cannot be built or written. */
bool render (const tonvane::snapshot::Scene& scene, const juce::File& folder, const std::vector<float>& scales)
{
    if (scene.needsDisplay && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << scene.name << ": skipped, it needs a display (run under xvfb-run -a)\n";
        return true;
    }

    auto component = scene.build();
    if (component == nullptr || component->getBounds().isEmpty())
    {
        std::cerr << scene.name << ": the scene built nothing to draw\n";
        return false;
    }

    for (float scale : scales)
    {
        const auto image = component->createComponentSnapshot (component->getLocalBounds(), true, scale);
        const auto file = folder.getChildFile (scene.name + (scale > 1.0f ? "@2x.png" : ".png"));
        if (! writePng (image, file))
        {
            std::cerr << scene.name << ": cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        std::cout << file.getFullPathName() << "\n";
    }
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    // Framework windows under a display: Xlib must be thread-safe and must not end the
    // program over an error the framework expects (it installs this itself only in an app).
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    juce::ScopedJuceInitialiser_GUI juce;
    sorvik::TNLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    std::vector<float> scales{1.0f, 2.0f};
    juce::StringArray arguments;
    bool list = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--list")
            list = true;
        else if (argument == "--scale" && i + 1 < argc)
        {
            const juce::String value (argv[++i]);
            scales = value == "1" ? std::vector{1.0f} : value == "2" ? std::vector{2.0f} : std::vector{1.0f, 2.0f};
        }
        else if (argument.startsWith ("-"))
            return usage();
        else
            arguments.add (argument);
    }

    int result = 0;
    if (list)
    {
        for (const auto& scene : tonvane::snapshot::scenes())
            std::cout << scene.name << "\t" << scene.description << "\n";
    }
    else if (arguments.isEmpty())
    {
        result = usage();
    }
    else
    {
        const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]);
        if (! folder.createDirectory())
        {
            std::cerr << "cannot create " << folder.getFullPathName() << "\n";
            result = 1;
        }

        const juce::StringArray wanted (arguments.begin() + 1, arguments.size() - 1);
        for (const auto& name : wanted)
            if (std::none_of (tonvane::snapshot::scenes().begin(), tonvane::snapshot::scenes().end(),
                              [&] (const auto& scene) { return scene.name == name; }))
            {
                std::cerr << "no scene named " << name << " (see --list)\n";
                result = 1;
            }

        for (const auto& scene : tonvane::snapshot::scenes())
            if (result == 0 && (wanted.isEmpty() || wanted.contains (scene.name)))
                if (! render (scene, folder, scales))
                    result = 1;
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return result;
}
