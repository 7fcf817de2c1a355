/*
 * Measures how well the intake reads scanned receipts against a list of known answers. runReceipts
 * loads the answers, feeds each image through the pipeline into a temporary store on several
 * threads, reads back what was stored and tallies it; the helpers bring names, dates and amounts
 * into comparable forms first. The threads share the results, an atomic counter and a mutex for
 * the progress output, and nothing is scored before they have all been joined. dumpReceipt takes
 * one image through reading, classification and extraction without a store and prints what came of
 * each step.
 */
#include "Receipts.h"

#include "Tally.h"
#include "core/Currency.h"
#include "core/Decimal.h"
#include "core/Preferences.h"
#include "extract/Extractor.h"
#include "intake/Classification.h"
#include "intake/Pipeline.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "kdf/Scrypt.h"
#include "ocr/Fold.h"
#include "ocr/UnicodeText.h"
#include "records/Connection.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"
#include "../support/Numbers.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace extraction_bench {
namespace {

namespace fs = std::filesystem;

// The expected answers as printed on the receipt; isoOf and plainAmount normalise them when they
// are compared.
struct Receipt {
    std::string file;
    std::string company;
    std::string date;
    std::string total;
};

// What the intake left of one receipt.
struct Stored {
    // Stays false for an ignored file, a duplicate or an error, and why then holds the reason. A
    // result that was not created counts as wrong in each tally.
    bool created = false;
    std::string why;
    std::string kind;
    std::string vendor;
    // How the vendor was found ("rule": a vendor already known, "parser": a
    // name read off this page) and the line it was read from.
    std::string vendorMethod;
    std::string vendorSource;
    // The date and the total here are the extracted field texts. The row values below come from
    // the document's own row and can be absent although the field was read.
    std::string date;
    std::string total;
    // Counted in the currency's minor units, so 29.70 with two decimals is 2970.
    std::optional<std::int64_t> rowTotal;
    std::optional<std::string> rowCurrency;
    std::optional<std::string> rowDate;
    double seconds = 0;
};

std::vector<Receipt> keys(const fs::path& folder) {
    std::vector<Receipt> receipts;
    std::ifstream in(folder / "truth.jsonl");
    for (std::string line; std::getline(in, line);) {
        // Skips blank lines, such as one at the end of the file, which the JSON parser would
        // reject with an exception.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        const auto j = nlohmann::json::parse(line);
        // A missing key becomes an empty text, but a key of another type throws, so a total must
        // be written as a string and not as a number.
        receipts.push_back({j.value("file", ""), j.value("company", ""), j.value("date", ""),
                            j.value("total", "")});
    }
    return receipts;
}

// A name as a bookkeeper compares it: folded, without what stands in
// parentheses, punctuation and the legal forms at its end ("SDN BHD").
std::string nameCore(std::string_view name) {
    // Folding comes first because the legal forms below are listed in lower case. As an example,
    // "abc trading (kl) sdn. bhd." becomes the words abc, trading, sdn and bhd, and ends as "abc
    // trading".
    std::string folded = rz::Fold::text(name);
    std::string plain;
    int depth = 0;
    // Punctuation outside ASCII ("Watson’s") is punctuation too.
    const auto* bytes = reinterpret_cast<const uint8_t*>(folded.data());
    const auto length = static_cast<int32_t>(folded.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 scalar;
        // Moves at past one whole character and sets scalar below zero for malformed UTF-8, which
        // the test further down turns into a space.
        U8_NEXT(bytes, at, length, scalar);
        if (scalar == '(') {
            ++depth;
        } else if (scalar == ')') {
            // Keeps a stray ")" from pushing the depth below zero, which would make all later text
            // count as bracketed.
            depth = std::max(0, depth - 1);
            plain += ' ';
        } else if (depth == 0) {
            if (scalar >= 0 && rz::isLetterOrNumber(scalar)) {
                // Copies the character's original bytes, so letters outside ASCII stay intact.
                plain.append(folded, static_cast<std::size_t>(start),
                             static_cast<std::size_t>(at - start));
            } else {
                plain += ' ';
            }
        }
    }
    std::vector<std::string> words;
    std::istringstream split(plain);
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    static const std::vector<std::string> forms = {
        "sdn",  "bhd",  "berhad", "plt", "ltd", "limited", "pte", "llc", "inc", "co",        "corp",
        "gmbh", "sarl", "sas",    "sa",  "bv",  "srl",     "plc", "ag",  "m",   "enterprise"};
    // Works from the end only, so a form at the front or in the middle stays. It repeats, which
    // takes off "co ltd" as well as "ltd". A name made of nothing but forms ends up empty.
    while (!words.empty() && std::find(forms.begin(), forms.end(), words.back()) != forms.end()) {
        words.pop_back();
    }
    std::string core;
    for (const std::string& word : words) {
        core += (core.empty() ? "" : " ") + word;
    }
    return core;
}

bool vendorRight(const std::string& truth, const std::string& read) {
    const std::string a = nameCore(truth);
    const std::string b = nameCore(read);
    // An empty text is found inside any other, so without this test an unread vendor would count
    // as right.
    if (a.empty() || b.empty()) {
        return false;
    }
    // Either name may hold the other, so a shortened shop name or one with a branch added still
    // counts. The match goes by characters, not by whole words.
    return a == b || a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

// Compares the first three letters, so "AUG" and "August" both give 8. Anything else gives 0,
// which isoOf then rejects as out of range.
int monthOf(std::string word) {
    static const char* names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    for (char& c : word) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (int m = 0; m < 12; ++m) {
        if (word.starts_with(names[m])) {
            return m + 1;
        }
    }
    return 0;
}

// A date as printed on a receipt ("28/12/2017", "12/28/2017", "05-AUG-2017",
// "25 MAR 2018", "20180304", "25032018") as yyyy-mm-dd; day first unless
// that cannot be.
std::string isoOf(const std::string& printed) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : printed) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            part += c;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    int day = 0;
    int month = 0;
    int year = 0;
    // Eight characters without a separator are year first if the first four make a plausible year:
    // "20180304" gives 2018-03-04. "25032018" starts with 2503, so it is read as day, month and
    // year.
    if (parts.size() == 1 && parts[0].size() == 8) {
        const std::string& d = parts[0];
        const int head = std::stoi(d.substr(0, 4));
        if (head >= 1990 && head <= 2099) {
            year = head;
            month = std::stoi(d.substr(4, 2));
            day = std::stoi(d.substr(6, 2));
        } else {
            day = std::stoi(d.substr(0, 2));
            month = std::stoi(d.substr(2, 2));
            year = std::stoi(d.substr(4, 4));
        }
    } else if (parts.size() == 3) {
        try {
            day = std::stoi(parts[0]);
            month = std::isdigit(static_cast<unsigned char>(parts[1][0])) ? std::stoi(parts[1])
                                                                          : monthOf(parts[1]);
            year = std::stoi(parts[2]);
        } catch (const std::exception&) {
            return {};
        }
        // Takes a year of two digits as one of this century: 17 becomes 2017.
        if (year < 100) {
            year += 2000;
        }
        // Day first is the assumption until it fails: "12/28/2017" gives month 28, so the two are
        // swapped to 28 December. "04/03/2018" stays 4 March.
        if (month > 12 && day <= 12) {
            std::swap(day, month);
        }
    }
    char buffer[32];
    // Also catches any other number of parts, since day, month and year are then still zero.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1990) {
        return {};
    }
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

