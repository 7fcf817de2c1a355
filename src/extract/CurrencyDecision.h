#pragma once

#include "extract/Extraction.h"
#include "ocr/AmountParser.h"

#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// Where a value was printed: the first amount token on the value's page whose
// box is exactly the value's box. None for a value without page or box.
const AmountToken* tokenOf(const FieldValue& value, const std::vector<AmountToken>& amounts);

// Gives the amounts printed without a mark of their own the currency their
// label or column heading names as a word: the label before the amount on its
// line ("Total (RM) : 332.30", "Total RM Incl. GST 538.00"), the label level
// with an amount standing alone in its column ("Total RM" … "28.60"), or the
// heading above its column ("Amount (RM)", or a bare "RM" heading within three
// lines). A bare "$" keeps its amount dollar-ambiguous unless the heading
// names a dollar. Amounts with a mark of their own keep it.
void applyHeadedCurrencies(std::vector<AmountToken>& amounts, const std::vector<ExLine>& lines);

// The lines with the currency marks recognition misread beside an amount or
// in a heading's parentheses mended: a mark of capitals that is no
// currency's ("RH12.50", "RN 7.15", "Amount (RH)")
// but becomes one when an H or an N is read as the M it often stands for
// ("RM"), where the document names that currency elsewhere (another
// amount's mark, a heading, its words) or misreads it so twice. None when
// nothing was mended. Every mend keeps the line's length, so ranges and
// word boxes stand.
std::optional<std::vector<ExLine>> misreadMarksMended(const std::vector<ExLine>& lines,
                                                      const std::vector<AmountToken>& amounts);

// The lines with the riyal's sign "ر.س" mended where recognition misread it
// beside a figure on a recognised page that prints Arabic: read in Latin
// letters closed by the ر's bracket ("Lu.) 172.80", "1,840.58 ue.)", "W-)"),
// or in Arabic with a letter doubled or changed ("870.55 رر.س", "ردس"). Such
// readings vary from amount to amount, so one alone proves nothing: mended
// only when the document reads two of them, or names the riyal elsewhere.
// Each becomes "SAR", padded with spaces on its far side from the figure, so
// that the line keeps its length and its ranges and word boxes stand. None
// when nothing was mended.
std::optional<std::vector<ExLine>> riyalSignsMended(const std::vector<ExLine>& lines,
                                                    const std::vector<AmountToken>& amounts,
                                                    const std::set<std::int64_t>& recognised);

// Decides the document currency from the total's own currency, a vote of the
// amounts, the currency words of the amounts' lines or of `pageText`, for a
// bare dollar sign the known vendor's country, and last the seller's country:
// the known vendor's, else `sellerCountry` as the page shows it (a bare
// dollar sign then names that country's dollar or peso, figures without any
// mark its currency). Sets `currency` (cleared when nothing decides) and the
// field "currency", and flags amounts in more than one currency. `ctx` is not
// consulted: the business's own currency says nothing about a received
// document's, unless the page shows its seller in the business's country.
void decideCurrency(Extraction& extraction, const std::vector<AmountToken>& amounts,
                    const ExtractionContext& ctx, std::string_view pageText,
                    const std::optional<std::string>& sellerCountry = std::nullopt);

// Shows the field "currency" where the total stands, read from the total's
// own figure when it has one: called again once the total is final, because a
// rounded total, a sum that adds up or a subtotal can take the total's place
// after the currency was decided.
void placeCurrencyAtTotal(Extraction& extraction, const std::vector<AmountToken>& amounts);

// Gives "net", "vat" and "total" their minor units in the decided currency and
// flags amounts printed with more decimals than it has; such an amount is
// rounded half to even and its text rewritten.
void convertAmounts(Extraction& extraction, const std::vector<AmountToken>& amounts);

// False only when the two values' tokens show different currencies, or one a
// bare dollar sign and the other a currency that is not a dollar.
bool sameCurrency(const FieldValue& value, const FieldValue* other,
                  const std::vector<AmountToken>& amounts);

} // namespace rz::Extractor
