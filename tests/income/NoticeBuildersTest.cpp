/*
 * Checks the notices about new documents to review, ended periods and overdue invoices. Notices
 * reads the books, decides by the day and hour handed in whether something is due, passes it to a
 * notifier, and records it as sent after the notifier has taken it. That order is what most tests
 * here are about: a refused, throwing or unrecorded notice must come again, a recorded one must
 * not. Period notices and digests are remembered in notification_state, single reminders on the
 * invoices themselves.
 */
#include "income/LocalCalendar.h"
#include "income/Notices.h"
#include "income/PayoutBooks.h"
#include "records/BundleRecord.h"
#include "records/VendorRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace notice_builders_test {

using payout_books::Books;
using payout_books::day;
using payout_books::eur;
using payout_books::now;
using Status = IssuedInvoiceRecord::Status;
using Names = std::vector<std::string>;

// Keeps what it was handed; refuses while `refusing` is set, throws while
// `throwing` is set.
class RecordingNotifier : public Notices::Notifier {
public:
    // Throwing is tested first, so it wins if both flags are set. A notice is kept in posted on
    // success alone, so the size of that list counts what really reached the notifier.
    bool post(const Notices::Notice& notice) override {
        if (throwing) {
            throw std::runtime_error("the notifier is gone");
        }
        if (refusing) {
            return false;
        }
        posted.push_back(notice);
        return true;
    }
    std::vector<Notices::Notice> posted;
    bool refusing = false;
    bool throwing = false;
};

// The text has to be a valid database timestamp, since the result is dereferenced unchecked.
Instant instant(const std::string& text) {
    return *DatabaseTimestamp::fromText(text);
}

// Counts the remembered period notices and digests. Zero after a call means that the same notice
// can still be sent.
std::int64_t stateRows(Books& books) {
    return *books.value<std::int64_t>("SELECT count(*) FROM notification_state");
}

// A waiting document created at `created` with the vendor or counterparty.
std::string waiting(Books& books, const std::string& created,
                    std::optional<std::string> vendorId = std::nullopt,
                    std::optional<std::string> counterparty = std::nullopt) {
    return books.add([&](DocumentRecord& document) {
        document.createdAt = instant(created);
        document.vendorId = vendorId;
        document.counterpartyName = counterparty;
    });
}

// The id comes from the name, so a name can be used once per Books. An empty name is allowed and
// gives a vendor that exists but has nothing to show.
std::string vendor(Books& books, const std::string& name) {
    const auto row = VendorRecord::create("vendor-" + name, books.entity, name, std::nullopt,
                                          std::nullopt, std::nullopt);
    books.write([&](Connection& connection) { Record::insert(connection, row); });
    return row.id;
}

