#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>

namespace sorvik::update
{
/** How long the update service waits for the server. Every wait is bounded. */
struct ServerTimeouts
{
    std::chrono::milliseconds connect{5000}; // to open the connection
    std::chrono::milliseconds read{10000};   // for each piece of an answer
    std::chrono::milliseconds answer{15000}; // for the whole of a query or a download page
};

/**
    Where the update server is and whom to trust. The base address is a site root
    written with a trailing "/" and must be https: the client refuses anything else.
    Certificates are always verified, against the system's trusted authorities or,
    for tests and the emulated server only, against the one authority in caFile.
*/
struct ServerConfig
{
    juce::String baseUrl;
    juce::File caFile;
    ServerTimeouts timeouts;
};

/**
    The maker's update server: the program's own base address, which no setting changes.
    Only the program itself points the service elsewhere (overrideServerConfig).
*/
inline const juce::String makersBaseUrl{"https://update.sorvik.com/"};

/** The configuration in force: the override when one is set, else the maker's server with the system's authorities. */
ServerConfig serverConfig();

/** Points the update service at another server (tests, the emulated server); nullopt goes back to the maker's server.
 */
void overrideServerConfig (std::optional<ServerConfig> config);
} // namespace sorvik::update
