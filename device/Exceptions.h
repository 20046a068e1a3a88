#pragma once

#include <stdexcept>
#include <string>

namespace SRK::Exceptions
{
/** Raised for every USB failure and for an interface that cannot be opened. */
class USBBackendException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
} // namespace SRK::Exceptions
