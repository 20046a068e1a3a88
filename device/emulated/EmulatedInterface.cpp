/*
 * Emulates a whole USB device as one in-process object: descriptors built from the identity and
 * mode, standard requests, the application's class requests, and a DFU interface handed to
 * DfuFunction. transfer() and resetPort() run under the interface mutex and may queue a
 * re-enumeration. One worker thread, started by plugInto, carries out each queued change in turn:
 * it pauses timing.leave, leaves, applies the change under the mutex, pauses timing.comeBack and
 * arrives again. Each arrival gets a new attachment number, and a request carrying an older one is
 * answered as unplugged. workerMutex guards the queue, the socket pointer and the worker flags,
 * and the socket is called with no lock held.
 */
#include "EmulatedInterface.h"

#include "../ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace SRK::Emulated
{
namespace
{
    // An image starting with this tag and three version bytes sets the firmware version when
    // installed.
    constexpr char firmwareTag[] = "SRKFW";
    constexpr std::size_t tagLength = sizeof (firmwareTag) - 1;

    void append16 (std::vector<std::uint8_t>& v, std::uint16_t x)
    {
        v.push_back (static_cast<std::uint8_t> (x));
        v.push_back (static_cast<std::uint8_t> (x >> 8));
    }

    // Each char becomes a two-byte little-endian unit with a zero high byte. K2 gives 6, the type,
    // K, 0, 2, 0.
    std::vector<std::uint8_t> stringDescriptor (const std::string& text)
    {
        std::vector<std::uint8_t> d{static_cast<std::uint8_t> (2 + 2 * text.size()), usb::stringDescriptorType};
        for (char c : text)
        {
            d.push_back (static_cast<std::uint8_t> (c));
            d.push_back (0);
        }
        return d;
    }
} // namespace

// Fills the image with an xorshift sequence seeded from its size, so equal sizes give equal bytes.
// If the image has room (eight bytes or more), it then writes the tag and version bytes at the
// start, where installFirmware reads them back.
std::vector<std::uint8_t> firmwareImage (usb::FirmwareVersion v, std::size_t size)
{
    std::vector<std::uint8_t> image (size);
    std::uint32_t x = 0x2545F491u ^ static_cast<std::uint32_t> (size);
    for (auto& b : image)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t> (x);
    }
    if (size >= tagLength + 3)
    {
        std::memcpy (image.data(), firmwareTag, tagLength);
        image[tagLength] = static_cast<std::uint8_t> (v.major);
        image[tagLength + 1] = static_cast<std::uint8_t> (v.minor);
        image[tagLength + 2] = static_cast<std::uint8_t> (v.patch);
    }
    return image;
}

// epoch is taken at construction; setClock resets it, so programmeSeconds counts from the clock in
// use.
EmulatedInterface::EmulatedInterface (usb::FirmwareVersion firmware, bool startInUpdateMode,
                                      DfuFunction::Settings dfuSettings)
    : fw (firmware)
    , updateMode (startInUpdateMode)
    , dfuFunction (dfuSettings)
    , clock ([] { return Clock::now(); })
    , epoch (Clock::now())
{
}

EmulatedInterface::~EmulatedInterface()
{
    stopWorker();
}

// Sets stopping and drops the queue under workerMutex, then wakes the worker. The join runs under
// launchMutex, so plugInto cannot start another thread meanwhile. The worker checks stopping after
// each pause, so a change it has begun may leave without arriving again.
void EmulatedInterface::stopWorker()
{
    {
        std::lock_guard lock (workerMutex);
        stopping = true;
        changes.clear(); // what it has not begun is dropped: the interface goes
    }
    workerWake.notify_all();
    std::lock_guard launch (launchMutex);
    if (worker.joinable())
        worker.join();
}

