#include "extract/VendorCandidates.h"

#include "core/Currency.h"
#include "extract/Counterparty.h"
#include "extract/LineText.h"
#include "extract/OrganisationNames.h"
#include "extract/VendorIdentification.h"
#include "ocr/Fold.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <map>
#include <span>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rz::Extractor {
namespace {

constexpr double a4TopBand = 589.4; // 0.7 of an A4 page's 842 points

// The labels of free-mail and consumer mail services: such an address says
// nothing about who issued the document.
constexpr std::string_view mailProviderLabels[] = {
    "gmail",  "googlemail", "yahoo", "hotmail", "outlook", "live",
    "icloud", "aol",        "gmx",   "orange",  "wanadoo", "protonmail",
};

// Social networks and link services a shop prints its page at: the page is
// the shop's, the brand is the network's.
constexpr std::string_view socialLabels[] = {
    "facebook", "fb", "instagram", "twitter", "youtube", "tiktok", "linkedin",
    "whatsapp", "wa", "pinterest", "google", "goo", "bit", "linktr",
};

constexpr std::string_view separators[] = {" ", "-", "\u2013", "\u2014", ":",
                                           ",", ";", "|",      "\u2022"};

// What may frame the words that spell a brand.
constexpr std::string_view spanMarks[] = {".", ",", ";", ":", "\u2022"};

void appendScalar(std::string& out, UChar32 scalar) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, scalar);
    out.append(bytes, static_cast<std::size_t>(length));
}

// The lower-cased letters and numbers of a text, in order.
std::string squash(std::string_view text) {
    std::string squashed;
    forEachScalar(lowerCased(text), [&](UChar32 scalar) {
        if (isLetterOrNumber(scalar)) {
            appendScalar(squashed, scalar);
        }
    });
    return squashed;
}

// The text without any of the marks at either end; marks are whole UTF-8
// sequences, so a dash or a bullet never loses only part of its bytes.
std::string_view trimmedOfMarks(std::string_view text, std::span<const std::string_view> marks) {
    bool changed = true;
    while (changed && !text.empty()) {
        changed = false;
        for (const std::string_view mark : marks) {
            if (text.starts_with(mark)) {
                text.remove_prefix(mark.size());
                changed = true;
            }
            if (text.ends_with(mark)) {
                text.remove_suffix(mark.size());
                changed = true;
            }
        }
    }
    return text;
}

const std::unordered_set<std::string>& currencyNameWords() {
    static const std::unordered_set<std::string> words{
        "dollar", "dollars", "euro",  "euros",  "dirham", "dirhams",
        "pound",  "pounds",  "riyal", "riyals", "dinar",  "dinars",
    };
    return words;
}

bool isCurrencyRun(const std::string& run) {
    if (characterCount(run) == 3 && run == upperCased(run) && Currency::fromCode(run)) {
        return true;
    }
    return currencyNameWords().contains(lowerCased(run));
}

const Pattern& paymentDetailsPattern() {
    static const Pattern pattern(paymentDetails);
    return pattern;
}

// A line recognition read with little confidence: specks, a logo or a
// stamp taken for letters.
bool isDebris(const ExLine& line) {
    return line.conf < 0.5;
}

// The text without the registration number printed after a name
// ("(88842-H)", "1110644-V", "[308255-X]"), its opening bracket read as a
// brace ("{519537-X)") and a speck after it read as a quote.
std::string_view withoutRegistration(std::string_view text) {
    static const Pattern registration(
        "\\s*(?:[({][^(){}]*\\d[^(){}]*[)}]?|\\[[^\\]]*\\d[^\\]]*\\]?|[A-Z]{0,3}\\d{4,}[-\\s]?"
        "[^\\s\\d]?)[\\s.,;:'\"`\u2018\u2019]*$");
    if (const std::optional<PatternMatch> found = registration.first(text);
        found && found->range.start > 0) {
        return trimmedOfSeparators(text.substr(0, found->range.start));
    }
    return text;
}

} // namespace

// Whether a text is nothing but legal forms and parenthesised words ("Sdn
// Bhd", "Co. (M) Sdn Bhd", "(Semenyih) Sdn. Bhd."): the end of a name
// printed on the line above.
bool onlyLegalForms(std::string_view text) {
    // A branch letter whose opening bracket was read as a letter ("CO. CM)
    // SDN BHD" for "Co. (M) Sdn Bhd") is still bracketed.
    static const Pattern parenthesised("\\([^)]*\\)?|(?<![\\p{L}(])\\p{L}{1,2}\\)",
                                       Pattern::Matching::caseSensitive);
    static const Pattern legalForm(legalForms, Pattern::Matching::caseSensitive);
    std::string rest;
    std::size_t from = 0;
    const std::string folded = Fold::text(text);
    for (const PatternMatch& match : parenthesised.ranges(folded)) {
        rest.append(folded, from, match.range.start - from);
        rest += ' ';
        from = match.range.end;
    }
    rest.append(folded, from);
    bool stripped = false;
    while (true) {
        const std::string_view kept = trimmedOfSeparators(rest);
        if (kept.empty()) {
            return stripped;
        }
        const std::optional<PatternMatch> found = legalForm.first(kept);
        if (!found) {
            return false;
        }
        rest = std::string(kept.substr(0, found->range.start));
        stripped = true;
    }
}

namespace {

// A label that names who owns or runs the shop ("Owned By :", "Operated
// by", "A member of"), misread letters of its first word included, alone on
// its line (its colon perhaps read as another mark: "vned By -") or closed
// by a colon; "sold by" and "issued by" name the issuer itself.
const Pattern& ownerLabel() {
    static const Pattern pattern(
        "^\\W*(?:(?!(?:sold|issued)\\b)\\p{L}+\\s+by|a\\s+(?:member|subsidiary|division)\\s+of|"
        "dimiliki\\s+oleh|milik)(?:\\s*:\\s*|\\s*[-;.,]?\\s*$)");
    return pattern;
}

std::string_view afterOwnerLabel(std::string_view text) {
    if (const std::optional<PatternMatch> found = ownerLabel().first(text)) {
        return text.substr(found->range.end);
    }
    return text;
}

// Whether a line recognition was unsure of still reads as words rather than
// specks: half its characters or more are letters, every run of three
// letters or more holds a vowel, and one run has four letters or more.
bool readsAsWords(std::string_view text) {
    std::size_t letters = 0;
    std::size_t characters = 0;
    forEachScalar(text, [&](UChar32 scalar) {
        if (scalar != ' ') {
            ++characters;
            letters += isLetter(scalar) ? 1 : 0;
        }
    });
    if (2 * letters < characters) {
        return false;
    }
    bool longRun = false;
    for (const std::string& run : letterRuns(text)) {
        const std::string lower = lowerCased(run);
        const std::size_t length = characterCount(run);
        if (length >= 3 && lower.find_first_of("aeiouy") == std::string::npos) {
            return false;
        }
        longRun = longRun || length >= 4;
    }
    return longRun;
}

} // namespace

