/*
 * Builds the releases the emulated update server offers and, at start-up, starts that server when
 * TONVANE_EMULATE is set to anything non-empty. publishEmulatedReleases puts one application
 * package and one firmware file per interface type on the server, each under the query name
 * SoftwareUpdate uses for it. startEmulatedUpdateServerIfAsked creates the server, publishes those
 * releases, points the client configuration at it and logs each query it answers.
 */
#include "EmulatedUpdates.h"

#include "../FirmwareFile.h"
#include "../SoftwareUpdate.h"
#include "device/DeviceConfigurations.h"
#include "device/ThreadShortage.h"
#include "device/emulated/EmulatedInterface.h"
#include "device/emulated/Kordan2Interface.h"
#include "device/emulated/Kordan6Interface.h"

#include <spdlog/spdlog.h>

#include <cstdlib>

namespace sorvik::update::emulated
{
namespace
{
    constexpr std::size_t firmwareImageSize = 96 * 1024;

    EmulatedUpdateServer::Release firmwareRelease (const juce::String& version, std::uint16_t productId,
                                                   const juce::String& fileName)
    {
        // A version "major.minor.patch" splits into three parts, and a missing part reads as an
        // empty string and so as 0. For "1.13.0" the version is {1, 13, 0} and the id is
        // "fw-<productId>-1.13.0".
        const auto parts = juce::StringArray::fromTokens (version, ".", "");
        const SRK::usb::FirmwareVersion v{static_cast<std::uint16_t> (parts[0].getIntValue()),
                                          static_cast<std::uint16_t> (parts[1].getIntValue()),
                                          static_cast<std::uint16_t> (parts[2].getIntValue())};
        EmulatedUpdateServer::Release r;
        r.version = version;
        r.id = "fw-" + juce::String (productId) + "-" + version;
        // The image is 96 KiB made for that version. It is wrapped as a firmware file with the
        // vendor id, the product id and the same version.
        r.file = firmware_file::make (SRK::Emulated::firmwareImage (v, firmwareImageSize), SRK::sorvikVendorId,
                                      productId, v);
        r.fileName = fileName;
        return r;
    }
} // namespace

void publishEmulatedReleases (EmulatedUpdateServer& server)
{
    EmulatedUpdateServer::Release app;
    app.version = releases::applicationVersion;
    app.id = "app-" + releases::applicationVersion;
    // The application release is a single line of text, not a real package.
    const std::string package = "Tonvane " + releases::applicationVersion.toStdString() + " (emulated package)\n";
    app.file.assign (package.begin(), package.end());
    app.fileName = "tn6ApplicationUpdate.pkg";
    server.publish (SoftwareUpdate::applicationQueryName(), app);

    // Kordan 6 firmware is published under its application product id, and Kordan 2 firmware under
    // its mode-0 product id.
    server.publish (SoftwareUpdate::firmwareQueryName (HardwareType::kordan6),
                    firmwareRelease (releases::kordan6Firmware, SRK::Emulated::Kordan6Interface::productApplication,
                                     "tn6FirmwareUpdate.dfu"));
    server.publish (SoftwareUpdate::firmwareQueryName (HardwareType::kordan2),
                    firmwareRelease (releases::kordan2Firmware, SRK::Emulated::Kordan2Interface::productMode0,
                                     "tn2FirmwareUpdate.dfu"));
}

std::unique_ptr<EmulatedUpdateServer> startEmulatedUpdateServerIfAsked()
{
    // Only whether the variable is set and non-empty matters here; the names it holds are not
    // read.
    const char* names = std::getenv ("TONVANE_EMULATE");
    if (names == nullptr || *names == '\0')
        return nullptr;
    try
    {
        auto server = std::make_unique<EmulatedUpdateServer>();
        publishEmulatedReleases (*server);
        // The releases are published before the client configuration is redirected, so every query
        // made through the new configuration finds them.
        overrideServerConfig (server->clientConfig());
        spdlog::info ("Emulated update server at {}", server->baseUrl().toStdString());
        // What the program asked and was told, for whoever watches an emulated run.
        server->reportQueries (
            [] (const juce::String& device, int status, const juce::String& version)
            {
                spdlog::info ("Emulated update server answered the query for {}: {} {}", device.toStdString(), status,
                              version.isEmpty() ? std::string ("(no release)") : version.toStdString());
            });
        return server;
    }
    catch (const std::exception& e)
    {
        // A start that cannot make the threads it needs ends.
        if (SRK::isThreadShortage (e))
            throw;
        // Any other std::exception only costs the emulation: it is logged and the program runs on
        // without the server. Exceptions not derived from std::exception pass through.
        spdlog::warn ("The emulated update server did not start: {}", e.what());
        return nullptr;
    }
}
} // namespace sorvik::update::emulated
