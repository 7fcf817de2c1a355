/*
 * Signs small generated PDFs through the store's signing code, then hands the results to
 * command-line PDF tools and checks their exit status and printed text. Bytes go one way: a
 * fixture PDF is written into a scratch store, signed there, read back with readFile and copied
 * into a Workshop folder where the tools can open it. SigningBooks prepares the store for two of
 * the tests, while the cross-reference stream test builds its own. The key vault that received a
 * certificate's key has to be passed to each later signing with that certificate.
 */
#include "OpenSslTool.h"
#include "records/DocumentRecord.h"
#include "records/EventRecord.h"
#include "sign/ClassicRewrite.h"
#include "sign/PDFStructure.h"
#include "sign/Certificates.h"
#include "sign/PdfFixture.h"
#include "sign/Signing.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"

#include <algorithm>
#include <gtest/gtest.h>

// Certified copies written into a store, as pdfsig and qpdf read them: the
// first copy and the copy signed again over it hold every signature valid.

namespace rz {
namespace signed_copies_peer_test {

using openssl_tool::Result;
using openssl_tool::Workshop;
using namespace std::chrono_literals;

const Instant now = store_test::now();

// Counts how often the phrase occurs in the report, so a signature that pdfsig judges otherwise
// adds nothing. Each search resumes one character past the last match, and text without the phrase
// gives 0.
std::size_t validSignatures(const std::string& pdfsigOutput) {
    std::size_t valid = 0;
    for (std::size_t at = pdfsigOutput.find("Signature is Valid."); at != std::string::npos;
         at = pdfsigOutput.find("Signature is Valid.", at + 1)) {
        ++valid;
    }
    return valid;
}

// A store with a business, a saved signature picture and initials, a
// self-made certificate and a received two-page contract.
struct SigningBooks {
    // Members are initialized in the order they are declared, and the later ones use the earlier:
    // the store opens in the folder, the pictures are saved through signing, and the document
    // needs the store, the business and the received bytes. Destruction runs in reverse, so the
    // folder outlasts this pointer to the store. Reordering the members would read some of them
    // before they exist.
    testing::ScratchFolder folder;
    std::shared_ptr<Store> store =
        Store::open(folder.path(), testing::testingKeyring(), store_test::computer(), now);
    std::string business = Business::add(*store,
                                         {"Atelier Lune", std::nullopt, "FR", Currency::eur(),
                                          false, std::nullopt, 1, "fr"},
                                         now)
                               .id;
    Signing signing{*store};
    std::string picture = saved(SignatureImageRecord::Kind::signature);
    std::string initials = saved(SignatureImageRecord::Kind::initials);
    MemorySigningKeys vault;
    MemorySigningKeys importedKeys;
    // The Certificates object is a temporary, but the vaults it was given stay members here, so
    // the tests can sign with the same ones afterwards.
    CertificateRecord certificate = Certificates(*store, vault, importedKeys).createSelfMade(now);
    DER::Bytes received = pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(2)));
    DocumentRecord document = receivedDocument();

    // Runs while the struct is still being initialized, so it may only touch members declared
    // above picture; it uses signing alone.
    std::string saved(SignatureImageRecord::Kind kind) {
        Picture ink{240, 80, {}};
        for (std::int64_t pixel = 0; pixel < 240 * 80; ++pixel) {
            // Draws four opaque horizontal bars on a transparent ground: columns 41 to 199, in the
            // first 6 rows of every 20. Pixel 290 is row 1, column 50, and gets alpha 255; pixel
            // 2450 is row 10, column 50, and gets alpha 0, since 10 is not below 6.
            const bool stroke = pixel % 240 > 40 && pixel % 240 < 200 && pixel / 240 % 20 < 6;
            ink.rgba.insert(ink.rgba.end(),
                            {10, 20, 90, stroke ? std::uint8_t(255) : std::uint8_t(0)});
        }
        return signing.saveImage(*ink.png(), kind, "Mine", now).id;
    }
    // Initializes the last member, after the store, business and received bytes it reads. The file
    // is written before the row is inserted, so the row never names a path that has no file yet.
    DocumentRecord receivedDocument() {
        DocumentRecord made =
            DocumentRecord::create("doc-1", business, DocumentRecord::Kind::contract,
                                   DocumentRecord::OriginKind::manual, now, now);
        made.originalPath = "originals/doc-1.pdf";
        store->writeFile(received, *made.originalPath);
        store->writer().write([&](Connection& connection) { Record::insert(connection, made); });
        return made;
    }
};

