/*
 * Takes an e-mail draft from its last changes to the mail program, a folder or e-mail files. A
 * hand-off builds the messages on the main thread, lets a worker pass them to the mail program,
 * then returns to the main thread, where the outcome is recorded, reported or refused. Folder and
 * message saves share one helper that writes a new file and renames it into place, and compressing
 * uses it too. A path that ends the draft sets `keepCopies_` before clearing it, because clearing
 * the draft is what would otherwise take its readable copies out of the outbox.
 */
#include "Email/EmailFacet.h"
#include "core/LocaleFunction.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "mail/DraftMessage.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/Format.h"
#include "model/MailHandOff.h"
#include "pdftools/PDFTools.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/Record.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace rz {
namespace {

// The whole file in memory. An empty file gives an empty string and one that cannot be opened
// gives none, so callers test the optional and not the length.
std::optional<std::string> readAttachmentBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// A new file beside `target` holding `bytes`, readable by this user alone,
// that then takes the target's place in one step: whoever reads the target
// sees the old content or the new, never a part, and a link standing there
// is replaced rather than followed. False when any step failed (nothing is
// left behind then).
bool replaceAttachmentFile(const std::filesystem::path& target, std::string_view bytes) {
    // The temporary file lies in the target's own folder because a rename replaces in one step
    // only within one file system. mkstemp turns the six X's into a unique ending, writing into
    // `name` itself.
    const std::string pattern =
        (target.parent_path() / (".rz-" + target.filename().string() + "-XXXXXX")).string();
    std::string name = pattern;
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0600);
    bool written = true;
    std::size_t done = 0;
    // A write may take fewer bytes than asked. With 10 bytes and a first write of 6, `done` is 6
    // and the next round offers the last 4.
    while (done < bytes.size()) {
        const auto wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            // A signal interrupted the call before anything was written: `done` is unchanged and
            // the same bytes are offered again.
            if (errno == EINTR) {
                continue;
            }
            written = false;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // The content is pushed to disk before the rename, so that a crash cannot leave the target's
    // name on a half-written file.
    written = written && ::fsync(fd) == 0;
    // close comes first in the expression so that the descriptor is released even when writing
    // failed; its own error counts as a failure too.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(name.c_str(), target.c_str()) != 0) {
        ::unlink(name.c_str());
        return false;
    }
    return true;
}

} // namespace

// Prepares every document of the draft again, not only the changed one, since the attachments are
// replaced as a whole. A draft without that document, or a model without a store, is left
// untouched and answers none.
std::optional<Worded> EmailFacet::changeCopy(EmailDraft& draft, const std::string& documentID,
                                             const Outbox::Copy& to) {
    if (!model().store()) {
        return std::nullopt;
    }
    const auto entry = std::find_if(draft.documents.begin(), draft.documents.end(),
                                    [&](const EmailDraft::Document& d) { return d.id == documentID; });
    if (entry == draft.documents.end()) {
        return std::nullopt;
    }
    // Set before the preparation because the items below are read from the entries. It stays set
    // when the preparation fails, while the attachments remain the earlier ones.
    entry->copy = to;
    std::vector<Outbox::Item> items;
    for (const auto& document : draft.documents) {
        items.push_back({document.id, document.copy});
    }
    Outbox::Prepared prepared;
    try {
        prepared = Outbox(*model().store()).prepare(items, model().services().clock->now());
    } catch (const std::exception& error) {
        // The sheet stands over the window's reports: it shows the sentence
        // itself, where the person is looking.
        if (ownErrorText(error)) {
            return errorWorded(std::current_exception());
        }
        Log::note("A copy to e-mail could not be prepared");
        return Worded::of([] {
            return L("The copy could not be prepared. Try again, or choose another copy.", {},
                     "Shown in the e-mail sheet");
        });
    }
    // Only now that the new copies exist do the old ones go: a failed preparation has returned
    // above with the earlier attachments still in place.
    discardCopies(draft.attachments);
    draft.attachments = attachments(prepared.files);
    // The sheet edits a draft of its own: the new copies are the ones to
    // take out should it be cancelled.
    if (shownDraft_ && shownDraft_->id == draft.id) {
        shownDraft_->attachments = draft.attachments;
    }
    // The note gave sizes of the files just replaced, so it no longer applies.
    draft.compressNote.reset();
    // Text the person has edited is kept. Otherwise the subject and text are filled again, as
    // their values may depend on the attachments; false keeps the template already chosen.
    if (!draft.edited) {
        render(draft, false);
    }
    return std::nullopt;
}