Reply EmulatedInterface::transfer (const SetupPacket& setup, std::uint8_t* data, std::uint64_t via)
{
    Reply reply;
    bool leftNow = false;
    std::function<void()> change;
    {
        std::lock_guard lock (mutex);
        // Any handle while detached, or a handle from an earlier attachment, sees the interface as
        // unplugged.
        if (! isAttached || via != attachmentCount)
            return {Reply::Kind::unplugged, 0, {}};
        ++requests;

        // A fault programmed for this request may replace the answer. A non-done fault is returned
        // without handling the request, and an unplugged fault also pulls the cable. A done fault
        // lets the request run but caps its count at the fault's count.
        const auto fault = faults.take (setup);
        if (fault && fault->kind != Reply::Kind::done)
        {
            reply = *fault;
            if (fault->kind == Reply::Kind::unplugged)
            {
                isAttached = false;
                cable = false;
                leftNow = true;
            }
        }
        else
        {
            reply = handle (setup, data);
            if (fault && reply.kind == Reply::Kind::done)
                reply.count = std::min (reply.count, fault->count);
        }
        // The latency also comes from the faults; the bus's handle sleeps it out.
        reply.latency = faults.latency();
        // A change that reenumerate() recorded during handling goes to the worker only after the
        // mutex is released.
        if (std::exchange (reenumerationPending, false))
            change = std::move (pendingChange);
    }
    // Runs outside the mutex, because the socket's callback takes the bus mutex. The worker is
    // told first, so a pause in progress ends early instead of the interface coming back.
    if (leftNow)
    {
        tellWorkerTheCableIsOut();
        notify (false);
    }
    if (change)
        launchReenumeration (std::move (change));
    return reply;
}

// Picks the change under the mutex. In update mode the device starts in update mode again, or runs
// a manifested image. Inside the detach window it enters update mode. Otherwise it comes back
// unchanged. The detach window closes in every case.
void EmulatedInterface::resetPort (std::uint64_t via)
{
    std::function<void()> change;
    {
        std::lock_guard lock (mutex);
        if (! isAttached || via != attachmentCount)
            return;
        if (updateMode)
            change = [this] { startInUpdateMode(); };
        else if (detaching())
            change = [this] { enterUpdateMode(); };
        else
            change = [] {};
        detachUntil.reset();
    }
    // As the system's reset, which returns once a device that comes back changed has left.
    leave();
    // leave() has already reported the departure, so the worker's own leave() does nothing, and
    // the worker brings the interface back after its pauses.
    launchReenumeration (std::move (change));
}

// Dispatches on bmRequestType. The type bits (0x60) select standard (0) or class (0x20) requests;
// vendor and other types stall. The recipient bits (0x1F) select interface (1) or endpoint (2).
Reply EmulatedInterface::handle (const SetupPacket& setup, std::uint8_t* data)
{
    const auto type = setup.requestType & 0x60;
    const auto recipient = setup.requestType & 0x1F;
    if (type == 0x00)
        return standardRequest (setup, data);
    if (type != 0x20)
        return Reply::stall();

    if (recipient == 0x01)
    {
        const auto number = static_cast<std::uint8_t> (setup.index & 0xFF);
        // In update mode only interface 0, the DFU one, exists.
        if (updateMode)
            return number == 0 ? updateInterfaceRequest (setup, data) : Reply::stall();
        if (number == runtimeUpdateInterface)
            return updateInterfaceRequest (setup, data);
        // An interface the kernel audio driver holds fails with an I/O error rather than a stall.
        if (kernelDriverBound (number))
            return {Reply::Kind::error, 0, {}};
        return number == audioControlInterface ? applicationRequest (setup, data) : Reply::stall();
    }
    // Class requests to an endpoint reach the application only in run-time mode and only while no
    // audio driver holds it.
    if (recipient == 0x02 && ! updateMode)
    {
        if (audioDriverBound)
            return {Reply::Kind::error, 0, {}};
        return applicationRequest (setup, data);
    }
    return Reply::stall();
}

// Never copies more than the host asked for; a shorter answer becomes a short transfer.
Reply EmulatedInterface::copyAnswer (const std::uint8_t* bytes, std::size_t size, std::uint8_t* data,
                                     std::uint16_t length)
{
    const auto n = std::min<std::size_t> (size, length);
    std::memcpy (data, bytes, n);
    return Reply::done (static_cast<int> (n));
}

