/*
 * Checks how SearchQuery turns a typed line into search conditions. The line is split into tokens;
 * filters become SQL clauses with arguments and chips, other words become full-text terms, and
 * bare numbers and dates become clauses that search both the text and the matching column. Words
 * explaining the reading are produced alongside. The tests go from tokens through whole lines to
 * `clause`, which builds the condition for a single key and value.
 */
#include "search/SearchQuery.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace search_query_test {

using rz::LocalDate;
using rz::SearchQuery;
using Strings = std::vector<std::string>;

// A fixed day keeps dates without a year stable: they resolve to their latest occurrence that is
// not after it.
const LocalDate today = *LocalDate::make(2026, 2, 10);

SearchQuery parsed(std::string_view line, int fiscal = 1) {
    return SearchQuery::parse(line, today, fiscal);
}

TEST(SearchQueryText, tokens_and_values) {
    // Quotes keep spaces together and stay in the token, and an unclosed one runs to the end.
    // Unicode spaces separate like plain ones. The explicit length 8 carries the NUL inside the
    // text and also the literal's final one; both are dropped.
    const struct {
        std::string text;
        Strings tokens;
    } tokens[] = {
        {"", {}},
        {"  acme \t coffee\n", {"acme", "coffee"}},
        {"vendor:\"acme corp\" x", {"vendor:\"acme corp\"", "x"}},
        {"\"open quote runs on", {"\"open quote runs on"}},
        {"a\u00A0b\u2003c", {"a", "b", "c"}},
        {"e\u0301 x", {"e\u0301", "x"}},
        // NUL characters go, ill-formed bytes read as U+FFFD.
        {std::string("\"a\0b c\xE1", 8), {"\"ab c\uFFFD"}},
    };
    for (const auto& c : tokens) {
        EXPECT_EQ(SearchQuery::tokenize(c.text), c.tokens) << c.text;
    }
    // Values are split at commas, trimmed and dropped when empty; spaces within a value stay.
    EXPECT_EQ(SearchQuery::values("acme, globex,,x"), (Strings{"acme", "globex", "x"}));
    EXPECT_EQ(SearchQuery::values(",,"), Strings{});
    EXPECT_EQ(SearchQuery::values("\t a b \t"), Strings{"a b"});
}

