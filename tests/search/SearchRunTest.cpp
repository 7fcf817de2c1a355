/*
 * Checks what the document search returns against answers reached another way: the stock sqlite3
 * program, a plain SQL statement, or lists written out by hand. The fixture puts a document into
 * the ledger and its texts into the full-text index, and keeps those texts with the id so that a
 * test can rebuild the same index elsewhere. A typed line is parsed against a fixed day and run
 * for the store's active business, which some tests switch to see that another business's
 * documents stay out. The larger tests generate their documents from fixed random seeds.
 */
#include "ledger/LedgerBooks.h"
#include "records/DocumentIndex.h"
#include "search/Search.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace search_run_test {

using rz::Connection;
using rz::DocumentRecord;
using rz::Search;
using rz::SearchQuery;
using rz::ledger_books::Books;
using rz::ledger_books::day;

// Holds the texts of one index row in the order of the index columns after the document id. The
// tests fill it by position, so a moved field would put texts under another column's weight
// without a compile error.
struct Indexed {
    std::string vendor, counterparty, number, subject, text, notes;
};

// Makes an SQL string literal by doubling each single quote: O'Neil becomes 'O''Neil'. The script
// reaches the sqlite3 program as text, with no bound arguments.
std::string literal(std::string_view text) {
    std::string result = "'";
    for (const char c : text) {
        result += c;
        if (c == '\'') {
            result += '\'';
        }
    }
    return result + "'";
}

