/*
 * Measures how well whole documents are read: it takes each file of the chosen sets through the
 * real file intake into a store of its own and compares the stored row with the set's truth.
 * Worker threads fill one result for each document; after they are joined, a single thread judges
 * the results, adds them to tables and, if asked, sets them against an earlier run's results file.
 * A document's name puts it in a first or second half, and only the first half's failures and
 * changes are printed by name. A second entry point prints all the stages of reading for one file.
 */
#include "Corpus.h"

#include "../support/Numbers.h"
#include "Tally.h"
#include "core/Currency.h"
#include "core/Decimal.h"
#include "core/Preferences.h"
#include "extract/Extractor.h"
#include "intake/Classification.h"
#include "intake/FileIntake.h"
#include "intake/Pipeline.h"
#include "kdf/Scrypt.h"
#include "ocr/Fold.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "ocr/UnicodeText.h"
#include "records/Connection.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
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

// The business every document is taken in for: a small French business that
// keeps its books in euros.
constexpr const char* businessName = "Atelier Vernet";
// Goes into each store's business row and also picks the languages used when one file is dumped,
// so the two ways of reading assume the same country.
constexpr const char* businessCountry = "FR";
// Must be a code that rz::Currency knows, because takeIn uses the result of the lookup without
// testing it.
constexpr const char* businessCurrency = "EUR";

// One document of a set with its truth. Empty texts stand for a value the
// document does not print (or, for the currency, one it leaves open).
struct Truth {
    // Either "receipts" or "paper". Together with the file it is the key by which an earlier run's
    // judgement is found, and it is the first word of the table labels.
    std::string set;
    std::string file;
    std::string kind;
    std::string vendor;
    std::string date;
    // Plain decimals in whole units, such as "29.70", whereas the stored row holds minor units,
    // 2970; totalRight brings the two together.
    std::string total;
    std::string currency;
};

// What the intake left of one document: its row and the fields read.
struct Stored {
    // While this is false only `why` carries anything, and judge counts each field as wrong.
    bool created = false;
    std::string why;
    std::string kind;
    // The row's vendor (the name the list shows), date and amounts.
    std::string vendor;
    std::optional<std::string> date;
    // Absent and zero are different things here: a row without a total is reported as "none",
    // while a total of 0 is a value that was read.
    std::optional<std::int64_t> total;
    std::optional<std::string> currency;
    std::string reasons;
    // The fields as read, whether or not they reached the row, and how the
    // vendor was found ("rule": a vendor already known, "parser": a name read
    // off this page) with the line it was read from.
    std::string readVendor;
    std::string vendorMethod;
    std::string vendorSource;
    std::string readDate;
    std::string readTotal;
};

// Compares only the first three letters, without regard to case, so "AUG" and "August" both give
// 8. A word that is no English month gives 0, which isoOf then rejects as out of range.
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
    // Cuts the text at each character that is no letter or digit, so the separator does not
    // matter: "05-AUG-2017" and "05 AUG 2017" both give three parts. A date written without
    // separators stays one part.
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
    try {
        if (parts.size() == 1 && parts[0].size() == 8) {
            const std::string& d = parts[0];
            const int head = std::stoi(d.substr(0, 4));
            // Eight digits are taken year first when their first four make a year from 1990 to
            // 2099: "20180304" is 4 March 2018. The head of "25032018" is 2503, so it is read as
            // day, month and year instead.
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
            day = std::stoi(parts[0]);
            month = std::isdigit(static_cast<unsigned char>(parts[1][0])) ? std::stoi(parts[1])
                                                                          : monthOf(parts[1]);
            year = std::stoi(parts[2]);
            if (year < 100) {
                year += 2000;
            }
            // Day first is the rule, so "03/04/2018" is 3 April. "12/28/2017" first gives month
            // 28, which cannot be, while 12 can be a day, so the two change places and it becomes
            // 28 December.
            if (month > 12 && day <= 12) {
                std::swap(day, month);
            }
        }
    } catch (const std::exception&) {
        return {};
    }
    char buffer[32];
    // Also catches text of another shape: with two or four parts nothing was assigned and the
    // zeros fail here. The result is then empty, which judge takes to mean that the paper prints
    // no date.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1990) {
        return {};
    }
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

