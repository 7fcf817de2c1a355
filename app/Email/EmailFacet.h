#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "bundle/BundleResult.h"
#include "bundle/EmailTemplates.h"
#include "bundle/MailProgram.h"
#include "bundle/Outbox.h"
#include "core/LocalDate.h"
#include "core/Money.h"
#include "model/EmailDraft.h"
#include "model/IncomeItems.h"
#include "records/EmailTemplateRecord.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"
#include "model/Worded.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The e-mail section of the model: the draft the e-mail sheet shows, the
// store's templates, making drafts and handing them to the mail program or
// saving their files, and the settings window's template editor.
class EmailFacet : public ModelFacet {
    Q_OBJECT

public:
    using TemplateRecords = std::vector<EmailTemplateRecord>;
    using OptionalEmailDraft = std::optional<EmailDraft>;

    explicit EmailFacet(AppModel& model);

    // The model's e-mail, for whoever holds only the model.
    static EmailFacet& of(const AppModel& model);

    // The active business's templates, as reload reads them.
    RZ_OBSERVED(TemplateRecords, emailTemplates, setEmailTemplates, {})
    RZ_OBSERVED_ALWAYS(OptionalEmailDraft, emailDraft, setEmailDraft, {})

public:
    // E-mail drafts: making them, their template values, their attachments,
    // and handing them to the mail program or saving their files.

    // E-mails documents, each with the chosen copy, through the outbox's
    // prepared copies; a preparation that fails becomes the blocking report
    // and no draft is made. Nothing without a store or documents.
    void email(const std::vector<Outbox::Item>& items);
    // E-mails one document: its signed copy `signedCopyID` (a signature
    // event), else its original.
    Q_INVOKABLE void emailDocument(const QString& documentID, const QString& signedCopyID = {});
    // E-mails a bundle just built to the accountant, its parts as they are.
    void openInMail(const BundleResult& bundle);
    // E-mails a payment reminder to the invoice's client, with the invoice's
    // original attached when it can be prepared.
    void remind(const InvoiceItem& item);
    // E-mails the support log file to the support address.
    void emailSupport(const std::filesystem::path& attaching);
    // Where support drafts go; empty when the build sets none.
    static std::string supportAddress();
    // Chooses the template when asked (or when the draft's is gone) and fills
    // the subject and text from it in the template's own language; without
    // a template subject and text stay as they are.
    void render(EmailDraft& draft, bool pickTemplate);
    // The size and SHA-256 of each file, in order; an unreadable file has
    // size 0 and an empty checksum.
    static std::vector<EmailDraft::Attachment>
    attachments(const std::vector<std::filesystem::path>& files);
    // The values a template is filled with for this draft, and fixed values
    // of a made-up October 2026 hand-over for the template editor's preview.
    EmailTemplates::Values emailValues(const EmailDraft& draft);
    EmailTemplates::Values sampleEmailValues() const;
    // Attaches another copy of a document: the entry takes it at once, the
    // attachments are prepared again. Returns the sentence of a preparation
    // that failed (the attachments then stay as they were).
    std::optional<Worded> changeCopy(EmailDraft& draft, const std::string& documentID,
                                     const Outbox::Copy& to);
    // Re-saves the PDF attachments with smaller images, leaving signed PDFs
    // and PDFs with embedded files alone, and notes what it gained.
    void compressAttachments(EmailDraft& draft);
    // Opens one message per message group in the mail program, records the
    // hand-off, stamps a reminded invoice and closes the draft. When the mail
    // program took not every message nothing is recorded: the draft closes
    // and the blocking report says so, with the files' full paths to copy and
    // the messages to save as e-mail files. The mail program runs off the
    // main thread, which it may hold for seconds a message; `done` then gets,
    // on the main thread, the sentence of a recipient the mail program cannot
    // take (the draft stays open and nothing is recorded), or none. Without
    // a store nothing happens and `done` gets none at once.
    void handOff(const EmailDraft& draft, std::function<void(std::optional<Worded>)> done = {});
    // Asks for a folder, then saves the attachments there (see below). `done`
    // gets the sentence of a refusal, or none once saved; never called when
    // the choice is cancelled.
    void saveInstead(const EmailDraft& draft,
                     std::function<void(std::optional<Worded>)> done = {});
    // Copies the attachments into `folder` and shows them there, then closes
    // the draft. Only a regular file of the same name is replaced: a folder,
    // a link or anything else at a target refuses the whole save with a
    // sentence, before anything is copied; an attachment that already is
    // the target is left as it is.
    std::optional<Worded> saveAttachments(const EmailDraft& draft,
                                          const std::filesystem::path& folder);
    // Writes the messages as e-mail files at `place` (one message), or beside
    // it numbered by part, each with its attachments read afresh; the toast
    // then says where. The sentence of a failure, or none.
    std::optional<QString> saveMessageFiles(const std::vector<MailDraft>& messages,
                                            const std::filesystem::path& place);
    // Set by the window: a save panel for e-mail files that starts with the
    // suggested name; none when cancelled.
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName)>
        chooseMessageSavePlace;
    // Stores the contact's preferred template (none: the usual one) and
    // reloads; a failure becomes the blocking report and nothing reloads.
    // Nothing without a store.
    void setContactTemplate(const QString& contactID, const std::optional<QString>& templateID);
    // What the event log keeps of a hand-off.
    Outbox::HandOff handOffRecord(const EmailDraft& draft,
                                  const std::vector<std::string>& recipients) const;

