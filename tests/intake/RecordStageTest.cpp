/*
 * Runs RecordStage::record against a small set of books and checks both the reasons it returns and
 * the rows it leaves behind. An Arrival holds what the stage is given for one file; a test changes
 * its fields, then calls record(), which builds the stage's input from them and runs the stage
 * inside books.write. The rows are read back through value(), books.count or Record::fetchOne.
 * Each case starts with its own Books, so what one case writes cannot reach another, while
 * arrivals recorded into the same Books see each other's vendors and documents.
 */
#include "intake/RecordStage.h"

#include "FingerprintBooks.h"
#include "records/DatabaseError.h"

#include <gtest/gtest.h>

namespace rz {
namespace record_stage_test {

using fingerprint_books::Books;
using fingerprint_books::day;
using fingerprint_books::marchInvoice;
using fingerprint_books::now;
using fingerprint_books::rescanned;

// One page whose lines stand one under the other.
TextDocument pageOf(const std::vector<std::string>& lines) {
    // Each line gets a box 10 high and y falls by 14 per line, so neighbouring boxes stay 4 apart
    // and never overlap: three lines stand at 800, 786 and 772.
    TextBlock block;
    double y = 800;
    for (const std::string& text : lines) {
        block.lines.push_back(TextLine{text, 1.0, Box{40, y, 200, 10}, {}});
        y -= 14;
    }
    TextPage page;
    page.width_pt = 595;
    page.height_pt = 842;
    page.blocks = {block};
    return TextDocument{{page}};
}

// Splits at each newline and drops the newline itself. What follows the last one is pushed too,
// even when it is empty: "a\nb" gives two lines, "a\n" gives "a" and an empty line, and an empty
// text gives one empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The step searches from start, which the body has already moved past the newline just found;
    // searching from the old start would find the same newline again.
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Minor is the amount in the currency's smallest unit, so "49.00" goes with 4900; fields that are
// not amounts leave it empty. The date is not set here, so a date field needs it filled in
// afterwards. The confidence of 0.9 lies within 0 to 1, so only tests that overwrite it meet the
// limits.
FieldValue field(std::string text, std::optional<std::int64_t> minor = std::nullopt) {
    FieldValue value;
    value.text = std::move(text);
    value.minor = minor;
    value.confidence = 0.9;
    value.source = "line";
    return value;
}

// The text is just the code again. A test that finds a full sentence in a returned reason
// therefore knows that the stage wrote it.
ReviewReason reason(std::string code, std::optional<std::string> fieldName = std::nullopt) {
    ReviewReason r;
    r.code = code;
    r.text = code;
    r.field = std::move(fieldName);
    return r;
}

// Keeps order and repeats, so comparing the result checks where each reason stands and that none
// comes twice, not only which ones are there.
std::vector<std::string> codes(const std::vector<ReviewReason>& reasons) {
    std::vector<std::string> result;
    for (const auto& r : reasons) {
        result.push_back(r.code);
    }
    return result;
}

// Everything the pipeline hands the stage for one file, with an invoice from
// a vendor not yet known as the starting point.
struct Arrival {
    // The defaults given at the member declarations are in place before this body runs; it then
    // fills in what varies by field. The entity comes from the given books, so the arrival belongs
    // to a business that exists there.
    explicit Arrival(Books& books) : entity(books.entityRecord(books.entity)) {
        item.fileName = "nordlicht-march.pdf";
        item.originKind = DocumentRecord::OriginKind::attachment;
        // The mixed case matters: the vendor's stored mail domain is expected in lower case.
        item.senderAddress = "Billing@Mail.NORDLICHT.example";
        // One hour before now(), so the origin row can show which of its two times came from the
        // item and which from the clock.
        item.originAt = now(-3600);
        extraction.newVendorName = "Nordlicht Hosting GmbH";
        extraction.currency = Currency::eur();
        extraction.fields["doc_number"] = field("NH-2024-0312");
        // The three amounts agree with each other: 4900 + 931 = 5831.
        extraction.fields["net"] = field("49.00", 4900);
        extraction.fields["vat"] = field("9.31", 931);
        extraction.fields["total"] = field("58.31", 5831);
        extraction.fields["vat_number"] = field("DE129273398");
        extraction.fields["doc_date"] = field("2026-03-02");
        // field() sets only the text; without this the date column of the document and of the
        // field row would have no typed date to come from.
        extraction.fields["doc_date"].date = day("2026-03-02");
        text = pageOf({"Nordlicht Hosting GmbH", "Invoice NH-2024-0312", "Total due EUR 58.31"});
        // A copy made at this moment. Tests that later replace text leave result.text with these
        // three lines.
        result.text = text;
        result.hasTextLayer = true;
        result.pageCount = 2;
        result.language = "de";
    }

