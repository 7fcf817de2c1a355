/*
 * Turns one mailbox or watched folder into the values its detail pane binds to, and the pane's
 * actions into calls on the intake facet. Setting another id or a change in the model leads to
 * modelUpdated(), which copies the matching record and its numbers into source_ and numbers_ and
 * emits changed. The getters answer from those copies and read progress, errors and the clock from
 * the model directly. The actions write nothing into source_, so what they alter shows once the
 * model signals a change. Without a matching record the values about the source are empty and the
 * source's actions do nothing.
 */
#include "Sources/SourceDetailModel.h"

#include "Intake/IntakeFacet.h"
#include "Sources/SourcesTexts.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "sources/WatchedFolders.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QUrl>

namespace rz {
namespace {

QString detailText(const std::string& text) { return QString::fromStdString(text); }

QVariantMap detailStat(const QString& title, const QString& value, const QString& note) {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("value"), value},
            {QStringLiteral("note"), note}};
}

// Goes through senderList(), so a mailbox without a stored list gives an empty list here rather
// than an error.
QStringList detailSenders(const std::optional<std::string>& json) {
    QStringList senders;
    for (const std::string& sender : senderList(json)) {
        senders << QString::fromStdString(sender);
    }
    return senders;
}

// The folder's path: its display name with a leading "~" as the home folder.
QString detailFolderPath(const std::string& displayName) {
    // Only the tilde is dropped, the slash after it stays: with the home folder /home/u, "~/Bills"
    // becomes "/home/u/Bills". A name such as "~old" is not under the home folder and passes
    // unchanged.
    if (displayName == "~" || displayName.starts_with("~/")) {
        return QString::fromStdString(FolderSource::userHome().string() + displayName.substr(1));
    }
    return QString::fromStdString(displayName);
}

} // namespace

SourceDetailModel::SourceDetailModel(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &IntakeFacet::mailboxesChanged,
                      &IntakeFacet::sourcesChanged, &IntakeFacet::mailProgressChanged,
                      &IntakeFacet::mailErrorsChanged},
                     parent) {}

void SourceDetailModel::setSourceID(const QString& id) {
    // Writing the id already held neither reads the model again nor emits changed, so a binding
    // that sets the same value does not set off another round.
    if (sourceID_ != id) {
        sourceID_ = id;
        modelUpdated();
    }
}

void SourceDetailModel::modelUpdated() {
    // Cleared before the search, so that a source that has left the model, or a model that is
    // gone, leaves present() false instead of the previous record.
    source_.reset();
    numbers_ = {};
    if (model_) {
        // One id serves both kinds: mailboxes and folders are searched alike, and the kind is read
        // from the record found.
        for (const auto* list : {&model_->intake().mailboxes(), &model_->intake().sources()}) {
            for (const SourceRecord& source : *list) {
                if (QString::fromStdString(source.id) == sourceID_) {
                    source_ = source;
                }
            }
        }
        if (source_) {
            // Kept in numbers_, because stats(), log() and notTakenIn() all draw on them and each
            // can be read many times between two changes.
            numbers_ = model_->intake().numbers(*source_);
        }
    }
    // Emitted also when no source was found, since the pane has to empty itself then. Every
    // property shares this one signal.
    Q_EMIT changed();
}

// The id of the record found, not the one asked for in sourceID_; the two differ while the asked
// id matches no source.
QString SourceDetailModel::sourceKey() const {
    return source_ ? QString::fromStdString(source_->id) : QString();
}

bool SourceDetailModel::mailbox() const {
    // True implies that source_ holds a record, and callers dereference it on that ground. False
    // does not imply a folder, as there may be no source at all, so the folder actions test
    // source_ as well.
    return source_ && source_->kind == SourceRecord::Kind::imap;
}

QString SourceDetailModel::kindLine() const {
    return source_ ? sourceKindLine(*source_) : QString();
}

QString SourceDetailModel::title() const {
    if (!source_)
        return {};
    return QString::fromStdString(source_->kind == SourceRecord::Kind::imap
                                      ? source_->displayName
                                      : Format::folderFirst(source_->displayName));
}

// Both kinds give three cards in the same order: how much was looked at, the documents found with
// their kinds, and how the source is watched. Only the wording and the notes differ.
QVariantList SourceDetailModel::stats() const {
    if (!source_) {
        return {};
    }
    const QString scanned = QString::fromStdString(Format::count(numbers_.scanned));
    const QString documents = QString::fromStdString(Format::count(numbers_.documents));
    const QString kinds = sourceKindsLine(numbers_.kinds);
    if (mailbox()) {
        return {detailStat(detailText(L("Messages scanned")), scanned,
                           sourceSinceNote(source_->sinceDate)),
                detailStat(detailText(L("Documents found")), documents, kinds),
                detailStat(detailText(L("Watching")), mailFolderLine(source_->foldersJson),
                           detailText(L("checked every 15 min while the app runs")))};
    }
    return {detailStat(detailText(L("Files looked at")), scanned,
                       detailText(L("every file in the folder, once"))),
            detailStat(detailText(L("Documents found")), documents, kinds),
            detailStat(detailText(L("Watching")), detailText(L("Live")),
                       detailText(L("and a full sweep every 15 min while the app runs")))};
}

