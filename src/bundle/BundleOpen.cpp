/*
 * Turns a received bundle into a local store that can be browsed like any other, or returns the
 * copy made from it earlier. BundleCopy::open judges documents.json first, then tries an existing
 * copy under the bundle's identity, and only then calls build. Build saves the checked files,
 * inserts the listed records and imports the notes; open marks the store as a bundle copy last,
 * and that mark is what a later opening looks for. A failure while building closes the folder and
 * passes the error on.
 */
#include "bundle/BundleCopy.h"
#include "bundle/BundleDocuments.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/PeriodCalendar.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Annotations.h"
#include "store/BundleCopy.h"
#include "store/Hashing.h"
#include "store/Store.h"
#include "store/ThisComputer.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace rz {

namespace {

// The calendar year of an instant in this computer's time zone.
int openLocalYear(Instant at) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone. If it cannot be made, status keeps the code below
    // from touching it.
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::createDefault(), status));
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    if (U_SUCCESS(status)) {
        calendar->setTime(static_cast<UDate>(millis), status);
        const int year = calendar->get(UCAL_YEAR, status);
        if (U_SUCCESS(status)) return year;
    }
    // Without a working calendar the year is taken in UTC, which can differ near New Year: 23:30
    // UTC on 31 December is already the next year one hour to the east.
    return static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(at)).year());
}

// The extension of a bundle path's last component, "pdf" when it has none.
std::string openExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder name, and a final dot leaves nothing after
    // it, so "v1.2/scan" and "scan." both give "pdf".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) {
        return "pdf";
    }
    return path.substr(dot + 1);
}

std::optional<std::string> openKnown(const std::optional<std::string>& id,
                                     const std::set<std::string>& known) {
    // An id that the bundle does not list is dropped, so that no inserted record points at a row
    // the copy lacks.
    if (id && known.contains(*id)) return id;
    return std::nullopt;
}

} // namespace

std::string BundleCopy::description(Warning warning) {
    switch (warning) {
    case Warning::notesNotImported:
        return L("The notes that came with this bundle couldn't be imported. The documents are all "
                 "there; ask for the notes again.",
                 {}, "Shown when a received bundle opened but its notes file could not be imported");
    }
    return {};
}

std::filesystem::path BundleCopy::root() {
    std::filesystem::path data;
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks; otherwise the copies would
    // move with the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        data = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        data = std::filesystem::path(home) / ".local" / "share";
    } else {
        data = std::filesystem::temp_directory_path();
    }
    return data / "Rizozazez" / "Bundles";
}

BundleCopy::Opened BundleCopy::open(const std::filesystem::path& bundle, std::string_view accountant,
                                    const std::filesystem::path& root, const StoreKeyring& keyring,
                                    const ThisComputer& computer, Instant now) {
    const std::string openedName = bundle.filename().string();
    const Files files(bundle);
    const auto listBytes = files.data("documents.json");
    if (!listBytes) {
        // A ledger without a document list marks a bundle of an older kind, which gets its own
        // message.
        if (files.has("ledger.csv")) throw Failure::tooOld(openedName);
        throw Failure::notABundle(openedName);
    }
    const auto header = BundleDocuments::header(*listBytes);
    if (!header || header->format != BundleDocuments::formatName) {
        throw Failure::notABundle(openedName);
    }
    // The version is compared before the whole list is decoded, so a list in a later layout is
    // reported as newer, not as damaged. A header with no version goes on to decode.
    if (header->storeVersion && *header->storeVersion > BundleDocuments::currentStoreVersion) {
        throw Failure::newer();
    }

    // A folder bundle without a readable list never gets here, so the
    // identity is never empty and the copy never lands on the root itself.
    const auto folder = root / files.identity();
    std::error_code error;
    // The store's own manifest.json shows that a copy was begun here; a failed lookup counts as
    // none.
    if (std::filesystem::exists(folder / "manifest.json", error)) {
        bool reuse = false;
        std::shared_ptr<Store> existing;
        try {
            existing = Store::open(folder, keyring, computer, now);
            // Opening is not enough: a build cut short can leave a store that opens but has no
            // mark, and it must be made again.
            reuse = bundleCopy(*existing).has_value();
        } catch (const std::exception&) {
            reuse = false;
        }
        // A reused copy returns no warnings, even if its notes failed to import the first time,
        // and the bundle's originals are not checked again.
        if (reuse) return {existing, folder, {}};
        // This handle is let go before close works on the folder.
        existing.reset();
        close(folder, keyring);
    }

    const BundleDocuments list = [&] {
        try {
            // Whatever decode throws is reported as damage to the list, before anything is built.
            return BundleDocuments::decode(*listBytes);
        } catch (const std::exception&) {
            throw Failure::damaged("documents.json");
        }
    }();

    std::vector<Warning> warnings;
    std::shared_ptr<Store> store;
    try {
        store = build(list, files, folder, keyring, computer, now, warnings);
        const BundleCopyInfo info{openedName, files.identity(), now, list.entity.name,
                                  PeriodCalendar::label(list.period, list.entity.fiscalYearStartMonth)};
        // Marked only once build has returned, so the mark stands for a finished copy.
        markAsBundleCopy(*store, info, accountant);
    } catch (...) {
        // The store is released before its folder is closed, and the first error is the one the
        // caller sees.
        store.reset();
        close(folder, keyring);
        throw;
    }
    return {store, folder, warnings};
}