Reply EmulatedInterface::standardRequest (const SetupPacket& setup, std::uint8_t* data)
{
    const bool in = setup.isDeviceToHost();
    switch (setup.request)
    {
        case usb::getDescriptorRequest:
        {
            if (! in)
                return Reply::stall();
            // wValue carries the descriptor type in its high byte and the index in its low byte.
            const auto type = setup.value >> 8;
            const auto index = setup.value & 0xFF;
            std::vector<std::uint8_t> d;
            if (type == usb::deviceDescriptorType)
                d = deviceDescriptor();
            else if (type == usb::configurationDescriptorType && index == 0)
                d = configuration();
            else if (type == usb::stringDescriptorType)
            {
                const auto id = identityIn (updateMode);
                switch (index)
                {
                    // String index 0 lists the supported languages, here only 0x0409 (US English).
                    case 0: d = {4, usb::stringDescriptorType, 0x09, 0x04}; break;
                    case 1: d = stringDescriptor (id.manufacturer); break;
                    case 2: d = stringDescriptor (id.product); break;
                    case 3: d = stringDescriptor (id.serial); break;
                    default: return Reply::stall();
                }
            }
            else
                return Reply::stall();
            return copyAnswer (d.data(), d.size(), data, setup.length);
        }
        case usb::getConfigurationRequest:
        {
            const std::uint8_t value = 1;
            return in ? copyAnswer (&value, 1, data, setup.length) : Reply::stall();
        }
        case usb::getStatusRequest:
        {
            const std::uint8_t value[2] = {0, 0};
            return in ? copyAnswer (value, 2, data, setup.length) : Reply::stall();
        }
        // Configuration 0 or 1 is accepted without effect; any other stalls.
        case usb::setConfigurationRequest: return setup.value <= 1 ? Reply::done (0) : Reply::stall();
        case 0x01: // CLEAR_FEATURE
        case 0x03: // SET_FEATURE
        case 0x0B: // SET_INTERFACE
            return in ? Reply::stall() : Reply::done (0);
        default: return Reply::stall();
    }
}

Reply EmulatedInterface::updateInterfaceRequest (const SetupPacket& setup, std::uint8_t* data)
{
    const bool in = setup.isDeviceToHost();
    switch (setup.request)
    {
        // Both mode switches apply in either mode. Each only queues a re-enumeration, which the
        // worker carries out after this request has been answered.
        case dfu::enterUpdateMode:
            if (in || updateMode)
                return Reply::stall();
            reenumerate ([this] { enterUpdateMode(); });
            return Reply::done (0);
        case dfu::leaveUpdateMode:
            // Leaving update mode is refused while a download has begun and not been manifested.
            if (in || ! updateMode || dfuFunction.downloadIncomplete())
                return Reply::stall();
            reenumerate (
                [this]
                {
                    // A manifested image is installed when the device comes back, not at
                    // manifestation.
                    if (dfuFunction.manifested())
                        installFirmware();
                    updateMode = false;
                });
            return Reply::done (0);
        default: break;
    }

    // In application mode this is the run-time DFU interface: it reports appIDLE, or appDETACH
    // inside the detach window.
    if (! updateMode)
    {
        // The run-time update interface of the application firmware.
        const std::uint8_t appStatus[6] = {dfu::ok, 0, 0, 0, detaching() ? dfu::appDetach : dfu::appIdle, 0};
        switch (setup.request)
        {
            case dfu::getStatus: return in ? copyAnswer (appStatus, 6, data, setup.length) : Reply::stall();
            case dfu::getState: return in ? copyAnswer (&appStatus[4], 1, data, setup.length) : Reply::stall();
            // The window lasts wValue milliseconds, capped at detachTimeout. With wValue 5000 and
            // a detachTimeout of 1000 ms, it lasts 1000 ms.
            case dfu::detach:
                if (in)
                    return Reply::stall();
                // A USB reset before the time-out (the request's, at most the interface's own) enters
                // update mode; an interface that declares bitWillDetach leaves and comes back by itself.
                detachUntil = now() + std::min (std::chrono::milliseconds (setup.value), detachTimeout);
                if (dfuFunction.willDetach())
                    reenumerate ([this] { enterUpdateMode(); });
                return Reply::done (0);
            default: return Reply::stall();
        }
    }

    // The DFU state machine runs on this interface's clock, so its busy time-outs follow setClock.
    const auto reply = dfuFunction.request (setup, data, now());
    // takeJustManifested is read and cleared on every request. Without bitWillDetach a
    // manifestation is forgotten here; with it, the device comes back by itself running the new
    // image.
    if (dfuFunction.takeJustManifested() && dfuFunction.willDetach())
        reenumerate ([this] { startInUpdateMode(); });
    return reply;
}

