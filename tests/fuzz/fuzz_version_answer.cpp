// Answers to a version query as a hostile update server may send them: read into the
// release record, whose version text is then compared as the update check compares it.
#include "update/VersionAnswer.h"
#include "update/VersionNumber.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace sorvik::update;
    tSwData release;
    release.ID = "earlier";
    release.version = "1.2.3";
    release.MD5 = "0123456789abcdef0123456789abcdef";
    const auto before = release;

    if (! readVersionAnswer (200, {reinterpret_cast<const char*> (data), size}, release))
    {
        if (release.ID != before.ID || release.version != before.version || release.MD5 != before.MD5)
            std::abort(); // a refused answer changes nothing
        return 0;
    }

    // The update check keeps what an accepted answer gave, by assignment.
    tSwData kept;
    kept = release;
    if (kept.ID != release.ID || kept.version != release.version || kept.MD5 != release.MD5)
        std::abort();

    // Versions are ordered: none is higher than itself, and of two the higher is only one.
    const auto& version = release.version;
    if (isVersionNumberHigher (version, version) ||
        (isVersionNumberHigher (before.version, version) && isVersionNumberHigher (version, before.version)))
        std::abort();
    return 0;
}