// The truth's total as printed ("RM 29.70", "$8.20", "1,007.50") in plain
// decimals: its currency mark, spaces and thousands commas left out.
std::string plainAmount(const std::string& printed) {
    std::string plain;
    for (const char c : printed) {
        // A comma is dropped as a thousands mark and never read as a decimal sign: "1,007.50"
        // becomes "1007.50".
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
            plain += c;
        }
    }
    return plain;
}

// Only the truth is cleaned of its currency mark; the stored text has to be a readable number as
// it stands. If either side cannot be read, the answer is wrong.
bool amountRight(const std::string& truth, const std::string& read) {
    const auto a = rz::Decimal::fromText(plainAmount(truth));
    const auto b = rz::Decimal::fromText(read);
    return a && b && *a == *b;
}

// Gives an empty string if the file cannot be opened, which dumpReceipt takes as a missing
// receipt.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Stored stored(rz::Store& store, const std::string& id) {
    Stored out;
    out.created = true;
    store.writer().read([&](rz::Connection& c) {
        // Takes the newest value that has not been superseded, with the rowid deciding between
        // equal times. A field that was never read gives an empty text.
        const auto field = [&](const char* name) {
            return c
                .fetchValue<std::string>(
                    "SELECT value_text FROM field WHERE document_id = ? AND name = ? AND "
                    "superseded_by IS NULL ORDER BY created_at DESC, rowid DESC LIMIT 1",
                    {id, std::string(name)})
                .value_or("");
        };
        out.vendor = field("vendor");
        // Repeats the conditions and the order of the lookup above, so the method and the source
        // line belong to the vendor text just fetched. The two queries must be changed together.
        if (const auto row = c.fetchOne(
                "SELECT method, source_text FROM field WHERE document_id = ? AND name = 'vendor' "
                "AND superseded_by IS NULL ORDER BY created_at DESC, rowid DESC LIMIT 1",
                {id})) {
            out.vendorMethod = row->get<std::string>(0);
            out.vendorSource = row->get<std::optional<std::string>>(1).value_or("");
        }
        out.date = field("doc_date");
        out.total = field("total");
        const auto row = c.fetchOne(
            "SELECT d.kind, d.total_minor, d.currency, d.doc_date, v.name FROM document d "
            "LEFT JOIN vendor v ON v.id = d.vendor_id WHERE d.id = ?",
            {id});
        if (row) {
            out.kind = row->get<std::string>(0);
            out.rowTotal = row->get<std::optional<std::int64_t>>(1);
            out.rowCurrency = row->get<std::optional<std::string>>(2);
            out.rowDate = row->get<std::optional<std::string>>(3);
            // Falls back on the linked vendor's name only if no vendor field was stored. The LEFT
            // JOIN keeps the row of a document without a vendor.
            if (const auto vendor = row->get<std::optional<std::string>>(4);
                vendor && out.vendor.empty()) {
                out.vendor = *vendor;
            }
        }
    });
    return out;
}

} // namespace

