#include "OpenSslTool.h"
#include "records/DocumentRecord.h"
#include "sign/Certificates.h"
#include "sign/PdfFixture.h"
#include "sign/Signing.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"

#include <gtest/gtest.h>

// Certified copies written into a store, as pdfsig and qpdf read them: the
// first copy and the copy signed again over it hold every signature valid.

namespace rz {
namespace signed_copies_peer_test {

using openssl_tool::Result;
using openssl_tool::Workshop;
using namespace std::chrono_literals;

const Instant now = store_test::now();

std::size_t validSignatures(const std::string& pdfsigOutput) {
    std::size_t valid = 0;
    for (std::size_t at = pdfsigOutput.find("Signature is Valid."); at != std::string::npos;
         at = pdfsigOutput.find("Signature is Valid.", at + 1)) {
        ++valid;
    }
    return valid;
}

TEST(SignedCopiesPeer, a_certified_copy_and_a_copy_signed_over_it_pass_pdfsig_and_qpdf) {
    testing::ScratchFolder folder;
    const std::shared_ptr<Store> store =
        Store::open(folder.path(), testing::testingKeyring(), store_test::computer(), now);
    const std::string business = Business::add(*store,
                                               {"Atelier Lune", std::nullopt, "FR", Currency::eur(),
                                                false, std::nullopt, 1, "fr"},
                                               now)
                                     .id;
    Picture ink{240, 80, {}};
    for (std::int64_t pixel = 0; pixel < 240 * 80; ++pixel) {
        const bool stroke = pixel % 240 > 40 && pixel % 240 < 200 && pixel / 240 % 20 < 6;
        ink.rgba.insert(ink.rgba.end(), {10, 20, 90, stroke ? std::uint8_t(255) : std::uint8_t(0)});
    }
    Signing signing(*store);
    const std::string picture =
        signing.saveImage(*ink.png(), SignatureImageRecord::Kind::signature, "Mine", now).id;
    MemorySigningKeys vault;
    MemorySigningKeys importedKeys;
    const CertificateRecord certificate =
        Certificates(*store, vault, importedKeys).createSelfMade(now);

    DocumentRecord document =
        DocumentRecord::create("doc-1", business, DocumentRecord::Kind::contract,
                               DocumentRecord::OriginKind::manual, now, now);
    document.originalPath = "originals/doc-1.pdf";
    store->writeFile(pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(2))),
                     *document.originalPath);
    store->writer().write([&](Connection& connection) { Record::insert(connection, document); });

    const Signing::Placement placement{
        .page = 1, .rect = {72, 120, 180, 60}, .imageID = picture, .caption = {"Nadia Benali"}};
    const Signing::Certified first = signing.signCertified(
        document.id,
        {.placement = placement, .certificate = certificate, .lock = PAdES::Lock::signatures},
        vault, importedKeys, now);
    const std::vector<SignatureEventRecord> recorded = signing.signedCopies(document.id);
    ASSERT_EQ(recorded.size(), 1u);
    const Signing::Certified second = signing.signCertified(
        document.id,
        {.placement =
             Signing::Placement{.page = 0, .rect = {300, 120, 180, 60}, .imageID = picture},
         .certificate = certificate,
         .over = recorded.front()},
        vault, importedKeys, now + 1s);

    Workshop work;
    const struct {
        std::string name;
        std::string path;
        std::size_t signatures;
    } copies[] = {{"first", first.copy.path, 1}, {"second", second.copy.path, 2}};
    for (const auto& copy : copies) {
        const std::string file = work.write(copy.name + ".pdf", store->readFile(copy.path));
        const Result checked = work.run({"pdfsig", file});
        EXPECT_EQ(validSignatures(checked.output), copy.signatures) << checked.output;
        EXPECT_NE(checked.output.find("Total document signed"), std::string::npos)
            << checked.output;
        const Result sound = work.run({"qpdf", "--check", file});
        EXPECT_EQ(sound.status, 0) << copy.name << sound.output;
        const Result info = work.run({"pdfinfo", file});
        EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    }
}

} // namespace signed_copies_peer_test
} // namespace rz
