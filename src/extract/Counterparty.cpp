#include "extract/Counterparty.h"

#include "extract/LineText.h"
#include "extract/VendorCandidates.h"
#include "extract/VendorIdentification.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/uchar.h>

namespace rz::Extractor {
namespace {

const Pattern& billTo() {
    // In every language the extractor reads, longest first.
    // Recognition may leave a mark or two before the label ("_FACTURATION").
    // A till's "Customer's copy" and "Customer Service" name no customer, nor
    // does a sentence that wraps onto a line at "to".
    static const Pattern pattern(
        "^[^\\p{L}]{0,4}(?:" +
        longestFirst(
            "bill(?:ed)? to(?: address)?|billing address|invoice to|invoice address|"
            "factur[ée] [àa]|b[ée]n[ée]ficiaire|"
            "client|customer|kunde|rechnungsempf[äa]nger|cliente|destinataire|(?-i:To|TO)|adresse "
            "de facturation|rechnungsadresse|klant|factuuradres|facturar a|factura a|"
            "spett\\.(?:le)?|spettabile|العميل|اسم العميل|فاتورة إلى|acheteur|"
            "facturation|billing|buyer|purchaser|sold to|k[äa]ufer|comprador|"
            "facturaci[óo]n|acquirente|destinatario|fatturazione|koper|facturatie|"
            "fatura[çc][ãa]o|الزبون|المشتري|عنوان الفاتورة") +
        ")(?![\\p{L}]|['’]\\p{L}|\\s+(?:service|care|support|copy)(?![\\p{L}]))\\s*:?\\s*");
    return pattern;
}

// Whether a text holds Arabic letters and letters of another script.
bool inTwoScripts(std::string_view text) {
    bool arabic = false;
    bool other = false;
    forEachScalar(text, [&](UChar32 scalar) {
        if (isLetter(scalar)) {
            (isArabicScalar(scalar) ? arabic : other) = true;
        }
    });
    return arabic && other;
}

// Whether `line` lies under `header` on its page, its top at most `depth`
// header heights lower and its left edge less than three header heights
// from the header's.
bool under(const ExLine& line, const ExLine& header, double depth) {
    const Box& h = header.bbox;
    const Box& l = line.bbox;
    const bool rightToLeft = readsRightToLeft(header.text);
    // A recogniser's boxes take in the letters' ascenders and descenders
    // (an Arabic line's reach far below it), so the boxes of two lines set
    // close reach into each other: the line may reach a quarter of the
    // lower height into the label's box, its middle staying under the label.
    const double reach = std::max(1.0, 0.25 * std::min(h.h, l.h));
    // A label printed in both scripts ("الزبون Client") may stand over a
    // name aligned either way.
    return line.page == header.page && l.maxY() < h.y + reach && l.midY() < h.y &&
           h.y - l.maxY() <= depth * h.h &&
           (besideInColumn(h, l, 3 * h.h, rightToLeft) ||
            (inTwoScripts(header.text) && besideInColumn(h, l, 3 * h.h, !rightToLeft)));
}

// Whether a proposed customer name may stand: a name of three letters or
// more that is not a number, an e-mail header, a bare address or a label.
bool isAcceptable(std::string_view name) {
    static const Pattern digitStart("^\\d", Pattern::Matching::caseSensitive);
    static const Pattern headerLabel("^(?:date|subject|from|sent|cc|objet|sujet|de|datum|betreff|"
                                     "von|asunto|fecha)(?![\\p{L}])");
    static const Pattern emailOnly("^\\S+@\\S+$", Pattern::Matching::caseSensitive);
    // "De" and "Von" open e-mail headers ("De : …", "Von: …") and Dutch and
    // German names alike: before a name of two words or more, without a
    // colon, they open the name ("De Vries & Bakker Advocaten").
    static const Pattern articleName(
        "^(?:[Dd]e|[Vv]on)(?=.*\\s\\p{Lu})\\s+[^:\\s]+(?:\\s+[^:\\s]+)+$",
        Pattern::Matching::caseSensitive);
    const bool header = headerLabel.foundIn(name) && !articleName.foundIn(name);
    return !isNotAName(name) && letterCount(name) >= 3 && !digitStart.foundIn(name) && !header &&
           !emailOnly.foundIn(name) && !billTo().foundIn(name);
}

// The digits of a text in order, whatever their script, as ASCII digits.
std::string digitsOf(std::string_view text) {
    std::string digits;
    forEachScalar(text, [&](UChar32 scalar) {
        if (u_isdigit(scalar)) {
            digits += static_cast<char>('0' + u_charDigitValue(scalar));
        }
    });
    return digits;
}

std::optional<std::pair<std::string, const ExLine*>> formNameIn(const ExLine& header,
                                                                const std::vector<ExLine>& lines) {
    static const Pattern formLabel(
        "^\\s*(?:nom\\s*(?:/|et|&)?\\s*(?:pr[ée]nom|raison sociale)?|raison sociale|"
        "d[ée]nomination(?: sociale)?|soci[ée]t[ée]|company(?: name)?|business name|"
        "(?:full |customer |client |legal )?name)\\s*:\\s*(.+)$");

    std::vector<const ExLine*> column;
    for (const ExLine& line : lines) {
        if (under(line, header, 8)) {
            column.push_back(&line);
        }
    }
    std::stable_sort(column.begin(), column.end(), [](const ExLine* a, const ExLine* b) {
        return a->bbox.midY() > b->bbox.midY();
    });
    for (const ExLine* line : column) {
        const std::optional<PatternMatch> match = formLabel.first(line->text);
        if (!match || !match->groups.at(1)) {
            continue;
        }
        const std::string_view name = withoutSpacesAndTabsAtEnds(match->groupText(1, line->text));
        if (letterCount(name) >= 2 && !isNotAName(name)) {
            return std::pair(std::string(name), line);
        }
    }
    return std::nullopt;
}

// Whether a line may be the name line of an address block: a short name
// that is no label, title, contact or address, nor a street printed with
// its number after it.
bool mayNameABlock(const ExLine& line) {
    static const Pattern title(
        "^(?:tax )?(?:invoice|facture|factura|fattura|factuur|rechnung|receipt|re[çc]u|statement|"
        "relev[ée]|quote|devis|order|commande|avoir|credit note|gutschrift|creditnota|nota di "
        "credito|nota de cr[ée]dito|فاتورة|إيصال|إشعار دائن|كشف حساب)(?![\\p{L}])");
    static const Pattern contact(
        "@|www\\.|https?:|\\btel\\b|t[ée]l[ée]phone|\\bphone\\b|\\+\\d|\\d{2}[./-]\\d{2}");
    // The headings of a table of lines: two of them on the line.
    static const Pattern columnHeading(
        "(?<![\\p{L}])(?:description|d[ée]signation|qty|quantit[yé]|price|prix|amount|amt|"
        "montant|unit|u\\.?p|item|article|total)(?![\\p{L}])");
    const std::string_view text = line.text;
    if (text.find(':') != std::string_view::npos || title.foundIn(text) || contact.foundIn(text) ||
        isAddressLine(text) || isNumberedStreet(text) || !isAcceptable(text) ||
        columnHeading.ranges(text).size() >= 2) {
        return false;
    }
    std::size_t words = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        words += c == ' ' ? 1 : 0;
        digits += c >= '0' && c <= '9' ? 1 : 0;
    }
    return words < 7 && digits * 4 < characterCount(text);
}

// Whether two names are one, once normalised: equal, or one inside the other.
bool sameName(std::string_view one, std::string_view other) {
    const std::string a = normalizeVendor(one);
    const std::string b = normalizeVendor(other);
    return !a.empty() && !b.empty() &&
           (a.find(b) != std::string::npos || b.find(a) != std::string::npos);
}

// The line just under `line` in its column (left edges together, right
// edges for right-to-left text), its top within one line height of it.
const ExLine* lineUnder(const ExLine& line, const std::vector<ExLine>& lines) {
    const bool rightToLeft = readsRightToLeft(line.text);
    const ExLine* found = nullptr;
    for (const ExLine& other : lines) {
        const Box& o = other.bbox;
        if (other.page != line.page || !(o.maxY() < line.bbox.y + 1) ||
            line.bbox.y - o.maxY() > line.bbox.h ||
            !besideInColumn(line.bbox, o, 1.5 * line.bbox.h, rightToLeft)) {
            continue;
        }
        if (!found || o.maxY() > found->bbox.maxY()) {
            found = &other;
        }
    }
    return found;
}

// Whether a line opens its block: no line stands just above it in its
// column, nor centred over it, as a till centres the lines of its heading
// ("KAWASAN PERINDUSTRIAN BALAKONG" under the street is the shop's).
bool opensABlock(const ExLine& line, const std::vector<ExLine>& lines) {
    const bool rightToLeft = readsRightToLeft(line.text);
    return std::none_of(lines.begin(), lines.end(), [&](const ExLine& other) {
        const Box& o = other.bbox;
        return other.page == line.page && line.bbox.maxY() < o.y + 1 &&
               o.y - line.bbox.maxY() <= o.h &&
               (besideInColumn(o, line.bbox, 1.5 * o.h, rightToLeft) ||
                std::fabs(o.midX() - line.bbox.midX()) < 1.5 * o.h);
    });
}

// The text after a customer label and any further labels that follow it, in
// another language or as a heading ("Client / الزبون : …", "الزبون Client").
std::string_view afterLabels(std::string_view text, const PatternMatch& first) {
    static constexpr std::string_view between = " \t/|:-";
    std::string_view rest = text.substr(first.range.end);
    while (true) {
        const std::size_t start = rest.find_first_not_of(between);
        rest = start == std::string_view::npos ? std::string_view() : rest.substr(start);
        // A second label stands alone or before a colon; a name that merely
        // opens with a label word ("Client Services") is the caller's to refuse.
        const std::optional<PatternMatch> again = billTo().first(rest);
        if (!again || again->range.end == 0 ||
            (again->range.end < rest.size() &&
             rest.substr(0, again->range.end).find(':') == std::string_view::npos)) {
            return withoutSpacesAndTabsAtEnds(rest);
        }
        rest.remove_prefix(again->range.end);
    }
}

// The name in the script most of the page is printed in, when the name
// holds two scripts (a bilingual header or label read as one line).
std::string inPageScript(std::string_view name, const std::vector<ExLine>& page1) {
    return inOneScript(name, mostlyArabic(page1));
}

} // namespace

