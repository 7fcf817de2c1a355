// Export formats at hand-over size: a ZIP of 1,000 documents (about 500 MB,
// half of them already compressed, as PDFs and photos are, half text-like)
// written by our writer with DEFLATE asked for every entry, beside `zip -r`
// (Info-ZIP, default level) on the same files in the same run; then a
// workbook of 50,000 ledger rows of 35 columns. Wall-clock time, best of three.
// The goals: the ZIP at most 1.2 times `zip -r`'s time.

#include "export/LedgerColumn.h"
#include "export/XLSXWriter.h"
#include "export/ZipWriter.h"
#include "store/FileBytes.h"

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

constexpr int documents = 1000;
constexpr std::size_t documentBytes = 500'000;

// Runs `work` three times and keeps the fastest, which leaves out runs slowed by other activity or
// by files not yet in the system's cache. The work must therefore be repeatable, replacing its own
// earlier output.
double bestSeconds(const std::function<void()>& work) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void makeDocuments(const std::filesystem::path& folder) {
    // The fixed seed gives the same bytes in every run, so results can be compared between runs.
    std::mt19937_64 random(2026);
    const std::vector<std::string> words{"invoice",    "total", "VAT",       "EUR",
                                         "12.50",      "Paris", "payment",   "due",
                                         "2026-10-05", "net",   "consulting"};
    std::filesystem::create_directories(folder);
    for (int i = 0; i < documents; ++i) {
        std::string data;
        data.reserve(documentBytes);
        // Even indexes get random bytes, which DEFLATE can hardly shrink; odd ones get words from
        // a short list, which shrink well.
        if (i % 2 == 0) {
            while (data.size() < documentBytes) {
                const std::uint64_t x = random();
                data.append(reinterpret_cast<const char*>(&x), sizeof x);
            }
        } else {
            while (data.size() < documentBytes) {
                data += words[random() % words.size()];
                data += random() % 9 == 0 ? '\n' : ' ';
            }
        }
        // The last word may run past the size, so the excess is cut. The random half lands on it
        // exactly: 62,500 values of 8 bytes.
        data.resize(documentBytes);
        char name[64];
        // Index 40 gives "0041_Vendor-3_2026-10-05.pdf". The padding to four digits makes sorting
        // by name the same as sorting by number, up to 1000.
        std::snprintf(name, sizeof name, "%04d_Vendor-%d_2026-10-05.pdf", i + 1, i % 37);
        std::ofstream(folder / name, std::ios::binary)
            .write(data.data(), static_cast<std::streamsize>(data.size()));
    }
}

void zipBench(const std::filesystem::path& root);
void workbookBench();

} // namespace

int main(int argc, char** argv) {
    // "xlsx" as the argument times the workbook alone.
    const bool workbookOnly = argc > 1 && std::string(argv[1]) == "xlsx";
    const auto root = std::filesystem::temp_directory_path() / "rz-export-bench";
    if (!workbookOnly) {
        zipBench(root);
    }
    workbookBench();
    return 0;
}

namespace {

void zipBench(const std::filesystem::path& root) {
    // The folder has a fixed name, so leftovers of an interrupted run are cleared before the files
    // are made and listed.
    std::filesystem::remove_all(root);
    const auto originals = root / "originals";
    makeDocuments(originals);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(originals)) {
        files.push_back(entry.path());
    }
    // A directory is listed in no particular order; sorting fixes the order of the entries.
    std::sort(files.begin(), files.end());

    // Reading the files is part of the timed work, because `zip -r` has to read them too.
    const double ours = bestSeconds([&] {
        rz::FileZipOutput output(root / "ours.zip");
        rz::ZipWriter writer(output, std::chrono::time_point_cast<std::chrono::nanoseconds>(
                                         std::chrono::system_clock::now()));
        for (const auto& file : files) {
            const auto data = rz::readFileBytes(file);
            // The "originals/" prefix gives the entries the same names that `zip -r` stores when
            // run from the root folder.
            writer.add("originals/" + file.filename().string(), data,
                       rz::ZipWriter::Method::deflate);
        }
        writer.finish();
        output.close();
    });
    // An existing archive would be updated by zip instead of written anew, so it is deleted before
    // each of the three runs.
    const std::string zipCommand =
        "cd '" + root.string() + "' && rm -f theirs.zip && zip -r -q theirs.zip originals";
    const double theirs = bestSeconds([&] {
        // Any failure, a missing zip program included, ends the run, since the time of a failed
        // command would make the ratio meaningless.
        if (std::system(zipCommand.c_str()) != 0) {
            std::fprintf(stderr, "zip -r failed\n");
            std::exit(1);
        }
    });
    std::printf("ZIP of %d documents (%.0f MB): ours %.2f s (%.0f MB), zip -r %.2f s (%.0f MB), "
                "ratio %.2f (goal <= 1.20)\n",
                documents, documents * documentBytes / 1e6, ours,
                std::filesystem::file_size(root / "ours.zip") / 1e6, theirs,
                std::filesystem::file_size(root / "theirs.zip") / 1e6, ours / theirs);
    std::filesystem::remove_all(root);
}

void workbookBench() {

    std::vector<std::string> headers;
    // Headers and cells both follow the order of allCases, which keeps each value under its own
    // column.
    for (rz::LedgerColumn column : rz::allCases<rz::LedgerColumn>()) {
        headers.emplace_back(rz::toRaw(column));
    }
    rz::XLSXSheet sheet("Ledger", headers);
    using Cell = rz::XLSXSheet::Cell;
    for (int r = 0; r < 50'000; ++r) {
        std::vector<Cell> row;
        for (rz::LedgerColumn column : rz::allCases<rz::LedgerColumn>()) {
            if (rz::isAmount(column)) {
                // The amounts repeat every 9973 rows: row 10,000 gets "27.50".
                row.push_back(Cell::number(std::to_string(r % 9973) + ".50", 2));
            } else if (rz::isDate(column)) {
                row.push_back(Cell::date(*rz::LocalDate::fromIso("2026-10-05")));
            } else {
                // The row number makes the text differ from row to row. The sample has a two-byte
                // UTF-8 letter and an ampersand, which XML needs escaped.
                row.push_back(Cell::text("Caf\xC3\xA9 & fils " + std::to_string(r)));
            }
        }
        sheet.rows.push_back(std::move(row));
    }
    std::size_t bytes = 0;
    // The sheet is built beforehand, so only turning it into a file's bytes is timed.
    const double xlsx = bestSeconds([&] {
        bytes =
            rz::XLSXWriter::data({sheet}, std::chrono::time_point_cast<std::chrono::nanoseconds>(
                                              std::chrono::system_clock::now()))
                .size();
    });
    std::printf("XLSX of 50,000 ledger rows: %.2f s, %.1f MB\n", xlsx, bytes / 1e6);
}

} // namespace
