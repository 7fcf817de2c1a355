/*
 * Checks how the ledger approves a document: it must be complete, gets a booking day, lands in a
 * period, takes that period's next number, is converted to the business's base currency and leaves
 * an event behind. Each test builds its own Books, shapes documents and settings in it, calls
 * approve and then reads the rows back. Refusals come as a LedgerError, and obstacle tells the
 * same reasons beforehand, apart from the choice of period for a late document. The later tests
 * compare the ledger's number order in C++ with the SQL used for the same order, and check that an
 * approval is undone with its caller's transaction.
 */
#include "LedgerBooks.h"
#include "core/InterfaceAmounts.h"
#include "core/MoneyFormat.h"
#include "ledger/LedgerOrderFunction.h"
#include "records/DatabaseError.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/RateRecord.h"
#include "records/Schema.h"
#include "records/VATTreatment.h"
#include "records/VendorRecord.h"

#include <gtest/gtest.h>
#include <numeric>

namespace rz {
namespace approval_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::ledgerErrorOf;
using ledger_books::now;
using Case = LedgerError::Case;
using ApprovedBy = DocumentRecord::ApprovedBy;

// The day taken as today unless a test passes another. It makes November 2026 the current period,
// so that October can be closed and its documents become late.
const LocalDate november20 = day("2026-11-20");

// Approves as the user at a fixed time. Leaving `late` empty means no choice was made, so the
// business setting decides about late documents.
Approval approve(Books& books, const std::string& id, std::optional<LateChoice> late = {},
                 LocalDate today = november20) {
    return books.ledger().approve(id, ApprovedBy::user, late, today, now());
}

// A period row of the business as the ledger would have left it.
std::string storedPeriod(Books& books, std::string_view start, std::string_view end,
                         PeriodRecord::Status status, std::int64_t lastSeq = 0) {
    // The id is built from the start day, so two periods with the same start cannot be stored in
    // one Books. A lastSeq of 42 means the next regular number would be 43.
    const auto period =
        PeriodRecord::create("period-" + std::string(start), books.entity,
                             PeriodRecord::Kind::month, day(start), day(end), status, lastSeq, 0);
    books.write([&](Connection& connection) { Record::insert(connection, period); });
    return period.id;
}

// The rate is what one unit of `from` is worth in `to`, kept as decimal text: with "0.9" from USD
// to EUR, 1000 cents become 900.
void storeRate(Books& books, Currency from, Currency to, std::string_view date,
               std::string_view value, ExchangeRate::Source source) {
    books.write([&](Connection& connection) {
        Record::insert(connection,
                       RateRecord{from, to, day(date), std::string(value), source, std::nullopt});
    });
}

// Three digits are a minimum width and not a limit, so the number after 999 is 1000 and is not cut
// or wrapped.
TEST(Approval, numbers_count_up_within_their_period_with_three_digits_at_least) {
    Books books;
    std::vector<std::string> numbers;
    for (int i = 0; i < 10; ++i) {
        numbers.push_back(approve(books, books.receipt("2026-10-15", 1200)).ledgerNo);
    }
    EXPECT_EQ(numbers[0], "2026-10-001");
    EXPECT_EQ(numbers[8], "2026-10-009");
    EXPECT_EQ(numbers[9], "2026-10-010");
    // Moves the only period's counter close to the edge instead of approving a thousand documents.
    // The next approval takes 998 + 1.
    books.sql("UPDATE period SET last_seq = 998");
    EXPECT_EQ(approve(books, books.receipt("2026-10-15", 100)).ledgerNo, "2026-10-999");
    EXPECT_EQ(approve(books, books.receipt("2026-10-31", 100)).ledgerNo, "2026-10-1000");
    // One day later is another period with its own counter, which starts at 1 although October has
    // reached 1000.
    EXPECT_EQ(approve(books, books.receipt("2026-11-01", 100)).ledgerNo, "2026-11-001");
}

TEST(Approval, a_quarter_is_numbered_after_the_month_it_starts_in) {
    Books books(Currency::eur(), 4);
    books.setting("period_kind", "\"quarter\"");
    // The February document falls in the quarter from January to March, so its number carries
    // 2026-01 and not its own month.
    const auto approval = approve(books, books.receipt("2026-02-10", 100));
    EXPECT_EQ(approval.ledgerNo, "2026-01-001");
    const auto period = books.period(approval.periodId);
    EXPECT_EQ(period.kind, PeriodRecord::Kind::quarter);
    EXPECT_EQ(period.endDate, day("2026-03-31"));
}

// Every row starts from the same complete document, €12.00 dated 15 October, and its `shape` then
// spoils it. A refusal must name exactly what is wrong, and must neither use up a number nor write
// an event.
TEST(Approval, incomplete_documents_are_refused_and_leave_nothing_behind) {
    const struct {
        std::string name;
        std::function<void(DocumentRecord&)> shape;
        DocumentRecord::Kind kind;
        LedgerError expected;
        // Left empty where the wording is already checked by another row; the error itself is
        // compared in every case.
        std::string sentence;
    } cases[] = {
        {"net and VAT not making the total",
         [](DocumentRecord& d) { d.netMinor = 1000, d.vatMinor = 200, d.totalMinor = 1201; },
         DocumentRecord::Kind::receipt, LedgerError::totalsDontAddUp("€10.00", "€2.00", "€12.01"),
         "Net €10.00 plus VAT €2.00 doesn't make the total €12.01. Fix one of them first."},
        {"a cash rounding that does not explain the gap",
         [](DocumentRecord& d) {
             // 106.10 + 6.37 is 112.47, two cents above the total. A rounding of +0.02 moves the
             // sum to 112.49, further away, so the sign of the rounding matters and the document
             // is refused.
             d.netMinor = 10610, d.vatMinor = 637, d.totalMinor = 11245, d.roundingMinor = 2;
         },
         DocumentRecord::Kind::receipt, LedgerError::totalsDontAddUp("€106.10", "€6.37", "€112.45"),
         ""},
        {"a sum past 64 bits",
         [](DocumentRecord& d) {
             // INT64_MAX + 1 would wrap round to INT64_MIN, which is exactly the total given here.
             // A plain wrapped addition would therefore accept these amounts, so the sum has to be
             // checked for overflow.
             d.netMinor = INT64_MAX, d.vatMinor = 1, d.totalMinor = INT64_MIN;
         },
         DocumentRecord::Kind::invoice,
         LedgerError::totalsDontAddUp(Interface::amount(Money{INT64_MAX, Currency::eur()}),
                                      "€0.01",
                                      Interface::amount(Money{INT64_MIN, Currency::eur()})),
         ""},
        {"no total", [](DocumentRecord& d) { d.totalMinor.reset(); }, DocumentRecord::Kind::receipt,
         LedgerError::missingTotal(), "Fill in the total first."},
        {"no currency", [](DocumentRecord& d) { d.currency.reset(); },
         DocumentRecord::Kind::creditNote, LedgerError::missingCurrency(),
         "Choose the currency first."},
        {"no kind decided, whatever it holds", [](DocumentRecord&) {},
         DocumentRecord::Kind::unknown, LedgerError::kindUndecided(),
         "Choose what kind of document this is first."},
        {"a contract's amounts without their currency",
         [](DocumentRecord& d) { d.currency.reset(); }, DocumentRecord::Kind::contract,
         LedgerError::missingCurrency(), ""},
        {"VAT charged, its treatment not decided",
         [](DocumentRecord& d) { d.netMinor = 1000, d.vatMinor = 200; },
         DocumentRecord::Kind::invoice, LedgerError::vatTreatmentUndecided(),
         "Choose how its VAT is treated first."},
        {"VAT charged, its treatment left at not decided",
         [](DocumentRecord& d) {
             // A treatment stored as unknown counts the same as no treatment at all once VAT is
             // charged.
             d.netMinor = 1000, d.vatMinor = 200, d.vatTreatment = VATTreatment::unknown;
         },
         DocumentRecord::Kind::receipt, LedgerError::vatTreatmentUndecided(), ""},
        {"an invoice the business issued, its VAT not given",
         [](DocumentRecord& d) { d.originKind = DocumentRecord::OriginKind::issued; },
         DocumentRecord::Kind::invoice, LedgerError::vatNotGiven(),
         "Enter the VAT of this invoice first (0 when it charges none)."},
        {"no date", [](DocumentRecord& d) { d.docDate.reset(); }, DocumentRecord::Kind::payout,
         LedgerError::missingDate(), "Fill in the date first."},
        {"already approved",
         [](DocumentRecord& d) {
             // An approved document carries a number and a period, so both are filled in; the
             // period "p" is stored before the document is added.
             d.status = DocumentRecord::Status::approved, d.ledgerNo = "X-1", d.periodId = "p";
         },
         DocumentRecord::Kind::receipt, LedgerError::notInReview("approved"),
         "Only documents in Needs review can be approved; this one is approved."},
        {"rejected", [](DocumentRecord& d) { d.status = DocumentRecord::Status::rejected; },
         DocumentRecord::Kind::receipt, LedgerError::notInReview("rejected"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Books books;
        // Registered for VAT: an issued invoice must give its VAT.
        books.sql("UPDATE entity SET vat_scheme = '{}'");
        // storedPeriod derives the id from the start day, so the row is renamed afterwards to the
        // "p" that this case's document refers to.
        if (c.name == "already approved") {
            storedPeriod(books, "2026-01-01", "2026-01-31", PeriodRecord::Status::open);
            books.sql("UPDATE period SET id = 'p'");
        }
        const auto id = books.add(
            [&](DocumentRecord& document) {
                document.docDate = day("2026-10-15");
                document.currency = Currency::eur();
                document.totalMinor = 1200;
                // Runs after the complete values are set, so that a case can clear or replace any
                // of them.
                c.shape(document);
            },
            c.kind);
        // What stands in the way is told without approving; the approval
        // then refuses for the same reason.
        EXPECT_EQ(books.read([&](Connection& db) { return books.ledger().obstacle(id, db); }),
                  c.expected);
        const auto error = ledgerErrorOf([&] { approve(books, id); });
        EXPECT_EQ(error, c.expected);
        if (!c.sentence.empty()) {
            EXPECT_EQ(error.description(), c.sentence);
        }
        EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM event"), 0);
        // A period row may exist, as in the already approved case, but none may have handed out a
        // number.
        EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM period WHERE last_seq > 0"), 0);
    }
    Books books;
    EXPECT_EQ(ledgerErrorOf([&] { approve(books, "nowhere"); }), LedgerError::documentNotFound());
}

// A total read beside no currency waits in its field row and shows for
// review: the refusal asks for the currency, which is what is missing. With
// nothing read, the total is asked for.
TEST(Approval, a_total_read_without_its_currency_is_refused_for_its_currency) {
    Books books;
    // Both documents get this same shape, with neither total nor currency, so the field row added
    // to the first one is the only difference between the two refusals.
    const auto shape = [](DocumentRecord& d) {
        d.docDate = day("2026-10-15");
        d.totalMinor.reset();
        d.currency.reset();
    };
    const auto read = books.add(shape, DocumentRecord::Kind::receipt);
    // The amount is kept only as text in the field row; the document's own total stays empty.
    books.sql("INSERT INTO field (id, document_id, name, value_text, confidence, method, "
              "created_at) VALUES ('f1', ?1, 'total', '56.02', 0.97, 'parser', "
              "'2026-10-15T00:00:00Z')",
              {read});
    EXPECT_EQ(books.read([&](Connection& db) { return books.ledger().obstacle(read, db); }),
              LedgerError::missingCurrency());
    const auto error = ledgerErrorOf([&] { approve(books, read); });
    EXPECT_EQ(error, LedgerError::missingCurrency());
    EXPECT_EQ(error.description(), "Choose the currency first.");
    const auto unread = books.add(shape, DocumentRecord::Kind::receipt);
    EXPECT_EQ(ledgerErrorOf([&] { approve(books, unread); }), LedgerError::missingTotal());
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM period WHERE last_seq > 0"), 0);
}

TEST(Approval, documents_without_money_need_only_a_date_and_partial_amounts_pass) {
    Books books;
    const auto contract = books.add(
        [](DocumentRecord& d) {
            d.docDate = day("2026-10-03");
            d.counterpartyName = "Client SA";
        },
        DocumentRecord::Kind::contract);
    // No amounts means nothing to convert, so totalBase is empty. The approval still takes a
    // regular number and still records the base currency on the document.
    const auto approval = approve(books, contract);
    EXPECT_EQ(approval.ledgerNo, "2026-10-001");
    EXPECT_FALSE(approval.totalBase);
    const auto stored = books.document(contract);
    EXPECT_FALSE(stored.totalBaseMinor);
    EXPECT_EQ(stored.baseCurrency, Currency::eur());

    // Without the net, net and VAT are not compared with the total.
    const auto receipt = books.receipt("2026-10-04", 1201, Currency::eur(), std::nullopt, 200);
    // A VAT of 200 beside a total of 1201 says nothing wrong by itself: with the net missing there
    // is no sum to compare, and the total is booked as it stands.
    EXPECT_EQ(approve(books, receipt).totalBase, (Money{1201, Currency::eur()}));
}

TEST(Approval, a_receipt_is_approved_as_printed_when_its_cash_rounding_explains_the_total) {
    Books books;
    // 106.10 + 6.37 = 112.47, "Rounding -0.02", 112.45 paid.
    const auto rounded = books.receipt("2026-10-04", 11245, Currency::eur(), 10610, 637);
    // The receipt is first added without a rounding, so the rounding is written straight into its
    // row before the approval.
    books.write([&](Connection& connection) {
        connection.execute("UPDATE document SET rounding_minor = -2 WHERE id = ?", {rounded});
    });
    EXPECT_EQ(approve(books, rounded).totalBase, (Money{11245, Currency::eur()}));
    const auto stored = books.document(rounded);
    // The rounding is not spread over the other figures: net and VAT keep their printed amounts in
    // the base currency, and the two cents remain in their own column.
    EXPECT_EQ(stored.netBaseMinor, 10610);
    EXPECT_EQ(stored.vatBaseMinor, 637);
    EXPECT_EQ(stored.roundingMinor, -2);
    // A figure corrected so that net and VAT make the total on their own
    // still passes: the rounding is no longer needed, never in the way.
    const auto corrected = books.receipt("2026-10-05", 11247, Currency::eur(), 10610, 637);
    // Here 106.10 + 6.37 already gives 112.47. Applying the -0.02 regardless would give 112.45 and
    // refuse the document, so either sum, with or without the rounding, must be enough.
    books.write([&](Connection& connection) {
        connection.execute("UPDATE document SET rounding_minor = -2 WHERE id = ?", {corrected});
    });
    EXPECT_EQ(approve(books, corrected).totalBase, (Money{11247, Currency::eur()}));
}

TEST(Approval, writes_the_document_the_vendor_and_the_event) {
    Books books;
    books.write([&](Connection& connection) {
        Record::insert(connection, VendorRecord::create("v1", books.entity, "ACME", "FR",
                                                        std::nullopt, std::nullopt));
    });
    const auto id = books.add([](DocumentRecord& d) {
        d.docDate = day("2026-10-15");
        d.currency = Currency::eur();
        d.totalMinor = 123456;
        d.vendorId = "v1";
        // A reason to review is put on the document so that the approval has something to clear
        // and to record in its event.
        d.reviewReasonsJson = R"([{"code":"LOW_CONFIDENCE","text":"Check the total."}])";
    });
    // Calls the ledger directly, since the helper approves as the user and at another time. The
    // distinct now(5) shows which timestamps the approval itself wrote.
    const auto approval =
        books.ledger().approve(id, ApprovedBy::auto_, std::nullopt, november20, now(5));
    // The period's id is not known beforehand, so it is compared with itself; the other members
    // are real checks. Nothing was converted, so the amount absorbed into the VAT is absent, not
    // zero.
    EXPECT_EQ(approval, (Approval{"2026-10-001", approval.periodId, false,
                                  Money{123456, Currency::eur()}, std::nullopt, id}));
    const auto document = books.document(id);
    EXPECT_EQ(document.status, DocumentRecord::Status::approved);
    EXPECT_EQ(document.approvedBy, ApprovedBy::auto_);
    EXPECT_EQ(document.approvedAt, now(5));
    EXPECT_EQ(document.updatedAt, now(5));
    EXPECT_EQ(document.reviewReasonsJson, "[]");
    EXPECT_EQ(document.totalBaseMinor, 123456);
    EXPECT_FALSE(document.rateToBase);

    const auto vendor = *books.read([](Connection& connection) {
        return Record::fetchOne<VendorRecord>(connection, {std::string("v1")});
    });
    // Approval is what counts a vendor as seen: the first one sets the count to 1 and both days to
    // the time of approval.
    EXPECT_EQ(vendor.seenCount, 1);
    EXPECT_EQ(vendor.firstSeen, now(5));
    EXPECT_EQ(vendor.lastSeen, now(5));

    const auto events = books.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventRecord::Kind::approved);
    EXPECT_EQ(events[0].documentId, id);
    EXPECT_EQ(events[0].summary, "Approved as 2026-10-001 · ACME · €1,234.56");
    // The reasons it cleared, for an undo to give back.
    EXPECT_EQ(events[0].detailsJson,
              R"({"cleared_reasons":[{"code":"LOW_CONFIDENCE","text":"Check the total."}]})");

    // These two documents name no vendor. The event's summary then falls back to the
    // counterparty's name, and to "Unknown" when that is missing too. Without a total the amount
    // is left out of the summary.
    const auto counterparty = books.add(
        [](DocumentRecord& d) {
            d.docDate = day("2026-10-16");
            d.counterpartyName = "Client SA";
        },
        DocumentRecord::Kind::statement);
    approve(books, counterparty);
    approve(books, books.add([](DocumentRecord& d) { d.docDate = day("2026-10-17"); },
                             DocumentRecord::Kind::other));
    EXPECT_EQ(books.events()[1].summary, "Approved as 2026-10-002 · Client SA");
    EXPECT_EQ(books.events()[2].summary, "Approved as 2026-10-003 · Unknown");
}

// A choice given with the approval wins over the setting in both directions. Only "ask" without a
// choice is refused, and then the error names the closed month for the question to the user.
TEST(Approval, late_documents_follow_the_choice_or_else_the_business_setting) {
    const struct {
        std::string setting;
        std::optional<LateChoice> choice;
        std::string number; // empty when the approval is refused
    } cases[] = {
        {"ask", std::nullopt, ""},
        {"ask", LateChoice::supplement, "2026-10-S001"},
        {"ask", LateChoice::currentPeriod, "2026-11-001"},
        {"supplement", std::nullopt, "2026-10-S001"},
        {"supplement", LateChoice::currentPeriod, "2026-11-001"},
        {"current_period", std::nullopt, "2026-11-001"},
        {"current_period", LateChoice::supplement, "2026-10-S001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting + (c.choice ? " with a choice" : " without a choice"));
        Books books;
        books.setting("late_documents", "\"" + c.setting + "\"");
        // October is closed after 42 numbers. Supplements count on their own, so the first is S001
        // and not S043, and lastSeq must still be 42 whichever way the document goes.
        const auto october =
            storedPeriod(books, "2026-10-01", "2026-10-31", PeriodRecord::Status::closed, 42);
        const auto id = books.receipt("2026-10-15", 100);
        if (c.number.empty()) {
            const auto error = ledgerErrorOf([&] { approve(books, id, c.choice); });
            EXPECT_EQ(error, LedgerError::lateDocumentNeedsChoice("October 2026"));
            EXPECT_EQ(error.description(), "October 2026 is closed. Book this as a supplement to "
                                           "October 2026, or in the current period?");
            // A refused approval has no result to check, so the rest of the loop is for the booked
            // cases.
            continue;
        }
        const auto approval = approve(books, id, c.choice);
        EXPECT_EQ(approval.ledgerNo, c.number);
        // The S before the sequence marks a supplement, so the expected number also tells which
        // period and which counter should have been used.
        const bool supplement = c.number.find("-S") != std::string::npos;
        EXPECT_EQ(approval.isSupplement, supplement);
        EXPECT_EQ(approval.periodId == october, supplement);
        EXPECT_EQ(books.period(october).lastSeq, 42);
        EXPECT_EQ(books.period(october).supplementSeq, supplement ? 1 : 0);
        const auto document = books.document(id);
        EXPECT_FALSE(document.frozen);
        // Only a document moved to the current period gets a review reason, because its date no
        // longer matches the period it is booked in. A supplement stays with its own month and
        // needs none.
        EXPECT_EQ(document.reviewReasonsJson,
                  supplement ? "[]"
                             : R"([{"code":"LATE_DOCUMENT","text":"Dated in a closed period; )"
                               R"(booked in the current one."}])");
    }
}

