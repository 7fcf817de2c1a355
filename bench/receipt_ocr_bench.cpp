// Recognition of real till receipts, photographed or scanned at 100 to 200
// dots per inch, against the `tesseract IMAGE - -l eng+fra` command (the
// engine's languages for the receipts' country) on the same image: for every receipt of a folder
// with its truth.jsonl (company, date as printed, total), the share of the company name's words, of
// the dates and of the totals found in the engine's text and in the command's, the issue date the
// extractor reads from the engine's text, and the processor time of each (the engine's both on its
// reading threads and in the whole process, where libvips decodes and resizes on threads of its
// own), with the ratio of the engine's whole process to the commands'. Goals: the engine's shares
// at least the command's, and its time within 1.05 times the command's.
//
//   receipt_ocr_bench [--corpus DIR] [--workers N] [--limit N] [--verbose]
//                     [--no-command] [--no-extract] [--dump FILE]...
//
// --no-command leaves the command out and --no-extract the extractor, so
// that a run with both, on one worker, reads the receipts and nothing else:
// a process to time whole beside `tesseract LIST - -l eng+fra` reading the
// same images listed in a file.
//
// DIR defaults to ../shared/corpus/receipts (run from the project's root).

#include "core/NumberText.h"
#include "extract/Extractor.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Truth {
    std::string file;
    std::string company;
    std::string date;
    std::string total;
};

struct Found {
    int words = 0;
    int wordsFound = 0;
    bool date = false;
    bool total = false;
    double cpu = 0;
};

struct Outcome {
    Found engine;
    Found command;
    std::string readDate;
    std::optional<std::string> trueDate;
    // The extractor's processor time, which the process's is counted without.
    double extracting = 0;
};

// The processor time of every thread of this process so far, the threads
// libvips starts for decoding and resizing a picture among them, and not
// that of the commands it waited for.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The runs of letters and digits of a text, upper-cased.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : upper(text) + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The text upper-cased with each run of white space made one space.
std::string oneSpaced(const std::string& text) {
    std::string kept;
    for (const char c : upper(text)) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            kept += c;
        } else if (!kept.empty() && kept.back() != ' ') {
            kept += ' ';
        }
    }
    return kept;
}

// Whether `needle` stands in `hay` with no digit glued to either end.
bool containsNumber(const std::string& hay, const std::string& needle) {
    if (needle.empty()) {
        return false;
    }
    for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
        const bool before = at > 0 && std::isdigit(static_cast<unsigned char>(hay[at - 1]));
        const auto end = at + needle.size();
        const bool after = end < hay.size() && std::isdigit(static_cast<unsigned char>(hay[end]));
        if (!before && !after) {
            return true;
        }
    }
    return false;
}

Found score(const Truth& truth, const std::string& text) {
    Found found;
    const auto words = wordsOf(text);
    const std::set<std::string> present(words.begin(), words.end());
    for (const auto& word : wordsOf(truth.company)) {
        // Single letters ("M" of "(M)") are found anywhere.
        if (word.size() < 2) {
            continue;
        }
        ++found.words;
        found.wordsFound += present.contains(word) ? 1 : 0;
    }
    const std::string flat = oneSpaced(text);
    found.date = containsNumber(flat, oneSpaced(truth.date));
    found.total = containsNumber(flat, oneSpaced(truth.total));
    return found;
}

// The truth's date as printed ("25/09/2017", "18-03-18", "12 MAR 2018",
// "05-AUG-2017", "20180304") as yyyy-mm-dd: day first unless that gives no
// day. Read here on its own rules, not the engine's.
std::optional<std::string> isoOf(const std::string& printed) {
    static const std::regex numeric(R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})\s*$)");
    static const std::regex named(R"(^\s*(\d{1,2})[\s/-]+([A-Za-z]{3,9})[\s/-]+(\d{4})\s*$)");
    static const std::regex eight(R"(^\s*(\d{8})\s*$)");
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    int day = 0;
    int month = 0;
    int year = 0;
    std::smatch m;
    if (std::regex_match(printed, m, numeric)) {
        day = std::stoi(m[1]);
        month = std::stoi(m[2]);
        year = std::stoi(m[3]);
        if (month > 12) {
            std::swap(day, month);
        }
    } else if (std::regex_match(printed, m, named)) {
        day = std::stoi(m[1]);
        const std::string name = upper(m[2]).substr(0, 3);
        for (int i = 0; i < 12; ++i) {
            month = name == months[i] ? i + 1 : month;
        }
        year = std::stoi(m[3]);
    } else if (std::regex_match(printed, m, eight)) {
        const std::string digits = m[1];
        if (digits.starts_with("19") || digits.starts_with("20")) {
            year = std::stoi(digits.substr(0, 4));
            month = std::stoi(digits.substr(4, 2));
            day = std::stoi(digits.substr(6, 2));
        } else {
            day = std::stoi(digits.substr(0, 2));
            month = std::stoi(digits.substr(2, 2));
            year = std::stoi(digits.substr(4, 4));
        }
    }
    if (year < 100) {
        year += 2000;
    }
    const auto date = rz::LocalDate::make(year, month, day);
    return date ? std::optional(date->iso()) : std::nullopt;
}

