/*
 * Checks how text typed by a reviewer becomes ledger data. Nearly every stored case follows one
 * path: a Books fixture is prepared, Edits::set or setDocumentRate is called, and then the
 * document column, the field history, the event log and the review reasons are read back from the
 * store. The parsing, sentence and JSON tests need no store and call static members directly.
 * Times are passed in as now(n), so expected timestamps are exact. The interface language is
 * shared by the whole process, so tests that change it must set it again before they end.
 */
#include "EditBooks.h"
#include "core/Localized.h"
#include "ledger/Entities.h"

#include <gtest/gtest.h>

namespace rz {
namespace edits_fields_test {

using edit_books::approve;
using edit_books::extractedField;
using edit_books::failureOf;
using edit_books::history;
using edit_books::rate;
using edit_books::rows;
using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using Case = Edits::Failure::Case;

// Built anew for each call in most tests, so whatever one edit leaves for the next has to come
// from the store.
Edits edits(Books& books) {
    return Edits(books.store());
}

// Parsing throws on malformed text, so this suits only documents whose stored reasons are valid
// JSON. The test that plants broken text compares the raw column instead.
nlohmann::json reasonsOf(Books& books, const std::string& id) {
    return nlohmann::json::parse(books.document(id).reviewReasonsJson);
}

// Each case follows one edit through the four places it must reach: the document column, a new
// field row, the link from the row it replaces, and the event. They have to agree, so one summary
// string is checked against both the return value and the event.
TEST(FieldEdits, typed_values_replace_the_document_column_and_join_the_field_history) {
    const struct {
        std::string field;
        std::function<void(DocumentRecord&)> shape;
        // Empty means that no row existed before the edit. The history then holds one row instead
        // of two, and there is no older row to link.
        std::optional<std::string> extracted;
        std::string typed;
        std::string summary;
        // The row keeps a normalised form, not the typed characters: "3 Oct 2026" is stored as
        // "2026-10-03" and "EUR 1.234,56" as "1234.56". Amounts also fill rowMinor and dates fill
        // rowDate. When the typed text is blank the three stay empty, yet a row is still written,
        // so the history shows the clearing.
        std::optional<std::string> rowText;
        std::optional<std::int64_t> rowMinor;
        std::optional<std::string> rowDate;
        std::function<void(const DocumentRecord&)> check;
    } cases[] = {
        {"doc_number", [](DocumentRecord& d) { d.docNumber = "INV-1"; }, "INV-1", "  INV-7 \t\n",
         "Number changed from INV-1 to INV-7", "INV-7", std::nullopt, std::nullopt,
         [](const DocumentRecord& d) { EXPECT_EQ(d.docNumber, "INV-7"); }},
        {"doc_number", [](DocumentRecord& d) { d.docNumber = "INV-1"; }, "INV-1", " \n",
         "Number changed from INV-1 to —", std::nullopt, std::nullopt, std::nullopt,
         [](const DocumentRecord& d) { EXPECT_EQ(d.docNumber, std::nullopt); }},
        {"counterparty", [](DocumentRecord&) {}, std::nullopt, "Client Sàrl",
         "Counterparty changed from — to Client Sàrl", "Client Sàrl", std::nullopt, std::nullopt,
         [](const DocumentRecord& d) { EXPECT_EQ(d.counterpartyName, "Client Sàrl"); }},
        {"doc_date", [](DocumentRecord& d) { d.docDate = day("2026-10-01"); }, "2026-10-01",
         "3 Oct 2026", "Date changed from 2026-10-01 to 2026-10-03", "2026-10-03", std::nullopt,
         "2026-10-03", [](const DocumentRecord& d) { EXPECT_EQ(d.docDate, day("2026-10-03")); }},
        {"due_date", [](DocumentRecord&) {}, std::nullopt, "03/11/2026",
         "Due date changed from — to 2026-11-03", "2026-11-03", std::nullopt, "2026-11-03",
         [](const DocumentRecord& d) { EXPECT_EQ(d.dueDate, day("2026-11-03")); }},
        {"net",
         [](DocumentRecord& d) {
             // Net starts at 100000 cents, €1,000.00. In "EUR 1.234,56" the point groups and the
             // comma marks decimals, giving 123456 cents. The summary shows the currency sign and
             // grouping, the row text neither.
             d.currency = Currency::eur();
             d.netMinor = 100000;
         },
         "1000.00", "EUR 1.234,56", "Net changed from €1,000.00 to €1,234.56", "1234.56", 123456,
         std::nullopt, [](const DocumentRecord& d) { EXPECT_EQ(d.netMinor, 123456); }},
        {"vat",
         [](DocumentRecord& d) {
             // Empty text clears an amount rather than setting it to zero: 200 cents become no
             // value, and the summary shows a dash.
             d.currency = Currency::eur();
             d.vatMinor = 200;
         },
         "2.00", "", "VAT changed from €2.00 to —", std::nullopt, std::nullopt, std::nullopt,
         [](const DocumentRecord& d) { EXPECT_EQ(d.vatMinor, std::nullopt); }},
        {"total", [](DocumentRecord& d) { d.currency = *Currency::fromCode("KWD"); }, std::nullopt,
         "1.500", "Total changed from — to 1.500 KWD", "1.500", 1500, std::nullopt,
         [](const DocumentRecord& d) { EXPECT_EQ(d.totalMinor, 1500); }},
        {"total", [](DocumentRecord& d) { d.currency = *Currency::fromCode("JPY"); }, std::nullopt,
         "1.500", "Total changed from — to 1,500 JPY", "1500", 1500, std::nullopt,
         [](const DocumentRecord& d) { EXPECT_EQ(d.totalMinor, 1500); }},
        // Without a currency the amount is in the business's base currency.
        {"total", [](DocumentRecord&) {}, std::nullopt, "45", "Total changed from — to €45.00",
         "45.00", 4500, std::nullopt,
         [](const DocumentRecord& d) {
             // The edit fills in the currency as well as the amount, since 4500 minor units mean
             // nothing without one.
             EXPECT_EQ(d.currency, Currency::eur());
             EXPECT_EQ(d.totalMinor, 4500);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + " <- " + c.typed);
        // A fresh store for each case keeps rows.back() and events().back() tied to this case's
        // single edit.
        Books books;
        const auto id = books.add(c.shape);
        std::optional<std::string> extracted;
        if (c.extracted) {
            extracted = extractedField(books, id, c.field, c.extracted);
        }
        EXPECT_EQ(edits(books).set(id, c.field, c.typed, now(60)), c.summary);

        const auto document = books.document(id);
        c.check(document);
        EXPECT_EQ(document.updatedAt, now(60));
        const auto rows = history(books, id, c.field);
        // An ASSERT, because back() and front() below are undefined on an empty list. The
        // extracted row was added first, so it is expected at the front and the typed one at the
        // back.
        ASSERT_EQ(rows.size(), c.extracted ? 2u : 1u);
        const auto& typed = rows.back();
        EXPECT_EQ(typed.valueText, c.rowText);
        EXPECT_EQ(typed.valueMinor, c.rowMinor);
        EXPECT_EQ(typed.valueDate ? std::optional(typed.valueDate->iso()) : std::nullopt,
                  c.rowDate);
        EXPECT_EQ(typed.method, FieldRecord::Method::user);
        EXPECT_EQ(typed.confidence, 1.0);
        EXPECT_EQ(typed.page, std::nullopt);
        EXPECT_EQ(typed.sourceText, "typed by the reviewer");
        EXPECT_EQ(typed.createdAt, now(60));
        EXPECT_EQ(typed.supersededBy, std::nullopt);
        // The older row is kept and points to the id of its replacement. A row whose supersededBy
        // is empty is the current one.
        if (extracted) {
            EXPECT_EQ(rows.front().id, *extracted);
            EXPECT_EQ(rows.front().supersededBy, typed.id);
        }

        const auto event = books.events().back();
        EXPECT_EQ(event.kind, EventRecord::Kind::edited);
        EXPECT_EQ(event.documentId, id);
        EXPECT_EQ(event.at, now(60));
        EXPECT_EQ(event.summary, c.summary);
        const auto details = nlohmann::json::parse(*event.detailsJson);
        EXPECT_EQ(details["field"], c.field);
        // The details carry the same display text as the summary, dashes included. The label
        // before "changed" is left out of the comparison because it differs from the field key:
        // "doc_number" reads as "Number".
        EXPECT_TRUE(c.summary.ends_with(" changed from " + details["before"].get<std::string>() +
                                        " to " + details["after"].get<std::string>()));
    }
}

// Guards against an edit that closes only the newest row. The parser's row would then stay current
// beside the typed one, and the field would have two values at once.
TEST(FieldEdits, every_edit_supersedes_all_current_rows_whatever_wrote_them) {
    Books books;
    const auto id = books.add([](DocumentRecord& d) { d.docNumber = "A"; });
    // Two current rows, as a model answer next to a parser's value may leave.
    const auto parser = extractedField(books, id, "doc_number", "A");
    const auto model =
        extractedField(books, id, "doc_number", "A'", std::nullopt, FieldRecord::Method::model);
    // A row of another field, there to show that the edits close rows of their own field only.
    const auto other = extractedField(books, id, "counterparty", "Client");
    edits(books).set(id, "doc_number", "B", now(1));
    // The second edit finds one current row, the one typed as "B". The links therefore run from
    // rows 0 and 1 to row 2, and from row 2 to row 3.
    edits(books).set(id, "doc_number", "C", now(2));

    const auto rows = history(books, id, "doc_number");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].id, parser);
    EXPECT_EQ(rows[1].id, model);
    EXPECT_EQ(rows[0].supersededBy, rows[2].id);
    EXPECT_EQ(rows[1].supersededBy, rows[2].id);
    EXPECT_EQ(rows[2].supersededBy, rows[3].id);
    EXPECT_EQ(rows[3].supersededBy, std::nullopt);
    EXPECT_EQ(rows[3].valueText, "C");
    EXPECT_EQ(history(books, id, "counterparty").front().supersededBy, std::nullopt);
    EXPECT_EQ(history(books, id, "counterparty").front().id, other);
    EXPECT_EQ(books.events().back().summary, "Number changed from B to C");
}

// Each case must fail with the exact failure and leave the document, its fields, the events and
// the periods as they were. The causes range from unreadable text to a missing document, a closed
// one, and a date in another period.
TEST(FieldEdits, refused_edits_write_nothing) {
    const struct {
        std::string name;
        // Returns the id to edit, after putting the document into the state that makes the edit
        // fail.
        std::function<std::string(Books&)> prepare;
        std::string field;
        std::string typed;
        // The failure quotes the text with its outer blanks removed: " Acme " is reported as
        // "Acme".
        Edits::Failure expected;
    } cases[] = {
        {"a field typed text may not set", [](Books& b) { return b.receipt("2026-10-03", 100); },
         "vendor", " Acme ", Edits::Failure::unreadable("vendor", "Acme")},
        {"a month-first date", [](Books& b) { return b.receipt("2026-10-03", 100); }, "doc_date",
         "Oct 3, 2026", Edits::Failure::unreadable("date", "Oct 3, 2026")},
        {"an impossible day", [](Books& b) { return b.receipt("2026-10-03", 100); }, "due_date",
         "31/02/2026", Edits::Failure::unreadable("date", "31/02/2026")},
        {"letters for an amount", [](Books& b) { return b.receipt("2026-10-03", 100); }, "total",
         "abc", Edits::Failure::unreadable("amount", "abc")},
        {"too many decimals", [](Books& b) { return b.receipt("2026-10-03", 100); }, "net",
         "12.3456", Edits::Failure::unreadable("amount", "12.3456")},
        {"a document that is not there", [](Books&) { return std::string("nobody"); }, "total",
         "12", Edits::Failure::notFound()},
        {"a rejected document without a period",
         [](Books& b) {
             const auto id = b.receipt("2026-10-03", 100);
             // Set directly in the table, so the document was never approved and has no period.
             // The failure then has no period name to give and says "This document".
             b.sql("UPDATE document SET status = 'rejected' WHERE id = ?", {id});
             return id;
         },
         "doc_number", "X", Edits::Failure::closed(L("This document"))},
        {"a void of a period",
         [](Books& b) {
             const auto id = b.receipt("2026-10-03", 100);
             approve(b, id);
             // Rejecting after approval leaves a void that still belongs to its period, so here
             // the failure names October 2026.
             b.ledger().reject(id, "wrong", now());
             return id;
         },
         "doc_number", "X", Edits::Failure::closed("October 2026")},
        {"a frozen document",
         [](Books& b) {
             const auto id = b.receipt("2026-10-03", 100);
             approve(b, id);
             // An approved document can otherwise be edited, as later tests show. It is the frozen
             // flag that closes this one, and the failure again names the period.
             b.sql("UPDATE document SET frozen = 1 WHERE id = ?", {id});
             return id;
         },
         "total", "2", Edits::Failure::closed("October 2026")},
        {"a new date outside the approved document's period",
         [](Books& b) {
             // Approval books the receipt in October 2026 under number 2026-10-001. A date of 24
             // December would need another period, so the failure carries both period names, the
             // number and the new date.
             const auto id = b.receipt("2026-10-03", 100);
             approve(b, id);
             return id;
         },
         "doc_date", "2026-12-24",
         Edits::Failure::movesPeriod("October 2026", "December 2026", "2026-10-001",
                                     day("2026-12-24"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Books books;
        const auto id = c.prepare(books);
        // The whole record is compared, so a refusal that changed nothing but updatedAt would fail
        // too.
        const auto before = books.read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {id});
        });
        const auto fields = rows(books, "field");
        const auto events = rows(books, "event");
        const auto periods = rows(books, "period");
        EXPECT_EQ(failureOf([&] { edits(books).set(id, c.field, c.typed, now(60)); }), c.expected);
        EXPECT_EQ(books.read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {id});
        }),
                  before);
        EXPECT_EQ(rows(books, "field"), fields);
        EXPECT_EQ(rows(books, "event"), events);
        // The period looked up for the new date goes with the refusal.
        EXPECT_EQ(rows(books, "period"), periods);
    }
}

