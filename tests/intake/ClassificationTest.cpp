/*
 * Checks StageB::classify against hand-written pages: which kind it settles on, how firm its
 * decision is and, in many cases, the exact explanation. Lines given as text and height become a
 * TextDocument by way of lineAt, pageOf and documentOf. Tables whose explanations are fixed word
 * for word go through expectClassifications; the till slips run in loops of their own that look at
 * the kind and often the decision, and print the explanation on failure. Similar invoices and
 * slips are set side by side to show what tips the verdict. The last test covers the texts that
 * stand for decisions in storage.
 */
#include "intake/Classification.h"

#include "ocr/TextDocument.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace classification_test {

using Decision = Classification::Decision;

// A line of a page 1,000 points high, its vertical centre at `height` (0 the
// foot of the page, 1 the head).
struct At {
    std::string text;
    // A share of the page, not points: pageOf multiplies it by 1,000, so 0.95 puts the centre at
    // 950.
    double height;
};

// The box is 12 points high around the centre, so a centre of 950 gives a lower edge of 944. Its
// width counts 8 points for each byte, not each letter: "Reçu", with its two-byte ç, is 40 wide
// rather than 32.
TextLine lineAt(const std::string& text, double centre) {
    const Box box{40, centre - 6, 8.0 * static_cast<double>(text.size()), 12};
    TextLine line{text, 1, box, {}};
    std::size_t start = 0;
    // Splits at single spaces. The <= lets an empty text still yield one empty word, and a doubled
    // space would yield one as well. After the last word start is size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Each word gets the box of the whole line, so no case here can depend on where a word
        // stands within its line.
        line.words.push_back(TextWord{text.substr(start, end - start), 1, box});
        start = end + 1;
    }
    return line;
}

// Lines keep the order in which they are listed and are not sorted by height. That is how a case
// can put a label after the amount printed beside it.
TextPage pageOf(std::int64_t index, const std::vector<At>& lines) {
    TextPage page;
    page.index = index;
    page.width_pt = 700;
    page.height_pt = 1000;
    page.mean_conf = 1;
    for (const At& at : lines) {
        TextLine line = lineAt(at.text, at.height * 1000);
        // Each line becomes a block of its own and is marked as Latin even when its text is
        // Arabic, so the Arabic cases have to be recognised in spite of that mark.
        page.blocks.push_back(
            TextBlock{line.bbox, TextBlock::Script::latin, TextBlock::Align::left, {line}});
    }
    return page;
}

// An empty outer list gives a document without pages, whereas {{}} gives one page without lines.
// classify explains the two differently, so the distinction matters to the callers.
TextDocument documentOf(const std::vector<std::vector<At>>& pages) {
    TextDocument document;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        document.pages.push_back(pageOf(static_cast<std::int64_t>(i), pages[i]));
    }
    return document;
}

// Turns a score into a probability: 0 gives 0.5 and -2.2 gives about 0.0998. Expected confidences
// are written through it as scores, which keeps the prior and the weight of a word visible in the
// tests.
double logistic(double score) {
    return 1.0 / (1.0 + std::exp(-score));
}

struct ClassificationCase {
    std::string what;
    std::vector<std::vector<At>> pages;
    // Handed to classify on its own and not taken from pages, so a case can claim four pages while
    // spelling out just the first.
    std::int64_t pageCount;
    std::string kind;
    Decision decision;
    // Compared whole, so the wording, the order of the signs and the singular or plural all count.
    std::string explanation;
};

// The confidence is not compared here. EXPECT checks let the remaining cases run after a mismatch,
// and what tells which case it was.
void expectClassifications(const std::vector<ClassificationCase>& cases) {
    for (const auto& c : cases) {
        const Classification got = StageB::classify(documentOf(c.pages), c.pageCount);
        EXPECT_EQ(got.kind, c.kind) << c.what;
        EXPECT_EQ(got.decision, c.decision) << c.what;
        EXPECT_EQ(got.explanation, c.explanation) << c.what;
    }
}

// Eight different amounts, none higher than the middle of the page and with no word but the
// currency, so that the amounts are the only sign there is.
const std::vector<At> eightAmounts = {
    {"12.50 EUR", 0.5},  {"13.50 EUR", 0.48}, {"14.50 EUR", 0.46}, {"15.50 EUR", 0.44},
    {"16.50 EUR", 0.42}, {"17.50 EUR", 0.40}, {"18.50 EUR", 0.38}, {"19.50 EUR", 0.36},
};

TEST(StageBClassify, empty_documents_and_pages_are_ignored_with_the_prior_probability) {
    // With no page at all there is nothing to score, and the confidence is a plain 0 instead of
    // the prior.
    const Classification none = StageB::classify(TextDocument{}, 0);
    EXPECT_EQ(none, Classification("unknown", 0, Decision::ignored, "No text on the first page."));

    // A page without lines does get scored: nothing is added to the prior of -2.2, so its logistic
    // value is what remains.
    const Classification blank = StageB::classify(documentOf({{}}), 1);
    EXPECT_EQ(blank, Classification("unknown", logistic(-2.2), Decision::ignored,
                                    "No sign of an invoice, receipt, statement or contract."));
    // Pins the number itself, since an error in logistic would otherwise sit unseen in the
    // expected value above.
    EXPECT_NEAR(blank.confidence, 0.0998, 0.0001);

    const Classification longBlank = StageB::classify(documentOf({{}}), 3);
    // 0.142 is the logistic of -1.8, so three pages instead of one raise the best score by 0.4.
    // That is not enough to leave the ignored band.
    EXPECT_NEAR(longBlank.confidence, 0.142, 0.001);
    EXPECT_EQ(longBlank.decision, Decision::ignored);
}

