/*
 * Rewrites the search line when a chip or the menu changes a filter, and returns the new line as
 * text without keeping any state. Each edit splits the line with tokenize(), replaces the tokens a
 * filter's span covers and joins the rest with single spaces. Spans are positions in that token
 * list, so they hold only for the line they were parsed from.
 */
#include "rules/RuleText.h"
#include "search/SearchQuery.h"
#include "search/SearchText.h"

namespace rz {

// A space in the values puts quotes around all of them, so that tokenize() keeps the filter in one
// token: "north shop" and "rent" under the key from give from:"north shop,rent".
std::string SearchQuery::token(std::string_view key, const std::vector<std::string>& values,
                               bool negated) {
    std::string text = SearchText::joined(values, ",");
    if (text.find(' ') != std::string::npos) {
        text = "\"" + text + "\"";
    }
    return (negated ? "-" : "") + std::string(key) + ":" + text;
}

// Without a value the line ends in a bare "key:", ready for typing. Otherwise the first filter of
// that key that is not negated is changed: adding b to "kind:a" gives "kind:a,b" where the key
// takes a list and "kind:b" where it does not. The key must be the resolved one, as parsed filters
// carry no aliases.
std::string SearchQuery::adding(std::string_view key, const std::optional<std::string>& value,
                                std::string_view line, LocalDate today, int fiscalYearStartMonth) {
    const std::string text(RuleText::trimmed(line));
    if (!value) {
        return text.empty() ? std::string(key) + ":" : text + " " + std::string(key) + ":";
    }
    // Parses the trimmed text, the same one that is split into tokens below, so that the span
    // fits.
    const auto parsed = parse(text, today, fiscalYearStartMonth);
    const auto found =
        std::find_if(parsed.filters.begin(), parsed.filters.end(),
                     [&](const Filter& filter) { return filter.key == key && !filter.negated; });
    if (found == parsed.filters.end()) {
        const auto added = token(key, {*value}, false);
        return text.empty() ? added : text + " " + added;
    }
    const auto& choices = catalog();
    const auto choice = std::find_if(choices.begin(), choices.end(),
                                     [&](const Choice& entry) { return entry.key == key; });
    std::vector<std::string> values;
    if (choice != choices.end() && choice->list) {
        for (const auto& existing : found->values) {
            if (RuleText::sameIgnoringCase(existing, *value)) {
                return text;
            }
        }
        values = found->values;
        values.push_back(*value);
    } else {
        values = {*value};
    }
    auto tokens = tokenize(text);
    if (tokens.size() < found->span.upper) {
        return text;
    }
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(found->span.lower),
                 tokens.begin() + static_cast<std::ptrdiff_t>(found->span.upper));
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(found->span.lower),
                  token(key, values, false));
    return SearchText::joined(tokens, " ");
}

// An absent token removes the filter. A span that does not fit the line returns the line
// unchanged.
std::string SearchQuery::replacing(const Filter& filter, const std::optional<std::string>& token,
                                   std::string_view line) {
    auto tokens = tokenize(line);
    if (tokens.size() < filter.span.upper || filter.span.lower > filter.span.upper) {
        return std::string(line);
    }
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(filter.span.lower),
                 tokens.begin() + static_cast<std::ptrdiff_t>(filter.span.upper));
    if (token) {
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(filter.span.lower), *token);
    }
    return SearchText::joined(tokens, " ");
}

// Only the "-" before the filter's first token changes, so toggling twice restores the filter. An
// empty span is refused, as it would insert a lone "-".
std::string SearchQuery::togglingNegation(const Filter& filter, std::string_view line) {
    auto tokens = tokenize(line);
    if (tokens.size() < filter.span.upper || filter.span.lower >= filter.span.upper) {
        return std::string(line);
    }
    const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(filter.span.lower);
    const auto last = tokens.begin() + static_cast<std::ptrdiff_t>(filter.span.upper);
    // Copied out before the erase, which invalidates both iterators; the insert position is
    // therefore computed anew from the span.
    std::string segment = SearchText::joined(std::vector<std::string>(first, last), " ");
    if (filter.negated) {
        if (!segment.empty()) {
            segment.erase(0, 1);
        }
    } else {
        segment.insert(0, "-");
    }
    tokens.erase(first, last);
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(filter.span.lower), segment);
    return SearchText::joined(tokens, " ");
}

} // namespace rz
