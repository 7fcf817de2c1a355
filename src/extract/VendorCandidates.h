#pragma once

#include "extract/Extraction.h"
#include "ocr/ExLine.h"
#include "ocr/Pattern.h"
#include "ocr/TextDocument.h"
#include "ocr/UnicodeText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace rz::Extractor {

// A name proposed for a vendor that is not yet known, with the fixed
// confidence of the rule that proposed it and the line it was read from
// (absent only for a tagged organisation name that stands on no one line).
struct VendorCandidate {
    std::string name;
    double confidence = 0;
    std::optional<ExLine> line;

    bool operator==(const VendorCandidate&) const = default;
};

// Names for the issuer of a document from its first page, in the order of
// the rules that proposed them: a "sold by" line (0.88), a short line ending
// in a legal form in the top 30 % of the page (0.82), the brand of a web or
// mail address printed on the page (0.8 in the top band, else 0.74), a name
// after a stamp or signature label (0.7), tagged organisation names (0.66).
// The business's own names are never proposed; names that are labels,
// countries or currencies and lines that give bank details are dropped.
// `page` is null without a page (an A4 height is assumed).
std::vector<VendorCandidate> vendorCandidates(const std::vector<ExLine>& page1,
                                              const TextPage* page, const ExtractionContext& ctx);

// The runs of letters (or, with `numbersToo`, of letters and numbers) of a
// text, in order: "Sanyu.Stationery" gives "Sanyu" and "Stationery".
std::vector<std::string> letterRuns(std::string_view text, bool numbersToo = false);

// The phrases a till slip closes on: thanks, an invitation to come again,
// the shop's terms, the number to call.
const Pattern& slipClosings();

// Whether the text holds one of them.
bool closesASlip(std::string_view text);

// Whether the text cannot be the name of a company or a person: it has no
// word, is made only of label and till words, is a country, is one or two currency
// codes or words, or speaks of bank details.
bool isNotAName(std::string_view text);

// Whether a text is nothing but legal forms and parenthesised words ("Sdn
// Bhd", "Co. (M) Sdn Bhd", "(Semenyih) Sdn. Bhd."), one legal form at least.
bool onlyLegalForms(std::string_view text);

// The brands of the web and mail addresses in a text, lower case, without
// repeats, in order of first appearance; mail services' own labels, "support"
// and "mail" are left out.
std::vector<std::string> domainBrands(std::string_view text);

// The name after a stamp or signature label ("Cachet et signature de la
// Pharmacie Centrale" gives "Pharmacie Centrale"); absent when what follows
// has fewer than 3 letters or is not a name.
std::optional<std::string> signer(std::string_view line);

// The words of a line (at most four in a row) whose letters and digits spell
// `key` (lower case); failing that, for a key of 6 characters or more that
// the line's letters and digits contain, the key with a capital first letter.
std::optional<std::string> span(std::string_view text, std::string_view key);

using rz::editDistance;

// Whether a normalised name is one recognition error away from a normalised
// key long enough (eight characters or more) that one error does not make
// another name of it ("atias studio" for "atlas studio").
bool oneMisreadAway(std::string_view normal, std::string_view key);

// Lower-case words that label a field rather than name anyone.
const std::unordered_set<std::string>& labelWords();

// Lower-case words printed on till receipts around the name rather than in
// it ("Cash Sales Counter", "Simplified Tax Invoice", "Like us on Facebook").
const std::unordered_set<std::string>& tillWords();

// Country names in English, French, Spanish, German, Italian, Portuguese,
// Dutch and Arabic and a few common short forms, each as normalizeVendor
// gives it.
const std::unordered_set<std::string>& countryNames();

// A line cut where its type size changes: a name set large and read as one
// line with the small print beside it gives two parts, each with its own text,
// words and box. Words count as small below 0.45 of the tallest word, well
// under a lower-case word beside a capitalised one. A line in one size, or
// that would fall into more than three parts, is its own only part.
std::vector<ExLine> partsByTypeSize(const ExLine& line);

// Whether a line is set in display type: half as tall again as the middle
// height of the page's lines. A heading of two lines in display type is one
// name, which the heading rule reads whole.
bool inDisplayType(const ExLine& line, const std::vector<ExLine>& page1);

// Whether a line holds the company's registration number alone, with or
// without its label ("(Co. No. 113825-W)", "Company Reg. No. : 725186-V").
bool isRegistrationLine(std::string_view text);

// Whether a line gives the issuer's details rather than its name: its
// street or postcode, its registration or tax number, its telephone.
bool isIssuerDetail(std::string_view text);

// Whether a line names a housing estate ("Taman Berkeley", "Tmn. Desa")
// over a line of the same address in its column: the estate is where the
// shop stands, not what it is called. A name holding a legal form is a
// company's.
bool isEstateOfAnAddress(const ExLine& line, const std::vector<ExLine>& page1);

// The text without the name separators (" -–—:,;|•") at either end.
std::string_view trimmedOfSeparators(std::string_view text);

// Words that announce bank details rather than a name.
inline constexpr std::string_view paymentDetails =
    "(?<![\\p{L}])(?:r\\.?\\s?i\\.?\\s?b\\.?|iban|swift|bic|bank account|account (?:no|number)|"
    "compte bancaire|coordonn[ée]es bancaires|n° de compte|virement (?:sur|au)|domiciliation)(?!["
    "\\p{L}])";

} // namespace rz::Extractor
