/*
 * Checks how EInvoiceXML turns invoice XML into an EInvoice. One group of tests builds a document
 * from fragments with cii, settlement and summation, parses it through read, and looks at the
 * fields that come out. Another group calls single steps such as amount, rate, date or profile
 * directly with small tables of inputs. Two complete documents, one per CII form, describe the
 * same invoice and have to give the same result apart from the profile. The tests share only
 * constants, so they do not depend on the order they run in.
 */
#include "Bytes.h"
#include "extract/EInvoiceXML.h"

#include <gtest/gtest.h>

namespace rz {
namespace c_i_i_reader_test {

using test::bytesOf;

// The first two pieces end in a space that separates the attributes once the literals are joined.
// The last one has none, because both users of the string add the closing ">" right after it.
// Fragments may use the prefixes rsm, ram and udt only inside a root that carries these
// declarations.
constexpr std::string_view ciiNamespaces =
    R"(xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100" )"
    R"(xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100" )"
    R"(xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100")";

// A CII document whose transaction holds `transaction`, with `header` inside
// ExchangedDocument.
std::string cii(std::string_view header, std::string_view transaction) {
    // Both arguments go in as raw markup without escaping, so a caller has to pass well-formed
    // elements with matching prefixes. An empty transaction still leaves an empty
    // SupplyChainTradeTransaction element, which is not the same input as a document that lacks
    // the element altogether.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice ";
    xml += ciiNamespaces;
    xml += ">\n<rsm:ExchangedDocument>";
    xml += header;
    xml += "</rsm:ExchangedDocument>\n";
    xml += "<rsm:SupplyChainTradeTransaction>";
    xml += transaction;
    xml += "</rsm:SupplyChainTradeTransaction>\n</rsm:CrossIndustryInvoice>\n";
    return xml;
}

// The result belongs in the `transaction` argument of cii. Content is inserted as it stands, so
// one call has to hold everything the settlement block needs.
std::string settlement(std::string_view content) {
    return "<ram:ApplicableHeaderTradeSettlement>" + std::string(content) +
           "</ram:ApplicableHeaderTradeSettlement>";
}

// Already wraps its content in settlement, so the result goes straight to cii. Passing it through
// settlement again would nest two settlement blocks. A test that needs a currency code beside the
// summation therefore calls settlement and writes the summation element out itself.
std::string summation(std::string_view content) {
    return settlement("<ram:SpecifiedTradeSettlementHeaderMonetarySummation>" +
                      std::string(content) +
                      "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>");
}

// The result is empty when the parser refuses the input. Tests that look at fields assert on it
// first, since dereferencing an empty optional is undefined behaviour.
std::optional<EInvoice> read(std::string_view xml) {
    return EInvoiceXML::parse(bytesOf(xml));
}

// value() throws when the text is not a decimal, so a mistyped expectation fails the test instead
// of turning into an empty value that might match an empty result.
Decimal number(std::string_view text) {
    return Decimal::fromText(text).value();
}

