#include "extract/VendorIdentification.h"

#include "extract/Confidence.h"
#include "extract/Counterparty.h"
#include "extract/LineText.h"
#include "extract/OrganisationNames.h"
#include "extract/VendorCandidates.h"
#include "ocr/Fold.h"
#include "ocr/Lexicon.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace rz::Extractor {
namespace {

constexpr double a4Height = 842;

bool isNumber(UChar32 scalar) {
    return (U_GET_GC_MASK(scalar) & U_GC_N_MASK) != 0;
}

// The pieces of the text between runs of white space (line breaks included).
std::vector<std::string> whiteSpaceWords(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar >= 0 && u_isUWhiteSpace(scalar)) {
            if (!current.empty()) {
                words.push_back(std::move(current));
                current.clear();
            }
            continue;
        }
        current.append(
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
    if (!current.empty()) {
        words.push_back(std::move(current));
    }
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

// The text with every match of the pattern replaced by one space.
std::string spacedOut(std::string_view text, const Pattern& pattern) {
    std::string out;
    std::size_t from = 0;
    for (const PatternMatch& match : pattern.ranges(text)) {
        out.append(text.substr(from, match.range.start - from));
        out += ' ';
        from = match.range.end;
    }
    out.append(text.substr(from));
    return out;
}

std::string_view trimmed(std::string_view text, std::string_view characters) {
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(characters);
    return text.substr(first, last - first + 1);
}

// The dashes that may frame a title line; the en and em dash are several bytes
// each, so they are stripped as whole sequences.
std::string_view withoutFrame(std::string_view text) {
    static constexpr std::string_view marks[] = {" ", "-", ":", "\u2013", "\u2014"};
    bool changed = true;
    while (changed && !text.empty()) {
        changed = false;
        for (std::string_view mark : marks) {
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

// Whether `name` occurs in `text` with neither a letter nor a digit touching
// it on either side.
bool containsAsWholeRun(std::string_view text, std::string_view name) {
    if (name.empty()) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (std::size_t at = text.find(name); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
        bool free = true;
        if (at > 0) {
            int32_t offset = static_cast<int32_t>(at);
            UChar32 before;
            U8_PREV(bytes, 0, offset, before);
            free = !(before >= 0 && isLetterOrNumber(before));
        }
        const std::size_t end = at + name.size();
        if (free && end < text.size()) {
            int32_t offset = static_cast<int32_t>(end);
            UChar32 after;
            U8_NEXT(bytes, offset, length, after);
            free = !(after >= 0 && isLetterOrNumber(after));
        }
        if (free) {
            return true;
        }
    }
    return false;
}

std::string withoutSpacesUpperCased(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ') {
            compact += c;
        }
    }
    return upperCased(compact);
}

std::optional<std::string> senderDomain(const std::optional<std::string>& address) {
    if (!address) {
        return std::nullopt;
    }
    std::vector<std::string_view> pieces;
    std::string_view rest = *address;
    while (true) {
        const std::size_t at = rest.find('@');
        const std::string_view piece = rest.substr(0, at);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (at == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(at + 1);
    }
    if (pieces.empty()) {
        return std::nullopt;
    }
    std::string domain = lowerCased(pieces.back());
    if (Lexicon::isSharedSenderDomain(domain)) {
        return std::nullopt;
    }
    return domain;
}

bool domainMatches(const std::string& sender, const std::string& stored) {
    return sender == stored || (sender.size() > stored.size() + 1 && sender.ends_with(stored) &&
                                sender[sender.size() - stored.size() - 1] == '.');
}

// The text without the mail and web addresses and the document title
// printed on one line with a name ("Amazon Web Services Invoice", "Sammy
// Maystone smaystone4@fake.com", "Cartoleria Esposito DOCUMENTO DI
// TRASPORTO").
std::string withoutAddressOrTitle(std::string_view text) {
    static const Pattern addresses("\\s*(?:[\\w.+\\-]+@[\\w\\-]+(?:\\.[\\w\\-]+)+|(?:https?://|www\\.)\\S+)");
    // The words that say which invoice or receipt it is ("Commercial
    // Invoice", "Final Invoice") are the title's, not a name.
    static const Pattern title(
        "(?:^|(?<=\\S)\\s+)(?:(?:commercial|sales|pro[- "
        "]?forma|final|interim|simplified|itemi[sz]ed|"
        "original|duplicate|electronic|payment|tax|vat|gst)\\s+)*"
        "(?:invoice|facture|factura(?:\\s+rectificativa)?|fattura|rechnung|"
        "factuur|fatura|receipt|quittung|re[çc]u|credit note|avoir|gutschrift|creditnota|nota di "
        "credito|nota de cr[eé]dito|documento di trasporto|delivery note|bon de livraison|"
        "lieferschein|albar[aá]n|pakbon|angebot|preventivo|presupuesto|offerte|devis)\\s*$");
    std::string kept = spacedOut(text, addresses);
    if (const std::optional<PatternMatch> found = title.first(kept)) {
        kept.erase(found->range.start);
    }
    return std::string(withoutSpacesAndTabsAtEnds(kept));
}

// The part of a line printed in its largest type: a trading name set large
// and read as one line with the small print beside it.
ExLine prominentPart(const ExLine& line) {
    const std::vector<ExLine> parts = partsByTypeSize(line);
    const auto tallest =
        std::max_element(parts.begin(), parts.end(),
                         [](const auto& a, const auto& b) { return a.bbox.h < b.bbox.h; });
    return *tallest;
}

// Whether a line ends where a name goes on: on "&", a hyphen, a comma or a
// joining word ("Distri-Ouest Boissons &", "Rossi e").
bool endsMidName(std::string_view text) {
    static const Pattern open("(?:[&+,/\\-–]|(?<![\\p{L}])(?:and|et|und|y|e|en|of|de|des|du|"
                              "der|van|von|del|della|di|da|do|و))\\s*$");
    return open.foundIn(text);
}

// Whether a line opens as the rest of a name: on "&", a joining word or a
// lower-case letter, or, in Arabic, on "و" joined to an article ("والمقاولات").
bool opensMidName(std::string_view text) {
    static const Pattern rest("^\\s*(?:[&+]|(?:and|et|und|y|e|en|of)(?![\\p{L}])|\\p{Ll}|وال)",
                              Pattern::Matching::caseSensitive);
    return rest.foundIn(text);
}

// The line just under `line` in its column and in its type size, close
// enough to be the same name's second line.
const ExLine* nextInName(const ExLine& line, const std::vector<ExLine>& page1) {
    const bool rightToLeft = readsRightToLeft(line.text);
    const ExLine* found = nullptr;
    const Box& l = line.bbox;
    for (const ExLine& other : page1) {
        // Boxes of large type overlap a little from one line to the next.
        const Box& o = other.bbox;
        if (other.page != line.page || &other == &line || !(o.midY() < l.midY() - 0.5 * l.h) ||
            l.midY() - o.midY() > 1.6 * l.h || o.h < 0.6 * l.h || o.h > 1.67 * l.h ||
            !besideInColumn(l, o, l.h, rightToLeft)) {
            continue;
        }
        if (!found || o.maxY() > found->bbox.maxY()) {
            found = &other;
        }
    }
    return found;
}

ExLine joined(const ExLine& first, const ExLine& second) {
    ExLine both = first;
    both.text = first.text + " " + second.text;
    both.folded = Fold::text(both.text);
    both.bbox = first.bbox.union_(second.bbox);
    for (ExLine::WordRange word : second.wordRanges) {
        word.range.start += first.text.size() + 1;
        word.range.end += first.text.size() + 1;
        both.wordRanges.push_back(word);
    }
    return both;
}

// A name set on two lines, read as one: the first line ends, or the second
// opens, where a name goes on, or both are set in the same display type and
// both could be a name ("Carter & Moss" over "Plumbing and Heating").
ExLine withItsOtherLine(const ExLine& line, const std::vector<ExLine>& page1,
                        const std::vector<std::string>& ownNames) {
    // A legal form on a line of its own ends the name above it.
    static const Pattern onlyLegalForm("^\\s*(?:\\(m\\)\\s*)?" + std::string(legalForms));
    const auto oneName = [&](const ExLine& first, const ExLine& second) {
        // An address line ("109, SS21/1A," over "DAMANSARA UTAMA") goes on
        // into the rest of the address, never into a name.
        if (first.conf < 0.5 || second.conf < 0.5 || isAddressLine(first.text) ||
            isAddressLine(second.text)) {
            return false;
        }
        // A web address ending on a country's "de" opens no name.
        if ((endsMidName(first.text) && passesNewVendorTest(first, ownNames)) ||
            opensMidName(second.text) || onlyLegalForm.foundIn(Fold::text(second.text))) {
            return true;
        }
        return std::abs(first.bbox.h - second.bbox.h) <= 0.1 * first.bbox.h &&
               inDisplayType(first, page1) && passesNewVendorTest(first, ownNames) &&
               passesNewVendorTest(second, ownNames) && !isCustomerLine(first, page1) &&
               !isCustomerLine(second, page1);
    };
    if (const ExLine* next = nextInName(line, page1); next && oneName(line, *next)) {
        return joined(line, *next);
    }
    for (const ExLine& above : page1) {
        if (nextInName(above, page1) == &line && oneName(above, line)) {
            return joined(above, line);
        }
    }
    return line;
}

FieldValue vendorField(std::string text, double confidence, FieldValue::Method method,
                       const ExLine* line, std::string source) {
    return FieldValue{"vendor",
                      std::move(text),
                      std::nullopt,
                      std::nullopt,
                      confidence,
                      method,
                      line ? std::optional<std::int64_t>(line->page) : std::nullopt,
                      line ? std::optional<Box>(line->bbox) : std::nullopt,
                      std::move(source)};
}

// Whether a line stands between two lines of an address, in reading order:
// the town or the quarter of the address ("Medan Niaga Damai" under the
// street and over the postcode), not a name. A name printed under its
// address stands over its tax or registration line instead.
bool insideAnAddress(const ExLine& line, const std::vector<ExLine>& page1) {
    const auto at = std::find_if(page1.begin(), page1.end(),
                                 [&](const ExLine& other) { return &other == &line; });
    if (at == page1.end()) {
        return false;
    }
    // Specks recognition read between the lines (below half confidence, as
    // the heading's search counts them) stand in no address.
    const auto print = [](const ExLine& other) { return other.conf >= 0.5; };
    const auto below = std::find_if(at + 1, page1.end(), print);
    const auto above = std::find_if(std::make_reverse_iterator(at), page1.rend(), print);
    // The two address lines stand in the line's own block: right above and
    // right under it, across its span. The last line of the addressee's
    // block read before the issuer's name set apart beside it is no part of
    // the issuer's address.
    const auto near = [&](const ExLine& other) {
        const Box& a = line.bbox;
        const Box& b = other.bbox;
        const double gap = a.midY() > b.midY() ? a.y - b.maxY() : b.y - a.maxY();
        return other.page == line.page && gap <= 1.5 * std::max(a.h, b.h) && b.x < a.maxX() &&
               a.x < b.maxX();
    };
    return above != page1.rend() && below != page1.end() && near(*above) && near(*below) &&
           isAddressLine(above->text) && isAddressLine(below->text);
}

// Whether the line is the label of the one its row goes on with after a
// colon: a row that recognition cut at a wide gap leaves "Date" (or its
// misreading) apart from ": 25 May 2017".
bool labelsTheRestOfItsRow(const ExLine& line, const std::vector<ExLine>& page1) {
    return std::any_of(page1.begin(), page1.end(), [&](const ExLine& other) {
        return other.index != line.index && sameRow(line, other) &&
               other.bbox.x >= line.bbox.maxX() &&
               withoutSpacesAndTabsAtEnds(other.text).starts_with(':');
    });
}

// The most prominent line at the top of page 1 that may be a new vendor's
// name: the tallest of the top 28 % (by the part of it set in its largest
// type) that passes the new-vendor test and is no customer's line, the
// higher of equals, the earlier of full ties. Of two lines of about one
// height, the one in the script most of the page is printed in (a bilingual
// header). A name wrapped onto a second line comes back whole.
std::optional<ExLine> headingLine(const std::vector<ExLine>& page1, double height,
                                  const std::vector<std::string>& ownNames) {
    const bool arabicPage = mostlyArabic(page1);
    const auto inPageScript = [&](const ExLine& line) {
        return readsRightToLeft(line.text) == arabicPage;
    };
    std::optional<ExLine> chosen;
    const ExLine* chosenLine = nullptr;
    for (const ExLine& line : page1) {
        if (!(line.bbox.midY() > 0.72 * height)) {
            continue;
        }
        ExLine part = prominentPart(line);
        // A legal form names no one by itself: read taller than the name it
        // follows ("Atlas Studio LLC"), it stands for its whole line, which
        // the tests below judge as a name.
        if (part.text != line.text && onlyLegalForms(part.text)) {
            part = line;
        }
        // A name printed on its address's line comes first: a word at the
        // end of an address line that recognition read tall ("SHAH ALAN,")
        // is the address's.
        if (part.text != line.text && !line.text.starts_with(part.text) &&
            isIssuerDetail(line.text)) {
            continue;
        }
        // A line that is all title or address names no one.
        std::string bare = withoutAddressOrTitle(part.text);
        if (bare.empty()) {
            continue;
        }
        part.text = std::move(bare);
        if (onlyLegalForms(part.text)) {
            continue;
        }
        // A line recognition was unsure of is specks or a logo, not a name.
        if (line.conf < 0.5 || !passesNewVendorTest(part, ownNames) ||
            isCustomerLine(line, page1) || insideAnAddress(line, page1) ||
            isEstateOfAnAddress(line, page1) || labelsTheRestOfItsRow(line, page1)) {
            continue;
        }
        bool better = !chosen;
        if (chosen) {
            const double h = part.bbox.h;
            const double c = chosen->bbox.h;
            if (std::abs(h - c) <= 0.1 * std::max(h, c) &&
                inPageScript(part) != inPageScript(*chosen)) {
                better = inPageScript(part);
            } else {
                better = h > c || (h == c && part.bbox.midY() > chosen->bbox.midY());
            }
        }
        if (better) {
            chosen = std::move(part);
            chosenLine = &line;
        }
    }
    if (!chosen) {
        return std::nullopt;
    }
    // A name printed in both scripts side by side: the page's script's form,
    // however tall recognition made the other.
    if (!inPageScript(*chosen)) {
        for (const ExLine& line : page1) {
            ExLine part = prominentPart(line);
            if (inPageScript(part) && line.page == chosenLine->page &&
                std::abs(part.bbox.midY() - chosen->bbox.midY()) <
                    0.6 * std::max(part.bbox.h, chosen->bbox.h) &&
                passesNewVendorTest(part, ownNames) && !isCustomerLine(line, page1)) {
                chosen = std::move(part);
                chosenLine = &line;
                break;
            }
        }
    }
    if (chosen->text == chosenLine->text) {
        return withItsOtherLine(*chosenLine, page1, ownNames);
    }
    // Under a name's first line that ends where the name goes on ("Van Dijk
    // &"), the whole line is the rest of the name, whatever sizes
    // recognition boxed its words in.
    for (const ExLine& above : page1) {
        if (above.conf >= 0.5 && chosenLine->conf >= 0.5 && endsMidName(above.text) &&
            !isIssuerDetail(above.text) && passesNewVendorTest(above, ownNames) &&
            nextInName(above, page1) == chosenLine) {
            return joined(above, *chosenLine);
        }
    }
    return chosen;
}

// Whether a legal name is the trade name with legal forms before or after it
// ("SARL Agence Horizon", "Roux & Fils SARL" beside "Menuiserie Roux & Fils"):
// its other words, in order, are whole words of the trade name.
bool sameNameWithoutLegalForms(std::string_view trade, std::string_view legal) {
    static const Pattern leading(
        "^(?:(?:s\\.?a\\.?r\\.?l\\.?|sarlau|s\\.?a\\.?s\\.?u?|s\\.?a\\.?|eurl|"
        "gmbh|ltd|bv|b\\.v\\.|nv|srl|s\\.r\\.l\\.|sl|ag|spa|sasu|snc)\\s+)+",
        Pattern::Matching::caseSensitive);
    std::string core = normalizeVendor(legal);
    if (const std::optional<PatternMatch> found = leading.first(core)) {
        core.erase(0, found->range.end);
    }
    // An Arabic legal name opens on the word for company or establishment
    // and may end on "limited".
    static const std::vector<std::string> arabicOpening = [] {
        std::vector<std::string> normal;
        for (const std::string_view word : arabicCompanyWords) {
            normal.push_back(normalizeVendor(word));
        }
        return normal;
    }();
    static const std::string arabicLimited = normalizeVendor("المحدودة");
    std::vector<std::string> words = whiteSpaceWords(normalizeVendor(core));
    if (words.size() > 1 &&
        std::find(arabicOpening.begin(), arabicOpening.end(), words.front()) != arabicOpening.end()) {
        words.erase(words.begin());
    }
    if (words.size() > 1 && words.back() == arabicLimited) {
        words.pop_back();
    }
    core = joined(words);
    return letterCount(core) >= 3 && containsAsWholeRun(normalizeVendor(trade), core);
}

// Whether two characters are the same letter or digit, in either case, or
// characters recognition easily reads for one another ("5" and "S", "8" and
// "B", "O" and "D", "$" and "S").
bool sameOrLookAlike(char one, char other) {
    static constexpr std::string_view lookAlikes[] = {"0odq869", "8b3", "17ilt", "5s6$", "2z",
                                                      "4a",      "9g",  "uv",    "mn",   "ce"};
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    one = lower(one);
    other = lower(other);
    return one == other || std::any_of(std::begin(lookAlikes), std::end(lookAlikes),
                                       [&](std::string_view set) {
                                           return set.find(one) != std::string_view::npos &&
                                                  set.find(other) != std::string_view::npos;
                                       });
}

// The name with the legal form at its end spelt as the form where
// recognition read it in look-alike characters ("99 Speed Mart 5/8" for
// "S/B", "Son Bho" for "Sdn Bhd"), in capitals when the name's form was read
// in capitals; a name spelt right, misread otherwise or that is only a form
// is left as read.
std::string withLegalFormSpelt(std::string_view name) {
    static constexpr std::string_view forms[] = {"Sdn. Bhd.", "Sdn Bhd", "S/B", "Bhd"};
    const std::vector<std::string_view> words = piecesBetweenSpaces(name);
    for (const std::string_view form : forms) {
        const std::size_t count = piecesBetweenSpaces(form).size();
        if (words.size() <= count) {
            continue;
        }
        const std::size_t at =
            static_cast<std::size_t>(words[words.size() - count].data() - name.data());
        const std::string_view read = name.substr(at);
        if (read.size() != form.size() || lowerCased(read) == lowerCased(form) ||
            !std::equal(read.begin(), read.end(), form.begin(), sameOrLookAlike)) {
            continue;
        }
        const bool capitals = upperCased(read) == read;
        return std::string(name.substr(0, at)) + (capitals ? upperCased(form) : std::string(form));
    }
    return std::string(name);
}

// A word of initials ("D.I.Y.", "A.B.C") with the figures recognition read
// for some of its letters spelt as the letters ("D.1.Y." for "D.I.Y.") and
// a comma read for a full stop between them as the stop; a word that is not
// initials, or holds fewer than two letters among them, is left as read.
std::string withInitialsSpelt(std::string_view word) {
    static constexpr std::pair<char, char> figures[] = {{'1', 'I'}, {'0', 'O'}, {'5', 'S'},
                                                        {'8', 'B'}};
    std::string spelt;
    std::size_t letters = 0;
    bool stopped = false;
    bool capitals = false;
    for (std::size_t at = 0; at < word.size(); at += 2) {
        const char c = word[at];
        const char after = at + 1 < word.size() ? word[at + 1] : '.';
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        const bool figure = std::any_of(std::begin(figures), std::end(figures),
                                        [&](const auto& pair) { return pair.first == c; });
        if ((!letter && !figure) || (after != '.' && after != ',')) {
            return std::string(word);
        }
        letters += letter ? 1 : 0;
        capitals = capitals || std::isupper(static_cast<unsigned char>(c)) != 0;
        stopped = stopped || (at + 1 < word.size() && after == '.');
        spelt += c;
        if (at + 1 < word.size()) {
            spelt += '.';
        }
    }
    if (letters < 2 || !stopped || spelt.size() < 3) {
        return std::string(word);
    }
    for (char& c : spelt) {
        for (const auto& [figure, letter] : figures) {
            if (c == figure) {
                c = capitals ? letter
                             : static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
            }
        }
    }
    return spelt;
}

// The name with every word of initials spelt as initials.
std::string withInitialsSpeltIn(std::string_view name) {
    std::string out;
    std::size_t from = 0;
    for (const std::string_view word : piecesBetweenSpaces(name)) {
        const auto at = static_cast<std::size_t>(word.data() - name.data());
        out.append(name.substr(from, at - from));
        out += withInitialsSpelt(word);
        from = at + word.size();
    }
    out.append(name.substr(from));
    return out;
}

// The word of the name that recognition misread in one letter spelt as the
// rest of the page spells it: a shop prints its name again in its legal
// name, its web or social address or its foot ("SANYO STATIONERY SHOP" over
// "SANYU SUPPLY SDN BHD" and "Sanyu.Stationery"). A word is spelt again when
// it is printed nowhere else, another spelling one letter away is printed at
// least twice, and once beside the same neighbouring word as in the name, so
// that a word merely like it ("CARE" and "CARD" on a card payment's lines)
// is left as read. A name printed more than twice as tall as the other
// spelling is read more surely than that small print (a heading over the
// legal mention in the foot), and stays as read; so do words of fewer than
// four letters and words another spelling of which is as likely.
std::string withWordsSpeltAsOnThePage(std::string_view name, double nameHeight,
                                      const std::vector<ExLine>& page1) {
    constexpr std::size_t shortest = 4;
    std::vector<std::vector<std::string>> lines;
    std::map<std::string, int> printed;
    for (const ExLine& line : page1) {
        lines.push_back(letterRuns(lowerCased(line.text)));
        for (const std::string& run : lines.back()) {
            ++printed[run];
        }
    }
    const auto printedSmall = [&](const std::string& word) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (std::find(lines[k].begin(), lines[k].end(), word) != lines[k].end() &&
                2 * page1[k].bbox.h < nameHeight) {
                return true;
            }
        }
        return false;
    };
    const auto besideInALine = [&](const std::string& word, const std::string& neighbour) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::vector<std::string>& runs) {
            for (std::size_t k = 0; k < runs.size(); ++k) {
                if (runs[k] == word && ((k > 0 && runs[k - 1] == neighbour) ||
                                        (k + 1 < runs.size() && runs[k + 1] == neighbour))) {
                    return true;
                }
            }
            return false;
        });
    };
    // Of the same length, one letter in place of another: the spelling
    // replaces the word's letters one for one.
    const auto oneLetterAway = [](const std::string& one, const std::string& other) {
        return one.size() == other.size() && editDistance(one, other) == 1;
    };
    const std::vector<std::string_view> words = piecesBetweenSpaces(name);
    // Only a word of the letters a to z is spelt again, letter for letter.
    std::vector<std::string> runs;
    for (const std::string_view word : words) {
        const bool plain = std::all_of(word.begin(), word.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 &&
                   std::isalpha(static_cast<unsigned char>(c)) != 0;
        });
        runs.push_back(plain ? lowerCased(word) : std::string());
    }
    std::string spelt(name);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& read = runs[i];
        const auto found = printed.find(read);
        if (read.size() < shortest || found == printed.end() || found->second != 1) {
            continue;
        }
        std::optional<std::string> other;
        bool several = false;
        for (const auto& [word, count] : printed) {
            if (count < 2 || !oneLetterAway(word, read) || printedSmall(word)) {
                continue;
            }
            const bool beside =
                (i > 0 && !runs[i - 1].empty() && besideInALine(word, runs[i - 1])) ||
                (i + 1 < words.size() && !runs[i + 1].empty() && besideInALine(word, runs[i + 1]));
            if (beside) {
                several = several || other.has_value();
                other = word;
            }
        }
        if (!other || several) {
            continue;
        }
        // In the letter case the name was read in.
        const auto at = static_cast<std::size_t>(words[i].data() - name.data());
        for (std::size_t k = 0; k < other->size(); ++k) {
            const bool capital = std::isupper(static_cast<unsigned char>(words[i][k])) != 0;
            spelt[at + k] = static_cast<char>(
                capital ? std::toupper(static_cast<unsigned char>((*other)[k])) : (*other)[k]);
        }
    }
    return spelt;
}

