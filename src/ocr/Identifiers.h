#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A tax identifier found in a text.
struct TaxID {
    // As normalized by the stage that found it.
    std::string value;
    // Two letters, or "?" when the country cannot be told.
    std::string country;

    bool operator==(const TaxID&) const = default;
};

// Finds tax identifiers (EU VAT numbers, the Swiss UID, UK VAT numbers,
// labelled registration numbers, the Moroccan ICE) and IBANs in a text, and
// checks what can be checked: the French VAT key, the Romanian check digit
// and the IBAN check digits.
// Pure functions: any thread.
namespace Identifiers {

// VAT numbers first, then labelled numbers not already found, then ICEs, each
// in text order. The same identifier may come twice.
std::vector<TaxID> taxIDs(std::string_view text);

// The IBANs whose check digits hold, spaces removed, case kept, in text order.
// The start of the next line, which the pattern may take in after an IBAN
// that ends its line, is left off again when the IBAN holds without it.
std::vector<std::string> ibans(std::string_view text);

// The ISO 13616 check: spaces removed and upper-cased, 15 to 34 characters,
// two letters first, and the number with its first four characters moved to
// the end leaves 1 modulo 97.
bool isValidIBAN(std::string_view iban);

// "FR", a two-character key and a nine-digit SIREN: a numeric key must equal
// (12 + 3 × (SIREN mod 97)) mod 97; a key with a letter is not checked.
bool isValidFrenchVAT(std::string_view vat);

// The country codes that count as EU VAT countries, Greece both as EL and GR.
const std::set<std::string, std::less<>>& euCountries();

} // namespace Identifiers
} // namespace rz