// A line that reads like part of a postal address: a street with its
// number, or a postcode before or after the town, in the languages read.
bool isAddressLine(std::string_view text) {
    static const Pattern address(addressLike);
    static const Pattern street(
        "(?<![\\p{L}])(?:stra(?:ss|ß)e|str\\.|weg|gasse|platz|allee|gracht|straat|laan|plein|"
        "kade|calle|c/|avda\\.?|avenida|plaza|paseo|passeig|carrer|via|viale|piazza|corso|largo|"
        "road|street|lane|drive|way|square|place|quai|chemin|all[ée]e|impasse|route|unit|row|"
        "terrace|crescent|close|court|gardens|grove|mews|parade|walk|jalan|jln|jl\\.?|lorong|lrg|"
        "taman|tmn|persiaran|lebuh(?:raya)?|seksyen|sek\\.?|kawasan|kampung|kg\\.|plot|sector|marg|"
        "floor|"
        "شارع|طريق|حي|ص\\.ب)(?![\\p{L}])|\\p{L}(?:stra(?:ss|ß)e|straat|weg|gracht|laan|plein|"
        "gasse|platz|allee|street)(?![\\p{L}])");
    static const Pattern postcode("^\\s*\\d{4,5}\\s+\\p{L}|\\b\\d{4}\\s?[A-Z]{2}\\b|\\b[A-Z]{1,2}"
                                  "\\d[A-Z\\d]?\\s\\d[A-Z]{2}\\b|"
                                  "^\\s*\\p{L}[\\p{L} -]*\\s\\d{4,5}\\s*$",
                                  Pattern::Matching::caseSensitive);
    static const Pattern arabicQuarter("^(?:حي|شارع|طريق)\\s");
    // Streets printed without a number, as many Moroccan addresses are.
    static const Pattern streetFirst(
        "^(?:avenue|av\\.|boulevard|bd|rue|route|chemin|place|quartier|hay|lotissement|"
        "r[ée]sidence|zone industrielle|calle|avenida|via|viale|piazza|corso|jalan|jln|lorong|"
        "lot|persiaran|lebuhraya|kawasan|seksyen)(?![\\p{L}])|"
        // A house or lot number opening the line ("No. 53, Jalan Besar", "No 2A",
        // "Plot 7, MIDC").
        "^(?:no|lot|plot)\\.?\\s?[:.]?\\s?[a-z]{0,2}\\d+[a-z]?\\s*,?\\s+\\p{L}|"
        // House and lot numbers alone on the line, each closed by a comma
        // ("109, 5521/1A,", "109, SS21/1A,": a section's letters before its
        // road's number), unlike an amount. Recognition may read a figure
        // of them as a letter ("5S21/1A", "5521/iA"): each still opens
        // with a figure or up to three marks before one.
        "^\\s*(?:[^\\s,\\d]{0,3}\\d[\\p{L}\\d]{0,6}(?:[-/][\\p{L}\\d]{1,4})*\\s*,\\s*)+$|"
        // A street named after a comma, its number before it lost in
        // reading ("LU Fe te Udi, JALAN ANGSA").
        ",\\s*(?:jalan|jln|jl\\.|lorong|lrg|persiaran|lebuhraya|rue|avenue|boulevard|calle|"
        "avenida|viale|piazza|corso)\\s+\\p{L}");
    const bool digit =
        std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return address.foundIn(text) || (digit && street.foundIn(text)) || postcode.foundIn(text) ||
           arabicQuarter.foundIn(text) || streetFirst.foundIn(text);
}

