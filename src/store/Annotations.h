#pragma once

#include "core/Instant.h"
#include "records/AnnotationRecord.h"
#include "store/Store.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The notes the owner and the accountant leave each other on documents, and
// the exchange file "annotations.json" that carries them between the two
// stores. The stores give a document different ids, so the file names a
// document by the SHA-256 of its original file. Every operation is one read
// or one write transaction and throws the database's errors.
class Annotations {
public:
    // One note in the exchange file.
    struct Exported {
        std::string sha256;
        std::string author;
        std::string role;
        std::string text;
        bool resolved = false;
        // The note's created_at text as the database holds it.
        std::string createdAt;
        bool operator==(const Exported&) const = default;
    };

    // Files larger than this are refused before they are read.
    static constexpr std::size_t largestFile = 32 * 1024 * 1024;

    explicit Annotations(Store& store) : store_(&store) {}
    Store& store() const { return *store_; }

    // Adds an open note with the text trimmed of white space and line breaks;
    // nothing (and nothing written) when no text is left.
    std::optional<AnnotationRecord> add(std::string_view documentID, std::string_view text,
                                        std::string_view author, AnnotationRecord::Role role,
                                        Instant now);
    // An id that names no note changes nothing.
    void setResolved(std::string_view noteID, bool resolved);
    // The document's notes, oldest first.
    std::vector<AnnotationRecord> notes(std::string_view documentID);
    // Per document, the number of open notes written in that role.
    std::map<std::string, std::int64_t> open(AnnotationRecord::Role from);

    // The exchange file of the notes of those documents that have an
    // original's digest; nothing when there is no such note.
    std::optional<std::string> export_(const std::vector<std::string>& documentIDs);

    // Adds the file's notes to the documents of this store with the same
    // original's digest, in one transaction, and returns how many were added.
    // Notes whose document is not here, and notes already present (same
    // document, text and author), are skipped. Imported notes always take
    // the role of the other side than `importingSide`: a file cannot pass
    // its notes off as this side's own. A created_at that does not read as an
    // internet date-time becomes `now`. Throws DataCorrupted, before anything
    // is written, for a file that is not an array of complete notes.
    std::int64_t importFile(std::string_view bytes, AnnotationRecord::Role importingSide,
                            Instant now);

    // The file's notes; throws DataCorrupted.
    static std::vector<Exported> decode(std::string_view bytes);
    // Keys sorted, pretty-printed, "/" written "\/".
    static std::string encode(const std::vector<Exported>& notes);

private:
    Store* store_;
};

} // namespace rz