bool isEstateOfAnAddress(const ExLine& line, const std::vector<ExLine>& page1) {
    static const Pattern estate("^\\W{0,3}(?:taman|tmn)\\.?\\s+\\p{L}");
    static const Pattern legalForm(legalForms);
    if (!estate.foundIn(line.text) || legalForm.foundIn(line.text)) {
        return false;
    }
    const Box& l = line.bbox;
    return std::any_of(page1.begin(), page1.end(), [&](const ExLine& other) {
        const Box& o = other.bbox;
        return other.page == line.page && &other != &line && other.conf >= 0.5 &&
               o.midY() < l.midY() - 0.5 * l.h && l.midY() - o.midY() < 2.5 * l.h &&
               o.x < l.maxX() && l.x < o.maxX() && isAddressLine(other.text);
    });
}

// Whether a line holds the company's registration number alone, with or
// without its label ("(Co. No. 113825-W)", "BR No.: (124525-H)"), its
// figures parted by a space recognition read ("0026930 74-K").
bool isRegistrationLine(std::string_view text) {
    static const Pattern registration(
        "^[^\\p{L}\\p{N}]*(?:(?:co|company|business|br|roc|reg|registration|no)\\.?\\s*)*[:.]?\\s*"
        "[(\\[]?\\s*[A-Z]{0,3}\\s?\\d{4,}(?:\\s\\d{1,4}(?=\\s?-\\s?[A-Z]))?\\s?-?\\s?[A-Z]?\\s*"
        "[)\\]]?[^\\p{L}\\p{N}]*$");
    return registration.foundIn(text);
}

std::vector<std::string> letterRuns(std::string_view text, bool numbersToo) {
    std::vector<std::string> found;
    std::string current;
    forEachScalar(text, [&](UChar32 scalar) {
        if (numbersToo ? isLetterOrNumber(scalar) : isLetter(scalar)) {
            appendScalar(current, scalar);
        } else if (!current.empty()) {
            found.push_back(std::move(current));
            current.clear();
        }
    });
    if (!current.empty()) {
        found.push_back(std::move(current));
    }
    return found;
}

// Whether a line gives the issuer's details rather than its name: its
// street or postcode, its registration or tax number, its telephone. A
// name followed by its registration number on one line ("Y Soon Fatt S/B
// (81497-P)") is the name: the number is no postcode.
bool isIssuerDetail(std::string_view whole) {
    // A tax label misread around its number ("GST Reg. | 0. : 000155453440")
    // still gives the number.
    static const Pattern taxNumber(
        "(?<![\\p{L}])(?:gst|sst|vat|tva|tax|tin|trn|ice|siret|siren|ust|nif|cif|iva|btw|mwst|abn|"
        "gstin|pan|npwp)(?![\\p{L}])(?:[^\\d]|\\d(?!\\d)){0,15}\\d{6,}");
    static const Pattern telephone(
        "(?<![\\p{L}])(?:tel|t[ée]l[ée]phone|phone|fax|h/p|hp|mobile|tlf|telp)(?![\\p{L}])\\s*[:.]?\\s*\\+?\\d");
    return isRegistrationLine(whole) || taxNumber.foundIn(whole) ||
           telephone.foundIn(whole) || isAddressLine(withoutRegistration(whole));
}

namespace {

// The business's own names as normalizeVendor gives them, empty ones left out.
class BusinessKeys {
public:
    explicit BusinessKeys(const ExtractionContext& ctx) {
        add(ctx.entityName);
        if (ctx.entityLegalName) {
            add(*ctx.entityLegalName);
        }
    }

    // Whether a name is the business: empty once normalised, or equal to,
    // containing or contained in one of its keys, or, for a key of eight
    // characters or more, one recognition error away from it ("Atlas Studie
    // GmbH" on a scan addressed to Atlas Studio GmbH).
    bool isEntity(std::string_view text) const { return matchesNormal(normalizeVendor(text)); }

    bool matchesNormal(const std::string& normal) const {
        return normal.empty() ||
               std::any_of(keys_.begin(), keys_.end(), [&](const std::string& key) {
                   return normal.find(key) != std::string::npos ||
                          key.find(normal) != std::string::npos || oneMisreadAway(normal, key);
               });
    }

private:
    void add(std::string_view name) {
        std::string key = normalizeVendor(name);
        if (!key.empty()) {
            keys_.push_back(std::move(key));
        }
    }

    std::vector<std::string> keys_;
};

class Proposal {
public:
    Proposal(const std::vector<ExLine>& page1, const TextPage* page, const ExtractionContext& ctx)
        : page1_(page1), business_(ctx), topBand_(page ? 0.7 * page->height_pt : a4TopBand) {}

    std::vector<VendorCandidate> candidates() {
        if (!page1_.empty()) {
            soldBy();
            legalFormLines();
            nameAboveDetails();
        }
        domains();
        const std::vector<std::pair<std::string, std::size_t>> organisations = taggedNames();
        signers();
        for (const auto& named : organisations) {
            organisation(named.first);
        }
        found_.insert(found_.end(), owners_.begin(), owners_.end());
        // A customer's block printed near the top often ends in a legal form
        // too: its lines never name the issuer.
        // A line recognition was unsure of is debris, not a name.
        std::erase_if(found_, [this](const VendorCandidate& candidate) {
            return isNotAName(candidate.name) || onlyLegalForms(candidate.name) ||
                   (candidate.line && isDebris(*candidate.line) &&
                    std::find(vouched_.begin(), vouched_.end(), candidate.line->index) ==
                        vouched_.end()) ||
                   (candidate.line && (paymentDetailsPattern().foundIn(candidate.line->text) ||
                                       isCustomerLine(*candidate.line, page1_) ||
                                       isEstateOfAnAddress(*candidate.line, page1_)));
        });
        return std::move(found_);
    }

private:
    bool inTopBand(const ExLine& line) const { return line.bbox.midY() > topBand_; }

