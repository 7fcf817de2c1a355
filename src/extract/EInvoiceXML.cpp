/*
 * Turns the XML of an electronic invoice, written in CII or UBL, into one EInvoice that reads the
 * same for both syntaxes. parse() checks the size, builds the element tree and picks cii() or
 * ubl() by root name and namespace; these walk the tree, pass the raw texts through shared readers
 * for names, dates, amounts and rates, and normally end with finish(). A missing element travels
 * as a null pointer and ends as an absent value, so one unreadable fact does not cost the others.
 * The currency must be read before the tax totals, which are chosen by it, and finish() must come
 * last, since it works on the type code, amounts and period already stored.
 */
#include "extract/EInvoiceXML.h"

#include <algorithm>
#include <array>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <utility>

namespace rz::EInvoiceXML {
namespace {

using XMLTree::Node;

// The element names that differ between the two CII generations: the D16B
// "CrossIndustryInvoice" of Factur-X, ZUGFeRD 2 and XRechnung, and the
// "CrossIndustryDocument" of ZUGFeRD 1.0, which carries the same facts.
struct CiiNames {
    // Every member views a string literal, so the tables need no owner and stay valid for the
    // whole run.
    std::string_view context;
    std::string_view document;
    std::string_view transaction;
    std::string_view agreement;
    std::string_view settlement;
    // Looked up under the header settlement, while lineSummation is looked up under a line's
    // settlement. ZUGFeRD 1.0 uses one name for both, and only the parent element tells them
    // apart.
    std::string_view headerSummation;
    // Used for the header's tax entries and for a line's tax entry alike.
    std::string_view rate;
    std::string_view lineAgreement;
    std::string_view lineDelivery;
    std::string_view lineSettlement;
    std::string_view lineSummation;
};

// Designated initializers must follow the order of declaration in CiiNames; a member left out
// would become an empty name without a compile error.
constexpr CiiNames d16bNames{
    .context = "ExchangedDocumentContext",
    .document = "ExchangedDocument",
    .transaction = "SupplyChainTradeTransaction",
    .agreement = "ApplicableHeaderTradeAgreement",
    .settlement = "ApplicableHeaderTradeSettlement",
    .headerSummation = "SpecifiedTradeSettlementHeaderMonetarySummation",
    .rate = "RateApplicablePercent",
    .lineAgreement = "SpecifiedLineTradeAgreement",
    .lineDelivery = "SpecifiedLineTradeDelivery",
    .lineSettlement = "SpecifiedLineTradeSettlement",
    .lineSummation = "SpecifiedTradeSettlementLineMonetarySummation",
};

// Only names that differ belong in these tables. Elements such as "SellerTradeParty" or
// "ApplicableTradeTax" are spelled alike in both generations and stand as literals in the readers.
constexpr CiiNames zugferd1Names{
    .context = "SpecifiedExchangedDocumentContext",
    .document = "HeaderExchangedDocument",
    .transaction = "SpecifiedSupplyChainTradeTransaction",
    .agreement = "ApplicableSupplyChainTradeAgreement",
    .settlement = "ApplicableSupplyChainTradeSettlement",
    .headerSummation = "SpecifiedTradeSettlementMonetarySummation",
    .rate = "ApplicablePercent",
    .lineAgreement = "SpecifiedSupplyChainTradeAgreement",
    .lineDelivery = "SpecifiedSupplyChainTradeDelivery",
    .lineSettlement = "SpecifiedSupplyChainTradeSettlement",
    .lineSummation = "SpecifiedTradeSettlementMonetarySummation",
};

// The names a CII root is written in: ZUGFeRD 1.0's for its own root.
const CiiNames& ciiNamesOf(const Node& root) {
    // Any other root name falls back to the D16B names, so a caller of cii() gets a usable table
    // even without going through parse().
    return root.name == "CrossIndustryDocument" ? zugferd1Names : d16bNames;
}

// ASCII digits only, whatever the locale. date() relies on this when it subtracts '0' from a
// character.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Foundation's white space: tab and space separators; with `newlines` also the
// line and paragraph separators, U+000A to U+000D and U+0085.
bool isWhiteSpace(UChar32 c, bool newlines) {
    // The tab is a control character and not a space separator in Unicode, so the category test
    // below would miss it.
    if (c == 0x09) {
        return true;
    }
    if (newlines && ((c >= 0x0A && c <= 0x0D) || c == 0x85)) {
        return true;
    }
    // The category covers more than the ASCII space: a no-break space (U+00A0) is a space
    // separator too and is trimmed like one.
    auto type = u_charType(c);
    return type == U_SPACE_SEPARATOR ||
           (newlines && (type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR));
}

// Cuts white space from both ends by moving two byte offsets over whole UTF-8 characters. The
// result is a view into the argument and lives no longer than that text.
std::string_view trimmed(std::string_view text, bool newlines) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // ICU's macros index with 32-bit integers, so the length is capped; bytes beyond the cap are
    // not part of the result.
    auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    std::int32_t start = 0;
    while (start < length) {
        std::int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // U8_NEXT yields a negative value for ill-formed UTF-8. Trimming stops there, so broken
        // bytes are kept as content.
        if (c < 0 || !isWhiteSpace(c, newlines)) {
            break;
        }
        start = next;
    }
    std::int32_t end = length;
    // Walks back no further than `start`, so a text of nothing but white space ends with both
    // offsets equal and gives an empty view.
    while (end > start) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isWhiteSpace(c, newlines)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string upperCased(std::string_view text) {
    std::string upper;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toUpper(icu::Locale::getRoot())
        .toUTF8String(upper);
    return upper;
}

// The counterpart for profile(), whose fragments are written in lower case; the root locale
// matters here for the same reason.
std::string lowerCased(std::string_view text) {
    std::string lower;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lower);
    return lower;
}

// An element's text without surrounding white space; absent for a missing
// element or an empty text.
std::optional<std::string> textOf(const Node* node) {
    if (node == nullptr) {
        return std::nullopt;
    }
    std::string_view text = trimmed(node->text, true);
    if (text.empty()) {
        return std::nullopt;
    }
    // Copies the text, so the value stays valid after the element tree is gone.
    return std::string(text);
}

// A party's name as one line: the XML may wrap a long name over lines and
// indent the next ("MVM Musterhafter\n        Versicherungsverein"), which a
// list's row, the vendors' names and their matching take as one name.
std::optional<std::string> nameOf(const Node* node) {
    std::optional<std::string> text = textOf(node);
    if (!text) {
        return text;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text->size(), INT32_MAX));
    std::string name;
    name.reserve(text->size());
    // Remembers that white space was passed without writing it yet. A run of a line break and
    // eight spaces therefore becomes one space, written only when another character follows.
    bool space = false;
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        // A negative `c` marks ill-formed bytes; they are not white space and are copied below as
        // they stand.
        if (c >= 0 && isWhiteSpace(c, true)) {
            space = true;
            continue;
        }
        if (space) {
            name += ' ';
            space = false;
        }
        // Copies the original bytes of the character, from `start` to where U8_NEXT left `at`,
        // instead of encoding it again.
        name.append(*text, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
    }
    return name;
}