// The window is open only while the clock is before detachUntil. resetPort, plugBackIn and
// enterUpdateMode clear it.
bool EmulatedInterface::detaching() const
{
    return detachUntil && now() < *detachUntil;
}

// powerOn drops any earlier download, so an image received but not manifested is lost.
void EmulatedInterface::enterUpdateMode()
{
    updateMode = true;
    detachUntil.reset();
    dfuFunction.powerOn();
}

void EmulatedInterface::startInUpdateMode()
{
    // Once an image has been manifested, a reset or a power-on runs it; until then the
    // interface stays in update mode, with nothing received.
    if (dfuFunction.manifested())
    {
        installFirmware();
        updateMode = false;
    }
    else
        dfuFunction.powerOn();
}

// The received image becomes the installed one. Only an image with the tag changes the version;
// any other leaves it as it was. powerOn then clears manifested. Every caller here holds the
// interface mutex, firmwareChanged included.
void EmulatedInterface::installFirmware()
{
    installed = dfuFunction.receivedImage();
    if (installed.size() >= tagLength + 3 && std::memcmp (installed.data(), firmwareTag, tagLength) == 0)
        fw = {installed[tagLength], installed[tagLength + 1], installed[tagLength + 2]};
    dfuFunction.powerOn();
    firmwareChanged();
}

// Update mode leaves the device class to its interfaces. The string indices 1 to 3 match those
// standardRequest serves.
std::vector<std::uint8_t> EmulatedInterface::deviceDescriptor() const
{
    const auto id = identityIn (updateMode);
    std::vector<std::uint8_t> d{18, usb::deviceDescriptorType, 0x00, 0x02};
    if (updateMode)
        d.insert (d.end(), {0x00, 0x00, 0x00});
    else
        d.insert (d.end(), {0xEF, 0x02, 0x01}); // interface association: audio function
    d.push_back (64);
    append16 (d, id.vendorId);
    append16 (d, id.productId);
    append16 (d, id.release);
    d.insert (d.end(), {1, 2, 3, 1});
    return d;
}

// An interface descriptor followed by the DFU functional descriptor. configuration() passes
// protocol 1 for the run-time interface and 2 for update mode. The functional descriptor carries
// the attributes, detachTimeout, transferSize and DFU version 0x0110 (1.1).
std::vector<std::uint8_t> EmulatedInterface::dfuDescriptors (std::uint8_t number, std::uint8_t protocol) const
{
    std::vector<std::uint8_t> d{
        9, usb::interfaceDescriptorType, number, 0, 0, usb::dfuInterfaceClass, usb::dfuInterfaceSubclass, protocol, 0};
    d.insert (d.end(), {9, usb::dfuFunctionalDescriptorType, dfuFunction.settings.attributes});
    append16 (d, static_cast<std::uint16_t> (detachTimeout.count()));
    append16 (d, dfuFunction.settings.transferSize);
    append16 (d, 0x0110);
    return d;
}

