/*
 * Requests timestamp tokens over HTTP from a server on this machine and checks both the accepted
 * tokens and the ways a reply is refused. The path in the address selects how the server answers,
 * and the fixture turns a path into an authority whose requests pass through its network gate.
 * Tests call the authority directly or hand it to CMS::signedData, then count the requests the
 * server reported. The server's work folder also holds the files that openssl reads.
 */
#include "LoopbackAuthority.h"
#include "OpenSslTool.h"
#include "sign/CMS.h"
#include "sign/Certificates.h"
#include "sign/Digest.h"
#include "sign/SignTestKit.h"
#include "sign/TimestampAuthority.h"

#include <gtest/gtest.h>
#include <memory>

// Timestamps from a loopback authority whose every answer `openssl ts -reply`
// makes with a test key and certificate; `openssl ts -verify` and
// `openssl cms -verify` judge what we take and what we sign.

namespace rz {
namespace timestamp_peer_test {

using loopback_authority::loopback;
using openssl_tool::Workshop;
using FailureCase = TimestampAuthority::Failure::Case;

const Instant now{std::chrono::seconds(1'750'000'000)};

class TimestampPeer : public ::testing::Test {
protected:
    // The two helpers are static because they run while the gate is being built, before the
    // fixture's members are ready to use.
    TimestampPeer() : gate(policy(), {}, transport()) {}

    static NetworkPolicy policy() {
        NetworkPolicy made;
        // Allows the timestamp purpose to reach localhost and lists no other host. The transport
        // settings then map that name to 127.0.0.1.
        made.allowing[NetworkPurpose::timestamp] = {"localhost"};
        return made;
    }
    static TransportSettings transport() {
        TransportSettings settings;
        settings.addresses["localhost"] = "127.0.0.1";
        return settings;
    }

    TimestampAuthority authority(const std::string& path) {
        // The authority keeps a pointer to the fixture's gate, so it must not be used after the
        // test that made it.
        return {"Loopback TSA", "http://localhost:" + loopback().port + path, &gate};
    }

    // Gives nullopt when the action succeeds, so comparing the result with a case also fails if
    // nothing was thrown. Exceptions of other types pass through.
    std::optional<FailureCase> failureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const TimestampAuthority::Failure& failure) {
            return failure.errorCase();
        }
        return std::nullopt;
    }

    // The requests the path received, once `expected` of them have been
    // reported or a moment has passed.
    std::size_t hits(const std::string& path, std::size_t expected) {
        // Lines are matched by their beginning, so a path that starts with another counted path
        // would be counted with it. Tests that count refusals therefore each use a path of their
        // own.
        return loopback()
            .server->linesStartingWith("HIT " + path, expected, std::chrono::seconds(2))
            .size();
    }

    // What `openssl ts -verify` says of the token over the digest.
    openssl_tool::Result opensslVerifiesToken(const DER::Bytes& token, const DER::Bytes& stamped) {
        Workshop& work = loopback().work;
        work.write("token.der", token);
        // The digest is passed as hexadecimal in place of the data, and -token_in tells openssl
        // that the file is a bare token, not a whole reply. The file name is fixed, so each call
        // overwrites the token before it.
        return work.run({"openssl", "ts", "-verify", "-digest", Digest::hex(stamped), "-in",
                         work.file("token.der"), "-token_in", "-CAfile", work.file("tsa.pem")});
    }

    NetworkGate gate;
    const DER::Bytes digest = Digest::sha256(sign_test_kit::textBytes("a signature value"));
};

TEST_F(TimestampPeer, tokens_from_the_authority_are_taken_and_verify_with_openssl) {
    const DER::Bytes token = authority("/granted").token(digest, now);
    const openssl_tool::Result verified = opensslVerifiesToken(token, digest);
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("Verification: OK"), std::string::npos) << verified.output;
    const std::optional<TimestampAuthority::Stamp> stamp = TimestampAuthority::read(token);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->authority, "Test Time Office");
    // An accepted token takes one request, whereas the refused ones below take two.
    EXPECT_EQ(hits("/granted", 1), 1u);
}

