/*
 * Turns a document into a small row of comparable values and looks through the stored documents of
 * one business for a paper it may repeat. make builds that row with normalizeNumber, sketch and
 * markedAsCopy, and match sets it against the candidates it reads from the database. There a
 * strong finding ends the search at once, while a weaker one is held until the remaining
 * candidates have been seen. Numbers are tried before page text, so the sketches come into play
 * when numbers and totals cannot settle the pair. Both sides must be normalized and hashed by the
 * same functions, because rows made earlier are compared with new ones.
 */
#include "intake/Fingerprints.h"

#include "core/MoneyFormat.h"
#include "core/SearchFold.h"
#include "extract/VendorIdentification.h"
#include "ocr/Fold.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"
#include "records/Record.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unordered_map>
#include <unordered_set>

namespace rz::Fingerprints {
namespace {

// A character may stand in several groups, and sharing a group does not carry over from one to the
// next: 0 and 8 share the first, 8 and 3 the second, yet 0 and 3 are not look-alikes. Letters are
// given in lower case, so callers must pass folded characters.
constexpr std::array<std::u32string_view, 10> lookAlikeGroups{
    U"0odq869", U"8b3", U"17ilt", U"5s6", U"2z", U"4a", U"9g", U"uv", U"mn", U"ce"};

// The kinds whose papers can be one another's duplicate; contracts,
// statements, "other" and "unknown" documents never are.
bool isMatchedKind(std::string_view kind) {
    return kind == "invoice" || kind == "receipt" || kind == "credit_note" || kind == "payout";
}

// The marker alternatives stand before the character class so that "no." goes as a whole; with the
// class first in effect, the dot alone would go and the letters would stay in the number.
const Pattern& numberNoise() {
    static const Pattern pattern("n°|no\\.|#|[\\s\\-_/.]");
    return pattern;
}

// Matched on folded text, so no case option is needed; the last word is the
// Arabic for "copy".
const Pattern& copyWordPattern() {
    static const Pattern pattern(
        "(?<!\\p{L})(copy|duplicate|duplicata|copie|kopie|copia|\\x{0646}\\x{0633}\\x{062E}"
        "\\x{0647})(?!\\p{L})",
        Pattern::Matching::caseSensitive);
    return pattern;
}

// Takes a whole character, so a digit followed by a combining mark is longer than one byte and is
// not a digit here.
bool isAsciiDigit(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

// The one scalar of a character, or none for a character of several.
std::optional<char32_t> singleScalar(std::string_view character) {
    std::optional<char32_t> only;
    std::size_t count = 0;
    forEachScalar(character, [&](UChar32 scalar) {
        ++count;
        only = static_cast<char32_t>(scalar);
    });
    // A letter with a separate combining mark counts two scalars and yields none, which makes
    // nearlySame refuse the pair rather than compare half a character.
    return count == 1 ? only : std::nullopt;
}

// Levenshtein distance over whole characters, kept in two rows instead of a full table. After
// round i, the row holds the cost of turning the first i characters of one number into each prefix
// of the other.
std::size_t editDistance(const std::vector<std::string_view>& first,
                         const std::vector<std::string_view>& second) {
    std::vector<std::size_t> previous(second.size() + 1);
    std::vector<std::size_t> current(second.size() + 1);
    for (std::size_t j = 0; j <= second.size(); ++j) {
        // Reaching a prefix of j characters from nothing costs j insertions.
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= first.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= second.size(); ++j) {
            const std::size_t substitution =
                previous[j - 1] + (first[i - 1] == second[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        // The finished row becomes the one above for the next round, so the answer is read from
        // previous after the loop, also when first is empty and the loop never runs.
        std::swap(previous, current);
    }
    return previous[second.size()];
}

std::uint32_t fnv1a(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char byte : bytes) {
        // The cast keeps bytes above 0x7F from being sign-extended, which would flip the upper
        // bits and make the hash depend on whether char is signed. The multiplication is meant to
        // wrap at 32 bits. Stored sketches hold these values, so another hash would make them
        // incomparable with new ones.
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 16777619u;
    }
    return hash;
}

std::string fileNameWithoutExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    // A leading dot starts a name, not an extension: ".copy" stays whole, while "scan.copy.pdf"
    // gives "scan.copy".
    if (dot == std::string_view::npos || dot == 0) {
        return std::string(fileName);
    }
    return std::string(fileName.substr(0, dot));
}

bool saysCopyWord(std::string_view text) {
    return copyWordPattern().foundIn(SearchFold::fold(text));
}

// Judges a line by its size against the rest of its own page, so that the word in running text
// does not mark the page.
bool pageMarkedAsCopy(const TextPage& page) {
    const std::vector<TextLine> lines = page.lines();
    std::vector<double> heights;
    for (const TextLine& line : lines) {
        // Lines without a height would pull the median down and make ordinary lines look big.
        if (line.bbox.h > 0) {
            heights.push_back(line.bbox.h);
        }
    }
    if (heights.empty()) {
        return false;
    }
    std::sort(heights.begin(), heights.end());
    // With an even count this takes the upper of the two middle heights: 10, 10, 12 and 30 give
    // 12, so a line must be at least 24 high.
    const double bigLine = 2 * heights[heights.size() / 2];
    for (const TextLine& line : lines) {
        if (!saysCopyWord(line.text)) {
            continue;
        }
        const double height = line.bbox.h;
        // Beyond 14 characters the box's proportions are not consulted and height alone decides.
        if (characterCount(line.text) > 14) {
            if (height >= bigLine) {
                return true;
            }
        } else if (line.bbox.w > 0) {
            // A short word whose box is nearly as high as it is wide passes below the big-line
            // limit too: at a width of 50, a height of 40 is enough.
            if (height >= bigLine || height >= 0.8 * line.bbox.w) {
                return true;
            }
        } else if (height >= bigLine) {
            return true;
        }
    }
    return false;
}

// Whether two totals are at most one minor unit apart, without overflow.
bool withinOneMinorUnit(std::int64_t first, std::int64_t second) {
    // Subtracting the smaller from the larger as unsigned values gives the true distance even at
    // the ends of the signed range. For 1 and -1 the subtraction wraps round to 2, which is too
    // far apart.
    const std::uint64_t difference =
        first >= second ? static_cast<std::uint64_t>(first) - static_cast<std::uint64_t>(second)
                        : static_cast<std::uint64_t>(second) - static_cast<std::uint64_t>(first);
    return difference < 2;
}

ReviewReason duplicateReason(const std::string& otherId, const std::string& match,
                             const std::string& label) {
    ReviewReason reason;
    reason.code = "POSSIBLE_DUPLICATE";
    reason.text = "Looks like " + label + " already in your library.";
    reason.documentId = otherId;
    reason.match = match;
    // The label is carried apart from the finished sentence as well, under a key that differs from
    // the one differentTotalReason uses.
    reason.args = std::map<std::string, std::string>{{"label", label}};
    return reason;
}

ReviewReason differentTotalReason(const std::string& otherId, const std::string& reference) {
    ReviewReason reason;
    reason.code = "POSSIBLE_DUPLICATE";
    reason.text =
        "Same number as " + reference + " but a different total \u2014 a corrected invoice?";
    reason.documentId = otherId;
    // The code is the same as for an ordinary duplicate, so this value and the argument key are
    // what tell the two cases apart.
    reason.match = "different_total";
    reason.args = std::map<std::string, std::string>{{"same_number", reference}};
    return reason;
}

// The normalized number, absent when there is none or nothing of it is left
// ("#", "N°"): two such numbers say nothing about being the same paper.
std::optional<std::string> comparableNumber(const std::optional<std::string>& number) {
    // make and match both come through here, so the new and the stored number are brought to the
    // same form, and an empty form is never taken for a match.
    if (!number) {
        return std::nullopt;
    }
    std::string normalized = normalizeNumber(*number);
    if (normalized.empty()) {
        return std::nullopt;
    }
    return normalized;
}

// What match reads once per call, apart from the candidates.
struct StoredFingerprints {
    // Kept as text and parsed only for the candidates that reach the text
    // comparison.
    std::unordered_map<std::string, std::optional<std::string>> shingles;
    // Ids of documents whose stored row has a nonzero copy mark; a document without a row counts
    // as unmarked.
    std::unordered_set<std::string> marked;
};

} // namespace

std::span<const std::u32string_view> lookAlikes() {
    return lookAlikeGroups;
}

bool areLookAlikes(char32_t first, char32_t second) {
    // Both characters must be found in the same group. Two equal characters pass as well if some
    // group holds them, so callers that need a difference check it first.
    return std::any_of(lookAlikeGroups.begin(), lookAlikeGroups.end(),
                       [&](std::u32string_view group) {
                           return group.find(first) != std::u32string_view::npos &&
                                  group.find(second) != std::u32string_view::npos;
                       });
}

std::string normalizeNumber(std::string_view number) {
    const std::string folded = Fold::text(number);
    std::string cleaned;
    std::size_t kept = 0;
    // Copies the stretches between the matches. The offsets refer to the folded text, and kept
    // marks the end of the last piece removed.
    for (const PatternMatch& noise : numberNoise().ranges(folded)) {
        cleaned.append(folded, kept, noise.range.start - kept);
        kept = noise.range.end;
    }
    cleaned.append(folded, kept);

    std::vector<std::string> characters;
    for (const std::string_view character : rz::characters(cleaned)) {
        characters.emplace_back(character);
    }
    // Within a pass a change shows at once to the next character, so digits spread rightwards
    // through any run: "1oo" becomes "100" in one pass. Leftwards they move one place a pass, so
    // "oo1" needs both: first "o01", then "001".
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const std::string& character = characters[i];
            if (character != "o" && character != "i" && character != "l") {
                continue;
            }
            // Letters with no digit beside them stay as they are, which keeps the "i" of "inv105"
            // a letter.
            const bool digitBefore = i > 0 && isAsciiDigit(characters[i - 1]);
            const bool digitAfter = i + 1 < characters.size() && isAsciiDigit(characters[i + 1]);
            if (digitBefore || digitAfter) {
                characters[i] = character == "o" ? "0" : "1";
            }
        }
    }
    std::size_t leadingZeros = 0;
    // Stops one short of the end so that "000" gives "0" and not an empty number.
    while (leadingZeros + 1 < characters.size() && characters[leadingZeros] == "0") {
        ++leadingZeros;
    }
    std::string normalized;
    for (std::size_t i = leadingZeros; i < characters.size(); ++i) {
        normalized += characters[i];
    }
    return normalized;
}

