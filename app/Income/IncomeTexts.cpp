/*
 * Writes an amount that may be missing and finds the id a step through a list lands on. Both
 * functions work from their arguments alone.
 */
#include "Income/IncomeTexts.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"

#include <algorithm>

namespace rz::IncomeTexts {

QString original(const std::optional<Money>& money) {
    if (!money)
        return QStringLiteral("—");
    return QString::fromStdString(Interface::amount(*money));
}

std::optional<QString> step(const QStringList& ids, const QString& selected, int delta) {
    // The clamp below needs at least one row: with none its upper bound would be -1, under its
    // lower bound.
    if (ids.isEmpty())
        return std::nullopt;
    const qsizetype found = selected.isEmpty() ? -1 : ids.indexOf(selected);
    qsizetype target = 0;
    if (found >= 0)
        target = found + delta;
    else if (delta > 0)
        target = delta - 1;
    else
        target = ids.size() + delta;
    target = std::clamp<qsizetype>(target, 0, ids.size() - 1);
    return ids.at(target);
}

} // namespace rz::IncomeTexts