// The same texts in a plain FTS5 table of a fresh database file, queried by
// the stock sqlite3 program with the same weights and snippet: the document
// ids best first, each with its snippet.
std::vector<std::pair<std::string, std::string>>
stockRanking(const std::vector<std::pair<std::string, Indexed>>& rows, const std::string& match) {
    // Declared first and so destroyed last: the folder with the script and the database outlives
    // the pipe to the program that uses them.
    rz::testing::TemporaryFolder folder;
    // The column order fixes the numbers used below: counted from 0, the id is column 0 and text
    // is column 5, the one the snippet is cut from. The id is UNINDEXED, so a query word can't
    // match it, and its weight is 0.0.
    std::string script =
        "CREATE VIRTUAL TABLE document_fts USING fts5(document_id UNINDEXED, vendor, "
        "counterparty, doc_number, subject, text, notes, prefix = '2 3');\n";
    for (const auto& [id, row] : rows) {
        script += "INSERT INTO document_fts VALUES (" + literal(id) + "," + literal(row.vendor) +
                  "," + literal(row.counterparty) + "," + literal(row.number) + "," +
                  literal(row.subject) + "," + literal(row.text) + "," + literal(row.notes) +
                  ");\n";
    }
    // Each hit has to come out as one line, so line breaks inside the snippet become spaces and a
    // tab parts the id from it. bm25() gives smaller numbers to better matches, so the ascending
    // order puts the best first.
    script +=
        ".mode list\n.separator \"\\t\"\n"
        "SELECT document_id, replace(snippet(document_fts, 5, '[', ']', '…', 12), char(10), ' ') "
        "FROM document_fts "
        "WHERE document_fts MATCH " +
        literal(match) + " ORDER BY bm25(document_fts, 0.0, 10.0, 6.0, 10.0, 4.0, 1.0, 3.0);\n";
    const auto path = folder.file("script.sql");
    std::ofstream(path) << script;
    const std::string command = "sqlite3 '" + folder.file("plain.db") + "' < '" + path + "'";
    // If popen() fails the pointer is null, the loop reads nothing, pclose() isn't called and the
    // ranking comes back empty. The caller checks for which lines an empty ranking is expected.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::pair<std::string, std::string>> ranking;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line(buffer);
        while (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        const auto tab = line.find('\t');
        ranking.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return ranking;
}

class SearchRun : public ::testing::Test {
protected:
    void SetUp() override { books.store().setActiveEntity(books.entity); }

    // Stores a document, then its index row under the id that add() returned, and remembers both.
    // shape runs after the date and number are set, so it can replace them as well as add a
    // status, an amount or another business. The vendor is handed to the index alone; a test that
    // sorts by name sets counterparty_name itself.
    std::string document(const std::string& date, const Indexed& row,
                         const std::function<void(DocumentRecord&)>& shape = {}) {
        const auto id = books.add([&](DocumentRecord& d) {
            d.docDate = day(date);
            d.docNumber = row.number.empty() ? std::nullopt : std::optional(row.number);
            if (shape) {
                shape(d);
            }
        });
        books.write([&](Connection& connection) {
            rz::DocumentIndex::write(
                connection, id,
                {row.vendor, row.counterparty, row.number, row.subject, row.text, row.notes});
        });
        indexed.emplace_back(id, row);
        return id;
    }

    // Passes a constant day rather than the clock's, so that what a line parses to doesn't change
    // with the day the tests run.
    SearchQuery parsed(std::string_view line) {
        return SearchQuery::parse(line, day("2026-02-10"), 1);
    }

    Books books;
    std::vector<std::pair<std::string, Indexed>> indexed;
};

TEST_F(SearchRun, ranking_and_snippets_agree_with_the_stock_sqlite3_program) {
    document("2026-01-05", {"Coffee Corner", "", "A-1", "", "two coffee beans\nand a cake", ""});
    document("2026-01-06", {"Bakery", "", "B-2", "coffee order", "bread and rolls", ""});
    document("2026-01-07", {"Station", "", "C-3", "", "fuel only", "coffee with the client"});
    document("2026-01-08",
             {"Office", "", "D-4", "", "paper, toner and coffee filters and coffee cups", ""});
    document("2026-01-09", {"Bar", "coffee roasters", "E-5", "", "beans", ""});
    document("2026-01-10", {"Garage", "", "F-6", "", "tyres", ""});
    for (const std::string line : {"coffee", "coffee beans", "\"coffee filters\"", "co"}) {
        SCOPED_TRACE(line);
        const auto query = parsed(line);
        const auto stock = stockRanking(indexed, *query.match);
        // "co" begins several indexed words but is none of them, and it has to find nothing: a
        // typed word isn't taken as a prefix, although the stock table keeps prefixes of two and
        // three characters. The other lines must find something, which also shows that the sqlite3
        // program ran.
        EXPECT_EQ(stock.empty(), line == "co");
        const auto ran =
            Search(books.store()).run(query, false, Search::Sort::relevance, Search::limit);
        ASSERT_EQ(ran.hits.size(), stock.size());
        for (std::size_t i = 0; i < stock.size(); ++i) {
            EXPECT_EQ(ran.hits[i].documentID, stock[i].first) << i;
            const auto& snippet = stock[i].second;
            // The snippet is cut from the text column even when the match lies elsewhere, and then
            // has no brackets. For "coffee" the Bakery row matches by its subject, the program
            // returns "bread and rolls", and the search has to give no snippet.
            if (snippet.find('[') == std::string::npos) {
                EXPECT_EQ(ran.hits[i].snippet, std::nullopt) << i;
            } else {
                EXPECT_EQ(ran.hits[i].snippet, snippet) << i;
            }
        }
        EXPECT_EQ(Search(books.store()).count(query, false),
                  static_cast<std::int64_t>(stock.size()));
    }
}

TEST_F(SearchRun, filters_orders_rejected_and_exact_numbers) {
    using Status = DocumentRecord::Status;
    const auto old = document("2025-12-01", {"acme", "", "INV-1042", "", "coffee", ""},
                              [](DocumentRecord& d) { d.totalMinor = 500; });
    const auto newer = document("2026-01-15", {"ACME", "", "X-1", "", "coffee INV 1042", ""},
                                [](DocumentRecord& d) { d.totalMinor = 0; });
    const auto rejected = document("2026-01-20", {"Zeta", "", "R-1", "", "coffee", ""},
                                   [](DocumentRecord& d) { d.status = Status::rejected; });
    const auto nameless = document("2026-01-25", {"", "", "", "", "coffee", ""});
    // Names that differ in case alone, set here because document() gives the vendor to the index
    // and not to the document. nameless is left as it was, for the end of the vendor order.
    books.sql("UPDATE document SET counterparty_name = 'Zeta' WHERE id = ?", {rejected});
    books.sql("UPDATE document SET counterparty_name = 'acme' WHERE id = ?", {old});
    books.sql("UPDATE document SET counterparty_name = 'ACME' WHERE id = ?", {newer});
    const Search search(books.store());
    const auto ids = [](const Search::Results& results) {
        std::vector<std::string> list;
        for (const auto& hit : results.hits) {
            list.push_back(hit.documentID);
        }
        return list;
    };
    using Ids = std::vector<std::string>;

    // Filters only: newest first, no snippets; the rejected one is hidden and counted.
    auto results = search.run(parsed("kind:receipt"), false, Search::Sort::relevance, 200);
    EXPECT_EQ(ids(results), (Ids{nameless, newer, old}));
    EXPECT_EQ(results.hiddenRejected, 1);
    EXPECT_TRUE(std::all_of(results.hits.begin(), results.hits.end(),
                            [](const auto& hit) { return !hit.snippet; }));
    results = search.run(parsed("kind:receipt"), true, Search::Sort::relevance, 200);
    EXPECT_EQ(ids(results), (Ids{nameless, rejected, newer, old}));
    EXPECT_EQ(results.hiddenRejected, 0);
    results = search.run(parsed("status:rejected"), false, Search::Sort::relevance, 200);
    EXPECT_EQ(ids(results), Ids{rejected});
    EXPECT_EQ(results.hiddenRejected, 0);

    // The typed number puts its document first under relevance only.
    results = search.run(parsed("INV-1042 coffee"), false, Search::Sort::relevance, 200);
    // newer holds INV 1042 as words in its text, so both documents match. old leads in spite of
    // its earlier date because its number equals the typed one; sorted by date that preference is
    // gone and newer comes first.
    EXPECT_EQ(ids(results).front(), old);
    EXPECT_EQ(results.hiddenRejected, 0);
    EXPECT_EQ(ids(search.run(parsed("INV-1042"), false, Search::Sort::date, 200)),
              (Ids{newer, old}));
    EXPECT_EQ(search.count(parsed("INV-1042"), false), 2);

    // Largest amount first: 500, then 0, then the two without an amount, newest first between
    // them. A stored 0 is an amount and isn't treated as missing.
    EXPECT_EQ(ids(search.run(parsed("coffee"), true, Search::Sort::amount, 200)),
              (Ids{old, newer, nameless, rejected}));
    // ACME and acme stand together, then Zeta, and the document without a name comes last. An
    // order by plain bytes would put Zeta between the first two, since capitals sort before small
    // letters.
    EXPECT_EQ(ids(search.run(parsed("coffee"), true, Search::Sort::vendor, 200)),
              (Ids{newer, old, rejected, nameless}));
    EXPECT_EQ(search.run(parsed("coffee"), true, Search::Sort::date, 2).hits.size(), 2u);

    // Filters answered by the index find their documents through it.
    const std::pair<const char*, Ids> throughIndexes[] = {
        {"vendor:acme", {newer, old}},
        {"number:INV-1042", {old}},
        {"1042", {newer, old}}, // as text, in a number and in a text
        {"5", {old}},           // as an amount only
        {"coffee 1042", {newer, old}},
        {"-vendor:acme coffee", {nameless, rejected}},
        // Not 5: every other document, those without an amount among them.
        {"-amount:5 coffee", {nameless, rejected, newer}},
        // An exact amount starts from its documents, with words, filters
        // and a second number kept as conditions.
        {"amount:5", {old}},
        {"coffee 5", {old}},
        {"5 kind:receipt", {old}},
        {"1042 5", {old}},
        {"tea 5", {}},
    };
    // Rejected documents are included, so each list is the full set of matches and count() has to
    // equal its length. "tea 5" finds nothing although old has the amount 5: the word still has to
    // match.
    for (const auto& [line, expected] : throughIndexes) {
        EXPECT_EQ(ids(search.run(parsed(line), true, Search::Sort::date, 200)), expected) << line;
        EXPECT_EQ(search.count(parsed(line), true), std::ssize(expected)) << line;
    }

    // Nothing to search finds nothing.
    EXPECT_EQ(search.run(parsed("kind:"), false, Search::Sort::date, 200), Search::Results{});
    EXPECT_EQ(search.count(parsed(""), false), 0);
    // A store whose business was never chosen searches its first business,
    // the one it shows.
    books.store().setActiveEntity(std::nullopt);
    // The search object was made while a business was active and still follows the change, so it
    // takes the active business from the store when it's called. All four documents hold coffee.
    EXPECT_EQ(search.count(parsed("coffee"), true), 4);
    EXPECT_EQ(ids(search.run(parsed("coffee"), true, Search::Sort::vendor, 200)),
              (Ids{newer, old, rejected, nameless}));

    EXPECT_EQ(Search::sort("amount"), Search::Sort::amount);
    EXPECT_FALSE(Search::sort("price"));
}

// "February 2018" finds the documents dated then and those that say it.
TEST_F(SearchRun, a_date_typed_among_words_finds_the_documents_of_that_date) {
    const auto dated = document("2018-02-14", {"acme", "", "", "", "coffee", ""});
    const auto saying = document("2019-05-01", {"globex", "", "", "", "due February 2018", ""});
    // Dated the day after February ends: finding it for "February 2018" would mean that the month
    // was counted one day too long.
    const auto after = document("2018-03-01", {"acme", "", "", "", "coffee", ""});
    const auto onTheDay = document("2018-10-18", {"initech", "", "", "", "tea", ""});
    const Search search(books.store());
    const auto found = [&](std::string_view line) {
        std::vector<std::string> list;
        for (const auto& hit : search.run(parsed(line), true, Search::Sort::date, 200).hits) {
            list.push_back(hit.documentID);
        }
        return list;
    };
    using Ids = std::vector<std::string>;
    EXPECT_EQ(found("February 2018"), (Ids{saying, dated}));
    EXPECT_EQ(found("acme february 2018"), Ids{dated});
    EXPECT_EQ(found("18 Oct 2018"), Ids{onTheDay});
    EXPECT_EQ(found("18/10/2018"), Ids{onTheDay});
    EXPECT_EQ(found("march 2018"), Ids{after});
    EXPECT_EQ(search.count(parsed("February 2018"), true), 2);
}

TEST_F(SearchRun, an_exact_amount_finds_its_documents_through_indexes) {
    for (const std::string line : {"12.50", "amount:12,50", "1250"}) {
        const auto query = parsed(line);
        ASSERT_EQ(query.clauses.size(), 1u) << line;
        const auto& clause = query.clauses.front();
        rz::Arguments arguments(clause.rowArguments.begin(), clause.rowArguments.end());
        std::string plan;
        books.read([&](Connection& connection) {
            for (const auto& step :
                 connection.fetchAll("EXPLAIN QUERY PLAN " + clause.rows, arguments)) {
                // The line break ends each step, so that the look for "SCAN d" below meets the
                // table alias d and not a longer name that begins with d.
                plan += step.get<std::string>("detail") + "\n";
            }
        });
        // The words' index shows as a scan of its own; the documents are
        // never scanned.
        EXPECT_EQ(plan.find("SCAN d\n"), std::string::npos) << line << "\n" << plan;
        EXPECT_NE(plan.find("document_by_total"), std::string::npos) << line << "\n" << plan;
        EXPECT_NE(plan.find("document_by_base_total"), std::string::npos) << line << "\n" << plan;
    }
}

// The search as one plain statement with its snippets, and the rejected
// documents it leaves out counted by a second.
Search::Results plainRun(Books& books, const std::string& business, const std::string& match,
                         bool includeRejected, const std::optional<std::string>& exactNumber,
                         std::int64_t limit) {
    return books.read([&](Connection& connection) {
        rz::Arguments arguments{match, business};
        std::string statement =
            "SELECT d.id, t.snip FROM document d JOIN (SELECT document_id, bm25(document_fts, "
            "0.0, 10.0, 6.0, 10.0, 4.0, 1.0, 3.0) AS rank, snippet(document_fts, 5, '[', ']', "
            "'…', 12) AS snip FROM document_fts WHERE document_fts MATCH ?) t "
            "ON t.document_id = d.id WHERE d.entity_id = ?";
        if (!includeRejected) {
            statement += " AND d.status != 'rejected'";
        }
        statement += " ORDER BY ";
        if (exactNumber) {
            // The comparison is 1 for the exact number and 0 for another, so DESC lifts that
            // document above better ranks. A document without a number gives NULL, which SQLite
            // puts after the 0 in descending order.
            statement += "(d.doc_number = ?) DESC, ";
            arguments.emplace_back(*exactNumber);
        }
        // Smaller ranks are better, so rank sorts ascending, and the later date wins where ranks
        // are equal. A limit of 0 gives no hits, while the hidden count below doesn't depend on
        // the limit.
        statement += "t.rank, d.doc_date DESC LIMIT " + std::to_string(limit);
        Search::Results results;
        for (const auto& row : connection.fetchAll(statement, arguments)) {
            auto snippet = row.get<std::optional<std::string>>("snip");
            if (snippet && snippet->find('[') != std::string::npos) {
                std::replace(snippet->begin(), snippet->end(), '\n', ' ');
            } else {
                snippet.reset();
            }
            results.hits.push_back({row.get<std::string>("id"), snippet});
        }
        if (!includeRejected) {
            results.hiddenRejected = *connection.fetchValue<std::int64_t>(
                "SELECT count(*) FROM document d JOIN (SELECT document_id FROM document_fts "
                "WHERE document_fts MATCH ?) t ON t.document_id = d.id "
                "WHERE d.entity_id = ? AND d.status = 'rejected'",
                {match, business});
        }
        return results;
    });
}

TEST_F(SearchRun, hits_snippets_and_hidden_counts_are_those_of_the_plain_statement) {
    const std::vector<std::string> words = {"coffee", "beans", "cake",  "tea",   "invoice",
                                            "paper",  "toner", "lunch", "train", "hotel"};
    // mt19937 gives the same numbers for a seed on every platform, and the draws use % rather than
    // a library distribution, whose results may differ. The braces that fill Indexed evaluate from
    // left to right, so the order of draws is fixed too.
    std::mt19937 random(11);
    const auto text = [&](std::size_t count) {
        std::string made;
        for (std::size_t i = 0; i < count; ++i) {
            made += words[random() % words.size()] + (i % 7 == 6 ? "\n" : " ");
        }
        return made;
    };
    const auto other = books.addBusiness("Studio Sud", rz::Currency::eur(), 1);
    // Days stop at 28, valid in every month. Month and day repeat together after 84 documents, the
    // least common multiple of 12 and 28, so the 60 dates all differ and can decide any tie of
    // rank. For i = 13 the date is 2025-02-14.
    for (int i = 0; i < 60; ++i) {
        const std::string date = fmt::format("2025-{:02}-{:02}", 1 + i % 12, 1 + i % 28);
        // Every fifth document repeats the one before it word for word, so
        // that equal ranks are ordered by date.
        const Indexed row =
            i % 5 == 4 ? indexed.back().second : Indexed{words[random() % words.size()], "",
                                                         "INV-" + std::to_string(i % 9), text(3),
                                                         text(10 + random() % 40),       ""};
        // A repeated row is a copy, because document() appends to indexed and may move its
        // elements. The first repeat is at i = 4, when indexed already holds four rows, so back()
        // has something to return.
        document(date, row, [&](DocumentRecord& d) {
            if (i % 4 == 1) {
                d.status = DocumentRecord::Status::rejected;
            }
            if (i % 6 == 5) {
                d.entityId = other;
            }
        });
    }
    const Search search(books.store());
    // The second business holds few of the best matches: its hits lie
    // beyond the first matches looked at.
    for (const auto& business : {books.entity, other}) {
        books.store().setActiveEntity(business);
        for (const std::string line : {"coffee", "coffee beans", "tea OR", "hotel lunch train",
                                       "INV-7 coffee", "invoice", "\"cake tea\"", "nothing"}) {
            const auto query = parsed(line);
            for (const bool includeRejected : {false, true}) {
                for (const std::int64_t limit : {0, 1, 7, 200}) {
                    SCOPED_TRACE(
                        fmt::format("{} {} {} {}", business, line, includeRejected, limit));
                    EXPECT_EQ(search.run(query, includeRejected, Search::Sort::relevance, limit),
                              plainRun(books, business, *query.match, includeRejected,
                                       query.exactNumber, limit));
                }
            }
        }
    }
}

// Many documents of one text tie on rank; they are taken newest first, as
// the plain statement orders them, whichever way the ties are read.
TEST_F(SearchRun, a_large_group_of_equal_ranks_is_taken_newest_first) {
    const auto other = books.addBusiness("Studio Sud", rz::Currency::eur(), 1);
    std::vector<int> order(1300);
    std::iota(order.begin(), order.end(), 0);
    // Inserted out of date order, so that rowids do not follow the dates.
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (const int i : order) {
        // 336 is twelve months of 28 days, so each i has a date of its own and a larger i is
        // later: 400 is 336 + 2 * 28 + 8 and becomes 2021-03-09.
        const std::string date =
            fmt::format("{}-{:02}-{:02}", 2020 + i / 336, 1 + i / 28 % 12, 1 + i % 28);
        // A few texts rank better or worse than the tied many.
        const std::string text = i % 97 == 3   ? "orange orange juice"
                                 : i % 89 == 7 ? "orange juice with a long tail of other words"
                                               : "orange juice";
        document(date, {"Fruit", "", "", "", text, ""}, [&](DocumentRecord& d) {
            if (i % 7 == 1) {
                d.status = DocumentRecord::Status::rejected;
            }
            // A fifth, 260 documents, go to the other business. Even without the rejected ones
            // both businesses keep more than 200 documents of the tied text, so for "orange" the
            // largest limit still cuts inside the tie and the date decides who gets in.
            if (i % 5 == 2) {
                d.entityId = other;
            }
        });
    }
    const Search search(books.store());
    for (const auto& business : {books.entity, other}) {
        books.store().setActiveEntity(business);
        for (const std::string line : {"orange", "orange juice", "tail"}) {
            const auto query = parsed(line);
            for (const bool includeRejected : {false, true}) {
                for (const std::int64_t limit : {0, 1, 7, 200}) {
                    SCOPED_TRACE(fmt::format("{} {} {} {}", business, line, includeRejected, limit));
                    EXPECT_EQ(search.run(query, includeRejected, Search::Sort::relevance, limit),
                              plainRun(books, business, *query.match, includeRejected,
                                       query.exactNumber, limit));
                }
            }
        }
    }
}

TEST_F(SearchRun, typed_text_stays_data) {
    document("2026-01-05", {"Fuel 100%", "", "A_1", "", "x", ""});
    // As a LIKE pattern, 100% would match "1000 fuel" as well, which is why both categories exist:
    // the document is moved from one to the other and has to be found under "100% fuel" alone.
    books.sql(
        "INSERT INTO category (id, entity_id, name, kind, sort_order, archived) "
        "VALUES ('c1', ?, '100% fuel', 'expense', 0, 0), ('c2', ?, '1000 fuel', 'expense', 1, 0)",
        {books.entity, books.entity});
    const auto first = indexed.front().first;
    books.sql("UPDATE document SET category_id = 'c2' WHERE id = ?", {first});
    const Search search(books.store());
    // "%" is no wildcard: the category "1000 fuel" is not "100%".
    EXPECT_EQ(search.count(parsed("cat:100%"), true), 0);
    books.sql("UPDATE document SET category_id = 'c1' WHERE id = ?", {first});
    EXPECT_EQ(search.count(parsed("cat:100%"), true), 1);
    // "_" is no wildcard either, and operators typed as words are words.
    EXPECT_EQ(search.count(parsed("number:A_1"), true), 1);
    EXPECT_EQ(search.count(parsed("number:AB1"), true), 0);
    for (const std::string line :
         {"x OR y", "vendor:\"a\" OR \"b", "x\" OR \"y", "NEAR(x y)", "vendor:* ^x",
          "'; DROP TABLE document; --", "{vendor}:x", "x AND NOT x"}) {
        EXPECT_NO_THROW(search.run(parsed(line), true, Search::Sort::relevance, 200)) << line;
        EXPECT_NO_THROW(search.count(parsed(line), true)) << line;
    }
    // The document holds x but not y. OR as an operator would find it; as a word it has to occur
    // in the document too.
    EXPECT_EQ(search.count(parsed("x OR y"), true), 0);
    EXPECT_EQ(search.count(parsed("kind:receipt"), true), 1);
}

} // namespace search_run_test
