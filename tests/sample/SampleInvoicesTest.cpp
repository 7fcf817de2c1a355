/*
 * Checks the generated sample invoices and e-invoices by searching the produced bytes for exact
 * fragments. The PDF cases go through contentOf, which cuts the page's content stream out of the
 * raw file, so fonts, positions and escapes are compared as the operators that draw them. The XML
 * cases search the whole document as text. No parser stands in between, so a change of
 * indentation, number format or element order within a fragment fails a case even where a reader
 * would see the same invoice.
 */
#include "sample/SampleInvoices.h"

#include "sample/SyntheticEInvoices.h"

#include <gtest/gtest.h>
#include <string>

namespace rz {
namespace sample_invoices_test {

std::string textOf(const SyntheticOriginals::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Returns what lies between "stream" and "endstream" of PDF object 5. This works only while the
// page content is written as object 5 and is not compressed.
std::string contentOf(const SyntheticOriginals::Bytes& pdf) {
    const std::string text = textOf(pdf);
    // The newline in front keeps "15 0 obj" from matching as object 5.
    const std::size_t object = text.find("\n5 0 obj\n");
    // The 7 is the length of "stream\n". Searching from the object onward skips the streams of
    // objects written before it.
    const std::size_t start = text.find("stream\n", object) + 7;
    return text.substr(start, text.find("\nendstream", start) - start);
}

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// VAT is 19 % of the net, rounded to cents: 72.00 gives 13.68 and a total of 85.68. The late fee
// adds 5.00 to the net before VAT, so 77.00 gives 14.63 and 91.63.
TEST(SampleInvoices, the_hosting_invoice_adds_up_for_every_month_and_late_fee) {
    struct Case {
        int month;
        bool lateFee;
        std::string title;
        std::string number;
        std::string date;
        std::string due;
        std::string storage;
        std::string net;
        std::string vat;
        std::string total;
    };
    // Storage is the part that changes with the month; the rest of the net stays at 16.89, as in
    // 68.67 - 51.78 and 72.74 - 55.85. The due date is 14 days after the invoice date, and
    // December checks that it crosses into the next year.
    const std::vector<Case> cases = {
        {10, false, "Invoice", "R0012345678", "21.10.2026", "04.11.2026", "55.11", "72.00", "13.68",
         "85.68"},
        {10, true, "Payment reminder", "R0012345678", "21.10.2026", "04.11.2026", "55.11", "77.00",
         "14.63", "91.63"},
        {1, false, "Invoice", "R0012345601", "21.01.2026", "04.02.2026", "51.78", "68.67", "13.05",
         "81.72"},
        {12, false, "Invoice", "R0012345612", "21.12.2026", "04.01.2027", "55.85", "72.74", "13.82",
         "86.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        const std::string content = contentOf(SampleInvoices::hosting(c.month, c.lateFee));
        EXPECT_TRUE(has(content, "BT /F1 14.0 Tf 400.0 700.0 Td (" + c.title + ") Tj ET\n"));
        EXPECT_TRUE(has(content, "(Invoice no.: " + c.number + ")"));
        EXPECT_TRUE(has(content, "(Date: " + c.date + ")"));
        EXPECT_TRUE(has(content, "(Due date: " + c.due + ")"));
        // The doubled backslash makes the test look for the four characters \200 in the stream,
        // the octal escape of the euro sign in WinAnsi encoding, not for a single byte.
        EXPECT_TRUE(
            has(content, "BT /F1 10.0 Tf 494.0 552.0 Td (\\200 " + c.storage + ") Tj ET\n"));
        EXPECT_TRUE(has(content, "BT /F1 10.0 Tf 494.0 500.0 Td (\\200 " + c.net + ") Tj ET\n"));
        EXPECT_TRUE(has(content, "BT /F1 10.0 Tf 494.0 484.0 Td (\\200 " + c.vat + ") Tj ET\n"));
        EXPECT_TRUE(has(content, "BT /F1 12.0 Tf 490.0 466.0 Td (\\200 " + c.total + ") Tj ET\n"));
        // Compares both ways: the fee line must be there with the fee and absent without it.
        EXPECT_EQ(has(content, "(Late payment fee)"), c.lateFee);
    }
    // Compares whole files, so two runs must also give identical bytes.
    EXPECT_EQ(SampleInvoices::hostingOctober(), SampleInvoices::hosting(10, false));
}

// Characters outside ASCII must be written as one octal escape per WinAnsi byte, such as \351 for
// é. UTF-8 bytes passed through would show as two wrong characters each.
TEST(SampleInvoices, accented_texts_and_signs_come_out_as_octal_escapes) {
    EXPECT_TRUE(
        has(contentOf(SampleInvoices::mobileBillOctober()), "(FACTURE N\\260 F-2026-10-1207)"));
    EXPECT_TRUE(has(contentOf(SampleInvoices::quote()), "(DEVIS N\\260 Q-2026-07)"));
    const std::string statement = contentOf(SampleInvoices::bankStatement());
    EXPECT_TRUE(has(statement, "(Relev\\351 de compte)"));
    EXPECT_TRUE(has(statement, "(P\\351riode du 01/09/2026 au 30/09/2026)"));
    EXPECT_TRUE(has(statement, "(05/09/2026  Virement re\\347u Northwind)"));
    EXPECT_TRUE(has(statement, "(12/09/2026  Pr\\351l\\350vement "));
    EXPECT_TRUE(has(contentOf(SampleInvoices::hostingOctober()), " \\267 "));
    // The whole stream is compared here: TL sets the line step to 18 and each T* moves down by it,
    // the last line included.
    EXPECT_EQ(contentOf(SampleInvoices::newsletter()),
              "BT /F1 12 Tf 56 780 Td 18 TL (Your weekly digest) Tj T* (12 pages were updated in "
              "the Stone Bay "
              "workspace this week.) Tj T* (Read the highlights on our blog and join next week's "
              "webinar.) Tj T* "
              "(You can change your email settings anytime.) Tj T* ET");
}

// Builds both profiles from the same arguments, so a difference comes from the profile flag alone.
TEST(SyntheticEInvoices, the_minimum_cii_keeps_only_the_parties_and_the_totals) {
    const std::string full = textOf(SyntheticEInvoices::cii(false, "AN-1", "1200.00", "380"));
    const std::string minimum = textOf(SyntheticEInvoices::cii(true, "AN-1", "1200.00", "380"));
    for (const std::string piece :
         {"<ram:IncludedSupplyChainTradeLineItem>", "<ram:ApplicableTradeTax>",
          "<ram:BillingSpecifiedPeriod>", "<ram:SpecifiedTradePaymentTerms>"}) {
        EXPECT_TRUE(has(full, piece)) << piece;
        EXPECT_FALSE(has(minimum, piece)) << piece;
    }
    // Both profiles must agree on the sums: 1000.00 plus 200.00 tax gives the 1200.00 passed in.
    for (const std::string piece :
         {"<ram:Name>Atelier Nord SAS</ram:Name>", "<ram:Name>Stone Bay SARL</ram:Name>",
          "<ram:TaxBasisTotalAmount>1000.00</ram:TaxBasisTotalAmount>",
          "<ram:TaxTotalAmount currencyID=\"EUR\">200.00</ram:TaxTotalAmount>",
          "<ram:GrandTotalAmount>1200.00</ram:GrandTotalAmount>",
          "<ram:DuePayableAmount>1200.00</ram:DuePayableAmount>",
          "    <ram:ApplicableHeaderTradeDelivery/>\n"}) {
        EXPECT_TRUE(has(full, piece)) << piece;
        EXPECT_TRUE(has(minimum, piece)) << piece;
    }
    EXPECT_TRUE(has(minimum, "<ram:ID>urn:factur-x.eu:1p0:minimum</ram:ID>"));
    EXPECT_TRUE(has(full, "<ram:ID>urn:cen.eu:en16931:2017</ram:ID>"));
    EXPECT_TRUE(
        has(full, "      <ram:BilledQuantity unitCode=\"DAY\">2.0000</ram:BilledQuantity>\n"));
}

// The amount is text that is placed as given, which is why a value that is no number can be used
// to check escaping there.
TEST(SyntheticEInvoices, cii_values_are_escaped_as_text) {
    const std::string xml = textOf(SyntheticEInvoices::cii(true, "A&B<1>", "1 200 & more", "381"));
    EXPECT_TRUE(has(xml, "<ram:ID>A&amp;B&lt;1&gt;</ram:ID>"));
    EXPECT_TRUE(has(xml, "<ram:TypeCode>381</ram:TypeCode>"));
    EXPECT_TRUE(has(xml, "<ram:GrandTotalAmount>1 200 &amp; more</ram:GrandTotalAmount>"));
}

// The credit note takes back one of the five invoiced units: 595.00 / 5 = 119.00.
TEST(SyntheticEInvoices, the_ubl_credit_note_has_no_due_date_and_credits_positive_amounts) {
    const std::string invoice = textOf(SyntheticEInvoices::ubl(false));
    const std::string credit = textOf(SyntheticEInvoices::ubl(true));
    EXPECT_TRUE(has(invoice,
                    "\n<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\""));
    EXPECT_TRUE(has(invoice, "  <cbc:DueDate>2026-11-19</cbc:DueDate>\n"));
    EXPECT_TRUE(has(invoice, "<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>"));
    EXPECT_TRUE(has(invoice, "<cbc:InvoicedQuantity unitCode=\"C62\">5</cbc:InvoicedQuantity>"));
    EXPECT_TRUE(has(invoice, "<cbc:PayableAmount currencyID=\"EUR\">595.00</cbc:PayableAmount>"));
    EXPECT_TRUE(
        has(credit,
            "\n<CreditNote xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2\""));
    // The bare name matches an opening or closing tag under whatever prefix.
    EXPECT_FALSE(has(credit, "DueDate"));
    EXPECT_TRUE(has(credit, "<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>"));
    EXPECT_TRUE(
        has(credit, "    <cbc:CreditedQuantity unitCode=\"C62\">1</cbc:CreditedQuantity>\n"));
    EXPECT_TRUE(
        has(credit, "<cbc:TaxInclusiveAmount currencyID=\"EUR\">119.00</cbc:TaxInclusiveAmount>"));
    EXPECT_TRUE(has(credit, "  <cac:CreditNoteLine>\n"));
    // An element whose text starts with a minus sign would contain ">-". The document type already
    // says that the amounts are credited.
    EXPECT_FALSE(has(credit, ">-"));
    EXPECT_TRUE(credit.ends_with("</CreditNote>\n"));
}

} // namespace sample_invoices_test
} // namespace rz