private:
    // A draft that goes without being handed to the mail program (closed,
    // cancelled or replaced) takes the readable copies made for it out of
    // the outbox: they are the only plain form of sealed documents outside
    // the store.
    void draftChanged();
    void discardCopies(const std::vector<EmailDraft::Attachment>& attachments);
    std::optional<EmailDraft> shownDraft_;
    // Set while the shown draft is handed off or saved in place: its copies
    // stay for the mail program (the outbox purges them later) or are the
    // saved files themselves.
    bool keepCopies_ = false;

    // What follows the mail program's taking every message, on the main
    // thread: the toast, the record, the reminder's stamp and the draft closed.
    void finishHandOff(const EmailDraft& draft, const std::vector<std::string>& recipients,
                       const std::function<void(std::optional<Worded>)>& done);
    // What follows a mail program that took `taken` of the messages and no
    // more, or none: nothing is recorded, the draft closes and the report
    // offers the files' paths and the messages as e-mail files.
    void reportNotHandedOver(const EmailDraft& draft, std::vector<MailDraft> messages,
                             std::size_t taken);
    EmailDraft newDraft(EmailTemplateRecord::Key key, EmailDraft::Purpose purpose,
                        const std::string& to);
    std::map<std::string, std::string>
    documentValues(const std::string& vendor, const std::optional<std::string>& number,
                   const std::optional<LocalDate>& date, const std::optional<Money>& amount,
                   const std::optional<LocalDate>& due, const std::optional<std::string>& ledgerNo,
                   const std::optional<std::string>& origin) const;
    std::vector<EmailDraft::CopyChoice> copyChoices(const std::string& documentID);
    // (end of e-mail drafts)

public:
    // E-mail templates: the settings window's editor

    // What a template operation made (the new template) or why it failed.
    struct EmailTemplateEdit {
        std::optional<EmailTemplateRecord> made;
        std::optional<QString> problem;
    };
    // Each runs one write of the open store's templates, then reloads; the
    // answer is the failure's sentence, none on success. Without a store
    // they do nothing and answer none.
    // A new own template of the active business in the interface language.
    EmailTemplateEdit newEmailTemplate();
    EmailTemplateEdit duplicateEmailTemplate(const QString& id);
    std::optional<QString> saveEmailTemplate(const QString& id, const QString& name,
                                             const QString& subject, const QString& body);
    std::optional<QString> resetEmailTemplate(const QString& id);
    std::optional<QString> deleteEmailTemplate(const QString& id);
    // The preview's sample values made in `language` when it is a shipped
    // one, else in the interface language.
    EmailTemplates::Values sampleEmailValues(const std::string& language) const;
    // (end of e-mail templates)
};

} // namespace rz
