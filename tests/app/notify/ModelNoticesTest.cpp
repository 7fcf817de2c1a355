/*
 * Checks when the state of the model becomes a desktop notice, what the notice says and when it
 * counts as told. Most tests open the sample business, change settings or store rows, move a clock
 * they control, and then call a check of ModelNotices, which hands a list of notices to a
 * recorder. Calling the same check again shows whether it repeats itself, and for the reminders
 * that depends on the desktop having taken the notice, not on its having been posted. Later tests
 * put the program's own notifier between the two, with a fake desktop and fake timers, to cover
 * locking, quiet hours and restarts.
 */
#include "notify/ModelNotices.h"

#include "ModelNoticesRecorder.h"
#include "NotifierFakes.h"
#include "Settings/SettingsFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/model/SampleModel.h"
#include "mail/IMAPError.h"
#include "notify/Notifier.h"
#include "records/ContactRecord.h"
#include "records/EventRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/SourceRecord.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace rz {
namespace model_notices_test {

using namespace std::chrono_literals;
using notice_recorder::RecordingPoster;
using notifier_fakes::FakeTimers;
using notifier_fakes::RecordingCenter;

// The text has to be a valid ISO date, because the parsed result is dereferenced without a check.
LocalDate dayOf(const char* iso) {
    return *LocalDate::fromIso(iso);
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The sample business open in the model, its notices handed to a recorder,
// running installed unless a test says otherwise.
class SampleNotices {
public:
    // The withdrawal function captures `this`, so a SampleNotices has to stay where it was built:
    // a copy would still append to the `withdrawn` list of the first object.
    explicit SampleNotices(bool installed = true)
        : notices(poster, installed, [this](const QString& id) { withdrawn.append(id); }) {}

    AppModel& model() { return sample.model; }
    Store& store() { return sample.store(); }
    std::string business() { return model().entity()->id; }
    void sql(const std::string& statement, const Arguments& arguments = {}) {
        sample.sql(statement, arguments);
    }
    // Starts from the settings in force and puts the edited whole back, so several calls on one
    // sample add up instead of resetting one another.
    void change(const std::function<void(NotificationSettings&)>& edit) {
        auto settings = model().settingsPane().notifications();
        edit(settings);
        model().settingsPane().setNotifications(settings);
    }
    // The clock at `hour`:00 UTC of a day.
    void at(const char* day, int hour) {
        // The time is given in minutes from midnight, so hour 10 becomes 600. The clock is set
        // outright and may also go back, as it does for 1 November when the sample stands at 3
        // November.
        sample.clock->set(*LocalCalendar::utc().at(dayOf(day), hour * 60));
    }
    template <typename Record_>
    void insert(const Record_& record) {
        // The underscore in the type parameter keeps it apart from `Record`, whose insert is
        // called here. The row goes through the store's writer.
        store().writer().write([&](Connection& c) { Record::insert(c, record); });
    }

    // The order of these members matters: `notices` is built from `poster` and from a function
    // that fills `withdrawn`, so it comes last, is built after them and is destroyed before them.
    sample_model::SampleModel sample;
    RecordingPoster poster;
    QStringList withdrawn;
    ModelNotices notices;
};

TEST(ModelNoticesTest, NewDocumentsForReviewAreCountedAndNamedWhenDetailsAreOn) {
    struct Case {
        std::vector<std::string> vendors;
        bool details;
        const char* body;
    };
    // Up to three vendors are named, and the rest are only counted: four vendors give three names
    // and 4 - 3 = 1 more. With details off the body is empty, and the number in the title is all
    // that is told.
    const Case cases[] = {
        {{"Atlas Hosting", "Maroc Telecom", "Marjane"},
         true,
         "Atlas Hosting, Maroc Telecom, Marjane"},
        {{"Atlas Hosting", "Maroc Telecom", "Marjane", "Inwi"},
         true,
         "Atlas Hosting, Maroc Telecom, Marjane and 1 more"},
        {{"Atlas Hosting", "Maroc Telecom", "Marjane", "Inwi"}, false, ""},
    };
    int n = 0;
    for (const auto& each : cases) {
        SampleNotices sample;
        sample.change([&](NotificationSettings& s) { s.details = each.details; });
        // An hour past the sample's own clock, so the documents the sample already has waiting
        // fall before `since` and stay out of the count. The title can then be compared with the
        // number of vendors alone.
        const auto since = sample.sample.clock->now() + 1h;
        for (const auto& vendor : each.vendors) {
            // `n` runs on through the cases, which keeps the ids distinct and gives each document
            // a later second than the one before, in the order in which the body names them.
            auto document = DocumentRecord::create(
                "new-" + std::to_string(++n), sample.business(), DocumentRecord::Kind::invoice,
                DocumentRecord::OriginKind::manual, since, since + std::chrono::seconds(n));
            document.counterpartyName = vendor;
            sample.insert(document);
        }
        sample.notices.notifyNewForReview(sample.model(), since);

        ASSERT_EQ(sample.poster.posted.size(), 1u);
        ASSERT_EQ(sample.poster.posted[0].size(), 1);
        const auto& notice = sample.poster.posted[0][0];
        EXPECT_EQ(notice.id, QStringLiteral("review"));
        EXPECT_EQ(notice.kind, NoticeKind::review);
        EXPECT_EQ(notice.thread, QStringLiteral("review"));
        EXPECT_TRUE(notice.info.isEmpty());
        EXPECT_FALSE(notice.timeSensitive);
        EXPECT_EQ(notice.title, QString::number(each.vendors.size()) +
                                    QStringLiteral(" new documents need review"));
        EXPECT_EQ(notice.body, QString::fromUtf8(each.body));
        EXPECT_FALSE(sample.poster.ignoredQuietHours);
    }
}

TEST(ModelNoticesTest, NoNoticeIsPostedWhenASwitchIsOffOrTheProgramIsNotInstalled) {
    const std::function<void(NotificationSettings&)> offs[] = {
        [](NotificationSettings& s) { s.master = false; },
        [](NotificationSettings& s) { s.review = false; },
    };
    for (const auto& off : offs) {
        SampleNotices sample;
        sample.change(off);
        sample.notices.notifyNewForReview(sample.model(), Instant{});
        EXPECT_TRUE(sample.poster.posted.empty());
    }
    SampleNotices notInstalled(false);
    notInstalled.notices.notifyNewForReview(notInstalled.model(), Instant{});
    EXPECT_TRUE(notInstalled.poster.posted.empty());

    // The control for the cases above: the same call with switches untouched does post. The sample
    // therefore holds documents that count from the epoch on, and the silence before came from the
    // switch or the missing installation, not from an empty queue.
    SampleNotices installed;
    installed.notices.notifyNewForReview(installed.model(), Instant{});
    EXPECT_EQ(installed.poster.posted.size(), 1u);
}

// Builds the record without inserting it, so the checks work from the record they are handed. The
// name has a business and an address around a middle dot, and the notice title shows just the
// address. Tests that need no server name in the text pass no host.
SourceRecord mailbox(SampleNotices& sample, std::optional<std::string> host) {
    auto source = SourceRecord::create("mailbox-1", sample.business(), SourceRecord::Kind::imap,
                                       "Stonebay · billing@stonebay.ma", std::nullopt, std::nullopt,
                                       sample.sample.clock->now());
    source.host = std::move(host);
    return source;
}

TEST(ModelNoticesTest, ARefusedPasswordIsToldAtOnceAndAgainOnlyAfterAWeek) {
    SampleNotices sample;
    const auto source = mailbox(sample, "imap.stonebay.ma");
    sample.notices.noteSyncFailure(sample.model(), source, IMAPError::authentication("NO"));

    ASSERT_EQ(sample.poster.posted.size(), 1u);
    const auto notice = sample.poster.posted[0].value(0);
    EXPECT_EQ(notice.id, QStringLiteral("source-mailbox-1"));
    EXPECT_EQ(notice.kind, NoticeKind::source);
    EXPECT_TRUE(notice.timeSensitive);
    EXPECT_EQ(notice.title, QStringLiteral("billing@stonebay.ma needs a new password"));
    EXPECT_EQ(notice.info.value(QStringLiteral("entity")), q(sample.business()));
    // The state joins the condition, the mailbox id and the error code with colons, so two
    // different errors of one mailbox give different states.
    EXPECT_EQ(notice.info.value(QStringLiteral("state")),
              QStringLiteral("source_error:mailbox-1:QX-IMAP-0412"));

    // The week runs from the notice, not from the latest failure. At six days the failure is
    // silent, and at 6 + 2 = 8 days it is told again, although only two days have passed since the
    // silent one.
    sample.sample.clock->advance(6 * 24h);
    sample.notices.noteSyncFailure(sample.model(), source, IMAPError::authentication("NO"));
    EXPECT_EQ(sample.poster.posted.size(), 1u);
    sample.sample.clock->advance(2 * 24h);
    sample.notices.noteSyncFailure(sample.model(), source, IMAPError::authentication("NO"));
    EXPECT_EQ(sample.poster.posted.size(), 2u);
}

TEST(ModelNoticesTest, AnUnreachableServerIsToldFromTheThirdFailureInARow) {
    SampleNotices sample;
    const auto source = mailbox(sample, "imap.stonebay.ma");
    // The expectation stands before the call, so round 2 looks at the outcome of the first failure
    // and round 3 at that of the second; the outcome of the third is examined after the loop. The
    // failures fall at 0, 61 and 122 minutes, which the body gives as 2 hours.
    for (int failure = 1; failure <= 3; ++failure) {
        EXPECT_TRUE(sample.poster.posted.empty()) << failure;
        sample.notices.noteSyncFailure(sample.model(), source, IMAPError::timeout());
        sample.sample.clock->advance(61min);
    }
    ASSERT_EQ(sample.poster.titles(), QStringList{QStringLiteral("Can't reach imap.stonebay.ma")});
    EXPECT_EQ(
        sample.poster.all().value(0).body,
        QStringLiteral("Tried 3 times over 2 hours. Check the server name or your connection."));

    // The same number of failures as above, so only the switch can explain the silence. The error
    // is a plain runtime_error here, which shows that noteSyncFailure also takes failures that are
    // not IMAP errors.
    SampleNotices switchedOff;
    switchedOff.change([](NotificationSettings& s) { s.sourceError = false; });
    for (int failure = 1; failure <= 3; ++failure) {
        switchedOff.notices.noteSyncFailure(switchedOff.model(), source,
                                            std::runtime_error("no route to host"));
    }
    EXPECT_TRUE(switchedOff.poster.posted.empty());
}

TEST(ModelNoticesTest, ASuccessfulSyncForgetsTheFailuresAndTakesItsNoticeBack) {
    SampleNotices sample;
    const auto source = mailbox(sample, std::nullopt);
    sample.notices.noteSyncFailure(sample.model(), source, IMAPError::timeout());
    sample.notices.noteSyncFailure(sample.model(), source, IMAPError::timeout());
    // Two failures have not produced a notice yet, but the success withdraws its id all the same.
    // The withdrawal does not depend on whether a notice ever came out.
    sample.notices.noteSyncSuccess(sample.model(), source);
    EXPECT_EQ(sample.withdrawn, QStringList{QStringLiteral("source-mailbox-1")});

    // Counted from one again: a third failure overall is the first in a row.
    sample.notices.noteSyncFailure(sample.model(), source, IMAPError::timeout());
    EXPECT_TRUE(sample.poster.posted.empty());

    // A program that is not installed posts no notices, so it has none to take back and the
    // withdrawal function is not called.
    SampleNotices notInstalled(false);
    notInstalled.notices.noteSyncSuccess(notInstalled.model(), mailbox(notInstalled, {}));
    EXPECT_TRUE(notInstalled.withdrawn.isEmpty());
}

TEST(ModelNoticesTest, APeriodThatEndedYesterdayIsToldOnceAsWaitingOrReady) {
    struct Case {
        bool waitingRejected;
        NoticeKind kind;
        const char* title;
        const char* body;
    };
    // October in the sample has three documents waiting. Rejecting them empties the queue without
    // adding to the approved ones, so the second case finds nothing waiting and speaks of the 8
    // approved documents alone.
    const Case cases[] = {
        {false, NoticeKind::periodWaiting, "October 2026 has 3 documents waiting",
         "Review them to hand October 2026 off."},
        {true, NoticeKind::periodReady, "October 2026 is ready to hand off",
         "8 approved documents, nothing waiting."},
    };
    for (const auto& each : cases) {
        SampleNotices sample;
        if (each.waitingRejected)
            sample.sql("UPDATE document SET status = 'rejected' WHERE status = 'needs_review'");
        const auto october = sample.sample.period("2026-10-01");
        // The early call must leave no mark. If it counted the period as told, the call at ten on
        // the same day would stay silent.
        sample.at("2026-11-01", 8);
        sample.notices.notifyPeriods(sample.model());
        EXPECT_TRUE(sample.poster.posted.empty()) << "not before nine";

        sample.at("2026-11-01", 10);
        sample.notices.notifyPeriods(sample.model());
        // Same instant, same period: this second call has to add nothing, which the count of one
        // below confirms.
        sample.notices.notifyPeriods(sample.model());
        ASSERT_EQ(sample.poster.posted.size(), 1u);
        ASSERT_EQ(sample.poster.posted[0].size(), 1);
        const auto& notice = sample.poster.posted[0][0];
        // Waiting and ready notices of a period share one id, and `kind` is what tells them apart.
        EXPECT_EQ(notice.id, q("period-" + october.id));
        EXPECT_EQ(notice.kind, each.kind);
        EXPECT_EQ(notice.thread, QStringLiteral("period"));
        // The whole map is compared, so an extra key would fail as surely as a missing one.
        EXPECT_EQ(notice.info,
                  (QMap<QString, QString>{{QStringLiteral("period"), q(october.id)},
                                          {QStringLiteral("entity"), q(sample.business())},
                                          {QStringLiteral("state"), q("period:" + october.id)}}));
        EXPECT_EQ(notice.title, QString::fromUtf8(each.title));
        EXPECT_EQ(notice.body, QString::fromUtf8(each.body));
    }

    SampleNotices switchedOff;
    switchedOff.change([](NotificationSettings& s) { s.period = false; });
    switchedOff.at("2026-11-01", 10);
    switchedOff.notices.notifyPeriods(switchedOff.model());
    EXPECT_TRUE(switchedOff.poster.posted.empty());
}

// Overdue invoices of the sample business, numbered F-001 on.
struct OverdueInvoice {
    // An empty client, due date or currency leaves that field of the record unset. Null is not
    // allowed in these three, since addOverdue reads their first character. The total is in minor
    // units, so 150000 in CHF is 1,500.00.
    const char* number;
    const char* client;
    const char* due;
    const char* currency;
    std::int64_t total;
};

// Ids restart at 1 on each call: the first invoice is "invoice-1" and its client "client-1". Call
// it once per sample, or the ids repeat. The status is set to overdue directly, so an invoice
// without a due date counts as overdue too. A contact is inserted before the invoice that names
// it.
void addOverdue(SampleNotices& sample, const std::vector<OverdueInvoice>& invoices) {
    int n = 0;
    for (const auto& each : invoices) {
        ++n;
        auto invoice =
            IssuedInvoiceRecord::create("invoice-" + std::to_string(n), sample.business(),
                                        each.number, IssuedInvoiceRecord::Status::overdue);
        if (*each.client) {
            const auto contact = ContactRecord::create(
                "client-" + std::to_string(n), sample.business(), each.client, std::nullopt,
                ContactRecord::Role::client, std::nullopt, std::nullopt);
            sample.insert(contact);
            invoice.clientContactId = contact.id;
        }
        if (*each.due)
            invoice.dueDate = dayOf(each.due);
        if (*each.currency)
            invoice.currency = Currency::fromCode(each.currency);
        invoice.totalMinor = each.total;
        sample.insert(invoice);
    }
}

// The gaps are deliberate inputs: the second invoice has no client, and the third has neither due
// date nor currency. Three is also the largest number these tests see told one by one; a fourth
// invoice turns them into a group.
const std::vector<OverdueInvoice> threeOverdue{
    {"F-001", "Café Atlas", "2026-10-20", "CHF", 150000},
    {"F-002", "", "2026-10-27", "GBP", 9900},
    {"F-003", "Riad Zitoun", "", "", 4200},
};

TEST(ModelNoticesTest, FewOverdueInvoicesAreToldOneByOneWithAmountsOnlyWhenAllowed) {
    struct Case {
        bool amounts;
        std::vector<const char*> bodies;
    };
    // The sample's day is 3 November, so 20 October is 11 + 3 = 14 days back and 27 October is 7.
    // A missing client or due date drops its part of the line, and without a due date the age is 0
    // days. The third invoice shows no amount even when amounts are allowed, because it has no
    // currency.
    const Case cases[] = {
        {false,
         {"Café Atlas · due 20\u00A0Oct · 14 days", "due 27\u00A0Oct · 7 days",
          "Riad Zitoun · 0 days"}},
        {true,
         {"Café Atlas · due 20\u00A0Oct · 14 days · 1,500.00\u00A0CHF",
          "due 27\u00A0Oct · 7 days · £99.00", "Riad Zitoun · 0 days"}},
    };
    for (const auto& each : cases) {
        SampleNotices sample;
        sample.change([&](NotificationSettings& s) {
            s.amounts = each.amounts;
            // Names of clients in single notices do not depend on details.
            s.details = false;
        });
        addOverdue(sample, threeOverdue);
        sample.notices.notifyOverdue(sample.model());

        ASSERT_EQ(sample.poster.posted.size(), 1u);
        const auto notices = sample.poster.posted[0];
        // Three notices travel in one list, so the recorder counts one post; the number of posts
        // alone would not show how many notices there are.
        ASSERT_EQ(notices.size(), 3);
        for (int at = 0; at < 3; ++at) {
            const auto& notice = notices[at];
            const auto id = QStringLiteral("invoice-") + QString::number(at + 1);
            EXPECT_EQ(notice.id, QStringLiteral("overdue-") + id);
            EXPECT_EQ(notice.kind, NoticeKind::invoice);
            EXPECT_EQ(notice.thread, QStringLiteral("income"));
            EXPECT_EQ(notice.info.value(QStringLiteral("invoice")), id);
            EXPECT_EQ(notice.info.value(QStringLiteral("entity")), q(sample.business()));
            EXPECT_EQ(notice.title,
                      QStringLiteral("Invoice F-00%1 is overdue").arg(QString::number(at + 1)));
            EXPECT_EQ(notice.body, QString::fromUtf8(each.bodies[at]));
        }

        // Reminded again only after the reminder interval.
        sample.notices.notifyOverdue(sample.model());
        // The clock has not moved between the two calls, so the second one falls inside the
        // interval.
        EXPECT_EQ(sample.poster.posted.size(), 1u);
    }
}

TEST(ModelNoticesTest, ManyOverdueInvoicesOrADigestAreToldInOneNotice) {
    auto four = threeOverdue;
    // Due before the other three but added last. It ends up among the "1 more", so the names in
    // the body do not follow the due dates.
    four.push_back({"F-004", "Dar Bahia", "2026-10-01", "EUR", 100});
    struct Case {
        std::vector<OverdueInvoice> invoices;
        bool digest;
        bool details;
        bool amounts;
        const char* title;
        const char* body;
    };
    // With details on, an invoice goes by its client, or by its number when it has none, as F-002
    // does. With details off they all go by number, and allowed amounts follow in brackets where
    // there is a currency. In the last case two invoices would be told singly, but the digest
    // groups them.
    const Case cases[] = {
        {four, false, true, false, "4 invoices are overdue",
         "Café Atlas, F-002, Riad Zitoun and 1 more"},
        {four, false, false, true, "4 invoices are overdue",
         "F-001 (1,500.00\u00A0CHF), F-002 (£99.00), F-003 and 1 more"},
        {{threeOverdue[0], threeOverdue[1]},
         true,
         true,
         false,
         "2 invoices are overdue",
         "Café Atlas, F-002"},
    };
    for (const auto& each : cases) {
        SampleNotices sample;
        sample.change([&](NotificationSettings& s) {
            s.overdueDigest = each.digest;
            s.details = each.details;
            s.amounts = each.amounts;
        });
        addOverdue(sample, each.invoices);
        sample.notices.notifyOverdue(sample.model());

        ASSERT_EQ(sample.poster.posted.size(), 1u);
        ASSERT_EQ(sample.poster.posted[0].size(), 1);
        const auto& notice = sample.poster.posted[0][0];
        // A grouped notice is named after the day instead of an invoice, and its info is empty
        // because it stands for several invoices at once.
        EXPECT_EQ(notice.id, QStringLiteral("overdue-2026-11-03"));
        EXPECT_EQ(notice.kind, NoticeKind::invoices);
        EXPECT_EQ(notice.thread, QStringLiteral("income"));
        EXPECT_TRUE(notice.info.isEmpty());
        EXPECT_EQ(notice.title, QString::fromUtf8(each.title));
        EXPECT_EQ(notice.body, QString::fromUtf8(each.body));
    }
}

TEST(ModelNoticesTest, OverdueInvoicesWaitForTheMorningAndTheirSwitch) {
    SampleNotices sample;
    addOverdue(sample, threeOverdue);
    // Each call is held back by one reason only: at eight the switch is still on and the hour is
    // too early, and at ten the hour is right and the switch is off.
    sample.at("2026-11-04", 8);
    sample.notices.notifyOverdue(sample.model());
    sample.change([](NotificationSettings& s) { s.overdue = false; });
    sample.at("2026-11-04", 10);
    sample.notices.notifyOverdue(sample.model());
    EXPECT_TRUE(sample.poster.posted.empty());
}

// The sample with a backup folder set up, so that the backup state counts.
void setUpBackupFolder(SampleNotices& sample) {
    auto settings = sample.model().settings();
    // Only the path is put into the settings; nothing here creates the folder.
    settings.backupFolder = (sample.sample.folder.path() / "Backups").string();
    sample.model().setSettings(settings);
}

TEST(ModelNoticesTest, AFailedBackupIsToldOnceUntilABackupSucceeds) {
    SampleNotices sample;
    setUpBackupFolder(sample);
    // The message has to be set before the failure is noted, because the notice takes its body
    // from it at that moment.
    sample.model().storeCare().setBackupMessage(QStringLiteral("The backup disk is full."));
    // The last argument says whether the folder could not be reached. False means that the copy
    // itself failed, which is told at the first failure; true leads to the day of patience tested
    // further down.
    sample.notices.noteBackupFailure(sample.model(), false);
    sample.notices.noteBackupFailure(sample.model(), false);

    ASSERT_EQ(sample.poster.posted.size(), 1u);
    const auto notice = sample.poster.posted[0].value(0);
    EXPECT_EQ(notice.id, QStringLiteral("backup"));
    EXPECT_EQ(notice.title, QStringLiteral("The backup copy failed"));
    EXPECT_EQ(notice.body, QStringLiteral("The backup disk is full."));
    ASSERT_TRUE(sample.model().storeCare().backupHealth());
    EXPECT_EQ(sample.model().storeCare().backupHealth()->problem,
              Notices::BackupProblem::Case::failed);

    // A success does three things at once: it withdraws the notice, clears the health and forgets
    // that the failure was told. That is why the next failure posts again although the clock has
    // not moved.
    sample.notices.noteBackupSuccess(sample.model());
    EXPECT_EQ(sample.withdrawn, QStringList{QStringLiteral("backup")});
    EXPECT_FALSE(sample.model().storeCare().backupHealth());

    // With no message to show, the body falls back to a general pointer to Backup.
    sample.model().storeCare().setBackupMessage({});
    sample.notices.noteBackupFailure(sample.model(), false);
    ASSERT_EQ(sample.poster.posted.size(), 2u);
    EXPECT_EQ(sample.poster.posted[1].value(0).body, QStringLiteral("Open Backup for details."));
}

TEST(ModelNoticesTest, AnUnreachableBackupFolderIsToldAfterADay) {
    SampleNotices sample;
    setUpBackupFolder(sample);
    sample.notices.noteBackupFailure(sample.model(), true);
    EXPECT_TRUE(sample.poster.posted.empty());
    // The first failure starts the wait, and 25 hours are just past the day. The body gives 3
    // November, the day of that first failure, not the later day on which the notice comes out.
    sample.sample.clock->advance(25h);
    sample.notices.noteBackupFailure(sample.model(), true);

    ASSERT_EQ(sample.poster.titles(), QStringList{QStringLiteral("Backup folder not available")});
    EXPECT_EQ(sample.poster.all().value(0).body,
              QStringLiteral("Not available since 3\u00A0Nov. Plug the disk in or choose another "
                             "folder; the next backup will catch up."));
}

TEST(ModelNoticesTest, ABackupFailureIsCountedEvenWithItsSwitchOff) {
    SampleNotices sample;
    setUpBackupFolder(sample);
    sample.change([](NotificationSettings& s) { s.backup = false; });
    sample.notices.noteBackupFailure(sample.model(), false);
    EXPECT_TRUE(sample.poster.posted.empty());
    // The switch silences the notice only. The health is still recorded, so the failure stays
    // visible to whoever asks storeCare for it.
    ASSERT_TRUE(sample.model().storeCare().backupHealth());
    EXPECT_EQ(sample.model().storeCare().backupHealth()->problem,
              Notices::BackupProblem::Case::failed);
}

TEST(ModelNoticesTest, AStaleBackupIsToldOnceAWeek) {
    SampleNotices sample;
    setUpBackupFolder(sample);
    // The extra hour puts the age between two whole days: 8 days and 1 hour is told as 8 days old.
    // The age is taken from this event in the store.
    sample.insert(EventRecord{"backup-event", sample.business(), std::nullopt,
                              sample.sample.clock->now() - 8 * 24h - 1h,
                              EventRecord::Kind::backedUp, "Backed up", std::nullopt});
    sample.notices.notifyStaleBackup(sample.model());
    sample.notices.notifyStaleBackup(sample.model());

    ASSERT_EQ(sample.poster.posted.size(), 1u);
    const auto notice = sample.poster.posted[0].value(0);
    EXPECT_EQ(notice.id, QStringLiteral("backup"));
    EXPECT_EQ(notice.kind, NoticeKind::backup);
    EXPECT_EQ(notice.title, QStringLiteral("Your backup copy is 8 days old"));
    EXPECT_EQ(notice.body, QStringLiteral("Open Backup to back up now."));
    ASSERT_TRUE(sample.model().storeCare().backupHealth());
    EXPECT_EQ(sample.model().storeCare().backupHealth()->problem,
              Notices::BackupProblem::Case::stale);

    // Exactly seven days after the first notice is enough to tell it again, and the age has grown
    // with the clock: 8 + 7 = 15 days.
    sample.sample.clock->advance(7 * 24h);
    sample.notices.notifyStaleBackup(sample.model());
    EXPECT_EQ(sample.poster.titles().value(1), QStringLiteral("Your backup copy is 15 days old"));
}

// One check of the notice policy, with what it needs set up first.
struct PolicyCheck {
    // `setUp` runs once on a fresh sample, while `check` runs several times on it, so it must not
    // insert rows with fixed ids. A check that has something to tell makes one post, which may
    // hold several notices. The name marks the failing entry in the test output.
    const char* name;
    std::function<void(SampleNotices&)> setUp;
    std::function<void(SampleNotices&)> check;
};

// Lists the reminders that must not repeat once told, so that the three tests below can put the
// same demands on all of them. A new reminder of this sort belongs here as well, or refusal,
// quitting and moving the store go untested for it.
std::vector<PolicyCheck> policyChecks() {
    const auto refusedPassword = [](SampleNotices& sample) {
        // Repeated calls become failures a minute apart, far inside the week in which a refused
        // password is not told again.
        sample.sample.clock->advance(1min);
        sample.notices.noteSyncFailure(sample.model(), mailbox(sample, "imap.stonebay.ma"),
                                       IMAPError::authentication("NO"));
    };
    const auto failedBackup = [](SampleNotices& sample) {
        sample.notices.noteBackupFailure(sample.model(), false);
    };
    // Unlike its neighbours this one is a set-up, not a check: it inserts an event with a fixed
    // id, so it can run only once per sample.
    const auto staleBackup = [](SampleNotices& sample) {
        setUpBackupFolder(sample);
        sample.insert(EventRecord{"backup-event", sample.business(), std::nullopt,
                                  sample.sample.clock->now() - 8 * 24h, EventRecord::Kind::backedUp,
                                  "Backed up", std::nullopt});
    };
    const auto overdue = [](SampleNotices& sample) {
        sample.notices.notifyOverdue(sample.model());
    };
    // The lambda below captures this list by value, because the returned checks outlive the
    // function's locals.
    auto four = threeOverdue;
    four.push_back({"F-004", "Dar Bahia", "2026-10-01", "EUR", 100});
    return {
        {"a refused password", [](SampleNotices&) {}, refusedPassword},
        {"a failed backup", setUpBackupFolder, failedBackup},
        {"a stale backup", staleBackup,
         [](SampleNotices& sample) { sample.notices.notifyStaleBackup(sample.model()); }},
        {"a period ready", [](SampleNotices& sample) { sample.at("2026-11-01", 10); },
         [](SampleNotices& sample) { sample.notices.notifyPeriods(sample.model()); }},
        {"overdue invoices one by one",
         [](SampleNotices& sample) { addOverdue(sample, threeOverdue); }, overdue},
        {"overdue invoices grouped", [four](SampleNotices& sample) { addOverdue(sample, four); },
         overdue},
        {"the overdue digest",
         [](SampleNotices& sample) {
             // Three invoices would otherwise be told one by one, so this setting is what makes
             // the entry differ from the earlier one with the same invoices.
             sample.change([](NotificationSettings& s) { s.overdueDigest = true; });
             addOverdue(sample, threeOverdue);
         },
         overdue},
    };
}

TEST(ModelNoticesTest, ANoticeTheDesktopRefusedIsOfferedAgainAndOneTakenIsCountedOnce) {
    for (const auto& each : policyChecks()) {
        SCOPED_TRACE(each.name);
        SampleNotices sample;
        each.setUp(sample);
        // While refusing, the recorder keeps the list but does not call back, and that call is
        // what counts a notice as told. The next check therefore finds everything as it was
        // before.
        sample.poster.answer = RecordingPoster::Answer::refuse;
        each.check(sample);
        ASSERT_EQ(sample.poster.posted.size(), 1u);

        sample.poster.answer = RecordingPoster::Answer::take;
        each.check(sample);
        ASSERT_EQ(sample.poster.posted.size(), 2u);
        // The offer is repeated whole, with the same ids, texts and info, even for the mailbox
        // whose second failure comes a minute later.
        EXPECT_EQ(sample.poster.posted[1], sample.poster.posted[0]);
        each.check(sample);
        EXPECT_EQ(sample.poster.posted.size(), 2u);
    }
}

TEST(ModelNoticesTest, ANoticeStillWaitingAtQuitIsOfferedAgainAtTheNextStart) {
    for (const auto& each : policyChecks()) {
        SCOPED_TRACE(each.name);
        SampleNotices sample;
        each.setUp(sample);
        sample.poster.answer = RecordingPoster::Answer::hold;
        each.check(sample);
        ASSERT_EQ(sample.poster.posted.size(), 1u);

        // The program quits with the notice still waiting and starts again;
        // nothing of the notices outlives the program but the store.
        sample.poster.waiting.clear();
        // The answer is still to hold, so the second offer waits as the first did. The first
        // callbacks are gone by then, and takeWaiting finds those of the second offer alone.
        sample.poster.posted.clear();
        each.check(sample);
        ASSERT_EQ(sample.poster.posted.size(), 1u);

        // Taken once it came out: told once.
        sample.poster.takeWaiting();
        each.check(sample);
        EXPECT_EQ(sample.poster.posted.size(), 1u);
    }
}

// While the store is moved nothing is written to it: a notice the desktop
// takes then is not counted and comes again after the move, and no check
// posts meanwhile.
TEST(ModelNoticesTest, ANoticeTakenWhileTheStoreIsMovedIsOfferedAgainAfterTheMove) {
    for (const auto& each : policyChecks()) {
        SCOPED_TRACE(each.name);
        SampleNotices sample;
        each.setUp(sample);
        sample.poster.answer = RecordingPoster::Answer::hold;
        each.check(sample);
        ASSERT_EQ(sample.poster.posted.size(), 1u);

        // A number above zero means that a move is running. It is set by hand here, so no files
        // are moved.
        sample.model().storeCare().movesRunning = 1;
        sample.poster.takeWaiting();
        each.check(sample);
        // Still one post: the check kept quiet during the move, although nothing had been counted
        // as told.
        EXPECT_EQ(sample.poster.posted.size(), 1u);

        sample.model().storeCare().movesRunning = 0;
        sample.poster.answer = RecordingPoster::Answer::take;
        each.check(sample);
        // The desktop has already taken this notice once, but that could not be written down
        // during the move. Telling it twice is accepted here so that it is not lost.
        ASSERT_EQ(sample.poster.posted.size(), 2u);
        each.check(sample);
        EXPECT_EQ(sample.poster.posted.size(), 2u);
    }
}

// The sample's notices handed to the program's notifier, over a desktop
// that takes what it is shown unless told to refuse it.
struct ProgramNotices {
    explicit ProgramNotices(SampleNotices& notified) : sample(notified) { start(); }

    // The program starts (again): a new notifier, nothing held or waiting.
    void start() {
        // The old ModelNotices goes first, because it refers to the notifier that the next line
        // replaces. On the first start both are still empty and this does nothing.
        notices.reset();
        notifier = std::make_unique<Notifier>(center, timers, true);
        // The withdrawal function keeps this plain pointer. It stays good because a ModelNotices
        // never outlives the notifier it was made with.
        Notifier* shown = notifier.get();
        notices = std::make_unique<ModelNotices>(
            *notifier, true, [shown](const QString& id) { shown->withdrawNotice(id); });
        notifier->attach(sample.model());
    }
    // The center is kept over restarts, so this is a running total for the whole test and not the
    // number since the last start.
    std::size_t shown() const { return center->shown.size(); }
    void failBackup() { notices->noteBackupFailure(sample.model(), false); }

    SampleNotices& sample;
    std::shared_ptr<RecordingCenter> center = std::make_shared<RecordingCenter>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
    // Declared before `notices` so that it is destroyed after it.
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<ModelNotices> notices;
};

TEST(ModelNoticesTest, ABackupFailureCountsAsToldOnlyOnceTheDesktopTookItsNotice) {
    SampleNotices sample;
    setUpBackupFolder(sample);
    ProgramNotices program(sample);

    // Refused by the desktop: told again at the next failure.
    program.center->refusing = {QStringLiteral("backup")};
    program.failBackup();
    // The fake desktop lists a refused notice as shown too, so the total rises at the refusal and
    // again when the same notice is accepted. The third failure adds nothing, since the second was
    // taken.
    ASSERT_EQ(program.shown(), 1u);
    program.center->refusing.clear();
    program.failBackup();
    ASSERT_EQ(program.shown(), 2u);
    program.failBackup();
    EXPECT_EQ(program.shown(), 2u);

    // Held while the screen is locked and lost at quit: told at the next
    // start.
    program.notices->noteBackupSuccess(sample.model());
    program.notifier->setScreenLocked(true);
    program.failBackup();
    EXPECT_EQ(program.notifier->held().size(), 1);
    // The new notifier starts unlocked and without the held notice. Since nothing had been counted
    // as told, the next failure goes straight to the desktop and the total rises from 2 to 3.
    program.start();
    program.failBackup();
    ASSERT_EQ(program.shown(), 3u);
    program.failBackup();
    EXPECT_EQ(program.shown(), 3u);

    // Held, told again while held, and shown once on unlock.
    program.notices->noteBackupSuccess(sample.model());
    program.notifier->setScreenLocked(true);
    program.failBackup();
    program.failBackup();
    // The second failure is offered again because the first has not come out, but both carry the
    // id "backup", and the notifier holds one notice for it.
    EXPECT_EQ(program.notifier->held().size(), 1);
    program.notifier->setScreenLocked(false);
    ASSERT_EQ(program.shown(), 4u);
    program.failBackup();
    EXPECT_EQ(program.shown(), 4u);

    // Held, then mended by a good backup: never shown, and the next failure
    // is told at once.
    program.notices->noteBackupSuccess(sample.model());
    program.notifier->setScreenLocked(true);
    program.failBackup();
    // The success reaches the notifier through the withdrawal function and removes the held
    // notice. Unlocking then has nothing to show, and the total stays at 4.
    program.notices->noteBackupSuccess(sample.model());
    EXPECT_TRUE(program.notifier->held().isEmpty());
    program.notifier->setScreenLocked(false);
    EXPECT_EQ(program.shown(), 4u);
    program.failBackup();
    ASSERT_EQ(program.shown(), 5u);

    // Waiting for the end of the quiet hours: told once it showed.
    program.notices->noteBackupSuccess(sample.model());
    // This time the quiet hours hold the notice back, not the lock, so it is found among the
    // deferred ones. Here too a second failure does not add a second entry.
    sample.at("2026-11-05", 23);
    program.failBackup();
    program.failBackup();
    EXPECT_EQ(program.notifier->deferred().size(), 1u);
    EXPECT_EQ(program.shown(), 5u);
    // Moves the sample's clock to eight the next morning and runs the timers that fall due on the
    // way. One of them shows the deferred notice, and only then does the failure count as told,
    // which keeps the last failure silent.
    program.timers->runUntil(*sample.sample.clock,
                             *LocalCalendar::utc().at(dayOf("2026-11-06"), 8 * 60));
    ASSERT_EQ(program.shown(), 6u);
    program.failBackup();
    EXPECT_EQ(program.shown(), 6u);
}

TEST(ModelNoticesTest, AStoreCheckIsKeptForTheAnswerAndToldOnlyWhenItNeedsAttention) {
    auto services = sample_model::servicesIn(std::filesystem::temp_directory_path(),
                                             std::make_shared<FixedClock>(Instant{}));
    // No store is opened in this model: the result of a check has to be kept and told without one.
    AppModel withoutStore(std::move(services));
    RecordingPoster poster;
    ModelNotices notices(poster, true);

    // A report with nothing in it is kept as the last check like any other, but it raises no
    // notice.
    StoreCheck::Report clean;
    notices.notifyCheckProblems(withoutStore, clean);
    EXPECT_EQ(poster.lastCheck(), clean);
    EXPECT_TRUE(poster.posted.empty());

    StoreCheck::Report damaged;
    damaged.database = "Damaged";
    notices.notifyCheckProblems(withoutStore, damaged);
    EXPECT_EQ(poster.lastCheck(), damaged);
    EXPECT_EQ(poster.titles(), QStringList{QStringLiteral("Backup check found a problem")});

    auto settings = withoutStore.settingsPane().notifications();
    settings.master = false;
    withoutStore.settingsPane().setNotifications(settings);
    StoreCheck::Report missing;
    // A listed problem needs attention just as the damaged database did. With the master switch
    // off the report still replaces the last one, and the number of posts stays at 1.
    missing.problems.push_back({StoreCheck::Problem::Kind::missing, "a.pdf", std::nullopt, "x"});
    notices.notifyCheckProblems(withoutStore, missing);
    EXPECT_EQ(poster.lastCheck(), missing);
    EXPECT_EQ(poster.posted.size(), 1u);
}

TEST(ModelNoticesTest, APaidInvoicesNoticesAreTakenBack) {
    SampleNotices sample;
    // The bare invoice id is passed on to the poster, without the "overdue-" prefix that its
    // notice carries. No such invoice is in the sample, so the withdrawal does not depend on
    // finding one.
    sample.notices.withdrawInvoiceNotices(sample.model(), "invoice-7");
    EXPECT_EQ(sample.poster.withdrawnInvoices, QStringList{QStringLiteral("invoice-7")});
}

// Counts how often the model asks for the badge to be redrawn and draws nothing.
class BadgeCountingRoutines final : public StoreRoutines {
public:
    void applyDockBadge(AppModel&) override { ++badges; }
    int badges = 0;
};

TEST(ModelNoticesTest, SavedNotificationSettingsAreKeptInTheStoreAndRedrawTheBadge) {
    Interface::setLocale([] { return std::string("en"); });
    testing::TemporaryFolder folder;
    auto routines = std::make_shared<BadgeCountingRoutines>();
    auto services = sample_model::servicesIn(folder.path(),
                                             std::make_shared<FixedClock>(StonebayOctober::now()));
    services.routines = routines;
    AppModel model(std::move(services));

    auto settings = model.settingsPane().notifications();
    settings.badge = true;
    settings.reminderDays = 14;
    settings.quietHours = {true, 1380, 420};
    model.settingsPane().saveNotifications(settings);
    // Without an open store the save is dropped altogether: the settings in memory stay as they
    // were and no redraw is asked for.
    EXPECT_NE(model.settingsPane().notifications(), settings) << "no store is open";
    EXPECT_EQ(routines->badges, 0);

    std::filesystem::create_directories(folder.path() / "Sample store");
    model.openSample(false);
    // Opening the sample may redraw the badge by itself, so the expectations below count from
    // here.
    const int badgesBefore = routines->badges;
    QSignalSpy changed(&model.settingsPane(), &SettingsFacet::notificationsChanged);
    model.settingsPane().saveNotifications(settings);
    EXPECT_EQ(model.settingsPane().notifications(), settings);
    // Loaded afresh from the store, which shows that the settings were written and not merely kept
    // in the pane.
    EXPECT_EQ(NotificationSettings::load(*model.store()), settings);
    EXPECT_EQ(routines->badges, badgesBefore + 1);
    EXPECT_EQ(changed.count(), 1);

    // Saving equal settings announces no change but still redraws the badge, so the signal count
    // stays at 1 while the redraws go up by another one.
    model.settingsPane().saveNotifications(settings);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(routines->badges, badgesBefore + 2);
    // The locale function is set on the Interface class and not on this model, so it is cleared
    // before other tests run.
    Interface::setLocale(nullptr);
}

} // namespace model_notices_test
} // namespace rz
