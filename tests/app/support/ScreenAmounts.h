#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

namespace rz::screen_amounts {

// What is wrong with the amounts a text shown on a screen holds, for an
// interface in `locale` ("en", "fr_FR", "ar_MA@numbers=arab"), each fault a
// sentence; empty when every amount is written in the interface's one money
// form (Interface::amount, Interface::amountDigits, Interface::decimal).
// Looked at: every number next to a currency sign or a currency code, and a
// text that is only a number with decimals (a table's cell); a number with
// decimals inside a sentence may be anything (a file size, a version) and
// is left alone.
QStringList amountFaults(const QString& text, std::string_view locale);

} // namespace rz::screen_amounts
