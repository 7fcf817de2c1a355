#pragma once

#include "core/Money.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz::Interface {

// Amounts as people read them on the screens, in notifications and in
// e-mails: one money form per interface language, whatever the currency, so
// that one screen never mixes two ways of writing numbers. Files for the
// accountant keep their own forms (MoneyFormat).
//
// English:  €1,234.56  $1,234.56  £1,234.56  1,234.56 MAD
// French:   1 234,56 EUR
// Arabic:   1 234,56 MAD, or ١٬٢٣٤٫٥٦ MAD with Arabic-Indic digits
//
// Every space inside an amount is a no-break space (U+00A0): the amount never
// wraps, and the bidirectional algorithm reads a no-break space between two
// digit groups as part of the number (a common separator), where a plain
// space would let a right-to-left line put the groups in reverse order.
// With Arabic-Indic digits the groups and decimals are marked with the
// Arabic thousands and decimal separators (U+066C, U+066B), which bidi
// reads as part of an Arabic number too. A negative amount carries "-" in
// front of everything, the currency sign included. In Arabic the amount is
// laid out left to right as a whole (between U+2066 and U+2069), whatever
// the direction of the line or field it stands in.
std::string amount(const Money& money);
std::string amount(const Money& money, std::string_view localeIdentifier);

// `written` (an amount or a number as `amount` and `amountDigits` write
// them) with `sign` before it: "− 15.00 MAD", "+21,600.00". In Arabic the
// sign goes inside the value's own left-to-right isolate, so that it stands
// at the value's left in a right-to-left line as in a left-to-right one; put
// before the isolate, the line's direction would take it to the right.
std::string withSign(std::string_view sign, std::string_view written);

// The same number without currency, for columns whose head names it:
// "1,234.56", "1 234,56", "١٬٢٣٤٫٥٦".
std::string amountDigits(const Money& money);
std::string amountDigits(const Money& money, std::string_view localeIdentifier);

// A decimal number written with a full stop ("0.7453", "-1.5") in the
// interface's decimal mark and digits: "0.7453", "0,7453", "٠٫٧٤٥٣". Only
// the first full stop is a decimal mark; the text is otherwise unchanged.
std::string decimal(std::string_view dotted);
std::string decimal(std::string_view dotted, std::string_view localeIdentifier);

// An amount stored as text in one of the fixed forms (MoneyFormat::french,
// MoneyFormat::english: "1 234,56 EUR", "€1,234.56", "1,234.56 CHF"), as
// review reasons and failures keep them, written again in the interface's
// money form. Absent for any other text, and for a number of decimals its
// currency does not have.
std::optional<std::string> amountFromFixedForm(std::string_view stored);

} // namespace rz::Interface
