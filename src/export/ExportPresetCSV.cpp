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

} // namespace

std::string ExportPreset::field(std::string_view text, bool isAmount) const {
    bool needsQuotes =
        (!csv.separator.empty() && text.find(csv.separator) != std::string_view::npos) ||
        text.find_first_of("\"\n\r") != std::string_view::npos;
    if (csv.quote == "always_text" && !isAmount && !text.empty()) {
        needsQuotes = true;
    }
    if (!needsQuotes) {
        return std::string(text);
    }
    return csvQuoted(text);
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
    std::string value = row.values.at(ledgerColumn);
    const bool amount = isAmount(ledgerColumn);
    if (row.isVoid && voidRows == "blank_amounts" && amount) {
        value.clear();
    }
    if (amount && csv.decimal != ".") {
        csvReplaceAll(value, ".", csv.decimal);
    }
    if (isDate(ledgerColumn) && csv.dateFormat == "YYYYMMDD") {
        std::erase(value, '-');
    }
    if (carriesOutsideWords(ledgerColumn) && csvLooksLikeFormula(value)) {
        value.insert(value.begin(), '\'');
    }
    return field(value, amount);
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
                        text += format(*source.ledgerColumn, row);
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