TEST(FieldEdits, an_approved_document_keeps_its_period_and_number) {
    Books books(Currency::eur(), 4);
    // Settings hold JSON text, hence the quotes inside the string. With these books 10 May 2026
    // falls in Q1 FY2026/27, which ends on 30 June.
    books.setting("period_kind", "\"quarter\"");
    const auto id = books.receipt("2026-05-10", 1000);
    const auto approval = approve(books, id);
    auto edit = edits(books);

    edit.set(id, "doc_date", "30.06.2026", now(1)); // the quarter's last day
    // The due date lies years outside the quarter and is accepted: only the document date is
    // tested against the period.
    edit.set(id, "due_date", "1 Jan 2030", now(2));
    // 1 July is the first day past the quarter, one day after the date accepted above. Together
    // they pin the boundary.
    EXPECT_EQ(failureOf([&] { edit.set(id, "doc_date", "1 July 2026", now(3)); }),
              Edits::Failure::movesPeriod("Q1 FY2026/27", "Q2 FY2026/27", approval.ledgerNo,
                                          day("2026-07-01")));
    edit.set(id, "doc_date", "", now(4)); // no period test without a date

    const auto document = books.document(id);
    EXPECT_EQ(document.status, DocumentRecord::Status::approved);
    EXPECT_EQ(document.ledgerNo, approval.ledgerNo);
    // Neither the moved date nor the cleared one disturbs the booking. An approved document may
    // end up without a date and still keep its period and number.
    EXPECT_EQ(document.periodId, approval.periodId);
    EXPECT_EQ(document.docDate, std::nullopt);
    EXPECT_EQ(document.dueDate, day("2030-01-01"));
}

