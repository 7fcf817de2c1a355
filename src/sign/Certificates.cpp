#include "sign/Certificates.h"

#include "core/AsciiCase.h"
#include "core/UUIDv7.h"
#include "records/EventRecord.h"
#include "sign/CertificateInfo.h"
#include "sign/Digest.h"
#include "store/Business.h"
#include "store/crypto/CryptographyError.h"

#include <chrono>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace rz {
namespace {

constexpr std::string_view ecdsaWithSHA256 = "1.2.840.10045.4.3.2";
constexpr std::string_view prime256v1 = "1.2.840.10045.3.1.7";

DER::Bytes extension(std::string_view oid, bool critical, const DER::Bytes& value) {
    std::vector<DER::Bytes> parts{DER::oid(oid)};
    if (critical) {
        parts.push_back(DER::boolean(true));
    }
    parts.push_back(DER::octetString(value));
    return DER::sequence(parts);
}

// Three calendar years on, in UTC; 29 February becomes 28 February.
Instant threeYearsAfter(Instant now) {
    using namespace std::chrono;
    const auto dayStart = floor<days>(now);
    const year_month_day date(dayStart);
    year_month_day later = date + years(3);
    if (!later.ok()) {
        later = year_month_day_last(later.year(), month_day_last(later.month()));
    }
    return Instant(sys_days(later)) + (now - dayStart);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
            ++count;
        }
    }
    return count;
}

std::int64_t markedCertificates(Connection& connection) {
    return connection
        .fetchValue<std::int64_t>("SELECT count(*) FROM certificate WHERE is_default = 1")
        .value_or(0);
}

// Secret bytes that are wiped when they go.
struct WipedBytes {
    DER::Bytes bytes;
    ~WipedBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

} // namespace

std::vector<CertificateRecord> Certificates::all() const {
    return store_.writer().read([](Connection& connection) {
        return Record::fetchAll<CertificateRecord>(connection,
                                                   {.orderBy = "is_default DESC, not_after DESC"});
    });
}

std::optional<CertificateRecord> Certificates::defaultCertificate() const {
    const std::vector<CertificateRecord> rows = all();
    const std::optional<std::string> chosen =
        store_.writer().read([&](Connection& connection) -> std::optional<std::string> {
            const std::optional<EntityRecord> business = store_.activeEntity(connection);
            return business ? business->defaultCertificateId : std::nullopt;
        });
    for (const CertificateRecord& row : rows) {
        if (chosen && row.id == *chosen) {
            return row;
        }
    }
    for (const CertificateRecord& row : rows) {
        if (row.isDefault) {
            return row;
        }
    }
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front();
}

void Certificates::setDefault(std::string_view id) {
    store_.writer().write([&](Connection& connection) {
        if (markedCertificates(connection) == 0) {
            connection.execute("UPDATE certificate SET is_default = (id = ?)", {std::string(id)});
        }
        const std::optional<EntityRecord> business = store_.activeEntity(connection);
        if (!business) {
            return;
        }
        connection.execute("UPDATE entity SET default_certificate_id = ? WHERE id = ?",
                           {std::string(id), business->id});
    });
}

void Certificates::remove(std::string_view id) {
    const std::optional<CertificateRecord> row = store_.writer().read([&](Connection& connection) {
        return Record::fetchOne<CertificateRecord>(connection, {std::string(id)});
    });
    if (!row) {
        return;
    }
    std::optional<WipedBytes> removedKey;
    if (row->kind == CertificateRecord::Kind::self) {
        if (std::optional<DER::Bytes> key = vault_.load(id)) {
            removedKey.emplace(WipedBytes{std::move(*key)});
        }
        vault_.remove(id);
    }
    try {
        store_.writer().write([&](Connection& connection) {
            const std::string certificateID(id);
            const auto signatures = connection.fetchValue<std::int64_t>(
                "SELECT count(*) FROM signature_event WHERE certificate_id = ?", {certificateID});
            if (signatures.value_or(0) > 0) {
                connection.execute(
                    "UPDATE signature_event SET certificate_id = NULL WHERE certificate_id = ?",
                    {certificateID});
            }
            connection.execute(
                "UPDATE entity SET default_certificate_id = NULL WHERE default_certificate_id = ?",
                {certificateID});
            Record::deleteByKey<CertificateRecord>(connection, {certificateID});
        });
    } catch (...) {
        // The row stays, so its key must stay with it.
        if (removedKey) {
            try {
                vault_.save(removedKey->bytes, id);
            } catch (...) {
                // The store's own failure is the one to report.
            }
        }
        throw;
    }
}

