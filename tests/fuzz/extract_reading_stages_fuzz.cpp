// Any page text passes through the stages that read lines as a person does:
// the vendor candidates and the not-a-name test, the customer and the issuer
// line, column values, summed VAT, other dates, date lines, statement periods
// and currency words. Nothing may crash, and what they return must point back
// at the lines they were given.
#include "extract/AmountColumns.h"
#include "extract/Counterparty.h"
#include "extract/CurrencyWords.h"
#include "extract/OrganisationNames.h"
#include "extract/OtherDates.h"
#include "extract/SummedVAT.h"
#include "extract/VendorCandidates.h"
#include "ocr/AmountParser.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t maxInput = 1 << 13;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// One line per input line; the first byte of each line, when it is a digit,
// moves the line sideways so that rows and columns form.
std::vector<rz::ExLine> linesOf(std::string_view text) {
    std::vector<rz::ExLine> lines;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < 48) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view content = text.substr(start, end - start);
        double x = 40;
        if (!content.empty() && content.front() >= '0' && content.front() <= '9') {
            x += 40.0 * (content.front() - '0');
            content.remove_prefix(1);
        }
        const double y = 800.0 - 14.0 * static_cast<double>(lines.size() / 2);
        const rz::TextLine line{std::string(content), 1, rz::Box{x, y, 120, 12}, {}};
        lines.push_back(rz::ExLine::make(0, static_cast<std::int64_t>(lines.size()), line));
        start = end + 1;
    }
    return lines;
}

bool isOneOf(const rz::ExLine& line, const std::vector<rz::ExLine>& lines) {
    for (const rz::ExLine& one : lines) {
        if (one == line) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > maxInput) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<rz::ExLine> lines = linesOf(text);
    const auto amounts = rz::AmountParser::find(lines);
    const auto dates = rz::DateParser::find(lines, rz::DateParser::Order::dayFirst);
    const rz::ExtractionContext ctx("Atlas Conseil", std::string("Atlas Conseil SARL"), "MA",
                                    std::string("MA 12345678"), true, {}, {}, std::nullopt,
                                    std::nullopt, *rz::LocalDate::make(2025, 1, 1));

    for (const auto& candidate : rz::Extractor::vendorCandidates(lines, nullptr, ctx)) {
        check(!candidate.name.empty() && !rz::Extractor::isNotAName(candidate.name));
        check(!candidate.line || isOneOf(*candidate.line, lines));
    }
    if (const auto customer = rz::Extractor::counterparty(lines)) {
        check(!customer->text.empty() && customer->bbox.has_value());
        if (const auto issuer = rz::Extractor::issuerLine(lines, *customer, ctx)) {
            check(isOneOf(*issuer, lines));
        }
    }
    for (const std::string_view labels : {"total ttc|ttc|total", "tva|vat|mwst"}) {
        for (const auto& value : rz::Extractor::columnValue(labels, lines, amounts, 0.95, true)) {
            check(rz::Decimal::fromText(value.text).has_value());
        }
    }
    // A column of several non-zero rates reads as "multi".
    if (const auto rate = rz::Extractor::vatRateFromColumn(lines)) {
        check(rate->text == "multi" || rz::Decimal::fromText(rate->text).has_value());
    }
    if (const auto summed = rz::Extractor::summedVAT(lines, amounts)) {
        check(rz::Decimal::fromText(summed->value.text).has_value());
        check(summed->rate == "multi" || rz::Decimal::fromText(summed->rate).has_value());
    }
    for (const auto& date : dates) {
        (void)rz::Extractor::isOtherDate(date, lines);
    }
    for (const auto& value : rz::Extractor::datelineCandidates(dates)) {
        check(value.date && value.text == value.date->iso());
    }
    if (const auto period = rz::Extractor::statementPeriod(lines, dates)) {
        check(!(period->to < period->from) && isOneOf(period->line, lines));
    }
    (void)rz::Extractor::currencyFromWords(text);
    for (const std::string& name : rz::Extractor::organisationNames(text)) {
        check(text.find(name) != std::string_view::npos);
    }
    return 0;
}