    void add(std::string_view name, double confidence, const ExLine* line) {
        found_.push_back(VendorCandidate{std::string(trimmedOfSeparators(name)), confidence,
                                         line ? std::optional<ExLine>(*line) : std::nullopt});
    }

    void soldBy() {
        static const Pattern label("(?<![\\p{L}])(?:sold by|vendu par|vendeur|verkauft "
                                   "von|vendido por|venduto da|issued by|[ée]mis par)\\s*:?\\s*");
        for (std::size_t i = 0; i < page1_.size(); ++i) {
            const std::string& text = page1_[i].text;
            const std::optional<PatternMatch> match = label.first(text);
            if (!match) {
                continue;
            }
            std::string_view name =
                withoutSpacesAndTabsAtEnds(std::string_view(text).substr(match->range.end));
            if (characterCount(name) <= 2 && i + 1 < page1_.size()) {
                name = page1_[i + 1].text;
            }
            if (characterCount(name) > 2 && !business_.isEntity(name)) {
                add(name, 0.88, &page1_[i]);
                return;
            }
        }
    }

    static const Pattern& legalSuffix() {
        static const Pattern pattern(
            "\\b(?:limited|ltd\\.?|llc|l\\.l\\.c\\.|inc\\.?|gmbh|ag|s\\.?a\\.?|sarl|sarlau|"
            "s\\.a\\.r\\.l\\.|sas|sasu|bv|b\\.v\\.|nv|srl|s\\.r\\.l\\.|s\\.r\\.o\\.|plc|oy|ab|spa|"
            "s\\.p\\.a\\.|sl|s\\.l\\.|s[do0]n[.,]?\\s?(?:[br][ha]d|berhad)|bhd|berhad|s/b|plt|"
            "pte\\.?\\s?ltd|pvt\\.?\\s?ltd|pty\\.?\\s?ltd|corp|sp\\.?\\s?z\\s?o\\.?\\s?o\\.?|llp|"
            // A sole trader's or partnership's name ends in what it is
            // registered as ("Esjay Fuel Enterprise", "Ann Giap Trading").
            "enterprise|trading)\\.?\\s*$");
        return pattern;
    }

    static bool endsInLegalForm(std::string_view name) { return legalSuffix().foundIn(name); }

    void legalFormLines() {
        static const Pattern fromPrefix(
            "^\\s*(?:your\\s+)?(?:new\\s+)?(?:receipt|invoice|payment|order|bill|statement|"
            "facture|re[çc]u|votre\\s+(?:facture|re[çc]u)|rechnung|quittung)\\s+(?:from|de|d['’]|"
            "von|for)\\s*");
        std::vector<ExLine> parts;
        // Whether a part comes after another of its line's parts.
        std::vector<bool> following;
        for (const ExLine& whole : page1_) {
            const std::vector<ExLine> cut = partsByTypeSize(whole);
            parts.insert(parts.end(), cut.begin(), cut.end());
            for (std::size_t k = 0; k < cut.size(); ++k) {
                following.push_back(k > 0);
            }
        }
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const ExLine& line = parts[p];
            // The registration number printed after the name ("Khiam Aik Chan
            // Sdn Bhd (88842-H)") is no part of it.
            const std::string_view named = withoutRegistration(line.text);
            const std::size_t words = piecesBetweenSpaces(named).size();
            if (!inTopBand(line) || words > 7 || !legalSuffix().foundIn(named) ||
                isAddressLine(line.text) || onAnItemRow(line) ||
                (business_.isEntity(named) && !onlyLegalForms(named))) {
                continue;
            }
            // A legal form on a line of its own ends the name above it
            // ("Pasaraya Borong Pintar" over "Sdn Bhd").
            if (onlyLegalForms(named)) {
                // Set smaller after the name on its own line ("Atlas Studio
                // Ltd"), the legal form ends that line's name, not the one
                // above.
                if (following[p]) {
                    continue;
                }
                const ExLine* above = lineAbove(line);
                // Boxed apart on one line, the name's block is the legal
                // form's, which holds the registration number. A line of
                // the issuer's details (its street, its telephone) ends in
                // no legal form: "Sa" misread under "Tel: +603-…" is a
                // tax label's first letters.
                const ExLine* before = above ? nullptr : lineBefore(line);
                const ExLine* start = above ? above : before;
                if (start && !isDebris(*start) && !isIssuerDetail(start->text)) {
                    const std::string whole = start->text + " " + std::string(named);
                    if (!business_.isEntity(whole)) {
                        add(whole, 0.82, above ? above : &line);
                    }
                }
                continue;
            }
            if (words < 2) {
                continue;
            }
            // The company named as the shop's owner or operator ("Owned
            // By :" over it) under the shop's own details stands behind the
            // name the shop trades under: it is the vendor only when the
            // page names no other. Named in the heading, it is the vendor.
            // The label alone on its line just over the name; the line
            // read just before the name may be another beside the label,
            // boxed over two rows ("GST ID No: 0015…" level with "Owned
            // By :").
            const ExLine* details = firstDetail();
            const bool owner = details && line.bbox.midY() < details->bbox.midY() &&
                               (ownerLabel().foundIn(named) ||
                                std::any_of(page1_.begin(), page1_.end(), [&](const ExLine& above) {
                                    return standsAbove(above, line) &&
                                           above.bbox.y - line.bbox.maxY() <= line.bbox.h &&
                                           ownerLabel().foundIn(above.text) &&
                                           characterCount(afterOwnerLabel(above.text)) <= 2;
                                }));
            std::string name;
            std::size_t from = 0;
            for (const PatternMatch& match : fromPrefix.ranges(named)) {
                name.append(named, from, match.range.start - from);
                from = match.range.end;
            }
            name.append(named, from);
            name = std::string(afterOwnerLabel(name));
            if ((piecesBetweenSpaces(name).size() > 1 || characterCount(name) > 3) &&
                !business_.isEntity(name)) {
                if (owner) {
                    owners_.push_back(VendorCandidate{std::string(trimmedOfSeparators(name)), 0.82,
                                                      line});
                } else {
                    add(name, 0.82, &line);
                }
            }
        }
    }