bool isNumberedStreet(std::string_view text) {
    static const Pattern numberedStreet(
        "^\\p{L}[\\p{L} .'’-]*\\s\\d{1,4}[a-z]?(?:[-/]\\d{1,4})?,?$");
    return numberedStreet.foundIn(text);
}

bool isCustomerLine(const ExLine& line, const std::vector<ExLine>& page1) {
    // The headings of the block that says where goods go.
    static const Pattern delivery(
        "^[^\\p{L}]{0,4}(?:" +
        longestFirst("livraison|adresse de livraison|lieu de livraison|delivery|delivery "
                     "address|ship to|shipping address|lieferadresse|lieferanschrift|lieferung|"
                     "entrega|direcci[óo]n de env[íi]o|consegna|indirizzo di spedizione|"
                     "spedizione|levering|afleveradres|bezorgadres|morada de entrega|التسليم|"
                     "عنوان التسليم|عنوان الشحن") +
        ")(?![\\p{L}])\\s*:?\\s*$");
    // The customer's own number, printed in the customer's block.
    static const Pattern customerNumber(
        "(?<![\\p{L}])(?:" +
        longestFirst("customer (?:no|number|id|#)|client (?:no|number|id)|account (?:no|number)|"
                     "n[°º] (?:de )?client|num[ée]ro (?:de )?client|code client|kunden[- ]?(?:nr|"
                     "nummer)|kundennummer|debitor(?:en)?[- ]?nr|n[úu]mero de cliente|codice "
                     "cliente|klantnummer|klantnr|رقم العميل") +
        ")(?![\\p{L}])");
    if (billTo().foundIn(line.text) || delivery.foundIn(line.text) ||
        customerNumber.foundIn(line.text)) {
        return true;
    }
    if (std::any_of(page1.begin(), page1.end(), [&](const ExLine& label) {
            if (!under(line, label, 1.5)) {
                return false;
            }
            const std::optional<PatternMatch> match = billTo().first(label.text);
            return (match && characterCount(afterLabels(label.text, *match)) <= 2) ||
                   delivery.foundIn(label.text);
        })) {
        return true;
    }
    // The rest of the addressee's block: the lines that follow one another
    // in its column under a customer label, and a block that prints the
    // customer's number.
    const auto opensACustomerBlock = [&](const ExLine& other) {
        return billTo().foundIn(other.text) || delivery.foundIn(other.text) ||
               customerNumber.foundIn(other.text);
    };
    if (std::none_of(page1.begin(), page1.end(), opensACustomerBlock)) {
        return false;
    }
    const auto same = [](const ExLine* one, const ExLine& other) {
        return one && one->page == other.page && one->index == other.index;
    };
    const auto over = [&](const ExLine& below) -> const ExLine* {
        const ExLine* found = nullptr;
        for (const ExLine& other : page1) {
            if (!same(&other, below) && same(lineUnder(other, page1), below) &&
                (!found || other.bbox.y < found->bbox.y)) {
                found = &other;
            }
        }
        return found;
    };
    const ExLine* current = &line;
    for (int step = 0; step < 8; ++step) {
        const ExLine* above = over(*current);
        if (!above) {
            break;
        }
        if (opensACustomerBlock(*above)) {
            return true;
        }
        current = above;
    }
    current = &line;
    for (int step = 0; step < 8; ++step) {
        const ExLine* below = lineUnder(*current, page1);
        if (!below) {
            break;
        }
        if (customerNumber.foundIn(below->text)) {
            return true;
        }
        current = below;
    }
    return false;
}

