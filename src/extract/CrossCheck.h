#pragma once

#include "extract/Extraction.h"
#include "extract/Extractor.h"
#include "ocr/AmountParser.h"

#include <set>
#include <vector>

namespace rz::Extractor {

// The highest VAT rate charged anywhere, in per cent; a VAT above it (and a
// minor unit of rounding) is no VAT of its net.
inline constexpr int highestVATRate = 27;

// Tests net + VAT against the total: agreement (within one minor unit) raises
// all three by 0.03 up to 0.99, disagreement is flagged, and a single missing
// one of the three is derived from the other two when the currency is known.
// Then tests the VAT amount against the printed rate.
//
// First a VAT read from the page that cannot be the document's is dropped: one
// as large as the total, one above the highest rate of its net, and one that
// misses the printed rate of a net that the rate, net and total confirm. A VAT
// is derived as total − net only when the document prints VAT (`vatPrinted`)
// and the difference is a VAT of the net at a rate that exists and, when a
// rate is printed, at that rate. Values of an e-invoice are never dropped.
void crossCheck(Extraction& extraction, bool vatPrinted = true);

// Whether the amount `part` can be a share of `whole`: of the same sign and
// no larger. A credit note prints its net, VAT and total below zero, where
// the VAT and the net are above the total they make.
bool shareOf(std::int64_t part, std::int64_t whole);

// A credit note prints its net, VAT and total with one sign, and a scan loses
// a minus more easily than it makes one up beside a figure ("- . 9.329,90"
// under "-7.840,25"). On a credit note whose amounts were all read on
// `recognisedPages`, those read above zero take the minus of those read
// below it when their magnitudes add up (net and VAT make the total, or the
// one read of them is a share of it at a rate that exists); each is flagged
// for review.
void minusLostOnACreditNote(Extraction& extraction, const std::set<std::int64_t>& recognisedPages);

// When net + VAT and the total disagree, reads them again: each of the three
// may instead be another of its candidates, or an amount printed without
// decimals may be one whose decimal mark was lost on a scan ("3.104.70" or
// "310470 €" for 3 104,70). When a single way of changing the fewest of them
// makes the three add up, the changed ones take it, lose confidence and are
// flagged for review. When no way adds up and the net was read on one of
// `recognisedPages`, a VAT that is the printed rate of the total less itself
// leaves the net as their difference, flagged too. Needs the currency and
// the three amounts.
void preferAddingUp(Extraction& extraction, const Candidates& candidates,
                    const std::vector<AmountToken>& amounts,
                    const std::set<std::int64_t>& recognisedPages = {});

// Flags an issue date in the future beyond a week, before 1990 or more than
// 400 days from the message date, and a due date before the issue date.
void checkDates(Extraction& extraction, const ExtractionContext& ctx);

} // namespace rz::Extractor