// Follows the reasons through three edits. Each edit drops the reasons tied to its own field, then
// the totals reason is worked out again from the current amounts.
TEST(FieldEdits, the_totals_reason_of_an_approved_invoice_is_replaced_never_repeated) {
    Books books;
    const auto id = books.add(
        [](DocumentRecord& d) {
            d.docDate = day("2026-10-03");
            // The amounts start out consistent, 1000 + 200 = 1200, so a totals reason found later
            // comes from an edit.
            d.setAmounts(Money{1000, Currency::eur()}, Money{200, Currency::eur()},
                         Money{1200, Currency::eur()});
            d.vatTreatment = VATTreatment::standard;
        },
        DocumentRecord::Kind::invoice);
    approve(books, id);
    // Planted after approval to cover three kinds: a reason on a field edited later, one on the
    // field edited first, and one with no field, which must survive every edit.
    books.sql("UPDATE document SET review_reasons_json = ? WHERE id = ?",
              {R"([{"code":"LOW_CONFIDENCE","field":"vat","text":"Not sure about the VAT."},)"
               R"({"code":"MISSING_FIELD","field":"total","text":"old"},)"
               R"({"code":"NOTE","text":"no field"}])",
               id});
    auto edit = edits(books);
    // Reads the stored reasons afresh on each call, so it can be asked again after each edit.
    const auto totalsReasons = [&] {
        std::vector<nlohmann::json> found;
        for (const auto& reason : reasonsOf(books, id)) {
            if (reason["code"] == "TOTALS_DONT_ADD_UP") {
                found.push_back(reason);
            }
        }
        return found;
    };

    // 1000 + 200 is not 1250. The old "total" reason goes, the VAT reason and the note stay in
    // their order, and the new reason is added at the end: three in all.
    edit.set(id, "total", "12,50", now(1));
    auto reasons = reasonsOf(books, id);
    ASSERT_EQ(reasons.size(), 3u);
    EXPECT_EQ(reasons[0]["code"], "LOW_CONFIDENCE");
    EXPECT_EQ(reasons[1]["code"], "NOTE");
    EXPECT_EQ(reasons[2],
              nlohmann::json::parse(
                  R"({"code":"TOTALS_DONT_ADD_UP","field":"total",)"
                  R"("text":"Net €10.00 + VAT €2.00 isn't the total €12.50.",)"
                  R"("args":{"net":"10,00 EUR","vat":"2,00 EUR","total":"12,50 EUR"}})"));
    // Keys sorted, "/" unescaped.
    EXPECT_TRUE(books.document(id).reviewReasonsJson.starts_with(R"([{"code":"LOW_CONFIDENCE")"));

    // 1010 + 200 = 1210, still not 1250. The stored totals reason has "total" as its field
    // although net was edited, so dropping by field alone would leave the old one beside the new.
    edit.set(id, "net", "10.10", now(2)); // still apart: the one reason follows the amounts
    ASSERT_EQ(totalsReasons().size(), 1u);
    EXPECT_EQ(totalsReasons()[0]["text"], "Net €10.10 + VAT €2.00 isn't the total €12.50.");
    EXPECT_EQ(reasonsOf(books, id).size(), 3u);

    // 1010 + 240 = 1250, so the totals reason goes. LOW_CONFIDENCE was tied to "vat" and goes with
    // this edit, which leaves the note alone.
    edit.set(id, "vat", "2.40", now(3)); // they add up again
    EXPECT_TRUE(totalsReasons().empty());
    EXPECT_EQ(reasonsOf(books, id).size(), 1u); // the VAT edit also took its own reason
}

