/*
 * Checks firmware files and builds them. read opens and reads a file under strict size rules,
 * optionally compares its MD5, and hands the bytes to fromBytes. fromBytes validates the suffix
 * and CRC and fills the holder. make produces bytes that fromBytes accepts. describe names each
 * Problem for logging.
 */
#include "FirmwareFile.h"

#include "Md5.h"
#include "device/Crc32.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik::update::firmware_file
{
namespace
{
    std::uint16_t le16 (const std::uint8_t* p)
    {
        // Little-endian: the bytes {0x34, 0x12} give 0x1234.
        return static_cast<std::uint16_t> (p[0] | p[1] << 8);
    }

    std::uint32_t le32 (const std::uint8_t* p)
    {
        return static_cast<std::uint32_t> (p[0]) | static_cast<std::uint32_t> (p[1]) << 8 |
               static_cast<std::uint32_t> (p[2]) << 16 | static_cast<std::uint32_t> (p[3]) << 24;
    }

    // The holder stays default-built, which is why Check fills it only when the problem is none.
    Check failed (Problem p)
    {
        Check c;
        c.problem = p;
        return c;
    }
} // namespace

Check fromBytes (std::vector<std::uint8_t> bytes)
{
    const auto n = bytes.size();
    // The checks run in a fixed order, so each file gets the first problem that applies: empty, no
    // suffix, too small, then a bad CRC.
    if (n == 0)
        return failed (Problem::empty);
    if (n < suffixLength)
        return failed (Problem::noSuffix);
    const auto* suffix = bytes.data() + n - suffixLength;
    // The signature sits at offsets 8 to 10 of the 16-byte suffix.
    if (suffix[8] != 'U' || suffix[9] != 'F' || suffix[10] != 'D')
        return failed (Problem::noSuffix);
    // Checked after the signature, so a 20-byte file with a valid suffix reports tooSmall, not
    // noSuffix.
    if (n < minimumSize)
        return failed (Problem::tooSmall);
    // The CRC covers every byte but the last four, and is compared with the little-endian value at
    // suffix offset 12.
    if (SRK::Utils::dfuCrc (bytes.data(), n - 4) != le32 (suffix + 12))
        return failed (Problem::badCrc);

    // Every nibble of bcdDevice is taken as it is, also past 9: 0x0A51 is firmware 10.5.1.
    Check c;
    // Suffix offsets: 0 is bcdDevice, 2 the product id, 4 the vendor id.
    const auto v = SRK::usb::versionFromRelease (le16 (suffix));
    c.holder.vendorId = le16 (suffix + 4);
    c.holder.productId = le16 (suffix + 2);
    c.holder.major = v.major;
    c.holder.minor = v.minor;
    c.holder.patch = v.patch;
    // Drops the suffix, then moves the remaining bytes into the holder without a copy.
    bytes.resize (n - suffixLength);
    c.holder.image = std::move (bytes);
    return c;
}

Check read (const platform::NativePath& file, std::size_t sizeLimit, const juce::String& expectedMd5)
{
    // Opened without waiting, so that a pipe or a device under the name is refused at once
    // instead of holding the reader until someone writes to it.
    struct Descriptor
    {
        // Closes the descriptor on every return path, the failed ones included.
        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
        int fd;
    } in{::open (file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st
    {
    };
    // fstat runs on the opened descriptor, so the regular-file and size checks apply to the very
    // file being read.
    if (in.fd < 0 || ::fstat (in.fd, &st) != 0 || ! S_ISREG (st.st_mode))
        return failed (Problem::unreadable);
    const auto size = static_cast<std::size_t> (st.st_size);
    if (size == 0)
        return failed (Problem::empty);
    if (size > sizeLimit)
        return failed (Problem::tooLarge);

    // One byte more than the file's size: a file that grew behind our back is seen, and
    // what is checked is all there is.
    std::vector<std::uint8_t> bytes (size + 1);
    std::size_t got = 0;
    while (got < bytes.size())
    {
        const auto n = ::read (in.fd, bytes.data() + got, bytes.size() - got);
        // An interrupted read is retried instead of being treated as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed (Problem::unreadable);
        if (n == 0)
            break;
        got += static_cast<std::size_t> (n);
    }
    // A file of size 100 reads into 101 bytes. If 101 arrive, it grew (tooLarge); if 99 arrive, it
    // shrank (shortRead).
    if (got > size)
        return failed (Problem::tooLarge);
    if (got < size)
        return failed (Problem::shortRead);
    // Drops the extra byte, which stays unused when exactly size bytes arrived.
    bytes.resize (size);

    // The digest is checked only when one is given, and over exactly the bytes fromBytes then
    // validates.
    if (expectedMd5.isNotEmpty() && ! sameMd5 (Md5::of (bytes.data(), bytes.size()), expectedMd5))
        return failed (Problem::checksumMismatch);
    return fromBytes (std::move (bytes));
}

std::vector<std::uint8_t> make (const std::vector<std::uint8_t>& image, std::uint16_t vendorId, std::uint16_t productId,
                                SRK::usb::FirmwareVersion version)
{
    // Works on a copy; the caller's image is left unchanged.
    auto file = image;
    const auto bcd = SRK::usb::releaseFromVersion (version);
    // The first 12 suffix bytes, each 16-bit field low byte first, in the header's order. The last
    // byte, 16, equals suffixLength.
    const std::uint8_t suffix[12] = {static_cast<std::uint8_t> (bcd),
                                     static_cast<std::uint8_t> (bcd >> 8),
                                     static_cast<std::uint8_t> (productId),
                                     static_cast<std::uint8_t> (productId >> 8),
                                     static_cast<std::uint8_t> (vendorId),
                                     static_cast<std::uint8_t> (vendorId >> 8),
                                     0x00,
                                     0x01,
                                     'U',
                                     'F',
                                     'D',
                                     16};
    file.insert (file.end(), std::begin (suffix), std::end (suffix));
    // The CRC covers the image and the 12 bytes, which is what fromBytes recomputes over n - 4
    // bytes.
    const auto crc = SRK::Utils::dfuCrc (file.data(), file.size());
    // Low byte first, as le32 reads it back. The file comes out 16 bytes longer than the image, so
    // fromBytes accepts it only if the image is at least 64 bytes long.
    for (int i = 0; i < 4; ++i)
        file.push_back (static_cast<std::uint8_t> (crc >> (8 * i)));
    return file;
}

const char* describe (Problem p) noexcept
{
    switch (p)
    {
        case Problem::none: return "valid";
        case Problem::unreadable: return "cannot be read";
        case Problem::empty: return "empty";
        case Problem::tooLarge: return "larger than any firmware";
        case Problem::shortRead: return "short read";
        case Problem::noSuffix: return "no DFU suffix";
        case Problem::tooSmall: return "too small";
        case Problem::badCrc: return "CRC mismatch";
        case Problem::checksumMismatch: return "checksum differs from the server's";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}
} // namespace sorvik::update::firmware_file
