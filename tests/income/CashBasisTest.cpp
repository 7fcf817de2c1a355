/*
 * Checks how `Income` books invoice payments under the `paid_date` and issue-date settings of
 * `income_basis`. A test typically builds a `Books`, puts one invoice with its document into it
 * through `wholeInvoice`, pays it by a matched payout or by `markPaid`, then compares records,
 * parts, origins, index rows and event texts with exact values. Further tests take payments back
 * and look at what is voided, withdrawn, copied or refused. The arithmetic for shares and for the
 * payout tolerance is also put to a Python script, whose answers must agree line by line.
 */
#include "income/IncomeBooks.h"
#include "records/DocumentIndex.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace rz {
namespace cash_basis_test {

using income_books::Books;
using income_books::day;
using income_books::eur;
using income_books::failureOf;
using income_books::matchPayout;
using income_books::now;
using income_books::summaries;
using DocStatus = DocumentRecord::Status;
using Status = IssuedInvoiceRecord::Status;

// Lies after the payment days used for the invoices here, which run from February to April 2026,
// so approving and closing their periods on this day never happens before a payment.
const LocalDate today = day("2026-11-02");

// The value keeps its inner quotes because the setting holds JSON text. An `Income` built before
// this call follows the new basis too: some tests construct it first and switch afterwards.
void paidDateBasis(Books& books) {
    books.setting("income_basis", "\"paid_date\"");
}

// Invoice `number` of the business whose own document, in review, holds a
// stored original, an origin of its own and one merged in from another
// document, a search-index row and two fields (one superseded).
IssuedInvoiceRecord wholeInvoice(Books& books, const std::string& number, std::int64_t total,
                                 std::optional<std::int64_t> vat,
                                 const std::string& date = "2026-02-10") {
    // A bare document that exists only so that the second origin has something to name in
    // `merged_from`. It counts as a row, so a `Books` with one whole invoice holds two documents.
    const auto merged = books.add([](DocumentRecord&) {});
    const auto id = books.add([&](DocumentRecord& d) {
        d.docNumber = number;
        d.counterpartyName = "Nordlicht";
        d.docDate = day(date);
        d.currency = Currency::eur();
        d.totalMinor = total;
        d.vatMinor = vat;
        // Net is what VAT leaves of the total, 80000 for 100000 with 20000 VAT, and stays empty
        // when the VAT is unknown rather than being taken as the full total.
        d.netMinor = vat ? std::optional(total - *vat) : std::nullopt;
        d.vatTreatment = VATTreatment::standard;
        d.originalPath = "originals/2026/" + number + ".pdf";
        d.originalSha256 = "abc";
        // One reason is there from the start, so that tests can tell reasons that were kept from
        // the one added when the document is set aside in parts.
        d.reviewReasonsJson = R"([{"code":"LOW_CONFIDENCE","text":"Check the total"}])";
    });
    // These two columns aren't carried by the record, so they are set by SQL. A copy made from the
    // record's fields alone would lose them, which the test of marking unpaid looks for.
    books.sql("UPDATE document SET searchable_path = 'derived/x/searchable.pdf', language = 'fr' "
              "WHERE id = ?",
              {id});
    books.sql("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
              "is_primary, original_path) VALUES (?1, 'attachment', '2026-02-10T08:00:00Z', "
              "'abc', 1, ?2), (?1, 'folder', '2026-02-11T08:00:00Z', 'def', 0, 'originals/b.pdf')",
              {id, "originals/2026/" + number + ".pdf"});
    // The condition names only the kind, not the document, so it touches each folder origin in the
    // database. That fits one whole invoice per `Books`, which is how the tests use this helper.
    books.sql("UPDATE document_origin SET merged_from = ? WHERE origin_kind = 'folder'", {merged});
    books.write([&](Connection& connection) {
        // The values stand in the order vendor, counterparty, number, subject, text and notes, the
        // same order `indexRow` reads them back in.
        DocumentIndex::write(connection, id,
                             {"Atelier", "Nordlicht", number, "", "Invoice text", ""});
        connection.execute(
            "INSERT INTO field (id, document_id, name, value_text, confidence, method, created_at) "
            "VALUES ('f1', ?1, 'total', 'old', 0.5, 'parser', '2026-02-10T08:00:00Z'), "
            "('f2', ?1, 'total', 'new', 1, 'user', '2026-02-10T09:00:00Z')",
            {id});
        // Set in a second step, once both rows exist. From here `f2` is the current value of
        // `total` and `f1` is history, which must not travel with a copy.
        connection.execute("UPDATE field SET superseded_by = 'f2' WHERE id = 'f1'");
    });
    // Issued last, when the document, origins, index row and fields are complete. The document
    // stays in review; approving it is left to the test.
    return Income(books.store()).markIssued(id, today, now());
}

// Books one part directly, without going through `markPaid`. An empty `payout` means a payment by
// hand, and an empty result means the invoice lacks something a part needs.
std::optional<DocumentRecord> bookPart(Books& books, const IssuedInvoiceRecord& invoice,
                                       std::int64_t amount, const std::string& paid,
                                       const std::optional<std::string>& payout, Instant at) {
    return books.write([&](Connection& connection) {
        return Income(books.store()).bookPart(invoice, amount, day(paid), payout, at, connection);
    });
}

// A payout paying `amount` of the invoice, booked as a part as payout
// matching does.
DocumentRecord payoutPart(Books& books, const IssuedInvoiceRecord& invoice, std::int64_t amount,
                          const std::string& paid, Instant at) {
    // Matching alone books no part, so both steps are needed. The id returned here ties the part
    // to its payout, by which the payment can later be taken back. The result is dereferenced
    // unchecked, so the invoice must have a document, a currency and a total other than zero.
    const auto payout = matchPayout(books, invoice.id, amount);
    return *bookPart(books, invoice, amount, paid, payout, at);
}

// Returns the document id followed by the six indexed columns, or an empty list if the document
// has no index row. A null column reads as an empty string, so the two can't be told apart here.
std::vector<std::string> indexRow(Books& books, const std::string& documentId) {
    const auto entry = books.read(
        [&](Connection& connection) { return DocumentIndex::read(connection, documentId); });
    if (!entry) {
        return {};
    }
    std::vector<std::string> values{documentId};
    for (const auto* column : {&entry->vendor, &entry->counterparty, &entry->docNumber,
                               &entry->subject, &entry->text, &entry->notes}) {
        values.push_back(column->value_or(""));
    }
    return values;
}

std::string originsOf(Books& books, const std::string& documentId) {
    // Gives one `kind:primary:path:merged_from` group per origin in order of insertion, with `-`
    // where nothing was merged. The document needs at least one origin with a path: `group_concat`
    // over nothing is NULL, and the result is dereferenced.
    return *books.value<std::string>(
        "SELECT group_concat(origin_kind || ':' || is_primary || ':' || original_path || ':' || "
        "ifnull(merged_from, '-'), ' ') FROM (SELECT * FROM document_origin WHERE document_id = ? "
        "ORDER BY rowid)",
        {documentId});
}

// A single element of the reasons array, without brackets, so that tests can append it to other
// reasons or wrap it alone. Reasons are compared as text, so key order and spacing count.
const std::string paidInPartsReason =
    R"({"code":"PAID_IN_PARTS","text":"Paid in parts: each payment is booked on its own row (cash basis)."})";

// Follows 1,000.00 with 200.00 VAT through two payments: a payout of 400.00 booked as the first
// part, then `markPaid` without an amount, which must book the remaining 600.00 as the second part
// and settle the invoice.
TEST(CashBasis, marking_paid_after_a_payout_books_the_rest_as_a_part) {
    Books books;
    paidDateBasis(books);
    Income income(books.store());
    const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
    const auto whole = *invoice.documentId;
    const auto first = payoutPart(books, invoice, 40000, "2026-02-28", now(1));
    EXPECT_EQ(first.notes, "Payment 1 of invoice F-7: 40 % of it, paid on 2026-02-28.");

    // The whole document is set aside at the first part, its reasons kept.
    auto set = books.document(whole);
    // Rejected without a ledger number is what separates a document set aside from a voided entry,
    // which is rejected too but keeps its number.
    EXPECT_EQ(set.status, DocStatus::rejected);
    EXPECT_FALSE(set.ledgerNo);
    EXPECT_EQ(set.reviewReasonsJson,
              R"([{"code":"LOW_CONFIDENCE","text":"Check the total"},)" + paidInPartsReason + "]");
    EXPECT_TRUE(Income::isInParts(set));

    income.markPaid(invoice.id, day("2026-03-05"), now(2));
    const auto paid = income_books::invoice(books, invoice.id);
    EXPECT_EQ(paid.status, Status::paid);
    EXPECT_EQ(paid.paidDate, day("2026-03-05"));
    // The invoice goes on pointing at the whole document although that one is rejected. The parts
    // are reached through `invoice_part`, and the link is what lets the whole document be restored
    // later.
    EXPECT_EQ(paid.documentId, whole);

    const auto parts = income.parts(invoice.id);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], books.document(first.id));
    const auto& second = parts[1];
    // With 40000 covered, 60000 of 100000 is left. Its VAT is 60000 * 20000 / 100000 = 12000, and
    // the net is the remainder, 48000.
    EXPECT_EQ(second.total(), eur(60000));
    EXPECT_EQ(second.vat(), eur(12000));
    EXPECT_EQ(second.net(), eur(48000));
    // Still partial although this payment completes the invoice: the status describes the part's
    // share of the invoice, not whether the invoice is settled.
    EXPECT_EQ(second.paymentStatus, DocumentRecord::PaymentStatus::partial);
    EXPECT_EQ(second.paymentDate, day("2026-03-05"));
    EXPECT_EQ(second.notes, "Payment 2 of invoice F-7: 60 % of it, paid on 2026-03-05.");
    EXPECT_EQ(second.status, DocStatus::needsReview);
    // The part starts with no reasons. Neither the low confidence of the whole document nor its
    // set-aside reason is copied, since the latter would mark the part itself as divided.
    EXPECT_EQ(second.reviewReasonsJson, "[]");
    EXPECT_EQ(second.docNumber, "F-7");
    EXPECT_EQ(second.createdAt, now(2));
    // Base amounts and the period are fixed by approval, not when the part is made. After the
    // approval below, the same row has a base total and a March period.
    EXPECT_FALSE(second.baseCurrency);
    EXPECT_FALSE(second.periodId);
    // What is copied from the whole document, the stored original first.
    const auto wholeNow = books.document(whole);
    EXPECT_EQ(second.originalPath, wholeNow.originalPath);
    EXPECT_EQ(second.originalSha256, wholeNow.originalSha256);
    EXPECT_EQ(second.counterpartyName, "Nordlicht");
    EXPECT_EQ(second.categoryId, wholeNow.categoryId);
    EXPECT_EQ(second.kind, DocumentRecord::Kind::invoice);
    EXPECT_EQ(second.originKind, DocumentRecord::OriginKind::issued);
    EXPECT_EQ(originsOf(books, second.id),
              "attachment:1:originals/2026/F-7.pdf:-"); // merged-in origins stay behind
    // The part gets an index row under its own id, with the text of the whole document, so a
    // search can find it. The payment sentence in the document's notes isn't repeated in the
    // index.
    EXPECT_EQ(indexRow(books, second.id),
              (std::vector<std::string>{second.id, "Atelier", "Nordlicht", "F-7", "",
                                        "Invoice text", ""}));
    // Extracted fields describe the whole invoice and its full total, so a part has none, unlike
    // the copy made when an approved entry is taken back.
    EXPECT_EQ(
        books.value<std::int64_t>("SELECT count(*) FROM field WHERE document_id = ?", {second.id}),
        0);
    EXPECT_EQ(
        books.value<std::string>(
            "SELECT group_concat(amount_minor || ':' || ifnull(payout_id, 'hand'), ' ') FROM "
            "(SELECT * FROM invoice_part WHERE issued_invoice_id = ? ORDER BY rowid)",
            {invoice.id}),
        "40000:" +
            books
                .value<std::string>(
                    "SELECT payout_id FROM payout_match WHERE issued_invoice_id = ?", {invoice.id})
                .value_or("") +
            " 60000:hand");
    // The whole document was set aside once.
    EXPECT_EQ(books.document(whole), set);

    const auto texts = summaries(books);
    // Only the last four events matter; earlier ones come from issuing. The set-aside event
    // follows the first part and isn't repeated for the second, and the paid event closes the
    // sequence.
    const std::vector<std::string> last(texts.end() - 4, texts.end());
    EXPECT_EQ(last, (std::vector<std::string>{
                        "Payment 1 of invoice F-7 \u00B7 €400.00 paid on 2026-02-28, to book "
                        "(cash basis)",
                        "Invoice F-7 is paid in parts: each payment is booked on its own row",
                        "Payment 2 of invoice F-7 \u00B7 €600.00 paid on 2026-03-05, to book "
                        "(cash basis)",
                        "Invoice F-7 marked paid on 2026-03-05"}));

    // Each part is booked in the period of its payment day.
    auto ledger = books.ledger();
    const auto booked =
        ledger.approve(second.id, DocumentRecord::ApprovedBy::user, {}, today, now(3));
    // The invoice is dated in February and approved in November, yet the entry belongs to March,
    // because the part was paid on 5 March.
    EXPECT_EQ(books.period(booked.periodId).startDate, day("2026-03-01"));
    EXPECT_EQ(books.document(second.id).totalBaseMinor, 60000);

    // Again, or on a void invoice: nothing.
    const auto events = books.events().size();
    income.markPaid(invoice.id, day("2026-03-09"), now(4));
    EXPECT_EQ(income_books::invoice(books, invoice.id), paid);
    EXPECT_EQ(books.events().size(), events);
}

