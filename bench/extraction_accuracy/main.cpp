// Extraction accuracy: reads a generated set of realistic documents, each as a
// born-digital PDF and as a scan, through the text reader and the extractor,
// and prints the share of fields read right per field and per language, PDFs
// and scans apart, with the documents read entirely right. Beside that set it
// takes the two development sets of real paper of the shared corpus through
// the file intake, each file into a fresh store of a French business, and
// prints for each set and each of its two fixed halves the kinds, vendors,
// dates, totals and currencies right in the document row, how many rows hold
// a total at all, and how many have vendor, date and total right.
//
//   extraction_accuracy [--seed N] [--only pdf|scan|corpus] [--language xx]
//                       [--ids TEXT] [--jobs N] [--show] [--write FOLDER] [--dump ID]
//                       [--receipts FOLDER] [--paper FOLDER] [--set receipts|paper]
//                       [--results FILE] [--before FILE] [--no-corpus]
//
// --ids reads only the generated documents whose id holds TEXT ("-w");
// --show prints every wrong field (of the development sets, only those of
// their first halves); --write keeps the PDFs and PNGs made; --dump ID reads
// only that document and prints the lines read and the fields filed (a file
// name of a development set, "040.jpg" or "sfm-rcpt-01.jpg", for one of the
// real documents, read and classified as the intake reads it, with the names
// proposed for its vendor, then taken in);
// --receipts and --paper read the sets (and their truth.jsonl) from other
// folders than ../shared/corpus/receipts and ../shared/corpus/paper beside the
// project; --set takes one set alone; --results writes one line per document
// of the sets, to compare two runs; --before FILE takes such a file of an
// earlier run and prints its table beside this one's, the change in every
// column, and the first half's documents that changed.
#include "Corpus.h"
#include "Documents.h"
#include "Render.h"
#include "Tally.h"
#include "core/Decimal.h"
#include "core/Instant.h"
#include "extract/Extractor.h"
#include "extract/VendorIdentification.h"
#include "intake/Classification.h"
#include "ocr/ExLine.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace extraction_bench {
namespace {

struct Options {
    unsigned seed = 2025;
    std::string only;
    std::string language;
    unsigned jobs = 4;
    bool show = false;
    std::string write;
    // A document whose lines and fields are printed.
    std::string dump;
    // Only the generated documents whose id holds this text.
    std::string ids;
    std::string receipts = std::string(RZ_SHARED_DIR) + "/corpus/receipts";
    std::string paper = std::string(RZ_SHARED_DIR) + "/corpus/paper";
    std::string set;
    std::string results;
    std::string before;
    bool withCorpus = true;
};

std::string compact(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '.' && c != '-' && c != '\t') {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

std::string digitsOf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            out += c;
        }
    }
    return out;
}

// Whether the value read for `field` is the true one, as a bookkeeper would
// judge it: names by their normal form, amounts to the cent (a credit note's
// in size), identifiers without their spacing.
bool right(const std::string& field, const std::string& truth, const std::string& read,
           const std::string& kind) {
    // A document that prints no such value is read right when none is read.
    if (truth.empty()) {
        return read.empty();
    }
    if (read.empty()) {
        return false;
    }
    if (field == "vendor" || field == "counterparty") {
        const std::string a = rz::Extractor::normalizeVendor(truth);
        const std::string b = rz::Extractor::normalizeVendor(read);
        if (a == b) {
            return true;
        }
        // A name cut inside a word, or kept with a legal form before it
        // ("gence horizon", "sarl agence horizon"), is not the name.
        const std::string& shorter = a.size() < b.size() ? a : b;
        const std::string& longer = a.size() < b.size() ? b : a;
        const std::size_t at = (" " + longer + " ").find(" " + shorter + " ");
        if (shorter.empty() || at == std::string::npos || shorter.size() * 10 < longer.size() * 6) {
            return false;
        }
        static const std::vector<std::string> leadingForms = {
            "sarl ", "sas ", "sa ", "eurl ", "gmbh ", "srl ", "sl ", "bv ", "ltd ", "sarlau "};
        return !(at > 0 && std::any_of(leadingForms.begin(), leadingForms.end(),
                                       [&](const std::string& form) {
                                           return longer.starts_with(form) &&
                                                  longer.substr(form.size()) == shorter;
                                       }));
    }
    if (field == "vat_rate" && !rz::Decimal::fromText(truth)) {
        // A document of several rates files the word "multi".
        return truth == read;
    }
    if (field == "net" || field == "vat" || field == "total" || field == "vat_rate") {
        auto a = rz::Decimal::fromText(truth);
        auto b = rz::Decimal::fromText(read);
        if (!a || !b) {
            return false;
        }
        if (kind == "credit_note" && b->isNegative()) {
            b = -*b;
        }
        return *a == *b;
    }
    if (field == "vat_number" && truth.starts_with("ICE")) {
        return digitsOf(truth) == digitsOf(read);
    }
    if (field == "doc_number" || field == "vat_number" || field == "iban") {
        return compact(truth) == compact(read);
    }
    return truth == read;
}