TEST(ReviewNotice, counts_documents_since_the_whole_second_and_names_each_vendor_once) {
    Books books;
    Notices notices(books.store());
    // No documents give no batch at all, instead of one with a count of 0.
    EXPECT_EQ(notices.newForReview(instant("2026-11-02 10:00:00"), std::nullopt), std::nullopt);

    const auto a = vendor(books, "A");
    waiting(books, "2026-11-02 09:59:59.900", a); // before the second: left out
    waiting(books, "2026-11-02 10:00:00.000", a);
    waiting(books, "2026-11-02 10:00:03", std::nullopt, "D");
    waiting(books, "2026-11-02 10:00:01", std::nullopt, "B");
    waiting(books, "2026-11-02 10:00:02", a);
    waiting(books, "2026-11-02 10:00:02", std::nullopt, "C");
    waiting(books, "2026-11-02 10:00:04", std::nullopt, "E");
    waiting(books, "2026-11-02 10:00:05");                         // no name at all
    waiting(books, "2026-11-02 10:00:06", vendor(books, ""), "F"); // empty vendor: no fallback
    // Rejected after it was stored, so D is neither counted nor named although its time fits.
    books.sql("UPDATE document SET status = 'rejected' WHERE counterparty_name = 'D'");

    // The .400 is cut off, so the document of exactly 10:00:00.000 still counts and the one of
    // 09:59:59.900 does not.
    const auto batch = notices.newForReview(instant("2026-11-02 10:00:00.400"), std::nullopt);
    ASSERT_TRUE(batch);
    // Eight documents lie at or after the second, and one was rejected. The two without a usable
    // name are still counted, so the count can exceed what the names suggest.
    EXPECT_EQ(batch->count, 7);
    EXPECT_EQ(batch->vendors, (Names{"A", "B", "C", "E"}));
    // At most three names are shown and the rest become a number: four names leave 1 more, exactly
    // three leave 0.
    EXPECT_EQ(batch->shown(), (Names{"A", "B", "C"}));
    EXPECT_EQ(batch->more(), 1);
    EXPECT_EQ((Notices::ReviewBatch{3, {"A", "B", "C"}}).more(), 0);

    EXPECT_EQ(notices.newForReview(instant("2026-11-02 10:00:00"), "another-business"),
              std::nullopt);
    // Just the last document is new enough. Its vendor's name is empty, and the counterparty F
    // does not stand in for it, so the batch has a count but no names.
    EXPECT_EQ(notices.newForReview(instant("2026-11-02 10:00:06"), books.entity),
              (Notices::ReviewBatch{1, {}}));
}

// A set of books with an open period for March 2026, which ends on the 31st, so its notice is due
// on 1 April. The books are declared before the notices because these are built on their store.
class PeriodNotices : public ::testing::Test {
protected:
    PeriodNotices() : notices(books.store()) {
        march = addPeriod("2026-03", PeriodRecord::Kind::month, "2026-03-01", "2026-03-31");
    }

    // Without an entity the period belongs to the fixture's own business.
    std::string addPeriod(const std::string& id, PeriodRecord::Kind kind, const char* from,
                          const char* to, std::optional<std::string> entity = std::nullopt) {
        const auto period = PeriodRecord::create(id, entity.value_or(books.entity), kind, day(from),
                                                 day(to), PeriodRecord::Status::open, 0, 0);
        books.write([&](Connection& connection) { Record::insert(connection, period); });
        return id;
    }

    // Stores approved documents directly, without going through the ledger. The running count
    // continues over several calls, so no two of them get the same ledger number.
    void approved(const std::string& period, int count) {
        for (int i = 0; i < count; ++i) {
            books.add([&](DocumentRecord& document) {
                document.status = DocumentRecord::Status::approved;
                document.periodId = period;
                document.ledgerNo = period + "-" + std::to_string(++booked);
                document.docDate = day("2026-03-10");
            });
        }
    }

    // Asks as if it were the given day and hour; nine is the first hour at which a notice may go
    // out. Returned are the notices the notifier took in this call.
    std::vector<Notices::PeriodNotice> at(const char* today, std::int64_t hour = 9) {
        return notices.periodNotices(day(today), hour, now(), std::nullopt, notifier);
    }

    using List = std::vector<Notices::PeriodNotice>;
    // Reads the period again, so the comparison covers the period row as it is now, including
    // changes a test made to it.
    Notices::PeriodNotice notice(const std::string& id, std::int64_t approved,
                                 std::int64_t pending) {
        return {books.period(id), approved, pending};
    }

    Books books;
    Notices notices;
    RecordingNotifier notifier;
    std::string march;
    int booked = 0;
};

