/*
 * Writes the statistics screen's sentences and works out its shares, row bars and four figures,
 * and builds the search a clicked row opens. The functions keep no state and take amounts as whole
 * minor units, turning to floating point only for shares and bar sizes. A row's share() goes on
 * into percentage() and spoken(), and openSearch() relies on quotedName() to put a name into a
 * query that the search's own tokenizer reads back.
 */
#include "Statistics/StatisticsTexts.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "model/Format.h"
#include "search/SearchQuery.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rz::StatisticsTexts {

double share(const Money& total, const Money& whole) {
    // Guards the division: with nothing spent or earned, or a negative total, each row's share is
    // 0.
    if (whole.minor <= 0) {
        return 0;
    }
    const double part = static_cast<double>(total.minor) / static_cast<double>(whole.minor);
    // A line with a negative total gets no bar rather than a negative one. There is no upper
    // limit: 120 of a whole of 100 gives 1.2.
    return part < 0 ? 0 : part;
}

std::string percentage(double share) {
    // std::round rounds halves away from zero; the small nudge keeps a share
    // of exactly 0.005 at 1 % although 0.005 × 100 is 0.49999… in binary.
    const double percent = std::round(share * 100 * (1 + 1e-12));
    return L("%lld %", {static_cast<long long>(percent)}, "A percentage: a share of a total");
}

std::string detail(std::int64_t documents, const std::optional<LocalDate>& last) {
    // One document has a sentence of its own, as the number sentence is worded for the plural;
    // zero takes the plural too.
    std::string text = documents == 1 ? L("1 document", {}, "Statistics: a row's document count")
                                      : L("%lld documents", {static_cast<long long>(documents)},
                                          "Statistics: a row's document count");
    if (last) {
        text += Interface::separator() + L("latest %@", {Format::shortDate(*last)},
                                           "Statistics: the latest document date of a row");
    }
    return text;
}

std::string amountDigits(const Money& money) {
    return Interface::amountDigits(money);
}

std::string spoken(const Statistics::Line& line, double lineShare) {
    return listed(std::vector<std::string>{line.name, Interface::amount(line.total),
                                           percentage(lineShare)});
}

// Scales each month to the row's own highest one, so the bars of two rows are not comparable. With
// a height of 16, months of 20000, 10000 and 500 minor units become 14, 7 and 1.5.
std::vector<double> monthBarHeights(const std::vector<Money>& months, double height) {
    // Starts at 1, not 0, so a row without a positive month never divides by zero.
    double peak = 1;
    for (const auto& month : months) {
        peak = std::max(peak, static_cast<double>(month.minor));
    }
    std::vector<double> heights;
    heights.reserve(months.size());
    for (const auto& month : months) {
        // The peak stays 2 below the full height, and a small positive month is raised to 1.5 to
        // remain visible; zero and negative months get no bar.
        heights.push_back(
            month.minor > 0 ? std::max(static_cast<double>(month.minor) / peak * (height - 2), 1.5)
                            : 0.0);
    }
    return heights;
}

// Seven tenths of a month's slot, between 1 and 3.5. At a width of 60, 12 months give 3.5, 24 give
// 1.75 and 120 give 1. No months count as one, which avoids dividing by zero.
double monthBarWidth(std::size_t months, double width) {
    const double slot = width / static_cast<double>(std::max<std::size_t>(months, 1));
    return std::min(std::max(0.7 * slot, 1.0), 3.5);
}

std::string subline(const Statistics& stats) {
    std::string months = Format::monthYear(stats.from);
    // A span that begins and ends on the same date names its month once.
    if (stats.to != stats.from) {
        months += " – " + Format::monthYear(stats.to);
    }
    std::string text =
        L("%@ · approved documents only · base %@", {months, stats.baseCurrency.code()},
          "Statistics: the span's months and the base currency");
    if (stats.unconverted > 0) {
        text += Interface::separator() + L("%lld without a rate, left out",
                                           {static_cast<long long>(stats.unconverted)},
                                           "Statistics: documents without an exchange rate");
    }
    return text;
}

std::string monthsHeading(std::size_t months) {
    return months == 1 ? L("1 month", {}, "Statistics: the month bars' column head")
                       : L("%lld months", {static_cast<long long>(months)},
                           "Statistics: the month bars' column head");
}