// Together with the blank pages above, these confidences mark out the bands: 0.142 is still
// ignored, about 0.198 is unsure and 0.5 is kept though unsure. The kind stays unknown throughout,
// even where the explanation names the closest one.
TEST(StageBClassify, the_decision_follows_the_winning_probability) {
    // One word in the body of the page and nothing else. The expected 0.5 is the logistic of 0,
    // the point where the score is even.
    const Classification bodyWord =
        StageB::classify(documentOf({{{"Please find the invoice attached", 0.3}}}), 1);
    EXPECT_EQ(bodyWord,
              Classification("unknown", 0.5, Decision::keptUnsure,
                             "Not sure what this is; closest is an invoice ('invoice')."));

    // Amounts without words get an explanation of their own that counts them, in place of naming a
    // closest kind.
    const Classification amounts = StageB::classify(documentOf({eightAmounts}), 1);
    EXPECT_EQ(amounts, Classification("unknown", 0.55, Decision::keptUnsure,
                                      "Not sure: it has amounts but no invoice or receipt words "
                                      "(8 amounts)."));

    // The word adds 0.8 to the prior, and logistic(-1.4) is about 0.198.
    const Classification paid = StageB::classify(documentOf({{{"paid", 0.3}}}), 1);
    EXPECT_EQ(paid, Classification("unknown", logistic(-2.2 + 0.8), Decision::unsure,
                                   "Doesn't look like a business document."));
}

TEST(StageBClassify, invoices_and_receipts_in_english_french_and_arabic) {
    // Titles and words are quoted in lower case and without accents, so Reçu comes back as 'recu',
    // while the ° stays. No explanation spelled out in full names more than three signs: the
    // French invoice has three amounts like the English one, but 'facture n' takes the last place.
    // In the final case no word speaks for either kind, and the Total with seven further amounts
    // makes the eight.
    expectClassifications({
        {"an English invoice with a title",
         {{{"Invoice", 0.95},
           {"Date: 01/03/2024", 0.7},
           {"Consulting 100.00 EUR", 0.5},
           {"VAT 20.00 EUR", 0.45},
           {"Total 120.00 EUR", 0.4}}},
         1,
         "invoice",
         Decision::kept,
         "Looks like an invoice: title 'invoice', 'invoice' at top, 3 amounts."},
        {"a French invoice with a title",
         {{{"FACTURE N° 2024-17", 0.95},
           {"Date : 01/03/2024", 0.7},
           {"Prestation 100,00 €", 0.5},
           {"TVA 20,00 €", 0.45},
           {"Montant TTC 120,00 €", 0.4}}},
         1,
         "invoice",
         Decision::kept,
         "Looks like an invoice: title 'facture n° 2024-17', 'facture' at top, 'facture n' at "
         "top."},
        {"an Arabic invoice with a title",
         {{{"فاتورة", 0.95},
           {"التاريخ 01/03/2024", 0.7},
           {"خدمات 100.00 MAD", 0.5},
           {"المجموع 120.00 MAD", 0.4}}},
         1,
         "invoice",
         Decision::kept,
         "Looks like an invoice: title 'فاتورة', 'فاتورة' at top, 2 amounts."},
        {"a French receipt",
         {{{"Reçu", 0.95}, {"Merci de votre visite", 0.3}, {"Total 4,50 €", 0.25}}},
         1,
         "receipt",
         Decision::kept,
         "Looks like a receipt: title 'recu', 'recu' at top, 'merci de votre visite'."},
        {"strong structure and no words: the invoice wins the tie with the receipt",
         {{{"FR40303265045", 0.9},
           {"01/03/2024", 0.85},
           {"Total 120.00 EUR", 0.3},
           {"1.00 EUR", 0.29},
           {"2.00 EUR", 0.28},
           {"3.00 EUR", 0.27},
           {"4.00 EUR", 0.26},
           {"5.00 EUR", 0.25},
           {"6.00 EUR", 0.24},
           {"7.00 EUR", 0.23}}},
         1,
         "invoice",
         Decision::kept,
         "Looks like an invoice: VAT number, 8 amounts."},
    });
}

