/*
 * Runs Certificates against an in-memory store, a key vault for self-made certificates and another
 * for imported keys. Creating one touches both the vault and the store, so several tests make one
 * side refuse and then check that the other holds nothing left over or lost. Later tests follow
 * the choice of the default certificate and the steps of identity, which reads the certificate,
 * its dates and its key before it hands out something that can sign. The Signing fixture gives
 * each test one business to start from.
 */
#include "sign/Certificates.h"

#include "SignTestKit.h"
#include "records/EventRecord.h"
#include "sign/CMS.h"
#include "sign/CertificateInfo.h"
#include "store/Business.h"

#include <gtest/gtest.h>

namespace rz {
namespace certificates_test {

using namespace std::chrono_literals;
using Case = CertificatesFailure::Case;

const Instant now{std::chrono::seconds(1'740'821'400)}; // 2025-03-01T09:30:00Z

// Empty when the action finishes without a CertificatesFailure. Other exceptions, such as
// DatabaseError, pass through and fail the test.
std::optional<Case> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CertificatesFailure& failure) {
        return failure.errorCase();
    }
    return std::nullopt;
}

// A vault that refuses every key, as a locked keyring does.
class RefusingVault : public SigningKeyVault {
public:
    void save(DER::ByteView, std::string_view) override {
        throw CertificatesFailure::keychain("status 2");
    }
    std::optional<DER::Bytes> load(std::string_view) override { return std::nullopt; }
    void remove(std::string_view) noexcept override {}
};

// A vault whose keys a test can list.
class ListedVault : public SigningKeyVault {
public:
    void save(DER::ByteView key, std::string_view id) override {
        // The view does not own its bytes, so they are copied into the map. Saving again under the
        // same id replaces the key.
        keys.insert_or_assign(std::string(id), DER::Bytes(key.begin(), key.end()));
    }
    std::optional<DER::Bytes> load(std::string_view id) override {
        const auto found = keys.find(std::string(id));
        return found == keys.end() ? std::nullopt : std::optional<DER::Bytes>(found->second);
    }
    // Erasing an id that is not in the map does nothing, which suits a noexcept method that
    // callers may use while cleaning up.
    void remove(std::string_view id) noexcept override { keys.erase(std::string(id)); }

    std::map<std::string, DER::Bytes> keys;
};

class Signing : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so the store already exists. The
    // legal name has blanks and a tab around it on purpose: the tests expect it trimmed to Atelier
    // Lune SARL.
    Signing() {
        business = Business::add(*store,
                                 {"Atelier Lune", std::string("  Atelier Lune SARL\t"), "fr",
                                  Currency::eur(), false, std::nullopt, 1, "en"},
                                 now)
                       .id;
    }

    // Builds a new object on each call, so whatever one call leaves for the next must be in the
    // store or the vaults.
    Certificates certificates() { return Certificates(*store, vault, importedKeys); }

    std::vector<EventRecord> events() {
        // Sorted by time, so the last element has the latest one.
        return store->writer().read([](Connection& connection) {
            return Record::fetchAll<EventRecord>(connection, {.orderBy = "at"});
        });
    }

    // The id must belong to a stored business. An empty result means that the business has chosen
    // no certificate.
    std::optional<std::string> businessDefault(const std::string& id) {
        return store->writer().read([&](Connection& connection) {
            return Record::fetchOne<EntityRecord>(connection, {id})->defaultCertificateId;
        });
    }

    // Statements go through the store's writer. SQLite shows a TEMP trigger just to the connection
    // that made it, so the triggers below have to be created here to catch the writes of
    // Certificates.
    void run(const std::string& sql, const Arguments& arguments = {}) {
        store->writer().write([&](Connection& connection) { connection.execute(sql, arguments); });
    }