std::optional<FieldValue> unlabelledCounterparty(const std::vector<ExLine>& page1,
                                                 double pageHeight,
                                                 const std::optional<FieldValue>& vendor,
                                                 const ExtractionContext& ctx) {
    std::vector<const ExLine*> blocks;
    for (const ExLine& line : page1) {
        if (!(line.bbox.midY() > 0.4 * pageHeight) || !mayNameABlock(line) ||
            !opensABlock(line, page1)) {
            continue;
        }
        const ExLine* under = lineUnder(line, page1);
        if (!under) {
            continue;
        }
        const ExLine* second = isAddressLine(under->text) ? under : lineUnder(*under, page1);
        if (!second || !isAddressLine(second->text)) {
            continue;
        }
        // The vendor's own block, whether its name opens it or stands under
        // a line above it (a title beside the name, "Amazon Web Services
        // Invoice" over "Amazon Web Services EMEA SARL"), names no customer.
        const auto isVendor = [&](const ExLine& named) {
            return vendor &&
                   ((vendor->bbox && named.bbox == *vendor->bbox && vendor->page == named.page) ||
                    sameName(named.text, vendor->text));
        };
        if (isVendor(line) || isVendor(*under) || isVendor(*second)) {
            continue;
        }
        blocks.push_back(&line);
    }
    const ExLine* chosen = blocks.size() == 1 ? blocks.front() : nullptr;
    if (blocks.size() > 1) {
        // Of several blocks, the one that names the business receiving the document.
        std::vector<std::string> keys;
        for (const std::optional<std::string>& name :
             {std::optional(ctx.entityName), ctx.entityLegalName}) {
            if (name && characterCount(normalizeVendor(*name)) > 2) {
                keys.push_back(normalizeVendor(*name));
            }
        }
        std::vector<const ExLine*> own;
        std::copy_if(blocks.begin(), blocks.end(), std::back_inserter(own),
                     [&](const ExLine* line) {
                         const std::string normal = normalizeVendor(line->text);
                         return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
                             return normal.find(key) != std::string::npos ||
                                    key.find(normal) != std::string::npos;
                         });
                     });
        chosen = own.size() == 1 ? own.front() : nullptr;
    }
    if (!chosen) {
        return std::nullopt;
    }
    return FieldValue{.name = "counterparty",
                      .text = std::string(withoutDebris(inPageScript(chosen->text, page1))),
                      .confidence = 0.7,
                      .method = FieldValue::Method::parser,
                      .page = chosen->page,
                      .bbox = chosen->bbox,
                      .source = chosen->text};
}