TEST_F(TimestampPeer, a_timestamped_signature_verifies_with_openssl_cms_and_ts) {
    const SigningKey key = SigningKey::generateP256();
    const DER::Bytes certificate =
        Certificates::selfSignedCertificate(key, "Atelier Lune", "Atelier Lune", "FR", now);
    const SoftwareIdentity identity(key, certificate);
    const DER::Bytes document = sign_test_kit::textBytes("%PDF-1.7 signed bytes\n");
    const auto [signature, outcome] =
        CMS::signedData(Digest::sha256(document), identity, authority("/granted"), now);
    // Has to stop the test on failure: without a timestamp there is no unsigned attribute, and the
    // indexing further down would have nothing to find.
    ASSERT_EQ(outcome.level, "B-T") << outcome.notice.value_or("");

    Workshop& work = loopback().work;
    work.write("signature.der", signature);
    work.write("document.bin", document);
    const std::string trusted = work.pemCertificate("signer", certificate);
    // The signature does not contain the document, so -content supplies it, and -binary keeps
    // openssl from changing line endings. The self-signed certificate serves as its own trusted
    // root.
    const openssl_tool::Result verified =
        work.run({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                  work.file("signature.der"), "-content", work.file("document.bin"), "-CAfile",
                  trusted, "-purpose", "any", "-out", "/dev/null"});
    EXPECT_EQ(verified.status, 0) << verified.output;

    // The token in the unsigned attribute stamps the signature value.
    const DER::Node signer = *DER::parse(signature).child(1)->child(0)->children().back().child(0);
    // In a signer's entry with signed attributes, child 5 is the signature value and child 6 the
    // unsigned attributes. From there the path goes to the first attribute, its set of values and
    // the first value, taken with its header because openssl needs the complete token.
    const DER::Bytes value = signer.children()[5].content;
    const DER::Bytes token = signer.children()[6].child(0)->child(1)->child(0)->encoded;
    // The token covers the hash of the signature value, not the hash of the document.
    const openssl_tool::Result stamped = opensslVerifiesToken(token, Digest::sha256(value));
    EXPECT_EQ(stamped.status, 0) << stamped.output;
    EXPECT_EQ(outcome.tsaTokenSHA256, Digest::hex(Digest::sha256(token)));
    const CMS::Parsed parsed = CMS::read(signature);
    EXPECT_TRUE(parsed.signatureValid);
    ASSERT_TRUE(parsed.timestamp);
    EXPECT_EQ(parsed.timestamp->authority, "Test Time Office");
}

TEST_F(TimestampPeer, a_token_signed_by_another_key_is_refused) {
    EXPECT_EQ(failureOf([&] { authority("/other-key").token(digest, now); }),
              FailureCase::unverified);
    // One call sent two requests: a refused reply is asked for once more before the failure is
    // thrown.
    EXPECT_EQ(hits("/other-key", 2), 2u);

    // A signature asking it for a time is made without one.
    const SigningKey key = SigningKey::generateP256();
    const SoftwareIdentity identity(
        key, Certificates::selfSignedCertificate(key, "Atelier Lune", "Atelier Lune", "FR", now));
    // Here the failure does not leave signedData: the signature is still made, at the lower level,
    // and the notice carries the reason.
    const PAdES::Outcome outcome =
        CMS::signedData(digest, identity, authority("/other-key"), now).second;
    EXPECT_EQ(outcome.level, "B-B");
    EXPECT_EQ(outcome.notice, "Signed without a trusted timestamp (Loopback TSA couldn't be "
                              "reached); the signing time is this computer's clock.");
}

TEST_F(TimestampPeer, a_token_for_another_digest_is_refused) {
    // The mismatch case means that the reply does not answer this request, and is kept apart from
    // unverified, which the token signed by another key gives.
    EXPECT_EQ(failureOf([&] { authority("/wrong-imprint").token(digest, now); }),
              FailureCase::mismatch);
    EXPECT_EQ(hits("/wrong-imprint", 2), 2u);
}

TEST_F(TimestampPeer, a_replayed_token_is_refused_by_its_nonce) {
    const DER::Bytes first = authority("/replay").token(digest, now);
    EXPECT_EQ(opensslVerifiesToken(first, digest).status, 0);
    // The authority answers the next request, for the very same digest, with
    // the first token again: its signature and imprint hold, its nonce does not.
    EXPECT_EQ(failureOf([&] { authority("/replay").token(digest, now); }), FailureCase::mismatch);
    // One request for the accepted token plus two for the refused call make 3.
    EXPECT_EQ(hits("/replay", 3), 3u);
}

} // namespace timestamp_peer_test
} // namespace rz
