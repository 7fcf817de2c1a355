#include "Bytes.h"
#include "extract/EInvoiceXML.h"

#include <gtest/gtest.h>

namespace rz {
namespace u_b_l_reader_test {

using test::bytesOf;

constexpr std::string_view ublNamespaces =
    R"(xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2" )"
    R"(xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2")";

std::string ubl(std::string_view content, std::string_view root = "Invoice") {
    return "<?xml version=\"1.0\"?>\n<" + std::string(root) +
           " xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:" + std::string(root) + "-2\" " +
           std::string(ublNamespaces) + ">" + std::string(content) + "</" + std::string(root) + ">";
}

EInvoice read(std::string_view xml) {
    auto invoice = EInvoiceXML::parse(bytesOf(xml));
    EXPECT_TRUE(invoice) << xml;
    return invoice.value_or(EInvoice{});
}

Decimal number(std::string_view text) {
    return Decimal::fromText(text).value();
}

const std::string fullUbl = ubl(R"(
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0</cbc:CustomizationID>
  <cbc:ID>UBL-77</cbc:ID>
  <cbc:IssueDate>2024-05-02</cbc:IssueDate>
  <cbc:DueDate>soon</cbc:DueDate>
  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>
  <cbc:DocumentCurrencyCode>sek</cbc:DocumentCurrencyCode>
  <cac:InvoicePeriod><cbc:StartDate>2024-04-01</cbc:StartDate><cbc:EndDate>2024-04-30</cbc:EndDate></cac:InvoicePeriod>
  <cac:AccountingSupplierParty><cac:Party>
    <cac:PartyName><cbc:Name>Trading Name</cbc:Name></cac:PartyName>
    <cac:PartyTaxScheme><cbc:CompanyID>TAX-1</cbc:CompanyID><cac:TaxScheme><cbc:ID>TAX</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>
    <cac:PartyTaxScheme><cbc:CompanyID>SE556677889901</cbc:CompanyID><cac:TaxScheme><cbc:ID>vat</cbc:ID></cac:TaxScheme></cac:PartyTaxScheme>
    <cac:PartyLegalEntity><cbc:RegistrationName>Leverantör AB</cbc:RegistrationName></cac:PartyLegalEntity>
  </cac:Party></cac:AccountingSupplierParty>
  <cac:AccountingCustomerParty><cac:Party>
    <cac:PartyName><cbc:Name>Buyer Ltd</cbc:Name></cac:PartyName>
  </cac:Party></cac:AccountingCustomerParty>
  <cac:PaymentMeans><cbc:PaymentMeansCode>30</cbc:PaymentMeansCode><cbc:PaymentDueDate>later</cbc:PaymentDueDate></cac:PaymentMeans>
  <cac:PaymentMeans><cbc:PaymentDueDate>2024-06-01</cbc:PaymentDueDate>
    <cac:PayeeFinancialAccount><cbc:ID>SE45 5000 0000 0583 9825 7466</cbc:ID></cac:PayeeFinancialAccount></cac:PaymentMeans>
  <cac:PaymentTerms><cbc:Note>30 days net</cbc:Note><cbc:Note>second</cbc:Note></cac:PaymentTerms>
  <cac:TaxTotal>
    <cbc:TaxAmount currencyID="EUR">9.99</cbc:TaxAmount>
    <cac:TaxSubtotal><cac:TaxCategory><cbc:Percent>19</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>
  </cac:TaxTotal>
  <cac:TaxTotal>
    <cbc:TaxAmount currencyID="SEK">31.25</cbc:TaxAmount>
    <cac:TaxSubtotal><cac:TaxCategory><cbc:Percent>25.00</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>
    <cac:TaxSubtotal><cac:TaxCategory><cbc:ID>E</cbc:ID></cac:TaxCategory></cac:TaxSubtotal>
    <cac:TaxSubtotal><cac:TaxCategory><cbc:Percent>0</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>
  </cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:LineExtensionAmount currencyID="SEK">125.00</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount currencyID="SEK">125.00</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="SEK">156.25</cbc:TaxInclusiveAmount>
    <cbc:PrepaidAmount currencyID="SEK">6.25</cbc:PrepaidAmount>
    <cbc:PayableAmount currencyID="SEK">150.00</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
  <cac:CreditNoteLine>
    <cbc:CreditedQuantity>1</cbc:CreditedQuantity>
    <cac:Item><cbc:Name>Credited</cbc:Name></cac:Item>
  </cac:CreditNoteLine>
  <cac:InvoiceLine>
    <cbc:InvoicedQuantity unitCode="C62">5.0</cbc:InvoicedQuantity>
    <cbc:LineExtensionAmount currencyID="SEK">125.00</cbc:LineExtensionAmount>
    <cac:Item><cbc:Description>Paper, A4</cbc:Description>
      <cac:ClassifiedTaxCategory><cbc:Percent>25</cbc:Percent></cac:ClassifiedTaxCategory></cac:Item>
    <cac:Price><cbc:PriceAmount currencyID="SEK">25</cbc:PriceAmount></cac:Price>
  </cac:InvoiceLine>
  <cac:InvoiceLine><cbc:InvoicedQuantity>1</cbc:InvoicedQuantity></cac:InvoiceLine>
)");

