/*
 * Pins the exact sentences users read for ledger errors and the short day format those sentences
 * use. A table pairs LedgerError values with their expected descriptions, and the language test
 * switches Interface's locale through a scoped guard. The English expectations rely on the
 * interface speaking English when a test starts, which the guard's destructor brings back.
 */
#include "core/Localized.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"

#include <gtest/gtest.h>

namespace rz {
namespace ledger_error_test {

// Dereferences without a check, so `iso` must be a date that LocalDate::fromIso can read.
LocalDate day(std::string_view iso) {
    return *LocalDate::fromIso(iso);
}

// Speaks `locale` until it goes.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    // Goes back to English, not to the locale in force before, so a nested guard would leave the
    // rest of the outer one's block in English.
    ~InterfaceLanguage() {
        Interface::setLocale([] { return std::string("en"); });
    }
};

TEST(LedgerError, every_case_has_its_sentence) {
    const struct {
        LedgerError error;
        std::string sentence;
    } cases[] = {
        {LedgerError::notInReview("needs_review"),
         "Only documents in Needs review can be approved; this one is needs review."},
        {LedgerError::rateMissing("GBP", day("2026-10-03")),
         "No rate for GBP on 3\u00A0Oct. Enter one, or connect to fetch it."},
        {LedgerError::periodNotOver("Q4 FY2025/26"),
         "Q4 FY2025/26 hasn't ended yet, so it can't be closed."},
        {LedgerError::pendingDocuments(3),
         "3 documents still need review. Close anyway? They will be booked as a supplement "
         "when approved."},
        {LedgerError::pendingDocuments(1),
         "1 document still needs review. Close anyway? It will be booked as a supplement "
         "when approved."},
        {LedgerError::sequenceBroken({6, 3}),
         "The ledger numbers have a gap (3, 6 missing). Run Verify store before closing."},
        {LedgerError::documentNotFound(), "This document is no longer in the library."},
        {LedgerError::missingDate(), "Fill in the date first."},
        {LedgerError::reasonTooShort(), "Say why you're reopening it (at least 5 characters)."},
        {LedgerError::periodNotClosed(), "This period is already open."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.description(), c.sentence);
    }
    // The numbers were given as 6, 3 and come back ascending, which is also the order the sentence
    // lists them in.
    EXPECT_EQ(LedgerError::sequenceBroken({6, 3}).missing(), (std::vector<std::int64_t>{3, 6}));
    // Equality looks at both the case and its argument: here the label is the same and the case
    // differs, on the next line the case is the same and the label differs.
    EXPECT_NE(LedgerError::periodClosed("October 2026"), LedgerError::periodNotOver("October 2026"));
    EXPECT_NE(LedgerError::periodClosed("October 2026"), LedgerError::periodClosed("May 2026"));
}

TEST(LedgerError, short_days_are_english_by_the_calendar_and_local_otherwise) {
    EXPECT_EQ(Ledger::shortDate(day("2026-10-03")), "3\u00A0Oct");
    EXPECT_EQ(Ledger::shortDate(day("2027-05-31")), "31\u00A0May");
    {
        const InterfaceLanguage french("fr_FR");
        EXPECT_EQ(Ledger::shortDate(day("2026-10-03")), "3\u00A0oct.");
        EXPECT_EQ(LedgerError::missingDate().description(), "Indiquez d’abord la date.");
        EXPECT_EQ(
            LedgerError::rateMissing("USD", day("2026-10-03")).description(),
            "Aucun taux pour USD au 3\u00A0oct.\u00A0: saisissez-en un, ou connectez-vous pour le "
            "récupérer.");
    }
    {
        const InterfaceLanguage arabic("ar");
        const auto text = Ledger::shortDate(day("2026-10-03"));
        EXPECT_NE(text, "3\u00A0Oct");
        EXPECT_NE(text.find("أكتوبر"), std::string::npos) << text;
    }
}

} // namespace ledger_error_test
} // namespace rz
