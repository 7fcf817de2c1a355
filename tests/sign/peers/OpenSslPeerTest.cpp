/*
 * Checks the certificate, DER and CMS code against the openssl command in both directions. Each
 * test gets a fresh fixture with an in-memory store holding one business, two in-memory key stores
 * and a workshop where openssl reads and writes files. `exportedIdentity` makes a CA, a leaf
 * signed by it and a PKCS #12 file for the import tests, and `opensslVerifies` runs a detached
 * signature past openssl. Within a test, files are passed on by name, so the order of the commands
 * matters.
 */
#include "OpenSslTool.h"
#include "sign/CMS.h"
#include "sign/CertificateInfo.h"
#include "sign/Certificates.h"
#include "sign/Digest.h"
#include "sign/SignTestKit.h"
#include "store/Business.h"

#include <gtest/gtest.h>

// What we write, read by the openssl command, and what it writes, read by us:
// certificates, DER, detached CMS signatures and PKCS #12 files.

namespace rz {
namespace openssl_peer_test {

using openssl_tool::Workshop;
using Case = CertificatesFailure::Case;

// Our own calls are given this fixed time, while openssl dates the certificates it makes by the
// machine's clock.
const Instant now{std::chrono::seconds(1'750'000'000)};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::optional<Case> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CertificatesFailure& failure) {
        return failure.errorCase();
    }
    return std::nullopt;
}

class OpenSslPeer : public ::testing::Test {
protected:
    // createSelfMade takes the certificate's names from this business: the first name becomes O,
    // the second CN, and FR the country, as the issuer and subject expected further down show.
    OpenSslPeer() {
        Business::add(*store,
                      {"Atelier Lune", std::string("Atelier Lune SARL"), "FR", Currency::eur(),
                       false, std::nullopt, 1, "en"},
                      now);
    }

    // Makes a new Certificates object for each call. What is kept between calls lives in `store`,
    // `vault` and `importedKeys`, so an import through one object is seen by the next.
    Certificates certificates() { return Certificates(*store, vault, importedKeys); }

