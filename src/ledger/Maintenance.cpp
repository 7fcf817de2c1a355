#include "ledger/Maintenance.h"

#include "core/NumberText.h"

#include "ocr/TextDocument.h"
#include "records/DatabaseValue.h"
#include "records/DocumentIndex.h"
#include "records/Row.h"
#include "store/Store.h"

#include <memory>
#include <new>
#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unordered_map>
#include <unordered_set>

namespace rz {
namespace {

// One document's text as collected before the tables are rewritten, with a
// digest of the index row it had then (absent without one), so that a row
// rewritten while the texts were read can be told apart.
struct IndexEntry {
    std::string documentId;
    std::optional<std::uint64_t> indexedDigest;
    std::string text;
};

// A stored value as bytes, whatever its storage class; empty for NULL.
std::string storedBytes(const DatabaseValue& value) {
    switch (value.storage()) {
    case DatabaseValue::Storage::null:
        return {};
    case DatabaseValue::Storage::integer:
        return std::to_string(value.integer());
    case DatabaseValue::Storage::real:
        return fixedDecimalText(value.real(), 6);
    case DatabaseValue::Storage::text:
        return value.text();
    case DatabaseValue::Storage::blob:
        return {value.blob().begin(), value.blob().end()};
    }
    return {};
}

// FNV-1a over every column of an index row, each column marked as NULL or
// prefixed with its length so that no two rows run together.
std::uint64_t indexRowDigest(const Row& row, std::size_t firstColumn) {
    std::uint64_t digest = 14695981039346656037ULL;
    const auto mix = [&](std::string_view bytes) {
        for (const unsigned char c : bytes) {
            digest = (digest ^ c) * 1099511628211ULL;
        }
    };
    for (std::size_t column = firstColumn; column < row.size(); ++column) {
        if (row[column].isNull()) {
            mix(std::string_view("\0N", 2));
            continue;
        }
        const auto text = storedBytes(row[column]);
        const std::string length = std::to_string(static_cast<int>(row[column].storage())) +
                                   std::to_string(text.size()) + ":";
        mix(length);
        mix(text);
    }
    return digest;
}

// The text cut after `limit` user-perceived characters.
std::string cappedToCharacters(std::string text, std::size_t limit) {
    // A character takes at least one byte.
    if (text.size() <= limit) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* utf8 =
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    std::unique_ptr<UText, decltype(&utext_close)> closing(utf8, &utext_close);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) {
        return text.substr(0, limit);
    }
    characters->setText(utf8, status);
    characters->first();
    const std::int32_t end = characters->next(static_cast<std::int32_t>(limit));
    if (U_SUCCESS(status) && end != icu::BreakIterator::DONE &&
        static_cast<std::size_t>(end) < text.size()) {
        text.resize(static_cast<std::size_t>(end));
    }
    return text;
}

// The plain text of the document's stored text model; absent when the file
// is missing, cannot be opened or is not a text model.
std::optional<std::string> storedText(const Store& store, const std::string& documentId) {
    try {
        const auto bytes = store.readFile("derived/" + documentId + "/text.json");
        return TextDocument::fromJson(
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
            .text();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The texts of rows that stand under another document's rowid, or under
// none, by the id they carry: a row written without its document's rowid
// still holds that document's text. Read in one pass of the index.
std::unordered_map<std::string, std::string> misplacedTexts(Store& store) {
    return store.writer().read([](Connection& connection) {
        std::unordered_map<std::string, std::string> texts;
        connection.forEachRow("SELECT f.document_id, f.text FROM document_fts f "
                              "LEFT JOIN document d ON d.rowid = f.rowid "
                              "WHERE d.id IS NOT f.document_id AND f.text IS NOT NULL",
                              {}, [&](const Row& row) {
                                  texts.insert_or_assign(storedBytes(row[0]), storedBytes(row[1]));
                              });
        return texts;
    });
}

std::vector<IndexEntry> collectEntries(Store& store) {
    return store.writer().read([](Connection& connection) {
        std::vector<IndexEntry> entries;
        connection.forEachRow(
            "SELECT d.id, f.rowid IS NOT NULL AS indexed, f.document_id, f.vendor, "
            "f.counterparty, f.doc_number, f.subject, f.text, f.notes "
            "FROM document d LEFT JOIN document_fts f ON f.rowid = d.rowid AND f.document_id = "
            "d.id "
            "WHERE d.deleted_at IS NULL",
            {}, [&](const Row& row) {
                IndexEntry entry{row.get<std::string>(0), std::nullopt, {}};
                if (row.get<std::int64_t>(1) != 0) {
                    entry.indexedDigest = indexRowDigest(row, 2);
                }
                entries.push_back(std::move(entry));
            });
        return entries;
    });
}

void readTexts(Store& store, std::vector<IndexEntry>& entries,
               const Maintenance::Progress& progress) {
    const auto total = static_cast<std::int64_t>(entries.size());
    std::int64_t done = 0;
    std::optional<std::unordered_map<std::string, std::string>> misplaced;
    for (auto& entry : entries) {
        auto text = storedText(store, entry.documentId);
        if (!text && entry.indexedDigest) {
            text = store.writer().read([&](Connection& connection) {
                return DocumentIndex::text(connection, entry.documentId);
            });
        } else if (!text) {
            if (!misplaced) {
                misplaced = misplacedTexts(store);
            }
            if (const auto found = misplaced->find(entry.documentId); found != misplaced->end()) {
                text = std::move(found->second);
            }
        }
        entry.text = cappedToCharacters(std::move(text).value_or(""), Maintenance::searchTextLimit);
        // Every text is held until the tables are rewritten: no room to spare.
        entry.text.shrink_to_fit();
        if (progress) {
            progress(++done, total);
        }
    }
}

// The texts of the index rows that intake or an edit wrote after the entries
// were collected: rows whose digest changed, or rows of documents not
// collected at all.
std::unordered_map<std::string, std::string>
rowsWrittenMeanwhile(const std::vector<IndexEntry>& entries,
                     const std::unordered_map<std::string, std::size_t>& positions,
                     Connection& connection) {
    std::unordered_map<std::string, std::string> written;
    connection.forEachRow(
        "SELECT f.document_id, f.vendor, f.counterparty, f.doc_number, f.subject, f.text, "
        "f.notes FROM document_fts f JOIN document d ON d.rowid = f.rowid AND d.id = f.document_id",
        {}, [&](const Row& row) {
            auto documentId = storedBytes(row[0]);
            const auto position = positions.find(documentId);
            if (position != positions.end() &&
                entries[position->second].indexedDigest == indexRowDigest(row, 0)) {
                return;
            }
            written[std::move(documentId)] = storedBytes(row[5]);
        });
    return written;
}

} // namespace

std::int64_t Maintenance::rebuildSearch(Store& store, const Progress& progress) {
    auto entries = collectEntries(store);
    readTexts(store, entries, progress);
    std::unordered_map<std::string, std::size_t> positions;
    positions.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        positions.emplace(entries[i].documentId, i);
    }

    const auto rowsIndexed = store.writer().write([&](Connection& connection) {
        auto written = rowsWrittenMeanwhile(entries, positions, connection);
        std::int64_t indexed = 0;
        const auto index = [&](const std::string& documentId, const std::string& text) {
            if (DocumentIndex::writeFromRecord(connection, documentId, text)) {
                ++indexed;
            }
        };
        DocumentIndex::clear(connection);
        for (const auto& entry : entries) {
            const auto newer = written.find(entry.documentId);
            index(entry.documentId, newer != written.end() ? newer->second : entry.text);
        }
        for (const auto& [documentId, text] : written) {
            if (!positions.contains(documentId)) {
                index(documentId, text);
            }
        }
        // Documents stored meanwhile without an index row of their own.
        connection.forEachRow(
            "SELECT id FROM document WHERE deleted_at IS NULL", {}, [&](const Row& row) {
                const auto documentId = row.get<std::string>(0);
                if (!positions.contains(documentId) && !written.contains(documentId)) {
                    index(documentId, cappedToCharacters(storedText(store, documentId).value_or(""),
                                                         searchTextLimit));
                }
            });
        connection.execute("DELETE FROM message_fts");
        connection.execute(
            "INSERT INTO message_fts (rowid, message_id, subject, from_name, "
            "from_addr) SELECT rowid, id, subject, from_name, from_addr FROM message");
        connection.execute("DELETE FROM setting WHERE key = ? AND entity_id IS NULL",
                           {DocumentIndex::rebuildDueSetting});
        return indexed;
    });
    // A rebuilt index is written as many small segments; common words would
    // be looked up in each of them until the index is merged into one.
    store.optimizeSearchIndex();
    return rowsIndexed;
}

std::optional<std::int64_t> Maintenance::rebuildSearchIfDue(Store& store,
                                                            const Progress& progress) {
    const bool due = store.writer().read([](Connection& connection) {
        return connection
                   .fetchValue<std::int64_t>(
                       "SELECT count(*) FROM setting WHERE key = ? AND entity_id IS NULL",
                       {DocumentIndex::rebuildDueSetting})
                   .value_or(0) > 0;
    });
    if (!due) {
        return std::nullopt;
    }
    return rebuildSearch(store, progress);
}

} // namespace rz
