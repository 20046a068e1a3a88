#include "app/XlibSetup.h"

namespace
{
// Editor and wizard windows go on the display. Xlib is prepared before main, so before any
// test environment has the framework open the display.
[[maybe_unused]] const bool xlibReady = []
{
    sorvik::test::prepareXlib();
    return true;
}();
} // namespace
