#include "extract/DocumentNumbers.h"

#include "LineFixtures.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace document_numbers_test {

using fixtures::exLine;
using fixtures::stacked;
using Texts = std::vector<std::string>;

Texts numbers(const std::vector<ExLine>& lines, const std::vector<TaxID>& taxIDs = {},
              const std::vector<std::string>& ibans = {}) {
    Texts out;
    for (const FieldValue& found : Extractor::docNumberCandidates(lines, taxIDs, ibans)) {
        std::ostringstream summary;
        summary << found.text << "@" << found.confidence;
        out.push_back(summary.str());
    }
    return out;
}

TEST(DocumentNumbers, a_label_and_its_number_on_one_line) {
    const struct {
        std::string line;
        Texts expected;
    } cases[] = {
        {"Invoice No: INV-24-042", {"INV-24-042@0.94"}},
        {"Facture n° F24/118.", {"F24/118@0.94"}},
        {"FACTURE N° 2025-0012", {"2025-0012@0.94"}},
        {"Rechnung Nr. 2024-0815", {"2024-0815@0.94"}},
        {"Receipt # R-88812", {"R-88812@0.94"}},
        {"Reçu n° 4471", {"4471@0.94"}},
        {"Bill No: INV/2025/2877", {"INV/2025/2877@0.94"}},
        {"Cash Memo No. 5583", {"5583@0.94"}},
        {"Bill No: . 5583/2025", {"5583/2025@0.94"}},
        {"Invoice No: . 5583/2025", {"5583/2025@0.94"}},
        {"فاتورة رقم 2024-77", {"2024-77@0.94"}},
        // The whole label, longest first, in every language read.
        {"Rechnungsnummer RE-2024-117", {"RE-2024-117@0.94"}},
        {"Rechnungs-Nr.: 2025-0042", {"2025-0042@0.94"}},
        {"Numéro de facture : F-2025-0142", {"F-2025-0142@0.94"}},
        {"N° d'avoir : AV-2025-011", {"AV-2025-011@0.94"}},
        {"Avoir n° 2025/118", {"2025/118@0.94"}},
        {"Ticket n° 48213", {"48213@0.94"}},
        {"Receipt 0042-7781", {"0042-7781@0.94"}},
        {"Beleg-Nr. 88412", {"88412@0.94"}},
        {"Gutschriftsnummer GS-2025-3", {"GS-2025-3@0.94"}},
        {"Factuurnummer: 2025-0318", {"2025-0318@0.94"}},
        {"Creditnota nr. CN-204", {"CN-204@0.94"}},
        {"Número de factura: A-00412", {"A-00412@0.94"}},
        {"Factura n.º 2025/0031", {"2025/0031@0.94"}},
        {"Numero fattura: FT2025-0007", {"FT2025-0007@0.94"}},
        {"Scontrino n. 1187", {"1187@0.94"}},
        {"رقم الإيصال: 77812", {"77812@0.94"}},
        {"Credit note no: CN-88", {"CN-88@0.94"}},
        {"Contrat n° C-778", {"C-778@0.92"}},
        {"Contract number: K/2025/3", {"K/2025/3@0.92"}},
        {"N° de commande CMD-5512", {"CMD-5512@0.84"}},
        {"Ref. AB-771", {"AB-771@0.84"}},
        {"Document No. D-100", {"D-100@0.84"}},
        // Written with an accent the generic label is no label.
        {"Réf. AB-771", {}},
        {"N° TVA FR40303265045", {}},
        // Generic labels that belong to another identifier.
        {"VAT No. 447", {}},
        {"Customer # 452", {}},
        {"IBAN # 7788", {}},
        {"Client n° 4521", {}},
        // Dates, amounts, words and short numbers are no document numbers.
        {"No. 12/03/24", {}},
        {"No. 2025-03-12", {}},
        {"#12.50", {}},
        {"Ref. ABC", {}},
        {"No. 12", {}},
        // Trailing marks are trimmed before the length is judged.
        {"Ref. 12--", {}},
        {"Invoice INV-7 and Ref. Q-9981", {"INV-7@0.94", "Q-9981@0.84"}},
        // A speck a scan reads as a lone mark between the label and its number.
        {"Numéro de facture: - 2025/866", {"2025/866@0.94"}},
        {"Numero fattura: * 2025/7174", {"2025/7174@0.94"}},
        {"Rechnungsnummer: | RE-2025-118", {"RE-2025-118@0.94"}},
        {"Invoice No. _ INV-3312", {"INV-3312@0.94"}},
        {"Factuurnummer: \u201C 2025-0318", {"2025-0318@0.94"}},
        // Two specks, a sign or a fragment of letters a scan read there.
        {"Número de factura: © . 2025/6691", {"2025/6691@0.94"}},
        {"Numero fattura: st 2025/7174", {"2025/7174@0.94"}},
        {"Invoice No. i . INV-3312", {"INV-3312@0.94"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(stacked({c.line})), c.expected) << c.line;
    }
}

TEST(DocumentNumbers, payment_and_registration_numbers_are_refused_and_bookings_come_last) {
    const struct {
        std::string line;
        Texts expected;
    } cases[] = {
        // A payment's, a mandate's or a creditor's reference.
        {"Payment reference: SCONL0303006280999", {}},
        {"Mandate reference: MR-2024-0012", {}},
        {"Zahlungsreferenz Nr. 44781200", {}},
        {"Référence de paiement n° RP-77120", {}},
        // A company's registration or tax number on a till receipt.
        {"Co. Reg. No.: 795225-A", {}},
        {"(Co. No. 113825-W)", {}},
        {"GST Reg. No. 001348681728", {}},
        {"GST No.: 000115154944", {}},
        {"(GST ID No. : 001459154176)", {}},
        {"Tax ID No. 12-3456789", {}},
        // A telephone's or a fax's number.
        {"Tel No. 03-4162-2318", {}},
        {"Tel No.: 603-7722 1933", {}},
        {"Fax No. 03-7859 0864", {}},
        {"Tél. n° 0142685300", {}},
        {"Hotel No. 4471-2210", {"4471-2210@0.84"}},
        // An item's size after its code.
        {"S/S COLANDER RH-008# 24.5CM", {}},
        {"No. 250ML", {}},
        {"No. 5521L", {"5521L@0.84"}},
        // A house number in the address.
        {"NO. 31G&33G, JALAN SETIA INDAH X", {}},
        // A number that looks like a postcode makes no address of its line.
        {"No. QS-88213", {"QS-88213@0.84"}},
        // A booking's or an order's number, when nothing better is labelled.
        {"Booking ID: 4471-2210", {"4471-2210@0.7"}},
        {"Booking number 88120533", {"88120533@0.7"}},
        {"Order ID 112-5532871", {"112-5532871@0.7"}},
        {"Bestellnummer: 2025-88", {"2025-88@0.7"}},
        // The receipt's own number stays as strong as before.
        {"Receipt#: CS00084670", {"CS00084670@0.94"}},
        {"Invoice No: VF1005193039 Payment reference: SCONL0303006280999", {"VF1005193039@0.94"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(stacked({c.line})), c.expected) << c.line;
    }
    // A booking number under its label.
    const std::vector<ExLine> lines{exLine("Booking ID", Box{40, 700, 60, 12}, 0, 0),
                                    exLine("5520918374", Box{40, 684, 60, 12}, 0, 1)};
    EXPECT_EQ(numbers(lines), Texts{"5520918374@0.7"});
}

TEST(DocumentNumbers, tax_identifiers_and_ibans_are_not_document_numbers) {
    const std::vector<TaxID> taxIDs{{"FR40303265045", "FR"}};
    const std::vector<std::string> ibans{"FR7630006000011234567890189"};
    EXPECT_EQ(numbers(stacked({"Ref. 303265045"}), taxIDs, ibans), Texts{});
    EXPECT_EQ(numbers(stacked({"Ref. 1234567890"}), taxIDs, ibans), Texts{});
    EXPECT_EQ(numbers(stacked({"Ref. 30326504"}), taxIDs, ibans), Texts{"30326504@0.84"});
}

TEST(DocumentNumbers, a_label_ending_its_line_takes_the_nearest_number_beside_or_under_it) {
    const Box label{40, 700, 90, 12};
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Box>> others;
        Texts expected;
        std::string source;
    } cases[] = {
        {"left-aligned under it",
         {{"24-118 issued 3 March", {40, 684, 120, 12}}},
         {"24-118@0.92"},
         "Invoice number: / 24-118 issued 3 March"},
        {"level on its right wins over under it",
         {{"24-118", {40, 684, 36, 12}}, {"A-2024-17", {300, 700, 54, 12}}},
         {"A-2024-17@0.92"},
         "Invoice number: / A-2024-17"},
        {"a first word without a digit is passed over",
         {{"Paid", {300, 700, 24, 12}}, {"24-118", {40, 684, 36, 12}}},
         {"24-118@0.92"},
         "Invoice number: / 24-118"},
        {"too far under", {{"24-118", {40, 660, 36, 12}}}, {}, ""},
        {"under but not left-aligned", {{"24-118", {70, 684, 36, 12}}}, {}, ""},
        {"the nearest number is a tax identifier's tail",
         {{"303265045", {300, 700, 54, 12}}, {"24-118", {40, 684, 36, 12}}},
         {},
         ""},
    };
    const std::vector<TaxID> taxIDs{{"FR40303265045", "FR"}};
    for (const auto& c : cases) {
        std::vector<ExLine> lines{exLine("Invoice number:", label, 0, 0)};
        for (const auto& [text, box] : c.others) {
            lines.push_back(exLine(text, box, 0, static_cast<std::int64_t>(lines.size())));
        }
        const std::vector<FieldValue> found = Extractor::docNumberCandidates(lines, taxIDs, {});
        EXPECT_EQ(numbers(lines, taxIDs), c.expected) << c.what;
        if (!found.empty()) {
            EXPECT_EQ(found[0].source, c.source) << c.what;
            EXPECT_EQ(found[0].name, "doc_number");
        }
    }
}

TEST(DocumentNumbers, a_right_to_left_label_takes_the_number_on_its_left) {
    // "فاتورة رقم" (invoice number) at the right margin, its number to its left.
    const std::vector<ExLine> lines{
        exLine("\u0641\u0627\u062A\u0648\u0631\u0629 \u0631\u0642\u0645", {505, 700, 50, 12}, 0, 0),
        exLine("2025-9429", {395, 700, 54, 12}, 0, 1),
        exLine("\u0627\u0644\u0639\u0645\u064A\u0644", {600, 700, 20, 12}, 0, 2)};
    EXPECT_EQ(numbers(lines, {}), Texts{"2025-9429@0.92"});
    // Under it, aligned on the right edge.
    const std::vector<ExLine> under{
        exLine("\u0641\u0627\u062A\u0648\u0631\u0629 \u0631\u0642\u0645", {505, 700, 50, 12}, 0, 0),
        exLine("2025-9429", {501, 684, 54, 12}, 0, 1)};
    EXPECT_EQ(numbers(under, {}), Texts{"2025-9429@0.92"});
}

TEST(DocumentNumbers, both_layouts_report_in_order_with_their_boxes) {
    const std::vector<ExLine> lines = stacked({"Facture n°", "F-2024-1", "Facture n° F-2024-1"});
    const std::vector<FieldValue> found = Extractor::docNumberCandidates(lines, {}, {});
    ASSERT_EQ(found.size(), 2u);
    // Beside or under a lone label first, with the whole neighbouring line's box.
    EXPECT_EQ(found[0].text, "F-2024-1");
    EXPECT_EQ(found[0].confidence, 0.92);
    EXPECT_EQ(found[0].bbox, lines[1].bbox);
    EXPECT_EQ(found[0].source, "Facture n° / F-2024-1");
    // Then after a label on the same line, with the box of the number alone.
    EXPECT_EQ(found[1].text, "F-2024-1");
    EXPECT_EQ(found[1].confidence, 0.94);
    EXPECT_EQ(found[1].page, 0);
    EXPECT_EQ(found[1].bbox, lines[2].wordRanges[2].box);
    EXPECT_EQ(found[1].source, "Facture n° F-2024-1");
}

TEST(DocumentNumbers, numbers_printed_in_groups_or_cut_after_a_hyphen_are_read_whole) {
    const struct {
        std::vector<std::string> lines;
        Texts expected;
    } cases[] = {
        // Spaced groups go on to the last group that is no date or amount.
        {{"Facture N° 2505 4471 0093 du 06/06/2025"}, {"2505 4471 0093@0.94"}},
        {{"Rechnungsnummer 2511 6365 7362 vom 08.01.2025"}, {"2511 6365 7362@0.94"}},
        {{"رقم الفاتورة: 2506 0035 1574"}, {"2506 0035 1574@0.94"}},
        {{"Invoice No. 1234 06/06/2025"}, {"1234@0.94"}},
        {{"Receipt no. 4471 12:30"}, {"4471@0.94"}},
        {{"Invoice No. 4471 120.00"}, {"4471@0.94"}},
        // A segment after a hyphen, on the same line or wrapped under it.
        {{"Factuurnummer: EH-6723926- 2508"}, {"EH-6723926-2508@0.94"}},
        {{"Factura n.º EH-3592482-", "2502"}, {"EH-3592482-2502@0.94"}},
        {{"Factura n.º EH-3592482-", "Fecha: 12/02/2025"}, {"EH-3592482@0.94"}},
        // The ring of "n.º" read as a figure is no number.
        {{"Factura n.2 FA2025-0481"}, {"FA2025-0481@0.94"}},
        {{"Presupuesto n.? PR-2025-6602"}, {"PR-2025-6602@0.9"}},
        {{"Factura n:2 EH-5525867-2511 de 04/11/2025"}, {"EH-5525867-2511@0.94"}},
        {{"Pu: A : Factura n.* F2025-0481"}, {"F2025-0481@0.94"}},
        {{"Rectificativa n.? R-2025-3215", "Rectifica la factura F-2025-9502"},
         {"R-2025-3215@0.9", "F-2025-9502@0.8"}},
        // A label ending its line with a grouped number under it.
        {{"N° facture", "2502 8377 4412"},
         {
             "2502 8377 4412@0.92",
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(stacked(c.lines)), c.expected) << c.lines.front();
    }
}

TEST(DocumentNumbers, a_label_with_its_ring_misread_still_ends_its_line) {
    // A recognised row cut at its wide gap: the label, then its number.
    const std::vector<ExLine> lines{exLine("Factura n.2", {436, 700, 66, 11}, 0, 0),
                                    exLine("EH-3592482-", {540, 700, 66, 11}, 0, 1),
                                    exLine("2502", {540, 689, 24, 11}, 0, 2)};
    EXPECT_EQ(numbers(lines), Texts{"EH-3592482-2502@0.92"});
}

TEST(DocumentNumbers, a_label_ending_in_a_speck_still_ends_its_line) {
    const struct {
        const char* label;
        Texts expected;
    } cases[] = {
        {"Numero fattura: *", {"2025/7174@0.92"}},
        // Specks read as letters after the colon.
        {"Numero fattura: St", {"2025/7174@0.92"}},
        {"Bill No: .", {"2025/7174@0.92"}},
        {"Invoice No: , ©", {"2025/7174@0.92"}},
        // A word after a bare title is no speck: its line labels no number.
        {"Invoice to", {}},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines{exLine(c.label, {60, 700, 90, 11}, 0, 0),
                                        exLine("2025/7174", {160, 700, 50, 11}, 0, 1)};
        EXPECT_EQ(numbers(lines), c.expected) << c.label;
    }
}

TEST(DocumentNumbers, the_date_beside_a_label_is_passed_over_for_the_number_under_it) {
    const std::vector<ExLine> lines{exLine("FACTURE Facture N°", {40, 730, 160, 14}, 0, 0),
                                    exLine("07/05/2025", {500, 730, 55, 11}, 0, 1),
                                    exLine("2505 0074 8695", {40, 712, 80, 11}, 0, 2)};
    EXPECT_EQ(numbers(lines), Texts{"2505 0074 8695@0.92"});
}

TEST(DocumentNumbers, quotes_delivery_notes_and_corrective_invoices_have_their_labels) {
    const struct {
        std::vector<std::string> lines;
        Texts expected;
    } cases[] = {
        {{"Devis n° DV-2025-0142"}, {"DV-2025-0142@0.9"}},
        {{"Bon de livraison n° BL-2025-00412"}, {"BL-2025-00412@0.9"}},
        {{"Quote No: QT-2025-1107"}, {"QT-2025-1107@0.9"}},
        {{"Delivery note no. DN-04412"}, {"DN-04412@0.9"}},
        {{"Angebot Nr. AN-2025-8850"}, {"AN-2025-8850@0.9"}},
        {{"Lieferschein-Nr. LS-04703"}, {"LS-04703@0.9"}},
        {{"Offertenummer: OF-2025-6920"}, {"OF-2025-6920@0.9"}},
        {{"Pakbonnummer: PB-09080"}, {"PB-09080@0.9"}},
        {{"Presupuesto n.º PR-2025-6602"}, {"PR-2025-6602@0.9"}},
        {{"Albarán n.º AL-04513"}, {"AL-04513@0.9"}},
        {{"Preventivo n. PV-2025-0043"}, {"PV-2025-0043@0.9"}},
        {{"DDT n. DDT-07187"}, {"DDT-07187@0.9"}},
        {{"عرض سعر رقم QT-2025-0303"}, {"QT-2025-0303@0.9"}},
        // An invoice's own number outranks the delivery note it cites.
        {{"Facture n° F-2025-0012", "Bon de livraison n° BL-25-06-0042"},
         {"F-2025-0012@0.94", "BL-25-06-0042@0.9"}},
        // A corrective invoice's number outranks the invoice it corrects.
        {{"Rectificativa n.º R-2025-3215", "Rectifica la factura F-2025-9502"},
         {"R-2025-3215@0.9", "F-2025-9502@0.8"}},
        {{"Avoir n° AV-2025-0031", "Réf. facture : F-2025-0099"},
         {"AV-2025-0031@0.94", "F-2025-0099@0.8"}},
        // A company's registration number is no document number.
        {{"Kestrel Supplies Ltd - Registered in England and Wales No. 08812345"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbers(stacked(c.lines)), c.expected) << c.lines.front();
    }
}

} // namespace document_numbers_test
} // namespace rz
