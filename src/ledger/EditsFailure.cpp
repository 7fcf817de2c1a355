/*
 * Builds the failures that edits throw, words them for the reader, and holds the helpers the edit
 * methods share. A failure carries a case and a list of texts whose order its factory fixes;
 * description() picks them out again by position. The helpers check that a document may be edited,
 * look up a rate and fill the base amounts. They change the record in memory, and saving it is
 * left to the caller.
 */
#include "core/Conversion.h"
#include "core/Localized.h"
#include "ledger/Edits.h"
#include "ledger/PeriodCalendar.h"
#include "records/EntityRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"

namespace rz {

// The base class gets a fixed message; the wording for the user comes from description().
Edits::Failure::Failure(Case errorCase, std::vector<std::string> texts)
    : Error("edit failure"), case_(errorCase), texts_(std::move(texts)) {}

Edits::Failure Edits::Failure::closed(std::string label) {
    return Failure(Case::closed, {std::move(label)});
}

Edits::Failure Edits::Failure::unreadable(std::string field, std::string text) {
    return Failure(Case::unreadable, {std::move(field), std::move(text)});
}

// The order of the texts is old period, new period, ledger number. The date travels apart in
// date_, and description() doesn't use it.
Edits::Failure Edits::Failure::movesPeriod(std::string from, std::string to, std::string ledgerNo,
                                           LocalDate date) {
    Failure failure(Case::movesPeriod, {std::move(from), std::move(to), std::move(ledgerNo)});
    failure.date_ = date;
    return failure;
}

Edits::Failure Edits::Failure::rateMissing(std::string text) {
    return Failure(Case::rateMissing, {std::move(text)});
}

Edits::Failure Edits::Failure::notFound() {
    return Failure(Case::notFound, {});
}

std::string Edits::Failure::description() const {
    // A missing position reads as empty text, so a short list can't index out of range.
    const auto text = [this](std::size_t index) {
        return index < texts_.size() ? texts_[index] : std::string();
    };
    switch (case_) {
    case Case::closed:
        return L("%@ is closed. Reopen it to edit.", {text(0)},
                 "A period such as October 2026, or “This document”");
    case Case::unreadable:
        if (text(0) == "date") {
            return L("“%@” doesn't read as a date.", {text(1)}, "What the reviewer typed");
        }
        if (text(0) == "amount") {
            return L("“%@” doesn't read as an amount.", {text(1)},
                     "What the reviewer typed (an amount)");
        }
        if (text(0) == "rate") {
            return L("“%@” doesn't read as a rate.", {text(1)},
                     "What the reviewer typed (an exchange rate)");
        }
        // Any other kind is put into the sentence by name. Edits::set comes here with a field it
        // doesn't know.
        return L("“%@” doesn't read as a %@.", {text(1), text(0)},
                 "What the reviewer typed; the kind of value expected");
    case Case::movesPeriod:
        // The texts are used out of order. With "October 2026", "November 2026" and "17" it says
        // the date is in November 2026, 17 becomes void in October 2026, and the document is
        // booked in November 2026.
        return L("That date is in %@. %@ becomes void in %@ (the number isn't reused) and the "
                 "document is booked in %@ with the next number.",
                 {text(1), text(2), text(0), text(1)},
                 "Periods such as October 2026; a ledger number");
    case Case::rateMissing:
        return L("No exchange rate for %@. Enter one, or connect to fetch it.", {text(0)},
                 "A currency on a day: “USD on 2026-10-03”");
    case Case::notFound:
        return L("That document isn't in the library.");
    }
    return {};
}

Edits::Edits(Store& store, const RateBookLookup& rates) : store_(store), rates_(rates) {}

// Bytes that aren't valid UTF-8 are replaced in the compact output, where the library's default is
// to throw. Any other JSON error gives an empty list.
std::string Edits::json(const nlohmann::json& value) {
    try {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        return "[]";
    }
}

std::string Edits::missingRateText(const Currency& currency, const std::optional<LocalDate>& day) {
    return L("%@ on %@", {currency.code(), day ? day->iso() : std::string("—")},
             "A currency code on a day: “USD on 2026-10-03”");
}

// The gate that setCurrency and set pass first: a missing, frozen or rejected document throws, so
// what they get back may be changed. It takes the caller's connection, so the check and the later
// save share one write callback.
DocumentRecord Edits::editableDocument(std::string_view documentId, Connection& connection) {
    auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
    if (!document) {
        throw Failure::notFound();
    }
    if (!document->frozen && document->status != DocumentRecord::Status::rejected) {
        return *std::move(document);
    }
    const auto period = document->periodId
                            ? Record::fetchOne<PeriodRecord>(connection, {*document->periodId})
                            : std::nullopt;
    if (!period) {
        throw Failure::closed(L("This document"));
    }
    const auto entity = Record::fetchOne<EntityRecord>(connection, {document->entityId});
    throw Failure::closed(
        PeriodCalendar::label(*period, entity ? entity->fiscalYearStartMonth : 1));
}

// Overwrites all three base amounts. One that has no converted value is cleared, so no figure from
// an earlier rate stays behind.
void Edits::convertBase(DocumentRecord& document, const ExchangeRate& rate) {
    const auto converted =
        Conversion::convert(document.net(), document.vat(), document.total(), rate);
    const auto minorOf = [](const std::optional<Money>& amount) -> std::optional<std::int64_t> {
        return amount ? std::optional(amount->minor) : std::nullopt;
    };
    document.netBaseMinor = minorOf(converted.net);
    document.vatBaseMinor = minorOf(converted.vat);
    document.totalBaseMinor = minorOf(converted.total);
}

// The preferred sources depend on the base currency. An empty result is for the caller to judge:
// rederiveBase throws, while setCurrency and setDocumentRate throw only for an approved document.
std::optional<ExchangeRate> Edits::bookRate(const RateBookLookup& rates, const Currency& from,
                                            const Currency& base, LocalDate day,
                                            Connection& connection) {
    const auto preferring = rates.preferredSources(base);
    return rates.rate(from, base, day, preferring, connection);
}

// Recomputes base amounts after a face amount changed, and leaves the rate columns as they are.
// Without a base currency on the document it does nothing.
void Edits::rederiveBase(DocumentRecord& document, Connection& connection,
                         const RateBookLookup& rates) {
    if (!document.baseCurrency) {
        return;
    }
    const Currency base = *document.baseCurrency;
    if (!document.currency || document.currency->code() == base.code()) {
        document.netBaseMinor = document.netMinor;
        document.vatBaseMinor = document.vatMinor;
        document.totalBaseMinor = document.totalMinor;
        return;
    }
    const Currency from = *document.currency;
    // There is no fallback day here: with neither date, only a rate typed for the document can be
    // used.
    const auto day = document.rateDate ? document.rateDate : document.docDate;
    // A rate typed for this document is the document's rate: the rate book
    // may not even have one for the day.
    std::optional<ExchangeRate> rate;
    if (document.rateSource == ExchangeRate::Source::document && document.rateToBase) {
        // Day number 0 just fills the argument when no day is known; convertBase doesn't copy the
        // rate's date to the document. If the stored text can't be read, the rate book is asked
        // next.
        rate = ExchangeRate::fromText(from, base, *document.rateToBase,
                                      day.value_or(LocalDate::fromDayNumber(0)),
                                      ExchangeRate::Source::document);
    }
    if (!rate) {
        if (!day) {
            throw Failure::rateMissing(missingRateText(from, std::nullopt));
        }
        rate = bookRate(rates, from, base, *day, connection);
    }
    if (!rate) {
        throw Failure::rateMissing(missingRateText(from, day));
    }
    convertBase(document, *rate);
}

} // namespace rz
