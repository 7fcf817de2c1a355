// Recognition of real receipts, photographed or scanned, one process a
// receipt on each side, as a user takes them in one by one: receipt_ocr_one
// (a program of its own that reads the picture as the intake does, decoding,
// recognition and the searchable copy, and writes the text it read) against
// the `tesseract IMAGE - -l LANGUAGES` command on the same picture in the
// same languages, on one thread as the engine reads a page on one. Both
// load their language data in every process. The two run in turn, receipt
// by receipt, the one first on one receipt and the other on the next, so a
// machine whose speed drifts slows both alike.
//
// For each development set (the till receipts of ../shared/corpus/receipts,
// and the pictures of receipts of ../shared/corpus/paper), it prints the
// share of the seller's name's words, of the dates as printed and of the
// totals found in each side's text, each side's wall and processor time a
// receipt, their ratios over the whole set, the receipt that took the engine
// longest beside the command and how many took more than three times as long,
// and the issue date the extractor reads from the engine's text. Goals: the
// engine's shares at least the command's, its wall and processor time within
// 1.3 times the command's, no receipt over 3 times.
//
//   receipt_ocr_bench [--receipts DIR] [--paper DIR] [--set receipts|paper]
//                     [--workers N] [--limit N] [--verbose] [--dump FILE]...
//                     [--engine PROGRAM]
//
// DIRs default to ../shared/corpus/receipts and ../shared/corpus/paper (run
// from the project's root). --workers runs that many receipts at once (4),
// each pair on one worker; pin the whole run (taskset) to as many cores.
// --limit reads the first N receipts of each set; --dump prints both texts of
// a receipt, which is then read alone. --engine names another build's
// receipt_ocr_one (copied with the modules it loads, which it takes from
// beside itself first), to set two builds side by side on the same machine.

#include "core/NumberText.h"
#include "extract/Extractor.h"
#include "ocr/TextDocument.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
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
    // The seller's name, the date and the total as printed.
    std::string company;
    std::string date;
    std::string total;
    std::optional<std::string> isoDate;
};

// How a set is read: in the languages of the business its receipts are
// taken in for.
struct Set {
    std::string name;
    fs::path folder;
    std::string country;
    std::vector<Truth> truths;
};

struct Found {
    int words = 0;
    int wordsFound = 0;
    bool date = false;
    bool total = false;
};

// One process's run.
struct Run {
    std::string output;
    double wall = 0;
    double cpu = 0;
    bool ok = false;
};

struct Outcome {
    Found engine;
    Found command;
    Run engineRun;
    Run commandRun;
    std::string readDate;
};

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

// A total with a decimal point ("1234.50") as it may be printed: with a
// point or a comma before the cents, its thousands grouped by the other mark,
// by a space or not at all.
std::vector<std::string> printedForms(const std::string& total) {
    const auto point = total.find('.');
    if (point == std::string::npos || total.find_first_not_of("0123456789.") != std::string::npos) {
        return {total};
    }
    const std::string whole = total.substr(0, point);
    const std::string cents = total.substr(point + 1);
    std::vector<std::string> forms;
    for (const auto& [decimal, group] :
         std::vector<std::pair<std::string, std::string>>{{".", ""}, {",", ""}, {".", ","},
                                                          {",", "."}, {",", " "}}) {
        std::string grouped;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0) {
                grouped += group;
            }
            grouped += whole[i];
        }
        const std::string form = grouped + decimal + cents;
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
            forms.push_back(form);
        }
    }
    return forms;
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
    const auto forms = printedForms(truth.total);
    found.total = std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
        return containsNumber(flat, oneSpaced(form));
    });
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

