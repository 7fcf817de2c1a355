#pragma once

#include "core/Currency.h"
#include "core/Decimal.h"
#include "export/CoverSheetContent.h"
#include "extract/EInvoice.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The readable page of a structured e-invoice that arrived as a bare XML file:
// the seller, the title, the key facts, the lines, the totals and a note on
// the XML file it was drawn from. Its words are fixed English texts.
namespace rz::EInvoiceSheet {

enum class Paper { a4, letter };

// Letter for a business in the United States, Canada or Mexico, else A4.
Paper paper(std::string_view country);

// The PDF of the e-invoice; throws SheetError when it cannot be drawn.
std::vector<std::uint8_t> pdf(const EInvoice& invoice, std::string_view fileName, Paper paper);

// What the sheet shows, as it is drawn.

// "Credit note" or "Invoice", then a space and the number when there is one.
std::string title(const EInvoice& invoice);
// The currency named by the e-invoice, when it is one this system knows.
std::optional<Currency> currency(const EInvoice& invoice);
// A total or a line's net amount: exactly the currency's decimals when there
// is a currency, else the plain decimal; never grouped.
std::string amount(const Decimal& value, const std::optional<Currency>& currency);
// A unit price: like an amount when it has no more decimals than the
// currency, else the plain decimal; empty when absent.
std::string price(const std::optional<Decimal>& value, const std::optional<Currency>& currency);
// The label–value facts that are present, in the sheet's order.
std::vector<std::pair<std::string, std::string>> facts(const EInvoice& invoice);
// The lines table; absent when the e-invoice has no lines.
std::optional<CoverSheetContent::Table> lines(const EInvoice& invoice);
// The totals table; absent when the e-invoice has no amounts.
std::optional<CoverSheetContent::Table> totals(const EInvoice& invoice);

} // namespace rz::EInvoiceSheet
