/*
 * Checks how a document record is stored, read back and computed on. The database tests build
 * records from two helpers, a minimal one and one with every field set, and compare the fetched
 * record with the one written, or read raw columns where both directions of a conversion could be
 * wrong in the same way. The remaining tests need no store: they cover amounts and their
 * currencies, the void state, the path used for viewing, and the exact texts of the enumerations.
 */
#include "records/DocumentRecord.h"

#include "MigratedStore.h"
#include "records/ReviewReason.h"

#include <nlohmann/json.hpp>

namespace rz {
namespace document_record_test {

using record_test::at;
using record_test::day;
using record_test::expectRawTexts;
using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;
using OriginKind = DocumentRecord::OriginKind;
using ApprovedBy = DocumentRecord::ApprovedBy;
using PaymentStatus = DocumentRecord::PaymentStatus;

DocumentRecord newDocument(std::string id = "d9") {
    // The first time is when the document was received, the second when the record was created.
    // The second also becomes the update time, and they differ by a minute so that a mix-up would
    // show.
    return DocumentRecord::create(std::move(id), "e1", Kind::invoice, OriginKind::attachment,
                                  at(2025, 3, 1, 9, 30, 0), at(2025, 3, 1, 9, 31, 0));
}

// An approved document in USD booked in EUR, with every field set.
DocumentRecord approvedDocument() {
    DocumentRecord record = newDocument();
    record.status = Status::approved;
    record.reviewReasonsJson =
        R"([{"code":"LATE_DOCUMENT","text":"Dated in a closed period; booked in the current one."}])";
    record.messageId = "m1";
    record.originPath = "Invoice 42.pdf";
    record.originDevice = "Phone";
    record.originAt = at(2025, 2, 28, 18, 0, 0);
    record.originalPath = "originals/d9.pdf";
    // A SHA-256 digest written in hexadecimal has 64 characters.
    record.originalSha256 = std::string(64, 'a');
    record.originalBytes = 48213;
    record.mime = "application/pdf";
    record.pageCount = 2;
    record.vendorId = "v1";
    record.counterpartyName = "ACME Inc.";
    record.docNumber = "INV-42";
    record.docDate = day("2025-01-15");
    record.dueDate = day("2025-02-14");
    record.serviceFrom = day("2025-01-01");
    record.serviceTo = day("2025-01-31");
    record.currency = Currency::usd();
    record.netMinor = 10000;
    record.vatMinor = 2000;
    record.totalMinor = 12000;
    record.baseCurrency = Currency::eur();
    record.rateToBase = "0.9214";
    record.rateSource = ExchangeRate::Source::ecbCross;
    record.rateDate = day("2025-01-15");
    // Each base amount is the document amount times the rate, rounded to whole minor units: 10000
    // x 0.9214 = 9214, 2000 x 0.9214 = 1842.8, giving 1843, and 12000 x 0.9214 = 11056.8, giving
    // 11057. The rounded net and VAT still add up to the total.
    record.netBaseMinor = 9214;
    record.vatBaseMinor = 1843;
    record.totalBaseMinor = 11057;
    record.categoryId = "c1";
    record.vatTreatment = VATTreatment::reverseCharge;
    record.paymentStatus = PaymentStatus::notApplicable;
    record.paymentDate = day("2025-02-01");
    record.periodId = "p1";
    record.ledgerNo = "2025-01-0001";
    record.frozen = true;
    record.notes = "Paid by card";
    record.updatedAt = at(2025, 3, 2, 10, 0, 0);
    record.approvedAt = at(2025, 3, 2, 10, 0, 0);
    // The underscore is there because auto is a C++ keyword; the stored text is plain "auto".
    record.approvedBy = ApprovedBy::auto_;
    record.exportPathOverride = "derived/d9/rotated.pdf";
    return record;
}

class DocumentRecordTest : public record_test::MigratedStore {
protected:
    DocumentRecordTest() {
        // Gives the messageId of the approved document a message to refer to before any test
        // inserts that document.
        store_.run(
            "INSERT INTO message (id, source_id, folder, uid) VALUES ('m1', 's1', 'INBOX', 1)");
    }
};

TEST_F(DocumentRecordTest,
       a_new_document_is_stored_needing_review_with_every_optional_column_null) {
    const DocumentRecord record = newDocument();
    write([&](Connection& db) { Record::insert(db, record); });

    EXPECT_EQ(valueOf("SELECT status FROM document WHERE id = 'd9'"),
              DatabaseValue("needs_review"));
    EXPECT_EQ(valueOf("SELECT review_reasons_json FROM document WHERE id = 'd9'"),
              DatabaseValue("[]"));
    EXPECT_EQ(valueOf("SELECT frozen FROM document WHERE id = 'd9'"), DatabaseValue(0));
    EXPECT_EQ(valueOf("SELECT created_at FROM document WHERE id = 'd9'"),
              DatabaseValue("2025-03-01T09:31:00Z"));
    EXPECT_EQ(valueOf("SELECT updated_at FROM document WHERE id = 'd9'"),
              DatabaseValue("2025-03-01T09:31:00Z"));
    EXPECT_EQ(valueOf("SELECT received_at FROM document WHERE id = 'd9'"),
              DatabaseValue("2025-03-01T09:30:00Z"));
    // Walks the record's own column layout instead of a written list, so an optional column added
    // later is covered without a change here.
    const auto& layout = detail::layoutOf<DocumentRecord>();
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (layout.optionalColumns[i]) {
            EXPECT_EQ(valueOf("SELECT " + layout.columns[i] + " FROM document WHERE id = 'd9'"),
                      DatabaseValue())
                << layout.columns[i];
        }
    }
    EXPECT_EQ(fetch(record), record);
}

TEST_F(DocumentRecordTest, every_field_round_trips_and_an_update_clears_absent_fields) {
    DocumentRecord approved = approvedDocument();
    approved.frozen = false; // a frozen document's ledger columns could not change below
    DocumentRecord rejected = approved;
    rejected.status = Status::rejected;
    rejected.currency = Currency::eur();
    // These fields were set in the first version. An update that wrote only the fields holding a
    // value would leave the old rate and notes in the row.
    rejected.rateToBase.reset();
    rejected.rateSource.reset();
    rejected.rateDate.reset();
    rejected.notes.reset();
    rejected.exportPathOverride.reset();
    expectRoundTrip(approved, rejected);
    EXPECT_EQ(valueOf("SELECT notes FROM document WHERE id = 'd9'"), DatabaseValue());

    // Reads the raw columns, because a round trip alone would not notice a text that is written
    // wrongly and read back by the same wrong rule.
    const auto stored = store_.rows("SELECT currency, rate_source, payment_status, vat_treatment, "
                                    "approved_by, doc_date FROM document WHERE id = 'd9'");
    EXPECT_EQ(stored[0][0], DatabaseValue("EUR"));
    EXPECT_EQ(stored[0][1], DatabaseValue());
    EXPECT_EQ(stored[0][2], DatabaseValue("n/a"));
    EXPECT_EQ(stored[0][3], DatabaseValue("reverse_charge"));
    EXPECT_EQ(stored[0][4], DatabaseValue("auto"));
    EXPECT_EQ(stored[0][5], DatabaseValue("2025-01-15"));
}

TEST_F(DocumentRecordTest, saving_through_an_update_leaves_the_unmapped_columns_alone) {
    DocumentRecord record = newDocument();
    write([&](Connection& db) { Record::insert(db, record); });
    // The record has no fields for these columns, so it cannot know their values. Saving must
    // update the mapped columns in place; replacing the row would lose what is set here.
    store_.run("UPDATE document SET has_text_layer = 1, searchable_path = 's.pdf', "
               "thumb_path = 't.png', paid_minor = 500, tax_kind = 'vat', "
               "deleted_at = '2025-04-01T00:00:00Z', language = 'fr' WHERE id = 'd9'");

    record.notes = "checked";
    write([&](Connection& db) { Record::save(db, record); });

    const auto stored = store_.rows("SELECT has_text_layer, searchable_path, thumb_path, "
                                    "paid_minor, tax_kind, deleted_at, language, notes "
                                    "FROM document WHERE id = 'd9'");
    // In the order of the SELECT above. The last value is the one mapped column, which proves that
    // the save did write something.
    const std::vector<DatabaseValue> expected{
        1, "s.pdf", "t.png", 500, "vat", "2025-04-01T00:00:00Z", "fr", "checked"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stored[0][i], expected[i]) << i;
    }
}

