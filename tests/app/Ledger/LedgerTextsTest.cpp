/*
 * Checks the strings that LedgerTexts builds for ledger rows and for the totals strip, comparing
 * them character by character, with signs, separators and no-break spaces included. The row tests
 * take a record from the sample's October, change a few fields on a copy and pass it to rowCells,
 * detail, treatment or rate. The strip tests build PeriodTotals, by computing or by setting
 * fields, and read the result of figures and notInTotals. The language is set through
 * Interface::setLocale, which outlives a single call, and several tests expect English without
 * setting it, so a test that changes the locale has to put it back.
 */
#include "Ledger/LedgerTexts.h"

#include "Ledger/LedgerFacet.h"
#include "app/model/SampleModel.h"
#include "core/Localized.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace rz {
namespace ledger_texts_test {

using sample_model::SampleModel;

// The expected literals hold characters outside ASCII, such as €, · and the no-break space, so
// they are decoded as UTF-8 before the comparison.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// GoogleTest builds a new fixture object for each test, so the sample model is made afresh and one
// test's changes to it do not reach the next.
class LedgerRowTexts : public ::testing::Test {
protected:
    std::string categoryNamed(const std::string& name) {
        for (const CategoryRecord& category : sample.model.categories()) {
            if (category.name == name)
                return category.id;
        }
        ADD_FAILURE() << "no category " << name;
        return {};
    }
    std::vector<DocumentRecord> october() {
        return sample.model.ledger().entries(
            QString::fromStdString(sample.period("2026-10-01").id));
    }
    // Returns a copy, which a test may alter freely without touching the sample. An unknown number
    // records a non-fatal failure and yields a default record, so the test runs on and its later
    // expectations may fail as well; the "no entry" message is the one to read first.
    DocumentRecord entry(const std::string& number) {
        for (const DocumentRecord& each : october()) {
            if (each.ledgerNo == number)
                return each;
        }
        ADD_FAILURE() << "no entry " << number;
        return {};
    }