// Builds audio class 2 descriptors unless audioClassVersion() is 1. There are two streaming
// interfaces, 2 and 3, each with alternate setting 0 and alternate setting 1 carrying one
// endpoint.
std::vector<std::uint8_t> EmulatedInterface::audioDescriptors() const
{
    const bool uac2 = audioClassVersion() != 1;
    const std::uint8_t protocol = uac2 ? 0x20 : 0x00;
    std::vector<std::uint8_t> d;
    if (uac2)
        d.insert (d.end(), {8, 0x0B, audioControlInterface, 3, 1, 0, protocol, 0});
    d.insert (d.end(), {9, usb::interfaceDescriptorType, audioControlInterface, 0, 0, 1, 1, protocol, 0});
    if (uac2)
    {
        d.insert (d.end(), {9, 0x24, 0x01, 0x00, 0x02, 0x08});
        append16 (d, 17);
        d.push_back (0);
        d.insert (d.end(), {8, 0x24, 0x0A, 0x29, 0x01, 0x07, 0, 0}); // clock source
    }
    else
    {
        d.insert (d.end(), {10, 0x24, 0x01, 0x00, 0x01});
        append16 (d, 10);
        d.insert (d.end(), {2, 2, 3});
    }
    for (std::uint8_t n : {std::uint8_t (2), std::uint8_t (3)})
    {
        const std::uint8_t endpoint = n == 2 ? 0x01 : 0x81;
        d.insert (d.end(), {9, usb::interfaceDescriptorType, n, 0, 0, 1, 2, protocol, 0});
        d.insert (d.end(), {9, usb::interfaceDescriptorType, n, 1, 1, 1, 2, protocol, 0});
        if (uac2)
            d.insert (d.end(), {7, 5, endpoint, 0x05, 0x00, 0x02, 1});
        else
            d.insert (d.end(), {9, 5, endpoint, 0x05, 0x00, 0x02, 1, 0, 0});
    }
    return d;
}

// wTotalLength counts the 9-byte header plus every descriptor after it. Update mode has one
// interface and application mode five.
std::vector<std::uint8_t> EmulatedInterface::configuration() const
{
    std::vector<std::uint8_t> body;
    std::uint8_t interfaces = 1;
    if (updateMode)
        body = dfuDescriptors (0, 2);
    else
    {
        body = {9, usb::interfaceDescriptorType, 0, 0, 0, 0xFF, 0, 0, 0}; // the control surface's own interface
        const auto audio = audioDescriptors();
        body.insert (body.end(), audio.begin(), audio.end());
        const auto update = dfuDescriptors (runtimeUpdateInterface, 1);
        body.insert (body.end(), update.begin(), update.end());
        interfaces = 5;
    }
    std::vector<std::uint8_t> d{9, usb::configurationDescriptorType};
    append16 (d, static_cast<std::uint16_t> (9 + body.size()));
    d.insert (d.end(), {interfaces, 1, 0, 0x80, 250});
    d.insert (d.end(), body.begin(), body.end());
    return d;
}

Identity EmulatedInterface::identity() const
{
    std::lock_guard lock (mutex);
    return identityIn (updateMode);
}

std::vector<std::uint8_t> EmulatedInterface::descriptors() const
{
    std::lock_guard lock (mutex);
    auto d = deviceDescriptor();
    const auto c = configuration();
    d.insert (d.end(), c.begin(), c.end());
    return d;
}

bool EmulatedInterface::inUpdateMode() const
{
    std::lock_guard lock (mutex);
    return updateMode;
}

usb::FirmwareVersion EmulatedInterface::firmware() const
{
    std::lock_guard lock (mutex);
    return fw;
}

// Gives the name in the form makeInterfaces parses, always with the version, so the interface can
// be made again in its present mode and firmware.
std::string EmulatedInterface::emulationName() const
{
    std::lock_guard lock (mutex);
    return modelName() + (flashStalls ? "-flash-stalls" : "") + (updateMode ? "-update" : "") + "@" +
           std::to_string (fw.major) + "." + std::to_string (fw.minor) + "." + std::to_string (fw.patch);
}

std::vector<std::uint8_t> EmulatedInterface::installedImage() const
{
    std::lock_guard lock (mutex);
    return installed;
}

bool EmulatedInterface::attached() const
{
    std::lock_guard lock (mutex);
    return isAttached;
}