// Lets a path be followed from an element that may itself be missing: null in gives null out,
// which textOf() and amount() turn into an absent value.
const Node* at(const Node* node, std::initializer_list<std::string_view> names) {
    return node == nullptr ? nullptr : node->path(names);
}

// The same null tolerance for lists: no parent gives an empty list, so callers can loop without a
// check.
std::vector<const Node*> allOf(const Node* node, std::string_view name) {
    return node == nullptr ? std::vector<const Node*>{} : node->all(name);
}

// The number at the start of the text: an optional sign, digits with at most
// one full stop, at least one digit. Exponents are not read.
std::optional<Decimal> leadingDecimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::size_t wholeStart = i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    std::string_view whole = text.substr(wholeStart, i - wholeStart);
    std::string_view fraction;
    // A second full stop ends the number: "1.2.3" is read as "1.2". Whatever follows the digits is
    // ignored, so "19.00 %" gives 19.00.
    if (i < text.size() && text[i] == '.') {
        std::size_t fractionStart = i + 1;
        std::size_t j = fractionStart;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
        }
        fraction = text.substr(fractionStart, j - fractionStart);
    }
    // A lone sign or full stop holds no digit and is no number.
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    std::string plain = negative ? "-" : "";
    // Fills in what the decimal text would lack: ".5" becomes "0.5", and "5." becomes "5" because
    // the full stop is added only along with fraction digits.
    plain += whole.empty() ? "0" : whole;
    if (!fraction.empty()) {
        plain += '.';
        plain += fraction;
    }
    return Decimal::fromText(plain);
}