// The Tesseract names of the languages the engine reads the receipts in
// (languagesForCountry("MY"): English and French), so that both read alike.
constexpr const char* commandLanguages = "eng+fra";

// The command's output and the processor time it took.
std::pair<std::string, double> runCommand(const fs::path& image) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string path = image.string();
    std::vector<char*> argv = {
        const_cast<char*>("tesseract"), const_cast<char*>(path.c_str()),     const_cast<char*>("-"),
        const_cast<char*>("-l"),        const_cast<char*>(commandLanguages), nullptr};
    // One thread, as the engine reads each page on one.
    std::vector<std::string> variables = {"OMP_THREAD_LIMIT=1"};
    for (char** e = environ; *e != nullptr; ++e) {
        if (!std::string_view(*e).starts_with("OMP_THREAD_LIMIT=")) {
            variables.emplace_back(*e);
        }
    }
    std::vector<char*> env;
    for (auto& variable : variables) {
        env.push_back(variable.data());
    }
    env.push_back(nullptr);
    pid_t child = 0;
    const bool started =
        posix_spawnp(&child, "tesseract", &actions, nullptr, argv.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    double cpu = 0;
    if (started) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    } else {
        std::cerr << "the tesseract command could not be started\n";
    }
    return {output, cpu};
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Options {
    fs::path corpus = "../shared/corpus/receipts";
    unsigned workers = 4;
    std::size_t limit = 0;
    bool verbose = false;
    bool command = true;
    bool extract = true;
    // Receipts whose texts are printed, read alone.
    std::set<std::string> dump;
};

