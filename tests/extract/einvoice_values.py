#!/usr/bin/env python3
"""Prints, as JSON, the business values of every CII and UBL invoice or credit
note under a folder, read with ElementTree by namespace-qualified paths: the
expected values for the e-invoice readers, found by a separate route."""
import json
import os
import sys
import xml.etree.ElementTree as ET

CII = {
    "rsm": "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100",
    "ram": "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100",
    "udt": "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100",
}
UBL = {
    "cac": "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2",
    "cbc": "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2",
}
CII_ROOT = "{%s}CrossIndustryInvoice" % CII["rsm"]
# ZUGFeRD 1.0 writes the same facts in its own namespaces and under older
# element names.
ZUGFERD1 = {
    "rsm": "urn:ferd:CrossIndustryDocument:invoice:1p0",
    "ram": "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:12",
    "udt": "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:15",
}
ZUGFERD1_ROOT = "{%s}CrossIndustryDocument" % ZUGFERD1["rsm"]
CII_NAMES = {
    "context": "ExchangedDocumentContext",
    "document": "ExchangedDocument",
    "transaction": "SupplyChainTradeTransaction",
    "agreement": "ApplicableHeaderTradeAgreement",
    "settlement": "ApplicableHeaderTradeSettlement",
    "summation": "SpecifiedTradeSettlementHeaderMonetarySummation",
    "rate": "RateApplicablePercent",
    "lineAgreement": "SpecifiedLineTradeAgreement",
    "lineSettlement": "SpecifiedLineTradeSettlement",
    "lineSummation": "SpecifiedTradeSettlementLineMonetarySummation",
}
ZUGFERD1_NAMES = {
    "context": "SpecifiedExchangedDocumentContext",
    "document": "HeaderExchangedDocument",
    "transaction": "SpecifiedSupplyChainTradeTransaction",
    "agreement": "ApplicableSupplyChainTradeAgreement",
    "settlement": "ApplicableSupplyChainTradeSettlement",
    "summation": "SpecifiedTradeSettlementMonetarySummation",
    "rate": "ApplicablePercent",
    "lineAgreement": "SpecifiedSupplyChainTradeAgreement",
    "lineSettlement": "SpecifiedSupplyChainTradeSettlement",
    "lineSummation": "SpecifiedTradeSettlementMonetarySummation",
}
UBL_ROOTS = {
    "{urn:oasis:names:specification:ubl:schema:xsd:Invoice-2}Invoice": "Invoice",
    "{urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2}CreditNote": "CreditNote",
}
# UNTDID 1001 document types that are credit notes.
CREDIT_NOTE_TYPES = {"81", "83", "261", "262", "296", "308", "381", "396", "420", "458", "532"}


def text(element):
    if element is None or element.text is None:
        return None
    value = element.text.strip()
    return value or None


def one_line(value):
    """A party's name with each run of white space, line breaks too, as one space."""
    return " ".join(value.split()) if value is not None else None


def day(value):
    """A yyyymmdd (CII format 102) or yyyy-mm-dd text as yyyy-mm-dd."""
    if value is None:
        return None
    if len(value) == 8 and value.isdigit():
        return "%s-%s-%s" % (value[:4], value[4:6], value[6:])
    return value[:10]


def rate(value):
    """A percentage in its plain form: no trailing zeros, no point when whole."""
    if value is None:
        return None
    number = float(value)  # only for the range check
    if number < 0 or number > 100:
        return None
    if "." in value:
        value = value.rstrip("0").rstrip(".")
    return value.lstrip("0") or "0" if not value.startswith("0.") else value


def distinct(values):
    seen = []
    for value in values:
        if value is not None and value not in seen:
            seen.append(value)
    return seen


def magnitude(value, credit):
    if value is None or not credit:
        return value
    return value[1:] if value.startswith("-") else value