// A quantity in canonical decimal text, or the text as written when it does
// not start with a number.
std::optional<std::string> quantityOf(const Node* node) {
    auto text = textOf(node);
    if (!text) {
        return std::nullopt;
    }
    // Also falls through to the text as written when the digits are there but Decimal cannot hold
    // them.
    if (auto number = leadingDecimal(*text)) {
        return number->text();
    }
    return text;
}

// Absent both for a missing element and for a number that rate() refuses, such as one above 100.
std::optional<std::string> rateOf(const Node* node) {
    auto text = textOf(node);
    return text ? rate(*text) : std::nullopt;
}

// Whether an amount element's "currencyID" names the currency: an element
// without it matches only an absent currency, and one with it never does.
bool inCurrency(const Node* amountNode, const std::optional<std::string>& currency) {
    const std::string* code = amountNode == nullptr ? nullptr : amountNode->attribute("currencyID");
    if (code == nullptr) {
        return !currency;
    }
    // Only the attribute is upper-cased here. `currency` must already be upper case, as both
    // readers store it; otherwise "eur" on an element would not match.
    return currency && upperCased(*code) == *currency;
}

// Reads one CII line. A line without a product, or whose product has neither a name nor a
// description, gives none and is left out by the caller; the quantity, price, net and rate may
// each be absent.
std::optional<EInvoice::Line> ciiLine(const Node& item, const CiiNames& names) {
    const Node* product = item.child("SpecifiedTradeProduct");
    if (product == nullptr) {
        return std::nullopt;
    }
    auto description = textOf(product->child("Name"));
    if (!description) {
        description = textOf(product->child("Description"));
    }
    if (!description) {
        return std::nullopt;
    }
    EInvoice::Line line;
    line.description = std::move(*description);
    line.quantity = quantityOf(item.path({names.lineDelivery, "BilledQuantity"}));
    line.unitPrice =
        amount(item.path({names.lineAgreement, "NetPriceProductTradePrice", "ChargeAmount"}));
    // May be null when the line has no settlement, which is why the two lookups below go through
    // at() rather than through the node itself.
    const Node* settlement = item.child(names.lineSettlement);
    line.net = amount(at(settlement, {names.lineSummation, "LineTotalAmount"}));
    line.rate = rateOf(at(settlement, {"ApplicableTradeTax", names.rate}));
    return line;
}

// Reads one UBL line under the same rule as ciiLine(): without an item that has a name or
// description there is no line.
std::optional<EInvoice::Line> ublLine(const Node& lineNode) {
    const Node* item = lineNode.child("Item");
    if (item == nullptr) {
        return std::nullopt;
    }
    auto description = textOf(item->child("Name"));
    if (!description) {
        description = textOf(item->child("Description"));
    }
    if (!description) {
        return std::nullopt;
    }
    EInvoice::Line line;
    line.description = std::move(*description);
    const Node* quantity = lineNode.child("InvoicedQuantity");
    // Invoice lines and credit note lines name their quantity differently; the rest of the line is
    // read the same way for both.
    if (quantity == nullptr) {
        quantity = lineNode.child("CreditedQuantity");
    }
    line.quantity = quantityOf(quantity);
    line.unitPrice = amount(lineNode.path({"Price", "PriceAmount"}));
    line.net = amount(lineNode.child("LineExtensionAmount"));
    // The rate hangs on the item, not on the line itself.
    line.rate = rateOf(item->path({"ClassifiedTaxCategory", "Percent"}));
    return line;
}

