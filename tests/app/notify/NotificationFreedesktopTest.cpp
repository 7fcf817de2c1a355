/*
 * Drives FreedesktopNotificationCenter over a private D-Bus against a mock notification server,
 * then checks the calls that server recorded and the effect of the signals it sends back. Calls
 * and answers cross between processes, so a test polls the mock's call log through waitFor, or
 * waits for a callback, before it looks at results. The mock replies with marshalled D-Bus values,
 * which calls(), texts() and hints() unpack into plain Qt types. Each test starts its own server
 * and has to check that it started before a center uses its connection.
 */
#include "notify/NotificationFreedesktop.h"

#include "Income/IncomeFacet.h"
#include "app/model/AppModelFixture.h"
#include "app/support/DbusMockBus.h"
#include "notify/Notifier.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace rz {
namespace notification_freedesktop_test {

// The same string serves as bus name and as interface name in the calls below.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// One call the mock notification server recorded.
struct Call {
    QString method;
    QVariantList arguments;
};

// A notification server mock on a private bus, with the capabilities given.
struct MockServer {
    // The capability words go into the JSON unescaped, so they must hold no quotes or backslashes.
    // A constructor cannot use ASSERT_TRUE, so the result waits in `ok` for the test to check.
    explicit MockServer(const char* capabilities) {
        ok = bus.startTemplate(QStringLiteral("notification_daemon"), service,
                               QStringLiteral("{\"capabilities\": \"") +
                                   QString::fromLatin1(capabilities) + QStringLiteral("\"}"));
    }

    // Reads the whole log afresh each time. An error reply, or one without arguments, gives an
    // empty list, which to a polling caller looks the same as nothing recorded yet.
    std::vector<Call> calls() const {
        std::vector<Call> recorded;
        const auto reply = bus.calls(service, path);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return recorded;
        // The const picks the reading overloads of beginStructure and its like; on a non-const
        // QDBusArgument they would start writing.
        const auto list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            qulonglong time = 0;
            Call call;
            list.beginStructure();
            // The time is not used, but the argument is read front to back, so it has to be taken
            // out to reach the method name.
            list >> time >> call.method;
            list.beginArray();
            while (!list.atEnd()) {
                QDBusVariant argument;
                list >> argument;
                // Takes off the variant around the argument. A string list or map inside may still
                // be marshalled, which is why texts() and hints() exist.
                call.arguments << argument.variant();
            }
            list.endArray();
            list.endStructure();
            recorded.push_back(call);
        }
        list.endArray();
        return recorded;
    }
    // Keeps the order of the log, so index 0 is the earliest call of that method.
    std::vector<Call> callsOf(const QString& method) const {
        std::vector<Call> chosen;
        for (const auto& each : calls()) {
            if (each.method == method)
                chosen.push_back(each);
        }
        return chosen;
    }
    // Waits until the mock has recorded `count` calls of `method`.
    // Generous: the mock server is a Python process, slow on a loaded machine
    // and under the sanitizers; only a failing test waits the whole time.
    std::vector<Call> waitFor(const QString& method, std::size_t count) const {
        // 600 tries with 50 ms between them give at least 30 seconds in all.
        for (int tries = 0; tries < 600; ++tries) {
            auto chosen = callsOf(method);
            if (chosen.size() >= count)
                return chosen;
            // qWait keeps the event loop running, so replies and signals for the center are
            // handled between two looks at the log; a plain sleep would hold them up.
            QTest::qWait(50);
        }
        // May hold fewer calls than asked for, so tests assert the size before they index into the
        // result.
        return callsOf(method);
    }

    testing::DbusMockBus bus;
    bool ok = false;
};

// The title is made from the id: "review" gives "Title of review". The server script that refuses
// a request tells it by that title.
NotificationRequest request(const char* id, const char* category, const char* body = "") {
    NotificationRequest made;
    made.id = QString::fromLatin1(id);
    made.category = QString::fromLatin1(category);
    made.title = QStringLiteral("Title of ") + made.id;
    made.body = QString::fromUtf8(body);
    return made;
}