    // A certificate authority and a leaf it signed, with the leaf's key of
    // the given kind ("ec:P-384", "rsa:2048"), exported as a PKCS #12 file.
    std::string exportedIdentity(const std::string& name, const std::string& keyKind,
                                 const std::vector<std::string>& exportOptions = {}) {
        // Cuts three characters from "ec:P-384" to get the option ec_paramgen_curve:P-384; a text
        // such as "rsa:2048" is already what -newkey expects.
        const auto newKey = [&](const std::string& kind) -> std::vector<std::string> {
            if (kind.rfind("ec:", 0) == 0) {
                return {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:" + kind.substr(3)};
            }
            return {"-newkey", kind};
        };
        std::vector<std::string> ca = {"openssl", "req",
                                       "-x509",   "-nodes",
                                       "-keyout", work.file(name + "-ca.key"),
                                       "-out",    work.file(name + "-ca.pem"),
                                       "-subj",   "/O=Test Trust/CN=Test Signing CA",
                                       "-days",   "30"};
        const auto caKey = newKey("ec:P-256");
        ca.insert(ca.begin() + 3, caKey.begin(), caKey.end());
        EXPECT_EQ(work.run(ca).status, 0);
        // Has to run after the CA command, because -CA and -CAkey read the files it wrote. They
        // make the leaf signed by that CA and not by itself.
        std::vector<std::string> leaf = {"openssl", "req",
                                         "-x509",   "-nodes",
                                         "-keyout", work.file(name + ".key"),
                                         "-out",    work.file(name + ".pem"),
                                         "-subj",   "/O=Atelier Lune/CN=Ada Lune",
                                         "-days",   "30",
                                         "-CA",     work.file(name + "-ca.pem"),
                                         "-CAkey",  work.file(name + "-ca.key")};
        const auto leafKey = newKey(keyKind);
        leaf.insert(leaf.begin() + 3, leafKey.begin(), leafKey.end());
        EXPECT_EQ(work.run(leaf).status, 0);
        // -certfile adds the CA certificate, so an import finds a chain of two. The CA's private
        // key stays out of the file.
        std::vector<std::string> p12 = {"openssl",
                                        "pkcs12",
                                        "-export",
                                        "-inkey",
                                        work.file(name + ".key"),
                                        "-in",
                                        work.file(name + ".pem"),
                                        "-certfile",
                                        work.file(name + "-ca.pem"),
                                        "-passout",
                                        "pass:open sesame",
                                        "-out",
                                        work.file(name + ".p12")};
        p12.insert(p12.end(), exportOptions.begin(), exportOptions.end());
        const openssl_tool::Result exported = work.run(p12);
        EXPECT_EQ(exported.status, 0) << exported.output;
        // Only the file name is returned; callers pass it to work.read. The .key, .pem and -ca.pem
        // files stay beside it under the same name for tests that need them.
        return name + ".p12";
    }

    // Whether openssl verifies the detached signature over the document.
    openssl_tool::Result opensslVerifies(const DER::Bytes& signature, const DER::Bytes& signedBytes,
                                         const std::string& trusted) {
        // Both files are overwritten on each call, so a document.bin written earlier in a test is
        // replaced.
        work.write("signature.der", signature);
        work.write("document.bin", signedBytes);
        // The signature is detached, so -content supplies the document, and -binary keeps its line
        // endings as they are. `trusted` names the accepted root, and -purpose any keeps openssl
        // from insisting on an e-mail certificate. The output is discarded; callers look at the
        // status, where 0 means verified.
        return work.run({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                         work.file("signature.der"), "-content", work.file("document.bin"),
                         "-CAfile", trusted, "-purpose", "any", "-out", "/dev/null"});
    }

    Workshop work;
    std::shared_ptr<Store> store = Store::inMemory();
    MemorySigningKeys vault;
    MemorySigningKeys importedKeys;
    const DER::Bytes document =
        sign_test_kit::textBytes("%PDF-1.7 the byte ranges of a signed document\n");
};

TEST_F(OpenSslPeer, our_certificate_reads_as_a_self_signed_signing_certificate) {
    const CertificateRecord row = certificates().createSelfMade(now);
    const std::string pem = work.pemCertificate("self", *row.chainDer);
    // -nameopt oneline fixes the `C = FR, O = ...` spelling, which the issuer and subject lines
    // below are compared with.
    const openssl_tool::Result text =
        work.run({"openssl", "x509", "-in", pem, "-noout", "-text", "-nameopt", "oneline"});
    ASSERT_EQ(text.status, 0) << text.output;
    for (const char* expected :
         {"Version: 3 (0x2)", "Signature Algorithm: ecdsa-with-SHA256",
          "Issuer: C = FR, O = Atelier Lune, CN = Atelier Lune SARL",
          "Subject: C = FR, O = Atelier Lune, CN = Atelier Lune SARL", "ASN1 OID: prime256v1",
          "X509v3 Basic Constraints: critical", "X509v3 Key Usage: critical",
          "Digital Signature, Non Repudiation", "E-mail Protection, 1.2.840.113583.1.1.5",
          "X509v3 Subject Key Identifier", "X509v3 Authority Key Identifier"}) {
        EXPECT_TRUE(contains(text.output, expected)) << expected << "\n" << text.output;
    }
    EXPECT_FALSE(contains(text.output, "CA:TRUE"));
    // Its own signature holds.
    const openssl_tool::Result verified = work.run({"openssl", "verify", "-CAfile", pem, pem});
    EXPECT_EQ(verified.status, 0) << verified.output;
    // The key identifiers are the SHA-1 of the public point, in both places.
    const CertificateInfo info = CertificateInfo::read(*row.chainDer);
    std::string identifier;
    // Rebuilds openssl's spelling: byte 0xA7 gives digits[10] and digits[7], so `A7:`. The colon
    // after the last byte is removed afterwards.
    for (const std::uint8_t byte : Digest::sha1(info.publicKey)) {
        static constexpr char digits[] = "0123456789ABCDEF";
        identifier += std::string{digits[byte >> 4], digits[byte & 0x0f], ':'};
    }
    identifier.pop_back();
    EXPECT_TRUE(contains(text.output, identifier)) << identifier;
}

TEST_F(OpenSslPeer, der_we_write_reads_with_asn1parse) {
    const CertificateRecord row = certificates().createSelfMade(now);
    const std::unique_ptr<SigningIdentity> identity = certificates().identity(row, now);
    const DER::Bytes signature =
        CMS::signedData(Digest::sha256(document), *identity, std::nullopt, now).first;
    const DER::Bytes request = TimestampAuthority::request(
        Digest::sha256(document), sign_test_kit::fromHex("12 34 56 78 9A BC DE F0"));
    // time.der covers both ASN.1 time types: `now` lies before 2050 and is written as UTCTime,
    // while thirty years later is past it and needs GeneralizedTime. The files stay in the
    // workshop, so the dumps after the loop can read them again.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, DER::Bytes>>{
             {"certificate.der", *row.chainDer},
             {"signature.der", signature},
             {"request.tsq", request},
             {"name.der", Certificates::name("Ada", "Lune", "ma")},
             {"time.der",
              DER::sequence({DER::time(now), DER::time(now + std::chrono::years(30))})}}) {
        const openssl_tool::Result parsed =
            work.run({"openssl", "asn1parse", "-inform", "DER", "-in", work.write(name, bytes)});
        EXPECT_EQ(parsed.status, 0) << name << "\n" << parsed.output;
        EXPECT_FALSE(contains(parsed.output, "Error")) << name << "\n" << parsed.output;
    }
    const openssl_tool::Result signatureDump =
        work.run({"openssl", "asn1parse", "-inform", "DER", "-in", work.file("signature.der")});
    for (const char* expected : {"pkcs7-signedData", "contentType", "messageDigest",
                                 "id-smime-aa-signingCertificateV2", "ecdsa-with-SHA256"}) {
        EXPECT_TRUE(contains(signatureDump.output, expected)) << expected;
    }
    const openssl_tool::Result times =
        work.run({"openssl", "asn1parse", "-inform", "DER", "-in", work.file("time.der")});
    EXPECT_TRUE(contains(times.output, "UTCTIME")) << times.output;
    EXPECT_TRUE(contains(times.output, "GENERALIZEDTIME")) << times.output;