// Three ways to end up without parts: the one payment covers everything, the basis isn't the paid
// date, or the whole document already has a ledger entry, beside which a part would count the same
// income twice.
TEST(CashBasis, a_single_payment_or_the_issue_date_basis_books_no_part) {
    const struct {
        const char* name;
        bool paidDate;
        bool payoutFirst;
        bool approvedWhole;
    } cases[] = {
        {"nothing covered yet: the whole document is booked on the paid day", true, false, false},
        {"issue-date basis", false, true, false},
        {"the whole document already approved", true, true, true},
    };
    for (const auto& c : cases) {
        Books books;
        Income income(books.store());
        const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
        if (c.approvedWhole) {
            // Booked on its issue day before the business moved to the cash basis.
            books.ledger().approve(*invoice.documentId, DocumentRecord::ApprovedBy::user, {}, today,
                                   now());
        }
        if (c.paidDate) {
            paidDateBasis(books);
        }
        if (c.payoutFirst) {
            matchPayout(books, invoice.id, 40000);
        }
        // Taken after the approval and the payout match, so the comparison below shows the effect
        // of `markPaid` alone: the invoice changes, its document doesn't.
        const auto before = books.document(*invoice.documentId);
        income.markPaid(invoice.id, day("2026-03-05"), now(2));
        EXPECT_TRUE(income.parts(invoice.id).empty()) << c.name;
        EXPECT_EQ(books.document(*invoice.documentId), before) << c.name;
        EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::paid) << c.name;
        EXPECT_EQ(income_books::invoice(books, invoice.id).paidDate, day("2026-03-05")) << c.name;
    }

    // Void stays void.
    Books books;
    Income income(books.store());
    const auto invoice = wholeInvoice(books, "F-8", 100, std::nullopt);
    income.voidInvoice(invoice.id, "Cancelled", now());
    // Paying a void invoice is silently ignored, while an unknown id is a failure, as the last
    // check shows.
    income.markPaid(invoice.id, day("2026-03-05"), now());
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::void_);
    EXPECT_EQ(failureOf([&] { income.markPaid("nothing", today, now()); }),
              Income::Failure::notFound());
}