// Besides plain values this document holds the awkward spellings the reader has to cope with:
// blanks around the number, a name broken over two lines, a lower-case currency and tax scheme, an
// empty tax registration, a tax entry without a rate, and an IBAN and a due date that sit only in
// the second block of their kind. Of its four line items, one has a blank product name and one is
// empty. Changing any of these weakens the test below, and the older document further down has to
// be changed along with it.
const std::string fullCii = R"(<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
  xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"
  xmlns:udt="urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100">
  <rsm:ExchangedDocumentContext>
    <ram:GuidelineSpecifiedDocumentContextParameter>
      <ram:ID>urn:cen.eu:en16931:2017</ram:ID>
    </ram:GuidelineSpecifiedDocumentContextParameter>
  </rsm:ExchangedDocumentContext>
  <rsm:ExchangedDocument>
    <ram:ID> INV-2024-001 </ram:ID>
    <ram:TypeCode>380</ram:TypeCode>
    <ram:IssueDateTime><udt:DateTimeString format="102">20240315</udt:DateTimeString></ram:IssueDateTime>
  </rsm:ExchangedDocument>
  <rsm:SupplyChainTradeTransaction>
    <ram:IncludedSupplyChainTradeLineItem>
      <ram:SpecifiedTradeProduct><ram:Name>Consulting</ram:Name></ram:SpecifiedTradeProduct>
      <ram:SpecifiedLineTradeAgreement>
        <ram:NetPriceProductTradePrice><ram:ChargeAmount>100.00</ram:ChargeAmount></ram:NetPriceProductTradePrice>
      </ram:SpecifiedLineTradeAgreement>
      <ram:SpecifiedLineTradeDelivery><ram:BilledQuantity unitCode="HUR">2.000</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>
      <ram:SpecifiedLineTradeSettlement>
        <ram:ApplicableTradeTax><ram:RateApplicablePercent>19.00</ram:RateApplicablePercent></ram:ApplicableTradeTax>
        <ram:SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>200.00</ram:LineTotalAmount></ram:SpecifiedTradeSettlementLineMonetarySummation>
      </ram:SpecifiedLineTradeSettlement>
    </ram:IncludedSupplyChainTradeLineItem>
    <ram:IncludedSupplyChainTradeLineItem>
      <ram:SpecifiedTradeProduct><ram:Description>Travel</ram:Description></ram:SpecifiedTradeProduct>
      <ram:SpecifiedLineTradeDelivery><ram:BilledQuantity>n/a</ram:BilledQuantity></ram:SpecifiedLineTradeDelivery>
    </ram:IncludedSupplyChainTradeLineItem>
    <ram:IncludedSupplyChainTradeLineItem>
      <ram:SpecifiedTradeProduct><ram:Name> </ram:Name></ram:SpecifiedTradeProduct>
    </ram:IncludedSupplyChainTradeLineItem>
    <ram:IncludedSupplyChainTradeLineItem/>
    <ram:ApplicableHeaderTradeAgreement>
      <ram:SellerTradeParty>
        <ram:Name>Lieferant GmbH</ram:Name>
        <ram:SpecifiedTaxRegistration><ram:ID schemeID="FC">201/113/40209</ram:ID></ram:SpecifiedTaxRegistration>
        <ram:SpecifiedTaxRegistration><ram:ID schemeID="va">DE123456789</ram:ID></ram:SpecifiedTaxRegistration>
      </ram:SellerTradeParty>
      <ram:BuyerTradeParty>
        <ram:Name>Kunden
          AG</ram:Name>
        <ram:SpecifiedTaxRegistration/>
        <ram:SpecifiedTaxRegistration><ram:ID>FR11123456789</ram:ID></ram:SpecifiedTaxRegistration>
      </ram:BuyerTradeParty>
    </ram:ApplicableHeaderTradeAgreement>
    <ram:ApplicableHeaderTradeSettlement>
      <ram:InvoiceCurrencyCode>eur</ram:InvoiceCurrencyCode>
      <ram:SpecifiedTradeSettlementPaymentMeans><ram:TypeCode>58</ram:TypeCode></ram:SpecifiedTradeSettlementPaymentMeans>
      <ram:SpecifiedTradeSettlementPaymentMeans>
        <ram:PayeePartyCreditorFinancialAccount><ram:IBANID>DE02 1203 0000 0000 2020 51</ram:IBANID></ram:PayeePartyCreditorFinancialAccount>
      </ram:SpecifiedTradeSettlementPaymentMeans>
      <ram:ApplicableTradeTax><ram:RateApplicablePercent>19.00</ram:RateApplicablePercent></ram:ApplicableTradeTax>
      <ram:ApplicableTradeTax><ram:CategoryCode>E</ram:CategoryCode></ram:ApplicableTradeTax>
      <ram:ApplicableTradeTax><ram:RateApplicablePercent>7</ram:RateApplicablePercent></ram:ApplicableTradeTax>
      <ram:BillingSpecifiedPeriod>
        <ram:StartDateTime><udt:DateTimeString format="102">20240301</udt:DateTimeString></ram:StartDateTime>
        <ram:EndDateTime><udt:DateTimeString format="102">20240331</udt:DateTimeString></ram:EndDateTime>
      </ram:BillingSpecifiedPeriod>
      <ram:SpecifiedTradePaymentTerms><ram:Description>Net 30 days</ram:Description></ram:SpecifiedTradePaymentTerms>
      <ram:SpecifiedTradePaymentTerms>
        <ram:DueDateDateTime><udt:DateTimeString format="102">20240414</udt:DateTimeString></ram:DueDateDateTime>
      </ram:SpecifiedTradePaymentTerms>
      <ram:SpecifiedTradeSettlementHeaderMonetarySummation>
        <ram:LineTotalAmount>200.00</ram:LineTotalAmount>
        <ram:TaxBasisTotalAmount>200.00</ram:TaxBasisTotalAmount>
        <ram:TaxTotalAmount currencyID="EUR">38.00</ram:TaxTotalAmount>
        <ram:GrandTotalAmount>238.00</ram:GrandTotalAmount>
        <ram:DuePayableAmount>238.00</ram:DuePayableAmount>
      </ram:SpecifiedTradeSettlementHeaderMonetarySummation>
    </ram:ApplicableHeaderTradeSettlement>
  </rsm:SupplyChainTradeTransaction>
</rsm:CrossIndustryInvoice>
)";

TEST(CIIReaderTest, reads_every_field_of_a_full_invoice) {
    auto invoice = read(fullCii);
    ASSERT_TRUE(invoice);
    EInvoice expected;
    expected.syntax = EInvoice::Syntax::cii;
    expected.profile = "EN16931";
    expected.typeCode = "380";
    // Not an element of the document: it follows from type code 380.
    expected.kind = "invoice";
    // The source has a blank on either side of the number, which the reader trims.
    expected.number = "INV-2024-001";
    expected.issueDate = LocalDate::make(2024, 3, 15);
    // The first payment terms block has only a description and the second only the date. The
    // reader therefore cannot stop at the first block: it takes the due date from one and the
    // payment terms from the other.
    expected.dueDate = LocalDate::make(2024, 4, 14);
    // Written "eur" in the document, so the code is put in upper case.
    expected.currency = "EUR";
    expected.sellerName = "Lieferant GmbH";
    // The seller lists a registration with scheme FC first. The one marked "va" wins all the same,
    // so the scheme is matched without regard to case and counts for more than the order.
    expected.sellerVATNumber = "DE123456789";
    // The line break and indentation inside the name collapse into a single space.
    expected.buyerName = "Kunden AG";
    // The buyer's first registration is empty and is passed over. The second has no scheme, yet
    // its ID is taken because nothing better is there.
    expected.buyerVATNumber = "FR11123456789";
    // The document writes 200.00, so this also relies on Decimal treating 200.00 and 200 as equal.
    expected.net = number("200");
    expected.vat = number("38");
    expected.total = number("238");
    expected.amountDue = number("238");
    // Three tax entries give two rates: "19.00" is shortened to "19", the entry with only a
    // category code adds nothing, and "7" stays as it is.
    expected.rates = {"19", "7"};
    expected.periodFrom = LocalDate::make(2024, 3, 1);
    expected.periodTo = LocalDate::make(2024, 3, 31);
    // Only two of the four items survive, as the blank name and the empty element leave nothing to
    // show. The quantity is text, not a Decimal: "2.000" becomes "2", while the unreadable "n/a"
    // is kept as written. "Travel" comes from the product's Description, which stands in for the
    // missing Name.
    expected.lines = {
        {"Consulting", "2", number("100"), number("200"), "19"},
        {"Travel", "n/a", std::nullopt, std::nullopt, std::nullopt},
    };
    expected.paymentTerms = "Net 30 days";
    // The IBAN keeps the blanks of its groups. The first payment means block has no account, so
    // the value comes from the second.
    expected.iban = "DE02 1203 0000 0000 2020 51";
    EXPECT_EQ(*invoice, expected);
    // The escapes spell the separator as UTF-8 bytes. The blank after them matters: a hex escape
    // takes in every hex digit that follows, so a profile starting with E directly behind it would
    // be read as part of the escape.
    EXPECT_EQ(invoice->syntaxLabel(), "CII \xC2\xB7 EN16931");
}