std::vector<std::uint32_t> sketch(std::string_view text) {
    std::string compact;
    const std::string folded = Fold::text(text);
    // White space is dropped before the runs are cut, so different line breaks or spacing in the
    // same text give the same hashes.
    forEachScalar(folded, [&](UChar32 scalar) {
        if (!u_isUWhiteSpace(scalar)) {
            char buffer[U8_MAX_LENGTH];
            std::int32_t length = 0;
            U8_APPEND_UNSAFE(buffer, length, scalar);
            compact.append(buffer, static_cast<std::size_t>(length));
        }
    });
    // These views point into compact, which must not change while they are in use.
    const std::vector<std::string_view> characters = rz::characters(compact);
    std::vector<std::uint32_t> values;
    if (characters.size() < 5) {
        return values;
    }
    // A text of n characters has n - 4 runs, so 5 characters give one; the early return keeps this
    // from going below zero.
    values.reserve(characters.size() - 4);
    for (std::size_t i = 0; i + 5 <= characters.size(); ++i) {
        // The five views lie one after another in compact, so a run can be hashed as one stretch
        // of bytes without being copied.
        const char* start = characters[i].data();
        const char* end = characters[i + 4].data() + characters[i + 4].size();
        values.push_back(fnv1a(std::string_view(start, static_cast<std::size_t>(end - start))));
    }
    std::sort(values.begin(), values.end());
    // Repeats go before the cut to size; otherwise one often repeated run could take several of
    // the places.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.size() > sketchSize) {
        values.resize(sketchSize);
    }
    return values;
}

