#include "bundle/BundleBuilder.h"
#include "bundle/BundleDocuments.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSigner.h"
#include "bundle/HelperThread.h"
#include "bundle/SpreadWork.h"
#include "core/UUIDv7.h"
#include "export/XLSXWriter.h"
#include "export/ZipWriter.h"
#include "extract/EInvoiceXML.h"
#include "extract/EmbeddedInvoices.h"
#include "ledger/BundleNaming.h"
#include "records/Connection.h"
#include "store/FileBytes.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace rz {

namespace {

// The extension of a store path's last component, without the dot; empty without one.
std::string prepareExtension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    return std::string(name.substr(dot + 1));
}

std::string prepareLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// A file name without its last extension.
std::string prepareStem(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name;
    }
    return name.substr(0, dot);
}

// The IANA name the cover sheet is dated in: this computer's zone when none is chosen.
std::string prepareZone(const std::string& chosen) {
    if (!chosen.empty()) {
        return chosen;
    }
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

} // namespace

std::string BundleBuilder::shortDate(const LocalDate& date) {
    static constexpr std::array<const char*, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::to_string(date.day()) + " " + months.at(static_cast<std::size_t>(date.month() - 1));
}

BundleBuilder::Prepared BundleBuilder::prepare(const BundleScope& scope,
                                               const BundleOptions& options, Instant now) const {
    return prepare(scope, options, now, 0, {});
}

