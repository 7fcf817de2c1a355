#pragma once

#include "core/Instant.h"
#include "extract/Extraction.h"
#include "intake/IngestItem.h"
#include "ocr/TextDocument.h"
#include "ocr/TextReader.h"
#include "records/Connection.h"
#include "records/EntityRecord.h"
#include "records/ReviewReason.h"
#include "store/Store.h"

#include <string>
#include <vector>

namespace rz {

// The last stage of taking a file in: everything the books need about one
// read and extracted document, written inside the pipeline's one write
// transaction. The stored files already exist when it runs.
struct RecordStage {
    // What the pipeline hands over; the references must outlive the call.
    struct Input {
        // The new document's id, which also names its folder under "derived/".
        std::string id;
        const IngestItem& item;
        // The business the document is filed under.
        const EntityRecord& entity;
        // The kind decided for the document ("invoice" … "unknown").
        std::string kind;
        // The classification's one-line explanation for the person; empty when
        // there is none.
        std::string classificationExplanation;
        const Extraction& extraction;
        const TextDocument& text;
        // The reading result; null when the document was not read from a PDF
        // or an image.
        const TextResult* result = nullptr;
        // Why the file could not be read fully ("NO_TEXT", "NEEDS_PDF" …).
        std::vector<std::string> flags;
        const StoredOriginal& stored;
        // Hex SHA-256 of the item's bytes.
        std::string sha;
        // Hex SHA-256 of the e-mail the item stands for, else `sha`.
        std::string originSHA;
        // The one line on where the file came from.
        std::string origin;
        Instant now;
    };

    // Writes the vendor when it is new, the document with its review reasons,
    // its fingerprint, its fields, its full-text row, its primary origin and
    // its "ingested" event, through `db`, which must be inside a write
    // transaction. Returns the document's review reasons in stored order. The
    // first database error is thrown unchanged; the caller's transaction then
    // rolls every row back.
    static std::vector<ReviewReason> record(const Input& input, Connection& db);
};

} // namespace rz