    std::shared_ptr<Store> store = Store::inMemory();
    ListedVault vault;
    MemorySigningKeys importedKeys;
    std::string business;
};

TEST_F(Signing, a_self_made_certificate_is_stored_with_its_key_and_an_event) {
    const CertificateRecord row = certificates().createSelfMade(now);
    EXPECT_EQ(row.label, "Atelier Lune — signing certificate");
    EXPECT_EQ(row.subject, "Atelier Lune SARL");
    EXPECT_EQ(row.issuer, "Atelier Lune SARL");
    EXPECT_EQ(row.keychainRef, "Rizozazez signing key");
    EXPECT_EQ(row.kind, CertificateRecord::Kind::self);
    EXPECT_TRUE(row.isDefault);
    EXPECT_EQ(row.notBefore, now - 60s);
    // Three calendar years after now, at the same time of day. Counting 3 × 365 days instead would
    // end on 29 February 2028, a day early.
    EXPECT_EQ(row.notAfter, Instant(std::chrono::sys_days(2028y / 3 / 1)) + 9h + 30min);
    ASSERT_TRUE(row.chainDer);
    const CertificateInfo info = CertificateInfo::read(*row.chainDer);
    EXPECT_EQ(row.fingerprintSha256, info.fingerprint);
    EXPECT_EQ(info.subjectO, "Atelier Lune");
    EXPECT_EQ(certificates().all(), std::vector<CertificateRecord>{row});

    // The vault files the raw private key under the row's id. Its public point must equal the one
    // in the certificate, or signatures would not verify against it.
    const std::optional<DER::Bytes> raw = vault.load(row.id);
    ASSERT_TRUE(raw);
    EXPECT_EQ(SigningKey::fromP256Raw(*raw)->publicPoint(), info.publicKey);

    const std::vector<EventRecord> made = events();
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(made.back().kind, EventRecord::Kind::edited);
    EXPECT_EQ(made.back().entityId, business);
    EXPECT_EQ(made.back().summary, "Signing certificate made for Atelier Lune SARL, valid to " +
                                       CertificatesFailure::day(*row.notAfter));

    // The second certificate does not take the store-wide marker.
    EXPECT_FALSE(certificates().createSelfMade(now + 1s).isDefault);
}

TEST_F(Signing, a_blank_legal_name_gives_way_to_the_business_name) {
    // The C++ escape puts a real tab into the SQL text, so the name is not empty but consists of
    // white space alone.
    run("UPDATE entity SET legal_name = ' \t ' WHERE id = ?", {business});
    EXPECT_EQ(certificates().createSelfMade(now).subject, "Atelier Lune");
}

TEST_F(Signing, names_carry_a_country_only_when_it_has_two_characters) {
    const auto attributes = [](const DER::Bytes& name) {
        std::vector<std::string> types;
        // A name is a SEQUENCE of SETs, each holding a SEQUENCE of type and value; child(0) twice
        // reaches the type, and child(1) at the end reaches the value.
        for (const DER::Node& set : DER::parse(name).children()) {
            types.push_back(*set.child(0)->child(0)->oid());
        }
        return types;
    };
    // The country comes first, then the organisation, then the common name. The lower-case ma is
    // written as the PrintableString MA.
    const DER::Bytes withCountry = Certificates::name("Ada", "Lune", "ma");
    EXPECT_EQ(attributes(withCountry),
              (std::vector<std::string>{"2.5.4.6", "2.5.4.10", "2.5.4.3"}));
    EXPECT_EQ(DER::parse(withCountry).children()[0].child(0)->child(1)->encoded,
              DER::printable("MA"));
    // Three letters are no country code, so that attribute is left out, while the empty
    // organisation keeps its place.
    EXPECT_EQ(attributes(Certificates::name("Ada", "", "MAR")),
              (std::vector<std::string>{"2.5.4.10", "2.5.4.3"}));
    // With no country the organisation is the first attribute, and its value is an empty
    // UTF8String.
    EXPECT_EQ(
        DER::parse(Certificates::name("Ada", "", "")).children()[0].child(0)->child(1)->encoded,
        DER::utf8(""));
}

TEST_F(Signing, certificates_are_made_for_a_business_and_only_with_a_willing_vault) {
    // A business marked as deleted does not count as one. The mark is cleared again below so that
    // the next failure can come from the vault alone.
    run("UPDATE entity SET deleted_at = '2025-01-01T00:00:00Z'");
    EXPECT_EQ(failureOf([&] { certificates().createSelfMade(now); }), Case::noBusiness);
    run("UPDATE entity SET deleted_at = NULL");

    RefusingVault refusing;
    // The count is compared with itself, not with zero, so events from setting up the business do
    // not matter.
    const std::size_t eventsBefore = events().size();
    EXPECT_EQ(failureOf([&] { Certificates(*store, refusing, importedKeys).createSelfMade(now); }),
              Case::keychain);
    EXPECT_TRUE(certificates().all().empty());
    EXPECT_EQ(events().size(), eventsBefore);
}

TEST_F(Signing, a_refused_store_write_takes_the_new_key_out_of_the_vault_again) {
    // RAISE(ABORT) makes the insert fail after the key has gone into the vault, which forces the
    // path that has to undo that step.
    run("CREATE TEMP TRIGGER refuse_certificates BEFORE INSERT ON certificate "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(certificates().createSelfMade(now), DatabaseError);
    EXPECT_TRUE(certificates().all().empty());
    EXPECT_TRUE(vault.keys.empty());
}

TEST_F(Signing, a_refused_delete_puts_the_key_back) {
    const CertificateRecord row = certificates().createSelfMade(now);
    run("CREATE TEMP TRIGGER keep_certificates BEFORE DELETE ON certificate "
        "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // The trigger stops the row from being deleted, so the key must still be usable afterwards: a
    // certificate listed without its key could no longer sign.
    EXPECT_THROW(certificates().remove(row.id), DatabaseError);
    EXPECT_EQ(certificates().all().size(), 1u);
    EXPECT_TRUE(vault.load(row.id));
    EXPECT_NO_THROW(certificates().identity(row, now));
}

TEST_F(Signing, deleting_clears_every_reference_and_the_self_made_key) {
    const CertificateRecord row = certificates().createSelfMade(now);
    // Gives the business a reference to the certificate, which the delete then has to clear.
    certificates().setDefault(row.id);
    // The signature below names this document, so it goes in first.
    run("INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, created_at, "
        "updated_at) VALUES ('doc', ?, 'invoice', 'needs_review', 'manual', "
        "'2025-02-03T00:00:00Z', '2025-02-03T00:00:00Z', '2025-02-03T00:00:00Z')",
        {business});
    run("INSERT INTO signature_event (id, document_id, signed_path, certificate_id, visible, "
        "signed_at) VALUES ('sig', 'doc', 'derived/doc/signed.pdf', ?, 0, '2025-03-01T00:00:00Z')",
        {row.id});
    certificates().remove(row.id);
    EXPECT_TRUE(certificates().all().empty());
    EXPECT_FALSE(vault.load(row.id));
    EXPECT_FALSE(businessDefault(business));
    // The signature row itself outlives the certificate; its reference becomes null.
    const auto signer = store->writer().read([](Connection& connection) {
        return connection.fetchOne("SELECT certificate_id FROM signature_event");
    });
    ASSERT_TRUE(signer);
    EXPECT_TRUE((*signer)[0].isNull());
    // Removing an unknown id is not an error.
    EXPECT_NO_THROW(certificates().remove("no such certificate"));
}

TEST_F(Signing, the_default_follows_the_business_then_the_marker_then_the_latest) {
    const CertificateRecord first = certificates().createSelfMade(now);
    // Made a day later, so it also ends a day later: 2 March 2028 against 1 March for the first.
    const CertificateRecord second = certificates().createSelfMade(now + 24h);
    // The first certificate took the marker when it was made, and the second left it there.
    EXPECT_EQ(certificates().defaultCertificate()->id, first.id);

    certificates().setDefault(second.id);
    EXPECT_EQ(businessDefault(business), second.id);
    EXPECT_EQ(certificates().defaultCertificate()->id, second.id);
    // The marker stays where it was while a row carries it.
    EXPECT_TRUE(certificates().all().front().isDefault);
    EXPECT_EQ(certificates().all().front().id, first.id);

    // With the business's choice gone, the marked row is the default.
    run("UPDATE entity SET default_certificate_id = 'gone'");
    // The id gone matches no certificate, so the choice is passed over instead of failing.
    EXPECT_EQ(certificates().defaultCertificate()->id, first.id);
    // With no marked row, the one valid longest.
    run("UPDATE certificate SET is_default = 0");
    // The second one wins by its later end date, not by its place in the list.
    EXPECT_EQ(certificates().defaultCertificate()->id, second.id);
    // setDefault with no marked row moves the marker there.
    certificates().setDefault(first.id);
    EXPECT_EQ(certificates().all().front().id, first.id);
    EXPECT_TRUE(certificates().all().front().isDefault);
    EXPECT_FALSE(certificates().all().back().isDefault);
}

TEST_F(Signing, identities_need_a_valid_certificate_and_its_key) {
    const CertificateRecord row = certificates().createSelfMade(now);
    const std::unique_ptr<SigningIdentity> identity = certificates().identity(row, now);
    EXPECT_EQ(identity->certificate(), *row.chainDer);
    // The self-made row stores the certificate alone, with no issuer certificates after it.
    EXPECT_TRUE(identity->chain().empty());
    const DER::Bytes data = sign_test_kit::textBytes("data");
    EXPECT_TRUE(CMS::verifySignature(identity->sign(data), data, identity->certificate()));

    // Expiry is found before any key is looked for.
    vault.remove(row.id);
    try {
        // One second past the end date is already too late. The key is gone as well, so the
        // failure reported shows which check comes first.
        certificates().identity(row, *row.notAfter + 1s);
        ADD_FAILURE() << "an expired certificate signed";
    } catch (const CertificatesFailure& failure) {
        EXPECT_EQ(failure, CertificatesFailure::expired(*row.notAfter));
    }
    try {
        certificates().identity(row, now);
        ADD_FAILURE() << "a certificate without its key signed";
    } catch (const CertificatesFailure& failure) {
        EXPECT_EQ(failure, CertificatesFailure::keyMissing(row.label));
    }
    // 32 bytes of FF exceed the order of the P-256 group, so they form no private key. Such a
    // stored value is reported like an absent key.
    vault.save(DER::Bytes(32, 0xFF), row.id);
    EXPECT_EQ(failureOf([&] { certificates().identity(row, now); }), Case::keyMissing);

    // A changed copy is enough, because identity works from the row it is given. The bad key is
    // still in the vault, so the unreadable result also shows that the certificate is read before
    // the key.
    CertificateRecord broken = row;
    broken.chainDer = std::nullopt;
    EXPECT_EQ(failureOf([&] { certificates().identity(broken, now); }), Case::unreadable);
    // The header promises five bytes and one follows. CertificateInfo::read throws DER::ParseError
    // for such input, but here it must surface as a CertificatesFailure.
    broken.chainDer = sign_test_kit::fromHex("30 05 02");
    EXPECT_EQ(failureOf([&] { certificates().identity(broken, now); }), Case::unreadable);
    broken.chainDer = DER::Bytes{};
    EXPECT_EQ(failureOf([&] { certificates().identity(broken, now); }), Case::unreadable);
}

TEST_F(Signing, imported_identities_find_their_key_by_certificate_and_sign_by_key_type) {
    struct Example {
        const char* key;
        // Empty for a key type that cannot sign here.
        std::optional<SignatureAlgorithm> algorithm;
    };
    // P-384 is paired with SHA-256 too, so the hash does not grow with the curve.
    for (const Example& example :
         {Example{"P-384", SignatureAlgorithm::ecdsaSHA256},
          Example{"RSA", SignatureAlgorithm::rsaPKCS1SHA256}, Example{"ED25519", std::nullopt}}) {
        const sign_test_kit::TestKey key = sign_test_kit::makeKey(example.key);
        const DER::Bytes leaf = sign_test_kit::makeCertificate(key);
        const sign_test_kit::TestKey caKey = sign_test_kit::makeKey("P-256");
        const DER::Bytes ca =
            sign_test_kit::makeCertificate(caKey, sign_test_kit::named("Test CA"));
        // Read from the leaf alone: the fingerprint covers every byte given, so reading the joined
        // chain would yield another value and the key would not be found.
        const CertificateInfo info = CertificateInfo::read(leaf);
        CertificateRecord row =
            CertificateRecord::create(std::string("imported-") + example.key, info.subjectCN,
                                      CertificateRecord::Kind::imported, info.fingerprint);
        // The leaf must come first. The encodings simply follow one another, and identity takes
        // the first as its certificate and the rest as the chain.
        row.chainDer = DER::joined({leaf, ca});

        // Each round makes a new key and certificate, so nothing is filed under this fingerprint
        // yet.
        EXPECT_EQ(failureOf([&] { certificates().identity(row, now); }), Case::keyMissing);
        // A key that belongs to another certificate is no key for this one.
        importedKeys.save(caKey.signingKey().pkcs8(), info.fingerprint);
        EXPECT_EQ(failureOf([&] { certificates().identity(row, now); }), Case::keyMissing);

        // Takes the place of the wrong key, since both are saved under the same fingerprint.
        importedKeys.save(key.signingKey().pkcs8(), info.fingerprint);
        if (!example.algorithm) {
            // The key is found and belongs to the certificate, so its type is the reason for the
            // refusal.
            EXPECT_EQ(failureOf([&] { certificates().identity(row, now); }), Case::unsupportedKey);
            continue;
        }
        const std::unique_ptr<SigningIdentity> identity = certificates().identity(row, now);
        EXPECT_EQ(identity->algorithm(), *example.algorithm);
        EXPECT_EQ(identity->certificate(), leaf);
        EXPECT_EQ(identity->chain(), std::vector<DER::Bytes>{ca});
    }
}

} // namespace certificates_test
} // namespace rz
