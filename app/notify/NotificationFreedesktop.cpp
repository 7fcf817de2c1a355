/*
 * Sends notifications to the desktop's D-Bus service with one call under way at a time. show()
 * puts requests in a queue, sendNext() takes the front one when no call is pending, and the
 * handler of a reply starts the next, so requests go out in the order they came. Before the first
 * of them the server is asked for its capabilities, which decide the buttons and the form of the
 * body. serverIDs_ leads from a notice id to the server's number and shown_ from that number back
 * to what an answer needs; the two have to change together.
 */
#include "notify/NotificationFreedesktop.h"

#include "core/Localized.h"
#include "notify/NotificationCategories.h"
#include "notify/NotifierAppBundle.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>

namespace rz {

namespace {

const QString freedesktopService = QStringLiteral("org.freedesktop.Notifications");
const QString freedesktopPath = QStringLiteral("/org/freedesktop/Notifications");
const QString freedesktopInterface = QStringLiteral("org.freedesktop.Notifications");

// The urgency hint's levels.
constexpr uchar freedesktopUrgencyNormal = 1;
constexpr uchar freedesktopUrgencyCritical = 2;

} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection bus, QObject* parent)
    : NotificationCenter(parent), bus_(std::move(bus)) {
    // The slots are matched by the signature text at run time, so a changed parameter type in a
    // slot must be changed here too. Signals about other programs' notifications can arrive as
    // well, which is why both slots look the number up in shown_ first.
    bus_.connect(freedesktopService, freedesktopPath, freedesktopInterface,
                 QStringLiteral("ActionInvoked"), this, SLOT(actionInvoked(uint, QString)));
    bus_.connect(freedesktopService, freedesktopPath, freedesktopInterface,
                 QStringLiteral("NotificationClosed"), this, SLOT(notificationClosed(uint, uint)));
}

// Goes over the source text once, so the ampersand that begins a written entity isn't escaped a
// second time. "R&D" grows from three characters to seven.
QString FreedesktopNotificationCenter::escapedMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

QDBusMessage FreedesktopNotificationCenter::call(const QString& method) const {
    return QDBusMessage::createMethodCall(freedesktopService, freedesktopPath, freedesktopInterface,
                                          method);
}

void FreedesktopNotificationCenter::show(const QList<NotificationRequest>& requests, Taken taken) {
    for (qsizetype at = 0; at < requests.size(); ++at) {
        // Stays empty when the caller gave no callback, and the reply handler tests for that; a
        // lambda around an empty function would pass the test and throw when called. The bound
        // index is the place in this call's list, not in queue_, which may still hold requests of
        // earlier calls.
        std::function<void()> tell;
        if (taken)
            tell = [taken, at] { taken(at); };
        queue_.push_back(Queued{requests[at], std::move(tell)});
    }
    sendNext();
}

void FreedesktopNotificationCenter::sendNext() {
    // sending_ covers the capability question as well as Notify, so a show() during either just
    // adds to the queue and the reply handler carries on from there.
    if (sending_ || queue_.empty())
        return;
    if (!capabilities_) {
        askCapabilities();
        return;
    }
    // Copied before pop_front(), which destroys the element that front() refers to.
    const Queued next = queue_.front();
    queue_.pop_front();
    notify(next);
}

void FreedesktopNotificationCenter::askCapabilities() {
    sending_ = true;
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // An error also fills capabilities_, with an empty list, so sendNext() gets past
                // its check and the question isn't asked again for each request.
                const QDBusPendingReply<QStringList> reply = *finished;
                // A server that cannot say gets plain bodies without buttons.
                capabilities_ = reply.isError() ? QStringList() : reply.value();
                sending_ = false;
                sendNext();
            });
}

