#pragma once

#include "bundle/BundleSummary.h"
#include "core/Instant.h"
#include "export/BundleOptions.h"
#include "export/CoverSheetContent.h"
#include "export/Snapshot.h"
#include "records/DocumentRecord.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class CoverSheet;
class Store;
struct BundleResult;

// Hands a business's books over to its accountant as ZIP parts in the
// store's exports folder.
class BundleBuilder {
public:
    // Everything a bundle will hold, gathered and checked; nothing written yet.
    struct Prepared {
        // One file of the bundle. E-invoices are held in `data`. An original
        // comes from `source`: its bytes as checked, with their CRC-32 in
        // `crc`, are held in `heldMemory` (seen through `held`) or in `data`
        // while the builder's room for them lasts; any other is read and
        // checked again when its part is written.
        struct Payload {
            std::string zipPath;
            std::optional<std::string> source{};
            std::optional<std::vector<std::uint8_t>> data{};
            std::int64_t bytes = 0;
            std::string sha256;
            // The record of the document the file is of, in `snap` below,
            // which stays in place when the whole is moved.
            const DocumentRecord* doc = nullptr;
            std::optional<std::string> profile{};
            std::optional<std::uint32_t> crc{};
            std::optional<std::span<const std::uint8_t>> held{};
        };

        // The block that holds checked originals; first, so that it goes last.
        std::shared_ptr<std::uint8_t[]> heldMemory;
        Snapshot snap;
        ExportPreset preset;
        CoverSheetContent::Language language = CoverSheetContent::Language::en;
        std::vector<Payload> originals;
        // By document id.
        std::map<std::string, Payload> eInvoices;
        // By entry name, for originals and e-invoices.
        std::map<std::string, std::int64_t> partOf;
        std::int64_t partCount = 1;
        std::vector<std::uint8_t> csv;
        std::optional<std::vector<std::uint8_t>> xlsx;
        std::vector<std::uint8_t> manifest;
        std::vector<std::uint8_t> documentsJSON;
        std::string bundleId;
        CoverSheetContent content;
    };

    // `coverSheet` draws the cover sheet of every bundle this builder makes.
    BundleBuilder(Store& store, const CoverSheet& coverSheet)
        : store_(store), coverSheet_(coverSheet) {}

    // Makes the bundle: its parts in the store's exports folder, its row,
    // its periods linked or its documents frozen, and its event, committed
    // together. Logs one line either way. On failure nothing refers to the
    // parts and none is left behind.
    BundleResult build(const BundleScope& scope, const BundleOptions& options, Instant now) const;

    // What a bundle of the scope would hold and its totals, read in one read
    // of the store; writes nothing. Throws LedgerError::documentNotFound for a
    // period or business that is not there, and the database's errors.
    BundleSummary summary(const BundleScope& scope) const;

    // The cover sheet as the bundle would carry it, marked as a preview;
    // nothing is signed, written, recorded or logged.
    std::vector<std::uint8_t> previewCoverSheet(const BundleScope& scope,
                                                const BundleOptions& options, Instant now) const;

    // Gathers and checks what a bundle of the scope would hold: the snapshot,
    // every original compared with its recorded checksum, the e-invoices, the
    // parts, the ledger files, the manifest, the document list and the cover
    // sheet's content. Writes nothing and holds no original's bytes. Throws
    // BundleError, the store's read errors, and the errors of the CSV, the
    // workbook and the document list.
    Prepared prepare(const BundleScope& scope, const BundleOptions& options, Instant now) const;

    // The bytes of checked originals a build may hold from checking them to
    // writing them, so that each is opened and checked once; originals
    // beyond it, or larger than largestHeldOriginal, are opened and checked
    // again as they are written.
    static constexpr std::int64_t defaultHeldBytes = 64'000'000;
    static constexpr std::int64_t largestHeldOriginal = 256 * 1024;
    void holdCheckedOriginalsUpTo(std::int64_t bytes) { heldBytes_ = bytes; }