// The invoice of `fullCii` as ZUGFeRD 1.0 writes it, without a namespace:
// other names for the context, header, transaction, trade blocks, header
// summation and rate, and rates and amounts that carry a currency.
const std::string fullZugferd1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<CrossIndustryDocument>
  <SpecifiedExchangedDocumentContext>
    <TestIndicator><Indicator>true</Indicator></TestIndicator>
    <GuidelineSpecifiedDocumentContextParameter>
      <ID>urn:ferd:CrossIndustryDocument:invoice:1p0:extended</ID>
    </GuidelineSpecifiedDocumentContextParameter>
  </SpecifiedExchangedDocumentContext>
  <HeaderExchangedDocument>
    <ID> INV-2024-001 </ID>
    <Name>RECHNUNG</Name>
    <TypeCode>380</TypeCode>
    <IssueDateTime><DateTimeString format="102">20240315</DateTimeString></IssueDateTime>
  </HeaderExchangedDocument>
  <SpecifiedSupplyChainTradeTransaction>
    <ApplicableSupplyChainTradeAgreement>
      <SellerTradeParty>
        <Name>Lieferant GmbH</Name>
        <SpecifiedTaxRegistration><ID schemeID="FC">201/113/40209</ID></SpecifiedTaxRegistration>
        <SpecifiedTaxRegistration><ID schemeID="va">DE123456789</ID></SpecifiedTaxRegistration>
      </SellerTradeParty>
      <BuyerTradeParty>
        <Name>Kunden AG</Name>
        <SpecifiedTaxRegistration/>
        <SpecifiedTaxRegistration><ID>FR11123456789</ID></SpecifiedTaxRegistration>
      </BuyerTradeParty>
    </ApplicableSupplyChainTradeAgreement>
    <ApplicableSupplyChainTradeDelivery>
      <ActualDeliverySupplyChainEvent>
        <OccurrenceDateTime><DateTimeString format="102">20240310</DateTimeString></OccurrenceDateTime>
      </ActualDeliverySupplyChainEvent>
    </ApplicableSupplyChainTradeDelivery>
    <ApplicableSupplyChainTradeSettlement>
      <InvoiceCurrencyCode>eur</InvoiceCurrencyCode>
      <SpecifiedTradeSettlementPaymentMeans><TypeCode>58</TypeCode></SpecifiedTradeSettlementPaymentMeans>
      <SpecifiedTradeSettlementPaymentMeans>
        <PayeePartyCreditorFinancialAccount><IBANID>DE02 1203 0000 0000 2020 51</IBANID></PayeePartyCreditorFinancialAccount>
      </SpecifiedTradeSettlementPaymentMeans>
      <ApplicableTradeTax>
        <CalculatedAmount currencyID="EUR">38.00</CalculatedAmount>
        <TypeCode>VAT</TypeCode>
        <BasisAmount currencyID="EUR">200.00</BasisAmount>
        <ApplicablePercent>19.00</ApplicablePercent>
      </ApplicableTradeTax>
      <ApplicableTradeTax><CategoryCode>E</CategoryCode></ApplicableTradeTax>
      <ApplicableTradeTax><ApplicablePercent>7</ApplicablePercent></ApplicableTradeTax>
      <BillingSpecifiedPeriod>
        <StartDateTime><DateTimeString format="102">20240301</DateTimeString></StartDateTime>
        <EndDateTime><DateTimeString format="102">20240331</DateTimeString></EndDateTime>
      </BillingSpecifiedPeriod>
      <SpecifiedTradePaymentTerms><Description>Net 30 days</Description></SpecifiedTradePaymentTerms>
      <SpecifiedTradePaymentTerms>
        <DueDateDateTime><DateTimeString format="102">20240414</DateTimeString></DueDateDateTime>
      </SpecifiedTradePaymentTerms>
      <SpecifiedTradeSettlementMonetarySummation>
        <LineTotalAmount currencyID="EUR">200.00</LineTotalAmount>
        <TaxBasisTotalAmount currencyID="EUR">200.00</TaxBasisTotalAmount>
        <TaxTotalAmount currencyID="USD">45.00</TaxTotalAmount>
        <TaxTotalAmount currencyID="EUR">38.00</TaxTotalAmount>
        <GrandTotalAmount currencyID="EUR">238.00</GrandTotalAmount>
        <DuePayableAmount currencyID="EUR">238.00</DuePayableAmount>
      </SpecifiedTradeSettlementMonetarySummation>
    </ApplicableSupplyChainTradeSettlement>
    <IncludedSupplyChainTradeLineItem>
      <AssociatedDocumentLineDocument><LineID>1</LineID></AssociatedDocumentLineDocument>
      <SpecifiedSupplyChainTradeAgreement>
        <GrossPriceProductTradePrice><ChargeAmount currencyID="EUR">120.00</ChargeAmount></GrossPriceProductTradePrice>
        <NetPriceProductTradePrice><ChargeAmount currencyID="EUR">100.00</ChargeAmount></NetPriceProductTradePrice>
      </SpecifiedSupplyChainTradeAgreement>
      <SpecifiedSupplyChainTradeDelivery><BilledQuantity unitCode="HUR">2.000</BilledQuantity></SpecifiedSupplyChainTradeDelivery>
      <SpecifiedSupplyChainTradeSettlement>
        <ApplicableTradeTax><TypeCode>VAT</TypeCode><ApplicablePercent>19.00</ApplicablePercent></ApplicableTradeTax>
        <SpecifiedTradeSettlementMonetarySummation><LineTotalAmount currencyID="EUR">200.00</LineTotalAmount></SpecifiedTradeSettlementMonetarySummation>
      </SpecifiedSupplyChainTradeSettlement>
      <SpecifiedTradeProduct><SellerAssignedID>C-1</SellerAssignedID><Name>Consulting</Name></SpecifiedTradeProduct>
    </IncludedSupplyChainTradeLineItem>
    <IncludedSupplyChainTradeLineItem>
      <AssociatedDocumentLineDocument><IncludedNote><Content>A note line</Content></IncludedNote></AssociatedDocumentLineDocument>
      <SpecifiedSupplyChainTradeSettlement/>
    </IncludedSupplyChainTradeLineItem>
    <IncludedSupplyChainTradeLineItem>
      <SpecifiedSupplyChainTradeDelivery><BilledQuantity>n/a</BilledQuantity></SpecifiedSupplyChainTradeDelivery>
      <SpecifiedTradeProduct><Description>Travel</Description></SpecifiedTradeProduct>
    </IncludedSupplyChainTradeLineItem>
  </SpecifiedSupplyChainTradeTransaction>
