// Opening an encrypted store at scale: makes a store whose database holds N
// documents (with their full-text rows), then times opening it cold (the
// database's pages dropped from the page cache first) and warm (opened again
// at once), each followed by a first read of the newest documents. Prints the
// figures; keep them for comparison when opening, the schema or the page
// codec change.
//
// Usage: store_open_bench [document count, default 100000] [store folder]

#include "core/Preferences.h"
#include "kdf/Scrypt.h"
#include "records/DocumentIndex.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

rz::Instant now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// Asks the kernel to forget the file's cached pages, so that the next open
// reads it from the disk. Needs no privileges: the pages are clean once the
// file is synced.
void dropCachedPages(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    ::fdatasync(descriptor);
    ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
    ::close(descriptor);
}

std::string documentId(std::size_t i) {
    return fmt::format("0190{:08x}-0000-7000-8000-{:012x}", i, i);
}

void fill(rz::Store& store, std::size_t documentCount) {
    store.writer().write([](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('e1', 'Bench', 'FR', 'EUR', '2025-01-01T00:00:00Z')");
    });
    constexpr std::size_t batch = 2000;
    for (std::size_t first = 0; first < documentCount; first += batch) {
        store.writer().write([&](rz::Connection& c) {
            for (std::size_t i = first; i < std::min(documentCount, first + batch); ++i) {
                const std::string id = documentId(i);
                const std::string day =
                    fmt::format("2025-{:02}-{:02}T10:00:00Z", 1 + i % 12, 1 + i % 28);
                c.execute("INSERT INTO document (id, entity_id, kind, origin_kind, received_at, "
                          "original_path, counterparty_name, doc_number, doc_date, currency, "
                          "total_minor, created_at, updated_at) VALUES (?, 'e1', 'invoice', "
                          "'attachment', ?, ?, ?, ?, ?, 'EUR', ?, ?, ?)",
                          {id, day, "originals/2025/" + id + ".pdf",
                           fmt::format("Vendor {}", i % 500), fmt::format("F-{:06}", i),
                           day.substr(0, 10), static_cast<std::int64_t>(1000 + i % 90000), day,
                           day});
                rz::DocumentIndex::write(
                    c, id,
                    {fmt::format("Vendor {}", i % 500), "Bench", fmt::format("F-{:06}", i),
                     "Facture mensuelle",
                     fmt::format("facture montant total TVA {} net à payer {} EUR", i % 20,
                                 1000 + i % 90000),
                     ""});
            }
        });
    }
}

// Opens the store and reads the 50 newest documents; returns (open, first
// read) in milliseconds.
std::pair<double, double> openOnce(const std::filesystem::path& folder,
                                   const rz::StoreKeyring& keyring,
                                   const rz::ThisComputer& computer) {
    const auto start = Clock::now();
    const auto store = rz::Store::open(folder, keyring, computer, now());
    const double opened = millisecondsSince(start);
    const auto readStart = Clock::now();
    const auto rows = store->writer().read([](rz::Connection& c) {
        return c.fetchValue<std::int64_t>(
            "SELECT count(*) FROM (SELECT id FROM document WHERE entity_id = 'e1' "
            "ORDER BY doc_date DESC LIMIT 50)");
    });
    const double read = millisecondsSince(readStart);
    if (rows.value_or(0) <= 0) {
        fmt::print("the store opened empty\n");
        std::exit(1);
    }
    return {opened, read};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t documentCount = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "rz-store-open-bench";
    std::filesystem::remove_all(folder);

    const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                   rz::Scrypt::Params::standard()};
    const rz::ThisComputer computer{"000000000000000000000000",
                                    std::make_shared<rz::MemoryPreferences>()};

    const auto fillStart = Clock::now();
    {
        const auto store = rz::Store::open(folder, keyring, computer, now());
        fill(*store, documentCount);
    }
    fmt::print("documents: {}; made in {:.1f} s; vault.sqlite {:.1f} MB\n", documentCount,
               millisecondsSince(fillStart) / 1000,
               static_cast<double>(std::filesystem::file_size(folder / "vault.sqlite")) / 1e6);

    constexpr int rounds = 5;
    std::vector<double> coldOpen, coldRead, warmOpen, warmRead;
    for (int round = 0; round < rounds; ++round) {
        dropCachedPages(folder / "vault.sqlite");
        const auto [opened, read] = openOnce(folder, keyring, computer);
        coldOpen.push_back(opened);
        coldRead.push_back(read);
    }
    openOnce(folder, keyring, computer);
    for (int round = 0; round < rounds; ++round) {
        const auto [opened, read] = openOnce(folder, keyring, computer);
        warmOpen.push_back(opened);
        warmRead.push_back(read);
    }
    fmt::print("cold: open {:.1f} ms, first read {:.1f} ms (median of {})\n", median(coldOpen),
               median(coldRead), rounds);
    fmt::print("warm: open {:.1f} ms, first read {:.1f} ms (median of {})\n", median(warmOpen),
               median(warmRead), rounds);
    std::filesystem::remove_all(folder);
    return 0;
}
