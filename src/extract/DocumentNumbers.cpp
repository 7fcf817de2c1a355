#include "extract/DocumentNumbers.h"

#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rz::Extractor {
namespace {

// The labels that name a document's own number, in every language the
// extractor reads: invoices, credit notes, receipts and tickets.
constexpr std::string_view numberLabels =
    // English
    "invoice\\s*(?:no\\.?|number|nr\\.?|#|n°|num)|tax invoice number|invoice|credit\\s*note\\s*"
    "(?:no\\.?|number|nr\\.?|#)|receipt\\s*(?:no\\.?|number|#)|receipt|ticket\\s*(?:no\\.?|number|#"
    ")|"
    // French
    "facture\\s*(?:n[°º]|no\\.?|num[eé]ro|#)?|n[°º]\\s*(?:de\\s*)?facture|num[eé]ro\\s*de\\s*"
    "facture|"
    "facture\\s*d['’]\\s*avoir\\s*(?:n[°º]|no\\.?)?|avoir\\s*(?:n[°º]|no\\.?|num[eé]ro)|n[°º]\\s*d["
    "'’]"
    "\\s*avoir|num[eé]ro\\s*d['’]\\s*avoir|ticket\\s*(?:n[°º])?|re[çc]u\\s*(?:n[°º]|no\\.?)?|n[°º]"
    "\\s*"
    "(?:de\\s*)?(?:ticket|re[çc]u|pi[eè]ce)|"
    // German
    "rechnungs?[-\\s]?(?:nr\\.?|nummer)|rechnung(?:\\s*nr\\.?)?|gutschrift(?:s[-\\s]?(?:nr\\.?|"
    "nummer)|"
    "\\s*nr\\.?)?|beleg[-\\s]?(?:nr\\.?|nummer)|bon[-\\s]?(?:nr\\.?|nummer)|quittung(?:s?[-\\s]?(?:"
    "nr\\.?"
    "|nummer))?|"
    // Dutch
    "factuur(?:nummer|\\s*nr\\.?|nr\\.?)?|creditnota(?:nummer|\\s*nr\\.?)?|bonnummer|bon\\s*nr\\.?|"
    "kassabon(?:\\s*nr\\.?)?|"
    // Spanish and Portuguese
    "factura\\s*(?:n\\.?\\s?[º°o]\\.?)?|n\\.?[º°]\\s*(?:de\\s*)?factura|n[úu]mero\\s*de\\s*factura|"
    "ticket\\s*n\\.?\\s?[º°o]\\.?|n[º°]\\s*ticket|recibo\\s*(?:n\\.?\\s?[º°o]\\.?)?|"
    "fatura\\s*(?:n\\.?\\s?[º°o]\\.?)?|"
    // Italian
    "fattura\\s*(?:n\\.?|nr\\.?|n[º°])?|numero\\s*(?:della\\s*)?fattura|nota\\s*di\\s*credito\\s*"
    "(?:n\\.?|nr\\.?)?|numero\\s*documento|scontrino\\s*(?:n\\.?|nr\\.?)?|ricevuta\\s*(?:n\\.?|"
    "nr\\.?)?|"
    // Arabic
    "رقم الفاتورة|فاتورة رقم|رقم الإيصال|رقم الايصال|إيصال رقم|رقم الإشعار|رقم الاشعار|رقم المستند";

// Labels of any numbered paper, weaker.
constexpr std::string_view weakNumberLabels =
    "document\\s*(?:no\\.?|number)|n[°º]\\s*d[eu]\\s*(?:la\\s*)?(?:contrat|commande|police|dossier)"
    "|"
    "contra(?:ct|t)\\s*(?:no\\.?|number|n[°º])|ref(?:erence)?\\.?|n[°º]|no\\.|#";

// A label ending in a letter is never followed by one ("Rechnungsnummer" is
// no "Rechnung" followed by "snummer"); one ending in a mark may be ("N°F12").
constexpr std::string_view labelEnd = "(?:(?<=\\p{L})(?!\\p{L})|(?<!\\p{L}))";

const Pattern& inlineLabel() {
    static const Pattern pattern(
        "(?<![\\p{L}])(" +
        longestFirst(std::string(numberLabels) + "|" + std::string(weakNumberLabels)) + ")" +
        std::string(labelEnd) + "\\s*[:#.]?\\s*([A-Z0-9][A-Z0-9\\-/_.]{2,})");
    return pattern;
}

const Pattern& endOfLineLabel() {
    static const Pattern pattern("(?<![\\p{L}])(?:" + longestFirst(numberLabels) + ")" +
                                 std::string(labelEnd) + "\\s*[:#.]?\\s*$");
    return pattern;
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value is the last part of a VAT or company number printed elsewhere.
bool isTailOfTaxID(std::string_view value, const std::vector<TaxID>& taxIDs) {
    return std::any_of(taxIDs.begin(), taxIDs.end(),
                       [&](const TaxID& id) { return id.value.ends_with(value); });
}

std::string firstWord(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find(' ', start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

FieldValue candidate(std::string text, double confidence, const ExLine& line, const Box& box,
                     std::string source) {
    return FieldValue{"doc_number",     std::move(text),
                      std::nullopt,     std::nullopt,
                      confidence,       FieldValue::Method::parser,
                      line.page,        box,
                      std::move(source)};
}

// A label that ends its line, with the number beside it on the same row or
// under it: the neighbour nearest in height decides.
void besideOrUnder(const ExLine& label, const std::vector<ExLine>& lines,
                   const std::vector<TaxID>& taxIDs, std::vector<FieldValue>& found) {
    static const Pattern valueShape("^[A-Z0-9][A-Z0-9\\-/_.]{2,}$");
    const Box& l = label.bbox;
    // In a right-to-left layout the number stands to the left of its label.
    const bool rightToLeft = readsRightToLeft(label.text);
    std::vector<const ExLine*> neighbours;
    for (const ExLine& other : lines) {
        if (other.page != label.page || other.index == label.index) {
            continue;
        }
        const Box& m = other.bbox;
        const bool right =
            std::fabs(m.midY() - l.midY()) < 0.6 * l.h && distanceAfter(l, m, rightToLeft) > 0;
        const bool under = m.maxY() < l.y + 1 && l.y - m.maxY() <= 1.5 * l.h &&
                           besideInColumn(l, m, 2 * l.h, rightToLeft);
        if (right || under) {
            neighbours.push_back(&other);
        }
    }
    std::stable_sort(neighbours.begin(), neighbours.end(), [&](const ExLine* a, const ExLine* b) {
        return std::fabs(a->bbox.midY() - l.midY()) < std::fabs(b->bbox.midY() - l.midY());
    });
    for (const ExLine* neighbour : neighbours) {
        std::string word = firstWord(neighbour->text);
        if (!valueShape.foundIn(word) || !hasDigit(word)) {
            continue;
        }
        if (!isTailOfTaxID(word, taxIDs)) {
            found.push_back(candidate(std::move(word), 0.92, *neighbour, neighbour->bbox,
                                      label.text + " / " + neighbour->text));
        }
        return;
    }
}

std::string_view trimmedSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view trimmedValue(std::string_view value) {
    static constexpr std::string_view marks = ".-/_";
    const std::size_t first = value.find_first_not_of(marks);
    if (first == std::string_view::npos) {
        return {};
    }
    value = value.substr(first, value.find_last_not_of(marks) - first + 1);
    if (value.ends_with(':')) {
        value.remove_suffix(1);
    }
    return value;
}

// A label and its number on one line; refused when the number is another
// identifier, a date or an amount.
void afterLabels(const ExLine& line, const std::vector<TaxID>& taxIDs,
                 const std::vector<std::string>& ibans, std::vector<FieldValue>& found) {
    static const Pattern otherIdentifier(
        "(?:vat|tva|trn|tax|ice|i\\.c\\.e|if|rc|rib|iban|siret|siren|tin|ein|cnss|patente|client|"
        "customer|order|commande|billing id|account)\\s*$");
    static const Pattern dateShape("^\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}$|^\\d{4}-\\d{2}-\\d{2}$");
    static const Pattern amountShape("^\\d+[.,]\\d{2}$");
    static const Pattern titleWords(
        "invoice|facture|rechnung|factura|fattura|fatura|factuur|receipt|re[çc]u|ticket|avoir|"
        "credit|gutschrift|beleg|bon|quittung|creditnota|scontrino|ricevuta|recibo|documento|"
        "فاتورة|إيصال|ايصال|إشعار|اشعار|المستند");
    static const Pattern contractWord("contra[ct]");
    static constexpr std::string_view genericLabels[] = {"#",   "n°",   "no.",      "nº",
                                                         "ref", "ref.", "reference"};

    const std::string_view text = line.text;
    for (const PatternMatch& match : inlineLabel().ranges(text)) {
        if (match.groups.size() < 3 || !match.groups[1] || !match.groups[2]) {
            continue;
        }
        const std::string label = lowerCased(match.groupText(1, text));
        const std::string_view bare = trimmedSpaces(label);
        if (std::find(std::begin(genericLabels), std::end(genericLabels), bare) !=
                std::end(genericLabels) &&
            otherIdentifier.foundIn(text.substr(0, match.groups[1]->start))) {
            continue;
        }
        const std::string_view value = trimmedValue(match.groupText(2, text));
        if (!hasDigit(value) || characterCount(value) < 3 || isTailOfTaxID(value, taxIDs) ||
            std::any_of(
                ibans.begin(), ibans.end(),
                [&](const std::string& iban) { return iban.find(value) != std::string::npos; }) ||
            dateShape.foundIn(value) || amountShape.foundIn(value)) {
            continue;
        }
        const double confidence = titleWords.foundIn(label)     ? 0.94
                                  : contractWord.foundIn(label) ? 0.92
                                                                : 0.84;
        found.push_back(
            candidate(std::string(value), confidence, line, line.box(*match.groups[2]), line.text));
    }
}

} // namespace

std::vector<FieldValue> docNumberCandidates(const std::vector<ExLine>& page1,
                                            const std::vector<TaxID>& taxIDs,
                                            const std::vector<std::string>& ibans) {
    std::vector<FieldValue> found;
    for (const ExLine& line : page1) {
        if (endOfLineLabel().foundIn(line.text)) {
            besideOrUnder(line, page1, taxIDs, found);
        }
    }
    for (const ExLine& line : page1) {
        afterLabels(line, taxIDs, ibans, found);
    }
    return found;
}

} // namespace rz::Extractor
