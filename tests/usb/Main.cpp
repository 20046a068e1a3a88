// The platform tests need umockdev's preload library, which fakes /sys, /dev and the
// device nodes' ioctls; without it they start themselves again with it.
//
// umockdev keeps its test bed, UNIX sockets included, under TMPDIR. A socket's path may
// not pass 108 bytes, so the test bed goes into a short private folder of its own (not
// the build folder, whose path depends on where the checkout lies), removed at the end.
#include "tools/usbbed/UmockdevHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class PrivateTemporaryFolder
{
public:
    PrivateTemporaryFolder()
    {
        char pattern[] = "/tmp/tonvane-usb-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
        {
            std::perror ("making the test bed's folder");
            std::exit (1);
        }
        path = pattern;
        setenv ("TMPDIR", path.c_str(), 1);
    }

    ~PrivateTemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

private:
    std::string path;
};
} // namespace

int main (int argc, char** argv)
{
    testing_support::UmockdevHost::joinTestBeds (argv);
    const PrivateTemporaryFolder folder;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