// A total as printed ("RM 29.70", "$8.20", "1,007.50") in plain decimals: its
// currency mark, spaces and thousands commas left out.
std::string plainAmount(const std::string& printed) {
    // Keeps digits, dots and minus signs, so "RM 1,007.50" becomes "1007.50". That holds for
    // amounts whose decimal mark is a dot, as in the receipts set, the only one that passes
    // through here.
    std::string plain;
    for (const char c : printed) {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
            plain += c;
        }
    }
    return plain;
}

// A missing key and a value that is not a string both give an empty text. Totals in a truth file
// therefore have to be quoted: the number 29.7 would come out as if no total were given.
std::string text(const nlohmann::json& j, const char* key) {
    const auto found = j.find(key);
    return found == j.end() || !found->is_string() ? std::string() : found->get<std::string>();
}

// The truth of a set's documents, one JSON object a line of its truth.jsonl.
std::vector<nlohmann::json> truthLines(const fs::path& folder) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(folder / "truth.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            // Blank lines are passed over, but a line that is not valid JSON throws, and nothing
            // in this code catches it: a broken truth file ends the run instead of shrinking the
            // set.
            lines.push_back(nlohmann::json::parse(line));
        }
    }
    return lines;
}

// The till receipts of one Malaysian collection: their truth names the
// company, the date as printed and the total in ringgit.
std::vector<Truth> receiptTruth(const fs::path& folder) {
    std::vector<Truth> truths;
    for (const nlohmann::json& j : truthLines(folder)) {
        // Values go in by the order of Truth's members, and all of them are strings, so two
        // swapped ones would compile. The kind and currency are the same for the whole collection
        // and are not looked up in its truth.
        truths.push_back({"receipts", text(j, "file"), "receipt", text(j, "company"),
                          isoOf(text(j, "date")), plainAmount(text(j, "total")), "MYR"});
    }
    return truths;
}

// Receipts and invoices of many origins, with their kind and currency.
std::vector<Truth> paperTruth(const fs::path& folder) {
    std::vector<Truth> truths;
    for (const nlohmann::json& j : truthLines(folder)) {
        // Date and total are taken as they stand, without isoOf or plainAmount, so this set's
        // truth has to hold them as yyyy-mm-dd and plain decimals already.
        truths.push_back({"paper", text(j, "file"), text(j, "kind"), text(j, "vendor"),
                          text(j, "doc_date"), text(j, "total"), text(j, "currency")});
    }
    return truths;
}

