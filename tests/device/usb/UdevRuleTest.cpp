/*
 * Reads the udev rules file from the source tree and checks that it matches on the vendor id the
 * program uses, printed as udev writes it.
 */
#include "device/DeviceConfigurations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

TEST (UdevRule, namesTheMakersVendorId)
{
    std::ifstream file (std::string (TONVANE_SOURCE_DIR) + "/device/udev/70-sorvik-kordan.rules");
    ASSERT_TRUE (file.good());
    std::stringstream text;
    text << file.rdbuf();
    char vendor[32];
    // %04x gives four zero-padded lowercase hex digits, the form the rule's idVendor attribute
    // takes.
    std::snprintf (vendor, sizeof vendor, "ATTR{idVendor}==\"%04x\"", SRK::sorvikVendorId);
    EXPECT_NE (text.str().find (vendor), std::string::npos) << "the rule and the program must agree on the vendor id";
}