struct Outcome {
    std::string id;
    std::string language;
    std::string medium;
    // A scan of a page photographed sideways or upside down.
    bool turned = false;
    std::map<std::string, std::pair<std::string, std::string>> fields; // truth, read
    std::map<std::string, bool> ok;
};

rz::ExtractionContext contextFor(const std::string& language) {
    const Business business = businessFor(language);
    std::vector<rz::Decimal> rates;
    for (const auto& rate : business.rates) {
        rates.push_back(*rz::Decimal::fromText(rate));
    }
    return rz::ExtractionContext(
        business.name, business.legalName, business.country,
        business.vatNumber.empty() ? std::nullopt : std::optional(business.vatNumber), true, rates,
        {}, std::nullopt, std::nullopt, *rz::LocalDate::make(2025, 12, 31));
}

std::string readValue(const rz::Extraction& extraction, const std::string& field) {
    if (field == "currency") {
        return extraction.currency ? std::string(extraction.currency->code()) : "";
    }
    const auto found = extraction.fields.find(field);
    return found == extraction.fields.end() ? "" : found->second.text;
}

Outcome run(const Document& document, const std::string& medium, const Options& options) {
    const std::string& reader = document.readBy.empty() ? document.language : document.readBy;
    const rz::ExtractionContext context = contextFor(reader);
    const std::vector<std::string> languages =
        rz::TextReader::languagesForCountry(businessFor(reader).country);
    const rz::Instant now =
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    rz::TextResult result;
    std::string bytes;
    {
        // Pango and cairo share their fonts between threads unsafely: one
        // drawing at a time.
        static std::mutex drawing;
        const std::lock_guard lock(drawing);
        bytes = medium == "pdf" ? pdfOf(document) : scanOf(document, document.dpi > 0     ? document.dpi
                                                      : document.seed % 2 ? 150
                                                                          : 200);
    }
    try {
        if (medium == "pdf") {
            result = rz::TextReader::readPDF(bytes, languages, false, now);
        } else {
            result = rz::TextReader::readImage(bytes, languages, now);
        }
    } catch (const std::exception& error) {
        std::cerr << document.id << " " << medium << ": " << error.what() << "\n";
    }
    if (!options.write.empty()) {
        std::ofstream(std::filesystem::path(options.write) /
                          (document.id + (medium == "pdf" ? ".pdf" : ".png")),
                      std::ios::binary)
            << bytes;
    }
    // A document that files its kind as truth is classified as the intake
    // classifies it.
    std::string kind = document.kind;
    if (document.truth.contains("kind")) {
        const rz::Classification classified = rz::StageB::classify(result.text, result.pageCount);
        kind =
            classified.decision == rz::Classification::Decision::kept ? classified.kind : "unknown";
    }
    const rz::Extraction extraction = rz::Extractor::extract(
        result.text, kind == "unknown" ? document.kind : kind, context, std::nullopt);
    if (options.dump == document.id) {
        static std::mutex printing;
        const std::lock_guard lock(printing);
        std::cout << "-- " << document.id << " " << medium << "\n";
        printReading(result.text, extraction);
    }
    Outcome outcome{document.id, document.language,
                    medium,      medium == "scan" && document.quarterTurns != 0,
                    {},          {}};
    for (const auto& [field, truth] : document.truth) {
        const std::string read = field == "kind" ? kind : readValue(extraction, field);
        outcome.fields[field] = {truth, read};
        outcome.ok[field] = right(field, truth, read, document.kind);
    }
    return outcome;
}

