/*
 * Finds the sample's data folder and turns the files in it into plain values that the seeding and
 * comparisons against it can use. The read functions load a whole file, parse it and pass the JSON
 * to a decode function, which copies texts out through small checked accessors. The first thing
 * that does not fit ends the decoding with DataCorrupted, so a caller gets a complete result or
 * none. Decoding checks presence and JSON type; whether a text is a real day, currency or amount
 * is left to the seeding. The chosen folder is the state shared between calls, and a mutex guards
 * it.
 */
#include "core/Error.h"
#include "sample/StonebayOctober.h"
#include "store/FileBytes.h"

#include <mutex>
#include <string_view>
#include <unicode/utf8.h>

#ifndef RZ_SAMPLE_INSTALLED_DIR
#define RZ_SAMPLE_INSTALLED_DIR ""
#endif
#ifndef RZ_SAMPLE_SOURCE_DIR
#define RZ_SAMPLE_SOURCE_DIR ""
#endif

namespace rz::StonebayOctober {
namespace {

using Json = nlohmann::json;

// Held around each read and write of chosenFolder, so that useFolder() and folder() may run on
// different threads.
std::mutex folderLock;
// Empty means that no folder has been chosen and folder() works out the default.
std::filesystem::path chosenFolder;

// Builds the message from the place and the complaint: "documents.json document 3" and "has no
// "kind"" become "Sample data: documents.json document 3 has no "kind"". Being noreturn, it lets
// callers use a value straight after its check without an else branch.
[[noreturn]] void undecodable(const std::string& where, const std::string& what) {
    throw DataCorrupted("Sample data: " + where + " " + what);
}

// The reference points into `object`, so it is valid only while the caller's JSON lives. A key
// that is present with null counts as found; it is the type check of the caller that then refuses
// it.
const Json& member(const Json& object, const char* key, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) {
        undecodable(where, std::string("has no \"") + key + "\"");
    }
    return *found;
}

// An empty string passes, since only presence and type are checked.
std::string requiredText(const Json& object, const char* key, const std::string& where) {
    const Json& value = member(object, key, where);
    if (!value.is_string()) {
        undecodable(where, std::string("\"") + key + "\" is not a string");
    }
    return value.get<std::string>();
}

// Absent and null both give nullopt, while "" gives a present, empty text. A number such as 20 is
// refused instead of being converted, so amounts and rates keep the digits and decimals they were
// written with.
std::optional<std::string> optionalText(const Json& object, const char* key,
                                        const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        undecodable(where, std::string("\"") + key + "\" is not a string");
    }
    return found->get<std::string>();
}

const Json& objectAt(const Json& object, const char* key, const std::string& where) {
    const Json& value = member(object, key, where);
    if (!value.is_object()) {
        undecodable(where, std::string("\"") + key + "\" is not an object");
    }
    return value;
}

// An empty array is accepted and simply yields no elements, but the key itself has to be there.
const Json& arrayAt(const Json& object, const char* key, const std::string& where) {
    const Json& value = member(object, key, where);
    if (!value.is_array()) {
        undecodable(where, std::string("\"") + key + "\" is not an array");
    }
    return value;
}

// Run before the members of an array element are looked up, so that a stray number or string is
// reported as not being an object instead of as lacking its first key.
void requireObject(const Json& value, const std::string& where) {
    if (!value.is_object()) {
        undecodable(where, "is not an object");
    }
}

