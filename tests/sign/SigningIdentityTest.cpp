/*
 * Checks the pieces that produce and verify raw signatures: algorithm identifiers, P-256 key
 * encoding, software and keyring identities, the in-memory key vault and the failure texts. Keys
 * and certificates are made by the test kit, an identity signs one shared message, and
 * CMS::verifySignature judges the result from the certificate alone. The last test changes the
 * process-wide time zone and interface locale, so it has to put them back before it ends.
 */
#include "sign/SigningIdentity.h"

#include "SignTestKit.h"
#include "core/Localized.h"
#include "sign/CMS.h"
#include "sign/CertificatesFailure.h"
#include "sign/SignatureAlgorithm.h"
#include "sign/SigningKeyVault.h"

#include <gtest/gtest.h>
#include <thread>
#include <unicode/timezone.h>

namespace rz {
namespace signing_identity_test {

using sign_test_kit::fromHex;
using sign_test_kit::makeCertificate;
using sign_test_kit::makeKey;
using sign_test_kit::toHex;

const DER::Bytes message = sign_test_kit::textBytes("the signed attributes stand in here");

TEST(SignatureAlgorithm, identifiers_carry_a_null_parameter_only_for_rsa) {
    // The length bytes show the difference: 0x0A = 10 is just the identifier (2 + 8), while 0x0D =
    // 13 is the identifier (2 + 9) plus the two bytes 05 00 of the null.
    EXPECT_EQ(toHex(algorithmIdentifier(SignatureAlgorithm::ecdsaSHA256)),
              "30 0A 06 08 2A 86 48 CE 3D 04 03 02");
    EXPECT_EQ(toHex(algorithmIdentifier(SignatureAlgorithm::rsaPKCS1SHA256)),
              "30 0D 06 09 2A 86 48 86 F7 0D 01 01 0B 05 00");
}

TEST(SigningKey, p256_keys_keep_their_raw_scalar_and_refuse_what_is_not_one) {
    const SigningKey key = SigningKey::generateP256();
    const DER::Bytes raw = key.p256Raw();
    ASSERT_EQ(raw.size(), 32u);
    const std::optional<SigningKey> again = SigningKey::fromP256Raw(raw);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicPoint(), key.publicPoint());
    // An uncompressed point: one prefix byte, 32 bytes of x and 32 bytes of y, so y starts at
    // index 33.
    EXPECT_EQ(key.publicPoint().size(), 65u);
    // The generated point carries the smaller of its two y coordinates.
    const DER::Bytes point = key.publicPoint();
    // The prime of the P-256 field. For a point (x, y) on the curve, (x, prime - y) is the other
    // point with the same x.
    const DER::Bytes prime = fromHex("FFFFFFFF 00000001 00000000 00000000 00000000 FFFFFFFF "
                                     "FFFFFFFF FFFFFFFF");
    DER::Bytes otherY(32);
    int borrow = 0;
    // Long subtraction, prime - y, from the last and least significant byte up. With a prime byte
    // of 0, a point byte of 1 and no borrow, digit is -1: 255 is stored and 1 is borrowed from the
    // next byte.
    for (int index = 31; index >= 0; --index) {
        int digit = prime[index] - point[33 + index] - borrow;
        borrow = digit < 0 ? 1 : 0;
        otherY[index] = static_cast<std::uint8_t>(digit + (borrow ? 256 : 0));
    }
    // Vectors compare byte by byte from the front, which equals comparing the numbers because both
    // are big-endian and 32 bytes long.
    EXPECT_LE(DER::Bytes(point.begin() + 33, point.end()), otherY);