// Till slips often print no receipt word at all, or only a glued or misread
// title: the cash handed over, the change, the cashier and the till's
// farewell tell them.
TEST(StageBClassify, till_slips_without_a_receipt_title_read_as_receipts) {
    // The items of 5.60 and 1.50 make 7.10, and 10.00 in cash leaves 2.90. TAXINVOICE is glued
    // together, so a letter touches the invoice inside it and it does not count as that word.
    const std::vector<At> englishTill = {{"KEDAI MAJU SDN BHD", 0.95},
                                         {"12, JALAN BESAR 43000 KAJANG", 0.92},
                                         {"TAXINVOICE NO 4471", 0.88},
                                         {"Date: 10/03/2018 Cashier: 02", 0.85},
                                         {"2 TEH TARIK 5.60", 0.6},
                                         {"1 ROTI CANAI 1.50", 0.57},
                                         {"TOTAL RM 7.10", 0.5},
                                         {"CASH 10.00", 0.47},
                                         {"CHANGE 2.90", 0.44},
                                         {"Thank you. Please come again", 0.2}};
    // There is no title and no farewell here. The cashier, the cash and the change have to carry
    // the verdict, with 5,00 less 3,00 giving the 2,00 returned.
    const std::vector<At> frenchTill = {{"Boulangerie du Marché", 0.95},
                                        {"3 place du Marché 44000 Nantes", 0.92},
                                        {"12/03/2025 08:14 Caissière : Léa", 0.85},
                                        {"Croissant 1,20", 0.6},
                                        {"Café 1,80", 0.57},
                                        {"TOTAL 3,00", 0.5},
                                        {"Espèces 5,00", 0.47},
                                        {"Rendu 2,00", 0.44}};
    // Neither cash nor change appears. A ticket number, a date with its time and Paid before an
    // amount are what there is to go on.
    const std::vector<At> parkingTicket = {{"First City Parking Sdn Bhd", 0.95},
                                           {"Ticket No. 071817", 0.85},
                                           {"Entry 16/04/2018 8:21", 0.8},
                                           {"Parking Fee RM 7.00", 0.6},
                                           {"Total RM 7.00", 0.5},
                                           {"Paid RM 7.00", 0.45}};
    // An initializer list needs one type for all its elements; the three pairs each deduce to a
    // const char* and a vector of At.
    for (const auto& [what, lines] :
         {std::pair{"an English till slip", englishTill}, std::pair{"a French till slip", frenchTill},
          std::pair{"a parking ticket", parkingTicket}}) {
        const Classification got = StageB::classify(documentOf({lines}), 1);
        EXPECT_EQ(got.kind, "receipt") << what << ": " << got.explanation;
        // The kind alone is not enough: the receipt must be decided firmly, not merely be the
        // likeliest guess.
        EXPECT_EQ(got.decision, Decision::kept) << what;
    }
    // An invoice that offers a cash discount stays an invoice.
    const Classification invoice = StageB::classify(
        documentOf({{{"Invoice", 0.95},
                     {"Invoice number 2024-17", 0.85},
                     {"Consulting 1,000.00 EUR", 0.5},
                     {"Total 1,200.00 EUR", 0.4},
                     {"2 % cash discount if paid within 10 days", 0.2}}}),
        1);
    // Here cash is followed by discount and paid by within, not by an amount, so neither reads as
    // money handed over.
    EXPECT_EQ(invoice.kind, "invoice") << invoice.explanation;
    // In prose the till's words are ordinary words: no amount follows them.
    const Classification digest = StageB::classify(
        documentOf({{{"Your weekly digest", 0.95},
                     {"12 pages were updated in the workspace this week.", 0.8},
                     {"You can change your email settings anytime.", 0.6},
                     {"Le compte rendu de la réunion est en ligne.", 0.5},
                     {"Paiement en espèces accepté au guichet.", 0.4}}}),
        1);
    // Which kind it gets instead is left open. The point is that change, rendu and espèces
    // together do not make this page a receipt.
    EXPECT_NE(digest.kind, "receipt") << digest.explanation;
}

TEST(StageBClassify, a_till_slip_titled_tax_invoice_reads_as_a_receipt) {
    // TAX INVOICE at 0.89 is short and lies above four fifths of the page, so it stands where a
    // title does, and a numbered invoice line follows it. The till's signs further down have to
    // outweigh both.
    const std::vector<At> titled = {{"KEDAI MAJU SDN BHD", 0.95},
                                    {"12, JALAN BESAR 43000 KAJANG", 0.92},
                                    {"TAX INVOICE", 0.89},
                                    {"Invoice No: CS1801/26821", 0.87},
                                    {"Date: 10/03/2018 Cashier: 02", 0.85},
                                    {"2 TEH TARIK 5.60", 0.6},
                                    {"1 ROTI CANAI 1.50", 0.57},
                                    {"TOTAL RM 7.10", 0.5},
                                    {"CASH RM 10.00", 0.47},
                                    {"CHANGE RM 2.90", 0.44},
                                    {"Thank you. Please come again", 0.2}};
    const Classification slip = StageB::classify(documentOf({titled}), 1);
    EXPECT_EQ(slip.kind, "receipt") << slip.explanation;
    EXPECT_EQ(slip.decision, Decision::kept);
    // With position 0, rfind can match at the very start alone, so this is a test for a prefix:
    // till slip must be the first sign named, and whatever follows it is free.
    EXPECT_EQ(slip.explanation.rfind("Looks like a receipt: till slip", 0), 0u) << slip.explanation;
    // The means of payment named beside the cash and the change.
    const Classification named = StageB::classify(
        documentOf({{{"TAX INVOICE", 0.95},
                     {"Bill No: 2201", 0.88},
                     {"Total : 16.31", 0.5},
                     {"Rounding Adj : -0.01", 0.47},
                     {"Payment (Cash) : 17.00", 0.44},
                     {"Change (Cash) : 0.70", 0.41},
                     {"Thank you. Please come again", 0.2}}}),
        1);
    // The rounding takes 16.31 to 16.30, and 17.00 less that is 0.70. A bracketed (Cash) stands
    // between each label and its amount, so the amount need not come directly after the word.
    EXPECT_EQ(named.kind, "receipt") << named.explanation;
    // Two of a till's signs on an invoice (its rounding and a cash payment)
    // leave it an invoice.
    const Classification invoice = StageB::classify(
        documentOf({{{"TAX INVOICE", 0.95},
                     {"Invoice No: 2024-17 Due date: 30/04/2024", 0.85},
                     {"Bill to: Kasbah Events", 0.8},
                     {"Consulting 1,000.00", 0.5},
                     {"Rounding 0.02", 0.42},
                     {"Total 1,200.00", 0.4},
                     {"Cash 1,200.00 received with thanks", 0.2}}}),
        1);
    // Besides the two till signs it has a due date and a Bill to line, which neither slip above
    // has.
    EXPECT_EQ(invoice.kind, "invoice") << invoice.explanation;
}

