/*
 * Keeps an editable copy of the model's e-mail draft for the sheet and works out from it what the
 * sheet shows: heading, contacts, templates, attachments and size advice. A draft comes in through
 * takeModelDraft when the model signals one; the controls then edit the copy and emit the one
 * changed signal, on which the properties are read again. The copy goes back to the model's e-mail
 * facet for rendering, changing a copy, compressing, saving or handing over. Closing runs the
 * other way: the model drops its draft, and the sheet follows.
 */
#include "Email/EmailSheetForm.h"

#include "Email/EmailFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {
namespace {

// Decimal bytes, and both limits are inclusive: a message of exactly 20,000,000 bytes still counts
// as "good", one byte more as "check", and anything past 50,000,000 as "danger".
constexpr std::int64_t sheetMessageLimit = 20'000'000;
constexpr std::int64_t sheetTooLarge = 50'000'000;

QString sheetText(const std::string& text) {
    return QString::fromStdString(text);
}

std::int64_t sheetGroupBytes(const std::vector<EmailDraft::Attachment>& group) {
    std::int64_t bytes = 0;
    for (const auto& attachment : group) {
        bytes += attachment.bytes;
    }
    return bytes;
}

} // namespace

// Two measures are at work: the dot judges the largest single message, the warnings judge the
// total. With splitting on and two groups of 15 MB, the dot is "good" because 15 MB is within the
// limit, and the note lists both sizes, although the total of 30 MB would otherwise bring a
// warning.
EmailSizeLine emailSizeLine(const EmailDraft& draft) {
    EmailSizeLine line;
    const std::int64_t total = draft.totalBytes();
    const auto groups = draft.messageGroups();
    // Starts at zero, so a draft without groups gets the "good" dot.
    std::int64_t largest = 0;
    for (const auto& group : groups) {
        largest = std::max(largest, sheetGroupBytes(group));
    }
    line.total =
        sheetText(L("Total %@", {Format::size(total)}, "The size of all attachments of an e-mail"));
    line.dotRole = largest <= sheetMessageLimit ? QStringLiteral("good")
                   : largest <= sheetTooLarge   ? QStringLiteral("check")
                                                : QStringLiteral("danger");
    // Decides both the wording of the middle warning and whether the size links appear:
    // compressing and splitting are mentioned there just for document and reminder e-mails that
    // have attachments.
    const bool sizeable = (draft.isDocuments() || draft.isReminder()) && !draft.attachments.empty();
    // Tested before the totals, so a draft that is really split shows its message sizes instead of
    // a warning. Splitting that yields a single group falls through to the warnings.
    if (groups.size() >= 2 && draft.splitIntoMessages) {
        std::string sizes;
        for (const auto& group : groups) {
            const std::string size = Format::size(sheetGroupBytes(group));
            // The list grows from the left through the localized pattern: "12 MB", then "12 MB, 9
            // MB", then that whole text joined with the next size. The first size stands alone,
            // which avoids a leading separator.
            sizes = sizes.empty() ? size : L("%@, %@", {sizes, size}, "Joins two parts of a list.");
        }
        line.note =
            sheetText(L("In %lld messages: %@", {static_cast<long long>(groups.size()), sizes},
                        "The messages an e-mail is split into, then each one's size"));
        line.noteRole = QStringLiteral("textSecondary");
    } else if (total > sheetMessageLimit && total <= sheetTooLarge) {
        line.note = sheetText(
            sizeable ? L("Most mail providers refuse attachments over 20–25 MB. Continue, "
                         "compress, split, or save it instead.")
                     : L("Most mail providers refuse attachments over 20–25 MB. Continue, or "
                         "save it instead."));
        line.noteRole = QStringLiteral("check");
    } else if (total > sheetTooLarge) {
        line.note = sheetText(
            draft.key == EmailTemplateRecord::Key::bundle
                ? L("Too large for almost every mail provider. Save it instead, or hand over a "
                    "shorter period.")
                : L("Too large for almost every mail provider. Compress the PDFs, send them as "
                    "several messages, or save them instead."));
        line.noteRole = QStringLiteral("danger");
    }
    // Splitting keeps the links up even below the limit. If compressing brings a split draft from
    // 30 MB down to 15 MB, the person still needs the link back to one message.
    line.actions = sizeable && (total > sheetMessageLimit || draft.splitIntoMessages);
    // A draft that already carries a compress note is not offered compression again.
    line.compress = line.actions && !draft.compressNote;
    if (line.actions && draft.splitIntoMessages) {
        line.splitLink = sheetText(L("Send as one message"));
    } else if (line.actions && draft.attachments.size() >= 2 && draft.splitCount() > 1) {
        line.splitLink =
            sheetText(L("Send as %lld messages", {static_cast<long long>(draft.splitCount())},
                        "Splits an e-mail's attachments over several messages"));
    }
    return line;
}

