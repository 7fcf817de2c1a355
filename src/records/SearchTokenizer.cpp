#include "records/SearchTokenizer.h"

#include "core/SearchFold.h"
#include "records/DatabaseError.h"

#include <array>
#include <new>
#include <string>

namespace rz {
namespace {

// What the registration hands FTS5 as the tokenizer's context: the unicode61
// tokenizer every instance wraps, found once per connection.
struct Wrapped {
    fts5_tokenizer api;
    void* context;
};

// The arguments are fixed: whatever a table declares after "rizozazez" is ignored.
constexpr std::array<const char*, 4> wrappedArguments{"remove_diacritics", "2", "categories",
                                                      "L* N* Co M*"};

int createInstance(void* context, const char** /*arguments*/, int /*argumentCount*/,
                   Fts5Tokenizer** out) {
    auto* wrapped = static_cast<Wrapped*>(context);
    // FTS5's signature wants mutable pointers; unicode61 only reads them.
    std::array<const char*, 4> arguments = wrappedArguments;
    Fts5Tokenizer* inner = nullptr;
    const int rc = wrapped->api.xCreate(wrapped->context, arguments.data(),
                                        static_cast<int>(arguments.size()), &inner);
    if (rc != SQLITE_OK) {
        return rc;
    }
    auto* instance = new (std::nothrow) SearchTokenizer(wrapped->api, inner);
    if (instance == nullptr) {
        wrapped->api.xDelete(inner);
        return SQLITE_NOMEM;
    }
    *out = reinterpret_cast<Fts5Tokenizer*>(instance);
    return SQLITE_OK;
}

void deleteInstance(Fts5Tokenizer* tokenizer) {
    delete reinterpret_cast<SearchTokenizer*>(tokenizer);
}

int tokenizeInstance(Fts5Tokenizer* tokenizer, void* emitContext, int flags, const char* text,
                     int length, int (*emit)(void*, int, const char*, int, int, int)) {
    if (length < 0) {
        return SQLITE_MISUSE;
    }
    return reinterpret_cast<SearchTokenizer*>(tokenizer)->tokenize(
        emitContext, flags, std::string_view(text, static_cast<std::size_t>(length)), emit);
}

void destroyWrapped(void* context) {
    delete static_cast<Wrapped*>(context);
}

// What the wrapped tokenizer's tokens go through: the caller's callback and
// whether the text is a query.
struct Relay {
    void* emitContext;
    int (*emit)(void*, int, const char*, int, int, int);
    bool isQuery;
};

// Whether folding leaves the token as it is: unicode61 hands over ASCII
// tokens already lower-cased, and for ASCII folding only lower-cases and
// drops the apostrophe (a separator to unicode61 in any case).
bool foldsToItself(std::string_view token) {
    for (const char c : token) {
        if ((static_cast<unsigned char>(c) & 0x80) != 0 || (c >= 'A' && c <= 'Z') || c == '\'') {
            return false;
        }
    }
    return !token.empty();
}

int relayFoldedToken(const Relay& relay, int flags, std::string_view token, int start, int end) {
    // Most tokens of invoices are such, and every snippet tokenizes its
    // column again: they go on without a folded copy, and without an
    // article to lose.
    if (foldsToItself(token)) {
        return relay.emit(relay.emitContext, flags, token.data(), static_cast<int>(token.size()),
                          start, end);
    }
    const std::string folded = SearchFold::fold(token);
    if (folded.empty()) {
        return SQLITE_OK;
    }
    int rc = relay.emit(relay.emitContext, flags, folded.data(), static_cast<int>(folded.size()),
                        start, end);
    if (rc != SQLITE_OK || relay.isQuery) {
        return rc;
    }
    if (const auto bare = SearchFold::withoutArticle(folded)) {
        rc = relay.emit(relay.emitContext, flags | FTS5_TOKEN_COLOCATED, bare->data(),
                        static_cast<int>(bare->size()), start, end);
    }
    return rc;
}

// Called from inside SQLite: no exception may cross it.
int relayToken(void* context, int flags, const char* token, int length, int start, int end) {
    try {
        return relayFoldedToken(*static_cast<const Relay*>(context), flags,
                                std::string_view(token, static_cast<std::size_t>(length)), start,
                                end);
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (...) {
        return SQLITE_ERROR;
    }
}

fts5_api* fts5ApiOf(sqlite3* connection) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        rc = sqlite3_step(statement);
        rc = rc == SQLITE_ROW ? SQLITE_OK : rc;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK || api == nullptr || api->iVersion < 2) {
        throw DatabaseError::sqlite(rc == SQLITE_OK ? SQLITE_ERROR
                                                    : sqlite3_extended_errcode(connection),
                                    rc == SQLITE_OK ? "FTS5 is not available on this connection"
                                                    : sqlite3_errmsg(connection));
    }
    return api;
}

} // namespace

SearchTokenizer::SearchTokenizer(fts5_tokenizer wrappedApi, Fts5Tokenizer* wrappedTokenizer)
    : wrappedApi_(wrappedApi), wrappedTokenizer_(wrappedTokenizer) {}

SearchTokenizer::~SearchTokenizer() {
    wrappedApi_.xDelete(wrappedTokenizer_);
}

int SearchTokenizer::tokenize(void* emitContext, int flags, std::string_view text,
                              int (*emit)(void*, int, const char*, int, int, int)) {
    Relay relay{emitContext, emit, (flags & FTS5_TOKENIZE_QUERY) != 0};
    return wrappedApi_.xTokenize(wrappedTokenizer_, &relay, flags, text.data(),
                                 static_cast<int>(text.size()), relayToken);
}

void SearchTokenizer::registerOn(sqlite3* connection) {
    fts5_api* api = fts5ApiOf(connection);
    auto* wrapped = new Wrapped{};
    int rc = api->xFindTokenizer(api, "unicode61", &wrapped->context, &wrapped->api);
    if (rc == SQLITE_OK) {
        fts5_tokenizer ours{createInstance, deleteInstance, tokenizeInstance};
        // On success FTS5 owns `wrapped` and releases it through destroyWrapped.
        rc = api->xCreateTokenizer(api, std::string(name).c_str(), wrapped, &ours, destroyWrapped);
        if (rc == SQLITE_OK) {
            return;
        }
    }
    delete wrapped;
    throw DatabaseError::sqlite(rc, std::string("cannot register the tokenizer ") +
                                        std::string(name) + ": " + sqlite3_errstr(rc));
}

} // namespace rz