CertificateRecord Certificates::createSelfMade(Instant now) {
    const std::optional<EntityRecord> business = store_.writer().read(
        [&](Connection& connection) { return store_.activeEntity(connection); });
    if (!business) {
        throw Failure::noBusiness();
    }
    const SigningKey key = SigningKey::generateP256();
    const std::string legalName = Business::trimmed(business->legalName.value_or(""));
    const std::string commonName = legalName.empty() ? business->name : legalName;
    const DER::Bytes certificate =
        selfSignedCertificate(key, commonName, business->name, business->country, now);
    const CertificateInfo info = CertificateInfo::read(certificate);

    CertificateRecord row =
        CertificateRecord::create(UUIDv7::make(now), business->name + " — signing certificate",
                                  CertificateRecord::Kind::self, info.fingerprint);
    row.keychainRef = std::string(selfMadeKeyReference);
    row.subject = commonName;
    row.issuer = commonName;
    row.notBefore = info.notBefore;
    row.notAfter = info.notAfter;
    row.chainDer = certificate;

    const WipedBytes raw{key.p256Raw()};
    vault_.save(raw.bytes, row.id);
    try {
        return store_.writer().write([&](Connection& connection) {
            CertificateRecord inserted = row;
            inserted.isDefault = markedCertificates(connection) == 0;
            Record::insert(connection, inserted);
            Record::insert(connection,
                           EventRecord{.id = UUIDv7::make(now),
                                       .entityId = business->id,
                                       .documentId = std::nullopt,
                                       .at = now,
                                       .kind = EventRecord::Kind::edited,
                                       .summary = "Signing certificate made for " + commonName +
                                                  ", valid to " + Failure::day(info.notAfter),
                                       .detailsJson = std::nullopt});
            return inserted;
        });
    } catch (...) {
        // A key without its row could never be used or deleted.
        vault_.remove(row.id);
        throw;
    }
}

std::unique_ptr<SigningIdentity> Certificates::identity(const CertificateRecord& row,
                                                        Instant now) const {
    if (!row.chainDer) {
        throw Failure::unreadable();
    }
    std::vector<DER::Node> certificates;
    try {
        certificates = DER::parseAll(*row.chainDer);
    } catch (const DER::ParseError&) {
        throw Failure::unreadable();
    }
    if (certificates.empty()) {
        throw Failure::unreadable();
    }
    const DER::Bytes& leaf = certificates.front().encoded;
    const CertificateInfo info = CertificateInfo::read(leaf);
    if (info.notAfter < now) {
        throw Failure::expired(info.notAfter);
    }
    if (row.kind == CertificateRecord::Kind::imported) {
        std::optional<SigningKey> key = keyringKey(leaf);
        if (!key) {
            throw Failure::keyMissing(row.label);
        }
        SignatureAlgorithm algorithm = SignatureAlgorithm::ecdsaSHA256;
        if (info.publicKeyAlgorithm == CertificateInfo::rsaPublicKeyOID) {
            algorithm = SignatureAlgorithm::rsaPKCS1SHA256;
        } else if (info.publicKeyAlgorithm != CertificateInfo::ecPublicKeyOID) {
            throw Failure::unsupportedKey();
        }
        std::vector<DER::Bytes> chain;
        for (std::size_t index = 1; index < certificates.size(); ++index) {
            chain.push_back(certificates[index].encoded);
        }
        return std::make_unique<KeyringIdentity>(std::move(*key), leaf, std::move(chain),
                                                 algorithm);
    }
    std::optional<DER::Bytes> raw = vault_.load(row.id);
    if (!raw) {
        throw Failure::keyMissing(row.label);
    }
    const WipedBytes wiped{std::move(*raw)};
    std::optional<SigningKey> key = SigningKey::fromP256Raw(wiped.bytes);
    if (!key) {
        throw Failure::keyMissing(row.label);
    }
    return std::make_unique<SoftwareIdentity>(std::move(*key), leaf);
}