// A name as a bookkeeper compares it: folded, without what stands in
// parentheses, punctuation and the legal forms at its end ("SDN BHD",
// "GmbH & Co. KG").
std::string nameCore(std::string_view name) {
    std::string folded = rz::Fold::text(name);
    std::string plain;
    int depth = 0;
    // Punctuation outside ASCII ("Watson’s") is punctuation too.
    const auto* bytes = reinterpret_cast<const uint8_t*>(folded.data());
    const auto length = static_cast<int32_t>(folded.size());
    // Walks whole characters and not bytes, since U8_NEXT moves `at` past one character each time.
    // A malformed sequence gives a negative scalar and is treated like punctuation, as a space.
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 scalar;
        U8_NEXT(bytes, at, length, scalar);
        if (scalar == '(') {
            // Nested parentheses are counted, and text inside them is dropped. A closing one
            // without its opening leaves the depth at 0, and one left open drops the rest of the
            // name. The space added at the closing one keeps the words on either side apart.
            ++depth;
        } else if (scalar == ')') {
            depth = std::max(0, depth - 1);
            plain += ' ';
        } else if (depth == 0) {
            if (scalar >= 0 && rz::isLetterOrNumber(scalar)) {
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
        "sdn",        "bhd",  "berhad", "plt", "ltd", "limited", "pte", "llc", "inc", "co",
        "corp",       "gmbh", "sarl",   "sas", "sa",  "bv",      "srl", "plc", "ag",  "m",
        "enterprise", "kg",   "ohg",    "ek",  "mbh", "llp",     "pvt", "spa", "sl",  "nv"};
    // Takes legal forms off the end only, one after another: "gmbh co kg" loses "kg", "co" and
    // "gmbh" in turn, while the same word in the middle of a name stays. A name made of nothing
    // but such words ends up empty, and vendorRight then refuses to match it.
    while (!words.empty() && std::find(forms.begin(), forms.end(), words.back()) != forms.end()) {
        words.pop_back();
    }
    std::string core;
    for (const std::string& word : words) {
        core += (core.empty() ? "" : " ") + word;
    }
    return core;
}

// The vendor is right when one name holds the other as whole words: the
// trading name alone ("SATURN") and with its legal form and town ("SATURN
// Electro Handelsges. mbH") are the same vendor to a bookkeeper.
bool vendorRight(const std::string& truth, const std::string& read) {
    if (truth.empty()) {
        return read.empty();
    }
    const std::string a = nameCore(truth);
    const std::string b = nameCore(read);
    if (a.empty() || b.empty()) {
        return false;
    }
    const std::string& shorter = a.size() < b.size() ? a : b;
    const std::string& longer = a.size() < b.size() ? b : a;
    // The added spaces make the search one for whole words: "saturn" is found in "saturn electro
    // handelsges", but "art" is not found in "smart shop". Taking the shorter name as the one to
    // look for makes the comparison work in both directions.
    return (" " + longer + " ").find(" " + shorter + " ") != std::string::npos;
}

// The row's total is right when it is the truth to the cent in the row's
// currency (two decimals when the row names none).
bool totalRight(const std::string& truth, const Stored& got) {
    if (!got.total) {
        return false;
    }
    // The exponent comes from the row's own currency, so "29.70" with two minor digits is compared
    // as 2970, and "500" in a currency without any as 500. A wrong currency with the same number
    // of digits leaves the total right; that mistake is counted in the currency's own column.
    const auto want = rz::Decimal::fromText(truth);
    const auto currency = got.currency ? rz::Currency::fromCode(*got.currency) : std::nullopt;
    try {
        return want && want->timesPowerOfTen(currency ? currency->minorUnits() : 2)
                               .roundedToInteger()
                               .toInt64() == got.total;
    } catch (const rz::DecimalError&) {
        return false;
    }
}

// The allowance goes one way: a paper filed as an invoice may be read as a statement, but one
// filed as a receipt must be read as exactly that.
bool kindRight(const std::string& truth, const std::string& read) {
    // Bills and statements count as invoices.
    return truth == read || (truth == "invoice" && read == "statement");
}

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty string, not an error.
std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects what the intake left of one document: the fields as read come from the field table and
// the values that are judged from the document row. Keeping both lets a failure show whether a
// value was misread or was read and then not taken into the row.
Stored stored(rz::Store& store, const std::string& id) {
    Stored out;
    out.created = true;
    store.writer().read([&](rz::Connection& c) {
        const auto field = [&](const char* name) {
            // A field may have been written more than once. Superseded ones are left out, the
            // newest of the others wins, and rowid decides between those with the same created_at.
            return c
                .fetchValue<std::string>(
                    "SELECT value_text FROM field WHERE document_id = ? AND name = ? AND "
                    "superseded_by IS NULL ORDER BY created_at DESC, rowid DESC LIMIT 1",
                    {id, std::string(name)})
                .value_or("");
        };
        out.readVendor = field("vendor");
        if (const auto row = c.fetchOne(
                "SELECT method, source_text FROM field WHERE document_id = ? AND name = 'vendor' "
                "AND superseded_by IS NULL ORDER BY created_at DESC, rowid DESC LIMIT 1",
                {id})) {
            out.vendorMethod = row->get<std::string>(0);
            out.vendorSource = row->get<std::optional<std::string>>(1).value_or("");
        }
        out.readDate = field("doc_date");
        out.readTotal = field("total");
        // The left join keeps the document when it has no vendor; an inner join would return no
        // row, and the kind, date and total would be lost with it. The numbers given to get()
        // below follow the order of the columns here.
        const auto row = c.fetchOne(
            "SELECT d.kind, d.total_minor, d.currency, d.doc_date, v.name, d.review_reasons_json "
            "FROM document d LEFT JOIN vendor v ON v.id = d.vendor_id WHERE d.id = ?",
            {id});
        if (row) {
            out.kind = row->get<std::string>(0);
            out.total = row->get<std::optional<std::int64_t>>(1);
            out.currency = row->get<std::optional<std::string>>(2);
            out.date = row->get<std::optional<std::string>>(3);
            out.vendor = row->get<std::optional<std::string>>(4).value_or("");
            std::string codes;
            // Only the codes are kept, joined by commas, so that they fit in one column of the
            // results file and in one line of a failure.
            for (const auto& reason : nlohmann::json::parse(row->get<std::string>(5))) {
                codes += (codes.empty() ? "" : ",") + reason.value("code", std::string());
            }
            out.reasons = codes;
        }
    });
    return out;
}

// One keyring serves the stores of all worker threads. The static is initialised once, even when
// several threads arrive here together.
const rz::StoreKeyring& benchKeyring() {
    // The stores live for one document: a light key derivation keeps the
    // run about reading.
    static const rz::StoreKeyring keyring{std::make_shared<rz::MemoryKEKStore>(),
                                          rz::Scrypt::Params{1024, 8, 1}};
    return keyring;
}

// Takes one file in through the file intake, as a file dropped on the
// window, into a fresh store of the French business at `root`.
Stored takeIn(const fs::path& root, const fs::path& file) {
    const rz::ThisComputer computer{"000000000000000000000000",
                                    std::make_shared<rz::MemoryPreferences>()};
    const rz::Instant made =
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    Stored result;
    try {
        // The store lives inside this block, so it is closed before its folder is deleted at the
        // end. The block also turns an exception into the reason shown for this one document; left
        // uncaught in a worker thread, it would end the whole program.
        auto store = rz::Store::open(root, benchKeyring(), computer, made);
        // A fresh store holds no business, so this row is written before the file is taken in.
        store->writer().write([&](rz::Connection& c) {
            rz::Record::insert(
                c, rz::EntityRecord::create("biz", businessName, std::nullopt, businessCountry,
                                            *rz::Currency::fromCode(businessCurrency), std::nullopt,
                                            1, std::nullopt, std::nullopt, made));
        });
        const rz::FileIntake intake{rz::Pipeline(*store)};
        rz::IngestItem item({}, file.filename().string(), rz::DocumentRecord::OriginKind::manual,
                            file.string());
        const rz::IntakeReport report = intake.ingestFile(
            std::move(item), file, rz::LocalFile::Links::follow, std::nullopt, made);
        // Only the first document made from a file is judged. When there is none, the reason is
        // looked for in turn: the first entry's if it was ignored, then the report's sentence on
        // skipped files, then a plain "not stored".
        if (const auto ids = report.created(); !ids.empty()) {
            result = stored(*store, ids.front());
        } else if (!report.entries.empty() && report.entries.front().outcome.asIgnored()) {
            result.why = report.entries.front().outcome.asIgnored()->reason;
        } else {
            result.why = report.skippedSentence().value_or("not stored");
        }
    } catch (const std::exception& error) {
        result.why = error.what();
    }
    // Runs after success and failure alike, so a long run holds on disk just the stores its
    // workers have open at the moment.
    fs::remove_all(root);
    return result;
}

// The judgement of one document.
struct Judged {
    bool kind = false;
    bool vendor = false;
    bool date = false;
    bool total = false;
    bool currency = false;
    bool inRow = false;
};

// Compares the row, not the fields as read, so a value that was read but kept out of the row
// counts as missing. A document that was not stored is wrong on all counts and still adds to the
// number of documents. Where the truth has no date, or leaves the currency open, only a row
// without one is right.
Judged judge(const Truth& truth, const Stored& got) {
    Judged j;
    if (!got.created) {
        return j;
    }
    j.kind = kindRight(truth.kind, got.kind);
    j.vendor = vendorRight(truth.vendor, got.vendor);
    j.date = truth.date.empty() ? !got.date : got.date == truth.date;
    j.total = totalRight(truth.total, got);
    j.currency = got.currency.value_or("") == truth.currency;
    j.inRow = got.total.has_value();
    return j;
}

// The counts behind one line of a table. Each document adds one judgement to each tally, which is
// why the vendor's total can serve as the number of documents.
struct Line {
    Tally kind, vendor, date, total, currency, inRow, all;
    void add(const Judged& j) {
        kind.add(j.kind);
        vendor.add(j.vendor);
        date.add(j.date);
        total.add(j.total);
        currency.add(j.currency);
        inRow.add(j.inRow);
        // The "all three" column asks for vendor, date and total together; a wrong kind or
        // currency does not count against it.
        all.add(j.vendor && j.date && j.total);
    }
};

// The fields judged, in the order a results file writes them.
constexpr std::array<std::string_view, 6> judgedFields{"kind",     "vendor",   "date",
                                                      "total",    "currency", "a total in row"};

// Has to keep the order of judgedFields and be the mirror of judgedOf. The flags are written to
// the results file as bare digits, so a new order would compile and run but give an older file's
// judgements to the wrong fields.
std::array<bool, 6> flagsOf(const Judged& j) {
    return {j.kind, j.vendor, j.date, j.total, j.currency, j.inRow};
}

// Fills Judged by position, so its members must stay in the order of the flags.
Judged judgedOf(const std::array<bool, 6>& flags) {
    return Judged{flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]};
}