// A string list can arrive still marshalled or already as a QStringList, and both give the same
// result here.
QStringList texts(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        QStringList list;
        value.value<QDBusArgument>() >> list;
        return list;
    }
    return value.toStringList();
}

// Unpacks the string-to-variant map. Values still wrapped in a QDBusVariant are unwrapped in
// place, so that a test can check the type of the value and not of its wrapper.
QVariantMap hints(const QVariant& value) {
    QVariantMap map;
    value.value<QDBusArgument>() >> map;
    for (auto each = map.begin(); each != map.end(); ++each) {
        if (each->canConvert<QDBusVariant>())
            *each = each->value<QDBusVariant>().variant();
    }
    return map;
}

TEST(NotificationFreedesktop, NotifyCarriesTheNoticeItsButtonsAndItsHintsOnABus) {
    MockServer server("body body-markup actions");
    ASSERT_TRUE(server.ok);
    FreedesktopNotificationCenter center(server.bus.connection());
    auto review = request("review", "review", "Stonebay <Shop> & Sons");
    auto source = request("source-1", "source");
    // These two flags differ from the first request and show up below as urgency 2 and as the
    // absence of suppress-sound.
    source.timeSensitive = true;
    source.sound = true;
    center.show({review, source});

    const auto notify = server.waitFor(QStringLiteral("Notify"), 2);
    ASSERT_EQ(notify.size(), 2u);
    // Arguments by position: 0 program name, 1 number of the notification to replace, 3 title, 4
    // body, 5 actions, 6 hints.
    const auto& first = notify[0].arguments;
    ASSERT_EQ(first.size(), 8);
    EXPECT_EQ(first[0].toString(), QStringLiteral("Rizozazez Zudur"));
    // 0 asks for a new notification instead of replacing one.
    EXPECT_EQ(first[1].toUInt(), 0u);
    EXPECT_EQ(first[3].toString(), QStringLiteral("Title of review"));
    // The server reads markup: outside text is escaped to show as written.
    EXPECT_EQ(first[4].toString(), QStringLiteral("Stonebay &lt;Shop&gt; &amp; Sons"));
    // Actions travel as one flat list of id and label in turn, so two buttons and the click on the
    // notice itself make six strings.
    EXPECT_EQ(texts(first[5]), (QStringList{QStringLiteral("default"), QStringLiteral("Open"),
                                            QStringLiteral("review"), QStringLiteral("Review"),
                                            QStringLiteral("later"), QStringLiteral("Later")}));
    const auto firstHints = hints(first[6]);
    EXPECT_EQ(firstHints.value(QStringLiteral("category")).toString(), QStringLiteral("review"));
    // The urgency hint is a byte, as the protocol has it.
    EXPECT_EQ(firstHints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
    EXPECT_EQ(firstHints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(firstHints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("rizozazez-zudur"));
    EXPECT_TRUE(firstHints.value(QStringLiteral("suppress-sound")).toBool());

    const auto secondHints = hints(notify[1].arguments[6]);
    EXPECT_EQ(secondHints.value(QStringLiteral("urgency")).toInt(), 2);
    // With sound wanted the hint is left out altogether, not sent as false.
    EXPECT_FALSE(secondHints.contains(QStringLiteral("suppress-sound")));
    EXPECT_EQ(texts(notify[1].arguments[5]),
              (QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("fix"),
                           QString::fromUtf8("Fix\u2026")}));
}

TEST(NotificationFreedesktop, PlainServersGetTheTextAsWrittenAndNoButtonsOnABus) {
    MockServer server("body");
    ASSERT_TRUE(server.ok);
    FreedesktopNotificationCenter center(server.bus.connection());
    center.show({request("review", "review", "A <b> & B")});
    const auto notify = server.waitFor(QStringLiteral("Notify"), 1);
    ASSERT_EQ(notify.size(), 1u);
    // Without body-markup the text must go out unescaped, or the user would read the escape codes
    // themselves.
    EXPECT_EQ(notify[0].arguments[4].toString(), QStringLiteral("A <b> & B"));
    // Without the actions capability even the default action is left out.
    EXPECT_TRUE(texts(notify[0].arguments[5]).isEmpty());
}

TEST(NotificationFreedesktop, ANewerNoticeReplacesTheOneShownWithItsIdOnABus) {
    MockServer server("body actions");
    ASSERT_TRUE(server.ok);
    FreedesktopNotificationCenter center(server.bus.connection());
    center.show({request("review", "review"), request("backup", "backup")});
    // No wait lies between the two lists, yet the third Notify has to carry the number the server
    // gave the first.
    center.show({request("review", "review")});
    const auto notify = server.waitFor(QStringLiteral("Notify"), 3);
    ASSERT_EQ(notify.size(), 3u);
    EXPECT_EQ(notify[0].arguments[1].toUInt(), 0u);
    EXPECT_EQ(notify[1].arguments[1].toUInt(), 0u);
    // The mock numbers notifications from 1: "review" was 1.
    EXPECT_EQ(notify[2].arguments[1].toUInt(), 1u);
    EXPECT_EQ(center.status(), NotificationStatus::authorized);

    center.withdraw({QStringLiteral("backup")});
    const auto closed = server.waitFor(QStringLiteral("CloseNotification"), 1);
    ASSERT_EQ(closed.size(), 1u);
    // "backup" was the second notification, so its number is 2.
    EXPECT_EQ(closed[0].arguments[0].toUInt(), 2u);

    // Withdrawn while its Notify is still on the way: closed once shown.
    center.show({request("overdue-9", "invoice")});
    center.withdraw({QStringLiteral("overdue-9")});
    // The count covers the whole log, so 2 means the close of "backup" and one more.
    const auto closedAfterShowing = server.waitFor(QStringLiteral("CloseNotification"), 2);
    ASSERT_EQ(closedAfterShowing.size(), 2u);
    // The replacement kept number 1, so the fourth Notify is the third notification and gets 3.
    EXPECT_EQ(closedAfterShowing[1].arguments[0].toUInt(), 3u);

    // Once the user closed it, a newer notice is a new notification. The
    // timer hears the same signal on the same connection: once it runs, the
    // delivery of that signal has reached the center too.
    QTimer heard;
    // What counts is whether the timer is active; at an hour it does not fire during the test.
    heard.setInterval(std::chrono::hours(1));
    ASSERT_TRUE(server.bus.connection().connect(
        service, path, service, QStringLiteral("NotificationClosed"), &heard, SLOT(start())));
    // Number 1 is "review"; reason 2 stands for a notification dismissed by the user.
    ASSERT_TRUE(server.bus.emitSignal(service, path, service, QStringLiteral("NotificationClosed"),
                                      QStringLiteral("uu"), {1u, 2u}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.isActive(); }, 30'000));
    QCoreApplication::processEvents();
    center.show({request("review", "review")});
    // Three from the first two lists, one for "overdue-9" and this one make five.
    const auto later = server.waitFor(QStringLiteral("Notify"), 5);
    ASSERT_EQ(later.size(), 5u);
    // 0 and not 1: the number of the closed notification has been forgotten.
    EXPECT_EQ(later[4].arguments[1].toUInt(), 0u);
}

TEST(NotificationFreedesktop, ARequestIsTakenOnlyWhenTheServerAnsweredWithAnIdOnABus) {
    testing::DbusMockBus bus;
    ASSERT_TRUE(bus.startBare(service, path, service));
    ASSERT_TRUE(bus.addMethod(service, path, service, QStringLiteral("GetCapabilities"), {},
                              QStringLiteral("as"), QStringLiteral("ret = ['body']")));
    // The Python body raises an error for the one title and otherwise answers with the length of
    // its call log, which grows with the calls, so a later notification gets a higher number.
    ASSERT_TRUE(bus.addMethod(service, path, service, QStringLiteral("Notify"),
                              QStringLiteral("susssasa{sv}i"), QStringLiteral("u"),
                              QStringLiteral("if args[3] == 'Title of refused':\n"
                                             "    raise dbus.exceptions.DBusException('no', "
                                             "name='org.freedesktop.Notifications.Refused')\n"
                                             "ret = dbus.UInt32(len(self.call_log))")));
    FreedesktopNotificationCenter center(bus.connection());
    QStringList taken;
    // Shows the requests, writing down the ids of those taken.
    const auto show = [&](const QList<NotificationRequest>& requests) {
        // The list is copied into the callback because answers can come in after show has
        // returned. `at` is the index in that same list.
        center.show(requests, [&taken, requests](qsizetype at) { taken << requests[at].id; });
    };

    // The refused request goes first, so a callback that counted taken requests instead of giving
    // their place would name "refused".
    show({request("refused", "review"), request("review", "review")});
    (void)QTest::qWaitFor([&] { return taken.size() == 1; }, 20'000);
    EXPECT_EQ(taken.size(), 1);
    EXPECT_EQ(taken, QStringList{QStringLiteral("review")});

    // Withdrawn while its Notify is on the way: shown and closed, not taken.
    show({request("overdue-9", "invoice")});
    center.withdraw({QStringLiteral("overdue-9")});
    // A later request marks the end of the wait: had "overdue-9" been reported before it, it would
    // stand second in the list and fail the comparison.
    show({request("backup", "backup")});
    (void)QTest::qWaitFor([&] { return taken.size() == 2; }, 20'000);
    EXPECT_EQ(taken.size(), 2);
    EXPECT_EQ(taken, (QStringList{QStringLiteral("review"), QStringLiteral("backup")}));
}

TEST(NotificationFreedesktop, AnActionInvokedOnTheServerReachesTheResponsesOnABus) {
    MockServer server("body actions");
    ASSERT_TRUE(server.ok);
    auto center = std::make_shared<FreedesktopNotificationCenter>(server.bus.connection());
    app_testing::ModelFixture fixture;
    AppModel model(fixture.services());
    int broughtForward = 0;
    model.openMainWindow = [&] { ++broughtForward; };
    Notifier notifier(center, std::make_shared<QtNotifierTimers>(fixture.clock), true);
    notifier.attach(model);

    auto overdue = request("overdue-2026-10-14", "invoices");
    overdue.info = {{QStringLiteral("state"), QStringLiteral("overdue:2026-10-14")}};
    // Shown straight through the center, so the quiet hours and locks of the Notifier play no
    // part.
    center->show({overdue});
    ASSERT_EQ(server.waitFor(QStringLiteral("Notify"), 1).size(), 1u);
    QSignalSpy responded(center.get(), &NotificationCenter::responded);

    // Another program's notification is not ours to answer.
    ASSERT_TRUE(server.bus.emitSignal(service, path, service, QStringLiteral("ActionInvoked"),
                                      QStringLiteral("us"), {7u, QStringLiteral("default")}));
    // Sent after the foreign one, so the single response counted below also shows that number 7
    // was passed over.
    ASSERT_TRUE(server.bus.emitSignal(service, path, service, QStringLiteral("ActionInvoked"),
                                      QStringLiteral("us"), {1u, QStringLiteral("open-income")}));
    (void)QTest::qWaitFor([&] { return broughtForward == 1; }, 20'000);
    EXPECT_EQ(broughtForward, 1);
    ASSERT_EQ(responded.count(), 1);
    EXPECT_EQ(responded[0][0].toString(), QStringLiteral("invoices"));
    EXPECT_EQ(responded[0][1].toString(), QStringLiteral("open-income"));
    // The response went from the center through the notifier into the model, which set the overdue
    // filter.
    EXPECT_EQ(model.income().invoiceFilter(), InvoiceFilter::overdue);
    EXPECT_EQ(model.section(), Section::invoices);
}

} // namespace notification_freedesktop_test
} // namespace rz