bool SourceDetailModel::syncing() const {
    // The progress map holds an entry for a mailbox only while its sync runs, so the presence of
    // the key is the answer and its value is left to syncLine().
    return mailbox() && model_ && model_->intake().mailProgress().contains(sourceKey());
}

QString SourceDetailModel::syncLine() const {
    if (!syncing()) {
        return {};
    }
    // at() finds its key here, because syncing() has just checked the model and the entry.
    return detailText(L("Syncing · %@",
                        {model_->intake().mailProgress().at(sourceKey()).toStdString()},
                        "%@ is what the running sync is doing, as the sync words it."));
}

QString SourceDetailModel::error() const {
    if (!source_ || !model_) {
        return {};
    }
    const auto& errors = model_->intake().mailErrors();
    const auto found = errors.find(sourceKey());
    return found == errors.end() ? QString() : found->second;
}

QVariantList SourceDetailModel::picks() const {
    if (!mailbox()) {
        return {};
    }
    // The keys given below are the strings setPick() compares with. A key changed in one place
    // alone would make its tick box do nothing.
    const auto pick = [](const char* key, const std::string& text, const std::string& note,
                         bool checked) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("text"), detailText(text)},
                           {QStringLiteral("note"), detailText(note)},
                           {QStringLiteral("checked"), checked}};
    };
    return {pick("attachments",
                 L("Attachments that read as an invoice, receipt, statement or contract"),
                 L("decided on this computer, from the attachment's own text"),
                 source_->pickAttachments),
            pick("receiptEmails", L("Emails that are themselves receipts"),
                 L("Stripe, Apple, Amazon, airline confirmations — saved as PDF"),
                 source_->pickReceiptEmails),
            pick("allPdfs", L("Every PDF, whatever it looks like"), L("more to review"),
                 source_->pickAllPdfs)};
}

QStringList SourceDetailModel::allowSenders() const {
    return mailbox() ? detailSenders(source_->allowSendersJson) : QStringList();
}

QStringList SourceDetailModel::denySenders() const {
    return mailbox() ? detailSenders(source_->denySendersJson) : QStringList();
}

QVariantList SourceDetailModel::log() const {
    QVariantList lines;
    if (!source_ || !model_) {
        return lines;
    }
    const auto& clock = model_->services().clock;
    const std::string zone = clock->calendar().zoneId();
    // The clock's time goes along for a last sync that has a summary but no time of its own.
    for (const SourceLogLine& line : sourceLog(*source_, numbers_.lastEvents, clock->now())) {
        lines << QVariantMap{{QStringLiteral("id"), QString::fromStdString(line.id)},
                             {QStringLiteral("time"), sourceLogTime(line.at, zone)},
                             {QStringLiteral("text"), line.text}};
    }
    return lines;
}

QVariantList SourceDetailModel::notTakenIn() const {
    QVariantList files;
    if (!source_ || mailbox()) {
        return files;
    }
    // The closing slash makes the prefix end at a folder boundary: "/home/u/In/" matches
    // "/home/u/In/may/a.pdf", shown as "may/a.pdf", but not "/home/u/Inbox/a.pdf". A path outside
    // the folder is shown by its file name alone.
    const std::string folder = detailFolderPath(source_->displayName).toStdString() + "/";
    for (const FileNotTakenIn& file : numbers_.notTakenIn) {
        const std::string name = file.path.starts_with(folder)
                                     ? file.path.substr(folder.size())
                                     : std::filesystem::path(file.path).filename().string();
        files << QVariantMap{{QStringLiteral("name"), QString::fromStdString(name)},
                             {QStringLiteral("reason"), folderFileReason(file)},
                             {QStringLiteral("failed"), file.failed}};
    }
    return files;
}

bool SourceDetailModel::signsInWithBrowser() const {
    return mailbox() && source_->auth == "oauth2";
}

QString SourceDetailModel::removeTitle() const {
    return source_ ? detailText(L("Remove %@?", {source_->displayName},
                                  "Asks before a mailbox is removed; %@ is its name."))
                   : QString();
}

void SourceDetailModel::setPick(const QString& key, bool on) {
    if (!model_ || !mailbox()) {
        return;
    }
    // The change is made on a copy, which leaves source_ as the model last gave it for the
    // comparison below.
    SourceRecord changed = *source_;
    if (key == QLatin1String("attachments")) {
        changed.pickAttachments = on;
    } else if (key == QLatin1String("receiptEmails")) {
        changed.pickReceiptEmails = on;
    } else if (key == QLatin1String("allPdfs")) {
        changed.pickAllPdfs = on;
    } else {
        // A key that is none of the three leaves the mailbox as it is.
        return;
    }
    // Ticking a choice to the state it already has saves nothing.
    if (changed != *source_) {
        model_->intake().saveMailbox(changed);
    }
}

