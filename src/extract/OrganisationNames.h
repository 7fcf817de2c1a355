#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// The words an Arabic company's name opens on: company and establishment.
inline constexpr std::string_view arabicCompanyWords[] = {"شركة", "مؤسسة"};

// The organisation names a small tagger finds in a text: each run of one to
// five capitalised words that ends in a company's legal-form word
// ("Northwind Trading Ltd", "ATLAS CONSEIL S.A.R.L."), small joining words
// between capitalised ones included ("Asesoría López y Asociados S.L.",
// "Banca del Tirreno S.p.A."); then each that opens on a legal form written
// in capitals ("SAS Le Comptoir Gourmand"), and each Arabic name that opens
// on one of `arabicCompanyWords` ("مؤسسة الريان"). Never across a line
// break or a comma, colon or semicolon. Each is the exact text as printed,
// the names of each kind in text order, once per occurrence.
std::vector<std::string> organisationNames(std::string_view text);

} // namespace rz::Extractor
