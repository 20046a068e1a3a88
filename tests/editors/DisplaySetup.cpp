#include <X11/Xlib.h>

namespace
{
/**
    Editor windows go on the display: Xlib must be thread-safe and must not end the run over an error the framework
    expects (it installs this itself only in an application). Done before main, so before the framework starts.
*/
[[maybe_unused]] const bool displayReady = []
{
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    return true;
}();
} // namespace
