#include "extract/OtherDates.h"

#include "LineFixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace other_dates_test {

using fixtures::exLine;
using fixtures::stacked;
using Texts = std::vector<std::string>;

std::vector<DateToken> datesOf(const std::vector<ExLine>& lines) {
    return DateParser::find(lines, DateParser::Order::dayFirst);
}

TEST(OtherDates, a_date_labelled_as_another_kind_on_its_line_is_another_date) {
    const struct {
        std::string line;
        bool other;
    } cases[] = {
        {"Date de naissance : 12/03/1980", true},
        {"Née le 12/03/1980", true},
        {"DOB 12/03/1980", true},
        {"Geburtsdatum 12/03/1980", true},
        {"Check-in 12/03/2024", true},
        {"Checkout: 14/03/2024", true},
        {"Date d'expiration 12/03/2030", true},
        {"Valid until 12/03/2030", true},
        {"Délivré le 12/03/2020", true},
        {"Départ 12/03/2024", true},
        {"تاريخ الازدياد 12/03/1980", true},
        {"Date : 12/03/2024", false},
        {"Facture du 12/03/2024", false},
        // "départe…" is not the departure word.
        {"Départements 12/03/2024", false},
        // The window is the last 32 characters before the date.
        {"Date de naissance, et puis beaucoup de texte : 12/03/2024", false},
        {"Date de naissance, et puis un peu : 12/03/2024", true},
        {"12/03/2024", false},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines = stacked({c.line});
        const std::vector<DateToken> dates = datesOf(lines);
        ASSERT_EQ(dates.size(), 1u) << c.line;
        EXPECT_EQ(Extractor::isOtherDate(dates[0], lines), c.other) << c.line;
    }
}