    // Whether a line stands on a row of the items' table: two prices or
    // more on its row, itself included ("Peinture blanche 5L 2" beside
    // "130,00 260,00", its "5L" read "SL" like a company's legal form). A
    // name's row prints no price.
    bool onAnItemRow(const ExLine& line) const {
        static const Pattern price(figureWithCents);
        std::size_t prices = 0;
        for (const ExLine& other : page1_) {
            if (other.page == line.page &&
                std::abs(other.bbox.midY() - line.bbox.midY()) <= 0.5 * line.bbox.h) {
                prices += price.ranges(other.text).size();
            }
        }
        return prices >= 2;
    }

    // The line just above `line` in reading order, when it stands over it
    // on the page, in its column, within two of its heights; debris between
    // them (a rule read as marks) is passed over.
    const ExLine* lineAbove(const ExLine& line) const {
        const ExLine* above = nullptr;
        for (const ExLine& other : page1_) {
            if (standsAbove(other, line) && (!above || other.index > above->index)) {
                above = &other;
            }
        }
        return above;
    }

    // Whether `other` is printed over `line`, across it and within two of
    // its heights, before it in reading order.
    bool standsAbove(const ExLine& other, const ExLine& line) const {
        return other.page == line.page && other.index < line.index && !isDebris(other) &&
               other.bbox.midY() > line.bbox.midY() && other.bbox.x < line.bbox.maxX() &&
               line.bbox.x < other.bbox.maxX() &&
               other.bbox.y - line.bbox.maxY() <= 2 * line.bbox.h;
    }

    // The line level with `line` that ends just before it on its left:
    // recognition boxed the words of one printed line apart ("AEON" and
    // "CO. (M) BHD").
    const ExLine* lineBefore(const ExLine& line) const {
        const ExLine* before = nullptr;
        for (const ExLine& other : page1_) {
            const double gap = line.bbox.x - other.bbox.maxX();
            if (other.page == line.page && &other != &line && !isDebris(other) &&
                std::abs(other.bbox.midY() - line.bbox.midY()) <= 0.5 * line.bbox.h &&
                gap >= -0.5 * line.bbox.h && gap <= 2 * line.bbox.h &&
                (!before || other.bbox.maxX() > before->bbox.maxX())) {
                before = &other;
            }
        }
        return before;
    }

    // The first line at the top of the page that gives the issuer's
    // details, in reading order. Figures alone over every line of words
    // are a number stamped or written on the slip, not the issuer's; the
    // lines under the customer's name in its column ("Acquirente: Conti &
    // Greco" over "Via Garibaldi 15") are the customer's.
    const ExLine* firstDetail() const {
        bool worded = false;
        std::vector<const ExLine*> customers;
        for (const ExLine& line : page1_) {
            if (isCustomerLine(line, page1_)) {
                customers.push_back(&line);
            }
            if (!worded && letterCount(line.text) == 0) {
                continue;
            }
            worded = worded || !isDebris(line);
            if (!inTopBand(line) || !isIssuerDetail(line.text)) {
                continue;
            }
            const ExLine* above = lineAbove(line);
            if (above && std::find(customers.begin(), customers.end(), above) != customers.end()) {
                customers.push_back(&line);
                continue;
            }
            return &line;
        }
        return nullptr;
    }