    // openssl shows the nonce as one number, so the eight bytes must come back in the same order.
    // The certificate flag is needed because a token without its certificate cannot be verified.
    const openssl_tool::Result query =
        work.run({"openssl", "ts", "-query", "-in", work.file("request.tsq"), "-text"});
    EXPECT_EQ(query.status, 0) << query.output;
    EXPECT_TRUE(contains(query.output, "Hash Algorithm: sha256")) << query.output;
    EXPECT_TRUE(contains(query.output, "Nonce: 0x123456789ABCDEF0")) << query.output;
    EXPECT_TRUE(contains(query.output, "Certificate required: yes")) << query.output;
}

TEST_F(OpenSslPeer, our_detached_signatures_verify_with_openssl_cms) {
    const CertificateRecord row = certificates().createSelfMade(now);
    const std::unique_ptr<SigningIdentity> identity = certificates().identity(row, now);
    // signedData is given only the document's digest; the document itself does not enter the
    // signature, so it is supplied again when verifying.
    const DER::Bytes signature =
        CMS::signedData(Digest::sha256(document), *identity, std::nullopt, now).first;
    const std::string trusted = work.pemCertificate("self", *row.chainDer);
    const openssl_tool::Result verified = opensslVerifies(signature, document, trusted);
    EXPECT_EQ(verified.status, 0) << verified.output;
    // The same signature over a changed document does not.
    DER::Bytes changed = document;
    // Changes a single bit of the last byte: the newline 0x0A becomes 0x0B. The signature stays
    // intact, so it is the message digest that no longer fits.
    changed.back() ^= 0x01;
    EXPECT_NE(opensslVerifies(signature, changed, trusted).status, 0);
}

TEST_F(OpenSslPeer, imported_identities_sign_on_every_key_kind_openssl_accepts) {
    for (const char* kind : {"ec:P-256", "ec:P-384", "ec:P-521", "rsa:2048"}) {
        // `kind + 3` skips three characters of the C string, so "ec:P-256" gives identity-P-256
        // and "rsa:2048" gives identity-:2048. The four names differ, which keeps the files of the
        // rounds apart.
        const std::string name = std::string("identity-") + (kind + 3);
        const std::string file = exportedIdentity(name, kind);
        const CertificateRecord row = certificates().importP12(work.read(file), "open sesame", now);
        EXPECT_EQ(row.kind, CertificateRecord::Kind::imported);
        // Label and issuer are the common names of the leaf and the CA, and the fingerprint
        // doubles as the reference to the stored key. The two certificates in chainDer are the
        // leaf and its CA.
        EXPECT_EQ(row.label, "Ada Lune");
        EXPECT_EQ(row.issuer, "Test Signing CA");
        EXPECT_EQ(row.keychainRef, row.fingerprintSha256);
        EXPECT_EQ(DER::parseAll(*row.chainDer).size(), 2u);

        const std::unique_ptr<SigningIdentity> identity = certificates().identity(row, now);
        // All three curves sign with SHA-256, even P-384 and P-521; only RSA changes the
        // algorithm.
        EXPECT_EQ(identity->algorithm(), std::string(kind) == "rsa:2048"
                                             ? SignatureAlgorithm::rsaPKCS1SHA256
                                             : SignatureAlgorithm::ecdsaSHA256);
        const DER::Bytes signature =
            CMS::signedData(Digest::sha256(document), *identity, std::nullopt, now).first;
        // Only the CA is passed as trusted, so openssl has to find the leaf's certificate inside
        // the signature.
        const openssl_tool::Result verified =
            opensslVerifies(signature, document, work.file(name + "-ca.pem"));
        EXPECT_EQ(verified.status, 0) << kind << "\n" << verified.output;
        const CMS::Parsed parsed = CMS::read(signature);
        EXPECT_TRUE(parsed.signatureValid) << kind;
        EXPECT_EQ(parsed.messageDigest, Digest::sha256(document));
    }
}

TEST_F(OpenSslPeer, signatures_openssl_makes_read_with_signed_attributes_and_fail_without) {
    // Called for maker.pem and maker.key; the PKCS #12 file is not used here.
    exportedIdentity("maker", "ec:P-384");
    work.write("document.bin", document);
    // Signs document.bin and returns the DER. Each call overwrites made.der, and `extra` is
    // appended, so `{}` gives openssl's usual signed attributes.
    const auto signWith = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> command = {"openssl",  "cms",
                                            "-sign",    "-binary",
                                            "-outform", "DER",
                                            "-in",      work.file("document.bin"),
                                            "-signer",  work.file("maker.pem"),
                                            "-inkey",   work.file("maker.key"),
                                            "-md",      "sha256",
                                            "-out",     work.file("made.der")};
        command.insert(command.end(), extra.begin(), extra.end());
        const openssl_tool::Result made = work.run(command);
        EXPECT_EQ(made.status, 0) << made.output;
        return work.read("made.der");
    };
    const CMS::Parsed parsed = CMS::read(signWith({}));
    EXPECT_TRUE(parsed.signatureValid);
    EXPECT_EQ(parsed.messageDigest, Digest::sha256(document));
    work.run({"openssl", "x509", "-in", work.file("maker.pem"), "-outform", "DER", "-out",
              work.file("maker.der")});
    EXPECT_EQ(parsed.certificate, work.read("maker.der"));
    // Without signed attributes there is nothing this signature format signs.
    try {
        // -noattr leaves out the signed attributes, and with them the message digest attribute
        // that CMS::read reports. The reader must throw `truncated` instead of returning a result
        // with empty fields.
        CMS::read(signWith({"-noattr"}));
        ADD_FAILURE() << "a signature without signed attributes was read";
    } catch (const DER::ParseError& error) {
        EXPECT_EQ(error.errorCase(), DER::ParseError::Case::truncated);
    }
}