TEST(FieldEdits, a_document_in_review_gets_no_totals_reason) {
    Books books;
    const auto id = books.add([](DocumentRecord& d) {
        d.setAmounts(Money{1000, Currency::eur()}, Money{200, Currency::eur()},
                     Money{1200, Currency::eur()});
        // Unreadable reasons must not block an edit. They count as an empty list, and the edit
        // writes back "[]".
        d.reviewReasonsJson = "not json";
    });
    // 1000 + 200 is far from 9900, yet no totals reason appears, because the document isn't
    // approved.
    edits(books).set(id, "total", "99", now());
    EXPECT_EQ(books.document(id).reviewReasonsJson, "[]");
}

// Both totals land on half a cent to show rounding to even: 1001 × 0.5 = 500.5 goes down to 500,
// and 3003 × 0.5 = 1501.5 goes up to 1502. Rounding halves up would give 501 for the first.
TEST(FieldEdits, amounts_of_an_approved_foreign_document_are_converted_again) {
    Books books;
    rate(books, Currency::usd(), Currency::eur(), "2026-10-03", "0.5");
    const auto id = books.receipt("2026-10-03", 1001, Currency::usd());
    approve(books, id);
    EXPECT_EQ(books.document(id).totalBaseMinor, 500); // 5.005 to even

    edits(books).set(id, "total", "30.03", now(1));
    EXPECT_EQ(books.document(id).totalBaseMinor, 1502); // 15.015 to even

    // A rate typed for the document stays its rate, whatever the book says.
    edits(books).setDocumentRate(id, "2", now(2));
    // 1000 × 2 = 2000. The book's rate of 0.5 would have given 500, so the result shows which rate
    // was used.
    edits(books).set(id, "total", "10", now(3));
    EXPECT_EQ(books.document(id).totalBaseMinor, 2000);
    EXPECT_EQ(books.document(id).rateSource, ExchangeRate::Source::document);
}

