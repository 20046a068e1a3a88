#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace sorvik
{
/** The application's one window. Closing it quits for now. */
class MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& name);
    void closeButtonPressed() override;
};
} // namespace sorvik