// A slip rung up at a till bears the name the law gives every sale's slip
// ("Tax invoice", "Rechnung", "Facture", "Factura", "Fattura", "Factuur"),
// often over its own number, and a cash sale's invoice is paid as it is handed
// over: with nothing left to pay and no one billed, both are receipts.
TEST(StageBClassify, slips_paid_at_the_counter_read_as_receipts_whatever_their_title) {
    // Each entry pairs a description with its lines, and the figures fit together: 10,00 less 1,98
    // is the 8,02 of Rückgeld. Change may be nothing at all and is then printed as RM 0.00, $0.00
    // or just ,00, so a zero amount has to count as change too. The supplier's invoice and the
    // German cash sale show no cash and no change; Cash Inv and Barverkauf tell of the payment
    // instead. The card slip has no title, which leaves its approval and its farewell.
    const std::vector<std::pair<std::string, std::vector<At>>> slips = {
        {"an English slip titled a tax invoice over its number, with its cashier, cash and change",
         {{"TAX INVOICE", 0.95},
          {"PETROL STATION SDN BHD", 0.93},
          {"Invoice No: 1-642195", 0.9},
          {"Pump 3 RON95 50.00", 0.6},
          {"TOTAL RM 50.00", 0.5},
          {"CASH RM 50.00", 0.45},
          {"CHANGE RM 0.00", 0.42},
          {"Cashier: 465", 0.3}}},
        {"an English slip whose colon reads as a semicolon, dated by the month's name",
         {{"RICE HOUSE SDN BHD", 0.95},
          {"10 Apr 2018 18:21", 0.93},
          {"TAX INVOICE", 0.9},
          {"Invoice # : OR18041002160370", 0.88},
          {"Meat + 3 Vege $7.10", 0.6},
          {"Total Amount: $7.60", 0.5},
          {"CASH $7.60", 0.45},
          {"Change ; $0.00", 0.42},
          {"Thank You & Come Again!", 0.2}}},
        {"a German slip headed Rechnung, with its item lines of a quantity at a price",
         {{"RECHNUNG", 0.95},
          {"Bäckerei Schmidt", 0.93},
          {"Rechnung Nr. 4471", 0.9},
          {"2 x 0,99", 0.7},
          {"Brötchen 1,98", 0.68},
          {"Summe 1,98", 0.5},
          {"Bar 10,00", 0.45},
          {"Rückgeld 8,02", 0.42}}},
        {"a French slip headed Facture, its change printed without a zero",
         {{"FACTURE", 0.95},
          {"Café des Arts", 0.93},
          {"Facture n° 2025-0088", 0.9},
          {"2 x 4,50 Café crème 9,00", 0.7},
          {"TOTAL 9,00", 0.5},
          {"Espèces 9,00", 0.45},
          {"Rendu ,00", 0.42}}},
        {"a Spanish slip headed Factura, its weekday between its date and time",
         {{"FACTURA", 0.95},
          {"Bar Sol S.L.", 0.93},
          {"Factura nº 2025/031", 0.9},
          {"07/02/2025 (Vie) 10:14", 0.85},
          {"2 CAFE 3,60", 0.7},
          {"TOTAL 3,60", 0.5},
          {"Efectivo 5,00", 0.45},
          {"Cambio 1,40", 0.42}}},
        {"an Italian slip headed Fattura, with its item lines of a quantity at a price",
         {{"FATTURA", 0.95},
          {"Bar Roma", 0.93},
          {"Fattura n. 118", 0.9},
          {"2 x 1,10 CAFFE 2,20", 0.7},
          {"TOTALE 2,20", 0.5},
          {"Contanti 5,00", 0.45},
          {"Resto 2,80", 0.42}}},
        {"a Dutch slip headed Factuur, its weekday between its date and time",
         {{"FACTUUR", 0.95},
          {"Bakkerij de Vries", 0.93},
          {"Factuurnummer 2025-14", 0.9},
          {"07-02-2025 (vr) 10:14", 0.85},
          {"BROOD 2,19", 0.7},
          {"TOTAAL 2,19", 0.5},
          {"Contant 5,00", 0.45},
          {"Wisselgeld 2,81", 0.42}}},
        {"a supplier's cash invoice handed over with the goods",
         {{"BAKERIES SDN BHD", 0.95},
          {"TAX INVOICE / ADJUSTMENT NOTE", 0.9},
          {"Cash Inv No.: 7824F715", 0.87},
          {"Date: 24/08/2017", 0.85},
          {"FRESH MARKET SDN BHD", 0.82},
          {"WHITE BREAD 8.52", 0.6},
          {"Total Payable: 39.78", 0.5},
          {"Received above goods in good order condition.", 0.2}}},
        {"a German cash sale headed Rechnung",
         {{"RECHNUNG", 0.95},
          {"Barverkauf", 0.9},
          {"Elektro Meier GmbH", 0.88},
          {"Kabel 3m 12,90", 0.6},
          {"Gesamtbetrag 12,90", 0.5}}},
        {"a card slip showing only its farewell and its terminal's approval",
         {{"GROCERY", 0.95},
          {"COORS LIGHT 6 PK 13.99", 0.75},
          {"CHIPS 3.49", 0.73},
          {"SALSA 4.29", 0.71},
          {"DEPOSIT 0.60", 0.69},
          {"SUBTOTAL 22.37", 0.67},
          {"HST 13% 2.91", 0.65},
          {"TOTAL 25.28", 0.6},
          {"Date: 26/02/11", 0.55},
          {"Card Type: CREDIT", 0.5},
          {"APPROVED 060524", 0.45},
          {"THANK YOU FOR SHOPPING", 0.2}}},
    };
    for (const auto& [what, lines] : slips) {
        const Classification got = StageB::classify(documentOf({lines}), 1);
        // An unknown kind fails here as much as a wrong one, so the invoice title must not even
        // leave the verdict in doubt.
        EXPECT_EQ(got.kind, "receipt") << what << ": " << got.explanation;
        EXPECT_EQ(got.decision, Decision::kept) << what;
    }
    // An invoice that still has to be paid, or that bills someone, stays an
    // invoice though it was settled in cash at a counter.
    const std::vector<std::pair<std::string, std::vector<At>>> invoices = {
        {"an English invoice billed to a customer, paid in cash to a cashier",
         {{"INVOICE", 0.95},
          {"Invoice No: 2024-17", 0.9},
          {"Bill to: Kasbah Events", 0.85},
          {"Consulting 1,000.00", 0.6},
          {"Total 1,000.00", 0.5},
          {"Cash 1,000.00", 0.45},
          {"Change 0.00", 0.42},
          {"Cashier: Omar", 0.3}}},
        {"a German cash sale's invoice with its terms",
         {{"RECHNUNG", 0.95},
          {"Barverkauf", 0.9},
          {"Rechnungsnummer RE-2025-017", 0.88},
          {"Beratung 1.000,00", 0.6},
          {"Gesamtbetrag 1.190,00", 0.5},
          {"Zahlbar innerhalb von 14 Tagen", 0.3}}},
        {"a French invoice paid by card with a due date",
         {{"FACTURE", 0.95},
          {"Facture n° F-2025-12", 0.9},
          {"Échéance : 30/04/2025", 0.85},
          {"Prestation 500,00", 0.6},
          {"Total TTC 600,00", 0.5},
          {"Carte bancaire 600,00", 0.45},
          {"12/03/2025 18:42", 0.3}}},
    };
    // These carry signs of a paid sale as well: cash, change and a cashier in the first,
    // Barverkauf in the second, a card payment with a time in the third. Against them stand Bill
    // to, Zahlbar innerhalb and Échéance, which show someone billed or money still due. The
    // decision is not checked here, only the kind.
    for (const auto& [what, lines] : invoices) {
        const Classification got = StageB::classify(documentOf({lines}), 1);
        EXPECT_EQ(got.kind, "invoice") << what << ": " << got.explanation;
    }
}

