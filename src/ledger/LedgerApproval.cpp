#include "core/Conversion.h"
#include "core/InterfaceAmounts.h"
#include "core/MoneyFormat.h"
#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "ledger/DocumentRebooking.h"
#include "ledger/Ledger.h"
#include "ledger/PeriodCalendar.h"
#include "ledger/ReadValues.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "records/VATTreatment.h"
#include "records/VendorRecord.h"
#include "store/Store.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace rz {
namespace {

constexpr std::string_view lateDocumentReasons =
    R"([{"code":"LATE_DOCUMENT","text":"Dated in a closed period; booked in the current one."}])";

// The period prefix, a hyphen, then the sequence with at least three digits;
// supplements carry "S" before theirs.
std::string ledgerNumber(const PeriodRecord& period, std::int64_t sequence, bool supplement) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%03lld", static_cast<long long>(sequence));
    return period.startDate.yearMonth() + (supplement ? "-S" : "-") + digits;
}

// Net plus VAT must make the total exactly, or do with the cash rounding the
// receipt prints.
void checkTotals(const DocumentRecord& document) {
    if (document.addsUp()) {
        return;
    }
    throw LedgerError::totalsDontAddUp(Interface::amount(*document.net()),
                                       Interface::amount(*document.vat()),
                                       Interface::amount(*document.total()));
}

// A VAT charged with no treatment decided would drop out of the recoverable
// VAT without anyone having said so.
bool vatUndecided(const DocumentRecord& document) {
    return document.vatMinor.value_or(0) != 0 &&
           (!document.vatTreatment || *document.vatTreatment == VATTreatment::unknown);
}

// What a document must hold before it is booked: a kind; for the kinds that
// carry money a total in a currency, net and VAT that make it, a decided VAT
// treatment where VAT was charged and, on an invoice a VAT-registered
// business issued itself, the VAT given; and for any other kind, no amount
// without its currency. A total the reader found beside no currency waits in
// its field row for one, shown for review: what such a document lacks is its
// currency, not its total.
void checkBookable(const DocumentRecord& document, const EntityRecord& entity,
                   bool totalWaitsForCurrency) {
    if (document.kind == DocumentRecord::Kind::unknown) {
        throw LedgerError::kindUndecided();
    }
    if (!carriesMoney(document.kind)) {
        if ((document.netMinor || document.vatMinor || document.totalMinor) && !document.currency) {
            throw LedgerError::missingCurrency();
        }
        return;
    }
    if (!document.totalMinor) {
        if (totalWaitsForCurrency && !document.currency) {
            throw LedgerError::missingCurrency();
        }
        throw LedgerError::missingTotal();
    }
    if (!document.currency) {
        throw LedgerError::missingCurrency();
    }
    checkTotals(document);
    if (document.originKind == DocumentRecord::OriginKind::issued && entity.vatScheme &&
        !document.vatMinor) {
        throw LedgerError::vatNotGiven();
    }
    if (vatUndecided(document)) {
        throw LedgerError::vatTreatmentUndecided();
    }
}

// The booking day with the income side's say: on the cash basis an issued
// invoice's document is booked when the invoice was paid, and a part payment
// on the day it came in.
std::optional<LocalDate> bookingDay(const DocumentRecord& document, const LedgerSettings& settings,
                                    Connection& connection) {
    auto day = Ledger::ledgerDate(document, settings.ledgerDateBasis);
    if (document.originKind != DocumentRecord::OriginKind::issued) {
        return day;
    }
    if (settings.incomeBasis == LedgerSettings::IncomeBasis::paidDate) {
        if (const auto invoice = Record::fetchFirst<IssuedInvoiceRecord>(
                connection, {.where = "document_id = ?", .arguments = {document.id}})) {
            if (invoice->status != IssuedInvoiceRecord::Status::paid || !invoice->paidDate) {
                throw LedgerError::incomeNotPaid(invoice->number);
            }
            day = invoice->paidDate;
        }
    }
    if (document.paymentDate &&
        connection
                .fetchValue<std::int64_t>("SELECT count(*) FROM invoice_part WHERE document_id = ?",
                                          {document.id})
                .value_or(0) > 0) {
        day = document.paymentDate;
    }
    return day;
}

struct Booking {
    PeriodRecord period;
    bool supplement = false;
    bool late = false;
};

