// Any page text runs through the whole extractor for each kind of document.
// Nothing may crash, and what it returns must hold together: confidences
// between 0 and 1, values filed under their own names, minor units only in a
// decided currency, and only the reasons the extractor knows.
#include "extract/Extractor.h"

#include <algorithm>
#include <array>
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

// One line a row of an A4 page; the first byte of a line, when it is a digit,
// moves it sideways so that rows and columns form, and a tab inside it parts
// its words by a wide gap.
rz::TextDocument documentOf(std::string_view text) {
    rz::TextPage page;
    page.width_pt = 595;
    page.height_pt = 842;
    page.source = rz::TextPage::Source::ocr;
    page.mean_conf = 0.65;
    std::size_t start = 0;
    int row = 0;
    while (start <= text.size() && row < 48) {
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
        const double y = 800.0 - 14.0 * static_cast<double>(row / 2);
        // The line's text as given; its words 6 points a character, and a
        // tab leaves a gap that parts the row.
        rz::TextLine line{std::string(content), 1, rz::Box{x, y, 120, 12}, {}};
        double left = x;
        std::size_t wordStart = 0;
        for (std::size_t i = 0; i <= content.size(); ++i) {
            if (i < content.size() && content[i] != ' ' && content[i] != '\t') {
                continue;
            }
            if (i > wordStart) {
                const std::string word(content.substr(wordStart, i - wordStart));
                const rz::Box wordBox{left, y, 6.0 * static_cast<double>(word.size()), 12};
                line.bbox = line.words.empty() ? wordBox : line.bbox.union_(wordBox);
                line.words.push_back(rz::TextWord{word, 1, wordBox});
                left = wordBox.x + wordBox.w;
            }
            left += i < content.size() && content[i] == '\t' ? 200 : 4;
            wordStart = i + 1;
        }
        const rz::Box box = line.bbox;
        page.blocks.push_back(
            rz::TextBlock{box, rz::TextBlock::Script::latin, rz::TextBlock::Align::left, {line}});
        start = end + 1;
        ++row;
    }
    return rz::TextDocument{{page}};
}

constexpr std::array<std::string_view, 13> knownReasons = {
    "AMBIGUOUS_FIELD",    "MISSING_FIELD",     "LOW_CONFIDENCE",  "DATE_UNPARSED",
    "CURRENCY_UNKNOWN",   "VENDOR_UNKNOWN",    "MIXED_CURRENCY",  "AMOUNT_DECIMALS_MISMATCH",
    "TOTALS_DONT_ADD_UP", "VAT_RATE_MISMATCH", "DATE_SUSPICIOUS", "REVERSE_CHARGE_CHECK",
    "E_INVOICE_MISMATCH"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > maxInput) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rz::TextDocument document = documentOf(text);
    const rz::VendorInfo vendor{.id = "v1", .name = "Acme", .country = "US"};
    const rz::ExtractionContext ctx(
        "Atlas Conseil", std::string("Atlas Conseil SARL"), "MA", std::string("MA 12345678"), true,
        {rz::Decimal(20)}, {vendor}, std::string("billing@acme.com"),
        rz::LocalDate::make(2025, 1, 2), *rz::LocalDate::make(2025, 1, 1));

    for (const std::string_view kind : {"invoice", "payout", "statement", "contract"}) {
        const rz::Extraction extraction = rz::Extractor::extract(document, kind, ctx, std::nullopt);
        for (const auto& [name, value] : extraction.fields) {
            check(value.confidence >= 0 && value.confidence <= 1);
            check(value.name.empty() || value.name == name);
            check(!value.minor || extraction.currency);
            check(!value.date || value.text == value.date->iso() || name == "service_period");
        }
        if (extraction.currency) {
            check(extraction.value("currency").value_or(rz::FieldValue{}).text ==
                  extraction.currency->code());
        }
        for (const auto& reason : extraction.reasons) {
            check(std::find(knownReasons.begin(), knownReasons.end(), reason.code) !=
                  knownReasons.end());
            check(!reason.documentId && !reason.match);
        }
        if (!rz::Extractor::moneyKinds().contains(kind)) {
            for (const std::string_view key : rz::Extractor::amountKeys) {
                check(!extraction.fields.contains(key));
            }
        }
    }
    return 0;
}