// The name as it is filed: in the script of the page, without debris and
// without the till's or the layout's code printed before it ("#000002 Baifu
// Sdn Bhd"), its initials and legal form spelt where recognition read
// look-alikes for them, and a word misread in it as the page spells it
// elsewhere when it was recognised on `recognisedLine`; a short number that
// opens a name ("99 Speed Mart") is kept.
std::string cleanName(std::string_view name, const std::vector<ExLine>& page1,
                      const ExLine* recognisedLine) {
    static const Pattern code("^\\W*\\d{4,}\\s+(?=\\p{L})");
    const std::string inScript = inOneScript(name, mostlyArabic(page1));
    std::string_view clean = withoutDebris(inScript);
    if (const std::optional<PatternMatch> found = code.first(clean)) {
        clean.remove_prefix(found->range.end);
    }
    const std::string spelt = withLegalFormSpelt(withInitialsSpeltIn(clean));
    return recognisedLine ? withWordsSpeltAsOnThePage(spelt, recognisedLine->bbox.h, page1) : spelt;
}

// Whether `other` stands in the block `line` heads: on it, or under it in
// its column, at most eight of its heights down.
bool inBlockOf(const ExLine& line, const ExLine& other) {
    const Box& b = line.bbox;
    const Box& o = other.bbox;
    return other.page == line.page &&
           (other.index == line.index ||
            (o.maxY() < b.y + 1 && b.y - o.maxY() <= 8 * b.h && o.x < b.maxX() && b.x < o.maxX()));
}

