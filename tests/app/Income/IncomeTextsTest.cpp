/*
 * Checks two plain text helpers of the income screen, without a model: stepping through a list of
 * ids, and writing an amount with its currency.
 */
#include "Income/IncomeTexts.h"

#include <gtest/gtest.h>

namespace rz {
namespace income_texts_test {

TEST(IncomeListKeys, StepsThroughTheIdsAndStopsAtTheEnds) {
    const QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    struct Case {
        QStringList ids;
        const char* selected;
        int delta;
        const char* lands;
    };
    // An empty list lands nowhere, even with a selection. Otherwise an unknown or empty selection
    // enters at the first id going forward and at the last going back.
    const Case cases[] = {
        {{}, "", 1, nullptr},
        {{}, "a", -1, nullptr},
        {three, "", 1, "a"},
        {three, "", -1, "c"},
        // A selection the list does not show (hidden by the filter).
        {three, "x", 1, "a"},
        {three, "x", -1, "c"},
        {three, "b", 1, "c"},
        {three, "b", -1, "a"},
        // The ends hold: the same id is selected again.
        {three, "c", 1, "c"},
        {three, "a", -1, "a"},
    };
    for (const Case& c : cases) {
        const auto lands = IncomeTexts::step(c.ids, QString::fromLatin1(c.selected), c.delta);
        // A null lands stands for nullopt, so "no step" is told apart from an empty id.
        EXPECT_EQ(lands, c.lands ? std::optional(QString::fromLatin1(c.lands)) : std::nullopt)
            << c.ids.join(QLatin1Char(',')).toStdString() << " from " << c.selected << " by " << c.delta;
    }
}

// Amounts are in minor units: 123456 becomes 1,234.56. The dirham code follows after a no-break
// space, so amount and code stay on one line.
TEST(IncomeScreenAmounts, TheInterfaceMoneyFormForEveryCurrency) {
    EXPECT_EQ(IncomeTexts::original(Money{123456, Currency::eur()}), QString::fromUtf8("€1,234.56"));
    EXPECT_EQ(IncomeTexts::original(Money{250000, Currency::gbp()}), QString::fromUtf8("£2,500.00"));
    EXPECT_EQ(IncomeTexts::original(Money{123456, Currency::mad()}),
              QString::fromUtf8("1,234.56\u00A0MAD"));
    EXPECT_EQ(IncomeTexts::original(std::nullopt), QString::fromUtf8("—"));
}

} // namespace income_texts_test
} // namespace rz