double similarity(std::span<const std::uint32_t> first, std::span<const std::uint32_t> second) {
    if (first.empty() || second.empty()) {
        return 0;
    }
    // The sets put the values in order and drop repeats, so the input need not be sorted, and the
    // union below needs sorted ranges.
    std::set<std::uint32_t> firstValues(first.begin(), first.end());
    std::set<std::uint32_t> secondValues(second.begin(), second.end());
    std::vector<std::uint32_t> kept;
    std::set_union(firstValues.begin(), firstValues.end(), secondValues.begin(), secondValues.end(),
                   std::back_inserter(kept));
    // Only the smallest values of the union count, since beyond them a value may be missing from a
    // sketch merely because it was cut off. For the short sketches {1, 2, 3} and {2, 3, 4} nothing
    // is cut: two of four values are shared, giving 0.5.
    if (kept.size() > sketchSize) {
        kept.resize(sketchSize);
    }
    const auto shared = std::count_if(kept.begin(), kept.end(), [&](std::uint32_t value) {
        return firstValues.contains(value) && secondValues.contains(value);
    });
    return static_cast<double>(shared) / static_cast<double>(kept.size());
}

bool markedAsCopy(const TextDocument& text, std::string_view fileName) {
    if (saysCopyWord(fileNameWithoutExtension(fileName))) {
        return true;
    }
    return std::any_of(text.pages.begin(), text.pages.end(), pageMarkedAsCopy);
}

