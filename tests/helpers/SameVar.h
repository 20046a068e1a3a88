#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace sorvik::test
{
/**
    Whether two values are the same in every respect that JSON can tell: kind, type of number (int, int64 or double,
    and the sign of a zero), text, elements, and members with their names and order. Objects are compared by what they
    hold, not by identity.
*/
inline bool sameVar (const juce::var& a, const juce::var& b)
{
    if (a.isVoid() || b.isVoid())
        return a.isVoid() && b.isVoid();
    if (a.isBool() || b.isBool())
        return a.isBool() && b.isBool() && static_cast<bool> (a) == static_cast<bool> (b);
    if (a.isInt() || b.isInt())
        return a.isInt() && b.isInt() && static_cast<int> (a) == static_cast<int> (b);
    if (a.isInt64() || b.isInt64())
        return a.isInt64() && b.isInt64() && static_cast<juce::int64> (a) == static_cast<juce::int64> (b);
    if (a.isDouble() || b.isDouble())
    {
        const auto x = static_cast<double> (a), y = static_cast<double> (b);
        return a.isDouble() && b.isDouble() && x == y && std::signbit (x) == std::signbit (y);
    }
    if (a.isString() || b.isString())
        return a.isString() && b.isString() && a.toString() == b.toString();
    if (const auto* x = a.getArray())
    {
        const auto* y = b.getArray();
        if (y == nullptr || x->size() != y->size())
            return false;
        for (int i = 0; i < x->size(); ++i)
            if (! sameVar (x->getReference (i), y->getReference (i)))
                return false;
        return true;
    }
    auto *x = a.getDynamicObject(), *y = b.getDynamicObject();
    if (x == nullptr || y == nullptr)
        return false;
    const auto &mine = x->getProperties(), &theirs = y->getProperties();
    if (mine.size() != theirs.size())
        return false;
    for (int i = 0; i < mine.size(); ++i)
        if (mine.getName (i) != theirs.getName (i) || ! sameVar (mine.getValueAt (i), theirs.getValueAt (i)))
            return false;
    return true;
}
} // namespace sorvik::test
