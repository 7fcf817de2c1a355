/*
 * Checks the CMS signatures made for PDF signing, byte by byte where the layout is fixed and by
 * reading them back where it isn't. Most tests sign one constant digest with a shared self-signed
 * identity, take the DER tree apart by position, or rebuild it with a part changed and see what
 * CMS::read makes of it. The timestamp tests send requests through a network gate whose answers
 * come from a function the test can replace, so a token, a refusal and a timeout can each be
 * produced without a network.
 */
#include "sign/CMS.h"

#include "SignTestKit.h"
#include "TimestampResponder.h"
#include "core/NetworkError.h"
#include "sign/CertificateInfo.h"
#include "sign/Certificates.h"
#include "sign/Digest.h"

#include <gtest/gtest.h>

namespace rz {
namespace cms_test {

using sign_test_kit::fromHex;
using sign_test_kit::toHex;

const Instant now{std::chrono::seconds(1'750'000'000)};
const DER::Bytes documentDigest = Digest::sha256(sign_test_kit::textBytes("the byte ranges"));

// Members are initialized in the order they are declared: the certificate needs the key, and the
// identity needs both.
struct SelfMade {
    SigningKey key = SigningKey::generateP256();
    DER::Bytes certificate =
        Certificates::selfSignedCertificate(key, "Atelier Lune", "Atelier Lune", "FR", now);
    SoftwareIdentity identity{key, certificate};
};

// Made on first use and then shared, which saves making a key for each test. It also has to be one
// object: a second SelfMade would have another key and certificate, and comparisons with
// selfMade().certificate would fail.
const SelfMade& selfMade() {
    static const SelfMade made;
    return made;
}

// The SignerInfo of a ContentInfo made here.
std::vector<DER::Node> signerInfoOf(const DER::Bytes& contentInfo) {
    // A ContentInfo is a type followed by the content under tag [0], so child(1) is the wrapper
    // and its child(0) the SignedData. The signer infos are its last part, with or without
    // certificates before them. Nothing is checked on the way, so the input must be well formed.
    const DER::Node signedData = *DER::parse(contentInfo).child(1)->child(0);
    return signedData.children().back().child(0)->children();
}

// Lets change edit the encoded elements of the one SignerInfo, then wraps everything again from
// the inside out. The lengths are computed anew, so a read that fails does so because of the
// edited element and not because of a length that no longer fits.
DER::Bytes rebuiltWithSigner(const DER::Bytes& contentInfo,
                             const std::function<void(std::vector<DER::Bytes>&)>& change) {
    const DER::Node signedData = *DER::parse(contentInfo).child(1)->child(0);
    std::vector<DER::Bytes> parts;
    for (const DER::Node& part : signedData.children()) {
        parts.push_back(part.encoded);
    }
    std::vector<DER::Bytes> signer;
    for (const DER::Node& element : signedData.children().back().child(0)->children()) {
        signer.push_back(element.encoded);
    }
    change(signer);
    parts.back() = DER::set({DER::sequence(signer)});
    return DER::sequence(
        {DER::oid("1.2.840.113549.1.7.2"), DER::context(0, DER::sequence(parts), true)});
}

TEST(CMS, a_signature_without_authority_is_basic_and_laid_out_as_published) {
    const auto [bytes, outcome] =
        CMS::signedData(documentDigest, selfMade().identity, std::nullopt, now);
    EXPECT_EQ(outcome, (PAdES::Outcome{"B-B", std::nullopt, std::nullopt, std::nullopt}));
    const DER::Node outer = DER::parse(bytes);
    EXPECT_EQ(outer.tag, 0x30);
    // The header of the outer sequence varies in size with the length it states, so the content is
    // found by counting back from the end.
    const DER::Bytes afterLength(outer.encoded.end() -
                                     static_cast<std::ptrdiff_t>(outer.content.size()),
                                 outer.encoded.end());
    EXPECT_EQ(toHex(DER::ByteView(afterLength).first(12)), "06 09 2A 86 48 86 F7 0D 01 07 02 A0");

    const DER::Node signedData = *outer.child(1)->child(0);
    const std::vector<DER::Node> parts = signedData.children();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(toHex(parts[0].encoded), "02 01 01");
    EXPECT_EQ(toHex(parts[1].encoded), "31 0D 30 0B 06 09 60 86 48 01 65 03 04 02 01");
    // The content info holds the data type and nothing else: 0B is 11 bytes, which the object
    // identifier fills. The signature is detached, and the document itself isn't carried.
    EXPECT_EQ(toHex(parts[2].encoded), "30 0B 06 09 2A 86 48 86 F7 0D 01 07 01");
    EXPECT_EQ(parts[3].children().size(), 1u);
    EXPECT_EQ(parts[3].children()[0].encoded, selfMade().certificate);

    const std::vector<DER::Node> signer = signerInfoOf(bytes);
    // Version, signer id, digest algorithm, signed attributes, signature algorithm and signature,
    // at positions 0 to 5. A seventh element would be the unsigned attributes, where a timestamp
    // goes.
    ASSERT_EQ(signer.size(), 6u);
    const CertificateInfo info = CertificateInfo::read(selfMade().certificate);
    EXPECT_EQ(signer[1].encoded, DER::sequence({info.issuerName, info.serial}));
    EXPECT_EQ(signer[4].encoded, fromHex("30 0A 06 08 2A 86 48 CE 3D 04 03 02"));

    // contentType, messageDigest, signingCertificateV2, and the signature is
    // over exactly those bytes tagged as a SET.
    const std::vector<DER::Node> attributes = signer[3].children();
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(toHex(attributes[0].encoded),
              "30 18 06 09 2A 86 48 86 F7 0D 01 09 03 31 0B 06 09 2A 86 48 86 F7 0D 01 07 01");
    EXPECT_EQ(attributes[1].encoded,
              DER::joined(
                  {fromHex("30 2F 06 09 2A 86 48 86 F7 0D 01 09 04 31 22 04 20"), documentDigest}));
    EXPECT_EQ(attributes[2].child(0)->oid(), "1.2.840.113549.1.9.16.2.47");
    // Steps through the attribute's value set, the SigningCertificateV2 and its list of
    // certificates to the first entry. That entry begins with the hash itself: SHA-256 is the
    // default algorithm, and DER leaves defaults out.
    const DER::Node certificateID = *attributes[2].child(1)->child(0)->child(0)->child(0);
    EXPECT_EQ(certificateID.child(0)->content, Digest::sha256(selfMade().certificate));
    EXPECT_EQ(
        certificateID.child(1)->encoded,
        DER::sequence({DER::sequence({DER::context(4, info.issuerName, true)}), info.serial}));
    EXPECT_EQ(toHex(DER::ByteView(signer[3].encoded).first(1)), "A0");
    EXPECT_TRUE(CMS::verifySignature(signer[5].content, DER::retag(signer[3].encoded, 0x31),
                                     selfMade().certificate));
}

TEST(CMS, the_chain_follows_the_signer_and_rsa_names_a_null_parameter) {
    const sign_test_kit::TestKey key = sign_test_kit::makeKey("RSA");
    const DER::Bytes leaf = sign_test_kit::makeCertificate(key);
    const DER::Bytes first = sign_test_kit::makeCertificate(sign_test_kit::makeKey("P-256"),
                                                            sign_test_kit::named("Intermediate"));
    const DER::Bytes second = sign_test_kit::makeCertificate(sign_test_kit::makeKey("P-256"),
                                                             sign_test_kit::named("Root"));
    const KeyringIdentity identity(key.signingKey(), leaf, {first, second},
                                   SignatureAlgorithm::rsaPKCS1SHA256);
    const DER::Bytes bytes = CMS::signedData(documentDigest, identity, std::nullopt, now).first;
    const DER::Node signedData = *DER::parse(bytes).child(1)->child(0);
    std::vector<DER::Bytes> carried;
    for (const DER::Node& certificate : signedData.children()[3].children()) {
        carried.push_back(certificate.encoded);
    }
    // The signer comes first and the chain keeps the order the identity gave it; the certificates
    // aren't sorted by their encoding.
    EXPECT_EQ(carried, (std::vector<DER::Bytes>{leaf, first, second}));
    EXPECT_EQ(toHex(signerInfoOf(bytes)[4].encoded),
              "30 0D 06 09 2A 86 48 86 F7 0D 01 01 0B 05 00");
    const CMS::Parsed parsed = CMS::read(bytes);
    EXPECT_EQ(parsed.certificate, leaf);
    EXPECT_TRUE(parsed.signatureValid);
}

TEST(CMS, a_signature_made_here_reads_back_even_behind_padding) {
    const DER::Bytes bytes =
        CMS::signedData(documentDigest, selfMade().identity, std::nullopt, now).first;
    CMS::Parsed expected;
    expected.certificate = selfMade().certificate;
    expected.messageDigest = documentDigest;
    expected.signatureValid = true;
    EXPECT_EQ(CMS::read(bytes), expected);
    DER::Bytes padded = bytes;
    // A PDF reserves more room for the signature than it needs and fills the rest with zeros.
    // Reading has to stop where the outer length says and ignore what follows.
    padded.resize(bytes.size() + 8192, 0x00);
    EXPECT_EQ(CMS::read(padded), expected);
}

TEST(CMS, signatures_on_other_curves_verify_on_their_own_curve) {
    for (const char* curve : {"P-384", "P-521"}) {
        const sign_test_kit::TestKey key = sign_test_kit::makeKey(curve);
        const DER::Bytes certificate = sign_test_kit::makeCertificate(key);
        const KeyringIdentity identity(key.signingKey(), certificate, {},
                                       SignatureAlgorithm::ecdsaSHA256);
        const CMS::Parsed parsed =
            CMS::read(CMS::signedData(documentDigest, identity, std::nullopt, now).first);
        EXPECT_TRUE(parsed.signatureValid) << curve;
    }
}

TEST(CMS, reading_fails_only_where_the_structure_is_missing) {
    const DER::Bytes bytes =
        CMS::signedData(documentDigest, selfMade().identity, std::nullopt, now).first;
    const auto failureOf = [](const DER::Bytes& input) -> std::optional<DER::ParseError::Case> {
        try {
            CMS::read(input);
        } catch (const DER::ParseError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    };
    DER::Bytes otherType = bytes;
    // Size less content size is the length of the header. Ten bytes into the content, after tag,
    // length and eight bytes of the identifier, lies its last byte.
    otherType[otherType.size() - DER::parse(bytes).content.size() + 10] = 0x01; // …07 02 → …07 01
    EXPECT_EQ(DER::parse(otherType).child(0)->oid(), "1.2.840.113549.1.7.1");
    EXPECT_EQ(failureOf(otherType), DER::ParseError::Case::truncated);
    EXPECT_EQ(
        failureOf(rebuiltWithSigner(
            bytes, [](std::vector<DER::Bytes>& signer) { signer.erase(signer.begin() + 3); })),
        DER::ParseError::Case::truncated);
    EXPECT_EQ(
        failureOf(rebuiltWithSigner(
            bytes, [](std::vector<DER::Bytes>& signer) { signer.erase(signer.begin() + 5); })),
        DER::ParseError::Case::truncated);
    // The sequence states 3 bytes and has 2. In the next input 80 announces an indefinite length,
    // which BER allows and DER doesn't, hence the other error.
    EXPECT_EQ(failureOf(fromHex("30 03 02 01")), DER::ParseError::Case::truncated);
    EXPECT_EQ(failureOf(fromHex("30 80")), DER::ParseError::Case::badLength);
    EXPECT_EQ(failureOf(DER::sequence({DER::oid("1.2.840.113549.1.7.2")})),
              DER::ParseError::Case::truncated);
}

TEST(CMS, the_signer_certificate_is_found_by_serial_and_verified) {
    const DER::Bytes bytes =
        CMS::signedData(documentDigest, selfMade().identity, std::nullopt, now).first;
    const DER::Node signedData = *DER::parse(bytes).child(1)->child(0);
    const auto withCertificates = [&](const std::optional<std::vector<DER::Bytes>>& certificates) {
        std::vector<DER::Bytes> parts;
        for (const DER::Node& part : signedData.children()) {
            // A0 marks the certificates; the other parts are copied as they are, so the signature
            // itself stays untouched. With no list given the part is left out altogether.
            if (part.tag != 0xA0) {
                parts.push_back(part.encoded);
            } else if (certificates) {
                parts.push_back(DER::context(0, DER::joined(*certificates), true));
            }
        }
        return DER::sequence(
            {DER::oid("1.2.840.113549.1.7.2"), DER::context(0, DER::sequence(parts), true)});
    };
    const CMS::Parsed bare = CMS::read(withCertificates(std::nullopt));
    EXPECT_FALSE(bare.certificate);
    EXPECT_FALSE(bare.signatureValid);
    EXPECT_EQ(bare.messageDigest, documentDigest);

    // Placed ahead of the signer's certificate, so that simply taking the first one would fail the
    // test.
    const DER::Bytes stranger = sign_test_kit::makeCertificate(
        sign_test_kit::makeKey("P-256"), sign_test_kit::named("Stranger", "", 99));
    const CMS::Parsed found = CMS::read(withCertificates({{stranger, selfMade().certificate}}));
    EXPECT_EQ(found.certificate, selfMade().certificate);
    EXPECT_TRUE(found.signatureValid);
    // No certificate with the signer's serial: the first is checked, and fails.
    const CMS::Parsed first = CMS::read(withCertificates({{stranger}}));
    EXPECT_EQ(first.certificate, stranger);
    EXPECT_FALSE(first.signatureValid);
}

TEST(CMS, a_changed_document_digest_breaks_the_signature) {
    const DER::Bytes bytes =
        CMS::signedData(documentDigest, selfMade().identity, std::nullopt, now).first;
    DER::Bytes changed = bytes;
    // The digest is found in the messageDigest attribute, which the signature covers. Flipping all
    // bits of one byte is sure to change it and leaves every length intact, so the structure still
    // reads: the result is an invalid signature with the altered digest, not an exception.
    const auto at =
        std::search(changed.begin(), changed.end(), documentDigest.begin(), documentDigest.end());
    ASSERT_NE(at, changed.end());
    *at ^= 0xFF;
    DER::Bytes expectedDigest = documentDigest;
    expectedDigest[0] ^= 0xFF;
    const CMS::Parsed parsed = CMS::read(changed);
    EXPECT_FALSE(parsed.signatureValid);
    EXPECT_EQ(parsed.messageDigest, expectedDigest);
}

class CMSTimestamps : public ::testing::Test {
protected:
    // The handler looks up answer at each request, so a test can replace it after the gate is
    // built. It counts before it answers, so a request that ends in an exception counts too. gate
    // is declared last: answer and requests exist before it and outlive it.
    CMSTimestamps()
        : gate(policy(), [this](const HttpRequest& request) {
              ++requests;
              return answer(request);
          }) {}

    static NetworkPolicy policy() {
        NetworkPolicy made;
        made.allowing[NetworkPurpose::timestamp] = {"tsa.test"};
        return made;
    }

    std::optional<TimestampAuthority> authority() {
        return TimestampAuthority{"Test TSA", "https://tsa.test/", &gate};
    }

    std::function<HttpReply(const HttpRequest&)> answer = [](const HttpRequest& request) {
        static const timestamp_responder::Authority responder;
        return timestamp_responder::reply(200,
                                          timestamp_responder::respond(responder, request.body));
    };
    int requests = 0;
    NetworkGate gate;
};

TEST_F(CMSTimestamps, a_token_over_the_signature_value_makes_the_level_b_t) {
    DER::Bytes stampedDigest;
    // A copy of the default answer, taken before answer is replaced; calling answer from inside
    // its own replacement would never end.
    const auto respondTo = answer;
    answer = [&](const HttpRequest& request) {
        stampedDigest =
            DER::parse(timestamp_responder::bytesOf(request.body)).child(1)->child(1)->content;
        return respondTo(request);
    };
    const auto [bytes, outcome] =
        CMS::signedData(documentDigest, selfMade().identity, authority(), now);
    EXPECT_EQ(outcome.level, "B-T");
    EXPECT_EQ(outcome.tsaURL, "https://tsa.test/");
    EXPECT_FALSE(outcome.notice);

    const std::vector<DER::Node> signer = signerInfoOf(bytes);
    ASSERT_EQ(signer.size(), 7u);
    EXPECT_EQ(signer[6].tag, 0xA1);
    // The token covers the bytes of the signature value alone, without the tag and length in front
    // of them.
    EXPECT_EQ(stampedDigest, Digest::sha256(signer[5].content));
    const DER::Node attribute = *signer[6].child(0);
    EXPECT_EQ(attribute.child(0)->oid(), "1.2.840.113549.1.9.16.2.14");
    const DER::Bytes token = attribute.child(1)->child(0)->encoded;
    ASSERT_TRUE(outcome.tsaTokenSHA256);
    EXPECT_EQ(*outcome.tsaTokenSHA256, Digest::hex(Digest::sha256(token)));
    EXPECT_EQ(outcome.tsaTokenSHA256->size(), 64u);

    // The token sits in the unsigned attributes, so adding it leaves the signed bytes as they were
    // and the signature valid. The authority name read back comes from the token, not from the
    // configured "Test TSA".
    const CMS::Parsed parsed = CMS::read(bytes);
    EXPECT_TRUE(parsed.signatureValid);
    ASSERT_TRUE(parsed.timestamp);
    EXPECT_EQ(parsed.timestamp->authority, "Test Time Office");
    EXPECT_EQ(parsed.timestamp, TimestampAuthority::read(token));
}

TEST_F(CMSTimestamps, a_timestamp_that_cannot_be_had_leaves_a_basic_signature_and_a_notice) {
    gate.update([](NetworkPolicy& policy) { policy.set(NetworkPurpose::timestamp, false); });
    const auto [refusedBytes, refused] =
        CMS::signedData(documentDigest, selfMade().identity, authority(), now);
    EXPECT_EQ(refused.level, "B-B");
    EXPECT_FALSE(refused.tsaURL);
    EXPECT_FALSE(refused.tsaTokenSHA256);
    EXPECT_EQ(refused.notice, "Signed without a trusted timestamp (the timestamp authority is off "
                              "in Settings › Network); the signing time is this computer's clock.");
    EXPECT_EQ(signerInfoOf(refusedBytes).size(), 6u);
    EXPECT_EQ(requests, 0);

    gate.update([](NetworkPolicy& policy) { policy.set(NetworkPurpose::timestamp, true); });
    answer = [](const HttpRequest&) -> HttpReply {
        throw NetworkError(NetworkError::Case::timedOut, "no answer");
    };
    const auto [lateBytes, late] =
        CMS::signedData(documentDigest, selfMade().identity, authority(), now);
    EXPECT_EQ(late.level, "B-B");
    EXPECT_EQ(late.notice, "Signed without a trusted timestamp (Test TSA couldn't be reached); "
                           "the signing time is this computer's clock.");
    // The refused signature above sent nothing, so both requests belong to this one: after a
    // timeout the authority is asked a second time before the signature goes out as basic. Signing
    // doesn't throw in either case, and the notice is what tells the two apart.
    EXPECT_EQ(requests, 2);
    const CMS::Parsed parsed = CMS::read(lateBytes);
    EXPECT_TRUE(parsed.signatureValid);
    EXPECT_FALSE(parsed.timestamp);
    EXPECT_EQ(signerInfoOf(lateBytes).size(), 6u);
}

} // namespace cms_test
} // namespace rz
