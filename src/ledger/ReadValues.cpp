/*
 * Compares what a document holds with the field rows that nothing has superseded, which
 * `currentRows` boils down to one per name. `totalWaiting` only reports, `fillAmounts` copies
 * amounts across, and `restoreFieldReasons` adds review reasons for what is absent or unsure.
 * Field rows are updated in the database at once while the document changes only in memory, so the
 * caller must save it in the same transaction for the two to agree.
 */
#include "ledger/ReadValues.h"

#include "extract/AmountUnits.h"
#include "extract/Confidence.h"
#include "extract/Thresholds.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Edits.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

// A field's current row as the reader left it.
struct ReadRow {
    // Lets `fillAmounts` write back to the very row it took the value from.
    std::string id;
    std::optional<std::string> text;
    // A row stored without a confidence counts as 0, so a row with a higher one is chosen over it.
    double confidence = 0;
    // True when the row's method is "user"; such a value is not judged by its confidence.
    bool typed = false;
    std::optional<std::int64_t> page;
};

// The current row of each field; of two, the more confident one.
std::map<std::string, ReadRow> currentRows(const std::string& documentId, Connection& connection) {
    std::map<std::string, ReadRow> rows;
    connection.forEachRow(
        "SELECT id, name, value_text, confidence, method, page FROM field WHERE document_id = ? "
        "AND superseded_by IS NULL ORDER BY created_at",
        {documentId}, [&](const Row& row) {
            ReadRow read{row.get<std::string>(0), row.get<std::optional<std::string>>(2),
                         row.get<std::optional<double>>(3).value_or(0),
                         row.get<std::string>(4) == "user",
                         row.get<std::optional<std::int64_t>>(5)};
            // Pages are stored one higher than they are passed on to a reason: a stored 1 becomes
            // 0.
            if (read.page) {
                *read.page -= 1;
            }
            const std::string name = row.get<std::string>(1);
            const auto found = rows.find(name);
            // Rows arrive oldest first, so with <= the later of two equally confident rows wins.
            // After 0.9, a later 0.7 is ignored.
            if (found == rows.end() || found->second.confidence <= read.confidence) {
                rows.insert_or_assign(name, std::move(read));
            }
        });
    return rows;
}

void addReasons(DocumentRecord& document, const std::vector<ReviewReason>& added) {
    // Returning here leaves the stored reasons' text untouched instead of parsing and rewriting
    // it.
    if (added.empty()) {
        return;
    }
    auto reasons = DocumentHistory::reasons(document.reviewReasonsJson);
    for (const ReviewReason& reason : added) {
        // A reason with a field is a duplicate only if code and field both match, so the same code
        // can stand for both net and total. One without a field matches any held reason of its
        // code. Reasons added earlier in this loop are compared too.
        const bool present = std::ranges::any_of(reasons, [&](const nlohmann::json& held) {
            return DocumentHistory::memberIs(held, "code", reason.code) &&
                   (!reason.field || DocumentHistory::memberIs(held, "field", *reason.field));
        });
        if (!present) {
            reasons.push_back(reason);
        }
    }
    document.reviewReasonsJson = Edits::json(reasons);
}

bool holdsValue(const DocumentRecord& document, std::string_view name) {
    if (name == "vendor") {
        return document.vendorId.has_value();
    }
    if (name == "doc_date") {
        return document.docDate.has_value();
    }
    if (name == "currency") {
        return document.currency.has_value();
    }
    if (name == "total") {
        return document.totalMinor.has_value();
    }
    if (name == "doc_number") {
        return document.docNumber.has_value();
    }
    // Other names count as held, so they never get a missing reason here, but their confidence is
    // still checked.
    return true;
}

} // namespace

bool ReadValues::totalWaiting(const DocumentRecord& document, Connection& connection) {
    if (document.totalMinor) {
        return false;
    }
    const auto rows = currentRows(document.id, connection);
    const auto total = rows.find("total");
    return total != rows.end() && total->second.text.has_value();
}

bool ReadValues::fillAmounts(DocumentRecord& document, Connection& connection) {
    using Kind = DocumentRecord::Kind;
    // One held amount is enough to stop, so amounts already on the document are neither
    // overwritten nor mixed with read ones.
    if (document.kind == Kind::payout || document.netMinor || document.vatMinor ||
        document.totalMinor) {
        return false;
    }
    const auto rows = currentRows(document.id, connection);
    std::optional<Currency> currency = document.currency;
    // The document's own currency wins; the read one is consulted only when it has none. Without
    // either, the function leaves before changing anything.
    if (const auto read = rows.find("currency"); !currency && read != rows.end() && read->second.text) {
        currency = Currency::fromCode(*read->second.text);
    }
    if (!currency) {
        return false;
    }
    std::optional<Money> amounts[3];
    std::vector<ReviewReason> added;
    const char* names[3] = {"net", "vat", "total"};
    for (int index = 0; index < 3; ++index) {
        const auto read = rows.find(names[index]);
        if (read == rows.end() || !read->second.text) {
            continue;
        }
        const auto units = Extractor::amountUnits(*read->second.text, *currency);
        // An amount that cannot be converted stays absent, while the others still go through.
        if (!units) {
            continue;
        }
        amounts[index] = Money{units->minor, *currency};
        connection.execute("UPDATE field SET value_minor = ?, value_text = ? WHERE id = ?",
                           {units->minor, units->text, read->second.id});
        if (units->rounded) {
            added.push_back(
                {.code = "AMOUNT_DECIMALS_MISMATCH",
                 .text = "Decimals don't fit " + currency->code() + ".",
                 .field = std::string(names[index]),
                 .args = std::map<std::string, std::string>{{"currency", currency->code()}}});
        }
    }
    // Must be worked out before the currency is assigned below, or the last test could never be
    // true. A document that gains only a currency therefore still returns true.
    const bool taken = amounts[0] || amounts[1] || amounts[2] || !document.currency;
    document.setAmounts(amounts[0], amounts[1], amounts[2]);
    document.currency = currency;
    addReasons(document, added);
    return taken;
}

void ReadValues::restoreFieldReasons(DocumentRecord& document, Connection& connection) {
    const auto rows = currentRows(document.id, connection);
    const std::string kind(toRaw(document.kind));
    std::vector<ReviewReason> added;
    for (const std::string_view name : Extractor::requiredFields(kind)) {
        if (!holdsValue(document, name)) {
            // A total read but not held waits for its currency, which is asked.
            if (name == "total" && rows.contains("total")) {
                continue;
            }
            // A missing currency is asked for only when there is a total, held or read, that needs
            // it.
            if (name != "currency" || document.totalMinor || rows.contains("total")) {
                added.push_back(Extractor::missingReason(name));
            }
            continue;
        }
        const auto read = rows.find(std::string(name));
        // A vendor the reader named without knowing it is judged when it is
        // first seen, not by how sure the reader was of the words.
        if (read == rows.end() || read->second.typed || name == "vendor") {
            continue;
        }
        if (Confidence::isBelow(read->second.confidence, Extractor::thresholdOf(name))) {
            added.push_back(Extractor::lowConfidenceReason(name, read->second.page));
        }
    }
    addReasons(document, added);
}

} // namespace rz
