#include "core/AsciiCase.h"
#include "export/ExportPreset.h"

#include <unordered_map>

namespace rz {

namespace {

bool csvServes(const ExportPreset::Column& column, const LedgerRow& row) {
    if (!column.when) {
        return true;
    }
    if (*column.when == "income") {
        return row.isIncome && !row.isVoid;
    }
    if (*column.when == "expense") {
        return !row.isIncome && !row.isVoid;
    }
    if (*column.when == "void") {
        return row.isVoid;
    }
    return false;
}

void csvReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) {
        return;
    }
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// A spreadsheet opening the file would take a cell that starts with one of
// these for a formula; outside words starting so get a quote mark in front.
bool csvLooksLikeFormula(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const char first = text.front();
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
           first == '\r';
}

// Appends one field, quoted as the preset's rule wants.
void csvAppendField(std::string& out, const ExportPreset& preset, std::string_view text,
                    bool isAmount) {
    bool needsQuotes = (!preset.csv.separator.empty() &&
                        text.find(preset.csv.separator) != std::string_view::npos) ||
                       text.find_first_of("\"\n\r") != std::string_view::npos;
    if (preset.csv.quote == "always_text" && !isAmount && !text.empty()) {
        needsQuotes = true;
    }
    if (!needsQuotes) {
        out += text;
        return;
    }
    out += csvQuoted(text);
}

// Appends one ledger column's field for one row. Most texts need none of the
// dialect's changes and go in from the row itself, with no copy of their own.
void csvAppendFormatted(std::string& out, const ExportPreset& preset, LedgerColumn ledgerColumn,
                        const LedgerRow& row) {
    const std::string& given = row.values.at(ledgerColumn);
    const bool amount = isAmount(ledgerColumn);
    const bool blank = row.isVoid && preset.voidRows == "blank_amounts" && amount;
    const bool decimal =
        amount && preset.csv.decimal != "." && given.find('.') != std::string::npos;
    const bool compact = isDate(ledgerColumn) && preset.csv.dateFormat == "YYYYMMDD" &&
                         given.find('-') != std::string::npos;
    if (!blank && !decimal && !compact &&
        !(carriesOutsideWords(ledgerColumn) && csvLooksLikeFormula(given))) {
        csvAppendField(out, preset, given, amount);
        return;
    }
    std::string value = blank ? std::string() : given;
    if (amount && preset.csv.decimal != ".") {
        csvReplaceAll(value, ".", preset.csv.decimal);
    }
    if (isDate(ledgerColumn) && preset.csv.dateFormat == "YYYYMMDD") {
        std::erase(value, '-');
    }
    if (carriesOutsideWords(ledgerColumn) && csvLooksLikeFormula(value)) {
        value.insert(value.begin(), '\'');
    }
    csvAppendField(out, preset, value, amount);
}

} // namespace

std::string ExportPreset::field(std::string_view text, bool isAmount) const {
    std::string out;
    csvAppendField(out, *this, text, isAmount);
    return out;
}

std::string csvQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string ExportPreset::format(const Column& column, const LedgerRow& row) const {
    if (column.key.starts_with("const:")) {
        return field(std::string_view(column.key).substr(6), false);
    }
    const std::optional<LedgerColumn> ledgerColumn = fromRaw<LedgerColumn>(column.key);
    if (!ledgerColumn) {
        return {}; // validation refuses such presets before any row is written
    }
    return format(*ledgerColumn, row);
}

std::string ExportPreset::format(LedgerColumn ledgerColumn, const LedgerRow& row) const {
    std::string out;
    csvAppendFormatted(out, *this, ledgerColumn, row);
    return out;
}

std::vector<std::uint8_t> ExportPreset::csvData(const std::vector<LedgerRow>& rows) const {
    validate();

    // The CSV columns: distinct headers in order of first use, each with its
    // preset columns in list order. A column's key is read once for all rows:
    // its constant text, or its ledger column.
    struct Source {
        const Column* column;
        std::optional<LedgerColumn> ledgerColumn;
        std::string constant;
    };
    std::vector<std::string> headers;
    std::vector<std::vector<Source>> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    for (const Column& column : columns) {
        auto [entry, isNew] = groupOf.try_emplace(column.header, headers.size());
        if (isNew) {
            headers.push_back(column.header);
            groups.emplace_back();
        }
        Source source{&column, std::nullopt, {}};
        if (column.key.starts_with("const:")) {
            source.constant = field(std::string_view(column.key).substr(6), false);
        } else {
            source.ledgerColumn = fromRaw<LedgerColumn>(column.key);
        }
        groups[entry->second].push_back(std::move(source));
    }
    const std::string lineEnd = asciiUpper(csv.lineEnding) == "LF" ? "\n" : "\r\n";

    std::string text;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (i > 0) {
            text += csv.separator;
        }
        text += field(headers[i], false);
    }
    text += lineEnd;
    for (const LedgerRow& row : rows) {
        if (row.isVoid && voidRows == "omit") {
            continue;
        }
        for (std::size_t i = 0; i < headers.size(); ++i) {
            if (i > 0) {
                text += csv.separator;
            }
            for (const Source& source : groups[i]) {
                if (csvServes(*source.column, row)) {
                    if (source.ledgerColumn) {
                        csvAppendFormatted(text, *this, *source.ledgerColumn, row);
                    } else {
                        // A constant, or a key validation refuses: nothing.
                        text += source.constant;
                    }
                    break;
                }
            }
        }
        text += lineEnd;
    }

    if (csv.bom) {
        text.insert(0, "\xEF\xBB\xBF");
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace rz