TEST(Approval, a_late_document_finds_no_place_when_todays_period_is_closed_too) {
    Books books;
    books.setting("late_documents", "\"current_period\"");
    storedPeriod(books, "2026-10-01", "2026-10-31", PeriodRecord::Status::closed, 3);
    storedPeriod(books, "2026-11-01", "2026-11-30", PeriodRecord::Status::closed);
    // The 15 October receipt is sent on to the period of 20 November, which is closed as well. The
    // error names November, the period that could not take it, and not October.
    const auto error = ledgerErrorOf([&] { approve(books, books.receipt("2026-10-15", 100)); });
    EXPECT_EQ(error, LedgerError::periodClosed("November 2026"));
    // A choice given for a document of an open period changes nothing.
    EXPECT_EQ(approve(books, books.receipt("2026-09-15", 100), LateChoice::supplement).ledgerNo,
              "2026-09-001");
}

TEST(Approval, foreign_amounts_are_converted_with_the_rounding_remainder_in_the_vat) {
    const auto usd = Currency::usd();
    const struct {
        std::string name;
        std::optional<std::int64_t> net, vat, total;
        std::function<void(Books&)> rates;
        std::function<void(DocumentRecord&)> shape;
        std::optional<std::int64_t> netBase, vatBase, totalBase;
        // The amount added to the converted VAT to make the sums agree, with its sign. It is 0
        // when a conversion needed no correction.
        std::int64_t absorbed;
        std::string rateText;
        ExchangeRate::Source source;
        std::string rateDate;
    } cases[] = {
        {"a remainder moved into the VAT", 3, 3, 6,
         [&](Books& b) {
             // At 0.5 an odd number of cents falls on a half, which is what brings out the
             // remainder.
             storeRate(b, usd, Currency::eur(), "2026-10-15", "0.5", ExchangeRate::Source::ecb);
         },
         [](DocumentRecord&) {}, 2, 1, 3, -1, "0.5", ExchangeRate::Source::ecb, "2026-10-15"},
        {"only a total", std::nullopt, std::nullopt, 1000,
         [&](Books& b) {
             // The rate is three days older than the document. It is still used, and the document
             // records the rate's own day, the 12th, as its rate date.
             storeRate(b, usd, Currency::eur(), "2026-10-12", "0.9", ExchangeRate::Source::ecb);
         },
         [](DocumentRecord&) {}, std::nullopt, std::nullopt, 900, 0, "0.9",
         ExchangeRate::Source::ecb, "2026-10-12"},
        {"the preferred source on the newest day within a week", 1000, 200, 1200,
         [&](Books& b) {
             // Only the rates of the 13th qualify for a document of the 15th: the one of the 7th
             // is eight days old and the one of the 16th comes after it. Of the two left, ecbCross
             // is preferred to user, giving 1000 × 0.9 = 900.
             storeRate(b, usd, Currency::eur(), "2026-10-07", "0.5", ExchangeRate::Source::ecb);
             storeRate(b, usd, Currency::eur(), "2026-10-13", "0.8", ExchangeRate::Source::user);
             storeRate(b, usd, Currency::eur(), "2026-10-13", "0.9",
                       ExchangeRate::Source::ecbCross);
             storeRate(b, usd, Currency::eur(), "2026-10-16", "2", ExchangeRate::Source::ecb);
         },
         [](DocumentRecord&) {}, 900, 180, 1080, 0, "0.9", ExchangeRate::Source::ecbCross,
         "2026-10-13"},
        {"the document's own rate", 1000, 200, 1200, [](Books&) {},
         [](DocumentRecord& d) {
             // The rate book is empty in this case, so 1000 × 1.25 = 1250 can only come from the
             // rate on the document. Its rate date becomes the document date.
             d.rateSource = ExchangeRate::Source::document;
             d.rateToBase = "1.25";
         },
         1250, 250, 1500, 0, "1.25", ExchangeRate::Source::document, "2026-10-15"},
        {"a stated rate of zero falls back to the rate book", 1000, 200, 1200,
         [&](Books& b) {
             storeRate(b, usd, Currency::eur(), "2026-10-15", "0.5", ExchangeRate::Source::bam);
         },
         [](DocumentRecord& d) {
             // A rate of "0" would turn every amount into nothing, so it is passed over. The
             // source and the day stored with it are replaced too: the document ends with bam and
             // 15 October, not 1 October.
             d.rateSource = ExchangeRate::Source::document;
             d.rateToBase = "0";
             d.rateDate = day("2026-10-01");
         },
         500, 100, 600, 0, "0.5", ExchangeRate::Source::bam, "2026-10-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Books books;
        c.rates(books);
        const auto id = books.add([&](DocumentRecord& d) {
            d.docDate = day("2026-10-15");
            d.currency = usd;
            d.netMinor = c.net;
            d.vatMinor = c.vat;
            d.totalMinor = c.total;
            // Needed by the cases that charge VAT, which would otherwise be refused for an
            // undecided treatment before any conversion.
            d.vatTreatment = VATTreatment::standard;
            c.shape(d);
        });
        const auto approval = approve(books, id);
        EXPECT_EQ(approval.absorbedIntoVAT, (Money{c.absorbed, Currency::eur()}));
        EXPECT_EQ(approval.totalBase, (Money{*c.totalBase, Currency::eur()}));
        const auto document = books.document(id);
        EXPECT_EQ(document.netBaseMinor, c.netBase);
        EXPECT_EQ(document.vatBaseMinor, c.vatBase);
        EXPECT_EQ(document.totalBaseMinor, c.totalBase);
        EXPECT_EQ(document.baseCurrency, Currency::eur());
        EXPECT_EQ(document.rateToBase, c.rateText);
        EXPECT_EQ(document.rateSource, c.source);
        EXPECT_EQ(document.rateDate, day(c.rateDate));
        // The whole text is compared, so a converted document without review reasons records only
        // the absorbed amount, and records it even when it is 0.
        EXPECT_EQ(books.events().back().detailsJson,
                  "{\"absorbed_minor\":" + std::to_string(c.absorbed) + "}");
    }
}

TEST(Approval, the_rate_day_follows_the_business_and_a_missing_rate_is_named) {
    Books books;
    const auto usd = Currency::usd();
    storeRate(books, usd, Currency::eur(), "2026-10-15", "0.5", ExchangeRate::Source::ecb);
    // Makes a new document on each call, because one that is approved cannot be approved again
    // under the other setting.
    const auto paidLater = [&] {
        return books.add([&](DocumentRecord& d) {
            d.docDate = day("2026-10-15");
            d.paymentDate = day("2026-10-25");
            d.currency = usd;
            d.totalMinor = 1000;
        });
    };
    // On the document date, the rate of the 15th.
    EXPECT_EQ(approve(books, paidLater()).totalBase, (Money{500, Currency::eur()}));
    books.setting("rate_date_basis", "\"payment_date\"");
    // The rate is now looked up for the payment on the 25th. The only one stored is from the 15th,
    // ten days earlier, so it is too old and the error names the 25th.
    const auto id = paidLater();
    const auto error = ledgerErrorOf([&] { approve(books, id); });
    EXPECT_EQ(error, LedgerError::rateMissing("USD", day("2026-10-25")));
    EXPECT_EQ(error.description(),
              "No rate for USD on 25\u00A0Oct. Enter one, or connect to fetch it.");
    // Exactly seven days before the payment, which is still accepted. The same document now goes
    // through at 1000 × 0.8 = 800.
    storeRate(books, usd, Currency::eur(), "2026-10-18", "0.8", ExchangeRate::Source::user);
    EXPECT_EQ(approve(books, id).totalBase, (Money{800, Currency::eur()}));
    // A rate more than seven days old is not taken.
    const auto late = books.add([&](DocumentRecord& d) {
        d.docDate = day("2026-10-27");
        d.currency = usd;
        d.totalMinor = 1000;
    });
    // With no payment date the document date, 27 October, is used even on the payment basis. The
    // newest rate, from the 18th, is nine days old by then.
    EXPECT_EQ(ledgerErrorOf([&] { approve(books, late); }).errorCase(), Case::rateMissing);
    const auto obstacle = [&](const std::string& document) {
        return books.read([&](Connection& db) { return books.ledger().obstacle(document, db); });
    };
    EXPECT_EQ(obstacle(late), LedgerError::rateMissing("USD", day("2026-10-27")));
    // Once the rate is there nothing stands in the way, and a document
    // dated in a closed period is left to the approval's choice of period.
    storeRate(books, usd, Currency::eur(), "2026-10-27", "0.7", ExchangeRate::Source::user);
    EXPECT_EQ(obstacle(late), std::nullopt);
    storedPeriod(books, "2026-09-01", "2026-09-30", PeriodRecord::Status::closed);
    books.setting("late_documents", "\"ask\"");
    // In euros, so no rate is involved and the closed September is the only question left.
    // obstacle says nothing of it, while approve asks for the choice.
    const auto september = books.receipt("2026-09-12", 1000);
    EXPECT_EQ(obstacle(september), std::nullopt);
    EXPECT_EQ(ledgerErrorOf([&] { approve(books, september); }).errorCase(),
              Case::lateDocumentNeedsChoice);
}

// On the cash basis an issued invoice is booked on the day it was paid, and is refused while that
// day is unknown, even if its status says paid. A document with no invoice behind it, or a
// business on the issue date, is booked on its document date of 20 October.
TEST(Approval, issued_invoices_on_the_cash_basis_are_booked_when_paid) {
    using Status = IssuedInvoiceRecord::Status;
    const struct {
        std::string name;
        std::string incomeBasis;
        std::optional<Status> invoice;
        std::optional<std::string> paidDate;
        bool partPayment;
        std::string number; // empty: refused as not paid
    } cases[] = {
        {"sent, cash basis", "paid_date", Status::sent, std::nullopt, false, ""},
        {"paid without a day, cash basis", "paid_date", Status::paid, std::nullopt, false, ""},
        {"paid, cash basis", "paid_date", Status::paid, "2026-12-03", false, "2026-12-001"},
        {"no invoice, cash basis", "paid_date", std::nullopt, std::nullopt, false, "2026-10-001"},
        {"sent, issue date", "issue_date", Status::sent, std::nullopt, false, "2026-10-001"},
        {"a part payment wins", "paid_date", Status::paid, "2026-12-03", true, "2026-11-001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Books books;
        books.setting("income_basis", "\"" + c.incomeBasis + "\"");
        const auto id = books.add(
            [](DocumentRecord& d) {
                d.originKind = DocumentRecord::OriginKind::issued;
                d.docDate = day("2026-10-20");
                // The payment date differs in month from both the document date and the invoice's
                // paid date, so the month in the number shows which of the three was used.
                d.paymentDate = day("2026-11-04");
                d.currency = Currency::eur();
                d.totalMinor = 50000;
            },
            DocumentRecord::Kind::invoice);
        if (c.invoice) {
            auto invoice =
                IssuedInvoiceRecord::create("inv", books.entity, "F-2026-014", *c.invoice);
            invoice.documentId = id;
            invoice.paidDate = c.paidDate ? std::optional(day(*c.paidDate)) : std::nullopt;
            books.write([&](Connection& connection) { Record::insert(connection, invoice); });
        }
        // Linking the document to the invoice as a part payment books it on its own payment date,
        // 4 November, although the invoice was paid in full on 3 December.
        if (c.partPayment) {
            books.sql("INSERT INTO invoice_part (document_id, issued_invoice_id, amount_minor) "
                      "VALUES (?, 'inv', 20000)",
                      {id});
        }
        if (c.number.empty()) {
            // Today is set to January 2027, after all the dates used, so the December period is
            // not in the future.
            const auto error = ledgerErrorOf([&] { approve(books, id, {}, day("2027-01-10")); });
            EXPECT_EQ(error, LedgerError::incomeNotPaid("F-2026-014"));
            EXPECT_EQ(error.description(),
                      "Income is booked when it's paid (cash basis). Mark invoice F-2026-014 "
                      "paid first, or match it to a payout.");
            continue;
        }
        EXPECT_EQ(approve(books, id, {}, day("2027-01-10")).ledgerNo, c.number);
    }
}

TEST(Approval, the_booking_day_of_each_kind_of_document) {
    using Basis = LedgerSettings::DateBasis;
    // Built in memory and never stored, since ledgerDate works from the document and the basis
    // alone.
    auto payout = DocumentRecord::create("p", "e", DocumentRecord::Kind::payout,
                                         DocumentRecord::OriginKind::manual, now(), now());
    payout.docDate = day("2026-10-01");
    payout.serviceTo = day("2026-10-31");
    payout.paymentDate = day("2026-11-03");
    // On the document basis a payout counts for the end of its service period, 31 October, and not
    // for its document date of the 1st. The receipt below has the same dates but uses its document
    // date.
    EXPECT_EQ(Ledger::ledgerDate(payout, Basis::documentDate), day("2026-10-31"));
    EXPECT_EQ(Ledger::ledgerDate(payout, Basis::paymentDate), day("2026-11-03"));
    auto receipt = payout;
    receipt.kind = DocumentRecord::Kind::receipt;
    EXPECT_EQ(Ledger::ledgerDate(receipt, Basis::documentDate), day("2026-10-01"));
    receipt.docDate.reset();
    // The service and payment dates are still set here, yet neither stands in for the missing
    // document date.
    EXPECT_FALSE(Ledger::ledgerDate(receipt, Basis::documentDate));
    receipt.paymentDate.reset();
    EXPECT_FALSE(Ledger::ledgerDate(receipt, Basis::paymentDate));
}

// sequence gives the regular number only, and nothing for a supplement or an unreadable text.
// sortKey answers for any text: first 0 for regular or 1 for supplement, then the number, with 0
// where there is none to read.
TEST(Approval, ledger_numbers_order_regular_numbers_before_supplements) {
    EXPECT_EQ(Ledger::sequence("2026-10-007"), 7);
    EXPECT_EQ(Ledger::sequence("2026-10-1000"), 1000);
    EXPECT_FALSE(Ledger::sequence("2026-10-S003"));
    EXPECT_FALSE(Ledger::sequence(""));
    EXPECT_FALSE(Ledger::sequence("2026-10-x"));
    // Empty pieces between the dashes are skipped, so the last piece with text, 10, is taken as
    // the number.
    EXPECT_EQ(Ledger::sequence("2026--10--"), 10);
    EXPECT_EQ(Ledger::sortKey("2026-10-S003"), std::make_pair(std::int64_t{1}, std::int64_t{3}));
    EXPECT_EQ(Ledger::sortKey("2026-10-012"), std::make_pair(std::int64_t{0}, std::int64_t{12}));
    EXPECT_EQ(Ledger::sortKey(""), std::make_pair(std::int64_t{0}, std::int64_t{0}));
    EXPECT_EQ(Ledger::sortKey("2026-10-S"), std::make_pair(std::int64_t{1}, std::int64_t{0}));
}

// The positions of `numbers` in sortKey's order, ties in the list's order.
std::vector<std::size_t> ledgerPositions(const std::vector<std::string>& numbers) {
    // Sorts positions instead of the texts, so that equal keys can be told apart. For
    // "2026-10-010", "2026-10-S001", "2026-10-002" the result is 2, 0, 1.
    std::vector<std::size_t> positions(numbers.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        return Ledger::sortKey(numbers[a]) < Ledger::sortKey(numbers[b]);
    });
    return positions;
}

// The positions of `numbers` as SQL sorts them by `orderBy` over a column
// `ledger_no`, ties in the list's order.
std::vector<std::size_t> sqlPositions(Connection& connection,
                                      const std::vector<std::string>& numbers,
                                      const std::string& orderBy) {
    // Builds one pair of placeholders per number and binds its position and its text in the same
    // order. The list must not be empty, because VALUES needs at least one row.
    std::string values;
    Arguments arguments;
    for (std::size_t at = 0; at < numbers.size(); ++at) {
        values += at == 0 ? "(?, ?)" : ", (?, ?)";
        arguments.emplace_back(static_cast<std::int64_t>(at));
        arguments.emplace_back(numbers[at]);
    }
    std::vector<std::size_t> positions;
    // The position is the last sort term, so that ties come out in the list's order, as the stable
    // sort does on the C++ side.
    connection.forEachRow("WITH n(at, ledger_no) AS (VALUES " + values +
                              ") SELECT at FROM n ORDER BY " + orderBy + ", at",
                          arguments, [&](const Row& row) {
                              positions.push_back(
                                  static_cast<std::size_t>(row.get<std::int64_t>(0)));
                          });
    return positions;
}

// The SQL function sorts numbers as sortKey does, whatever their text, so a
// query can take a period's first entries in ledger order with a LIMIT.
TEST(Approval, the_sql_ledger_order_sorts_numbers_as_the_ledger_does) {
    // Mixes proper numbers with texts the ledger would not write: an empty one, a bare S, a
    // letter, a plus sign, and the largest 64-bit value both as a regular number and as a
    // supplement, where a key packed into a single integer could overflow.
    const std::vector<std::string> numbers{
        "2026-10-1000", "2026-10-S002", "2026-10-101", "2026-10-007", "2026-10-S", "",
        "2026-10-x", "2026-10-S9223372036854775807", "2026-10-9223372036854775807",
        "2026-10-100", "2026-10-S010", "2026-10-000", "2026-10-+5", "2026-10-S001"};
    Books books;
    books.read([&](Connection& connection) {
        // SQLite functions belong to a connection, so it is registered on the one that runs the
        // queries below.
        registerLedgerOrder(connection);
        EXPECT_EQ(sqlPositions(connection, numbers, "ledger_order(ledger_no)"),
                  ledgerPositions(numbers));
        // A document without a number has NULL here, and the function passes it on as NULL instead
        // of giving it a place.
        EXPECT_EQ(connection.fetchValue<std::int64_t>("SELECT ledger_order(NULL) IS NULL"), 1);
    });
}

// The two SQL terms of a number's place sort every number the ledger writes
// (any width, a number kept from another month, supplements) as sortKey
// does, and a period's entries are read in that order from its index,
// without reading and sorting the whole period.
TEST(Approval, the_ledger_order_index_gives_the_ledgers_order_without_a_sort) {
    // The numbers grow from three digits to six, where sorting by text would put 1000 before 101.
    // The 005 of September and that of October have equal keys, since the month is no part of the
    // key, so they also test a tie.
    const std::vector<std::string> numbers{
        "2026-10-1000", "2026-10-S002", "2026-10-101", "2026-10-007", "2026-10-100",
        "2026-09-005",  "2026-10-S010", "2026-10-099", "2026-10-S001", "2026-10-100000",
        "2026-10-005",  "2026-10-99999", "2026-10-001"};
    Books books;
    books.read([&](Connection& connection) {
        EXPECT_EQ(sqlPositions(connection, numbers,
                               "(" + std::string(Schema::ledgerNumberIsSupplement) + "), (" +
                                   std::string(Schema::ledgerNumberSequence) + ")"),
                  ledgerPositions(numbers));

        // Returns SQLite's description of how it would run the query; column 3 holds the text of
        // each step. No documents are needed, as the query itself is not run.
        const auto plan = [&](const std::string& orderBy) {
            std::string steps;
            connection.forEachRow(
                "EXPLAIN QUERY PLAN SELECT * FROM document WHERE period_id = ? AND ledger_no IS "
                "NOT NULL AND status IN ('approved', 'rejected') ORDER BY " +
                    orderBy + " LIMIT 100",
                {std::string("p")},
                [&](const Row& row) { steps += row.get<std::string>(3) + "\n"; });
            return steps;
        };
        // The row id comes last to give equal numbers a fixed order, and the index can supply it
        // as well, so it costs no sort.
        const std::string ledgerOrder = std::string(Schema::ledgerNumberIsSupplement) + ", " +
                                        std::string(Schema::ledgerNumberSequence) + ", rowid";
        const std::string byNumber = plan(ledgerOrder);
        EXPECT_NE(byNumber.find("document_by_ledger_order"), std::string::npos) << byNumber;
        // SQLite reports a separate sort as a temporary B-tree. Its absence means the rows come
        // from the index already in order, so LIMIT 100 can stop early instead of reading the
        // whole period.
        EXPECT_EQ(byNumber.find("TEMP B-TREE"), std::string::npos) << byNumber;
        // By day only the ties of one day and number are sorted, as they come.
        const std::string byDay = plan("coalesce(doc_date, ''), ledger_no, " + ledgerOrder);
        EXPECT_NE(byDay.find("document_by_ledger_day"), std::string::npos) << byDay;
        EXPECT_NE(byDay.find("RIGHT PART OF ORDER BY"), std::string::npos) << byDay;
    });
}

TEST(Approval, inside_the_callers_transaction_it_is_undone_with_it) {
    Books books;
    const auto id = books.receipt("2026-10-15", 100);
    // This overload takes the caller's connection and works inside its transaction. The exception
    // is thrown after the approval has succeeded, so the caller's rollback has to take back
    // everything it wrote.
    EXPECT_THROW(books.write([&](Connection& connection) {
        const auto approval = books.ledger().approve(id, ApprovedBy::user, std::nullopt, november20,
                                                     now(), connection);
        EXPECT_EQ(approval.ledgerNo, "2026-10-001");
        throw std::runtime_error("the caller's own step failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(books.document(id).status, DocumentRecord::Status::needsReview);
    // The period row was created by the approval itself, so it disappears too. The next approval
    // then gets 001 again, leaving no gap in the numbers.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM period"), 0);
    EXPECT_EQ(approve(books, id).ledgerNo, "2026-10-001");
}

} // namespace approval_test
} // namespace rz
