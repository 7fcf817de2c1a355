/*
 * Drives the search tokenizer at two levels on in-memory SQLite connections. The lower level
 * fetches the FTS5 API from the connection, calls the tokenizer directly and compares tokens with
 * their byte offsets. The upper level creates an FTS5 table that uses the tokenizer and checks
 * matches, term positions and index integrity through SQL. Registration belongs to one connection
 * and has to precede creation of the table, so the fixtures register in SetUp and the table
 * fixture builds on that.
 */
#include "records/SearchTokenizer.h"

#include "records/DatabaseError.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace rz {
namespace search_tokenizer_test {

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The handle closes the connection with sqlite3_close, which refuses while a prepared statement is
// still open. Helpers that prepare a statement on it therefore finalize it before they return.
Handle openMemory() {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    return Handle(raw, &sqlite3_close);
}

// ASSERT_EQ returns from this helper only; the calling test carries on after a failure. The
// message is copied before sqlite3_free releases SQLite's buffer, and that pointer is null when
// the SQL ran.
void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

// Copies the first column of each row, because SQLite's text pointer is valid only until the next
// step. NULL becomes an empty string.
std::vector<std::string> column(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    std::vector<std::string> values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return values;
}

// Offsets count UTF-8 bytes of the original text, not characters of the folded token, and the end
// is exclusive. "ÉCOLE" spans 0 to 6 because É takes two bytes.
struct Token {
    std::string text;
    int start;
    int end;
    bool colocated;
    bool operator==(const Token&) const = default;
};

// Lets GoogleTest print a readable token when a comparison fails; it has to live in the namespace
// of Token to be found.
std::ostream& operator<<(std::ostream& out, const Token& token) {
    return out << token.text << "[" << token.start << "," << token.end << ")"
               << (token.colocated ? "+colocated" : "");
}

struct Collected {
    std::vector<Token> tokens;
    std::size_t acceptedTokens; // the callback fails with SQLITE_ABORT after these
};

// Runs the registered tokenizer exactly as FTS5 would, through its public API;
// returns its result code.
int tokenize(sqlite3* db, const std::string& text, int flags, Collected& collected) {
    // FTS5 hands out its API through a bound pointer: stepping the statement writes the address
    // into api. The type string has to match exactly, or api stays null. The API belongs to the
    // connection, so the statement can be finalized before api is used.
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr);
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    void* context = nullptr;
    fts5_tokenizer methods{};
    EXPECT_EQ(api->xFindTokenizer(api, "rizozazez", &context, &methods), SQLITE_OK);
    Fts5Tokenizer* tokenizer = nullptr;
    // Creation has to succeed even when the table definition passes an argument to the tokenizer.
    const char* ignored[] = {"porter"};
    EXPECT_EQ(methods.xCreate(context, ignored, 1, &tokenizer), SQLITE_OK);
    // The lambda captures nothing, so it converts to the C function pointer FTS5 expects; its
    // state arrives through the first parameter.
    auto collect = [](void* out, int tokenFlags, const char* token, int length, int start,
                      int end) {
        auto& into = *static_cast<Collected*>(out);
        // The limit is tested before the token is added. With acceptedTokens 1, the first call
        // stores a token and the second returns SQLITE_ABORT.
        if (into.tokens.size() == into.acceptedTokens) {
            return SQLITE_ABORT;
        }
        into.tokens.push_back(
            {std::string(token, length), start, end, (tokenFlags & FTS5_TOKEN_COLOCATED) != 0});
        return SQLITE_OK;
    };
    const int rc = methods.xTokenize(tokenizer, &collected, flags, text.data(),
                                     static_cast<int>(text.size()), collect);
    methods.xDelete(tokenizer);
    return rc;
}

std::vector<Token> tokensOf(sqlite3* db, const std::string& text, int flags) {
    // SIZE_MAX is a limit no input reaches, so the callback accepts each token.
    Collected collected{{}, SIZE_MAX};
    EXPECT_EQ(tokenize(db, text, flags, collected), SQLITE_OK);
    return collected.tokens;
}

class SearchTokenizerTest : public ::testing::Test {
protected:
    void SetUp() override { SearchTokenizer::registerOn(db.get()); }
    Handle db = openMemory();
};

struct TokenCase {
    const char* text;
    int flags;
    std::vector<Token> expected;
};

