#pragma once

#include "core/Decimal.h"
#include "core/LocalDate.h"
#include "extract/EInvoice.h"
#include "extract/XMLTree.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Readers of e-invoice XML: the UN/CEFACT Cross Industry Invoice (CII, with
// ZUGFeRD 1.0's older Cross Industry Document) and OASIS UBL 2 Invoice and
// CreditNote. They never fail: an element that is missing or does not read
// leaves only its own field absent.
namespace rz::EInvoiceXML {

// Larger inputs are refused before any parsing.
constexpr std::size_t maximumBytes = 20'000'000;

// Document type codes read as credit notes; every other code is an invoice.
const std::set<std::string, std::less<>>& creditNoteCodes();

// The e-invoice in the bytes of an XML file; absent for an input that is too
// large, not well-formed, beyond the tree's bounds, neither CII nor UBL, or a
// CII document with neither a transaction nor a document number.
std::optional<EInvoice> parse(std::span<const std::uint8_t> bytes);

// Reads the root of a CII document, a "CrossIndustryInvoice" or a ZUGFeRD 1.0
// "CrossIndustryDocument"; absent only when the document has no transaction
// and no number.
std::optional<EInvoice> cii(const XMLTree::Node& root);
// Reads the root of a UBL Invoice or CreditNote; always gives an e-invoice.
EInvoice ubl(const XMLTree::Node& root);

// The display name of a declared guideline or customization identifier.
std::optional<std::string> profile(const std::optional<std::string>& identifier);
// A day written "yyyy-mm-dd" or "yyyymmdd", whatever follows it.
std::optional<LocalDate> date(std::string_view text);
// The day of a CII date element (its DateTimeString, DateTime or itself).
std::optional<LocalDate> ciiDate(const XMLTree::Node* node);
// A CII party's tax identifier: VAT ("VA") first, then fiscal ("FC"), then any.
std::optional<std::string> ciiTaxID(const XMLTree::Node* party);
// A UBL party's legal registration name, else its trading name.
std::optional<std::string> ublName(const XMLTree::Node* party);
// A UBL party's company identifier under the VAT scheme, else the first scheme.
std::optional<std::string> ublTaxID(const XMLTree::Node* party);
// A plain amount ("-1234.50", spaces ignored); no grouping, comma or exponent.
std::optional<Decimal> amount(const XMLTree::Node* node);
// The leading number of the text as a rate from 0 to 100, in canonical text.
std::optional<std::string> rate(std::string_view text);
// The distinct rates of the texts, in first-seen order.
std::vector<std::string> rates(const std::vector<std::string>& texts);
// Sets the kind from the flag or the type code, makes a credit note's document
// totals magnitudes and drops a reversed period.
void finish(EInvoice& invoice, bool creditNote);

} // namespace rz::EInvoiceXML
