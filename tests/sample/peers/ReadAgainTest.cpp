/*
 * Feeds generated invoices, receipts and scans through the intake pipeline and compares the stored
 * documents with the values the originals were made from. The fixture gives each test a new store
 * with one added business; take() runs one original through the intake, created() loads the
 * document that came out, and the reason helpers look into its review reasons. Within a test the
 * store is shared, so what was taken earlier can affect what follows, as the duplicate test needs.
 * Amounts are compared in minor units, such as 8568 for 85.68.
 */
#include "intake/FileIntake.h"
#include "intake/PipelineFixture.h"
#include "records/VendorRecord.h"
#include "sample/SampleInvoices.h"
#include "sample/StonebayOctober.h"
#include "sample/SyntheticEInvoices.h"
#include "sample/SyntheticOriginals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

// The sample's originals taken in again through the real intake into a fresh
// store of a Moroccan business: what the intake reads off them must be what
// they were made from.
namespace rz {
namespace read_again_test {

using namespace pipeline_fixture;
namespace so = SyntheticOriginals;

// The order of the members matters, as they are initialised from top to bottom: addStoneBay()
// writes to the store in books, and the pipeline is built on that same store. GoogleTest makes a
// new fixture for each test, so neither documents nor the clock carry over.
struct ReadAgainTest : ::testing::Test {
    IntakeStore books;
    std::string stoneBay = addStoneBay();
    FileIntake intake{Pipeline(*books.store)};
    // Offset handed to now(); take() moves it on by 60 each time, so the first item arrives at 60
    // and the second at 120.
    std::int64_t seconds = 0;