// Fills currency, rates, period, payment facts and totals from the header settlement. The currency
// comes first because inCurrency() needs it further down; without a settlement all of these stay
// unset.
void readCiiSettlement(const Node* settlement, const CiiNames& names, EInvoice& invoice) {
    if (settlement == nullptr) {
        return;
    }
    if (auto code = textOf(settlement->child("InvoiceCurrencyCode"))) {
        invoice.currency = upperCased(*code);
    }

    std::vector<std::string> rateTexts;
    for (const Node* tax : settlement->all("ApplicableTradeTax")) {
        if (auto text = textOf(tax->child(names.rate))) {
            rateTexts.push_back(std::move(*text));
        }
    }
    // The list may hold several rates. They are collected from all tax entries, with unusable ones
    // and repeats removed by rates().
    invoice.rates = rates(rateTexts);

    if (const Node* period = settlement->child("BillingSpecifiedPeriod")) {
        invoice.periodFrom = ciiDate(period->child("StartDateTime"));
        invoice.periodTo = ciiDate(period->child("EndDateTime"));
    }

    // Due date and description are each taken from the first entry that has one, so they can come
    // from two different entries: with a description in the first and a date in the second, both
    // are kept.
    for (const Node* terms : settlement->all("SpecifiedTradePaymentTerms")) {
        if (!invoice.dueDate) {
            invoice.dueDate = ciiDate(terms->child("DueDateDateTime"));
        }
        if (!invoice.paymentTerms) {
            invoice.paymentTerms = textOf(terms->child("Description"));
        }
    }
    // Takes the first account with a non-empty IBAN. The text is stored as written; its validity
    // is not checked here.
    for (const Node* means : settlement->all("SpecifiedTradeSettlementPaymentMeans")) {
        if (auto iban = textOf(means->path({"PayeePartyCreditorFinancialAccount", "IBANID"}))) {
            invoice.iban = std::move(iban);
            break;
        }
    }

    const Node* summation = settlement->child(names.headerSummation);
    // Without a summation the amounts stay absent, but the currency, rates, dates and payment
    // facts read above are kept.
    if (summation == nullptr) {
        return;
    }
    invoice.net = amount(summation->child("TaxBasisTotalAmount"));
    // The sum of the lines stands in when the tax basis is missing or is not a readable amount.
    if (!invoice.net) {
        invoice.net = amount(summation->child("LineTotalAmount"));
    }
    auto taxTotals = summation->all("TaxTotalAmount");
    // The tax total can be stated once per currency. With EUR as the invoice currency and totals
    // of 21.50 in USD and 20.00 in EUR, the second is taken although it comes later.
    auto taxTotal = std::find_if(taxTotals.begin(), taxTotals.end(), [&](const Node* node) {
        return inCurrency(node, invoice.currency);
    });
    if (taxTotal != taxTotals.end()) {
        invoice.vat = amount(*taxTotal);
    } else if (!taxTotals.empty()) {
        // Reached when no total names the invoice currency, for example when the elements have no
        // "currencyID" but the invoice has a currency; the first total is then used.
        invoice.vat = amount(taxTotals.front());
    }
    // Unlike in ubl(), the amount due does not stand in for a missing total here.
    invoice.total = amount(summation->child("GrandTotalAmount"));
    invoice.amountDue = amount(summation->child("DuePayableAmount"));
}

// Picks one tax total and reads both the VAT amount and the rates from it. `invoice.currency` must
// be set before the call.
void readUblTaxTotal(const Node& root, EInvoice& invoice) {
    auto taxTotals = root.all("TaxTotal");
    if (taxTotals.empty()) {
        return;
    }
    auto matching = std::find_if(taxTotals.begin(), taxTotals.end(), [&](const Node* node) {
        return inCurrency(node->child("TaxAmount"), invoice.currency);
    });
    const Node* taxTotal = matching != taxTotals.end() ? *matching : taxTotals.front();
    invoice.vat = amount(taxTotal->child("TaxAmount"));
    std::vector<std::string> rateTexts;
    // Only the subtotals of the picked tax total count, so a total repeated in another currency
    // adds no rates.
    for (const Node* subtotal : taxTotal->all("TaxSubtotal")) {
        if (auto text = textOf(subtotal->path({"TaxCategory", "Percent"}))) {
            rateTexts.push_back(std::move(*text));
        }
    }
    invoice.rates = rates(rateTexts);
}