// The Tesseract name of each of the engine's languages, for the command.
std::string commandLanguages(const std::vector<std::string>& languages) {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"en-US", "eng"}, {"fr-FR", "fra"}, {"de-DE", "deu"}, {"es-ES", "spa"},
        {"it-IT", "ita"}, {"pt-PT", "por"}, {"nl-NL", "nld"}, {"ar-SA", "ara"}};
    std::string joined;
    for (const auto& language : languages) {
        for (const auto& [code, name] : names) {
            if (code == language) {
                joined += (joined.empty() ? "" : "+") + name;
            }
        }
    }
    return joined;
}

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Runs a program to its end with its output read, its errors dropped and the
// given variables set besides this process's: its wall time from the start
// to its reaping, and its processor time, its own threads' all together.
Run runProcess(const std::vector<std::string>& args, const std::vector<std::string>& variables) {
    Run run;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> settings = variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view variable(*e);
        const bool overridden = std::any_of(variables.begin(), variables.end(), [&](auto& set) {
            return variable.starts_with(set.substr(0, set.find('=') + 1));
        });
        if (!overridden) {
            settings.emplace_back(variable);
        }
    }
    std::vector<char*> env;
    for (auto& setting : settings) {
        env.push_back(setting.data());
    }
    env.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const bool started =
        posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    char buffer[65536];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) {
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    if (!started) {
        std::cerr << args[0] << " could not be started\n";
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

struct Options {
    fs::path receipts = "../shared/corpus/receipts";
    fs::path paper = "../shared/corpus/paper";
    std::string set;
    unsigned workers = 4;
    std::size_t limit = 0;
    bool verbose = false;
    std::string engine = RZ_RECEIPT_OCR_ONE;
    // Receipts whose texts are printed, read alone.
    std::set<std::string> dump;
};

std::vector<nlohmann::json> linesOf(const fs::path& truthFile) {
    std::ifstream in(truthFile);
    if (!in) {
        std::cerr << "no " << truthFile << "\n";
    }
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(nlohmann::json::parse(line));
        }
    }
    return lines;
}

std::string text(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    return found != json.end() && found->is_string() ? found->get<std::string>() : "";
}

// The till receipts, read for a business of their country (Malaysia).
Set receiptSet(const fs::path& folder) {
    Set set{"receipts", folder, "MY", {}};
    for (const auto& json : linesOf(folder / "truth.jsonl")) {
        Truth truth{text(json, "file"), text(json, "company"), text(json, "date"),
                    text(json, "total"), std::nullopt};
        truth.isoDate = isoOf(truth.date);
        set.truths.push_back(std::move(truth));
    }
    return set;
}

// The pictures among the receipts of other origins, read for a French
// business as the extraction bench takes them in.
Set paperSet(const fs::path& folder) {
    Set set{"paper", folder, "FR", {}};
    static const std::set<std::string> pictures = {".jpg", ".jpeg", ".png",
                                                   ".tif", ".tiff", ".webp"};
    for (const auto& json : linesOf(folder / "truth.jsonl")) {
        const std::string file = text(json, "file");
        std::string extension = fs::path(file).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (text(json, "kind") != "receipt" || !pictures.contains(extension)) {
            continue;
        }
        const std::string iso = text(json, "doc_date");
        set.truths.push_back({file, text(json, "vendor"), text(json, "date_printed"),
                              text(json, "total"),
                              iso.empty() ? std::nullopt : std::optional(iso)});
    }
    return set;
}