DocumentFingerprintRecord make(std::string_view documentID, const DocumentRecord& doc,
                               const std::optional<std::string>& vendorName,
                               const TextDocument& text, std::string_view fileName) {
    DocumentFingerprintRecord row;
    row.documentId = std::string(documentID);
    // Without a vendor the field stays empty, and match then compares the document with its
    // sources alone.
    if (vendorName) {
        row.vendorNorm = Extractor::normalizeVendor(*vendorName);
    }
    row.docNumberNorm = comparableNumber(doc.docNumber);
    row.totalMinor = doc.totalMinor;
    if (doc.currency) {
        row.currency = doc.currency->code();
    }
    row.docDate = doc.docDate;
    row.kind = std::string(toRaw(doc.kind));
    // The sketch covers the first page, while the copy mark below is looked for on all pages. A
    // document without pages gets an empty sketch, which is similar to nothing.
    const std::string firstPage = text.pages.empty() ? std::string() : text.pages.front().text();
    row.shingles = shinglesText(sketch(firstPage));
    row.markedCopy = markedAsCopy(text, fileName);
    return row;
}

bool nearlySame(std::string_view first, std::string_view second) {
    if (first == second) {
        return false;
    }
    const std::vector<std::string_view> a = characters(first);
    const std::vector<std::string_view> b = characters(second);
    // In short numbers one differing character is a large part of the whole, so neighbours would
    // too easily pass for misreadings.
    if (a.size() < 6 || b.size() < 6) {
        return false;
    }
    const std::size_t longer = std::max(a.size(), b.size());
    const std::size_t shorter = std::min(a.size(), b.size());
    if (longer - shorter > 1) {
        return false;
    }
    // With equal lengths a plain count of differences is not enough, because the differing pair
    // must also look alike: "inv105" and "inv185" pass (0 and 8), "inv105" and "inv125" do not.
    if (longer == shorter) {
        std::optional<std::size_t> differing;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                if (differing) {
                    return false;
                }
                differing = i;
            }
        }
        // The strings differ but their characters may not; without a position there is nothing to
        // read below.
        if (!differing) {
            return false;
        }
        const auto x = singleScalar(a[*differing]);
        const auto y = singleScalar(b[*differing]);
        return x && y && areLookAlikes(*x, *y);
    }
    // The lengths differ by one here, so a distance below 2 means exactly one character added or
    // dropped, as in "inv105" and "inv1055". That character may be any, not just a look-alike.
    return editDistance(a, b) < 2;
}

std::string describe(const DocumentRecord& document, std::string_view vendor) {
    std::string label;
    // A ledger number replaces the vendor's own document number in the label; without either, the
    // vendor name stands alone.
    if (document.ledgerNo) {
        label = *document.ledgerNo + " \u00B7 " + std::string(vendor);
    } else {
        label = std::string(vendor);
        if (document.docNumber) {
            label += " " + *document.docNumber;
        }
    }
    if (const auto total = document.total()) {
        const std::string& code = total->currency.code();
        const bool english = code == "EUR" || code == "USD" || code == "GBP";
        label +=
            " \u00B7 " + (english ? MoneyFormat::english(*total) : MoneyFormat::french(*total));
    }
    return label;
}

