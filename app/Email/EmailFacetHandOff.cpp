#include "Email/EmailFacet.h"
#include "core/LocaleFunction.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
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
    while (done < bytes.size()) {
        const auto wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            written = false;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(name.c_str(), target.c_str()) != 0) {
        ::unlink(name.c_str());
        return false;
    }
    return true;
}

} // namespace

std::optional<QString> EmailFacet::changeCopy(EmailDraft& draft, const std::string& documentID,
                                              const Outbox::Copy& to) {
    if (!model().store()) {
        return std::nullopt;
    }
    const auto entry = std::find_if(draft.documents.begin(), draft.documents.end(),
                                    [&](const EmailDraft::Document& d) { return d.id == documentID; });
    if (entry == draft.documents.end()) {
        return std::nullopt;
    }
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
        if (auto own = ownErrorText(error)) {
            return own;
        }
        Log::note("A copy to e-mail could not be prepared");
        return QString::fromStdString(L("The copy could not be prepared. Try again, or choose "
                                        "another copy.",
                                        {}, "Shown in the e-mail sheet"));
    }
    discardCopies(draft.attachments);
    draft.attachments = attachments(prepared.files);
    // The sheet edits a draft of its own: the new copies are the ones to
    // take out should it be cancelled.
    if (shownDraft_ && shownDraft_->id == draft.id) {
        shownDraft_->attachments = draft.attachments;
    }
    draft.compressNote.reset();
    if (!draft.edited) {
        render(draft, false);
    }
    return std::nullopt;
}