bool startsWith(const DER::Bytes& bytes, const DER::Bytes& prefix) {
    // The size test is strict: bytes equal to the prefix give false, so a copy with nothing added
    // after the received file fails. It also keeps std::equal from reading past the end of the
    // shorter input.
    return bytes.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The signed copies keep the received file as it came and draw on its pages
// by an update after it: its bytes are their first bytes, its text reads the
// same, and the signature's box and the initials are annotations of the
// update, which the signature covers.
TEST(SignedCopiesPeer, signed_copies_are_updates_over_the_received_bytes) {
    SigningBooks books;
    Signing& signing = books.signing;
    // Pages count from zero, so page 1 is the second and last page of the fixture, and the
    // initials are left to the first.
    const Signing::Placement placement{
        .page = 1, .rect = {72, 120, 180, 60}, .imageID = books.picture, .caption = {"Nadia Benali"}};
    const Signing::Initials initials{
        .imageID = books.initials, .width = Signing::initialsWidth, .height = 32};
    const Signing::SignedCopy drawn = signing.signVisible(books.document.id, placement, initials,
                                                          std::nullopt, std::nullopt, now);
    // Starts from the same document id as the drawn copy, not from that copy, which is why both
    // files are expected to begin with the received bytes.
    const Signing::Certified certified = signing.signCertified(
        books.document.id,
        {.placement = placement, .initials = initials, .certificate = books.certificate},
        books.vault, books.importedKeys, now + 1s);

    Workshop work;
    const std::string original = work.write("received.pdf", books.received);
    const std::string receivedText = work.run({"pdftotext", original, "-"}).output;
    // The first pair fixes the element type for the whole list, which lets the second be written
    // as bare braces. It also makes name a plain character pointer.
    for (const auto& [name, path] : {std::pair{"drawn", drawn.path}, {"certified", certified.copy.path}}) {
        SCOPED_TRACE(name);
        const DER::Bytes bytes = books.store->readFile(path);
        EXPECT_TRUE(startsWith(bytes, books.received)) << "the received bytes come first";
        const std::string file = work.write(std::string(name) + ".pdf", bytes);
        const Result sound = work.run({"qpdf", "--check", file});
        EXPECT_EQ(sound.status, 0) << sound.output;
        // The pages' own text as it was, then the box's caption.
        const std::string text = work.run({"pdftotext", file, "-"}).output;
        // The caption is new text on the last page, so the end of the output may differ. The
        // comparison stops at the last blank line before a form feed, the character pdftotext puts
        // at the end of a page. If there is no such place, rfind gives npos and substr keeps the
        // whole text.
        EXPECT_TRUE(text.starts_with(receivedText.substr(0, receivedText.rfind("\n\n\f"))))
            << text;
        EXPECT_NE(text.find("Nadia Benali"), std::string::npos) << text;
        // The initials on the first page, the signature's box on the second.
        const std::string update(bytes.begin() + static_cast<std::ptrdiff_t>(books.received.size()),
                                 bytes.end());
        // Counts only in the bytes after the received file, so annotations that came with it could
        // not add to the number. The match is on plain text, so it depends on the update's
        // dictionaries being uncompressed and spaced exactly like this.
        std::size_t stamps = 0;
        for (std::size_t at = update.find("/Subtype /Stamp"); at != std::string::npos;
             at = update.find("/Subtype /Stamp", at + 1)) {
            ++stamps;
        }
        // The drawn copy has two stamps, the initials and the signature's box. In the certified
        // copy the box is not written as a stamp, which leaves the initials alone. The name is
        // turned into a string because comparing the pointers would not compare the characters.
        EXPECT_EQ(stamps, std::string(name) == "drawn" ? 2u : 1u);
        // The last argument is a prefix to which pdftoppm adds page numbers. Only the exit status
        // is checked, not the images, so a low resolution is enough.
        const Result shown = work.run({"pdftoppm", "-r", "30", "-png", file, work.file(name)});
        EXPECT_EQ(shown.status, 0) << shown.output;
    }
    const std::string certifiedFile =
        work.write("certified-check.pdf", books.store->readFile(certified.copy.path));
    const Result checked = work.run({"pdfsig", certifiedFile});
    EXPECT_EQ(validSignatures(checked.output), 1u) << checked.output;
    // pdfsig prints this when a signature's byte ranges reach the end of the file, so an update
    // appended after signing would make the check fail. The next check wants the ranges to start
    // at byte 0.
    EXPECT_NE(checked.output.find("Total document signed"), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("[0 - "), std::string::npos) << checked.output;
}

TEST(SignedCopiesPeer, a_certified_copy_and_a_copy_signed_over_it_pass_pdfsig_and_qpdf) {
    SigningBooks books;
    Signing& signing = books.signing;
    const std::shared_ptr<Store>& store = books.store;
    const DocumentRecord& document = books.document;
    const std::string& picture = books.picture;
    MemorySigningKeys& vault = books.vault;
    MemorySigningKeys& importedKeys = books.importedKeys;
    const CertificateRecord& certificate = books.certificate;

    const Signing::Placement placement{
        .page = 1, .rect = {72, 120, 180, 60}, .imageID = picture, .caption = {"Nadia Benali"}};
    // The lock chosen here still has to let a further signature in: the second signing below goes
    // over this copy, and both signatures must then be valid.
    const Signing::Certified first = signing.signCertified(
        document.id,
        {.placement = placement, .certificate = certificate, .lock = PAdES::Lock::signatures},
        vault, importedKeys, now);
    const std::vector<SignatureEventRecord> recorded = signing.signedCopies(document.id);
    // Stops the test unless there is exactly one record, because front() on an empty vector is
    // undefined behaviour.
    ASSERT_EQ(recorded.size(), 1u);
    // Passing the recorded copy as over makes this signing continue from the first certified file
    // instead of the received one. The box goes on the other page and has no caption.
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
        // In the second file only the newer signature can reach the end. For the older one pdfsig
        // prints "Not total document signed", whose lower-case t keeps it from matching here.
        EXPECT_NE(checked.output.find("Total document signed"), std::string::npos)
            << checked.output;
        const Result sound = work.run({"qpdf", "--check", file});
        EXPECT_EQ(sound.status, 0) << copy.name << sound.output;
        const Result info = work.run({"pdfinfo", file});
        EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    }
}