    // Runs while the fixture is still being built, so it may only use members declared before
    // stoneBay.
    std::string addStoneBay() {
        const auto row = EntityRecord::create(
            "stone-bay", "Stone Bay", std::string("Stone Bay SARL"), "MA",
            *Currency::fromCode("MAD"), std::nullopt, 1, std::nullopt, std::nullopt, now());
        books.store->writer().write(
            [&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    }

    IngestOutcome take(const so::Bytes& bytes, const std::string& name,
                       DocumentRecord::OriginKind origin = DocumentRecord::OriginKind::attachment) {
        IngestItem item(bytes, name, origin);
        item.entityID = stoneBay;
        const IntakeReport report = intake.ingest(item, std::nullopt, now(seconds += 60));
        EXPECT_EQ(report.entries.size(), 1u) << name;
        // front() on an empty list is undefined. The made-up outcome lets the caller's own check
        // go on with something it can print.
        return report.entries.empty() ? IngestOutcome::ignored("none")
                                      : report.entries.front().outcome;
    }

    // Callers assert asCreated() first. A wrong outcome is recorded as a failure here too, and an
    // empty id is looked up instead of following a null pointer.
    DocumentRecord created(const IngestOutcome& outcome) {
        const auto* made = outcome.asCreated();
        EXPECT_NE(made, nullptr);
        return books.document(made ? made->documentID : std::string());
    }

    // The review reason of that code, or null.
    nlohmann::json reason(const DocumentRecord& document, std::string_view code) {
        for (const auto& reason : nlohmann::json::parse(document.reviewReasonsJson)) {
            if (reason.value("code", "") == code) {
                return reason;
            }
        }
        // Becomes a JSON null, which is why the tests compare the result with nullptr.
        return nullptr;
    }

    // Unlike reason(), this collects every match, as one code can occur once per field. A reason
    // without a field adds an empty text and so still counts in the comparison.
    std::vector<std::string> reasonFields(const DocumentRecord& document, std::string_view code) {
        std::vector<std::string> fields;
        for (const auto& reason : nlohmann::json::parse(document.reviewReasonsJson)) {
            if (reason.value("code", "") == code) {
                fields.push_back(reason.value("field", ""));
            }
        }
        return fields;
    }

    std::string vendorName(const DocumentRecord& document) {
        if (!document.vendorId) {
            return {};
        }
        return books.store->writer().read([&](Connection& connection) {
            return Record::fetchOne<VendorRecord>(connection, {*document.vendorId})->name;
        });
    }
};

std::string describe(const IngestOutcome& outcome) {
    if (const auto* made = outcome.asCreated()) {
        std::string text = "created " + made->kind;
        for (const auto& reason : made->reasons) {
            text += " " + reason;
        }
        return text;
    }
    if (const auto* duplicate = outcome.asDuplicate()) {
        return "duplicate of " + duplicate->documentID;
    }
    // Neither created nor duplicate leaves ignored, so the pointer is used without a test; a
    // fourth outcome would need its own branch above.
    return "ignored " + outcome.asIgnored()->reason;
}

TEST_F(ReadAgainTest, printed_sample_bills_are_read_with_the_values_they_were_made_from) {
    struct Case {
        std::string name;
        so::Bytes bytes;
        DocumentRecord::OriginKind origin;
        DocumentRecord::Kind kind;
        std::string currency;
        std::int64_t total;
        std::optional<std::int64_t> vat;
        std::string date;
        std::optional<std::string> number;
        std::string vendor;
    };
    // For the first bill 8568 is 85.68 EUR with 13.68 VAT, so 72.00 net. All four go into the same
    // store: the December reminder comes from the vendor of the October bill and must still become
    // a document of its own.
    const std::vector<Case> cases = {
        {"hosting-october.pdf", SampleInvoices::hostingOctober(),
         DocumentRecord::OriginKind::attachment, DocumentRecord::Kind::invoice, "EUR", 8568, 1368,
         "2026-10-21", "R0012345678", "Wolkenwerk Hosting GmbH"},
        {"hosting-reminder-december.pdf", SampleInvoices::hosting(12, true),
         DocumentRecord::OriginKind::attachment, DocumentRecord::Kind::invoice, "EUR", 9251, 1477,
         "2026-12-21", "R0012345612", "Wolkenwerk Hosting GmbH"},
        {"mobile-october.pdf", SampleInvoices::mobileBillOctober(),
         DocumentRecord::OriginKind::attachment, DocumentRecord::Kind::invoice, "MAD", 49900, 8317,
         "2026-10-18", "F-2026-10-1207", "Atlasnet Télécom"},
        {"corner-market.jpg", SampleInvoices::cornerMarketPhoto(),
         DocumentRecord::OriginKind::iphone, DocumentRecord::Kind::receipt, "MAD", 8640, 785,
         "2026-10-17", std::nullopt, "CORNER MARKET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IngestOutcome outcome = take(c.bytes, c.name, c.origin);
        ASSERT_NE(outcome.asCreated(), nullptr) << describe(outcome);
        const DocumentRecord document = created(outcome);
        EXPECT_EQ(document.kind, c.kind);
        EXPECT_EQ(document.currency ? std::string(document.currency->code()) : "", c.currency);
        EXPECT_EQ(document.totalMinor, c.total);
        EXPECT_EQ(document.vatMinor, c.vat);
        EXPECT_EQ(document.docDate ? document.docDate->iso() : "", c.date);
        if (c.number) {
            EXPECT_EQ(document.docNumber, c.number);
        }
        EXPECT_EQ(vendorName(document), c.vendor);
        // Even a bill that was read in full waits for review and has no ledger number yet.
        EXPECT_EQ(document.status, DocumentRecord::Status::needsReview);
        EXPECT_EQ(document.ledgerNo, std::nullopt);
    }
}

TEST_F(ReadAgainTest, e_invoices_win_over_the_printed_values) {
    // The page prints another number, date and total than the invoice it carries.
    const std::vector<std::string> page = {"Atelier Nord SAS", "Invoice no. AN-2026-999",
                                           "Date: 02/10/2026", "Design workshop, 2 days",
                                           "Total: 1,150.00 EUR"};
    // The attached invoice says AN-2026-031 and 1200.00, against AN-2026-999 and 1,150.00 on the
    // page, so each value read shows which source it came from.
    const so::Bytes hybrid =
        so::pdf(page, so::Attachment{"factur-x.xml", SyntheticEInvoices::cii(false, "AN-2026-031",
                                                                             "1200.00", "380")});
    const IngestOutcome outcome = take(hybrid, "atelier-nord.pdf");
    ASSERT_NE(outcome.asCreated(), nullptr) << describe(outcome);
    const DocumentRecord document = created(outcome);
    EXPECT_EQ(document.kind, DocumentRecord::Kind::invoice);
    EXPECT_EQ(document.docNumber, "AN-2026-031");
    EXPECT_EQ(document.docDate ? document.docDate->iso() : "", "2026-10-15");
    EXPECT_EQ(document.totalMinor, 120000);
    // 1200.00 is 1000.00 net plus 200.00 VAT. The page prints neither part, so both have to come
    // from the XML.
    EXPECT_EQ(document.vatMinor, 20000);
    EXPECT_EQ(document.netMinor, 100000);
    EXPECT_EQ(vendorName(document), "Atelier Nord SAS");
    // Each printed value the invoice overrules is put to the reviewer.
    EXPECT_THAT(reasonFields(document, "E_INVOICE_MISMATCH"),
                ::testing::UnorderedElementsAre("doc_number", "doc_date", "total"));

    struct Bare {
        std::string name;
        so::Bytes xml;
        DocumentRecord::Kind kind;
        std::string number;
        std::int64_t total;
    };
    // The credit note's total is positive, 11900 for 119.00; among the values checked, only the
    // kind marks it as a credit.
    const std::vector<Bare> bare = {
        {"nordlicht-invoice.xml", SyntheticEInvoices::ubl(false), DocumentRecord::Kind::invoice,
         "NL-77", 59500},
        {"nordlicht-credit.xml", SyntheticEInvoices::ubl(true), DocumentRecord::Kind::creditNote,
         "NL-78", 11900},
        {"atelier-minimum.xml", SyntheticEInvoices::cii(true, "AN-2026-032", "1200.00", "380"),
         DocumentRecord::Kind::invoice, "AN-2026-032", 120000},
    };
    for (const Bare& b : bare) {
        SCOPED_TRACE(b.name);
        const IngestOutcome read = take(b.xml, b.name);
        ASSERT_NE(read.asCreated(), nullptr) << describe(read);
        const DocumentRecord xml = created(read);
        EXPECT_EQ(xml.kind, b.kind);
        EXPECT_EQ(xml.docNumber, b.number);
        EXPECT_EQ(xml.totalMinor, b.total);
        EXPECT_EQ(xml.currency ? std::string(xml.currency->code()) : "", "EUR");
        // With no printed page there is nothing for the invoice to disagree with.
        EXPECT_EQ(reason(xml, "E_INVOICE_MISMATCH"), nullptr);
    }
}

TEST_F(ReadAgainTest, a_cii_whose_total_disagrees_gives_its_mismatch_reason) {
    // The XML is made as in the hybrid of the test before, except for number and total. There
    // 1200.00 matched 1000.00 net plus 200.00 VAT; 1250.00 is 50.00 too much.
    const so::Bytes wrong =
        so::pdf(std::vector<std::string>{"Atelier Nord SAS", "Invoice AN-2026-040"},
                so::Attachment{"factur-x.xml",
                               SyntheticEInvoices::cii(false, "AN-2026-040", "1250.00", "380")});
    const IngestOutcome outcome = take(wrong, "atelier-wrong.pdf");
    ASSERT_NE(outcome.asCreated(), nullptr) << describe(outcome);
    const DocumentRecord document = created(outcome);
    // The total stated in the invoice is kept and not replaced by the sum; the doubt is recorded
    // as a review reason.
    EXPECT_EQ(document.totalMinor, 125000);
    EXPECT_NE(reason(document, "TOTALS_DONT_ADD_UP"), nullptr) << document.reviewReasonsJson;
    // The counterpart with a total that fits shows that the reason comes from the wrong sum and
    // not from the way these files are made.
    const so::Bytes right =
        so::pdf(std::vector<std::string>{"Atelier Nord SAS", "Invoice AN-2026-041"},
                so::Attachment{"factur-x.xml",
                               SyntheticEInvoices::cii(false, "AN-2026-041", "1200.00", "380")});
    const IngestOutcome consistent = take(right, "atelier-right.pdf");
    ASSERT_NE(consistent.asCreated(), nullptr) << describe(consistent);
    EXPECT_EQ(reason(created(consistent), "TOTALS_DONT_ADD_UP"), nullptr);
}

TEST_F(ReadAgainTest, the_jpeg_scan_of_a_pdf_is_held_as_its_possible_duplicate) {
    // The PDF has to come first: the reason is put on the later document and names the earlier
    // one.
    const IngestOutcome pdf = take(SampleInvoices::hostingOctober(), "hosting-october.pdf");
    ASSERT_NE(pdf.asCreated(), nullptr) << describe(pdf);
    const IngestOutcome scan = take(SampleInvoices::hostingOctoberScan(),
                                    "hosting-october-scan.jpg", DocumentRecord::OriginKind::iphone);
    // A JPEG cannot have the same bytes as the PDF, so the scan must become a document of its own,
    // linked by a reason, and not a duplicate outcome.
    ASSERT_NE(scan.asCreated(), nullptr) << describe(scan);
    const DocumentRecord copy = created(scan);
    // The scan reads as the same bill and is held for review against the PDF.
    EXPECT_EQ(copy.totalMinor, 8568);
    EXPECT_EQ(copy.docNumber, "R0012345678");
    const nlohmann::json duplicate = reason(copy, "POSSIBLE_DUPLICATE");
    ASSERT_NE(duplicate, nullptr) << copy.reviewReasonsJson;
    EXPECT_EQ(duplicate.value("document_id", ""), pdf.asCreated()->documentID);
}

TEST_F(ReadAgainTest,
       the_newsletter_and_the_quote_are_not_booked_and_the_statement_is_a_statement) {
    const IngestOutcome newsletter = take(SampleInvoices::newsletter(), "digest.pdf");
    ASSERT_NE(newsletter.asIgnored(), nullptr) << describe(newsletter);
    const IngestOutcome quote = take(SampleInvoices::quote(), "devis.pdf");
    ASSERT_NE(quote.asCreated(), nullptr) << describe(quote);
    const DocumentRecord offer = created(quote);
    // The quote is kept as a document but must not pass for an invoice; KIND_UNSURE leaves the
    // question to the reviewer.
    EXPECT_NE(offer.kind, DocumentRecord::Kind::invoice);
    EXPECT_NE(reason(offer, "KIND_UNSURE"), nullptr) << offer.reviewReasonsJson;
    const IngestOutcome statement = take(SampleInvoices::bankStatement(), "releve-septembre.pdf");
    ASSERT_NE(statement.asCreated(), nullptr) << describe(statement);
    const DocumentRecord account = created(statement);
    EXPECT_EQ(account.kind, DocumentRecord::Kind::statement);
    EXPECT_EQ(vendorName(account), "Banque du Littoral Marocain");
    for (const DocumentRecord& document : books.documents()) {
        EXPECT_EQ(document.status, DocumentRecord::Status::needsReview);
        EXPECT_EQ(document.ledgerNo, std::nullopt);
    }
    // The quote and the statement; an ignored newsletter leaves no document behind.
    EXPECT_EQ(books.documents().size(), 2u);
}

// Amount text of the data files ("85.68", "21600.00") in minor units.
std::int64_t minorUnits(const std::string& text) {
    // Works on the digits, so no floating-point rounding comes in: "85.68" becomes "85" and "68",
    // then 8568, and "100" becomes "10000". The text must have two digits after the point or no
    // point at all; "5.5" would give 55.
    const std::size_t point = text.find('.');
    std::string digits =
        point == std::string::npos ? text + "00" : text.substr(0, point) + text.substr(point + 1);
    return std::stoll(digits);
}

// The originals the sample store is seeded with, taken in as if they had
// arrived. Their pages are terse (name, file name, number, date, amounts) and
// most name no kind, so the intake may leave a kind or an amount unread; but
// nothing it reads may disagree with the data file, and the pages that carry
// a hybrid invoice are read whole from it.
TEST_F(ReadAgainTest, the_sample_business_originals_never_read_back_otherwise_than_their_data) {
    const StonebayOctober::File file = StonebayOctober::readDocuments(StonebayOctober::folder());
    ASSERT_FALSE(file.documents.empty());
    int hybrids = 0;
    for (const StonebayOctober::File::Doc& doc : file.documents) {
        const std::string name = StonebayOctober::fileName(doc);
        SCOPED_TRACE(name);
        // Holds no value for an origin the enum does not know; the item is then taken in as
        // manual.
        const auto origin = fromRaw<DocumentRecord::OriginKind>(doc.origin);
        const IngestOutcome outcome = take(StonebayOctober::original(doc, name), name,
                                           origin.value_or(DocumentRecord::OriginKind::manual));
        if (outcome.asIgnored()) {
            // Only a page without a single amount may be set aside.
            EXPECT_FALSE(doc.total.has_value()) << describe(outcome);
            continue;
        }
        ASSERT_NE(outcome.asCreated(), nullptr) << describe(outcome);
        const DocumentRecord document = created(outcome);
        EXPECT_EQ(document.docDate ? document.docDate->iso() : "", doc.docDate);
        // Number and vendor are compared only where the entry has them; what the intake reads
        // without them is not judged.
        if (doc.number) {
            EXPECT_EQ(document.docNumber, doc.number);
        }
        if (doc.vendor) {
            EXPECT_EQ(vendorName(document), *doc.vendor);
        }
        // An unread total is accepted, a wrong one is not. If a total was read, the entry must
        // have both amount and currency, and the ASSERT guards the dereferences after it.
        if (document.totalMinor) {
            ASSERT_TRUE(doc.currency && doc.total);
            EXPECT_EQ(document.totalMinor, minorUnits(*doc.total));
            EXPECT_EQ(document.currency ? document.currency->code() : "", *doc.currency);
        }
        // An absent facturX counts as false. The hybrid invoice travels as a PDF attachment, so a
        // flagged jpg is not held to these checks.
        if (doc.facturX.value_or(false) && doc.ext != "jpg") {
            ++hybrids;
            EXPECT_EQ(document.kind, DocumentRecord::Kind::invoice);
            // Here an unread total fails too, because the attached invoice states it.
            EXPECT_EQ(document.totalMinor, minorUnits(doc.total.value_or("0")));
            EXPECT_EQ(reason(document, "E_INVOICE_MISMATCH"), nullptr)
                << document.reviewReasonsJson;
        }
        EXPECT_EQ(document.ledgerNo, std::nullopt);
    }
    // Without this, the hybrid checks could drop out unnoticed if no entry reached them.
    EXPECT_GT(hybrids, 0);
}

} // namespace read_again_test
} // namespace rz