void readUblPayment(const Node& root, EInvoice& invoice) {
    invoice.dueDate = date(textOf(root.child("DueDate")).value_or(""));
    auto allMeans = root.all("PaymentMeans");
    // The due date of the document itself wins. The payment means are searched only when it is
    // missing or unreadable, and the first readable date among them is taken.
    if (!invoice.dueDate) {
        for (const Node* means : allMeans) {
            if (auto day = date(textOf(means->child("PaymentDueDate")).value_or(""))) {
                invoice.dueDate = day;
                break;
            }
        }
    }
    for (const Node* means : allMeans) {
        if (auto iban = textOf(means->path({"PayeeFinancialAccount", "ID"}))) {
            invoice.iban = std::move(iban);
            break;
        }
    }
    invoice.paymentTerms = textOf(root.path({"PaymentTerms", "Note"}));
}

} // namespace

// Type codes are compared as text, so the code must match exactly, without leading zeros. The
// transparent comparator lets the set be searched with a string view without building a string.
const std::set<std::string, std::less<>>& creditNoteCodes() {
    // Built once on the first call; the language makes this initialization safe when several
    // threads call at the same time.
    static const std::set<std::string, std::less<>> codes = {
        "81", "83", "261", "262", "296", "308", "381", "396", "420", "458", "532"};
    return codes;
}

std::optional<EInvoice> parse(std::span<const std::uint8_t> bytes) {
    // Checked before the tree is built, so oversized input costs no parsing.
    if (bytes.size() > maximumBytes) {
        return std::nullopt;
    }
    auto root = XMLTree::parse(bytes);
    if (!root) {
        return std::nullopt;
    }
    const auto& ns = root->namespaceName;
    // A root without a namespace is accepted, but one with a foreign namespace is not, even if its
    // name fits.
    if (root->name == "CrossIndustryInvoice" &&
        (!ns || ns->find("CrossIndustryInvoice") != std::string::npos)) {
        return cii(*root);
    }
    // ZUGFeRD 1.0, whose attachment the PDF finder already takes: its own
    // namespace ("urn:ferd:CrossIndustryDocument:invoice:1p0") or none.
    if (root->name == "CrossIndustryDocument" &&
        (!ns || ns->find("urn:ferd:CrossIndustryDocument") != std::string::npos)) {
        return cii(*root);
    }
    // In contrast to the CII roots, a namespace is required here: an "Invoice" without one, or
    // with one that lacks "oasis", is not read.
    if ((root->name == "Invoice" || root->name == "CreditNote") && ns &&
        ns->find("oasis") != std::string::npos) {
        return ubl(*root);
    }
    return std::nullopt;
}

