/*
 * Reads a received bundle, either an unpacked folder or one or more ZIP parts, and clears away the
 * folders that copies are kept in. The Files constructor settles which form it has, and has and
 * data then branch on whether folder_ is set. Files reports trouble as a Failure or passes on the
 * underlying error, while annotations turns either into none. purge finds expired copies through
 * the time in their manifest and hands each to close, which forgets the key before it deletes the
 * folder.
 */
#include "bundle/BundleCopy.h"

#include "core/Localized.h"
#include "records/DatabaseTimestamp.h"
#include "store/Hashing.h"
#include "store/Store.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <system_error>

namespace rz {

std::string BundleCopy::Failure::description() const {
    switch (case_) {
    case Case::notABundle:
        return L("%@ isn't a Rizozazez Zudur bundle or store.", {name_},
                 "Shown when an opened file is neither a bundle nor a store; the placeholder is its name");
    case Case::tooOld:
        return L("%@ was made by a Rizozazez Zudur that couldn't open bundles yet. Ask for the "
                 "period to be handed over again.",
                 {name_}, "Shown when a bundle predates the document list; the placeholder is its name");
    case Case::partMissing:
        return L(
            "Part %lld of %lld is missing. Put every part in the same folder, then open part 1.",
            {LocalizedArgument::ungrouped(part_), static_cast<long long>(of_)},
            "Shown when a split bundle lacks a part; the placeholders are the part and the count");
    case Case::damaged:
        return L("%@ in this bundle is damaged. Ask for the bundle again.", {name_},
                 "Shown when a file inside a received bundle does not read; the placeholder is its name");
    case Case::newer:
        return L("This bundle was made with a newer Rizozazez Zudur. Update to open it.", {},
                 "Shown when a received bundle comes from a later version of the application");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a new case left without a text.
    return {};
}

std::optional<std::string> BundleCopy::Failure::errorCaseName() const {
    switch (case_) {
    case Case::notABundle:
        return "notABundle";
    case Case::tooOld:
        return "tooOld";
    case Case::partMissing:
        return "partMissing";
    case Case::damaged:
        return "damaged";
    // The one case without a name. Its errorNumber is still 4, from its place in the enum, so
    // reordering the enum changes the numbers.
    case Case::newer:
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// A whole number of ASCII digits, or none.
std::optional<std::int64_t> copyWholeNumber(const std::string& digits) {
    // At most six digits keeps n below 1,000,000, so the sum below cannot overflow. A sign or a
    // space is no digit and gives none.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    std::int64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// A part's name without its ending, "<base>_part<i>of<count>", split into its
// base and its count; none for any other name.
struct PartName {
    std::string base;
    std::string count;
};

// For "june_part2of3" the marker is found at 4, the index "2" is at 9, "of" at 10 and the count
// "3" at 12, which gives base "june" and count "3". The index must be there but is not returned,
// since the caller looks for every part anyway.
std::optional<PartName> splitPartName(const std::string& stem) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // The last "_part" counts, so a base that holds the same text itself stays whole.
    const auto at = stem.rfind("_part");
    if (at == std::string::npos) return std::nullopt;
    std::size_t i = at + 5;
    const std::size_t indexStart = i;
    while (i < stem.size() && isDigit(stem[i])) ++i;
    if (i == indexStart || stem.compare(i, 2, "of") != 0) return std::nullopt;
    i += 2;
    const std::size_t countStart = i;
    while (i < stem.size() && isDigit(stem[i])) ++i;
    // The count must end the stem: "june_part1of3 (1)" is not a part name and is opened as a
    // single file.
    if (i == countStart || i != stem.size()) return std::nullopt;
    return PartName{stem.substr(0, at), stem.substr(countStart)};
}

// Holds the whole file in memory. A file that cannot be opened throws filesystem_error, which
// callers here that need an answer instead catch as std::exception.
std::vector<std::uint8_t> copyReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::filesystem::filesystem_error("cannot read", file,
                                                std::make_error_code(std::errc::io_error));
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::filesystem::filesystem_error("cannot read", file,
                                                std::make_error_code(std::errc::io_error));
    }
    return bytes;
}

} // namespace

BundleCopy::Files::Files(const std::filesystem::path& bundle) {
    // Kept for the error texts: a failure names the file the user opened, even when another part
    // is the one that does not open.
    const std::string openedName = bundle.filename().string();
    std::error_code error;
    const auto status = std::filesystem::status(bundle, error);
    if (error || !std::filesystem::exists(status)) {
        throw Failure::notABundle(openedName);
    }
    if (std::filesystem::is_directory(status)) {
        folder_ = bundle;
        try {
            // A folder without a readable documents.json still opens, but with an empty identity;
            // a caller that names a copy by it must expect that.
            identity_ = Hashing::sha256Hex(copyReadFile(bundle / "documents.json"));
        } catch (const std::exception&) {
            identity_.clear();
        }
        return;
    }
    // A bundle is a single file unless its name proves otherwise; only then is this list replaced
    // by the full set of parts.
    std::vector<std::filesystem::path> parts{bundle};
    const std::string stem = bundle.stem().string();
    if (const auto name = splitPartName(stem)) {
        const auto count = copyWholeNumber(name->count);
        // A count outside 2 to 999 is not taken as a split bundle, so "june_part1of1.zip" is
        // opened alone, under its own name.
        if (count && *count >= 2 && *count <= 999) {
            parts.clear();
            // Names are rebuilt from 1 upwards, whichever part was opened. With
            // "june_part2of3.zip" opened and part 3 absent, parts 1 and 2 are found and
            // partMissing(3, 3) is thrown before any ZIP is read.
            for (std::int64_t i = 1; i <= *count; ++i) {
                const auto part = bundle.parent_path() / (name->base + "_part" + std::to_string(i) +
                                                          "of" + std::to_string(*count) + ".zip");
                if (!std::filesystem::exists(part, error)) {
                    throw Failure::partMissing(i, *count);
                }
                parts.push_back(part);
            }
        }
    }
    for (const auto& part : parts) {
        try {
            zips_.push_back(ZipReader::open(part));
        } catch (const std::exception&) {
            throw Failure::notABundle(openedName);
        }
    }
    // Hashing part 1, not the opened file, gives the same identity from whichever part the user
    // picked. It stands outside the try, so its errors are not turned into notABundle.
    identity_ = Hashing::sha256Hex(parts.front());
}

bool BundleCopy::Files::has(std::string_view name) const {
    if (folder_) {
        // Any ".." counts, even inside a name such as "a..b". Here it means not present, while
        // data throws damaged for the same name.
        if (name.find("..") != std::string_view::npos) return false;
        std::error_code error;
        return std::filesystem::exists(*folder_ / std::filesystem::path(name), error);
    }
    // Parts are asked in order and the first one that lists the name decides, both here and in
    // data.
    for (const ZipReader& zip : zips_) {
        if (zip.entry(name)) return true;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> BundleCopy::Files::data(std::string_view name) const {
    if (folder_) {
        // A listed path comes from outside: it must stay inside the folder.
        const auto base = std::filesystem::weakly_canonical(*folder_);
        // Joining an absolute name drops the base altogether, so the result has to be compared
        // with the base afterwards.
        const auto candidate = (base / std::filesystem::path(name)).lexically_normal();
        // The closing slash matters: without it, a base of "/tmp/june" would also accept
        // "/tmp/june2/x.pdf".
        const std::string prefix = base.string() + "/";
        if (name.find("..") != std::string_view::npos || !candidate.string().starts_with(prefix)) {
            throw Failure::damaged(std::string(name));
        }
        std::error_code error;
        // An absent file or a folder of that name gives none, which callers can tell apart from
        // damaged.
        if (!std::filesystem::is_regular_file(candidate, error)) {
            return std::nullopt;
        }
        return copyReadFile(candidate);
    }
    for (const ZipReader& zip : zips_) {
        if (zip.entry(name)) {
            try {
                return zip.data(name);
            } catch (const std::exception&) {
                // The entry is listed but does not read. The search stops here rather than trying
                // a later part.
                throw Failure::damaged(std::string(name));
            }
        }
    }
    return std::nullopt;
}

bool BundleCopy::isBundle(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return false;
    if (std::filesystem::is_directory(status)) {
        // manifest.json marks a store, so this test comes first and wins even when documents.json
        // lies beside it.
        if (std::filesystem::exists(path / "manifest.json", error)) return false;
        return std::filesystem::exists(path / "documents.json", error) ||
               std::filesystem::exists(path / "cover-sheet.pdf", error);
    }
    // A file is judged by its ending alone and is not opened, so a true answer does not mean that
    // Files will accept it. A folder named "x.zip" has already been judged by its contents above.
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".zip";
}

std::optional<std::vector<std::uint8_t>> BundleCopy::annotations(const std::filesystem::path& bundle) {
    try {
        const Files files(bundle);
        // Notes count only beside one of the files that mark a bundle; an annotations.json in some
        // other archive is ignored. The Files constructor has run by now, so a split bundle with a
        // part missing gives none as well.
        if (!files.has("documents.json") && !files.has("cover-sheet.pdf")) {
            return std::nullopt;
        }
        return files.data("annotations.json");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void BundleCopy::close(const std::filesystem::path& copy, const StoreKeyring& keyring) {
    std::error_code error;
    // symlink_status looks at the path itself, so a link whose target is gone still goes on to be
    // removed, and a path with nothing there returns before any key is touched.
    if (!std::filesystem::exists(std::filesystem::symlink_status(copy, error))) return;
    Store::forgetKey(copy, keyring);
    // Only what removal needs: owner access on folders and files, never
    // through a link, never wider than the owner.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(copy, error))) {
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
        // The iterator enters a folder only when it is incremented, so the body gives a folder
        // owner access just before it is read. Failures on one item go to itemError and do not end
        // the walk.
        for (auto it = std::filesystem::recursive_directory_iterator(copy, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::error_code itemError;
            const auto status = it->symlink_status(itemError);
            if (itemError || std::filesystem::is_symlink(status)) continue;
            if (std::filesystem::is_directory(status)) {
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, itemError);
            } else {
                std::filesystem::permissions(
                    it->path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                    std::filesystem::perm_options::replace, itemError);
            }
        }
    }
    // Runs even if the walk stopped early, and removes whatever it can. When copy is itself a
    // link, only the link goes.
    std::filesystem::remove_all(copy, error);
}

std::int64_t BundleCopy::purge(const std::filesystem::path& root, const StoreKeyring& keyring,
                               Instant now, std::int64_t days) {
    std::error_code error;
    // The children are listed before any is closed, because deleting entries under a running
    // directory_iterator leaves what it visits next unspecified.
    std::vector<std::filesystem::path> children;
    for (auto it = std::filesystem::directory_iterator(root, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        children.push_back(it->path());
    }
    // A root that is absent or cannot be listed to the end removes nothing.
    if (error) return 0;
    std::int64_t removed = 0;
    for (const auto& child : children) {
        std::optional<Instant> openedAt;
        try {
            const auto bytes = copyReadFile(child / "manifest.json");
            const auto manifest = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
            // Each test guards the next: operator[] on a const JSON object must not be given an
            // absent key. Text that does not parse yields a discarded value, which fails
            // is_object.
            if (manifest.is_object() && manifest.contains("bundle") && manifest["bundle"].is_object() &&
                manifest["bundle"].contains("openedAt") && manifest["bundle"]["openedAt"].is_string()) {
                openedAt = DatabaseTimestamp::fromText(manifest["bundle"]["openedAt"].get<std::string>());
            }
        } catch (const std::exception&) {
            openedAt.reset();
        }
        // A child without a readable opening time is kept, so stray files and unrelated folders
        // under the root are left alone.
        if (!openedAt) continue;
        // The comparison is strict. With days at 30 the limit is 2,592,000 seconds, and a copy
        // opened exactly that long ago stays.
        if (now - *openedAt > std::chrono::seconds(days * 86'400)) {
            close(child, keyring);
            ++removed;
        }
    }
    return removed;
}

} // namespace rz