// The purpose is tested before the documents are counted, so a bundle or reminder keeps its own
// heading however many documents the draft has. A bundle without a period label falls back to the
// label of its result.
QString emailKicker(const EmailDraft& draft, const std::optional<QString>& periodLabel) {
    if (const auto* bundle = std::get_if<EmailDraft::BundlePurpose>(&draft.purpose)) {
        // A period such as "2026-10" keeps its order inside an Arabic line.
        return sheetText(L(
            "Bundle · %@",
            {Interface::isolated(periodLabel ? periodLabel->toStdString() : bundle->result.label)},
            "The heading of a bundle e-mail; the placeholder is its period"));
    }
    if (const auto* reminder = std::get_if<EmailDraft::ReminderPurpose>(&draft.purpose)) {
        return sheetText(L("Payment reminder · %@",
                           {Interface::isolated(reminder->item.invoice.number)},
                           "The heading of a reminder e-mail; the placeholder is the invoice"));
    }
    if (draft.isSupport()) {
        return sheetText(L("Support"));
    }
    if (draft.documents.size() == 1) {
        return sheetText(L("Email this document"));
    }
    return sheetText(L("Email %lld documents", {static_cast<long long>(draft.documents.size())},
                       "The heading of an e-mail of several documents"));
}

QString emailTemplateLabel(const EmailTemplateRecord& record) {
    return QString::fromStdString(record.name) + QString::fromStdString(Interface::separator()) +
           QString::fromStdString(record.language).toUpper();
}

EmailSheetForm::EmailSheetForm(QObject* parent) : QObject(parent) {
    // The sizes, the size line and the kicker are written in the interface
    // language and digits: a change of either while the sheet is open is a
    // change of what it shows. The person's subject and text stay as typed.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &EmailSheetForm::changed);
}

// Null when no model is set, when it has been destroyed (model_ is a QPointer), or when the object
// is not an AppModel. Callers have to test the result.
AppModel* EmailSheetForm::appModel() const {
    return qobject_cast<AppModel*>(model_.data());
}

QObject* EmailSheetForm::model() const {
    return model_;
}

void EmailSheetForm::setModel(QObject* model) {
    if (model_ == model) {
        return;
    }
    // Has to run before model_ is replaced, because appModel() reads it. The facet is a sender of
    // its own, so it needs its own disconnect; otherwise the old model's drafts would still reach
    // this sheet.
    if (auto* previous = appModel()) {
        disconnect(previous, nullptr, this, nullptr);
        disconnect(&previous->emails(), nullptr, this, nullptr);
    }
    model_ = model;
    if (auto* app = appModel()) {
        connect(&app->emails(), &EmailFacet::emailDraftChanged, this,
                &EmailSheetForm::takeModelDraft);
        connect(&app->emails(), &EmailFacet::emailTemplatesChanged, this, &EmailSheetForm::changed);
    }
    // Dropped first because takeModelDraft keeps the copy when the ids match, and the new model
    // must not inherit text from the old one.
    draft_.reset();
    takeModelDraft();
    // takeModelDraft stays silent when there was no draft and none is offered, yet the model
    // property has changed.
    Q_EMIT changed();
}

// Brings the copy in line with the model: no offer closes the sheet, the same id leaves the copy
// alone, and another id replaces it.
void EmailSheetForm::takeModelDraft() {
    auto* app = appModel();
    // A missing model counts as no draft. The conditional yields a temporary optional, which the
    // reference keeps alive to the end of the function.
    const auto& offered = app ? app->emails().emailDraft() : std::nullopt;
    if (!offered) {
        // Closed by the model: the sheet goes with it.
        if (draft_) {
            draft_.reset();
            error_ = {};
            Q_EMIT changed();
        }
        return;
    }
    // The model may signal again for the draft already open. Copying it then would overwrite what
    // the person has typed.
    if (draft_ && draft_->id == offered->id) {
        return;
    }
    draft_ = offered;
    error_ = {};
    Q_EMIT changed();
}

// The usual end of an edit: the last refusal no longer describes the draft, so it goes before the
// properties are read again.
void EmailSheetForm::touched() {
    error_ = {};
    Q_EMIT changed();
}

