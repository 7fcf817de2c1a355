/*
 * Builds two kinds of e-invoice XML in memory, line by line, and returns them as bytes. cii and
 * ubl each create a writer, push tags and text through it in document order, and take the bytes
 * once the root element is closed. The writer keeps the growing text and the nesting depth, so
 * opens and closes must pair up exactly. Amounts are literal strings or caller text and nothing
 * here adds them up, so a changed price, quantity or rate has to be carried by hand into the line
 * totals, the tax and the grand totals.
 */
#include "sample/SyntheticEInvoices.h"

#include <string>

namespace rz {
namespace SyntheticEInvoices {
namespace {

// Lines indented two spaces a level.
class IndentedXml {
public:
    // Writes the start tag at the current depth and then deepens, so whatever follows sits one
    // level further in. The attributes are pasted directly after the tag name and must bring their
    // own leading space.
    void open(std::string_view tag, std::string_view attributes = {}) {
        line("<" + std::string(tag) + std::string(attributes) + ">");
        ++depth_;
    }
    // Goes back one level before writing, which lines the end tag up with its start tag. No stack
    // of open tags is kept: the caller has to name the right tag and must have opened it earlier.
    void close(std::string_view tag) {
        --depth_;
        line("</" + std::string(tag) + ">");
    }
    // Puts the whole element on one line and leaves the depth alone. The text goes in as given, so
    // a value that may hold "&" or "<" must pass through xmlEscaped first, as cii does with its
    // arguments.
    void leaf(std::string_view tag, std::string_view text, std::string_view attributes = {}) {
        line("<" + std::string(tag) + std::string(attributes) + ">" + std::string(text) + "</" +
             std::string(tag) + ">");
    }
    void empty(std::string_view tag) { line("<" + std::string(tag) + "/>"); }
    void blank() { text_ += "\n"; }
    // Copies the text as it stands and adds no missing end tags, so the root has to be closed
    // before this is called.
    SyntheticOriginals::Bytes bytes() const {
        return SyntheticOriginals::Bytes(text_.begin(), text_.end());
    }

private:
    void line(const std::string& content) {
        // Depth 3 gives 6 spaces. A negative depth would become a huge unsigned count here, which
        // is why a close must never come before its open.
        text_ += std::string(static_cast<std::size_t>(depth_) * 2, ' ') + content + "\n";
    }