</CrossIndustryDocument>
)";

// The older document adds data that must not leak into the result: a tax total of 45.00 in USD
// placed before the one in EUR, a gross price of 120.00 before the net price of 100.00, a delivery
// date, and a line item with only a note. It also puts the line items after the settlement, so the
// reader must not depend on the order of these blocks.
TEST(CIIReaderTest, a_zugferd_1_document_gives_what_the_same_invoice_in_cii_gives) {
    auto current = read(fullCii);
    auto older = read(fullZugferd1);
    ASSERT_TRUE(current);
    ASSERT_TRUE(older);
    // Starting from the parsed current document ties the two forms together: a field that changes
    // for one of them has to change for the other too. Only the profile differs, because the older
    // identifier ends in "extended".
    EInvoice expected = *current;
    expected.profile = "EXTENDED";
    EXPECT_EQ(*older, expected);
    EXPECT_EQ(older->syntaxLabel(), "CII \xC2\xB7 EXTENDED");

    // A credit note of the older form: its totals become magnitudes, its
    // lines keep their sign; BASIC is named, COMFORT is none of the profiles.
    std::string credit = fullZugferd1;
    // Changes only the first match in `credit`, and each call builds on the earlier ones. The
    // assertion catches a pattern that no longer occurs, but it leaves just the lambda: the
    // failure is recorded and the test body carries on.
    const auto replace = [&](std::string_view from, std::string_view to) {
        const auto at = credit.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        credit.replace(at, from.size(), to);
    };
    replace("<TypeCode>380</TypeCode>", "<TypeCode>381</TypeCode>");
    replace("1p0:extended", "1p0:basic");
    // The leading ">" pins the match to the start of the value, so the minus sign lands directly
    // before the digits.
    replace(">238.00</GrandTotalAmount>", ">-238.00</GrandTotalAmount>");
    // The closing tag keeps this away from the CalculatedAmount of 38.00 that comes earlier in the
    // document.
    replace(">38.00</TaxTotalAmount>", ">-38.00</TaxTotalAmount>");
    // The tail "</Spec" picks the line item. In the header summation the same amount is followed
    // by a line break, so that total is left alone.
    replace(">200.00</LineTotalAmount></Spec", ">-200.00</LineTotalAmount></Spec");
    auto note = read(credit);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->kind, "credit_note");
    EXPECT_EQ(note->typeCode, "381");
    EXPECT_EQ(note->profile, "BASIC");
    // Parsed as -238.00 and turned positive because type code 381 makes this a credit note.
    EXPECT_EQ(note->total, number("238"));
    EXPECT_EQ(note->vat, number("38"));
    ASSERT_EQ(note->lines.size(), 2u);
    EXPECT_EQ(note->lines[0].net, number("-200"));

    // Works only after the earlier replacement of "1p0:extended" by "1p0:basic", since the text
    // searched for comes from that step.
    replace("1p0:basic", "1p0:comfort");
    auto comfort = read(credit);
    ASSERT_TRUE(comfort);
    EXPECT_EQ(comfort->profile, std::nullopt);
    // Without a profile the label is the bare syntax name, with no separator left dangling.
    EXPECT_EQ(comfort->syntaxLabel(), "CII");
}