// Whether a line prints the business's own VAT number, `own` in capitals
// without spaces (empty when the business has none).
bool holdsTheBusinessNumber(const ExLine& line, std::string_view own) {
    return !own.empty() && withoutSpacesUpperCased(line.text).find(own) != std::string::npos;
}

// Whether the issuer's identifiers are printed in the block a line heads:
// on it or on the lines under it in its column, at most eight of its
// heights down, a tax identifier or an IBAN found on the page, or a VAT,
// tax or registration number with its label. The business's own number
// marks the addressee's block, never the issuer's.
bool headsABlockWithIdentifiers(const ExLine& line, const std::vector<ExLine>& page1,
                                const std::vector<TaxID>& taxIDs,
                                const std::vector<std::string>& ibans, std::string_view own) {
    static const Pattern labelled("(?<![\\p{L}])(?:vat|tva|ust|mwst|btw|iva|gst|sst|tax "
                                  "id|tin|siret|siren|rcs|kvk|hrb|ice|nif|"
                                  "cif|company (?:no|number|reg)|registered "
                                  "in|reg(?:istration)?\\.? no)(?![\\p{L}])[^\\d]{0,20}"
                                  "\\d{5,}");
    for (const ExLine& other : page1) {
        if (!inBlockOf(line, other) || holdsTheBusinessNumber(other, own)) {
            continue;
        }
        const std::string compact = withoutSpacesUpperCased(other.text);
        if (labelled.foundIn(other.text) ||
            std::any_of(taxIDs.begin(), taxIDs.end(),
                        [&](const TaxID& id) {
                            return !id.value.empty() && compact.find(id.value) != std::string::npos;
                        }) ||
            std::any_of(ibans.begin(), ibans.end(), [&](const std::string& iban) {
                return !iban.empty() && compact.find(withoutSpacesUpperCased(iban)) != std::string::npos;
            })) {
            return true;
        }
    }
    return false;
}