// Offsets follow from byte widths: the curly apostrophe in "O’Brien" takes three bytes, so "brien"
// starts at 4, and seven fullwidth letters end at 21. The form without the article is expected for
// document and auxiliary text but not for queries, where FTS5 would treat a colocated token as a
// synonym and widen the search. "ال" alone, "الم" and an article after a prefix, as in "بالعربي",
// stay whole.
TEST_F(SearchTokenizerTest, tokens_are_folded_and_indexed_arabic_words_also_lose_the_article) {
    const int document = FTS5_TOKENIZE_DOCUMENT;
    const int query = FTS5_TOKENIZE_QUERY;
    const TokenCase cases[] = {
        {"ÉCOLE", document, {{"ecole", 0, 6, false}}},
        {"L'Oréal", document, {{"l", 0, 1, false}, {"oreal", 2, 8, false}}},
        {"O’Brien", document, {{"o", 0, 1, false}, {"brien", 4, 9, false}}},
        {"Straße ŒUVRE", document, {{"strasse", 0, 7, false}, {"oeuvre", 8, 14, false}}},
        {"Ｆａｃｔｕｒｅ", document, {{"facture", 0, 21, false}}},
        {"٢٠٢٤ ۱۲۳", document, {{"2024", 0, 8, false}, {"123", 9, 15, false}}},
        // Plain ASCII words, as a snippet tokenizes them again.
        {"Total TTC 12,50 €",
         FTS5_TOKENIZE_AUX,
         {{"total", 0, 5, false},
          {"ttc", 6, 9, false},
          {"12", 10, 12, false},
          {"50", 13, 15, false}}},
        // Vowel marks and the elongation stroke are token characters: they never split a word.
        {"كِتَابٌ كتـــاب", document, {{"كتاب", 0, 14, false}, {"كتاب", 15, 29, false}}},
        // A token made only of characters the folding removes yields nothing.
        {"a ـ b", document, {{"a", 0, 1, false}, {"b", 5, 6, false}}},
        {"القاهرة", document, {{"القاهره", 0, 14, false}, {"قاهره", 0, 14, true}}},
        {"في القاهرة",
         FTS5_TOKENIZE_AUX,
         {{"في", 0, 4, false}, {"القاهره", 5, 19, false}, {"قاهره", 5, 19, true}}},
        {"القاهرة", query, {{"القاهره", 0, 14, false}}},
        {"القاهرة", query | FTS5_TOKENIZE_PREFIX, {{"القاهره", 0, 14, false}}},
        {"الم ال بالعربي",
         document,
         {{"الم", 0, 6, false}, {"ال", 7, 11, false}, {"بالعربي", 12, 26, false}}},
        {"", document, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tokensOf(db.get(), c.text, c.flags), c.expected) << c.text;
    }
}

// The text yields three tokens: the Arabic word, its colocated form and "facture". Limits 0, 1 and
// 2 thus refuse each in turn, including the colocated one, and the callback's code has to come
// back as it is, with no further token delivered.
TEST_F(SearchTokenizerTest, a_failure_of_the_token_callback_ends_the_tokenizing_unchanged) {
    for (const std::size_t accepted : {0u, 1u, 2u}) {
        Collected collected{{}, accepted};
        EXPECT_EQ(tokenize(db.get(), "القاهرة facture", FTS5_TOKENIZE_DOCUMENT, collected),
                  SQLITE_ABORT);
        EXPECT_EQ(collected.tokens.size(), accepted);
    }
}

// Adds a table with the tokenizer and a vocabulary view of its index. The base SetUp runs first,
// since creating the table looks the tokenizer up on the connection.
class SearchTableTest : public SearchTokenizerTest {
protected:
    void SetUp() override {
        SearchTokenizerTest::SetUp();
        exec(db.get(), "CREATE VIRTUAL TABLE t USING fts5(id UNINDEXED, body, "
                       "tokenize = 'rizozazez', prefix = '2 3')");
        // The instance form lists one row per occurrence of a term with its position, which makes
        // colocated tokens visible.
        exec(db.get(), "CREATE VIRTUAL TABLE t_terms USING fts5vocab(t, 'instance')");
    }
    std::vector<std::string> matches(const std::string& query) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db.get(), "SELECT id FROM t WHERE t MATCH ?1 ORDER BY id", -1,
                           &statement, nullptr);
        sqlite3_bind_text(statement, 1, query.c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::string> ids;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        // An error in the MATCH expression also ends the loop, so the last code is checked to tell
        // it from an empty result.
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db.get());
        sqlite3_finalize(statement);
        return ids;
    }
    // FTS5 tokenizes the stored text again and compares it with the index; the statement fails if
    // the tokens differ.
    void checkIntegrity() { exec(db.get(), "INSERT INTO t(t) VALUES ('integrity-check')"); }
};