void EmailFacet::compressAttachments(EmailDraft& draft) {
    const std::int64_t before = draft.totalBytes();
    std::vector<std::filesystem::path> files;
    for (const auto& attachment : draft.attachments) {
        files.push_back(attachment.url);
        std::string extension = attachment.url.extension().string();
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
    draft.attachments = attachments(files);
    const std::int64_t after = draft.totalBytes();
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

namespace {

// What the person reads when the mail app took no message: what was shown
// and what was opened, and where the files lie when nothing shows them,
// with a button that copies their paths.
Blocked mailFallbackReport(const std::vector<std::filesystem::path>& files, bool shown,
                           bool opened) {
    const bool one = files.size() == 1;
    if (shown && opened) {
        return Blocked::make(QString::fromStdString(
            one ? L("Your mail app didn't accept the attachment. The file is shown in your "
                    "file manager and your mail app is open with the subject and text; drag it "
                    "into the message.")
                : L("Your mail app didn't accept the attachment. The files are shown in "
                    "your file manager and your mail app is open with the subject and text; drag "
                    "them into the message.")));
    }
    if (shown) {
        return Blocked::make(QString::fromStdString(
            one ? L("Your mail app couldn't be opened. The file is shown in your file manager: "
                    "attach it to a new message.")
                : L("Your mail app couldn't be opened. The files are shown in your file manager: "
                    "attach them to a new message.")));
    }
    QStringList paths;
    for (const auto& file : files) {
        paths << QString::fromStdString(file.string());
    }
    const std::string listed = paths.join(QLatin1Char('\n')).toStdString();
    std::string message;
    if (opened) {
        message = one ? L("Your mail app didn't accept the attachment, and no file manager could "
                          "show it. Your mail app is open with the subject and text; attach "
                          "this file:\n%@",
                          {listed})
                      : L("Your mail app didn't accept the attachments, and no file manager could "
                          "show them. Your mail app is open with the subject and text; attach "
                          "these files:\n%@",
                          {listed});
    } else {
        message = one ? L("Neither your mail app nor your file manager could be opened. Attach "
                          "this file to a new message yourself:\n%@",
                          {listed})
                      : L("Neither your mail app nor your file manager could be opened. Attach "
                          "these files to a new message yourself:\n%@",
                          {listed});
    }
    const QString copied = paths.join(QLatin1Char('\n'));
    Blocked::Action copy{QStringLiteral("copyPath"),
                         QString::fromStdString(one ? L("Copy Path") : L("Copy Paths")),
                         [copied] { QGuiApplication::clipboard()->setText(copied); }};
    return Blocked::make(QString::fromStdString(message), {std::move(copy)});
}

} // namespace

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

// Why the mail program took not every message: the failure it gave, or
// none when it took them all.
using ComposeOutcome = std::optional<MailProgram::Failure>;

ComposeOutcome composeAll(MailHandOff& mail, const std::vector<MailDraft>& messages) {
    try {
        for (const auto& message : messages) {
            mail.compose(message);
        }
        return std::nullopt;
    } catch (const MailProgram::Failure& failure) {
        return failure;
    } catch (const std::exception& error) {
        Log::note("The mail program could not be run", LogField::error(error));
        return MailProgram::Failure::unavailable();
    }
}

} // namespace

void EmailFacet::handOff(const EmailDraft& draft,
                         std::function<void(std::optional<QString>)> done) {
    if (!model().store()) {
        if (done) {
            done(std::nullopt);
        }
        return;
    }
    const auto recipients = handOffRecipients(draft.to);
    const auto groups = draft.messageGroups();
    std::vector<MailDraft> messages;
    if (groups.size() < 2) {
        std::vector<std::filesystem::path> files;
        for (const auto& attachment : draft.attachments) {
            files.push_back(attachment.url);
        }
        messages.push_back({recipients, draft.subject, draft.body, files});
    } else {
        std::string language;
        for (const auto& each : emailTemplates_) {
            if (draft.templateID && each.id == *draft.templateID) {
                language = each.language;
            }
        }
        const auto previous = Interface::localeFunction();
        const bool speaking = language == "en" || language == "fr" || language == "ar";
        if (speaking) {
            Interface::setLocale([language] { return language; });
        }
        const auto n = static_cast<long long>(groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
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
    if (!mail) {
        finishHandOff(draft, recipients, false, done);
        return;
    }
    // Marked as a whole line of its own, not a file being read.
    const QString entry =
        QStringLiteral("·") +
        QString::fromStdString(
            L("Handing the message to your mail program…", {},
              "Progress line while the mail program opens the messages of an e-mail"));
    model().beginBusy(entry);
    QPointer<EmailFacet> facet(this);
    mailHandOffThread().start([facet, store = model().store(), mail, messages = std::move(messages),
                               draft, recipients, entry, done = std::move(done)]() mutable {
        ComposeOutcome outcome = composeAll(*mail, messages);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, store, draft = std::move(draft), recipients = std::move(recipients), entry,
             outcome = std::move(outcome), done = std::move(done)] {
                if (!facet) {
                    return;
                }
                facet->model().endBusy(entry);
                std::optional<QString> refused;
                if (facet->model().store() != store) {
                    // Closed, or another store opened, while the mail program
                    // worked: the draft's store is not there to record it.
                } else if (outcome &&
                           outcome->failureCase() == MailProgram::Failure::Case::unusableAddress) {
                    // Nothing was opened: the person corrects the address first.
                    refused = QString::fromStdString(outcome->description());
                } else {
                    facet->finishHandOff(draft, recipients, !outcome, done);
                    return;
                }
                if (done) {
                    done(std::move(refused));
                }
            },
            Qt::QueuedConnection);
    });
}

void EmailFacet::finishHandOff(const EmailDraft& draft, const std::vector<std::string>& recipients,
                               bool composed,
                               const std::function<void(std::optional<QString>)>& done) {
    const auto answer = [&done](std::optional<QString> sentence) {
        if (done) {
            done(std::move(sentence));
        }
    };
    if (composed) {
        model().setToast(
            QString::fromStdString(L("Opened in your mail program — press Send there.")));
    } else {
        std::vector<std::filesystem::path> files;
        for (const auto& attachment : draft.attachments) {
            files.push_back(attachment.url);
        }
        auto* mail = model().services().mail.get();
        const bool shown = mail && !files.empty() && mail->reveal(files);
        bool opened = false;
        if (const auto address = mailtoAddress(recipients, draft.subject, draft.body);
            address && mail) {
            opened = mail->openAddress(*address);
        }
        if (files.empty() && !opened) {
            // Nothing reached the desktop: the draft stays open and nothing
            // is recorded as handed over.
            answer(QString::fromStdString(
                L("Your mail app couldn't be opened, so the message wasn't handed over.")));
            return;
        }
        if (!files.empty()) {
            model().setBlocked(mailFallbackReport(files, shown, opened));
        }
    }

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
    model().reload();
    answer(std::nullopt);
}

void EmailFacet::saveInstead(const EmailDraft& draft,
                             std::function<void(std::optional<QString>)> done) {
    if (!model().chooseFolder) {
        return;
    }
    model().chooseFolder(QString::fromStdString(L("Save Here")),
                         QString::fromStdString(L("Save the attachments in a folder")),
                         [this, draft, done](const std::filesystem::path& folder) {
                             const auto refused = saveAttachments(draft, folder);
                             if (done) {
                                 done(refused);
                             }
                         });
}

std::optional<QString> EmailFacet::saveAttachments(const EmailDraft& draft,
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
        const auto status = std::filesystem::symlink_status(placement.to, error);
        if (error || status.type() == std::filesystem::file_type::not_found) {
            placements.push_back(std::move(placement));
            continue;
        }
        if (status.type() != std::filesystem::file_type::regular) {
            return QString::fromStdString(
                L("“%@” in that folder is a folder or a link, not a file, so it is left as it is "
                  "and nothing was saved. Rename it, or choose another folder.",
                  {placement.to.filename().string()},
                  "Saving e-mail attachments; the placeholder is a file name"));
        }
        placement.itself = std::filesystem::equivalent(placement.from, placement.to, error);
        placements.push_back(std::move(placement));
    }
    std::vector<std::filesystem::path> targets;
    for (const auto& placement : placements) {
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
    setEmailDraft(std::nullopt);
    return std::nullopt;
}

} // namespace rz
