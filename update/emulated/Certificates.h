#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace sorvik::update::emulated
{
/**
    A throwaway certificate authority, made in memory when asked for, and a server
    certificate it signed for 127.0.0.1 and localhost. Valid for two days; nothing of
    it is kept anywhere but in the CA file the caller writes.
*/
class Certificates
{
public:
    /** Throws std::runtime_error when OpenSSL cannot make them. */
    Certificates();
    ~Certificates();

    Certificates (const Certificates&) = delete;
    Certificates& operator= (const Certificates&) = delete;

    X509* serverCertificate() const noexcept { return server.get(); }
    EVP_PKEY* serverKey() const noexcept { return serverPrivateKey.get(); }
    /** The authority's certificate as PEM text, for the client to trust. */
    std::string authorityPem() const;

private:
    struct FreeKey
    {
        void operator() (EVP_PKEY* k) const { EVP_PKEY_free (k); }
    };
    struct FreeCertificate
    {
        void operator() (X509* x) const { X509_free (x); }
    };

    std::unique_ptr<EVP_PKEY, FreeKey> authorityKey, serverPrivateKey;
    std::unique_ptr<X509, FreeCertificate> authority, server;
};
} // namespace sorvik::update::emulated
