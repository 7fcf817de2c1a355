/*
 * Settles the case where a second document carries the number of an invoice that is already
 * issued. noteNumberTaken puts the question at the head of the document's review reasons;
 * replacePDF answers it by moving the new file onto the old invoice's document, keepBoth by
 * dropping the question. Each call changes its rows in one write transaction. Files on disk are
 * outside that transaction, so replacePDF switches them through DerivedFileSwitch, whose calls go
 * in a fixed order: stage, apply, then keep after the commit or undo after a failure.
 */
#include "income/Income.h"
#include "ledger/DocumentHistory.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"
#include "store/Store.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

// The derived files that follow a document's PDF.
constexpr std::string_view pdfFollowers[] = {"text.json", "rendered.pdf"};

// The part after the last slash: "inbox/march.pdf" gives "march.pdf", a path without a slash comes
// back whole, and one that ends in a slash gives an empty name.
std::string lastPathComponent(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Puts a document's derived files in place of another's without ever
// writing over one: the new bytes are first written under names of their
// own, then the old files go to the trash and the new ones take their names
// by renaming. Every rename is journaled, so that `undo` brings the old files
// back when a later step fails or the transaction does not commit.
class DerivedFileSwitch {
public:
    // The time is turned into whole seconds once, so the staged names and the trash names of one
    // switch carry the same stamp.
    DerivedFileSwitch(Store& store, std::string oldId, std::string newId, Instant now)
        : store_(store), oldId_(std::move(oldId)), newId_(std::move(newId)),
          seconds_(std::to_string(
              std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count())) {}

    // Writes the new document's files beside the old ones. Throws the
    // store's error; what was written is removed by undo.
    void stage() {
        for (const auto name : pdfFollowers) {
            const std::string source = "derived/" + newId_ + "/" + std::string(name);
            if (!store_.fileExists(source)) {
                // An empty entry holds the place of a file the new document doesn't have. apply
                // pairs staged_ with pdfFollowers by index, so skipping the entry would put a
                // later file under the wrong name.
                staged_.emplace_back();
                continue;
            }
            const auto bytes = store_.readFile(source);
            // Staging in the old document's own folder means that apply only has to rename within
            // that folder, with no bytes left to copy once the old files start to move.
            const std::string path =
                freeName("derived/" + oldId_ + "/incoming-" + seconds_ + "-" + std::string(name));
            store_.writeFile(bytes, path);
            staged_.push_back(path);
        }
    }

    // Moves the old files to the trash and the staged ones into their place.
    void apply() {
        for (std::size_t i = 0; i < std::size(pdfFollowers); ++i) {
            const std::string name(pdfFollowers[i]);
            const std::string current = "derived/" + oldId_ + "/" + name;
            // The old file leaves even when nothing was staged to follow it: text or a rendering
            // made from the old PDF must not stay beside the new one.
            if (store_.fileExists(current)) {
                // A rename doesn't create the folder it moves into, and this call does no harm
                // when the folder is already there.
                std::filesystem::create_directories(store_.url("trash"));
                move(current, freeName("trash/" + oldId_ + "-" + seconds_ + "-" + name));
            }
            if (i < staged_.size() && staged_[i]) {
                move(*staged_[i], current);
            }
        }
    }

    // Takes every rename back, newest first, and removes staged files.
    // Never throws: a step that fails here is left as it is.
    void undo() noexcept {
        // The order matters because one name is used twice. For text.json the journal holds
        // current to trash, then incoming to current; going backwards first frees the current name
        // and then brings the old file back to it. Going forwards would rename the old file onto
        // the new one.
        for (auto move = moves_.rbegin(); move != moves_.rend(); ++move) {
            std::error_code ignored;
            std::filesystem::rename(move->second, move->first, ignored);
        }
        moves_.clear();
        // This comes after the renames are taken back, since only then do the staged files sit
        // under their incoming names again.
        for (const auto& path : staged_) {
            if (path) {
                std::error_code ignored;
                // Building the path may throw, and an exception that left this noexcept function
                // would end the program.
                try {
                    std::filesystem::remove(store_.url(*path), ignored);
                } catch (...) {
                }
            }
        }
        // With both lists empty, a second undo does nothing. replacePDF relies on that, because
        // its inner and outer handlers can both call it for one failure.
        staged_.clear();
    }

    // After the commit, nothing is to be taken back.
    void keep() noexcept {
        moves_.clear();
        staged_.clear();
    }

private:
    // `path`, or with "-2", "-3"… before its name's end when taken.
    std::string freeName(const std::string& path) const {
        std::string candidate = path;
        // The number goes in front of the last path component and is always added to the first
        // path, not to the previous try: when "trash/d1-100-text.json" is taken, the next tries
        // are "trash/2-d1-100-text.json" and "trash/3-d1-100-text.json".
        for (int n = 2; store_.fileExists(candidate); ++n) {
            const auto slash = path.find_last_of('/');
            candidate =
                path.substr(0, slash + 1) + std::to_string(n) + "-" + path.substr(slash + 1);
        }
        return candidate;
    }

    void move(const std::string& from, const std::string& to) {
        const auto source = store_.url(from);
        const auto target = store_.url(to);
        std::filesystem::rename(source, target);
        // Journaled only after the rename has succeeded, so undo never tries to reverse a move
        // that didn't happen.
        moves_.emplace_back(source, target);
    }

    Store& store_;
    std::string oldId_;
    std::string newId_;
    std::string seconds_;
    std::vector<std::optional<std::string>> staged_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves_;
};

} // namespace