// Works on the outbox's copies in place: each keeps its path, and only its content shrinks. A file
// that cannot be read, compressed or rewritten is passed over, and the others still get their
// turn.
void EmailFacet::compressAttachments(EmailDraft& draft) {
    const std::int64_t before = draft.totalBytes();
    std::vector<std::filesystem::path> files;
    for (const auto& attachment : draft.attachments) {
        // Collected before any of the skips below, so that the fresh list at the end holds every
        // attachment in its old order, compressed or not.
        files.push_back(attachment.url);
        std::string extension = attachment.url.extension().string();
        // Lower case lets “.PDF” count as “.pdf”. The character goes through unsigned char because
        // tolower is undefined for negative values.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension != ".pdf") {
            continue;
        }
        const auto bytes = readAttachmentBytes(attachment.url);
        if (!bytes || pdfMustStayAsIs(*bytes)) {
            continue;
        }
        try {
            const auto smaller = PDFTools::compressed(PDFTools::ByteView(
                reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
            if (!replaceAttachmentFile(attachment.url,
                                 std::string_view(reinterpret_cast<const char*>(smaller.data()),
                                                  smaller.size()))) {
                Log::note("A compressed attachment could not be written");
            }
        } catch (const std::exception&) {
            // Unreadable, or nothing to gain: the file stays as it was.
        }
    }
    // Rewritten files have new sizes and checksums, so all are measured again before the totals
    // are compared.
    draft.attachments = attachments(files);
    const std::int64_t after = draft.totalBytes();
    // Judged on the total: 5,000,000 bytes becoming 3,000,000 gives the sentence with both sizes,
    // while an equal or larger total gives the other one.
    draft.compressNote =
        after < before
            ? L("Compressed: %@ → %@. The originals don't change.",
                {Format::size(before), Format::size(after)},
                "The sizes of an e-mail's attachments before and after compressing")
            : L("Already compact: compressing gains nothing here.");
    if (!draft.edited) {
        render(draft, false);
    }
}

// Builds the record without storing it; finishHandOff passes it to the outbox. A template that is
// no longer among the loaded ones leaves `chosen` null, and the record then names no template.
Outbox::HandOff EmailFacet::handOffRecord(const EmailDraft& draft,
                                          const std::vector<std::string>& recipients) const {
    const EmailTemplateRecord* chosen = nullptr;
    if (draft.templateID) {
        for (const auto& each : emailTemplates_) {
            if (each.id == *draft.templateID) {
                chosen = &each;
                break;
            }
        }
    }
    Outbox::HandOff record;
    // The summary gets a template's name only for a custom one; for a shipped one it gets none,
    // though the template's id is still recorded below.
    record.summary =
        handOffSummary(draft, recipients,
                       chosen && chosen->key == EmailTemplateRecord::Key::custom
                           ? std::optional<std::string>(chosen->name)
                           : std::nullopt);
    for (const auto& document : draft.documents) {
        record.documentIDs.push_back(document.id);
    }
    if (draft.contact) {
        record.contactID = draft.contact->id;
    }
    // File names alone are kept, without the folders they lay in.
    for (const auto& attachment : draft.attachments) {
        record.files.push_back(attachment.url.filename().string());
    }
    record.bytes = draft.totalBytes();
    if (chosen) {
        record.templateID = chosen->id;
    }
    if (const auto* bundle = std::get_if<EmailDraft::BundlePurpose>(&draft.purpose)) {
        record.bundleID = bundle->result.record.id;
    }
    return record;
}

namespace {

// How far the mail program came with the messages: how many it took, in
// order, and why it took no more (none when it took them all).
struct ComposeOutcome {
    std::size_t taken = 0;
    std::optional<MailProgram::Failure> failure;
};

// Runs on the worker thread and turns exceptions into an outcome, so that the main thread can
// decide what to tell the person. It stops at the first failure and does not try later messages.
ComposeOutcome composeAll(MailHandOff& mail, const std::vector<MailDraft>& messages) {
    ComposeOutcome outcome;
    try {
        for (const auto& message : messages) {
            mail.compose(message);
            // Counted only once compose has returned: if the third of four messages throws,
            // `taken` is 2.
            ++outcome.taken;
        }
    } catch (const MailProgram::Failure& failure) {
        // Caught ahead of the general handler so that the mail program's own reason survives;
        // handOff tells an unusable address from other failures by it.
        outcome.failure = failure;
    } catch (const std::exception& error) {
        Log::note("The mail program could not be run", LogField::error(error));
        outcome.failure = MailProgram::Failure::unavailable();
    }
    return outcome;
}

// A name for an e-mail file of the draft: its subject without what a file
// name cannot hold, "Message" when nothing is left.
QString messageFileName(const std::string& subject) {
    // “Invoice 7/2026: due?” becomes “Invoice 7 2026 due.eml”: the forbidden characters turn into
    // spaces, and the second simplified() joins the runs and drops those at the ends.
    QString name = QString::fromStdString(subject).simplified();
    for (const QChar c : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) {
        name.replace(c, u' ');
    }
    // Trimmed once more because the cut at 80 may fall just after a space.
    name = name.simplified().left(80).trimmed();
    // A leading dot would make the file hidden on Unix systems. A subject of dots alone ends up
    // empty and takes the fallback name.
    while (name.startsWith(u'.')) {
        name.remove(0, 1);
    }
    return (name.isEmpty() ? QStringLiteral("Message") : name) + QStringLiteral(".eml");
}

} // namespace

// Returns before the mail program has worked, unless there is no store or no mail program. The
// worker gets copies of the draft and the recipients, so the caller's draft may change or go in
// the meantime.
void EmailFacet::handOff(const EmailDraft& draft,
                         std::function<void(std::optional<Worded>)> done) {
    if (!model().store()) {
        if (done) {
            done(std::nullopt);
        }
        return;
    }
    const auto recipients = handOffRecipients(draft.to);
    const auto groups = draft.messageGroups();
    std::vector<MailDraft> messages;
    // With one group, or none because nothing is attached, a single message carries all
    // attachments and the subject stays as written.
    if (groups.size() < 2) {
        std::vector<std::filesystem::path> files;
        for (const auto& attachment : draft.attachments) {
            files.push_back(attachment.url);
        }
        messages.push_back({recipients, draft.subject, draft.body, files});
    } else {
        // The part suffix should speak the template's language, like the rest of the subject.
        // Without a matching template this stays empty and the interface language is used.
        std::string language;
        for (const auto& each : emailTemplates_) {
            if (draft.templateID && each.id == *draft.templateID) {
                language = each.language;
            }
        }
        const auto previous = Interface::localeFunction();
        // The locale is switched for the whole interface, so it is put back right after the loop;
        // leaving it switched would change later sentences elsewhere.
        const bool speaking = language == "en" || language == "fr" || language == "ar";
        if (speaking) {
            Interface::setLocale([language] { return language; });
        }
        const auto n = static_cast<long long>(groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // With three groups, the second message of “July papers” gets the subject “July papers
            // (part 2 of 3)”. The text and recipients are the same in each.
            MailDraft message{recipients,
                              draft.subject + " " +
                                  L("(part %lld of %lld)", {static_cast<long long>(i + 1), n},
                                    "Added to the subject of each message of a split e-mail"),
                              draft.body,
                              {}};
            for (const auto& attachment : groups[i]) {
                message.attachments.push_back(attachment.url);
            }
            messages.push_back(std::move(message));
        }
        if (speaking) {
            Interface::setLocale(previous);
        }
    }

    const std::shared_ptr<MailHandOff> mail = model().services().mail;
    // The report already tells the person what happened, so `done` gets none and not a second
    // sentence.
    if (!mail) {
        reportNotHandedOver(draft, std::move(messages), 0);
        if (done) {
            done(std::nullopt);
        }
        return;
    }
    // Marked as a whole line of its own, not a file being read.
    const QString entry =
        QStringLiteral("·") +
        QString::fromStdString(
            L("Handing the message to your mail program…", {},
              "Progress line while the mail program opens the messages of an e-mail"));
    // The same string must be given to endBusy later, which is why `entry` travels through both
    // lambdas.
    model().beginBusy(entry);
    QPointer<EmailFacet> facet(this);
    // The worker only carries `facet` along and doesn't look into it: it is a main-thread object
    // that may be destroyed meanwhile. The shared pointer keeps the mail object alive until
    // composing ends.
    mailHandOffThread().start([facet, store = model().store(), mail, messages = std::move(messages),
                               draft, recipients, entry, done = std::move(done)]() mutable {
        ComposeOutcome outcome = composeAll(*mail, messages);
        // Queued to the application object, which lives on the main thread, so everything inside
        // may touch the model. The messages come back too, for the report to offer as files.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, store, draft = std::move(draft), recipients = std::move(recipients), entry,
             messages = std::move(messages), outcome = std::move(outcome),
             done = std::move(done)]() mutable {
                // With the facet gone there is no model to reach through it, and `done` is not
                // called either.
                if (!facet) {
                    return;
                }
                facet->model().endBusy(entry);
                std::optional<Worded> refused;
                const auto& failure = outcome.failure;
                if (facet->model().store() != store) {
                    // Closed, or another store opened, while the mail program
                    // worked: the draft's store is not there to record it.
                } else if (failure &&
                           failure->failureCase() == MailProgram::Failure::Case::unusableAddress) {
                    // Nothing was opened: the person corrects the address first.
                    refused = Worded::of([said = *failure] { return said.description(); });
                } else if (failure) {
                    facet->reportNotHandedOver(draft, std::move(messages), outcome.taken);
                } else {
                    // finishHandOff calls `done` itself, hence the return: falling through would
                    // call it twice.
                    facet->finishHandOff(draft, recipients, done);
                    return;
                }
                if (done) {
                    done(std::move(refused));
                }
            },
            Qt::QueuedConnection);
    });
}

