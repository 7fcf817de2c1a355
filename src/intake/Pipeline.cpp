/*
 * Wraps the pipeline's stages with what surrounds a run: the early check of a file not yet loaded,
 * the log line of each outcome, the removal of half-finished files and the step notices. screen()
 * and ingest() share one helper for logging duplicates and ignored files, so both read alike in
 * the log. A caller may screen a file by size and digest first, and loads and ingests it when no
 * outcome comes back.
 */
#include "intake/Pipeline.h"

#include "core/Log.h"
#include "intake/HashDuplicates.h"
#include "records/DocumentRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <sys/stat.h>

namespace rz {
namespace {

// The log line of a run that ended at admission; none for a created
// document, whose line says more.
void noteAdmissionOutcome(const IngestOutcome& outcome, const LogField& origin,
                          StageClock& stages) {
    if (const auto* duplicate = outcome.asDuplicate()) {
        Log::note("Document already in the library",
                  LogField::id("document", duplicate->documentID), origin,
                  LogField::took(stages.start()));
    } else if (const auto* ignored = outcome.asIgnored()) {
        Log::note("File ignored", origin, LogField::code("reason", ignored->reason),
                  LogField::took(stages.start()));
    }
}

} // namespace

Pipeline::Pipeline(Store& store, std::shared_ptr<FieldModel> model)
    : store_(&store), model_(std::move(model)) {}

std::optional<IngestOutcome> Pipeline::screen(const IngestItem& described, std::int64_t size,
                                              const std::string& sha256, Instant now) const {
    StageClock stages;
    // Comes first, so an unfit size is refused by exception before any digest or look-up work.
    refuseUnfit(*store_, size);
    // The last argument says the bytes are not at hand, so a payout statement cannot be taken in
    // here and is left for ingest().
    const Screening screening = screened(
        described, size, HashDuplicates::digests(described, sha256), now, false);
    // With no outcome nothing is logged: the file goes on to ingest(), which writes the line for
    // it.
    if (screening.outcome) {
        noteAdmissionOutcome(*screening.outcome, LogField::value("origin", described.originKind),
                             stages);
    }
    return screening.outcome;
}

IngestOutcome Pipeline::ingest(const IngestItem& item, Instant now,
                               std::optional<LocalDate> today) const {
    StageClock stages;
    const LogField origin = LogField::value("origin", item.originKind);
    IngestOutcome outcome;
    try {
        outcome = run(item, now, today, stages);
    } catch (const std::exception& error) {
        Log::note("Document failed", origin, LogField::error(error),
                  LogField::took(stages.start()));
        // Rethrown as it came, so callers can still tell an IngestError and its case from other
        // failures.
        throw;
    }
    noteAdmissionOutcome(outcome, origin, stages);
    if (const auto* created = outcome.asCreated()) {
        // Read after the whole run, so a document approved on the way is
        // logged as approved; a failed read counts as still in review.
        auto status = DocumentRecord::Status::needsReview;
        // The document is already recorded, so an error in this read is swallowed: it affects one
        // log field and must not make a successful intake look failed.
        try {
            const auto document = store_->writer().read([&](Connection& connection) {
                return Record::fetchOne<DocumentRecord>(connection, {created->documentID});
            });
            if (document) {
                status = document->status;
            }
        } catch (const std::exception&) {
        }
        std::vector<LogField> fields{
            LogField::id("document", created->documentID),
            origin,
            LogField::code("kind", created->kind),
            LogField::value("status", status),
            LogField::codes("reasons", created->reasons),
            LogField::bytes("size", static_cast<std::int64_t>(item.data.size()))};
        // The marks are moved out of the clock, so they can be used once; the start time read
        // below is separate from them.
        for (LogField& mark : stages.marks()) {
            fields.push_back(std::move(mark));
        }
        fields.push_back(LogField::took(stages.start()));
        Log::note("Document read", fields);
    }
    return outcome;
}

void Pipeline::cleanUp(const std::vector<std::filesystem::path>& files) noexcept {
    for (const auto& file : files) {
        // Made removable first: a folder needs to be entered to empty it.
        // The owner alone gets the rights, as for every private file.
        try {
            // Caught per file, so one that fails does not keep the later ones from being removed.
            // If the folder check itself fails, the path is treated as a plain file.
            std::error_code ignored;
            const bool folder = std::filesystem::is_directory(file, ignored);
            ::chmod(file.c_str(), folder ? 0700 : 0600);
            std::filesystem::remove_all(file, ignored);
        } catch (...) {
        }
    }
}

void Pipeline::reached(Step step) const {
    // An empty std::function throws when called, and by default no observer is set.
    if (observer_) {
        observer_(step);
    }
}

std::string_view toRaw(Pipeline::Step step) {
    switch (step) {
    case Pipeline::Step::admitted:
        return "admitted";
    case Pipeline::Step::read:
        return "read";
    case Pipeline::Step::extracted:
        return "extracted";
    case Pipeline::Step::originalStored:
        return "originalStored";
    case Pipeline::Step::filesWritten:
        return "filesWritten";
    case Pipeline::Step::recorded:
        return "recorded";
    case Pipeline::Step::followedUp:
        return "followedUp";
    }
    // Reached just for a value outside the enumeration. With no default case in the switch,
    // compilers can warn when a new step lacks its name.
    return "unknown";
}

} // namespace rz
