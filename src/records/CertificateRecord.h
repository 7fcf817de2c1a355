#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"
#include "records/DatabaseValue.h"
#include "records/Record.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// A signing certificate known to the store, made for a business or imported
// with its key and chain. Certificates belong to the store as a whole.
struct CertificateRecord {
    enum class Kind { self, imported };

    std::string id;
    std::string label;
    // Where the private key is held.
    std::optional<std::string> keychainRef;
    // Common names.
    std::optional<std::string> subject;
    std::optional<std::string> issuer;
    std::optional<Instant> notBefore;
    std::optional<Instant> notAfter;
    Kind kind;
    // SHA-256 of the DER certificate as 32 upper-case byte pairs joined by ":".
    std::string fingerprintSha256;
    bool isDefault = false;
    // The certificate and then the rest of its chain, consecutive DER elements.
    std::optional<Blob> chainDer;

    // A certificate that is not the default, with every optional absent.
    static CertificateRecord create(std::string id, std::string label, Kind kind,
                                    std::string fingerprintSha256);

    bool operator==(const CertificateRecord&) const = default;

    static constexpr std::string_view databaseTableName = "certificate";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(CertificateRecord, id),
                          RZ_COLUMN(CertificateRecord, label),
                          RZ_COLUMN(CertificateRecord, keychainRef),
                          RZ_COLUMN(CertificateRecord, subject),
                          RZ_COLUMN(CertificateRecord, issuer),
                          RZ_COLUMN(CertificateRecord, notBefore),
                          RZ_COLUMN(CertificateRecord, notAfter),
                          RZ_COLUMN(CertificateRecord, kind),
                          RZ_COLUMN(CertificateRecord, fingerprintSha256),
                          RZ_COLUMN(CertificateRecord, isDefault),
                          RZ_COLUMN(CertificateRecord, chainDer)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(CertificateRecord, id)};
    }
};

std::string_view toRaw(CertificateRecord::Kind kind);

template <>
std::optional<CertificateRecord::Kind> fromRaw<CertificateRecord::Kind>(std::string_view raw);

template <>
std::span<const CertificateRecord::Kind> allCases<CertificateRecord::Kind>();

} // namespace rz
