#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <algorithm>
#include <clocale>
#include <gtest/gtest.h>

namespace rz::Extractor {
namespace till_receipts_test {

using fixtures::Placed;

// A line `row` rows from the top of the page, at column `x`.
Placed at(int row, const std::string& text, double x = 40) {
    return Placed{text, fixtures::rowBox(row, text, x)};
}

// `doubtful` lines were recognised with little confidence.
Extraction read(const std::vector<Placed>& lines, bool recognised = false,
                const std::vector<std::string>& doubtful = {}) {
    TextDocument text;
    text.pages.push_back(fixtures::page(0, lines));
    if (recognised) {
        text.pages.front().source = TextPage::Source::ocr;
        text.pages.front().mean_conf = 0.9;
    }
    for (TextBlock& block : text.pages.front().blocks) {
        for (TextLine& line : block.lines) {
            if (std::find(doubtful.begin(), doubtful.end(), line.text) != doubtful.end()) {
                line.conf = 0.3;
                for (TextWord& word : line.words) {
                    word.conf = 0.3;
                }
            }
        }
    }
    const ExtractionContext context("Kedai Contoh", std::nullopt, "MY", std::nullopt, false, {}, {},
                                    std::nullopt, std::nullopt, *LocalDate::make(2018, 3, 20));
    return extract(text, "receipt", context, std::nullopt);
}

std::string total(const Extraction& extraction) {
    const auto found = extraction.fields.find("total");
    return found == extraction.fields.end() ? "" : found->second.text;
}

// A till receipt's head: the shop, its address and the date.
std::vector<Placed> head() {
    return {at(0, "KEDAI MAJU SDN BHD"), at(1, "12, Jalan Besar, 45600 Batang Berjuntai"),
            at(3, "Date: 25/09/2017 14:02"), at(5, "Pen 30.00"), at(6, "Files 11.44")};
}

std::vector<Placed> with(std::vector<Placed> lines, const std::vector<Placed>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST(TillReceipts, the_cash_handed_over_less_the_change_is_what_was_paid) {
    const struct {
        std::string name;
        std::vector<Placed> foot;
        std::string paid;
    } cases[] = {
        {"the total's amount lost by the scan: neither the cash nor the change is the total",
         {at(30, "TOTAL RM"), at(31, "CASH RM 50.00"), at(32, "CHANGE RM 8.56")},
         "41.44"},
        {"in French",
         {at(30, "TOTAL"), at(31, "Espèces 50,00 €"), at(32, "Rendu 8,56 €")},
         "41.44"},
        // The grave accent read as an acute one, or as a circumflex.
        {"in French, the accent misread",
         {at(30, "TOTAL"), at(31, "Espéces 50,00 €"), at(32, "Rendu 8,56 €")},
         "41.44"},
        {"in French capitals, the accent misread",
         {at(30, "TOTAL"), at(31, "ESPÊCES 50,00 €"), at(32, "RENDU 8,56 €")},
         "41.44"},
        // Tight rows boxed tall: the total lost its figure and a stray one
        // stands below, so that pairing the columns in order would give each
        // label the figure of the row above.
        {"labels and figures in columns of tight rows, the total's figure lost",
         {Placed{"TOTAL", Box{40, 300, 30, 16}}, Placed{"Cash", Box{40, 286, 24, 16}},
          Placed{"Change", Box{40, 272, 36, 16}}, Placed{"50.00", Box{300, 286, 30, 16}},
          Placed{"8.56", Box{300, 272, 24, 16}}, Placed{"1.00", Box{300, 258, 24, 16}}},
         "41.44"},
        {"a leader's dash or a debit mark read beside the cash and the change",
         {at(30, "TOTAL Se FU"), at(31, "Cash -50.00"), at(32, "Change RM: 8.56-")},
         "41.44"},
        {"in German",
         {at(30, "SUMME"), at(31, "Gegeben 50,00 €"), at(32, "Rückgeld 8,56 €")},
         "41.44"},
        {"the cash and the change printed in a column of their own, level with their labels",
         {at(29, "SUB TOTAL (INCL. GST) 41.44"), at(31, "CASH"), at(31, "90.00", 300),
          at(32, "CHANGE"), at(32, "48.56", 300)},
         "41.44"},
        {"the tax summary's total is the sum before tax, never the amount paid",
         {at(29, "TOTAL"), at(30, "CASH 50.00"), at(31, "CHANGE 8.45"), at(33, "GST SUMMARY"),
          at(34, "Tax Code % Amount Tax"), at(35, "SR 6 39.10 2.35"), at(36, "TOTAL : 39.10 2.35")},
         "41.55"},
        {"a rate line beside its amounts is no total either",
         {at(29, "Total RM Incl. of GST"), at(30, "Cash 50.00"), at(31, "CHANGE 8.55"),
          at(33, "SR @ 6% 39.10 2.35")},
         "41.45"},
        {"a total paid is cash handed over",
         {at(29, "Total (Incl GST) RM 41.43"), at(30, "Rounding RM 0.02"),
          at(31, "Total Paid RM 50.00"), at(32, "Change RM 8.55")},
         "41.45"},
        // Rounded between the cash and the change, the payment was rounded:
        // the total printed above it is the exact sum, and stands.
        {"the rounding printed among the payment's lines",
         {at(29, "SUBTOTAL 15.78"), at(30, "TOTAL (GST INCL) 13.78"), at(31, "CASH 20.00"),
          at(32, "ROUNDING ADJUSTMENTS 0.02"), at(33, "CHANGE DUE 6.20")},
         "13.78"},
        {"the rounding printed among the payment's lines, with its sign",
         {at(30, "TOTAL 13.82"), at(31, "CASH 20.00"), at(32, "ROUNDING -0.02"),
          at(33, "CHANGE 6.20")},
         "13.82"},
        // The ringgit's R read as a 7 before the cash: the difference would
        // be 7,000 more than the total.
        {"cash read with a figure more in front of it",
         {at(29, "Grand Total 92.80"), at(30, "Cash Received : 7 100.00"), at(31, "Change : 7.20")},
         "92.8"},
        {"a total the change misread cannot move: printed twice, it stands",
         {at(29, "Total Sales Incl GST 41.00"), at(30, "Total After Adj Incl GST 41.00"),
          at(31, "CASH 50.00"), at(32, "Change Amt 9.90")},
         "41"},
        // Cash short of the total cannot have paid it: the scan misread
        // the cash ("60.00" read "40.00"), not the total.
        {"cash misread short of a labelled total",
         {at(29, "Total Sales (Inclusive GST) RM 52.08"), at(31, "CASH RM 40.00"),
          at(32, "CHANGE RM 7.90")},
         "52.08"},
        // A payment the change was given back from is money handed over;
        // without change it is the sum paid.
        {"a payment above the change given back from it",
         {at(29, "Grand Tota. : 6.70"), at(30, "Payment : 50.00"), at(31, "Change Due : 43.30")},
         "6.7"},
        // Rounded for cash, the amount paid would be the rounder one.
        {"a change misread by cents beside a total in five hundredths",
         {at(29, "Grand Total : 6.70"), at(30, "Payment : 50.00"), at(31, "Change Due : 43.36")},
         "6.7"},
        {"cash without change, the exact sum rounded, its rounding's figure misread",
         {at(29, "Total Sales (Inclusive GST) RM 27.28"), at(30, "Rounding Adjustment RM 02"),
          at(31, "CASH RM 27.30")},
         "27.3"},
        // A rounding line under the total whose figure recognition lost
        // rounds the total to the ringgit's five sen; one read as nothing,
        // or printed above the total, leaves the total as printed.
        {"the rounding's figure unread under the total",
         {at(29, "Total (Inclusive of GST): RM 23.26"), at(30, "Rounding na ~0.0)")},
         "23.25"},
        {"the rounding's figure unread, the total rounding up",
         {at(29, "TOTAL RM 12.58"), at(30, "ROUNDING ADJ")},
         "12.6"},
        {"the rounding's figure unread over the rounded total misread",
         {at(29, "Total Sales (Inclusive GST) RM 27.28"), at(30, "Rounding Adjustment RM «02"),
          at(31, "Rounding R 2 1,30"), at(32, "CASH RM 21, 30")},
         "27.3"},
        // Read with its figure and the rounded total under it lost, the
        // rounding puts the total on the five sen one way only.
        {"the rounding read, the rounded total under it lost",
         {at(29, "Total (Inclusive of GST): RM 23.26"), at(30, "Rounding ak ~0.01")},
         "23.25"},
        {"the rounding read, the rounded total lost, rounding up",
         {at(29, "TOTAL RM 12.58"), at(30, "ROUNDING ADJ 0.02")},
         "12.6"},
        {"the rounding read as nothing",
         {at(29, "Total (Inclusive of GST): RM 23.26"), at(30, "Rounding 0.00")},
         "23.26"},
        {"the rounding's nothing printed in a column of its own, level with its label",
         {at(29, "Total (Inclusive of GST): RM 23.26"), at(30, "Rounding"), at(30, "0.00", 300)},
         "23.26"},
        {"the rounding read as nothing on a second rounding line",
         {at(29, "Total (Inclusive of GST): RM 23.26"), at(30, "Rounding Adj"),
          at(31, "Rounding 0.00")},
         "23.26"},
        {"the rounding printed above the total",
         {at(29, "Rounding ~0.0)"), at(30, "Total (Inclusive of GST): RM 23.26")},
         "23.26"},
        {"cash without change a few cents over a total, no rounding printed",
         {at(29, "TOTAL RM 27.28"), at(31, "CASH RM 27.30")},
         "27.28"},
        // "Amt" is the amount: what is payable outweighs a total read
        // otherwise above it ("12.90" for 12.00).
        {"the amount payable under its abbreviation, a total above misread",
         {at(28, "Total Amt Incl. GST @ 6% - 12.90"), at(29, "Rounding Adjustment :"),
          at(30, "Total Amt Payable : 12.00"), at(31, "Change : 8.00")},
         "12"},
        // The sum handed over named as the amount paid, over the change.
        {"the amount paid over the change, a total above misread",
         {at(28, "Total Amt Incl. GST @ 6% - 12.90"), at(29, "Rounding Adjustment :"),
          at(30, "Total Amt Payable : 12.00 7"), at(31, "Paid Amount 20.00"),
          at(32, "Change : 8.00")},
         "12"},
        // The space between the words of the label lost in reading; the
        // change misread ("2.69" for 2.60).
        {"a total label read as one word, the change misread",
         {at(28, "Total Sales Inclusive GST @6% RE Fa 1240 RSs"), at(29, "Round Adj 0.00"),
          at(30, "FinalTotal st 12.40"), at(31, "CASH 15.00"), at(32, "CHANGE 2.69")},
         "12.4"},
        // A payment of the total itself gave no change: the change read
        // was misread ("5.00" for 0.00).
        {"a payment equal to the total beside a change misread",
         {at(28, "- Total incl. of GST 104.00"), at(29, "Toiai Ami Rounded =F."),
          at(30, "Payment : 104.00"), at(31, "Change Bue : 5.00")},
         "104"},
        {"a payment with no change",
         {at(29, "Toiai Amt 0400."), at(30, "Payment : 104.00")},
         "104"},
        // Over a change of nothing the payment is the sum paid: it confirms
        // the total printed as that figure over one with a digit misread.
        {"a payment over no change beside a rounded total misread",
         {at(28, "Total Incl. of GST 104.00"), at(29, "Totai Amt Rounded | 704.00"),
          at(30, "Payment : 104.00"), at(31, "Change Due : 0.00")},
         "104"},
        // The tax summary's row, cut into columns, adds up to the total: it
        // was printed twice, and the change was misread ("5.3" for 25.30).
        {"the tax summary makes the total, the change misread",
         {at(30, "Total 43.70"), at(32, "Final Total 43"), at(33, "CASH 70.06"),
          at(34, "CHANGE 5.3"), at(35, "GST Summary Amount(RM) Tax(RM)"), at(36, "SR @ 6%"),
          at(36, "41.23", 200), at(36, "2.47", 300)},
         "43.7"},
        // The rounded total's label read as the rounding's alone: it is the
        // total printed again, and the cash was misread ("400.00" for 100).
        {"the rounded total on a line read as the rounding, the cash misread",
         {at(27, "Total Sales (Inclusive 957) RN 72.74"), at(28, "Rounding Adjustment RM Oi"),
          at(29, "Rounding RN 72,75"), at(30, "CASH RH 400.00"), at(31, "CHANGE RH 27,25")},
         "72.75"},
        // The exact sum and the rounded total agree but for a rounding; the
        // change was misread by ten ("22,65" for 32.65).
        {"the exact and the rounded total agree, the change misread",
         {at(28, "Total Sales Incl GST RM 127.37"), at(29, "Rounding Adj ~0),02"),
          at(30, "Total After Adj Incl GST RM 127.35"), at(31, "CASH 160,00"),
          at(32, "Change Amt 22,65")},
         "127.35"},
        // The net and the tax printed above make the total; the change was
        // misread ("5.50" for 0.50).
        {"the net and the tax make the total, the change misread",
         {at(28, "Total Sales (Excluding GST) 19.34"), at(29, "Total GST 1.16"),
          at(30, "Rounding 0.00"), at(31, "Total Sales (Inclusive of GST) 20.50"),
          at(32, "CASH 21.00"), at(33, "Change 5.50")},
         "20.5"},
        // With change given the cash covered the total: a total read above
        // it was misread ("74,40" for 24.40).
        {"of two totals read differently, the one the cash covered",
         {at(28, "Rounding Adj : 003"), at(29, "Total Amount : 74,40"), at(30, "TOTAL : RM 24.40"),
          at(32, "CASH 30.40"), at(33, "Change RM: 6.09-")},
         "24.4"},
        // Of two totals read differently, the larger is no longer the one.
        {"the tax summary makes the smaller of two totals read",
         {at(30, "Total 43.70"), at(32, "Total Incl GST 48.70"),
          at(35, "GST Summary Amount(RM) Tax(RM)"), at(36, "SR @ 6% 41.23 2.47")},
         "43.7"},
        // The total printed twice with a comma for its point; the change
        // was misread ("37.90" for 37.50).
        {"a total printed twice with a comma for its point, the change misread",
         {at(28, "Total Inc. GST 64: 362,50"), at(29, "Rounding Adjustment: 0.00"),
          at(30, "Final Total : 362,50"), at(32, "Cash : 400.00"), at(33, "Change : 37.90")},
         "362.5"},
        {"a count or a saving under a total word is no total",
         {at(29, "Total Items = 12.00"), at(30, "TOTAL RM 7.15"), at(31, "Total Savings 9.50")},
         "7.15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Extraction extraction = read(with(head(), c.foot));
        EXPECT_EQ(total(extraction), c.paid);
    }
}

// The total's own line read as specks and the cash handed over without
// change: the subtotal that says it includes the tax is what was paid, not
// the tax summary's sum before the tax.
TEST(TillReceipts, a_subtotal_including_the_tax_stands_for_a_total_line_lost) {
    const Extraction extraction = read(
        {Placed{"#000002 BAIFU (M) Sdn Bhd", Box{78, 690, 172, 16}},
         Placed{"GST ID : 001389649920", Box{90, 630, 144, 13}},
         Placed{"20/03/2018 7:07pm RCPT NO.18252", Box{54, 522, 213, 15}},
         Placed{"Plastic spoons 8pcs", Box{54, 461, 130, 15}},
         Placed{"5.90 x 3 17.70 SR", Box{101, 446, 172, 14}},
         Placed{"Plastic forks 8pcs", Box{53, 415, 122, 16}},
         Placed{"5.90 x 3 17.70 SR", Box{100, 400, 172, 14}},
         Placed{"SUB TOTAL (INCL. GST) 35.40", Box{52, 369, 205, 16}},
         Placed{"mT a 3.0", Box{52, 328, 205, 26}}, Placed{"CASH 90.00", Box{78, 312, 178, 15}},
         Placed{"# LENS SOLD 6", Box{78, 229, 102, 24}},
         Placed{"Tax Code Amt(RM) GST(RH)", Box{50, 165, 204, 16}},
         Placed{"GST (6.000%)", Box{49, 136, 80, 15}}, Placed{"33.40 .2.00", Box{159, 121, 95, 13}},
         Placed{"THANK YOU", Box{124, 61, 75, 13}}},
        true);
    EXPECT_EQ(total(extraction), "35.4");
}

// The page column draws a field's box over the figure it was read from: a
// total worked out from the cash and the change has no figure of its own
// unless the receipt prints it as its total.
// A till's slip names no customer: an item standing over a line that reads
// like a street ("1 WALK 3,20 …") is no addressee's block.
TEST(TillReceipts, a_slip_prints_no_customers_block) {
    const Extraction extraction =
        read({at(0, "KEDAI MAJU SDN BHD"), at(1, "12, Jalan Besar, 45600 Batang Berjuntai"),
              at(3, "Date: 25/09/2017 14:02"), at(6, "POKKA COFFEE VANILLA MILK COFFEE"),
              at(7, "1 WALK 3,20 3.20 3.20 ZRL"), at(9, "Total 3.20"), at(10, "CASH 5.00"),
              at(11, "CHANGE 1.80")});
    EXPECT_EQ(total(extraction), "3.2");
    EXPECT_FALSE(extraction.fields.contains("counterparty"))
        << extraction.fields.at("counterparty").text;
}

TEST(TillReceipts, a_total_worked_out_from_the_cash_is_boxed_only_on_the_printed_total) {
    const Extraction lost =
        read(with(head(), {at(30, "TOTAL RM"), at(31, "CASH RM 50.00"), at(32, "CHANGE RM 8.56")}));
    ASSERT_EQ(total(lost), "41.44");
    EXPECT_FALSE(lost.fields.at("total").bbox.has_value());

    const Placed printed = at(30, "TOTAL RM 41.44");
    const Extraction confirmed =
        read(with(head(), {printed, at(31, "CASH RM 50.00"), at(32, "CHANGE RM 8.56")}));
    ASSERT_EQ(total(confirmed), "41.44");
    ASSERT_TRUE(confirmed.fields.at("total").bbox.has_value());
    const Box& box = *confirmed.fields.at("total").bbox;
    EXPECT_EQ(box.y, printed.box.y);
    EXPECT_GT(box.x, printed.box.x + 40);
}

// A scan that lost the total's figure leaves the layout to find one: the tax,
// a count, a discount or the rounding printed at the foot is never it.
TEST(TillReceipts, a_total_found_by_its_place_alone_is_no_amount_labelled_as_another) {
    const std::vector<Placed> shop{at(0, "RESTORAN MAJU"), at(1, "Date: 28/12/2017")};
    const struct {
        std::string name;
        std::vector<Placed> foot;
        std::string total;
    } cases[] = {
        {"the tax, a count and the rounding",
         {at(26, "Total Qty = 1.00"), at(28, "Total Incl. GST RM yee"), at(29, "GST 64 a 18.09"),
          at(30, "Rounding RM 0.02")},
         ""},
        {"each alone in its column, level with its label",
         {at(27, "Total Items"), at(27, "2.00", 300), at(28, "Discount"), at(28, "3.50", 300),
          at(29, "Total Incl. GST RM yee"), at(30, "SST"), at(30, "1.20", 300)},
         ""},
        {"a speck at the page's foot read with little confidence",
         {at(28, "Total Incl. GST RM yee"), at(29, "GST 0.85"), at(39, "$ 4")},
         ""},
        {"the change's row cut into fragments by the scan",
         {at(28, "TOTAL"), at(29, "Rendu :"), at(29, "oe", 105), at(29, "Re Rue", 170),
          at(29, "6.90", 294)},
         ""},
        {"an amount whose label the scan garbled stays one",
         {at(28, "Tl yee 15.00"), at(29, "GST 0.85"), at(30, "Total Qty = 1.00")},
         "15"},
        // A coarse scan reads its totals block as doubtfully as a speck, and
        // garbles the total's label first; the figures keep their cents.
        {"the cash's label parted from its figure by a fragment of letters",
         {at(28, "Total Incl. GST RM yee"), at(29, "Cash"), at(29, "Se", 120), at(29, "50.00", 300)},
         ""},
        {"a totals block read with little confidence, the total's label garbled",
         {at(27, "Sub Total 14.15"), at(28, "Tota! 15.00"), at(29, "GST 0.85"), at(39, "$ 4")},
         "15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(total(read(with(shop, c.foot), true,
                             {"$ 4", "Sub Total 14.15", "Tota! 15.00", "GST 0.85"})),
                  c.total);
    }
}

// A coarse scan often loses the totals block's column of figures and keeps
// its labels: the figures left above the block, in the shop's heading or
// among the items, are no total, unless the receipt sold one item.
TEST(TillReceipts, a_total_found_by_its_place_alone_stands_in_the_totals_block) {
    const std::vector<Placed> foot{at(30, "Sub Total"), at(31, "GST 6%"), at(32, "TOTAL"),
                                   at(33, "Cash"), at(34, "Change")};
    const struct {
        std::string name;
        std::vector<Placed> top;
        std::string total;
    } cases[] = {
        {"a figure of the address and the items'",
         {at(0, "B & BEST RESTAURANT"), at(1, "@ 110.12, nn 8840/5, PETALING JAYA"),
          at(3, "BIZDATE: 10/02/2017"), at(5, "FISHBALL NOODLE 1.00"), at(6, "ICE TEA 6.00")},
         ""},
        {"the address's figure alone",
         {at(0, "B & BEST RESTAURANT"), at(1, "@ 110.12, nn 8840/5, PETALING JAYA"),
          at(3, "BIZDATE: 10/02/2017"), at(5, "FISHBALL NOODLE")},
         ""},
        {"items under a heading of columns that names their total",
         {at(0, "KEDAI MAJU"), at(3, "Date: 25/09/2017 14:02"), at(4, "Qty Description Total"),
          at(5, "1 Pen 30.00"), at(6, "1 Files 11.44")},
         ""},
        {"one item's amount legible among several items",
         {at(0, "HARBOUR & FINCH"), at(3, "27/03/2025 13:23"),
          at(5, "2 x Blueberry muffin oF : eS = 19.60"), at(6, "3 x Club sandwich _ ee ie AO"),
          at(7, "1x Chicken wrap eo / BO")},
         ""},
        {"a receipt of one item",
         {at(0, "KEDAI MAJU"), at(3, "Date: 06/02/2018 07:11"), at(4, "KITCHEN TOWEL"),
          at(5, "1UNIT * 13.50 0.00 13.50 SR")},
         "13.5"},
        {"one item's row cut in two columns",
         {at(0, "KEDAI MAJU"), at(3, "Date: 27/06/2018 12:45"), at(5, "4x 38.00"),
          at(5, "RM152.00", 220)},
         "152"},
        // What one of four cost is not what the item came to.
        {"one item's price for one of several, its amount unread",
         {at(0, "KEDAI MAJU"), at(3, "Date: 27/06/2018 12:45"), at(5, "4x 38.00 R152. 00")},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(total(read(with(c.top, foot), true)), c.total);
    }
}

// A receipt states the VAT its total includes at one rate; when the scan
// loses that figure ("incl. VAT 5% _ 183"), it is worked out from the total
// and the rate, as the till did.
TEST(TillReceipts, the_vat_a_total_includes_at_its_one_rate_stands_for_a_figure_lost) {
    const std::vector<Placed> shop{at(0, "THE CORNER CAFE"), at(1, "Receipt no. 43633"),
                                   at(2, "06/07/2025 17:46"), at(4, "2 x Blueberry muffin")};
    const struct {
        std::string name;
        std::vector<Placed> foot;
        std::string vat;
    } cases[] = {
        {"in English", {at(20, "TOTAL £38.40"), at(22, "incl. VAT 5% _ 183")}, "1.83"},
        {"in French", {at(20, "TOTAL 81,60 €"), at(22, "dont TVA 10 % . ee")}, "7.42"},
        {"in German", {at(20, "SUMME 52,80 €"), at(22, "enthaltene MwSt. 7 % : :")}, "3.45"},
        {"at a rate with decimals", {at(20, "TOTAL 10,55 €"), at(22, "dont TVA 5,5 % ee")},
         "0.55"},
        {"a figure read stays", {at(20, "TOTAL £38.40"), at(22, "incl. VAT 5% 1.80")}, "1.8"},
        {"a tax the total does not say it includes",
         {at(20, "TOTAL £38.40"), at(22, "VAT 5% ee")},
         ""},
    };
    // The rate is read as the till prints it, whatever the desktop's locale.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Extraction extraction = read(with(shop, c.foot), true);
        const auto vat = extraction.fields.find("vat");
        EXPECT_EQ(vat == extraction.fields.end() ? "" : vat->second.text, c.vat);
    }
    std::setlocale(LC_NUMERIC, before.c_str());
}

// Till receipts print their currency once, in the total's label or over a
// column, and recognition reads a stray "0" as "€" now and then. The label's
// mark is the total's own; a receipt that prints none is asked about, never
// taken to be in the buyer's currency.
TEST(TillReceipts, the_currency_a_label_names_is_the_totals) {
    const struct {
        std::string name;
        std::vector<Placed> foot;
        std::optional<std::string> currency;
    } cases[] = {
        {"a sign in the total's label outweighs misread marks",
         {at(20, "Pens 2 8.00 16.0€"), at(21, "TOTQTY: 28 138€"), at(23, "Sub Total (RM) : 313.50"),
          at(25, "Total (RM) : 332.30")},
         "MYR"},
        {"the total's label level with its amount across the row",
         {at(25, "TLi RM"), at(25, "28.60", 300)},
         "MYR"},
        {"a sign inside the label", {at(25, "Total RM Including GST 6% 538.00")}, "MYR"},
        {"no mark at all", {at(25, "TOTAL 13.80")}, std::nullopt},
        {"a floor's capitals in the address name no currency",
         {at(2, "SRD FLR, AEON TAMAN MALURI SC"), at(25, "TOTAL 13.80")},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Extraction extraction = read(with(head(), c.foot), true);
        EXPECT_EQ(extraction.currency ? std::optional(extraction.currency->code()) : std::nullopt,
                  c.currency);
        const bool asked = std::any_of(
            extraction.reasons.begin(), extraction.reasons.end(),
            [](const ReviewReason& reason) { return reason.code == "CURRENCY_UNKNOWN"; });
        EXPECT_EQ(asked, !c.currency.has_value());
    }
}

TEST(TillReceipts, a_currency_mark_misread_beside_its_figure_is_read_as_the_mark) {
    const struct {
        std::string name;
        std::vector<Placed> foot;
        std::string total;
        std::optional<std::string> currency;
    } cases[] = {
        {"glued to the figure, misread twice alike",
         {at(25, "SUBTOTAL (QTY 4) RH41.45"), at(26, "TOTAL RH41.45"), at(27, "CASH 50.00"),
          at(28, "CHANGE CASH RN8.55")},
         "41.45",
         "MYR"},
        {"once, where another amount prints the mark right",
         {at(24, "Prepay RM 10.00"), at(25, "TOTAL INCL. GST RN 23.00")},
         "23",
         "MYR"},
        {"once, with nothing else naming a currency", {at(25, "TOTAL RN 23.00")}, "23",
         std::nullopt},
        {"in the heading of the amounts' column, misread twice alike",
         {at(20, "Qty Desc Amt (RH)", 200), at(21, "1 Pen"), at(21, "23.00", 230),
          at(25, "TOTAL"), at(25, "23.00", 230), at(27, "GST Summary Amount (RH) Tax (RH)")},
         "23",
         "MYR"},
        {"another letter misread is not taken for the mark",
         {at(24, "Prepay RM 10.00"), at(25, "TOTAL FM23.00")},
         "",
         "MYR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Extraction extraction = read(with(head(), c.foot), true);
        EXPECT_EQ(total(extraction), c.total);
        EXPECT_EQ(extraction.currency ? std::optional(extraction.currency->code()) : std::nullopt,
                  c.currency);
    }
}

TEST(TillReceipts, a_rounded_total_printed_beside_the_exact_one_is_what_was_paid) {
    const struct {
        std::vector<Placed> foot;
        std::int64_t total;
        std::int64_t rounding;
    } cases[] = {
        {{at(29, "TOTAL RM 87.08"), at(30, "ROUNDING RM 0.02"), at(31, "TOTAL ROUNDED RM 87.10")},
         8710,
         2},
        {{at(29, "Total Sales (Incl GST) RM 87.07"), at(30, "Rounding Adj -0.02"),
          at(31, "Total After Adj RM 87.05")},
         8705,
         -2},
        // The amount paid comes from the cash, the exact sum from its label.
        {{at(29, "Total (Inclusive of GST): RM 48.16"), at(30, "Rounding Adj: -0.01"),
          at(31, "CASH : 50.00"), at(32, "CHANGE : 1.85")},
         4815,
         -1},
        // The rounded total printed on the rounding's own line, the
        // rounding's figure read as a whole number or not at all.
        {{at(29, "Total Sales (Inclusive GST) RM 52.08"), at(30, "Rounding Adjustment RM 02"),
          at(31, "Rounding RM 52.10"), at(32, "CASH RM 60.00")},
         5210,
         2},
        {{at(29, "Total Sales (Inclusive GST) RM 52.08"), at(30, "Rounding Adj RM 0.02"),
          at(31, "Rounding RM 52.10")},
         5210,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.foot.front().text);
        const Extraction extraction = read(with(head(), c.foot));
        ASSERT_TRUE(extraction.fields.contains("total"));
        EXPECT_EQ(extraction.fields.at("total").minor, c.total);
        ASSERT_TRUE(extraction.rounding.has_value());
        EXPECT_EQ(extraction.rounding->minor, c.rounding);
        // The currency is shown where the total paid is, not at the sum it replaced.
        const FieldValue& paid = extraction.fields.at("total");
        ASSERT_TRUE(extraction.fields.contains("currency"));
        const FieldValue& currency = extraction.fields.at("currency");
        EXPECT_EQ(currency.text, "MYR");
        EXPECT_EQ(currency.page, paid.page);
        EXPECT_EQ(currency.bbox.has_value(), paid.bbox.has_value());
        if (currency.bbox && paid.bbox) {
            EXPECT_EQ(currency.bbox->y, paid.bbox->y);
        }
    }
    // Cash rounded at the till without a rounded total printed: the total
    // printed stays what the receipt says was due.
    const Extraction cashOnly =
        read(with(head(), {at(29, "SUBTOTAL 41.43"), at(30, "TOTAL (GST INCL) 41.43"),
                           at(31, "CASH 50.00"), at(32, "ROUNDING ADJUSTMENT 0.02"),
                           at(33, "CHANGE DUE 8.55")}));
    EXPECT_EQ(total(cashOnly), "41.43");
    EXPECT_FALSE(cashOnly.rounding.has_value());
    // A figure on a rounding line far from the total is no rounded total.
    const Extraction far = read(with(
        head(), {at(29, "TOTAL RM 41.44"), at(30, "Rounding RM 52.10"), at(31, "CASH RM 50.00")}));
    EXPECT_EQ(total(far), "41.44");
}

TEST(TillReceipts, recognised_cents_parted_from_their_mark_by_a_space_stay_cents) {
    const struct {
        std::string line;
        std::string total;
    } cases[] = {
        {"TOTAL RM 65. 20", "65.2"},
        {"Total RM 49, 40", "49.4"},
        {"TOTAL RM41 .85", "41.85"},
        // A stray mark beside a group of thousands.
        {"TOTAL RM .1 242.00", "1242"},
        {"TOTAL RM 2, 478.96", "2478.96"},
        // A space read before the mark that groups the thousands.
        {"TOTAL RM 1 ,152.00", "1152"},
        {"Total TTC 2 .478,96", "2478.96"},
        // The mark itself read as a space on a line naming the total.
        {"Total After Adj Incl GST 42 50", "42.5"},
        {"TOTAL RM 7 05", "7.05"},
        // The mark read as a word of its own.
        {"Total: 105 . 50", "105.5"},
        {"TOTAL RM 12 , 45", "12.45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(total(read(with(head(), {at(30, c.line)}), true)), c.total);
    }
    const std::vector<Placed> comma{at(0, "Atelier Vernier"), at(3, "Date : 24/11/2025"),
                                    at(5, "Reliure 2 065,80 €"), at(6, "TVA 20 % 413,16 €")};
    EXPECT_EQ(total(read(with(comma, {at(8, "Total TTC 2. 478,96 €")}), true)), "2478.96");
    EXPECT_EQ(total(read(with(comma, {at(8, "Total TTC .2 478,96 €")}), true)), "2478.96");
    // Figures under a count's or a subtotal's label keep their space, as do
    // units read with a mark or a nought before them.
    EXPECT_NE(total(read(with(head(), {at(30, "Total incl SST +04 00")}), true)), "4");
    EXPECT_NE(total(read(with(head(), {at(30, "Total incl SST 04 00")}), true)), "4");
    EXPECT_EQ(total(read(with(head(), {at(30, "Total Qty 2 10"), at(31, "TOTAL RM 41.44")}), true)),
              "41.44");
    EXPECT_EQ(total(read(with(head(), {at(30, "Sub Total 41 44"), at(31, "TOTAL RM 41.44")}), true)),
              "41.44");
    // A text layer prints what it means: its words are left as they are.
    EXPECT_NE(total(read(with(head(), {at(30, "TOTAL RM 65. 20")}))), "65.2");
}

// A figure of the till's date read as a letter like it: the time beside the
// date tells it from a code of letters and figures.
TEST(TillReceipts, a_date_beside_its_time_with_a_figure_read_as_a_letter_is_the_date) {
    const struct {
        std::string line;
        std::string date;
    } cases[] = {
        {"25-Q1-16 11:39 SHO1 2308 T3 RO00274342", "2016-01-25"},
        {"O7/O5/2018 10:00", "2018-05-07"},
        {"3l/I2/17 18:05", ""},
        {"Ref QD-12-18 10:00", ""},
        {"25-Q1-16 SHO1 2308", ""},
        // Without the time, a year in full in figures and one letter alone.
        {"DD: U5/09/2017 Ii 08", "2017-09-05"},
        {"Ref UD/O9/2017", ""},
        {"Lot U5/09/2017-4", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Extraction extraction = read(
            {at(0, "KEDAI MAJU SDN BHD"), at(1, "12, Jalan Besar, 45600 Batang Berjuntai"),
             at(5, "Pen 30.00"), at(6, "Files 11.44"), at(8, "TOTAL RM 41.44"), at(10, c.line)});
        const auto found = extraction.fields.find("doc_date");
        EXPECT_EQ(found == extraction.fields.end() ? "" : found->second.text, c.date);
    }
}

// The date read off a till slip that prints `line` under its total.
std::string tillDate(const std::string& line, bool recognised) {
    const Extraction extraction =
        read({at(0, "KEDAI MAJU SDN BHD"), at(1, "12, Jalan Besar, 45600 Batang Berjuntai"),
              at(5, "Pen 30.00"), at(8, "TOTAL RM 30.00"), at(10, line)},
             recognised);
    const auto found = extraction.fields.find("doc_date");
    return found == extraction.fields.end() ? "" : found->second.text;
}

// A figure of the till's day or month read as a figure like it, so that the
// date reads as none: the one date a single look-alike brings back.
TEST(TillReceipts, a_date_beside_its_time_with_an_impossible_figure_is_the_one_a_look_alike_gives) {
    const struct {
        std::string line;
        bool recognised;
        std::string date;
    } cases[] = {
        {"20:56 67/07/17", true, "2017-07-07"},
        {"38-05-2018 16:40 SHO1", true, "2018-05-30"},
        // No look-alike, two of them, no time beside it, or a text layer.
        {"20:56 47/07/17", true, ""},
        {"20:56 99/99/17", true, ""},
        {"Lot 67/07/17", true, ""},
        {"20:56 67/07/17", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tillDate(c.line, c.recognised), c.date) << c.line;
    }
    // The slip prints the sale's date again, read as printed: the figure a
    // look-alike would change was a guess.
    const Extraction twice =
        read({at(0, "KEDAI MAJU SDN BHD"), at(1, "12, Jalan Besar, 45600 Batang Berjuntai"),
              at(3, "002 96/03/2018 10:36:13"), at(5, "Pen 30.00"), at(8, "TOTAL RM 30.00"),
              at(10, "28/03/2018 10:36:13")},
             true);
    ASSERT_TRUE(twice.fields.contains("doc_date"));
    EXPECT_EQ(twice.fields.at("doc_date").text, "2018-03-28");
}

// A mark of the till's date read as a letter: the mark between the other two
// parts stands in for it.
TEST(TillReceipts, a_date_before_its_time_with_a_mark_read_as_a_letter_is_the_date) {
    const struct {
        std::string line;
        bool recognised;
        std::string date;
    } cases[] = {
        {"26e 03-18 15:25 SHO1 2J86 T1 R000112587", true, "2018-03-26"},
        {"26/03l2018 15:25", true, "2018-03-26"},
        {"26.03-18 15:25 SHO1 ZJ86", true, "2018-03-26"},
        {"25 _03-18 18:47 SHO1 ZJ86", true, "2018-03-25"},
        // No time after it, a word, or a text layer.
        {"26e 03-18 SHO1", true, ""},
        {"Lot 26e 03-18", true, ""},
        {"Stage 03-18 15:25", true, ""},
        {"26e 03-18 15:25", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tillDate(c.line, c.recognised), c.date) << c.line;
    }
}

// A space read beside a mark of a date: the date without it. The same mark
// twice and the year in full, so that figures apart ("Table 12 / 03 2018")
// stay apart.
TEST(TillReceipts, a_date_with_a_space_read_beside_its_marks_is_the_date) {
    const struct {
        std::string line;
        bool recognised;
        std::string date;
    } cases[] = {
        {"Date : 15 /03/2018", true, "2018-03-15"},
        {"Date: 15/ 03 /2018 10:12", true, "2018-03-15"},
        {"Date 15 - 03 - 2018", true, "2018-03-15"},
        {"Table 12 / 03 2018", true, ""},
        {"Ref 15 /03-2018", true, ""},
        {"Date : 15 /03/25", true, ""},
        {"Date : 15 /03/2018", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tillDate(c.line, c.recognised), c.date) << c.line;
    }
}

// A mark of the date lost after the date's label: the figures read with it
// in its place. Figures that run together without a label, a month that is
// none, or a text layer stay as they are.
TEST(TillReceipts, a_date_after_its_label_with_a_mark_lost_is_the_date) {
    const struct {
        std::string line;
        bool recognised;
        std::string date;
    } cases[] = {
        {"Doc No CS00012441 Date 28/122017", true, "2017-12-28"},
        {"Date : 1004/2017", true, "2017-04-10"},
        {"Ref 28/122017", true, ""},
        {"Date 28/132017", true, ""},
        {"Date 28/122017", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tillDate(c.line, c.recognised), c.date) << c.line;
    }
}

// A scan misreads a figure of the year; a till never prints a sale decades
// ahead. The year one figure away that is not in the future is proposed,
// for the reader to confirm; a text layer's date is what was printed.
TEST(TillReceipts, a_year_recognised_far_ahead_is_the_latest_one_figure_away_to_confirm) {
    const struct {
        std::string line;
        bool recognised;
        std::string date;
    } cases[] = {
        {"18 Mar 2078 18:25", true, "2018-03-18"},
        {"09/03/2918 19:54 1008 061", true, "2018-03-09"},
        {"RECEIPT C600018751 DATE: 20/03/2048", true, "2018-03-20"},
        {"DATE: 12/03/2418", true, "2018-03-12"},
        {"DATE: 12/03/2777", true, "2777-03-12"},
        {"18 Mar 2078 18:25", false, "2078-03-18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Extraction extraction =
            read({at(0, "KEDAI MAJU SDN BHD"), at(1, "12, Jalan Besar, 45600 Batang Berjuntai"),
                  at(3, c.line), at(5, "Pen 30.00"), at(8, "TOTAL RM 30.00")},
                 c.recognised);
        ASSERT_TRUE(extraction.fields.contains("doc_date"));
        const FieldValue& date = extraction.fields.at("doc_date");
        EXPECT_EQ(date.text, c.date);
        const bool flagged = std::any_of(
            extraction.reasons.begin(), extraction.reasons.end(), [](const ReviewReason& reason) {
                return reason.field == "doc_date" &&
                       (reason.code == "LOW_CONFIDENCE" || reason.code == "DATE_SUSPICIOUS");
            });
        EXPECT_TRUE(flagged);
    }
    // A date that may lie ahead is left as printed.
    const Extraction due = read({at(0, "KEDAI MAJU SDN BHD"), at(3, "Date: 12/03/2018"),
                                 at(4, "Warranty due: 12/03/2030"), at(8, "TOTAL RM 30.00")},
                                true);
    ASSERT_TRUE(due.fields.contains("due_date"));
    EXPECT_EQ(due.fields.at("due_date").text, "2030-03-12");
    EXPECT_EQ(due.fields.at("doc_date").text, "2018-03-12");
}

// A figure below the items with its label lost (the cash handed over) is
// no total when the VAT read is the VAT the subtotal includes at its rate.
TEST(TillReceipts, a_subtotal_that_includes_the_vat_read_outweighs_a_figure_without_label) {
    const std::vector<Placed> items = {
        at(0, "KEDAI MAJU SDN BHD"), at(1, "12, Jalan Besar, 45600 Batang Berjuntai"),
        at(3, "Date: 13/04/2018 10:02"), at(5, "2 LAMINATING FILM 25.00")};
    const Extraction included = read(
        with(items, {at(8, "SubTotal RM 25.00"), at(9, "C 50.00"), at(10, "Tax Summary Amount"),
                     at(10, "Tax", 214), at(11, "SR Inclusive of GST @6% 23.58 1.42")}));
    ASSERT_TRUE(included.fields.contains("total"));
    EXPECT_EQ(included.fields.at("total").minor, 2500);
    ASSERT_TRUE(included.fields.contains("net"));
    EXPECT_EQ(included.fields.at("net").minor, 2358);
    // VAT charged on top of the subtotal: the subtotal was not what was due.
    const Extraction added =
        read(with(items, {at(8, "SubTotal RM 25.00"), at(9, "GST 6% 1.50"), at(10, "C 50.00")}));
    ASSERT_TRUE(added.fields.contains("total"));
    EXPECT_NE(added.fields.at("total").minor, 2500);
}

} // namespace till_receipts_test
} // namespace rz::Extractor
