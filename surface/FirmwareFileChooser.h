#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace sorvik::component
{
/**
    Asks the user for a firmware file without waiting for the answer, which comes later
    on the message thread. The pages reach the system's file dialog only through this,
    so that tests can answer in its place.
*/
class FirmwareFileChooser
{
public:
    virtual ~FirmwareFileChooser() = default;

    /**
        Opens the chooser: title "Select firmware file...", the user's documents folder,
        files "*.dfu". chosen gets the file, or File() when the user cancelled. A new call
        replaces a chooser still open, whose answer then never comes.
    */
    virtual void choose (std::function<void (const juce::File&)> chosen) = 0;

    /** The system's file dialog. */
    static std::unique_ptr<FirmwareFileChooser> makeSystemChooser();
};
} // namespace sorvik::component
