/*
 * Passes answers to notices into respond() and checks what follows in the model and in the
 * recorded actions. The model starts with a section and a search text that the responses do not
 * set themselves, so a change and a non-change can both be seen. Actions that reach outside the
 * model, such as switching the business or opening settings, are replaced by recorders whose
 * entries keep their order. The last two tests cover the buttons offered for each kind of notice
 * and the shared route that hands a settings pane to its window.
 */
#include "notify/NotificationResponses.h"

#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/model/IncomeSample.h"
#include "notify/Notice.h"
#include "notify/NotificationCategories.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace notification_responses_test {

using income_sample::IncomeSample;
using income_sample::q;
using Info = QMap<QString, QString>;

// The sample business in the model, and the response's reach outside the
// model written down.
struct Responding : IncomeSample {
    // Puts recorders in place of the actions before anything is answered. switchBusiness just
    // writes down the id, so the model stays on the sample business.
    Responding() {
        actions.switchBusiness = [this](AppModel&, const QString& id) {
            done.push_back("switch " + id.toStdString());
        };
        actions.remind = [this](AppModel&, const InvoiceItem& item) {
            done.push_back("remind " + item.invoice.number);
        };
        actions.bringMainWindowForward = [this](AppModel&) { done.push_back("forward"); };
        actions.openSettings = [this](SettingsGroup group) {
            // Storage is told apart from the other groups because backup notices lead there.
            done.push_back(group == SettingsGroup::storage ? "settings storage" : "settings");
        };
        // Start values that show whether an answer cleared the search or left it, and whether it
        // moved to another section.
        model.documents().setSearch(QStringLiteral("stale text"));
        model.setSection(Section::ledger);
    }

    // An absent lastCheck stands for no check report being at hand.
    void answer(const char* kind, const char* action, const Info& info = {},
                const std::optional<StoreCheck::Report>& lastCheck = std::nullopt) {
        respond(model, NoticeResponse{QString::fromLatin1(kind), QString::fromLatin1(action), info},
                actions, lastCheck);
    }

    ResponseActions actions;
    // In order of the calls, so tests can check that "forward" comes last.
    std::vector<std::string> done;
};

const QString click = QStringLiteral("default");

TEST(NotificationResponses, EachKindOpensItsPlaceAndBringsTheMainWindowForward) {
    struct Case {
        const char* kind;
        const char* action;
        Info info;
        Section section;
        QString search;
    };
    // Review kinds empty the search, while sources, periods and invoices leave "stale text" alone.
    // A test notice or an unknown kind changes neither section nor search and still brings the
    // window forward.
    const Case cases[] = {
        {"review", "default", {}, Section::review, QString()},
        {"review", "review", {}, Section::review, QString()},
        {"period-waiting", "review", {}, Section::review, QString()},
        {"source",
         "fix",
         {{QStringLiteral("source"), QStringLiteral("src-1")}},
         Section::sources,
         QStringLiteral("stale text")},
        {"period-ready",
         "prepare-bundle",
         {{QStringLiteral("period"), QStringLiteral("per-1")}},
         Section::handOver,
         QStringLiteral("stale text")},
        {"invoice", "open", {}, Section::invoices, QStringLiteral("stale text")},
        {"test", "default", {}, Section::ledger, QStringLiteral("stale text")},
        {"no-such-kind", "default", {}, Section::ledger, QStringLiteral("stale text")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.kind) + " " + each.action);
        // A fresh model for each case, since an earlier answer would leave its section and search
        // behind.
        Responding r;
        r.answer(each.kind, each.action, each.info);
        EXPECT_EQ(r.model.section(), each.section);
        EXPECT_EQ(r.model.documents().search(), each.search);
        EXPECT_EQ(r.done, std::vector<std::string>{"forward"});
    }
    Responding r;
    r.answer("source", "fix", {{QStringLiteral("source"), QStringLiteral("src-1")}});
    EXPECT_EQ(r.model.selectedSourceID(), QStringLiteral("src-1"));
    r.answer("period-ready", "default", {{QStringLiteral("period"), QStringLiteral("per-1")}});
    EXPECT_EQ(r.model.selectedPeriodID(), QStringLiteral("per-1"));
    // Set to another filter first, so that overdue can only come from the answer.
    r.model.income().setInvoiceFilter(InvoiceFilter::paid);
    r.answer("invoices", "open-income");
    EXPECT_EQ(r.model.income().invoiceFilter(), InvoiceFilter::overdue);
    EXPECT_EQ(r.model.section(), Section::invoices);
}

TEST(NotificationResponses, LaterOnlyRecordsThatTheNoticeWasSeen) {
    Responding r;
    // Unlike the other button of a review notice, this one neither moves the model nor brings the
    // window forward.
    r.answer("review", "later");
    EXPECT_TRUE(r.done.empty());
    EXPECT_EQ(r.model.section(), Section::ledger);
    EXPECT_EQ(r.model.documents().search(), QStringLiteral("stale text"));

    // The state entry of the info is the key of the row in notification_state, here period:p1.
    r.answer("period-waiting", "later", {{QStringLiteral("state"), QStringLiteral("period:p1")}});
    EXPECT_TRUE(r.done.empty());
    // Reads the row back from the store. The moment itself is not checked, just that one was
    // written.
    const auto seen = r.store().writer().read([](Connection& db) {
        return db.fetchValue<std::string>(
            "SELECT last_seen_at FROM notification_state WHERE key = 'period:p1'");
    });
    EXPECT_TRUE(seen.has_value());
}

