// Backing up an encrypted store: the first run over a store of many
// originals, then a run after ten new documents, which copies only those and
// hashes the backup for its manifest. By default 200 originals of about
// 50 KB (10 MB); with --full, 2,000 originals of about 500 KB (1 GB). The
// store and the backup are made under the system's temporary folder (or the
// folder given with --folder) and removed at the end.

#include "core/Preferences.h"
#include "store/BackupCopy.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How large a store to build. The average is the middle of a range, not the size of each original.
struct Size {
    int originals;
    std::size_t averageBytes;
};

// The base is 2025-03-01T09:30:00Z, the same instant the inserted rows carry as text; the minutes
// set the backups apart from it.
rz::Instant at(int minutes) {
    return rz::Instant(std::chrono::seconds(1740821400) + std::chrono::minutes(minutes));
}

// Content that does not compress, of about the average size.
std::vector<std::uint8_t> content(std::mt19937_64& random, std::size_t averageBytes) {
    // From half to one and a half times the average, both ends included: 50,000 gives 25,000 to
    // 75,000 bytes.
    std::uniform_int_distribution<std::size_t> length(averageBytes / 2, averageBytes * 3 / 2);
    std::vector<std::uint8_t> bytes(length(random));
    for (auto& byte : bytes) {
        // Keeps the low eight bits of a fresh 64-bit number for each byte.
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

// Makes the ids document-<from> up to document-<from + count - 1>. A later call has to start where
// the earlier one ended, or it would produce ids that are already in use.
void addDocuments(rz::Store& store, std::mt19937_64& random, int from, int count,
                  std::size_t averageBytes) {
    for (int i = from; i < from + count; ++i) {
        const std::string id = "document-" + std::to_string(i);
        // The original is saved first because the row records the path, hash and size that saving
        // returns. Each document has its own write, unlike a bulk filling in one transaction.
        const auto original = store.saveOriginal(content(random, averageBytes), "pdf", 2025, id);
        store.writer().write([&](rz::Connection& c) {
            c.execute("INSERT INTO document (id, entity_id, kind, origin_kind, received_at, "
                      "original_path, original_sha256, original_bytes, created_at, updated_at) "
                      "VALUES (?, 'e1', 'invoice', 'manual', '2025-03-01T09:30:00Z', ?, ?, ?, "
                      "'2025-03-01T09:30:00Z', '2025-03-01T09:30:00Z')",
                      {id, original.path, original.sha256, original.bytes});
        });
    }
}

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The casts make the counts fit %lld whatever integer type the result uses.
void report(const char* what, const rz::BackupCopy::Result& result, double took) {
    std::printf("%-28s %7.2f s  %5lld files copied of %5lld, %8.1f MB in the backup\n", what, took,
                static_cast<long long>(result.filesCopied),
                static_cast<long long>(result.filesTotal), static_cast<double>(result.bytes) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    Size size{200, 50'000};
    fs::path base = fs::temp_directory_path();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0) {
            size = {2000, 500'000};
        } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            // Steps over the path so the loop does not take it for an option. A --folder with
            // nothing after it fails the condition above and ends in the usage text.
            base = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--full] [--folder PATH]\n", argv[0]);
            return 2;
        }
    }
    std::string pattern = (base / "rz-backup-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        // Status 1 is for a folder that could not be made, 2 for wrong arguments.
        return 1;
    }
    const fs::path root = pattern;
    const rz::StoreKeyring keyring{rz::MemoryKEKStore::shared(), rz::Scrypt::Params{1024, 8, 1}};
    const rz::ThisComputer computer{"bbbbbbbbbbbbbbbbbbbbbbbb",
                                    std::make_shared<rz::MemoryPreferences>()};
    {
        const auto store = rz::Store::open(root / "store", keyring, computer, at(0));
        // The documents name entity e1, so it has to exist before the first of them.
        store->writer().write([](rz::Connection& c) {
            c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                      "VALUES ('e1', 'Bench', 'FR', 'EUR', '2025-03-01T09:30:00Z')");
        });
        // Both fillings draw from this one generator, so the ten later originals continue the
        // sequence instead of repeating the bytes of the first ones.
        std::mt19937_64 random(42);
        const auto filling = Clock::now();
        addDocuments(*store, random, 0, size.originals, size.averageBytes);
        std::printf("store of %d originals filled in %.2f s\n", size.originals, seconds(filling));

        // Beside the store's folder, not inside it, so the backup does not become part of what it
        // copies.
        fs::create_directories(root / "backups");
        rz::BackupCopy backup(*store);
        // Each run gets a later instant than the one before, and the clock covers only the backup
        // itself, not the documents added between runs.
        const auto timed = [&](const char* what, int minute) {
            const auto start = Clock::now();
            const auto result = backup.run(root / "backups", false, at(minute));
            report(what, result, seconds(start));
        };
        timed("first backup", 1);
        // Continues the numbering: with 200 originals these are document-200 to document-209.
        addDocuments(*store, random, size.originals, 10, size.averageBytes);
        timed("after 10 new documents", 2);
        // Nothing is added before this run, so it shows what a backup costs when there are no new
        // documents.
        timed("with nothing new", 3);
    }
    std::error_code ignored;
    // A failure to remove the folder is ignored, since the figures are already printed.
    fs::remove_all(root, ignored);
    return 0;
}
