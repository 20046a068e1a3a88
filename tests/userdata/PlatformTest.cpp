/*
 * Checks that a locale name yields its lowercase language code, and that C, POSIX, empty and
 * path-like names fall back to en.
 */
#include "userdata/Platform.h"

#include <gtest/gtest.h>

namespace sorvik::platform
{
TEST (Platform, TakesTheLanguageCodeOutOfALocaleName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"zh_CN", "zh"}, {"fr", "fr"},      {"EN-us", "en"}, {"sr@latin", "sr"},
        {"C", "en"},           {"POSIX", "en"}, {"C.UTF-8", "en"}, {"", "en"},      {"../../x", "en"},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ (languageCodeFromLocaleName (locale), code) << locale;
}
} // namespace sorvik::platform
