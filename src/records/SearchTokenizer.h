#pragma once

#include <sqlite3.h>
#include <string_view>

namespace rz {

// The full-text tokenizer "rizozazez": SQLite's unicode61 tokenizer with every
// token passed through SearchFold, so that the index and its queries agree on
// case, accents, width, Arabic spelling variants and digits. Outside queries, an
// Arabic word that starts with the article is also indexed without it, at the
// same position. The tokens depend on nothing but the text and whether it is a
// query: FTS5 tokenizes a row's text again to delete it.
class SearchTokenizer {
public:
    static constexpr std::string_view name = "rizozazez";

    // Registers the tokenizer on one connection. Must run before any full-text
    // table is opened on it. Throws DatabaseError when the connection offers no
    // FTS5 or the registration fails.
    static void registerOn(sqlite3* connection);

    // One instance per full-text table and connection, made by FTS5.
    SearchTokenizer(fts5_tokenizer wrappedApi, Fts5Tokenizer* wrappedTokenizer);
    ~SearchTokenizer();
    SearchTokenizer(const SearchTokenizer&) = delete;
    SearchTokenizer& operator=(const SearchTokenizer&) = delete;

    // Hands the tokens of `text` to `emit`, which has the signature of FTS5's
    // token callback; `flags` are FTS5's FTS5_TOKENIZE_* flags. Returns SQLITE_OK
    // or the first failure of `emit`, unchanged.
    int tokenize(void* emitContext, int flags, std::string_view text,
                 int (*emit)(void*, int, const char*, int, int, int));

private:
    fts5_tokenizer wrappedApi_;
    Fts5Tokenizer* wrappedTokenizer_;
};

} // namespace rz