TEST(NotificationResponses, ANoticeOfAnotherBusinessSwitchesToItBeforeShowingIt) {
    Responding r;
    r.answer("source", "default",
             {{QStringLiteral("entity"), QStringLiteral("other-business")},
              {QStringLiteral("source"), QStringLiteral("src-9")}});
    // The order matters: the switch has to be made before the window comes forward, or the user
    // would first see the wrong business.
    EXPECT_EQ(r.done, (std::vector<std::string>{"switch other-business", "forward"}));

    Responding same;
    // The sample's own id, so no switch is recorded.
    same.answer("source", "default", {{QStringLiteral("entity"), q(same.business())}});
    EXPECT_EQ(same.done, std::vector<std::string>{"forward"});
}

TEST(NotificationResponses, InvoiceButtonsOpenTheInvoiceThenItsReminderOrMarkPaidSheet) {
    struct Case {
        const char* action;
        IssuedInvoiceRecord::Status status;
        bool paying;
        std::vector<std::string> done;
    };
    // The mark-paid sheet opens for overdue and sent invoices; for paid and draft ones the button
    // ends at opening the invoice. A reminder is started before the window comes forward.
    const Case cases[] = {
        {"open", IssuedInvoiceRecord::Status::overdue, false, {"forward"}},
        {"remind", IssuedInvoiceRecord::Status::overdue, false, {"remind F-77", "forward"}},
        {"mark-paid", IssuedInvoiceRecord::Status::overdue, true, {"forward"}},
        {"mark-paid", IssuedInvoiceRecord::Status::sent, true, {"forward"}},
        {"mark-paid", IssuedInvoiceRecord::Status::paid, false, {"forward"}},
        {"mark-paid", IssuedInvoiceRecord::Status::draft, false, {"forward"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.action);
        Responding r;
        r.invoice("inv-77", "F-77", each.status, 12000);
        // A filter that does not fit most of these statuses; the answer has to select the invoice
        // all the same.
        r.model.income().setInvoiceFilter(InvoiceFilter::paid);
        r.answer("invoice", each.action, {{QStringLiteral("invoice"), QStringLiteral("inv-77")}});
        EXPECT_EQ(r.model.section(), Section::invoices);
        EXPECT_EQ(r.model.income().selectedInvoiceID(), QStringLiteral("inv-77"));
        EXPECT_EQ(r.model.income().payingInvoice().has_value(), each.paying);
        EXPECT_EQ(r.done, each.done);
    }
    // An invoice no longer listed is opened by id and nothing follows.
    Responding gone;
    gone.answer("invoice", "mark-paid", {{QStringLiteral("invoice"), QStringLiteral("inv-gone")}});
    EXPECT_EQ(gone.model.section(), Section::invoices);
    EXPECT_FALSE(gone.model.income().payingInvoice());
}

TEST(NotificationResponses, BackupNoticesOpenTheStoragePaneOrTheLastCheckReport) {
    Responding backup;
    backup.answer("backup", "open-backup");
    EXPECT_EQ(backup.done, std::vector<std::string>{"settings storage"});

    Responding noReport;
    // With no report to show, the answer falls back to the storage pane of the settings.
    noReport.answer("backup-check", "default");
    EXPECT_EQ(noReport.done, std::vector<std::string>{"settings storage"});
    EXPECT_FALSE(noReport.model.storeCare().verifyReport());

    Responding withReport;
    StoreCheck::Report report;
    // Something other than the default, so the comparison below cannot pass with an empty report.
    report.database = "malformed";
    // With a report at hand the same button goes elsewhere: the report is handed to storeCare and
    // the main window comes forward, not the settings.
    withReport.answer("backup-check", "open-backup", {}, report);
    EXPECT_EQ(withReport.model.storeCare().verifyReport(), report);
    EXPECT_EQ(withReport.done, std::vector<std::string>{"forward"});
}

TEST(NotificationCategories, EachKindOffersTheButtonsItsAnswersUnderstand) {
    // Buttons are written as id:title and joined by spaces, in the order they are offered. Titles
    // hold spaces too, so the strings serve for comparison and not for splitting. A test notice
    // has no buttons, which gives the empty string.
    const std::pair<NoticeKind, const char*> cases[] = {
        {NoticeKind::review, "review:Review later:Later"},
        {NoticeKind::source, "fix:Fix\u2026"},
        {NoticeKind::periodReady, "prepare-bundle:Prepare bundle"},
        {NoticeKind::periodWaiting, "review:Review"},
        {NoticeKind::invoice, "open:Open remind:Remind by email mark-paid:Mark paid\u2026"},
        {NoticeKind::invoices, "open-income:Open Income"},
        {NoticeKind::test, ""},
        {NoticeKind::backup, "open-backup:Open Backup"},
        {NoticeKind::backupCheck, "open-backup:Open Backup"},
    };
    for (const auto& [kind, expected] : cases) {
        QStringList buttons;
        for (const auto& action : notificationActions(kind))
            buttons << QString::fromLatin1(action.id) + u':' + notificationActionTitle(action);
        EXPECT_EQ(buttons.join(u' '), QString::fromUtf8(expected)) << expected;
    }
}

TEST(SettingsRouteTest, APaneRequestedIsTakenOnceAndAnnounced) {
    // One shared instance, so what this test leaves in it could be seen by later ones.
    auto& route = SettingsRoute::shared();
    int shown = 0;
    route.showSettingsWindow = [&] { ++shown; };
    QSignalSpy changed(&route, &SettingsRoute::changed);
    route.open(SettingsGroup::storage);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(changed.count(), 1);
    // Taking hands out the pane and clears it, so a second take gives -1, which stands for none.
    EXPECT_EQ(route.take(), static_cast<int>(SettingsGroup::storage));
    EXPECT_EQ(route.take(), -1);
    // The callback refers to the local `shown`, so it must be gone before the test returns.
    route.showSettingsWindow = nullptr;
}

} // namespace notification_responses_test
} // namespace rz