def cii(root, ns=CII, names=CII_NAMES):
    document = root.find("rsm:" + names["document"], ns)
    transaction = root.find("rsm:" + names["transaction"], ns)
    agreement = transaction.find("ram:" + names["agreement"], ns)
    settlement = transaction.find("ram:" + names["settlement"], ns)
    summation = settlement.find("ram:" + names["summation"], ns)
    seller = agreement.find("ram:SellerTradeParty", ns)
    buyer = agreement.find("ram:BuyerTradeParty", ns)
    currency = text(settlement.find("ram:InvoiceCurrencyCode", ns))

    def tax_id(party):
        if party is None:
            return None
        ids = party.findall("ram:SpecifiedTaxRegistration/ram:ID", ns)
        for scheme in ("VA", "FC"):
            for element in ids:
                if (element.get("schemeID") or "").upper() == scheme:
                    return text(element)
        return text(ids[0]) if ids else None

    vat = None
    for element in summation.findall("ram:TaxTotalAmount", ns):
        if element.get("currencyID") == currency:
            vat = text(element)
            break
    type_code = text(document.find("ram:TypeCode", ns))
    credit = type_code in CREDIT_NOTE_TYPES
    due = None
    for terms in settlement.findall("ram:SpecifiedTradePaymentTerms", ns):
        due = due or day(text(terms.find("ram:DueDateDateTime/udt:DateTimeString", ns)))
    terms_texts = [text(t) for t in settlement.findall("ram:SpecifiedTradePaymentTerms/ram:Description", ns)]
    ibans = [text(e) for e in settlement.findall(
        "ram:SpecifiedTradeSettlementPaymentMeans/ram:PayeePartyCreditorFinancialAccount/ram:IBANID", ns)]
    lines = []
    line_settlement = "ram:" + names["lineSettlement"]
    for item in transaction.findall("ram:IncludedSupplyChainTradeLineItem", ns):
        product = item.find("ram:SpecifiedTradeProduct", ns)
        # A line that names no product (a note between lines) is no item.
        description = None if product is None else \
            text(product.find("ram:Name", ns)) or text(product.find("ram:Description", ns))
        if description is None:
            continue
        lines.append({
            "description": description,
            "net": text(item.find(line_settlement + "/ram:" + names["lineSummation"] + "/ram:LineTotalAmount", ns)),
            "unitPrice": text(item.find("ram:" + names["lineAgreement"] + "/ram:NetPriceProductTradePrice/ram:ChargeAmount", ns)),
            "rate": rate(text(item.find(line_settlement + "/ram:ApplicableTradeTax/ram:" + names["rate"], ns))),
        })
    return {
        "syntax": "CII",
        "guideline": text(root.find("rsm:" + names["context"] + "/ram:GuidelineSpecifiedDocumentContextParameter/ram:ID", ns)),
        "kind": "credit_note" if credit else "invoice",
        "number": text(document.find("ram:ID", ns)),
        "typeCode": type_code,
        "issueDate": day(text(document.find("ram:IssueDateTime/udt:DateTimeString", ns))),
        "dueDate": due,
        "currency": currency,
        "sellerName": one_line(text(seller.find("ram:Name", ns))),
        "sellerVATNumber": tax_id(seller),
        "buyerName": one_line(text(buyer.find("ram:Name", ns))),
        "buyerVATNumber": tax_id(buyer),
        "net": magnitude(text(summation.find("ram:TaxBasisTotalAmount", ns)), credit),
        "vat": magnitude(vat, credit),
        "total": magnitude(text(summation.find("ram:GrandTotalAmount", ns)), credit),
        "amountDue": magnitude(text(summation.find("ram:DuePayableAmount", ns)), credit),
        "rates": distinct(rate(text(e)) for e in settlement.findall("ram:ApplicableTradeTax/ram:" + names["rate"], ns)),
        "periodFrom": day(text(settlement.find("ram:BillingSpecifiedPeriod/ram:StartDateTime/udt:DateTimeString", ns))),
        "periodTo": day(text(settlement.find("ram:BillingSpecifiedPeriod/ram:EndDateTime/udt:DateTimeString", ns))),
        "paymentTerms": next((t for t in terms_texts if t), None),
        "iban": next((i for i in ibans if i), None),
        "lines": lines,
    }


