#pragma once

#include "extract/Extraction.h"
#include "extract/VendorCandidates.h"
#include "ocr/ExLine.h"
#include "ocr/Identifiers.h"
#include "ocr/TextDocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// A company's legal form at the end of a name, on folded text.
inline constexpr std::string_view legalForms =
    "\\b(?:s\\.?a\\.?r\\.?l\\.?|sarlau|s\\.?a\\.?s\\.?u?|s\\.?a\\.?|gmbh|ltd|limited|llc|inc|bv|"
    "b\\.v\\.|srl|s\\.r\\.l\\.|sl|ag|kg|ab|s\\.r\\.o\\.|plc|oy|spa|s\\.p\\.a\\.|co|"
    // Malaysian and Singaporean forms ("Sdn Bhd", read "Son Bhd", "Sdn,Rhd"
    // or "Sdn. Rad" on many scans, "S/B", "Berhad" spelt out, "PLT"),
    // Indian, Australian and Polish ones, and the partnerships and
    // corporations of the English-speaking world.
    "s[do0]n[.,]?\\s?(?:[br][ha]d|berhad)|bhd|berhad|s/b|plt|pte\\.?\\s?ltd|pvt\\.?\\s?ltd|"
    "pty\\.?\\s?ltd|llp|corp|sp\\.?\\s?z\\s?o\\.?\\s?o)\\.?$";

// A line that reads like a postal address.
inline constexpr std::string_view addressLike =
    "\\d.*\\b(?:rue|avenue|av\\.|ave|bd|boulevard|blvd|street|st\\.|road|rd\\.|hwy|apt|imm|"
    "immeuble|suite|hay|"
    "lot|zone|quartier|floor|étage|po box|bp)\\b|\\b\\d{5}\\b";

// Decides who issued the document: a known vendor of the context, matched by
// the sender's mail domain, a VAT number, an IBAN or its name printed on page
// 1 (heading a scan, with one letter misread); failing that a proposed new
// vendor name from the name candidates or the most prominent plausible line
// at the top of page 1. Writes `vendor` or `newVendorName` and the field
// "vendor"; leaves all three untouched when nothing fits. `firstPage` is
// null for a document without pages (an A4 height is assumed); `taxIDs`
// exclude the business's own number. `proposed`, when given, receives the
// new vendor's names in the order they were weighed.
void identifyVendor(Extraction& extraction, const std::vector<ExLine>& page1,
                    const TextPage* firstPage, const std::vector<TaxID>& taxIDs,
                    const std::vector<std::string>& ibans, const ExtractionContext& ctx,
                    std::vector<VendorCandidate>* proposed = nullptr);

// Whether a line at the top of page 1 may be taken for a new vendor's name:
// it holds letters, names none of `ownNames` (normalised), is no title,
// contact, number, address, label or till wording, and is short.
bool passesNewVendorTest(const ExLine& line, const std::vector<std::string>& ownNames);

// The one normal form of company names for every comparison of names: folded
// case, diacritics and digits, parenthesised parts and trailing legal forms
// removed, punctuation turned into single spaces.
std::string normalizeVendor(std::string_view name);

// Whether two names share a word of three letters or more, once normalised,
// that is neither label wording nor a legal form: a trade name and the legal
// name behind it ("Cafetería La Plaza", "Hostelería La Plaza S.L.").
bool shareANameWord(std::string_view one, std::string_view other);

// The name without the marks a logo, a rule or recognition leaves at its
// ends ("▲ Acme", "| Acme", "Acme '"): everything before its first letter or
// digit and after its last, but for closing full stops and brackets that
// belong to it ("Acme S.A.", "Acme (Paris)").
std::string_view withoutDebris(std::string_view name);

// Whether most letters of page 1 are Arabic.
bool mostlyArabic(const std::vector<ExLine>& page1);

// A name printed in two scripts side by side (Arabic and a Latin script),
// reduced to its first run of words in the wanted one; a name in one script,
// or without a word in the wanted one, is kept whole.
std::string inOneScript(std::string_view name, bool arabic);

// The words that name a field in sentences shown to the reviewer ("the date",
// "the VAT rate", "the payment terms").
std::string display(std::string_view field);

} // namespace rz::Extractor
