/*
 * Makes a P-256 key and a matching self-signed certificate with OpenSSL and returns both as PEM
 * text. The fields and extensions are filled in first, then the certificate is signed, and both
 * objects are written to memory BIOs that drain() copies out and frees.
 */
#include "test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

QByteArray drain(BIO *bio) {
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // `data` points into the BIO's own buffer, so the bytes have to be copied before the BIO is
    // freed.
    QByteArray out(data, int(size));
    BIO_free(bio);
    return out;
}

} // namespace

TestCertificate TestCertificate::generate() {
    TestCertificate result;
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    if (!key || !cert)
        return result;
    // Versions count from zero, so 2 stands for X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago, so a slightly slow clock does not reject it, until 24 hours from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(cert, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost")) {
        X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
    }
    // Marked as a CA so that a client can be given this same certificate as its trust anchor.
    if (X509_EXTENSION *basic = X509V3_EXT_conf_nid(nullptr, &context, NID_basic_constraints, "critical,CA:TRUE")) {
        X509_add_ext(cert, basic, -1);
        X509_EXTENSION_free(basic);
    }
    // The signature covers the fields and extensions above, so it has to come after them.
    X509_sign(cert, key, EVP_sha256());

    BIO *certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    result.certificatePem = drain(certBio);
    BIO *keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    result.keyPem = drain(keyBio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return result;
}