// The signature after the last "Signature #" heading of pdfsig's report.
bool newestSignatureValid(const std::string& pdfsigOutput) {
    // Searching from the last heading leaves out the verdicts on earlier signatures: if #1 is
    // invalid and #2 valid, the result is true. A report without a heading gives false before npos
    // could be used as a start position.
    const std::size_t last = pdfsigOutput.rfind("Signature #");
    return last != std::string::npos &&
           pdfsigOutput.find("Signature Validation: Signature is Valid.", last) != std::string::npos;
}

TEST(SignedCopiesPeer, signed_files_written_with_cross_reference_streams_or_linearized_are_signed_over_a_classic_rewrite) {
    testing::ScratchFolder folder;
    const std::shared_ptr<Store> store =
        Store::open(folder.path(), testing::testingKeyring(), store_test::computer(), now);
    const std::string business = Business::add(*store,
                                               {"Atelier Lune", std::nullopt, "FR", Currency::eur(),
                                                false, std::nullopt, 1, "fr"},
                                               now)
                                     .id;
    Picture ink{120, 40, std::vector<std::uint8_t>(120 * 40 * 4, 0)};
    // Index 3 is the alpha byte of the first pixel, and a step of 16 bytes is four pixels, so
    // pixels 0, 4, 8 and so on become opaque black. A row of 120 pixels divides evenly by four, so
    // the dots line up as vertical lines.
    for (std::size_t at = 3; at < ink.rgba.size(); at += 16) {
        ink.rgba[at] = 255;
    }
    Signing signing(*store);
    const std::string picture =
        signing.saveImage(*ink.png(), SignatureImageRecord::Kind::signature, "Mine", now).id;
    MemorySigningKeys vault;
    MemorySigningKeys importedKeys;
    const CertificateRecord certificate =
        Certificates(*store, vault, importedKeys).createSelfMade(now);
    // The id names both the row and the stored file, so each call needs an id of its own. The file
    // is stored before the row that points to it.
    const auto addDocument = [&](const std::string& id, const DER::Bytes& original) {
        DocumentRecord document =
            DocumentRecord::create(id, business, DocumentRecord::Kind::contract,
                                   DocumentRecord::OriginKind::manual, now, now);
        document.originalPath = "originals/" + id + ".pdf";
        store->writeFile(original, *document.originalPath);
        store->writer().write([&](Connection& connection) { Record::insert(connection, document); });
    };

    // A document that arrives signed already: a classic signed file, then
    // that file with a later update written as a cross-reference stream, and
    // linearized by qpdf, the way most producers write theirs.
    addDocument("plain", pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(2))));
    const Signing::Certified arrived = signing.signCertified(
        "plain", {.certificate = certificate, .lock = PAdES::Lock::annotations}, vault,
        importedKeys, now);
    Workshop work;
    const std::string signedFile = work.write("arrived.pdf", store->readFile(arrived.copy.path));
    // Sets the baseline: the signer's own output needs no rewrite, so when streams.pdf needs one
    // below, the appended update is the cause.
    EXPECT_FALSE(ClassicRewrite::needed(work.read("arrived.pdf")));
    // An update written with a cross-reference stream, as signers write
    // theirs on files that use them: it changes the document's /Info.
    const auto streamUpdate = [&](const DER::Bytes& base) {
        std::string pdf(base.begin(), base.end());
        const PDFStructure structure = PDFStructure::read(base);
        // The size is one more than the highest object number in use, so it is the first free
        // number. With size 10, the info object becomes 10, the table 11, and the new /Size is 12.
        const std::int64_t info = structure.size;
        const std::int64_t table = structure.size + 1;
        // The extra 1 skips the line break written before the object: with a base of 5000 bytes,
        // the break is at offset 5000 and the object starts at 5001. An offset that is off by one
        // would point the table at the wrong byte.
        const std::size_t infoAt = pdf.size() + 1;
        pdf += "\n" + std::to_string(info) + " 0 obj\n<< /Producer (Another Writer) >>\nendobj\n";
        const std::size_t tableAt = pdf.size();
        std::string rows;
        // Each row is 7 bytes, matching /W [1 4 2]: type 1 for an uncompressed object, the offset
        // in four bytes with the highest first, and a two-byte generation of zero. Offset 5001 is
        // 0x1389 and is written as 00 00 13 89. The table lists itself as the second row.
        for (const std::size_t offset : {infoAt, tableAt}) {
            rows += char(1);
            for (int shift = 24; shift >= 0; shift -= 8) {
                rows += char((offset >> shift) & 0xFF);
            }
            // Built from a count and a character because appending a literal that starts with a
            // null would add nothing.
            rows += std::string(2, '\0');
        }
        // /Prev links to the earlier table, which still locates the other objects; /Index says
        // that the two rows describe info and the number after it. /Length is 14 here, two rows of
        // 7 bytes. The base bytes are left untouched, so the ranges signed earlier still hold the
        // same bytes.
        pdf += std::to_string(table) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(table + 1) +
               " /Root " + std::to_string(structure.catalog.number) + " 0 R /Info " +
               std::to_string(info) + " 0 R /Prev " + std::to_string(structure.startxref) +
               " /W [1 4 2] /Index [" + std::to_string(info) + " 2] /Length " +
               std::to_string(rows.size()) + " >>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n" +
               std::to_string(tableAt) + "\n%%EOF\n";
        return pdf_fixture::bytes(pdf);
    };
    work.write("streams.pdf", streamUpdate(work.read("arrived.pdf")));
    const std::string unsignedFile = work.write(
        "unsigned.pdf", pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(2))));
    const Result linearized = work.run({"qpdf", "--linearize", "--object-streams=generate",
                                        unsignedFile, work.file("linearized.pdf")});
    // qpdf exits with 3 when it succeeded with warnings, and the output file is still written. Any
    // other non-zero status ends the test, because the next steps read that file.
    ASSERT_TRUE(linearized.status == 0 || linearized.status == 3) << linearized.output;
    // A linearized file with object streams is refused by the signer's
    // reader; its classic rewrite reads, as qpdf checks it.
    EXPECT_TRUE(ClassicRewrite::needed(work.read("linearized.pdf")));
    const DER::Bytes classic = ClassicRewrite::rewrite(work.read("linearized.pdf"));
    EXPECT_FALSE(ClassicRewrite::needed(classic));
    EXPECT_EQ(PDFStructure::read(classic).pages.size(), 2u);
    const Result classicChecked = work.run({"qpdf", "--check", work.write("classic.pdf", classic)});
    EXPECT_EQ(classicChecked.status, 0) << classicChecked.output;
    {
        const std::string layout = "streams";
        SCOPED_TRACE(layout);
        const DER::Bytes original = work.read(layout + ".pdf");
        // The file must already carry a signature when it arrives, otherwise the signing below
        // would not cover the case of a signed file that needs a rewrite.
        ASSERT_FALSE(PAdES::verify(original).empty());
        EXPECT_TRUE(ClassicRewrite::needed(original));
        addDocument(layout, original);

        const Signing::Certified copy = signing.signCertified(
            layout,
            {.placement = Signing::Placement{.page = 0, .rect = {72, 120, 180, 60}, .imageID = picture},
             .certificate = certificate},
            vault, importedKeys, now + 1s);

        // The rewrite may only go into the signed copy; the stored original has to stay the same
        // byte for byte.
        EXPECT_EQ(store->readFile("originals/" + layout + ".pdf"), original);
        const DER::Bytes copied = store->readFile(copy.copy.path);
        const std::vector<PAdES::Report> reports = PAdES::verify(copied);
        ASSERT_FALSE(reports.empty());
        // Only the last report is judged, for the signature just made. The rewrite lays the file
        // out anew, so nothing is asserted about the signature that arrived with it.
        EXPECT_TRUE(reports.back().intact) << reports.back().problem.value_or("");
        EXPECT_TRUE(reports.back().coversWholeDocument);
        const std::string file = work.write(layout + "-signed.pdf", copied);
        const Result checked = work.run({"pdfsig", file});
        EXPECT_TRUE(newestSignatureValid(checked.output)) << checked.output;
        const Result sound = work.run({"qpdf", "--check", file});
        EXPECT_EQ(sound.status, 0) << sound.output;
        const std::vector<EventRecord> events = store->writer().read([&](Connection& connection) {
            return Record::fetchAll<EventRecord>(
                connection, {.where = "document_id = ?", .arguments = {layout}});
        });
        // Ends the test unless exactly one event is stored for the document, since front() needs
        // one. Its summary must tell the user about the rewrite.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NE(events.front().summary.find("rewritten as a classic PDF"), std::string::npos)
            << events.front().summary;
    }
}

TEST(SignedCopiesPeer, a_rewrite_that_qpdf_cannot_make_is_the_structure_failure) {
    const DER::Bytes notPDF = pdf_fixture::bytes("%PDF-1.7\nnothing a reader could open\n");
    // A file with a PDF header but no structure is not reported as needing a rewrite, so the test
    // calls rewrite directly to reach its failure.
    EXPECT_FALSE(ClassicRewrite::needed(notPDF));
    try {
        ClassicRewrite::rewrite(notPDF);
        // Reached only if rewrite returns. An exception of another type is not caught here, and
        // the test framework reports it as a failure.
        FAIL() << "rewritten";
    } catch (const PAdES::Failure& failure) {
        EXPECT_EQ(failure.errorCase(), PAdES::Failure::Case::structure);
    }
}

} // namespace signed_copies_peer_test
} // namespace rz
