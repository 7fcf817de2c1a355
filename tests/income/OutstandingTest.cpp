/*
 * Checks two readings of issued invoices: the sum still owed when a period closed, and the
 * reminders that fall due for overdue ones. The first test sets its invoices by hand, with reasons
 * to count or to be left out, and reads the sum before and after a rate is added. The reminder
 * tests share a fixture and depend on the order of their calls, because a reminder that was handed
 * over is stored on the invoice and moves its next due day.
 */
#include "income/PayoutBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace outstanding_test {

using payout_books::Books;
using payout_books::day;
using payout_books::eur;
using payout_books::now;
using Status = IssuedInvoiceRecord::Status;

// October 2026 of the business.
std::string october(Books& books) {
    const auto period =
        PeriodRecord::create("2026-10", books.entity, PeriodRecord::Kind::month, day("2026-10-01"),
                             day("2026-10-31"), PeriodRecord::Status::open, 0, 0);
    books.write([&](Connection& connection) { Record::insert(connection, period); });
    return period.id;
}

// An invoice in `status` issued on `issued`, set by hand.
IssuedInvoiceRecord invoiceIn(Books& books, const std::string& number, Money total, Status status,
                              LocalDate issued = day("2026-10-05"),
                              std::optional<LocalDate> paid = std::nullopt) {
    // The helper records a sent invoice first; status and paid date are then overwritten in the
    // row itself, so no payout or match stands behind an invoice that is paid here.
    auto invoice = payout_books::invoice(books, number, total, "Atelier Sud", issued);
    invoice.status = status;
    invoice.paidDate = paid;
    books.write([&](Connection& connection) { Record::update(connection, invoice); });
    return invoice;
}

TEST(OutstandingIncome, what_was_still_owed_at_the_end_of_the_period) {
    Books books;
    Income income(books.store());
    const auto period = october(books);
    const auto part = invoiceIn(books, "F-1", eur(100000), Status::sent);
    income_books::matchPayout(books, part.id, 40000, PayoutRecord::Provider::stripe,
                              day("2026-10-31"));
    const auto late = invoiceIn(books, "F-2", eur(50000), Status::sent);
    income_books::matchPayout(books, late.id, 20000, PayoutRecord::Provider::stripe,
                              day("2026-11-01")); // after the cut-off: not counted
    // Paid, but only a day after the end, so on 31 October its 30000 were still owed.
    invoiceIn(books, "F-3", eur(30000), Status::paid, day("2026-10-05"), day("2026-11-01"));
    // Paid on the last day itself, which already settles it for the period.
    invoiceIn(books, "F-4", eur(99999), Status::paid, day("2026-10-05"), day("2026-10-31"));
    invoiceIn(books, "F-5", eur(99999), Status::sent, day("2026-11-01"));
    invoiceIn(books, "F-6", eur(99999), Status::draft);
    invoiceIn(books, "F-7", eur(99999), Status::void_);
    const auto over = invoiceIn(books, "F-8", eur(1000), Status::overdue);
    income_books::matchPayout(books, over.id, 1500);
    invoiceIn(books, "F-9", payout_books::usd(10000), Status::overdue); // no rate

    // F-1 leaves 100000 - 40000 = 60000, F-2 its full 50000 and F-3 its 30000. F-9 is the fourth
    // invoice counted and the one without a rate, so its amount is missing from the sum. F-8 is
    // overpaid and adds neither a negative amount nor a count.
    EXPECT_EQ(income.outstanding(period), (Income::Outstanding{eur(60000 + 50000 + 30000), 4, 1}));

    // At 0.85 the 10000 US cents of F-9 become 8500 euro cents; the count stays at 4 because F-9
    // was in it before.
    payout_books::rate(books, Currency::usd(), Currency::eur(), "0.85", "2026-10-31");
    EXPECT_EQ(income.outstanding(period),
              (Income::Outstanding{eur(60000 + 50000 + 30000 + 8500), 4, 0}));
    EXPECT_EQ(income_books::failureOf([&] { income.outstanding("no-such-period"); }),
              Income::Failure::notFound());
}

// Two overdue invoices and one merely sent, which the reminder lists leave out. gtest builds a new
// fixture for each test, so no reminder time carries over.
class Reminders : public ::testing::Test {
protected:
    Reminders() : income(books.store()) {
        ten = invoiceIn(books, "INV-10", eur(1000), Status::overdue);
        nine = invoiceIn(books, "INV-9", eur(1000), Status::overdue);
        invoiceIn(books, "INV-1", eur(1000), Status::sent);
    }

