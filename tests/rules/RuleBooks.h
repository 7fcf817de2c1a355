/*
 * Helpers that fill the ledger's test books with what rules look at and act on, then read or judge
 * a document. The makers write their rows and return the new id, which the tests pass on to later
 * calls. Ids come from one shared counter. Rows go to the business of the Books unless a caller
 * names another, while rules go to whichever business is active in the store.
 */
#pragma once

#include "ledger/LedgerBooks.h"
#include "records/CategoryRecord.h"
#include "records/DocumentIndex.h"
#include "records/VendorRecord.h"
#include "rules/Rules.h"

#include <string>
#include <string_view>
#include <vector>

// The books of the rules' tests: the ledger's test books with vendors,
// mails, categories, indexed texts and rules put in by SQL or the rule list.
namespace rz::rule_books {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

// Being inline, this is one variable for the whole test program, however many sources include the
// header. It is never set back, so ids don't repeat between tests of one run.
inline std::int64_t rowsMade = 0;

// The number is shared by all prefixes: a vendor made first is vendor-1 and a category made next
// is category-2.
inline std::string uniqueId(std::string_view prefix) {
    return std::string(prefix) + "-" + std::to_string(++rowsMade);
}

// Without a business the vendor belongs to books.entity. Each alias becomes a row of its own,
// stored as if read by OCR.
inline std::string vendor(Books& books, const std::string& name,
                          const std::vector<std::string>& aliases = {},
                          std::optional<std::string> business = {}) {
    auto row = VendorRecord::create(uniqueId("vendor"), business.value_or(books.entity), name,
                                    std::nullopt, std::nullopt, std::nullopt);
    // The vendor goes in first because the alias rows refer to its id.
    books.write([&](Connection& connection) {
        Record::insert(connection, row);
        for (const auto& alias : aliases) {
            connection.execute(
                "INSERT INTO vendor_alias (vendor_id, alias, source) VALUES (?, ?, 'ocr')",
                {row.id, alias});
        }
    });
    return row.id;
}

// A mail of a mailbox of the business; returns the message's id.
inline std::string mail(Books& books, std::optional<std::string> from,
                        std::optional<std::string> subject) {
    const std::string source = uniqueId("source");
    const std::string id = uniqueId("message");
    books.write([&](Connection& connection) {
        connection.execute("INSERT INTO source (id, entity_id, kind, display_name, created_at) "
                           "VALUES (?, ?, 'imap', 'Mailbox', '2026-01-01T00:00:00Z')",
                           {source, books.entity});
        // rowsMade still holds the number of the message id just made, so message-5 gets uid 5 and
        // no two mails share one.
        connection.execute("INSERT INTO message (id, source_id, folder, uid, from_addr, subject) "
                           "VALUES (?, ?, 'INBOX', ?, ?, ?)",
                           {id, source, rowsMade,
                            from ? DatabaseValue(*from) : DatabaseValue(nullptr),
                            subject ? DatabaseValue(*subject) : DatabaseValue(nullptr)});
    });
    return id;
}

// Gives the document searchable text only; the other parts of the index entry keep their defaults.
inline void indexText(Books& books, const std::string& documentId, const std::string& text) {
    books.write([&](Connection& connection) {
        DocumentIndex::write(connection, documentId, {.text = text});
    });
}

// sortOrder and code matter only to tests that pass them; the kind is expense in each case.
inline std::string category(Books& books, const std::string& name,
                            std::optional<std::string> business = {},
                            std::optional<std::string> code = {}, std::int64_t sortOrder = 0) {
    CategoryRecord row{uniqueId("category"),
                       business.value_or(books.entity),
                       name,
                       std::nullopt,
                       CategoryRecord::Kind::expense,
                       std::move(code),
                       sortOrder,
                       false};
    books.write([&](Connection& connection) { Record::insert(connection, row); });
    return row.id;
}

// A rule saved through the rule list for the active business.
inline std::string rule(Books& books, const RuleSpec& spec) {
    // The empty second argument means there is no existing rule to replace, so each call adds one.
    return Rules(books.store()).save(spec, std::nullopt, now()).id;
}

// The document must exist, as the fetched optional is dereferenced unchecked.
inline Rules::Facts factsOf(Books& books, const std::string& documentId) {
    return books.read([&](Connection& connection) {
        return Rules::facts(*Record::fetchOne<DocumentRecord>(connection, {documentId}),
                            connection);
    });
}

// Judges the document against the rules of its own business, not the active one, without going
// through Rules::apply. Tests can so look at the decision apart from its effects. The document
// must exist here too.
inline Rules::Outcome outcomeOf(Books& books, const std::string& documentId) {
    return books.read([&](Connection& connection) {
        const auto document = *Record::fetchOne<DocumentRecord>(connection, {documentId});
        return Rules::evaluate(Rules::load(connection, document.entityId),
                               Rules::facts(document, connection));
    });
}

} // namespace rz::rule_books