// An earlier run's judgement of each document, by set and file name, read
// from the file --results wrote; absent when the file cannot be read.
std::optional<std::map<std::pair<std::string, std::string>, std::array<bool, 6>>>
earlierJudgements(const fs::path& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::map<std::pair<std::string, std::string>, std::array<bool, 6>> judged;
    std::string row;
    while (std::getline(in, row)) {
        // The columns read are the set, the half, the file and the flags; what follows them is
        // ignored. Flags of "110101" mean that kind, vendor, total and the presence of a total
        // were right and that date and currency were wrong.
        std::vector<std::string> columns;
        std::stringstream cells(row);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            columns.push_back(cell);
        }
        // A row with too few columns or another number of flags is passed over without a message.
        // After a field is added to the judged ones, rows written before it fail this test and
        // their documents are counted as not in the earlier run.
        if (columns.size() < 4 || columns[3].size() != judgedFields.size()) {
            continue;
        }
        std::array<bool, 6> flags{};
        for (std::size_t f = 0; f < flags.size(); ++f) {
            flags[f] = columns[3][f] == '1';
        }
        // The half is left out of the key, as it follows from the file's name. If a document
        // appears twice, the later row replaces the earlier one.
        judged[{columns[0], columns[2]}] = flags;
    }
    return judged;
}

