/*
 * Keeps one process-wide override behind a mutex; serverConfig returns a copy of it when set, else
 * the maker's base address with an empty caFile and default timeouts.
 */
#include "ServerConfig.h"

#include <mutex>

namespace sorvik::update
{
namespace
{
    std::mutex overrideMutex;
    std::optional<ServerConfig> overridden;
} // namespace

ServerConfig serverConfig()
{
    {
        std::lock_guard lock (overrideMutex);
        if (overridden)
            return *overridden;
    }
    ServerConfig c;
    c.baseUrl = makersBaseUrl;
    return c;
}

void overrideServerConfig (std::optional<ServerConfig> config)
{
    std::lock_guard lock (overrideMutex);
    overridden = std::move (config);
}
} // namespace sorvik::update
