/*
 * Makes an in-memory P-256 certificate authority and a server certificate it signs, with OpenSSL.
 * The constructor builds the authority first because the server certificate takes its issuer name
 * and authority key identifier from it and is signed with the authority's key. The unique_ptr
 * members free keys and certificates, and authorityPem exports only the authority's certificate.
 */
#include "Certificates.h"

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace sorvik::update::emulated
{
namespace
{
    EVP_PKEY* newKey()
    {
        auto* k = EVP_EC_gen ("P-256");
        if (k == nullptr)
            throw std::runtime_error ("cannot make a key");
        return k;
    }

    void addExtension (X509* x, X509V3_CTX& ctx, int nid, const char* value)
    {
        auto* ext = X509V3_EXT_conf_nid (nullptr, &ctx, nid, value);
        if (ext == nullptr || X509_add_ext (x, ext, -1) != 1)
            throw std::runtime_error ("cannot add a certificate extension");
        // X509_add_ext keeps its own copy, so the extension made here is freed once added.
        X509_EXTENSION_free (ext);
    }

    /** A certificate for key named commonName, signed by issuer (itself when null). */
    X509* newCertificate (EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isAuthority)
    {
        X509* x = X509_new();
        // Version numbers count from zero, so 2 makes a version 3 certificate, the kind that
        // carries the extensions below.
        X509_set_version (x, 2);
        unsigned char serial[8];
        RAND_bytes (serial, sizeof (serial));
        // Clearing the top bit keeps the 8-byte serial a positive integer.
        serial[0] &= 0x7F;
        auto* number = BN_bin2bn (serial, sizeof (serial), nullptr);
        BN_to_ASN1_INTEGER (number, X509_get_serialNumber (x));
        BN_free (number);
        // Starting an hour back lets a client whose clock runs slightly behind still accept the
        // certificate.
        X509_gmtime_adj (X509_getm_notBefore (x), -3600);
        X509_gmtime_adj (X509_getm_notAfter (x), 2 * 24 * 3600);
        X509_set_pubkey (x, key);
        auto* name = X509_get_subject_name (x);
        X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> (commonName), -1,
                                    -1, 0);
        X509_set_issuer_name (x, issuer != nullptr ? X509_get_subject_name (issuer) : name);

        X509V3_CTX ctx;
        X509V3_set_ctx_nodb (&ctx);
        // The issuer given here is where the authority key identifier is looked up, the
        // certificate itself when self-signed; the subject x supplies the key behind the "hash"
        // subject key identifier.
        X509V3_set_ctx (&ctx, issuer != nullptr ? issuer : x, x, nullptr, nullptr, 0);
        if (isAuthority)
        {
            addExtension (x, ctx, NID_basic_constraints, "critical,CA:TRUE");
            addExtension (x, ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
            addExtension (x, ctx, NID_subject_key_identifier, "hash");
        }
        else
        {
            addExtension (x, ctx, NID_basic_constraints, "CA:FALSE");
            addExtension (x, ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
            addExtension (x, ctx, NID_ext_key_usage, "serverAuth");
            addExtension (x, ctx, NID_authority_key_identifier, "keyid");
        }
        if (X509_sign (x, issuerKey, EVP_sha256()) == 0)
        {
            X509_free (x);
            throw std::runtime_error ("cannot sign a certificate");
        }
        return x;
    }
} // namespace

Certificates::Certificates()
    : authorityKey (newKey())
    , serverPrivateKey (newKey())
{
    authority.reset (
        newCertificate (authorityKey.get(), "Tonvane emulated update authority", nullptr, authorityKey.get(), true));
    server.reset (newCertificate (serverPrivateKey.get(), "localhost", authority.get(), authorityKey.get(), false));
}

Certificates::~Certificates() = default;

std::string Certificates::authorityPem() const
{
    auto* bio = BIO_new (BIO_s_mem());
    PEM_write_bio_X509 (bio, authority.get());
    char* data = nullptr;
    // data points into the BIO's own buffer, so it is copied into the string before the BIO is
    // freed.
    const auto size = BIO_get_mem_data (bio, &data);
    std::string pem (data, static_cast<std::size_t> (size));
    BIO_free (bio);
    return pem;
}
} // namespace sorvik::update::emulated