TEST(CIIReaderTest, an_input_over_twenty_million_bytes_is_refused_unparsed) {
    std::string xml = cii("<ram:ID>1</ram:ID>", "");
    // White space after the root element is legal XML, so the padding changes the size without
    // changing the content. The subtraction is unsigned and needs the small document to be shorter
    // than the limit.
    std::string atLimit = xml + std::string(EInvoiceXML::maximumBytes - xml.size(), ' ');
    // Pins the value of maximumBytes itself. Without this line a changed limit would go unnoticed,
    // because the padding is computed from the same constant.
    ASSERT_EQ(atLimit.size(), 20'000'000u);
    auto invoice = read(atLimit);
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->number, "1");
    // The limit is inclusive: exactly 20,000,000 bytes parse, and one more blank makes the reader
    // refuse the input.
    EXPECT_FALSE(read(atLimit + " "));
}

TEST(CIIReaderTest, the_root_decides_the_syntax_by_name_and_namespace) {
    struct Case {
        std::string xml;
        // Empty means that read has to refuse the document.
        std::optional<EInvoice::Syntax> syntax;
    };
    // The two CII root names are accepted without a namespace, but not with a foreign one, and the
    // comparison of names is case-sensitive. Invoice is too common a name for that: it counts as
    // UBL only with the matching namespace. The UBL roots here are empty elements and still give
    // an invoice, whereas the CII cases carry an ID because that syntax is refused without a
    // number. This is also why the last case fails: its header has the newer name, so no number is
    // found.
    const Case cases[] = {
        {"<CrossIndustryInvoice><ExchangedDocument><ID>7</ID></ExchangedDocument>"
         "</CrossIndustryInvoice>",
         EInvoice::Syntax::cii},
        {"<CrossIndustryInvoice xmlns='urn:other'><ExchangedDocument><ID>7</ID>"
         "</ExchangedDocument></CrossIndustryInvoice>",
         std::nullopt},
        {"<crossindustryinvoice><ExchangedDocument><ID>7</ID></ExchangedDocument>"
         "</crossindustryinvoice>",
         std::nullopt},
        {"<Invoice><ID>7</ID></Invoice>", std::nullopt},
        {"<Invoice xmlns='urn:OASIS:x'><ID>7</ID></Invoice>", std::nullopt},
        {"<Invoice xmlns='urn:oasis:names:specification:ubl:schema:xsd:Invoice-2'/>",
         EInvoice::Syntax::ubl},
        {"<CreditNote xmlns='urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2'/>",
         EInvoice::Syntax::ubl},
        {"<Order xmlns='urn:oasis:names:specification:ubl:schema:xsd:Order-2'/>", std::nullopt},
        {"<CrossIndustryDocument xmlns='urn:ferd:CrossIndustryDocument:invoice:1p0'>"
         "<HeaderExchangedDocument><ID>7</ID></HeaderExchangedDocument></CrossIndustryDocument>",
         EInvoice::Syntax::cii},
        {"<CrossIndustryDocument><HeaderExchangedDocument><ID>7</ID></HeaderExchangedDocument>"
         "</CrossIndustryDocument>",
         EInvoice::Syntax::cii},
        {"<CrossIndustryDocument xmlns='urn:other:CrossIndustryDocument'>"
         "<HeaderExchangedDocument><ID>7</ID></HeaderExchangedDocument></CrossIndustryDocument>",
         std::nullopt},
        // The older root keeps its own element names.
        {"<CrossIndustryDocument><ExchangedDocument><ID>7</ID></ExchangedDocument>"
         "</CrossIndustryDocument>",
         std::nullopt},
    };
    for (const Case& c : cases) {
        auto invoice = read(c.xml);
        // A refused document maps to an empty optional, so a single comparison covers both
        // outcomes. The XML is printed because the cases have no names.
        EXPECT_EQ(invoice ? std::optional(invoice->syntax) : std::nullopt, c.syntax) << c.xml;
    }
}

TEST(CIIReaderTest, a_header_only_document_needs_its_number_and_stays_an_invoice) {
    // Built by hand because cii would always add a transaction element, and its absence is the
    // point here.
    std::string header = "<rsm:CrossIndustryInvoice " + std::string(ciiNamespaces) +
                         "><rsm:ExchangedDocument><ram:ID>CN-9</ram:ID>"
                         "<ram:TypeCode>381</ram:TypeCode></rsm:ExchangedDocument>"
                         "</rsm:CrossIndustryInvoice>";
    auto invoice = read(header);
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->number, "CN-9");
    EXPECT_EQ(invoice->typeCode, "381");
    // Code 381 makes a credit note elsewhere in these tests. Without a transaction the type code
    // is still reported, but the kind stays at "invoice".
    EXPECT_EQ(invoice->kind, "invoice");

    std::string withoutNumber = header;
    // Swaps the four characters for two blanks. The ID element is still there, but nothing is left
    // of it after trimming, and that counts as having no number.
    withoutNumber.replace(withoutNumber.find("CN-9"), 4, "  ");
    EXPECT_FALSE(read(withoutNumber));
}

