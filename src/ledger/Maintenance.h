#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace rz {

class Store;

// Repairs of the store's derived data that the user starts by hand.
namespace Maintenance {

// The most characters (as the user sees them) of a document's text that go
// into the search index.
inline constexpr std::size_t searchTextLimit = 2'000'000;

// Told how many documents' texts have been read, of how many.
using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

// Throws away the full-text index of documents and of mails and builds both
// again: each document that is not deleted, of every business, with its
// vendor's name, counterparty, number, mail subject, notes and the text of
// its stored "text.json" (or, when that cannot be read, the text it had in
// the index). The texts are read with no transaction open; the tables are
// rewritten in one write transaction, which also takes in what intake and
// edits wrote to the index meanwhile, so nothing stored during the rebuild
// is left out. Returns the number of documents indexed. Throws the
// database's errors; a failed write leaves both tables as they were.
std::int64_t rebuildSearch(Store& store, const Progress& progress = {});

// Runs `rebuildSearch` when the store asks for it (an older store's index was
// moved under its documents' rowids when it was opened); the rebuild clears
// the request. Absent when nothing was due; else the number indexed. Throws
// as `rebuildSearch` does, leaving the request for the next opening.
std::optional<std::int64_t> rebuildSearchIfDue(Store& store, const Progress& progress = {});

} // namespace Maintenance

} // namespace rz