// Recording and stamping are separate attempts, and a failure in either is only logged. The
// message is already in the mail program, so the draft closes in any case.
void EmailFacet::finishHandOff(const EmailDraft& draft, const std::vector<std::string>& recipients,
                               const std::function<void(std::optional<Worded>)>& done) {
    model().setToast(QString::fromStdString(L("Opened in your mail program — press Send there.")));
    const Instant now = model().services().clock->now();
    try {
        Outbox(*model().store()).record(handOffRecord(draft, recipients), now);
    } catch (const std::exception&) {
        // The mail program has the message already.
        Log::note("A hand-off could not be recorded");
    }
    if (const auto* reminder = std::get_if<EmailDraft::ReminderPurpose>(&draft.purpose)) {
        try {
            model().store()->writer().write([&](Connection& db) {
                // Read again inside the write, so that the stamp goes onto the row as it is now
                // and not over it with the draft's older copy. An invoice that is gone is skipped.
                if (auto invoice =
                        Record::fetchOne<IssuedInvoiceRecord>(db, {reminder->item.invoice.id})) {
                    invoice->reminderLastAt = now;
                    Record::update(db, *invoice);
                }
            });
        } catch (const std::exception&) {
            Log::note("A reminder's time could not be stored");
        }
    }
    keepCopies_ = true;
    setEmailDraft(std::nullopt);
    model().setMultiSelection({});
    // Comes after the writes so that the reloaded lists show the reminder's new time.
    model().reload();
    if (done) {
        done(std::nullopt);
    }
}

