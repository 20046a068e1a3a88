#include <X11/Xlib.h>

namespace sorvik::test
{
void prepareXlib()
{
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
} // namespace sorvik::test
