/*
 * Creates, copies, saves, resets and deletes e-mail templates in the model's store, and supplies
 * sample values in a requested language. The five changes follow one path: without a store they
 * return an empty result; otherwise a temporary EmailTemplates over the store does the work, an
 * exception becomes text through errorText, and the model reloads. An empty problem therefore also
 * comes back when there was no store to write to.
 */
#include "Email/EmailFacet.h"
#include "bundle/EmailTemplates.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/SpeakingLanguage.h"

namespace rz {

// With a store but no entity nothing is created, and neither the template nor a problem is set.
// The new template's language follows the interface's locale.
EmailFacet::EmailTemplateEdit EmailFacet::newEmailTemplate() {
    if (!model().store()) {
        return {};
    }
    EmailTemplateEdit edit;
    if (model().entity()) {
        try {
            edit.made = EmailTemplates(*model().store())
                            .create(model().entity()->id, emailLanguageOf(Interface::locale()),
                                    model().services().clock->now());
        } catch (const std::exception& error) {
            edit.problem = errorText(error);
        }
    }
    // Reached after a caught exception too, so the model is reloaded whether or not the write went
    // through.
    model().reload();
    return edit;
}

EmailFacet::EmailTemplateEdit EmailFacet::duplicateEmailTemplate(const QString& id) {
    if (!model().store()) {
        return {};
    }
    EmailTemplateEdit edit;
    try {
        edit.made = EmailTemplates(*model().store())
                        .duplicate(id.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        edit.problem = errorText(error);
    }
    model().reload();
    return edit;
}

std::optional<QString> EmailFacet::saveEmailTemplate(const QString& id, const QString& name,
                                                     const QString& subject, const QString& body) {
    if (!model().store()) {
        return std::nullopt;
    }
    std::optional<QString> problem;
    try {
        EmailTemplates(*model().store())
            .save(id.toStdString(), name.toStdString(), subject.toStdString(), body.toStdString(),
                  model().services().clock->now());
    } catch (const std::exception& error) {
        problem = errorText(error);
    }
    model().reload();
    return problem;
}

std::optional<QString> EmailFacet::resetEmailTemplate(const QString& id) {
    if (!model().store()) {
        return std::nullopt;
    }
    std::optional<QString> problem;
    try {
        EmailTemplates(*model().store()).reset(id.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        problem = errorText(error);
    }
    model().reload();
    return problem;
}

std::optional<QString> EmailFacet::deleteEmailTemplate(const QString& id) {
    if (!model().store()) {
        return std::nullopt;
    }
    std::optional<QString> problem;
    try {
        EmailTemplates(*model().store()).remove(id.toStdString());
    } catch (const std::exception& error) {
        problem = errorText(error);
    }
    model().reload();
    return problem;
}

EmailTemplates::Values EmailFacet::sampleEmailValues(const std::string& language) const {
    // The language is not passed on below, so this object has to stay alive while the overload
    // builds its values. An unnamed temporary would already be gone by then.
    const SpeakingLanguage speaking(language);
    return sampleEmailValues();
}

} // namespace rz