// Credit notes arrive with negative or positive totals depending on who wrote them. The kind
// already tells the direction, so the document totals are stored without a sign, for example
// -119.00 as 119.
TEST(CIIReaderTest, credit_note_codes_turn_document_totals_into_magnitudes) {
    std::string lines =
        "<ram:IncludedSupplyChainTradeLineItem><ram:SpecifiedTradeProduct>"
        "<ram:Name>Refund</ram:Name></ram:SpecifiedTradeProduct>"
        "<ram:SpecifiedLineTradeSettlement>"
        "<ram:SpecifiedTradeSettlementLineMonetarySummation><ram:LineTotalAmount>"
        "-100.00</ram:LineTotalAmount>"
        "</ram:SpecifiedTradeSettlementLineMonetarySummation>"
        "</ram:SpecifiedLineTradeSettlement></ram:IncludedSupplyChainTradeLineItem>";
    std::string totals = summation("<ram:TaxBasisTotalAmount>-100.00</ram:TaxBasisTotalAmount>"
                                   "<ram:TaxTotalAmount>-19.00</ram:TaxTotalAmount>"
                                   "<ram:GrandTotalAmount>-119.00</ram:GrandTotalAmount>"
                                   "<ram:DuePayableAmount>-119.00</ram:DuePayableAmount>");
    auto credit = read(cii("<ram:ID>1</ram:ID><ram:TypeCode>381</ram:TypeCode>", lines + totals));
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->kind, "credit_note");
    EXPECT_EQ(credit->net, number("100"));
    EXPECT_EQ(credit->vat, number("19"));
    EXPECT_EQ(credit->total, number("119"));
    EXPECT_EQ(credit->amountDue, number("119"));
    ASSERT_EQ(credit->lines.size(), 1u);
    EXPECT_EQ(credit->lines[0].net, number("-100")); // lines keep their sign

    // The same negative totals under code 380 keep their sign, which shows that the type code
    // causes the change and not the minus sign.
    auto invoice = read(cii("<ram:ID>1</ram:ID><ram:TypeCode>380</ram:TypeCode>", totals));
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->kind, "invoice");
    EXPECT_EQ(invoice->total, number("-119"));
}

// Calls finish directly on an invoice that holds nothing but a type code, so the result cannot
// come from any other field.
TEST(CIIReaderTest, every_credit_note_code_and_no_other_makes_a_credit_note) {
    for (std::string_view code :
         {"81", "83", "261", "262", "296", "308", "381", "396", "420", "458", "532"}) {
        EInvoice invoice;
        invoice.typeCode = std::string(code);
        EInvoiceXML::finish(invoice, false);
        EXPECT_EQ(invoice.kind, "credit_note") << code;
    }
    // The code has to match exactly. " 381" and "0381" are not trimmed or read as numbers here, so
    // any clean-up of the element text has to happen before finish is called.
    for (std::string_view code : {"380", "384", "389", "751", " 381", "0381"}) {
        EInvoice invoice;
        invoice.typeCode = std::string(code);
        EInvoiceXML::finish(invoice, false);
        EXPECT_EQ(invoice.kind, "invoice") << code;
    }
    EInvoice flagged;
    // The second argument makes a credit note on its own, even with no type code set.
    EInvoiceXML::finish(flagged, true);
    EXPECT_EQ(flagged.kind, "credit_note");
}

// A document may state its VAT total twice, in two currencies. The order of choice is: the total
// whose currency equals the document's, ignoring case; if the document names no currency, the
// total without the attribute; otherwise the first one.
TEST(CIIReaderTest, the_vat_total_is_the_one_in_the_document_currency) {
    struct Case {
        std::string name;
        std::string settlement;
        std::optional<std::string_view> currency;
        std::optional<std::string_view> vat;
    };
    // The last case shows the limit of the second rule. The document currency is CHF and neither
    // total matches it, so the first total, 10, is taken, although the second has no currency
    // attribute. An unmarked total is preferred only when the document names no currency at all.
    const Case cases[] = {
        {"matching currency, written in lower case",
         "<ram:InvoiceCurrencyCode>usd</ram:InvoiceCurrencyCode>"
         "<ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
         "<ram:TaxTotalAmount currencyID='EUR'>10</ram:TaxTotalAmount>"
         "<ram:TaxTotalAmount currencyID='usd'>12</ram:TaxTotalAmount>"
         "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>",
         "USD", "12"},
        {"no currency anywhere: the first",
         "<ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
         "<ram:TaxTotalAmount>10</ram:TaxTotalAmount><ram:TaxTotalAmount>12</ram:TaxTotalAmount>"
         "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>",
         std::nullopt, "10"},
        {"no document currency: the one without the attribute",
         "<ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
         "<ram:TaxTotalAmount currencyID='EUR'>10</ram:TaxTotalAmount>"
         "<ram:TaxTotalAmount>12</ram:TaxTotalAmount>"
         "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>",
         std::nullopt, "12"},
        {"no match: the first",
         "<ram:InvoiceCurrencyCode>CHF</ram:InvoiceCurrencyCode>"
         "<ram:SpecifiedTradeSettlementHeaderMonetarySummation>"
         "<ram:TaxTotalAmount currencyID='EUR'>10</ram:TaxTotalAmount>"
         "<ram:TaxTotalAmount>12</ram:TaxTotalAmount>"
         "</ram:SpecifiedTradeSettlementHeaderMonetarySummation>",
         "CHF", "10"},
    };
    for (const Case& c : cases) {
        auto invoice = read(cii("<ram:ID>1</ram:ID>", settlement(c.settlement)));
        ASSERT_TRUE(invoice) << c.name;
        EXPECT_EQ(invoice->currency, c.currency) << c.name;
        // Every case names a VAT total, so the fallback text "x" is never used.
        EXPECT_EQ(invoice->vat, Decimal::fromText(c.vat.value_or("x"))) << c.name;
    }
}

