/*
 * Turns the snapshot's documents into sums: VAT by treatment and rate, totals by original
 * currency, the exchange rate sources in use, and the rounding differences absorbed in VAT. The
 * sums take approved documents only and read the snapshot without changing it. Groups are built in
 * ordered maps, so the order of the results follows from the keys and not from the order of the
 * documents. The base currency is part of a group's key, which keeps amounts in different
 * currencies from being added together.
 */
#include "export/Snapshot.h"
#include "records/VATTreatment.h"

#include <algorithm>
#include <tuple>

namespace rz {

namespace {

// Voided documents and those still in review stay out of the sums. rateSources() doesn't apply
// this test.
bool snapshotCounts(const DocumentRecord& document) {
    return document.status == DocumentRecord::Status::approved;
}

// Credit notes take away from the sums, as they do in the period totals.
Money snapshotSigned(const DocumentRecord& document, Money amount) {
    if (document.kind == DocumentRecord::Kind::creditNote) {
        // Subtracting from zero turns 1200 into -1200 with Money's own arithmetic. The amount is a
        // copy, so the caller's value stays as it was.
        amount.minor = Money::zero(amount.currency).subtracting(amount).minor;
    }
    return amount;
}

} // namespace

// A document without a known category counts as an expense.
bool Snapshot::isIncome(const DocumentRecord& document) const {
    const std::optional<CategoryRecord> found = category(document);
    return found && found->kind == CategoryRecord::Kind::income;
}

std::vector<Snapshot::VATGroup> Snapshot::vatGroups() const {
    std::map<VATKey, VATGroup> groups;
    for (const DocumentRecord& document : docs) {
        // Without a base total and a base currency a document has no place in this table. One that
        // has both but no VAT amount still raises the count and leaves the sum alone.
        if (!snapshotCounts(document) || !document.totalBaseMinor || !document.baseCurrency) {
            continue;
        }
        const Currency base = *document.baseCurrency;
        // An empty base currency in the key means the business's own. coverSheet() relies on this
        // to decide whether to print a code.
        VATKey key{document.vatTreatment ? std::string(toRaw(*document.vatTreatment)) : "n/a",
                   std::string(), base == entity.baseCurrency ? std::string() : base.code(),
                   isIncome(document)};
        if (const auto rate = vatRates.find(document.id); rate != vatRates.end()) {
            key.rate = rate->second;
        }
        // The zero start value is used only for the first document of a key. Later ones find the
        // existing group and add to it.
        auto [entry, isNew] = groups.try_emplace(key, VATGroup{key, 0, Money::zero(base)});
        entry->second.count += 1;
        if (document.vatBaseMinor) {
            entry->second.vat =
                entry->second.vat + snapshotSigned(document, Money{*document.vatBaseMinor, base});
        }
    }
    std::vector<VATGroup> result;
    for (auto& [key, group] : groups) {
        result.push_back(group);
    }
    // False sorts before true, so expenses come first. The sort is stable, so the map's key order
    // survives within each side.
    std::stable_sort(result.begin(), result.end(), [](const VATGroup& a, const VATGroup& b) {
        return a.key.income < b.key.income;
    });
    return result;
}

std::vector<Snapshot::CurrencyGroup> Snapshot::currencyGroups() const {
    // Keyed by the side (expenses before income), the original currency's
    // code, then by the base currency's code when it is not the business's.
    std::map<std::tuple<bool, std::string, std::string>, CurrencyGroup> groups;
    for (const DocumentRecord& document : docs) {
        if (!snapshotCounts(document) || !document.currency || !document.totalMinor) {
            continue;
        }
        const Currency currency = *document.currency;
        const Currency base = document.baseCurrency.value_or(entity.baseCurrency);
        const bool income = isIncome(document);
        const std::tuple<bool, std::string, std::string> key{
            income, currency.code(), base == entity.baseCurrency ? std::string() : base.code()};
        auto [entry, isNew] = groups.try_emplace(
            key, CurrencyGroup{currency, 0, Money::zero(currency), Money::zero(currency),
                               Money::zero(currency), Money::zero(base), income});
        CurrencyGroup& group = entry->second;
        group.count += 1;
        // When no net amount is known, the whole total counts as net.
        const std::int64_t net = document.netMinor.value_or(*document.totalMinor);
        group.net = group.net + snapshotSigned(document, Money{net, currency});
        if (document.vatMinor) {
            group.vat = group.vat + snapshotSigned(document, Money{*document.vatMinor, currency});
        }
        group.total = group.total + snapshotSigned(document, Money{*document.totalMinor, currency});
        // A document without a base amount is still counted and added to the original total, so
        // the two totals can rest on different numbers of documents.
        if (document.totalBaseMinor && document.baseCurrency) {
            group.totalBase =
                group.totalBase + snapshotSigned(document, Money{*document.totalBaseMinor, base});
        }
    }
    std::vector<CurrencyGroup> result;
    for (auto& [key, group] : groups) {
        result.push_back(group);
    }
    return result;
}

std::vector<ExchangeRate::Source> Snapshot::rateSources(std::span<const DocumentRecord> docs,
                                                        const Currency& base) {
    std::map<std::string, ExchangeRate::Source> byCode;
    for (const DocumentRecord& d : docs) {
        // A document in the base currency needs no conversion, so its source is ignored. One with
        // no currency but with a source is kept. Keying by code removes duplicates and gives a
        // fixed order.
        if (d.rateSource && (!d.currency || d.currency->code() != base.code())) {
            byCode.emplace(std::string(toRaw(*d.rateSource)), *d.rateSource);
        }
    }
    std::vector<ExchangeRate::Source> sources;
    for (const auto& [code, source] : byCode) {
        sources.push_back(source);
    }
    return sources;
}

Money Snapshot::absorbedTotal() const {
    Money total = Money::zero(entity.baseCurrency);
    for (const DocumentRecord& document : docs) {
        if (!snapshotCounts(document)) {
            continue;
        }
        if (const auto found = absorbed.find(document.id); found != absorbed.end()) {
            // The stored differences are minor units of the business's base currency and carry
            // their own sign, so +1 and -1 cancel out. They are not turned round for credit notes.
            total = total + Money{found->second, entity.baseCurrency};
        }
    }
    return total;
}

} // namespace rz
