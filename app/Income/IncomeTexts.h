#pragma once

#include "core/Money.h"

#include <QString>
#include <QStringList>
#include <optional>

// What the income screen's lists and details share: how an amount is
// written, and the j / k stepping through a list's rows.
namespace rz::IncomeTexts {

// "—" without an amount; the English form with the sign in front for euros,
// dollars and pounds, the French form with the code behind for any other.
QString original(const std::optional<Money>& money);

// The id that one step (+1 for "j", -1 for "k") from `selected` lands on
// among `ids`, clamped to the ends; from no selection, or one not among the
// ids, "j" lands on the first row and "k" on the last. None for no rows.
std::optional<QString> step(const QStringList& ids, const QString& selected, int delta);

} // namespace rz::IncomeTexts