// The period a booking day falls in, and what to do when it is closed.
Booking choosePeriod(LocalDate day, const EntityRecord& entity, const LedgerSettings& settings,
                     std::optional<LateChoice> choice, LocalDate today, Connection& connection,
                     Instant now) {
    Booking booking{PeriodCalendar::period(day, entity, settings.periodKind, connection, now)};
    if (booking.period.status != PeriodRecord::Status::closed) {
        return booking;
    }
    const std::string label = PeriodCalendar::label(booking.period, entity.fiscalYearStartMonth);
    using Late = LedgerSettings::LateDocuments;
    const bool supplement =
        choice ? *choice == LateChoice::supplement : settings.lateDocuments == Late::supplement;
    if (supplement) {
        booking.supplement = true;
        return booking;
    }
    if (!choice && settings.lateDocuments == Late::ask) {
        throw LedgerError::lateDocumentNeedsChoice(label);
    }
    auto current = PeriodCalendar::period(today, entity, settings.periodKind, connection, now);
    if (current.status == PeriodRecord::Status::closed) {
        throw LedgerError::periodClosed(
            PeriodCalendar::label(current, entity.fiscalYearStartMonth));
    }
    booking.period = std::move(current);
    booking.late = true;
    return booking;
}

struct BaseConversion {
    std::optional<Money> absorbed;
};

// The rate a document in another currency than the base is converted with:
// the one it states itself, else the rate book's for its rate day. Throws
// rateMissing when there is none. Absent when no conversion is needed.
std::optional<ExchangeRate> conversionRate(const DocumentRecord& document, const Currency& base,
                                           const LedgerSettings& settings, LocalDate day,
                                           const RateBookLookup& rates, Connection& connection) {
    if (!document.currency || document.currency->code() == base.code()) {
        return std::nullopt;
    }
    const Currency from = *document.currency;
    LocalDate rateDay = day;
    if (settings.rateDateBasis == LedgerSettings::DateBasis::paymentDate && document.paymentDate) {
        rateDay = *document.paymentDate;
    } else if (document.docDate) {
        rateDay = *document.docDate;
    }
    std::optional<ExchangeRate> rate;
    if (document.rateSource == ExchangeRate::Source::document && document.rateToBase) {
        rate = ExchangeRate::fromText(from, base, *document.rateToBase,
                                      document.rateDate.value_or(rateDay),
                                      ExchangeRate::Source::document);
    }
    if (!rate) {
        const auto preferring = rates.preferredSources(base);
        rate = rates.rate(from, base, rateDay, preferring, connection);
    }
    if (!rate) {
        throw LedgerError::rateMissing(from.code(), rateDay);
    }
    return rate;
}

// Fills the base amounts and the rate fields of the document.
BaseConversion convertToBase(DocumentRecord& document, const Currency& base,
                             const LedgerSettings& settings, LocalDate day,
                             const RateBookLookup& rates, Connection& connection) {
    document.baseCurrency = base;
    const auto rate = conversionRate(document, base, settings, day, rates, connection);
    if (!rate) {
        document.netBaseMinor = document.netMinor;
        document.vatBaseMinor = document.vatMinor;
        document.totalBaseMinor = document.totalMinor;
        document.rateToBase.reset();
        document.rateSource.reset();
        document.rateDate.reset();
        return {};
    }
    const auto converted =
        Conversion::convert(document.net(), document.vat(), document.total(), *rate);
    const auto minorOf = [](const std::optional<Money>& amount) -> std::optional<std::int64_t> {
        return amount ? std::optional(amount->minor) : std::nullopt;
    };
    document.netBaseMinor = minorOf(converted.net);
    document.vatBaseMinor = minorOf(converted.vat);
    document.totalBaseMinor = minorOf(converted.total);
    document.rateToBase = rate->valueText();
    document.rateSource = rate->source;
    document.rateDate = rate->date;
    return {converted.absorbedIntoVAT};
}

// Counts the document in its vendor's memory; the vendor's name, when the
// vendor is there.
std::optional<std::string> rememberVendor(const DocumentRecord& document, Connection& connection,
                                          Instant now) {
    if (!document.vendorId) {
        return std::nullopt;
    }
    auto vendor = Record::fetchOne<VendorRecord>(connection, {*document.vendorId});
    if (!vendor) {
        return std::nullopt;
    }
    vendor->seenCount += 1;
    if (!vendor->firstSeen) {
        vendor->firstSeen = now;
    }
    vendor->lastSeen = now;
    Record::update(connection, *vendor, {"seen_count", "first_seen", "last_seen"});
    return vendor->name;
}

// A document in review with all an approval checks before it chooses the
// period: its business, the business's settings and the booking day.
struct Candidate {
    DocumentRecord document;
    EntityRecord entity;
    LedgerSettings settings;
    LocalDate day;
};

// Runs an approval's checks up to its booking day, in its order, and throws
// the first refusal.
Candidate checkedCandidate(std::string_view documentId, Connection& connection) {
    auto document = Record::fetchOne<DocumentRecord>(connection, {std::string(documentId)});
    if (!document) {
        throw LedgerError::documentNotFound();
    }
    if (document->status != DocumentRecord::Status::needsReview) {
        throw LedgerError::notInReview(std::string(toRaw(document->status)));
    }
    auto entity = Record::fetchOne<EntityRecord>(connection, {document->entityId});
    if (!entity) {
        throw LedgerError::documentNotFound();
    }
    auto settings = LedgerSettings::load(entity->id, connection);
    checkBookable(*document, *entity, ReadValues::totalWaiting(*document, connection));
    const auto day = bookingDay(*document, settings, connection);
    if (!day) {
        throw LedgerError::missingDate();
    }
    return {std::move(*document), std::move(*entity), std::move(settings), *day};
}

} // namespace

