#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace sorvik::outside
{
/** How much JSON from outside may hold. */
struct JsonLimits
{
    std::size_t maximumBytes; // of the whole text, as UTF-8
    int maximumNesting;       // objects and arrays inside one another; the outermost is the first
    int maximumMembers;       // of one object (the framework's objects look at every member to find or add one)
    /**
        Of all objects together: each member's name goes into the framework's pool of names, which moves every name
        after it to make room for a new one.
    */
    int maximumTotalMembers = 1 << 30;
};

/**
    Reads JSON that came from outside the program (a preset file, an answer of the update server). It takes what the
    framework's parser (juce::JSON::parse) takes and gives the same values: a top-level object or array (text of
    white space only gives void), member names in double quotes, string values in double or single quotes with the
    parser's escapes (an unknown escape stands for its character), whole numbers as int or, beyond 31 bits, int64,
    numbers with a point or an exponent as double, a minus that may stand apart from its digits, a comma before a
    closing bracket, a later member of the same name replacing the value of the earlier one, and whatever follows the
    top-level value left unread.

    Unlike the framework's parser it never recurses deeper than the limit, never gathers more digits than its integers
    hold and never reads past the text: it refuses text longer than maximumBytes, objects and arrays nested deeper
    than maximumNesting, an object of more than maximumMembers members (a megabyte of them took seconds), more than
   maximumTotalMembers members in all, a number with
   more than 18 digits before its point or more than 9 in its exponent, and a minus that no digit follows (on which the
   framework's parser reads a character past the text). It also refuses the escape \u0000, as that parser does. Where
   that parser would keep the two halves of a surrogate pair written as two \u escapes, this reader gives their
   character, and U+FFFD for a half without its partner.

    On failure result is void and the message says what was refused and where.
*/
juce::Result readJson (const juce::String& text, const JsonLimits& limits, juce::var& result);
} // namespace sorvik::outside
