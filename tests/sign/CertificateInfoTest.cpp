/*
 * Checks how CertificateInfo turns DER bytes into names, a key, a serial, dates and a fingerprint.
 * One certificate comes from Certificates::selfSignedCertificate; others start as a Parts value
 * with usable defaults, in which a test can replace pieces before assembled puts them in
 * certificate order for CertificateInfo::read. Failures come in two kinds that the tests keep
 * apart: DER::ParseError for bytes that break the encoding or its limits, and the unreadable case
 * of CertificatesFailure for sound DER without a usable required field.
 */
#include "sign/CertificateInfo.h"

#include "SignTestKit.h"
#include "sign/Certificates.h"
#include "sign/Digest.h"

#include <gtest/gtest.h>

namespace rz {
namespace certificate_info_test {

using sign_test_kit::fromHex;

const Instant now{std::chrono::seconds(1'750'000'000)};

// Each attribute gets a SET of its own, so the order given and repeated types survive in the outer
// SEQUENCE. Values arrive already encoded, which lets a test choose the string tag. An empty list
// gives the empty name 30 00.
DER::Bytes nameOf(const std::vector<std::pair<std::string, DER::Bytes>>& attributes) {
    std::vector<DER::Bytes> sets;
    for (const auto& [oid, value] : attributes) {
        sets.push_back(DER::set({DER::sequence({DER::oid(oid), value})}));
    }
    return DER::sequence(sets);
}

struct Parts {
    bool version = true;
    DER::Bytes issuer = nameOf({{"2.5.4.3", DER::utf8("Issuer CA")}});
    DER::Bytes subject = nameOf({{"2.5.4.3", DER::utf8("Subject")}});
    DER::Bytes validity = DER::sequence({DER::time(now), DER::time(now + std::chrono::hours(24))});
    // An RSA algorithm identifier with NULL parameters. The bit string holds a SEQUENCE with the
    // single INTEGER 3, which is no full RSA key but is enough to check that the bytes come back
    // unchanged.
    DER::Bytes keyInfo = DER::sequence({DER::algorithm("1.2.840.113549.1.1.1", true),
                                        DER::bitString(fromHex("30 03 02 01 03"), 0)});
};

// A certificate whose fields are written by hand; its signature is not real.
DER::Bytes assembled(const Parts& parts) {
    std::vector<DER::Bytes> fields;
    if (parts.version) {
        // X.509 counts versions from zero, so 2 means version three. The explicit tag makes the
        // field A0 03 02 01 02.
        fields.push_back(DER::context(0, DER::integer(std::int64_t{2}), true));
    }
    // X.509 fixes this order: serial, signature algorithm, issuer, validity, subject, key. The
    // serial 4660 is 0x1234.
    fields.insert(fields.end(),
                  {DER::integer(std::int64_t{4660}), DER::algorithm("1.2.840.113549.1.1.11", true),
                   parts.issuer, parts.validity, parts.subject, parts.keyInfo});
    return DER::sequence({DER::sequence(fields), DER::algorithm("1.2.840.113549.1.1.11", true),
                          DER::bitString(fromHex("00"), 0)});
}

// 32 upper-case hexadecimal pairs joined by colons.
bool isFingerprint(const std::string& text) {
    // 32 pairs take 64 characters and 31 colons, 95 in all.
    if (text.size() != 95) {
        return false;
    }
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        // Colons sit at indexes 2, 5 and so on up to 92; the last index, 94, leaves remainder 1
        // and must be a digit.
        const bool ok =
            index % 3 == 2 ? c == ':' : ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
        if (!ok) {
            return false;
        }
    }
    return true;
}

// False both when nothing is thrown and when the failure has another case. A DER::ParseError is
// not caught here, so it escapes and fails the test instead of passing for a missing field.
bool isUnreadable(const std::function<void()>& action) {
    try {
        action();
    } catch (const CertificatesFailure& failure) {
        return failure.errorCase() == CertificatesFailure::Case::unreadable;
    }
    return false;
}

TEST(CertificateInfo, a_self_made_certificate_reads_back_its_names_key_and_dates) {
    const SigningKey key = SigningKey::generateP256();
    const DER::Bytes certificate =
        Certificates::selfSignedCertificate(key, "Atelier Lune SARL", "Atelier Lune", "fr", now);
    const CertificateInfo info = CertificateInfo::read(certificate);
    EXPECT_TRUE(info.isSelfSigned());
    EXPECT_EQ(info.subjectCN, "Atelier Lune SARL");
    EXPECT_EQ(info.issuerCN, "Atelier Lune SARL");
    EXPECT_EQ(info.subjectO, "Atelier Lune");
    EXPECT_EQ(info.publicKeyAlgorithm, "1.2.840.10045.2.1");
    EXPECT_EQ(info.publicKey, key.publicPoint());
    // An uncompressed P-256 point is the byte 04 and two 32-byte coordinates. The assertion stops
    // the test on another length, before front() is used.
    ASSERT_EQ(info.publicKey.size(), 65u);
    EXPECT_EQ(info.publicKey.front(), 0x04);
    EXPECT_EQ(info.notBefore, now - std::chrono::seconds(60));
    // The serial and the names are kept as whole encoded elements, so they begin with their tags,
    // 02 for INTEGER and 30 for SEQUENCE.
    EXPECT_EQ(info.serial.front(), 0x02);
    EXPECT_EQ(info.issuerName.front(), 0x30);
    EXPECT_EQ(info.subjectName, info.issuerName);
    EXPECT_TRUE(isFingerprint(info.fingerprint)) << info.fingerprint;
}

TEST(CertificateInfo, issuer_names_fall_back_to_the_organisation_then_a_fixed_text) {
    Parts parts;
    parts.issuer = nameOf({{"2.5.4.6", DER::printable("MA")}, {"2.5.4.10", DER::utf8("Trust Co")}});
    EXPECT_EQ(CertificateInfo::read(assembled(parts)).issuerCN, "Trust Co");
    parts.issuer = nameOf({{"2.5.4.6", DER::printable("MA")}});
    EXPECT_EQ(CertificateInfo::read(assembled(parts)).issuerCN, "Unknown issuer");
    // The issuer still holds the country from above, so the empty subject differs from it and the
    // certificate is not self-signed.
    parts.subject = nameOf({});
    const CertificateInfo info = CertificateInfo::read(assembled(parts));
    EXPECT_EQ(info.subjectCN, "Unnamed");
    EXPECT_FALSE(info.subjectO);
    EXPECT_FALSE(info.isSelfSigned());
}

TEST(CertificateInfo, attributes_take_the_first_value_and_need_utf8) {
    Parts parts;
    parts.subject =
        nameOf({{"2.5.4.3", DER::printable("First")}, {"2.5.4.3", DER::utf8("Second")}});
    EXPECT_EQ(CertificateInfo::read(assembled(parts)).subjectCN, "First");
    // A BMPString is read as UTF-8 like any other value.
    parts.subject = nameOf({{"2.5.4.3", DER::tlv(0x1E, fromHex("00 41"))},
                            {"2.5.4.10", DER::tlv(0x1E, fromHex("00 E9"))}});
    const CertificateInfo info = CertificateInfo::read(assembled(parts));
    // The bytes 00 41 are valid UTF-8 for NUL and A. The explicit length keeps the NUL from ending
    // the expected string.
    EXPECT_EQ(info.subjectCN, std::string("\0A", 2));
    // E9 opens a three-byte UTF-8 sequence that nothing follows, so 00 E9 does not decode and the
    // organisation counts as absent.
    EXPECT_FALSE(info.subjectO);
}

TEST(CertificateInfo, trailing_bytes_change_only_the_fingerprint) {
    const DER::Bytes certificate = assembled(Parts{});
    DER::Bytes longer = certificate;
    longer.insert(longer.end(), {0x00, 0x01, 0x02});
    const CertificateInfo plain = CertificateInfo::read(certificate);
    CertificateInfo extended = CertificateInfo::read(longer);
    EXPECT_NE(plain.fingerprint, extended.fingerprint);
    // Levels the one field that should differ, so the comparison below covers the rest.
    extended.fingerprint = plain.fingerprint;
    EXPECT_EQ(plain, extended);
}

TEST(CertificateInfo, a_version_one_certificate_reads_like_a_version_three) {
    Parts parts;
    // Without the version the serial moves to the front, and every later field shifts by one
    // place.
    parts.version = false;
    const CertificateInfo info = CertificateInfo::read(assembled(parts));
    EXPECT_EQ(info.subjectCN, "Subject");
    EXPECT_EQ(info.serial, fromHex("02 02 12 34"));
    EXPECT_EQ(info.publicKeyAlgorithm, "1.2.840.113549.1.1.1");
    EXPECT_EQ(info.publicKey, fromHex("30 03 02 01 03"));
}

TEST(CertificateInfo, missing_fields_are_unreadable_and_broken_der_is_a_parse_failure) {
    Parts parts;
    // The header promises five content bytes and two follow, so the encoding itself is broken.
    EXPECT_THROW(CertificateInfo::read(fromHex("30 05 02 01")), DER::ParseError);
    EXPECT_TRUE(isUnreadable([] { CertificateInfo::read(fromHex("30 00")); }));
    // Here the inner SEQUENCE exists but is empty, one level further in than the case above.
    EXPECT_TRUE(isUnreadable([] { CertificateInfo::read(fromHex("30 02 30 00")); }));
    EXPECT_TRUE(isUnreadable([] {
        CertificateInfo::read(
            DER::sequence({DER::sequence({DER::integer(std::int64_t{1}), DER::null()})}));
    }));
    parts.validity = DER::sequence({DER::time(now)});
    EXPECT_TRUE(isUnreadable([&] { CertificateInfo::read(assembled(parts)); }));
    // A UTCTime without seconds has 11 characters where 13 are needed. The second date is good, so
    // the first causes the failure.
    parts.validity =
        DER::sequence({DER::tlv(0x17, sign_test_kit::textBytes("2501010000Z")), DER::time(now)});
    EXPECT_TRUE(isUnreadable([&] { CertificateInfo::read(assembled(parts)); }));
    // Unreadable key information is no failure.
    parts = Parts{};
    parts.keyInfo = DER::sequence({});
    const CertificateInfo info = CertificateInfo::read(assembled(parts));
    EXPECT_EQ(info.publicKeyAlgorithm, "");
    EXPECT_TRUE(info.publicKey.empty());
    // Outside certificates are bounded.
    parts.subject = nameOf({{"2.5.4.3", DER::utf8(std::string(70000, 'x'))}});
    // The empty key information left in place was accepted above, so the long subject is what
    // trips the limit.
    try {
        CertificateInfo::read(assembled(parts));
        ADD_FAILURE() << "an oversized certificate was read";
    } catch (const DER::ParseError& error) {
        EXPECT_EQ(error.errorCase(), DER::ParseError::Case::tooLong);
    }
}

TEST(CertificateInfo, dates_read_both_time_forms_exactly) {
    using namespace std::chrono;
    const auto at = [](const char* text, std::uint8_t tag) {
        return CertificateInfo::date(DER::parse(DER::tlv(tag, sign_test_kit::textBytes(text))));
    };
    // Two-digit years pivot at 50: 49 is read as 2049 and 50 as 1950. 86399 seconds after midnight
    // is 23:59:59.
    EXPECT_EQ(at("491231235959Z", 0x17), Instant(sys_days(2049y / 12 / 31) + 86399s));
    EXPECT_EQ(at("500101000000Z", 0x17), Instant(sys_days(1950y / 1 / 1)));
    EXPECT_EQ(at("20500101000000Z", 0x18), Instant(sys_days(2050y / 1 / 1)));
    // Tag 0C, a UTF8String, reads its text in the four-digit-year form, as tag 18 does.
    EXPECT_EQ(at("20500101000000Z", 0x0C), Instant(sys_days(2050y / 1 / 1)));
    // In turn: no seconds, a fraction, an offset in place of Z, and month 13.
    for (const char* text :
         {"4912312359Z", "491231235959.5Z", "491231235959+0100", "491331235959Z"}) {
        EXPECT_FALSE(at(text, 0x17)) << text;
    }
    EXPECT_FALSE(at("20500101000000.123Z", 0x18));
}

} // namespace certificate_info_test
} // namespace rz