    // Built anew from the current fields on each call, so changes made between two recordings take
    // effect, and a new file name also shows up in the origin text. The two hashes differ on
    // purpose: "file-sha" must end up on the document and "origin-sha" on its origin row. With
    // withResult off the stage gets a null result, even though the member stays filled.
    RecordStage::Input input() const {
        return RecordStage::Input{.id = id,
                                  .item = item,
                                  .entity = entity,
                                  .kind = kind,
                                  .classificationExplanation = explanation,
                                  .extraction = extraction,
                                  .text = text,
                                  .result = withResult ? &result : nullptr,
                                  .flags = flags,
                                  .stored = stored,
                                  .sha = "file-sha",
                                  .originSHA = "origin-sha",
                                  .origin =
                                      "from billing@mail.nordlicht.example · " + item.fileName,
                                  .now = now()};
    }

    // The whole stage runs in a single books.write call, and whatever it throws passes through to
    // the test. writes_all_its_rows_or_none depends on both.
    std::vector<ReviewReason> record(Books& books) const {
        return books.write([&](Connection& c) { return RecordStage::record(input(), c); });
    }

    // The document's key and part of its derived path. A test that records a second document into
    // the same Books gives it another id first.
    std::string id = "doc-new";
    IngestItem item;
    EntityRecord entity;
    std::string kind = "invoice";
    std::string explanation = "invoice words (0.92)";
    Extraction extraction{"invoice"};
    TextDocument text;
    TextResult result;
    bool withResult = true;
    std::vector<std::string> flags;
    StoredOriginal stored{"originals/2026/doc-new.pdf", "file-sha", 48213};
};

// Reads one value in a separate read after the stage has finished. Many queries join several
// columns with ||, and in SQL a single NULL makes the whole joined text NULL, so such a check also
// proves that every joined column was filled.
template <class T>
std::optional<T> value(Books& books, std::string_view sql, const Arguments& arguments = {}) {
    return books.read([&](Connection& c) { return c.fetchValue<T>(sql, arguments); });
}

// Follows one invoice through each table the stage writes. The extra settings at the top each have
// one check further down: the page number, the box, the two confidences outside 0 to 1, the
// searchable PDF and the two incoming reasons.
TEST(RecordStage, records_a_new_invoice_with_its_vendor_fields_index_origin_and_event) {
    Books books;
    Arrival arrival(books);
    arrival.extraction.reasons = {reason("LOW_CONFIDENCE", "net")};
    arrival.flags = {"OCR_LOW_CONFIDENCE"};
    arrival.result.searchablePDF = "%PDF-";
    // Pages count from 0 in the extraction and from 1 in the field table, so this 0 is read back
    // as 1.
    arrival.extraction.fields["doc_number"].page = 0;
    arrival.extraction.fields["doc_number"].bbox = Box{10, 20, 30.5, 8};
    // Out of range on purpose: 1.2 is stored as 1.0, and the -0.1 below as 0.0.
    arrival.extraction.fields["total"].confidence = 1.2;
    arrival.extraction.fields["net"].confidence = -0.1;

    const auto reasons = arrival.record(books);
    // The order is part of the result: first the reasons from the extraction, then those made from
    // flags, then the one about the vendor.
    EXPECT_EQ(codes(reasons),
              (std::vector<std::string>{"LOW_CONFIDENCE", "OCR_LOW_CONFIDENCE", "VENDOR_NEW"}));
    EXPECT_EQ(reasons.back().text, "First document from Nordlicht Hosting GmbH.");

    const auto document = *books.read([](Connection& c) {
        return Record::fetchOne<DocumentRecord>(c, {std::string("doc-new")});
    });
    EXPECT_EQ(document.kind, DocumentRecord::Kind::invoice);
    EXPECT_EQ(document.status, DocumentRecord::Status::needsReview);
    // The document stores the same list that the caller gets back, in the same order.
    EXPECT_EQ(document.reviewReasonsJson, encodeReviewReasons(reasons));
    EXPECT_EQ(document.total(), (Money{5831, Currency::eur()}));
    EXPECT_EQ(document.net(), (Money{4900, Currency::eur()}));
    EXPECT_EQ(document.docNumber, "NH-2024-0312");
    EXPECT_EQ(document.docDate, day("2026-03-02"));
    EXPECT_EQ(document.mime, "application/pdf");
    EXPECT_EQ(document.pageCount, 2);
    EXPECT_EQ(document.originPath, "nordlicht-march.pdf");
    EXPECT_EQ(document.originalPath, "originals/2026/doc-new.pdf");
    EXPECT_EQ(document.originalSha256, "file-sha");
    EXPECT_EQ(document.originalBytes, 48213);
    // The path is made from the document id and is there because the result carried a searchable
    // PDF; the flag and the language come from the result as well.
    EXPECT_EQ(value<std::string>(books, "SELECT searchable_path || '|' || has_text_layer || '|' || "
                                        "language FROM document"),
              "derived/doc-new/searchable.pdf|1|de");

    const auto vendor = *books.read(
        [&](Connection& c) { return Record::fetchOne<VendorRecord>(c, {*document.vendorId}); });
    EXPECT_EQ(vendor.name, "Nordlicht Hosting GmbH");
    EXPECT_EQ(vendor.entityId, books.entity);
    EXPECT_EQ(vendor.vatNumber, "DE129273398");
    EXPECT_EQ(vendor.country, "DE");
    // Only the part after the @ is kept, in lower case and with its subdomain.
    EXPECT_EQ(value<std::string>(books, "SELECT email_domains_json FROM vendor"),
              "[\"mail.nordlicht.example\"]");

    // The box is stored as a JSON list of x, y, width and height, where whole numbers keep a
    // decimal: 10 becomes 10.0.
    EXPECT_EQ(value<std::string>(books, "SELECT page || '|' || bbox_json FROM field WHERE name = "
                                        "'doc_number'"),
              "1|[10.0,20.0,30.5,8.0]");
    EXPECT_EQ(value<std::string>(books, "SELECT value_date FROM field WHERE name = 'doc_date'"),
              "2026-03-02");
    EXPECT_EQ(value<double>(books, "SELECT confidence FROM field WHERE name = 'total'"), 1.0);
    EXPECT_EQ(value<double>(books, "SELECT confidence FROM field WHERE name = 'net'"), 0.0);
    // The six fields that Arrival sets, one row each; the changes above alter fields but add none.
    EXPECT_EQ(books.count("SELECT COUNT(*) FROM field"), 6);

    // The fingerprint holds normalized forms: the vendor name loses its case and the "GmbH", and
    // the document number loses its case and hyphens.
    EXPECT_EQ(value<std::string>(books, "SELECT vendor_norm || '|' || doc_number_norm FROM "
                                        "document_fingerprint WHERE document_id = 'doc-new'"),
              "nordlicht hosting|nh20240312");
    // The coalesce is needed because this subject is NULL, which would turn the whole joined text
    // into NULL.
    EXPECT_EQ(value<std::string>(books, "SELECT vendor || '|' || doc_number || '|' || "
                                        "coalesce(subject, 'none') FROM document_fts"),
              "Nordlicht Hosting GmbH|NH-2024-0312|none");
    // Received_at is the stage's now and origin_at the item's own time an hour earlier. The hash
    // is originSHA, not the hash of the stored file.
    EXPECT_EQ(value<std::string>(
                  books, "SELECT origin_kind || '|' || origin_path || '|' || received_at || '|' || "
                         "origin_at || '|' || sha256 || '|' || is_primary || '|' || original_path "
                         "FROM document_origin"),
              "attachment|nordlicht-march.pdf|2026-03-10T09:15:00Z|2026-03-10T08:15:00Z|origin-"
              "sha|1|originals/2026/doc-new.pdf");
    // The summary is put together from the kind with a capital letter, the origin text and the
    // explanation of the classification.
    EXPECT_EQ(value<std::string>(books, "SELECT kind || '|' || summary FROM event"),
              "ingested|Invoice from billing@mail.nordlicht.example · nordlicht-march.pdf — "
              "invoice words (0.92)");
}

// For kind "unknown" the missing and uncertain fields give way to a single KIND_UNSURE at the
// front, while OTHER_NOTE stays. With NEEDS_PDF or PDF_ENCRYPTED it is the other way round: no
// KIND_UNSURE, and the extraction's reasons remain. NO_TEXT does not have that effect; it is
// simply added at the end.
TEST(RecordStage, a_document_of_no_known_kind_is_judged_as_a_whole_first) {
    const struct {
        const char* what;
        std::vector<std::string> flags;
        std::vector<std::string> reasons;
    } cases[] = {
        {"no flag", {}, {"KIND_UNSURE", "OTHER_NOTE"}},
        {"unreadable", {"NO_TEXT"}, {"KIND_UNSURE", "OTHER_NOTE", "NO_TEXT"}},
        {"a spreadsheet",
         {"NEEDS_PDF"},
         {"MISSING_FIELD", "OTHER_NOTE", "LOW_CONFIDENCE", "NEEDS_PDF"}},
        {"a locked PDF",
         {"PDF_ENCRYPTED"},
         {"MISSING_FIELD", "OTHER_NOTE", "LOW_CONFIDENCE", "PDF_ENCRYPTED"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Books books;
        Arrival arrival(books);
        arrival.kind = "unknown";
        arrival.item.fileName = "scan.xlsx";
        arrival.flags = c.flags;
        // Two reasons that KIND_UNSURE replaces stand around one that it must leave alone, so a
        // stage that dropped or kept the whole list would fail.
        arrival.extraction.reasons = {reason("MISSING_FIELD", "total"), reason("OTHER_NOTE"),
                                      reason("LOW_CONFIDENCE", "net")};
        const auto reasons = arrival.record(books);
        EXPECT_EQ(codes(reasons), c.reasons);
        // True for the first two cases only; the exact list of codes has already been checked for
        // all four.
        if (reasons.front().code == "KIND_UNSURE") {
            EXPECT_EQ(reasons.front().text, "scan.xlsx doesn't look like an invoice, receipt or "
                                            "contract. Keep it, or mark “Not a document”.");
            EXPECT_EQ(reasons.front().args,
                      (std::map<std::string, std::string>{{"file", "scan.xlsx"}}));
        }
        // The extracted total makes a vendor, but no "new vendor" reason; the
        // amounts read are held in their currency, for the list and the
        // detail to show (the ledger books nothing of kind unknown).
        EXPECT_EQ(books.count(
                      "SELECT COUNT(*) FROM document WHERE currency = 'EUR' AND total_minor "
                      "= 5831 AND net_minor = 4900 AND vat_minor = 931 AND vendor_id IS NOT NULL"),
                  1);
        EXPECT_EQ(
            value<std::string>(books, "SELECT summary FROM event"),
            "Document from billing@mail.nordlicht.example · scan.xlsx — invoice words (0.92)");
    }
}

// Amounts read without their currency wait in the field rows, and the one
// question that lets the document hold them is asked, on a paper of unknown
// kind too; a bare dollar sign says which currencies it leaves open.
TEST(RecordStage, amounts_read_without_a_currency_ask_for_it) {
    const struct {
        const char* what;
        const char* kind;
        const char* totalLine;
        const char* text;
        std::map<std::string, std::string> args;
    } cases[] = {
        {"a bare dollar",
         "receipt",
         "TOTAL $58.31",
         "Which currency? $ could be USD, CAD, AUD\u2026",
         {{"sign", "$"}, {"choices", "USD, CAD, AUD"}}},
        {"no kind, a bare dollar",
         "unknown",
         "Amount due: $ 58.31",
         "Which currency? $ could be USD, CAD, AUD\u2026",
         {{"sign", "$"}, {"choices", "USD, CAD, AUD"}}},
        {"a dollar named by its country",
         "invoice",
         "Total US$58.31",
         "Couldn't tell which currency this is in.",
         {}},
        {"no sign at all",
         "unknown",
         "Total 58.31",
         "Couldn't tell which currency this is in.",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Books books;
        Arrival arrival(books);
        arrival.kind = c.kind;
        // Without a currency the minor amounts are still in the fields, but the document cannot
        // hold them as money.
        arrival.extraction.currency.reset();
        // The line the total was read from decides the wording. "$58.31" and "$ 58.31" leave the
        // currency open and get the list of choices, while "US$58.31" and a line with no sign get
        // the plain question.
        arrival.extraction.fields["total"].source = c.totalLine;
        arrival.extraction.reasons = {reason("CURRENCY_UNKNOWN", "currency")};
        const auto reasons = arrival.record(books);
        const auto asked = std::count_if(reasons.begin(), reasons.end(), [](const ReviewReason& r) {
            return r.code == "CURRENCY_UNKNOWN";
        });
        // Exactly one: the question must survive when the kind is unknown, and the stage must
        // reword the incoming reason instead of adding a second.
        EXPECT_EQ(asked, 1);
        const auto question =
            std::find_if(reasons.begin(), reasons.end(),
                         [](const ReviewReason& r) { return r.code == "CURRENCY_UNKNOWN"; });
        // An ASSERT, because the lines after it dereference the iterator and must not run when
        // nothing was found.
        ASSERT_NE(question, reasons.end());
        EXPECT_EQ(question->text, c.text);
        EXPECT_EQ(question->field, "currency");
        // Missing args and an empty map count as the same here.
        EXPECT_EQ(question->args.value_or(std::map<std::string, std::string>{}), c.args);
        EXPECT_EQ(books.count("SELECT COUNT(*) FROM document WHERE currency IS NULL AND "
                              "total_minor IS NULL"),
                  1);
        EXPECT_EQ(value<std::string>(books, "SELECT value_text FROM field WHERE name = 'total'"),
                  "58.31");
    }
}

// Four separate situations, each in its own scope with its own Books, so the vendor counts start
// from zero or from the one vendor put in by hand.
TEST(RecordStage, resolves_the_vendor_by_known_id_by_name_or_not_at_all) {
    {
        // A new name on a document of no known kind, without a total: no vendor.
        Books books;
        Arrival arrival(books);
        arrival.kind = "unknown";
        // The total makes the difference: with one, a document of unknown kind does get a vendor,
        // as the test of unknown kinds above shows.
        arrival.extraction.fields.erase("total");
        arrival.record(books);
        EXPECT_EQ(books.count("SELECT COUNT(*) FROM vendor"), 0);
        EXPECT_EQ(books.count("SELECT COUNT(*) FROM document WHERE vendor_id IS NULL"), 1);
    }
    {
        // Known by its normalized name: used as it is, domains untouched, and
        // "new" while it has no documents and has never been seen.
        Books books;
        // Differs from the extracted name in letter case and in its double space, so it can only
        // be found by the normalized name.
        const std::string known = books.vendor("NORDLICHT hosting  gmbh");
        books.sql("UPDATE vendor SET email_domains_json = '[\"old.example\"]'");
        Arrival arrival(books);
        EXPECT_EQ(codes(arrival.record(books)), std::vector<std::string>{"VENDOR_NEW"});
        EXPECT_EQ(books.count("SELECT COUNT(*) FROM vendor"), 1);
        EXPECT_EQ(value<std::string>(books, "SELECT vendor_id FROM document"), known);
        EXPECT_EQ(value<std::string>(books, "SELECT email_domains_json FROM vendor"),
                  "[\"old.example\"]");
        // The next document from it is no longer the first.
        arrival.id = "doc-second";
        // Only the id and the number change. The date, the total and the page text are the same as
        // before, and yet the empty list shows that no duplicate is reported either.
        arrival.extraction.fields["doc_number"] = field("NH-2024-0413");
        EXPECT_EQ(codes(arrival.record(books)), std::vector<std::string>{});
    }
    {
        // The same name in the other business is another vendor.
        Books books;
        // The count below is limited to the arrival's own entity, so it proves that a second
        // vendor row was made there and the one in the other entity was not reused.
        books.vendor("Nordlicht Hosting GmbH", books.otherEntity);
        Arrival arrival(books);
        arrival.record(books);
        EXPECT_EQ(books.count("SELECT COUNT(*) FROM vendor WHERE entity_id = ?", {books.entity}),
                  1);
    }
    {
        // A known vendor whose row has gone: recorded without a vendor.
        Books books;
        Arrival arrival(books);
        // The new vendor name from Arrival is still set. The missing vendor_id shows that the
        // stage does not fall back to it once the extraction names a vendor id.
        arrival.extraction.vendor = VendorInfo{.id = "vendor-gone", .name = "Gone"};
        arrival.record(books);
        EXPECT_EQ(books.count("SELECT COUNT(*) FROM document WHERE vendor_id IS NULL"), 1);
    }
}

// The domain is the last non-empty part around the @ signs: "odd@@acme.example@" gives
// acme.example, and a sender without any @ counts as a domain itself. A payment service such as
// stripe.com sends for many vendors, so its domain is not learned. The quote in bad"@x"y has to be
// escaped, or the column would not be valid JSON.
TEST(RecordStage, a_new_vendor_learns_the_senders_own_mail_domain) {
    const struct {
        std::optional<std::string> sender;
        std::optional<std::string> domains;
    } cases[] = {
        {"billing@ACME-Tools.example", "[\"acme-tools.example\"]"},
        {"receipts@stripe.com", std::nullopt},
        {"Acme.example", "[\"acme.example\"]"},
        {"odd@@acme.example@", "[\"acme.example\"]"},
        {"bad\"@x\"y", "[\"x\\\"y\"]"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender.value_or("none"));
        Books books;
        Arrival arrival(books);
        arrival.item.senderAddress = c.sender;
        arrival.record(books);
        EXPECT_EQ(value<std::string>(books, "SELECT email_domains_json FROM vendor"), c.domains);
    }
}

// The booked amount is fees plus refunds, read from the page: 3.00 + 12.50 = 15.50, or 1550. The
// payout adds up when gross less both gives the net: 100.00 - 15.50 = 84.50. A net of 85.00 is off
// by 0.50, which adds PAYOUT_SUM_MISMATCH in front but leaves the booked amount as it is.
TEST(RecordStage, a_payout_books_what_the_provider_kept) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::optional<std::int64_t> booked;
        std::vector<std::string> reasons;
    } cases[] = {
        {"fees and a refund that add up",
         {"Gross sales 100.00", "Fees 3.00", "Refunds 12.50", "Net payout 84.50"},
         1550,
         {"PAYOUT_NEGATIVE_LINE"}},
        {"a net that does not add up",
         {"Gross sales 100.00", "Fees 3.00", "Refunds 12.50", "Net payout 85.00"},
         1550,
         {"PAYOUT_SUM_MISMATCH", "PAYOUT_NEGATIVE_LINE"}},
        {"neither fees nor refunds", {"Gross sales 100.00", "Net payout 100.00"}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Books books;
        books.vendor("Nordlicht Hosting GmbH");
        // A vendor that has been seen before gives no VENDOR_NEW, although it has no documents
        // here, so the lists hold payout reasons only.
        books.sql("UPDATE vendor SET seen_count = 4");
        Arrival arrival(books);
        arrival.kind = "payout";
        // Only the page text changes; the extracted fields still say 58.31, so the amounts below
        // show which of the two the stage used.
        arrival.text = pageOf(c.lines);
        const auto reasons = arrival.record(books);
        EXPECT_EQ(codes(reasons), c.reasons);
        const auto document = *books.read([](Connection& conn) {
            return Record::fetchOne<DocumentRecord>(conn, {std::string("doc-new")});
        });
        if (c.booked) {
            // Total and net both take the kept amount and VAT becomes zero, in place of the
            // extracted 5831, 4900 and 931.
            EXPECT_EQ(document.total(), (Money{*c.booked, Currency::eur()}));
            EXPECT_EQ(document.net(), (Money{*c.booked, Currency::eur()}));
            EXPECT_EQ(document.vat(), (Money{0, Currency::eur()}));
            EXPECT_EQ(document.notes, "Includes a refund of €12.50, booked under fees.");
            EXPECT_EQ(value<std::string>(books, "SELECT notes FROM document_fts"), document.notes);
        } else {
            // With neither fees nor refunds on the page, the extracted total stays and no note is
            // written.
            EXPECT_EQ(document.total(), (Money{5831, Currency::eur()}));
            EXPECT_FALSE(document.notes);
        }
    }
}

// The first copy is recorded with its number, the second is a scan of the same text without one.
// The stage has to find the first among the stored documents and name it in the reason.
TEST(RecordStage, a_rescanned_copy_is_recorded_with_the_duplicate_reason_first) {
    Books books;
    Arrival first(books);
    first.text = pageOf(linesOf(marchInvoice));
    first.record(books);

    Arrival scan(books);
    scan.id = "doc-scan";
    scan.item.fileName = "scan-0001.pdf";
    // With no document number to compare, the match has to rest on the rest of the document, and
    // it is reported as "weak".
    scan.extraction.fields.erase("doc_number");
    scan.extraction.reasons = {reason("MISSING_FIELD", "doc_number")};
    scan.flags = {"OCR_LOW_CONFIDENCE"};
    scan.text = pageOf(linesOf(rescanned(marchInvoice)));
    const auto reasons = scan.record(books);
    // The duplicate reason goes ahead of the usual order of extraction reasons and flags.
    // VENDOR_NEW is absent because the first copy already belongs to this vendor.
    EXPECT_EQ(codes(reasons), (std::vector<std::string>{"POSSIBLE_DUPLICATE", "MISSING_FIELD",
                                                        "OCR_LOW_CONFIDENCE"}));
    EXPECT_EQ(reasons.front().documentId, "doc-new");
    EXPECT_EQ(reasons.front().match, "weak");
    EXPECT_EQ(value<std::string>(books, "SELECT status FROM document WHERE id = 'doc-scan'"),
              "needs_review");
}

// A failure late in the stage must undo the rows written before it, and the same document must go
// through once the cause is gone.
TEST(RecordStage, writes_all_its_rows_or_none) {
    Books books;
    Arrival arrival(books);
    // The field table refuses this name: the stage fails after the vendor,
    // the document and its fingerprint were written.
    arrival.extraction.fields["colour"] = field("blue");
    EXPECT_THROW(arrival.record(books), DatabaseError);
    for (const char* table : {"vendor", "document", "document_fingerprint", "field", "document_fts",
                              "document_origin", "event"}) {
        EXPECT_EQ(books.count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }

    // The same arrival with the same id is recorded again, so a row left over from the failed
    // attempt would show as a count of 2 or as an error.
    arrival.extraction.fields.erase("colour");
    arrival.record(books);
    // The field table is left out of this loop because it now holds one row for each of the six
    // fields, not a single row.
    for (const char* table : {"vendor", "document", "document_fingerprint", "document_fts",
                              "document_origin", "event"}) {
        EXPECT_EQ(books.count(std::string("SELECT COUNT(*) FROM ") + table), 1) << table;
    }
}

// Input carries a null result here. The page count of 2 and the language in Arrival must not reach
// the document, and the columns stay NULL rather than taking zeros or empty texts.
TEST(RecordStage, without_a_reading_result_the_reading_columns_stay_empty) {
    Books books;
    Arrival arrival(books);
    arrival.withResult = false;
    arrival.item.originAt.reset();
    arrival.record(books);
    EXPECT_EQ(books.count("SELECT COUNT(*) FROM document WHERE has_text_layer IS NULL AND "
                          "searchable_path IS NULL AND language IS NULL AND page_count IS NULL"),
              1);
    EXPECT_EQ(books.count("SELECT COUNT(*) FROM document_origin WHERE origin_at IS NULL"), 1);
}

// The limit counts characters, not bytes. The first text loses its last three characters; the
// second has 1,000,001 characters in 2,000,002 bytes and must be kept whole, which a limit on
// bytes would not do.
TEST(RecordStage, the_index_keeps_at_most_two_million_characters_of_text) {
    const struct {
        std::string text;
        std::size_t kept;
    } cases[] = {
        {std::string(2'000'003, 'a'), 2'000'000},
        // Two bytes a character: more bytes than the limit, fewer characters.
        {[] {
             std::string accented;
             for (int i = 0; i < 1'000'001; ++i) {
                 accented += "é";
             }
             return accented;
         }(),
         2'000'002},
    };
    for (const auto& c : cases) {
        Books books;
        Arrival arrival(books);
        // A single line, so no line breaks add to the length being measured.
        arrival.text = pageOf({c.text});
        arrival.record(books);
        // The cast to BLOB makes length() count bytes; on text it would count characters and give
        // 1,000,001 for the second case.
        EXPECT_EQ(value<std::int64_t>(books, "SELECT length(CAST(text AS BLOB)) FROM document_fts"),
                  static_cast<std::int64_t>(c.kept));
    }
}

} // namespace record_stage_test
} // namespace rz