bool EmulatedInterface::cableIn() const
{
    std::lock_guard lock (mutex);
    return cable;
}

// True from the moment a change is queued until the worker is waiting again, pauses included.
bool EmulatedInterface::reenumerating() const
{
    std::lock_guard lock (workerMutex);
    return inTurn || ! changes.empty();
}

std::uint64_t EmulatedInterface::attachment() const
{
    std::lock_guard lock (mutex);
    return attachmentCount;
}

// Null while detached. The bus compares the value with its slot to give each attachment its own
// location.
std::optional<std::uint64_t> EmulatedInterface::currentAttachment() const
{
    std::lock_guard lock (mutex);
    return isAttached ? std::optional (attachmentCount) : std::nullopt;
}

void EmulatedInterface::setKernelAudioDriverBound (bool bound)
{
    std::lock_guard lock (mutex);
    audioDriverBound = bound;
}

// The three interfaces exist only in application mode, so nothing is held in update mode.
bool EmulatedInterface::kernelDriverBound (std::uint8_t number) const
{
    // The audio driver takes the audio control and both streaming interfaces.
    return audioDriverBound && ! updateMode && number >= 1 && number <= 3;
}

void EmulatedInterface::failDownloadAtBlock (int block, dfu::Status status)
{
    std::lock_guard lock (mutex);
    dfuFunction.failAtBlock = block;
    dfuFunction.failStatus = status;
}

void EmulatedInterface::stopAnsweringUntilReset()
{
    std::lock_guard lock (mutex);
    dfuFunction.unresponsive = true;
}

void EmulatedInterface::hangDownloadAtBlock (int block)
{
    std::lock_guard lock (mutex);
    dfuFunction.hangAtBlock = block;
}

// Sets the same hang as hangDownloadAtBlock at stalledBlock, and records it so emulationName
// reports it.
void EmulatedInterface::stallFlash()
{
    std::lock_guard lock (mutex);
    flashStalls = true;
    dfuFunction.hangAtBlock = stalledBlock;
}

void EmulatedInterface::hangInManifestation()
{
    std::lock_guard lock (mutex);
    dfuFunction.hangInManifestation = true;
}

void EmulatedInterface::setUpdateFunction (DfuFunction::Settings settings)
{
    std::lock_guard lock (mutex);
    dfuFunction.settings = settings;
}

// blockPoll is transferSize*1000/rate in whole milliseconds: 512 bytes at 10240 bytes a second
// gives 50 ms. A rate of zero or less counts as 1.
void EmulatedInterface::setWriteRate (int bytesPerSecond)
{
    std::lock_guard lock (mutex);
    auto& settings = dfuFunction.settings;
    settings.blockPoll = std::chrono::milliseconds (settings.transferSize * 1000 / std::max (bytesPerSecond, 1));
}

// epoch restarts on the new clock, so programmeSeconds counts from this call.
void EmulatedInterface::setClock (std::function<Clock::time_point()> c)
{
    std::lock_guard lock (mutex);
    clock = std::move (c);
    epoch = clock();
}

EmulatedInterface::Clock::time_point EmulatedInterface::now() const
{
    return clock();
}

double EmulatedInterface::programmeSeconds() const
{
    return std::chrono::duration<double> (now() - epoch).count();
}

// Only records the change, during a request with the mutex held; transfer() passes it to the
// worker after answering. A second call before then replaces the first.
void EmulatedInterface::reenumerate (std::function<void()> change)
{
    pendingChange = std::move (change);
    reenumerationPending = true;
}

// Reads the socket under workerMutex and calls it with no lock held. The bus callbacks take the
// bus mutex, and the bus calls into this interface while holding it.
void EmulatedInterface::notify (bool arrived)
{
    Socket* s = nullptr;
    {
        std::lock_guard lock (workerMutex);
        s = socket;
    }
    if (s == nullptr)
        return;
    if (arrived)
        s->interfaceArrived (*this);
    else
        s->interfaceLeft (*this);
}

