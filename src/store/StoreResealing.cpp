/*
 * Moves sealed files from older keys to the store's target key, and gives repair a backup file in
 * a form the store can keep. resealFiles gathers the older keys and runs resealPass, which walks
 * the paths from sealedFiles, opens and seals each file that needs it in memory, and lets swapIn
 * replace it on disk. The new bytes are written in full beside the old file before the two change
 * places, so a pass that stops midway leaves whole files under their own names. Files already
 * under the target key are recognised by their first chunk, which makes a repeated pass cheap in
 * writes.
 */
#include "store/Store.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rz {

namespace {

// Creates the file and writes all the bytes, or returns false, possibly leaving a partial file
// that swapIn then removes. O_EXCL makes an existing name an error, so nothing is overwritten, and
// mode 0600 keeps the file private while it is being filled.
bool writeNew(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    const int descriptor =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from where the last one
        // ended; an interrupted call is simply repeated.
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since a write that makes no headway would keep the loop
        // running forever.
        if (n <= 0) {
            ::close(descriptor);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result decides as well.
    return ::close(descriptor) == 0;
}

// Swaps two existing names in one atomic step, so at no moment is either name absent. Gives 0, or
// -1 with the reason in errno, which swapIn reads right after.
int exchangeFiles(const std::filesystem::path& a, const std::filesystem::path& b) {
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

} // namespace

bool Store::same(const SymmetricKey& a, const SymmetricKey& b) {
    return a == b;
}

// Lists paths relative to the store folder, such as "name/sub/a.pdf", in sorted order, so that
// passes over an unchanged store visit the files in the same sequence. It also deletes leftovers
// of swapIn, so it must not run while a swap is under way.
std::vector<std::string> Store::sealedFiles(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    for (std::string_view name : sealedFolders) {
        std::error_code error;
        // A folder that isn't there is passed over, as a store need not have all of them. The
        // resolved root is also what the relative paths below are computed from.
        const auto root = std::filesystem::canonical(folder / name, error);
        if (error) {
            continue;
        }
        std::filesystem::recursive_directory_iterator walk(root, error);
        if (error) {
            continue;
        }
        for (auto it = walk; it != std::filesystem::recursive_directory_iterator();
             it.increment(error)) {
            if (error) {
                break;
            }
            std::error_code kind;
            // is_regular_file follows links, so a link to a regular file would pass without the
            // separate is_symlink test.
            if (!it->is_regular_file(kind) || kind || it->is_symlink(kind)) {
                continue;
            }
            const std::string leafName = it->path().filename().string();
            // Such a file was left by an interrupted swapIn. It holds either a new copy not yet
            // swapped or the old content after the swap; in both cases the file under its proper
            // name is whole, so this one can go.
            if (leafName.size() >= 6 && leafName.ends_with(".rekey")) {
                std::filesystem::remove(it->path(), kind);
                continue;
            }
            if (leafName == ".DS_Store") {
                continue;
            }
            paths.push_back(std::string(name) + "/" +
                            it->path().lexically_relative(root).generic_string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Replaces the file by the new bytes and returns whether it did; on false the old file is
// unchanged. Failing to write the temporary file throws instead, which also ends a running
// resealPass.
bool Store::swapIn(std::span<const std::uint8_t> bytes, const std::filesystem::path& file) {
    // "a.pdf" gets ".a.pdf.rekey" in the same folder, which keeps the exchange within one file
    // system and lets sealedFiles recognise a leftover by its ending.
    const std::filesystem::path temporary =
        file.parent_path() / ("." + file.filename().string() + ".rekey");
    std::error_code ignored;
    // A leftover under this name would make the exclusive creation in writeNew fail.
    std::filesystem::remove(temporary, ignored);
    if (!writeNew(temporary, bytes)) {
        std::filesystem::remove(temporary, ignored);
        throw std::filesystem::filesystem_error(
            "cannot write the re-sealed file", temporary,
            std::error_code(errno ? errno : EIO, std::generic_category()));
    }
    bool swapped = false;
    // The exchange needs both names, so a file deleted in the meantime makes it fail, where a
    // plain rename would bring the file back.
    if (exchangeFiles(temporary, file) == 0) {
        // These errors mean that the file system can't exchange names. The plain rename is then
        // used, with a check beforehand that the file is still there.
        swapped = true;
    } else if ((errno == EINVAL || errno == EOPNOTSUPP) && std::filesystem::exists(file, ignored)) {
        swapped = ::rename(temporary.c_str(), file.c_str()) == 0;
    }
    // The new file came from writeNew with mode 0600, so it is made read-only like the other
    // stored files.
    if (swapped) {
        ::chmod(file.c_str(), 0444);
    }
    // After an exchange this name holds the old content, after a failure the unused new copy, and
    // after a rename nothing; none of these is needed.
    std::filesystem::remove(temporary, ignored);
    return swapped;
}

// Returns false when progress asked to stop, and true when the list was worked through or the
// store has no folder. The count is added to resealed, so the caller sets its starting value.
bool Store::resealPass(const FileCipher& fileCipher, const std::set<std::string>& skipping,
                       std::FILE* journal, std::int64_t& resealed, const Progress& progress) {
    if (!folder_) {
        return true;
    }
    const std::vector<std::string> paths = sealedFiles(*folder_);
    const auto count = static_cast<std::int64_t>(paths.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string& path = paths[static_cast<std::size_t>(i)];
        // Skipped paths bring no progress call, so the position reported can jump: with the first
        // two of five skipped, the first report is 3 of 5.
        if (skipping.contains(path)) {
            continue;
        }
        const std::filesystem::path file = *folder_ / path;
        // Stays true for files that need no work, so unsealed files and those already under the
        // target key are journaled as well.
        bool done = true;
        std::vector<std::uint8_t> bytes;
        {
            std::FILE* stream = std::fopen(file.c_str(), "rb");
            if (stream) {
                std::vector<std::uint8_t> buffer(1 << 16);
                std::size_t n = 0;
                while ((n = std::fread(buffer.data(), 1, buffer.size(), stream)) > 0) {
                    bytes.insert(bytes.end(), buffer.begin(),
                                 buffer.begin() + static_cast<long>(n));
                }
                std::fclose(stream);
            }
        }
        // The length is tested first, so the later checks see at least a full header. A file whose
        // first chunk opens with the target key is finished and isn't written again.
        if (bytes.size() >= FileCipher::headerSize && FileCipher::isSealed(bytes) &&
            !FileCipher::firstChunkOpens(bytes, fileCipher.storeKey())) {
            try {
                const std::vector<std::uint8_t> plain = fileCipher.open(bytes);
                const std::vector<std::uint8_t> sealed = fileCipher.seal(plain);
                done = swapIn(sealed, file);
                if (done) {
                    ++resealed;
                }
            } catch (const FileCipher::Failure&) {
            }
        }
        // A file whose exchangeFiles failed still lies under its old key: it is
        // neither counted nor journaled, so the next pass visits it again.
        // One write per finished file, so that a crash loses at most the line
        // being written and never the lines of files done before it.
        if (done && journal) {
            std::fprintf(journal, "%s\n", path.c_str());
            std::fflush(journal);
        }
        // Asked after the file is done and journaled, so stopping here leaves no file half
        // replaced.
        if (progress && !progress(i + 1, count)) {
            return false;
        }
    }
    return true;
}

// Returns the retired keys from the manifest, unlocked with the current key; none without a
// folder, loaded keys or an encryption section.
std::vector<SymmetricKey> Store::retiredKeys() const {
    std::optional<EncryptionManifest::Keys> loaded;
    {
        // The lock covers just the copying of the keys; the manifest is read from disk after it is
        // released.
        const std::lock_guard lock(keys_->lock);
        loaded = keys_->keys;
    }
    if (!folder_ || !loaded) {
        return {};
    }
    const Manifest manifest = StoreManifest::read(*folder_ / "manifest.json");
    if (!manifest.encryption) {
        return {};
    }
    return manifest.encryption->retiredKeys(loaded->current);
}

// Brings the files under the target key and returns how many were replaced. Without a target key
// there is nothing to seal with, and the answer is 0.
std::int64_t Store::resealFiles(const std::vector<SymmetricKey>& olderKeys) {
    const std::optional<SymmetricKey> target = keys_->target();
    if (!target) {
        return 0;
    }
    std::vector<SymmetricKey> older = olderKeys;
    {
        const std::lock_guard lock(keys_->lock);
        // While the current key differs from the target, files may still lie under the current
        // one, so it joins the keys tried for opening.
        if (!same(keys_->keys->current, *target)) {
            older.push_back(keys_->keys->current);
        }
    }
    std::int64_t resealed = 0;
    resealPass(FileCipher(*target, older), {}, nullptr, resealed, {});
    return resealed;
}

// Without retired keys the folders aren't walked at all.
std::int64_t Store::resealFilesUnderRetiredKeys() {
    const std::vector<SymmetricKey> retired = retiredKeys();
    return retired.empty() ? 0 : resealFiles(retired);
}

// Gives the plain content first and the bytes to store second. repair checks the digest on the
// first and writes the second. Failures to open or seal go to the caller, before repair has
// changed anything.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>
Store::adoptingBackupFile(std::span<const std::uint8_t> bytes) const {
    const std::optional<FileCipher> storeCipher = cipher();
    // A store without a cipher keeps files as they are, so both halves are the same bytes.
    if (!storeCipher) {
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        return {copy, copy};
    }
    // Already under the store's key: the bytes are kept exactly instead of being sealed anew.
    if (FileCipher::firstChunkOpens(bytes, storeCipher->storeKey())) {
        return {storeCipher->open(bytes), std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
    }
    // The backup may date from before a key change, so the retired keys of the manifest are tried
    // along with those the cipher already knows.
    std::vector<SymmetricKey> older = storeCipher->olderKeys();
    for (const SymmetricKey& key : retiredKeys()) {
        older.push_back(key);
    }
    std::vector<std::uint8_t> plain = FileCipher(storeCipher->storeKey(), older).open(bytes);
    std::vector<std::uint8_t> sealed = storeCipher->seal(plain);
    return {std::move(plain), std::move(sealed)};
}

} // namespace rz