TEST_F(SearchTableTest, queries_find_rows_whatever_their_spelling) {
    exec(db.get(), "INSERT INTO t(id, body) VALUES ('school', 'ÉCOLE'), ('cairo', 'القاهرة'), "
                   "('year', '٢٠٢٤'), ('brand', 'L''Oréal')");
    // "ec*" and "قاه*" have the lengths of the two prefix indexes, while "Ecol*" is longer than
    // both. "القاهر" without a star is only part of a term, so it finds nothing.
    struct {
        const char* query;
        std::vector<std::string> ids;
    } const cases[] = {
        {"ecole", {"school"}},      {"ec*", {"school"}},    {"Ecol*", {"school"}},
        {"قاهرة", {"cairo"}},       {"القاهرة", {"cairo"}}, {"قاه*", {"cairo"}},
        {"2024", {"year"}},         {"oreal", {"brand"}},   {"\"l oreal\"", {"brand"}},
        {"\"L'Oréal\"", {"brand"}}, {"القاهر", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matches(c.query), c.ids) << c.query;
    }
    checkIntegrity();
}

// If the bare form took a position of its own, the words would lie at 0, 1, 2, 3 and 4, and the
// bare phrase would look for neighbours at 2 and 4 and fail. Sharing positions 1 and 2 keeps them
// adjacent.
TEST_F(SearchTableTest, the_article_less_token_shares_the_position_of_its_word) {
    exec(db.get(), "INSERT INTO t(id, body) VALUES ('a', 'مدينة القاهرة الكبرى')");
    EXPECT_EQ(column(db.get(), "SELECT term || '@' || offset FROM t_terms ORDER BY offset, term"),
              (std::vector<std::string>{"مدينه@0", "القاهره@1", "قاهره@1", "الكبري@2", "كبري@2"}));
    // A phrase of bare words matches across the colocated tokens.
    EXPECT_EQ(matches("\"قاهرة كبرى\""), (std::vector<std::string>{"a"}));
    EXPECT_EQ(matches("\"مدينة القاهرة\""), (std::vector<std::string>{"a"}));
}

// FTS5 finds the entries to remove by tokenizing the old text again, so the tokenizer has to give
// the same tokens each time. Terms left behind would show up in the final vocabulary, where only
// "plain" may remain.
TEST_F(SearchTableTest, deleting_and_replacing_rows_removes_every_token_they_added) {
    exec(db.get(), "INSERT INTO t(rowid, id, body) VALUES (1, 'a', 'الشركة المغربية ÉCOLE')");
    exec(db.get(), "INSERT INTO t(rowid, id, body) VALUES (2, 'b', 'autre')");
    exec(db.get(), "INSERT OR REPLACE INTO t(rowid, id, body) VALUES (2, 'b', 'الكتاب')");
    checkIntegrity();
    EXPECT_EQ(matches("شركه"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(matches("autre").empty());
    exec(db.get(), "DELETE FROM t WHERE rowid = 1");
    exec(db.get(), "UPDATE t SET body = 'plain' WHERE rowid = 2");
    checkIntegrity();
    EXPECT_EQ(column(db.get(), "SELECT DISTINCT term FROM t_terms"),
              (std::vector<std::string>{"plain"}));
}

TEST(SearchTokenizerRegistration, a_table_cannot_be_used_on_a_connection_without_it) {
    const Handle db = openMemory();
    char* error = nullptr;
    // Calls SQLite directly because the exec helper would report the expected refusal as a
    // failure.
    EXPECT_NE(sqlite3_exec(db.get(), "CREATE VIRTUAL TABLE t USING fts5(x, tokenize='rizozazez')",
                           nullptr, nullptr, &error),
              SQLITE_OK);
    EXPECT_NE(std::string(error != nullptr ? error : "").find("rizozazez"), std::string::npos);
    sqlite3_free(error);
    SearchTokenizer::registerOn(db.get());
    exec(db.get(), "CREATE VIRTUAL TABLE t USING fts5(x, tokenize='rizozazez')");
    // Registering again on the same connection is harmless.
    SearchTokenizer::registerOn(db.get());
    exec(db.get(), "INSERT INTO t(x) VALUES ('ok')");
}

} // namespace search_tokenizer_test
} // namespace rz