// The difference in right answers with its sign: from 40 to 43 gives "+3", from 40 to 38 gives
// "-2" with the minus from the number itself, and no difference gives "=". It means something only
// when both tallies cover the same documents, as the caller sees to.
std::string change(const Tally& before, const Tally& after) {
    const int moved = after.right - before.right;
    return moved == 0 ? "=" : (moved > 0 ? "+" : "") + std::to_string(moved);
}

// The widths have to match those of printLine. The tables use printf and the text around them
// std::cout; the standard streams are synchronised by default, so the two appear in the order
// written.
void printHeader() {
    std::printf("  %-26s %4s  %-16s %-16s %-16s %-16s %-16s %-16s %-16s\n", "set", "docs", "kind",
                "vendor", "date", "total", "currency", "a total in row", "all three");
}

void printLine(const std::string& label, const Line& line) {
    std::printf("  %-26s %4d  %-16s %-16s %-16s %-16s %-16s %-16s %-16s\n", label.c_str(),
                line.vendor.total, line.kind.share().c_str(), line.vendor.share().c_str(),
                line.date.share().c_str(), line.total.share().c_str(),
                line.currency.share().c_str(), line.inRow.share().c_str(),
                line.all.share().c_str());
}

// Prints a line for each field that is wrong and none for a document read right. The wanted total
// is in whole units and the row's in minor units, so "want 29.70" beside "row 2970" is an
// agreement and the fault lies with the currency.
void showFailures(const Truth& truth, const Stored& got, const Judged& j) {
    const std::string& f = truth.file;
    if (!got.created) {
        std::cout << f << " not stored: " << got.why << "\n";
        return;
    }
    if (!j.kind) {
        std::cout << f << " kind: want " << truth.kind << " row " << got.kind << " (reasons "
                  << got.reasons << ")\n";
    }
    if (!j.vendor) {
        std::cout << f << " vendor: want \"" << truth.vendor << "\" row \"" << got.vendor
                  << "\" read \"" << got.readVendor << "\" (" << got.vendorMethod << " from \""
                  << got.vendorSource << "\")\n";
    }
    if (!j.date) {
        std::cout << f << " date: want " << truth.date << " row " << got.date.value_or("none")
                  << " read \"" << got.readDate << "\"\n";
    }
    if (!j.total || !j.currency) {
        std::cout << f << " total: want " << truth.total << " " << truth.currency << " row "
                  << (got.total ? std::to_string(*got.total) : "none") << " "
                  << got.currency.value_or("none") << " read \"" << got.readTotal << "\" (kind "
                  << got.kind << ", reasons " << got.reasons << ")\n";
    }
}

} // namespace

