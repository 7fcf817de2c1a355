#pragma once

#include "core/LocalDate.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The search line, read once: the SQL conditions of its filters and bare
// numbers, the full-text match of its free words, the chips the line shows and
// the sentences that say how it was understood. The line is the only state of
// a search; the chips rewrite it and it is read again.
//
// Nothing the user types ever changes what the SQL does: filter values reach
// SQL only as bound arguments and free words reach the full-text index only
// as double-quoted terms of letters and digits.
struct SearchQuery {
    // One SQL condition over the document row `d`.
    struct Clause {
        std::string sql;                    // with "?" placeholders
        std::vector<std::string> arguments; // the placeholders' values, in order
        std::string words;                  // what it means, in the user's language
        // Where not empty: a statement whose one column, "hit", gives the
        // rowid of every document the condition can hold, read from indexes
        // and few enough that the search starts from them.
        std::string rows;
        std::vector<std::string> rowArguments;

        bool operator==(const Clause&) const = default;
    };

    // Tokens [lower, upper) of the line.
    struct Span {
        std::size_t lower = 0;
        std::size_t upper = 0;
        bool operator==(const Span&) const = default;
    };

    // One recognised filter as its chip shows it.
    struct Filter {
        std::string key; // alias resolved
        std::vector<std::string> values;
        bool negated = false;
        std::string words; // first character upper-cased
        Span span;

        bool operator==(const Filter&) const = default;
    };

    // One key of the "Add filter" menu.
    struct Choice {
        std::string key;
        std::vector<std::string> values; // suggested values, in menu order
        bool list = false;               // several values combine in one filter

        bool operator==(const Choice&) const = default;
    };

    std::vector<Clause> clauses;
    std::optional<std::string> match;
    std::vector<std::string> freeText;
    std::optional<std::string> exactNumber;
    std::optional<std::string> fromMatch;
    bool mentionsStatus = false;
    std::vector<std::string> interpretation;
    std::vector<Filter> filters;

    bool operator==(const SearchQuery&) const = default;

    // A query without conditions or words finds nothing and is not run.
    bool isEmpty() const { return clauses.empty() && !match; }

    // Never fails: what is not understood as a filter is searched as text.
    static SearchQuery parse(std::string_view line, LocalDate today, int fiscalYearStartMonth);
    // White-space separated tokens; a pair of double quotes keeps white space
    // inside one token, and the quotes stay in it.
    static std::vector<std::string> tokenize(std::string_view text);
    // A filter value's comma-separated items, trimmed, empty ones dropped.
    static std::vector<std::string> values(std::string_view value);

    // Other names of keys, mapped to the key they stand for.
    static const std::map<std::string, std::string>& aliases();
    // The keys the "Add filter" menu offers, in menu order.
    static const std::vector<Choice>& catalog();

    // The condition of one filter: `key` as typed and lower-cased. Absent for a
    // key no filter has or a value that gives nothing usable.
    static std::optional<Clause> clause(std::string_view key, std::string_view value,
                                        LocalDate today, int fiscalYearStartMonth);

    // Rewriting the line for the chips and the "Add filter" menu. A filter
    // passed in must come from parsing the very line passed with it.
    static std::string token(std::string_view key, const std::vector<std::string>& values,
                             bool negated);
    static std::string adding(std::string_view key, const std::optional<std::string>& value,
                              std::string_view line, LocalDate today, int fiscalYearStartMonth);
    static std::string replacing(const Filter& filter, const std::optional<std::string>& token,
                                 std::string_view line);
    static std::string togglingNegation(const Filter& filter, std::string_view line);

    // Adds what one free word means; used while parsing.
    void addFree(std::string_view word);
};

} // namespace rz