void printReading(const rz::TextDocument& text, const rz::Extraction& extraction) {
    // The lines block by block, with their boxes and confidences, as the
    // layout grouped them.
    for (const rz::TextPage& page : text.pages) {
        for (const rz::TextBlock& block : page.blocks) {
            for (const rz::TextLine& line : block.lines) {
                using rz::bench_app::fixed;
                std::string shown = line.text;
                // Pads short lines to 60 bytes so the boxes line up; the maximum keeps longer
                // lines from being cut. Letters outside ASCII take more than one byte, so their
                // lines look shorter.
                shown.resize(std::max<std::size_t>(shown.size(), 60), ' ');
                std::cout << "  | " << shown << "  [" << fixed(line.bbox.x, 0) << ' '
                          << fixed(line.bbox.y, 0) << ' ' << fixed(line.bbox.w, 0) << ' '
                          << fixed(line.bbox.h, 0) << "] " << fixed(line.conf, 2) << '\n';
            }
            std::cout << "  +\n";
        }
    }
    for (const auto& [name, value] : extraction.fields) {
        std::cout << "  " << name << " = " << value.text << " (" << value.confidence << ", "
                  << value.source << ")\n";
    }
    for (const auto& reason : extraction.reasons) {
        std::cout << "  reason " << reason.code << " " << reason.field.value_or("") << "\n";
    }
}