std::optional<FieldValue> counterparty(const std::vector<ExLine>& page1) {
    static const Pattern holderKinds(
        "^(?:entreprise|soci[ée]t[ée]|particulier|personne (?:physique|morale)|monsieur|madame|"
        "mademoiselle|m\\.?|mr\\.?|mrs\\.?|ms\\.?|mme\\.?|mlle\\.?|company|business|individual|"
        "private|professionnel|professional)$");

    for (std::size_t i = 0; i < page1.size(); ++i) {
        const ExLine& label = page1[i];
        const std::optional<PatternMatch> match = billTo().first(label.text);
        if (!match) {
            continue;
        }
        std::string_view valueText = afterLabels(label.text, *match);
        const ExLine* valueLine = &label;
        // Fewer than three letters after the label are no name, only
        // recognition debris or a note ("Client BE :").
        if (characterCount(valueText) <= 2 || letterCount(valueText) < 3) {
            const auto below =
                std::find_if(page1.begin() + static_cast<std::ptrdiff_t>(i) + 1, page1.end(),
                             [&](const ExLine& line) { return under(line, label, 3); });
            if (below == page1.end()) {
                continue;
            }
            valueText = below->text;
            valueLine = &*below;
        }

        std::string name;
        const ExLine* nameLine = valueLine;
        const std::optional<std::string> value = valueAfterLabel(valueText);
        if (!value) {
            name = valueText;
        } else if (letterCount(*value) > 2 && !isNotAName(*value) && !holderKinds.foundIn(*value)) {
            name = *value;
        } else {
            auto form = formNameIn(*valueLine, page1);
            if (!form) {
                continue;
            }
            name = std::move(form->first);
            nameLine = form->second;
        }
        if (!isAcceptable(name)) {
            continue;
        }
        return FieldValue{.name = "counterparty",
                          .text = std::string(withoutDebris(inPageScript(name, page1))),
                          .confidence = 0.85,
                          .method = FieldValue::Method::parser,
                          .page = nameLine->page,
                          .bbox = nameLine->bbox,
                          .source = nameLine->text};
    }
    return std::nullopt;
}