// Whether a line heads the block that prints the business's own VAT number:
// the business's own block, printed as the addressee's. The block is the
// line and those under it in its column, each close under the one before.
bool headsTheBusinessBlock(const ExLine& line, const std::vector<ExLine>& page1,
                           std::string_view own) {
    if (own.empty()) {
        return false;
    }
    const ExLine* last = &line;
    for (bool grown = true; grown;) {
        if (holdsTheBusinessNumber(*last, own)) {
            return true;
        }
        grown = false;
        const ExLine* next = nullptr;
        for (const ExLine& other : page1) {
            const Box& b = last->bbox;
            const Box& o = other.bbox;
            if (&other != last && other.page == line.page && o.midY() < b.midY() &&
                o.maxY() < b.y + 1 && b.y - o.maxY() <= 1.5 * std::max(b.h, o.h) &&
                o.x < line.bbox.maxX() && line.bbox.x < o.maxX() &&
                (!next || o.midY() > next->bbox.midY())) {
                next = &other;
            }
        }
        if (next) {
            last = next;
            grown = true;
        }
    }
    return false;
}

// Whether a name's line prints its company number in brackets with the
// number's check letter ("Gardenia Bakeries (KL) Sdn Bhd (139386 X)"): the
// issuer's own line, whatever recognition made of its tax number below.
bool namesItsCompanyNumber(const ExLine& line) {
    static const Pattern companyNumber("\\(\\s*\\d{4,8}\\s?-?\\s?[A-Z]\\s*\\)",
                                       Pattern::Matching::caseSensitive);
    return companyNumber.foundIn(line.text);
}

