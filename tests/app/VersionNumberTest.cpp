/*
 * Tests that IsVersionNumberHigher accepts only three dot-separated decimal parts and is true only
 * when the candidate is strictly higher, and that versionText joins three numbers.
 */
#include "app/userdata/VersionNumber.h"

#include <gtest/gtest.h>

namespace
{
TEST (VersionNumber, comparesPartByPartAsNumbersAndOnlyStrictlyHigherCounts)
{
    // One row per comparison: the reference, the candidate and whether the candidate should count
    // as higher.
    const struct
    {
        const char* reference;
        const char* candidate;
        bool higher;
    } cases[] = {
        {"1.0.6", "1.0.10", true}, // numeric, not text order
        {"1.0.6", "1.0.7", true},   {"1.0.6", "1.1.0", true},  {"1.0.6", "2.0.0", true},  {"1.0.9", "1.1.0", true},
        {"1.0.6", "1.0.6", false},  {"1.0.6", "1.0.5", false}, {"1.0.6", "0.9.9", false}, {"0.0.0", "0.0.1", true},
        {"1.2.3", "1.2.03", false}, // leading zeros read as the same number
    };
    for (const auto& c : cases)
        EXPECT_EQ (sorvik::IsVersionNumberHigher (c.reference, c.candidate), c.higher)
            << c.reference << " vs " << c.candidate;
}

TEST (VersionNumber, aMalformedTextOnEitherSideIsNeverHigher)
{
    // Each bad text is tried against the widest gap on both sides, so only its malformed form can
    // make the result false.
    for (const char* bad :
         {"", "1.0", "1.0.6.1", "1..2", "1.0.", ".1.0", "1.0.x", "1.-1.0", " 1.0.6", "1.0.9999999999"})
    {
        EXPECT_FALSE (sorvik::IsVersionNumberHigher (bad, "9.9.9")) << '"' << bad << '"';
        EXPECT_FALSE (sorvik::IsVersionNumberHigher ("0.0.0", bad)) << '"' << bad << '"';
    }
}

TEST (VersionNumber, versionTextIsPlainDecimalJoinedByPoints)
{
    EXPECT_EQ (sorvik::versionText (1, 0, 6), "1.0.6");
    // Each part is written in full decimal, without padding.
    EXPECT_EQ (sorvik::versionText (12, 10, 65535), "12.10.65535");
}
} // namespace
