/*
 * Turns a scope of documents into one or more ZIP parts under the exports folder and records the
 * result in the store. Control runs from preparation, through early and late compression and cover
 * drawing, to writing the parts in a building folder, then to moving them into place and
 * committing the database rows. Guesses made during preparation are kept when the final content
 * equals them and redone otherwise. Helper threads re-read originals in exactly the order the
 * writer takes them, so the two orders must stay in step. A failure on the way unwinds through
 * destructors that stop the threads and remove the files.
 */
#include "bundle/BundleBuilder.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSheet.h"
#include "bundle/CoverSigner.h"
#include "bundle/DigestedOutput.h"
#include "bundle/HelperThread.h"
#include "bundle/SpreadWork.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "core/NumberText.h"
#include "core/UUIDv7.h"
#include "export/ZipOutput.h"
#include "export/ZipWriter.h"
#include "records/Connection.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Annotations.h"
#include "store/BuildingFolder.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

namespace rz {

namespace {

// Removes the files and folders it holds when it goes, unless released.
struct BuildCleanup {
    // Clearing this list is the release: the destructor then has nothing to remove.
    std::vector<std::filesystem::path> paths;
    ~BuildCleanup() {
        for (const auto& path : paths) {
            // The error code form keeps remove_all from throwing out of a destructor, which could
            // end the program while another exception unwinds. A path that is already gone is no
            // error.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// The originals not held since preparation, read again from the store in the
// order they are written, each checked against the checksum taken in
// preparation and packed, by helper threads that keep a bounded way ahead of
// the writer: a few files or a few megabytes, and always the next one however
// large.
class OriginalsAhead {
public:
    using Check =
        std::function<void(const BundleBuilder::Prepared::Payload&, std::span<const std::uint8_t>)>;

    // An original's content with its packed form; both are needed, as the writer passes the two to
    // the ZIP together.
    struct Checked {
        std::vector<std::uint8_t> bytes;
        ZipWriter::Packed packed;
    };

    OriginalsAhead(const Store& store, std::vector<const BundleBuilder::Prepared::Payload*> order,
                   Check check)
        : store_(store), order_(std::move(order)), check_(std::move(check)), slots_(order_.size()) {
        // At least one helper is forced when there is anything to read, because take() does no
        // reading itself and would otherwise wait forever. The loop below also starts no more
        // helpers than there are files.
        const unsigned helpers = order_.empty() ? 0 : std::max(1u, SpreadWork::helpersBeside(2));
        try {
            for (unsigned i = 0; i < helpers && i < order_.size(); ++i) {
                helpers_.emplace_back([this] { work(); });
            }
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so helpers
            // already started are stopped and joined here, before the mutex and slots they use are
            // destroyed.
            stop();
            throw;
        }
    }
    ~OriginalsAhead() { stop(); }
    OriginalsAhead(const OriginalsAhead&) = delete;
    OriginalsAhead& operator=(const OriginalsAhead&) = delete;

    // The checked and packed bytes of the original at `index`, taken in
    // order; throws what reading or checking it threw.
    Checked take(std::size_t index) {
        std::unique_lock lock(mutex_);
        // This wait ends as long as indexes are taken in order: once all earlier ones are taken,
        // next_ equals taken_ and a helper may claim this one whatever its size.
        changed_.wait(lock, [&] { return slots_[index].ready; });
        Slot slot = std::move(slots_[index]);
        // The slot goes back to not ready, so an index can be taken once; a second take of it
        // would wait forever.
        slots_[index] = Slot{};
        // Room is given back and taken_ moved on even when the slot holds a failure, so the
        // helpers' accounting stays right before anything is thrown.
        held_ -= order_[index]->bytes;
        taken_ = index + 1;
        lock.unlock();
        changed_.notify_all();
        // A failure waits in its own slot until the writer reaches that file, so the first failing
        // file in writing order is the one reported, whichever helper failed first.
        if (slot.failure) {
            std::rethrow_exception(slot.failure);
        }
        // The move is spelled out because returning a member of a local variable would copy it.
        return std::move(slot.checked);
    }

private:
    // Both limits apply to files claimed but not yet taken. With files of 10, 5 and 3 MB, the
    // first two are claimed (15 MB held); the third would make 18 MB and waits until the first is
    // taken, when 5 + 3 = 8 MB fits.
    static constexpr std::int64_t aheadBytes = 16'000'000;
    static constexpr std::size_t aheadFiles = 64;

    // One place per original, filled by the helper that claimed its index and emptied by take().
    // When ready is set, either checked or failure holds the outcome.
    struct Slot {
        bool ready = false;
        Checked checked;
        std::exception_ptr failure;
    };

    // Each helper's loop: claim the next index under the lock, do the slow work without it, then
    // publish the slot under it again. Claims are made in order, but slots may become ready out of
    // order.
    void work() {
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                if (stopped_ || next_ >= order_.size()) {
                    return true;
                }
                // When next_ equals taken_, nothing claimed is outstanding, so a file larger than
                // the whole byte limit can still go through alone. Without this case it would
                // never be read and take() would hang.
                return next_ == taken_ ||
                       (next_ - taken_ < aheadFiles && held_ + order_[next_]->bytes <= aheadBytes);
            });
            if (stopped_ || next_ >= order_.size()) {
                return;
            }
            const std::size_t index = next_++;
            // The size known from preparation is charged before the read, so that other helpers
            // see the room as used at once; take() subtracts the same figure.
            held_ += order_[index]->bytes;
            lock.unlock();
            Slot slot;
            try {
                // This runs without the mutex, so several helpers can be inside readFile() and
                // check_ at the same time. An original in order_ must have its source set.
                slot.checked.bytes = store_.readFile(*order_[index]->source);
                check_(*order_[index], slot.checked.bytes);
                slot.checked.packed =
                    ZipWriter::pack(slot.checked.bytes, ZipWriter::Method::stored);
            } catch (...) {
                // Bytes that were read but failed the check are dropped, and the exception is
                // carried to the writer's thread, since letting it leave the helper would not
                // reach take().
                slot.checked = {};
                slot.failure = std::current_exception();
            }
            slot.ready = true;
            lock.lock();
            slots_[index] = std::move(slot);
            lock.unlock();
            // The writer and the helpers wait on the same condition variable, so all are woken;
            // waking just one could pick a helper and leave the writer asleep.
            changed_.notify_all();
        }
    }