    // The name heading the issuer's block: the nearest line above the first
    // line at the top of the page that gives the issuer's details (its
    // street, postcode, registration or tax number, telephone), within three
    // lines of it, that may be a name. Till receipts print no other heading.
    void nameAboveDetails() {
        const ExLine* details = firstDetail();
        const std::size_t first =
            details ? static_cast<std::size_t>(details - page1_.data()) : page1_.size();
        const bool arabicPage = mostlyArabic(page1_);
        // The part in a line's largest type: a title set small beside the
        // name is no part of it.
        const auto largest = [](const ExLine& whole) {
            const std::vector<ExLine> parts = partsByTypeSize(whole);
            return *std::max_element(parts.begin(), parts.end(), [](const ExLine& a, const ExLine& b) {
                return a.bbox.h < b.bbox.h;
            });
        };
        // A line that holds the document's title is left to the heading
        // rule, which reads the name without it.
        static const Pattern title(
            "(?<![\\p{L}])(?:invoice|facture|factura|fattura|rechnung|factuur|fatura|receipt|"
            "re[çc]u|documento di trasporto|delivery note|bon de livraison|lieferschein|"
            "albar[aá]n|pakbon|quote|devis|angebot|preventivo|presupuesto|offerte|credit note|"
            "avoir|gutschrift|فاتورة)(?![\\p{L}])");
        // The shop's page at a social network or its web or mail address.
        static const Pattern webAddress(
            "[\\w.+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+|(?:https?://|www\\.)\\S+|\\b[\\w\\-]+\\."
            "(?:com|net|org|io|co|my|sg|ma|fr|de|eu|uk)\\b");
        // Whether a line, read without its registration number, may be the
        // name; of a name printed in two scripts, the page's own.
        const auto mayName = [&](const ExLine& line, std::string_view named) {
            ExLine alone = line;
            alone.text = std::string(named);
            return !isDebris(line) && !isNumberedStreet(line.text) &&
                   !webAddress.foundIn(line.text) &&
                   !title.foundIn(line.text) && readsRightToLeft(line.text) == arabicPage &&
                   passesNewVendorTest(alone, {}) && !business_.isEntity(named) &&
                   !isCustomerLine(line, page1_);
        };
        const auto overDetails = [&](const ExLine& line) {
            return inTopBand(line) && line.page == page1_[first].page &&
                   line.bbox.midY() > page1_[first].bbox.midY() && !isIssuerDetail(line.text);
        };
        // A name printed with its registration number after it ("97 SPEED
        // MART S/B (519537-X)") heads the issuer's block: what recognition
        // read between it and the first detail (specks under the name) is
        // no name. Debris is not counted among the three lines looked at.
        static const Pattern registrationAfterName(
            "\\p{L}.*\\s(?:[({\\[]\\s*[A-Z]{0,3}\\s?\\d{4,}[-\\s]?[A-Z]?\\s*[)}\\]]?|\\d{5,}-[A-Z])"
            "[^\\p{L}\\p{N}]*$",
            Pattern::Matching::caseSensitive);
        std::size_t from = 1;
        for (std::size_t back = 1, looked = 0;
             looked < 3 && back <= first && first < page1_.size(); ++back) {
            const ExLine line = largest(page1_[first - back]);
            if (!overDetails(line)) {
                break;
            }
            if (registrationAfterName.foundIn(line.text) &&
                mayName(line, withoutRegistration(line.text))) {
                from = back;
                break;
            }
            looked += isDebris(line) ? 0 : 1;
        }
        for (std::size_t back = from; back <= std::max<std::size_t>(3, from) && back <= first &&
                                      first < page1_.size();
             ++back) {
            const ExLine line = largest(page1_[first - back]);
            if (!overDetails(line)) {
                break;
            }
            // The street's number may be set smaller than its name ("Markt
            // 7"): the whole line tells the street. What recognition boxed
            // apart on its row (specks read "eet") is the street's too.
            const ExLine& whole = page1_[first - back];
            if (std::any_of(page1_.begin(), page1_.end(), [&](const ExLine& other) {
                    return other.page == whole.page && isNumberedStreet(other.text) &&
                           std::abs(other.bbox.midY() - whole.bbox.midY()) <
                               0.75 * std::max(other.bbox.h, whole.bbox.h);
                })) {
                continue;
            }
            const std::string_view named = withoutRegistration(line.text);
            if (!mayName(line, named)) {
                continue;
            }
            // A name set much larger elsewhere at the top that shares a word
            // with it is the trade name the page is headed with: the line
            // here is the legal name in small print. The address sharing
            // the name's town ("PAGOH REST AND SERVICE AREA" over "LOT R1,
            // ... PAGOH") is no name, however tall recognition boxed it.
            if (std::any_of(page1_.begin(), page1_.end(), [&](const ExLine& other) {
                    return inTopBand(other) && other.bbox.h > 1.25 * line.bbox.h &&
                           !isIssuerDetail(other.text) && shareANameWord(other.text, named);
                })) {
                return;
            }
            if (const ExLine* above = lineAbove(line); above && onlyLegalForms(named)) {
                if (isDebris(*above) || isIssuerDetail(above->text)) {
                    return;
                }
                add(above->text + " " + std::string(named), 0.78, above);
                return;
            }
            // Of name lines stacked over the address in one type size, the
            // top one is the company: the lines under it say what it trades
            // as or which branch it is ("THREE STOOGES" over "BISTRO &
            // CAFE"). A logo's words set much larger over the name are no
            // line of it, a line with a legal form is the company whatever
            // brand is printed over it, and a number after a label ("REF NO
            // : 001694251248") is no name.
            static const Pattern labelledNumber("^[^(\\[{]*[:#]\\s*\\d{5,}");
            ExLine top = line;
            std::string name(named);
            for (const ExLine* above = lineAbove(top);
                 above && !endsInLegalForm(name) && !inDisplayType(top, page1_);
                 above = lineAbove(top)) {
                // Whole: a sign set small between its words ("Carter & Moss")
                // does not cut a name printed over another.
                ExLine part = *above;
                const std::string upper(withoutRegistration(part.text));
                if (!inTopBand(part) || part.bbox.h < 0.8 * top.bbox.h ||
                    part.bbox.h > 1.25 * top.bbox.h ||
                    isIssuerDetail(part.text) || labelledNumber.foundIn(part.text) ||
                    onlyLegalForms(upper) || !mayName(part, upper)) {
                    break;
                }
                top = std::move(part);
                name = upper;
            }
            add(name, 0.78, &top);
            return;
        }
        unsureNameOverRegistration(details, first);
    }

    // A name recognition was unsure of still heads the issuer's block when
    // the line under it is the registration number, read surely: of the
    // lines over that number, up to one read surely, the top one that reads
    // as words is the company, however little confidence recognition gave
    // a coarse photo's large type ("RESTAURANT JI AWE|" at 0.14). Specks
    // over it leave the vendor unknown.
    void unsureNameOverRegistration(const ExLine* details, std::size_t first) {
        if (!details || isDebris(*details) || !isRegistrationLine(details->text)) {
            return;
        }
        const ExLine* named = nullptr;
        for (std::size_t back = 1; back <= 3 && back <= first; ++back) {
            const ExLine& line = page1_[first - back];
            const bool inColumn =
                line.bbox.x < details->bbox.maxX() && details->bbox.x < line.bbox.maxX();
            if (!isDebris(line) || line.page != details->page || !inTopBand(line) || !inColumn ||
                !(line.bbox.midY() > details->bbox.midY())) {
                break;
            }
            if (line.conf >= 0.1 && readsAsWords(line.text) && passesNewVendorTest(line, {}) &&
                !business_.isEntity(line.text) && !isCustomerLine(line, page1_)) {
                named = &line;
            }
        }
        if (named) {
            add(withoutRegistration(named->text), 0.78, named);
            vouched_.push_back(named->index);
        }
    }

    // The first top-band line of at most four words whose letters and
    // digits are one edit away from the brand.
    const ExLine* nearMiss(const std::string& key) const {
        for (const ExLine& line : page1_) {
            if (inTopBand(line) && piecesBetweenSpaces(line.text).size() <= 4 &&
                editDistance(squash(line.text), key) == 1) {
                return &line;
            }
        }
        return nullptr;
    }