// Reads a CII tree of either generation; the name table chosen from the root is handed to the line
// and settlement readers so that all of them look for the same spelling. Gives none only when
// there is neither a transaction nor a document number.
std::optional<EInvoice> cii(const XMLTree::Node& root) {
    const CiiNames& names = ciiNamesOf(root);
    EInvoice invoice;
    invoice.syntax = EInvoice::Syntax::cii;
    invoice.profile = profile(
        textOf(root.path({names.context, "GuidelineSpecifiedDocumentContextParameter", "ID"})));
    if (const Node* document = root.child(names.document)) {
        invoice.number = textOf(document->child("ID"));
        invoice.typeCode = textOf(document->child("TypeCode"));
        invoice.issueDate = ciiDate(document->child("IssueDateTime"));
    }

    const Node* transaction = root.child(names.transaction);
    if (transaction == nullptr) {
        // Without a transaction the number is the one fact that makes the header worth returning.
        // With a transaction, an invoice lacking a number is still returned.
        if (!invoice.number) {
            return std::nullopt;
        }
        return invoice; // header only: the final step is not applied
    }

    const Node* agreement = transaction->child(names.agreement);
    // Either party may be null from here on; at() and ciiTaxID() accept that and leave the name or
    // number absent.
    const Node* seller = at(agreement, {"SellerTradeParty"});
    const Node* buyer = at(agreement, {"BuyerTradeParty"});
    invoice.sellerName = nameOf(at(seller, {"Name"}));
    invoice.sellerVATNumber = ciiTaxID(seller);
    invoice.buyerName = nameOf(at(buyer, {"Name"}));
    invoice.buyerVATNumber = ciiTaxID(buyer);

    readCiiSettlement(transaction->child(names.settlement), names, invoice);

    for (const Node* item : transaction->all("IncludedSupplyChainTradeLineItem")) {
        if (auto line = ciiLine(*item, names)) {
            invoice.lines.push_back(std::move(*line));
        }
    }
    // Here only the type code can make the document a credit note, since both kinds share one root
    // name.
    finish(invoice, false);
    return invoice;
}

// Reads a UBL tree and always gives an invoice, with absent values for what the document lacks.
// The two document kinds share this path; they differ in the root name, the type code element and
// the line elements.
EInvoice ubl(const XMLTree::Node& root) {
    EInvoice invoice;
    invoice.syntax = EInvoice::Syntax::ubl;
    invoice.profile = profile(textOf(root.child("CustomizationID")));
    invoice.number = textOf(root.child("ID"));
    if (const Node* typeCode = root.child("InvoiceTypeCode")) {
        invoice.typeCode = textOf(typeCode);
    } else {
        invoice.typeCode = textOf(root.child("CreditNoteTypeCode"));
    }
    invoice.issueDate = date(textOf(root.child("IssueDate")).value_or(""));
    // Must stay ahead of readUblTaxTotal(), which compares this code with the currency of each tax
    // total.
    if (auto code = textOf(root.child("DocumentCurrencyCode"))) {
        invoice.currency = upperCased(*code);
    }
    readUblPayment(root, invoice);
    if (const Node* period = root.child("InvoicePeriod")) {
        invoice.periodFrom = date(textOf(period->child("StartDate")).value_or(""));
        invoice.periodTo = date(textOf(period->child("EndDate")).value_or(""));
    }

    const Node* supplier = root.path({"AccountingSupplierParty", "Party"});
    const Node* customer = root.path({"AccountingCustomerParty", "Party"});
    invoice.sellerName = ublName(supplier);
    invoice.sellerVATNumber = ublTaxID(supplier);
    invoice.buyerName = ublName(customer);
    invoice.buyerVATNumber = ublTaxID(customer);

    readUblTaxTotal(root, invoice);

    if (const Node* totals = root.child("LegalMonetaryTotal")) {
        invoice.net = amount(totals->child("TaxExclusiveAmount"));
        if (!invoice.net) {
            invoice.net = amount(totals->child("LineExtensionAmount"));
        }
        // Read before the total, which falls back on it: with no tax inclusive amount and 119.00
        // payable, both become 119.00.
        invoice.amountDue = amount(totals->child("PayableAmount"));
        invoice.total = amount(totals->child("TaxInclusiveAmount"));
        if (!invoice.total) {
            invoice.total = invoice.amountDue;
        }
    }

    // Both line names are tried whatever the root is called, and lines without a description are
    // dropped.
    for (std::string_view name : {"InvoiceLine", "CreditNoteLine"}) {
        for (const Node* lineNode : root.all(name)) {
            if (auto line = ublLine(*lineNode)) {
                invoice.lines.push_back(std::move(*line));
            }
        }
    }
    // The root name alone is enough for a credit note, even when the type code is missing or not
    // in the list.
    finish(invoice, root.name == "CreditNote");
    return invoice;
}