TEST(OtherDates, a_bare_date_looks_to_the_nearest_line_on_its_left) {
    const ExLine date = exLine("12/03/2024", Box{200, 600, 60, 12}, 0, 0);
    const struct {
        std::vector<ExLine> left;
        bool other;
    } cases[] = {
        {{exLine("Check-in", Box{100, 600, 48, 12}, 0, 1)}, true},
        // The nearer line decides, whichever comes first in the list.
        {{exLine("Check-in", Box{40, 600, 48, 12}, 0, 1),
          exLine("Date", Box{150, 600, 24, 12}, 0, 2)},
         false},
        {{exLine("Date", Box{40, 600, 24, 12}, 0, 1),
          exLine("Arrivée", Box{150, 600, 42, 12}, 0, 2)},
         true},
        // Ending one point into the date still counts as left of it.
        {{exLine("Check-in", Box{153, 600, 48, 12}, 0, 1)}, true},
        {{exLine("Check-in", Box{154, 600, 48, 12}, 0, 1)}, false},
        // Another row, another page, or nothing at all.
        {{exLine("Check-in", Box{100, 620, 48, 12}, 0, 1)}, false},
        {{exLine("Check-in", Box{100, 600, 48, 12}, 1, 0)}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        std::vector<ExLine> lines{date};
        lines.insert(lines.end(), c.left.begin(), c.left.end());
        const std::vector<DateToken> dates = datesOf({date});
        ASSERT_EQ(dates.size(), 1u);
        EXPECT_EQ(Extractor::isOtherDate(dates[0], lines), c.other)
            << (c.left.empty() ? "" : c.left.back().text);
    }
    // A date with its own label of three letters or more ignores its row.
    const ExLine labelled = exLine("Date : 12/03/2024", Box{200, 600, 102, 12}, 0, 0);
    const std::vector<ExLine> lines{labelled, exLine("Check-in", Box{100, 600, 48, 12}, 0, 1)};
    EXPECT_FALSE(Extractor::isOtherDate(datesOf({labelled}).at(0), lines));
}

TEST(OtherDates, place_and_date_lines_are_document_date_candidates) {
    const struct {
        std::string line;
        std::optional<std::string> date;
    } cases[] = {
        {"Fait à Casablanca, le 3 janvier 2024", "2024-01-03"},
        {"Paris, le 12 mars 2024", "2024-03-12"},
        {"Paris le 12 mars 2024", "2024-03-12"},
        {"Aix-en-Provence, le 12/03/2024", "2024-03-12"},
        {"L'Haÿ-les-Roses, le 12/03/2024", "2024-03-12"},
        {"Né le 3 janvier 1990", std::nullopt},
        {"Payable avant le 30/04/2024", std::nullopt},
        {"Date d'échéance, le 30/04/2024", std::nullopt},
        {"Commande passée le 28/02/2024", std::nullopt},
        {"Livraison effectuée le 28/02/2024", std::nullopt},
        {"Expédition, le 28/02/2024", std::nullopt},
        {"Saint-Rémy-de-Provence-sur-Mer-X, le 12/03/2024", std::nullopt},
        {"Le 12/03/2024", std::nullopt},
        {"Facture du 12/03/2024", std::nullopt},
        {"12/03/2024", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines = stacked({c.line});
        const std::vector<DateToken> dates = datesOf(lines);
        ASSERT_EQ(dates.size(), 1u) << c.line;
        const std::vector<FieldValue> values = Extractor::datelineCandidates(dates);
        ASSERT_EQ(values.size(), c.date ? 1u : 0u) << c.line;
        if (c.date) {
            EXPECT_EQ(values[0],
                      (FieldValue{"", *c.date, std::nullopt, dates[0].date, 0.9,
                                  FieldValue::Method::parser, 0, dates[0].box(), c.line}));
        }
    }
}

std::optional<std::string> period(const Texts& texts) {
    const std::vector<ExLine> lines = stacked(texts);
    const auto found = Extractor::statementPeriod(lines, datesOf(lines));
    if (!found) {
        return std::nullopt;
    }
    return found->from.iso() + "/" + found->to.iso() + " " + found->line.text;
}

TEST(OtherDates, a_statement_runs_from_its_opening_to_its_closing_balance) {
    const struct {
        Texts lines;
        std::optional<std::string> period;
    } cases[] = {
        // The closing line also reads "solde au", but the opening search
        // stops at the first matching line with a date on its row.
        {{"Solde au 01/03/2024 1 000,00", "Achat 12/03/2024", "Nouveau solde au 31/03/2024"},
         "2024-03-01/2024-03-31 Solde au 01/03/2024 1 000,00"},
        {{"Opening balance 01.02.2024", "Closing balance 29.02.2024"},
         "2024-02-01/2024-02-29 Opening balance 01.02.2024"},
        {{"Ancien solde 01/03/2024", "Solde créditeur 01/03/2024"},
         "2024-03-01/2024-03-01 Ancien solde 01/03/2024"},
        // An opening line without a date on its row gives way to the next.
        {{"Solde précédent", "Ancien solde 02/03/2024", "Nouveau solde 31/03/2024"},
         "2024-03-02/2024-03-31 Ancien solde 02/03/2024"},
        {{"Solde au 31/03/2024", "Nouveau solde 01/03/2024"}, std::nullopt},
        {{"Solde au 01/03/2024"}, std::nullopt},
        {{"Nouveau solde 31/03/2024"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(period(c.lines), c.period) << c.lines.front();
    }
}

TEST(OtherDates, a_balance_row_gives_its_leftmost_date) {
    // The balance label and its dates are separate lines of one row.
    const std::vector<ExLine> lines{
        exLine("Solde au", Box{40, 700, 48, 12}, 0, 0),
        exLine("05/03/2024", Box{300, 700, 60, 12}, 0, 1),
        exLine("02/03/2024", Box{200, 700, 60, 12}, 0, 2),
        exLine("Nouveau solde", Box{40, 600, 78, 12}, 0, 3),
        exLine("31/03/2024", Box{200, 600, 60, 12}, 0, 4),
    };
    const auto found = Extractor::statementPeriod(lines, datesOf(lines));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->from.iso(), "2024-03-02");
    EXPECT_EQ(found->to.iso(), "2024-03-31");
    EXPECT_EQ(found->line, lines[0]);
}

} // namespace other_dates_test
} // namespace rz