TEST_F(DocumentRecordTest, stored_values_read_strictly) {
    DocumentRecord record = approvedDocument();
    record.frozen = false;
    write([&](Connection& db) { Record::insert(db, record); });

    // Read as a value of the field.
    EXPECT_EQ(readWithColumnValue(record, "currency", "usd")->currency, Currency::usd());
    // Enumerations match their stored text exactly, so "credit_note" reads while the C++ spelling
    // "creditNote" is refused below. Currency is more lenient and takes lower case.
    EXPECT_EQ(readWithColumnValue(record, "kind", "credit_note")->kind, Kind::creditNote);
    EXPECT_EQ(readWithColumnValue(record, "payment_status", "n/a")->paymentStatus,
              PaymentStatus::notApplicable);
    EXPECT_EQ(readWithColumnValue(record, "approved_by", "auto")->approvedBy, ApprovedBy::auto_);
    EXPECT_EQ(readWithColumnValue(record, "rate_source", "ecb-cross")->rateSource,
              ExchangeRate::Source::ecbCross);
    // The flag is not limited to 0 and 1: a stored 2 counts as true.
    EXPECT_TRUE(readWithColumnValue(record, "frozen", 2)->frozen);
    EXPECT_FALSE(readWithColumnValue(record, "frozen", 0)->frozen);

    // Fail the whole fetch, naming the column.
    const std::vector<std::pair<const char*, DatabaseValue>> failures{
        {"currency", "XYZ"},
        {"base_currency", "EU"},
        {"kind", "creditNote"},
        {"kind", "Invoice"},
        {"status", "Approved"},
        {"status", DatabaseValue()},
        {"origin_kind", "emailBody"},
        {"payment_status", "N/A"},
        {"approved_by", "Auto"},
        {"rate_source", "ECB"},
        {"vat_treatment", "reverseCharge"},
        {"doc_date", "2025-2-03"},
        {"received_at", "2025-03-01 09:30:00.000"},
        {"received_at", DatabaseValue()},
        {"approved_at", "2025-03-01T09:30:00"},
        {"review_reasons_json", DatabaseValue()},
        {"frozen", DatabaseValue()},
        {"page_count", "2"},
        {"entity_id", DatabaseValue()},
    };
    // NULL fails here only for required columns. An optional column fails when it holds something
    // unreadable, such as "XYZ" as a currency, and does not pass as absent. Types are not
    // converted either: the page count "2" is text and is refused. Dates need their leading zeros,
    // and times need the T and the Z.
    for (const auto& [column, value] : failures) {
        expectDecodingFailure(record, column, value);
    }
}

