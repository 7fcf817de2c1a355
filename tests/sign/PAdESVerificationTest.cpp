/*
 * Signs small fixture PDFs, alters or extends the result, and checks what PAdES::verify reports
 * about each signature. The documents come from pdf_fixture, are signed through identity() and
 * signedText(), and most tests start from the one cached signedDocument(). Two outcomes are kept
 * apart throughout: a change inside the signed bytes makes a report say the document was changed,
 * while bytes appended after them leave the signature intact and are judged as a later revision.
 * Some cases hold no real signature, just a hand-written /ByteRange, to test how the ranges and
 * the dictionary around them are read.
 */
#include "sign/Certificates.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "sign/PDFStructure.h"
#include "sign/PdfFixture.h"

#include <gtest/gtest.h>

namespace rz {
namespace pades_verification_test {

using pdf_fixture::Objects;

const Instant now{std::chrono::seconds(1'741'176'000)}; // 2025-03-05T12:00:00Z

// Key and certificate are made on the first call and kept for the whole run, so signatures made in
// different tests share one signer. The key has to be declared before the identity that is built
// from it.
const SoftwareIdentity& identity() {
    static const SigningKey key = SigningKey::generateP256();
    static const SoftwareIdentity made(
        key, Certificates::selfSignedCertificate(key, "Nadia Benali", "Atelier Lune", "MA", now));
    return made;
}

// Without an appearance the signature is made with std::nullopt. The signing time is fixed to now,
// which lets tests compare signedAt exactly.
std::string signedText(const std::string& pdf,
                       const std::optional<PAdES::Appearance>& appearance = std::nullopt) {
    return pdf_fixture::text(PAdES::sign(pdf_fixture::bytes(pdf), identity(),
                                         {.signerName = "Nadia Benali", .now = now}, appearance)
                                 .bytes);
}

std::vector<PAdES::Report> verify(const std::string& pdf) {
    return PAdES::verify(pdf_fixture::bytes(pdf));
}

// Gives one line per report, in the order verify returns them, so a test can compare the whole
// list and notice a missing or extra signature as well as a wrong text.
std::vector<std::string> lines(const std::string& pdf) {
    std::vector<std::string> found;
    for (const PAdES::Report& report : verify(pdf)) {
        found.push_back(report.integrityLine());
    }
    return found;
}

// Signed once and shared by reference, so a test that alters the document must copy it first. With
// two pages, the catalog is object 1, the page tree 2, the font 3, the pages 4 and 6, and their
// content streams 5 and 7.
const std::string& signedDocument() {
    static const std::string made = signedText(pdf_fixture::write(pdf_fixture::pagesDocument(2)));
    return made;
}

// The size of the signed document's last trailer.
std::int64_t sizeOf(const std::string& pdf) {
    // Searching from the end finds the newest trailer, because signing appends its own after the
    // first. The 6 skips "/Size " with its space, and stoll stops at the first character that
    // isn't a digit.
    const std::size_t trailer = pdf.rfind("/Size ");
    return std::stoll(pdf.substr(trailer + 6));
}

// These are compared with integrityLine() as whole strings, so a change of wording there must be
// made here too.
const std::string changed = "Document was changed after this signature: the bytes signed aren't "
                            "the bytes in the file";
const std::string later = "A later revision exists after this signature";
const std::string unchanged = "Document has not changed since signing";

TEST(PAdESVerification, reports_facts_of_the_signer_and_the_signature) {
    const std::vector<PAdES::Report> reports = verify(signedDocument());
    ASSERT_EQ(reports.size(), 1u);
    const PAdES::Report& report = reports[0];
    EXPECT_EQ(report.signer, "Nadia Benali");
    EXPECT_EQ(report.organisation, "Atelier Lune");
    // The certificate is self-signed, so the issuer is the signer.
    EXPECT_EQ(report.issuer, "Nadia Benali");
    EXPECT_TRUE(report.selfSigned);
    // The fingerprint is checked for presence alone, because the key, and the certificate with it,
    // is generated anew in each run.
    EXPECT_TRUE(report.fingerprint);
    EXPECT_EQ(report.signedAt, now);
    EXPECT_EQ(report.level, "B-B");
    EXPECT_FALSE(report.docMDP);
    EXPECT_TRUE(report.intact);
    EXPECT_TRUE(report.coversWholeDocument);
    EXPECT_FALSE(report.onlySignedAfter);
    // A line break added after the end of the file isn't counted as a later revision.
    EXPECT_EQ(lines(signedDocument() + "\r\n"), std::vector<std::string>{unchanged});
    EXPECT_TRUE(verify(pdf_fixture::write(pdf_fixture::pagesDocument(1))).empty());
}

TEST(PAdESVerification, byte_ranges_that_cannot_be_used_are_skipped) {
    // The padding makes the file long enough for the usable ranges: [0 10 20 30] covers bytes 0 to
    // 9 and 20 to 49, while [0 10 20 500] would end at 520, past the end.
    const std::string body(200, ' ');
    // A report needs exactly four numbers, a first range that isn't empty, a second that starts
    // after the first ends, and an end inside the file. A token that isn't a number is passed
    // over, so [0 10 x 20 30] still counts as four, but the same numbers spread over 92 characters
    // give no report.
    const struct {
        std::string ranges;
        std::size_t reports;
    } cases[] = {
        {"[0 10 20 30]", 1},   {"[0 10 20 " + std::string(80, ' ') + "30]", 0},
        {"[0 10 20]", 0},      {"[0 10 20 30 40]", 0},
        {"[0 0 20 30]", 0},    {"[0 20 10 30]", 0},
        {"[0 10 20 -1]", 0},   {"[0 10 20 500]", 0},
        {"[0 10 x 20 30]", 1},
    };
    for (const auto& example : cases) {
        const std::string pdf = "%PDF-1.7\n/ByteRange " + example.ranges + body;
        EXPECT_EQ(verify(pdf).size(), example.reports) << example.ranges;
    }
    // The ranges are usable, but the gap between them, bytes 10 to 19, holds the text "ByteRange "
    // and no CMS signature. The signature is still reported, with placeholders for what can't be
    // read, rather than dropped.
    const std::vector<PAdES::Report> garbage = verify("%PDF-1.7\n/ByteRange [0 10 20 30]" + body);
    ASSERT_EQ(garbage.size(), 1u);
    EXPECT_EQ(garbage[0].signer, "Unknown");
    EXPECT_EQ(garbage[0].issuer, "—");
    EXPECT_EQ(garbage[0].level, "—");
    EXPECT_FALSE(garbage[0].intact);
    EXPECT_EQ(garbage[0].integrityLine(), "Signature unreadable: its data isn't a CMS signature");
}

TEST(PAdESVerification, a_changed_byte_in_the_signed_range_is_reported) {
    std::string pdf = signedDocument();
    // The content stream isn't compressed, so its text can be found in the file. One letter is
    // overwritten in place, which keeps the length and with it all offsets.
    pdf[pdf.find("Page 1 of")] = 'X';
    EXPECT_EQ(lines(pdf), std::vector<std::string>{changed});
}

TEST(PAdESVerification, a_second_signature_keeps_the_first_intact) {
    // The second signature is appended to the first one's file. Reports come in signing order: the
    // first signature no longer covers the whole document but is followed by nothing except a
    // signature, and the second covers everything.
    const std::string twice =
        signedText(signedDocument(), PAdES::Appearance{.page = 1, .rect = {72, 72, 200, 60}});
    EXPECT_EQ(lines(twice),
              (std::vector<std::string>{
                  "Document has not changed since signing; signed again after it", unchanged}));
    const std::vector<PAdES::Report> reports = verify(twice);
    EXPECT_TRUE(reports[0].onlySignedAfter);
    EXPECT_FALSE(reports[0].coversWholeDocument);
}

TEST(PAdESVerification, later_revisions_that_change_the_document_are_reported) {
    const std::string& base = signedDocument();
    // The newest /Size is the first object number not yet in use, so alterations can add objects
    // at size and size + 1 without redefining any.
    const std::int64_t size = sizeOf(base);
    // Takes the objects by value so that the signature can be added to a copy. Its number, size +
    // 20, stays clear of those the cases use, and /Size becomes size + 21 to include it. The root
    // stays 1 unless a case brings its own catalog.
    const auto withSignature = [&](Objects objects, std::int64_t root = 1) {
        // Each alteration comes with a later signature, which alone would be allowed.
        objects[size + 20] = "<< /Type /Sig /ByteRange [0 1 2 3] >>";
        return pdf_fixture::update(base, objects, size + 21, root);
    };
    // object() returns a dictionary's body without its outer brackets, so the cases wrap it in "<<
    // >>" again when they write it back.
    const std::string page4 = PDFStructure::object(4, base).value();
    const std::string page6 = PDFStructure::object(6, base).value();
    // Even changes that leave the pages looking the same, such as a new catalog over the old page
    // tree, count as a later revision. The first case is the control: it shows that the added
    // signature alone isn't what makes the others fail.
    const struct {
        std::string name;
        std::string pdf;
        std::string firstLine;
    } cases[] = {
        {"only a later signature object", withSignature({}),
         "Document has not changed since signing; signed again after it"},
        {"a text annotation added to a page",
         withSignature({{size, "<< /Type /Annot /Subtype /Text /Contents (note) >>"},
                        {4, "<< " + page4 + " /Annots [" + std::to_string(size) + " 0 R] >>"}}),
         later},
        {"pages swapped in the page tree",
         withSignature({{2, "<< /Type /Pages /Kids [6 0 R 4 0 R] /Count 2 >>"}}), later},
        {"a new catalog with the pages swapped",
         withSignature({{size, "<< /Type /Catalog /Pages " + std::to_string(size + 1) + " 0 R >>"},
                        {size + 1, "<< /Type /Pages /Kids [6 0 R 4 0 R] /Count 2 >>"}},
                       size),
         later},
        {"a new catalog with the same pages",
         withSignature({{size, "<< /Type /Catalog /Pages 2 0 R /OpenAction [4 0 R /Fit] >>"}},
                       size),
         later},
        {"a new page object taking an old page's place",
         withSignature(
             {{size, "<< " + page6 + " >>"},
              {2, "<< /Type /Pages /Kids [4 0 R " + std::to_string(size) + " 0 R] /Count 2 >>"}}),
         later},
        {"a rewritten content stream",
         withSignature({{5, pdf_fixture::contentStream("BT /F1 36 Tf 72 650 Td (Forged) Tj ET")}}),
         later},
        {"an object of generation 1",
         [&] {
             // The object is appended after the last %%EOF, with no cross-reference entry, and
             // still has to be noticed.
             std::string pdf = withSignature({});
             return pdf + "9 1 obj\n<< >>\nendobj\n";
         }(),
         later},
        {"a redefinition that does not start its line",
         withSignature({}) + "% comment\nendobj 2 0 obj << /Type /Pages /Kids [6 0 R 4 0 R] "
                             "/Count 2 >> endobj\n",
         later},
    };
    for (const auto& example : cases) {
        const std::vector<PAdES::Report> reports = verify(example.pdf);
        ASSERT_FALSE(reports.empty()) << example.name;
        // The alterations are appended, so the signed bytes still match and intact stays true.
        // What differs is the line about the later revision.
        EXPECT_TRUE(reports[0].intact) << example.name;
        EXPECT_EQ(reports[0].integrityLine(), example.firstLine) << example.name;
    }
}

TEST(PAdESVerification, a_later_revision_written_as_a_cross_reference_stream_is_a_change) {
    // The appended object has a /ByteRange like a signature's, but its type is /XRef, so it
    // doesn't pass as signing again. The first line is the one of the real signature.
    const std::string pdf =
        signedDocument() + "30 0 obj\n<< /Type /XRef /ByteRange [0 1 2 3] >>\nendobj\n";
    EXPECT_EQ(lines(pdf)[0], later);
}

TEST(PAdESVerification, signing_time_and_certification_are_read_from_the_dictionary) {
    std::string pdf = signedDocument();
    // Searching from "/M (D:" makes sure the offset replaced is the one in the signing time. Old
    // and new text are both 7 characters long, so the byte ranges still point at the right places.
    const std::size_t zone = pdf.find("+00'00'", pdf.find("/M (D:"));
    pdf.replace(zone, 7, "+01'00'");
    // The time is read as written, its offset not applied.
    ASSERT_EQ(verify(pdf).size(), 1u);
    EXPECT_EQ(verify(pdf)[0].signedAt, now);

    // No real signature is needed here, because the permission /P 2 is read from the dictionary
    // around the /ByteRange. The trailing spaces keep the ranges, which end at byte 50, inside the
    // file.
    const std::string certifying = "%PDF-1.7\n5 0 obj\n<< /Type /Sig /Reference [<< "
                                   "/TransformMethod /DocMDP /TransformParams << /P 2 >> >>] "
                                   "/ByteRange [0 10 20 30] >>\nendobj" +
                                   std::string(200, ' ');
    ASSERT_EQ(verify(certifying).size(), 1u);
    EXPECT_EQ(verify(certifying)[0].docMDP, 2);
    std::string notCertifying = certifying;
    // The space after /Other keeps the replacement at 7 characters. With another transform method,
    // the /P 2 that is still there no longer counts.
    notCertifying.replace(notCertifying.find("/DocMDP"), 7, "/Other ");
    EXPECT_FALSE(verify(notCertifying)[0].docMDP);
}

TEST(PAdESVerification, normalising_removes_what_signing_changes) {
    // Besides the removed entries, runs of white space shrink to one space and the ends are
    // trimmed, so a rewritten object can be compared with the old one by its content.
    EXPECT_EQ(PAdES::normalised("/Type /Page\n /Annots [1 0 R 2 0 R]  /Rotate 90 "),
              "/Type /Page /Rotate 90");
    EXPECT_EQ(PAdES::normalised("/Pages 2 0 R /AcroForm 9 0 R /Perms << /DocMDP 7 0 R >>"),
              "/Pages 2 0 R");
    EXPECT_EQ(PAdES::normalised("/Fields[3 0 R] /SigFlags 3 /DA (x)"), "/DA (x)");
    // An /Annots entry that points to another object is kept, and annotations() finds nothing in
    // it: just an array written in place is read.
    EXPECT_EQ(PAdES::normalised("/Annots 12 0 R"), "/Annots 12 0 R");
    // The reference 6 1 R is left out because its generation isn't 0. A line break between
    // references is as good as a space.
    EXPECT_EQ(PAdES::annotations("/Annots [11 0 R\n5 0 R 6 1 R]"), (std::set<std::int64_t>{5, 11}));
    EXPECT_TRUE(PAdES::annotations("/Annots 12 0 R").empty());
}

} // namespace pades_verification_test
} // namespace rz
