#pragma once

#include "store/StoreCheck.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace rz {

// What a notice is about. The text form is also the category under which the
// notice's action buttons are registered.
enum class NoticeKind {
    review,
    source,
    periodReady,
    periodWaiting,
    invoice,
    invoices,
    test,
    backup,
    backupCheck,
};

// "review", "source", "period-ready", "period-waiting", "invoice", "invoices",
// "test", "backup", "backup-check".
QString noticeKindText(NoticeKind kind);
// The kind a category text names; none for any other text.
std::optional<NoticeKind> noticeKindFromText(const QString& text);

// One user notification. Notices about the same thing share an id, so a newer
// one replaces an older one.
struct Notice {
    QString id;
    NoticeKind kind = NoticeKind::review;
    // Already localized; the body may be empty.
    QString title;
    QString body;
    // Groups notices of one topic.
    QString thread;
    // Handed back unchanged when the user acts on the notice (keys "entity",
    // "source", "period", "invoice", "state").
    QMap<QString, QString> info;
    // Shown at once, even while locked or in quiet hours.
    bool timeSensitive = false;

    bool operator==(const Notice&) const = default;
};

// Told, by the id of the notice, that the desktop took a notice handed over
// with it: showed it, or accepted it for showing. Never told of a notice the
// desktop refused, nor of one dropped, withdrawn or still held (held notices
// live in memory only and are lost at quit). Runs on the main thread, after
// the post that handed the notice over has returned or later.
using NoticeTaken = std::function<void(const QString& id)>;

// Where the model's notice operations hand their notices: the notifier in the
// program, a recorder in tests.
class NoticePoster {
public:
    virtual ~NoticePoster() = default;
    // `taken` (may be empty) is told of each of the notices the desktop took.
    virtual void post(const QList<Notice>& notices, bool ignoringQuietHours, NoticeTaken taken) = 0;
    // Takes back the notifications about one issued invoice (paid now).
    virtual void withdrawInvoice(const QString& invoiceID) = 0;
    // The report of the latest store check handed to the notices, read when
    // the user acts on a "backup-check" notice.
    virtual void setLastCheck(const StoreCheck::Report& report) = 0;
    virtual std::optional<StoreCheck::Report> lastCheck() const = 0;
};

} // namespace rz