// Payments marked by hand take an amount: less than what is left keeps the
// invoice open, each such payment is a part of its own under the paid-date
// basis, what is left after them pays the invoice; nothing, or more than is
// left, is refused.
TEST(CashBasis, payments_by_hand_of_part_of_an_invoice_are_parts_of_their_own) {
    Books books;
    Income income(books.store());
    paidDateBasis(books);
    const auto invoice = wholeInvoice(books, "F-9", 100000, 20000);
    matchPayout(books, invoice.id, 30000);
    // The payout leaves 100000 - 30000 = 70000 to pay, so 70001 is the first amount too large.
    // Exactly 70000 would be allowed. The failure carries the formatted rest, which its message
    // shows to the person.
    for (const std::int64_t refused : {0LL, -1LL, 70001LL}) {
        EXPECT_EQ(
            failureOf([&] { income.markPaid(invoice.id, day("2026-03-05"), now(), refused); }),
            Income::Failure::paymentOutOfRange("F-9", "€700.00"))
            << refused;
    }
    EXPECT_EQ(failureOf([&] {
                  income.markPaid(invoice.id, day("2026-03-05"), now(), 70001);
              }).description(),
              "Enter an amount above zero and at most the €700.00 left to pay on invoice F-9.");

    income.markPaid(invoice.id, day("2026-03-05"), now(1), 40000);
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::sent);
    // 100000 - 30000 by payout - 40000 by hand. The refused attempts above have left no trace, or
    // less would remain.
    EXPECT_EQ(income.leftToPay(invoice.id), 30000);
    // One part, not two: the payout was only matched here, without `bookPart`, so it reduces what
    // is left to pay but has no row of its own.
    ASSERT_EQ(income.parts(invoice.id).size(), 1U);
    EXPECT_EQ(income.parts(invoice.id)[0].totalMinor, 40000);
    EXPECT_EQ(income.parts(invoice.id)[0].paymentDate, day("2026-03-05"));
    EXPECT_EQ(books.document(*invoice.documentId).status, DocStatus::rejected)
        << "set aside in parts";

    // Leaving out the amount means all that is left, here 30000, and the invoice takes this last
    // payment's day as its paid date.
    income.markPaid(invoice.id, day("2026-03-09"), now(2));
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::paid);
    EXPECT_EQ(income_books::invoice(books, invoice.id).paidDate, day("2026-03-09"));
    EXPECT_EQ(income.leftToPay(invoice.id), 0);
    ASSERT_EQ(income.parts(invoice.id).size(), 2U);
    EXPECT_EQ(income.parts(invoice.id)[1].totalMinor, 30000);
    // Lists payments by hand only. The matched payout of 30000 is missing, although it counts in
    // what is left to pay.
    EXPECT_EQ(
        income.handPayments(invoice.id),
        (std::vector<Income::HandPayment>{{day("2026-03-05"), 40000}, {day("2026-03-09"), 30000}}));

    // Marked unpaid: both payments by hand go, with their parts.
    income.markUnpaid(invoice.id, now(3));
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::sent);
    EXPECT_TRUE(income.handPayments(invoice.id).empty());
    EXPECT_TRUE(income.parts(invoice.id).empty());
    // The payout stays matched, so 70000 is left rather than 100000. At 300.00 of 1,000.00 it
    // doesn't pay the invoice, so it doesn't stand in the way of marking unpaid.
    EXPECT_EQ(income.leftToPay(invoice.id), 70000);

    // On the issue-date basis a payment in part books nothing; taken back
    // alone, it leaves the invoice as it was.
    Books issued;
    Income onIssue(issued.store());
    const auto other = wholeInvoice(issued, "F-10", 100000, 20000);
    // A payment by hand is remembered under either basis. Only the booking differs, so 75000 is
    // left although no part exists.
    onIssue.markPaid(other.id, day("2026-03-05"), now(), 25000);
    EXPECT_TRUE(onIssue.parts(other.id).empty());
    EXPECT_EQ(onIssue.leftToPay(other.id), 75000);
    // The invoice was never fully paid and is still open, yet the call isn't idle: it removes the
    // payment by hand.
    onIssue.markUnpaid(other.id, now(1));
    EXPECT_EQ(onIssue.leftToPay(other.id), 100000);
    EXPECT_EQ(income_books::invoice(issued, other.id).status, Status::sent);
}