double share(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--corpus" && i + 1 < argc) {
            options.corpus = argv[++i];
        } else if (arg == "--workers" && i + 1 < argc) {
            options.workers = static_cast<unsigned>(std::max(1, std::stoi(argv[++i])));
        } else if (arg == "--limit" && i + 1 < argc) {
            options.limit = static_cast<std::size_t>(std::max(0, std::stoi(argv[++i])));
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--dump" && i + 1 < argc) {
            options.dump.insert(argv[++i]);
        } else if (arg == "--no-command") {
            options.command = false;
        } else if (arg == "--no-extract") {
            options.extract = false;
        } else {
            std::cerr << "usage: receipt_ocr_bench [--corpus DIR] [--workers N] [--limit N] "
                         "[--verbose] [--no-command] [--no-extract] [--dump FILE]...\n";
            return 2;
        }
    }
    std::ifstream truthFile(options.corpus / "truth.jsonl");
    if (!truthFile) {
        std::cerr << "no truth.jsonl in " << options.corpus << "\n";
        return 1;
    }
    std::vector<Truth> truths;
    for (std::string line; std::getline(truthFile, line);) {
        if (line.empty()) {
            continue;
        }
        const auto json = nlohmann::json::parse(line);
        truths.push_back({json.value("file", ""), json.value("company", ""), json.value("date", ""),
                          json.value("total", "")});
    }
    if (!options.dump.empty()) {
        std::erase_if(truths,
                      [&](const Truth& truth) { return !options.dump.contains(truth.file); });
    }
    if (options.limit > 0 && truths.size() > options.limit) {
        truths.resize(options.limit);
    }

    // A business of the receipts' country reads them in that country's
    // languages.
    const auto languages = rz::TextReader::languagesForCountry("MY");
    if (languages != std::vector<std::string>{"en-US", "fr-FR"}) {
        std::cerr << "the command does not read the engine's languages\n";
    }
    const rz::ExtractionContext context("Bench Sdn Bhd", std::nullopt, "MY", std::nullopt, false,
                                        {}, {}, std::nullopt, std::nullopt,
                                        *rz::LocalDate::make(2025, 12, 31));
    const rz::Instant now =
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());

    std::vector<Outcome> outcomes(truths.size());
    std::atomic<std::size_t> next{0};
    std::mutex printing;
    const auto work = [&] {
        for (auto i = next++; i < truths.size(); i = next++) {
            const Truth& truth = truths[i];
            const fs::path image = options.corpus / truth.file;
            Outcome& outcome = outcomes[i];
            const std::string bytes = readAll(image);
            const double start = threadCpuSeconds();
            rz::TextResult result;
            try {
                result = rz::TextReader::readImage(bytes, languages, now);
            } catch (const std::exception& error) {
                const std::lock_guard lock(printing);
                std::cerr << truth.file << ": " << error.what() << "\n";
            }
            const std::string text = result.text.text();
            outcome.engine = score(truth, text);
            outcome.engine.cpu = threadCpuSeconds() - start;
            if (options.extract) {
                const double extractingFrom = threadCpuSeconds();
                const auto extraction =
                    rz::Extractor::extract(result.text, "receipt", context, std::nullopt);
                if (const auto date = extraction.value("doc_date")) {
                    outcome.readDate = date->text;
                }
                outcome.extracting = threadCpuSeconds() - extractingFrom;
            }
            outcome.trueDate = isoOf(truth.date);
            std::string commandText;
            if (options.command) {
                const auto [output, cpu] = runCommand(image);
                commandText = output;
                outcome.command = score(truth, output);
                outcome.command.cpu = cpu;
            }
            if (options.dump.contains(truth.file)) {
                const std::lock_guard lock(printing);
                std::printf("-- %s engine\n%s\n-- %s command\n%s\n", truth.file.c_str(),
                            text.c_str(), truth.file.c_str(), commandText.c_str());
            }
            if (options.verbose) {
                const std::lock_guard lock(printing);
                std::printf("%s  engine words %d/%d date %d total %d  command words %d/%d date %d "
                            "total %d  doc_date %s (truth %s) %.1fs/%.1fs\n",
                            truth.file.c_str(), outcome.engine.wordsFound, outcome.engine.words,
                            outcome.engine.date, outcome.engine.total, outcome.command.wordsFound,
                            outcome.command.words, outcome.command.date, outcome.command.total,
                            outcome.readDate.empty() ? "-" : outcome.readDate.c_str(),
                            outcome.trueDate.value_or("?").c_str(), outcome.engine.cpu,
                            outcome.command.cpu);
            }
        }
    };
    const double processFrom = processCpuSeconds();
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < options.workers; ++t) {
        threads.emplace_back(work);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    double reading = processCpuSeconds() - processFrom;
    for (const auto& outcome : outcomes) {
        reading -= outcome.extracting;
    }

    // Prints a side's row and gives its processor time over all the receipts.
    const auto summary = [&](const char* name, Found Outcome::*side) {
        int words = 0;
        int wordsFound = 0;
        int dates = 0;
        int totals = 0;
        double cpu = 0;
        for (const auto& outcome : outcomes) {
            const Found& found = outcome.*side;
            words += found.words;
            wordsFound += found.wordsFound;
            dates += found.date ? 1 : 0;
            totals += found.total ? 1 : 0;
            cpu += found.cpu;
        }
        const int all = static_cast<int>(outcomes.size());
        const auto fixed = [](double value, int decimals) {
            return rz::fixedDecimalText(value, decimals);
        };
        std::printf("%-34s %7s %7s %7s %9s %9s\n", name, fixed(share(wordsFound, words), 1).c_str(),
                    fixed(share(dates, all), 1).c_str(), fixed(share(totals, all), 1).c_str(),
                    fixed(share(wordsFound + dates + totals, words + 2 * all), 1).c_str(),
                    fixed(all > 0 ? cpu / all : 0.0, 2).c_str());
        return cpu;
    };
    std::printf("%zu receipts of %s\n", outcomes.size(), options.corpus.c_str());
    std::printf("%-34s %7s %7s %7s %9s %9s\n", "% of the truth found in the text", "company",
                "date", "total", "all", "cpu s/rcpt");
    summary("engine (readImage)", &Outcome::engine);
    // The reading threads' time leaves out what libvips's own threads did
    // for them; the whole process's is the figure to set beside the
    // command's.
    std::printf("%-34s %35s %9s\n", "engine, the whole process", "",
                rz::fixedDecimalText(outcomes.empty() ? 0.0
                                                      : reading / static_cast<double>(outcomes.size()),
                                     2)
                    .c_str());
    if (options.command) {
        const double commandCpu = summary("tesseract IMAGE - -l eng+fra", &Outcome::command);
        // The whole process, which reads every receipt, against one command
        // a receipt, each of which loads its language data again: the
        // command reading a list of them in one process is timed outside
        // (see above).
        std::printf("%-34s %35s %9s   (goal <= 1.05)\n", "ratio engine / command a receipt", "",
                    rz::fixedDecimalText(commandCpu > 0 ? reading / commandCpu : 0.0, 2).c_str());
    }
    int dated = 0;
    int right = 0;
    int read = 0;
    for (const auto& outcome : outcomes) {
        if (outcome.trueDate) {
            ++dated;
            right += outcome.readDate == *outcome.trueDate ? 1 : 0;
            read += outcome.readDate.empty() ? 0 : 1;
        }
    }
    std::printf("issue date read by the extractor: %d of %d right (%s %%), %d read\n", right, dated,
                rz::fixedDecimalText(share(right, dated), 1).c_str(), read);
    return 0;
}
