#pragma once

#include "core/LocalDate.h"
#include "ocr/TextDocument.h"
#include "records/Connection.h"
#include "records/DocumentFingerprintRecord.h"
#include "records/DocumentRecord.h"
#include "records/ReviewReason.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Likely duplicates among a business's documents, found without comparing
// files byte for byte: each document keeps one fingerprint row (normalized
// vendor and number, total, currency, date, kind, a sketch of its first page
// and whether it calls itself a copy), and a new document's row is compared
// with the business's stored ones. Pure functions except `match`, which reads
// through the caller's connection; any thread.
namespace Fingerprints {

// The largest number of values a sketch keeps.
inline constexpr std::size_t sketchSize = 128;
// The share of first-page text two documents must have in common to be
// reported on their text alone.
inline constexpr double similarTextThreshold = 0.85;

// Ten groups of characters easily misread for one another (lower case).
std::span<const std::u32string_view> lookAlikes();
// Whether a group of lookAlikes() holds both characters.
bool areLookAlikes(char32_t first, char32_t second);

// The comparable form of a document number: folded, without "n°", "no.",
// "#", white space, hyphens, underscores, slashes and dots, "o", "i" and "l"
// beside a digit read as digits (two passes), leading zeros dropped (one
// "0" stays). "N° 00123" gives "123", "INV-1O5" gives "inv105".
std::string normalizeNumber(std::string_view number);

// The 128 smallest distinct FNV-1a 32-bit hashes of the folded text's
// five-character runs (white space dropped, characters as users see them), in
// ascending order; empty for fewer than five characters.
std::vector<std::uint32_t> sketch(std::string_view text);

// The bottom-k estimate of the Jaccard similarity of the two texts behind the
// sketches, 0 to 1; 0 when either is empty.
double similarity(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second);

// Whether the file name (without its extension) or a prominent line of the
// text says "copy" (in English, French, German, Spanish, Italian or Arabic):
// a long line at least twice the page's median line height, or a short
// stamp-like word that tall or at least 0.8 times as high as it is wide.
bool markedAsCopy(const TextDocument& text, std::string_view fileName);

// The fingerprint row of a new document: `doc` as the record stage built it,
// the vendor name as extracted, its text and the arriving file's name. The
// caller stores the row.
DocumentFingerprintRecord make(std::string_view documentID, const DocumentRecord& doc,
                               const std::optional<std::string>& vendorName,
                               const TextDocument& text, std::string_view fileName);

// Whether two normalized numbers differ by one misread character (a
// look-alike in one place) or one character dropped or added; false for
// equal numbers and for numbers shorter than six characters.
bool nearlySame(std::string_view first, std::string_view second);

// How a reason names a stored document: "2024-03-007 · Acme · €1,234.50", or
// "Acme F-77 · 1 234,50 MAD" for an unnumbered one (English amounts for EUR,
// USD and GBP, French ones for other currencies).
std::string describe(const DocumentRecord& document, std::string_view vendor);

// At most one "POSSIBLE_DUPLICATE" reason for the new row among the stored
// documents of business `entityID` in review or approved: "strong" (same
// number and total, and close dates or one marked as a copy), "weak" (a
// nearly-same number, or close dates and similar first pages) or
// "different_total" (same number, another total). A document the new one was
// made from (`madeFrom`) whose number and total it repeats is "strong"
// whatever the dates, vendor and kind: a part or a merge often lacks the page
// that carries them. Pairs already decided are never reported again;
// `todayUTC` is the day against which vendors' pauses of the text comparison
// are read. Database errors pass unchanged.
std::optional<ReviewReason> match(const DocumentFingerprintRecord& fingerprint,
                                  std::string_view kind, std::string_view entityID, Connection& db,
                                  LocalDate todayUTC, std::span<const std::string> madeFrom = {});

} // namespace Fingerprints
} // namespace rz