// Gives 0 or 1 from the name alone, so a document stays in its half from run to run and when
// others are added to or taken from the set.
int halfOf(const std::string& fileName) {
    // FNV-1a over the name's bytes; its top bit picks the half.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : fileName) {
        // The cast matters for names outside ASCII: a negative char would be widened with ones and
        // would change the upper bits of the hash too. The multiplication is meant to wrap at 64
        // bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return static_cast<int>(hash >> 63);
}

void printReading(const rz::TextDocument& text, const rz::Extraction& extraction) {
    // The lines block by block, with their boxes and confidences, as the
    // layout grouped them.
    for (const rz::TextPage& page : text.pages) {
        for (const rz::TextBlock& block : page.blocks) {
            for (const rz::TextLine& line : block.lines) {
                using rz::bench_app::fixed;
                std::string shown = line.text;
                // Pads short lines to 60 bytes so that the boxes line up; the maximum keeps a
                // longer line from being cut off.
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

// Reads one file twice. First it calls the text reader, the classifier and the extractor directly,
// so that each stage can be printed; then it sends the file through takeIn and prints the stored
// row. Where the two differ, the cause lies in what the intake does beyond these stages. False is
// returned only when no set holds the file.
bool dumpCorpusFile(const std::vector<fs::path>& folders, const std::string& file) {
    fs::path path;
    for (const fs::path& folder : folders) {
        // An empty folder stands for a set that was not given; joined with the name it would point
        // into the current directory. When several folders hold the name, the first one wins.
        if (!folder.empty() && fs::exists(folder / file)) {
            path = folder / file;
            break;
        }
    }
    if (path.empty()) {
        std::cerr << "no file " << file << " in the sets\n";
        return false;
    }
    const std::string bytes = fileBytes(path);
    const rz::Instant now =
        std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
    const std::vector<std::string> languages = rz::TextReader::languagesForCountry(businessCountry);
    const rz::TextResult result = path.extension() == ".pdf"
                                      ? rz::TextReader::readPDF(bytes, languages, false, now)
                                      : rz::TextReader::readImage(bytes, languages, now);
    const rz::Classification classified = rz::StageB::classify(result.text, result.pageCount);
    const std::string kind = classified.decision == rz::Classification::Decision::kept
                                 ? classified.kind
                                 : std::string("unknown");
    // The last argument is a fixed day and not today's, so this direct extraction does not depend
    // on the day it is run.
    const rz::ExtractionContext context(businessName, std::nullopt, businessCountry, std::nullopt,
                                        true, {}, {}, std::nullopt, std::nullopt,
                                        *rz::LocalDate::make(2025, 12, 31));
    const rz::Extraction extraction = rz::Extractor::extract(
        result.text, kind == "unknown" ? "invoice" : kind, context, std::nullopt);
    std::cout << "-- " << file << " half " << (halfOf(path.filename().string()) + 1) << " kind "
              << kind << " (" << classified.explanation << ")\n";
    printReading(result.text, extraction);
    // What a new vendor's name was chosen from, when no known vendor was
    // found; the heading line stands in when none of them is taken.
    const std::vector<rz::Extractor::VendorCandidate> proposed = rz::Extractor::proposedVendors(
        result.text, kind == "unknown" ? "invoice" : kind, context);
    std::cout << "  vendor candidates, in the order weighed:" << (proposed.empty() ? " none" : "")
              << "\n";
    for (const rz::Extractor::VendorCandidate& candidate : proposed) {
        std::cout << "    " << rz::bench_app::fixed(candidate.confidence, 2) << " \""
                  << candidate.name << "\""
                  << (candidate.line ? " from \"" + candidate.line->text + "\"" : std::string())
                  << "\n";
    }
    // The process id in the folder's name keeps two dumps running at the same time out of each
    // other's store.
    const Stored got =
        takeIn(fs::temp_directory_path() / ("rz-corpus-dump-" + std::to_string(::getpid())), path);
    std::cout << "  row: kind " << got.kind << ", vendor \"" << got.vendor << "\", date "
              << got.date.value_or("none") << ", total "
              << (got.total ? std::to_string(*got.total) : "none") << " "
              << got.currency.value_or("none") << ", reasons " << got.reasons
              << (got.created ? "" : ", not stored: " + got.why) << "\n";
    return true;
}

// Loads the truths, takes all files in on several threads, then judges and prints on this one.
// True means that the run went through, whatever the documents scored; false means that a set's
// truth or the earlier run could not be found or read.
bool runCorpus(const CorpusOptions& options) {
    std::vector<Truth> truths;
    std::vector<std::string> sets;
    // The name given here chooses the reader of the truth and must equal the set name that reader
    // files, since the tables and the workers' choice of folder go by it.
    for (const auto& [name, folder] :
         {std::pair{std::string("receipts"), options.receipts}, {"paper", options.paper}}) {
        if (folder.empty()) {
            continue;
        }
        // A set that was asked for but has no truth file stops the run before any document is
        // read, so a mistyped folder cannot pass for an empty set.
        if (!fs::exists(folder / "truth.jsonl")) {
            std::cerr << "no " << name << ": " << (folder / "truth.jsonl").string()
                      << " not found\n";
            return false;
        }
        const std::vector<Truth> set =
            name == "receipts" ? receiptTruth(folder) : paperTruth(folder);
        truths.insert(truths.end(), set.begin(), set.end());
        sets.push_back(name);
    }
    const fs::path root =
        fs::temp_directory_path() / ("rz-corpus-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);

    // Gets its full size before the threads start and does not grow afterwards. Each worker writes
    // only to the elements whose index it drew, so the results need no lock, and their order is
    // that of the truths however the threads ran.
    std::vector<Stored> results(truths.size());
    std::atomic<std::size_t> next{0};
    std::mutex progress;
    std::vector<std::thread> workers;
    const auto started = std::chrono::steady_clock::now();
    // At least one worker runs, even when zero jobs are asked for; with none the results would
    // stay empty and each document would count as not stored.
    for (unsigned j = 0; j < std::max(1u, options.jobs); ++j) {
        workers.emplace_back([&] {
            // The atomic counter hands out each index once, so a slow document holds up one thread
            // while the others go on. Each thread draws one index past the end and stops on it.
            for (std::size_t k = next++; k < truths.size(); k = next++) {
                const fs::path folder =
                    truths[k].set == "receipts" ? options.receipts : options.paper;
                // The index names the store's folder, so no two threads share one, even for files
                // of the same name in both sets.
                results[k] = takeIn(root / std::to_string(k), folder / truths[k].file);
                const std::lock_guard lock(progress);
                std::cerr << "," << std::flush;
            }
        });
    }
    // Nothing below may read the results before this: joining is what makes the workers' writes
    // visible to this thread.
    for (auto& worker : workers) {
        worker.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "\n";
    fs::remove_all(root);

    std::map<std::string, Line> lines;
    std::map<std::string, Line> earlierLines;
    // This run's judgements of the documents the earlier run holds too, so
    // that a change is counted over the same documents.
    std::map<std::string, Line> matchedLines;
    std::optional<std::map<std::pair<std::string, std::string>, std::array<bool, 6>>> earlier;
    if (!options.before.empty()) {
        // The earlier run is read completely before the results file is opened below, because
        // opening that file empties it. One path can thus serve for both, comparing with the last
        // run and then replacing it.
        earlier = earlierJudgements(options.before);
        if (!earlier) {
            std::cerr << "no earlier run: " << options.before.string() << " cannot be read\n";
            return false;
        }
    }
    // What changed from the earlier run, document by document.
    std::vector<std::string> changed;
    std::map<std::string, std::pair<int, int>> secondHalfMoves;
    std::size_t unmatched = 0;
    std::ofstream out;
    if (!options.results.empty()) {
        out.open(options.results);
    }
    for (std::size_t k = 0; k < truths.size(); ++k) {
        const Truth& truth = truths[k];
        const Stored& got = results[k];
        const Judged j = judge(truth, got);
        const std::string half = halfOf(truth.file) == 0 ? "first" : "second";
        // The lines of the tables a document counts in.
        std::vector<std::string> countsIn{truth.set + " " + half, truth.set + " all"};
        // The kind becomes part of the label with an "s" added, giving "paper invoices first". The
        // list of labels further down has to spell these the same way, or the line is counted and
        // not printed.
        if (truth.set == "paper") {
            countsIn.push_back("paper " + truth.kind + "s " + half);
        }
        for (const std::string& label : countsIn) {
            lines[label].add(j);
        }
        if (earlier) {
            const auto found = earlier->find({truth.set, truth.file});
            if (found == earlier->end()) {
                ++unmatched;
            } else {
                // Both tables get the document under the same labels, so a label present in one is
                // present in the other. The printing below tests only the earlier one for that
                // reason.
                for (const std::string& label : countsIn) {
                    earlierLines[label].add(judgedOf(found->second));
                    matchedLines[label].add(j);
                }
                const auto now = flagsOf(j);
                for (std::size_t f = 0; f < now.size(); ++f) {
                    if (now[f] == found->second[f]) {
                        continue;
                    }
                    if (half == "first") {
                        changed.push_back("  " + truth.set + " first: " + truth.file + " " +
                                          std::string(judgedFields[f]) +
                                          (now[f] ? " now right" : " now wrong"));
                    } else {
                        // The second half is kept to counts for each field, gains and losses
                        // apart, where the first half names the file. A new key starts with both
                        // counts at zero.
                        auto& [gained, lost] = secondHalfMoves[truth.set + " second " +
                                                               std::string(judgedFields[f])];
                        (now[f] ? gained : lost) += 1;
                    }
                }
            }
        }
        if (options.show && half == "first") {
            showFailures(truth, got, j);
        }
        if (out) {
            // The first four columns are what earlierJudgements reads back, so their order and the
            // tabs between them are a format shared by the two. The values after them are there
            // for a person to look at.
            out << truth.set << '\t' << half << '\t' << truth.file << '\t';
            for (const bool right : flagsOf(j)) {
                out << (right ? '1' : '0');
            }
            out << '\t' << got.kind << '\t'
                << got.vendor << '\t' << got.date.value_or("") << '\t'
                << (got.total ? std::to_string(*got.total) : "") << '\t'
                << got.currency.value_or("") << '\t' << got.reasons << '\n';
        }
    }
    std::cout << "\n== development sets: " << truths.size()
              << " files through the file intake, each into a fresh store of a French business "
                 "(EUR), "
              << options.jobs << " at a time, in " << static_cast<int>(seconds)
              << " s; judged by the document row\n";
    printHeader();
    std::vector<std::string> labels;
    for (const std::string& set : sets) {
        const std::vector<std::string> order =
            set == "paper"
                ? std::vector<std::string>{"paper first",
                                           "paper second",
                                           "paper all",
                                           "paper receipts first",
                                           "paper receipts second",
                                           "paper invoices first",
                                           "paper invoices second"}
                : std::vector<std::string>{"receipts first", "receipts second", "receipts all"};
        for (const std::string& label : order) {
            // Looks before it reads, because operator[] on a map would add an empty line for a
            // label no document counted in. The labels kept here also set the order of the tables
            // for the earlier run.
            if (lines.contains(label)) {
                labels.push_back(label);
                printLine(label, lines[label]);
            }
        }
    }
    if (earlier) {
        std::cout << "\n== the earlier run, " << options.before.string() << "\n";
        printHeader();
        for (const std::string& label : labels) {
            if (earlierLines.contains(label)) {
                printLine(label, earlierLines[label]);
            }
        }
        std::cout << "\n== the change from the earlier run (documents right now less then)\n";
        std::printf("  %-26s %4s  %-8s %-8s %-8s %-8s %-8s %-14s %-8s\n", "set", "docs", "kind",
                    "vendor", "date", "total", "currency", "a total in row", "all three");
        for (const std::string& label : labels) {
            if (!earlierLines.contains(label)) {
                continue;
            }
            // The right-hand side is this run restricted to the documents both runs hold. Taking
            // the full lines instead would count each newly added document that was read right as
            // a gain.
            const Line& then = earlierLines[label];
            const Line& now = matchedLines[label];
            std::printf("  %-26s %4d  %-8s %-8s %-8s %-8s %-8s %-14s %-8s\n", label.c_str(),
                        then.vendor.total, change(then.kind, now.kind).c_str(),
                        change(then.vendor, now.vendor).c_str(),
                        change(then.date, now.date).c_str(),
                        change(then.total, now.total).c_str(),
                        change(then.currency, now.currency).c_str(),
                        change(then.inRow, now.inRow).c_str(), change(then.all, now.all).c_str());
        }
        for (const std::string& line : changed) {
            std::cout << line << "\n";
        }
        // A gain and a loss in the same field do not cancel out here, as they do in the table
        // above: three now right and three now wrong show as "=" there.
        for (const auto& [what, moves] : secondHalfMoves) {
            std::cout << "  " << what << ": " << moves.first << " now right, " << moves.second
                      << " now wrong\n";
        }
        if (unmatched > 0) {
            std::cout << "  " << unmatched
                      << " documents of this run are not in the earlier one and are left out of "
                         "its table\n";
        }
    }
    return true;
}

} // namespace extraction_bench