TEST_F(PeriodNotices, a_period_is_announced_once_on_the_day_after_it_ends_from_nine) {
    approved(march, 12);
    // One hour too early. Nothing is recorded either, or the call at nine would find the notice
    // already sent.
    EXPECT_EQ(at("2026-04-01", 8), List{});
    EXPECT_EQ(stateRows(books), 0);
    // Has to be asked before the real announcement: afterwards the list would be empty because the
    // notice was sent, and the check would show nothing about the date.
    EXPECT_EQ(at("2026-04-02"), List{}); // two days late: never
    const auto first = at("2026-04-01");
    ASSERT_EQ(first, (List{notice(march, 12, 0)}));
    // Ready, as no document of the period is waiting any more.
    EXPECT_TRUE(first[0].ready());
    EXPECT_EQ(first[0].key(), "period:2026-03");
    ASSERT_EQ(notifier.posted.size(), 1U);
    EXPECT_EQ(notifier.posted[0].key, "period:2026-03");
    // Later on the same day the recorded key holds the notice back.
    EXPECT_EQ(at("2026-04-01", 15), List{});
    EXPECT_EQ(notifier.posted.size(), 1U);
}

// All periods here end on 31 March like the fixture's own, so the date would allow a notice and
// what keeps each one silent is its bundle, its kind, its archived business or its lack of
// documents.
TEST_F(PeriodNotices,
       periods_with_a_bundle_custom_spans_archived_businesses_and_empty_ones_are_skipped) {
    const auto quarter =
        addPeriod("2026-Q1", PeriodRecord::Kind::quarter, "2026-01-01", "2026-03-31");
    approved(quarter, 1);
    // A bundle already exists for the quarter, so there is no need to remind anyone to make it.
    const auto bundle = BundleRecord::create("bundle-1", books.entity, quarter, std::nullopt, 1,
                                             std::nullopt, now(), "b.zip", "00", 1, std::nullopt);
    books.write([&](Connection& connection) { Record::insert(connection, bundle); });
    const auto span = addPeriod("span", PeriodRecord::Kind::custom, "2026-03-01", "2026-03-31");
    approved(span, 1);
    const auto other = books.addBusiness("Atelier Est", Currency::eur(), 1);
    const auto archived =
        addPeriod("archived", PeriodRecord::Kind::month, "2026-03-01", "2026-03-31", other);
    approved(archived, 1);
    // Archived last, after its period and document were stored, so the flag alone is what silences
    // it.
    books.sql("UPDATE entity SET archived = 1 WHERE id = ?", {other});
    // March itself holds nothing.
    EXPECT_EQ(at("2026-04-01"), List{});
    EXPECT_EQ(stateRows(books), 0);
    EXPECT_TRUE(notifier.posted.empty());
}

TEST_F(PeriodNotices, waiting_documents_count_by_their_ledger_date) {
    // A statement dated before the period whose service ends inside it.
    books.add(
        [](DocumentRecord& document) {
            // The end of the service, 5 March, decides the ledger date of a statement, so it
            // counts for March although it is dated in February.
            document.docDate = day("2026-02-20");
            document.serviceTo = day("2026-03-05");
        },
        DocumentRecord::Kind::statement);
    const auto paidInMarch = books.add([](DocumentRecord& document) {
        // Dated in February and paid in March. By default the document's date decides, so this one
        // is not among March's waiting documents and the count is 1.
        document.docDate = day("2026-02-10");
        document.paymentDate = day("2026-03-02");
    });
    books.receipt("2026-04-01", 100); // after the period
    ASSERT_EQ(at("2026-04-01"), (List{notice(march, 0, 1)}));
    EXPECT_FALSE(notifier.posted.empty());

    // On the payment-date basis the receipt paid in March counts too.
    const auto april = addPeriod("2026-04", PeriodRecord::Kind::month, "2026-04-01", "2026-04-30");
    // Now dated in May but paid on 2 April, so it belongs to April on the payment-date basis and
    // not before.
    books.sql(
        "UPDATE document SET doc_date = '2026-05-10', payment_date = '2026-04-02' WHERE id = ?",
        {paidInMarch});
    EXPECT_EQ(at("2026-05-01"), (List{notice(april, 0, 1)}));
    // Moves the period's end so that 30 April becomes the day after it.
    books.sql("UPDATE period SET end_date = '2026-04-29' WHERE id = ?", {april});
    // The setting is stored as JSON, so the value carries its own quotes.
    books.setting("ledger_date_basis", "\"payment_date\"");
    // The notice is remembered by the period's id, so a changed end date does not announce it a
    // second time.
    EXPECT_EQ(at("2026-04-30"), List{}); // already announced
    books.sql("DELETE FROM notification_state");
    // The receipt of 1 April and the document paid on 2 April.
    EXPECT_EQ(at("2026-04-30"), (List{notice(april, 0, 2)}));
}