void Income::noteNumberTaken(std::string_view documentId, std::string_view number,
                             std::string_view client, std::string_view amount, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        // A document that is gone or no longer waits for review is left alone without an error, as
        // there is nobody left to ask.
        if (!document || document->status != DocumentRecord::Status::needsReview) {
            return;
        }
        // Any earlier question of this kind is taken out first, so repeated calls leave one, with
        // the latest number, client and amount. The last argument turns parse exceptions off: bad
        // input gives a discarded value, which the array check below replaces with an empty list.
        auto reasons = nlohmann::json::parse(
            withoutReasons(document->reviewReasonsJson, {numberTakenCode}), nullptr, false);
        if (!reasons.is_array()) {
            reasons = nlohmann::json::array();
        }
        const std::string text = "You already have invoice " + std::string(number) + " (to " +
                                 std::string(client) + ", " + std::string(amount) +
                                 "). Replace its PDF, or keep both?";
        // Placed at the front, ahead of the document's other reasons. The args repeat the values
        // of the sentence one by one, so a reader of the reason needn't take them out of the
        // English text.
        reasons.insert(reasons.begin(), nlohmann::json{{"code", numberTakenCode},
                                                       {"field", "doc_number"},
                                                       {"text", text},
                                                       {"args",
                                                        {{"number", std::string(number)},
                                                         {"client", std::string(client)},
                                                         {"amount", std::string(amount)}}}});
        document->reviewReasonsJson = json(reasons);
        document->updatedAt = now;
        Record::update(connection, *document, {"review_reasons_json", "updated_at"});
    });
}

