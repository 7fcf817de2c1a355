// Handing a month over at its usual size: a bundle of 1,000 documents (250 KB
// each by default, half already compressed as PDFs and photos are, half
// text-like) built from an encrypted store, beside `zip -r` (Info-ZIP, default
// level) of the same originals as plain files, in the same run. Wall-clock
// time, best of three. The goal: the bundle at most 1.2 times `zip -r`'s time.
// Arguments: the number of documents and the bytes of each.

#include "bundle/BundleBuilder.h"
#include "bundle/BundleResult.h"
#include "bundle/CoverSheet.h"
#include "core/Preferences.h"
#include "kdf/Scrypt.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

class BenchCover : public rz::CoverSheet {
public:
    std::vector<std::uint8_t> pdf(const rz::CoverSheetContent& content) const override {
        const std::string page = "%PDF-1.4 " + content.title;
        return std::vector<std::uint8_t>(page.begin(), page.end());
    }
};

double bestSeconds(const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        const auto start = steady_clock::now();
        work();
        best = std::min(best, duration<double>(steady_clock::now() - start).count());
    }
    return best;
}

std::vector<std::uint8_t> documentBytes(std::mt19937_64& random, int i, std::size_t size) {
    static const std::vector<std::string> words{"invoice", "total", "VAT", "EUR", "12.50", "Paris",
                                                "payment", "due", "2026-10-05", "net", "consulting"};
    std::string data;
    data.reserve(size + 16);
    if (i % 2 == 0) {
        while (data.size() < size) {
            const std::uint64_t x = random();
            data.append(reinterpret_cast<const char*>(&x), sizeof x);
        }
    } else {
        while (data.size() < size) {
            data += words[random() % words.size()];
            data += random() % 9 == 0 ? '\n' : ' ';
        }
    }
    data.resize(size);
    return {data.begin(), data.end()};
}

} // namespace

int main(int argc, char** argv) {
    const int documents = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::size_t size = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 250'000;
    const auto root = std::filesystem::temp_directory_path() / "rz-bundle-bench";
    std::filesystem::remove_all(root);
    const auto originals = root / "originals";
    std::filesystem::create_directories(originals);

    const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                   rz::Scrypt::Params::standard()};
    const rz::ThisComputer computer{"000000000000000000000000",
                                    std::make_shared<rz::MemoryPreferences>()};
    const rz::Instant made = sys_days{2026y / November / 2} + 9h;
    const auto store = rz::Store::open(root / "store", keyring, computer, made);

    std::mt19937_64 random(2026);
    store->writer().write([&](rz::Connection& c) {
        rz::Record::insert(c, rz::EntityRecord::create("biz", "Atelier Nord", std::nullopt, "FR",
                                                       rz::Currency::eur(), std::nullopt, 1,
                                                       std::nullopt, std::nullopt, made));
        rz::Record::insert(c, rz::PeriodRecord::create("oct", "biz", rz::PeriodRecord::Kind::month,
                                                       *rz::LocalDate::fromIso("2026-10-01"),
                                                       *rz::LocalDate::fromIso("2026-10-31"),
                                                       rz::PeriodRecord::Status::open, 0, 0));
    });
    for (int i = 0; i < documents; ++i) {
        const auto bytes = documentBytes(random, i, size);
        const std::string id = "doc-" + std::to_string(i + 1);
        const auto original = store->saveOriginal(bytes, "pdf", 2026, "orig-" + id);
        char ledgerNo[32];
        std::snprintf(ledgerNo, sizeof ledgerNo, "2026-10-%04d", i + 1);
        auto document = rz::DocumentRecord::create(id, "biz", rz::DocumentRecord::Kind::receipt,
                                                   rz::DocumentRecord::OriginKind::manual, made, made);
        document.status = rz::DocumentRecord::Status::approved;
        document.periodId = "oct";
        document.ledgerNo = ledgerNo;
        document.docDate = rz::LocalDate::fromIso("2026-10-05");
        document.counterpartyName = "Vendor " + std::to_string(i % 37);
        document.totalMinor = 1250 + i;
        document.originalPath = original.path;
        document.originalSha256 = original.sha256;
        store->writer().write([&](rz::Connection& c) { rz::Record::insert(c, document); });
        char name[64];
        std::snprintf(name, sizeof name, "%s_Vendor-%d_2026-10-05.pdf", ledgerNo, i % 37);
        std::ofstream(originals / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    BenchCover cover;
    rz::BundleOptions options;
    options.timeZone = "UTC";
    std::int64_t bundleBytes = 0;
    int run = 0;
    const double ours = bestSeconds([&] {
        // Each run is a new hand-over of the open period, a minute apart.
        const auto result = rz::BundleBuilder(*store, cover)
                                .build(rz::BundleScope::ofPeriod("oct"), options,
                                       made + hours(24) + minutes(++run));
        bundleBytes = result.bytes;
        store->writer().write([&](rz::Connection& c) {
            c.execute("UPDATE period SET bundle_id = NULL");
            c.execute("DELETE FROM bundle");
        });
        for (const auto& file : result.files) std::filesystem::remove(file);
    });
    const std::string zipCommand =
        "cd '" + root.string() + "' && rm -f theirs.zip && zip -r -q theirs.zip originals";
    const double theirs = bestSeconds([&] {
        if (std::system(zipCommand.c_str()) != 0) {
            std::fprintf(stderr, "zip -r failed\n");
            std::exit(1);
        }
    });
    std::printf("Bundle of %d documents (%.0f MB): ours %.2f s (%.0f MB), zip -r %.2f s (%.0f MB), "
                "ratio %.2f (goal <= 1.20)\n",
                documents, documents * static_cast<double>(size) / 1e6, ours, bundleBytes / 1e6, theirs,
                std::filesystem::file_size(root / "theirs.zip") / 1e6, ours / theirs);
    std::filesystem::remove_all(root);
    return 0;
}