// `where` names the document in each error, for example "documents.json document 3". Kind, origin
// and day are kept as texts here; the seeding turns them into their own types.
File::Doc decodeDoc(const Json& j, const std::string& where) {
    requireObject(j, where);
    File::Doc doc;
    doc.vendor = optionalText(j, "vendor", where);
    doc.kind = requiredText(j, "kind", where);
    doc.docDate = requiredText(j, "doc_date", where);
    doc.number = optionalText(j, "number", where);
    doc.currency = optionalText(j, "currency", where);
    doc.net = optionalText(j, "net", where);
    doc.vat = optionalText(j, "vat", where);
    doc.total = optionalText(j, "total", where);
    doc.vatRate = optionalText(j, "vat_rate", where);
    doc.vatTreatment = optionalText(j, "vat_treatment", where);
    doc.category = optionalText(j, "category", where);
    doc.origin = requiredText(j, "origin", where);
    doc.ext = requiredText(j, "ext", where);
    // Required, unlike "factur_x" below: each document has to say whether it is to be approved,
    // and leaving the key out is an error instead of a silent no.
    const Json& approve = member(j, "approve", where);
    if (!approve.is_boolean()) {
        undecodable(where, "\"approve\" is not a Boolean");
    }
    doc.approve = approve.get<bool>();
    doc.reason = optionalText(j, "reason", where);
    doc.reasonText = optionalText(j, "reason_text", where);
    // An empty object gives a present, empty map, which differs from no arguments at all: the
    // review reason then carries an "args" member that is empty.
    if (const auto args = j.find("reason_args"); args != j.end() && !args->is_null()) {
        if (!args->is_object()) {
            undecodable(where, "\"reason_args\" is not an object");
        }
        std::map<std::string, std::string> values;
        for (const auto& [key, value] : args->items()) {
            if (!value.is_string()) {
                undecodable(where, "\"reason_args\" holds a value that is not a string");
            }
            values[key] = value.get<std::string>();
        }
        doc.reasonArgs = std::move(values);
    }
    // Left unset when absent or null; originalOf() treats that like false.
    if (const auto facturX = j.find("factur_x"); facturX != j.end() && !facturX->is_null()) {
        if (!facturX->is_boolean()) {
            undecodable(where, "\"factur_x\" is not a Boolean");
        }
        doc.facturX = facturX->get<bool>();
    }
    doc.fileName = optionalText(j, "file_name", where);
    return doc;
}

Json parsedFile(const std::filesystem::path& file) {
    // Outside the try block, so a read error reaches the caller as it is and only a parse error
    // becomes DataCorrupted.
    const std::vector<std::uint8_t> bytes = readFileBytes(file);
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::parse_error& error) {
        throw DataCorrupted("Sample data: " + file.filename().string() +
                            " is not JSON: " + error.what());
    }
}

bool isUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar;
        // ICU's macro moves `offset` past at least one byte each time, so the loop ends, and it
        // sets `scalar` below zero for an ill-formed sequence. Empty text never enters the loop
        // and counts as valid.
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) {
            return false;
        }
    }
    return true;
}

// Gives one piece more than there are separators: "a,,b" becomes "a", "" and "b", and empty text
// becomes one empty piece. Keeping the empty pieces matters for the ledger, where dropping one
// would shift later values into the wrong columns.
std::vector<std::string> splitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        // After a separator at the very end, `start` equals the length; the next search finds
        // nothing and substr() gives the last, empty piece.
        start = end + 1;
    }
}

} // namespace

std::filesystem::path folder() {
    {
        // The inner block releases the lock before the file system is asked; the path is returned
        // as a copy made while the lock is still held.
        const std::lock_guard lock(folderLock);
        if (!chosenFolder.empty()) {
            return chosenFolder;
        }
    }
    const std::filesystem::path installed(RZ_SAMPLE_INSTALLED_DIR);
    std::error_code error;
    // With an error code the check does not throw: a folder that cannot be examined counts as not
    // there, and the source tree is used.
    if (!installed.empty() && std::filesystem::is_directory(installed, error)) {
        return installed;
    }
    // Returned without a check, so a folder that does not exist shows up as the read error of the
    // first file.
    return std::filesystem::path(RZ_SAMPLE_SOURCE_DIR);
}

void useFolder(const std::filesystem::path& path) {
    const std::lock_guard lock(folderLock);
    chosenFolder = path;
}