TEST(DocumentRecordAmounts, need_both_minor_units_and_their_currency) {
    DocumentRecord record = newDocument();
    // An amount without a currency has no meaning as money, so the accessor returns nothing
    // instead of assuming one.
    record.netMinor = 1000;
    EXPECT_FALSE(record.net().has_value()) << "no currency";

    record.currency = Currency::eur();
    record.vatMinor = 200;
    EXPECT_EQ(record.net(), (Money{1000, Currency::eur()}));
    EXPECT_EQ(record.vat(), (Money{200, Currency::eur()}));
    EXPECT_FALSE(record.total().has_value()) << "no total";

    // The base amounts take the base currency, never the document's.
    record.netBaseMinor = 10870;
    // The document currency is already EUR at this point, so a fallback to it would produce a
    // value and fail here.
    EXPECT_FALSE(record.netBase().has_value());
    // Differs from the document's EUR on purpose, so that a base amount given the wrong currency
    // cannot compare equal.
    record.baseCurrency = Currency::mad();
    EXPECT_EQ(record.netBase(), (Money{10870, Currency::mad()}));
    record.vatBaseMinor = 2174;
    record.totalBaseMinor = 13044;
    EXPECT_EQ(record.vatBase(), (Money{2174, Currency::mad()}));
    EXPECT_EQ(record.totalBase(), (Money{13044, Currency::mad()}));
}

