#pragma once

#include "userdata/NativePath.h"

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
        files "*.dfu" (title and pattern as they are, in every language). chosen gets the
        file by the bytes that name it, or an empty path when the user cancelled. A new call
        replaces a chooser still open, whose answer then never comes.
    */
    virtual void choose (std::function<void (const platform::NativePath&)> chosen) = 0;

    /**
        The desktop's own file dialog where it has one (on Linux zenity or kdialog), else the
        program's window (FileChooserWindow): the framework's stand-in for a missing dialog
        would come without the program's title bar, close button and keyboard. Which of the two
        is decided when the user chooses, never when the chooser is made.
    */
    static std::unique_ptr<FirmwareFileChooser> makeSystemChooser();

    /** The program's window, whatever the desktop offers. */
    static std::unique_ptr<FirmwareFileChooser> makeWindowChooser();
};
} // namespace sorvik::component