void Income::replacePDF(std::string_view invoiceId, std::string_view newDocumentId, Instant now) {
    // Declared outside the transaction so that it outlives it: whether the files are kept or taken
    // back is known only once the commit has succeeded or failed.
    std::optional<DerivedFileSwitch> files;
    try {
        store_.writer().write([&](Connection& connection) {
            const auto invoice =
                Record::fetchOne<IssuedInvoiceRecord>(connection, {std::string(invoiceId)});
            if (!invoice || !invoice->documentId) {
                throw Failure::notFound();
            }
            auto old = Record::fetchOne<DocumentRecord>(connection, {*invoice->documentId});
            auto incoming =
                Record::fetchOne<DocumentRecord>(connection, {std::string(newDocumentId)});
            // A document can't replace its own PDF: the steps below would mark the invoice's own
            // document as rejected. The incoming document must also have a file to give.
            if (!old || !incoming || old->id == incoming->id || !incoming->originalPath) {
                throw Failure::notFound();
            }
            if (old->frozen) {
                throw Failure::closed(periodLabel(*old, connection));
            }
            const std::string fileName =
                lastPathComponent(incoming->originPath.value_or(*incoming->originalPath));
            // Read before originalPath is overwritten below, since the history entry tells a
            // replaced PDF from a first one.
            const bool hadFile = old->originalPath.has_value();

            // Only what describes the file is taken over. The old document keeps its id, number,
            // dates and amounts, so the invoice that points to it needs no change.
            old->originalPath = incoming->originalPath;
            old->originalSha256 = incoming->originalSha256;
            old->originalBytes = incoming->originalBytes;
            old->mime = incoming->mime;
            old->pageCount = incoming->pageCount;
            old->originPath = incoming->originPath;
            old->updatedAt = now;
            Record::update(connection, *old,
                           {"original_path", "original_sha256", "original_bytes", "mime",
                            "page_count", "origin_path", "updated_at"});
            // These three columns are copied inside the database, from the incoming row (?1) to
            // the old one (?2).
            connection.execute(
                "UPDATE document SET has_text_layer = (SELECT has_text_layer FROM document WHERE "
                "id = ?1),\n  searchable_path = (SELECT searchable_path FROM document WHERE id = "
                "?1), language = (SELECT language FROM document WHERE id = ?1)\nWHERE id = ?2",
                {incoming->id, old->id});
            DocumentIndex::takeText(connection, incoming->id, old->id);
            // This must run before the incoming document's origins are moved over. The moved ones
            // then keep their own is_primary mark; in the other order they would lose it too.
            connection.execute("UPDATE document_origin SET is_primary = 0 WHERE document_id = ?",
                               {old->id});
            connection.execute("UPDATE document_origin SET document_id = ?, merged_from = ? WHERE "
                               "document_id = ?",
                               {old->id, incoming->id, incoming->id});
            // The incoming row stays, as rejected and without its question, so its history can
            // still tell where its file went.
            incoming->status = DocumentRecord::Status::rejected;
            incoming->reviewReasonsJson =
                withoutReasons(incoming->reviewReasonsJson, {numberTakenCode});
            incoming->updatedAt = now;
            Record::update(connection, *incoming, {"status", "review_reasons_json", "updated_at"});
            DocumentHistory::appendEvent(connection, incoming->entityId, incoming->id, now,
                                         EventRecord::Kind::rejected,
                                         "Its file is now the PDF of invoice " + invoice->number);
            DocumentHistory::appendEvent(connection, old->entityId, old->id, now,
                                         EventRecord::Kind::edited,
                                         (hadFile ? "PDF replaced by " : "PDF added: ") + fileName);

            // The files last, once every row is written: a failing step
            // puts the old files back and the rows roll back with it.
            if (store_.folder()) {
                // A store without a folder has no derived files to switch, so files stays empty
                // and both the handler and the final step below skip it.
                files.emplace(store_, old->id, incoming->id, now);
                try {
                    files->stage();
                    files->apply();
                } catch (const std::exception&) {
                    // The files are put back here, and the Failure then leaves the transaction, so
                    // rows and files return to their old state together.
                    files->undo();
                    throw Failure::filesNotReplaced(invoice->number);
                }
            }
        });
    } catch (...) {
        // Also when the commit itself failed after the files were switched.
        if (files) {
            files->undo();
        }
        throw;
    }
    if (files) {
        // Reached only after write has returned. The old files stay in the trash and the journal
        // is dropped.
        files->keep();
    }
}

void Income::keepBoth(std::string_view documentId, Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document) {
            throw Failure::notFound();
        }
        // Only the question goes. The status, the number and the other review reasons stay as they
        // were.
        document->reviewReasonsJson =
            withoutReasons(document->reviewReasonsJson, {numberTakenCode});
        document->updatedAt = now;
        Record::update(connection, *document, {"review_reasons_json", "updated_at"});
        DocumentHistory::appendEvent(
            connection, document->entityId, document->id, now, EventRecord::Kind::edited,
            "Kept as a document of its own, beside invoice " + document->docNumber.value_or(""));
    });
}

} // namespace rz