bool dumpReceipt(const fs::path& folder, const std::string& file) {
    const std::string bytes = fileBytes(folder / file);
    if (bytes.empty()) {
        std::cerr << "no receipt " << (folder / file).string() << "\n";
        return false;
    }
    // The cast is needed because the tick of system_clock differs between standard libraries.
    const rz::Instant now =
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    // Read and classified as the intake reads it, for a business in Malaysia
    // that knows no vendor yet.
    const rz::TextResult result =
        rz::TextReader::readImage(bytes, rz::TextReader::languagesForCountry("MY"), now);
    const rz::Classification classified = rz::StageB::classify(result.text, result.pageCount);
    // Only a kept classification passes on its kind. An unknown one is still extracted below, as
    // an invoice, but is printed as unknown.
    const std::string kind = classified.decision == rz::Classification::Decision::kept
                                 ? classified.kind
                                 : std::string("unknown");
    const rz::ExtractionContext context("Kedai Contoh", std::nullopt, "MY", std::nullopt, true, {},
                                        {}, std::nullopt, std::nullopt,
                                        *rz::LocalDate::make(2025, 12, 31));
    const rz::Extraction extraction = rz::Extractor::extract(
        result.text, kind == "unknown" ? "invoice" : kind, context, std::nullopt);
    std::cout << "-- " << file << " kind " << kind << " (" << classified.explanation << ")\n";
    printReading(result.text, extraction);
    return true;
}