// Where a till slip's own header begins: at its first line read with
// confidence under the foot of the slip before it ("Thank you, please come
// again", its terms, the number to call) when a photograph or a scan shows
// that foot above it; the page's height otherwise. Specks read with little
// confidence are passed over.
double headerTop(const std::vector<ExLine>& page1, double height) {
    static const Pattern figuresAlone("^[^\\p{L}]*\\d[^\\p{L}]*$");
    std::vector<const ExLine*> lines;
    for (const ExLine& line : page1) {
        if (line.page == page1.front().page && line.conf >= 0.5) {
            lines.push_back(&line);
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const ExLine* a, const ExLine* b) {
        return a->bbox.midY() > b->bbox.midY();
    });
    std::optional<double> top;
    for (const ExLine* line : lines) {
        if (closesASlip(line->text) || (top && figuresAlone.foundIn(line->text))) {
            top = std::min(top.value_or(height), line->bbox.y);
            continue;
        }
        // What the photograph shows of the slip before between its foot
        // and this slip's first line read with confidence (its cashier,
        // its date) is not this slip's header.
        if (top) {
            top = std::min(*top, line->bbox.y + line->bbox.h);
        }
        break;
    }
    return top.value_or(height);
}

struct Match {
    const VendorInfo* vendor;
    double score;
    const ExLine* line;
};

// The first `count` words of a normalised text.
std::string leadingWords(std::string_view text, std::size_t count) {
    const std::vector<std::string> words = whiteSpaceWords(text);
    std::string leading;
    for (std::size_t k = 0; k < std::min(count, words.size()); ++k) {
        leading += (k == 0 ? "" : " ") + words[k];
    }
    return leading;
}

} // namespace