    void domains() {
        std::string joined;
        for (const ExLine& line : page1_) {
            if (&line != &page1_.front()) {
                joined += ' ';
            }
            joined += line.text;
        }
        for (const std::string& brand : domainBrands(joined)) {
            if (business_.matchesNormal(normalizeVendor(brand))) {
                continue;
            }
            const std::string key = lowerCased(brand);
            const bool longKey = characterCount(key) >= 6;
            std::vector<std::pair<std::string, const ExLine*>> spans;
            for (const ExLine& line : page1_) {
                if (std::optional<std::string> found = span(line.text, key)) {
                    spans.emplace_back(std::move(*found), &line);
                }
            }
            std::stable_sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
                return a.second->bbox.midY() > b.second->bbox.midY();
            });
            if (!spans.empty()) {
                const auto& [text, line] = spans.front();
                if (longKey && lowerCased(line->text).find(key + ".") != std::string::npos) {
                    if (const ExLine* near = nearMiss(key)) {
                        add(near->text, 0.74, near);
                        continue;
                    }
                }
                add(text, inTopBand(*line) ? 0.8 : 0.74, line);
            } else if (longKey) {
                if (const ExLine* near = nearMiss(key)) {
                    add(near->text, 0.74, near);
                }
            }
        }
    }

    // The tagged organisation names with their counts, the most often
    // tagged first and, among equals, the one printed first.
    std::vector<std::pair<std::string, std::size_t>> taggedNames() const {
        // Parts of a line in different type sizes are separate lines here, so
        // that no name runs from a large trade name into the small print.
        std::string joined;
        for (const ExLine& line : page1_) {
            for (const ExLine& part : partsByTypeSize(line)) {
                if (!joined.empty()) {
                    joined += '\n';
                }
                joined += part.text;
            }
        }
        std::map<std::string, std::size_t> counts;
        for (std::string& name : organisationNames(joined)) {
            ++counts[std::move(name)];
        }
        std::vector<std::pair<std::string, std::size_t>> ordered(counts.begin(), counts.end());
        std::sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
            if (a.second != b.second) {
                return a.second > b.second;
            }
            return joined.find(a.first) < joined.find(b.first);
        });
        return ordered;
    }

    void signers() {
        for (const ExLine& line : page1_) {
            const std::optional<std::string> name = signer(line.text);
            if (name && !business_.isEntity(*name)) {
                add(*name, 0.7, &line);
            }
        }
    }

    void organisation(const std::string& name) {
        static const Pattern documentTitle(
            "^(?:tax )?(?:invoice|facture|receipt|re[çc]u|statement|relev[ée]|quote|devis|order|"
            "commande|total|bancaires?)$");
        if (characterCount(name) < 3 || business_.isEntity(name) || documentTitle.foundIn(name)) {
            return;
        }
        const auto line = std::find_if(page1_.begin(), page1_.end(), [&](const ExLine& l) {
            return l.text.find(name) != std::string::npos;
        });
        found_.push_back(VendorCandidate{
            name, 0.66, line == page1_.end() ? std::nullopt : std::optional<ExLine>(*line)});
    }

    const std::vector<ExLine>& page1_;
    BusinessKeys business_;
    double topBand_;
    std::vector<VendorCandidate> found_;
    // The companies named as the shop's owner, proposed after every other name.
    std::vector<VendorCandidate> owners_;
    // The lines recognition was unsure of that the layout vouches for as
    // the name.
    std::vector<std::int64_t> vouched_;
};

std::unordered_set<std::string> buildCountryNames() {
    std::unordered_set<std::string> names{
        "usa", "us", "uk", "uae", "u s a", "united states of america", "emirats arabes unis", "ksa",
    };
    static constexpr const char* languages[] = {"en", "fr", "es", "de", "it", "pt", "nl", "ar"};
    for (const char* const* code = icu::Locale::getISOCountries(); *code; ++code) {
        if (std::string_view(*code).size() != 2) {
            continue;
        }
        const icu::Locale region("", *code);
        for (const char* language : languages) {
            icu::UnicodeString shown;
            region.getDisplayCountry(icu::Locale(language), shown);
            std::string name;
            shown.toUTF8String(name);
            // ICU answers with the code itself where its data has no name.
            if (name.empty() || name == *code) {
                continue;
            }
            std::string normal = normalizeVendor(name);
            if (!normal.empty()) {
                names.insert(std::move(normal));
            }
        }
    }
    return names;
}

// The words of a list separated by single spaces, as Fold::text gives them.
std::unordered_set<std::string> foldedWords(std::string_view list) {
    std::unordered_set<std::string> set;
    for (const std::string_view word : piecesBetweenSpaces(list)) {
        set.emplace(Fold::text(word));
    }
    return set;
}

} // namespace

std::vector<VendorCandidate> vendorCandidates(const std::vector<ExLine>& page1,
                                              const TextPage* page, const ExtractionContext& ctx) {
    return Proposal(page1, page, ctx).candidates();
}

const Pattern& slipClosings() {
    static const Pattern closing(
        "(?<![\\p{L}])(?:thank\\s*(?:s|you)|(?:tq\\s*)?for\\s+(?:shopping|dining)\\s+(?:with|at)|"
        "(?:come|visit|see)\\s+(?:(?:us|you)\\s+)?again|goods sold|no refunds?|no exchanges?|"
        "please call|feedback|terima kasih|sila datang lagi|merci de votre visite|vielen dank|"
        "gracias por su|grazie per|bedankt voor|شكرا)(?![\\p{L}])");
    return closing;
}

bool closesASlip(std::string_view text) {
    return slipClosings().foundIn(text);
}

