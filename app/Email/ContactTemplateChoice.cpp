#include "Email/ContactTemplateChoice.h"

#include "Email/EmailFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

ContactTemplateChoice::ContactTemplateChoice(QObject* parent) : QObject(parent) {
    // The first choice is worded in the interface language: a change of it
    // while the contact's sheet is open words it anew.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &ContactTemplateChoice::changed);
}

QObject* ContactTemplateChoice::model() const {
    return model_;
}

void ContactTemplateChoice::setModel(QObject* model) {
    if (model_ == model) {
        return;
    }
    if (auto* previous = appModel()) {
        disconnect(previous, nullptr, this, nullptr);
        disconnect(&previous->emails(), nullptr, this, nullptr);
    }
    model_ = model;
    if (auto* app = appModel()) {
        connect(&app->emails(), &EmailFacet::emailTemplatesChanged, this,
                &ContactTemplateChoice::changed);
    }
    Q_EMIT changed();
}

std::vector<EmailTemplateRecord> ContactTemplateChoice::listed() const {
    std::vector<EmailTemplateRecord> records;
    const auto key = fromRaw<EmailTemplateRecord::Key>(key_.toStdString());
    if (!key || !appModel()) {
        return records;
    }
    for (const auto& record : appModel()->emails().emailTemplates()) {
        if (record.key == *key) {
            records.push_back(record);
        }
    }
    return records;
}

QVariantList ContactTemplateChoice::options() const {
    QVariantList list{
        QVariantMap{{QStringLiteral("value"), QString()},
                    {QStringLiteral("label"),
                     QString::fromStdString(L("The usual one, in the language they read"))}}};
    for (const auto& record : listed()) {
        list.append(QVariantMap{
            {QStringLiteral("value"), QString::fromStdString(record.id)},
            {QStringLiteral("label"), QString::fromStdString(record.name) +
                                          QString::fromStdString(Interface::separator()) +
                                          QString::fromStdString(record.language).toUpper()}});
    }
    return list;
}

QString ContactTemplateChoice::selection() const {
    for (const auto& record : listed()) {
        if (QString::fromStdString(record.id) == templateID_) {
            return templateID_;
        }
    }
    return {};
}

void ContactTemplateChoice::choose(const QString& value) {
    if (auto* app = appModel()) {
        app->emails().setContactTemplate(
            contactID_, value.isEmpty() ? std::nullopt : std::optional<QString>(value));
    }
}

AppModel* ContactTemplateChoice::appModel() const {
    return qobject_cast<AppModel*>(model_.data());
}

} // namespace rz