BundleBuilder::Prepared BundleBuilder::prepare(const BundleScope& scope,
                                               const BundleOptions& options, Instant now,
                                               std::int64_t heldBytes,
                                               const LikelyContent& likely) const {
    // While the snapshot is taken, a helper reads and checks the small
    // originals that the period's documents record, so that the second
    // processor does not wait for the snapshot. One is taken below only for
    // a document the snapshot plans from the same file with the same
    // checksum, the checksum of the very bytes read; any other original is
    // read and checked there.
    struct Forechecked {
        std::vector<std::uint8_t> bytes;
        // Where they were opened into the held block, if they were.
        std::optional<std::span<const std::uint8_t>> placed;
        std::string sha256;
        std::atomic<bool> taken{false};
    };
    std::map<std::string, Forechecked> forechecked;
    // The originals their records say fit are held in one block asked for in
    // large pages, each opened straight into its place: thousands of small
    // files, each in fresh memory of its own, would each cost the faults of
    // their pages, and a copy. Any other is held as it was read. Made by the
    // helper below when there is one, for what its records say, else once
    // the snapshot is taken.
    std::shared_ptr<std::uint8_t[]> heldBlock;
    std::int64_t blockSize = 0;
    std::atomic<std::int64_t> blockUsed{0};
    const auto makeBlock = [&](std::int64_t size) {
        blockSize = std::min(heldBytes, size);
        if (blockSize > 0) {
            heldBlock.reset(new std::uint8_t[static_cast<std::size_t>(blockSize)]);
            adviseLargeBuffer(heldBlock.get(), static_cast<std::size_t>(blockSize));
        }
    };
    // The next `size` bytes of the block, when they are there.
    const auto blockPlace = [&](std::int64_t size) -> std::optional<std::span<std::uint8_t>> {
        if (size < 0 || size > largestHeldOriginal) {
            return std::nullopt;
        }
        const std::int64_t at = blockUsed.fetch_add(size);
        if (at + size > blockSize) {
            return std::nullopt;
        }
        return std::span<std::uint8_t>(heldBlock.get() + at, static_cast<std::size_t>(size));
    };
    std::atomic<bool> snapshotTaken{false};
    std::optional<HelperThread> forechecking;
    if (heldBytes > 0 && likely && options.includeOriginals &&
        scope.kind == BundleScope::Kind::period && SpreadWork::helpersBeside(1) > 0) {
        try {
            forechecking.emplace([&] {
                try {
                    const std::vector<Row> rows = store_.writer().read([&](Connection& connection) {
                        return connection.fetchAll(
                            "SELECT original_path, original_sha256, original_bytes FROM document "
                            "WHERE period_id = ? AND ledger_no IS NOT NULL "
                            "AND export_path_override IS NULL AND original_path IS NOT NULL "
                            "AND original_sha256 IS NOT NULL AND original_bytes <= ? "
                            "ORDER BY ledger_no",
                            {scope.periodId, largestHeldOriginal});
                    });
                    std::int64_t recorded = 0;
                    for (const Row& row : rows) {
                        recorded +=
                            std::max<std::int64_t>(0, row.get<std::int64_t>("original_bytes"));
                    }
                    makeBlock(recorded);
                    std::int64_t room = heldBytes;
                    for (const Row& row : rows) {
                        if (snapshotTaken) {
                            return;
                        }
                        const auto path = row.get<std::string>("original_path");
                        const std::optional<std::span<std::uint8_t>> place =
                            blockPlace(row.get<std::int64_t>("original_bytes"));
                        std::vector<std::uint8_t> bytes;
                        bool placed = false;
                        if (!place) {
                            bytes = store_.readFile(path);
                        } else if (auto other = store_.readFileInto(path, *place)) {
                            bytes = std::move(*other);
                        } else {
                            placed = true;
                        }
                        const std::span<const std::uint8_t> content =
                            placed ? std::span<const std::uint8_t>(*place)
                                   : std::span<const std::uint8_t>(bytes);
                        room -= static_cast<std::int64_t>(content.size());
                        if (room < 0) {
                            return;
                        }
                        std::string sha256 = Hashing::sha256Hex(content);
                        if (sha256 == row.get<std::string>("original_sha256")) {
                            Forechecked& ahead = forechecked[path];
                            if (placed) {
                                ahead.placed = content;
                            }
                            ahead.bytes = std::move(bytes);
                            ahead.sha256 = std::move(sha256);
                        }
                    }
                } catch (...) {
                    // Whatever was not checked here is read and checked below.
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: every original is read and checked below.
        }
    }
    // Ends the helper when the snapshot is taken, or fails.
    struct Foreclose {
        std::atomic<bool>& snapshotTaken;
        std::optional<HelperThread>& forechecking;
        void now() {
            snapshotTaken = true;
            if (forechecking) {
                forechecking->join();
                forechecking.reset();
            }
        }
        ~Foreclose() { now(); }
    } foreclose{snapshotTaken, forechecking};
    Snapshot snap = store_.writer().read(
        [&](Connection& connection) { return Snapshot::take(scope, connection, false); });
    foreclose.now();
    if (snap.docs.empty()) {
        throw BundleError::nothingToHandOver(snap.displayLabel());
    }
    const auto language = options.preset.coverSheetLanguage == std::optional<std::string>("fr")
                              ? CoverSheetContent::Language::fr
                              : CoverSheetContent::Language::en;
    const bool french = language == CoverSheetContent::Language::fr;
    const std::string alsoWord = french ? "aussi" : "also";
    const bool byPeriod = snap.span.has_value() && snap.periods.size() >= 2;

    // What each document hands over, named before any file is read.
    struct Planned {
        const DocumentRecord* doc;
        std::string exportPath;
        std::optional<std::string> expected;
        std::string extension;
        std::optional<std::string> view;
        std::string fileName;
    };
    std::vector<Planned> planned;
    std::map<std::string, std::string> fileNames;
    bool anyView = false;

    for (const DocumentRecord& doc : snap.docs) {
        std::string exportPath;
        std::optional<std::string> expected;
        const bool overridden = doc.exportPathOverride.has_value();
        if (overridden) {
            exportPath = *doc.exportPathOverride;
            expected =
                store_.writer().read([&](Connection& connection) -> std::optional<std::string> {
                    const auto row = connection.fetchOne(
                        "SELECT sha256 FROM derived_file WHERE path = ?", {exportPath});
                    if (!row)
                        return std::nullopt;
                    return row->get<std::optional<std::string>>("sha256");
                });
        } else if (doc.originalPath) {
            exportPath = *doc.originalPath;
            expected = doc.originalSha256;
        } else {
            continue;
        }
        std::string extension = prepareExtension(exportPath);
        if (extension.empty()) {
            extension = "pdf";
        }
        std::optional<std::string> view;
        if (!overridden && prepareLower(extension) == "xml") {
            const auto viewPath = doc.viewPath();
            if (viewPath && *viewPath != exportPath && store_.fileExists(*viewPath)) {
                view = viewPath;
            }
        }
        std::string vendor;
        if (doc.vendorId && snap.vendors.contains(*doc.vendorId)) {
            vendor = snap.vendors.at(*doc.vendorId).name;
        } else if (doc.counterpartyName) {
            vendor = *doc.counterpartyName;
        } else {
            vendor = "Unknown";
        }
        std::string fileName = BundleNaming::originalFileName(
            doc.ledgerNo.value_or(""), vendor, doc.docDate.value_or(snap.period.startDate),
            view ? "pdf" : extension, isVoided(doc));
        if (byPeriod) {
            fileName = snap.periodLabel(doc) + "/" + fileName;
        }
        fileNames[doc.id] = fileName;
        if (!options.includeOriginals) {
            continue;
        }
        anyView = anyView || view.has_value();
        planned.push_back({&doc, std::move(exportPath), std::move(expected), std::move(extension),
                           std::move(view), std::move(fileName)});
    }

    // Each document's files as reading and checking them found them.
    struct Checked {
        std::vector<Prepared::Payload> originals;
        std::optional<Prepared::Payload> eInvoice;
    };
    std::vector<Checked> checked(planned.size());
    // Bytes just checked go to the writer as they are, while there is room:
    // what goes into the bundle is then what was checked, opened once. Only
    // small originals, whose cost is mostly in opening them, not in their
    // bytes: a large one held would cost more in fresh memory than reading
    // it again does.
    // What the helper opened into the block counts as held from the start.
    std::atomic<std::int64_t> roomLeft{heldBytes - std::min(blockUsed.load(), blockSize)};
    if (!heldBlock) {
        std::int64_t expectedHeld = 0;
        for (const Planned& plan : planned) {
            const std::optional<std::int64_t>& bytes = plan.doc->originalBytes;
            if (!plan.view && bytes && *bytes >= 0 && *bytes <= largestHeldOriginal) {
                expectedHeld += *bytes;
            }
        }
        makeBlock(expectedHeld);
    }
    // Room for an original its record says is `size` bytes, to be opened
    // into: the block's next bytes, while the room lasts.
    const auto reserve = [&](std::int64_t size) -> std::optional<std::span<std::uint8_t>> {
        if (size < 0 || size > largestHeldOriginal) {
            return std::nullopt;
        }
        if (roomLeft.fetch_sub(size) < size) {
            roomLeft.fetch_add(size);
            return std::nullopt;
        }
        const auto place = blockPlace(size);
        if (!place) {
            roomLeft.fetch_add(size);
        }
        return place;
    };
    const auto hold = [&](Prepared::Payload& payload, std::vector<std::uint8_t>&& bytes) {
        const auto size = static_cast<std::int64_t>(bytes.size());
        if (size > largestHeldOriginal) {
            return;
        }
        if (roomLeft.fetch_sub(size) < size) {
            roomLeft.fetch_add(size);
            return;
        }
        const std::int64_t at = blockUsed.fetch_add(size);
        if (at + size <= blockSize) {
            std::uint8_t* const place = heldBlock.get() + at;
            std::copy(bytes.begin(), bytes.end(), place);
            payload.held = std::span<const std::uint8_t>(place, bytes.size());
            payload.crc = ZipWriter::pack(*payload.held, ZipWriter::Method::stored).crc;
            return;
        }
        payload.crc = ZipWriter::pack(bytes, ZipWriter::Method::stored).crc;
        payload.data = std::move(bytes);
    };
    const auto check = [&](std::size_t index) {
        const Planned& plan = planned[index];
        const DocumentRecord& doc = *plan.doc;
        Checked& found = checked[index];
        const std::string& fileName = plan.fileName;
        const std::string ledgerNo = doc.ledgerNo.value_or("");
        const std::string errorVendor = snap.vendorName(doc);
        const std::string errorDate = doc.docDate ? shortDate(*doc.docDate) : std::string();
        // The original's bytes: in `content`, or opened into the block.
        std::vector<std::uint8_t> content;
        std::optional<std::span<const std::uint8_t>> placed;
        std::optional<std::string> checkedHash;
        const auto ahead = forechecked.find(plan.exportPath);
        if (ahead != forechecked.end() && plan.expected && ahead->second.sha256 == *plan.expected &&
            !ahead->second.taken.exchange(true)) {
            content = std::move(ahead->second.bytes);
            placed = ahead->second.placed;
            checkedHash = ahead->second.sha256;
        } else {
            try {
                const std::optional<std::span<std::uint8_t>> place =
                    plan.view || !plan.doc->originalBytes ? std::nullopt
                                                          : reserve(*plan.doc->originalBytes);
                if (!place) {
                    content = store_.readFile(plan.exportPath);
                } else if (auto other = store_.readFileInto(plan.exportPath, *place)) {
                    // Not the length its record gives: held, if at all, as read.
                    roomLeft.fetch_add(static_cast<std::int64_t>(place->size()));
                    content = std::move(*other);
                } else {
                    placed = *place;
                }
            } catch (const std::exception&) {
                // Asked only now: a file that is there costs no second look.
                if (!store_.fileExists(plan.exportPath)) {
                    throw BundleError::originalMissing(ledgerNo, errorVendor, errorDate);
                }
                throw BundleError::checksumMismatch(ledgerNo, errorVendor, errorDate);
            }
        }
        if (placed && plan.view) {
            content.assign(placed->begin(), placed->end());
            placed.reset();
        }
        const std::span<const std::uint8_t> bytes =
            placed ? *placed : std::span<const std::uint8_t>(content);
        const std::string hash = checkedHash ? *checkedHash : Hashing::sha256Hex(bytes);
        if (!plan.expected || hash != *plan.expected) {
            throw BundleError::checksumMismatch(ledgerNo, errorVendor, errorDate);
        }
        if (plan.view) {
            std::vector<std::uint8_t> viewBytes = store_.readFile(*plan.view);
            found.originals.push_back({"originals/" + fileName, *plan.view, std::nullopt,
                                       static_cast<std::int64_t>(viewBytes.size()),
                                       Hashing::sha256Hex(viewBytes), &doc, std::nullopt});
            hold(found.originals.back(), std::move(viewBytes));
            std::optional<std::string> profile;
            if (const auto invoice = EInvoiceXML::parse(content)) {
                profile = invoice->profile;
            }
            const auto size = static_cast<std::int64_t>(content.size());
            found.eInvoice = Prepared::Payload{"e-invoices/" + prepareStem(fileName) + ".xml",
                                               std::nullopt,
                                               std::move(content),
                                               size,
                                               hash,
                                               &doc,
                                               profile};
        } else {
            found.originals.push_back({"originals/" + fileName, plan.exportPath, std::nullopt,
                                       static_cast<std::int64_t>(bytes.size()), hash, &doc,
                                       std::nullopt});
        }
        if (options.includeAllOriginals) {
            const auto others = snap.otherOriginals.find(doc.id);
            if (others != snap.otherOriginals.end()) {
                std::int64_t number = 0;
                for (const Snapshot::OtherOriginal& other : others->second) {
                    ++number;
                    if (!store_.fileExists(other.path)) {
                        throw BundleError::originalMissing(ledgerNo, errorVendor, errorDate);
                    }
                    std::vector<std::uint8_t> otherBytes = store_.readFile(other.path);
                    const std::string otherHash = Hashing::sha256Hex(otherBytes);
                    if (other.sha256 && otherHash != *other.sha256) {
                        throw BundleError::checksumMismatch(ledgerNo, errorVendor, errorDate);
                    }
                    std::string otherExtension = prepareLower(prepareExtension(other.path));
                    if (otherExtension.empty()) {
                        otherExtension = "bin";
                    }
                    found.originals.push_back(
                        {"originals/" + prepareStem(fileName) + "_" + alsoWord + "-" +
                             std::to_string(number) + "." + otherExtension,
                         other.path, std::nullopt, static_cast<std::int64_t>(otherBytes.size()),
                         otherHash, &doc, std::nullopt});
                    hold(found.originals.back(), std::move(otherBytes));
                }
            }
        }
        if (options.includeEInvoices && !plan.view && prepareLower(plan.extension) == "pdf" &&
            !bytes.empty()) {
            if (auto embedded = EmbeddedInvoices::find(bytes)) {
                const auto size = static_cast<std::int64_t>(embedded->xml.size());
                const std::string xmlHash = Hashing::sha256Hex(embedded->xml);
                found.eInvoice =
                    Prepared::Payload{"e-invoices/" + prepareStem(fileName) + ".factur-x.xml",
                                      std::nullopt,
                                      std::move(embedded->xml),
                                      size,
                                      xmlHash,
                                      &doc,
                                      embedded->profile};
            }
        }
        if (placed) {
            Prepared::Payload& payload = found.originals.front();
            payload.held = *placed;
            payload.crc = ZipWriter::pack(*placed, ZipWriter::Method::stored).crc;
        } else if (!plan.view) {
            hold(found.originals.front(), std::move(content));
        }
    };
    const std::string bundleId = UUIDv7::make(now);
    std::optional<std::vector<std::uint8_t>> documentsJSON;
    // The document list names each document's first file and its checksum:
    // that of its original, known before reading unless a view stands in.
    const auto makeDocumentsJSON =
        [&](const std::map<std::string, BundleDocuments::File>& listFiles) {
            return store_.writer().read([&](Connection& connection) {
                return BundleDocuments::make(snap, listFiles, bundleId, options.appVersion,
                                             connection);
            });
        };
    // The parts and the manifest of these files, and the originals and
    // e-invoices as the cover sheet lists them after the other files.
    struct Parts {
        std::map<std::string, std::int64_t> partOf;
        std::int64_t partCount = 1;
        std::vector<std::uint8_t> manifest;
        std::string manifestHash;
        std::vector<std::pair<std::string, std::string>> listed;
    };
    const std::optional<std::string> signer =
        options.coverSigner ? std::optional(options.coverSigner->name()) : std::nullopt;
    const std::string zone = prepareZone(options.timeZone);
    const auto layParts = [&](const std::vector<Prepared::Payload>& originals,
                              const std::map<std::string, Prepared::Payload>& eInvoices) {
        // Parts: a document's e-invoice travels with its first original.
        std::vector<std::int64_t> sizes;
        std::set<std::string> counted;
        std::vector<const Prepared::Payload*> carriers(originals.size(), nullptr);
        for (std::size_t i = 0; i < originals.size(); ++i) {
            std::int64_t size = originals[i].bytes;
            const std::string& documentId = originals[i].doc->id;
            if (counted.insert(documentId).second) {
                const auto invoice = eInvoices.find(documentId);
                if (invoice != eInvoices.end()) {
                    size += invoice->second.bytes;
                    carriers[i] = &invoice->second;
                }
            }
            sizes.push_back(size);
        }
        const std::vector<std::int64_t> numbers = partNumbers(sizes, splitLimit(options));
        Parts parts;
        for (std::size_t i = 0; i < originals.size(); ++i) {
            parts.partOf[originals[i].zipPath] = numbers[i];
            if (carriers[i]) {
                parts.partOf[carriers[i]->zipPath] = numbers[i];
            }
            parts.partCount = std::max(parts.partCount, numbers[i]);
        }

        std::vector<ManifestEntry> entries;
        std::vector<const Prepared::Payload*> invoiceOrder;
        for (const Prepared::Payload& payload : originals) {
            entries.push_back(
                {payload.zipPath, *payload.doc, payload.sha256, payload.bytes, std::nullopt});
        }
        for (const DocumentRecord& doc : snap.docs) {
            const auto invoice = eInvoices.find(doc.id);
            if (invoice != eInvoices.end()) {
                invoiceOrder.push_back(&invoice->second);
                entries.push_back({invoice->second.zipPath, doc, invoice->second.sha256,
                                   invoice->second.bytes, invoice->second.profile});
            }
        }
        parts.manifest = manifest(entries, parts.partOf);
        parts.manifestHash = Hashing::sha256Hex(parts.manifest);
        for (const Prepared::Payload& payload : originals) {
            parts.listed.emplace_back(payload.zipPath, payload.sha256);
        }
        for (const Prepared::Payload* invoice : invoiceOrder) {
            parts.listed.emplace_back(invoice->zipPath, invoice->sha256);
        }
        return parts;
    };
    // The cover sheet's content: the ledger files, the manifest and the
    // document list with their checksums, then the originals and e-invoices.
    const auto coverContent = [&](const Parts& parts, const std::string& csvHash,
                                  const std::optional<std::string>& xlsxHash,
                                  const std::string& listHash) {
        std::vector<std::pair<std::string, std::string>> files;
        files.reserve(parts.listed.size() + 4);
        files.emplace_back("ledger.csv", csvHash);
        if (xlsxHash) {
            files.emplace_back("ledger.xlsx", *xlsxHash);
        }
        files.emplace_back("manifest.csv", parts.manifestHash);
        files.emplace_back("documents.json", listHash);
        files.insert(files.end(), parts.listed.begin(), parts.listed.end());
        return snap.coverSheet(language, options.preset, std::move(files), bundleId, now, zone,
                               options.appVersion, signer,
                               options.includeAllOriginals && options.includeOriginals);
    };

    // Without a view, the list is made by a helper before it checks any
    // original, while the ledger files are made here: the cover sheet waits
    // for both. Whoever comes first makes it, so that it is made once even
    // with no helper to be had.
    std::exception_ptr listFailure;
    std::string listHash;
    OnceByEither listing([&] {
        try {
            std::map<std::string, BundleDocuments::File> listFiles;
            for (const Planned& plan : planned) {
                listFiles.emplace(plan.doc->id, BundleDocuments::File{"originals/" + plan.fileName,
                                                                      plan.expected.value_or("")});
            }
            documentsJSON = makeDocumentsJSON(listFiles);
            listHash = Hashing::sha256Hex(*documentsJSON);
        } catch (...) {
            listFailure = std::current_exception();
        }
    });
    // What the bundle will most likely hold, while the originals are still
    // being checked: each as its record gives it, and no e-invoice found in
    // one. Its parts and manifest are laid out by a helper meanwhile, so that
    // its cover sheet can be drawn as soon as the ledger files are made; a
    // bundle that turns out otherwise is laid out, and its cover sheet drawn,
    // again.
    const bool early = likely && !anyView;
    std::vector<Prepared::Payload> expected;
    std::optional<Parts> likelyParts;
    std::optional<CoverSheetContent> likelyContent;
    OnceByEither layingOut([&] {
        try {
            for (const Planned& plan : planned) {
                const DocumentRecord& doc = *plan.doc;
                const auto others = snap.otherOriginals.find(doc.id);
                if (doc.exportPathOverride || !doc.originalBytes || !plan.expected ||
                    (options.includeAllOriginals && others != snap.otherOriginals.end() &&
                     !others->second.empty())) {
                    expected.clear();
                    return;
                }
                expected.push_back({"originals/" + plan.fileName, plan.exportPath, std::nullopt,
                                    *doc.originalBytes, *plan.expected, &doc, std::nullopt});
            }
            likelyParts = layParts(expected, {});
        } catch (...) {
            // Laid out again below, where a failure is reported.
            expected.clear();
            likelyParts.reset();
        }
    });

    // The ledger's rows are made here, then the CSV by a helper from them
    // while the workbook is made here. Declared before the helpers, which
    // may still use them, or the files made from them, when a failure below
    // ends this early.
    std::vector<LedgerRow> rows;
    std::optional<std::vector<std::uint8_t>> xlsx;
    std::optional<std::string> xlsxHash;
    std::exception_ptr madeMeanwhile;
    std::vector<std::uint8_t> csv;
    std::string csvHash;
    std::exception_ptr csvFailure;
    OnceByEither makingCSV([&] {
        try {
            csv = options.preset.csvData(rows);
            csvHash = Hashing::sha256Hex(csv);
        } catch (...) {
            csvFailure = std::current_exception();
        }
    });
    // The originals are read and checked on helper threads meanwhile, after
    // the list and the likely parts, which the cover sheet waits for; what
    // fails is reported below in the documents' order, and before anything
    // made here, as if each step had waited for the one before.
    std::deque<std::function<void()>> beforeChecking;
    if (!anyView) {
        beforeChecking.emplace_back([&] { listing.run(); });
    }
    if (early) {
        beforeChecking.emplace_back([&] { layingOut.run(); });
    }
    SpreadWork checking(
        planned.size(), [&](std::size_t item) { check(item); }, SpreadWork::helpersBeside(3),
        std::move(beforeChecking));

    try {
        rows.reserve(snap.docs.size());
        const ExportLanguage rowLanguage = french ? ExportLanguage::fr : ExportLanguage::en;
        for (const DocumentRecord& doc : snap.docs) {
            const auto name = fileNames.find(doc.id);
            rows.push_back(
                snap.row(doc, name == fileNames.end() ? std::string() : name->second, rowLanguage));
        }
    } catch (...) {
        madeMeanwhile = std::current_exception();
    }
    if (!madeMeanwhile) {
        const bool withXLSX = options.includeXLSX && options.preset.xlsx.value_or(true);
        if (withXLSX) {
            checking.first([&] { makingCSV.run(); });
            try {
                xlsx = XLSXWriter::data(snap.workbook(rows), now);
                xlsxHash = Hashing::sha256Hex(*xlsx);
            } catch (...) {
                madeMeanwhile = std::current_exception();
            }
        }
        makingCSV.run();
        makingCSV.wait();
        // The CSV's failure comes first, as when it was made before the workbook.
        if (csvFailure) {
            madeMeanwhile = csvFailure;
        }
    }
    // The rows are let go by a helper: thousands of them take a while.
    checking.first([&] { std::vector<LedgerRow>().swap(rows); });
    if (!anyView) {
        listing.run();
        listing.wait();
        if (!madeMeanwhile) {
            madeMeanwhile = listFailure;
        }
    }
    if (early) {
        layingOut.run();
        layingOut.wait();
    }
    if (early && !madeMeanwhile && documentsJSON && likelyParts) {
        likelyContent = coverContent(*likelyParts, csvHash, xlsxHash, listHash);
        likely({*likelyContent, csv, xlsx, likelyParts->manifest, *documentsJSON, snap.docs,
                [&](std::function<void()> task) { checking.first(std::move(task)); }});
    }

    const std::vector<std::exception_ptr> failures = checking.finish();
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    if (madeMeanwhile) {
        std::rethrow_exception(madeMeanwhile);
    }

    std::vector<Prepared::Payload> originals;
    std::map<std::string, Prepared::Payload> eInvoices;
    for (std::size_t index = 0; index < planned.size(); ++index) {
        Checked& found = checked[index];
        for (Prepared::Payload& payload : found.originals) {
            originals.push_back(std::move(payload));
        }
        if (found.eInvoice) {
            eInvoices[planned[index].doc->id] = std::move(*found.eInvoice);
        }
    }

    if (!documentsJSON) {
        std::map<std::string, BundleDocuments::File> listFiles;
        for (const Prepared::Payload& payload : originals) {
            listFiles.emplace(payload.doc->id,
                              BundleDocuments::File{payload.zipPath, payload.sha256});
        }
        documentsJSON = makeDocumentsJSON(listFiles);
        listHash = Hashing::sha256Hex(*documentsJSON);
    }
    // The likely layout stands when the originals are what their records said.
    const auto asExpected = [&] {
        if (!likelyContent || !eInvoices.empty() || originals.size() != expected.size()) {
            return false;
        }
        for (std::size_t i = 0; i < originals.size(); ++i) {
            if (originals[i].zipPath != expected[i].zipPath ||
                originals[i].bytes != expected[i].bytes ||
                originals[i].sha256 != expected[i].sha256) {
                return false;
            }
        }
        return true;
    };
    Parts laid;
    CoverSheetContent content;
    if (asExpected()) {
        laid = std::move(*likelyParts);
        content = std::move(*likelyContent);
    } else {
        laid = layParts(originals, eInvoices);
        content = coverContent(laid, csvHash, xlsxHash, listHash);
    }

    return Prepared{
        .heldMemory = std::move(heldBlock),
        .snap = std::move(snap),
        .preset = options.preset,
        .language = language,
        .originals = std::move(originals),
        .eInvoices = std::move(eInvoices),
        .partOf = std::move(laid.partOf),
        .partCount = laid.partCount,
        .csv = std::move(csv),
        .xlsx = std::move(xlsx),
        .manifest = std::move(laid.manifest),
        .documentsJSON = std::move(*documentsJSON),
        .bundleId = bundleId,
        .content = std::move(content),
    };
}

} // namespace rz