Ledger::Ledger(Store& store, const RateBookLookup& rates) : store_(store), rates_(rates) {}

VATTreatment Ledger::defaultVatTreatment(const EntityRecord& business) {
    return business.vatScheme ? VATTreatment::standard : VATTreatment::notRecoverable;
}

std::optional<LedgerError> Ledger::obstacle(std::string_view documentId,
                                            Connection& connection) const {
    try {
        const Candidate candidate = checkedCandidate(documentId, connection);
        conversionRate(candidate.document, candidate.entity.baseCurrency, candidate.settings,
                       candidate.day, rates_, connection);
    } catch (const LedgerError& error) {
        return error;
    }
    return std::nullopt;
}

Approval Ledger::approve(std::string_view documentId, DocumentRecord::ApprovedBy approver,
                         std::optional<LateChoice> late, LocalDate today, Instant now) {
    return store_.writer().write([&](Connection& connection) {
        return approve(documentId, approver, late, today, now, connection);
    });
}

Approval Ledger::approve(std::string_view documentId, DocumentRecord::ApprovedBy approver,
                         std::optional<LateChoice> late, LocalDate today, Instant now,
                         Connection& connection) {
    Candidate candidate = checkedCandidate(documentId, connection);
    DocumentRecord& document = candidate.document;
    const EntityRecord& entity = candidate.entity;
    const LedgerSettings& settings = candidate.settings;
    const LocalDate day = candidate.day;
    auto booking = choosePeriod(day, entity, settings, late, today, connection, now);

    if (document.ledgerNo && document.periodId != booking.period.id) {
        // The number belongs to the period it was given in; that period must
        // take the void, so it has to be open.
        requireOpen(document, connection);
        document = DocumentRebooking::voidAndCopy(
            store_, document, PeriodCalendar::label(booking.period, entity.fiscalYearStartMonth),
            connection, now);
    }

    const auto conversion =
        convertToBase(document, entity.baseCurrency, settings, day, rates_, connection);

    if (!document.ledgerNo) {
        if (booking.supplement) {
            booking.period.supplementSeq += 1;
            document.ledgerNo = ledgerNumber(booking.period, booking.period.supplementSeq, true);
            Record::update(connection, booking.period, {"supplement_seq"});
        } else {
            booking.period.lastSeq += 1;
            document.ledgerNo = ledgerNumber(booking.period, booking.period.lastSeq, false);
            Record::update(connection, booking.period, {"last_seq"});
        }
    }

    document.status = DocumentRecord::Status::approved;
    document.approvedBy = approver;
    document.approvedAt = now;
    document.updatedAt = now;
    document.periodId = booking.period.id;
    const auto cleared = DocumentHistory::reasons(document.reviewReasonsJson);
    document.reviewReasonsJson = booking.late ? std::string(lateDocumentReasons) : "[]";
    Record::update(connection, document,
                   {"status", "approved_by", "approved_at", "updated_at", "period_id", "ledger_no",
                    "review_reasons_json", "base_currency", "net_base_minor", "vat_base_minor",
                    "total_base_minor", "rate_to_base", "rate_source", "rate_date"});

    const auto vendorName = rememberVendor(document, connection, now);
    std::string summary = "Approved as " + *document.ledgerNo + " · " +
                          vendorName.value_or(document.counterpartyName.value_or("Unknown"));
    if (const auto total = document.total()) {
        summary += " · " + MoneyFormat::english(*total);
    }
    // The reasons the approval cleared stay with its event, so that undoing
    // the approval, even after a restart, gives them back.
    nlohmann::json facts = nlohmann::json::object();
    if (conversion.absorbed) {
        facts["absorbed_minor"] = conversion.absorbed->minor;
    }
    if (!cleared.empty()) {
        facts["cleared_reasons"] = cleared;
    }
    std::optional<std::string> details;
    if (!facts.empty()) {
        details = facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    Record::insert(connection, EventRecord{UUIDv7::make(now), entity.id, document.id, now,
                                           EventRecord::Kind::approved, summary, details});

    return Approval{.ledgerNo = *document.ledgerNo,
                    .periodId = booking.period.id,
                    .isSupplement = booking.supplement,
                    .totalBase = document.totalBase(),
                    .absorbedIntoVAT = conversion.absorbed,
                    .documentId = document.id};
}

} // namespace rz