bool passesNewVendorTest(const ExLine& line, const std::vector<std::string>& ownNames) {
    // The titles of documents in every language read, the later ones as
    // whole words.
    static const Pattern title(
        "^(?:invoice|facture|factura|rechnung|fattura|fatura|factuur|receipt|re[çc]u|recibo|"
        "quittung|statement|relev[eé]|devis|quote|estimate|avoir|credit note|debit note|"
        "adjustment note|contract|contrat|"
        "tax invoice|page \\d|(?:gutschrift|kassenbon|kontoauszug|creditnota|kassabon|"
        "rekeningafschrift|ricevuta|scontrino|nota di credito|estratto conto|nota de "
        "cr[eé]dito|factura rectificativa|extracto de cuenta|ticket|bon|kwitantie|فاتورة "
        "ضريبية|فاتورة|إيصال|ايصال|وصل|إشعار دائن|إشعار مدين|كشف حساب|عرض سعر|عقد)(?![\\p{L}]))");
    // Contact details and dates, in figures or with the month's name.
    // A web address, its dots misread ("www_lehr. de").
    static const Pattern contact(
        "\\d{2}[./"
        "-]\\d{2}|@|www\\.|^\\W*www[\\s_,]|https?:|\\btel\\b|t[eé]l[eé]phone|\\bphone\\b|\\+\\d|"
        "(?<!\\d)\\d{1,2}(?:[-/. ]|\\s)+\\p{L}{3,9}\\.?(?:[-/. ]|\\s)+\\d{2,4}(?!\\d)");
    static const Pattern address(addressLike);
    // An Arabic street or quarter line carries no number to tell it by.
    static const Pattern arabicStreet("^(?:حي|شارع|طريق)\\s");
    // A line that asks the reader something, or that ends in a colon set
    // right after its last word to introduce what follows ("For feedback,
    // please call:"), names no one. A colon apart after a name ("Fenwick
    // Hale :") is a speck recognition read. Nor does a sentence closed on a
    // word in small letters ("More saving."), where a name's full stop
    // closes a capitalised abbreviation ("Acme Inc.").
    static const Pattern speaks(
        "(?<![\\p{L}])(?:please|s['’]il vous pla[iî]t|bitte|por favor|per favore|alstublieft|"
        "من فضلك|يرجى)(?![\\p{L}])|[\\p{L}\\p{N})]:\\s*$|\\?");
    static const Pattern sentence("(?<![\\p{L}])\\p{Ll}{3,}\\.\\s*$",
                                  Pattern::Matching::caseSensitive);
    // A label and its value ("رقم الفاتورة: 8995", "Kunden-Nr.: 4711",
    // "Order #10021"): the words name a field of the document, not a party.
    static const Pattern labelledValue("^[^\\d:#]*\\p{L}[^\\d:#]*[:#]\\s*\\d[\\d\\s./-]*$");

    // A line opening on the end of a bracket ("ALAM) Sdn Bhd") is the end of
    // a name begun on the line above.
    static const Pattern closesABracket("^[^\\p{L}\\p{N}(]*[\\p{L}\\p{N}][^\\s(]*\\)");

    const std::string normal = normalizeVendor(line.text);
    std::size_t letters = 0;
    forEachScalar(normal, [&](UChar32 scalar) { letters += isLetter(scalar) ? 1 : 0; });
    if (letters <= 2) {
        return false;
    }
    // Type sets its letters about half as wide as the line is tall, a
    // condensed face a third: a line whose letters would stand in less than
    // a sixth (a rule, a stroke of a logo or a fold read as "tin") is a mark,
    // not words.
    std::size_t printed = 0;
    forEachScalar(line.text, [&](UChar32 scalar) { printed += scalar == ' ' ? 0 : 1; });
    if (line.bbox.w < 0.15 * line.bbox.h * static_cast<double>(printed)) {
        return false;
    }
    for (const std::string& own : ownNames) {
        if (!own.empty() && normal.find(own) != std::string::npos) {
            return false;
        }
    }
    // Recognition may leave a rule or a mark before the title ("| RECHNUNG").
    if (title.foundIn(withoutDebris(line.text)) || contact.foundIn(line.text) ||
        speaks.foundIn(line.text) || sentence.foundIn(line.text) ||
        labelledValue.foundIn(line.text)) {
        return false;
    }
    const std::vector<std::string_view> characters = rz::characters(line.text);
    const auto numbers = std::count_if(characters.begin(), characters.end(),
                                       [](std::string_view c) { return isNumber(firstScalar(c)); });
    if (!(static_cast<double>(numbers) < 0.3 * static_cast<double>(characters.size()))) {
        return false;
    }
    if (address.foundIn(line.text) || isAddressLine(line.text) || arabicStreet.foundIn(line.text) ||
        isNotAName(line.text) || closesABracket.foundIn(line.text) ||
        isRegistrationLine(line.text)) {
        return false;
    }
    std::size_t words = 0;
    for (std::string_view rest = line.text; !rest.empty();) {
        const std::size_t space = rest.find(' ');
        words += space == 0 ? 0 : 1;
        rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
    }
    return words < 9;
}

bool shareANameWord(std::string_view one, std::string_view other) {
    static const Pattern legalForm(legalForms, Pattern::Matching::caseSensitive);
    const auto words = [](std::string_view text) {
        std::vector<std::string> kept;
        for (std::string& word : whiteSpaceWords(normalizeVendor(text))) {
            if (letterCount(word) >= 3 && !labelWords().contains(word) &&
                !legalForm.foundIn(word)) {
                kept.push_back(std::move(word));
            }
        }
        return kept;
    };
    const std::vector<std::string> first = words(one);
    const std::vector<std::string> second = words(other);
    return std::any_of(first.begin(), first.end(), [&](const std::string& word) {
        return std::find(second.begin(), second.end(), word) != second.end();
    });
}

std::string normalizeVendor(std::string_view name) {
    static const Pattern parenthesised("\\([^)]*\\)", Pattern::Matching::caseSensitive);
    static const Pattern legalForm(legalForms, Pattern::Matching::caseSensitive);

    std::string text = joined(whiteSpaceWords(Fold::text(name)));
    text = spacedOut(text, parenthesised);
    text = joined(whiteSpaceWords(text));
    while (true) {
        const std::optional<PatternMatch> found = legalForm.first(text);
        if (!found || found->range.start == 0) {
            break;
        }
        text = std::string(trimmed(std::string_view(text).substr(0, found->range.start), " ,."));
    }
    std::string kept;
    forEachScalar(text, [&](UChar32 scalar) {
        if (scalar == ' ' || isLetterOrNumber(scalar)) {
            char bytes[U8_MAX_LENGTH];
            int32_t length = 0;
            U8_APPEND_UNSAFE(bytes, length, scalar);
            kept.append(bytes, static_cast<std::size_t>(length));
        } else {
            kept += ' ';
        }
    });
    return joined(whiteSpaceWords(kept));
}