TEST(DocumentRecordAmounts, set_amounts_replaces_the_currency_and_the_three_minor_fields_only) {
    DocumentRecord record = approvedDocument();
    const DocumentRecord before = record;

    // The currency comes from whichever amount is present, here the total alone. Absent amounts
    // clear their fields: the old net of 10000 was in USD and must not stay beside the new GBP.
    record.setAmounts(std::nullopt, std::nullopt, Money{5000, Currency::gbp()});
    EXPECT_EQ(record.currency, Currency::gbp());
    EXPECT_FALSE(record.netMinor.has_value());
    EXPECT_FALSE(record.vatMinor.has_value());
    EXPECT_EQ(record.totalMinor, 5000);

    // Built from the untouched copy, so comparing whole records catches a change to any field
    // besides these four.
    DocumentRecord expected = before;
    expected.currency = Currency::gbp();
    expected.netMinor.reset();
    expected.vatMinor.reset();
    expected.totalMinor = 5000;
    EXPECT_EQ(record, expected) << "base amounts, rate fields and updatedAt stay";

    // With no amount there is nothing to take a currency from, so the currency is cleared too.
    record.setAmounts(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(record.currency.has_value());
    EXPECT_FALSE(record.totalMinor.has_value());

    record.setAmounts(Money{100, Currency::eur()}, Money{20, Currency::eur()},
                      Money{120, Currency::eur()});
    EXPECT_EQ(record.currency, Currency::eur());
    EXPECT_EQ(record.netMinor, 100);
    EXPECT_EQ(record.vatMinor, 20);
    EXPECT_EQ(record.totalMinor, 120);
}

TEST(DocumentRecordAmounts, amounts_in_two_currencies_are_refused_and_change_nothing) {
    DocumentRecord record = approvedDocument();
    const DocumentRecord before = record;
    try {
        // The net is acceptable by itself and the conflict only appears with the total. An
        // implementation that assigned fields as it went would leave the record half changed,
        // which the comparison with the copy below would reveal.
        record.setAmounts(Money{100, Currency::eur()}, std::nullopt, Money{120, Currency::usd()});
        FAIL() << "two currencies were accepted";
    } catch (const MoneyError& error) {
        EXPECT_EQ(error.errorCase(), MoneyError::Case::currencyMismatch);
    }
    EXPECT_EQ(record, before);
}

TEST(DocumentRecordStates, a_document_is_void_only_when_rejected_with_a_ledger_number) {
    struct Case {
        Status status;
        std::optional<std::string> ledgerNo;
        bool isVoid;
    };
    // Neither condition is enough alone: a rejected document without a number never entered the
    // ledger, and an approved one with a number still counts. Archiving a numbered document does
    // not void it.
    const Case cases[] = {
        {Status::rejected, std::nullopt, false},
        {Status::approved, "2025-01-0001", false},
        {Status::rejected, "2025-01-0001", true},
        {Status::archived, "2025-01-0001", false},
    };
    for (const auto& c : cases) {
        DocumentRecord record = newDocument();
        record.status = c.status;
        record.ledgerNo = c.ledgerNo;
        EXPECT_EQ(record.isVoid(), c.isVoid) << toRaw(c.status);
    }
}

TEST(DocumentRecordViews, an_xml_original_is_viewed_through_its_rendered_pdf) {
    // Only the part after the last dot of the file name decides, whatever its case, so
    // "d9.pdf.Xml" is XML and "d9.xml.pdf" is not. A bare ".xml" counts as well, although
    // std::filesystem would report no extension for it.
    const struct {
        std::optional<std::string> originalPath;
        bool isEInvoiceXML;
    } cases[] = {
        {std::nullopt, false},
        {"originals/2025/d9.xml", true},
        {"originals/2025/d9.XML", true},
        {"originals/2025/d9.pdf.Xml", true},
        {"originals/2025/.xml", true},
        {"originals/2025/d9.pdf", false},
        {"originals/2025/d9.xml.pdf", false},
        {"originals/2025/d9.xmlx", false},
        {"originals/2025/d9.", false},
        {"originals/2025/d9xml", false},
        {"originals/in.xml/d9", false}, // a dot in a folder is no extension
        {"d9.xml", true},
    };
    for (const auto& c : cases) {
        DocumentRecord record = newDocument();
        record.originalPath = c.originalPath;
        const std::string label = c.originalPath.value_or("(none)");
        EXPECT_EQ(record.isEInvoiceXML(), c.isEInvoiceXML) << label;
        // The rendered path is built from the document id and not from the original's path, which
        // is why originals in different folders share one result. Other originals are viewed as
        // they are, and a document without an original has nothing to view.
        EXPECT_EQ(record.viewPath(), c.isEInvoiceXML
                                         ? std::optional<std::string>("derived/d9/rendered.pdf")
                                         : c.originalPath)
            << label;
    }
}

TEST(DocumentRecordEnumerations,
     kinds_have_their_raw_texts_in_order_and_say_whether_they_carry_money) {
    const std::vector<std::tuple<Kind, std::string_view, bool>> expected{
        {Kind::invoice, "invoice", true},      {Kind::receipt, "receipt", true},
        {Kind::statement, "statement", false}, {Kind::payout, "payout", true},
        {Kind::contract, "contract", false},   {Kind::creditNote, "credit_note", true},
        {Kind::other, "other", false},         {Kind::unknown, "unknown", false},
    };
    // Has to stop the test on a mismatch, since the loop indexes both lists together. A kind added
    // to the enumeration fails here until its text and its money flag are listed.
    ASSERT_EQ(allCases<Kind>().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [kind, raw, money] = expected[i];
        EXPECT_EQ(allCases<Kind>()[i], kind);
        EXPECT_EQ(toRaw(kind), raw);
        EXPECT_EQ(fromRaw<Kind>(raw), kind);
        EXPECT_EQ(carriesMoney(kind), money) << raw;
    }
    // The C++ name is no alternative spelling of the stored text.
    EXPECT_FALSE(fromRaw<Kind>("creditNote").has_value());
}

TEST(DocumentRecordEnumerations, the_other_enumerations_have_their_raw_texts_in_order) {
    // The order of each list is checked along with the texts, so moving an enumerator is noticed
    // as well as renaming it.
    expectRawTexts<Status>({{Status::needsReview, "needs_review"},
                            {Status::approved, "approved"},
                            {Status::rejected, "rejected"},
                            {Status::archived, "archived"}});
    expectRawTexts<OriginKind>({{OriginKind::attachment, "attachment"},
                                {OriginKind::emailBody, "email_body"},
                                {OriginKind::folder, "folder"},
                                {OriginKind::iphone, "iphone"},
                                {OriginKind::manual, "manual"},
                                {OriginKind::issued, "issued"}});
    expectRawTexts<ApprovedBy>({{ApprovedBy::user, "user"}, {ApprovedBy::auto_, "auto"}});
    expectRawTexts<PaymentStatus>({{PaymentStatus::unpaid, "unpaid"},
                                   {PaymentStatus::paid, "paid"},
                                   {PaymentStatus::partial, "partial"},
                                   {PaymentStatus::notApplicable, "n/a"}});
    // Near misses of real texts, C++ names and the empty text. None may fall back to a default
    // value, and each is tried on both enumerations.
    for (const char* text : {"N/A", "na", "notApplicable", "needsReview", ""}) {
        EXPECT_FALSE(fromRaw<PaymentStatus>(text).has_value()) << text;
        EXPECT_FALSE(fromRaw<Status>(text).has_value()) << text;
    }
}

TEST(DocumentRecordReviewReasons, the_stored_text_holds_review_reason_objects) {
    const DocumentRecord record = approvedDocument();
    const auto reasons =
        nlohmann::json::parse(record.reviewReasonsJson).get<std::vector<ReviewReason>>();
    // Stops the test before reasons[0] is touched if the list came back empty.
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].code, "LATE_DOCUMENT");
    // Compares the exact text. The library writes object keys in alphabetical order and, without
    // an indent, no spaces, so the text in approvedDocument must have "code" before "text" and no
    // space after the colons or the comma between them.
    EXPECT_EQ(nlohmann::json(reasons).dump(), record.reviewReasonsJson);
}

} // namespace document_record_test
} // namespace rz
