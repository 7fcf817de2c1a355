/*
 * Signs small fixture documents, checks the text of the appended update, and reads several results
 * back through PAdES::verify. Many tests use signedText, which returns the original followed by
 * the update, so cutting off the original's length leaves the new part. Expected object numbers
 * follow from the fixture's size: signature, widget, any appearance objects, then a new form. Two
 * special identities let a test choose the length of signature values or the moment of signing. A
 * signing abandoned by a time limit has to be released and waited for before the program ends.
 */
#include "sign/CMS.h"
#include "sign/Certificates.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "sign/PDFStructure.h"
#include "sign/PdfFixture.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace rz {
namespace pades_signing_test {

using pdf_fixture::Objects;

const Instant now{std::chrono::seconds(1'741'176'000)}; // 2025-03-05T12:00:00Z

// The members are initialised in the order they are declared, and the later ones use the earlier:
// the certificate needs the key, and the identity needs both. Keep this order.
struct Signer {
    SigningKey key = SigningKey::generateP256();
    DER::Bytes certificate =
        Certificates::selfSignedCertificate(key, "Nadia Benali", "Atelier Lune", "MA", now);
    std::shared_ptr<SoftwareIdentity> identity =
        std::make_shared<SoftwareIdentity>(key, certificate);
};

// Made on first use and then shared, so key and certificate stay the same for the whole run. The
// initialisation of a local static is thread safe, which matters because a signing thread calls
// this too.
Signer& signer() {
    static Signer made;
    return made;
}

// An identity whose chain carries a filler and whose signature values have
// the lengths the test chooses, one after the other (the last one repeated),
// so that the signed data has a size the test chooses.
class FillerIdentity : public SigningIdentity {
public:
    // The filler is wrapped as one DER octet string, so the chain grows by the chosen count plus a
    // small header. The list of lengths needs at least one entry, because sign falls back on the
    // last.
    explicit FillerIdentity(std::size_t filler, std::vector<std::size_t> signatures = {70})
        : chain_{DER::octetString(DER::Bytes(filler, 0x55))}, signatures_(std::move(signatures)) {}
    const DER::Bytes& certificate() const override { return signer().certificate; }
    const std::vector<DER::Bytes>& chain() const override { return chain_; }
    SignatureAlgorithm algorithm() const override { return SignatureAlgorithm::ecdsaSHA256; }
    DER::Bytes sign(DER::ByteView) const override {
        // With lengths 3,000 and 3,600, the first call gives 3,000, the second 3,600 and later
        // ones 3,600 again.
        const std::size_t length = signatures_[std::min(made_, signatures_.size() - 1)];
        ++made_;
        // These bytes are no real signature, so the test with this identity checks sizes and
        // coverage, not whether the signature is intact.
        return DER::Bytes(length, 0x30);
    }
    std::size_t made() const { return made_; }

private:
    std::vector<DER::Bytes> chain_;
    std::vector<std::size_t> signatures_;
    mutable std::size_t made_ = 0;
};

PAdES::Request request(std::string name = "Nadia Benali") {
    return {.signerName = std::move(name), .now = now};
}

std::string signedText(const std::string& pdf, const PAdES::Request& made = request(),
                       const std::optional<PAdES::Appearance>& appearance = std::nullopt,
                       const SigningIdentity& identity = *signer().identity) {
    return pdf_fixture::text(
        PAdES::sign(pdf_fixture::bytes(pdf), identity, made, appearance).bytes);
}

// Gives nothing when the action completes. Other exception types pass through, so they end the
// test as an error and can't be taken for a refusal.
std::optional<PAdES::Failure> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const PAdES::Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

// A document whose last trailer has /Size 10: objects up to 9.
Objects tenObjects(std::string_view catalogExtra = {}, std::string_view pageExtra = {}) {
    Objects objects = pdf_fixture::pagesDocument(2, catalogExtra, pageExtra);
    objects[8] = "<< /Producer (fixture) >>";
    objects[9] = "<< /Unused true >>";
    return objects;
}

// Returns what lies between the first from and the next to, without either: "a[bc]d" with "[" and
// "]" gives "bc". Both must occur in the text.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end - start - from.size());
}

TEST(PAdESSigning, an_update_numbers_its_objects_after_the_last_size) {
    const std::string pdf = pdf_fixture::write(tenObjects());
    const std::string signedPDF = signedText(pdf);
    ASSERT_EQ(signedPDF.substr(0, pdf.size()), pdf);
    const std::string update = signedPDF.substr(pdf.size());
    // The signature takes 10, the widget 11 and the form 12. Catalog and page are written again
    // under their old numbers 1 and 4, so existing references lead to the new copies.
    EXPECT_TRUE(update.starts_with("\n10 0 obj\n<< /Type /Sig /Filter /Adobe.PPKLite "
                                   "/SubFilter /ETSI.CAdES.detached /ByteRange [0 "));
    EXPECT_NE(update.find("\n11 0 obj\n<< /Type /Annot /Subtype /Widget /FT /Sig /T " +
                          PAdES::pdfText("Signature10") +
                          " /V 10 0 R /P 4 0 R /Rect [0 0 0 0] /F 132 >>\nendobj\n"),
              std::string::npos);
    EXPECT_NE(update.find("\n12 0 obj\n<< /Fields [11 0 R] /SigFlags 3 >>\nendobj\n"),
              std::string::npos);
    EXPECT_NE(update.find("\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /AcroForm 12 0 R >>\n"),
              std::string::npos);
    EXPECT_NE(update.find("/Annots [11 0 R] >>\nendobj\n"), std::string::npos);
    EXPECT_EQ(update.find("/AP"), std::string::npos);
    // /Size is the highest number plus one, 12 + 1, and /Prev leads a reader to the older table
    // for objects not written again.
    EXPECT_NE(update.find("trailer\n<< /Size 13 /Root 1 0 R /Prev " +
                          std::to_string(pdf_fixture::lastStartxref(pdf)) + " >>\nstartxref\n"),
              std::string::npos);

    // One subsection per object, sorted, each entry 20 bytes at the object.
    const std::string xref = between(update, "xref\n", "trailer");
    EXPECT_TRUE(xref.starts_with("0 1\n0000000000 65535 f \n1 1\n"));
    std::int64_t last = 0;
    // Starting at 10 skips the header of the free entry in front. A match stands on the space
    // before the count, so the search resumes 23 characters on: 3 for the match and 20 for the
    // entry.
    for (std::size_t at = xref.find(" 1\n", 10); at != std::string::npos;
         at = xref.find(" 1\n", at + 23)) {
        const std::size_t lineStart = xref.rfind('\n', at) + 1;
        const std::int64_t number = std::stoll(xref.substr(lineStart, at - lineStart));
        const std::string entry = xref.substr(at + 3, 20);
        EXPECT_GT(number, last);
        last = number;
        EXPECT_TRUE(entry.ends_with(" 00000 n \n")) << entry;
        // Offsets count from the start of the whole file, so they are looked up in signedPDF and
        // not in update. The 6 extra characters are those of " 0 obj".
        const std::size_t offset = std::stoull(entry.substr(0, 10));
        EXPECT_EQ(signedPDF.substr(offset, std::to_string(number).size() + 6),
                  std::to_string(number) + " 0 obj");
    }
    EXPECT_EQ(last, 12);
    const std::size_t xrefOffset = std::stoull(signedPDF.substr(signedPDF.rfind("startxref") + 10));
    EXPECT_EQ(signedPDF.substr(xrefOffset, 5), "xref\n");
}

TEST(PAdESSigning, an_appearance_takes_the_numbers_before_a_new_form) {
    const std::string pdf = pdf_fixture::write(tenObjects());
    // Pages count from 0, so this is the second page, object 6. The font and the drawing take 12
    // and 13, which moves the form to 14 and /Size to 15.
    const PAdES::Appearance appearance{.page = 1, .rect = {72, 72, 250, 50}};
    const std::string update = signedText(pdf, request(), appearance).substr(pdf.size());
    EXPECT_NE(update.find("\n12 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica"),
              std::string::npos);
    EXPECT_NE(update.find("\n13 0 obj\n<< /Type /XObject /Subtype /Form"), std::string::npos);
    EXPECT_NE(update.find("\n14 0 obj\n<< /Fields [11 0 R] /SigFlags 3 >>"), std::string::npos);
    // The rectangle is written as corners and includes the 15 point text band: 72 - 15 = 57 at the
    // bottom, 72 + 250 = 322 at the right, 72 + 50 = 122 at the top.
    EXPECT_NE(
        update.find("/P 6 0 R /Rect [72.00 57.00 322.00 122.00] /F 132 /AP << /N 13 0 R >> >>"),
        std::string::npos);
    EXPECT_NE(update.find("\n6 0 obj\n"), std::string::npos);
    EXPECT_NE(update.find("trailer\n<< /Size 15 "), std::string::npos);
}

TEST(PAdESSigning, the_byte_range_covers_everything_but_the_contents) {
    const std::string pdf = pdf_fixture::write(tenObjects(), " /Info 8 0 R /ID [<AA><BB>]");
    const std::string signedPDF = signedText(pdf);
    // The four numbers are two spans, each an offset and a length. The first ends at b and the
    // second starts at c, so the gap between them is what the signature leaves out.
    const std::string ranges = between(signedPDF, "/ByteRange [", "]");
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    std::int64_t d = 0;
    ASSERT_EQ(std::sscanf(ranges.c_str(), "%ld %ld %ld %ld", &a, &b, &c, &d), 4);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(ranges.size(), 34u); // "0 " and three ten-digit numbers
    EXPECT_EQ(signedPDF[static_cast<std::size_t>(b)], '<');
    EXPECT_EQ(signedPDF[static_cast<std::size_t>(c) - 1], '>');
    // The room holds the signed data with a margin, not a fixed 12 KB.
    const std::size_t cms =
        CMS::signedData(DER::Bytes(32, 1), *signer().identity, std::nullopt, now).first.size();
    // The gap without its two angle brackets is the room in hex digits, two to a byte. It may
    // exceed the signed data by at most 1,024 bytes.
    EXPECT_GE(c - b - 2, static_cast<std::int64_t>(2 * cms));
    EXPECT_LE(c - b - 2, static_cast<std::int64_t>(2 * (cms + 1'024)));
    EXPECT_EQ(c + d, static_cast<std::int64_t>(signedPDF.size()));
    EXPECT_NE(signedPDF.find(" /Info 8 0 R /ID [<AA><BB>] >>\nstartxref"), std::string::npos);

    const std::vector<PAdES::Report> reports = PAdES::verify(pdf_fixture::bytes(signedPDF));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].intact) << reports[0].problem.value_or("");
    EXPECT_TRUE(reports[0].coversWholeDocument);
    EXPECT_EQ(reports[0].signer, "Nadia Benali");
    EXPECT_EQ(reports[0].level, "B-B");
    EXPECT_EQ(reports[0].signedAt, now);
    EXPECT_EQ(reports[0].integrityLine(), "Document has not changed since signing");
}

// The room is sized from the identity's chain; a signature value longer than
// the estimate is signed again in measured room, and one that outgrows even
// that fails with tooBig.
TEST(PAdESSigning, signed_data_gets_room_of_its_own_size) {
    const std::string pdf = pdf_fixture::write(pdf_fixture::pagesDocument(1));
    // The signings column is how often the identity has to sign. 3,000 bytes overrun the estimate,
    // so a second signing follows in room measured from the first. If that one gives 3,600 bytes,
    // it fails without a third attempt.
    const struct {
        std::string name;
        std::size_t filler;
        std::vector<std::size_t> signatures;
        std::size_t signings;
        bool fits;
    } cases[] = {
        {"a short chain", 0, {70}, 1, true},
        {"a chain of 40 KB", 40'000, {70}, 1, true},
        {"a signature value longer than the estimate", 0, {3'000}, 2, true},
        {"a second value longer than the measured room", 0, {3'000, 3'600}, 2, false},
    };
    for (const auto& example : cases) {
        const FillerIdentity identity(example.filler, example.signatures);
        std::optional<std::string> signedPDF;
        const std::optional<PAdES::Failure> failure =
            failureOf([&] { signedPDF = signedText(pdf, request(), std::nullopt, identity); });
        // Has to be read before the CMS::signedData call below, which signs with the same identity
        // and would raise the count.
        EXPECT_EQ(identity.made(), example.signings) << example.name;
        if (!example.fits) {
            ASSERT_TRUE(failure) << example.name;
            EXPECT_EQ(failure->errorCase(), PAdES::Failure::Case::tooBig);
            EXPECT_EQ(failure->description(),
                      "The signature didn't fit in the space reserved for it.");
            // signedPDF holds nothing after a failure, so the checks below must not run.
            continue;
        }
        ASSERT_FALSE(failure) << example.name << ": " << failure->description();
        const std::size_t cms =
            CMS::signedData(DER::Bytes(32, 1), identity, std::nullopt, now).first.size();
        const std::string contents = between(*signedPDF, "/Contents <", ">");
        EXPECT_GE(contents.size(), 2 * cms) << example.name;
        EXPECT_LE(contents.size(), 2 * (cms + 1'024)) << example.name;
        const std::vector<PAdES::Report> reports = PAdES::verify(pdf_fixture::bytes(*signedPDF));
        ASSERT_EQ(reports.size(), 1u) << example.name;
        EXPECT_EQ(reports[0].coversWholeDocument, true) << example.name;
    }
}

TEST(PAdESSigning, certification_is_applied_only_to_an_unsigned_document_without_perms) {
    const std::string pdf = pdf_fixture::write(pdf_fixture::pagesDocument(1));
    // This lock is written as /P 2. With one page the first free number is 6, so the signature is
    // 6, the widget 7 and the form 8, and /Perms refers to 6.
    PAdES::Request locking = request();
    locking.lock = PAdES::Lock::signatures;
    const std::string certified = signedText(pdf, locking);
    EXPECT_NE(certified.find(" /Reference [<< /Type /SigRef /TransformMethod /DocMDP "
                             "/TransformParams << /Type /TransformParams /P 2 /V /1.2 >> >>]"),
              std::string::npos);
    EXPECT_NE(certified.find("/AcroForm 8 0 R /Perms << /DocMDP 6 0 R >> >>"), std::string::npos);
    EXPECT_EQ(PAdES::verify(pdf_fixture::bytes(certified))[0].docMDP, 2);

    // Signing again works, and a lock asked for now is not applied.
    const std::string again = signedText(certified, locking).substr(certified.size());
    EXPECT_EQ(again.find("/Reference"), std::string::npos);
    EXPECT_EQ(again.find("/Perms << /DocMDP 9"), std::string::npos);

    // Here the document has no signature, but its existing /Perms is enough to drop the lock.
    // Signing itself still goes through.
    const std::string withPerms =
        pdf_fixture::write(pdf_fixture::pagesDocument(1, " /Perms << /UR3 7 0 R >>"));
    EXPECT_EQ(signedText(withPerms, locking).find("/Reference"), std::string::npos);

    // A document locked with /P 1 refuses, naming the certifying signer.
    locking.lock = PAdES::Lock::final;
    const std::string locked = signedText(pdf, locking);
    const std::optional<PAdES::Failure> failure = failureOf([&] { signedText(locked); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, PAdES::Failure::locked("Nadia Benali"));
    EXPECT_EQ(failure->description(),
              "This document is locked by a certification signature from Nadia Benali. Signing "
              "it again would invalidate that signature.");
}

TEST(PAdESSigning, texts_and_dates_are_written_as_pdf_strings) {
    EXPECT_EQ(PAdES::pdfText(""), "<FEFF>");
    EXPECT_EQ(PAdES::pdfText("Aé"), "<FEFF004100E9>");
    // Text is written as UTF-16 behind the byte order mark FEFF. U+1D11E needs a surrogate pair:
    // less 0x10000 it is 0xD11E, whose upper ten bits, 0x34, give D834 and whose lower ten, 0x11E,
    // give DD1E.
    EXPECT_EQ(PAdES::pdfText("𝄞"), "<FEFFD834DD1E>");
    EXPECT_EQ(PAdES::pdfDate(now), "(D:20250305120000+00'00')");

    const std::string pdf = pdf_fixture::write(pdf_fixture::pagesDocument(1));
    PAdES::Request withReason = request("Signer 𝄞");
    withReason.reason = "";
    const std::string update = signedText(pdf, withReason).substr(pdf.size());
    EXPECT_NE(update.find(" /M (D:20250305120000+00'00') /Name " + PAdES::pdfText("Signer 𝄞") +
                          " /Reason <FEFF> >>"),
              std::string::npos);
    EXPECT_EQ(update.find("/Location"), std::string::npos);
}

TEST(PAdESSigning, existing_annotations_and_fields_are_kept) {
    // The form in object 9 is rewritten under its own number, so just 10 and 11 are new and /Size
    // is 12. The widget goes behind the existing fields but in front of the existing annotations,
    // and the /SigFlags already there is kept.
    Objects objects = tenObjects(" /AcroForm 9 0 R", " /Annots [5 0 R]");
    objects[9] = "<< /Fields [4 0 R] /SigFlags 1 >>";
    const std::string pdf = pdf_fixture::write(objects);
    const std::string update = signedText(pdf).substr(pdf.size());
    EXPECT_NE(update.find("\n9 0 obj\n<< /Fields [4 0 R 11 0 R] /SigFlags 1 >>"),
              std::string::npos);
    EXPECT_NE(update.find("/Annots [11 0 R 5 0 R]"), std::string::npos);
    EXPECT_NE(update.find("trailer\n<< /Size 12 "), std::string::npos);

    // A form written inside the catalog is changed there. It has no /SigFlags, so one is added,
    // and its other entries stay.
    Objects inlineForm = tenObjects(" /AcroForm << /Fields [] /DA (/Helv 0 Tf) >>");
    const std::string inlinePDF = pdf_fixture::write(inlineForm);
    EXPECT_NE(signedText(inlinePDF).find(
                  "/AcroForm <<  /Fields [ 11 0 R] /DA (/Helv 0 Tf)  /SigFlags 3 >> >>"),
              std::string::npos);
}

// Many producers keep a page's annotations, or a form's fields, in an array
// object of its own: the update writes the array, with the widget, into the
// dictionary it rewrites anyway, and leaves the array object as it stands.
TEST(PAdESSigning, annotations_and_fields_kept_in_objects_of_their_own_are_written_in_place) {
    Objects objects = tenObjects(" /AcroForm << /Fields 8 0 R >>", " /Annots 9 0 R");
    objects[8] = "[4 0 R]";
    // The brackets inside the string must not be taken for the array's own, or its content would
    // be cut short.
    objects[9] = "[ 5 0 R (a [bracket] in a string) ]";
    const std::string pdf = pdf_fixture::write(objects);
    const std::string update = signedText(pdf).substr(pdf.size());
    EXPECT_NE(update.find("/Annots [11 0 R 5 0 R (a [bracket] in a string)]"), std::string::npos)
        << update;
    EXPECT_NE(update.find("/Fields [4 0 R 11 0 R]"), std::string::npos) << update;
    EXPECT_EQ(update.find("\n9 0 obj"), std::string::npos);
    EXPECT_EQ(update.find("\n8 0 obj"), std::string::npos);
    // Our verification reads the signed revision's array for what the
    // update's page must still hold: a second signature leaves the first
    // one's document unchanged.
    const std::string twice = signedText(signedText(pdf));
    const std::vector<PAdES::Report> reports = PAdES::verify(pdf_fixture::bytes(twice));
    ASSERT_EQ(reports.size(), 2u);
    for (const PAdES::Report& report : reports) {
        EXPECT_TRUE(report.intact) << report.problem.value_or("");
    }
    // The first signature no longer covers the whole file, so its report has to recognise that
    // what follows is just another signing.
    EXPECT_TRUE(reports[0].onlySignedAfter);
    EXPECT_TRUE(reports[1].coversWholeDocument);

    // The result is the array's content without brackets or outer spaces. A dictionary, a missing
    // object and an array that never closes all give nothing.
    EXPECT_EQ(PDFStructure::array(9, pdf), "5 0 R (a [bracket] in a string)");
    EXPECT_EQ(PDFStructure::array(4, pdf), std::nullopt) << "a dictionary is no array";
    EXPECT_EQ(PDFStructure::array(30, pdf), std::nullopt);
    EXPECT_EQ(PDFStructure::array(1, "\n1 0 obj\n[1 0 R\nendobj\n"), std::nullopt);
}

TEST(PAdESSigning, refuses_what_it_cannot_edit) {
    const std::string pdf = pdf_fixture::write(tenObjects());
    // Pages count from 0 but the message counts from 1, so page 3 is reported as page 4.
    const PAdES::Appearance onPage4{.page = 3, .rect = {0, 0, 10, 10}};
    // In these cases objects 8 and 9 are dictionaries, unlike in the test above, so references to
    // them lead to no array that could be written in place.
    const struct {
        std::string name;
        std::string pdf;
        std::optional<PAdES::Appearance> appearance;
        PAdES::Failure failure;
    } cases[] = {
        {"a page the document lacks", pdf, onPage4, PAdES::Failure::structure("no page 4")},
        {"annotations held elsewhere", pdf_fixture::write(tenObjects({}, " /Annots 9 0 R")),
         std::nullopt, PAdES::Failure::structure("the page's annotations are kept elsewhere")},
        {"fields held elsewhere",
         [] {
             Objects objects = tenObjects(" /AcroForm 9 0 R");
             objects[9] = "<< /Fields 8 0 R >>";
             return pdf_fixture::write(objects);
         }(),
         std::nullopt, PAdES::Failure::structure("the form's fields are kept elsewhere")},
        {"a form that is not there", pdf_fixture::write(tenObjects(" /AcroForm 30 0 R")),
         std::nullopt, PAdES::Failure::structure("no form")},
        {"not a PDF", "GIF89a", std::nullopt, PAdES::Failure::notAPDF()},
        {"a catalog that is its own page",
         pdf_fixture::write({{1, "<< /Type /Catalog /Pages 1 0 R >>"}}), std::nullopt,
         PAdES::Failure::structure("the page tree is damaged")},
    };
    for (const auto& example : cases) {
        const std::optional<PAdES::Failure> failure =
            failureOf([&] { signedText(example.pdf, request(), example.appearance); });
        // Compares the failure with its details. A signing that succeeds gives an empty optional,
        // which doesn't match either.
        EXPECT_EQ(failure, example.failure) << example.name;
    }
    EXPECT_EQ(PAdES::Failure::structure("no page 4").description(),
              "This PDF's structure couldn't be read (no page 4); a signed copy can't be made "
              "from it.");
}

TEST(PAdESSigning, locks_have_raw_values_and_titles) {
    std::vector<std::int64_t> raws;
    for (const PAdES::Lock lock : PAdES::allLocks()) {
        raws.push_back(PAdES::toRaw(lock));
        // Each lock must survive the way to its number and back; 0 and 4, just outside the range,
        // give nothing.
        EXPECT_EQ(PAdES::lockFromRaw(PAdES::toRaw(lock)), lock);
    }
    EXPECT_EQ(raws, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(PAdES::lockFromRaw(0));
    EXPECT_FALSE(PAdES::lockFromRaw(4));
    EXPECT_EQ(PAdES::title(PAdES::Lock::signatures), "Allow the other party to sign after me");
}

// Signs only once the test lets it, noting the thread it runs on.
class GatedIdentity : public SigningIdentity {
public:
    const DER::Bytes& certificate() const override { return signer().certificate; }
    const std::vector<DER::Bytes>& chain() const override { return signer().identity->chain(); }
    SignatureAlgorithm algorithm() const override { return SignatureAlgorithm::ecdsaSHA256; }
    // Blocks the signing thread until letSign is called. The wait tests open first, so a gate
    // opened beforehand lets it through at once. The mutex is released while waiting, which allows
    // letSign to take it.
    DER::Bytes sign(DER::ByteView data) const override {
        std::unique_lock<std::mutex> lock(mutex);
        thread = std::this_thread::get_id();
        opened.wait(lock, [&] { return open; });
        return signer().identity->sign(data);
    }
    void letSign() {
        const std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so the change can't fall between a waiter's test of open and its
        // going to sleep, which would lose the wake-up.
        open = true;
        opened.notify_all();
    }

    // The first three are mutable because sign is const but has to lock, wait and note its thread.
    mutable std::mutex mutex;
    mutable std::condition_variable opened;
    mutable std::thread::id thread;
    bool open = false;
};

TEST(PAdESSigning, blocking_signing_runs_on_a_thread_of_its_own_within_a_time_limit) {
    const DER::Bytes pdf = pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(1)));
    // The gate stays shut, so the time limit is reached however fast the machine is. The signing
    // is left waiting inside sign until letSign releases it; without that, the wait at the end of
    // the test would run out of time.
    const auto gated = std::make_shared<GatedIdentity>();
    const std::optional<PAdES::Failure> failure = failureOf(
        [&] { PAdES::signBlocking(pdf, gated, request(), std::chrono::milliseconds(200)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->errorCase(), PAdES::Failure::Case::timedOut);
    // The abandoned signing still finishes safely once it may.
    gated->letSign();

    const auto open = std::make_shared<GatedIdentity>();
    // Opened before signing starts, so this one isn't held up and finishes within the default
    // limit.
    open->letSign();
    const PAdES::Signed made = PAdES::signBlocking(pdf, open, request());
    EXPECT_NE(open->thread, std::this_thread::get_id());
    EXPECT_TRUE(PAdES::verify(made.bytes).at(0).intact);

    // A refusal reaches the caller of signBlocking as a PAdES::Failure, just as it does with
    // PAdES::sign.
    const std::optional<PAdES::Failure> refused =
        failureOf([&] { PAdES::signBlocking(pdf_fixture::bytes("not a pdf"), open, request()); });
    EXPECT_EQ(refused, PAdES::Failure::notAPDF());
    // The abandoned signing ends before the program does.
    EXPECT_TRUE(PAdES::waitForRunningSignings(std::chrono::minutes(2)));
}

TEST(PAdESSigning, encrypted_documents_are_refused_before_anything_is_written) {
    // qpdf's own encryption of a fixture.
    const std::string pdf = pdf_fixture::write(pdf_fixture::pagesDocument(1));
    // The trailer's /Encrypt entry is what sets this fixture apart and brings the refusal.
    const std::optional<PAdES::Failure> failure = failureOf(
        [&] { signedText(pdf_fixture::write(pdf_fixture::pagesDocument(1), " /Encrypt 3 0 R")); });
    EXPECT_EQ(failure, PAdES::Failure::structure("the document is encrypted"));
}

} // namespace pades_signing_test
} // namespace rz