TEST(FieldEdits, a_typed_rate_alone_is_enough_to_edit_amounts) {
    Books books;
    const auto id = books.receipt("2026-10-03", 1000, Currency::usd());
    // The rate accepts a decimal comma, like the amounts. Later 2000 × 0.9 gives the 1800 expected
    // below.
    edits(books).setDocumentRate(id, "0,9", now(1)); // the book has no USD rate at all
    approve(books, id);
    edits(books).set(id, "total", "20", now(2));
    const auto document = books.document(id);
    EXPECT_EQ(document.totalMinor, 2000);
    EXPECT_EQ(document.totalBaseMinor, 1800);
}

TEST(FieldEdits, an_amount_edit_without_a_rate_for_the_day_is_refused) {
    Books books;
    rate(books, Currency::usd(), Currency::eur(), "2026-10-03", "0.5");
    const auto id = books.receipt("2026-10-03", 1000, Currency::usd());
    approve(books, id);
    // The rate had to exist up to here for the receipt to be approved with it. Emptying the table
    // afterwards leaves the edit with nothing to convert by.
    books.sql("DELETE FROM rate");
    EXPECT_EQ(failureOf([&] { edits(books).set(id, "total", "20", now()); }),
              Edits::Failure::rateMissing("USD on 2026-10-03"));
    // The new total is not kept when its conversion fails, so the amount and its base amount can't
    // drift apart.
    EXPECT_EQ(books.document(id).totalMinor, 1000);
}