def ubl(root, root_name):
    ns = UBL
    cbc = lambda path: text(root.find(path, ns))
    currency = cbc("cbc:DocumentCurrencyCode")
    supplier = root.find("cac:AccountingSupplierParty/cac:Party", ns)
    customer = root.find("cac:AccountingCustomerParty/cac:Party", ns)

    def name(party):
        if party is None:
            return None
        return one_line(text(party.find("cac:PartyLegalEntity/cbc:RegistrationName", ns)) or
                        text(party.find("cac:PartyName/cbc:Name", ns)))

    def vat_id(party):
        if party is None:
            return None
        schemes = party.findall("cac:PartyTaxScheme", ns)
        for scheme in schemes:
            if (text(scheme.find("cac:TaxScheme/cbc:ID", ns)) or "").upper() == "VAT":
                return text(scheme.find("cbc:CompanyID", ns))
        return text(schemes[0].find("cbc:CompanyID", ns)) if schemes else None

    tax_total = None
    for candidate in root.findall("cac:TaxTotal", ns):
        amount = candidate.find("cbc:TaxAmount", ns)
        if amount is not None and amount.get("currencyID") == currency:
            tax_total = candidate
            break
    type_code = cbc("cbc:InvoiceTypeCode") or cbc("cbc:CreditNoteTypeCode")
    credit = root_name == "CreditNote" or type_code in CREDIT_NOTE_TYPES
    due = day(cbc("cbc:DueDate"))
    if due is None:
        due = next((day(text(e)) for e in root.findall("cac:PaymentMeans/cbc:PaymentDueDate", ns) if text(e)), None)
    ibans = [text(e) for e in root.findall("cac:PaymentMeans/cac:PayeeFinancialAccount/cbc:ID", ns)]
    lines = []
    for line in root.findall("cac:InvoiceLine", ns) + root.findall("cac:CreditNoteLine", ns):
        lines.append({
            "description": text(line.find("cac:Item/cbc:Name", ns)) or text(line.find("cac:Item/cbc:Description", ns)),
            "net": text(line.find("cbc:LineExtensionAmount", ns)),
            "unitPrice": text(line.find("cac:Price/cbc:PriceAmount", ns)),
            "rate": rate(text(line.find("cac:Item/cac:ClassifiedTaxCategory/cbc:Percent", ns))),
        })
    return {
        "syntax": "UBL",
        "guideline": cbc("cbc:CustomizationID"),
        "kind": "credit_note" if credit else "invoice",
        "number": cbc("cbc:ID"),
        "typeCode": type_code,
        "issueDate": day(cbc("cbc:IssueDate")),
        "dueDate": due,
        "currency": currency,
        "sellerName": name(supplier),
        "sellerVATNumber": vat_id(supplier),
        "buyerName": name(customer),
        "buyerVATNumber": vat_id(customer),
        "net": magnitude(cbc("cac:LegalMonetaryTotal/cbc:TaxExclusiveAmount"), credit),
        "vat": magnitude(text(tax_total.find("cbc:TaxAmount", ns)) if tax_total is not None else None, credit),
        "total": magnitude(cbc("cac:LegalMonetaryTotal/cbc:TaxInclusiveAmount"), credit),
        "amountDue": magnitude(cbc("cac:LegalMonetaryTotal/cbc:PayableAmount"), credit),
        "rates": distinct(rate(text(e)) for e in tax_total.findall("cac:TaxSubtotal/cac:TaxCategory/cbc:Percent", ns)) if tax_total is not None else [],
        "periodFrom": day(cbc("cac:InvoicePeriod/cbc:StartDate")),
        "periodTo": day(cbc("cac:InvoicePeriod/cbc:EndDate")),
        "paymentTerms": cbc("cac:PaymentTerms/cbc:Note"),
        "iban": next((i for i in ibans if i), None),
        "lines": lines,
    }


def main(folder):
    values = {}
    for directory, _, files in os.walk(folder):
        for name in sorted(files):
            if not name.lower().endswith(".xml"):
                continue
            path = os.path.join(directory, name)
            root = ET.parse(path).getroot()
            relative = os.path.relpath(path, folder)
            if root.tag == CII_ROOT:
                values[relative] = cii(root)
            elif root.tag == ZUGFERD1_ROOT:
                values[relative] = cii(root, ZUGFERD1, ZUGFERD1_NAMES)
            elif root.tag in UBL_ROOTS:
                values[relative] = ubl(root, UBL_ROOTS[root.tag])
    json.dump(values, sys.stdout, indent=1, sort_keys=True)


if __name__ == "__main__":
    main(sys.argv[1])
