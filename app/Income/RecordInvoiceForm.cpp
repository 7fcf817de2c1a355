/*
 * Holds the rules of the invoice form as free functions without state, so they can be used without
 * a sheet or a model. One group proposes starting values: a number, client names, currency codes
 * and a day's text. The other judges input: `canRecord` is a cheap test of whether the needed
 * fields are filled, and `check` then parses the text into typed values or returns the sentence to
 * show. Both treat a field of spaces and tabs as blank through `trimmedOfBlanks`, though
 * `canRecord` takes the total as typed.
 */
#include "Income/RecordInvoiceForm.h"

#include "core/Currency.h"
#include "core/Localized.h"
#include "ledger/Edits.h"
#include "model/Format.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace rz::RecordInvoiceForm {

namespace {

// A plain range test, because `isdigit` is undefined for negative `char` values, which the bytes
// of non-ASCII text can be.
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The byte that starts the UTF-8 character ending at `end` (exclusive).
std::size_t recordFormCharacterStart(std::string_view text, std::size_t end) {
    // `end` must be at least 1, or the subtraction wraps around; callers make sure of it through
    // `endsInDigit`, which is false at 0.
    std::size_t at = end - 1;
    // UTF-8 continuation bytes have the bits 10xxxxxx. For "é" (C3 A9), A9 masks to 80 and is
    // stepped over, while C3 masks to C0 and ends the loop.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// Whether the last character before `end` is a decimal digit of any script.
bool endsInDigit(std::string_view text, std::size_t end) {
    if (end == 0)
        return false;
    const std::size_t start = recordFormCharacterStart(text, end);
    const QString character =
        QString::fromUtf8(text.data() + start, static_cast<qsizetype>(end - start));
    return !character.isEmpty() && character.at(0).isDigit();
}

} // namespace

// With "INV-009" and "INV-012" the values are 9 and 12; 12 wins with prefix "INV-" and width 3,
// and the result is "INV-013".
std::string nextNumber(const std::vector<std::string>& numbers) {
    struct Candidate {
        std::string prefix;
        std::int64_t value;
        std::size_t width;
    };
    std::optional<Candidate> best;
    for (const auto& number : numbers) {
        // The run of decimal digits (of any script) that ends the text.
        std::size_t start = number.size();
        // Moves back by whole characters, so the prefix is never cut inside a multi-byte one.
        while (endsInDigit(number, start))
            start = recordFormCharacterStart(number, start);
        if (start == number.size())
            continue;
        const std::string_view run = std::string_view(number).substr(start);
        // A run holding a digit of another script is dropped whole, rather than counted from its
        // ASCII tail alone.
        if (!std::all_of(run.begin(), run.end(), isAsciiDigit))
            continue;
        std::int64_t value = 0;
        bool fits = true;
        for (const char digit : run) {
            const int d = digit - '0';
            // Tested before multiplying, since signed overflow is undefined. `value * 10 + d` fits
            // exactly when `value` is at most (max - d) / 10, rounded down.
            if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10) {
                fits = false;
                break;
            }
            value = value * 10 + d;
        }
        if (!fits)
            continue;
        // The strict comparison keeps the first of equal values, and with it that number's prefix
        // and width.
        if (!best || value > best->value)
            best = Candidate{number.substr(0, start), value, run.size()};
    }
    if (!best || best->value == std::numeric_limits<std::int64_t>::max())
        return {};
    std::string digits = std::to_string(best->value + 1);
    // "007" gives "8", padded back to "008"; "999" gives "1000", which is already wider and stays
    // as it is.
    if (digits.size() < best->width)
        digits.insert(0, best->width - digits.size(), '0');
    return best->prefix + digits;
}

std::vector<std::string> clients(const std::vector<InvoiceItem>& invoices,
                                 std::string_view noClient) {
    std::set<std::string> seen;
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const auto& item : invoices) {
        // Duplicates are told by the exact text; the composed form below serves only as the sort
        // key.
        if (item.client == noClient || !seen.insert(item.client).second)
            continue;
        // UTF-8 bytes order like code points.
        const std::string key = QString::fromStdString(item.client)
                                    .normalized(QString::NormalizationForm_C)
                                    .toStdString();
        keyed.emplace_back(key, item.client);
    }
    // Names with equal keys keep the order of the invoices, so the list does not shuffle between
    // calls.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

std::vector<std::string> currencies(const std::string& base) {
    std::vector<std::string> codes{base};
    for (const char* code : {"EUR", "USD", "GBP", "MAD", "CHF", "CAD"}) {
        // The base may be one of the six: "USD" gives USD, EUR, GBP, MAD, CHF, CAD.
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.emplace_back(code);
    }
    return codes;
}

std::string prefilledDay(LocalDate day) {
    const std::string longForm = Format::longDate(day);
    // A failed parse is an empty optional, which never equals a day, so it leads to the numeric
    // form too.
    if (Edits::parseDate(longForm) == day)
        return longForm;
    const std::string iso = day.iso();
    // yyyy-mm-dd → dd/mm/yyyy
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string trimmedOfBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Cannot fail here, as a non-blank character was found above. `last` is inclusive, hence the +
    // 1: " Acme " has first 1 and last 4, so 4 characters are kept.
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

bool canRecord(std::string_view number, std::string_view client, std::string_view total) {
    return !trimmedOfBlanks(number).empty() && !trimmedOfBlanks(client).empty() && !total.empty();
}

// The currency has to be known first because both amounts are parsed in it.
std::variant<std::string, Checked> check(const Typed& typed) {
    const auto currency = Currency::fromCode(typed.currency);
    if (!currency)
        return L("Pick a currency.");
    const auto issued = Edits::parseDate(typed.issued);
    if (!issued)
        return L("The issue date isn't a date Rizozazez Zudur can read. Try “1 Oct 2026”.");
    std::optional<LocalDate> due;
    if (!trimmedOfBlanks(typed.due).empty()) {
        due = Edits::parseDate(typed.due);
        if (!due)
            return L("The due date isn't a date Rizozazez Zudur can read. Try “31 Oct 2026”, "
                     "or leave it empty.");
    }
    // Worded once for two failures: text that does not parse, and an amount of zero or less.
    const std::string totalProblem = L("The total isn't an amount. Try “1,200.00”.");
    std::optional<Money> total;
    try {
        total = Edits::parseAmount(typed.total, *currency);
    } catch (const std::exception&) {
        return totalProblem;
    }
    if (total->minor <= 0)
        return totalProblem;
    std::optional<Money> vat;
    if (!trimmedOfBlanks(typed.vat).empty()) {
        try {
            vat = Edits::parseAmount(typed.vat, *currency);
        } catch (const std::exception&) {
            vat.reset();
        }
        // Both amounts are in the same currency, so their minor units compare directly. A VAT
        // equal to the total passes.
        if (vat && vat->minor > total->minor)
            return L("The VAT is more than the total. Enter the VAT included in the total.");
    }
    return Checked{*issued, due, *total, vat};
}

} // namespace rz::RecordInvoiceForm