    // A scalar must be exactly 32 bytes, above zero and below the order of the curve. These three
    // break one condition each: zero, one byte short, and too large.
    EXPECT_FALSE(SigningKey::fromP256Raw(DER::Bytes(32, 0)));
    EXPECT_FALSE(SigningKey::fromP256Raw(DER::Bytes(31, 1)));
    EXPECT_FALSE(SigningKey::fromP256Raw(DER::Bytes(32, 0xFF)));
    EXPECT_FALSE(SigningKey::fromPkcs8(fromHex("30 03 02 01 00")));
    const std::optional<SigningKey> fromPkcs8 = SigningKey::fromPkcs8(key.pkcs8());
    ASSERT_TRUE(fromPkcs8);
    EXPECT_EQ(fromPkcs8->p256Raw(), raw);
}

TEST(SigningIdentity, a_software_identity_signs_with_ecdsa_that_its_certificate_verifies) {
    const sign_test_kit::TestKey key = makeKey("P-256");
    const DER::Bytes certificate = makeCertificate(key);
    const SoftwareIdentity identity(key.signingKey(), certificate);
    EXPECT_TRUE(identity.chain().empty());
    EXPECT_EQ(identity.algorithm(), SignatureAlgorithm::ecdsaSHA256);
    const DER::Bytes signature = identity.sign(message);
    // An ECDSA signature is a DER sequence (0x30) of two integers (0x02), unlike the RSA one in
    // the next test, which is a plain block of bytes.
    const DER::Node value = DER::parse(signature);
    EXPECT_EQ(value.tag, 0x30);
    ASSERT_EQ(value.children().size(), 2u);
    EXPECT_EQ(value.children()[0].tag, 0x02);
    EXPECT_TRUE(CMS::verifySignature(signature, message, certificate));
    EXPECT_FALSE(CMS::verifySignature(signature, sign_test_kit::textBytes("other"), certificate));
}

TEST(SigningIdentity, a_keyring_identity_signs_as_its_algorithm_says) {
    const sign_test_kit::TestKey rsa = makeKey("RSA");
    const DER::Bytes rsaCertificate = makeCertificate(rsa);
    const KeyringIdentity rsaIdentity(rsa.signingKey(), rsaCertificate, {},
                                      SignatureAlgorithm::rsaPKCS1SHA256);
    const DER::Bytes rsaSignature = rsaIdentity.sign(message);
    // An RSA signature is as long as the modulus: 256 bytes for a 2048-bit key.
    EXPECT_EQ(rsaSignature.size(), 256u);
    EXPECT_TRUE(CMS::verifySignature(rsaSignature, message, rsaCertificate));

    // Larger curves still sign with SHA-256 here: the algorithm passed in decides the hash, not
    // the size of the key.
    for (const char* curve : {"P-384", "P-521"}) {
        const sign_test_kit::TestKey ec = makeKey(curve);
        const DER::Bytes certificate = makeCertificate(ec);
        const KeyringIdentity identity(ec.signingKey(), certificate, {},
                                       SignatureAlgorithm::ecdsaSHA256);
        const DER::Bytes signature = identity.sign(message);
        EXPECT_EQ(DER::parse(signature).children().size(), 2u) << curve;
        EXPECT_TRUE(CMS::verifySignature(signature, message, certificate)) << curve;
    }

    // A key that cannot sign as asked is refused with the keyring's sentence.
    const KeyringIdentity mismatched(rsa.signingKey(), rsaCertificate, {},
                                     SignatureAlgorithm::ecdsaSHA256);
    try {
        // Building the mismatched identity succeeds; the refusal comes only when it is asked to
        // sign.
        mismatched.sign(message);
        ADD_FAILURE() << "an RSA key signed as ECDSA";
    } catch (const CertificatesFailure& failure) {
        EXPECT_EQ(failure.errorCase(), CertificatesFailure::Case::keychain);
        EXPECT_EQ(failure.text(), "the key refused to sign");
    }
}

TEST(SigningIdentity, verification_refuses_keys_that_are_neither_ec_nor_rsa) {
    const sign_test_kit::TestKey edwards = makeKey("ED25519");
    const DER::Bytes certificate = makeCertificate(edwards);
    const sign_test_kit::TestKey ec = makeKey("P-256");
    // A well-formed signature from an unrelated EC key, so the refusal is down to the
    // certificate's key type or, in the last check, to a certificate that is an empty sequence.
    // Both give false rather than an exception.
    const DER::Bytes signature = ec.signingKey().sign(message, SignatureAlgorithm::ecdsaSHA256);
    EXPECT_FALSE(CMS::verifySignature(signature, message, certificate));
    EXPECT_FALSE(CMS::verifySignature(signature, message, fromHex("30 00")));
}

TEST(MemorySigningKeys, keeps_one_value_per_id_for_every_holder) {
    const auto vault = std::make_shared<MemorySigningKeys>();
    // A second name for the same object through the base interface, so what one holder saves or
    // removes must show for the other.
    SigningKeyVault& other = *vault;
    vault->save(fromHex("01 02"), "a");
    other.save(fromHex("03 04"), "a");
    EXPECT_EQ(vault->load("a"), fromHex("03 04"));
    EXPECT_FALSE(vault->load("never"));
    // Removing an id that was not saved does nothing.
    vault->remove("never");
    vault->remove("a");
    EXPECT_FALSE(other.load("a"));
    EXPECT_EQ(MemorySigningKeys::shared().get(), MemorySigningKeys::shared().get());

    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        // `thread` is captured by value because the loop variable moves on while the threads run.
        // Ids do not overlap between threads (thread 3 in round 7 uses "3-2"), so what is
        // contended is the vault's shared container, not a single value.
        threads.emplace_back([&vault, thread] {
            for (int round = 0; round < 200; ++round) {
                const std::string id = std::to_string(thread) + "-" + std::to_string(round % 5);
                vault->save(DER::Bytes{static_cast<std::uint8_t>(round)}, id);
                vault->load(id);
                vault->remove(id);
            }
        });
    }
    // Joining comes before `threads` goes out of scope, since destroying a joinable std::thread
    // ends the process. It also keeps `vault` alive while the lambdas use it.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

TEST(CertificatesFailure, sentences_name_their_payload) {
    using namespace std::chrono;
    // The ICU default zone belongs to the whole process. Both day texts are computed under Paris
    // time and the saved zone is restored before anything is checked.
    const std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Paris"));
    const Instant endOfValidity(sys_days(2029y / 3 / 5) + hours(12));
    const std::string expired = CertificatesFailure::expired(endOfValidity).description();
    // Late on 4 March in UTC is already 5 March in Paris.
    const std::string day =
        CertificatesFailure::day(Instant(sys_days(2029y / 3 / 4) + hours(23) + minutes(30)));
    icu::TimeZone::setDefault(*saved);
    EXPECT_EQ(expired, "This certificate expired on 5 Mar 2029; you can still verify old "
                       "signatures but not sign.");
    EXPECT_EQ(day, "5 Mar 2029");
    EXPECT_EQ(CertificatesFailure::keyMissing("Atelier — signing certificate").description(),
              "The key for “Atelier — signing certificate” isn't in this computer's keyring. Make "
              "a new certificate, or import the .p12 again.");
    EXPECT_EQ(CertificatesFailure::keychain("status 7").description(),
              "This computer's keyring refused: status 7.");
    // Equality takes in the payload, not just the kind of failure.
    EXPECT_EQ(CertificatesFailure::keyMissing("a"), CertificatesFailure::keyMissing("a"));
    EXPECT_FALSE(CertificatesFailure::keyMissing("a") == CertificatesFailure::keyMissing("b"));

    // The French text is captured before the locale goes back to English. The check only asks that
    // the two differ, so rewording a translation does not break it.
    Interface::setLocale([] { return std::string("fr"); });
    const std::string french = CertificatesFailure::unsupportedKey().description();
    Interface::setLocale([] { return std::string("en"); });
    EXPECT_NE(french, CertificatesFailure::unsupportedKey().description());
}

} // namespace signing_identity_test
} // namespace rz