std::string_view withoutDebris(std::string_view name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    std::optional<std::size_t> first;
    std::size_t end = 0;
    int depth = 0;
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        const bool kept = scalar >= 0 && isLetterOrNumber(scalar);
        if (kept && !first) {
            first = static_cast<std::size_t>(start);
        }
        if (!first) {
            continue;
        }
        depth += scalar == '(' ? 1 : scalar == ')' ? -1 : 0;
        if (kept || scalar == '.' || (scalar == ')' && depth >= 0)) {
            end = static_cast<std::size_t>(offset);
        }
    }
    return first ? name.substr(*first, end - *first) : std::string_view();
}

bool mostlyArabic(const std::vector<ExLine>& page1) {
    std::size_t arabic = 0;
    std::size_t other = 0;
    for (const ExLine& line : page1) {
        forEachScalar(line.text, [&](UChar32 scalar) {
            if (isLetter(scalar)) {
                ++(isArabicScalar(scalar) ? arabic : other);
            }
        });
    }
    return arabic > other;
}

std::string inOneScript(std::string_view name, bool arabic) {
    enum class Script { none, rightToLeft, other };
    const std::vector<std::string_view> words = piecesBetweenSpaces(name);
    std::vector<Script> scripts;
    bool wanted = false;
    bool unwanted = false;
    for (const std::string_view word : words) {
        Script script = Script::none;
        forEachScalar(word, [&](UChar32 scalar) {
            if (script == Script::none && isLetter(scalar)) {
                script = isArabicScalar(scalar) ? Script::rightToLeft : Script::other;
            }
        });
        scripts.push_back(script);
        const bool isArabic = script == Script::rightToLeft;
        wanted = wanted || (script != Script::none && isArabic == arabic);
        unwanted = unwanted || (script != Script::none && isArabic != arabic);
    }
    if (!wanted || !unwanted) {
        return std::string(name);
    }
    const Script keep = arabic ? Script::rightToLeft : Script::other;
    std::size_t from = 0;
    while (scripts[from] != keep) {
        ++from;
    }
    std::size_t to = from;
    while (to + 1 < words.size() &&
           scripts[to + 1] != (arabic ? Script::other : Script::rightToLeft)) {
        ++to;
    }
    while (scripts[to] != keep) {
        --to;
    }
    std::string kept;
    for (std::size_t i = from; i <= to; ++i) {
        kept += i == from ? "" : " ";
        kept += words[i];
    }
    return kept;
}

std::string display(std::string_view field) {
    static constexpr std::pair<std::string_view, std::string_view> words[] = {
        {"doc_date", "the date"},  {"due_date", "the due date"}, {"doc_number", "the number"},
        {"net", "the net amount"}, {"vat", "the VAT"},           {"vat_rate", "the VAT rate"},
    };
    for (const auto& [name, shown] : words) {
        if (field == name) {
            return std::string(shown);
        }
    }
    std::string shown = "the " + std::string(field);
    std::replace(shown.begin() + 4, shown.end(), '_', ' ');
    return shown;
}