TEST(UBLReaderTest, reads_every_field_of_a_full_invoice) {
    EInvoice expected;
    expected.syntax = EInvoice::Syntax::ubl;
    expected.profile = "PEPPOL";
    expected.typeCode = "380";
    expected.kind = "invoice";
    expected.number = "UBL-77";
    expected.issueDate = LocalDate::make(2024, 5, 2);
    expected.dueDate = LocalDate::make(2024, 6, 1);
    expected.currency = "SEK";
    expected.sellerName = "Leverantör AB";
    expected.sellerVATNumber = "SE556677889901";
    expected.buyerName = "Buyer Ltd";
    expected.net = number("125");
    expected.vat = number("31.25");
    expected.total = number("156.25");
    expected.amountDue = number("150");
    expected.rates = {"25", "0"};
    expected.periodFrom = LocalDate::make(2024, 4, 1);
    expected.periodTo = LocalDate::make(2024, 4, 30);
    expected.lines = {
        {"Paper, A4", "5", number("25"), number("125"), "25"},
        {"Credited", "1", std::nullopt, std::nullopt, std::nullopt},
    };
    expected.paymentTerms = "30 days net";
    expected.iban = "SE45 5000 0000 0583 9825 7466";
    EXPECT_EQ(read(fullUbl), expected);
}

TEST(UBLReaderTest, the_document_kind_follows_the_root_and_the_type_code) {
    struct Case {
        std::string_view root;
        std::string content;
        std::string_view kind;
        std::optional<std::string_view> typeCode;
    };
    const Case cases[] = {
        {"CreditNote", "<cbc:CreditNoteTypeCode>380</cbc:CreditNoteTypeCode>", "credit_note",
         "380"},
        {"Invoice", "<cbc:InvoiceTypeCode>381</cbc:InvoiceTypeCode>", "credit_note", "381"},
        {"Invoice", "<cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>", "invoice", "380"},
        // A present but empty invoice type code hides the credit-note code.
        {"Invoice",
         "<cbc:InvoiceTypeCode> </cbc:InvoiceTypeCode>"
         "<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>",
         "invoice", std::nullopt},
        {"Invoice", "<cbc:CreditNoteTypeCode>381</cbc:CreditNoteTypeCode>", "credit_note", "381"},
    };
    for (const Case& c : cases) {
        EInvoice invoice = read(ubl(c.content, c.root));
        EXPECT_EQ(invoice.kind, c.kind) << c.content;
        EXPECT_EQ(invoice.typeCode, c.typeCode) << c.content;
    }
}

TEST(UBLReaderTest, a_credit_note_reports_magnitudes_and_keeps_line_signs) {
    EInvoice credit = read(ubl(R"(
      <cac:TaxTotal><cbc:TaxAmount>-19</cbc:TaxAmount></cac:TaxTotal>
      <cac:LegalMonetaryTotal>
        <cbc:TaxExclusiveAmount>-100</cbc:TaxExclusiveAmount>
        <cbc:TaxInclusiveAmount>-119</cbc:TaxInclusiveAmount>
        <cbc:PayableAmount>-119</cbc:PayableAmount>
      </cac:LegalMonetaryTotal>
      <cac:CreditNoteLine><cbc:LineExtensionAmount>-100</cbc:LineExtensionAmount>
        <cac:Item><cbc:Name>Return</cbc:Name></cac:Item></cac:CreditNoteLine>)",
                               "CreditNote"));
    EXPECT_EQ(credit.kind, "credit_note");
    EXPECT_EQ(credit.net, number("100"));
    EXPECT_EQ(credit.vat, number("19"));
    EXPECT_EQ(credit.total, number("119"));
    EXPECT_EQ(credit.amountDue, number("119"));
    ASSERT_EQ(credit.lines.size(), 1u);
    EXPECT_EQ(credit.lines[0].net, number("-100"));
}