    // The XML declaration is there from the start, so the first open lands on the second line at
    // depth 0.
    std::string text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    int depth_ = 0;
};

constexpr std::string_view ciiSellerVat = "FR44732829320";
constexpr std::string_view ublSupplierVat = "DE298765435";
constexpr std::string_view ublPayeeIban = "DE50700500001203456780";

// Wraps one day in the nested element CII uses for dates. Format 102 means year, month and day as
// eight digits without dashes, so the day must already be in that form; ubl writes its dates with
// dashes instead.
void dateTime(IndentedXml& xml, std::string_view tag, std::string_view day) {
    xml.open(tag);
    xml.leaf("udt:DateTimeString", day, " format=\"102\"");
    xml.close(tag);
}

// Writes one invoice line in the element order the CII schema lays down: number, product, price,
// quantity, then tax and total. The total is the caller's own figure and is not checked against
// price times quantity. The texts reach the writer unescaped, so they must be free of markup
// characters.
void ciiLine(IndentedXml& xml, std::string_view id, std::string_view name, std::string_view price,
             std::string_view quantity, std::string_view unit, std::string_view lineTotal) {
    xml.open("ram:IncludedSupplyChainTradeLineItem");
    xml.open("ram:AssociatedDocumentLineDocument");
    xml.leaf("ram:LineID", id);
    xml.close("ram:AssociatedDocumentLineDocument");
    xml.open("ram:SpecifiedTradeProduct");
    xml.leaf("ram:Name", name);
    xml.close("ram:SpecifiedTradeProduct");
    xml.open("ram:SpecifiedLineTradeAgreement");
    xml.open("ram:NetPriceProductTradePrice");
    xml.leaf("ram:ChargeAmount", price);
    xml.close("ram:NetPriceProductTradePrice");
    xml.close("ram:SpecifiedLineTradeAgreement");
    xml.open("ram:SpecifiedLineTradeDelivery");
    xml.leaf("ram:BilledQuantity", quantity, " unitCode=\"" + std::string(unit) + "\"");
    xml.close("ram:SpecifiedLineTradeDelivery");
    xml.open("ram:SpecifiedLineTradeSettlement");
    xml.open("ram:ApplicableTradeTax");
    xml.leaf("ram:TypeCode", "VAT");
    xml.leaf("ram:CategoryCode", "S");
    // The rate is the same for each line and must match the one in the header tax breakdown, where
    // 20 % of 1000.00 gives 200.00.
    xml.leaf("ram:RateApplicablePercent", "20.00");
    xml.close("ram:ApplicableTradeTax");
    xml.open("ram:SpecifiedTradeSettlementLineMonetarySummation");
    xml.leaf("ram:LineTotalAmount", lineTotal);
    xml.close("ram:SpecifiedTradeSettlementLineMonetarySummation");
    xml.close("ram:SpecifiedLineTradeSettlement");
    xml.close("ram:IncludedSupplyChainTradeLineItem");
}

// The tag is a parameter because UBL uses this same content under two names: cac:TaxCategory in
// the tax subtotal and cac:ClassifiedTaxCategory in each line item. The 19 here belongs with the
// tax amounts written out in ubl; change them together.
void ublVatCategory(IndentedXml& xml, std::string_view tag) {
    xml.open(tag);
    xml.leaf("cbc:ID", "S");
    xml.leaf("cbc:Percent", "19");
    xml.open("cac:TaxScheme");
    xml.leaf("cbc:ID", "VAT");
    xml.close("cac:TaxScheme");
    xml.close(tag);
}

} // namespace

// Both forms share one sequence of elements, and `minimum` skips two blocks of it and picks the
// guideline identifier. The total is not compared with the fixed net and tax: passing "1250.00"
// gives an invoice that is 50.00 away from its own sums.
SyntheticOriginals::Bytes cii(bool minimum, std::string_view number, std::string_view total,
                              std::string_view typeCode) {
    // Escaped here because the writer does not do it. The same goes for the total and the type
    // code, the other texts that come from the caller.
    const std::string id = SyntheticOriginals::xmlEscaped(number);
    const std::string grandTotal = SyntheticOriginals::xmlEscaped(total);
    IndentedXml xml;
    xml.open("rsm:CrossIndustryInvoice",
             " xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\""
             " xmlns:ram=\"urn:un:unece:uncefact:data:standard:"
             "ReusableAggregateBusinessInformationEntity:100\""
             " xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\"");
    xml.open("rsm:ExchangedDocumentContext");
    xml.open("ram:GuidelineSpecifiedDocumentContextParameter");
    // The identifier tells a reader which profile to expect, so it has to change together with the
    // blocks left out below.
    xml.leaf("ram:ID", minimum ? "urn:factur-x.eu:1p0:minimum" : "urn:cen.eu:en16931:2017");
    xml.close("ram:GuidelineSpecifiedDocumentContextParameter");
    xml.close("rsm:ExchangedDocumentContext");
    xml.open("rsm:ExchangedDocument");
    xml.leaf("ram:ID", id);
    xml.leaf("ram:TypeCode", SyntheticOriginals::xmlEscaped(typeCode));
    dateTime(xml, "ram:IssueDateTime", "20261015");
    xml.close("rsm:ExchangedDocument");
    xml.open("rsm:SupplyChainTradeTransaction");
    // CII puts the lines ahead of the header sections. They multiply out as 2 × 400.00 = 800.00
    // and 1 × 200.00 = 200.00, together the 1000.00 used as the tax basis.
    if (!minimum) {
        ciiLine(xml, "1", "Design workshop", "400.00", "2.0000", "DAY", "800.00");
        ciiLine(xml, "2", "Travel costs", "200.00", "1", "C62", "200.00");
    }
    xml.open("ram:ApplicableHeaderTradeAgreement");
    xml.open("ram:SellerTradeParty");
    xml.leaf("ram:Name", "Atelier Nord SAS");
    xml.open("ram:SpecifiedTaxRegistration");
    // The scheme VA marks this registration as a VAT number.
    xml.leaf("ram:ID", ciiSellerVat, " schemeID=\"VA\"");
    xml.close("ram:SpecifiedTaxRegistration");
    xml.close("ram:SellerTradeParty");
    xml.open("ram:BuyerTradeParty");
    xml.leaf("ram:Name", "Stone Bay SARL");
    xml.close("ram:BuyerTradeParty");
    xml.close("ram:ApplicableHeaderTradeAgreement");
    // The CII schema requires a delivery section between agreement and settlement, so an empty one
    // is written in both forms.
    xml.empty("ram:ApplicableHeaderTradeDelivery");
    xml.open("ram:ApplicableHeaderTradeSettlement");
    xml.leaf("ram:InvoiceCurrencyCode", "EUR");
    if (!minimum) {
        xml.open("ram:ApplicableTradeTax");
        xml.leaf("ram:CalculatedAmount", "200.00");
        xml.leaf("ram:TypeCode", "VAT");
        xml.leaf("ram:BasisAmount", "1000.00");
        xml.leaf("ram:CategoryCode", "S");
        xml.leaf("ram:RateApplicablePercent", "20.00");
        xml.close("ram:ApplicableTradeTax");
        xml.open("ram:BillingSpecifiedPeriod");
        dateTime(xml, "ram:StartDateTime", "20261001");
        dateTime(xml, "ram:EndDateTime", "20261031");
        xml.close("ram:BillingSpecifiedPeriod");
        xml.open("ram:SpecifiedTradePaymentTerms");
        // The due day is 30 days after the issue day and is a literal too, so moving one does not
        // move the other.
        dateTime(xml, "ram:DueDateDateTime", "20261114");
        xml.close("ram:SpecifiedTradePaymentTerms");
    }
    xml.open("ram:SpecifiedTradeSettlementHeaderMonetarySummation");
    xml.leaf("ram:TaxBasisTotalAmount", "1000.00");
    xml.leaf("ram:TaxTotalAmount", "200.00", " currencyID=\"EUR\"");
    // The caller's total is written as both the grand total and the amount due, which says that
    // nothing has been paid in advance.
    xml.leaf("ram:GrandTotalAmount", grandTotal);
    xml.leaf("ram:DuePayableAmount", grandTotal);
    xml.close("ram:SpecifiedTradeSettlementHeaderMonetarySummation");
    xml.close("ram:ApplicableHeaderTradeSettlement");
    xml.close("rsm:SupplyChainTradeTransaction");
    xml.close("rsm:CrossIndustryInvoice");
    return xml.bytes();
}

// One sequence serves both documents. The root name, the namespace, the type code and the line
// tags vary with `creditNote`, as do the number, amounts and lines.
SyntheticOriginals::Bytes ubl(bool creditNote) {
    // This name is also built into the default namespace and the type code tag, giving for example
    // "CreditNote-2" and "cbc:CreditNoteTypeCode", so it must be the exact UBL document name.
    const std::string root = creditNote ? "CreditNote" : "Invoice";
    const std::string eur = " currencyID=\"EUR\"";
    IndentedXml xml;
    xml.open(
        root,
        " xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:" + root +
            "-2\""
            " xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-"
            "2\""
            " xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\"");
    xml.leaf("cbc:CustomizationID",
             "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0");
    xml.leaf("cbc:ID", creditNote ? "NL-78" : "NL-77");
    xml.leaf("cbc:IssueDate", "2026-10-20");
    if (creditNote) {
        // An empty line stands where the invoice has its due date, so the elements after it keep
        // the same line numbers in both documents. An XML parser sees only white space.
        xml.blank();
    } else {
        xml.leaf("cbc:DueDate", "2026-11-19");
    }
    xml.leaf("cbc:" + root + "TypeCode", creditNote ? "381" : "380");
    xml.leaf("cbc:DocumentCurrencyCode", "EUR");
    xml.open("cac:InvoicePeriod");
    xml.leaf("cbc:StartDate", "2026-10-01");
    xml.leaf("cbc:EndDate", "2026-10-31");
    xml.close("cac:InvoicePeriod");
    xml.open("cac:AccountingSupplierParty");
    xml.open("cac:Party");
    xml.open("cac:PartyName");
    xml.leaf("cbc:Name", "Nordlicht");
    xml.close("cac:PartyName");
    xml.open("cac:PartyTaxScheme");
    xml.leaf("cbc:CompanyID", ublSupplierVat);
    xml.open("cac:TaxScheme");
    xml.leaf("cbc:ID", "VAT");
    xml.close("cac:TaxScheme");
    xml.close("cac:PartyTaxScheme");
    xml.open("cac:PartyLegalEntity");
    xml.leaf("cbc:RegistrationName", "Nordlicht Software GmbH");
    xml.close("cac:PartyLegalEntity");
    xml.close("cac:Party");
    xml.close("cac:AccountingSupplierParty");
    xml.open("cac:AccountingCustomerParty");
    xml.open("cac:Party");
    xml.open("cac:PartyLegalEntity");
    xml.leaf("cbc:RegistrationName", "Stone Bay SARL");
    xml.close("cac:PartyLegalEntity");
    xml.close("cac:Party");
    xml.close("cac:AccountingCustomerParty");
    xml.open("cac:PaymentMeans");
    xml.leaf("cbc:PaymentMeansCode", "58");
    xml.open("cac:PayeeFinancialAccount");
    xml.leaf("cbc:ID", ublPayeeIban);
    xml.close("cac:PayeeFinancialAccount");
    xml.close("cac:PaymentMeans");

    // These must agree with the lines below and the 19 % rate: 5 × 80.00 + 1 × 100.00 = 500.00
    // net, 95.00 tax, 595.00 in all. The credit note has 100.00, 19.00 and 119.00.
    const std::string tax = creditNote ? "19.00" : "95.00";
    const std::string net = creditNote ? "100.00" : "500.00";
    const std::string total = creditNote ? "119.00" : "595.00";
    xml.open("cac:TaxTotal");
    xml.leaf("cbc:TaxAmount", tax, eur);
    xml.open("cac:TaxSubtotal");
    xml.leaf("cbc:TaxableAmount", net, eur);
    xml.leaf("cbc:TaxAmount", tax, eur);
    ublVatCategory(xml, "cac:TaxCategory");
    xml.close("cac:TaxSubtotal");
    xml.close("cac:TaxTotal");
    xml.open("cac:LegalMonetaryTotal");
    xml.leaf("cbc:LineExtensionAmount", net, eur);
    xml.leaf("cbc:TaxExclusiveAmount", net, eur);
    xml.leaf("cbc:TaxInclusiveAmount", total, eur);
    xml.leaf("cbc:PayableAmount", total, eur);
    xml.close("cac:LegalMonetaryTotal");

    // The views point at string literals, which live as long as the program. Text built at run
    // time would have to outlive the loop below.
    struct UblLine {
        std::string_view id;
        std::string_view quantity;
        std::string_view amount;
        std::string_view item;
        std::string_view price;
    };
    const std::vector<UblLine> lines =
        creditNote ? std::vector<UblLine>{{"1", "1", "100.00", "Licence refund", "100.00"}}
                   : std::vector<UblLine>{{"1", "5", "400.00", "Build server licence", "80.00"},
                                          {"2", "1", "100.00", "Support plan", "100.00"}};
    const std::string lineTag = creditNote ? "cac:CreditNoteLine" : "cac:InvoiceLine";
    const std::string quantityTag = creditNote ? "cbc:CreditedQuantity" : "cbc:InvoicedQuantity";
    // UBL wants the lines after the totals, the reverse of the order in cii.
    for (const UblLine& line : lines) {
        xml.open(lineTag);
        xml.leaf("cbc:ID", line.id);
        xml.leaf(quantityTag, line.quantity, " unitCode=\"C62\"");
        xml.leaf("cbc:LineExtensionAmount", line.amount, eur);
        xml.open("cac:Item");
        xml.leaf("cbc:Name", line.item);
        ublVatCategory(xml, "cac:ClassifiedTaxCategory");
        xml.close("cac:Item");
        xml.open("cac:Price");
        xml.leaf("cbc:PriceAmount", line.price, eur);
        xml.close("cac:Price");
        xml.close(lineTag);
    }
    xml.close(root);
    return xml.bytes();
}

} // namespace SyntheticEInvoices
} // namespace rz
