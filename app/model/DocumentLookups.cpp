#include "model/DocumentLookups.h"

#include "core/Localized.h"
#include "records/Record.h"
#include "records/Schema.h"

#include <QString>

#include <algorithm>
#include <array>
#include <string_view>

namespace rz {

std::vector<std::string> currencyChoices(const std::optional<Currency>& businessCurrency) {
    static constexpr std::array<std::string_view, 12> common{
        "USD", "EUR", "GBP", "AED", "MAD", "SAR", "CAD", "CHF", "TND", "DZD", "XOF", "EGP"};
    std::vector<std::string> choices;
    auto add = [&](std::string_view code) {
        if (std::find(choices.begin(), choices.end(), code) == choices.end()) {
            choices.emplace_back(code);
        }
    };
    add(businessCurrency ? businessCurrency->code() : "MAD");
    for (const auto code : common) {
        add(code);
    }
    for (const auto& currency : Currency::all()) {
        if (!currency.isRetired() && !currency.isFund()) {
            add(currency.code());
        }
    }
    return choices;
}

std::string categoryName(const DocumentRecord& document,
                         const std::vector<CategoryRecord>& categories) {
    if (document.categoryId) {
        const auto found = std::find_if(categories.begin(), categories.end(), [&](const auto& c) {
            return c.id == *document.categoryId;
        });
        if (found != categories.end()) {
            return found->name;
        }
    }
    return L("Uncategorised");
}

std::string vendorName(const DocumentRecord& document,
                       const std::map<std::string, VendorRecord>& vendors) {
    if (document.vendorId) {
        if (const auto found = vendors.find(*document.vendorId); found != vendors.end()) {
            return found->second.name;
        }
    }
    return document.counterpartyName.value_or(L("Unknown vendor"));
}

bool isIncome(const DocumentRecord& document, const std::vector<CategoryRecord>& categories) {
    if (!document.categoryId) {
        return false;
    }
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const auto& c) { return c.id == *document.categoryId; });
    return found != categories.end() && found->kind == CategoryRecord::Kind::income;
}

std::vector<DocumentRecord> sortedEntries(std::vector<DocumentRecord> entries, EntryOrder order,
                                          const std::vector<CategoryRecord>& categories) {
    if (order == EntryOrder::number) {
        return entries;
    }
    // Names compare by their scalars once canonically composed, so a name
    // typed with combining accents sorts where its composed form does. UTF-8
    // bytes order like the scalars they encode.
    auto key = [&](const DocumentRecord& document) {
        if (order == EntryOrder::date)
            return document.docDate ? document.docDate->iso() : std::string();
        return QString::fromStdString(categoryName(document, categories))
            .normalized(QString::NormalizationForm_C)
            .toStdString();
    };
    std::vector<std::pair<std::string, DocumentRecord>> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries) {
        auto sortKey = key(entry);
        keyed.emplace_back(std::move(sortKey), std::move(entry));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        return a.second.ledgerNo.value_or("") < b.second.ledgerNo.value_or("");
    });
    std::vector<DocumentRecord> sorted;
    sorted.reserve(keyed.size());
    for (auto& [sortKey, entry] : keyed) {
        sorted.push_back(std::move(entry));
    }
    return sorted;
}

std::optional<DocumentRecord> relatedDocument(const DocumentRecord& document,
                                              Connection& connection) {
    if (!document.vendorId) {
        return std::nullopt;
    }
    // The vendor's documents are read newest first from an index until the
    // first numbered one.
    return Record::fetchFirst<DocumentRecord>(
        connection, {"vendor_id = ? AND id != ? AND ledger_no IS NOT NULL",
                     {*document.vendorId, document.id},
                     std::string(Schema::documentDateOrder)});
}

} // namespace rz