// Needs capabilities_ to be filled, which sendNext() sees to before it calls this.
void FreedesktopNotificationCenter::notify(const Queued& queued) {
    const NotificationRequest& request = queued.request;
    const auto kind = noticeKindFromText(request.category);
    QStringList actions;
    // The list is flat, with an id followed by its title: a kind with two buttons gives six
    // strings, the first two for the plain click. A category that names no known kind keeps just
    // that first pair.
    if (capabilities_->contains(QStringLiteral("actions"))) {
        actions << clickAction() << QString::fromStdString(L("Open"));
        if (kind) {
            for (const auto& action : notificationActions(*kind))
                actions << QString::fromLatin1(action.id) << notificationActionTitle(action);
        }
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("category"), request.category);
    // The levels are uchar so that the variant travels as a D-Bus byte, the type servers expect
    // for this hint; an int would go out as a 32-bit number.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(request.timeSensitive ? freedesktopUrgencyCritical
                                                           : freedesktopUrgencyNormal));
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(AppBundle::desktopEntry));
    if (!request.sound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    const QString body = capabilities_->contains(QStringLiteral("body-markup"))
                             ? escapedMarkup(request.body)
                             : request.body;
    const auto known = serverIDs_.find(request.id);
    // Zero asks for a new notification; a known number asks the server to replace that one in
    // place.
    const uint replaces = known == serverIDs_.end() ? 0 : known->second;

    QDBusMessage message = call(QStringLiteral("Notify"));
    message << QStringLiteral("Rizozazez Zudur") << replaces
            << QString::fromLatin1(AppBundle::desktopEntry) << request.title << body << actions
            << hints << -1;
    // From here until the reply the request is neither in queue_ nor known by a server number, so
    // inFlight_ is the one way withdraw() can reach it.
    sending_ = true;
    inFlight_ = request.id;
    inFlightWithdrawn_ = false;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, queued](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                // A refused request is skipped; the next one goes on.
                const bool taken = shown(
                    queued.request, reply.isError() ? std::nullopt : std::optional(reply.value()));
                // Cleared before the callback and sendNext(). If the callback calls show(), that
                // sends the next request at once, and the sendNext() below then finds sending_ set
                // and returns.
                sending_ = false;
                if (taken && queued.taken)
                    queued.taken();
                sendNext();
            });
}

bool FreedesktopNotificationCenter::shown(const NotificationRequest& request,
                                          std::optional<uint> serverID) {
    const bool withdrawn = inFlightWithdrawn_;
    inFlight_.reset();
    inFlightWithdrawn_ = false;
    if (!serverID)
        return false;
    // withdraw() had no number for this request while the call was under way, so the notification
    // is closed now that the reply has brought one.
    if (withdrawn) {
        close(*serverID);
        return false;
    }
    // The server may answer with another number than the one to be replaced. With 7 known and 9
    // returned, entry 7 is dropped so that shown_ keeps one number for the notice.
    if (const auto old = serverIDs_.find(request.id);
        old != serverIDs_.end() && old->second != *serverID)
        shown_.erase(old->second);
    serverIDs_[request.id] = *serverID;
    shown_[*serverID] = Shown{request.id, request.category, request.info};
    return true;
}

void FreedesktopNotificationCenter::close(uint serverID) {
    QDBusMessage message = call(QStringLiteral("CloseNotification"));
    message << serverID;
    bus_.asyncCall(message);
}

void FreedesktopNotificationCenter::withdraw(const QStringList& ids) {
    for (const auto& id : ids) {
        // A notice can be in several places at once, such as an older version on screen and a
        // newer one queued or in flight, so all three are dealt with. Dropped requests don't call
        // their callback.
        std::erase_if(queue_, [&](const Queued& each) { return each.request.id == id; });
        if (inFlight_ == id)
            inFlightWithdrawn_ = true;
        if (const auto known = serverIDs_.find(id); known != serverIDs_.end()) {
            close(known->second);
            shown_.erase(known->second);
            serverIDs_.erase(known);
        }
    }
}

NotificationStatus FreedesktopNotificationCenter::status() const {
    // Null when there is no bus connection. The questions below wait for the bus to answer.
    const auto* bus = bus_.interface();
    if (!bus)
        return NotificationStatus::denied;
    if (bus->isServiceRegistered(freedesktopService))
        return NotificationStatus::authorized;
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(freedesktopService)
               ? NotificationStatus::authorized
               : NotificationStatus::denied;
}

void FreedesktopNotificationCenter::actionInvoked(uint serverID, const QString& action) {
    const auto known = shown_.find(serverID);
    if (known == shown_.end())
        return; // another program's notification
    // A copy, because a receiver of the signal may withdraw the notification and so erase the
    // entry.
    const Shown answered = known->second;
    Q_EMIT responded(answered.category, action, answered.info);
}

void FreedesktopNotificationCenter::notificationClosed(uint serverID, uint /*reason*/) {
    const auto known = shown_.find(serverID);
    if (known == shown_.end())
        return;
    // Forgetting the number lets a later notice with the same id go out as a new notification
    // instead of naming a closed one.
    if (const auto id = serverIDs_.find(known->second.id);
        id != serverIDs_.end() && id->second == serverID)
        serverIDs_.erase(id);
    shown_.erase(known);
}

} // namespace rz