    // "5 Mar": the day without leading zero and the English month abbreviation.
    static std::string shortDate(const LocalDate& date);

    // One original or e-invoice as the manifest lists it.
    struct ManifestEntry {
        // The entry's name in the archive, such as "originals/…".
        std::string name;
        DocumentRecord document;
        std::string sha256;
        std::int64_t bytes = 0;
        // An e-invoice's profile as its XML names it.
        std::optional<std::string> profile{};
    };

    // Room left in the first part for the cover sheet, ledger files, manifest
    // and document list, and in a later part for the cover sheet and manifest.
    static constexpr std::int64_t firstPartReserve = 200'000;
    static constexpr std::int64_t laterPartReserve = 100'000;
    static constexpr std::int64_t defaultSplitBytes = 50'000'000;

    // The instant as "yyyyMMdd-HHmm" in the IANA zone (this computer's when empty).
    static std::string stamp(Instant instant, std::string_view timeZone);

    // One field of the manifest: between double quotes, with inner quotes
    // doubled, when it holds a comma, a double quote, a line feed or a
    // carriage return; unchanged otherwise.
    static std::string csvField(std::string_view text);

    // "manifest.csv": the header and one CR LF-ended line per entry, in the
    // given order; `partOf` gives the part that holds each entry by name.
    static std::vector<std::uint8_t> manifest(std::span<const ManifestEntry> entries,
                                              const std::map<std::string, std::int64_t>& partOf);

    // The largest part in bytes that the options ask for.
    static std::int64_t splitLimit(const BundleOptions& options);

    // The part number of each original, given its size (with its document's
    // e-invoice added to the document's first original). Files are never
    // split, so a part can exceed the limit; part 1 always holds the first.
    static std::vector<std::int64_t> partNumbers(std::span<const std::int64_t> sizes,
                                                 std::int64_t limit);

    // The business's folder name under "exports/": its slug without hyphens.
    static std::string folderSlug(std::string_view businessName);

    // "RizozazezRezir_" slug "_" label "_" stamp, with "-" and the bundle id's
    // last four characters added when `destination` already holds a bundle
    // of that name.
    static std::string baseName(std::string_view slug, std::string_view label,
                                std::string_view stamp, const std::filesystem::path& destination,
                                std::int64_t partCount, std::string_view bundleId);

    // base ".zip" for a single part, else base "_part" i "of" n ".zip".
    static std::string partFileName(std::string_view base, std::int64_t part,
                                    std::int64_t partCount);

private:
    BundleResult makeBundle(const BundleScope& scope, const BundleOptions& options,
                            Instant now) const;
    // What the bundle will most likely hold besides its originals: the cover
    // sheet's content and the ledger files, while the originals are being
    // checked.
    struct Likely {
        const CoverSheetContent& content;
        std::span<const std::uint8_t> csv;
        const std::optional<std::vector<std::uint8_t>>& xlsx;
        std::span<const std::uint8_t> manifest;
        std::span<const std::uint8_t> documentsJSON;
        // The scope's documents, as the bundle will hold them.
        const std::vector<DocumentRecord>& documents;
        // Hands a task to the threads that check the originals, taken before
        // their next original; one not taken in time is left for its caller
        // to do. The task must not throw.
        std::function<void(std::function<void()>)> alongside;
    };
    using LikelyContent = std::function<void(const Likely&)>;
    // prepare(), holding up to `heldBytes` of checked originals in their
    // payloads, and handing `likely` the likely content when there is one.
    Prepared prepare(const BundleScope& scope, const BundleOptions& options, Instant now,
                     std::int64_t heldBytes, const LikelyContent& likely) const;

    Store& store_;
    const CoverSheet& coverSheet_;
    std::int64_t heldBytes_ = defaultHeldBytes;
};

} // namespace rz
