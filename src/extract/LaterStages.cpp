/*
 * Answers each of these extraction stages with the empty result of its type: an empty list,
 * nullopt or false. The arguments are left unnamed because no result depends on them, so the
 * functions keep no state and can be called in any order.
 */
#include "extract/LaterStages.h"

namespace rz::Extractor {

std::vector<VendorCandidate> vendorCandidates(const std::vector<ExLine>&, const TextPage*,
                                              const ExtractionContext&) {
    return {};
}

// False for every text, the empty one included, so this test rules out no name.
bool isNotAName(std::string_view) {
    return false;
}

std::vector<FieldValue> columnValue(std::string_view, const std::vector<ExLine>&,
                                    const std::vector<AmountToken>&, double, bool) {
    return {};
}

std::optional<FieldValue> vatRateFromColumn(const std::vector<ExLine>&) {
    return std::nullopt;
}

// nullopt keeps "no sum found" distinct from a sum that comes to zero.
std::optional<SummedVAT> summedVAT(const std::vector<ExLine>&, const std::vector<AmountToken>&) {
    return std::nullopt;
}

bool isOtherDate(const DateToken&, const std::vector<ExLine>&) {
    return false;
}

std::vector<FieldValue> datelineCandidates(const std::vector<DateToken>&) {
    return {};
}

std::optional<FieldValue> counterparty(const std::vector<ExLine>&) {
    return std::nullopt;
}

std::optional<ExLine> issuerLine(const std::vector<ExLine>&, const FieldValue&,
                                 const ExtractionContext&) {
    return std::nullopt;
}

std::optional<StatementPeriod> statementPeriod(const std::vector<ExLine>&,
                                               const std::vector<DateToken>&) {
    return std::nullopt;
}

std::optional<Currency> currencyFromWords(std::string_view) {
    return std::nullopt;
}

} // namespace rz::Extractor