// Each case takes away one thing a part is computed from. The change is made to a copy in memory,
// so the stored invoice and its document stay whole for the next case.
TEST(CashBasis, a_part_needs_a_document_total_and_currency) {
    Books books;
    const auto invoice = wholeInvoice(books, "F-7", 1000, 100);
    const struct {
        const char* name;
        std::function<void(IssuedInvoiceRecord&)> change;
    } cases[] = {
        {"no document", [](IssuedInvoiceRecord& i) { i.documentId.reset(); }},
        {"a document that is gone", [](IssuedInvoiceRecord& i) { i.documentId = "gone"; }},
        {"no total", [](IssuedInvoiceRecord& i) { i.totalMinor.reset(); }},
        {"a total of zero", [](IssuedInvoiceRecord& i) { i.totalMinor = 0; }},
        {"no currency", [](IssuedInvoiceRecord& i) { i.currency.reset(); }},
    };
    for (const auto& c : cases) {
        auto changed = invoice;
        c.change(changed);
        EXPECT_FALSE(bookPart(books, changed, 100, "2026-03-01", std::nullopt, now())) << c.name;
    }
    // The missing piece must be noticed before the first write: there is no part row, and the
    // whole document hasn't been set aside for a part that never came.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM invoice_part"), 0);
    EXPECT_EQ(books.document(*invoice.documentId).status, DocStatus::needsReview);
}

// Writes `cases` (one a line) to the part oracle and returns its answers.
std::vector<std::string> askPartOracle(const std::vector<std::string>& cases) {
    std::string inputPath =
        (std::filesystem::temp_directory_path() / "rz-part-oracle-XXXXXX").string();
    // `mkstemp` replaces the X's in place, so afterwards `inputPath` holds the real name. It also
    // creates the file, which keeps runs in parallel from sharing one; the descriptor is closed
    // because the stream below opens the file by name.
    const int fd = mkstemp(inputPath.data());
    if (fd < 0) {
        throw std::runtime_error("cannot create the oracle's input file");
    }
    close(fd);
    {
        // The stream lives in its own block so that it is flushed and closed before the script
        // reads the file. Without that, the last questions could still be in the buffer.
        std::ofstream input(inputPath);
        for (const auto& line : cases) {
            input << line << '\n';
        }
    }
    // The paths stand in single quotes so that a space in one doesn't split the shell command. The
    // questions arrive on the script's standard input.
    const std::string command = std::string("'") + RZ_PYTHON3 + "' '" + RZ_SOURCE_DIR +
                                "/tests/income/oracle/part_oracle.py' < '" + inputPath + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    std::size_t n = 0;
    // If `popen` failed, the loop is skipped and the status below becomes -1, so a script that
    // didn't start and one that exited with an error both end in the same exception.
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    const int status = pipe ? pclose(pipe) : -1;
    // Removed before the status is judged, so a failed run leaves no input file behind either.
    std::filesystem::remove(inputPath);
    if (status != 0) {
        throw std::runtime_error("the part oracle failed");
    }
    std::vector<std::string> answers;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(line);
    }
    return answers;
}

