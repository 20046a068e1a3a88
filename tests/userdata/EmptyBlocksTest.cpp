// The framework's byte copies of an empty block, as the program makes them (a link's
// address set, a record kept by assignment, a block compared or filled). An empty block
// holds a null pointer; the framework handed it to the C library's memcpy, memset and
// memcmp, which the sanitizer build stops at. Every call here must go through.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>

namespace
{
TEST (EmptyBlocks, copiesComparisonsAndFillsOfNothingGoThroughAndKeepTheValues)
{
    const struct
    {
        const char* call;
        std::function<bool()> run;
    } calls[] = {
        {"an address assigned over another, as a link's is set",
         []
         {
             juce::URL link ("https://www.sorvik.com/");
             link = juce::URL::createWithoutParsing ("mailto:support@sorvik.com?subject=Tonvane&body=");
             return link.toString (true) == "mailto:support@sorvik.com?subject=Tonvane&body=";
         }},
        {"an empty address assigned",
         []
         {
             juce::URL link ("https://www.sorvik.com/");
             link = juce::URL();
             return link.isEmpty();
         }},
        {"an empty block assigned",
         []
         {
             juce::MemoryBlock kept ("abc", 3), empty;
             kept = empty;
             return kept.isEmpty();
         }},
        {"an empty block replaced with nothing",
         []
         {
             juce::MemoryBlock block;
             block.replaceAll ("", 0);
             return block.isEmpty();
         }},
        {"empty blocks compared",
         []
         {
             const juce::MemoryBlock a, b;
             return a == b && ! (a != b) && a.matches ("", 0);
         }},
        {"an empty block filled",
         []
         {
             juce::MemoryBlock block;
             block.fillWith (0x5A);
             return block.isEmpty();
         }},
    };
    for (const auto& c : calls)
        EXPECT_TRUE (c.run()) << c.call;
}
} // namespace