// A till prints its own number among the shop's few tills and its slip's
// number without a "No." before it ("Caisse 3 Ticket 2291"), and thanks the
// customer for the visit at its foot; with the cash and change in a column of
// their own, these are what tells a slip titled an invoice from one.
TEST(StageBClassify, a_till_numbered_with_its_slip_and_its_farewell_reads_as_a_receipt) {
    // In the French slip the amounts are listed before Espèces and Rendu, though they stand at the
    // same heights, 0.55 and 0.52. In the order of the lines Rendu is thus followed by the
    // farewell and not by its 6,73, which is 30,00 less 23,27. The Arabic slip does the same with
    // 10.00 less 9.99. The German and Italian slips show no payment at all, so the till's number,
    // the date with its time and the farewell must do, and the Italian one has no slip number
    // after Cassa 1 either.
    const std::vector<std::pair<std::string, std::vector<At>>> slips = {
        {"a French slip titled Facture, its cash and change apart from their amounts",
         {{"Cave Mercier", 0.95},
          {"TVA FR83404833048", 0.92},
          {"FACTURE", 0.9},
          {"Facture n° 59335", 0.88},
          {"Caisse 3 Ticket 2291 04/01/25 16:28", 0.86},
          {"Côtes du Rhône 8,29", 0.7},
          {"TOTAL TTC 23,27", 0.6},
          {"30,00", 0.55},
          {"6,73", 0.52},
          {"Espèces", 0.55},
          {"Rendu", 0.52},
          {"Merci de votre visite", 0.2}}},
        {"a German slip headed Rechnung, numbered by its till",
         {{"RECHNUNG", 0.95},
          {"Weinhaus Berger", 0.93},
          {"Rechnung Nr. 4471", 0.9},
          {"Kasse 2 Bon 118 04.01.25 16:28", 0.86},
          {"Riesling 9,90", 0.7},
          {"SUMME 9,90", 0.6},
          {"Danke für Ihren Besuch", 0.2}}},
        {"an Italian slip headed Fattura, numbered by its till",
         {{"FATTURA", 0.95},
          {"Enoteca Roma", 0.93},
          {"Fattura n. 118", 0.9},
          {"Cassa 1 04/01/25 16:28", 0.86},
          {"Chianti 12,50", 0.7},
          {"TOTALE 12,50", 0.6},
          {"Grazie e arrivederci", 0.2}}},
        {"an Arabic slip numbered by its till, its cash and change apart from their amounts",
         {{"مكتبة الواحة", 0.95},
          {"الرقم الضريبي 300011122200003", 0.9},
          {"صندوق 2 فاتورة 7712 23/08/25 20:53", 0.86},
          {"دفتر 4.00", 0.7},
          {"المجموع", 0.6},
          {"9.99", 0.6},
          {"10.00", 0.55},
          {"0.01", 0.52},
          {"نقدا", 0.55},
          {"الباقي", 0.52},
          {"شكرا لزيارتكم", 0.2}}},
    };
    // Three of the four bear an invoice title near the head, and the Arabic one prints فاتورة
    // beside its till's number, so the receipt has to win against an invoice word each time.
    for (const auto& [what, lines] : slips) {
        const Classification got = StageB::classify(documentOf({lines}), 1);
        EXPECT_EQ(got.kind, "receipt") << what << ": " << got.explanation;
        EXPECT_EQ(got.decision, Decision::kept) << what;
    }
    // A bank or a post-office box with its long number is no till, nor is a
    // slip's number and a farewell on an invoice that bills its customer.
    const std::vector<std::pair<std::string, std::vector<At>>> invoices = {
        {"a French invoice paid into a savings bank, dated with its time",
         {{"FACTURE", 0.95},
          {"Facture n° F-2025-12", 0.9},
          {"Caisse d'Épargne 13 Agence 12345", 0.85},
          {"12/03/2025 18:42", 0.8},
          {"Prestation 500,00", 0.6},
          {"Total TTC 600,00", 0.5}}},
        {"an Arabic invoice to a post-office box",
         {{"فاتورة", 0.95},
          {"صندوق 11452 الرياض", 0.9},
          {"23/08/25 20:53", 0.85},
          {"خدمات 500.00", 0.6},
          {"المجموع 575.00", 0.5}}},
        {"an English invoice for a support ticket, billed to a customer",
         {{"INVOICE", 0.95},
          {"Invoice No: 2025-31", 0.9},
          {"Bill to: Kasbah Events", 0.88},
          {"Support ticket 4521 07/02/2025 14:30", 0.8},
          {"Total 1,200.00", 0.5},
          {"Thank you for your visit", 0.2}}},
    };
    // Each holds a near miss: Caisse stands before d'Épargne and not before a number, صندوق has
    // five digits after it where the slip above has a 2, and the ticket number comes with a date,
    // a time and a farewell but below a Bill to line.
    for (const auto& [what, lines] : invoices) {
        const Classification got = StageB::classify(documentOf({lines}), 1);
        EXPECT_EQ(got.kind, "invoice") << what << ": " << got.explanation;
    }
}