// Only the call that actually detaches reports the departure; later calls do nothing.
void EmulatedInterface::leave()
{
    {
        std::lock_guard lock (mutex);
        if (! isAttached)
            return;
        isAttached = false;
    }
    notify (false);
}

// Refused while already attached or without a cable. Each arrival advances attachmentCount, which
// ends every handle from the previous attachment.
void EmulatedInterface::arrive()
{
    {
        std::lock_guard lock (mutex);
        if (isAttached || ! cable)
            return;
        isAttached = true;
        ++attachmentCount;
    }
    notify (true);
}

// Ends a worker pause early, so an interface without power does not come back.
void EmulatedInterface::tellWorkerTheCableIsOut()
{
    {
        std::lock_guard lock (workerMutex);
        cablePulled = true;
    }
    workerWake.notify_all();
}

// After stopWorker a new change is dropped.
void EmulatedInterface::launchReenumeration (std::function<void()> change)
{
    {
        std::lock_guard lock (workerMutex);
        if (stopping)
            return;
        changes.push_back (std::move (change));
    }
    workerWake.notify_all();
}

void EmulatedInterface::reenumerateInTurn()
{
    // A pause ends early where the interface stops, or where its cable is pulled: then it
    // has no power to come back with. Whether it goes on.
    const auto pause = [this] (std::chrono::milliseconds d)
    {
        std::unique_lock lock (workerMutex);
        workerWake.wait_for (lock, d, [this] { return stopping || cablePulled; });
        return ! stopping;
    };
    for (;;)
    {
        std::function<void()> change;
        {
            std::unique_lock lock (workerMutex);
            // inTurn clears only when the worker is back to waiting. cablePulled is reset for each
            // change, so an earlier pull does not cut this change's pauses short.
            inTurn = false;
            workerWake.wait (lock, [this] { return stopping || ! changes.empty(); });
            if (stopping)
                return;
            change = std::move (changes.front());
            changes.pop_front();
            inTurn = true;
            cablePulled = false;
        }
        // The change is applied while detached, under the interface mutex, so no request sees it
        // half done.
        if (! pause (timing.leave))
            return;
        leave();
        {
            std::lock_guard lock (mutex);
            change();
        }
        if (! pause (timing.comeBack))
            return;
        arrive(); // nothing where its cable was pulled meanwhile
    }
}

// launchMutex keeps the thread start apart from stopWorker's join. The cable is set before
// arrive(), which refuses without it. After disconnect the joined thread is no longer joinable, so
// plugging into a bus again starts a new worker.
void EmulatedInterface::plugInto (Socket& s)
{
    {
        std::lock_guard launch (launchMutex);
        {
            std::lock_guard lock (workerMutex);
            socket = &s;
            stopping = false;
        }
        {
            std::lock_guard lock (mutex);
            cable = true;
        }
        // Made while it is plugged in, not when it re-enumerates: the interface is hardware,
        // which leaves and comes back however many threads its host may make by then.
        if (! worker.joinable())
            worker = std::thread ([this] { reenumerateInTurn(); });
    }
    arrive();
}

// The cable flag goes first, so neither the worker's arrive() nor a pending re-enumeration brings
// the interface back before plugBackIn.
void EmulatedInterface::unplug()
{
    {
        std::lock_guard lock (mutex);
        cable = false;
    }
    tellWorkerTheCableIsOut();
    leave();
}

// Plugging in is a power-on. In update mode the device starts in it again or runs a manifested
// image, the detach window closes and poweredUp() runs, all under the mutex before the arrival is
// reported.
void EmulatedInterface::plugBackIn()
{
    {
        std::lock_guard lock (mutex);
        if (cable)
            return;
        cable = true;
        if (updateMode)
            startInUpdateMode();
        detachUntil.reset();
        poweredUp();
    }
    arrive();
}

// The socket is dropped only after the worker has stopped, so no later leave or arrival reaches
// the bus.
void EmulatedInterface::disconnect()
{
    stopWorker();
    std::lock_guard lock (workerMutex);
    socket = nullptr;
}
} // namespace SRK::Emulated
