#include "extract/AmountColumns.h"

#include "extract/AmountCandidates.h"
#include "extract/Confidence.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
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

} // namespace

std::vector<FieldValue> columnValue(std::string_view labels, const std::vector<ExLine>& lines,
                                    const std::vector<AmountToken>& amounts, double strength,
                                    bool largest) {
    const Pattern& header = Pattern::shared(labelPattern(labels));
    std::vector<FieldValue> values;
    for (const ExLine& line : lines) {
        const std::optional<PatternMatch> match = header.first(line.text);
        if (!match || static_cast<double>(characterCount(match->range.of(line.text))) <
                          0.6 * static_cast<double>(characterCount(line.text))) {
            continue;
        }
        const Box label = line.box(match->range);
        const AmountToken* picked = nullptr;
        for (const AmountToken& token : amounts) {
            if (!inColumn(line, label, *token.line, token.box())) {
                continue;
            }
            if (!picked) {
                picked = &token;
            } else if (largest ? token.value > picked->value
                               : token.line->bbox.midY() > picked->line->bbox.midY()) {
                picked = &token;
            }
        }
        if (picked) {
            values.push_back(value(*picked, Confidence::adjusted(strength, -0.1)));
        }
    }
    return values;
}

std::optional<FieldValue> vatRateFromColumn(const std::vector<ExLine>& lines) {
    static const Pattern header(
        "(?<![\\p{L}])(?:vat rate|taux (?:de )?tva|tx tva|mwst[- ]?satz|tipo iva)(?![\\p{L}])");
    static const Pattern rate("(?<![\\d.,])(\\d{1,2}(?:[.,]\\d+)?)\\s?%",
                              Pattern::Matching::caseSensitive);

    for (const ExLine& line : lines) {
        if (!header.foundIn(line.text)) {
            continue;
        }
        std::vector<const ExLine*> column;
        for (const ExLine& below : lines) {
            if (inColumn(line, line.bbox, below, below.bbox)) {
                column.push_back(&below);
            }
        }
        std::stable_sort(column.begin(), column.end(), [](const ExLine* a, const ExLine* b) {
            return a->bbox.midY() > b->bbox.midY();
        });
        for (const ExLine* below : column) {
            const std::optional<PatternMatch> found = rate.first(below->text);
            if (!found) {
                continue;
            }
            std::optional<std::string> text = percentText(found->range.of(below->text));
            if (!text) {
                continue;
            }
            return FieldValue{.name = "vat_rate",
                              .text = std::move(*text),
                              .confidence = 0.85,
                              .method = FieldValue::Method::parser,
                              .page = below->page,
                              .bbox = below->box(found->range),
                              .source = line.text + " / " + below->text};
        }
    }
    return std::nullopt;
}

} // namespace rz::Extractor