TEST(StageBClassify, till_slips_of_every_language_read_as_receipts) {
    // ANGEBOT in the first slip is a special offer, but the same German word heads a quote, and it
    // must not set off the rule for quotes. That slip also lists its labels apart from 5,00 and
    // 3,56, the cash and the change for 1,44. The kiosk has Bar 2,20 against an equal sum and no
    // change. Others show a card in place of cash: girocard, CB, PIN, مدى or VISA. FACTURA
    // SIMPLIFICADA and فاتورة ضريبية مبسطة contain the word for an invoice and still have to give
    // a receipt.
    const std::vector<std::pair<std::string, std::vector<At>>> slips = {
        {"a German till whose amounts stand in a column of their own, advertising its offers",
         {{"PENNY-MARKT GmbH", 0.95},
          {"Bilker Allee 30, 40219 Düsseldorf", 0.92},
          {"UID Nr.: DE202748117", 0.9},
          {"BROETCHEN 0,35 B", 0.7},
          {"H-MILCH 1,09 B", 0.67},
          {"SUMME EUR", 0.6},
          {"1,44", 0.6},
          {"Geg. BAR", 0.57},
          {"Rückgeld BAR EUR", 0.54},
          {"5,00", 0.57},
          {"3,56", 0.54},
          {"Steuer % Netto Steuer Brutto", 0.4},
          {"B= 7,0% 1,35 0,09 1,44", 0.37},
          {"AB MONTAG IM ANGEBOT", 0.1}}},
        {"a German card slip",
         {{"MEDIA MARKT", 0.95},
          {"TV-Hifi-Elektro GmbH Paderborn", 0.92},
          {"Barverkauf", 0.85},
          {"REDMI NOTE 8 PRO 225,00", 0.75},
          {"Datum: 19.05.2020", 0.5},
          {"Uhrzeit: 16:04:18 Uhr", 0.48},
          {"Beleg-Nr. 5323", 0.46},
          {"Kartenzahlung girocard", 0.44},
          {"Betrag EUR 225,00", 0.4},
          {"Bitte Beleg aufbewahren", 0.36},
          {"USt.-ID-Nr. DE 128 589 584", 0.2}}},
        {"a German bakery's slip, numbered, what to pay given in cash with change",
         {{"Bäckerei Huber", 0.95},
          {"Marienplatz 3, 80331 München", 0.92},
          {"Bon-Nr. 4471", 0.88},
          {"Brezel 0,95", 0.7},
          {"Roggenbrot 3,60", 0.67},
          {"Zu zahlen 4,55", 0.6},
          {"Gegeben 10,00", 0.57},
          {"Rückgeld 5,45", 0.54},
          {"MwSt 7% 0,30", 0.5},
          {"04.05.2020 11:03", 0.3}}},
        {"a German kiosk's slip of its sum paid in cash and the VAT in it",
         {{"Kiosk am Markt", 0.95},
          {"Cola 0,5l 2,20", 0.7},
          {"Summe 2,20", 0.6},
          {"Bar 2,20", 0.57},
          {"MwSt 19% 0,35", 0.5},
          {"04.05.2020 11:03", 0.3}}},
        {"a French till slip numbered, paid in cash with change",
         {{"Boulangerie du Marché", 0.95},
          {"3 place du Marché, 44000 Nantes", 0.92},
          {"Ticket n° 0042", 0.88},
          {"Baguette 1,10", 0.7},
          {"TOTAL 1,10", 0.6},
          {"Espèces 2,00", 0.57},
          {"Rendu 0,90", 0.54},
          {"12/03/2025 08:14", 0.3}}},
        {"a French till paid by card",
         {{"MONOPRIX", 0.95},
          {"50 rue de Rennes 75006 Paris", 0.92},
          {"PAIN DE MIE 1,85", 0.7},
          {"LAIT 1,09", 0.67},
          {"TOTAL TTC 2,94", 0.6},
          {"CB SANS CONTACT 2,94", 0.57},
          {"TVA 5,5% 0,15", 0.5},
          {"12/03/2025 18:42", 0.3},
          {"Merci de votre visite", 0.2}}},
        {"a Spanish till titled a simplified invoice",
         {{"Cafetería Sol S.L.", 0.95},
          {"C/ Mayor 5, 28013 Madrid", 0.92},
          {"FACTURA SIMPLIFICADA", 0.88},
          {"2 CAFE CON LECHE 3,60", 0.7},
          {"TOTAL (€) 3,60", 0.6},
          {"Efectivo 5,00", 0.57},
          {"Cambio 1,40", 0.54},
          {"07/02/2025 10:14", 0.3}}},
        {"an Italian till's commercial document",
         {{"Bar Roma", 0.95},
          {"Via Roma 1, 00184 Roma", 0.92},
          {"DOCUMENTO COMMERCIALE", 0.88},
          {"di vendita o prestazione", 0.86},
          {"CAFFE 1,10", 0.7},
          {"CORNETTO 1,20", 0.67},
          {"TOTALE COMPLESSIVO 2,30", 0.6},
          {"Contanti 5,00", 0.55},
          {"Resto 2,70", 0.52},
          {"12-03-2025 08:14", 0.3}}},
        {"a Dutch till paid by debit card",
         {{"Albert Heijn", 0.95},
          {"Damrak 1, 1012 LG Amsterdam", 0.92},
          {"BROOD 2,19", 0.7},
          {"KAAS 4,59", 0.67},
          {"TOTAAL 6,78", 0.6},
          {"BETAALD MET PIN 6,78", 0.57},
          {"07-02-2025 10:14", 0.3},
          {"Bedankt voor uw bezoek", 0.2}}},
        {"an Arabic till titled a simplified tax invoice, paid by debit card",
         {{"مكتبة الواحة", 0.95},
          {"الرياض 12271", 0.92},
          {"فاتورة ضريبية مبسطة", 0.88},
          {"صندوق 2 11:29 07/04/25", 0.85},
          {"دفتر 8.29", 0.7},
          {"المجموع 15.78", 0.6},
          {"مدى 15.78", 0.57},
          {"شكرا لزيارتكم", 0.2}}},
        {"an American till paid by card",
         {{"Walgreens", 0.95},
          {"300 W 3rd Ave, San Mateo, CA 94401", 0.92},
          {"05/24/2022 10:14 AM", 0.88},
          {"RED BULL 6PK 8.49", 0.7},
          {"SUBTOTAL 27.34", 0.6},
          {"TAX 2.19", 0.57},
          {"TOTAL 29.53", 0.54},
          {"VISA 29.53", 0.5},
          {"AUTH CODE 025972", 0.45},
          {"CUSTOMER COPY", 0.3}}},
    };
    // Several of these have no title that names a document, the kiosk and the American till among
    // them, so their kind has to come from the payment, the sums and the time printed.
    for (const auto& [what, lines] : slips) {
        const Classification got = StageB::classify(documentOf({lines}), 1);
        EXPECT_EQ(got.kind, "receipt") << what << ": " << got.explanation;
        EXPECT_EQ(got.decision, Decision::kept) << what;
    }
    // An invoice paid by card at a time of day stays an invoice, and one that
    // names the quote it follows is no quote.
    const Classification paid = StageB::classify(documentOf({{{"Invoice", 0.95},
                                                              {"Invoice number 2025-017", 0.88},
                                                              {"Date: 07/02/2025 14:30", 0.85},
                                                              {"Consulting 1,000.00", 0.5},
                                                              {"Total 1,200.00", 0.4},
                                                              {"Paid by Visa 1,200.00", 0.3}}}),
                                                 1);
    // A card named beside an amount and a time of day occur on the card slips above too. Here they
    // meet an invoice title and an invoice number, and those prevail.
    EXPECT_EQ(paid.kind, "invoice") << paid.explanation;
    // Angebot stands inside a sentence near the foot, under a Rechnung title. A quote's own word
    // at the head, as with Devis at 0.95 in the test for quotes, does turn the verdict.
    const Classification followed =
        StageB::classify(documentOf({{{"Rechnung", 0.95},
                                      {"Rechnungsnummer RE-2025-017", 0.88},
                                      {"Beratung 1.000,00", 0.5},
                                      {"Gesamtbetrag 1.190,00", 0.4},
                                      {"Gemäß unserem Angebot vom 03.01.2025", 0.2}}}),
                         1);
    EXPECT_EQ(followed.kind, "invoice") << followed.explanation;
}

