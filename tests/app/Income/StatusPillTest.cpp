#include "Income/StatusPill.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace status_pill_test {

using Status = IssuedInvoiceRecord::Status;

LocalDate pillDay(const char* iso) {
    return *LocalDate::fromIso(iso);
}

IssuedInvoiceRecord pillInvoice(Status status, std::optional<LocalDate> due) {
    auto invoice = IssuedInvoiceRecord::create("i", "e", "INV-1", status);
    invoice.dueDate = due;
    return invoice;
}

class InvoiceStatusPillTexts : public ::testing::Test {
protected:
    void TearDown() override { Interface::setLocale(nullptr); }
};

// The status as of today decides: an open invoice past its due day is
// overdue whether or not the overdue check has stored it, one stored overdue
// that is not past its due day any more is sent. The paid share counts only
// for a sent invoice, the day count only for an overdue one.
TEST_F(InvoiceStatusPillTexts, TextAndToneByStatusInThreeLanguages) {
    struct Case {
        Status status;
        std::optional<LocalDate> due;
        const char* today;
        std::optional<std::int64_t> paid;
        const char* english;
        const char* french;
        const char* arabic;
        const char* tone;
    };
    const auto due = pillDay("2026-10-21");
    const Case cases[] = {
        {Status::draft, due, "2026-10-31", 40, "Draft", "Brouillon", "مسودة", "grey"},
        {Status::sent, due, "2026-10-20", std::nullopt, "Sent", "Envoyée", "مُرسَلة", "blue"},
        // The due day itself is not late.
        {Status::sent, due, "2026-10-21", 40, "Paid 40 %", "Payée 40\u00A0%", "مدفوعة 40%", "blue"},
        // Less than one percent paid still shows the share.
        {Status::sent, std::nullopt, "2026-10-31", 0, "Paid 0 %", "Payée 0\u00A0%", "مدفوعة 0%",
         "blue"},
        {Status::paid, due, "2026-10-31", 40, "Paid", "Payée", "مدفوعة", "green"},
        {Status::overdue, due, "2026-10-31", std::nullopt, "Overdue · 10 days",
         "En retard · 10 jours", "متأخرة · 10 أيام", "amber"},
        // Recorded by hand, or not yet checked: stored as sent, late all the same.
        {Status::sent, due, "2026-10-31", 40, "Overdue · 10 days", "En retard · 10 jours",
         "متأخرة · 10 أيام", "amber"},
        // Part paid and overdue: the days, not the share.
        {Status::overdue, due, "2026-10-22", 50, "Overdue · 1 day", "En retard · 1 jour",
         "متأخرة · 1 يوم", "amber"},
        // Stored overdue, then its due day moved on or was cleared.
        {Status::overdue, due, "2026-10-21", std::nullopt, "Sent", "Envoyée", "مُرسَلة", "blue"},
        {Status::overdue, std::nullopt, "2026-10-31", std::nullopt, "Sent", "Envoyée", "مُرسَلة",
         "blue"},
        {Status::void_, due, "2026-10-31", 40, "Void", "Invalidée", "مُبطَلة", "grey"},
    };
    for (const Case& c : cases) {
        for (const auto& [locale, expected] :
             {std::pair{"en", c.english}, {"fr", c.french}, {"ar", c.arabic}}) {
            Interface::setLocale([locale = locale] { return std::string(locale); });
            const auto pill =
                InvoiceStatusPill::describe(pillInvoice(c.status, c.due), pillDay(c.today), c.paid);
            EXPECT_EQ(pill.text, QString::fromUtf8(expected)) << locale << " " << c.english;
            EXPECT_EQ(pill.tone, QString::fromLatin1(c.tone)) << c.english;
            EXPECT_EQ(pill.struck, c.status == Status::void_) << c.english;
        }
    }
}

} // namespace status_pill_test
} // namespace rz