    // Lets helpers finish the file they are on, then joins them, so it can block for the length of
    // a read. A second call finds no helpers and does no harm.
    void stop() {
        {
            // Setting the flag under the mutex keeps a helper that has just tested it from falling
            // asleep after the notification has passed.
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
        for (HelperThread& helper : helpers_) {
            helper.join();
        }
        helpers_.clear();
    }

    const Store& store_;
    std::vector<const BundleBuilder::Prepared::Payload*> order_;
    Check check_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Sized from order_, which must therefore be declared before it, and never resized, so indexes
    // stay valid throughout. The mutex guards the slots and the four counters and flags below.
    std::vector<Slot> slots_;
    // The next index to claim; it never falls behind taken_, which keeps the unsigned difference
    // next_ - taken_ from wrapping.
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
    // Sum of the sizes of originals claimed and not yet taken, whether still being read or ready.
    std::int64_t held_ = 0;
    bool stopped_ = false;
    std::vector<HelperThread> helpers_;
};

// Counts a megabyte as 1,000,000 bytes: 12,500,000 gives "12.5 MB".
std::string buildMegabytes(std::int64_t bytes) {
    return fixedDecimalText(static_cast<double>(bytes) / 1'000'000.0, 1) + " MB";
}

} // namespace

// Goes through the same preparation as a build, so a scope that cannot be prepared throws here
// too. The watermark is set afterwards, as it is no part of the prepared content.
std::vector<std::uint8_t> BundleBuilder::previewCoverSheet(const BundleScope& scope,
                                                           const BundleOptions& options,
                                                           Instant now) const {
    Prepared prepared = prepare(scope, options, now);
    // The mark is in the cover sheet's own language, as the rest of the page.
    prepared.content.watermark =
        prepared.content.language == CoverSheetContent::Language::fr ? "APERÇU" : "PREVIEW";
    std::vector<std::uint8_t> pdf = coverSheet_.pdf(prepared.content);
    if (pdf.empty()) {
        throw BundleError::emptyCoverSheet();
    }
    return pdf;
}

BundleResult BundleBuilder::build(const BundleScope& scope, const BundleOptions& options,
                                  Instant now) const {
    // A steady clock measures the time taken, so a change of the computer's clock during a long
    // build does not distort it.
    const auto started = std::chrono::steady_clock::now();
    try {
        BundleResult result = makeBundle(scope, options, now);
        Log::note(
            "Bundle made", LogField::id("bundle", result.record.id), LogField::period(result.label),
            LogField::count("documents", result.documents), LogField::count("void", result.voids),
            LogField::count("parts", static_cast<std::int64_t>(result.files.size())),
            LogField::bytes("size", result.bytes), LogField::code("preset", options.preset.id),
            LogField::flag("signed cover", options.coverSigner != nullptr),
            LogField::count("warnings", static_cast<std::int64_t>(result.warnings.size())),
            LogField::took(started));
        return result;
    } catch (const std::exception& error) {
        Log::note("Bundle not made", LogField::error(error), LogField::took(started));
        throw;
    }
}

BundleResult BundleBuilder::makeBundle(const BundleScope& scope, const BundleOptions& options,
                                       Instant now) const {
    if (!store_.folder()) {
        throw BundleError::noStoreFolder();
    }
    const std::filesystem::path root = *store_.folder();
    // The cover sheet is drawn, and the ledger files, manifest and document
    // list compressed, while the originals are checked, from what they will
    // most likely be; done again for whatever turns out otherwise.
    std::optional<CoverSheetContent> drawnFor;
    // Holds the early drawing first, then the final one, then its signed form. It matches drawnFor
    // only when that is set.
    std::vector<std::uint8_t> cover;
    struct EarlyPacked {
        // An own copy of what was compressed, so the comparison after preparation does not depend
        // on the spans lent to drawEarly.
        std::vector<std::uint8_t> from;
        ZipWriter::Packed packed;
    };
    std::vector<std::optional<EarlyPacked>> early;
    // The notes on the scope's documents, exported on a helper while the
    // cover sheet is drawn when it is drawn early.
    const auto exportNotes = [&](const std::vector<DocumentRecord>& documents) {
        std::vector<std::string> documentIds;
        for (const DocumentRecord& doc : documents) {
            documentIds.push_back(doc.id);
        }
        return Annotations(store_).export_(documentIds);
    };
    // The outer optional tells whether an early export finished; the inner one is its result,
    // which may be that there are no notes to add.
    std::optional<std::optional<std::string>> earlyNotes;
    bool earlyNotesFailed = false;
    // Early and late compression share this function, so an early result can stand in for a late
    // one.
    const auto packLedgerFile = [](std::span<const std::uint8_t> bytes) {
        return ZipWriter::pack(bytes, ZipWriter::Method::deflate, ZipWriter::Effort::quickest);
    };
    const auto drawEarly = [&](const Likely& likely) {
        const std::vector<std::span<const std::uint8_t>> files{
            likely.csv,
            likely.xlsx ? std::span<const std::uint8_t>(*likely.xlsx)
                        : std::span<const std::uint8_t>(),
            likely.manifest, likely.documentsJSON};
        // Sized before any task exists: each compression task then writes to its own element,
        // which needs no lock and cannot move under it.
        early.resize(files.size());
        // Compressed, and the notes exported, by the threads that check the
        // originals while the cover sheet is drawn here: a thread of their
        // own would take turns with this one for the same processors. What
        // they have not begun when the cover sheet is done is done here.
        std::vector<std::shared_ptr<OnceByEither>> tasks;
        for (std::size_t index = 0; index < files.size(); ++index) {
            // The index is captured by value, as the loop variable changes; the rest is captured
            // by reference and must outlive the task's work.
            tasks.push_back(std::make_shared<OnceByEither>([&, index] {
                try {
                    early[index] = EarlyPacked{{files[index].begin(), files[index].end()},
                                               packLedgerFile(files[index])};
                } catch (...) {
                    // Compressed again below.
                    early[index].reset();
                }
            }));
        }
        tasks.push_back(std::make_shared<OnceByEither>([&] {
            try {
                earlyNotes = exportNotes(likely.documents);
            } catch (const std::exception&) {
                // An ordinary failure is remembered and leads to a warning instead of a second
                // try. Any other exception leaves both variables unset, so the export is tried
                // again later.
                earlyNotesFailed = true;
            } catch (...) {
                // Exported again below.
            }
        }));
        // Each is done, or waited for, before what it writes to goes; a task
        // handed over and taken later finds its work done and does nothing.
        struct Settle {
            // Declared after the tasks and the spans they read, so it is destroyed before them,
            // also when an exception leaves the function. run() does work nobody has begun; wait()
            // covers work still under way elsewhere.
            std::vector<std::shared_ptr<OnceByEither>>& tasks;
            ~Settle() {
                for (const auto& task : tasks) {
                    task->run();
                    task->wait();
                }
            }
        } settle{tasks};
        for (const std::shared_ptr<OnceByEither>& task : tasks) {
            // The task is captured as a shared pointer by value, so one picked up after this
            // function has returned still finds a live object.
            likely.alongside([task] { task->run(); });
        }
        try {
            cover = coverSheet_.pdf(likely.content);
            // Set after the drawing succeeds, so a set value means that cover was drawn from
            // exactly this content.
            drawnFor = likely.content;
        } catch (const std::exception&) {
            // Drawn again below, where a failure is reported.
            drawnFor.reset();
        }
    };
    Prepared prepared = prepare(scope, options, now, heldBytes_, drawEarly);

    // What was not compressed early, or not from these bytes, is compressed
    // on a helper thread while the cover sheet is drawn, once for every part.
    const std::vector<std::span<const std::uint8_t>> ledgerFiles{
        prepared.csv,
        prepared.xlsx ? std::span<const std::uint8_t>(*prepared.xlsx)
                      : std::span<const std::uint8_t>(),
        prepared.manifest, prepared.documentsJSON};
    // Matched by index with both file lists: 0 is ledger.csv, 1 ledger.xlsx, 2 manifest.csv, 3
    // documents.json. The two lists must keep the same order. A missing workbook is an empty span
    // that is compressed but not added to the ZIP.
    std::vector<ZipWriter::Packed> packed(ledgerFiles.size());
    std::vector<std::size_t> toPack;
    for (std::size_t index = 0; index < ledgerFiles.size(); ++index) {
        // The size test covers the case where drawEarly was never called and early is empty.
        if (index < early.size() && early[index] &&
            std::ranges::equal(early[index]->from, ledgerFiles[index])) {
            packed[index] = std::move(early[index]->packed);
        } else {
            toPack.push_back(index);
        }
    }
    early.clear();
    // Items count through toPack, not through the files. If the manifest alone changed, toPack is
    // {2} and item 0 fills packed[2].
    SpreadWork packing(
        toPack.size(),
        [&](std::size_t item) { packed[toPack[item]] = packLedgerFile(ledgerFiles[toPack[item]]); },
        SpreadWork::helpersBeside(1));

    // Also taken when the early drawing threw, so a lasting failure is thrown from here to the
    // caller.
    if (!drawnFor || *drawnFor != prepared.content) {
        cover = coverSheet_.pdf(prepared.content);
    }
    if (cover.empty()) {
        throw BundleError::emptyCoverSheet();
    }
    // Signed after the last possible redraw, since signing covers particular bytes, and once, so
    // that all parts carry the same signed sheet.
    if (options.coverSigner) {
        cover = options.coverSigner->sign(cover, "Rizozazez Zudur bundle " + prepared.bundleId);
        if (cover.empty()) {
            throw BundleError::emptyCoverSheet();
        }
    }

    // Must come before the parts are written, because packed is still being filled until the work
    // is finished.
    for (const std::exception_ptr& failure : packing.finish()) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    // Exported early from this very snapshot's documents, or now.
    std::vector<BundleWarning> notesWarnings;
    std::optional<std::string> notes;
    if (earlyNotes) {
        notes = std::move(*earlyNotes);
    } else if (earlyNotesFailed) {
        notesWarnings.push_back(BundleWarning::notesLeftOut());
    } else {
        try {
            notes = exportNotes(prepared.snap.docs);
        } catch (const std::exception&) {
            // The bundle goes without notes, but says so.
            notesWarnings.push_back(BundleWarning::notesLeftOut());
        }
    }

    const std::string slug = folderSlug(prepared.snap.entity.name);
    const std::string label = prepared.snap.fileLabel();
    const std::string destinationPath = "exports/" + slug + "/" + label;
    const std::filesystem::path destination = root / destinationPath;
    // Parts a build cut short left in the clear go before this one starts;
    // this one's folder goes on every way out of it.
    BuildingFolder::removeUnfinished(root);
    const BuildingFolder buildingFolder(root, prepared.bundleId);
    const std::filesystem::path& building = buildingFolder.path();

    const std::string base = baseName(slug, label, stamp(now, options.timeZone), destination,
                                      prepared.partCount, prepared.bundleId);
    // Originals go in part order; each part's in the order of the bundle's originals.
    std::vector<Prepared::Payload*> writingOrder;
    std::vector<const Prepared::Payload*> readingOrder;
    for (std::int64_t part = 1; part <= prepared.partCount; ++part) {
        for (Prepared::Payload& payload : prepared.originals) {
            // at() throws if an original has no part number, so none is silently left out here.
            if (prepared.partOf.at(payload.zipPath) == part) {
                writingOrder.push_back(&payload);
                // readingOrder is writingOrder without the originals already in memory. With A
                // held, B not, C in data and D not, it is B, D, and the writer takes index 0 for B
                // and 1 for D. The writing loop must tell the cases apart by the same test.
                if (!payload.data && !payload.held) {
                    readingOrder.push_back(&payload);
                }
            }
        }
    }
    // An original held since it was checked goes in as it is. Any other is
    // read again, and must still be what was checked.
    OriginalsAhead ahead(
        store_, readingOrder,
        [&](const Prepared::Payload& payload, std::span<const std::uint8_t> content) {
            if (Hashing::sha256Hex(content) != payload.sha256) {
                const DocumentRecord& doc = *payload.doc;
                throw BundleError::checksumMismatch(
                    doc.ledgerNo.value_or(""), prepared.snap.vendorName(doc),
                    doc.docDate ? shortDate(*doc.docDate) : std::string());
            }
        });
    // Both positions run on across the parts: written counts all originals, read just those taken
    // from the helpers.
    std::size_t written = 0;
    std::size_t read = 0;

    std::vector<std::string> names;
    std::vector<std::string> hashes;
    for (std::int64_t part = 1; part <= prepared.partCount; ++part) {
        const std::string name = partFileName(base, part, prepared.partCount);
        names.push_back(name);
        // Bytes pass from the ZIP writer through the digest to the file, so the hash is made as
        // the part is written and the part need not be read again.
        FileZipOutput file(building / name);
        DigestedOutput output(file);
        ZipWriter zip(output, now);
        // The cover sheet and manifest go into every part; the ledger files, document list and
        // notes go into the first alone.
        zip.add("cover-sheet.pdf", cover, ZipWriter::Method::stored);
        if (part == 1) {
            zip.add("ledger.csv", ledgerFiles[0], packed[0]);
            if (prepared.xlsx) {
                zip.add("ledger.xlsx", ledgerFiles[1], packed[1]);
            }
        }
        zip.add("manifest.csv", ledgerFiles[2], packed[2]);
        if (part == 1) {
            zip.add("documents.json", ledgerFiles[3], packed[3]);
            if (notes) {
                const std::span<const std::uint8_t> bytes(
                    reinterpret_cast<const std::uint8_t*>(notes->data()), notes->size());
                zip.add("annotations.json", bytes, ZipWriter::Method::deflate);
            }
        }
        // Starts empty for each part. A document with two originals in this part gets its
        // e-invoice after the first and not again after the second.
        std::set<std::string> invoicesAdded;
        for (; written < writingOrder.size() &&
               prepared.partOf.at(writingOrder[written]->zipPath) == part;
             ++written) {
            Prepared::Payload& payload = *writingOrder[written];
            if (payload.held) {
                // The checksum comes from preparation and the packed bytes stay empty, since a
                // stored entry is written from the original bytes.
                zip.add(payload.zipPath, *payload.held, ZipWriter::Packed{*payload.crc, {}});
                // Drops the view alone; the memory belongs to prepared.heldMemory and lasts as
                // long as prepared does.
                payload.held.reset();
            } else if (payload.data) {
                zip.add(payload.zipPath, *payload.data, ZipWriter::Packed{*payload.crc, {}});
                // Frees this original's bytes once written, so memory use falls as the build goes
                // on.
                payload.data.reset();
            } else {
                // Throws here if the file could not be read or no longer has its checksum, which
                // ends the build before anything is moved into place.
                const OriginalsAhead::Checked checked = ahead.take(read++);
                zip.add(payload.zipPath, checked.bytes, checked.packed);
            }
            const auto invoice = prepared.eInvoices.find(payload.doc->id);
            // A document's originals can lie in different parts. If they are in 1 and 2 and the
            // e-invoice is in 1, the part test lets it in there and keeps it out of 2.
            if (invoice != prepared.eInvoices.end() &&
                invoicesAdded.insert(payload.doc->id).second &&
                prepared.partOf.at(invoice->second.zipPath) == part) {
                zip.add(invoice->second.zipPath, *invoice->second.data, ZipWriter::Method::deflate);
            }
        }
        // The order matters: finishing the ZIP writes its closing directory, which the digest must
        // include, and the file is closed after both.
        zip.finish();
        hashes.push_back(output.finish());
        file.close();
    }

    // Reached once all parts are complete, so a failure while writing them leaves no part of this
    // bundle in the destination.
    std::filesystem::create_directories(destination);
    // Parts moved into place are removed again unless the bundle is recorded.
    BuildCleanup movedCleanup;
    std::vector<std::filesystem::path> files;
    nlohmann::json partList = nlohmann::json::array();
    std::int64_t total = 0;
    std::int64_t largest = 0;
    std::string firstHash;
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        const std::filesystem::path target = destination / name;
        // A rename does not copy between file systems, so the building folder and the destination
        // must be on the same one.
        std::filesystem::rename(building / name, target);
        // Noted one by one, so that if a later rename fails, the parts already moved are removed.
        movedCleanup.paths.push_back(target);
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(target, sizeError);
        // A size that cannot be read counts as 0 in the totals and does not stop the bundle.
        const std::int64_t bytes = sizeError ? 0 : static_cast<std::int64_t>(size);
        const std::string& hash = hashes[index];
        if (firstHash.empty()) {
            firstHash = hash;
        }
        total += bytes;
        largest = std::max(largest, bytes);
        files.push_back(target);
        partList.push_back({{"bytes", bytes}, {"file", name}, {"sha256", hash}});
    }

