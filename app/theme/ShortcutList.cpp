/*
 * Builds the shortcut groups as nested QML lists and maps on each read and keeps no copy, so a
 * language change only has to be signalled.
 */
#include "theme/ShortcutList.h"

#include "model/ShortcutGroups.h"
#include "theme/LabelStyles.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

ShortcutList::ShortcutList(LanguageStore& language, QObject* parent) : QObject(parent) {
    // Signal to signal: QML reads `groups` again when told, and that read builds the rows afresh
    // from shortcutGroups().
    connect(&language, &LanguageStore::languageChanged, this, &ShortcutList::groupsChanged);
}

QVariantList ShortcutList::groups() const {
    QVariantList groups;
    for (const ShortcutGroup& group : shortcutGroups()) {
        QVariantList rows;
        for (const ShortcutRow& row : group.rows) {
            rows.append(
                QVariantMap{{QStringLiteral("keys"), keyCapText(QString::fromStdString(row.keys))},
                            {QStringLiteral("action"), QString::fromStdString(row.action)}});
        }
        groups.append(QVariantMap{{QStringLiteral("title"), QString::fromStdString(group.title)},
                                  {QStringLiteral("rows"), rows}});
    }
    return groups;
}

} // namespace rz