TEST(UBLReaderTest, totals_fall_back_from_exclusive_and_inclusive_amounts) {
    EInvoice payableOnly = read(ubl("<cac:LegalMonetaryTotal><cbc:PayableAmount>50.00"
                                    "</cbc:PayableAmount></cac:LegalMonetaryTotal>"));
    EXPECT_EQ(payableOnly.total, number("50"));
    EXPECT_EQ(payableOnly.amountDue, number("50"));
    EXPECT_EQ(payableOnly.net, std::nullopt);

    EInvoice linesOnly = read(ubl("<cac:LegalMonetaryTotal><cbc:LineExtensionAmount>40"
                                  "</cbc:LineExtensionAmount></cac:LegalMonetaryTotal>"));
    EXPECT_EQ(linesOnly.net, number("40"));
    EXPECT_EQ(linesOnly.total, std::nullopt);
    EXPECT_EQ(linesOnly.amountDue, std::nullopt);

    EInvoice unreadable = read(ubl("<cac:LegalMonetaryTotal>"
                                   "<cbc:TaxExclusiveAmount>1,5</cbc:TaxExclusiveAmount>"
                                   "<cbc:LineExtensionAmount>2</cbc:LineExtensionAmount>"
                                   "<cbc:TaxInclusiveAmount>n/a</cbc:TaxInclusiveAmount>"
                                   "<cbc:PayableAmount>3</cbc:PayableAmount>"
                                   "</cac:LegalMonetaryTotal>"));
    EXPECT_EQ(unreadable.net, number("2"));
    EXPECT_EQ(unreadable.total, number("3"));
}

TEST(UBLReaderTest, the_tax_total_in_the_document_currency_gives_vat_and_rates) {
    auto taxTotal = [](std::string_view currency, std::string_view amount,
                       std::string_view percent) {
        return "<cac:TaxTotal><cbc:TaxAmount currencyID='" + std::string(currency) + "'>" +
               std::string(amount) +
               "</cbc:TaxAmount><cac:TaxSubtotal><cac:TaxCategory><cbc:Percent>" +
               std::string(percent) + "</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>" +
               "</cac:TaxTotal>";
    };
    std::string both = taxTotal("EUR", "19", "19") + taxTotal("USD", "21", "7");

    EInvoice first = read(ubl("<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>" + both));
    EXPECT_EQ(first.vat, number("19"));
    EXPECT_EQ(first.rates, (std::vector<std::string>{"19"}));

    EInvoice second = read(ubl("<cbc:DocumentCurrencyCode>USD</cbc:DocumentCurrencyCode>" + both));
    EXPECT_EQ(second.vat, number("21"));
    EXPECT_EQ(second.rates, (std::vector<std::string>{"7"}));

    EInvoice noneMatches = read(ubl(both));
    EXPECT_EQ(noneMatches.vat, number("19"));

    EInvoice withoutAttribute =
        read(ubl(both + "<cac:TaxTotal><cbc:TaxAmount>3</cbc:TaxAmount></cac:TaxTotal>"));
    EXPECT_EQ(withoutAttribute.vat, number("3"));
    EXPECT_TRUE(withoutAttribute.rates.empty());
}

TEST(UBLReaderTest, the_due_date_falls_back_to_the_first_payment_means_with_a_date) {
    EInvoice fromMeans = read(ubl(
        "<cbc:DueDate>2024-13-01</cbc:DueDate>"
        "<cac:PaymentMeans><cbc:PaymentDueDate>2024-07-01</cbc:PaymentDueDate></cac:PaymentMeans>"
        "<cac:PaymentMeans><cbc:PaymentDueDate>2024-08-01</cbc:PaymentDueDate></"
        "cac:PaymentMeans>"));
    EXPECT_EQ(fromMeans.dueDate, LocalDate::make(2024, 7, 1));

    EInvoice direct = read(ubl("<cbc:DueDate>20240901</cbc:DueDate>"
                               "<cac:PaymentMeans><cbc:PaymentDueDate>2024-07-01</"
                               "cbc:PaymentDueDate></cac:PaymentMeans>"));
    EXPECT_EQ(direct.dueDate, LocalDate::make(2024, 9, 1));
}

