/*
 * Reads PEM certificates one after another from text in memory and puts each into an OpenSSL trust
 * store.
 */
#include "core/TransportSettings.h"

#include <memory>
#include <openssl/err.h>
#include <openssl/pem.h>

namespace rz {

std::size_t addExtraTrustAnchors(const TransportSettings& settings, X509_STORE* store) {
    const std::string& pem = settings.extraTrustAnchorsPem;
    if (pem.empty()) {
        return 0;
    }
    std::unique_ptr<BIO, decltype(&BIO_free)> input(
        BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
    std::size_t added = 0;
    while (X509* certificate = PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, certificate);
        // The store takes its own reference, so the one from the read is released here.
        X509_free(certificate);
        ++added;
    }
    ERR_clear_error(); // the end of the PEM text reads as an error
    return added;
}

} // namespace rz
