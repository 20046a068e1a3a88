#include "VersionAnswer.h"

#include "userdata/OutsideText.h"

#include <limits>
#include <optional>

namespace sorvik::update
{
namespace
{
    /** A JSON value as the text of a field: strings as they are, whole numbers in 32 bits as decimals. */
    std::optional<juce::String> fieldText (const juce::var& v)
    {
        if (v.isString())
            return v.toString();
        if (v.isInt())
            return juce::String (static_cast<int> (v));
        if (v.isInt64())
        {
            const auto n = static_cast<juce::int64> (v);
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return juce::String (n);
        }
        return std::nullopt;
    }
} // namespace

bool readVersionAnswer (int status, std::string_view body, tSwData& result)
{
    // An error page is no answer, whatever it holds.
    if (status < 200 || status > 299 || body.empty())
        return false;
    for (const char* word : {"ID", "MD5", "version"})
        if (body.find (word) == std::string_view::npos)
            return false;

    juce::var json;
    if (outside::readJson (outside::textFromBytes (body), versionAnswerLimits, json).failed())
        return false;
    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return false;

    // Only these three fields change.
    std::optional<juce::String> id, version, md5;
    for (const auto& property : object->getProperties())
    {
        const auto name = property.name.toString();
        const auto text = fieldText (property.value);
        if (name == "ID")
            id = text.value_or (juce::String());
        else if (name == "version" && text)
            version = text;
        else if (name == "MD5" && text)
            md5 = text;
    }
    result.ID = id.value_or (result.ID);
    result.version = version.value_or (result.version);
    result.MD5 = md5.value_or (result.MD5);
    return true;
}
} // namespace sorvik::update