std::shared_ptr<Store> BundleCopy::build(const BundleDocuments& list, const Files& files,
                                         const std::filesystem::path& folder,
                                         const StoreKeyring& keyring, const ThisComputer& computer,
                                         Instant now, std::vector<Warning>& warnings) {
    auto store = Store::open(folder, keyring, computer, now);

    // The files first, each checked against the list before it is sealed.
    std::map<std::string, StoredOriginal> saved;
    for (const DocumentRecord& document : list.documents) {
        const auto entry = list.files.find(document.id);
        // A listed document without a file is still inserted below, just with no original path.
        if (entry == list.files.end()) continue;
        const auto& path = entry->second.path;
        const auto bytes = files.data(path);
        // A missing file and a wrong checksum are treated alike: either one ends the whole
        // opening.
        if (!bytes || Hashing::sha256Hex(*bytes) != entry->second.sha256) {
            throw Failure::damaged(path);
        }
        // Kept by document id, so that the record inserted later can take the path given here.
        saved[document.id] = store->saveOriginal(*bytes, openExtension(path),
                                                 openLocalYear(document.receivedAt),
                                                 UUIDv7::make(now));
    }

    // Records go in so that what is referred to comes first: entity, categories, vendors, periods,
    // documents, then fields and search text.
    store->writer().write([&](Connection& connection) {
        EntityRecord entity = list.entity;
        // The list carries no contacts or certificates, so these links would lead nowhere in the
        // copy.
        entity.accountantContactId.reset();
        entity.defaultCertificateId.reset();
        entity.archived = false;
        entity.accountantMayClose = false;
        entity.deletedAt.reset();
        Record::insert(connection, entity);

        std::set<std::string> categories;
        // All the ids are gathered before the first insert, so a parent listed after its child
        // still counts as known.
        for (const auto& category : list.categories) categories.insert(category.id);
        std::vector<CategoryRecord> ordered = list.categories;
        // Categories without a parent go in first, each group in its listed order: A under B, then
        // B and C, become B, C, A.
        std::stable_partition(ordered.begin(), ordered.end(),
                              [](const CategoryRecord& category) { return !category.parentId; });
        for (CategoryRecord category : ordered) {
            // A category whose parent is not in the list becomes a top-level one.
            category.parentId = openKnown(category.parentId, categories);
            Record::insert(connection, category);
        }

        std::set<std::string> vendors;
        for (VendorRecord vendor : list.vendors) {
            vendor.defaultCategoryId = openKnown(vendor.defaultCategoryId, categories);
            Record::insert(connection, vendor);
            vendors.insert(vendor.id);
        }

        const std::vector<PeriodRecord> periods =
            list.periods ? *list.periods : std::vector<PeriodRecord>{list.period};
        std::set<std::string> inserted;
        for (PeriodRecord period : periods) {
            // Build inserts no bundle record for a period to refer to.
            period.bundleId.reset();
            Record::insert(connection, period);
            inserted.insert(period.id);
        }
        // The period that takes in documents whose own period is not in the copy: for a span
        // listing May and June, in that order, it is May.
        const std::string mainPeriod =
            list.periods && !list.periods->empty() ? list.periods->front().id : list.period.id;

        std::set<std::string> listed;
        for (DocumentRecord document : list.documents) {
            listed.insert(document.id);
            // The message link and both paths belong to the sender's store; the paths are set
            // again below from the file saved here.
            document.messageId.reset();
            document.exportPathOverride.reset();
            document.originalPath.reset();
            document.categoryId = openKnown(document.categoryId, categories);
            document.vendorId = openKnown(document.vendorId, vendors);
            if (!document.periodId || !inserted.contains(*document.periodId)) {
                document.periodId = mainPeriod;
            }
            const auto file = saved.find(document.id);
            bool rendition = false;
            if (file != saved.end()) {
                // originalSha256 keeps the sender's value even when the saved file differs. If an
                // XML invoice travelled as its PDF view, the PDF's checksum does not match the
                // recorded one, so the document counts as a rendition and its export path points
                // at the PDF too.
                document.originalPath = file->second.path;
                // Another rendition travelled in place of the document's own file.
                rendition = !document.originalSha256 || document.originalSha256->empty() ||
                            *document.originalSha256 != file->second.sha256;
                if (rendition) document.exportPathOverride = file->second.path;
            }
            Record::insert(connection, document);
            if (rendition) {
                // BundleBuilder::prepare looks up the checksum of an overridden export path in
                // derived_file; without this row it would find none and report a mismatch. It
                // follows the document's insert because it names that document.
                connection.execute(
                    "INSERT INTO derived_file (id, document_id, kind, op, path, sha256, bytes, created_at) "
                    "VALUES (?, ?, 'export', 'bundle', ?, ?, ?, ?)",
                    {UUIDv7::make(now), document.id, file->second.path, file->second.sha256,
                     file->second.bytes, DatabaseTimestamp::recordText(document.createdAt)});
            }
        }

        for (FieldRecord field : list.fields) {
            // Fields and search text of a document that is not listed are skipped, not treated as
            // damage.
            if (!listed.contains(field.documentId)) continue;
            field.supersededBy.reset();
            Record::insert(connection, field);
        }

        std::set<std::string> indexed;
        for (const auto& text : list.text) {
            if (!listed.contains(text.documentId)) continue;
            // The six values are given by position and share one type, so swapping two would
            // compile and index them wrongly.
            DocumentIndex::write(connection, text.documentId,
                                 {text.vendor, text.counterparty, text.docNumber, text.subject,
                                  text.text, text.notes});
            indexed.insert(text.documentId);
        }
        // A document the bundle carries no text for is still found by its
        // vendor, counterparty and number.
        for (const std::string& id : listed) {
            if (!indexed.contains(id))
                DocumentIndex::writeFromRecord(connection, id, std::nullopt);
        }

        Record::insert(connection, EventRecord{UUIDv7::make(now), entity.id, std::nullopt, now,
                                               EventRecord::Kind::edited,
                                               "Opened as a read-only copy of a bundle", std::nullopt});
    });

    // Notes that do not read end the opening; notes that read but cannot be
    // imported are reported, never dropped without a word.
    const auto notes = files.data("annotations.json");
    // A bundle without notes skips this. Only the import is inside the try: its failure becomes a
    // warning that open returns beside the store, while an error from reading the file reaches
    // open's catch.
    if (notes) {
        try {
            Annotations(*store).importFile(
                std::string_view(reinterpret_cast<const char*>(notes->data()), notes->size()),
                AnnotationRecord::Role::accountant, now);
        } catch (const std::exception&) {
            warnings.push_back(Warning::notesNotImported);
        }
    }
    return store;
}

} // namespace rz
