#include "bundle/BundleBuilder.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSheet.h"
#include "bundle/CoverSigner.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "core/UUIDv7.h"
#include "export/ZipOutput.h"
#include "export/ZipWriter.h"
#include "records/Connection.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Annotations.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

namespace rz {

namespace {

// Removes the files and folders it holds when it goes, unless released.
struct BuildCleanup {
    std::vector<std::filesystem::path> paths;
    ~BuildCleanup() {
        for (const auto& path : paths) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

// A part's file that takes the SHA-256 of its bytes as they are written: the
// digest the bundle row records, without reading the part back.
class DigestedPart : public ZipOutput {
public:
    explicit DigestedPart(const std::filesystem::path& file) : file_(file) {}

    std::uint64_t offset() const override { return file_.offset(); }
    void write(std::span<const std::uint8_t> bytes) override {
        file_.write(bytes);
        digest_.update(bytes);
    }
    // Closes the file; the digest of everything written.
    std::string close() {
        file_.close();
        return digest_.hexDigest();
    }

private:
    FileZipOutput file_;
    Hashing::Sha256 digest_;
};

std::string buildMegabytes(std::int64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1'000'000.0);
    return text;
}

} // namespace

std::vector<std::uint8_t> BundleBuilder::previewCoverSheet(const BundleScope& scope,
                                                           const BundleOptions& options,
                                                           Instant now) const {
    Prepared prepared = prepare(scope, options, now);
    prepared.content.watermark = "PREVIEW";
    std::vector<std::uint8_t> pdf = coverSheet_.pdf(prepared.content);
    if (pdf.empty()) {
        throw BundleError::emptyCoverSheet();
    }
    return pdf;
}

BundleResult BundleBuilder::build(const BundleScope& scope, const BundleOptions& options,
                                  Instant now) const {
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
    Prepared prepared = prepare(scope, options, now);

    std::vector<std::uint8_t> cover = coverSheet_.pdf(prepared.content);
    if (cover.empty()) {
        throw BundleError::emptyCoverSheet();
    }
    if (options.coverSigner) {
        cover = options.coverSigner->sign(cover, "Rizozazez Zudur bundle " + prepared.bundleId);
        if (cover.empty()) {
            throw BundleError::emptyCoverSheet();
        }
    }

    std::vector<std::string> documentIds;
    for (const DocumentRecord& doc : prepared.snap.docs) {
        documentIds.push_back(doc.id);
    }
    std::vector<BundleWarning> notesWarnings;
    std::optional<std::string> notes;
    try {
        notes = Annotations(store_).export_(documentIds);
    } catch (const std::exception&) {
        // The bundle goes without notes, but says so.
        notesWarnings.push_back(BundleWarning::notesLeftOut());
    }

    const std::string slug = folderSlug(prepared.snap.entity.name);
    const std::string label = prepared.snap.fileLabel();
    const std::string destinationPath = "exports/" + slug + "/" + label;
    const std::filesystem::path destination = root / destinationPath;
    const std::filesystem::path building = root / ("exports/.building-" + prepared.bundleId);
    std::filesystem::create_directories(building);
    BuildCleanup buildingCleanup{{building}};

    const std::string base = baseName(slug, label, stamp(now, options.timeZone), destination,
                                      prepared.partCount, prepared.bundleId);
    std::vector<std::string> names;
    std::vector<std::string> hashes;
    for (std::int64_t part = 1; part <= prepared.partCount; ++part) {
        const std::string name = partFileName(base, part, prepared.partCount);
        names.push_back(name);
        DigestedPart output(building / name);
        ZipWriter zip(output, now);
        zip.add("cover-sheet.pdf", cover, ZipWriter::Method::stored);
        if (part == 1) {
            zip.add("ledger.csv", prepared.csv, ZipWriter::Method::deflate);
            if (prepared.xlsx) {
                zip.add("ledger.xlsx", *prepared.xlsx, ZipWriter::Method::deflate);
            }
        }
        zip.add("manifest.csv", prepared.manifest, ZipWriter::Method::deflate);
        if (part == 1) {
            zip.add("documents.json", prepared.documentsJSON, ZipWriter::Method::deflate);
            if (notes) {
                const std::span<const std::uint8_t> bytes(
                    reinterpret_cast<const std::uint8_t*>(notes->data()), notes->size());
                zip.add("annotations.json", bytes, ZipWriter::Method::deflate);
            }
        }
        std::set<std::string> invoicesAdded;
        for (const Prepared::Payload& payload : prepared.originals) {
            if (prepared.partOf.at(payload.zipPath) != part) {
                continue;
            }
            // Read again: the original must still be what was checked.
            const std::vector<std::uint8_t> content = store_.readFile(*payload.source);
            if (Hashing::sha256Hex(content) != payload.sha256) {
                const DocumentRecord& doc = *payload.doc;
                throw BundleError::checksumMismatch(
                    doc.ledgerNo.value_or(""), prepared.snap.vendorName(doc),
                    doc.docDate ? shortDate(*doc.docDate) : std::string());
            }
            zip.add(payload.zipPath, content, ZipWriter::Method::stored);
            const auto invoice = prepared.eInvoices.find(payload.doc->id);
            if (invoice != prepared.eInvoices.end() &&
                invoicesAdded.insert(payload.doc->id).second &&
                prepared.partOf.at(invoice->second.zipPath) == part) {
                zip.add(invoice->second.zipPath, *invoice->second.data, ZipWriter::Method::deflate);
            }
        }
        zip.finish();
        hashes.push_back(output.close());
    }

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
        std::filesystem::rename(building / name, target);
        movedCleanup.paths.push_back(target);
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(target, sizeError);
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

    store_.writer().write([&](Connection& connection) {
        Record::insert(connection, record);
        if (!snap.supplementNo) {
            if (!snap.periods.empty()) {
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
        const EventRecord event{UUIDv7::make(std::chrono::system_clock::now()),
                                snap.entity.id,
                                std::nullopt,
                                now,
                                EventRecord::Kind::exported,
                                summary,
                                nlohmann::json{{"bundle_id", record.id}}.dump()};
        Record::insert(connection, event);
    });
    movedCleanup.paths.clear();

    return BundleResult{
        record, std::move(files),   label, static_cast<std::int64_t>(snap.docs.size()), voids,
        total,  std::move(warnings)};
}

} // namespace rz