QString EmailSheetForm::kicker() const {
    if (!draft_) {
        return {};
    }
    std::optional<QString> period;
    // The period gets the interface's name just when the bundle has one and a model can word it;
    // otherwise emailKicker uses its fallback.
    if (const auto* bundle = std::get_if<EmailDraft::BundlePurpose>(&draft_->purpose);
        bundle && bundle->period && appModel()) {
        period = appModel()->label(*bundle->period);
    }
    return emailKicker(*draft_, period);
}

QString EmailSheetForm::to() const {
    return draft_ ? QString::fromStdString(draft_->to) : QString();
}

QString EmailSheetForm::subject() const {
    return draft_ ? QString::fromStdString(draft_->subject) : QString();
}

QString EmailSheetForm::body() const {
    return draft_ ? QString::fromStdString(draft_->body) : QString();
}

QString EmailSheetForm::templateID() const {
    return draft_ && draft_->templateID ? QString::fromStdString(*draft_->templateID) : QString();
}

// The direction comes from the chosen template's language, not from the text. A template id that
// is no longer in the list gives left to right.
bool EmailSheetForm::rightToLeft() const {
    if (!draft_ || !draft_->templateID || !appModel()) {
        return false;
    }
    for (const auto& each : appModel()->emails().emailTemplates()) {
        if (each.id == *draft_->templateID) {
            return each.language == "ar";
        }
    }
    return false;
}

QVariantList EmailSheetForm::contacts() const {
    QVariantList list;
    if (!draft_) {
        return list;
    }
    // The position in this list is the index chooseContact takes, so a contact without an address
    // stays in, with an empty string, rather than being skipped.
    for (const auto& contact : draft_->contacts) {
        const QString name = QString::fromStdString(contact.name);
        const QString email = QString::fromStdString(contact.email.value_or(std::string()));
        list.append(QVariantMap{
            {QStringLiteral("name"), name},
            {QStringLiteral("email"), email},
            {QStringLiteral("label"), name + QStringLiteral(" <") + email + QStringLiteral(">")}});
    }
    return list;
}

QVariantList EmailSheetForm::templateOptions() const {
    QVariantList list;
    if (!draft_ || !appModel()) {
        return list;
    }
    for (const auto& record :
         EmailTemplates::choices(draft_->key, appModel()->emails().emailTemplates())) {
        list.append(QVariantMap{{QStringLiteral("value"), QString::fromStdString(record.id)},
                                {QStringLiteral("label"), emailTemplateLabel(record)}});
    }
    return list;
}

QVariantList EmailSheetForm::attachments() const {
    QVariantList list;
    if (!draft_) {
        return list;
    }
    // Attachments and documents are paired by position, and the row is what chooseCopy expects. An
    // attachment past the last document gets no copies, nor does a document with fewer than two.
    for (std::size_t i = 0; i < draft_->attachments.size(); ++i) {
        const auto& attachment = draft_->attachments[i];
        const QString name = QString::fromStdString(attachment.url.filename().string());
        QStringList copies;
        int copyIndex = 0;
        if (i < draft_->documents.size() && draft_->documents[i].copies.size() >= 2) {
            const auto& document = draft_->documents[i];
            for (std::size_t c = 0; c < document.copies.size(); ++c) {
                copies << QString::fromStdString(document.copies[c].label);
            }
            const auto chosen = std::find_if(
                document.copies.begin(), document.copies.end(),
                [&](const EmailDraft::CopyChoice& each) { return each.copy == document.copy; });
            // A current copy that is not among the choices shows as the first one.
            copyIndex = chosen == document.copies.end()
                            ? 0
                            : static_cast<int>(chosen - document.copies.begin());
        }
        list.append(QVariantMap{
            {QStringLiteral("name"), name},
            {QStringLiteral("size"), QString::fromStdString(Format::size(attachment.bytes))},
            {QStringLiteral("zip"), name.toLower().endsWith(QStringLiteral(".zip"))},
            {QStringLiteral("copies"), copies},
            {QStringLiteral("copyIndex"), copyIndex}});
    }
    return list;
}

// Worked out afresh for each property that reads it, so no cached line can lag behind the draft.
EmailSizeLine EmailSheetForm::sizeLine() const {
    return draft_ ? emailSizeLine(*draft_) : EmailSizeLine{};
}

QString EmailSheetForm::compressNote() const {
    return draft_ && draft_->compressNote ? QString::fromStdString(*draft_->compressNote)
                                          : QString();
}