// The line total is set to 999, a value no basis text could produce, so each result shows which
// element it came from.
TEST(CIIReaderTest, the_net_falls_back_to_the_line_total_when_the_tax_basis_is_unreadable) {
    struct Case {
        std::string_view basis;
        std::string_view net;
    };
    // Only the first basis is readable: its inner blank is dropped, giving 1000.5. A comma makes
    // the whole text unreadable instead of being guessed at as a decimal or thousands mark, so
    // "1.000,50" does not become 1 or 1000.5 but leads to the fallback. An empty basis element
    // behaves the same as an unreadable one.
    const Case cases[] = {
        {"1 000.50", "1000.5"}, {"1.000,50", "999"}, {"1,000.50", "999"},
        {"1e3", "999"},         {"EUR 5", "999"},    {"", "999"},
    };
    for (const Case& c : cases) {
        auto invoice = read(cii("<ram:ID>1</ram:ID>",
                                summation("<ram:LineTotalAmount>999</ram:LineTotalAmount>"
                                          "<ram:TaxBasisTotalAmount>" +
                                          std::string(c.basis) + "</ram:TaxBasisTotalAmount>")));
        ASSERT_TRUE(invoice);
        EXPECT_EQ(invoice->net, number(c.net)) << c.basis;
    }
}

// An amount is an optional single sign, digits, and optionally a point with digits on both sides
// of it. White space is dropped wherever it stands, so " 1 234 " gives 1234. Anything else gives
// an empty result, never a partial number: "12.3.4" is not read as 12.3.
TEST(CIIReaderTest, amounts_are_plain_signed_decimals) {
    struct Case {
        std::string_view text;
        std::optional<std::string_view> value;
    };
    const Case cases[] = {
        {"12", "12"},
        {"+12.50", "12.5"},
        {"-0.01", "-0.01"},
        {" 1 234 ", "1234"},
        {"\n\t7.0\n", "7"},
        {"12.", {}},
        {".5", {}},
        {"1,5", {}},
        {"1e2", {}},
        {"€12", {}},
        {"--1", {}},
        {"+-1", {}},
        {"", {}},
        {"12.3.4", {}},
        {"\xD9\xA1\xD9\xA2", {}},
    };
    for (const Case& c : cases) {
        // A node made by hand with only its text is enough, as amount needs no parsed tree around
        // it.
        XMLTree::Node node;
        node.text = std::string(c.text);
        EXPECT_EQ(EInvoiceXML::amount(&node), c.value ? Decimal::fromText(*c.value) : std::nullopt)
            << c.text;
    }
    // A null node gives an empty amount, so the lookup of an optional element can be passed on
    // without a check.
    EXPECT_EQ(EInvoiceXML::amount(nullptr), std::nullopt);
}