    std::vector<BundleWarning> warnings;
    if (prepared.snap.excludedInReview >= 1) {
        warnings.push_back(BundleWarning::needsReview(prepared.snap.excludedInReview));
    }
    // Looks at the largest part, not the total: with a limit of 20 MB, parts of 15 and 18 MB give
    // no warning though they come to 33 MB. A part exactly at the limit gives none either.
    if (largest > options.warnBytes) {
        warnings.push_back(BundleWarning::overMailLimit(largest));
    }
    if (!options.coverSigner) {
        warnings.push_back(BundleWarning::notSigned());
    }
    warnings.insert(warnings.end(), notesWarnings.begin(), notesWarnings.end());

    const Snapshot& snap = prepared.snap;
    const bool isSpan = snap.span.has_value();
    nlohmann::json optionsJSON = {
        {"all_originals", options.includeAllOriginals},
        {"excluded_needs_review", snap.excludedInReview},
        {"label", label},
        {"language", prepared.language == CoverSheetContent::Language::fr ? "fr" : "en"},
        {"parts", partList},
        {"preset", options.preset.id},
        {"signed", options.coverSigner != nullptr},
    };
    if (options.namedPreset) {
        optionsJSON["named_preset"] = {{"id", options.namedPreset->first},
                                       {"name", options.namedPreset->second}};
    }
    // Set for a span alone. A bundle of one period carries that period's id in the record itself,
    // where a span has none.
    std::optional<std::string> periodIdsJson;
    if (isSpan) {
        nlohmann::json labels = nlohmann::json::array();
        nlohmann::json ids = nlohmann::json::array();
        for (const PeriodRecord& period : snap.periods) {
            labels.push_back(snap.fileLabel(period));
            ids.push_back(period.id);
        }
        optionsJSON["periods"] = labels;
        optionsJSON["span"] = std::string(toRaw(snap.span->kind));
        periodIdsJson = ids.dump();
    }

