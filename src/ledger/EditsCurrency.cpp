/*
 * Changes a document's currency or its exchange rate, and keeps amounts, rate columns and history
 * in step. Each of the two methods works inside one write callback: load and check the document,
 * settle the rate, convert base amounts if the document is approved, save, then append the event.
 * Rates come from bookRate or from typed text, and convertBase turns them into base amounts. The
 * failures raised here are thrown before Record::update, so a refused change doesn't reach the
 * document row.
 */
#include "core/Decimal.h"
#include "core/Localized.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Edits.h"
#include "ledger/PeriodCalendar.h"
#include "ledger/ReadValues.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <array>

namespace rz {
namespace {

// Review reasons that setCurrency drops, matched on their "code" member. A currency code left out
// of this list would stay on the document after its currency is changed.
constexpr std::array<std::string_view, 4> currencyReasonCodes{
    "CURRENCY_UNKNOWN", "MIXED_CURRENCY", "AMOUNT_DECIMALS_MISMATCH", "RATE_MISSING"};

// The day a document's rate is looked up for when nothing better is known.
LocalDate fallbackRateDay() {
    return *LocalDate::make(2000, 1, 1);
}

// The same face value in a currency with other decimals, half to even.
std::optional<std::int64_t> rescaled(const std::optional<std::int64_t>& minor, const Currency& from,
                                     const Currency& to) {
    if (!minor) {
        return std::nullopt;
    }
    // The power is the difference in decimals: 1250 (12.50) going from two decimals to three gives
    // 12500, and going from two to none gives 12.5, which rounds to 12.
    const auto value = Decimal(*minor)
                           .timesPowerOfTen(to.minorUnits() - from.minorUnits())
                           .roundedToInteger()
                           .toInt64();
    // An amount that doesn't fit in 64 bits stops the edit instead of being stored cut short.
    if (!value) {
        throw MoneyError::overflow();
    }
    return value;
}

// Rate, source and date are set and cleared together, so a source or date can't outlive the rate
// it describes.
void clearRate(DocumentRecord& document) {
    document.rateToBase.reset();
    document.rateSource.reset();
    document.rateDate.reset();
}

void takeRate(DocumentRecord& document, const ExchangeRate& rate) {
    document.rateToBase = rate.valueText();
    document.rateSource = rate.source;
    document.rateDate = rate.date;
}

} // namespace

std::string Edits::setCurrency(std::string_view documentId, const Currency& currency, Instant now) {
    return store_.writer().write([&](Connection& connection) -> std::string {
        auto document = editableDocument(documentId, connection);
        // The same code means no save and no history event; the empty summary tells the caller so.
        if (document.currency && document.currency->code() == currency.code()) {
            return {};
        }
        const auto old = document.currency;
        // The face value is kept, not exchanged: 100.00 stays 100.00 in the new currency. The
        // stored minor units change only when the number of decimals differs.
        if (old && old->minorUnits() != currency.minorUnits()) {
            document.netMinor = rescaled(document.netMinor, *old, currency);
            document.vatMinor = rescaled(document.vatMinor, *old, currency);
            document.totalMinor = rescaled(document.totalMinor, *old, currency);
            document.roundingMinor = rescaled(document.roundingMinor, *old, currency);
        }
        document.currency = currency;
        auto reasons = DocumentHistory::reasons(document.reviewReasonsJson);
        std::erase_if(reasons, [](const nlohmann::json& reason) {
            return std::ranges::any_of(currencyReasonCodes, [&](std::string_view code) {
                return DocumentHistory::memberIs(reason, "code", code);
            });
        });
        document.reviewReasonsJson = json(reasons);
        if (!old) {
            // Amounts read before the currency was known wait in the field
            // rows; they now have the currency to be held in.
            ReadValues::fillAmounts(document, connection);
        }

        const auto entity = Record::fetchOne<EntityRecord>(connection, {document.entityId});
        // The document's own base currency wins over the entity's, and both may be absent.
        const std::optional<Currency> base =
            document.baseCurrency ? document.baseCurrency
                                  : (entity ? std::optional(entity->baseCurrency) : std::nullopt);
        const bool approved = document.status == DocumentRecord::Status::approved;
        // With no base known, the document is treated like one already in its base currency: it
        // keeps no rate, and once approved its base amounts equal its face amounts.
        if (!base || base->code() == currency.code()) {
            clearRate(document);
            if (approved) {
                document.netBaseMinor = document.netMinor;
                document.vatBaseMinor = document.vatMinor;
                document.totalBaseMinor = document.totalMinor;
            }
        } else {
            // The day of a rate already held comes first, then the document date, then the fixed
            // fallback day.
            const LocalDate day =
                document.rateDate.value_or(document.docDate.value_or(fallbackRateDay()));
            const auto rate = bookRate(rates_, currency, *base, day, connection);
            // An approved document needs base amounts, so it can't take a currency that has no
            // rate. One not yet approved goes on with its rate columns cleared.
            if (!rate && approved) {
                throw Failure::rateMissing(missingRateText(currency, day));
            }
            if (rate) {
                takeRate(document, *rate);
                if (approved) {
                    convertBase(document, *rate);
                }
            } else {
                clearRate(document);
            }
        }

        document.updatedAt = now;
        Record::update(connection, document);

        DocumentHistory::recordValue(connection, document.id, "currency", currency.code(),
                                     std::nullopt, std::nullopt, now);
        const std::string before = old ? old->code() : std::string("—");
        std::string summary = "Currency changed from " + before + " to " + currency.code();
        DocumentHistory::appendEvent(
            connection, document.entityId, document.id, now, EventRecord::Kind::edited, summary,
            json({{"field", "currency"}, {"before", before}, {"after", currency.code()}}));
        return summary;
    });
}

// A value is a rate typed for this one document; no value goes back to the rate book.
void Edits::setDocumentRate(std::string_view documentId, const std::optional<std::string>& value,
                            Instant now) {
    store_.writer().write([&](Connection& connection) {
        auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
        if (!document) {
            throw Failure::notFound();
        }
        const auto entity = Record::fetchOne<EntityRecord>(connection, {document->entityId});
        // The refusal names the closed period when its row is found. The label needs the fiscal
        // year's first month, taken as 1 when the entity is gone.
        if (document->frozen) {
            const auto period =
                document->periodId
                    ? Record::fetchOne<PeriodRecord>(connection, {*document->periodId})
                    : std::nullopt;
            if (!period) {
                throw Failure::closed(L("This period"));
            }
            throw Failure::closed(
                PeriodCalendar::label(*period, entity ? entity->fiscalYearStartMonth : 1));
        }
        // Without two different currencies there is nothing to convert, so the call ends with no
        // save and no event.
        if (!document->currency || !entity ||
            entity->baseCurrency.code() == document->currency->code()) {
            return;
        }
        const Currency from = *document->currency;
        const Currency base = entity->baseCurrency;
        const LocalDate day = document->docDate.value_or(fallbackRateDay());
        const bool approved = document->status == DocumentRecord::Status::approved;

        std::optional<ExchangeRate> rate;
        std::string summary;
        if (value) {
            std::string cleaned;
            // Plain spaces go and a comma becomes a point, so "10, 85" is read as "10.85". The
            // failure below still quotes the text as typed.
            for (const char c : *value) {
                if (c != ' ') {
                    cleaned += c == ',' ? '.' : c;
                }
            }
            rate = ExchangeRate::fromText(from, base, cleaned, day, ExchangeRate::Source::document);
            if (!rate) {
                throw Failure::unreadable("rate", *value);
            }
            summary = "Rate for this document set to " + rate->valueText() + " (" + from.code() +
                      " → " + base.code() + ")";
            takeRate(*document, *rate);
        } else {
            rate = bookRate(rates_, from, base, day, connection);
            // An approved document keeps base amounts only together with the
            // rate that made them.
            if (!rate && approved) {
                throw Failure::rateMissing(missingRateText(from, day));
            }
            summary = "Rate for this document back to the day's rate";
            if (rate) {
                takeRate(*document, *rate);
            } else {
                clearRate(*document);
            }
        }
        // An approved document has a rate by now, since both branches throw without one. Other
        // documents store the rate but no base amounts yet.
        if (approved && rate) {
            convertBase(*document, *rate);
        }
        document->updatedAt = now;
        Record::update(connection, *document);
        DocumentHistory::appendEvent(connection, document->entityId, document->id, now,
                                     EventRecord::Kind::edited, summary);
    });
}

} // namespace rz
