#pragma once

#include "core/Decimal.h"
#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"
#include "ocr/TextDocument.h"

#include <optional>
#include <vector>

// The lines a till receipt prints after its total: the cash handed over, the
// change given back and the summary of the tax by rate. None of them is the
// amount paid, though each prints an amount beside or below the total's.
namespace rz::Extractor {

// The recognised pages whose amounts lost their decimal mark's neighbour to
// a space ("65. 20", "RM 119. 70", "-50, 00"): such words are joined again
// ("65.20"), since a mark followed by a space and exactly two digits is the
// cents of the number before it. A group of thousands read with a stray mark
// beside it (".1 242,00", "2. 478,96") loses the mark, so that the amount
// reads whole ("1 242,00"), and one read apart from the mark that groups it
// ("1 ,152.00") is joined to it, as is a mark read as a word of its own
// between the units and the cents ("105 . 00"). Nothing when no recognised
// page has any.
std::optional<TextDocument> recognisedDecimalsJoined(const TextDocument& document);

// Whether a token stands on a line that tells what was handed over or given
// back ("CASH 50.00", "Tendered", "Change Due", "Rendu", "Rückgeld").
bool isTender(const AmountToken& token, const std::vector<ExLine>& lines);

// Whether a token is tender, or stands on a line of the tax summary: under
// a heading such as "GST Summary" or "Récapitulatif TVA", or a line giving a
// rate beside amounts without a total label ("SR @ 6% 36.41 2.18").
bool isTenderOrSummary(const AmountToken& token, const std::vector<ExLine>& lines);

// Whether a token's own label, on its line or level with it to its left,
// names it as another amount than the total: the tax ("GST 6% 0.85"), a
// count ("Total Qty = 1.00"), a discount or a cash rounding. A line that
// also names a total ("Total Incl. GST 15.00") names the total.
bool namesAnotherAmount(const AmountToken& token, const std::vector<ExLine>& lines);

// The amount paid as the cash handed over less the change given back, when
// the receipt prints both and the cash covers the change (each taken without
// the sign a leader or a debit mark lends it): the value of the
// cash line's amount replaced by the difference, its source saying how it
// was derived, on the cash line's page but with no box: no figure printed
// on the page is that amount. Nothing otherwise.
std::optional<FieldValue> tenderedLessChange(const std::vector<ExLine>& lines,
                                             const std::vector<AmountToken>& amounts);

// The amounts that may be a total without a label: those of the totals
// block, which opens on the page's first line naming a total, a subtotal, a
// count or a rounding (never a line of column headings). Above it stand the
// shop's heading, down to its first date, and the item lines: a figure of
// the heading is its address or a registration, and an item's amount is the
// total only on a receipt of one item: one row printing an amount or opening
// on a quantity ("2 x", "1UNIT *"). A page whose totals block names none of
// those labels keeps all its amounts.
std::vector<AmountToken> inTotalsBlock(const std::vector<AmountToken>& amounts,
                                       const std::vector<ExLine>& lines,
                                       const std::vector<DateToken>& dates);

// The VAT a receipt says its total includes at the one rate it prints
// ("incl. VAT 5%", "dont TVA 10 %", "enthaltene MwSt. 7 %", "waarvan btw
// 9%") when no VAT and no net were read, the scan having lost the VAT's
// figure: the total × rate / (100 + rate), in whole minor units of the
// decided currency, half to even. Nothing otherwise.
std::optional<FieldValue> includedVAT(const Extraction& extraction,
                                      const std::vector<ExLine>& lines);

// The VAT that `paid` minor units include at `rate` percent: paid × rate /
// (100 + rate) in whole minor units, half to even.
std::int64_t vatIncludedIn(std::int64_t paid, const Decimal& rate);

// A total found by its place alone (no label announced it: the cash handed
// over, its label lost, is the largest figure below the items) gives way to
// the subtotal read as the net when the VAT read is exactly the VAT that
// subtotal includes at the rate printed and not the VAT the other figure
// would: the tax was included, the subtotal was what was due. The net is
// then the subtotal less the VAT.
void subtotalIncludingTheVAT(Extraction& extraction);

// Whether the receipt prints change given back that is more than nothing:
// the cash then covered the whole amount due.
bool givesChange(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts);

// The amount a receipt labels its payment ("Payment : 50.00") when it prints
// no cash handed over and the change given back stands under it: then the
// payment is the money handed over, and the sum paid only less the change
// (all of it when the change is nothing). None otherwise.
std::optional<FieldValue> paymentHandedOver(const std::vector<ExLine>& lines,
                                            const std::vector<AmountToken>& amounts);

// A figure's value without its sign; none when its text is no number.
std::optional<Decimal> magnitudeOf(const FieldValue& value);

// The money handed over, as read: the cash, or a payment over its change;
// none when the receipt prints none. Its figure may carry the sign a leader
// or a debit mark lends it.
std::optional<FieldValue> moneyHandedOver(const std::vector<ExLine>& lines,
                                          const std::vector<AmountToken>& amounts);

// Whether the receipt prints a rounding of `gap` (either sign) under the cash
// handed over, among the payment's lines ("CASH 20.00", "ROUNDING ADJ 0.02",
// "CHANGE DUE 6.20"): the till rounded what was paid, and the total printed
// above it stays the exact one.
bool roundsThePayment(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                      const Decimal& gap);

// Whether cash handed over, less the change, exceeds the total by one figure
// followed by noughts that stands in front of all the figures the cash
// should have ("Cash Received : 7 100.00" for 100.00, the ringgit's R read
// as a 7): the cash gained a figure, and the total printed stands.
bool cashGainedAFigure(const Decimal& cash, const Decimal& paid, const Decimal& total);

// Whether the tax summary's rows make `total`: on each row giving a rate,
// the amount the tax is charged on and the tax, its last two amounts ("SR @
// 6% 41.23 2.47"), added up over the rows. The till printed the total a
// second time, in parts. A row whose tax is not below its amount was read
// wrong, and then the rows make nothing.
bool summaryMakes(const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                  const Decimal& total);

// The cash handed over as the receipt prints it, when it prints no change
// given back; none otherwise.
std::optional<FieldValue> cashWithoutChange(const std::vector<ExLine>& lines,
                                            const std::vector<AmountToken>& amounts);

} // namespace rz::Extractor
