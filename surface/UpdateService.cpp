/*
 * Makes each page's update service through one shared factory, which by default builds a
 * ServerUpdateService.
 */
#include "surface/UpdateService.h"

#include "surface/ServerUpdateService.h"

namespace sorvik::update
{
UpdateServiceFactory& updateServiceFactory()
{
    // Built on first use; a factory a test assigns through the returned reference stays in place
    // for every later call.
    static UpdateServiceFactory factory = [] (const juce::String& appVersion, const juce::String& firmwareVersion)
    { return std::unique_ptr<UpdateService> (std::make_unique<ServerUpdateService> (appVersion, firmwareVersion)); };
    return factory;
}

std::unique_ptr<UpdateService> makeUpdateService (const juce::String& appVersion, const juce::String& firmwareVersion)
{
    return updateServiceFactory() (appVersion, firmwareVersion);
}
} // namespace sorvik::update