bool isNotAName(std::string_view text) {
    const std::string folded = Fold::text(text);
    const std::vector<std::string> words = letterRuns(folded, true);
    if (words.empty() || closesASlip(text)) {
        return true;
    }
    // The words a layout leaves where the logo or the name goes ("Example",
    // "Your logo here", "Company name"), in every language read.
    static const std::unordered_set<std::string> placeholders = foldedWords(
        "example exemple beispiel muster ejemplo esempio voorbeeld exemplo sample specimen "
        "placeholder logo lorem ipsum company here ici hier aqui qui my mon ma ihr ihre su suo uw");
    if (std::all_of(words.begin(), words.end(), [](const std::string& word) {
            return labelWords().contains(word) || tillWords().contains(word) ||
                   placeholders.contains(word);
        })) {
        return true;
    }
    if (countryNames().contains(normalizeVendor(text))) {
        return true;
    }
    // A till's field and its value ("Cashier [P.NISANTHI] Machine [003]",
    // "Table : 12"): the label names what follows it, never the shop.
    static const Pattern field("^\\W*(\\p{L}+)\\s*[:\\[#]");
    if (const std::optional<PatternMatch> label = field.first(folded);
        label && tillWords().contains(std::string(label->groupText(1, folded)))) {
        return true;
    }
    // A total label and the word that qualifies it ("Total Inc. GST", "Total
    // Sales", "Grand Total RM"), whose abbreviation reads like a legal form.
    static const Pattern totalLabel(
        "^\\W*(?:grand |sub ?|nett? )?total\\W+(?:inc|incl|inclusive|including|exc|excl|"
        "exclusive|excluding|amount|sales|rm|qty|items?|due|payable|paid|ttc|ht|gst|sst|vat|tax)"
        "(?![\\p{L}])");
    if (totalLabel.foundIn(text)) {
        return true;
    }
    // The shop's terms printed at the foot of a till slip ("Goods sold are
    // not returnable", "No refund"), which a scan may show above the name.
    static const Pattern terms(
        "(?<![\\p{L}])(?:goods\\s+sold|no\\s+(?:refunds?|exchanges?|returns?)|not\\s+"
        "(?:be\\s+)?(?:returnable|refundable|exchangeable|returned|refunded|exchanged)|"
        "marchandises?\\s+vendues?|ni\\s+repris|vom\\s+umtausch|barang(?:-barang)?\\s+"
        "yang\\s+(?:dibeli|dijual))(?![\\p{L}])");
    if (terms.foundIn(folded)) {
        return true;
    }
    // A tax named by its word, spelled out, or both ("GST (Goods & Services
    // Tax).", "Taxe sur la valeur ajoutée"), as a till's note on the tax or a
    // totals block sets it, with its rate at most.
    static const Pattern taxName(
        "^(?=.*\\p{L})[\\W\\d%]*(?:(?:gst|sst|vat|tva|mwst|ust|iva|btw|tax|taxe)(?![\\p{L}]))?"
        "[\\W\\d%]*(?:(?:goods\\s*(?:&|and)\\s*services?|value[- ]added|sales\\s*(?:&|and)\\s*"
        "services?)\\s+tax|taxe\\s+sur\\s+la\\s+valeur\\s+ajout[eé]e|mehrwertsteuer|"
        "umsatzsteuer|imposta\\s+sul\\s+valore\\s+aggiunto|impuesto\\s+sobre\\s+el\\s+valor\\s+"
        "a[nñ]adido|belasting\\s+over\\s+de\\s+toegevoegde\\s+waarde|"
        "(?:ال)?ضريب[ةه]\\s+(?:على\\s+)?القيم[ةه]\\s+المضاف[ةه])?[\\W\\d%]*$");
    if (taxName.foundIn(folded)) {
        return true;
    }
    // A tax label and the word that qualifies it ("GST Incl.", "VAT
    // inclusive"), whose abbreviation reads like a legal form ("2 GST Inc").
    static const Pattern qualifiedTax(
        "^[\\W\\d]*(?:gst|sst|vat|tva|tax)\\W+inc(?:l|lusive|luding)?(?![\\p{L}])[\\W\\d%]*$");
    if (qualifiedTax.foundIn(folded)) {
        return true;
    }
    const std::vector<std::string> letterWords = letterRuns(text);
    // Specks read as letters come out as short words in small letters ("de
    // ae", "ee ne", "tod"); a name has a longer word or a capital.
    static const Pattern capital("\\p{Lu}", Pattern::Matching::caseSensitive);
    if (!letterWords.empty() && !capital.foundIn(text) &&
        std::all_of(letterWords.begin(), letterWords.end(),
                    [](const std::string& run) { return characterCount(run) <= 3; })) {
        return true;
    }
    if ((letterWords.size() == 1 || letterWords.size() == 2) &&
        std::all_of(letterWords.begin(), letterWords.end(), isCurrencyRun)) {
        return true;
    }
    return paymentDetailsPattern().foundIn(text);
}

std::vector<std::string> domainBrands(std::string_view text) {
    static const Pattern domain(
        "(?:www\\.|@|https?://)([a-z0-9-]{3,})\\.(?:[a-z]{2,6})(?:\\.[a-z]{2})?\\b|"
        "\\b([a-z0-9-]{4,})\\.(?:com|ma|fr|ae|de|es|it|net|io|co)\\b");
    const std::string lower = lowerCased(text);
    std::vector<std::string> brands;
    for (const PatternMatch& match : domain.ranges(lower)) {
        std::string_view brand = match.groupText(1, lower);
        if (brand.empty()) {
            brand = match.groupText(2, lower);
        }
        if (brand.empty() || brand == "support" || brand == "mail" ||
            std::find(std::begin(mailProviderLabels), std::end(mailProviderLabels), brand) !=
                std::end(mailProviderLabels) ||
            std::find(std::begin(socialLabels), std::end(socialLabels), brand) !=
                std::end(socialLabels) ||
            std::find(brands.begin(), brands.end(), brand) != brands.end()) {
            continue;
        }
        brands.emplace_back(brand);
    }
    return brands;
}

std::optional<std::string> signer(std::string_view line) {
    static const Pattern label(
        "^\\s*(?:cachet|signature|stamp|tampon)(?:\\s+(?:et|and|&)\\s+(?:cachet|signature|stamp|"
        "tampon))?\\s+(?:de\\s+l['’]\\s*|de\\s+la\\s+|de\\s+|d['’]\\s*|du\\s+|of\\s+)?(.+)$");
    const std::optional<PatternMatch> match = label.first(line);
    if (!match || !match->groups.at(1)) {
        return std::nullopt;
    }
    const std::string_view name = withoutSpacesAndTabsAtEnds(match->groupText(1, line));
    if (letterCount(name) < 3 || isNotAName(name)) {
        return std::nullopt;
    }
    return std::string(name);
}

std::optional<std::string> span(std::string_view text, std::string_view key) {
    const std::vector<std::string_view> words = piecesBetweenSpaces(text);
    const std::size_t keyLength = characterCount(key);
    for (std::size_t start = 0; start < words.size(); ++start) {
        std::string accumulated;
        for (std::size_t end = start; end < words.size() && end <= start + 3; ++end) {
            accumulated += squash(words[end]);
            if (accumulated == key) {
                std::string joined;
                for (std::size_t i = start; i <= end; ++i) {
                    joined += i == start ? "" : " ";
                    joined += words[i];
                }
                return std::string(trimmedOfMarks(joined, spanMarks));
            }
            if (characterCount(accumulated) >= keyLength) {
                break;
            }
        }
    }
    if (keyLength >= 6 && squash(text).find(key) != std::string::npos) {
        const std::vector<std::string_view> keyCharacters = characters(key);
        return upperCased(keyCharacters.front()) +
               std::string(key.substr(keyCharacters.front().size()));
    }
    return std::nullopt;
}