TEST(UBLReaderTest, party_names_and_tax_identifiers_follow_their_order_of_preference) {
    auto party = [](std::string_view content) {
        auto tree = XMLTree::parse(bytesOf("<Party>" + std::string(content) + "</Party>"));
        EXPECT_NE(tree, nullptr);
        return tree;
    };
    auto tradingOnly = party("<PartyName><Name>Trade</Name></PartyName>");
    EXPECT_EQ(EInvoiceXML::ublName(tradingOnly.get()), "Trade");
    auto both = party("<PartyName><Name>Trade</Name></PartyName>"
                      "<PartyLegalEntity><RegistrationName>Legal</RegistrationName>"
                      "</PartyLegalEntity>");
    EXPECT_EQ(EInvoiceXML::ublName(both.get()), "Legal");
    // A name wrapped over lines in the XML is one line.
    auto wrapped = party("<PartyLegalEntity><RegistrationName> Atelier\n      Nord\t SAS "
                         "</RegistrationName></PartyLegalEntity>");
    EXPECT_EQ(EInvoiceXML::ublName(wrapped.get()), "Atelier Nord SAS");
    EXPECT_EQ(EInvoiceXML::ublName(party("<Other/>").get()), std::nullopt);
    EXPECT_EQ(EInvoiceXML::ublName(nullptr), std::nullopt);

    auto vatSecond =
        party("<PartyTaxScheme><CompanyID>GST-1</CompanyID><TaxScheme><ID>GST</ID></TaxScheme>"
              "</PartyTaxScheme><PartyTaxScheme><CompanyID>VAT-2</CompanyID><TaxScheme><ID>VAT</ID>"
              "</TaxScheme></PartyTaxScheme>");
    EXPECT_EQ(EInvoiceXML::ublTaxID(vatSecond.get()), "VAT-2");
    auto vatWithoutId =
        party("<PartyTaxScheme><CompanyID>GST-1</CompanyID><TaxScheme><ID>GST</ID></TaxScheme>"
              "</PartyTaxScheme><PartyTaxScheme><TaxScheme><ID>VAT</ID></TaxScheme>"
              "</PartyTaxScheme>");
    EXPECT_EQ(EInvoiceXML::ublTaxID(vatWithoutId.get()), std::nullopt);
    auto noVat =
        party("<PartyTaxScheme><CompanyID>GST-1</CompanyID><TaxScheme><ID>GST</ID></TaxScheme>"
              "</PartyTaxScheme><PartyTaxScheme><CompanyID>X</CompanyID></PartyTaxScheme>");
    EXPECT_EQ(EInvoiceXML::ublTaxID(noVat.get()), "GST-1");
    EXPECT_EQ(EInvoiceXML::ublTaxID(nullptr), std::nullopt);
}

TEST(UBLReaderTest, lines_need_an_item_with_a_name_or_description_invoice_lines_first) {
    EInvoice invoice = read(ubl(R"(
      <cac:CreditNoteLine><cbc:CreditedQuantity>abc</cbc:CreditedQuantity>
        <cac:Item><cbc:Name>C</cbc:Name></cac:Item></cac:CreditNoteLine>
      <cac:InvoiceLine><cac:Item><cbc:Description>Only description</cbc:Description></cac:Item></cac:InvoiceLine>
      <cac:InvoiceLine><cbc:InvoicedQuantity>3</cbc:InvoicedQuantity></cac:InvoiceLine>
      <cac:InvoiceLine><cac:Item><cbc:Name> </cbc:Name></cac:Item></cac:InvoiceLine>
      <cac:InvoiceLine><cbc:InvoicedQuantity>2.500</cbc:InvoicedQuantity>
        <cbc:CreditedQuantity>9</cbc:CreditedQuantity>
        <cac:Item><cbc:Name>B</cbc:Name><cbc:Description>ignored</cbc:Description>
          <cac:ClassifiedTaxCategory><cbc:Percent>120</cbc:Percent></cac:ClassifiedTaxCategory>
        </cac:Item></cac:InvoiceLine>)"));
    ASSERT_EQ(invoice.lines.size(), 3u);
    EXPECT_EQ(invoice.lines[0].description, "Only description");
    EXPECT_EQ(invoice.lines[0].quantity, std::nullopt);
    EXPECT_EQ(invoice.lines[1].description, "B");
    EXPECT_EQ(invoice.lines[1].quantity, "2.5");
    EXPECT_EQ(invoice.lines[1].rate, std::nullopt);
    EXPECT_EQ(invoice.lines[2].description, "C");
    EXPECT_EQ(invoice.lines[2].quantity, "abc");
}

TEST(UBLReaderTest, a_root_with_nothing_recognised_gives_an_empty_invoice) {
    EInvoice expected;
    expected.syntax = EInvoice::Syntax::ubl;
    EXPECT_EQ(read(ubl("<cbc:Note>hello</cbc:Note><cac:Delivery/>")), expected);
}

} // namespace u_b_l_reader_test
} // namespace rz