TEST(StageBClassify, other_kinds_in_english_french_and_arabic) {
    // The statement's IBAN and its dated movements go unnamed, as the title and two phrases at the
    // top already fill three places. The credit note names two signs and leaves out its one
    // amount. The payout is told by its title and by a payment provider's name near the head. The
    // contract is given as four pages with only the first written out, and the page count is not
    // among the signs it names.
    expectClassifications({
        {"a French credit note",
         {{{"Avoir n° 12", 0.95}, {"Remboursement 50,00 €", 0.5}}},
         1,
         "credit_note",
         Decision::kept,
         "Looks like a credit note: title 'avoir n° 12', 'avoir' at top."},
        {"a French bank statement",
         {{{"Relevé de compte", 0.95},
           {"IBAN FR76 3000 6000 0112 3456 7890 189", 0.85},
           {"Solde précédent 1 000,00 €", 0.7},
           {"01/03/2024 Virement 200,00 €", 0.6},
           {"05/03/2024 Carte 20,00 €", 0.55}}},
         1,
         "statement",
         Decision::kept,
         "Looks like a statement: title 'releve de compte', 'releve de compte' at top, 'solde "
         "precedent' at top."},
        {"an English payout",
         {{{"Payout", 0.95}, {"Stripe", 0.9}, {"Gross 1,000.00 USD", 0.5}}},
         1,
         "payout",
         Decision::kept,
         "Looks like a payout: title 'payout', 'payout' at top, 'stripe' at top."},
        {"an Arabic contract of several pages",
         {{{"عقد عمل", 0.95}, {"signature", 0.1}}},
         4,
         "contract",
         Decision::kept,
         "Looks like a contract: title 'عقد عمل', 'عقد' at top, 'signature'."},
    });
}