TEST(FieldEdits, rederiving_base_amounts) {
    Books books;
    rate(books, Currency::usd(), Currency::eur(), "2026-10-01", "0.5");
    // Runs rederiveBase on a document that exists only in memory. It changes the document in place
    // and uses the connection inside a read. The shape runs after the defaults, so a case can
    // override them, and a failure passes through to failureOf.
    const auto base = [&](std::function<void(DocumentRecord&)> shape) {
        auto document = DocumentRecord::create("d", books.entity, DocumentRecord::Kind::receipt,
                                               DocumentRecord::OriginKind::manual, now(), now());
        document.baseCurrency = Currency::eur();
        document.setAmounts(Money{1005, Currency::usd()}, Money{201, Currency::usd()},
                            Money{1206, Currency::usd()});
        shape(document);
        books.read([&](Connection& connection) { Edits::rederiveBase(document, connection); });
        return document;
    };
    // The rate day is the rate's own day before the document's date.
    auto converted = base([](DocumentRecord& d) {
        // The two dates differ so that the one used can be told: the book's only rate is for 1
        // October, the rate date.
        d.rateDate = day("2026-10-01");
        d.docDate = day("2026-12-31");
    });
    // 502.5 and 100.5 round to even; the cent they lose goes into the VAT.
    EXPECT_EQ(converted.netBaseMinor, 502);
    // Net 502.5 gives 502, VAT 100.5 gives 100 and the total is 603. As 502 + 100 is one short,
    // VAT takes the missing cent and becomes 101, so net and VAT still add up to the total.
    EXPECT_EQ(converted.vatBaseMinor, 101);
    EXPECT_EQ(converted.totalBaseMinor, 603);
    EXPECT_EQ(converted.rateDate, day("2026-10-01"));

    // With the same currency on both sides the amount carries over unchanged, and neither a rate
    // nor a date is needed.
    EXPECT_EQ(base([](DocumentRecord& d) { d.currency = Currency::eur(); }).totalBaseMinor, 1206);
    // Without a base currency there is nothing to convert to: the base amount stays empty and no
    // failure is raised.
    EXPECT_EQ(base([](DocumentRecord& d) { d.baseCurrency.reset(); }).totalBaseMinor, std::nullopt);
    // With neither a rate date nor a document date, the message shows a dash for the day.
    EXPECT_EQ(failureOf([&] { base([](DocumentRecord&) {}); }),
              Edits::Failure::rateMissing("USD on —"));
    // The rate of 1 October is not carried forward to this day, so the conversion fails instead of
    // using an old rate.
    EXPECT_EQ(failureOf([&] { base([](DocumentRecord& d) { d.docDate = day("2027-01-01"); }); }),
              Edits::Failure::rateMissing("USD on 2027-01-01"));
}

TEST(FieldEdits, clean_until_the_reviewer_types_anything) {
    Books books;
    const auto id = books.receipt("2026-10-03", 100);
    // A row written by extraction doesn't make the document unclean.
    extractedField(books, id, "total", "1.00", 100);
    const auto isClean = [&] {
        return books.read([&](Connection& connection) { return Edits::clean(id, connection); });
    };
    EXPECT_TRUE(isClean());
    edits(books).set(id, "doc_number", "A", now(1));
    EXPECT_FALSE(isClean());
    // Replaced by extraction later, the typed row still counts.
    const auto later = extractedField(books, id, "doc_number", "B");
    // Imitates an extraction that replaces the typed row; the newer row is added first so that its
    // id can be linked. The check must therefore look at how rows were written, not only at the
    // current ones.
    books.sql("UPDATE field SET superseded_by = ? WHERE method = 'user'", {later});
    EXPECT_FALSE(isClean());
}