// Finds the profile by searching the lower-cased identifier for known fragments, the first hit
// deciding. An identifier with both "en16931" and "xrechnung" gives "XRECHNUNG"; one with no known
// fragment gives none, and the invoice is still read.
std::optional<std::string> profile(const std::optional<std::string>& identifier) {
    if (!identifier) {
        return std::nullopt;
    }
    // The order carries the meaning: the usual XRechnung, Peppol, EXTENDED and
    // BASIC identifiers also contain "en16931", and BASIC WL also ":basic".
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> fragments = {{
        {"xrechnung", "XRECHNUNG"},
        {"peppol", "PEPPOL"},
        {"extended", "EXTENDED"},
        {"basicwl", "BASIC WL"},
        {":basic", "BASIC"},
        {"minimum", "MINIMUM"},
        {"en16931", "EN16931"},
    }};
    std::string lower = lowerCased(*identifier);
    for (const auto& [fragment, name] : fragments) {
        if (lower.find(fragment) != std::string::npos) {
            return std::string(name);
        }
    }
    return std::nullopt;
}

// Reads a day from the start of the text in one of two shapes and ignores what follows, such as a
// time: "2024-03-05T10:00:00" and "20240305" both give 5 March 2024.
std::optional<LocalDate> date(std::string_view text) {
    text = trimmed(text, false);
    if (text.size() >= 10) {
        // A failed attempt does not end the search, because a longer text may still begin with
        // eight digits.
        if (auto day = LocalDate::fromIso(text.substr(0, 10))) {
            return day;
        }
    }
    // The digit check has to precede number(), which turns characters into values without testing
    // them. The length test before it keeps `begin() + 8` within the text.
    if (text.size() >= 8 && std::all_of(text.begin(), text.begin() + 8, isDigit)) {
        auto number = [&](std::size_t from, std::size_t count) {
            std::int64_t value = 0;
            for (std::size_t i = from; i < from + count; ++i) {
                value = value * 10 + (text[i] - '0');
            }
            return value;
        };
        return LocalDate::make(number(0, 4), number(4, 2), number(6, 2));
    }
    return std::nullopt;
}

// Tries the two nested elements in turn and then the element's own text, so a date written
// directly into the node is read too. The shape of the text alone decides how it is read; a format
// attribute is not consulted.
std::optional<LocalDate> ciiDate(const XMLTree::Node* node) {
    if (node == nullptr) {
        return std::nullopt;
    }
    const Node* dated = node->child("DateTimeString");
    if (dated == nullptr) {
        dated = node->child("DateTime");
    }
    if (dated == nullptr) {
        dated = node;
    }
    auto text = textOf(dated);
    return text ? date(*text) : std::nullopt;
}

// Chooses one tax registration: scheme "VA" first, then "FC", then the first listed whatever its
// scheme. The order in the document matters only within a scheme, so a "VA" number listed second
// still wins over an "FC" number listed first.
std::optional<std::string> ciiTaxID(const XMLTree::Node* party) {
    std::vector<const Node*> identifiers;
    for (const Node* registration : allOf(party, "SpecifiedTaxRegistration")) {
        if (const Node* identifier = registration->child("ID")) {
            identifiers.push_back(identifier);
        }
    }
    if (identifiers.empty()) {
        return std::nullopt;
    }
    auto withScheme = [&](std::string_view scheme) -> const Node* {
        for (const Node* identifier : identifiers) {
            const std::string* schemeID = identifier->attribute("schemeID");
            // The attribute is upper-cased, so `scheme` must be passed in upper case.
            if (schemeID != nullptr && upperCased(*schemeID) == scheme) {
                return identifier;
            }
        }
        return nullptr;
    };
    const Node* picked = withScheme("VA");
    if (picked == nullptr) {
        picked = withScheme("FC");
    }
    if (picked == nullptr) {
        picked = identifiers.front();
    }
    return textOf(picked);
}

// The registered legal name goes before the general party name, which is used only when the first
// is missing or empty.
std::optional<std::string> ublName(const XMLTree::Node* party) {
    if (party == nullptr) {
        return std::nullopt;
    }
    if (auto name = nameOf(party->path({"PartyLegalEntity", "RegistrationName"}))) {
        return name;
    }
    return nameOf(party->path({"PartyName", "Name"}));
}

