#pragma once

#include "core/LocalDate.h"

#include <array>
#include <string>
#include <string_view>

namespace rz {

// The names under which originals are exported: sortable by ledger number,
// readable by vendor and date, safe in any file system.
namespace BundleNaming {

// Dropped from the end of a name, compared in lower case.
inline constexpr std::array<std::string_view, 30> legalForms{
    "gmbh",   "ag",  "kg",     "inc",  "inc.",   "ltd",    "ltd.", "llc", "plc",  "sarl",
    "sarlau", "sa",  "sas",    "sasu", "ab",     "s.r.o.", "a.s.", "bv",  "b.v.", "nv",
    "n.v.",   "srl", "s.r.l.", "spa",  "s.p.a.", "sl",     "s.l.", "oy",  "aps",  "as"};

// A name in ASCII letters and digits joined by "-", at most 40 characters,
// without parenthesised parts or trailing legal forms; "Unknown" when
// nothing is left. Other scripts are transliterated to Latin letters.
std::string vendorSlug(std::string_view name);

// "2026-10-007_Acme_2026-10-03.pdf", or "VOID_…" for a voided entry. The
// extension is lower-cased, stripped of dots at its ends and of anything
// that could leave the file's folder or break a line.
std::string originalFileName(std::string_view ledgerNo, std::string_view vendor, LocalDate docDate,
                             std::string_view fileExtension, bool isVoid);

} // namespace BundleNaming

} // namespace rz