void EmailSheetForm::changeRecipient(const QString& text) {
    if (!draft_) {
        return;
    }
    draft_->to = text.toStdString();
    const auto found = contactFor(draft_->to, draft_->contacts);
    // Same means the same contact id, or no contact before and after. Typing on within an unknown
    // address therefore does not render the text again with every letter.
    const bool same = (found && draft_->contact && found->id == draft_->contact->id) ||
                      (!found && !draft_->contact);
    if (!same) {
        // Set before rendering, which receives the draft and nothing else about the recipient.
        // Text the person has edited is kept; just the contact changes.
        draft_->contact = found;
        if (!draft_->edited && appModel()) {
            appModel()->emails().render(*draft_, true);
        }
    }
    touched();
}

void EmailSheetForm::chooseContact(int index) {
    // QML pickers report -1 when nothing is selected, so a negative index is ignored.
    if (!draft_ || index < 0 || index >= static_cast<int>(draft_->contacts.size())) {
        return;
    }
    changeRecipient(QString::fromStdString(
        draft_->contacts[static_cast<std::size_t>(index)].email.value_or(std::string())));
}

// Unlike a change of recipient, this renders even when the text has been edited, since the person
// asked for the template.
void EmailSheetForm::chooseTemplate(const QString& templateID) {
    if (!draft_ || !appModel()) {
        return;
    }
    draft_->templateID = templateID.toStdString();
    appModel()->emails().render(*draft_, false);
    touched();
}

void EmailSheetForm::setSubject(const QString& text) {
    // A text field may write back the value it was just given. Without this test such an echo
    // would mark rendered text as edited, and later recipients would no longer update it.
    if (!draft_ || draft_->subject == text.toStdString()) {
        return;
    }
    draft_->subject = text.toStdString();
    draft_->edited = true;
    touched();
}

void EmailSheetForm::setBody(const QString& text) {
    if (!draft_ || draft_->body == text.toStdString()) {
        return;
    }
    draft_->body = text.toStdString();
    draft_->edited = true;
    touched();
}

void EmailSheetForm::chooseCopy(int row, int index) {
    if (!draft_ || !appModel() || row < 0 || row >= static_cast<int>(draft_->documents.size())) {
        return;
    }
    const auto& document = draft_->documents[static_cast<std::size_t>(row)];
    if (index < 0 || index >= static_cast<int>(document.copies.size())) {
        return;
    }
    // Taken as values because the call below is handed the very draft that `document` refers into.
    const std::string id = document.id;
    const auto copy = document.copies[static_cast<std::size_t>(index)].copy;
    const auto refused = appModel()->emails().changeCopy(*draft_, id, copy);
    // Success clears an earlier error and a refusal replaces it. touched() would wipe the refusal,
    // so the signal is emitted directly.
    error_ = refused.value_or(Worded());
    Q_EMIT changed();
}

void EmailSheetForm::compress() {
    if (!draft_ || !appModel()) {
        return;
    }
    appModel()->emails().compressAttachments(*draft_);
    touched();
}

void EmailSheetForm::toggleSplit() {
    if (!draft_) {
        return;
    }
    // Just the flag flips; the groups and sizes follow when the size line is next read.
    draft_->splitIntoMessages = !draft_->splitIntoMessages;
    touched();
}

void EmailSheetForm::saveInstead() {
    if (!draft_ || !appModel()) {
        return;
    }
    // The answer may arrive after the form is gone; the QPointer is null by then and the callback
    // does nothing.
    QPointer<EmailSheetForm> self(this);
    appModel()->emails().saveInstead(*draft_, [self](std::optional<Worded> refused) {
        if (self && refused) {
            self->error_ = *refused;
            Q_EMIT self->changed();
        }
    });
}

// The copy is not cleared here. It goes through takeModelDraft once the model signals that its
// draft is empty.
void EmailSheetForm::cancel() {
    if (auto* app = appModel()) {
        app->emails().setEmailDraft(std::nullopt);
    }
}

void EmailSheetForm::openInMail() {
    if (!draft_ || !appModel() || handing_) {
        return;
    }
    // Set before the call, so a callback that runs at once can clear it. Set afterwards, it would
    // stay on and block later attempts.
    handing_ = true;
    Q_EMIT changed();
    // The model closes the draft once it has been handed over.
    const EmailDraft handed = *draft_;
    QPointer<EmailSheetForm> self(this);
    appModel()->emails().handOff(handed, [self](std::optional<Worded> refused) {
        if (!self) {
            return;
        }
        // Cleared on success and refusal alike, so a refused e-mail can be tried again.
        self->handing_ = false;
        if (refused) {
            self->error_ = *refused;
        }
        Q_EMIT self->changed();
    });
}

} // namespace rz