std::optional<std::string> ublTaxID(const XMLTree::Node* party) {
    auto schemes = allOf(party, "PartyTaxScheme");
    if (schemes.empty()) {
        return std::nullopt;
    }
    // Prefers the entry whose tax scheme is "VAT" in any letter case; without one the first entry
    // is taken.
    auto vat = std::find_if(schemes.begin(), schemes.end(), [](const Node* scheme) {
        auto id = textOf(scheme->path({"TaxScheme", "ID"}));
        return id && upperCased(*id) == "VAT";
    });
    const Node* picked = vat != schemes.end() ? *vat : schemes.front();
    return textOf(picked->child("CompanyID"));
}

// Reads an amount strictly: unlike leadingDecimal() it does not accept a number followed by other
// text, so "12.50 EUR" gives none instead of 12.50.
std::optional<Decimal> amount(const XMLTree::Node* node) {
    auto text = textOf(node);
    if (!text) {
        return std::nullopt;
    }
    std::string plain;
    plain.reserve(text->size());
    for (char c : *text) {
        // Drops spaces used to group digits: "1 234.50" becomes "1234.50". Only the ASCII space is
        // removed inside the number.
        if (c != ' ') {
            plain += c;
        }
    }
    // The whole text must be [-+]?digits(.digits)?: the decimal reader takes
    // the rest of that form but also ".5" and "5." and no "+".
    std::string_view number = plain;
    if (number.starts_with('-') || number.starts_with('+')) {
        number.remove_prefix(1);
    }
    // Demanding a digit at both ends refuses ".5", "5.", a lone sign and a double sign such as
    // "+-5".
    if (number.empty() || !isDigit(number.front()) || !isDigit(number.back())) {
        return std::nullopt;
    }
    // `plain` cannot be empty here, since the check above found a digit in it. Erasing from it
    // invalidates `number`, which is not used afterwards.
    if (plain.front() == '+') {
        plain.erase(0, 1);
    }
    return Decimal::fromText(plain);
}

std::optional<std::string> rate(std::string_view text) {
    auto number = leadingDecimal(text);
    // Both ends of the range are valid: 0 and 100 pass, while -1 and 100.5 give none.
    if (!number || number->isNegative() || *number > Decimal(100)) {
        return std::nullopt;
    }
    return number->text();
}

// Keeps the order of first appearance. Repeats are found by comparing the canonical form, not the
// raw text, so "19" and "19 %" count as one rate.
std::vector<std::string> rates(const std::vector<std::string>& texts) {
    std::vector<std::string> result;
    for (const std::string& text : texts) {
        auto canonical = rate(text);
        if (canonical && std::find(result.begin(), result.end(), *canonical) == result.end()) {
            result.push_back(std::move(*canonical));
        }
    }
    return result;
}

// Settles what depends on several facts at once: the kind, the signs and the period. It must run
// after the type code, amounts and period are stored, as a value set later would escape these
// rules.
void finish(EInvoice& invoice, bool creditNote) {
    bool creditNoteCode =
        invoice.typeCode && creditNoteCodes().find(*invoice.typeCode) != creditNoteCodes().end();
    invoice.kind = creditNote || creditNoteCode ? "credit_note" : "invoice";
    if (invoice.kind == "credit_note") {
        // The kind already says that money flows back, so a credit note's totals are stored
        // without sign: -119.00 becomes 119.00. The net amounts of the single lines are not
        // changed.
        for (auto* value : {&invoice.net, &invoice.vat, &invoice.total, &invoice.amountDue}) {
            if (*value) {
                *value = (**value).magnitude();
            }
        }
    }
    // A period that ends before it starts is dropped as a whole, because neither date can be
    // preferred. Equal dates are a period of one day and stay, as does a period with only one
    // date.
    if (invoice.periodFrom && invoice.periodTo && *invoice.periodTo < *invoice.periodFrom) {
        invoice.periodFrom.reset();
        invoice.periodTo.reset();
    }
}

} // namespace rz::EInvoiceXML
