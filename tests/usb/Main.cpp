// The platform tests need umockdev's preload library, which fakes /sys, /dev and the
// device nodes' ioctls; without it they start themselves again with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    const char* preload = std::getenv ("LD_PRELOAD");
    if (preload == nullptr || std::strstr (preload, "libumockdev-preload") == nullptr)
    {
        std::string value = "libumockdev-preload.so.0";
        if (preload != nullptr && *preload != '\0')
            value += std::string (":") + preload;
        setenv ("LD_PRELOAD", value.c_str(), 1);
        execv ("/proc/self/exe", argv);
        std::perror ("restarting under umockdev");
        return 1;
    }
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