void identifyVendor(Extraction& extraction, const std::vector<ExLine>& page1,
                    const TextPage* firstPage, const std::vector<TaxID>& taxIDs,
                    const std::vector<std::string>& ibans, const ExtractionContext& ctx,
                    std::vector<VendorCandidate>* proposed) {
    // A name found only inside a mail or web address is not printed as a name.
    static const Pattern addresses(
        "[\\w.+\\-]+@[\\w\\-]+(\\.[\\w\\-]+)+|\\b(?:https?://)?(?:www\\.)?[\\w\\-]+\\."
        "(?:com|net|org|io|co|ma|fr|de|eu|uk|app|dev)\\b",
        Pattern::Matching::caseSensitive);

    const std::optional<std::string> domain = senderDomain(ctx.senderAddress);
    std::vector<std::string> ownNames{normalizeVendor(ctx.entityName)};
    if (ctx.entityLegalName) {
        ownNames.push_back(normalizeVendor(*ctx.entityLegalName));
    }
    const double height = firstPage ? firstPage->height_pt : a4Height;
    const bool recognised = firstPage && firstPage->source == TextPage::Source::ocr;

    // Nor is a name found only inside the words a till slip closes on: a
    // vendor misread once as "Again" claims no slip that says "Please come
    // again", while "Thank you for shopping at Ikea" still names Ikea. Such
    // words and addresses are blanked out of the lines a name is looked for in.
    std::vector<std::string> printed;
    printed.reserve(page1.size());
    for (const ExLine& line : page1) {
        printed.push_back(
            normalizeVendor(spacedOut(spacedOut(line.text, addresses), slipClosings())));
    }

    std::optional<Match> best;
    // Of two vendors named with equal strength on different lines, the one
    // printed higher is the issuer: the one entered first in the vendor
    // table has no claim to it. On the same line the earlier vendor stays.
    const auto higher = [](const ExLine& one, const ExLine& other) {
        return one.page < other.page ||
               (one.page == other.page && one.bbox.midY() > other.bbox.midY());
    };
    const auto consider = [&](const VendorInfo& vendor, double score, const ExLine* line) {
        if (!best || Confidence::isAbove(score, best->score) ||
            (!Confidence::isAbove(best->score, score) && line && best->line &&
             higher(*line, *best->line))) {
            best = Match{&vendor, score, line};
        }
    };
    for (const VendorInfo& vendor : ctx.vendors) {
        const std::string own = normalizeVendor(vendor.name);
        if (std::find(ownNames.begin(), ownNames.end(), own) != ownNames.end() ||
            isNotAName(vendor.name)) {
            continue;
        }
        if (domain &&
            std::any_of(vendor.emailDomains.begin(), vendor.emailDomains.end(),
                        [&](const std::string& d) { return domainMatches(*domain, d); })) {
            consider(vendor, 0.95, nullptr);
        }
        if (vendor.vatNumber) {
            const std::string number = withoutSpacesUpperCased(*vendor.vatNumber);
            if (std::any_of(taxIDs.begin(), taxIDs.end(),
                            [&](const TaxID& id) { return id.value == number; })) {
                consider(vendor, 0.97, nullptr);
            }
        }
        if (vendor.iban) {
            const std::string iban = withoutSpacesUpperCased(*vendor.iban);
            if (std::find(ibans.begin(), ibans.end(), iban) != ibans.end()) {
                consider(vendor, 0.97, nullptr);
            }
        }
        std::vector<std::string> names{vendor.name};
        names.insert(names.end(), vendor.aliases.begin(), vendor.aliases.end());
        for (const std::string& name : names) {
            const std::string normal = normalizeVendor(name);
            // A vendor filed under words that, its legal form set aside,
            // every such page prints ("Tax Invoice AG" read from a title
            // line, "Total SA") is found by its numbers, never by its name:
            // by its name it would claim every receipt. Asked in capitals:
            // the normal form's small letters alone would read as specks
            // ("mr d i y", "kfc"), and every short name would be refused.
            if (characterCount(normal) < 3 || isNotAName(upperCased(normal))) {
                continue;
            }
            bool named = false;
            for (std::size_t i = 0; i < page1.size() && !named; ++i) {
                // A name that is only part of a street or town line ("40150
                // Shah Alam" for a vendor filed as "Alam") is a place there.
                if (containsAsWholeRun(printed[i], normal) &&
                    !(printed[i] != normal && isAddressLine(page1[i].text))) {
                    const double score = page1[i].bbox.midY() > 0.75 * height ? 0.96 : 0.92;
                    consider(vendor, score, &page1[i]);
                    named = true;
                }
            }
            // On a scan, a line heading the page that reads as the name
            // with one letter misread ("GARDENTA BAKERIES (KL) SDN BHD" for
            // Gardenia Bakeries) is the name, less surely.
            // So is one that opens with it, its registration number in a
            // misread bracket after it ("97 SPEED MART 5/8 {519537-X)").
            const std::size_t words = whiteSpaceWords(normal).size();
            for (std::size_t i = 0; i < page1.size() && recognised && !named; ++i) {
                if (page1[i].bbox.midY() > 0.7 * height &&
                    (oneMisreadAway(printed[i], normal) ||
                     oneMisreadAway(leadingWords(printed[i], words), normal))) {
                    consider(vendor, 0.88, &page1[i]);
                    named = true;
                }
            }
        }
    }

    // A new vendor's name is read from the top of this slip's own header.
    TextPage header;
    header.height_pt = page1.empty() ? height : headerTop(page1, height);
    std::vector<VendorCandidate> candidates;
    if (!best || best->line) {
        candidates = vendorCandidates(page1, &header, ctx);
    }
    // The name heading the block of the business's own VAT number is the
    // business's, under whatever name it was written: the addressee.
    const std::string own =
        ctx.entityVATNumber ? withoutSpacesUpperCased(*ctx.entityVATNumber) : std::string();
    std::erase_if(candidates, [&](const VendorCandidate& candidate) {
        if (!candidate.line || !headsTheBusinessBlock(*candidate.line, page1, own)) {
            return false;
        }
        ownNames.push_back(normalizeVendor(candidate.line->text));
        return true;
    });
    if (proposed) {
        *proposed = candidates;
    }
    // A known vendor found only by its name, printed below another company
    // that heads the issuer's block (its registration or tax number under
    // it, or its company number after it) while its own block prints none,
    // is the addressee: a delivery slip names the shop it was delivered to
    // under the supplier's heading.
    if (best && best->line && !candidates.empty() && candidates.front().line) {
        const ExLine& issuer = *candidates.front().line;
        if (higher(issuer, *best->line) &&
            !shareANameWord(candidates.front().name, best->vendor->name) &&
            (headsABlockWithIdentifiers(issuer, page1, taxIDs, ibans, own) ||
             namesItsCompanyNumber(issuer)) &&
            !headsABlockWithIdentifiers(*best->line, page1, taxIDs, ibans, own) &&
            !namesItsCompanyNumber(*best->line)) {
            best.reset();
        }
    }

    if (best) {
        extraction.vendor = *best->vendor;
        extraction.fields.insert_or_assign(
            "vendor", vendorField(best->vendor->name, best->score, FieldValue::Method::rule,
                                  best->line, best->line ? best->line->text : best->vendor->name));
        return;
    }

    // Of two parties named at the top, the issuer is the one whose block
    // prints the VAT number, the IBAN or the registration line.
    if (candidates.size() > 1 && candidates.front().line &&
        !headsABlockWithIdentifiers(*candidates.front().line, page1, taxIDs, ibans, own)) {
        const auto issuer =
            std::find_if(candidates.begin() + 1, candidates.end(), [&](const VendorCandidate& c) {
                return c.line && c.line->bbox.midY() > 0.7 * header.height_pt &&
                       headsABlockWithIdentifiers(*c.line, page1, taxIDs, ibans, own);
            });
        if (issuer != candidates.end()) {
            std::rotate(candidates.begin(), issuer, issuer + 1);
            if (proposed) {
                *proposed = candidates;
            }
        }
    }
    const std::optional<ExLine> heading = headingLine(page1, header.height_pt, ownNames);
    if (!candidates.empty()) {
        const VendorCandidate& first = candidates.front();
        // A name found below the top of the page (the legal name in a
        // footer), or printed much smaller than the heading (the legal name
        // beside the logo), yields to the name the page is headed with when
        // the two share a word: the trade name the business goes by.
        const bool belowTheTop =
            !first.line || !(first.line->bbox.midY() > 0.7 * header.height_pt);
        const bool smaller = first.line && heading && heading->bbox.h > 1.25 * first.line->bbox.h &&
                             sameNameWithoutLegalForms(heading->text, first.name);
        const std::string name =
            cleanName(first.name, page1, recognised && first.line ? &*first.line : nullptr);
        if (!((belowTheTop || smaller) && heading && shareANameWord(heading->text, first.name)) &&
            !name.empty()) {
            const ExLine* line = first.line ? &*first.line : nullptr;
            extraction.newVendorName = name;
            extraction.fields.insert_or_assign("vendor",
                                               vendorField(name, 0.6, FieldValue::Method::parser,
                                                           line, line ? line->text : first.name));
            return;
        }
    }

    if (!heading) {
        return;
    }
    const std::string name =
        cleanName(withoutFrame(heading->text), page1, recognised ? &*heading : nullptr);
    if (name.empty()) {
        return;
    }
    extraction.newVendorName = name;
    extraction.fields.insert_or_assign(
        "vendor", vendorField(name, 0.6, FieldValue::Method::parser, &*heading, heading->text));
}

} // namespace rz::Extractor
