#include "PeerProcess.h"
#include "sign/CMS.h"
#include "sign/Certificates.h"
#include "sign/Digest.h"
#include "sign/SigningKeyVault.h"
#include "store/Business.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// Signing keys in a real Secret Service: gnome-keyring-daemon in a private
// D-Bus session with its folders in a temporary folder, so the user's own
// keyring is never reached; secret-tool, libsecret's command, reads what our
// vault saved. The outer test runs this program again inside the session with
// only the SigningKeysSession tests, which skip themselves anywhere else.

namespace rz {
namespace signing_keys_secret_service_test {

namespace fs = std::filesystem;
using testing::PeerProcess;
using testing::ScratchFolder;

constexpr const char* insideSession = "RZ_SIGNING_KEYRING_SESSION";
const Instant now{std::chrono::seconds(1'750'000'000)};

TEST(SigningKeysSecretService, our_vault_works_against_gnome_keyring_in_a_private_session) {
    if (std::getenv(insideSession) != nullptr) {
        GTEST_SKIP() << "this is the session's own run";
    }
    const int status = testing::runInPrivateKeyringSession(insideSession, "SigningKeysSession.*");
    EXPECT_EQ(status, 0) << "the tests inside the keyring session failed (90: no daemon)";
}

class SigningKeysSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv(insideSession) == nullptr) {
            GTEST_SKIP() << "runs inside the private keyring session only";
        }
    }
};

// The secret secret-tool finds for the service and id, in hexadecimal; empty
// when it finds none.
std::string secretToolLookup(std::string_view service, const std::string& id) {
    PeerProcess process({"sh", "-c",
                         "secret-tool lookup service \"$1\" account \"$2\" | od -An -tx1 -v | "
                         "tr -d ' \\n'; echo; echo done",
                         "sh", std::string(service), id});
    process.waitForLine("done", std::chrono::seconds(30));
    const std::vector<std::string> lines = process.lines();
    return lines.empty() || lines.front() == "done" ? std::string() : lines.front();
}

TEST_F(SigningKeysSession, keys_are_saved_replaced_and_removed_per_service_and_id) {
    SecretServiceSigningKeys selfMade;
    SecretServiceSigningKeys imported{std::string(SecretServiceSigningKeys::importedService)};
    const std::string id = "0190f0e2-7c3a-7000-8000-000000000001";
    EXPECT_FALSE(selfMade.load(id));

    selfMade.save(DER::Bytes{0x01, 0x02, 0xAB}, id);
    EXPECT_EQ(secretToolLookup("Rizozazez signing key", id), "0102ab");
    EXPECT_EQ(selfMade.load(id), (DER::Bytes{0x01, 0x02, 0xAB}));
    EXPECT_FALSE(imported.load(id));

    selfMade.save(DER::Bytes{0x09}, id);
    EXPECT_EQ(selfMade.load(id), DER::Bytes{0x09});
    imported.save(DER::Bytes{0x07}, id);
    EXPECT_EQ(secretToolLookup("Rizozazez imported signing key", id), "07");

    selfMade.remove(id);
    EXPECT_FALSE(selfMade.load(id));
    EXPECT_EQ(secretToolLookup("Rizozazez signing key", id), "");
    EXPECT_EQ(imported.load(id), DER::Bytes{0x07});
    imported.remove(id);
    selfMade.remove(id);
}

TEST_F(SigningKeysSession, a_self_made_certificate_signs_with_its_key_from_the_keyring) {
    const std::shared_ptr<Store> store = Store::inMemory();
    Business::add(
        *store, {"Atelier Lune", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        now);
    SecretServiceSigningKeys vault;
    SecretServiceSigningKeys importedKeys{std::string(SecretServiceSigningKeys::importedService)};
    Certificates certificates(*store, vault, importedKeys);
    const CertificateRecord row = certificates.createSelfMade(now);
    EXPECT_EQ(secretToolLookup("Rizozazez signing key", row.id).size(), 64u);

    const std::unique_ptr<SigningIdentity> identity = certificates.identity(row, now);
    const DER::Bytes digest = Digest::sha256(DER::Bytes{1, 2, 3});
    EXPECT_TRUE(
        CMS::read(CMS::signedData(digest, *identity, std::nullopt, now).first).signatureValid);

    certificates.remove(row.id);
    EXPECT_EQ(secretToolLookup("Rizozazez signing key", row.id), "");
}

} // namespace signing_keys_secret_service_test
} // namespace rz