TEST(SearchQueryParse, free_words) {
    // Words are lowercased, stripped of accents and quoted, so `OR`, `NOT` and `^` lose their
    // meaning as full-text operators. A word of three or more characters gets a star and matches
    // as a prefix; shorter words and phrases match whole. `INV-2024-7` splits into three terms but
    // is also kept whole as the exact number.
    const struct {
        std::string line;
        Strings terms;
        std::optional<std::string> exact;
    } cases[] = {
        {"ab", {"\"ab\""}, std::nullopt},
        {"abc", {"\"abc\"*"}, std::nullopt},
        {"l'été", {"\"lete\"*"}, std::nullopt},
        {"\"acme coffee\"", {"\"acme coffee\""}, std::nullopt},
        {"\"acme\"", {"\"acme\"*"}, std::nullopt},
        {"INV-2024-7", {"\"inv\"*", "\"2024\"*", "\"7\""}, "INV-2024-7"},
        {"acme OR globex", {"\"acme\"*", "\"or\"", "\"globex\"*"}, std::nullopt},
        {"NOT ^x (col:a", {"\"not\"*", "\"x\"", "\"col\"*", "\"a\""}, std::nullopt},
        {"A1 B2", {"\"a1\"", "\"b2\""}, "A1"},
        {"\"\"", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto query = parsed(c.line);
        EXPECT_EQ(query.freeText, c.terms);
        EXPECT_EQ(query.exactNumber, c.exact);
        EXPECT_TRUE(query.clauses.empty());
        if (c.terms.empty()) {
            EXPECT_TRUE(query.isEmpty());
        } else {
            // The terms are joined by spaces, which FTS5 reads as AND, so a document must match
            // them all.
            std::string joined;
            for (const auto& t : c.terms) {
                joined += (joined.empty() ? "" : " ") + t;
            }
            EXPECT_EQ(query.match, joined);
        }
    }
    // The ellipsis marks a word searched as a prefix; `ab` is too short for that.
    EXPECT_EQ(parsed("abc ab").interpretation, Strings{"Text: abc… ab"});
}

TEST(SearchQueryParse, bare_numbers) {
    auto query = parsed("1,234.50");
    EXPECT_EQ(query.exactNumber, "1,234.50");
    EXPECT_TRUE(query.freeText.empty());
    ASSERT_EQ(query.clauses.size(), 1u);
    EXPECT_TRUE(query.clauses[0].sql.starts_with(
        "(d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?) OR ("));
    EXPECT_EQ(query.clauses[0].arguments.front(), "\"1,234.50\"*");
    EXPECT_EQ(query.clauses[0].words, "1,234.50 as text or amount");
    // One argument is the full-text term checked above; the other 24 belong to the amount side.
    EXPECT_EQ(query.clauses[0].arguments.size(), 25u);
    EXPECT_TRUE(query.clauses[0].rows.starts_with("SELECT rowid AS hit FROM document_fts"));
    // `rows` selects the matching rowids by itself and binds the same arguments in the same order
    // as the condition.
    EXPECT_EQ(query.clauses[0].rowArguments, query.clauses[0].arguments);
    // A negated amount or a range names no few documents to start from.
    EXPECT_TRUE(parsed("-amount:12").clauses[0].rows.empty());
    EXPECT_TRUE(parsed("amount:>12").clauses[0].rows.empty());
    EXPECT_FALSE(parsed("amount:12").clauses[0].rows.empty());

    query = parsed("12 34");
    EXPECT_EQ(query.clauses.size(), 2u);
    // Each number has its own clause, but there is one exact number, and here the later one holds
    // it.
    EXPECT_EQ(query.exactNumber, "34");
    EXPECT_EQ(query.clauses[0].arguments.front(), "\"12\"");
    EXPECT_EQ(query.clauses[0].arguments.back(), "12");
    // These clauses add nothing to the interpretation, unlike amounts or dates named by a filter.
    EXPECT_TRUE(query.interpretation.empty());
}

// Dates typed without "date:" are searched as text or as the documents'
// date; lone years and month words stay text (or a number).
TEST(SearchQueryParse, dates_among_free_words) {
    // `18 Oct` means 2025, as 18 October 2026 is still ahead of today, while `10 feb` is today
    // itself and stays in 2026. Numeric dates are read day first, and a two-digit year such as 18
    // means 2018. A quoted date remains plain text.
    const struct {
        std::string line;
        std::string from, to; // empty: no date read
        Strings interpretation;
    } cases[] = {
        {"February 2018",
         "2018-02-01",
         "2018-02-28",
         {"February 2018 as text or dated 1–28 Feb 2018"}},
        {"18 Oct", "2025-10-18", "2025-10-18", {"18 Oct as text or dated 18\u00A0Oct\u00A02025"}},
        {"10 feb", "2026-02-10", "2026-02-10", {"10 feb as text or dated 10\u00A0Feb\u00A02026"}},
        {"Oct. 18 2024",
         "2024-10-18",
         "2024-10-18",
         {"Oct. 18 2024 as text or dated 18\u00A0Oct\u00A02024"}},
        {"acme 18/10/2018",
         "2018-10-18",
         "2018-10-18",
         {"Text: acme…", "18/10/2018 as text or dated 18\u00A0Oct\u00A02018"}},
        {"18.10.18 kind:receipt",
         "2018-10-18",
         "2018-10-18",
         {"18.10.18 as text or dated 18\u00A0Oct\u00A02018", "Kind: receipt"}},
        {"february", "", "", {"Text: february…"}},
        {"2018", "", "", {}},
        {"march foo", "", "", {"Text: march… foo…"}},
        // No 31 February: the month and its year are read.
        {"31 feb 2024", "2024-02-01", "2024-02-29", {"Feb 2024 as text or dated 1–29 Feb 2024"}},
        {"\"18 oct\"", "", "", {"Text: 18 oct"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto query = parsed(c.line);
        EXPECT_EQ(query.interpretation, c.interpretation);
        // The clause is found by its SQL because other filters in the line add clauses too.
        const auto dated = std::find_if(query.clauses.begin(), query.clauses.end(), [](auto& cl) {
            return cl.sql.find("d.doc_date BETWEEN") != std::string::npos;
        });
        if (c.from.empty()) {
            EXPECT_EQ(dated, query.clauses.end());
            continue;
        }
        ASSERT_NE(dated, query.clauses.end());
        // The arguments are the full-text match, then the first and the last day. The size is
        // asserted before they are indexed.
        ASSERT_EQ(dated->arguments.size(), 3u);
        EXPECT_EQ(dated->arguments[1], c.from);
        EXPECT_EQ(dated->arguments[2], c.to);
    }
    const auto query = parsed("February 2018");
    EXPECT_TRUE(query.freeText.empty());
    // The words of the date go into the clause's own match, not into the free text; otherwise
    // documents dated in that month but lacking the words would be excluded.
    EXPECT_EQ(query.clauses[0].arguments[0], "\"february\"* \"2018\"*");
}

TEST(SearchQueryParse, filters) {
    const struct {
        std::string line;
        // A negated condition is wrapped in ifnull because `NULL IN (...)` is NULL and so is its
        // NOT. With 0 in its place, a document without a kind still passes `-kind:receipt`.
        std::vector<std::string> sql;
        Strings interpretation;
        Strings terms;
    } cases[] = {
        {"vendor: acme", {}, {"Text: acme…"}, {"\"acme\"*"}},
        {"kind:", {}, {}, {}},
        {"foo:bar",
         {},
         {"Text: foo… bar…", "Unknown filter foo: — searched as text"},
         {"\"foo\"*", "\"bar\"*"}},
        {"-foo:bar",
         {},
         {"Text: foo… bar…", "Unknown filter foo: — searched as text"},
         {"\"foo\"*", "\"bar\"*"}},
        {"-kind:receipt", {"NOT ifnull((d.kind IN (?)), 0)"}, {"Not kind: receipt"}, {}},
        {"-kind=receipt",
         {},
         {"Text: kind… receipt…", "Unknown filter -kind: — searched as text"},
         {"\"kind\"*", "\"receipt\"*"}},
        {"Kind=Receipts acme", {"d.kind IN (?)"}, {"Text: acme…", "Kind: receipt"}, {"\"acme\"*"}},
        {"vendor:,",
         {},
         {"Text: vendor…", "Unknown filter vendor: — searched as text"},
         {"\"vendor\"*"}},
        {"status:archived",
         {},
         {"Text: status… archived…", "Unknown filter status: — searched as text"},
         {"\"status\"*", "\"archived\"*"}},
        {"type:invoice cat:fuel",
         {"d.kind IN (?)",
          "d.category_id IN (SELECT c.id FROM category c WHERE (c.name LIKE ? ESCAPE '\\' OR "
          "c.accountant_code = ?))"},
         {"Kind: invoice", "Category: fuel"},
         {}},
        {"date:march 2024", {"d.doc_date BETWEEN ? AND ?"}, {"Date: 1–31 Mar 2024"}, {}},
    };
    // A filter that cannot be read falls back to text with a notice, whether its key or its value
    // is unknown. A key with nothing after the colon is dropped silently. `=` works like a colon,
    // but not after a minus: `-kind=receipt` is searched as text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto query = parsed(c.line);
        std::vector<std::string> sql;
        for (const auto& clause : query.clauses) {
            sql.push_back(clause.sql);
        }
        EXPECT_EQ(sql, c.sql);
        EXPECT_EQ(query.interpretation, c.interpretation);
        EXPECT_EQ(query.freeText, c.terms);
    }
}

TEST(SearchQueryParse, chips_carry_key_values_negation_and_span) {
    auto query =
        parsed("acme -type:receipt,invoice date:March 2024 vendor:\"acme corp\" on:march 2024");
    ASSERT_EQ(query.filters.size(), 4u);
    // The alias `type` is stored under the key `kind`. Spans count tokens from 0 and exclude their
    // end, so {1, 2} is the second token alone.
    EXPECT_EQ(query.filters[0],
              (SearchQuery::Filter{
                  "kind", {"receipt", "invoice"}, true, "Not kind: receipt or invoice", {1, 2}}));
    EXPECT_EQ(query.filters[1].key, "date");
    EXPECT_EQ(query.filters[1].values, Strings{"March 2024"});
    // `date:March` and `2024` are tokens 2 and 3, taken together as one value.
    EXPECT_EQ(query.filters[1].span, (SearchQuery::Span{2, 4}));
    EXPECT_EQ(query.filters[2].key, "vendor");
    EXPECT_EQ(query.filters[2].values, Strings{"acme corp"});
    // "on" does not take the year along: "2024" stays a bare number.
    EXPECT_EQ(query.filters[3].key, "date");
    EXPECT_EQ(query.filters[3].span, (SearchQuery::Span{5, 6}));
    // March without a year is March 2025, since March 2026 is still to come.
    EXPECT_EQ(query.filters[3].words, "Date: 1–31 Mar 2025");
    EXPECT_EQ(query.exactNumber, "2024");
    // Four filters and the bare number 2024; `acme` is free text and adds no clause.
    EXPECT_EQ(query.clauses.size(), 5u);
    EXPECT_FALSE(query.mentionsStatus);
    // A negated status counts as a mention, but an unknown one does not, as it is searched as
    // text.
    EXPECT_TRUE(parsed("-status:void").mentionsStatus);
    EXPECT_FALSE(parsed("status:foo").mentionsStatus);
}

TEST(SearchQueryParse, sender_match_for_mails) {
    EXPECT_EQ(parsed("from:acme").fromMatch, "{from_name from_addr} : \"acme\"*");
    // Commas within a filter mean OR, while separate filters are joined by AND. The parentheses
    // are needed because AND binds tighter than OR in FTS5.
    EXPECT_EQ(parsed("from:acme,bo from:x").fromMatch,
              "({from_name from_addr} : \"acme\"* OR {from_name from_addr} : \"bo\") AND "
              "({from_name from_addr} : \"x\")");
    // A negated sender gives no match at all rather than a negated one.
    EXPECT_FALSE(parsed("-from:acme").fromMatch);
}

TEST(SearchQueryClause, conditions_arguments_and_words) {
    const struct {
        std::string key;
        std::string value;
        std::string sql;
        // One argument for each `?`, in order; `has` needs none, as its conditions are fixed SQL.
        Strings arguments;
        std::string words;
    } cases[] = {
        {"kind", "Receipts", "d.kind IN (?)", {"receipt"}, "kind: receipt"},
        {"kind", "credit", "d.kind IN (?)", {"credit_note"}, "kind: credit note"},
        {"kind", "receipt,foo", "d.kind IN (?)", {"receipt"}, "kind: receipt"},
        {"kind",
         "invoice,invoices",
         "d.kind IN (?,?)",
         {"invoice", "invoice"},
         "kind: invoice or invoice"},
        {"status",
         "review,void",
         "(d.status = ? OR (d.status = ? AND d.ledger_no IS NOT NULL))",
         {"needs_review", "rejected"},
         "status: needs review or void"},
        {"vat", "rc", "d.vat_treatment IN (?)", {"reverse_charge"}, "VAT: reverse charge"},
        {"has",
         "notes,file",
         "(d.notes IS NOT NULL AND d.notes != '' OR d.original_path IS NOT NULL)",
         {},
         "has notes or a file"},
        {"number",
         "INV-001",
         "(d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?) OR "
         "replace(replace(replace(d.doc_number,'-',''),'/',''),' ','') LIKE ? ESCAPE '\\')",
         {"doc_number : \"INV-001\"*", "%INV001%"},
         "number: INV-001"},
        {"vendor",
         "ab",
         "d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?)",
         {"vendor : \"ab\" OR counterparty : \"ab\""},
         "vendor: ab"},
        {"vendor",
         "a\"c\"me, x",
         "d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?)",
         {"vendor : \"acme\"* OR counterparty : \"acme\"* OR vendor : \"x\" OR counterparty : "
          "\"x\""},
         "vendor: a\"c\"me or x"},
        {"currency", "eur,usd", "d.currency IN (?,?)", {"EUR", "USD"}, "currency: EUR or USD"},
        {"cat",
         "fuel",
         "d.category_id IN (SELECT c.id FROM category c WHERE (c.name LIKE ? ESCAPE '\\' OR "
         "c.accountant_code = ?))",
         {"%fuel%", "fuel"},
         "category: fuel"},
        {"category",
         "100%_a\\b",
         "d.category_id IN (SELECT c.id FROM category c WHERE (c.name LIKE ? ESCAPE '\\' OR "
         "c.accountant_code = ?))",
         {"%100\\%\\_a\\\\b%", "100%_a\\b"},
         "category: 100%_a\\b"},
        {"before",
         "march 2024",
         "d.doc_date < ?",
         {"2024-03-01"},
         "date: before 1\u00A0Mar\u00A02024"},
        {"since",
         "march 2024",
         "d.doc_date > ?",
         {"2024-03-31"},
         "date: after 31\u00A0Mar\u00A02024"},
        {"in",
         "q1 2025",
         "d.doc_date BETWEEN ? AND ?",
         {"2025-01-01", "2025-03-31"},
         "date: Q1 2025"},
    };
    // Unknown values are dropped beside known ones, yet repeated ones stay. Quotes vanish from a
    // vendor, so they cannot end the full-text string early. `%`, `_` and the backslash are
    // escaped for LIKE, but not in the plain comparison with the code. For `number`, dashes,
    // slashes and spaces are removed on both sides, so INV-001 is compared as INV001. `before`
    // uses the first day of a period and `since` the last, so neither includes the period itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + ":" + c.value);
        const auto clause = SearchQuery::clause(c.key, c.value, today, 1);
        ASSERT_TRUE(clause);
        EXPECT_EQ(clause->sql, c.sql);
        EXPECT_EQ(clause->arguments, c.arguments);
        EXPECT_EQ(clause->words, c.words);
    }
    const struct {
        std::string key;
        std::string value;
    } none[] = {{"status", "archived"}, {"has", "pdf"}, {"amount", "abc"}, {"date", "someday"},
                {"kind", ","},          {"foo", "bar"}, {"vendor", ""},    {"total", ">"}};
    // There is no clause when the key is unknown, the value is empty or no value can be read, as
    // with an operator that has no number after it.
    for (const auto& c : none) {
        EXPECT_FALSE(SearchQuery::clause(c.key, c.value, today, 1)) << c.key << ":" << c.value;
    }
}

} // namespace search_query_test
