#pragma once

#include "core/Currency.h"
#include "core/LocalDate.h"
#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"
#include "ocr/TextDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Stages the extractor calls that are not written yet: the name candidates,
// the column readers, summed VAT, dates of another kind, place-and-date lines,
// the counterparty and issuer, statement periods and currency words. Each
// answers "nothing found" for now, so the pipeline runs end to end; this is the
// one place to replace them.
namespace rz::Extractor {

// A name for a vendor that is not yet known, where it was read, ordered by preference.
struct VendorCandidate {
    std::string name;
    double confidence = 0;
    std::optional<ExLine> line;
};

std::vector<VendorCandidate> vendorCandidates(const std::vector<ExLine>& page1,
                                              const TextPage* page, const ExtractionContext& ctx);

// Whether the text cannot be the name of a company or a person.
bool isNotAName(std::string_view text);

// Amounts read under a column header that `labels` names, each at strength - 0.1.
std::vector<FieldValue> columnValue(std::string_view labels, const std::vector<ExLine>& lines,
                                    const std::vector<AmountToken>& amounts, double strength,
                                    bool largest);

// The first percentage under a VAT-rate column header, as "vat_rate".
std::optional<FieldValue> vatRateFromColumn(const std::vector<ExLine>& lines);

// The sum of two or more VAT lines, with the one non-zero rate or "multi".
struct SummedVAT {
    FieldValue value;
    std::string rate;
};
std::optional<SummedVAT> summedVAT(const std::vector<ExLine>& lines,
                                   const std::vector<AmountToken>& amounts);

// Whether the date is named as a date of another kind (birth, expiry, check-in, …).
bool isOtherDate(const DateToken& date, const std::vector<ExLine>& lines);

// Document-date candidates from place-and-date openings ("Paris, le 3 mars 2025").
std::vector<FieldValue> datelineCandidates(const std::vector<DateToken>& dates);

// The customer named after a bill-to label on page 1, as "counterparty".
std::optional<FieldValue> counterparty(const std::vector<ExLine>& page1);

// The page-1 line naming the business when the counterparty is someone else.
std::optional<ExLine> issuerLine(const std::vector<ExLine>& page1, const FieldValue& counterparty,
                                 const ExtractionContext& ctx);

// A statement's period between its opening and closing balances, with the
// opening balance's line.
struct StatementPeriod {
    LocalDate from;
    LocalDate to;
    ExLine line;
};
std::optional<StatementPeriod> statementPeriod(const std::vector<ExLine>& lines,
                                               const std::vector<DateToken>& dates);

// The currency a text names in words ("montants en MAD", "amounts in EUR").
std::optional<Currency> currencyFromWords(std::string_view text);

} // namespace rz::Extractor