TEST_F(OpenSslPeer, pkcs12_files_are_refused_for_the_reasons_their_users_can_act_on) {
    const std::string file = exportedIdentity("refusals", "ec:P-256");
    // A failed password must be told apart from a damaged file: a guess and an empty password are
    // both wrongPassword, while bytes that are no PKCS #12 are unreadable even with the usual
    // password.
    EXPECT_EQ(failureOf([&] { certificates().importP12(work.read(file), "guess", now); }),
              Case::wrongPassword);
    EXPECT_EQ(failureOf([&] { certificates().importP12(work.read(file), "", now); }),
              Case::wrongPassword);
    EXPECT_EQ(failureOf([&] {
                  certificates().importP12(sign_test_kit::textBytes("not a p12"), "open sesame",
                                           now);
              }),
              Case::unreadable);

    // The file opens with the right password but, through -nokeys, holds only a certificate.
    const openssl_tool::Result certificatesOnly =
        work.run({"openssl", "pkcs12", "-export", "-nokeys", "-in", work.file("refusals.pem"),
                  "-passout", "pass:open sesame", "-out", work.file("certificates-only.p12")});
    ASSERT_EQ(certificatesOnly.status, 0) << certificatesOnly.output;
    EXPECT_EQ(failureOf([&] {
                  certificates().importP12(work.read("certificates-only.p12"), "open sesame", now);
              }),
              Case::noPrivateKey);

    // A certificate that ran out before now, in a file with no password.
    const SigningKey key = SigningKey::generateP256();
    // Four years back is enough for the self-made certificate to have run out by `now`.
    const Instant then = now - std::chrono::years(4);
    const DER::Bytes old = Certificates::selfSignedCertificate(key, "Old", "Old", "FR", then);
    const std::string oldPem = work.pemCertificate("old", old);
    const std::string oldKey = work.pemKey("old", key.pkcs8());
    const openssl_tool::Result expiredFile =
        work.run({"openssl", "pkcs12", "-export", "-inkey", oldKey, "-in", oldPem, "-passout",
                  "pass:", "-out", work.file("old.p12")});
    ASSERT_EQ(expiredFile.status, 0) << expiredFile.output;
    try {
        certificates().importP12(work.read("old.p12"), "", now);
        ADD_FAILURE() << "an expired certificate was imported";
    } catch (const CertificatesFailure& failure) {
        // The whole failure is compared, not just its case, so the end of validity it carries must
        // be the certificate's own notAfter.
        EXPECT_EQ(failure, CertificatesFailure::expired(CertificateInfo::read(old).notAfter));
    }
    // After all the refusals the store is empty, and the expired file's key was not left behind
    // under its fingerprint.
    EXPECT_TRUE(certificates().all().empty());
    EXPECT_FALSE(importedKeys.load(CertificateInfo::read(old).fingerprint));
}

TEST_F(OpenSslPeer, the_same_file_imported_twice_is_one_certificate_and_older_ciphers_still_open) {
    // -legacy makes openssl encrypt the file with the older PKCS #12 ciphers.
    const std::string file = exportedIdentity("twice", "rsa:2048", {"-legacy"});
    const CertificateRecord first = certificates().importP12(work.read(file), "open sesame", now);
    // The first certificate in an empty store becomes the default. The second import returns the
    // same record, marker included, and adds no row.
    EXPECT_TRUE(first.isDefault);
    const CertificateRecord second = certificates().importP12(work.read(file), "open sesame", now);
    EXPECT_EQ(second, first);
    EXPECT_EQ(certificates().all().size(), 1u);
    // A self-made certificate made afterwards does not take the marker.
    EXPECT_FALSE(certificates().createSelfMade(now).isDefault);
    EXPECT_NO_THROW(certificates().identity(first, now));
}

} // namespace openssl_peer_test
} // namespace rz