TEST(StageBClassify, quotes_and_delivery_notes_are_singled_out_whatever_the_scores) {
    // Invoice at 0.95 is enough for a kept invoice elsewhere, yet the Delivery note below it
    // overrules it here. The result is kept but unsure, with the kind unknown, however strong the
    // other signs are. The explanation counts the amounts: 1 takes the singular, 0 and 2 the
    // plural.
    expectClassifications({
        {"a French quote",
         {{{"Devis", 0.95}, {"Facture à réception", 0.5}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure: it looks like a quote or delivery note, not an invoice (0 amounts)."},
        {"an English delivery note with one amount",
         {{{"Invoice", 0.95}, {"Delivery note", 0.9}, {"Total 10.00 EUR", 0.5}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure: it looks like a quote or delivery note, not an invoice (1 amount)."},
        {"an Arabic quote",
         {{{"عرض سعر", 0.95}, {"المجموع 300.00 MAD", 0.5}, {"10.00 MAD", 0.4}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure: it looks like a quote or delivery note, not an invoice (2 amounts)."},
    });
}

TEST(StageBClassify, words_count_only_where_no_letter_touches_them) {
    // All three lines stand at 0.3, in the body, so their place makes no difference between them.
    // A letter after the word (invoiced) or before it (reinvoice) voids it, and the verdict is
    // then that of a blank page. A digit does not, so invoice2024 gives the same explanation as
    // the plain word.
    expectClassifications({
        {"invoiced",
         {{{"we invoiced you", 0.3}}},
         1,
         "unknown",
         Decision::ignored,
         "No sign of an invoice, receipt, statement or contract."},
        {"reinvoice",
         {{{"reinvoice later", 0.3}}},
         1,
         "unknown",
         Decision::ignored,
         "No sign of an invoice, receipt, statement or contract."},
        {"a digit may touch",
         {{{"invoice2024", 0.3}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure what this is; closest is an invoice ('invoice')."},
    });
}

TEST(StageBClassify, top_and_title_lines_lie_strictly_above_their_share_of_the_page) {
    // The heights come in pairs, one at a limit and one just past it: a centre at 660 points is
    // body and 661 is top, 800 is no title yet and 801 is one. Passing from body to top changes
    // only the wording here, while becoming a title turns kept but unsure into kept. Height alone
    // does not make a title: the nine-word line at 0.95 is too long for one, though it still
    // counts as top.
    expectClassifications({
        {"centre at two thirds is body",
         {{{"Invoice to the customer below", 0.66}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure what this is; closest is an invoice ('invoice')."},
        {"centre just above is top",
         {{{"Invoice to the customer below", 0.661}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure what this is; closest is an invoice ('invoice' at top)."},
        {"a short line at four fifths is no title",
         {{{"Invoice", 0.8}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure what this is; closest is an invoice ('invoice' at top)."},
        {"a short line just above is a title",
         {{{"Invoice", 0.801}}},
         1,
         "invoice",
         Decision::kept,
         "Looks like an invoice: title 'invoice', 'invoice' at top."},
        {"a long line at the top is no title",
         {{{"This is the invoice for your order of March", 0.95}}},
         1,
         "unknown",
         Decision::keptUnsure,
         "Not sure what this is; closest is an invoice ('invoice' at top)."},
    });
}

TEST(StageBClassify, only_the_first_page_is_read) {
    // The second page would be a kept invoice if it came first. The empty first page decides
    // instead, and the text is the one for a page without signs, not the one for a document
    // without pages.
    expectClassifications({
        {"an invoice on the second page",
         {{}, {{"Invoice", 0.95}, {"Total 9.00 EUR", 0.5}}},
         2,
         "unknown",
         Decision::ignored,
         "No sign of an invoice, receipt, statement or contract."},
    });
}

TEST(ClassificationDecision, raw_values_are_the_stored_texts) {
    // Written out as a literal because this exact text is what gets stored: renaming the
    // enumerator must not change it, or stored values would no longer read back.
    EXPECT_EQ(toRaw(Decision::keptUnsure), "kept_unsure");
    // Goes through allCases, so any decision listed there whose text does not read back to itself
    // fails here.
    for (Decision decision : allCases<Decision>()) {
        EXPECT_EQ(fromRaw<Decision>(toRaw(decision)), decision);
    }
    // The enumerator's own spelling is not accepted, and an unknown text gives an empty optional
    // rather than some default decision.
    EXPECT_FALSE(fromRaw<Decision>("keptUnsure").has_value());
}

} // namespace classification_test
} // namespace rz