TEST(TypedDates, read_day_first_in_the_given_forms_only) {
    const struct {
        std::string text;
        // Empty means the text must be refused. "03/10/2026" is 3 October, and "01/13/2026" is
        // refused rather than read month first. A two-digit year passes after a month name ("3 Oct
        // 26") but not between slashes, and the year-first form needs two digits for the day. 29
        // February is accepted in 2028, a leap year, and not in 2027.
        std::optional<std::string> day;
    } cases[] = {
        {"2026-10-03", "2026-10-03"},   {"03/10/2026", "2026-10-03"},
        {"3/10/2026", "2026-10-03"},    {"03.10.2026", "2026-10-03"},
        {"3 Oct 2026", "2026-10-03"},   {"3 October 2026", "2026-10-03"},
        {"3 oct 2026", "2026-10-03"},   {"12 Sep 2026", "2026-09-12"},
        {"12 Sept 2026", "2026-09-12"}, {"3 Oct 26", "2026-10-03"},
        {"29/02/2028", "2028-02-29"},   {"29/02/2027", std::nullopt},
        {"Oct 3, 2026", std::nullopt},  {"10/3/2026x", std::nullopt},
        {"2026-10-3", std::nullopt},    {"03/10/26", std::nullopt},
        {"3 Oct", std::nullopt},        {"", std::nullopt},
        {"tomorrow", std::nullopt},     {"32/01/2026", std::nullopt},
        {"01/13/2026", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Edits::parseDate(c.text);
        EXPECT_EQ(parsed ? std::optional(parsed->iso()) : std::nullopt, c.day);
    }
}

// The sheets' day fields start from a day as the screens write it in the
// interface language: it reads back as that day.
TEST(TypedDates, read_a_day_as_the_interface_language_writes_it) {
    // Month names are read in the interface language and also in English, so "3 Oct 2026" works
    // under French. The reverse fails: "1 janv. 2027" is refused under English. Arabic-Indic
    // digits are read with month names and with slashes.
    const struct {
        const char* locale;
        std::string text;
        std::optional<std::string> day;
    } cases[] = {
        {"fr_FR", "1 janv. 2027", "2027-01-01"},
        {"fr", "3 octobre 2026", "2026-10-03"},
        {"fr_FR", "3 Oct 2026", "2026-10-03"},
        {"ar@numbers=arab", "\u0661 \u064A\u0646\u0627\u064A\u0631 \u0662\u0660\u0662\u0667",
         "2027-01-01"},
        {"ar", "\u0661\u0662/\u0661\u0660/\u0662\u0660\u0662\u0666", "2026-10-12"},
        {"en", "1 janv. 2027", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        Interface::setLocale([&c] { return std::string(c.locale); });
        const auto parsed = Edits::parseDate(c.text);
        EXPECT_EQ(parsed ? std::optional(parsed->iso()) : std::nullopt, c.day);
    }
    // The function set in the loop refers to the cases of this test, so it must not stay in place
    // once they are gone.
    Interface::setLocale(nullptr);
}

TEST(TypedAmounts, read_grouping_and_decimal_marks_by_the_currency) {
    // The three currencies differ in decimals: two for the euro, none for the yen, three for the
    // dinar. That decides whether a single mark followed by three digits groups or marks decimals.
    const auto eur = Currency::eur();
    const auto jpy = *Currency::fromCode("JPY");
    const auto kwd = *Currency::fromCode("KWD");
    const struct {
        std::string text;
        // The currency comes from the caller. A code or sign in the text is skipped and not
        // checked: the case ending in "MAD" is still read as euros.
        Currency currency;
        // Minor units, or empty for a refusal. With two different marks the last one marks
        // decimals. A lone mark before three digits groups for the euro ("1,234" is 123400) but is
        // decimal for the dinar ("1.500" is 1500, one and a half). A value too large for 64 bits
        // is refused rather than wrapped.
        std::optional<std::int64_t> minor;
    } cases[] = {
        {"1.234,56", eur, 123456},
        {"1,234.56", eur, 123456},
        {"1,234", eur, 123400},
        {"1.234", eur, 123400},
        {"1,5", eur, 150},
        {"EUR 45", eur, 4500},
        {"45 €", eur, 4500},
        {"-45,00", eur, -4500},
        {"1 234 567,89", eur, 123456789},
        {"1.234.567", eur, 123456700},
        {"12.345,678", eur, std::nullopt}, // three decimals are more than the euro has
        {"12.3456", eur, std::nullopt},
        {"abc", eur, std::nullopt},
        {".", eur, std::nullopt},
        {"45-", eur, std::nullopt},
        {"", eur, std::nullopt},
        {"99999999999999999999", eur, std::nullopt},
        {"12,50", jpy, std::nullopt},
        {"1.500", jpy, 1500},
        {"1,500", jpy, 1500},
        {"¥ 12 000", jpy, 12000},
        {"1.500", kwd, 1500}, // one and a half dinars
        {"1,500", kwd, 1500},
        {"12.345,678", kwd, 12345678}, // 12,345.678
        {"12,345.678", kwd, 12345678},
        {"1.234.500", kwd, 1234500000}, // a repeated mark only groups
        {"1,5", kwd, 1500},
        {"1.2345", kwd, std::nullopt},
        // As the Arabic interface shows amounts with Arabic-Indic digits.
        {"\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0666\u00A0MAD", eur, 123456},
        {"-\u0664\u0665\u066B\u0665\u0660", eur, -4550},
        {"\u0661\u066B\u0665\u0660\u0660", kwd, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + c.currency.code());
        if (c.minor) {
            EXPECT_EQ(Edits::parseAmount(c.text, c.currency), (Money{*c.minor, c.currency}));
        } else {
            EXPECT_EQ(failureOf([&] { Edits::parseAmount(c.text, c.currency); }),
                      Edits::Failure::unreadable("amount", c.text));
        }
    }
}

TEST(EditSentences, every_failure_reads_as_one_sentence) {
    const struct {
        // Built while the table is initialised, so each sentence is in the language in force at
        // that moment. The word passed to unreadable also picks the article: "a date" but "an
        // amount".
        std::string sentence;
        std::string expected;
    } cases[] = {
        {Edits::Failure::closed("October 2026").description(),
         "October 2026 is closed. Reopen it to edit."},
        {Edits::Failure::closed(L("This document")).description(),
         "This document is closed. Reopen it to edit."},
        {Edits::Failure::unreadable("date", "31/02").description(),
         "“31/02” doesn't read as a date."},
        {Edits::Failure::unreadable("amount", "abc").description(),
         "“abc” doesn't read as an amount."},
        {Edits::Failure::unreadable("rate", "0").description(), "“0” doesn't read as a rate."},
        {Edits::Failure::unreadable("vendor", "Acme").description(),
         "“Acme” doesn't read as a vendor."},
        {Edits::Failure::movesPeriod("September 2026", "October 2026", "2026-09-007",
                                     day("2026-10-03"))
             .description(),
         "That date is in October 2026. 2026-09-007 becomes void in September 2026 (the number "
         "isn't reused) and the document is booked in October 2026 with the next number."},
        {Edits::Failure::rateMissing(Edits::missingRateText(Currency::usd(), day("2026-10-03")))
             .description(),
         "No exchange rate for USD on 2026-10-03. Enter one, or connect to fetch it."},
        {Edits::Failure::notFound().description(), "That document isn't in the library."},
        {Entities::Failure::closed("October 2026", "Atelier Nord").description(),
         "October 2026 is closed in Atelier Nord. Reopen it first."},
        {Entities::Failure::notFound().description(),
         "That document or business isn't there any more."},
        {Entities::Failure::sameBusiness().description(),
         "It's already filed under that business."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sentence, c.expected);
    }
}

TEST(EditSentences, are_translated) {
    Interface::setLocale([] { return std::string("fr"); });
    // The sentence is made while French is set and kept as plain text, so the later language
    // changes don't alter it.
    const auto closed = Edits::Failure::closed(L("This document")).description();
    // A missing day becomes a dash here as well, inside the translated phrase.
    const auto rateText = Edits::missingRateText(Currency::usd(), std::nullopt);
    Interface::setLocale([] { return std::string("ar"); });
    const auto moved = Entities::Failure::sameBusiness().description();
    Interface::setLocale([] { return std::string("en"); });
    EXPECT_EQ(closed, "Ce document est clôturé. Rouvrez-le pour modifier.");
    EXPECT_EQ(rateText, "USD au —");
    EXPECT_EQ(moved, "إنها مصنّفة أصلًا تحت هذا النشاط.");
}

// A fixed key order makes equal content give equal text, so stored JSON can be compared as a
// string.
TEST(EditsJson, sorts_keys_and_leaves_slashes_alone) {
    EXPECT_EQ(Edits::json({{"b", 1}, {"a", "x/y"}}), R"({"a":"x/y","b":1})");
    // The array is made explicitly because a default json value is null and would be written as
    // "null".
    EXPECT_EQ(Edits::json(nlohmann::json::array()), "[]");
    // The byte 0xFF is not valid UTF-8, and the library's default dump would throw on it. It is
    // replaced by U+FFFD, the three bytes EF BF BD, so odd text in a document can't make an edit
    // fail.
    EXPECT_EQ(Edits::json(std::string("\xff")), "\"\xEF\xBF\xBD\"");
}

} // namespace edits_fields_test
} // namespace rz
