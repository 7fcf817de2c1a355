#pragma once

#include "core/LocalDate.h"
#include "core/Money.h"
#include "model/IncomeItems.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The record-invoice sheet's rules: its proposed number, client list and
// currencies, when "Record" is enabled, and the checks of what was typed.
namespace rz::RecordInvoiceForm {

// The next invoice number after `numbers`: the one whose trailing digits
// are the largest value (the first of equal values), that value plus one,
// zero-padded to the same width. Numbers ending in no ASCII digit, or in a
// value too large for 64 bits, are passed over; empty when none is left or
// the largest value cannot be increased.
std::string nextNumber(const std::vector<std::string>& numbers);

// The invoices' clients without `noClient` (the text of an invoice without
// one), each once, in Unicode code point order after canonical composition.
std::vector<std::string> clients(const std::vector<InvoiceItem>& invoices,
                                 std::string_view noClient);

// The base currency first, then EUR, USD, GBP, MAD, CHF and CAD not yet named.
std::vector<std::string> currencies(const std::string& base);

// The text a day field starts with: the long date of the interface when the
// date reader reads it back as that day, else the day as dd/mm/yyyy, which
// it always reads (the long forms of French and Arabic are not among its
// forms, and a prefilled field that cannot be saved helps no one).
std::string prefilledDay(LocalDate day);

// `text` without spaces and tabs at either end.
std::string trimmedOfBlanks(std::string_view text);

// Number and client not blank, total not empty (as typed).
bool canRecord(std::string_view number, std::string_view client, std::string_view total);

struct Typed {
    std::string number;
    std::string client;
    std::string issued;
    std::string due;
    std::string total;
    std::string vat;
    std::string currency;
};

struct Checked {
    LocalDate issued;
    std::optional<LocalDate> due;
    Money total;
    std::optional<Money> vat;
};

// Checks in a fixed order (currency, issue day, due day, total, VAT) and
// gives the first failure's sentence, or the values read. A VAT that does
// not read as an amount is left out without a word.
std::variant<std::string, Checked> check(const Typed& typed);

} // namespace rz::RecordInvoiceForm