// Tries the same day three times. A refusal returns an empty list, an exception passes through to
// the caller, and in both cases no state is written, so the third try still announces March.
TEST_F(PeriodNotices, a_notice_the_notifier_did_not_take_is_not_recorded) {
    approved(march, 2);
    notifier.refusing = true;
    EXPECT_EQ(at("2026-04-01"), List{});
    EXPECT_EQ(stateRows(books), 0);
    notifier.refusing = false;
    notifier.throwing = true;
    EXPECT_THROW(at("2026-04-01"), std::runtime_error);
    EXPECT_EQ(stateRows(books), 0);
    notifier.throwing = false;
    EXPECT_EQ(at("2026-04-01"), (List{notice(march, 2, 0)}));
}

// Books with invoices already overdue, asked with a week between two reminders. The calendar is
// dereferenced at once, so the tests need the Europe/Paris zone to be known.
class OverdueNotices : public ::testing::Test {
protected:
    OverdueNotices() : notices(books.store()), paris(*LocalCalendar::named("Europe/Paris")) {}

    // Sets the status directly, so the invoice is overdue whatever its dates say. No reminder has
    // gone out yet, which makes the first one due at once.
    IssuedInvoiceRecord overdue(const std::string& number) {
        auto invoice = payout_books::invoice(books, number, eur(1000));
        invoice.status = Status::overdue;
        books.write([&](Connection& connection) { Record::update(connection, invoice); });
        return invoice;
    }

    // The 7 is the number of days between reminders. The hour is passed separately from the
    // instant, which stays at 08:00, so a test can move the hour without changing the time that
    // gets recorded.
    std::optional<Notices::OverdueNotice> at(const char* today, bool digest,
                                             std::int64_t hour = 9) {
        return notices.overdueNotice(day(today), hour, 7, digest,
                                     instant(std::string(today) + " 08:00:00"), paris, notifier);
    }

    Names numbers(const std::optional<Notices::OverdueNotice>& notice) {
        Names result;
        // Gives no names when there was no notice, so a test can compare directly. The conditional
        // makes a temporary vector, which the range-based loop keeps alive to its end.
        for (const auto& invoice : notice ? notice->invoices : std::vector<IssuedInvoiceRecord>{}) {
            result.push_back(invoice.number);
        }
        return result;
    }

    // A reminder counts as sent once its time stands on the invoice.
    std::int64_t reminded() {
        return *books.value<std::int64_t>(
            "SELECT count(*) FROM issued_invoice WHERE reminder_last_at IS NOT NULL");
    }

    Books books;
    Notices notices;
    LocalCalendar paris;
    RecordingNotifier notifier;
};

TEST_F(OverdueNotices, more_than_three_reminders_are_grouped_fewer_go_one_each) {
    EXPECT_FALSE(Notices::groupsInvoices(3));
    EXPECT_TRUE(Notices::groupsInvoices(4));
    // Stored out of order on purpose: the notice lists them by number.
    for (const char* number : {"F-3", "F-1", "F-2"}) {
        overdue(number);
    }
    EXPECT_EQ(at("2026-11-02", false, 8), std::nullopt);
    EXPECT_EQ(reminded(), 0);
    const auto three = at("2026-11-02", false);
    ASSERT_TRUE(three);
    EXPECT_FALSE(three->grouped);
    EXPECT_EQ(numbers(three), (Names{"F-1", "F-2", "F-3"}));
    // One notice for each of the three invoices.
    EXPECT_EQ(notifier.posted.size(), 3U);
    EXPECT_EQ(at("2026-11-03", false), std::nullopt); // not due again for a week

    for (const char* number : {"F-4", "F-5", "F-6", "F-7", "F-8"}) {
        overdue(number);
    }
    // F-1 to F-3 were reminded two days ago and are not due, so the five new ones make up the
    // group. It adds a single notice to the earlier three.
    const auto five = at("2026-11-04", false);
    ASSERT_TRUE(five);
    EXPECT_TRUE(five->grouped);
    EXPECT_EQ(numbers(five), (Names{"F-4", "F-5", "F-6", "F-7", "F-8"}));
    EXPECT_EQ(notifier.posted.size(), 4U);
    EXPECT_EQ(stateRows(books), 0); // reminders are kept on the invoices
}