TEST(CIIReaderTest, rates_are_distinct_canonical_percentages_from_zero_to_one_hundred) {
    // "19.00" and "19" take the same canonical form, so the second is dropped as a duplicate. 105
    // is out of range and "abc" is no number; both are left out without spoiling the rest.
    EXPECT_EQ(EInvoiceXML::rates({"19.00", "19", "7", "105", "abc"}),
              (std::vector<std::string>{"19", "7"}));
    struct Case {
        std::string_view text;
        std::optional<std::string_view> rate;
    };
    // Rates are read more loosely than amounts: ".5" and "5." are accepted here and refused there,
    // and a percent sign may follow the number but not precede it. The range includes both ends,
    // so 100.00 passes and 100.01 does not. "-0" passes because its value is zero, and it loses
    // its sign in the canonical text.
    const Case cases[] = {
        {"7.50", "7.5"}, {"05.5", "5.5"}, {"0.0", "0"},   {"-0", "0"},   {"100.00", "100"},
        {"100.01", {}},  {"-1", {}},      {"19 %", "19"}, {"19%", "19"}, {".5", "0.5"},
        {"5.", "5"},     {"%19", {}},     {"", {}},       {"+8", "8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EInvoiceXML::rate(c.text), c.rate) << c.text;
    }
}

TEST(CIIReaderTest, dates_read_iso_or_eight_digits_and_ignore_what_follows) {
    struct Case {
        std::string_view text;
        std::optional<LocalDate> day;
    };
    // After leading blanks the text has to start with eight digits or with the full form of four,
    // two and two digits. What follows is ignored, so "202403151200" gives 15 March 2024 and a
    // time zone never shifts the day. The right shape alone is not enough: 30 February is refused
    // rather than moved to March.
    const Case cases[] = {
        {"20240315", LocalDate::make(2024, 3, 15)},
        {"2024-03-15", LocalDate::make(2024, 3, 15)},
        {"2024-03-15T10:00:00+01:00", LocalDate::make(2024, 3, 15)},
        {"  2024-03-15Z", LocalDate::make(2024, 3, 15)},
        {"202403151200", LocalDate::make(2024, 3, 15)},
        {"20240230", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"15.03.2024", std::nullopt},
        {"2024-3-15", std::nullopt},
        {"2024031", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EInvoiceXML::date(c.text), c.day) << c.text;
    }
}

TEST(CIIReaderTest, a_cii_date_is_read_from_its_string_its_date_time_or_itself) {
    // The elements have no namespace, and each child of the root covers one place a date can stand
    // in.
    auto tree = XMLTree::parse(
        bytesOf("<r><a><DateTimeString>20240101</DateTimeString><DateTime>2023-01-01</DateTime></a>"
                "<b><DateTime>2023-05-06</DateTime></b><c>2022-07-08</c>"
                "<d><DateTimeString format='102'>01.01.2024</DateTimeString></d></r>"));
    ASSERT_NE(tree, nullptr);
    // Both forms are present with different dates, which shows that DateTimeString goes before
    // DateTime.
    EXPECT_EQ(EInvoiceXML::ciiDate(tree->child("a")), LocalDate::make(2024, 1, 1));
    EXPECT_EQ(EInvoiceXML::ciiDate(tree->child("b")), LocalDate::make(2023, 5, 6));
    EXPECT_EQ(EInvoiceXML::ciiDate(tree->child("c")), LocalDate::make(2022, 7, 8));
    // The text is not in a form the date reader accepts, and the element's format attribute does
    // not rescue it.
    EXPECT_EQ(EInvoiceXML::ciiDate(tree->child("d")), std::nullopt);
    EXPECT_EQ(EInvoiceXML::ciiDate(nullptr), std::nullopt);
}

TEST(CIIReaderTest, profiles_are_told_apart_by_their_most_specific_fragment) {
    struct Case {
        std::optional<std::string> identifier;
        std::optional<std::string_view> profile;
    };
    // Identifiers often contain several fragments, so the order of the checks matters. "basicwl"
    // contains "basic" and has to be tried first. The BASIC, EXTENDED, XRECHNUNG and PEPPOL
    // identifiers here also contain "en16931", so that fragment may only decide when no other one
    // matches. Case is ignored, as the upper-case identifier shows.
    const Case cases[] = {
        {"urn:cen.eu:en16931:2017", "EN16931"},
        {"urn:factur-x.eu:1p0:basicwl", "BASIC WL"},
        {"urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic", "BASIC"},
        {"urn:cen.eu:en16931:2017#conformant#urn:factur-x.eu:1p0:extended", "EXTENDED"},
        {"urn:factur-x.eu:1p0:minimum", "MINIMUM"},
        {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", "XRECHNUNG"},
        {"urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0", "PEPPOL"},
        {"URN:CEN.EU:EN16931:2017", "EN16931"},
        {"urn:something:else", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // "none" appears only in the failure message; profile itself receives the empty optional.
        EXPECT_EQ(EInvoiceXML::profile(c.identifier), c.profile) << c.identifier.value_or("none");
    }
}

TEST(CIIReaderTest, the_tax_identifier_prefers_vat_then_fiscal_then_the_first) {
    struct Case {
        std::string_view party;
        std::optional<std::string_view> id;
    };
    // A bar separates the contents of successive registrations. In the fourth case the first
    // registration has no ID and is skipped, so X1 counts as the first. In the fifth the VA entry
    // is chosen by its scheme before its text is looked at: the text is blank, so the result is
    // empty and F1 does not step in.
    const Case cases[] = {
        {"<ID schemeID='FC'>F1</ID>|<ID schemeID='VA'>V1</ID>", "V1"},
        {"<ID schemeID='XX'>X1</ID>|<ID schemeID='fc'>F1</ID>", "F1"},
        {"<ID>A1</ID>|<ID schemeID='XX'>X1</ID>", "A1"},
        {"<Other/>|<ID schemeID='XX'>X1</ID>", "X1"},
        {"<ID schemeID='VA'> </ID>|<ID schemeID='FC'>F1</ID>", {}},
        {"<Other/>", {}},
    };
    for (const Case& c : cases) {
        std::string xml = "<party>";
        std::string_view rest = c.party;
        while (!rest.empty()) {
            // Without a further bar, find returns npos and substr(0, npos) takes everything that
            // is left. The rest then becomes empty, which ends the loop after the last
            // registration.
            auto bar = rest.find('|');
            xml += "<SpecifiedTaxRegistration>" + std::string(rest.substr(0, bar)) +
                   "</SpecifiedTaxRegistration>";
            rest = bar == std::string_view::npos ? "" : rest.substr(bar + 1);
        }
        xml += "</party>";
        auto tree = XMLTree::parse(bytesOf(xml));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(EInvoiceXML::ciiTaxID(tree.get()), c.id) << c.party;
    }
    EXPECT_EQ(EInvoiceXML::ciiTaxID(nullptr), std::nullopt);
}

TEST(CIIReaderTest, a_reversed_billing_period_is_dropped_as_a_whole) {
    // The texts are inserted as given, so a case can also pass something that is not a date.
    auto period = [](std::string_view from, std::string_view to) {
        return settlement("<ram:BillingSpecifiedPeriod><ram:StartDateTime><udt:DateTimeString>" +
                          std::string(from) +
                          "</udt:DateTimeString></ram:StartDateTime><ram:EndDateTime>"
                          "<udt:DateTimeString>" +
                          std::string(to) +
                          "</udt:DateTimeString></ram:EndDateTime></ram:BillingSpecifiedPeriod>");
    };
    auto reversed = read(cii("<ram:ID>1</ram:ID>", period("20240331", "20240301")));
    ASSERT_TRUE(reversed);
    // The end lies before the start, so neither date can be relied on. They are not swapped, and
    // neither of them is kept alone.
    EXPECT_EQ(reversed->periodFrom, std::nullopt);
    EXPECT_EQ(reversed->periodTo, std::nullopt);

    auto oneDay = read(cii("<ram:ID>1</ram:ID>", period("20240301", "20240301")));
    ASSERT_TRUE(oneDay);
    // Equal dates are a valid period of one day; only an end strictly before the start is dropped.
    EXPECT_EQ(oneDay->periodFrom, LocalDate::make(2024, 3, 1));
    EXPECT_EQ(oneDay->periodTo, LocalDate::make(2024, 3, 1));

    // "never" cannot be read as a date, so there is nothing to compare the start with. The start
    // is kept and only the end stays empty.
    auto openEnded = read(cii("<ram:ID>1</ram:ID>", period("20240301", "never")));
    ASSERT_TRUE(openEnded);
    EXPECT_EQ(openEnded->periodFrom, LocalDate::make(2024, 3, 1));
    EXPECT_EQ(openEnded->periodTo, std::nullopt);
}

} // namespace c_i_i_reader_test
} // namespace rz
