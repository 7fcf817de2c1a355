/*
 * Creates, copies, saves, resets and deletes email templates in the open store, turning exceptions
 * into error text for the caller. Once a store is open, the model is reloaded after each attempt,
 * failed ones included, so the lists match what the store holds. Without a store the calls return
 * an empty result at once, which for saving, resetting and deleting looks the same as success.
 */
#include "bundle/EmailTemplates.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/SpeakingLanguage.h"

namespace rz {

// The new template's language follows the interface locale. With a store but no entity nothing is
// created and no problem is reported: both fields of the result stay empty.
AppModel::EmailTemplateEdit AppModel::newEmailTemplate() {
    if (!store()) {
        return {};
    }
    EmailTemplateEdit edit;
    if (entity()) {
        try {
            edit.made = EmailTemplates(*store()).create(
                entity()->id, emailLanguageOf(Interface::locale()), services().clock->now());
        } catch (const std::exception& error) {
            edit.problem = errorText(error);
        }
    }
    reload();
    return edit;
}

AppModel::EmailTemplateEdit AppModel::duplicateEmailTemplate(const QString& id) {
    if (!store()) {
        return {};
    }
    EmailTemplateEdit edit;
    try {
        edit.made = EmailTemplates(*store()).duplicate(id.toStdString(), services().clock->now());
    } catch (const std::exception& error) {
        edit.problem = errorText(error);
    }
    reload();
    return edit;
}

// An empty result means that there is no problem to show; otherwise it holds the sentence for the
// user.
std::optional<QString> AppModel::saveEmailTemplate(const QString& id, const QString& name,
                                                   const QString& subject, const QString& body) {
    if (!store()) {
        return std::nullopt;
    }
    std::optional<QString> problem;
    try {
        EmailTemplates(*store()).save(id.toStdString(), name.toStdString(), subject.toStdString(),
                                      body.toStdString(), services().clock->now());
    } catch (const std::exception& error) {
        problem = errorText(error);
    }
    reload();
    return problem;
}

std::optional<QString> AppModel::resetEmailTemplate(const QString& id) {
    if (!store()) {
        return std::nullopt;
    }
    std::optional<QString> problem;
    try {
        EmailTemplates(*store()).reset(id.toStdString(), services().clock->now());
    } catch (const std::exception& error) {
        problem = errorText(error);
    }
    reload();
    return problem;
}

std::optional<QString> AppModel::deleteEmailTemplate(const QString& id) {
    if (!store()) {
        return std::nullopt;
    }
    std::optional<QString> problem;
    try {
        EmailTemplates(*store()).remove(id.toStdString());
    } catch (const std::exception& error) {
        problem = errorText(error);
    }
    reload();
    return problem;
}

// The local matters for its lifetime: it is built with the language before the sample values are
// made and destroyed after they are. Without it the argument would have no effect on the call
// below.
EmailTemplates::Values AppModel::sampleEmailValues(const std::string& language) const {
    const SpeakingLanguage speaking(language);
    return sampleEmailValues();
}

} // namespace rz
