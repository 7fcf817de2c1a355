#include "extract/DocumentNumbers.h"

#include "extract/Counterparty.h"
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
    ")|bill\\s*(?:no\\.?|number|#)|cash\\s*memo\\s*(?:no\\.?|number|#)|"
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

// The labels of the papers that come before or after an invoice: quotes,
// estimates, delivery notes and corrective invoices. Weaker than an invoice's
// own, which an invoice citing its delivery note prints too.
constexpr std::string_view paperLabels =
    // English
    "quot(?:e|ation)\\s*(?:no\\.?|number|nr\\.?|#|ref\\.?)|estimate\\s*(?:no\\.?|number|#)|"
    "delivery\\s*note\\s*(?:no\\.?|number|#)|packing\\s*slip\\s*(?:no\\.?|number|#)|"
    // French
    "devis\\s*(?:n[°º]|no\\.?|num[eé]ro)|n[°º]\\s*(?:de\\s*)?devis|bon\\s*de\\s*livraison\\s*"
    "(?:n[°º]|no\\.?|num[eé]ro)|n[°º]\\s*(?:de\\s*)?(?:bon\\s*de\\s*)?livraison|bl\\s*n[°º]|"
    // German
    "angebots?[-\\s]?(?:nr\\.?|nummer)|angebot\\s*nr\\.?|lieferschein[-\\s]?(?:nr\\.?|nummer)|"
    "kostenvoranschlag\\s*nr\\.?|"
    // Dutch
    "offerte(?:nummer|\\s*nr\\.?)|pakbon(?:nummer|\\s*nr\\.?)|leverbon(?:nummer|\\s*nr\\.?)|"
    // Spanish and Portuguese
    "presupuesto\\s*(?:n\\.?\\s?[º°o]\\.?)?|albar[aá]n\\s*(?:n\\.?\\s?[º°o]\\.?)?|"
    "(?:factura\\s*)?rectificativa\\s*(?:n\\.?\\s?[º°o]\\.?|n[.,:]\\s?[2?*]\\.?)|"
    "or[cç]amento\\s*(?:n\\.?\\s?[º°o]\\.?)|"
    // Italian
    "preventivo\\s*(?:n\\.?|nr\\.?|n[º°])?|ddt\\s*(?:n\\.?|nr\\.?|n[º°])|documento\\s*di\\s*"
    "trasporto\\s*(?:n\\.?|nr\\.?)|"
    // Arabic
    "عرض سعر رقم|رقم عرض السعر|سند تسليم رقم|رقم سند التسليم|إشعار تسليم رقم";

// Labels of a booking's or an order's number: the only number some
// confirmations and platform receipts print, weaker than any other.
constexpr std::string_view bookingLabels =
    "booking\\s*(?:id|no\\.?|number|ref(?:erence)?\\.?|code|#)|reservation\\s*(?:id|no\\.?|"
    "number|code|#)|confirmation\\s*(?:no\\.?|number|code|#)|order\\s*(?:id|no\\.?|number|#)|"
    "n[°º]\\s*de\\s*r[ée]servation|r[ée]servation\\s*n[°º]|buchungs(?:nummer|[-\\s]?nr\\.?)|"
    "bestell(?:nummer|[-\\s]?nr\\.?)|reserveringsnummer|bestelnummer|"
    "n[úu]mero\\s*de\\s*(?:reserva|pedido)|numero\\s*(?:di\\s*)?(?:prenotazione|ordine)|رقم الحجز|رقم الطلب";

// Labels of any numbered paper, weaker.
constexpr std::string_view weakNumberLabels =
    "document\\s*(?:no\\.?|number)|n[°º]\\s*d[eu]\\s*(?:la\\s*)?(?:contrat|commande|police|dossier)"
    "|"
    "contra(?:ct|t)\\s*(?:no\\.?|number|n[°º])|ref(?:erence)?\\.?|n[°º]|no\\.|#";

// A label ending in a letter is never followed by one ("Rechnungsnummer" is
// no "Rechnung" followed by "snummer"); one ending in a mark may be ("N°F12").
constexpr std::string_view labelEnd = "(?:(?<=\\p{L})(?!\\p{L})|(?<!\\p{L}))";

std::string firstWord(std::string_view text);

