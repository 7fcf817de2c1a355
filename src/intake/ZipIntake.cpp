// The archive intake: a ZIP handed in directly or attached to a message is
// opened in memory and its entries are taken in one by one as if each had
// arrived on its own, within limits read from the archive's own directory
// before any entry is unpacked.

#include "core/Log.h"
#include "export/ZipReader.h"
#include "intake/FileIntake.h"
#include "intake/PipelineReasons.h"
#include "intake/Triage.h"

#include <algorithm>
#include <memory>
#include <span>

namespace rz {

namespace {

// The archive's bytes where the item holds them, for the length of one call:
// the reader needs no copy of an archive that may be hundreds of megabytes.
class ZipItemBytes : public ZipSource {
public:
    explicit ZipItemBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset > bytes_.size() || buffer.size() > bytes_.size() - offset) {
            return false;
        }
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), buffer.size(),
                    buffer.begin());
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Folders and the litter other systems leave in archives they make.
bool zipEntryPassedOver(std::string_view name, std::string_view last) {
    return name.ends_with('/') || name.starts_with("__MACOSX/") || last.starts_with("._") ||
           last == ".DS_Store" || last == "Thumbs.db" || last.empty();
}

} // namespace

bool FileIntake::isSafe(std::string_view name) {
    if (name.starts_with('/') || name.starts_with('\\') ||
        name.find(':') != std::string_view::npos) {
        return false;
    }
    // Any byte below 32 or 127 in UTF-8 is that control character itself.
    if (std::any_of(name.begin(), name.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 32 || byte == 127;
        })) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const auto end = name.find_first_of("/\\", start);
        if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

void FileIntake::zip(const IngestItem& item, std::span<const std::uint8_t> bytes,
                     const std::string& name, const std::optional<std::string>& sourceID, int depth,
                     IntakeReport& report, Instant now) const {
    std::optional<ZipReader> reader;
    try {
        reader.emplace(std::shared_ptr<const ZipSource>(std::make_shared<ZipItemBytes>(bytes)));
    } catch (const ZipReadError& error) {
        Log::note("Archive not opened", LogField::error(error));
        report.skipped.push_back({name, IntakeReport::SkipReason::damaged});
        return;
    }

    using Reason = IntakeReport::SkipReason;
    std::int64_t taken = 0;
    std::int64_t total = 0;
    for (const std::string& entryName : reader->names()) {
        const ZipReader::Entry* entry = reader->entry(entryName);
        if (!entry) {
            continue;
        }
        const std::string last = lastComponent(entryName);
        if (zipEntryPassedOver(entryName, last)) {
            continue;
        }
        const std::string display = name + "/" + entryName;
        const auto skip = [&](Reason reason) { report.skipped.push_back({display, reason}); };

        if (!isSafe(entryName)) {
            skip(Reason::unsafeName);
            continue;
        }
        const StageA::FileType kind = StageA::fileType(last);
        if (kind == StageA::FileType::zip) {
            skip(Reason::nestedZip);
            continue;
        }
        if (kind == StageA::FileType::other) {
            const std::string extension = PipelineReasons::pathExtension(last);
            if (extension != "csv") {
                report.entries.push_back(
                    {display, IngestOutcome::ignored("MIME_IGNORED:" + extension)});
                continue;
            }
        }
        if (entry->encrypted) {
            skip(Reason::encrypted);
            continue;
        }
        // Every limit is judged on the sizes the directory declares, before a
        // byte is unpacked; the reader then never produces more than declared.
        const auto size = static_cast<std::int64_t>(entry->size);
        const auto packed =
            std::max<std::int64_t>(static_cast<std::int64_t>(entry->compressedSize), 1);
        if (size > maxZipEntryBytes || total + size > maxZipTotalBytes) {
            skip(Reason::tooLarge);
            continue;
        }
        if (size > 1'000'000 && size / packed > maxZipRatio) {
            skip(Reason::expandsTooMuch);
            continue;
        }
        if (taken >= maxZipFiles) {
            skip(Reason::tooManyFiles);
            continue;
        }

        ++taken;
        total += size;
        std::optional<std::vector<std::uint8_t>> entryBytes;
        try {
            entryBytes = reader->data(entryName, static_cast<std::uint64_t>(maxZipEntryBytes));
        } catch (const ZipReadError&) {
        }
        if (!entryBytes) {
            skip(Reason::damaged);
            continue;
        }

        // The archive's item less its bytes: an archive may be hundreds of
        // megabytes, and each entry carries only its own.
        IngestItem inner(std::move(*entryBytes), last, item.originKind,
                         item.originPath.value_or(item.fileName) + "/" + entryName,
                         item.originDevice, item.originAt, item.sourceLabel, item.senderAddress,
                         item.messageId);
        inner.pickAllPDFs = item.pickAllPDFs;
        inner.entityID = item.entityID;
        const int innerDepth = depth + 1;
        try {
            if (kind == StageA::FileType::email && innerDepth < 3) {
                email(inner, inner.data, display, sourceID, innerDepth, true, report, now);
            } else {
                report.entries.push_back({display, pipeline_.ingest(inner, now)});
            }
        } catch (const IntakeStopped&) {
            throw;
        } catch (const IngestError& error) {
            if (error.errorCase() != IngestError::Case::tooLarge) {
                throw IntakeStopped(error.errorCase(), report);
            }
            skip(Reason::tooLarge);
        } catch (const std::exception&) {
            // The pipeline has logged the failure itself.
            skip(Reason::failed);
        }
    }
}

} // namespace rz
