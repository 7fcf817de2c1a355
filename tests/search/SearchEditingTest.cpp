/*
 * Checks the SearchQuery functions that edit a search line as text: building a token, adding a
 * value, replacing or removing a filter and toggling its minus sign. The last two find their place
 * by the filter's span, which counts tokens, so a filter belongs with the line it was parsed from.
 */
#include "search/SearchQuery.h"

#include <gtest/gtest.h>

namespace search_editing_test {

using rz::LocalDate;
using rz::SearchQuery;

const LocalDate today = *LocalDate::make(2026, 2, 10);

TEST(SearchEditing, tokens) {
    EXPECT_EQ(SearchQuery::token("kind", {"receipt", "invoice"}, false), "kind:receipt,invoice");
    EXPECT_EQ(SearchQuery::token("vendor", {"acme corp"}, true), "-vendor:\"acme corp\"");
    EXPECT_EQ(SearchQuery::token("status", {"review"}, true), "-status:review");
}

TEST(SearchEditing, adding) {
    const struct {
        std::string key;
        // Without a value the key is added with a bare colon, to be completed by typing.
        std::optional<std::string> value;
        std::string line;
        std::string result;
    } cases[] = {
        {"kind", "receipt", "", "kind:receipt"},
        {"kind", "receipt", "acme kind:invoice", "acme kind:invoice,receipt"},
        {"kind", "Invoice", " kind:invoice ", "kind:invoice"},
        {"date", "last month", "date:\"this month\"", "date:\"last month\""},
        {"kind", "receipt", "-kind:invoice", "-kind:invoice kind:receipt"},
        {"vendor", std::nullopt, "acme ", "acme vendor:"},
        {"vendor", std::nullopt, "", "vendor:"},
        {"kind", "receipt", "type:invoice", "kind:invoice,receipt"},
        {"date", "q1", "x  date:march 2024   y", "x date:q1 y"},
        {"vendor", "acme corp", "z", "z vendor:\"acme corp\""},
    };
    // A value joins a filter of the same key unless it is there already in any letter case, while
    // a new date replaces the old one. A negated filter is not joined, and an alias such as `type`
    // is rewritten as `kind`.
    for (const auto& c : cases) {
        EXPECT_EQ(SearchQuery::adding(c.key, c.value, c.line, today, 1), c.result) << c.line;
    }
}

TEST(SearchEditing, replacing_and_negating_by_span) {
    const std::string line = "acme   kind:receipt  x";
    // The filter covers token 1 of acme, kind:receipt, x. Edits rejoin the tokens with single
    // spaces, so the wider gaps vanish.
    const auto filter = SearchQuery::parse(line, today, 1).filters.at(0);
    EXPECT_EQ(SearchQuery::replacing(filter, std::nullopt, line), "acme x");
    EXPECT_EQ(SearchQuery::replacing(filter, "kind:invoice", line), "acme kind:invoice x");
    EXPECT_EQ(SearchQuery::togglingNegation(filter, line), "acme -kind:receipt x");
    const std::string negated = "acme -kind:receipt";
    EXPECT_EQ(
        SearchQuery::togglingNegation(SearchQuery::parse(negated, today, 1).filters.at(0), negated),
        "acme kind:receipt");
    const std::string dated = "date:march 2024 \"a  b\"";
    const auto date = SearchQuery::parse(dated, today, 1).filters.at(0);
    // The date spans two tokens but gets one minus, before the first; the double space inside
    // quotes survives.
    EXPECT_EQ(SearchQuery::togglingNegation(date, dated), "-date:march 2024 \"a  b\"");
    // A filter of a line that has since lost tokens leaves the line alone.
    EXPECT_EQ(SearchQuery::replacing(filter, std::nullopt, "acme"), "acme");
    // Token 1 does not exist here, so even the outer spaces stay.
    EXPECT_EQ(SearchQuery::togglingNegation(filter, " acme "), " acme ");
}

} // namespace search_editing_test
