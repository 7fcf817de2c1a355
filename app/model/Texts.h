#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace rz {

// The screens' way to the product's one catalog: QML writes Texts.l("…") with
// the English key, exactly as C++ writes L("…"), so one key serves both.
class Texts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Texts(QObject* parent = nullptr);

    // The key's text in the interface language with the arguments filled in
    // order: whole numbers for "%lld", anything else as text for "%@".
    Q_INVOKABLE QString l(const QString& key, const QVariantList& arguments = {}) const;
    // A whole number in the interface's digits, as the catalog's "%lld" writes it.
    Q_INVOKABLE QString number(qint64 value) const;
};

// The catalog text of `key` with `arguments`, as Texts::l answers it.
QString localized(const QString& key, const QVariantList& arguments = {});

} // namespace rz
