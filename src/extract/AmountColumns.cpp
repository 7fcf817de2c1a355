#include "extract/AmountColumns.h"

#include "extract/AmountCandidates.h"
#include "extract/Confidence.h"
#include "extract/Extractor.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rz::Extractor {
namespace {

// Whether `below` lies under the header line `header` on its page, its top at
// most five header heights lower, and horizontally overlaps `reference`
// widened by two header heights on each side.
bool inColumn(const ExLine& header, const Box& reference, const ExLine& below,
              const Box& candidate) {
    const Box& l = header.bbox;
    const Box& t = below.bbox;
    const double u = l.h;
    return below.page == header.page && t.maxY() < l.y + 1.0 && l.y - t.maxY() <= 5 * u &&
           candidate.maxX() >= reference.x - 2 * u && candidate.x <= reference.maxX() + 2 * u;
}

// A printed percentage ("20,00 %") as a plain decimal text ("20"); absent
// when what remains is not a number.
std::optional<std::string> percentText(std::string_view matched) {
    std::string text;
    for (const char c : matched) {
        if (c != '%') {
            text += c == ',' ? '.' : c;
        }
    }
    const auto number =
        Decimal::fromText(withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(text)));
    if (!number) {
        return std::nullopt;
    }
    return number->text();
}

// The words of every money column and of the rate column.
const Pattern& columnWords() {
    static const Pattern& words = Pattern::shared(
        labelPattern(std::string(Labels::totalColumn) + "|" + std::string(Labels::netColumn) + "|" +
                     std::string(Labels::vatColumn) + "|" + std::string(Labels::rateColumn)));
    return words;
}

// A header line: its label covers most of it ("Total TTC"), or it is a row
// of column headers ("Taux HT TVA TTC") whose words cover most of it.
bool isHeaderLine(const ExLine& line, const PatternMatch& label) {
    const double length = static_cast<double>(characterCount(line.text));
    if (static_cast<double>(characterCount(label.range.of(line.text))) >= 0.6 * length) {
        return true;
    }
    const std::vector<PatternMatch> words = columnWords().ranges(line.text);
    std::size_t covered = 0;
    for (const PatternMatch& word : words) {
        covered += characterCount(word.range.of(line.text));
    }
    return words.size() >= 2 && static_cast<double>(covered) >= 0.6 * length;
}

} // namespace

std::vector<FieldValue> columnValue(std::string_view labels, const std::vector<ExLine>& lines,
                                    const std::vector<AmountToken>& amounts, double strength,
                                    bool largest) {
    const Pattern& header = Pattern::shared(labelPattern(labels));
    std::vector<FieldValue> values;
    for (const ExLine& line : lines) {
        const std::optional<PatternMatch> match = header.first(line.text);
        if (!match || !isHeaderLine(line, *match)) {
            continue;
        }
        const Box label = line.box(match->range);
        // Without `largest`, the row nearest the header, and on it the amount
        // whose middle is nearest the label's: columns close together share
        // the widened span.
        const AmountToken* picked = nullptr;
        for (const AmountToken& token : amounts) {
            if (!inColumn(line, label, *token.line, token.box())) {
                continue;
            }
            if (!picked) {
                picked = &token;
            } else if (largest ? token.value > picked->value : nearerUnder(token, *picked, label)) {
                picked = &token;
            }
        }
        if (picked) {
            values.push_back(value(*picked, Confidence::adjusted(strength, -0.1)));
        }
    }
    return values;
}

namespace {

// A VAT-rate column header: "Taux TVA", "VAT rate", "MwSt-Satz", or a rate
// word on a line or row that also names the tax ("Taux HT TVA TTC", "Satz
// Netto MwSt Brutto").
bool isRateHeader(const ExLine& line, const std::vector<ExLine>& lines) {
    static const Pattern header(
        "(?<![\\p{L}])(?:vat rate|tax rate|taux (?:de )?tva|tx tva|mwst[- ]?satz|ust[- ]?satz|"
        "steuersatz|tipo iva|tipo de iva|aliquota iva|btw[- ]?tarief|btw[- ]?%|نسبة الضريبة)(?!["
        "\\p{L}])");
    static const Pattern& rateWord = Pattern::shared(labelPattern(Labels::rateColumn));
    static const Pattern& vatWord = Pattern::shared(labelPattern(Labels::vat));
    if (header.foundIn(line.text)) {
        return true;
    }
    if (!rateWord.foundIn(line.text)) {
        return false;
    }
    // The tax word on the line or, where the headers are apart, on its row.
    return vatWord.foundIn(line.text) ||
           std::any_of(lines.begin(), lines.end(), [&](const ExLine& other) {
               return other.index != line.index && sameRow(other, line) &&
                      vatWord.foundIn(other.text);
           });
}

const Pattern& ratePattern() {
    static const Pattern rate("(?<![\\d.,])(\\d{1,2}(?:[.,]\\d+)?)\\s?%",
                              Pattern::Matching::caseSensitive);
    return rate;
}

// The lines under a rate header, nearest first.
std::vector<const ExLine*> columnUnder(const ExLine& header, const std::vector<ExLine>& lines) {
    std::vector<const ExLine*> column;
    for (const ExLine& below : lines) {
        if (inColumn(header, header.bbox, below, below.bbox)) {
            column.push_back(&below);
        }
    }
    std::stable_sort(column.begin(), column.end(), [](const ExLine* a, const ExLine* b) {
        return a->bbox.midY() > b->bbox.midY();
    });
    return column;
}

} // namespace

std::vector<const ExLine*> rateColumnLines(const std::vector<ExLine>& lines) {
    std::vector<const ExLine*> found;
    for (const ExLine& line : lines) {
        if (!isRateHeader(line, lines)) {
            continue;
        }
        for (const ExLine* below : columnUnder(line, lines)) {
            if (ratePattern().foundIn(below->text) &&
                std::find(found.begin(), found.end(), below) == found.end()) {
                found.push_back(below);
            }
        }
    }
    return found;
}

std::optional<FieldValue> vatRateFromColumn(const std::vector<ExLine>& lines) {
    for (const ExLine& line : lines) {
        if (!isRateHeader(line, lines)) {
            continue;
        }
        std::optional<FieldValue> first;
        std::vector<std::string> rates;
        for (const ExLine* below : columnUnder(line, lines)) {
            const std::optional<PatternMatch> found = ratePattern().first(below->text);
            if (!found) {
                continue;
            }
            std::optional<std::string> text = percentText(found->range.of(below->text));
            if (!text) {
                continue;
            }
            if (std::find(rates.begin(), rates.end(), *text) == rates.end() && *text != "0") {
                rates.push_back(*text);
            }
            if (!first) {
                first = FieldValue{.name = "vat_rate",
                                   .text = std::move(*text),
                                   .confidence = 0.85,
                                   .method = FieldValue::Method::parser,
                                   .page = below->page,
                                   .bbox = below->box(found->range),
                                   .source = line.text + " / " + below->text};
            }
        }
        if (first) {
            // A column of several rates: the document has no one rate.
            if (rates.size() > 1) {
                first->text = "multi";
            }
            return first;
        }
    }
    return std::nullopt;
}

} // namespace rz::Extractor