// `taken` picks the sentence but does not shorten what is offered: after 1 of 3 messages, the save
// button still writes all 3.
void EmailFacet::reportNotHandedOver(const EmailDraft& draft, std::vector<MailDraft> messages,
                                     std::size_t taken) {
    std::vector<std::filesystem::path> files;
    for (const auto& attachment : draft.attachments) {
        files.push_back(attachment.url);
    }
    // Said as it is: no mail program has the message, so nothing counts as
    // handed over, and the person gets what she needs to send it herself.
    std::string message =
        taken == 0 ? L("No mail program took the message, so it wasn't sent and nothing was "
                       "recorded as handed over.",
                       {}, "Shown when the mail program could not be opened or refused an e-mail")
                   : L("The mail program didn't take every message, so nothing was recorded as "
                       "handed over.",
                       {}, "Shown when the mail program refused one of the messages of an e-mail");
    QStringList paths;
    for (const auto& file : files) {
        paths << QString::fromStdString(file.string());
    }
    if (files.empty()) {
        message += " " + L("Save it as an e-mail file to open in your mail program.", {},
                           "Follows the sentence that no mail program took an e-mail");
    } else {
        message += " " + (files.size() == 1
                              ? L("Save it as an e-mail file to open in your mail program, or "
                                  "attach this file yourself:\n%@",
                                  {paths.join(QLatin1Char('\n')).toStdString()},
                                  "Follows the sentence that no mail program took an e-mail; "
                                  "%@ is the file's full path")
                              : L("Save it as an e-mail file to open in your mail program, or "
                                  "attach these files yourself:\n%@",
                                  {paths.join(QLatin1Char('\n')).toStdString()},
                                  "Follows the sentence that no mail program took an e-mail; "
                                  "%@ is the files' full paths, one a line"));
    }
    // The actions run later, when a button is pressed, so they own their data and hold the facet
    // through a QPointer that is tested first.
    std::vector<Blocked::Action> actions;
    QPointer<EmailFacet> facet(this);
    const QString suggested = messageFileName(draft.subject);
    actions.push_back(
        {QStringLiteral("saveMessage"),
         QString::fromStdString(L("Save as E-mail File…", {},
                                  "Button: writes an e-mail the mail program did not take into "
                                  "a file")),
         [facet, messages = std::move(messages), suggested] {
             if (!facet || !facet->chooseMessageSavePlace) {
                 return;
             }
             const auto place = facet->chooseMessageSavePlace(suggested);
             if (!place) {
                 return;
             }
             if (const auto refused = facet->saveMessageFiles(messages, *place)) {
                 facet->model().setBlocked(Blocked::make(*refused));
             }
         }});
    if (!files.empty()) {
        const QString copied = paths.join(QLatin1Char('\n'));
        actions.push_back(
            {QStringLiteral("copyPath"),
             QString::fromStdString(files.size() == 1 ? L("Copy Path") : L("Copy Paths")),
             [copied] { QGuiApplication::clipboard()->setText(copied); }});
    }
    Log::note("Hand-off not recorded: the mail program took no message",
              LogField::count("messages taken", static_cast<std::int64_t>(taken)));
    // The copies stay for the person to attach or save, as for a message
    // the mail program took; the outbox clears them later.
    keepCopies_ = true;
    // Closed before the report is set, as the e-mail sheet would stand over it.
    setEmailDraft(std::nullopt);
    model().setBlocked(Blocked::make(QString::fromStdString(message), std::move(actions)));
}

