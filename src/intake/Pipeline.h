#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "extract/FieldModel.h"
#include "intake/IngestItem.h"
#include "intake/StageClock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;
struct ItemDigests;

// The one road from an arriving file to a recorded document in the open
// store. Every source and every tool that makes a document hands its files to
// ingest(); what happens between is a fixed run of stages: admission, text,
// classification, extraction, stored files, the record transaction and the
// ledger's follow-up. The record transaction is the point of no return: a
// failure before it leaves nothing behind, a failure after it never removes
// the recorded document or its files.
//
// A value: copies share the store. Several intakes may run at once on
// different threads; database writes go one at a time through the store's
// single writer.
class Pipeline {
public:
    static constexpr std::int64_t maxBytes = 500'000'000;

    // The points one run passes, in order, told to the step observer as each
    // is reached (tests stop the process at each one).
    enum class Step {
        admitted,       // the file passed admission; nothing is written
        read,           // the text is read and the file classified
        extracted,      // the fields are extracted
        originalStored, // the original is in the store; no record names it
        filesWritten,   // the derived files are written; no record names them
        recorded,       // the record transaction committed
        followedUp,     // issued invoices, line items, rules and approval ran
    };
    using StepObserver = std::function<void(Step)>;

    // `model` may be absent: the model stage is then skipped.
    explicit Pipeline(Store& store, std::shared_ptr<FieldModel> model = nullptr);

    Store& store() const { return *store_; }
    const std::shared_ptr<FieldModel>& model() const { return model_; }

    // Takes one file in. `now` is the time stored for everything this intake
    // records; `today` the local day for dates and periods (the local day of
    // `now` when absent). Throws IngestError for the three refusals and the
    // database's and file system's errors; every outcome and failure leaves
    // one line in the engine log.
    IngestOutcome ingest(const IngestItem& item, Instant now,
                         std::optional<LocalDate> today = std::nullopt) const;

    // What admission decides of a file not yet read, known by the item's
    // name and origin (its data empty), its size and its SHA-256 digest: the
    // outcome when it is already stored or set aside by its name and size
    // whatever it holds (logged as ingest() logs it), none when it must be
    // read and handed to ingest(). Throws IngestError for the refusals, as
    // ingest() does: a large file is judged before it is loaded.
    std::optional<IngestOutcome> screen(const IngestItem& described, std::int64_t size,
                                        const std::string& sha256, Instant now) const;

    // Removes the files of a half-finished intake, in order, each made
    // writable first. Never fails: an address that cannot be removed is
    // passed over.
    static void cleanUp(const std::vector<std::filesystem::path>& files) noexcept;

    void observeSteps(StepObserver observer) { observer_ = std::move(observer); }

private:
    struct Run;

    IngestOutcome run(const IngestItem& item, Instant now, std::optional<LocalDate> today,
                      StageClock& stages) const;
    // Admission, text and classification; an outcome when the run ends there.
    std::optional<IngestOutcome> admit(Run& run) const;
    // Admission's part that needs only the item's name and origin, its size
    // and its digests: the refusals, a file already stored, a payout
    // statement (taken in at once when its bytes are given) and triage.
    struct Screening {
        std::optional<IngestOutcome> outcome;
        bool needsBytes = false;
        bool forcedKeep = false;
    };
    Screening screened(const IngestItem& item, std::int64_t size, const ItemDigests& digests,
                       Instant now, bool haveBytes) const;
    static void refuseUnfit(const Store& store, std::int64_t size);
    void readText(Run& run) const;
    std::optional<IngestOutcome> classify(Run& run) const;
    void extract(Run& run) const;
    void storeFiles(Run& run) const;
    IngestOutcome record(Run& run) const;
    IngestOutcome followUp(Run& run) const;
    void reached(Step step) const;

    Store* store_;
    std::shared_ptr<FieldModel> model_;
    StepObserver observer_;
};

std::string_view toRaw(Pipeline::Step step);

} // namespace rz