std::optional<SigningKey> Certificates::keyringKey(DER::ByteView certificate) const {
    CertificateInfo info;
    try {
        info = CertificateInfo::read(certificate);
    } catch (const Error&) {
        return std::nullopt;
    }
    std::optional<DER::Bytes> stored = importedKeys_.load(info.fingerprint);
    if (!stored) {
        return std::nullopt;
    }
    const WipedBytes wiped{std::move(*stored)};
    std::optional<SigningKey> key = SigningKey::fromPkcs8(wiped.bytes);
    if (!key || !key->matches(info.publicKeyInfo)) {
        return std::nullopt;
    }
    return key;
}

DER::Bytes Certificates::selfSignedCertificate(const SigningKey& key, std::string_view commonName,
                                               std::string_view organisation,
                                               std::string_view country, Instant now) {
    std::uint8_t serialBytes[16];
    if (RAND_bytes(serialBytes, sizeof serialBytes) != 1) {
        throw CryptographyError("the random generator");
    }
    serialBytes[0] &= 0x7f;
    const DER::Bytes serial = DER::integer(DER::ByteView(serialBytes, sizeof serialBytes));
    const DER::Bytes signatureAlgorithm = DER::sequence({DER::oid(ecdsaWithSHA256)});
    const DER::Bytes subject = name(commonName, organisation, country);
    const DER::Bytes validity =
        DER::sequence({DER::time(now - std::chrono::seconds(60)), DER::time(threeYearsAfter(now))});
    const DER::Bytes point = key.publicPoint();
    const DER::Bytes keyInfo = DER::sequence(
        {DER::sequence({DER::oid(CertificateInfo::ecPublicKeyOID), DER::oid(prime256v1)}),
         DER::bitString(point, 0)});
    const DER::Bytes keyIdentifier = Digest::sha1(point);
    const DER::Bytes extensions = DER::context(
        3,
        DER::sequence({
            extension("2.5.29.19", true, DER::sequence({})),
            extension("2.5.29.15", true, DER::bitString(DER::Bytes{0xc0}, 6)),
            extension(
                "2.5.29.37", false,
                DER::sequence({DER::oid("1.3.6.1.5.5.7.3.4"), DER::oid("1.2.840.113583.1.1.5")})),
            extension("2.5.29.14", false, DER::octetString(keyIdentifier)),
            extension("2.5.29.35", false, DER::sequence({DER::context(0, keyIdentifier, false)})),
        }),
        true);
    const DER::Bytes tbs =
        DER::sequence({DER::context(0, DER::integer(2), true), serial, signatureAlgorithm, subject,
                       validity, subject, keyInfo, extensions});
    const DER::Bytes signature = key.sign(tbs, SignatureAlgorithm::ecdsaSHA256);
    return DER::sequence({tbs, signatureAlgorithm, DER::bitString(signature, 0)});
}

DER::Bytes Certificates::name(std::string_view commonName, std::string_view organisation,
                              std::string_view country) {
    auto relativeName = [](std::string_view oid, DER::Bytes value) {
        return DER::set({DER::sequence({DER::oid(oid), std::move(value)})});
    };
    std::vector<DER::Bytes> parts;
    if (characterCount(country) == 2) {
        parts.push_back(relativeName("2.5.4.6", DER::printable(asciiUpper(country))));
    }
    parts.push_back(relativeName(CertificateInfo::organisationOID, DER::utf8(organisation)));
    parts.push_back(relativeName(CertificateInfo::commonNameOID, DER::utf8(commonName)));
    return DER::sequence(parts);
}

} // namespace rz