    // The record names the first part and its hash; the names, sizes and hashes of all parts are
    // in the options JSON.
    BundleRecord record = BundleRecord::create(
        prepared.bundleId, snap.entity.id, isSpan ? std::nullopt : std::optional(snap.period.id),
        snap.supplementNo, prepared.partCount, options.preset.id, now,
        destinationPath + "/" + names.front(), firstHash,
        static_cast<std::int64_t>(snap.docs.size()), optionsJSON.dump());
    record.periodIdsJson = periodIdsJson;

    std::int64_t voids = 0;
    for (const DocumentRecord& doc : snap.docs) {
        if (isVoided(doc))
            ++voids;
    }
    const std::int64_t partCount = prepared.partCount;
    const std::string summary =
        "Made the " + snap.displayLabel() + " bundle: " + std::to_string(snap.docs.size()) +
        " documents, " + std::to_string(voids) + " void, " + std::to_string(partCount) + " part" +
        (partCount == 1 ? "" : "s") + ", " + buildMegabytes(total);

    // If this throws, movedCleanup still holds the moved parts and removes them, so no files stay
    // behind for a bundle that was not recorded.
    store_.writer().write([&](Connection& connection) {
        Record::insert(connection, record);
        // A bundle without a supplement number is linked to its periods; a supplement leaves the
        // periods' links as they are and freezes its documents instead.
        if (!snap.supplementNo) {
            if (!snap.periods.empty()) {
                // The bundle's id goes first, as it fills the placeholder in SET; the period ids
                // then fill those in the IN list.
                Arguments arguments{record.id};
                for (const PeriodRecord& period : snap.periods)
                    arguments.push_back(period.id);
                connection.execute("UPDATE period SET bundle_id = ? WHERE id IN (" +
                                       sqlPlaceholders(snap.periods.size()) + ")",
                                   arguments);
            }
        } else {
            Arguments arguments;
            for (const DocumentRecord& doc : snap.docs)
                arguments.push_back(doc.id);
            connection.execute("UPDATE document SET frozen = 1 WHERE id IN (" +
                                   sqlPlaceholders(snap.docs.size()) + ")",
                               arguments);
        }
        // The event's id is made from the clock at this moment, while its time is the caller's
        // now, the same as the record's.
        const EventRecord event{UUIDv7::make(std::chrono::system_clock::now()),
                                snap.entity.id,
                                std::nullopt,
                                now,
                                EventRecord::Kind::exported,
                                summary,
                                nlohmann::json{{"bundle_id", record.id}}.dump()};
        Record::insert(connection, event);
    });
    // Must stay after the write: from here the store refers to the parts, and the cleanup may no
    // longer remove them.
    movedCleanup.paths.clear();

    return BundleResult{
        record, std::move(files),   label, static_cast<std::int64_t>(snap.docs.size()), voids,
        total,  std::move(warnings)};
}

} // namespace rz
