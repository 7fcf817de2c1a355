#include "model/Texts.h"

#include "core/Localized.h"

#include <vector>

namespace rz {

Texts::Texts(QObject* parent) : QObject(parent) {}

QString Texts::l(const QString& key, const QVariantList& arguments) const {
    return localized(key, arguments);
}

QString Texts::number(qint64 value) const {
    return QString::fromStdString(Interface::count(value));
}

QString localized(const QString& key, const QVariantList& arguments) {
    // L takes its arguments as an initializer list; more than four values in
    // one sentence never occur, so the list is spelled out by count.
    std::vector<LocalizedArgument> values;
    values.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QVariant& argument : arguments) {
        const auto type = argument.typeId();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
            type == QMetaType::Long || type == QMetaType::Bool) {
            values.emplace_back(static_cast<long long>(argument.toLongLong()));
        } else if (type == QMetaType::Double &&
                   argument.toDouble() == static_cast<double>(argument.toLongLong())) {
            values.emplace_back(static_cast<long long>(argument.toLongLong()));
        } else {
            values.emplace_back(argument.toString().toStdString());
        }
    }
    const std::string keyText = key.toStdString();
    std::string text;
    switch (values.size()) {
    case 0:
        text = L(keyText);
        break;
    case 1:
        text = L(keyText, {values[0]});
        break;
    case 2:
        text = L(keyText, {values[0], values[1]});
        break;
    case 3:
        text = L(keyText, {values[0], values[1], values[2]});
        break;
    default:
        text = L(keyText, {values[0], values[1], values[2], values[3]});
        break;
    }
    return QString::fromStdString(text);
}

} // namespace rz