bool oneMisreadAway(std::string_view normal, std::string_view key) {
    return characterCount(key) >= 8 && editDistance(normal, key) == 1;
}

const std::unordered_set<std::string>& labelWords() {
    // Separated by single spaces; kept as Fold::text gives them.
    static constexpr std::string_view list =
        "a and au aux by d de des du en et for l la le les of par pour the to votre vos "
        "your notre our date signature signatures signe cachet stamp tampon client "
        "clients customer titulaire holder compte account nom name prenom raison sociale "
        "adresse address ville city province pays country code postal zip tel telephone "
        "phone mobile fax email e mail depart arrivee departure arrival naissance birth "
        "creation page total montant amount reference ref numero number no n type mode "
        "reglement paiement payment point vente revendeur issued emis lieu place "
        "identifiant identification id contact objet subject from sent cc conseiller "
        "agence description designation designations quantite quantity qty prix price "
        "unit unitaire pu tva vat ht ttc due echeance period periode solde balance "
        "operation operations debit credit informations information offre details detail "
        "fournisseur vendeur supplier seller beneficiaire destinataire expediteur "
        "recipient sender "
        // The headings of billing and delivery blocks and the words for the
        // buyer, in every language read.
        "livraison facturation acheteur delivery shipping ship billing bill billed buyer "
        "purchaser sold lieferung lieferadresse lieferanschrift rechnungsadresse "
        "rechnungsempfanger kunde kaufer empfanger anschrift entrega envio direccion "
        "facturacion comprador cliente destinatario consegna spedizione indirizzo "
        "fatturazione acquirente committente faturacao morada levering afleveradres "
        "bezorging factuuradres facturatie koper klant adres di del della der die das het van "
        "von el "
        // Column headings of the lines table.
        "einzelpreis menge anzahl preis betrag bezeichnung beschreibung gesamt cantidad "
        "precio importe descripcion concepto quantita prezzo importo descrizione unitario "
        "aantal prijs bedrag omschrijving stukprijs quantidade preco valor descricao "
        "عنوان الفاتورة التسليم الشحن الزبون العميل المشتري اسم رقم تاريخ التاريخ المبلغ "
        "الإجمالي المجموع الضريبة الضريبي القيمة المضافة الكمية السعر الوصف طريقة الدفع";
    static const std::unordered_set<std::string> words = foldedWords(list);
    return words;
}

const std::unordered_set<std::string>& tillWords() {
    // Separated by single spaces; kept as Fold::text gives them.
    static constexpr std::string_view list =
        "cash sales sale counter cashier till invoice tax simplified receipt official bill "
        "table guest check change subtotal sub rounding rounded item items disc discount "
        "welcome thank thanks you member pax salesperson server served station pos terminal "
        "trans transaction slip gst sst incl inclusive excl grand nett net order dine take "
        "away takeaway copy customer reprint duplicate original facebook instagram like us "
        "on at follow find visit open daily machine register operator";
    static const std::unordered_set<std::string> words = foldedWords(list);
    return words;
}

const std::unordered_set<std::string>& countryNames() {
    static const std::unordered_set<std::string> names = buildCountryNames();
    return names;
}

std::vector<ExLine> partsByTypeSize(const ExLine& line) {
    const auto tallestOf = [](const ExLine& part) {
        double most = 0;
        for (const ExLine::WordRange& word : part.wordRanges) {
            most = std::max(most, word.box.h);
        }
        return most;
    };
    const double tallest = tallestOf(line);
    const auto small = [&](const ExLine::WordRange& word) { return word.box.h < 0.45 * tallest; };
    std::vector<ExLine> parts;
    for (std::size_t i = 0; i < line.wordRanges.size();) {
        std::size_t end = i + 1;
        while (end < line.wordRanges.size() &&
               small(line.wordRanges[end]) == small(line.wordRanges[i])) {
            ++end;
        }
        if (i == 0 && end == line.wordRanges.size()) {
            return {line};
        }
        ExLine part = line;
        const std::size_t from = line.wordRanges[i].range.start;
        const std::size_t to = line.wordRanges[end - 1].range.end;
        part.text = line.text.substr(from, to - from);
        part.folded = Fold::text(part.text);
        part.wordRanges.assign(line.wordRanges.begin() + static_cast<std::ptrdiff_t>(i),
                               line.wordRanges.begin() + static_cast<std::ptrdiff_t>(end));
        part.bbox = part.wordRanges.front().box;
        for (ExLine::WordRange& word : part.wordRanges) {
            part.bbox = part.bbox.union_(word.box);
            word.range.start -= from;
            word.range.end -= from;
        }
        parts.push_back(std::move(part));
        i = end;
    }
    // A line that falls into more than three parts is recognition boxing the
    // words of one size unevenly, not a layout; so is one whose words stand
    // small between large ones of one size ("GARDEN" "NIA BAKERIES (KL)
    // SDN" "BHD"), unless they are a sign set small between the words of a
    // name or specks ("> a,").
    bool smallBetween = false;
    if (parts.size() == 3 && !small(parts.front().wordRanges.front())) {
        const double before = tallestOf(parts.front());
        const double after = tallestOf(parts.back());
        const std::vector<std::string> between = letterRuns(parts[1].text);
        smallBetween = std::min(before, after) >= 0.75 * std::max(before, after) &&
                       std::any_of(between.begin(), between.end(),
                                   [](const std::string& run) { return characterCount(run) >= 3; });
    }
    return parts.empty() || parts.size() > 3 || smallBetween ? std::vector<ExLine>{line} : parts;
}

bool inDisplayType(const ExLine& line, const std::vector<ExLine>& page1) {
    std::vector<double> heights;
    heights.reserve(page1.size());
    for (const ExLine& other : page1) {
        heights.push_back(other.bbox.h);
    }
    const auto middle = heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    return !heights.empty() && line.bbox.h >= 1.5 * *middle;
}

std::string_view trimmedOfSeparators(std::string_view text) {
    return trimmedOfMarks(text, separators);
}

} // namespace rz::Extractor