// Needs at least one message, since the first written file is named in the toast; handOff builds
// one even without attachments. It stops at the first failure, and parts written before that stay.
std::optional<QString> EmailFacet::saveMessageFiles(const std::vector<MailDraft>& messages,
                                                    const std::filesystem::path& place) {
    const Instant now = model().services().clock->now();
    std::vector<std::filesystem::path> written;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const MailDraft& message = messages[i];
        DraftMessage file{message.recipients, message.subject, message.body, {}};
        bool read = true;
        for (const auto& attachment : message.attachments) {
            auto bytes = readAttachmentBytes(attachment);
            read = read && bytes.has_value();
            // The empty string only fills the place of an unreadable attachment: `read` is false
            // by then, and the message is not written.
            file.attachments.push_back({attachment.filename().string(), bytes.value_or("")});
        }
        std::filesystem::path target = place;
        // For two messages and “Invoices.eml” the files are “Invoices (part 1 of 2).eml” and
        // “Invoices (part 2 of 2).eml”. A single message takes the chosen name unchanged.
        if (messages.size() > 1) {
            target.replace_filename(
                place.stem().string() + " " +
                L("(part %lld of %lld)",
                  {static_cast<long long>(i + 1), static_cast<long long>(messages.size())},
                  "Added to the subject of each message of a split e-mail") +
                place.extension().string());
        }
        std::string text;
        try {
            text = file.text(now);
        } catch (const std::exception&) {
            read = false;
        }
        if (!read || !replaceAttachmentFile(target, text)) {
            Log::note("An e-mail file could not be written");
            return QString::fromStdString(
                L("The e-mail file couldn't be saved there. Choose another folder and try again.",
                  {}, "Shown when saving an e-mail the mail program did not take failed"));
        }
        written.push_back(target);
    }
    model().setWordedToast(Worded::of([=] {
        return L("Saved “%@”: open it in your mail program to send it.",
                 {written.front().filename().string()},
                 "Toast after an e-mail was saved as a file; %@ is the file's name");
    }));
    if (model().showSavedFile) {
        model().showSavedFile(QString::fromStdString(written.front().string()));
    }
    return std::nullopt;
}

