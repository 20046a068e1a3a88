/*
 * Computes MD5 digests through OpenSSL's EVP interface: the constructor sets up the context, add
 * takes any number of pieces, and finish reads the digest out, after which the context is spent.
 * sameMd5 compares only well-formed digest texts.
 */
#include "Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace sorvik::update
{
struct Md5::Context
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free (ctx); }
};

Md5::Md5()
    : context (std::make_unique<Context>())
{
    if (context->ctx == nullptr || EVP_DigestInit_ex (context->ctx, EVP_md5(), nullptr) != 1)
        throw std::runtime_error ("MD5 is not available");
}

Md5::~Md5() = default;

void Md5::add (const void* data, std::size_t size)
{
    EVP_DigestUpdate (context->ctx, data, size);
}

juce::String Md5::finish()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex (context->ctx, digest, &length);
    // MD5's 16 bytes become 32 hexadecimal digits with no separators, as group size 0 asks.
    return juce::String::toHexString (digest, static_cast<int> (length), 0);
}

juce::String Md5::of (const void* data, std::size_t size)
{
    Md5 m;
    m.add (data, size);
    return m.finish();
}

bool isMd5Text (const juce::String& text)
{
    return text.length() == 32 && text.containsOnly ("0123456789abcdefABCDEF");
}

bool sameMd5 (const juce::String& a, const juce::String& b)
{
    return isMd5Text (a) && isMd5Text (b) && a.equalsIgnoreCase (b);
}
} // namespace sorvik::update
