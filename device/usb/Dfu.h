#pragma once

#include <cstdint>

/** USB Device Firmware Upgrade 1.1: class requests, states and status codes. */
namespace SRK::dfu
{
enum Request : std::uint8_t
{
    detach = 0,
    download = 1,
    upload = 2,
    getStatus = 3,
    clearStatus = 4,
    getState = 5,
    abort = 6,
    // The maker's own requests on the update interface: switch between the modes.
    enterUpdateMode = 0xF2,
    leaveUpdateMode = 0xF3,
};

enum State : std::uint8_t
{
    appIdle = 0,
    appDetach = 1,
    dfuIdle = 2,
    downloadSync = 3,
    downloadBusy = 4,
    downloadIdle = 5,
    manifestSync = 6,
    manifest = 7,
    manifestWaitReset = 8,
    uploadIdle = 9,
    error = 10,
};

enum Status : std::uint8_t
{
    ok = 0,
    errTarget = 1,
    errFile = 2,
    errWrite = 3,
    errErase = 4,
    errCheckErased = 5,
    errProg = 6,
    errVerify = 7,
    errAddress = 8,
    errNotDone = 9,
    errFirmware = 10,
    errVendor = 11,
    errUsbReset = 12,
    errPowerOnReset = 13,
    errUnknown = 14,
    errStalledPacket = 15,
};

inline constexpr std::uint8_t classInterfaceOut = 0x21;
inline constexpr std::uint8_t classInterfaceIn = 0xA1;
} // namespace SRK::dfu
