// The records of certificates, signature events and signature images.
#include "MigratedStore.h"
#include "records/CertificateRecord.h"
#include "records/SignatureEventRecord.h"
#include "records/SignatureImageRecord.h"

namespace rz {
namespace signing_records_test {

using record_test::at;
using record_test::expectRawTexts;

using SigningRecordsTest = record_test::MigratedStore;

// Thirty-two byte pairs joined by colons, the length of a SHA-256 digest.
const std::string fingerprint =
    "3A:9F:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:01:23:45:67:89:AB:CD:EF:10:32:54:76:"
    "98:BA";

// Three DER elements back to back, with zero bytes and high bytes in them.
Blob threeCertificates() {
    Blob chain;
    // The seed differs per element, so a chain with elements lost or reordered would not compare
    // equal.
    for (const std::uint8_t seed : {0x00, 0x7f, 0xff}) {
        const Blob element{0x30, 0x82, 0x00, 0x04, seed, 0x00, 0x80, 0xfe};
        chain.insert(chain.end(), element.begin(), element.end());
    }
    return chain;
}

// Starts from a certificate with its optional fields empty and moves to one with them filled, so
// both the null and the set form of those columns are covered.
TEST_F(SigningRecordsTest, a_certificate_round_trips_with_its_chain_byte_for_byte) {
    const CertificateRecord created =
        CertificateRecord::create("cert1", "Atelier Nord \u2014 signing certificate",
                                  CertificateRecord::Kind::self, fingerprint);
    EXPECT_FALSE(created.isDefault);
    EXPECT_FALSE(created.keychainRef || created.subject || created.issuer || created.notBefore ||
                 created.notAfter || created.chainDer);

    CertificateRecord filled = created;
    filled.keychainRef = "Rizozazez signing key";
    filled.subject = "Atelier Nord SARL";
    filled.issuer = "Atelier Nord SARL";
    filled.notBefore = at(2025, 3, 1, 0, 0, 0);
    filled.notAfter = at(2030, 3, 1, 0, 0, 0);
    filled.isDefault = true;
    filled.chainDer = threeCertificates();
    expectRoundTrip(created, filled);
    // Three elements of eight bytes make 24. SQLite's length() counts all bytes of a blob but
    // stops at the first zero byte of a text, so this also shows that the chain was not stored as
    // text.
    EXPECT_EQ(valueOf("SELECT length(chain_der) FROM certificate"), DatabaseValue(24));

    // Raw texts are matched with their case, so "Self" is not "self". A null fingerprint and an
    // integer in the blob column have to fail as well, rather than turn into a default.
    expectDecodingFailure(created, "kind", "Self");
    expectDecodingFailure(created, "fingerprint_sha256", DatabaseValue());
    expectDecodingFailure(created, "chain_der", 42);
}

TEST_F(SigningRecordsTest, signature_events_of_both_ways_of_signing_round_trip) {
    // The lambda runs at once, which lets the event be filled field by field and still be const.
    const SignatureEventRecord drawn = [] {
        auto event = SignatureEventRecord::create(
            "se1", "d1", "derived/d1/signed-2025-03-01-093000.pdf", true, at(2025, 3, 1, 9, 30, 0));
        event.page = 2;
        event.bboxJson = R"({"x":72.0,"y":100.5,"w":180.0,"h":60.0})";
        event.reason = "Approved";
        event.location = "Lyon";
        return event;
    }();
    write([&](Connection& db) { Record::insert(db, drawn); });
    const auto stored = fetch(drawn);
    EXPECT_EQ(stored, drawn);
    // A drawn signature has no certificate, level or timestamp data, and those fields have to come
    // back absent rather than as empty texts or zeros.
    EXPECT_FALSE(stored->certificateId || stored->level || stored->docmdp || stored->tsaUrl ||
                 stored->tsaTokenSha256);

    // The certificate row goes in before the event that names it in certificateId.
    store_.run("INSERT INTO certificate (id, label, kind, fingerprint_sha256) VALUES "
               "('cert1', 'Atelier', 'self', 'AA')");
    auto certified = SignatureEventRecord::create(
        "se2", "d1", "derived/d1/signed-2025-03-01-094500.pdf", false, at(2025, 3, 1, 9, 45, 0));
    certified.certificateId = "cert1";
    certified.tsaUrl = "https://tsa.example.com/";
    certified.tsaTokenSha256 = std::string(64, '0');
    certified.level = "B-T";
    certified.docmdp = 2;
    // Here the second record drops two values the first one holds, the opposite direction from the
    // certificate test.
    auto uncertified = certified;
    uncertified.docmdp.reset();
    uncertified.certificateId.reset();
    expectRoundTrip(certified, uncertified);

    // The copy has a new id, so a duplicate key cannot be the cause. Besides the id, only the
    // level differs from the record accepted above, which leaves "B-LT" as the reason for the
    // refusal.
    EXPECT_FALSE(refusal([&](Connection& db) {
                     auto b = certified;
                     b.id = "se3";
                     b.level = "B-LT";
                     Record::insert(db, b);
                 }).empty());
    // Decoding does not convert: the text "2" is no integer, and a time ending in "+00:00" is
    // rejected although it names the same instant as one ending in "Z".
    expectDecodingFailure(drawn, "visible", DatabaseValue());
    expectDecodingFailure(drawn, "docmdp", "2");
    expectDecodingFailure(drawn, "signed_at", "2025-03-01T09:30:00+00:00");
}

// The sizes are given as whole numbers but have to be stored as reals, hence "realreal" from the
// two joined type names.
TEST_F(SigningRecordsTest, signature_images_round_trip_their_sizes_in_points) {
    const SignatureImageRecord signature{"si1",
                                         "e1",
                                         SignatureImageRecord::Kind::signature,
                                         "My signature",
                                         "signatures/si1.png",
                                         180,
                                         60,
                                         at(2025, 3, 1, 9, 30, 0)};
    SignatureImageRecord initials = signature;
    initials.kind = SignatureImageRecord::Kind::initials;
    initials.widthPt = 64;
    initials.heightPt = 3200;
    expectRoundTrip(signature, initials);
    EXPECT_EQ(valueOf("SELECT typeof(width_pt) || typeof(height_pt) FROM signature_image"),
              DatabaseValue("realreal"));

    // The integer 60 reads as 60.0, whereas the text "180" is rejected: a number may widen, a text
    // is not parsed.
    EXPECT_EQ(readWithColumnValue(signature, "height_pt", 60)->heightPt, 60.0);
    expectDecodingFailure(signature, "kind", "Initials");
    expectDecodingFailure(signature, "width_pt", "180");
    expectDecodingFailure(signature, "png_path", DatabaseValue());
}

// Stored rows hold these texts, so a changed spelling would make existing rows unreadable. An
// unknown text gives an empty optional, not a fallback value.
TEST(SigningRecordEnumerations, have_their_raw_texts_in_order) {
    using Certificate = CertificateRecord::Kind;
    using Image = SignatureImageRecord::Kind;
    expectRawTexts<Certificate>({{Certificate::self, "self"}, {Certificate::imported, "imported"}});
    expectRawTexts<Image>({{Image::signature, "signature"}, {Image::initials, "initials"}});
    EXPECT_FALSE(fromRaw<Image>("Initials").has_value());
}

} // namespace signing_records_test
} // namespace rz