    // Reminders due on `today` at 09:00 in Paris, all handed over.
    std::vector<std::string> due(const char* today, std::int64_t everyDays) {
        std::vector<std::string> numbers;
        for (const auto& invoice :
             income.dueReminders(day(today), everyDays, at(today), "Europe/Paris", everything)) {
            numbers.push_back(invoice.number);
        }
        return numbers;
    }

    static Instant at(const char* today) {
        return *DatabaseTimestamp::fromRecordText(std::string(today) + "T08:00:00Z");
    }

    // The returned ids say which invoices were handed over, so returning all of them marks the
    // whole list as reminded.
    static std::vector<std::string> everything(const std::vector<IssuedInvoiceRecord>& due) {
        std::vector<std::string> ids;
        for (const auto& invoice : due) {
            ids.push_back(invoice.id);
        }
        return ids;
    }

    // `income` is built on the store of `books`, so `books` has to be declared before it.
    Books books;
    Income income;
    IssuedInvoiceRecord ten;
    IssuedInvoiceRecord nine;
};

TEST_F(Reminders, come_due_at_once_then_every_interval_in_text_order) {
    using Numbers = std::vector<std::string>;
    EXPECT_EQ(due("2026-11-01", 7), (Numbers{"INV-10", "INV-9"}));
    EXPECT_EQ(income_books::invoice(books, ten.id).reminderLastAt, at("2026-11-01"));
    // Six days after the first reminder is too early for an interval of 7, and seven days are too
    // early for 14.
    EXPECT_EQ(due("2026-11-07", 7), Numbers{});
    EXPECT_EQ(due("2026-11-08", 14), Numbers{});
    // This call reminds again, so the days now count from 8 November: the 21st is day 13 and the
    // 22nd is day 14.
    EXPECT_EQ(due("2026-11-08", 7), (Numbers{"INV-10", "INV-9"}));
    EXPECT_EQ(due("2026-11-21", 14), Numbers{});
    EXPECT_EQ(due("2026-11-22", 14), (Numbers{"INV-10", "INV-9"}));
    EXPECT_EQ(due("2027-06-01", 0), Numbers{}); // only the first reminder
}

TEST_F(Reminders, the_last_reminder_is_read_as_a_day_in_the_users_time_zone) {
    // 23:30 UTC on 31 October is already 1 November in Paris.
    const auto late = *DatabaseTimestamp::fromRecordText("2026-10-31T23:30:00Z");
    income.dueReminders(day("2026-10-31"), 7, late, "Europe/Paris", everything);
    // Counted from 1 November this is day 6. Read as a UTC day, 31 October, it would be day 7 and
    // both would be due.
    EXPECT_EQ(due("2026-11-07", 7), std::vector<std::string>{});
    EXPECT_EQ(due("2026-11-08", 7).size(), 2u);
}

TEST_F(Reminders, a_reminder_not_handed_to_the_notifier_is_due_again_at_once) {
    // The notifier takes only INV-9; then it fails outright.
    const auto onlyNine = [&](const std::vector<IssuedInvoiceRecord>&) {
        return std::vector<std::string>{nine.id};
    };
    const auto reminded =
        income.dueReminders(day("2026-11-01"), 7, at("2026-11-01"), "Europe/Paris", onlyNine);
    ASSERT_EQ(reminded.size(), 1u);
    EXPECT_EQ(reminded[0].id, nine.id);
    EXPECT_FALSE(income_books::invoice(books, ten.id).reminderLastAt);
    EXPECT_THROW(income.dueReminders(
                     day("2026-11-02"), 7, at("2026-11-02"), "Europe/Paris",
                     [](const std::vector<IssuedInvoiceRecord>&) -> std::vector<std::string> {
                         throw std::runtime_error("the notifier is gone");
                     }),
                 std::runtime_error);
    // INV-9 was reminded the day before and waits; neither the partial answer nor the exception
    // left a time on INV-10.
    EXPECT_EQ(due("2026-11-02", 7), std::vector<std::string>{"INV-10"});
}

TEST_F(Reminders, a_reminder_time_written_by_a_plain_statement_reads_back) {
    books.sql("UPDATE issued_invoice SET reminder_last_at = ? WHERE id = ?",
              {at("2026-11-01") + std::chrono::milliseconds(250), ten.id});
    // The quarter of a second is dropped on reading.
    EXPECT_EQ(income_books::invoice(books, ten.id).reminderLastAt, at("2026-11-01"));
    // INV-9 has had no reminder yet and is due at once, while INV-10 is on day 6. A day later
    // INV-10 reaches day 7 and INV-9 is on day 1.
    EXPECT_EQ(due("2026-11-07", 7), std::vector<std::string>{"INV-9"});
    EXPECT_EQ(due("2026-11-08", 7), (std::vector<std::string>{"INV-10"}));
}

} // namespace outstanding_test
} // namespace rz