void EmailFacet::saveInstead(const EmailDraft& draft,
                             std::function<void(std::optional<Worded>)> done) {
    if (!model().chooseFolder) {
        return;
    }
    // The draft and `done` are captured by value because the choice may be answered after this
    // call has returned.
    model().chooseFolder(QString::fromStdString(L("Save Here")),
                         QString::fromStdString(L("Save the attachments in a folder")),
                         [this, draft, done](const std::filesystem::path& folder) {
                             const auto refused = saveAttachments(draft, folder);
                             if (done) {
                                 done(refused);
                             }
                         });
}

// Works in two passes, first checking every target and then copying. If the third of three names
// is taken by a folder, the first two are not copied either.
std::optional<Worded> EmailFacet::saveAttachments(const EmailDraft& draft,
                                                  const std::filesystem::path& folder) {
    struct Placement {
        std::filesystem::path from;
        std::filesystem::path to;
        bool itself = false;
    };
    std::vector<Placement> placements;
    for (const auto& attachment : draft.attachments) {
        Placement placement{attachment.url, folder / attachment.url.filename()};
        std::error_code error;
        // symlink_status looks at the link itself. Plain status would follow it and report a link
        // to a file as a regular file.
        const auto status = std::filesystem::symlink_status(placement.to, error);
        if (error || status.type() == std::filesystem::file_type::not_found) {
            placements.push_back(std::move(placement));
            continue;
        }
        if (status.type() != std::filesystem::file_type::regular) {
            return Worded::of([name = placement.to.filename().string()] {
                return L("“%@” in that folder is a folder or a link, not a file, so it is left as "
                         "it is and nothing was saved. Rename it, or choose another folder.",
                         {name}, "Saving e-mail attachments; the placeholder is a file name");
            });
        }
        // Tells whether both paths lead to the same file, however the folder was spelled. An error
        // counts as not the same.
        placement.itself = std::filesystem::equivalent(placement.from, placement.to, error);
        placements.push_back(std::move(placement));
    }
    std::vector<std::filesystem::path> targets;
    for (const auto& placement : placements) {
        // Files already in place are listed too, so that the mail object is asked to show every
        // attachment.
        targets.push_back(placement.to);
        if (placement.itself) {
            // Saving into the folder the file already lies in: it is there.
            continue;
        }
        const auto bytes = readAttachmentBytes(placement.from);
        if (!bytes || !replaceAttachmentFile(placement.to, *bytes)) {
            Log::note("An attachment could not be saved");
        }
    }
    if (auto* mail = model().services().mail.get()) {
        mail->reveal(targets);
    }
    // Saved into the outbox itself, the copies are the saved files.
    keepCopies_ = std::any_of(placements.begin(), placements.end(),
                              [](const Placement& placement) { return placement.itself; });
    // The flag above decides what this does to the outbox: one attachment saved in place keeps all
    // the copies, while a save elsewhere lets them be taken out.
    setEmailDraft(std::nullopt);
    return std::nullopt;
}

} // namespace rz