// VAT shares truncated per part, the net taking the rest, and percentages,
// from small amounts to products far beyond 64 bits, against Python.
TEST(CashBasis, part_shares_agree_with_python_decimal) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t amount;
        std::int64_t vat;
        std::int64_t total;
    };
    // In the first case 333 * 167 / 1000 is 55.611, so the VAT is 55 and the net 278. The next
    // ones vary rounding and sign. With three times the maximum the product needs about 126 bits
    // while the quotient still fits; `{max, 100, 1}` has a quotient that can't fit and must end as
    // an overflow.
    std::vector<Case> cases{
        {333, 167, 1000},
        {60000, 20000, 100000},
        {1, 1, 3},
        {2, 1, 3},
        {-333, 167, 1000},
        {333, -167, 1000},
        {333, 167, -1000},
        {0, 500, 1000},
        {1000, 0, 1000},
        {max, max, max},
        {max, max - 1, max},
        {max, 2, 3},
        {min, max, max},
        {min, min, min},
        {max, 100, 1},
        {max / 100, 1, 1},
        {123456789012345, 98765432109876, 987654321098765},
    };
    // The seed is fixed, so each run asks the same questions and a mismatch can be reproduced.
    std::mt19937_64 random(2026);
    for (int i = 0; i < 300; ++i) {
        const auto digits = [&](int most) {
            std::int64_t value = static_cast<std::int64_t>(random() % 1'000'000'000'000'000'000ULL);
            // The draw has up to 18 digits and is cut down to a random length. Starting at 3, the
            // loop divides 15 times and leaves at most 3 digits. Without it nearly all values
            // would be of the largest sizes, and small amounts would hardly be tried.
            for (int d = 1 + static_cast<int>(random() % most); d < 18; ++d) {
                value /= 10;
            }
            return (random() % 5 == 0 ? -1 : 1) * value;
        };
        // The total is the divisor, and `bookPart` returns nothing for zero, so zero is replaced
        // by 1 to keep the case about arithmetic. It is drawn before the other two; those are
        // evaluated left to right inside the braces, which keeps the sequence fixed.
        std::int64_t total = digits(18);
        if (total == 0) {
            total = 1;
        }
        cases.push_back({digits(18), digits(18), total});
    }

    Books books;
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    int n = 0;
    for (const auto& c : cases) {
        const std::string key = std::to_string(++n);
        // All cases share one `Books`, so each needs its own id and number. Each also gets its own
        // document below, because booking a part sets the document aside.
        auto invoice =
            IssuedInvoiceRecord::create("inv-" + key, books.entity, "P-" + key, Status::sent);
        invoice.documentId = books.add([](DocumentRecord&) {});
        invoice.currency = Currency::eur();
        invoice.totalMinor = c.total;
        invoice.vatMinor = c.vat;
        books.write([&](Connection& connection) { Record::insert(connection, invoice); });
        questions.push_back("part " + std::to_string(c.amount) + " " + std::to_string(c.vat) + " " +
                            std::to_string(c.total));
        try {
            const auto part = bookPart(books, invoice, c.amount, "2026-03-01", std::nullopt, now());
            if (!part) {
                ours.push_back("nothing");
                continue;
            }
            // Must hold whatever the rounding did, since the net is the amount less the VAT share.
            // Otherwise the parts wouldn't add up to what was paid.
            EXPECT_EQ(*part->netMinor + *part->vatMinor, c.amount);
            const std::string notes = *part->notes;
            // The percentage is found only in the note, so it is cut out between `: ` and ` %`.
            // For the second case the note reads `Payment 1 of invoice P-2: 60 % of it`, and the
            // line compared is `12000 48000 60`.
            const auto from = notes.find(": ") + 2;
            ours.push_back(std::to_string(*part->vatMinor) + " " + std::to_string(*part->netMinor) +
                           " " + notes.substr(from, notes.find(" %") - from));
        } catch (const MoneyError& error) {
            // Overflow is the one money error accepted, and Python must report it for the same
            // case. Another error case fails here even if the texts happen to agree.
            EXPECT_EQ(error.errorCase(), MoneyError::Case::overflow);
            ours.push_back("overflow");
        }
    }
    const auto answers = askPartOracle(questions);
    // Stops the test if a line is missing, since answers are paired with questions by position
    // alone and the loop would read past the end.
    ASSERT_EQ(answers.size(), questions.size());
    int mismatches = 0;
    // Ends after ten mismatches, as one wrong rule would otherwise report hundreds of cases.
    for (std::size_t i = 0; i < questions.size() && mismatches < 10; ++i) {
        if (answers[i] != ours[i]) {
            ++mismatches;
            ADD_FAILURE() << questions[i] << "\n  python: " << answers[i]
                          << "\n  ours:   " << ours[i];
        }
    }
}