// Fails at the first problem in the order entity, closed periods, categories, documents. The
// result holds copies and does not refer to `json` afterwards.
File decodeDocuments(const Json& json) {
    const std::string top = "documents.json";
    requireObject(json, top);
    File file;
    const Json& entity = objectAt(json, "entity", top);
    const std::string entityWhere = top + " entity";
    file.entity.name = requiredText(entity, "name", entityWhere);
    file.entity.legalName = requiredText(entity, "legal_name", entityWhere);
    file.entity.country = requiredText(entity, "country", entityWhere);
    file.entity.baseCurrency = requiredText(entity, "base_currency", entityWhere);
    const Json& month = member(entity, "fiscal_year_start_month", entityWhere);
    // A value written as 1.0 is refused too, because the JSON library stores it as a
    // floating-point number.
    if (!month.is_number_integer()) {
        undecodable(entityWhere, "\"fiscal_year_start_month\" is not an integer");
    }
    file.entity.fiscalYearStartMonth = month.get<std::int64_t>();
    const Json& accountant = objectAt(entity, "accountant", entityWhere);
    file.entity.accountant.name = requiredText(accountant, "name", entityWhere + " accountant");
    file.entity.accountant.email = requiredText(accountant, "email", entityWhere + " accountant");

    for (const Json& closed : arrayAt(json, "closed_periods", top)) {
        if (!closed.is_string()) {
            undecodable(top, "\"closed_periods\" holds a value that is not a string");
        }
        file.closedPeriods.push_back(closed.get<std::string>());
    }
    std::size_t index = 0;
    for (const Json& category : arrayAt(json, "categories", top)) {
        // Incremented before use, so messages count from 1: the first element is "category 1".
        const std::string where = top + " category " + std::to_string(++index);
        requireObject(category, where);
        file.categories.push_back(
            {requiredText(category, "name", where), requiredText(category, "kind", where)});
    }
    index = 0;
    for (const Json& doc : arrayAt(json, "documents", top)) {
        file.documents.push_back(decodeDoc(doc, top + " document " + std::to_string(++index)));
    }
    return file;
}

std::vector<RateRow> decodeRates(const Json& json) {
    if (!json.is_array()) {
        undecodable("rates.json", "is not an array");
    }
    std::vector<RateRow> rows;
    for (const Json& row : json) {
        // Each row that decodes adds one entry, so the size plus one is the number of the row
        // being read, counted from 1.
        const std::string where = "rates.json row " + std::to_string(rows.size() + 1);
        requireObject(row, where);
        rows.push_back({requiredText(row, "from", where), requiredText(row, "to", where),
                        requiredText(row, "date", where), requiredText(row, "rate", where),
                        requiredText(row, "source", where)});
    }
    return rows;
}

File readDocuments(const std::filesystem::path& dataFolder) {
    // The parsed JSON is a temporary that lives until the end of this statement, which is enough
    // because decoding copies what it keeps.
    return decodeDocuments(parsedFile(dataFolder / "documents.json"));
}

std::vector<RateRow> readRates(const std::filesystem::path& dataFolder) {
    return decodeRates(parsedFile(dataFolder / "rates.json"));
}

std::vector<std::map<std::string, std::string>>
expectedLedger(const std::filesystem::path& dataFolder) {
    const std::vector<std::uint8_t> bytes = readFileBytes(dataFolder / "ledger-expected.csv");
    const std::string text(bytes.begin(), bytes.end());
    // Checked on the whole text before it is split. Commas and line feeds never occur inside a
    // multi-byte UTF-8 character, so splitting at bytes cannot cut one apart.
    if (!isUTF8(text)) {
        throw DataCorrupted("Sample data: ledger-expected.csv is not UTF-8 text");
    }
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : splitKeepingEmpty(text, '\n')) {
        // Also drops the empty piece that a line feed at the end of the file leaves behind.
        if (!line.empty()) {
            lines.push_back(splitKeepingEmpty(line, ','));
        }
    }
    std::vector<std::map<std::string, std::string>> rows;
    // The first line that is not blank is the header, so fewer than two lines means there is no
    // data, which gives an empty result instead of an error.
    if (lines.size() < 2) {
        return rows;
    }
    const std::vector<std::string>& columns = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::map<std::string, std::string> row;
        // Stops at the shorter of the two: with three columns, the line "a,b" fills the first two
        // and "a,b,c,d" fills all three.
        for (std::size_t k = 0; k < columns.size() && k < lines[i].size(); ++k) {
            row[columns[k]] = lines[i][k];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

nlohmann::json expectedTotals(const std::filesystem::path& dataFolder) {
    Json totals = parsedFile(dataFolder / "totals-expected.json");
    // Only the top level is checked; the shape of what is inside is up to the caller.
    if (!totals.is_object()) {
        throw DataCorrupted("Sample data: totals-expected.json is not a JSON object");
    }
    return totals;
}

} // namespace rz::StonebayOctober
