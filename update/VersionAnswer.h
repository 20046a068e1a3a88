#pragma once

#include "UpdateTypes.h"

#include "userdata/OutsideJson.h"

#include <string_view>

namespace sorvik::update
{
/** A version answer is a few dozen bytes of flat JSON; these limits are far beyond any. */
inline constexpr outside::JsonLimits versionAnswerLimits{64 * 1024, 16, 256};

/**
    Reads the update server's answer to a version query into result. An answer counts only with a 2xx status and a
    body that holds "ID", "MD5" and "version" (anywhere, inside other words too) and is a JSON object within the
    limits above. Of its members, "ID", "version" and "MD5" (names exactly so) are taken: a string as it is, a whole
    number within 32 bits as its decimal text; any other "ID" empties the identifier, any other "version" or "MD5"
    leaves the field as it was. Returns whether the answer counted; result changes only when it did.
*/
bool readVersionAnswer (int status, std::string_view body, tSwData& result);
} // namespace sorvik::update
