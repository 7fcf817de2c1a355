/*
 * Turns a parsed e-invoice into a PDF people can read. pdf() drives the rest: it draws the seller
 * and the heading, then the pairs from facts() and the tables from lines() and totals(), whose
 * figures are formatted by amount() and price(). Details the invoice lacks are left out or left
 * blank, so a sparse invoice still gives a sheet.
 */
#include "bundle/EInvoiceSheet.h"

#include "bundle/Composer.h"
#include "core/Money.h"
#include "core/MoneyFormat.h"

namespace rz::EInvoiceSheet {

Paper paper(std::string_view country) {
    // The comparison is exact, so an empty, unknown or lower-case country code gives A4.
    return country == "US" || country == "CA" || country == "MX" ? Paper::letter : Paper::a4;
}

std::string title(const EInvoice& invoice) {
    // Any kind other than "credit_note" is headed as an invoice.
    std::string title = invoice.kind == "credit_note" ? "Credit note" : "Invoice";
    if (invoice.number) {
        title += " " + *invoice.number;
    }
    return title;
}

std::optional<Currency> currency(const EInvoice& invoice) {
    if (!invoice.currency) {
        return std::nullopt;
    }
    return Currency::fromCode(*invoice.currency);
}

std::string amount(const Decimal& value, const std::optional<Currency>& currency) {
    if (currency) {
        // With a usable currency the value gets that currency's decimals: 1234.5 in EUR becomes
        // 1234.50. Otherwise the decimal's own text is shown, so a figure is never dropped for
        // want of a currency.
        if (const auto minor = EInvoice::minor(value, *currency)) {
            return MoneyFormat::digits(Money{*minor, *currency}, "", ".");
        }
    }
    return value.text();
}

std::string price(const std::optional<Decimal>& value, const std::optional<Currency>& currency) {
    if (!value) {
        return {};
    }
    if (currency) {
        if (const auto minor = EInvoice::minor(*value, *currency)) {
            const Money money{*minor, *currency};
            // A unit price may have more digits than its currency, so the money form is used only
            // when it equals the value exactly. In EUR, 2.5 becomes 2.50, but 0.0375 is no whole
            // number of cents and keeps its own text.
            if (money.decimalValue() == *value) {
                return MoneyFormat::digits(money, "", ".");
            }
        }
    }
    return value->text();
}

std::vector<std::pair<std::string, std::string>> facts(const EInvoice& invoice) {
    std::vector<std::pair<std::string, std::string>> facts;
    const auto add = [&facts](const char* label, const std::optional<std::string>& value) {
        if (value) {
            facts.emplace_back(label, *value);
        }
    };
    add("Invoice number", invoice.number);
    if (invoice.issueDate) {
        facts.emplace_back("Invoice date", invoice.issueDate->iso());
    }
    if (invoice.dueDate) {
        facts.emplace_back("Due date", invoice.dueDate->iso());
    }
    // Needs both ends; a period with only one is left out.
    if (invoice.periodFrom && invoice.periodTo) {
        facts.emplace_back("Period", invoice.periodFrom->iso() + " to " + invoice.periodTo->iso());
    }
    add("Bill to", invoice.buyerName);
    add("Client VAT number", invoice.buyerVATNumber);
    add("Currency", invoice.currency);
    add("Payment terms", invoice.paymentTerms);
    add("IBAN", invoice.iban);
    return facts;
}

std::optional<CoverSheetContent::Table> lines(const EInvoice& invoice) {
    if (invoice.lines.empty()) {
        return std::nullopt;
    }
    const std::optional<Currency> code = currency(invoice);
    // The five widths belong to the five headings and add up to 100, so a column added here needs
    // a width and a cell in each row below.
    CoverSheetContent::Table table{
        "Lines", {"Description", "Qty", "Unit price", "VAT %", "Net"}, {46, 9, 15, 10, 20}, {}, 0};
    for (const EInvoice::Line& line : invoice.lines) {
        table.rows.push_back({line.description, line.quantity.value_or(""),
                              price(line.unitPrice, code), line.rate ? *line.rate + " %" : "",
                              line.net ? amount(*line.net, code) : ""});
    }
    return table;
}

std::optional<CoverSheetContent::Table> totals(const EInvoice& invoice) {
    const std::optional<Currency> code = currency(invoice);
    CoverSheetContent::Table table{"Totals", {"", "Amount"}, {70, 30}, {}, 0};
    if (invoice.net) {
        table.rows.push_back({"Total net", amount(*invoice.net, code)});
    }
    if (invoice.vat) {
        const std::optional<std::string> rate = invoice.vatRate();
        table.rows.push_back(
            {rate ? "Total VAT " + *rate + " %" : "Total VAT", amount(*invoice.vat, code)});
    }
    if (invoice.total) {
        table.rows.push_back({invoice.currency ? "Total " + *invoice.currency : "Total",
                              amount(*invoice.total, code)});
        table.boldLastRows = 1;
    }
    // An amount due equal to the total would only repeat it. With a total of 100.00, a due amount
    // of 100.00 adds no row, while 40.00 does.
    if (invoice.amountDue && !(invoice.total && *invoice.total == *invoice.amountDue)) {
        table.rows.push_back({"Amount due", amount(*invoice.amountDue, code)});
        if (invoice.total) {
            // The count runs from the end of the table, so it rises to 2 to keep the total bold
            // now that another row follows it. An amount due without a total stays plain.
            table.boldLastRows = 2;
        }
    }
    // No table rather than an empty one, so pdf() draws neither the heading nor the gap.
    if (table.rows.empty()) {
        return std::nullopt;
    }
    return table;
}

std::vector<std::uint8_t> pdf(const EInvoice& invoice, std::string_view fileName, Paper paper) {
    const std::string heading = title(invoice);
    // The sheet's own Paper is mapped to the cover sheet's, because pageSize takes that one.
    const PageSize size = pageSize(paper == Paper::letter ? CoverSheetContent::Paper::letter
                                                          : CoverSheetContent::Paper::a4);
    return SheetPdf::bytes(SheetError::Sheet::eInvoiceSheet, size, heading, [&](SheetPdf& sheet) {
        Composer composer(sheet.context(), size);
        composer.begin();
        composer.text(invoice.sellerName.value_or("Seller not named"), Composer::Weight::bold, 17);
        if (invoice.sellerVATNumber) {
            composer.text("VAT number: " + *invoice.sellerVATNumber, Composer::Weight::regular, 9);
        }
        composer.y -= 10;
        composer.text(heading, Composer::Weight::bold, 13);
        composer.y -= 4;
        for (const auto& [label, value] : facts(invoice)) {
            composer.pair(label, value);
        }
        if (const auto table = lines(invoice)) {
            composer.y -= 14;
            composer.table(*table);
        }
        if (const auto table = totals(invoice)) {
            composer.y -= 14;
            composer.table(*table);
        }
        composer.y -= 18;
        composer.paragraph("Drawn by Rizozazez Zudur from the e-invoice file " +
                               std::string(fileName) + " (" + invoice.syntaxLabel() +
                               "). The XML file is the original and is kept unchanged.",
                           7.5);
        composer.end();
    });
}

} // namespace rz::EInvoiceSheet