void SourceDetailModel::addSender(bool allow, const QString& typed) {
    if (!model_ || !mailbox()) {
        return;
    }
    const auto senders =
        withSender(senderList(allow ? source_->allowSendersJson : source_->denySendersJson),
                   typed.toStdString());
    // withSender() gives no list when the typed text is blank or already listed, and then nothing
    // is stored.
    if (senders) {
        model_->intake().setSenders(*source_, allow, *senders);
    }
}

void SourceDetailModel::removeSender(bool allow, const QString& sender) {
    if (!model_ || !mailbox()) {
        return;
    }
    model_->intake().setSenders(
        *source_, allow,
        withoutSender(senderList(allow ? source_->allowSendersJson : source_->denySendersJson),
                      sender.toStdString()));
}

void SourceDetailModel::syncNow() {
    // A sync that is already running is left alone, error map included.
    if (!model_ || !mailbox() || syncing()) {
        return;
    }
    // The map is copied, this mailbox's entry taken out and the whole map set again, so the errors
    // of other mailboxes stay. It happens before the sync starts, so the old error is not taken
    // for one of the new run.
    AppModel::TextMap errors = model_->intake().mailErrors();
    errors.erase(sourceKey());
    model_->intake().setMailErrors(std::move(errors));
    model_->intake().syncMailbox(*source_);
}

void SourceDetailModel::signInAgain() {
    if (!model_ || !signsInWithBrowser() || syncing()) {
        return;
    }
    // The callback may run after the pane has moved to another source or the model is gone. It
    // therefore holds the model through a QPointer, which turns null with it, and the id by value,
    // and does not touch this object.
    QPointer<AppModel> model = model_;
    const QString id = sourceKey();
    model_->intake().signInAgain(*source_, [model, id](IntakeFacet::SignInOutcome outcome) {
        if (!model || outcome.kind != IntakeFacet::SignInOutcome::Kind::failed) {
            return;
        }
        // The errors are read when the outcome arrives, not when the sign-in began, so those
        // recorded in between are kept.
        AppModel::TextMap errors = model->intake().mailErrors();
        errors[id] = outcome.message;
        model->intake().setMailErrors(std::move(errors));
    });
}

void SourceDetailModel::removeMailbox() {
    if (model_ && mailbox()) {
        model_->intake().removeMailbox(*source_);
    }
}

void SourceDetailModel::scanNow() {
    if (model_ && source_ && !mailbox()) {
        model_->intake().scan(*source_);
    }
}

void SourceDetailModel::stopWatching() {
    if (model_ && source_ && !mailbox()) {
        // A copy stays intact for the whole call, even if a change signal raised within it runs
        // modelUpdated() and resets source_.
        const SourceRecord folder = *source_;
        model_->intake().stopWatching(folder);
    }
}

QVariantMap SourceDetailModel::tagLook(const QString& skin, bool strong) const {
    // Any skin other than "glass" gets the paper look. In glass, strong changes the fill from
    // "plate" to "selection"; in paper it changes the outline from "rule" to "edgeStrong". The
    // role that a skin does not use stays empty.
    const bool glass = skin == QLatin1String("glass");
    // A capsule in glass, filled; a nearly square outline in paper.
    return {{QStringLiteral("radius"), glass ? 999 : 2},
            {QStringLiteral("horizontalInset"), glass ? 10 : 8},
            {QStringLiteral("verticalInset"), 4},
            {QStringLiteral("fill"),
             glass ? (strong ? QStringLiteral("selection") : QStringLiteral("plate")) : QString()},
            {QStringLiteral("outline"),
             glass ? QString() : (strong ? QStringLiteral("edgeStrong") : QStringLiteral("rule"))}};
}

void SourceDetailModel::showInFileManager() {
    if (!source_ || mailbox()) {
        return;
    }
    const QUrl folder = QUrl::fromLocalFile(detailFolderPath(source_->displayName));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes an array of URIs, not plain paths, and then a startup id, left empty here.
    // Both must be given for the call to match the method's signature.
    call << QStringList{folder.toString()} << QString();
    // The call does not block the interface while the file manager starts. The watcher is a child
    // of this object, so if the pane's model goes before the reply, the watcher goes too and the
    // fallback does not run.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [folder](QDBusPendingCallWatcher* finished) {
                // Without a file manager on the bus, the folder itself opens.
                if (finished->isError()) {
                    QDesktopServices::openUrl(folder);
                }
                // Deleted later rather than at once, because the watcher is still emitting the
                // signal that runs this code.
                finished->deleteLater();
            });
}

} // namespace rz