// `upright` keeps only the scans of pages photographed upright.
void report(const std::vector<Outcome>& outcomes, const std::string& medium, bool upright = false) {
    std::map<std::string, Tally> byField;
    std::map<std::string, Tally> byLanguage;
    Tally all;
    Tally whole;
    for (const Outcome& outcome : outcomes) {
        if (outcome.medium != medium || (upright && outcome.turned)) {
            continue;
        }
        bool everything = true;
        for (const auto& [field, ok] : outcome.ok) {
            byField[field].add(ok);
            byLanguage[outcome.language].add(ok);
            all.add(ok);
            everything = everything && ok;
        }
        whole.add(everything);
    }
    if (all.total == 0) {
        return;
    }
    std::cout << "\n== "
              << (medium == "pdf" ? "born-digital PDFs"
                  : upright       ? "scans photographed upright"
                                  : "scans")
              << ": " << all.share() << " of fields right; documents entirely right "
              << whole.share() << "\n  per field:\n";
    for (const auto& [field, tally] : byField) {
        std::printf("    %-15s %s\n", field.c_str(), tally.share().c_str());
    }
    std::cout << "  per language:\n";
    for (const auto& [language, tally] : byLanguage) {
        std::printf("    %-15s %s\n", language.c_str(), tally.share().c_str());
    }
}

} // namespace
} // namespace extraction_bench

int main(int argc, char** argv) {
    using namespace extraction_bench;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--seed") {
            options.seed = static_cast<unsigned>(std::stoul(next()));
        } else if (arg == "--only") {
            options.only = next();
        } else if (arg == "--language") {
            options.language = next();
        } else if (arg == "--jobs") {
            options.jobs = static_cast<unsigned>(std::max(1ul, std::stoul(next())));
        } else if (arg == "--dump") {
            options.dump = next();
        } else if (arg == "--ids") {
            options.ids = next();
        } else if (arg == "--receipts") {
            options.receipts = next();
        } else if (arg == "--paper") {
            options.paper = next();
        } else if (arg == "--set") {
            options.set = next();
        } else if (arg == "--results") {
            options.results = next();
        } else if (arg == "--before") {
            options.before = next();
        } else if (arg == "--no-corpus") {
            options.withCorpus = false;
        } else if (arg == "--show") {
            options.show = true;
        } else if (arg == "--write") {
            options.write = next();
            std::filesystem::create_directories(options.write);
        } else {
            std::cerr << "unknown argument " << arg << "\n";
            return 2;
        }
    }

    // Recognition runs one engine thread per document: the jobs are the threads.
    setenv("OMP_THREAD_LIMIT", "1", 0);
    // A file of a development set ("040.jpg") is dumped on its own.
    if (options.dump.find('.') != std::string::npos) {
        return dumpCorpusFile({options.receipts, options.paper}, options.dump) ? 0 : 1;
    }
    std::vector<std::pair<const Document*, std::string>> work;
    const std::vector<Document> set = documents(options.seed);
    for (const Document& document : set) {
        if (options.only == "corpus") {
            break;
        }
        if ((!options.language.empty() && document.language != options.language) ||
            (!options.ids.empty() && document.id.find(options.ids) == std::string::npos) ||
            (!options.dump.empty() && document.id != options.dump)) {
            continue;
        }
        for (const std::string medium : {"pdf", "scan"}) {
            if (options.only.empty() || options.only == medium) {
                work.emplace_back(&document, medium);
            }
        }
    }
    std::vector<Outcome> outcomes(work.size());
    std::atomic<std::size_t> next{0};
    std::mutex progress;
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < options.jobs; ++j) {
        workers.emplace_back([&] {
            for (std::size_t k = next++; k < work.size(); k = next++) {
                outcomes[k] = run(*work[k].first, work[k].second, options);
                const std::lock_guard lock(progress);
                std::cerr << "." << std::flush;
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    std::cerr << "\n";

    if (options.show) {
        for (const Outcome& outcome : outcomes) {
            for (const auto& [field, values] : outcome.fields) {
                if (!outcome.ok.at(field)) {
                    std::cout << outcome.id << " " << outcome.medium
                              << (outcome.turned ? " (turned)" : "") << " " << field << ": want \""
                              << values.first << "\" read \"" << values.second << "\"\n";
                }
            }
        }
    }
    if (!work.empty()) {
        std::cout << work.size() << " reads of " << set.size() << " generated documents (seed "
                  << options.seed << ")\n";
        report(outcomes, "pdf");
        report(outcomes, "scan");
        report(outcomes, "scan", true);
    }
    if (options.withCorpus && options.dump.empty() &&
        (options.only.empty() || options.only == "corpus") && options.language.empty()) {
        CorpusOptions corpus;
        corpus.receipts = options.set.empty() || options.set == "receipts" ? options.receipts : "";
        corpus.paper = options.set.empty() || options.set == "paper" ? options.paper : "";
        corpus.jobs = options.jobs;
        corpus.show = options.show;
        corpus.results = options.results;
        corpus.before = options.before;
        if (!runCorpus(corpus)) {
            return 1;
        }
    }
    return 0;
}