double share(int part, int whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

std::string fixed(double value, int decimals) {
    return rz::fixedDecimalText(value, decimals);
}

void runSet(Set& set, const Options& options) {
    if (!options.dump.empty()) {
        std::erase_if(set.truths,
                      [&](const Truth& truth) { return !options.dump.contains(truth.file); });
    }
    if (options.limit > 0 && set.truths.size() > options.limit) {
        set.truths.resize(options.limit);
    }
    if (set.truths.empty()) {
        return;
    }
    const auto languages = rz::TextReader::languagesForCountry(set.country);
    const std::string tesseractLanguages = commandLanguages(languages);
    const rz::ExtractionContext context("Bench Business", std::nullopt, set.country, std::nullopt,
                                        false, {}, {}, std::nullopt, std::nullopt,
                                        *rz::LocalDate::make(2025, 12, 31));
    std::vector<Outcome> outcomes(set.truths.size());
    std::atomic<std::size_t> next{0};
    std::mutex printing;
    const auto work = [&] {
        for (auto i = next++; i < set.truths.size(); i = next++) {
            const Truth& truth = set.truths[i];
            const std::string image = (set.folder / truth.file).string();
            Outcome& outcome = outcomes[i];
            std::vector<std::string> engine = {options.engine, image};
            engine.insert(engine.end(), languages.begin(), languages.end());
            const std::vector<std::string> command = {"tesseract", image, "-", "-l",
                                                      tesseractLanguages};
            // Each first on every other receipt.
            if (i % 2 == 0) {
                outcome.engineRun = runProcess(engine, {});
                outcome.commandRun = runProcess(command, {"OMP_THREAD_LIMIT=1"});
            } else {
                outcome.commandRun = runProcess(command, {"OMP_THREAD_LIMIT=1"});
                outcome.engineRun = runProcess(engine, {});
            }
            std::string engineText;
            if (outcome.engineRun.ok) {
                try {
                    const auto document = rz::TextDocument::fromJson(outcome.engineRun.output);
                    engineText = document.text();
                    const auto extraction =
                        rz::Extractor::extract(document, "receipt", context, std::nullopt);
                    if (const auto date = extraction.value("doc_date")) {
                        outcome.readDate = date->text;
                    }
                } catch (const std::exception& error) {
                    const std::lock_guard lock(printing);
                    std::cerr << truth.file << ": " << error.what() << "\n";
                }
            } else {
                const std::lock_guard lock(printing);
                std::cerr << truth.file << ": the engine failed\n";
            }
            outcome.engine = score(truth, engineText);
            outcome.command = score(truth, outcome.commandRun.output);
            const std::lock_guard lock(printing);
            if (options.dump.contains(truth.file)) {
                std::printf("-- %s engine\n%s\n-- %s command\n%s\n", truth.file.c_str(),
                            engineText.c_str(), truth.file.c_str(),
                            outcome.commandRun.output.c_str());
            }
            if (options.verbose) {
                std::printf("%s  engine words %d/%d date %d total %d  command words %d/%d date %d "
                            "total %d  doc_date %s (truth %s)  wall %s/%s s  cpu %s/%s s\n",
                            truth.file.c_str(), outcome.engine.wordsFound, outcome.engine.words,
                            outcome.engine.date, outcome.engine.total, outcome.command.wordsFound,
                            outcome.command.words, outcome.command.date, outcome.command.total,
                            outcome.readDate.empty() ? "-" : outcome.readDate.c_str(),
                            truth.isoDate.value_or("?").c_str(),
                            fixed(outcome.engineRun.wall, 2).c_str(),
                            fixed(outcome.commandRun.wall, 2).c_str(),
                            fixed(outcome.engineRun.cpu, 2).c_str(),
                            fixed(outcome.commandRun.cpu, 2).c_str());
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < options.workers; ++t) {
        threads.emplace_back(work);
    }
    for (auto& thread : threads) {
        thread.join();
    }

    struct Totals {
        double wall = 0;
        double cpu = 0;
    };
    // Prints a side's row and gives its times over all the receipts.
    const auto summary = [&](const std::string& name, Found Outcome::*side, Run Outcome::*run) {
        int words = 0;
        int wordsFound = 0;
        int dates = 0;
        int totals = 0;
        Totals time;
        for (const auto& outcome : outcomes) {
            const Found& found = outcome.*side;
            words += found.words;
            wordsFound += found.wordsFound;
            dates += found.date ? 1 : 0;
            totals += found.total ? 1 : 0;
            time.wall += (outcome.*run).wall;
            time.cpu += (outcome.*run).cpu;
        }
        const int all = static_cast<int>(outcomes.size());
        std::printf("%-34s %7s %7s %7s %7s %8s %8s\n", name.c_str(),
                    fixed(share(wordsFound, words), 1).c_str(), fixed(share(dates, all), 1).c_str(),
                    fixed(share(totals, all), 1).c_str(),
                    fixed(share(wordsFound + dates + totals, words + 2 * all), 1).c_str(),
                    fixed(time.wall / all, 2).c_str(), fixed(time.cpu / all, 2).c_str());
        return time;
    };
    std::printf("\n%zu receipts of %s, one process a receipt on each side, %u at a time\n",
                outcomes.size(), set.folder.c_str(), options.workers);
    std::printf("%-34s %7s %7s %7s %7s %8s %8s\n", "% of the truth found in the text", "seller",
                "date", "total", "all", "wall s", "cpu s");
    const Totals engine = summary("engine (receipt_ocr_one)", &Outcome::engine, &Outcome::engineRun);
    const Totals command = summary("tesseract IMAGE - -l " + tesseractLanguages, &Outcome::command,
                                   &Outcome::commandRun);
    std::printf("%-34s %31s %8s %8s   (goal <= 1.30)\n", "ratio engine / command", "",
                fixed(command.wall > 0 ? engine.wall / command.wall : 0.0, 2).c_str(),
                fixed(command.cpu > 0 ? engine.cpu / command.cpu : 0.0, 2).c_str());
    // The receipt the engine took longest on beside the command, by wall
    // time, and those over three times.
    const auto ratio = [](const Outcome& outcome) {
        return outcome.commandRun.wall > 0 ? outcome.engineRun.wall / outcome.commandRun.wall : 0.0;
    };
    const auto worst = std::max_element(outcomes.begin(), outcomes.end(),
                                        [&](auto& a, auto& b) { return ratio(a) < ratio(b); });
    const auto over = std::count_if(outcomes.begin(), outcomes.end(),
                                    [&](const Outcome& outcome) { return ratio(outcome) > 3; });
    std::printf("worst receipt: %s, %s x the command's wall time (%s s against %s s; processor "
                "%s s against %s s); %td over 3 x   (goal: none)\n",
                set.truths[static_cast<std::size_t>(worst - outcomes.begin())].file.c_str(),
                fixed(ratio(*worst), 2).c_str(), fixed(worst->engineRun.wall, 2).c_str(),
                fixed(worst->commandRun.wall, 2).c_str(), fixed(worst->engineRun.cpu, 2).c_str(),
                fixed(worst->commandRun.cpu, 2).c_str(), over);
    int dated = 0;
    int right = 0;
    int read = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (const auto& iso = set.truths[i].isoDate) {
            ++dated;
            right += outcomes[i].readDate == *iso ? 1 : 0;
            read += outcomes[i].readDate.empty() ? 0 : 1;
        }
    }
    std::printf("issue date read by the extractor: %d of %d right (%s %%), %d read\n", right, dated,
                fixed(share(right, dated), 1).c_str(), read);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--receipts" && i + 1 < argc) {
            options.receipts = argv[++i];
        } else if (arg == "--paper" && i + 1 < argc) {
            options.paper = argv[++i];
        } else if (arg == "--set" && i + 1 < argc) {
            options.set = argv[++i];
        } else if (arg == "--workers" && i + 1 < argc) {
            options.workers = static_cast<unsigned>(std::max(1, std::stoi(argv[++i])));
        } else if (arg == "--limit" && i + 1 < argc) {
            options.limit = static_cast<std::size_t>(std::max(0, std::stoi(argv[++i])));
        } else if (arg == "--engine" && i + 1 < argc) {
            options.engine = argv[++i];
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--dump" && i + 1 < argc) {
            options.dump.insert(argv[++i]);
        } else {
            std::cerr << "usage: receipt_ocr_bench [--receipts DIR] [--paper DIR] "
                         "[--set receipts|paper] [--workers N] [--limit N] [--verbose] "
                         "[--dump FILE]... [--engine PROGRAM]\n";
            return 2;
        }
    }
    std::vector<Set> sets;
    if (options.set.empty() || options.set == "receipts") {
        sets.push_back(receiptSet(options.receipts));
    }
    if (options.set.empty() || options.set == "paper") {
        sets.push_back(paperSet(options.paper));
    }
    for (auto& set : sets) {
        runSet(set, options);
    }
    return 0;
}
