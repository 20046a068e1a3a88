#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace sorvik::update
{
/** The MD5 digest of data fed in pieces, as the update server states it for each file. */
class Md5
{
public:
    Md5();
    ~Md5();

    Md5 (const Md5&) = delete;
    Md5& operator= (const Md5&) = delete;

    void add (const void* data, std::size_t size);
    /** The digest as 32 lower-case hexadecimal digits; ends the computation. */
    juce::String finish();

    static juce::String of (const void* data, std::size_t size);

private:
    struct Context;
    std::unique_ptr<Context> context;
};

/** True for 32 hexadecimal digits, either case. */
bool isMd5Text (const juce::String& text);

/** Two digests are the same, letter case ignored; a text that is no digest matches nothing. */
bool sameMd5 (const juce::String& a, const juce::String& b);
} // namespace sorvik::update
