#pragma once

#include <QObject>
#include <QVariantList>

namespace rz {

class LanguageStore;

// The keyboard-shortcuts sheet's groups for QML: [{title, rows: [{keys,
// action}]}], told anew when the interface language changes.
class ShortcutList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)

public:
    explicit ShortcutList(LanguageStore& language, QObject* parent = nullptr);

    QVariantList groups() const;

Q_SIGNALS:
    void groupsChanged();
};

} // namespace rz