std::string_view withoutTrailingSpaces(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The mark of "n.º" or "n°" as a scan may read it, a figure, a question
// mark or a star for the ring ("Factura n.2 FA2025-0481", "Presupuesto n.?
// PR-…", "Factura n.* F2025-0481", "Factura n:2"): no number of its own.
constexpr std::string_view misreadMark = "n[.,:]\\s?[2?*º°o0]\\.?";

// A speck or rule a scan reads as a mark of its own between a label and its
// number ("Numéro de facture: - 2025/866", "Numero fattura: * 2025/7174"):
// a lone dash, underscore, star, bar, quote or bullet standing apart.
constexpr std::string_view debris =
    "[\\-\u2013\u2014_*|\u00AB\u00BB\u201C\u201D\u201E\"'~\u2022\u00B7]";
// A speck after a label: one of the debris, a sign, a dot or a comma (and
// `more`), or a fragment of one or two letters ("Número de factura: © .
// 2025/6691", "Numero fattura: st 2025/7174"): no number is that short.
std::string speck(std::string_view more = "") {
    return "(?:" + std::string(debris) + "|[\u00A9\u00AE\u00B0.,;" + std::string(more) +
           "]|\\p{L}{1,2})";
}

bool isMisreadMark(std::string_view value) {
    static const Pattern mark("^" + std::string(misreadMark) + "$");
    return mark.foundIn(value);
}

// Up to two specks may stand between a label and the number it names on its
// line.
const Pattern& inlineLabel() {
    static const Pattern pattern(
        "(?<![\\p{L}])(" +
        longestFirst(std::string(numberLabels) + "|" + std::string(paperLabels) + "|" +
                     std::string(bookingLabels) + "|" + std::string(weakNumberLabels)) +
        ")" + std::string(labelEnd) + "\\s*(?:" + std::string(misreadMark) +
        "\\s+)?[:#.]?\\s*(?:" + speck(":") + "\\s+){0,2}([A-Z0-9][A-Z0-9\\-/_.]{2,})");
    return pattern;
}

// A label ending its line, its number beside it or under it. After its
// colon, recognition may have read a speck or two as a mark, a full stop or
// a letter or two ("Numero fattura: St" beside "2025/7174", "Bill No: .").
const Pattern& endOfLineLabel() {
    static const Pattern pattern(
        "(?<![\\p{L}])(?:" +
        longestFirst(std::string(numberLabels) + "|" + std::string(paperLabels) + "|" +
                     std::string(bookingLabels)) +
        ")" + std::string(labelEnd) + "\\s*(?:" + std::string(misreadMark) +
        ")?\\s*(?:[:#.]\\s*(?:" + speck() + "(?:\\s+|$)){0,2}|[:#.]?\\s*(?:" + std::string(debris) +
        ")?\\s*)$");
    return pattern;
}

// Whether a label is one of a booking's or an order's.
bool isBookingLabel(std::string_view label) {
    static const Pattern pattern("^\\s*(?:" + longestFirst(bookingLabels) + ")" +
                                 std::string(labelEnd) + "\\s*[:#.]?\\s*$");
    return pattern.foundIn(label);
}

// The confidence a label ending its line gives the number beside or under it.
double besideConfidence(std::string_view label) {
    static const Pattern booking("(?<![\\p{L}])(?:" + longestFirst(bookingLabels) + ")" +
                                 std::string(labelEnd) + "\\s*[:#.]?\\s*$");
    return booking.foundIn(label) ? 0.7 : 0.92;
}

// Whether a label is one of a quote's, a delivery note's or a corrective
// invoice's.
bool isPaperLabel(std::string_view label) {
    static const Pattern pattern("^\\s*(?:" + longestFirst(paperLabels) + ")" +
                                 std::string(labelEnd) + "\\s*[:#.]?\\s*$");
    return pattern.foundIn(label);
}

bool isDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number printed in groups of digits parted by single spaces ("2505 4471
// 0093") goes on past its first group; a group followed by a date's, an
// amount's or a time's mark is something else ("1234 06/06/2025").
std::size_t groupsEnd(std::string_view text, std::size_t end) {
    static const Pattern group("^[ \\u00A0](\\d{3,6})(?![\\d/.,:\\-])");
    for (;;) {
        const auto found = group.first(text.substr(end));
        if (!found) {
            return end;
        }
        end += found->range.end;
    }
}

// The segment that continues a number cut after a hyphen or a slash: after
// one space on the same line ("EH-9921847- 2501"), or the first word of the
// line right under the number (left- or right-aligned with it) or under its
// line's start, where a narrow box wrapped it.
std::string continuation(std::string_view rest, const Box& value, const ExLine& line,
                         const std::vector<ExLine>& lines) {
    static const Pattern segment("^ ?([A-Z0-9]+)(?![\\p{L}\\d/.,:])",
                                 Pattern::Matching::caseSensitive);
    if (const auto found = segment.first(rest);
        found && found->groups.size() > 1 && found->groups[1]) {
        return std::string(found->groupText(1, rest));
    }
    if (!withoutTrailingSpaces(rest).empty()) {
        return {};
    }
    for (const ExLine& below : lines) {
        const Box& b = below.bbox;
        const double h = line.bbox.h;
        // The next line down (boxes of tight lines may overlap a little),
        // aligned on the number's left or right edge or on its line's start.
        const bool next = b.midY() < line.bbox.midY() - 0.6 * h && line.bbox.y - b.maxY() <= h;
        const bool aligned = std::fabs(b.x - value.x) <= h ||
                             std::fabs(b.maxX() - value.maxX()) <= h ||
                             std::fabs(b.x - line.bbox.x) <= h;
        if (below.page != line.page || below.index == line.index || !next || !aligned) {
            continue;
        }
        const std::string word = firstWord(below.text);
        if (const auto found = segment.first(word); found && found->range.end == word.size()) {
            return word;
        }
    }
    return {};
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

// A date, an amount or a measure printed where a number could stand (an
// item's "RH-008# 24.5CM").
bool isDateAmountOrMeasure(std::string_view value) {
    static const Pattern dateShape("^\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}$|^\\d{4}[./-]\\d{1,2}[./-]"
                                   "\\d{1,2}$");
    static const Pattern amountShape("^\\d+[.,]\\d{2}$");
    static const Pattern measureShape("^\\d+(?:[.,]\\d+)?(?:mm|cm|km|kg|mg|ml|cl|oz|lb)$");
    return dateShape.foundIn(value) || amountShape.foundIn(value) || measureShape.foundIn(value);
}

// A number cut after a hyphen or a slash, joined to its continuation.
std::string continued(std::string value, std::string_view rest, const Box& box, const ExLine& line,
                      const std::vector<ExLine>& lines) {
    if (value.ends_with('-') || value.ends_with('/')) {
        value += continuation(rest, box, line, lines);
    }
    return value;
}

// A label that ends its line, with the number beside it on the same row or
// under it: the neighbour nearest in height decides. A date or an amount
// standing there (the document's date at the end of the title's row) is
// passed over.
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
        if (!valueShape.foundIn(word) || !hasDigit(word) || isDateAmountOrMeasure(word)) {
            continue;
        }
        const std::size_t start = neighbour->text.find(word);
        std::size_t end = start + word.size();
        if (isDigits(word)) {
            end = groupsEnd(neighbour->text, end);
            word = neighbour->text.substr(start, end - start);
        }
        word = continued(std::move(word), std::string_view(neighbour->text).substr(end),
                         neighbour->bbox, *neighbour, lines);
        if (!isTailOfTaxID(word, taxIDs)) {
            found.push_back(candidate(std::move(word),
                                      isPaperLabel(label.text) ? 0.88 : besideConfidence(label.text),
                                      *neighbour, neighbour->bbox,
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

std::string withoutSpaces(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

// A label and its number on one line; refused when the number is another
// identifier, a date or an amount.
void afterLabels(const ExLine& line, const std::vector<ExLine>& lines,
                 const std::vector<TaxID>& taxIDs, const std::vector<std::string>& ibans,
                 std::vector<FieldValue>& found) {
    // A company's registration number ("Registered in England and Wales No.
    // 08812345", "Co. Reg. No. 795225-A", "GST Reg No.", "GST ID No.") is no document
    // number either, nor is a payment's, a mandate's or a creditor's
    // reference ("Payment reference", "Mandate ref.", "Creditor ID"), nor a
    // telephone's ("Tel No.: 03-4162-2318").
    static const Pattern otherIdentifier(
        "(?:(?<![\\p{L}])(?:t[ée]l|t[ée]l[ée]phone|phone|fax|mobile|mob|h/p|hp|telefon|"
        "tel[ée]fono|gsm)\\.?|vat|tva|trn|tax|ice|i\\.c\\.e|if|rc|rib|iban|siret|siren|tin|ein|cnss|patente|client|"
        "customer|order|commande|billing id|account|registered(?: (?:in|at|office))?[\\p{L} "
        "]{0,30}|registration|company|companies house|kvk|hrb|hra|rcs|rea|cif|nif|gst|sst|"
        "(?<![\\p{L}])co\\.?(?:\\s*\\p{L}{2,4}\\.?)?|(?<![\\p{L}])(?:gst|sst|business|br)?\\s*reg(?"
        ":n|istration)?\\.?|"
        "roc|ssm|payment|paiement|zahlungs?|mandate?|mandats?|creditor|cr[ée]ancier|gl[äa]ubiger|"
        "sepa|transfer|virement)(?:\\s*(?:id|reg(?:n|istration)?\\.?))?\\s*$");
    // A payment's, a mandate's or a creditor's own label before the number.
    static const Pattern paymentReference(
        "(?<![\\p{L}])(?:payment\\s*ref(?:erence)?|mandate?\\s*ref(?:erence)?|mandatsreferenz|"
        "zahlungsreferenz|verwendungszweck|creditor\\s*(?:id|identifier|ref(?:erence)?)|"
        "gl[äa]ubiger[-\\s]?id|r[ée]f[ée]rence\\s*(?:de\\s*|du\\s*)?(?:paiement|virement|mandat|"
        "unique\\s*de\\s*mandat)|identifiant\\s*(?:du\\s*)?cr[ée]ancier|ics|rum)(?![\\p{L}])[^\\p{L}\\p{N}]*$");
    static const Pattern titleWords(
        "invoice|facture|rechnung|factura|fattura|fatura|factuur|receipt|re[çc]u|ticket|avoir|"
        "credit|gutschrift|beleg|bon|quittung|creditnota|scontrino|ricevuta|recibo|documento|bill|"
        "cash memo|"
        "فاتورة|إيصال|ايصال|إشعار|اشعار|المستند");
    static const Pattern contractWord("contra[ct]");
    // A label after these words cites another paper ("Réf. facture :
    // F-2025-0099" on a credit note).
    static const Pattern citing(
        "(?<![\\p{L}])(?:r[eé]f(?:[eé]rence)?\\.?|rif\\.?|ref\\.?|betreft|zu|against|re|"
        "rectifica(?: la)?|corrige(?: la)?|suite [àa] (?:la |notre |votre )?|selon|according "
        "to|bezogen auf|zur)\\s*$");
    static constexpr std::string_view genericLabels[] = {"#",   "n°",   "no.",      "nº",
                                                         "ref", "ref.", "reference"};

    const std::string_view text = line.text;
    for (const PatternMatch& match : inlineLabel().ranges(text)) {
        if (match.groups.size() < 3 || !match.groups[1] || !match.groups[2]) {
            continue;
        }
        const std::string label = lowerCased(match.groupText(1, text));
        const std::string_view bare = trimmedSpaces(label);
        const std::string_view before = text.substr(0, match.groups[1]->start);
        const bool generic = std::find(std::begin(genericLabels), std::end(genericLabels), bare) !=
                             std::end(genericLabels);
        // A house number in an address ("No. 31G, Jalan Setia") is no
        // document's either; a number that only looks like a postcode itself
        // ("No. QS-88213") makes no address of its line.
        const bool onAddress = isAddressLine(text) && !isAddressLine(match.groupText(2, text));
        if ((generic && (otherIdentifier.foundIn(before) || onAddress)) ||
            paymentReference.foundIn(before)) {
            continue;
        }
        const TextRange printed = *match.groups[2];
        const std::string_view trimmed = trimmedValue(printed.of(text));
        if (trimmed.empty()) {
            continue;
        }
        std::string value(trimmed);
        std::size_t end = printed.end;
        if (const std::size_t start = static_cast<std::size_t>(trimmed.data() - text.data());
            isDigits(value) && start + value.size() == printed.end) {
            end = groupsEnd(text, end);
            value = std::string(text.substr(start, end - start));
        } else if (const std::string_view raw = printed.of(text);
                   raw.ends_with('-') || raw.ends_with('/')) {
            value = continued(std::string(raw), text.substr(end), line.box(printed), line, lines);
            value = std::string(trimmedValue(value));
        }
        const std::string compact = withoutSpaces(value);
        if (!hasDigit(value) || isMisreadMark(value) || characterCount(value) < 3 ||
            isTailOfTaxID(compact, taxIDs) ||
            std::any_of(
                ibans.begin(), ibans.end(),
                [&](const std::string& iban) { return iban.find(compact) != std::string::npos; }) ||
            isDateAmountOrMeasure(value)) {
            continue;
        }
        double confidence = isBookingLabel(label)         ? 0.7
                            : isPaperLabel(label)         ? 0.90
                            : titleWords.foundIn(label)   ? 0.94
                            : contractWord.foundIn(label) ? 0.92
                                                          : 0.84;
        if (citing.foundIn(before)) {
            confidence = 0.8;
        }
        found.push_back(candidate(std::move(value), confidence, line,
                                  line.box(TextRange{printed.start, end}), line.text));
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
        afterLabels(line, page1, taxIDs, ibans, found);
    }
    return found;
}

} // namespace rz::Extractor
