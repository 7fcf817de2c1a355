/*
 * Settles how a bundle is named, split and listed before its files are written.
 * BundleBuilder::prepare passes partNumbers the byte sizes of the originals in order, with the
 * limit from splitLimit, then gives manifest the resulting map from path in the bundle to part
 * number. The functions keep no state between calls, and only baseName looks at the destination
 * folder.
 */
#include "bundle/BundleBuilder.h"

#include "export/ExportPreset.h"
#include "ledger/BundleNaming.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <system_error>

namespace rz {

std::string BundleBuilder::stamp(Instant instant, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    // The POSIX locale keeps the digits and calendar of a stamp the same whatever language the
    // computer is set to.
    icu::SimpleDateFormat format(icu::UnicodeString("yyyyMMdd-HHmm"), icu::Locale("en_US_POSIX"),
                                 status);
    std::unique_ptr<icu::TimeZone> zone(
        timeZone.empty() ? icu::TimeZone::createDefault()
                         : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(
                               timeZone.data(), static_cast<std::int32_t>(timeZone.size())))));
    // The format takes ownership of the zone, hence the release.
    format.adoptTimeZone(zone.release());
    // Whole minutes: a stamp never rounds into the next minute.
    const auto milliseconds = std::chrono::floor<std::chrono::minutes>(instant).time_since_epoch();
    icu::UnicodeString text;
    // The floored value still counts minutes, while a UDate counts milliseconds since the epoch,
    // so it is converted here. An instant at 14:37:59 is stamped 1437.
    format.format(static_cast<UDate>(
                      std::chrono::duration_cast<std::chrono::milliseconds>(milliseconds).count()),
                  text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::string BundleBuilder::csvField(std::string_view text) {
    // A lone carriage return is quoted too: readers that take it as a line
    // break would otherwise split the line.
    if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
        return std::string(text);
    }
    return csvQuoted(text);
}

namespace {

std::string manifestOriginalName(const DocumentRecord& document) {
    if (!document.originPath) {
        return {};
    }
    const std::string& path = *document.originPath;
    // "/home/scans/may.pdf" gives "may.pdf"; a path with no slash is used whole.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<std::uint8_t> BundleBuilder::manifest(std::span<const ManifestEntry> entries,
                                                  const std::map<std::string, std::int64_t>& partOf) {
    std::string text = "file_name,original_name,document_id,sha256,bytes,pages,ledger_no,part,profile\r\n";
    for (const ManifestEntry& entry : entries) {
        // Parts are looked up by the entry's path in the bundle, so partOf must be keyed by the
        // same text; an entry without one gets an empty column.
        const auto part = partOf.find(entry.name);
        // The order must match the header line above, column for column.
        const std::string fields[] = {
            entry.name,
            manifestOriginalName(entry.document),
            entry.document.id,
            entry.sha256,
            std::to_string(entry.bytes),
            entry.document.pageCount ? std::to_string(*entry.document.pageCount) : std::string(),
            entry.document.ledgerNo.value_or(std::string()),
            part == partOf.end() ? std::string() : std::to_string(part->second),
            entry.profile.value_or(std::string()),
        };
        bool first = true;
        for (const std::string& field : fields) {
            if (!first) {
                text += ',';
            }
            first = false;
            text += csvField(field);
        }
        text += "\r\n";
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::int64_t BundleBuilder::splitLimit(const BundleOptions& options) {
    // An explicit byte count wins over the preset, whose megabytes are decimal: 25 becomes
    // 25,000,000 bytes.
    if (options.splitBytes) {
        return *options.splitBytes;
    }
    if (options.preset.splitMB) {
        return *options.preset.splitMB * 1'000'000;
    }
    return defaultSplitBytes;
}

std::vector<std::int64_t> BundleBuilder::partNumbers(std::span<const std::int64_t> sizes,
                                                     std::int64_t limit) {
    std::vector<std::int64_t> parts;
    parts.reserve(sizes.size());
    std::int64_t part = 1;
    // Each part's count starts at a reserve rather than zero, so the reserve uses up some of the
    // limit. With both reserves at zero, sizes 60, 50 and 30 under a limit of 100 would give parts
    // 1, 2 and 2. The order is kept, and a size above the limit is still placed.
    std::int64_t running = firstPartReserve;
    for (const std::int64_t size : sizes) {
        // A part only closes once its originals passed the reserve's worth,
        // so a large first original never leaves a part with no original.
        if (running > firstPartReserve && running + size > limit) {
            ++part;
            running = laterPartReserve;
        }
        running += size;
        parts.push_back(part);
    }
    return parts;
}

std::string BundleBuilder::folderSlug(std::string_view businessName) {
    std::string slug = BundleNaming::vendorSlug(businessName);
    std::erase(slug, '-');
    return slug;
}

std::string BundleBuilder::partFileName(std::string_view base, std::int64_t part,
                                        std::int64_t partCount) {
    // One part gives "base.zip"; the second of three gives "base_part2of3.zip". baseName spells
    // out the same patterns to look for taken names, so the two must change together.
    if (partCount == 1) {
        return std::string(base) + ".zip";
    }
    return std::string(base) + "_part" + std::to_string(part) + "of" + std::to_string(partCount) +
           ".zip";
}

std::string BundleBuilder::baseName(std::string_view slug, std::string_view label,
                                    std::string_view stampText,
                                    const std::filesystem::path& destination,
                                    std::int64_t partCount, std::string_view bundleId) {
    std::string base = "RizozazezRezir_" + std::string(slug) + "_" + std::string(label) + "_" +
                       std::string(stampText);
    // With an error code, a failed lookup counts as not taken instead of throwing.
    std::error_code error;
    const bool taken =
        std::filesystem::exists(destination / (base + ".zip"), error) ||
        std::filesystem::exists(destination / (base + "_part1of" + std::to_string(partCount) + ".zip"),
                                error);
    if (taken) {
        // The last four characters of the bundle id tell the names apart; a shorter id is used
        // whole.
        base += "-" + std::string(bundleId.substr(bundleId.size() >= 4 ? bundleId.size() - 4 : 0));
    }
    return base;
}

} // namespace rz