// Payouts paying the total within half a percent (at least 100 minor units)
// keep an invoice from being marked unpaid; judged against Python, and never
// wrapped for totals at the ends of the 64-bit range.
TEST(CashBasis, marking_unpaid_is_refused_while_payouts_pay_the_total) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // Pairs of total and amount covered, chosen around the edge. Half a percent of 30000 is 150,
    // so 29850 is just enough and 29849 isn't. From 20000 down, the minimum of 100 decides. The
    // cases near `max` and `min` are those where a plain difference or a change of sign could
    // leave the 64-bit range.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{
        {30000, 30000},
        {30000, 29850},
        {30000, 29849},
        {10000, 9900},
        {10000, 9899},
        {19999, 19900},
        {20000, 19900},
        {20000, 19899},
        {-5000, -5100},
        {-5000, -5101},
        {max, max - max / 200},
        {max, max / 2},
        {min + 1, 0},
        {min, min},
        {1, -99},
        {1, -100},
    };
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    int n = 0;
    for (const auto& [total, covered] : cases) {
        // A new `Books` per case, because the invoice id is the same each time and a payout from
        // an earlier case would count as well.
        Books books;
        auto invoice = IssuedInvoiceRecord::create("inv", books.entity, "F-" + std::to_string(++n),
                                                   Status::paid);
        // The invoice has no document and no payment by hand, so only the payout rule decides the
        // outcome.
        invoice.currency = Currency::eur();
        invoice.totalMinor = total;
        invoice.paidDate = day("2026-03-01");
        books.write([&](Connection& connection) { Record::insert(connection, invoice); });
        matchPayout(books, invoice.id, covered);
        questions.push_back("unpaid " + std::to_string(total) + " " + std::to_string(covered));
        try {
            Income(books.store()).markUnpaid(invoice.id, now());
            EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::sent);
            ours.push_back("free");
        } catch (const Income::Failure& failure) {
            // A refusal names the payout in the way and leaves the invoice paid. The date in the
            // text is that of the payout `matchPayout` creates.
            EXPECT_EQ(failure,
                      Income::Failure::matched(invoice.number, "the Stripe payout of 2026-10-31"));
            EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::paid);
            ours.push_back("matched");
        }
    }
    const auto answers = askPartOracle(questions);
    ASSERT_EQ(answers.size(), questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i) {
        EXPECT_EQ(ours[i], answers[i]) << questions[i];
    }
    // Four answers are also fixed here by value. Comparing the two sides alone would pass if the
    // script and the code shared the same mistake at the edge.
    EXPECT_EQ(answers[1], "matched"); // 29,850 of 30,000: tolerance 150
    EXPECT_EQ(answers[2], "free");
    EXPECT_EQ(answers[3], "matched"); // 9,900 of 10,000: tolerance 100
    EXPECT_EQ(answers[4], "free");
}

TEST(CashBasis, an_unpaid_invoice_is_left_alone_unless_a_payout_pays_it) {
    Books books;
    Income income(books.store());
    const auto invoice = wholeInvoice(books, "F-7", 1000, 100);
    const auto events = books.events().size();
    income.markUnpaid(invoice.id, now());
    // With no payment to take back the call does nothing: the whole record is equal and no event
    // is written.
    EXPECT_EQ(income_books::invoice(books, invoice.id), invoice);
    EXPECT_EQ(books.events().size(), events);
    // 10 of 1000 is far from paying the total, yet the call is refused. This invoice is open and
    // has no payment by hand to take back, only the payout, which has to be unmatched instead.
    matchPayout(books, invoice.id, 10);
    EXPECT_EQ(failureOf([&] { income.markUnpaid(invoice.id, now()); }),
              Income::Failure::matched("F-7", "the Stripe payout of 2026-10-31"));
    EXPECT_EQ(failureOf([&] { income.markUnpaid("nothing", now()); }), Income::Failure::notFound());
}

// The whole entry booked on the day it was paid goes back to review as a
// copy when the payment is taken back; the entry stays as a void.
TEST(CashBasis, marking_unpaid_voids_the_entry_booked_on_the_payment) {
    Books books;
    paidDateBasis(books);
    Income income(books.store());
    const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
    const auto whole = *invoice.documentId;
    income.markPaid(invoice.id, day("2026-03-05"), now(1));
    const auto booked =
        books.ledger().approve(whole, DocumentRecord::ApprovedBy::user, {}, today, now(2));
    EXPECT_EQ(books.period(booked.periodId).startDate, day("2026-03-01"));
    const auto number = booked.ledgerNo;

    income.markUnpaid(invoice.id, now(3));
    const auto after = income_books::invoice(books, invoice.id);
    EXPECT_EQ(after.status, Status::sent);
    EXPECT_FALSE(after.paidDate);
    // The approved entry can't go back to review itself, so the invoice now points to a new
    // document. The test stops here if it doesn't, as the checks below would compare the entry
    // with itself.
    ASSERT_NE(after.documentId, whole);

    const auto voided = books.document(whole);
    EXPECT_EQ(voided.status, DocStatus::rejected);
    // The void keeps its ledger number, so the number stays taken and the later approval has to
    // get another.
    EXPECT_EQ(voided.ledgerNo, number);
    EXPECT_TRUE(voided.isVoid());

    const auto copy = books.document(*after.documentId);
    EXPECT_EQ(copy.status, DocStatus::needsReview);
    // The copy must carry nothing that approval gave the entry, neither number, period, approval
    // time nor frozen values. Approving it again then fixes them anew for the new payment day.
    EXPECT_FALSE(copy.ledgerNo);
    EXPECT_FALSE(copy.periodId);
    EXPECT_FALSE(copy.approvedAt);
    EXPECT_FALSE(copy.frozen);
    EXPECT_EQ(copy.reviewReasonsJson, "[]");
    EXPECT_EQ(copy.createdAt, now(3));
    EXPECT_EQ(copy.total(), voided.total());
    EXPECT_EQ(copy.originalPath, voided.originalPath);
    EXPECT_EQ(copy.docNumber, "F-7");
    EXPECT_EQ(copy.counterpartyName, "Nordlicht");
    // Columns beyond the record's go with the copy too.
    EXPECT_EQ(books.value<std::string>("SELECT searchable_path || ' ' || language FROM document "
                                       "WHERE id = ?",
                                       {copy.id}),
              "derived/x/searchable.pdf fr");
    // Only the current fields, under new ids.
    EXPECT_EQ(books.value<std::string>(
                  "SELECT group_concat(name || '=' || value_text || ':' || length(id), ' ') FROM "
                  "field WHERE document_id = ?",
                  {copy.id}),
              "total=new:32");
    EXPECT_EQ(originsOf(books, copy.id), "attachment:1:originals/2026/F-7.pdf:-");
    // Index 5 is the text column, because the document id comes first in the row.
    EXPECT_EQ(indexRow(books, copy.id)[5], "Invoice text");

    const auto events = books.events();
    // Guards the counting back from the end below. The events must come in the order void, copy,
    // invoice, the last two naming the copy.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 3].summary,
              "Voided " + number + ": invoice F-7 marked unpaid");
    EXPECT_EQ(events[events.size() - 3].kind, EventRecord::Kind::voided);
    EXPECT_EQ(events[events.size() - 2].summary,
              "Back in review from " + number + ": booked again when it's paid");
    EXPECT_EQ(events[events.size() - 2].documentId, copy.id);
    EXPECT_EQ(events.back().summary, "Invoice F-7 marked unpaid");
    EXPECT_EQ(events.back().documentId, copy.id);

    // Paid again later, the copy is what the approval books.
    income.markPaid(invoice.id, day("2026-03-20"), now(4));
    const auto again =
        books.ledger().approve(copy.id, DocumentRecord::ApprovedBy::user, {}, today, now(5));
    EXPECT_NE(again.ledgerNo, number);
}