bool runReceipts(const fs::path& folder, unsigned jobs, bool show) {
    if (!fs::exists(folder / "truth.jsonl")) {
        std::cerr << "no receipts: " << (folder / "truth.jsonl").string() << " not found\n";
        return false;
    }
    const std::vector<Receipt> receipts = keys(folder);
    // The process id keeps two runs at the same time apart, and the removal clears what an earlier
    // run with the same id may have left.
    const fs::path root =
        fs::temp_directory_path() / ("rz-receipts-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                   rz::Scrypt::Params::standard()};
    const rz::ThisComputer computer{"000000000000000000000000",
                                    std::make_shared<rz::MemoryPreferences>()};
    const rz::Instant made =
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    // The receipts' buyer: a small business in Malaysia, where they were
    // printed.
    auto store = rz::Store::open(root / "store", keyring, computer, made);
    // Written before the pipeline starts, so that the business is there when the first receipt
    // comes in.
    store->writer().write([&](rz::Connection& c) {
        rz::Record::insert(c, rz::EntityRecord::create("biz", "Kedai Contoh", std::nullopt, "MY",
                                                       *rz::Currency::fromCode("MYR"), std::nullopt,
                                                       1, std::nullopt, std::nullopt, made));
    });
    const rz::Pipeline pipeline(*store);

    // Sized in advance so that it never reallocates. Each thread writes only to the index it has
    // claimed, so the entries need no lock.
    std::vector<Stored> results(receipts.size());
    std::atomic<std::size_t> next{0};
    std::mutex progress;
    std::vector<std::thread> workers;
    const auto started = std::chrono::steady_clock::now();
    // At least one worker runs, even if jobs is 0.
    for (unsigned j = 0; j < std::max(1u, jobs); ++j) {
        workers.emplace_back([&] {
            // The atomic increment hands out each index once. Threads take the next receipt when
            // they are free, so a slow image holds up only its own thread.
            for (std::size_t k = next++; k < receipts.size(); k = next++) {
                const fs::path path = folder / receipts[k].file;
                const std::string bytes = fileBytes(path);
                const auto start = std::chrono::steady_clock::now();
                try {
                    const rz::IngestOutcome outcome = pipeline.ingest(
                        rz::IngestItem(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                       receipts[k].file, rz::DocumentRecord::OriginKind::manual),
                        made);
                    if (const auto* created = outcome.asCreated()) {
                        // Replaces the whole entry, so the time has to be set after it.
                        results[k] = stored(*store, created->documentID);
                    } else {
                        results[k].why =
                            outcome.asIgnored() ? outcome.asIgnored()->reason : "duplicate";
                    }
                } catch (const std::exception& error) {
                    results[k].why = error.what();
                }
                results[k].seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const std::lock_guard lock(progress);
                std::cerr << "," << std::flush;
            }
        });
    }
    // All results must be written before they are read below; joining guarantees it.
    for (auto& worker : workers) {
        worker.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "\n";

    // Each tally gets one entry per receipt, stored or not, so all the shares have the same base.
    // The adding comes before the continue further down for that reason.
    Tally created;
    Tally vendor;
    Tally date;
    Tally total;
    Tally rowTotal;
    Tally rowTotalRight;
    Tally rowDate;
    Tally all;
    Tally asReceipt;
    Tally asUnknown;
    for (std::size_t k = 0; k < receipts.size(); ++k) {
        const Receipt& truth = receipts[k];
        const Stored& got = results[k];
        created.add(got.created);
        const bool vendorOK = got.created && vendorRight(truth.company, got.vendor);
        const std::string wantDate = isoOf(truth.date);
        // The test for an empty date keeps an unreadable truth from matching a date that was not
        // read.
        const bool dateOK = got.created && !wantDate.empty() && got.date == wantDate;
        const bool totalOK = got.created && amountRight(truth.total, got.total);
        vendor.add(vendorOK);
        date.add(dateOK);
        total.add(totalOK);
        all.add(vendorOK && dateOK && totalOK);
        asReceipt.add(got.created && got.kind == "receipt");
        asUnknown.add(got.created && got.kind == "unknown");
        rowTotal.add(got.rowTotal.has_value());
        rowDate.add(got.rowDate.has_value() && *got.rowDate == wantDate);
        bool rowRight = false;
        if (got.rowTotal) {
            const auto currency =
                got.rowCurrency ? rz::Currency::fromCode(*got.rowCurrency) : std::nullopt;
            const auto want = rz::Decimal::fromText(plainAmount(truth.total));
            try {
                // Turns the printed total into minor units before comparing: "29.70" with two
                // decimals gives 2970. Two decimals are assumed if the row has no known currency.
                // A DecimalError leaves the answer wrong.
                rowRight = want && want->timesPowerOfTen(currency ? currency->minorUnits() : 2)
                                           .roundedToInteger()
                                           .toInt64() == got.rowTotal;
            } catch (const rz::DecimalError&) {
            }
        }
        rowTotalRight.add(rowRight);
        // Prints only what went wrong; a receipt that was not stored gets one line with its
        // reason.
        if (show) {
            if (!got.created) {
                std::cout << truth.file << " not stored: " << got.why << "\n";
                continue;
            }
            if (!vendorOK) {
                std::cout << truth.file << " vendor: want \"" << truth.company << "\" read \""
                          << got.vendor << "\" (" << got.vendorMethod << " from \""
                          << got.vendorSource << "\")\n";
            }
            if (!dateOK) {
                std::cout << truth.file << " date: want " << wantDate << " (" << truth.date
                          << ") read \"" << got.date << "\"\n";
            }
            if (!totalOK) {
                std::cout << truth.file << " total: want " << truth.total << " read \"" << got.total
                          << "\"\n";
            }
            // Separates a total that was read correctly but did not reach the row from one that
            // was misread, and shows the kind and currency to help explain it.
            if (totalOK && !got.rowTotal) {
                std::cout << truth.file << " total read but not in the row (kind " << got.kind
                          << ", currency " << got.rowCurrency.value_or("none") << ")\n";
            }
        }
    }
    std::cout << "\n== receipts of " << folder.string() << ": " << receipts.size()
              << " scanned till receipts through the whole intake, " << jobs << " at a time, in "
              << static_cast<int>(seconds) << " s\n";
    std::printf("    %-28s %s\n", "stored", created.share().c_str());
    std::printf("    %-28s %s\n", "vendor read right", vendor.share().c_str());
    std::printf("    %-28s %s\n", "date read right", date.share().c_str());
    std::printf("    %-28s %s\n", "total read right", total.share().c_str());
    std::printf("    %-28s %s\n", "all three right", all.share().c_str());
    std::printf("    %-28s %s\n", "kind receipt", asReceipt.share().c_str());
    std::printf("    %-28s %s\n", "kind unknown", asUnknown.share().c_str());
    std::printf("    %-28s %s\n", "date in the row, right", rowDate.share().c_str());
    std::printf("    %-28s %s\n", "total in the row", rowTotal.share().c_str());
    std::printf("    %-28s %s\n", "total in the row, right", rowTotalRight.share().c_str());
    // Closes the store before its folder is deleted. The pipeline still refers to the store, so it
    // must not be used after this.
    store.reset();
    fs::remove_all(root);
    // Means that the run was completed, however many receipts were read wrongly.
    return true;
}

} // namespace extraction_bench
