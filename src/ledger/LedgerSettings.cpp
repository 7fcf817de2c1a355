/*
 * Loads one business's ledger choices from stored settings and writes the income basis back.
 * Loading starts from the struct's defaults and replaces a field only when a readable, known value
 * is found, so bad data never stops it. The text tables tie each choice to its stored form and
 * serve both directions.
 */
#include "ledger/LedgerSettings.h"

#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {
namespace {

// These texts are what the settings rows hold. Changing one would make rows already stored
// unknown, and load would then quietly use the default. Both date settings use this table.
constexpr auto dateBases = rawTextCases<LedgerSettings::DateBasis>({
    {LedgerSettings::DateBasis::documentDate, "document_date"},
    {LedgerSettings::DateBasis::paymentDate, "payment_date"},
});

constexpr auto lateDocumentChoices = rawTextCases<LedgerSettings::LateDocuments>({
    {LedgerSettings::LateDocuments::ask, "ask"},
    {LedgerSettings::LateDocuments::supplement, "supplement"},
    {LedgerSettings::LateDocuments::currentPeriod, "current_period"},
});

constexpr auto incomeBases = rawTextCases<LedgerSettings::IncomeBasis>({
    {LedgerSettings::IncomeBasis::issueDate, "issue_date"},
    {LedgerSettings::IncomeBasis::paidDate, "paid_date"},
});

// The raw value of a setting stored as a JSON string; absent for a missing
// row or any other text.
std::optional<std::string> storedRawValue(std::string_view key, const std::string& entityId,
                                          Connection& connection) {
    const auto text = Store::setting(key, entityId, connection);
    if (!text) {
        return std::nullopt;
    }
    // With exceptions turned off, malformed JSON yields a discarded value, which is not a string
    // and so counts as absent.
    const auto value = nlohmann::json::parse(*text, nullptr, false);
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

// Leaves the field untouched when the row is missing or its text is unknown, so the caller must
// have set the default beforehand.
template <class Enumeration>
void readChoice(std::string_view key, const std::string& entityId, Connection& connection,
                Enumeration& field) {
    if (const auto raw = storedRawValue(key, entityId, connection)) {
        if (const auto value = fromRaw<Enumeration>(*raw)) {
            field = *value;
        }
    }
}

} // namespace

RZ_RAW_TEXT_CASES(LedgerSettings::DateBasis, dateBases);
RZ_RAW_TEXT_CASES(LedgerSettings::LateDocuments, lateDocumentChoices);
RZ_RAW_TEXT_CASES(LedgerSettings::IncomeBasis, incomeBases);

LedgerSettings LedgerSettings::load(std::string_view entityId, Connection& connection) {
    const std::string entity(entityId);
    LedgerSettings settings;
    // Compared by hand instead of through readChoice, so that no other period kind can be
    // selected; any other text keeps the month.
    if (const auto kind = storedRawValue("period_kind", entity, connection);
        kind && *kind == "quarter") {
        settings.periodKind = PeriodRecord::Kind::quarter;
    }
    readChoice("ledger_date_basis", entity, connection, settings.ledgerDateBasis);
    readChoice("rate_date_basis", entity, connection, settings.rateDateBasis);
    readChoice("late_documents", entity, connection, settings.lateDocuments);
    readChoice("income_basis", entity, connection, settings.incomeBasis);
    return settings;
}

void LedgerSettings::setIncomeBasis(IncomeBasis basis, std::string_view entityId, Store& store,
                                    Instant now) {
    // The quotes make the value a JSON string, the one form storedRawValue accepts: paidDate is
    // stored as "paid_date" with its quotes. The raw texts hold nothing that needs escaping.
    const std::string value = "\"" + std::string(toRaw(basis)) + "\"";
    store.writer().write([&](Connection& connection) {
        Store::setSetting("income_basis", value, std::string(entityId), now, connection);
    });
}

} // namespace rz