TEST(CashBasis, an_entry_in_a_closed_period_refuses_and_one_booked_otherwise_stays) {
    {
        Books books;
        paidDateBasis(books);
        Income income(books.store());
        const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
        income.markPaid(invoice.id, day("2026-03-05"), now(1));
        auto ledger = books.ledger();
        const auto booked = ledger.approve(*invoice.documentId, DocumentRecord::ApprovedBy::user,
                                           {}, today, now(2));
        // Closing the period of the payment makes its entry unchangeable, so the void that marking
        // unpaid needs can't be made.
        ledger.close(booked.periodId, today, true, now(3));
        const auto events = books.events().size();
        EXPECT_EQ(failureOf([&] { income.markUnpaid(invoice.id, now(4)); }),
                  Income::Failure::closed("March 2026"));
        EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::paid);
        EXPECT_EQ(books.document(*invoice.documentId).status, DocStatus::approved);
        // The whole document and the one its origin was merged from. A third would be a copy left
        // behind by a refused call.
        EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document"), 2);
        EXPECT_EQ(books.events().size(), events);
    }
    {
        // Approved under the issue-date basis, in February; the basis changed since.
        Books books;
        Income income(books.store());
        const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
        // Approved before the basis changes and before the payment, so the entry doesn't come from
        // the payment and taking the payment back must not void it.
        books.ledger().approve(*invoice.documentId, DocumentRecord::ApprovedBy::user, {}, today,
                               now(1));
        paidDateBasis(books);
        income.markPaid(invoice.id, day("2026-03-05"), now(2));
        const auto before = books.document(*invoice.documentId);
        income.markUnpaid(invoice.id, now(3));
        // The document is equal in each field and the invoice keeps pointing to it. Only the
        // invoice's status goes back.
        EXPECT_EQ(books.document(*invoice.documentId), before);
        EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::sent);
        EXPECT_EQ(income_books::invoice(books, invoice.id).documentId, invoice.documentId);
    }
}

TEST(CashBasis, payments_taken_back_withdraw_their_parts_and_the_last_restores_the_whole) {
    Books books;
    paidDateBasis(books);
    Income income(books.store());
    const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
    const auto whole = *invoice.documentId;
    const auto first = payoutPart(books, invoice, 40000, "2026-02-28", now(1));
    income.markPaid(invoice.id, day("2026-03-05"), now(2));
    // Parts are ordered by payment day, so index 1 is the payment of 5 March, after the payout's
    // part of 28 February.
    const auto handPart = income.parts(invoice.id).at(1);
    // The first part is booked; the payment by hand is still in review.
    const auto booked =
        books.ledger().approve(first.id, DocumentRecord::ApprovedBy::user, {}, today, now(3));

    // 400.00 of 1,000.00 by payouts is no full payment: the hand part goes.
    income.markUnpaid(invoice.id, now(4));
    // A part still in review has no ledger number to preserve, so it is simply rejected, with no
    // void entry. The booked part of the payout isn't touched.
    EXPECT_EQ(books.document(handPart.id).status, DocStatus::rejected);
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::sent);
    EXPECT_EQ(income.parts(invoice.id), (std::vector{books.document(first.id)}));
    // One part is still booked, so the whole document must stay aside. Bringing it back now would
    // book the 400.00 twice.
    EXPECT_TRUE(Income::isInParts(books.document(whole)));
    auto texts = summaries(books);
    EXPECT_EQ(texts[texts.size() - 2], "Withdrawn from review: invoice F-7 marked unpaid");
    EXPECT_EQ(texts.back(), "Invoice F-7 marked unpaid");

    // The payout unmatched: its booked part becomes a void, and the whole
    // document returns to review with its other reasons.
    auto current = income_books::invoice(books, invoice.id);
    const auto payout = books.value<std::string>(
        "SELECT payout_id FROM invoice_part WHERE document_id = ?", {first.id});
    // The part is taken back first and the whole document restored after it, since the whole may
    // return only when no payment is booked on its own. `current` was read again because marking
    // unpaid had changed the stored invoice.
    books.write([&](Connection& connection) {
        income.takeBackPayment(current, payout, now(5), connection);
        Income::restoreWhole(current, now(5), connection);
    });
    const auto voided = books.document(first.id);
    EXPECT_EQ(voided.status, DocStatus::rejected);
    EXPECT_EQ(voided.ledgerNo, booked.ledgerNo);
    const auto restored = books.document(whole);
    EXPECT_EQ(restored.status, DocStatus::needsReview);
    // Only the set-aside reason is removed. The one that was there before the first part is still
    // open and has to be dealt with in review.
    EXPECT_EQ(restored.reviewReasonsJson,
              R"([{"code":"LOW_CONFIDENCE","text":"Check the total"}])");
    texts = summaries(books);
    EXPECT_EQ(texts[texts.size() - 2],
              "Voided " + booked.ledgerNo + ": invoice F-7 unmatched from a payout");
    EXPECT_EQ(texts.back(),
              "Back in review: no payment of invoice F-7 is booked on its own any more");
    EXPECT_TRUE(income.parts(invoice.id).empty());

    // Numbers of payments are never reused.
    const auto third = payoutPart(books, current, 10000, "2026-04-02", now(6));
    // The first two payments are both gone, one voided and one withdrawn, yet this one is number
    // 3. Counting the remaining parts would give 1 and repeat a note already in the ledger. 10000
    // of 100000 makes the 10 %.
    EXPECT_EQ(third.notes, "Payment 3 of invoice F-7: 10 % of it, paid on 2026-04-02.");
}