TEST_F(OverdueNotices, reminders_the_notifier_did_not_take_stay_due) {
    overdue("F-1");
    notifier.refusing = true;
    EXPECT_EQ(at("2026-11-02", false), std::nullopt);
    EXPECT_EQ(reminded(), 0);
    notifier.refusing = false;
    // The refused call left no time on the invoice, so the reminder is still due on the same day.
    EXPECT_EQ(numbers(at("2026-11-02", false)), (Names{"F-1"}));
    EXPECT_EQ(reminded(), 1);
}

TEST_F(OverdueNotices, the_digest_lists_every_overdue_invoice_once_a_day_when_a_reminder_is_due) {
    overdue("F-2");
    overdue("F-1");
    EXPECT_EQ(at("2026-11-02", true, 8), std::nullopt);
    const auto first = at("2026-11-02", true);
    ASSERT_TRUE(first);
    // Two invoices would go out one by one without the digest; with it they are grouped whatever
    // their number.
    EXPECT_TRUE(first->grouped);
    EXPECT_EQ(numbers(first), (Names{"F-1", "F-2"}));
    ASSERT_EQ(notifier.posted.size(), 1U);
    // The key holds the day, which is what limits the digest to one a day.
    EXPECT_EQ(notifier.posted[0].key, "overdue:2026-11-02");
    // The digest also counts as a reminder for every invoice on it, which is why it falls silent
    // two days later.
    EXPECT_EQ(reminded(), 2);

    overdue("F-3"); // due at once, but today's digest went out
    EXPECT_EQ(at("2026-11-02", true), std::nullopt);
    // The next day F-3 is due: the digest lists all three.
    EXPECT_EQ(numbers(at("2026-11-03", true)), (Names{"F-1", "F-2", "F-3"}));
    // No reminder due the day after: no digest though invoices are overdue.
    EXPECT_EQ(at("2026-11-04", true), std::nullopt);
    EXPECT_EQ(notifier.posted.size(), 2U);
}

TEST_F(OverdueNotices, a_digest_not_posted_or_not_recorded_is_not_lost) {
    overdue("F-1");
    notifier.refusing = true;
    // A refused digest leaves neither a reminder time nor a state row, so it can be tried again
    // the same day.
    EXPECT_EQ(at("2026-11-02", true), std::nullopt);
    EXPECT_EQ(reminded(), 0);
    EXPECT_EQ(stateRows(books), 0);
    notifier.refusing = false;

    // Recording fails after the notifier took it: nothing is recorded, so the
    // digest and its reminder come again.
    books.sql("CREATE TRIGGER no_state BEFORE INSERT ON notification_state "
              "BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_ANY_THROW(at("2026-11-02", true));
    // The reminder time must not be kept when the state row fails, or the invoice would look
    // reminded for a week. The price is that the notifier gets this digest twice.
    EXPECT_EQ(reminded(), 0);
    books.sql("DROP TRIGGER no_state");
    EXPECT_EQ(numbers(at("2026-11-02", true)), (Names{"F-1"}));
    EXPECT_EQ(reminded(), 1);
    EXPECT_EQ(stateRows(books), 1);
}

} // namespace notice_builders_test
} // namespace rz