// Reads the tables once, then takes the candidates through the rules from strongest to weakest,
// where the first rule that applies to a candidate settles it. Among weaker findings the earliest
// stored candidate wins.
std::optional<ReviewReason> match(const DocumentFingerprintRecord& fingerprint,
                                  std::string_view kind, std::string_view entityID, Connection& db,
                                  LocalDate todayUTC, std::span<const std::string> madeFrom) {
    const bool compared = fingerprint.vendorNorm && kind != "statement";
    // Returns before any query when neither a vendor nor a source gives something to compare.
    if (!compared && madeFrom.empty()) {
        return std::nullopt;
    }
    const auto isSource = [&](const std::string& id) {
        return std::find(madeFrom.begin(), madeFrom.end(), id) != madeFrom.end();
    };

    // Only the receiving business's documents are candidates: a paper filed
    // under another business of the store is not this business's duplicate.
    // Sources are compared even without a vendor of their own.
    std::string sql = "SELECT * FROM document WHERE entity_id = ? AND status IN "
                      "('needs_review', 'approved') AND (vendor_id IS NOT NULL";
    // The arguments must follow the order of the placeholders: the business first, then one for
    // each source id.
    Arguments arguments{std::string(entityID)};
    if (!madeFrom.empty()) {
        sql += " OR id IN (";
        for (std::size_t i = 0; i < madeFrom.size(); ++i) {
            sql += i == 0 ? "?" : ", ?";
            arguments.emplace_back(madeFrom[i]);
        }
        sql += ")";
    }
    // Closes the parenthesis opened before the vendor test; without it the OR would let sources in
    // from other businesses and states. The row order decides which weaker finding is kept.
    sql += ") ORDER BY rowid";
    const std::vector<DocumentRecord> candidates =
        Record::fetchAllFromSql<DocumentRecord>(db, sql, arguments);

    std::unordered_map<std::string, std::string> vendorNames;
    db.forEachRow("SELECT id, name FROM vendor", {}, [&](const Row& row) {
        vendorNames.emplace(row.get<std::string>(0), row.get<std::string>(1));
    });

    StoredFingerprints stored;
    db.forEachRow("SELECT document_id, shingles, marked_copy FROM document_fingerprint", {},
                  [&](const Row& row) {
                      std::string id = row.get<std::string>(0);
                      // The mark is noted before the id is moved into the map below.
                      if (row.get<std::optional<std::int64_t>>(2).value_or(0) != 0) {
                          stored.marked.insert(id);
                      }
                      stored.shingles.emplace(std::move(id),
                                              row.get<std::optional<std::string>>(1));
                  });
    const std::vector<std::uint32_t> newSketch = shinglesFromText(fingerprint.shingles);

    // Keys are the two ids joined in the order stored, and the lookup below puts the smaller id
    // first, so decisions have to be stored smaller id first to be found.
    std::unordered_set<std::string> decidedPairs;
    db.forEachRow("SELECT document_a || '|' || document_b FROM duplicate_decision", {},
                  [&](const Row& row) {
                      if (const auto pair = row.get<std::optional<std::string>>(0)) {
                          decidedPairs.insert(*pair);
                      }
                  });

    std::unordered_set<std::string> weakChecksOff;
    // The last day of a pause still counts as paused, and vendors without a date do not come back
    // from the query. The comparison relies on ISO dates sorting as text.
    db.forEachRow("SELECT id FROM vendor WHERE weak_duplicates_off_until >= ?", {todayUTC.iso()},
                  [&](const Row& row) { weakChecksOff.insert(row.get<std::string>(0)); });

    // The first weaker finding, held back because a later candidate may still be a strong one.
    std::optional<ReviewReason> noted;
    for (const DocumentRecord& candidate : candidates) {
        // The new document may itself be stored already and would match itself perfectly.
        if (candidate.id == fingerprint.documentId) {
            continue;
        }
        const std::string pairKey = candidate.id < fingerprint.documentId
                                        ? candidate.id + "|" + fingerprint.documentId
                                        : fingerprint.documentId + "|" + candidate.id;
        if (decidedPairs.contains(pairKey)) {
            continue;
        }
        const std::optional<std::string> candidateNumber = comparableNumber(candidate.docNumber);
        const bool bothNumbers =
            fingerprint.docNumberNorm && !fingerprint.docNumberNorm->empty() && candidateNumber;
        const bool sameNumber = bothNumbers && *candidateNumber == *fingerprint.docNumberNorm;
        const bool bothTotals = fingerprint.totalMinor && candidate.totalMinor;
        const std::optional<std::string> candidateCurrency =
            candidate.currency ? std::optional(candidate.currency->code()) : std::nullopt;
        // The currencies must agree too, and two missing ones count as agreeing. Totals of 10000
        // and 10001 in one currency are close, 10000 and 10002 are not.
        const bool closeTotal = bothTotals && candidateCurrency == fingerprint.currency &&
                                withinOneMinorUnit(*fingerprint.totalMinor, *candidate.totalMinor);
        const auto vendor =
            candidate.vendorId ? vendorNames.find(*candidate.vendorId) : vendorNames.end();
        // Stands before the vendor and kind tests because a source need not pass them. A source
        // that fails here goes on through the ordinary rules like other candidates.
        if (sameNumber && closeTotal && isSource(candidate.id)) {
            return duplicateReason(
                candidate.id, "strong",
                describe(candidate, vendor != vendorNames.end()
                                        ? std::string_view(vendor->second)
                                        : std::string_view(
                                              candidate.counterpartyName.value_or(std::string()))));
        }
        // compared has to be tested first, since it guarantees the vendor value read at the end.
        // Past this point the candidate has a vendor with a known name, which the code below
        // relies on.
        if (!compared || vendor == vendorNames.end() ||
            Extractor::normalizeVendor(vendor->second) != *fingerprint.vendorNorm) {
            continue;
        }
        if (kind != toRaw(candidate.kind) || !isMatchedKind(kind)) {
            continue;
        }
        // At most three days apart either way: the 1st and the 4th are close, the 1st and the 5th
        // are not. A missing date is never close.
        const bool closeDate =
            fingerprint.docDate && candidate.docDate &&
            std::abs(fingerprint.docDate->dayNumber() - candidate.docDate->dayNumber()) < 4;
        // When just one of the two calls itself a copy, that stands in for close dates, as a copy
        // may carry a later one.
        const bool copyMarkDiffers = fingerprint.markedCopy != stored.marked.contains(candidate.id);
        const std::string label = describe(candidate, vendor->second);

        if (sameNumber && closeTotal && (copyMarkDiffers || closeDate)) {
            return duplicateReason(candidate.id, "strong", label);
        }
        // Moves on even when a finding is already held, so a pair judged by its numbers is not
        // judged again by its text.
        if (bothNumbers && nearlySame(*fingerprint.docNumberNorm, *candidateNumber) && closeTotal &&
            (copyMarkDiffers || closeDate)) {
            if (!noted) {
                noted = duplicateReason(candidate.id, "weak", label);
            }
            continue;
        }
        // Also reached when the amounts agree but the currencies do not, since closeTotal covers
        // both. The candidate's number can be read below because sameNumber implies it has one.
        if (sameNumber && !closeTotal && bothTotals) {
            if (!noted) {
                const std::string reference = candidate.ledgerNo
                                                  ? *candidate.ledgerNo
                                                  : vendor->second + " " + *candidate.docNumber;
                noted = differentTotalReason(candidate.id, reference);
            }
            continue;
        }
        // What is left here has different numbers, or the same number and total with distant
        // dates. Text must not overrule that: one vendor's invoices often look almost alike from
        // page to page.
        if (bothNumbers && bothTotals) {
            continue;
        }
        // Text is the costliest test, so it comes last and is skipped once something is held. A
        // missing total does not rule the pair out, but two totals that disagree do.
        if (noted || !closeDate || !(closeTotal || !bothTotals) ||
            weakChecksOff.contains(*candidate.vendorId)) {
            continue;
        }
        const auto theirs = stored.shingles.find(candidate.id);
        const std::vector<std::uint32_t> theirSketch = theirs == stored.shingles.end()
                                                           ? std::vector<std::uint32_t>()
                                                           : shinglesFromText(theirs->second);
        // For full sketches of 128 values the threshold asks for 109 shared ones, since 108 of 128
        // is about 0.844. A candidate without a stored row has an empty sketch and scores 0.
        if (similarity(newSketch, theirSketch) >= similarTextThreshold) {
            noted = duplicateReason(candidate.id, "weak", label);
        }
    }
    return noted;
}

} // namespace rz::Fingerprints