std::optional<std::string> valueAfterLabel(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view label = text.substr(0, colon);
    if (!isNotAName(label) || letterCount(label) == 0) {
        return std::nullopt;
    }
    return std::string(withoutSpacesAndTabsAtEnds(text.substr(colon + 1)));
}

std::optional<std::pair<std::string, ExLine>> formName(const ExLine& header,
                                                       const std::vector<ExLine>& lines) {
    auto found = formNameIn(header, lines);
    if (!found) {
        return std::nullopt;
    }
    return std::pair(std::move(found->first), *found->second);
}

std::optional<ExLine> issuerLine(const std::vector<ExLine>& page1, const FieldValue& counterparty,
                                 const ExtractionContext& ctx) {
    if (!counterparty.bbox) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> firstPage =
        page1.empty() ? std::nullopt : std::optional(page1.front().page);
    if (counterparty.page != firstPage) {
        return std::nullopt;
    }
    std::vector<std::string> keys;
    for (const std::optional<std::string>& name :
         {std::optional(ctx.entityName), ctx.entityLegalName}) {
        if (name) {
            std::string key = normalizeVendor(*name);
            if (characterCount(key) > 2) {
                keys.push_back(std::move(key));
            }
        }
    }
    const std::string customer = normalizeVendor(counterparty.text);
    if (customer.empty() || std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
            return customer.find(key) != std::string::npos ||
                   key.find(customer) != std::string::npos;
        })) {
        return std::nullopt;
    }
    std::vector<std::unique_ptr<Pattern>> issuers;
    for (const std::string& key : keys) {
        issuers.push_back(
            std::make_unique<Pattern>("(?<![\\p{L}\\p{N}])\\Q" + key + "\\E(?![\\p{L}\\p{N}])",
                                      Pattern::Matching::caseSensitive));
    }
    const std::string vatDigits = ctx.entityVATNumber ? digitsOf(*ctx.entityVATNumber) : "";
    const double limit = counterparty.bbox->maxY() - 1;
    for (const ExLine& line : page1) {
        if (!(line.bbox.y > limit)) {
            continue;
        }
        const std::string normal = normalizeVendor(line.text);
        if (std::any_of(issuers.begin(), issuers.end(),
                        [&](const auto& issuer) { return issuer->foundIn(normal); })) {
            return line;
        }
        if (vatDigits.size() >= 8 && digitsOf(line.text).find(vatDigits) != std::string::npos) {
            return line;
        }
    }
    return std::nullopt;
}

} // namespace rz::Extractor
