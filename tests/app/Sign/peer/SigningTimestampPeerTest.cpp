/*
 * Takes one sample PDF through the model from key to saved copy. The network gate, the timestamp
 * authority and the two key stores go into the model first; the certificate is then made with
 * those same stores, and signing is started and awaited until the model is idle. The results are
 * read after that, from the signing records, the toast and the bytes of the copy.
 */
#include "Detail/DetailFacet.h"
#include "LoopbackAuthority.h"
#include "OpenSslTool.h"
#include "Sign/SigningFacet.h"
#include "app/model/SampleModel.h"
#include "core/NetworkGate.h"
#include "sign/Certificates.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "sign/Signing.h"
#include "sign/SigningKeyVault.h"

#include <QTest>
#include <gtest/gtest.h>

// The model's certificate signature at the B-T level: the timestamp comes
// from a loopback RFC 3161 authority answered by `openssl ts -reply`, the
// copy passes pdfsig and the library's verification, and the confirmation
// names the service as the settings name it.
namespace rz {
namespace signing_timestamp_peer_test {

using openssl_tool::Result;
using openssl_tool::Workshop;
using sample_model::SampleModel;

TEST(SigningTimestampPeer, a_certificate_signature_with_a_timestamp_is_saved_at_level_b_t) {
    SampleModel sample;
    AppModel& model = sample.model;
    NetworkPolicy policy;
    // The host name has to agree in three places: this permission, the address map below and the
    // authority's URL. The map leads it to 127.0.0.1.
    policy.allowing[NetworkPurpose::timestamp] = {"localhost"};
    TransportSettings transport;
    transport.addresses["localhost"] = "127.0.0.1";
    NetworkGate gate(policy, {}, transport);
    // The entry keeps a pointer to the gate on this stack, so signing has to end before the test
    // returns.
    model.signing().timestampAuthorities = {
        {"Loopback TSA", "http://localhost:" + loopback_authority::loopback().port + "/granted",
         &gate}};
    AppSettings settings = model.settings();
    // Picks the authority by its name in the list above, so the two strings must match.
    settings.timestampAuthority = "Loopback TSA";
    model.setSettings(settings);
    const auto keys = std::make_shared<MemorySigningKeys>();
    const auto importedKeys = std::make_shared<MemorySigningKeys>();
    model.signing().signingKeys = keys;
    model.signing().importedSigningKeys = importedKeys;
    const CertificateRecord certificate =
        Certificates(sample.store(), *keys, *importedKeys).createSelfMade(StonebayOctober::now());
    // The order by id makes the pick repeatable; a sample without a PDF throws at value().
    const std::string documentID = sample.store().writer().read([](Connection& c) {
        return c.fetchValue<std::string>(
                   "SELECT id FROM document WHERE original_path LIKE '%.pdf' ORDER BY id LIMIT 1")
            .value();
    });
    const std::string originalPath = sample.document(documentID).originalPath.value();
    const std::vector<std::uint8_t> original = sample.store().readFile(originalPath);

    model.detail().startSigning(QString::fromStdString(documentID));
    model.signing().signCertified(QString::fromStdString(documentID), std::nullopt, std::nullopt,
                                  certificate, PAdES::Lock::final, std::nullopt, std::nullopt,
                                  false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.busy().isEmpty(); }, 120'000));

    ASSERT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
    const std::vector<SignatureEventRecord> copies =
        Signing(sample.store()).signedCopies(documentID);
    ASSERT_EQ(copies.size(), 1u);
    // What follows the last slash: "a/b.pdf" gives "b.pdf". Without a slash, npos + 1 wraps to 0
    // and the whole path stays.
    const std::string file =
        copies.front().signedPath.substr(copies.front().signedPath.rfind('/') + 1);
    EXPECT_EQ(model.toast().toStdString(),
              "Signed copy saved: " + file +
                  ", cryptographically signed (B-T, timestamped by Loopback TSA).");
    EXPECT_EQ(copies.front().level, "B-T");

    const std::vector<std::uint8_t> copy = sample.store().readFile(copies.front().signedPath);
    const std::vector<PAdES::Report> reports = PAdES::verify(copy);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.front().intact);
    EXPECT_EQ(reports.front().level, "B-T");
    // This name comes from the timestamp in the copy, whereas the toast uses the name from the
    // settings.
    EXPECT_EQ(reports.front().timestampBy, "Test Time Office");
    // DocMDP level 1 permits no later change to the document, which is what Lock::final asked for.
    EXPECT_EQ(reports.front().docMDP, 1);
    Workshop work;
    const Result checked = work.run({"pdfsig", work.write("copy.pdf", copy)});
    EXPECT_NE(checked.output.find("Signature Validation: Signature is Valid."), std::string::npos)
        << checked.output;
    // Signing writes a separate copy: the original must still match the bytes read before it.
    EXPECT_EQ(sample.store().readFile(originalPath), original);
}

} // namespace signing_timestamp_peer_test
} // namespace rz