// `total` ÷ `n` to the nearest minor unit, halves to the even one, as a
// conversion rounds money: 50.2772 is 50.28, never cut to 50.27.
std::int64_t roundedQuotient(std::int64_t total, std::int64_t n) {
    // Division cuts towards zero and the remainder takes the sign of `total`, so the remainder is
    // compared by its size. `n` must be above zero, which figures() ensures.
    const std::int64_t quotient = total / n;
    const std::int64_t remainder = total % n;
    const std::int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    // The direction comes from `total` because the quotient may be 0 and has no sign then: -2 ÷ 3
    // gives 0 with remainder -2 and has to become -1.
    const std::int64_t away = total < 0 ? -1 : 1;
    // 5 ÷ 2 is an exact half with the even quotient 2 and stays 2; 7 ÷ 2 has the odd quotient 3
    // and becomes 4.
    if (twice > n || (twice == n && quotient % 2 != 0)) {
        return quotient + away;
    }
    return quotient;
}

std::vector<Figure> figures(const Statistics& stats) {
    const Currency base = stats.baseCurrency;
    // At least 1, so the average below can be divided even when the span lists no months.
    const auto n = static_cast<std::int64_t>(std::max<std::size_t>(stats.months.size(), 1));
    const Money balance{stats.income.total.minor - stats.expenses.total.minor, base};
    const Money average{roundedQuotient(stats.expenses.total.minor, n), base};
    // The details count the documents that carry amounts, not all approved ones, so they can be
    // lower than the number StatisticsScreenModel::anything() looks at.
    const auto withAmounts = stats.income.documentsWithAmounts;
    return {
        // The ledger's strip shows expenses net of VAT; these are the totals
        // with VAT, and say so.
        {L("Expenses · with VAT", {}, "Statistics: the expenses figure, totals with VAT included"),
         stats.expenses.total, "text",
         L("%lld documents · VAT %@ recoverable",
           {static_cast<long long>(stats.expenses.documentsWithAmounts),
            amountDigits(stats.expenses.vatRecoverable)},
           "Statistics: the expenses figure's detail")},
        {L("Income · with VAT", {}, "Statistics: the income figure, totals with VAT included"),
         stats.income.total, "good",
         withAmounts == 1 ? L("1 document", {}, "Statistics: a row's document count")
                          : L("%lld documents", {static_cast<long long>(withAmounts)},
                              "Statistics: a row's document count")},
        {L("Income − expenses"), balance, balance.minor < 0 ? "danger" : "text",
         L("before tax; your accountant has the final word")},
        {L("Monthly average"), average, "text",
         L("spent per month over %lld months", {static_cast<long long>(n)},
           "Statistics: the monthly average's detail")},
    };
}

namespace {

// The value the search's parser reads back from a quoted token: the outer
// double quotes, all of them, taken off.
std::string readBack(std::string_view token) {
    while (!token.empty() && token.front() == '"') {
        token.remove_prefix(1);
    }
    while (!token.empty() && token.back() == '"') {
        token.remove_suffix(1);
    }
    return std::string(token);
}

} // namespace

// Tries the name as it is and keeps it only if the tokenizer returns one token that reads back as
// the same name. Otherwise the double quotes inside are dropped. A name such as Bar "Sun" ends in
// a quote that readBack() takes off, so with "vendor:" it becomes vendor:"Bar Sun".
std::string quotedName(std::string_view name, std::string_view prefix) {
    const std::string whole = std::string(prefix) + "\"" + std::string(name) + "\"";
    const auto tokens = SearchQuery::tokenize(whole);
    // The prefix is tested before substr(), which would throw on a token shorter than the prefix.
    if (tokens.size() == 1 && tokens.front().starts_with(prefix) &&
        readBack(std::string_view(tokens.front()).substr(prefix.size())) == name) {
        return whole;
    }
    std::string plain;
    for (const char c : name) {
        if (c != '"') {
            plain += c;
        }
    }
    return std::string(prefix) + "\"" + plain + "\"";
}

std::string openSearch(Tab tab, std::string_view name) {
    // Vendors and categories have a filter key of their own; clients leave the switch and are
    // searched as a plain phrase.
    switch (tab) {
    case Tab::vendors:
        return quotedName(name, "vendor:");
    case Tab::categories:
        return quotedName(name, "category:");
    case Tab::clients:
        break;
    }
    // A phrase holding ":" or "=" would be read as a filter's key; the index
    // splits words at both, so blanks there find the same documents.
    std::string phrase;
    for (const char c : name) {
        phrase += (c == ':' || c == '=') ? ' ' : c;
    }
    // The prefix is empty, so the result is just the quoted phrase: A=B is searched as "A B".
    return quotedName(phrase, "");
}

} // namespace rz::StatisticsTexts