    SampleModel sample;
};

TEST_F(LedgerRowTexts, TheSamplesOctoberRowsShowTheirCells) {
    struct Case {
        const char* number;
        const char* date;
        const char* detail;
        const char* original;
        const char* base;
        const char* vat;
        const char* treatment;
        const char* rate;
        bool income;
        bool notRecoverable;
    };
    // The rows differ in sign, currency and treatment. Income carries a plus on the original and
    // base amounts but not on its VAT, while the credit note carries a minus on the three of them.
    // The base column has no currency mark, and a row already in MAD has a dash for its rate. The
    // figures agree with each other: $24.00 at 9.1874 is 220.4976, shown as 220.50.
    const Case cases[] = {
        {"2026-10-001", "21\u00A0Oct", "Software & hosting", "€85.68", "929.29", "148.37",
         "not rec.", "10.8461", false, true},
        {"2026-10-004", "5\u00A0Oct", "Issued invoice SB-2026-014 · Consulting",
         "+21,600.00\u00A0MAD", "+21,600.00", "3,600.00", "std 20%", "—", true, false},
        {"2026-10-005", "3\u00A0Oct", "Software & hosting", "$24.00", "220.50", "0.00", "rev. ch.",
         "9.1874", false, false},
        // 7.85 on 78.55 is 9.99 %.
        {"2026-10-003", "17\u00A0Oct", "Meals", "86.40\u00A0MAD", "86.40", "7.85", "std 10%", "—",
         false, false},
        // A credit note's amounts are stored as printed; the totals count it
        // negative, and so does its row.
        {"2026-10-008", "25\u00A0Oct", "Software & hosting", "-€5.95", "-64.56", "-10.30",
         "not rec.", "10.8511", false, true},
    };
    for (const Case& c : cases) {
        const auto cells = LedgerTexts::rowCells(sample.model, entry(c.number));
        EXPECT_EQ(cells.number, u(c.number));
        EXPECT_EQ(cells.date, u(c.date)) << c.number;
        EXPECT_EQ(cells.detail, u(c.detail)) << c.number;
        EXPECT_EQ(cells.original, u(c.original)) << c.number;
        EXPECT_EQ(cells.base, u(c.base)) << c.number;
        EXPECT_EQ(cells.vat, u(c.vat)) << c.number;
        EXPECT_EQ(cells.treatment, u(c.treatment)) << c.number;
        EXPECT_EQ(cells.rate, u(c.rate)) << c.number;
        EXPECT_EQ(cells.income, c.income) << c.number;
        EXPECT_EQ(cells.notRecoverable, c.notRecoverable) << c.number;
        // The reverse-charge row has a VAT of 0.00 and still counts as shown: zero is an amount,
        // not a missing one.
        EXPECT_TRUE(cells.hasAmount && cells.vatShown) << c.number;
        EXPECT_FALSE(cells.isVoid) << c.number;
    }
}

// With Arabic-Indic digits switched on, every figure of a row changes with
// its dates and counts: none stays in the Western digits beside them.
TEST_F(LedgerRowTexts, ArabicIndicDigitsReachEveryFigureOfARow) {
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    // The guard resets the locale however the test is left, so the Arabic digits cannot leak into
    // later tests that expect Western ones.
    const auto western = qScopeGuard([] { Interface::setLocale(nullptr); });
    for (const char* number : {"2026-10-001", "2026-10-003", "2026-10-004"}) {
        const auto cells = LedgerTexts::rowCells(sample.model, entry(number));
        // The detail cell is not in this list, so nothing is claimed here about the digits of an
        // invoice number quoted inside it.
        for (const QString& cell : {cells.number, cells.date, cells.original, cells.base, cells.vat,
                                    cells.treatment, cells.rate}) {
            // The class [0-9] matches the ASCII digits alone, so Arabic-Indic digits pass. An
            // empty cell or a dash would pass too, hence the positive check after the loop.
            EXPECT_FALSE(cell.contains(QRegularExpression(QStringLiteral("[0-9]"))))
                << number << ": " << cell.toStdString();
        }
        // U+0660 is the Arabic-Indic zero, and the other digits follow it in order. The three base
        // amounts are 929.29, 86.40 and 21,600.00, so each holds an 8 or a 2.
        EXPECT_TRUE(cells.base.contains(QChar(0x0660 + 8)) || cells.base.contains(QChar(0x0660 + 2)))
            << cells.base.toStdString();
    }
}

TEST_F(LedgerRowTexts, VoidEntriesAndEntriesWithoutAmounts) {
    DocumentRecord voided = entry("2026-10-004");
    // The rejected status is what makes a row void. The entry remains income, and the word is
    // added at the end of its detail.
    voided.status = DocumentRecord::Status::rejected;
    auto cells = LedgerTexts::rowCells(sample.model, voided);
    EXPECT_TRUE(cells.isVoid);
    EXPECT_TRUE(cells.income);
    EXPECT_EQ(cells.detail, u("Issued invoice SB-2026-014 · Consulting · void"));

    // No total: dashes, muted; a stored base amount still shows.
    DocumentRecord bare = entry("2026-10-002");
    // Without a total the VAT and treatment cells turn into dashes along with the original amount,
    // whatever the record still stores for them.
    bare.totalMinor.reset();
    bare.categoryId.reset();
    cells = LedgerTexts::rowCells(sample.model, bare);
    EXPECT_FALSE(cells.hasAmount);
    EXPECT_EQ(cells.original, u("—"));
    EXPECT_EQ(cells.vat, u("—"));
    EXPECT_FALSE(cells.vatShown);
    EXPECT_EQ(cells.treatment, u("—"));
    EXPECT_EQ(cells.base, u("499.00"));
    EXPECT_EQ(cells.detail, u("Uncategorised"));

    // An income entry without a number, a statement and a contract.
    DocumentRecord sale = entry("2026-10-004");
    // With no document number the detail closes up to "Issued invoice", leaving no gap before the
    // separator.
    sale.docNumber.reset();
    EXPECT_EQ(LedgerTexts::detail(sample.model, sale), u("Issued invoice · Consulting"));
    DocumentRecord statement = entry("2026-10-002");
    statement.kind = DocumentRecord::Kind::statement;
    EXPECT_EQ(LedgerTexts::detail(sample.model, statement), u("Statement · Phone & internet"));
}

TEST_F(LedgerRowTexts, AnIssuedCreditNoteShowsAMinusNotAPlus) {
    DocumentRecord refund = entry("2026-10-004");
    // Only the kind changes here; the stored amounts stay positive. The minus therefore comes from
    // the kind, and it takes the place of the plus that income would otherwise get.
    refund.kind = DocumentRecord::Kind::creditNote;
    const auto cells = LedgerTexts::rowCells(sample.model, refund);
    EXPECT_TRUE(cells.income);
    EXPECT_EQ(cells.original, u("-21,600.00\u00A0MAD"));
    EXPECT_EQ(cells.base, u("-21,600.00"));
    EXPECT_EQ(cells.vat, u("-3,600.00"));
    // The note beside the totals names a credit-note supplement with its sign.
    refund.ledgerNo = "2026-10-S1";
    // The first argument counts documents awaiting review and the last counts void ones. A zero in
    // either adds no line, so the supplement stands alone.
    EXPECT_EQ(LedgerTexts::notInTotals(0, {refund}, 0),
              QStringList{u("Supplement 2026-10-S1 (-21,600.00\u00A0MAD)")});
}

TEST_F(LedgerRowTexts, TreatmentLabelsInEachLanguage) {
    DocumentRecord document = entry("2026-10-002");
    struct Case {
        std::optional<VATTreatment> treatment;
        std::optional<std::int64_t> net;
        std::optional<std::int64_t> vat;
        const char* english;
        const char* french;
        const char* arabic;
    };
    // A percentage is worked out for the standard treatment alone, as VAT over net: 1999 on 10000
    // is 19.99 %, shown as 20. The other treatments get a net and VAT of 1 each, which would read
    // as 100 % if a rate were added to their labels. A net of zero or none leaves the bare label,
    // since there is nothing to divide by.
    const Case cases[] = {
        {VATTreatment::standard, 10000, 1999, "std 20%", "norm. 20\u00A0%", "عادي 20%"},
        // 5.5 goes away from zero.
        {VATTreatment::standard, 10000, 550, "std 6%", "norm. 6\u00A0%", "عادي 6%"},
        {VATTreatment::standard, -10000, -550, "std 6%", "norm. 6\u00A0%", "عادي 6%"},
        {VATTreatment::standard, 0, 100, "std", "norm.", "عادي"},
        {VATTreatment::standard, std::nullopt, 100, "std", "norm.", "عادي"},
        // A VAT far beyond its net has no whole percentage: the bare label.
        {VATTreatment::standard, 1, INT64_MAX, "std", "norm.", "عادي"},
        {VATTreatment::reverseCharge, 1, 1, "rev. ch.", "autoliq.", "عكسي"},
        {VATTreatment::exempt, 1, 1, "exempt", "exonéré", "معفى"},
        {VATTreatment::notRecoverable, 1, 1, "not rec.", "non réc.", "لا يُسترد"},
        {VATTreatment::unknown, 1, 1, "n/a", "n.d.", "غير محدد"},
        {std::nullopt, 1, 1, "n/a", "n.d.", "غير محدد"},
    };
    for (const Case& c : cases) {
        document.vatTreatment = c.treatment;
        document.netMinor = c.net;
        document.vatMinor = c.vat;
        // Naming std::pair in the first element fixes the type of the list, which lets the other
        // two be plain braces.
        for (const auto& [locale, expected] :
             {std::pair{"en", c.english}, {"fr", c.french}, {"ar", c.arabic}}) {
            // The init-capture copies the value, because a structured binding cannot be captured
            // by its name alone before C++20.
            Interface::setLocale([locale = locale] { return std::string(locale); });
            EXPECT_EQ(LedgerTexts::treatment(document), u(expected)) << locale;
        }
    }
    // The loop ends with Arabic set, so English is put back for the tests that follow.
    Interface::setLocale([] { return std::string("en"); });
}

TEST_F(LedgerRowTexts, RatesShowFourDecimalsHalfToEven) {
    DocumentRecord document = entry("2026-10-001");
    struct Case {
        std::optional<std::string> currency;
        std::optional<std::string> base;
        std::optional<std::string> stored;
        const char* shown;
    };
    // The two ties show the rounding: 1.00005 falls to 1.0000 because the 0 before the 5 is even,
    // and 1.00015 rises to 1.0002 because the 1 is odd. They are exact ties only in decimal; a
    // binary double can hold neither value exactly. A missing base currency does not hide the
    // rate, but a missing document currency does, and so does text that is not a plain decimal
    // number.
    const Case cases[] = {
        {"EUR", "MAD", "10.823456", "10.8235"},
        {"EUR", "MAD", "1", "1.0000"},
        {"EUR", "MAD", "1.00005", "1.0000"},
        {"EUR", "MAD", "1.00015", "1.0002"},
        {"EUR", std::nullopt, "0.5", "0.5000"},
        {"EUR", "MAD", std::nullopt, "—"},
        {"EUR", "MAD", "ten", "—"},
        {"EUR", "MAD", "1,5", "—"},
        // In the base currency there is no rate, even a stored one.
        {"MAD", "MAD", "1.2", "—"},
        {std::nullopt, "MAD", "1.2", "—"},
    };
    for (const Case& c : cases) {
        // The same record serves each case, so an absent value has to clear the field; otherwise
        // the previous case's currency would remain.
        document.currency = c.currency ? Currency::fromCode(*c.currency) : std::nullopt;
        document.baseCurrency = c.base ? Currency::fromCode(*c.base) : std::nullopt;
        document.rateToBase = c.stored;
        EXPECT_EQ(LedgerTexts::rate(document), u(c.shown)) << c.stored.value_or("none");
    }
}

// Approving a document whose VAT treatment nobody decided leaves the
// recoverable VAT as it was: its VAT is named apart until it is decided.
TEST(LedgerTotalsStrip, VATNotDecidedIsNeverCountedAsRecoverable) {
    const Currency mad = Currency::mad();
    // Net is ten times the VAT and the total eleven times, so net plus VAT gives the total for
    // whatever VAT is passed in.
    const auto approved = [&](const char* id, std::int64_t vat,
                              std::optional<VATTreatment> treatment) {
        auto d = DocumentRecord::create(id, "e", DocumentRecord::Kind::receipt,
                                        DocumentRecord::OriginKind::folder, Instant{}, Instant{});
        d.status = DocumentRecord::Status::approved;
        d.ledgerNo = std::string("2026-10-") + id;
        d.baseCurrency = mad;
        d.netBaseMinor = 10 * vat;
        d.vatBaseMinor = vat;
        d.totalBaseMinor = 11 * vat;
        d.vatTreatment = treatment;
        return d;
    };
    const std::vector<DocumentRecord> before{approved("1", 15846, VATTreatment::standard)};
    std::vector<DocumentRecord> after = before;
    // One record has no treatment and the other has the unknown one; both count as undecided.
    // Together they make 200000 + 100 = 200100 minor units, the 2,001.00 expected below.
    after.push_back(approved("2", 200000, std::nullopt));
    after.push_back(approved("3", 100, VATTreatment::unknown));
    const PeriodTotals was = PeriodTotals::compute(before, {}, mad);
    const PeriodTotals now = PeriodTotals::compute(after, {}, mad);
    EXPECT_EQ(now.expenses.vatRecoverable, was.expenses.vatRecoverable);

    struct Case {
        const char* language;
        const char* amount;
        const char* under;
    };
    for (const Case& c :
         {Case{"en", "158.46", "+ 0.00 not recoverable · 2,001.00 not decided yet"},
          Case{"fr", "158,46", "+ 0,00 non récupérable · 2\u00A0001,00 pas encore décidée"},
          Case{"ar", "\u2066158,46\u2069",
               "+ \u20660,00\u2069 غير قابلة للاسترداد · \u20662\u00A0001,00\u2069 لم تُحدَّد بعد"}}) {
        const std::string language = c.language;
        Interface::setLocale([language] { return language; });
        const auto shown = LedgerTexts::figures(now, std::nullopt);
        EXPECT_EQ(shown[1].amount, QString::fromUtf8(c.amount)) << c.language;
        EXPECT_EQ(shown[1].under, QString::fromUtf8(c.under)) << c.language;
        // Without undecided VAT the strip says what it always said.
        EXPECT_EQ(LedgerTexts::figures(was, std::nullopt)[1].under.contains(QStringLiteral("·")),
                  false);
    }
    Interface::setLocale(nullptr);
}

TEST_F(LedgerRowTexts, FiguresAndTheNoteOfTheTotalsStrip) {
    // Computing from empty lists gives totals in MAD to start from. The fields are then set by
    // hand, so they need not agree with one another as computed ones would.
    PeriodTotals totals = PeriodTotals::compute({}, {}, Currency::mad());
    totals.expenses.documents = 3;
    totals.expenses.documentsWithAmounts = 2;
    totals.expenses.net = Money{123456, Currency::mad()};
    totals.expenses.vatRecoverable = Money{0, Currency::mad()};
    totals.expenses.vatNotRecoverable = Money{0, Currency::mad()};
    totals.income.documents = 1;
    totals.income.total = Money{-500, Currency::mad()};

    auto shown = LedgerTexts::figures(totals, std::nullopt);
    // This is ASSERT, not EXPECT, because the lines below index the list and must not run if it is
    // shorter.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].amount, u("1,234.56"));
    EXPECT_EQ(shown[0].under, u("3 documents, 2 with amounts"));
    EXPECT_EQ(shown[1].amount, u("0.00"));
    EXPECT_EQ(shown[1].under, u("+ 0.00 not recoverable"));
    EXPECT_EQ(shown[2].amount, u("-5.00"));
    EXPECT_EQ(shown[2].under, u("1 issued invoice"));
    // The income figure is marked good even at -5.00, so the flag does not follow the sign.
    EXPECT_TRUE(shown[2].good);
    EXPECT_EQ(shown[2].code, u("MAD"));

    // A fourth figure appears because a value was passed, not because anything is owed: with zero
    // unpaid it is still listed.
    Income::Outstanding outstanding{Money{0, Currency::mad()}, 0, 0};
    shown = LedgerTexts::figures(totals, outstanding);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].label, u("Outstanding"));
    EXPECT_EQ(shown[3].under, u("0 unpaid at period end"));
    // The count without a rate is mentioned only when it is not zero, as the previous case shows.
    outstanding = {Money{990000, Currency::mad()}, 4, 1};
    EXPECT_EQ(LedgerTexts::figures(totals, outstanding)[3].under,
              u("4 unpaid at period end, 1 without a rate"));

    EXPECT_EQ(LedgerTexts::notInTotals(0, {}, 0), QStringList{u("Nothing")});
    DocumentRecord dollars = entry("2026-10-005");
    dollars.ledgerNo = "2026-10-S001";
    DocumentRecord bare = entry("2026-10-002");
    bare.ledgerNo = "2026-10-S002";
    bare.totalMinor.reset();
    // The order is fixed: documents to review, then the supplements as given, then the void count.
    // A supplement shows its original amount, here in dollars, and one without a total has a dash
    // in the brackets.
    EXPECT_EQ(LedgerTexts::notInTotals(2, {dollars, bare}, 1),
              (QStringList{u("2 documents still need review"), u("Supplement 2026-10-S001 ($24.00)"),
                           u("Supplement 2026-10-S002 (—)"), u("1 void")}));
}

} // namespace ledger_texts_test
} // namespace rz
