/*
 * Picks, once per process, the bus the program works on: the system's libusb bus, or an emulated
 * bus carrying the interfaces that TONVANE_EMULATE names. systemBus() builds it through a
 * function-local static and then sets a flag. systemBusEnvironment() reads that flag first, so it
 * never builds the bus itself, and then asks an emulated bus for the names that would rebuild it
 * as it now stands.
 */
#include "../emulated/EmulatedBus.h"
#include "LibusbBus.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>

namespace SRK
{
namespace
{
    std::shared_ptr<UsbBus> makeSystemBus()
    {
        const char* names = std::getenv ("TONVANE_EMULATE");
        // Unset or empty means the real bus; a constructor exception leaves the static unset, so
        // the next systemBus() call tries again.
        if (names == nullptr || *names == '\0')
            return std::make_shared<LibusbBus>();

        std::vector<std::string> unknown;
        // Names that match no interface are collected in unknown and only warned about; the others
        // still get emulated.
        auto interfaces = Emulated::EmulatedBus::makeInterfaces (names, unknown);
        for (const auto& name : unknown)
            spdlog::warn ("TONVANE_EMULATE: no emulated interface is called \"{}\" (known: kordan2, kordan6, "
                          "each also with -update, and with @major.minor.patch for its firmware; "
                          "kordan2-too-loud, kordan2-too-quiet, kordan2-never-ends; kordan6-no-signal, "
                          "kordan6-too-loud, kordan6-unknown-status, kordan6-never-ends, "
                          "kordan6-ignores-calibration)",
                          name);
        auto bus = std::make_shared<Emulated::EmulatedBus>();
        for (auto& i : interfaces)
        {
            spdlog::info ("Emulating {} (serial {})", i->identity().product, i->identity().serial);
            bus->plugIn (std::move (i));
        }
        return bus;
    }

    std::atomic<bool> made{false};
} // namespace

std::shared_ptr<UsbBus> systemBus()
{
    static const std::shared_ptr<UsbBus> bus = makeSystemBus();
    // Set only after the static was made, so a true flag means a built bus.
    made.store (true);
    return bus;
}

std::vector<std::string> systemBusEnvironment()
{
    // Checking the flag first keeps this call from creating the bus, or throwing, when nothing has
    // used it yet.
    if (! made.load())
        return {};
    auto* emulated = dynamic_cast<Emulated::EmulatedBus*> (systemBus().get());
    if (emulated == nullptr)
        return {};
    const auto names = emulated->emulationNames();
    if (names.empty())
        return {}; // the names it was given stand, and make an empty emulated bus again
    return {"TONVANE_EMULATE=" + names};
}
} // namespace SRK
