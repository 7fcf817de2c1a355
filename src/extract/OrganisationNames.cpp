#include "extract/OrganisationNames.h"

#include "extract/VendorCandidates.h"
#include "ocr/Fold.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <unicode/uchar.h>

namespace rz::Extractor {
namespace {

struct Word {
    std::size_t start;
    std::string_view text;
    // Whether punctuation ends the word, so that no name runs on past it.
    bool closed;
};

constexpr std::size_t longestRun = 5;

// Legal-form words with their full stops removed, lower case.
constexpr std::string_view legalFormWords[] = {
    "ltd", "limited", "llc", "inc", "gmbh", "ag", "sa", "sarl", "sarlau", "sas",  "sasu",
    "bv",  "nv",      "srl", "sro", "plc",  "oy", "ab", "spa",  "sl",     "corp",
    "bhd", "s/b",     "pte", "llp",
};

// Small words that join the capitalised words of one name ("López y
// Asociados", "Banca del Tirreno", "Van der Berg").
constexpr std::string_view joiningWords[] = {
    "&",  "y",   "e",   "et",  "and", "und", "de", "del", "della", "dei", "di", "da",
    "do", "dos", "van", "von", "der", "den", "du", "des", "la",    "le",  "el", "al",
};

// Legal forms that French, Spanish and Moroccan usage also sets before the
// name ("SARL Dupont Frères", "SL Bodega La Encina").
constexpr std::string_view leadingFormWords[] = {"sarl", "sarlau", "sas", "sasu", "sa", "sl",
                                                 "eurl"};

bool isJoiningWord(std::string_view word) {
    return std::find(std::begin(joiningWords), std::end(joiningWords), word) !=
           std::end(joiningWords);
}

// A capitalised word that opens a line as its title or label ("Facture de
// Dupont SA") is no part of the name after a joining word.
bool isTitleOrLabel(std::string_view word) {
    static constexpr std::string_view titles[] = {
        "invoice",    "facture",   "factura", "fattura",  "fatura",   "rechnung", "factuur",
        "receipt",    "recu",      "recibo",  "ricevuta", "quittung", "ticket",   "avoir",
        "gutschrift", "statement", "releve",  "devis",    "quote",    "order",    "commande",
    };
    const std::string folded = Fold::text(word);
    return labelWords().contains(folded) ||
           std::find(std::begin(titles), std::end(titles), folded) != std::end(titles);
}

bool isCapitalised(std::string_view word) {
    const UChar32 first = firstScalar(word);
    return u_isupper(first) || u_istitle(first);
}

// The word in lower case without its full stops ("Inc." as "inc").
std::string withoutStops(std::string_view word) {
    std::string bare;
    for (const char c : lowerCased(word)) {
        if (c != '.') {
            bare += c;
        }
    }
    return bare;
}

bool isLegalForm(std::string_view word) {
    if (!isCapitalised(word)) {
        return false;
    }
    return std::find(std::begin(legalFormWords), std::end(legalFormWords), withoutStops(word)) !=
           std::end(legalFormWords);
}

// A legal form that may open a name: written in capitals, as such a form
// before the name always is ("SAS", "S.A.R.L."), where a capitalised word
// ("Sa", "Sl") is more often a word of the text.
bool isLeadingForm(std::string_view word) {
    const std::string bare = withoutStops(word);
    if (bare.empty() || std::any_of(word.begin(), word.end(), [](char c) {
            return c >= 'a' && c <= 'z';
        })) {
        return false;
    }
    return std::find(std::begin(leadingFormWords), std::end(leadingFormWords), bare) !=
           std::end(leadingFormWords);
}

bool opensAnArabicName(std::string_view word) {
    return std::find(std::begin(arabicCompanyWords), std::end(arabicCompanyWords), word) !=
           std::end(arabicCompanyWords);
}

// A word of Arabic letters alone: no figure, mark or letter of another script.
bool isArabicWord(std::string_view word) {
    bool all = !word.empty();
    forEachScalar(word, [&](UChar32 scalar) {
        all = all && isArabicScalar(scalar) && isLetter(scalar);
    });
    return all;
}

// The words of one line, each without the punctuation that may close it.
std::vector<Word> wordsOf(std::string_view line, std::size_t offset) {
    std::vector<Word> words;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        std::string_view word = line.substr(start, end - start);
        bool closed = false;
        // Arabic writes its own comma and semicolon.
        static constexpr std::string_view arabicMarks[] = {"\u060C", "\u061B"};
        for (bool more = true; more && !word.empty();) {
            more = false;
            if (std::string_view(",;:)").find(word.back()) != std::string_view::npos) {
                word.remove_suffix(1);
                more = true;
            }
            for (const std::string_view mark : arabicMarks) {
                if (word.ends_with(mark)) {
                    word.remove_suffix(mark.size());
                    more = true;
                }
            }
            closed = closed || more;
        }
        if (!word.empty()) {
            words.push_back(Word{offset + start, word, closed});
        }
        start = end + 1;
    }
    return words;
}

// Whether the word at `i` is "Inc." for "including" before a tax ("Total
// Inc. GST", "Inc. of VAT"), which no legal form is followed by.
bool includesATax(const std::vector<Word>& words, std::size_t i) {
    static constexpr std::string_view taxes[] = {"gst", "sst", "vat", "tax", "tva"};
    const auto isTax = [&](std::size_t at) {
        return at < words.size() && std::find(std::begin(taxes), std::end(taxes),
                                              withoutStops(words[at].text)) != std::end(taxes);
    };
    return withoutStops(words[i].text) == "inc" &&
           (isTax(i + 1) ||
            (i + 1 < words.size() && withoutStops(words[i + 1].text) == "of" && isTax(i + 2)));
}

} // namespace