TEST(CashBasis, a_booked_part_in_a_closed_period_cannot_be_taken_back) {
    Books books;
    paidDateBasis(books);
    Income income(books.store());
    const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
    const auto first = payoutPart(books, invoice, 40000, "2026-02-28", now(1));
    income.markPaid(invoice.id, day("2026-03-05"), now(2));
    auto ledger = books.ledger();
    // Both parts are approved, but only the March period of the payment by hand is closed. The
    // payout's part lies in February, which stays open, so the refusal comes from the part that
    // marking unpaid would have to void.
    for (const auto& part : income.parts(invoice.id)) {
        const auto booked =
            ledger.approve(part.id, DocumentRecord::ApprovedBy::user, {}, today, now(3));
        if (part.id != first.id) {
            ledger.close(booked.periodId, today, true, now(4));
        }
    }
    const auto events = books.events().size();
    EXPECT_EQ(failureOf([&] { income.markUnpaid(invoice.id, now(5)); }),
              Income::Failure::closed("March 2026"));
    // The refusal leaves both parts, the paid status and the number of events as they were, so no
    // half of the change remains.
    EXPECT_EQ(income.parts(invoice.id).size(), 2u);
    EXPECT_EQ(income_books::invoice(books, invoice.id).status, Status::paid);
    EXPECT_EQ(books.events().size(), events);
}

// The documents are built in memory and never stored, as `isInParts` judges the record alone.
// After the first, each check breaks one of its conditions.
TEST(CashBasis, in_parts_means_set_aside_without_a_number_with_its_reason) {
    const auto document = [](DocStatus status, std::optional<std::string> ledgerNo,
                             std::string reasons) {
        auto row = DocumentRecord::create("d", "e", DocumentRecord::Kind::invoice,
                                          DocumentRecord::OriginKind::issued, now(), now());
        row.status = status;
        row.ledgerNo = std::move(ledgerNo);
        row.reviewReasonsJson = std::move(reasons);
        return row;
    };
    const std::string reason = "[" + paidInPartsReason + "]";
    EXPECT_TRUE(Income::isInParts(document(DocStatus::rejected, std::nullopt, reason)));
    // With a ledger number a rejected document is a voided entry, even if it carries the reason.
    EXPECT_FALSE(Income::isInParts(document(DocStatus::rejected, "2026-03-001", reason)));
    EXPECT_FALSE(Income::isInParts(document(DocStatus::needsReview, std::nullopt, reason)));
    EXPECT_FALSE(Income::isInParts(document(DocStatus::rejected, std::nullopt, "[]")));
    // Reasons that can't be parsed as JSON count as not containing the reason; they don't throw.
    EXPECT_FALSE(Income::isInParts(document(DocStatus::rejected, std::nullopt, "{oops")));
}

TEST(CashBasis, parts_are_listed_by_payment_day_then_creation) {
    Books books;
    paidDateBasis(books);
    Income income(books.store());
    const auto invoice = wholeInvoice(books, "F-7", 100000, 20000);
    // Created in another order than paid, with two on the same day, so neither creation order
    // alone nor payment day alone gives the expected list.
    const auto late = payoutPart(books, invoice, 100, "2026-03-09", now(1));
    const auto early = payoutPart(books, invoice, 200, "2026-03-01", now(2));
    const auto sameDayLater = payoutPart(books, invoice, 300, "2026-03-01", now(3));
    const auto withdrawn = payoutPart(books, invoice, 400, "2026-02-01", now(4));
    books.write([&](Connection& connection) {
        // This part has the earliest payment day and would come first if it were still listed.
        // Dropping it again, or dropping an unknown id, must be harmless.
        Income::dropPart(withdrawn.id, "a test", now(5), connection);
        Income::dropPart(withdrawn.id, "again", now(6), connection); // already rejected
        Income::dropPart("nothing", "gone", now(6), connection);
    });
    std::vector<std::string> ids;
    for (const auto& part : income.parts(invoice.id)) {
        ids.push_back(part.id);
    }
    EXPECT_EQ(ids, (std::vector{early.id, sameDayLater.id, late.id}));
    // The last event is still that of the first drop, which shows that the two calls after it
    // wrote none.
    EXPECT_EQ(summaries(books).back(), "Withdrawn from review: a test");
}

} // namespace cash_basis_test
} // namespace rz
