#pragma once

#include "theme/ModelPresenter.h"

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/SourceNumbers.h"
#include "records/SourceRecord.h"
#endif

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace rz {

// Everything the detail pane of the sources screen shows of one mailbox or
// watched folder, read again with every change of the model, and the
// pane's actions, each a model operation on a copy of the source's record.
class SourceDetailModel : public ModelPresenter {
    Q_OBJECT
    // The source shown, by id, among the active business's sources.
    Q_PROPERTY(QString sourceID READ sourceID WRITE setSourceID NOTIFY changed)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(bool mailbox READ mailbox NOTIFY changed)
    Q_PROPERTY(QString kindLine READ kindLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // [{title, value, note}], three of them.
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    // "Syncing · " and the running sync's progress line.
    Q_PROPERTY(QString syncLine READ syncLine NOTIFY changed)
    // The mailbox's last sync error; empty without one.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // [{key, text, note, checked}] of a mailbox's three pick-up choices.
    Q_PROPERTY(QVariantList picks READ picks NOTIFY changed)
    Q_PROPERTY(QStringList allowSenders READ allowSenders NOTIFY changed)
    Q_PROPERTY(QStringList denySenders READ denySenders NOTIFY changed)
    // [{id, time, text}], the last sync first.
    Q_PROPERTY(QVariantList log READ log NOTIFY changed)
    // [{name, reason, failed}]: a folder's files that brought no document,
    // named from the folder down, the newest first.
    Q_PROPERTY(QVariantList notTakenIn READ notTakenIn NOTIFY changed)
    Q_PROPERTY(bool signsInWithBrowser READ signsInWithBrowser NOTIFY changed)
    Q_PROPERTY(QString removeTitle READ removeTitle NOTIFY changed)

public:
    explicit SourceDetailModel(QObject* parent = nullptr);

    const QString& sourceID() const { return sourceID_; }
    void setSourceID(const QString& id);

    bool present() const { return source_.has_value(); }
    bool mailbox() const;
    QString kindLine() const;
    QString title() const;
    QVariantList stats() const;
    bool syncing() const;
    QString syncLine() const;
    QString error() const;
    QVariantList picks() const;
    QStringList allowSenders() const;
    QStringList denySenders() const;
    QVariantList log() const;
    QVariantList notTakenIn() const;
    bool signsInWithBrowser() const;
    QString removeTitle() const;
    const std::optional<SourceRecord>& source() const { return source_; }

    // A pick-up choice ticked or cleared: "attachments", "receiptEmails", "allPdfs".
    Q_INVOKABLE void setPick(const QString& key, bool on);
    // Adds the typed sender to the "always" (`allow`) or "never" list, trimmed
    // and in lower case; nothing when it is empty or listed already.
    Q_INVOKABLE void addSender(bool allow, const QString& typed);
    // Takes every copy of `sender` out of its list.
    Q_INVOKABLE void removeSender(bool allow, const QString& sender);
    // Forgets the last error and syncs the mailbox.
    Q_INVOKABLE void syncNow();
    // Signs in again in the browser; a failure becomes the mailbox's error.
    Q_INVOKABLE void signInAgain();
    Q_INVOKABLE void removeMailbox();
    Q_INVOKABLE void scanNow();
    Q_INVOKABLE void stopWatching();
    // Opens the file manager on the watched folder.
    Q_INVOKABLE void showInFileManager();
    // The look of a sender tag in a skin: {radius, horizontalInset,
    // verticalInset, fill, outline} with palette role names ("" for none).
    Q_INVOKABLE QVariantMap tagLook(const QString& skin, bool strong) const;

protected:
    void modelUpdated() override;

private:
    QString sourceKey() const;

    QString sourceID_;
    std::optional<SourceRecord> source_;
    // Read once per change of the model.
    SourceNumbers numbers_;
};

} // namespace rz