std::vector<std::string> organisationNames(std::string_view text) {
    std::vector<std::string> names;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        const std::vector<Word> words =
            wordsOf(text.substr(lineStart, lineEnd - lineStart), lineStart);
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (!isLegalForm(words[i].text) || includesATax(words, i)) {
                continue;
            }
            // Back from the legal form over capitalised words, and over a
            // joining word with a capitalised word before it.
            std::size_t first = i;
            while (first > 0 && i - first < longestRun && !words[first - 1].closed) {
                const std::string_view before = words[first - 1].text;
                if (isCapitalised(before)) {
                    --first;
                } else if (isJoiningWord(before) && first > 1 && !words[first - 2].closed &&
                           isCapitalised(words[first - 2].text) &&
                           !isTitleOrLabel(words[first - 2].text)) {
                    first -= 2;
                } else {
                    break;
                }
            }
            if (first < i) {
                const std::size_t end = words[i].start + words[i].text.size();
                names.emplace_back(text.substr(words[first].start, end - words[first].start));
            }
        }
        // A legal form set before the name: on over the capitalised words
        // after it, and over a joining word with a capitalised word after
        // it, up to the punctuation or the small word that ends the name
        // ("SAS Le Comptoir Gourmand au capital de 10 000 €"). A form that
        // also ends a name found above opens none.
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (!isLeadingForm(words[i].text) || words[i].closed ||
                (i > 0 && !words[i - 1].closed && isCapitalised(words[i - 1].text))) {
                continue;
            }
            std::size_t last = i;
            while (last + 1 < words.size() && last - i < longestRun && !words[last].closed) {
                const std::string_view after = words[last + 1].text;
                // A joining word may be capitalised as an article of the name
                // ("Le Comptoir", "La Encina"); it belongs to the name only
                // with a capitalised word after it.
                if (isJoiningWord(lowerCased(after))) {
                    if (last + 2 >= words.size() || words[last + 1].closed ||
                        !isCapitalised(words[last + 2].text) ||
                        isLegalForm(words[last + 2].text)) {
                        break;
                    }
                    last += 2;
                } else if (isCapitalised(after) && !isLegalForm(after) && !isTitleOrLabel(after)) {
                    ++last;
                } else {
                    break;
                }
            }
            if (last > i) {
                const std::size_t end = words[last].start + words[last].text.size();
                names.emplace_back(text.substr(words[i].start, end - words[i].start));
            }
        }
        // An Arabic company's name opens on the word for company or
        // establishment ("مؤسسة الريان - سجل تجاري"): with no capitals to
        // end it, it runs over the Arabic words after it up to the
        // punctuation, the dash or the figures that end it.
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (!opensAnArabicName(words[i].text) || words[i].closed) {
                continue;
            }
            std::size_t last = i;
            while (last + 1 < words.size() && last - i < longestRun - 1 && !words[last].closed &&
                   isArabicWord(words[last + 1].text)) {
                ++last;
            }
            if (last > i) {
                const std::size_t end = words[last].start + words[last].text.size();
                names.emplace_back(text.substr(words[i].start, end - words[i].start));
            }
        }
        lineStart = lineEnd + 1;
    }
    return names;
}

} // namespace rz::Extractor
