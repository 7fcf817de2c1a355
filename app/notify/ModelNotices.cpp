#include "notify/ModelNotices.h"

#include "model/AppModel.h"
#include "notify/Badge.h"
#include "notify/NoticeTexts.h"
#include "records/ContactRecord.h"
#include "records/Record.h"
#include "records/SourceRecord.h"

#include <map>
#include <set>

namespace rz {

namespace {

// Takes every notice the policy hands over, so the policy records it as
// sent; what is posted is built from what the policy returns.
class TakingNotices final : public Notices::Notifier {
public:
    bool post(const Notices::Notice&) override { return true; }
};

std::int64_t noticeHour(const AppModel& model) {
    const auto& clock = *model.services().clock;
    const auto minute = clock.calendar().minuteOfDay(clock.now());
    return minute ? *minute / 60 : 0;
}

// Every listed invoice's client name, in one read; none known when it fails.
std::map<std::string, std::string>
overdueClientNames(Store& store, const std::vector<IssuedInvoiceRecord>& list) {
    std::set<std::string> contactIDs;
    for (const auto& invoice : list) {
        if (invoice.clientContactId)
            contactIDs.insert(*invoice.clientContactId);
    }
    if (contactIDs.empty())
        return {};
    try {
        const auto contacts = store.writer().read([&](Connection& connection) {
            std::string where = "id IN (";
            Arguments arguments;
            for (const auto& id : contactIDs) {
                where += arguments.empty() ? "?" : ", ?";
                arguments.push_back(id);
            }
            where += ")";
            return Record::fetchAll<ContactRecord>(connection,
                                                   {.where = where, .arguments = arguments});
        });
        std::map<std::string, std::string> byContact;
        for (const auto& contact : contacts) {
            byContact[contact.id] = NoticeTexts::plain(contact.name).toStdString();
        }
        std::map<std::string, std::string> names;
        for (const auto& invoice : list) {
            if (!invoice.clientContactId)
                continue;
            if (const auto found = byContact.find(*invoice.clientContactId);
                found != byContact.end())
                names[invoice.id] = found->second;
        }
        return names;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

ModelNotices::ModelNotices(NoticePoster& poster, bool installed, Withdrawal withdrawDelivered)
    : poster_(poster), installed_(installed), withdrawDelivered_(std::move(withdrawDelivered)) {}

bool ModelNotices::mayPost(const NotificationSettings& settings,
                           bool NotificationSettings::*own) const {
    return installed_ && settings.master && settings.*own;
}

void ModelNotices::post(const QList<Notice>& notices) {
    if (!notices.isEmpty())
        poster_.post(notices, false);
}

void ModelNotices::notifyNewForReview(AppModel& model, Instant since) {
    if (!model.store() || !mayPost(model.notifications(), &NotificationSettings::review))
        return;
    std::optional<Notices::ReviewBatch> batch;
    try {
        batch = Notices(*model.store()).newForReview(since, std::nullopt);
    } catch (const std::exception&) {
        return;
    }
    if (batch)
        post({NoticeTexts::review(*batch, model.notifications().details)});
}

void ModelNotices::noteSyncSuccess(AppModel& model, const SourceRecord& source) {
    if (!model.store())
        return;
    try {
        Notices(*model.store()).sourceRecovered(source.id);
    } catch (const std::exception&) {
    }
    if (installed_ && withdrawDelivered_)
        withdrawDelivered_(QStringLiteral("source-") + QString::fromStdString(source.id));
}

void ModelNotices::noteSyncFailure(AppModel& model, const SourceRecord& source,
                                   const std::exception& failure) {
    if (!model.store() || !mayPost(model.notifications(), &NotificationSettings::sourceError))
        return;
    const auto reported = NoticeTexts::syncFailure(failure);
    const auto now = model.services().clock->now();
    std::optional<Notices::SourceProblem> problem;
    try {
        TakingNotices taking;
        problem = Notices(*model.store())
                      .sourceFailed(source.id, reported.code, reported.credentials, now, taking);
    } catch (const std::exception&) {
        return;
    }
    if (problem)
        post({NoticeTexts::source(source, *problem, reported.code, now)});
}

void ModelNotices::notifyPeriods(AppModel& model) {
    if (!model.store() || !mayPost(model.notifications(), &NotificationSettings::period))
        return;
    std::vector<Notices::PeriodNotice> due;
    try {
        TakingNotices taking;
        due = Notices(*model.store())
                  .periodNotices(model.today(), noticeHour(model), model.services().clock->now(),
                                 std::nullopt, taking);
    } catch (const std::exception&) {
        return;
    }
    QList<Notice> notices;
    for (const auto& notice : due) {
        notices.append(NoticeTexts::period(notice, model.label(notice.period)));
    }
    post(notices);
}

void ModelNotices::notifyOverdue(AppModel& model) {
    if (!model.store() || !mayPost(model.notifications(), &NotificationSettings::overdue))
        return;
    const auto& settings = model.notifications();
    const auto& clock = *model.services().clock;
    const auto today = model.today();
    std::optional<Notices::OverdueNotice> due;
    try {
        TakingNotices taking;
        due = Notices(*model.store())
                  .overdueNotice(today, noticeHour(model), settings.reminderDays,
                                 settings.overdueDigest, clock.now(), clock.calendar(), taking);
    } catch (const std::exception&) {
        return;
    }
    if (!due || due->invoices.empty())
        return;
    const auto clients = overdueClientNames(*model.store(), due->invoices);
    std::map<std::string, NoticeTexts::InvoiceFacts> facts;
    for (const auto& invoice : due->invoices) {
        auto& known = facts[invoice.id];
        if (const auto client = clients.find(invoice.id); client != clients.end())
            known.client = client->second;
        // Amounts stay out of notifications unless the user allows them.
        if (settings.amounts)
            known.amount = NoticeTexts::amountText(invoice);
    }
    if (due->grouped) {
        post({NoticeTexts::overdueGroup(due->invoices, facts, settings.details, today)});
        return;
    }
    QList<Notice> notices;
    for (const auto& invoice : due->invoices) {
        notices.append(NoticeTexts::overdueInvoice(invoice, facts[invoice.id], today));
    }
    post(notices);
}

void ModelNotices::notifyStaleBackup(AppModel& model) {
    model.refreshBackupHealth();
    if (!model.store() || !mayPost(model.notifications(), &NotificationSettings::backup))
        return;
    std::optional<Notices::BackupProblem> problem;
    try {
        TakingNotices taking;
        problem = Notices(*model.store())
                      .backupStale(model.backupDestination().has_value(), model.lastBackupAt(),
                                   model.services().clock->now(), taking);
    } catch (const std::exception&) {
        return;
    }
    if (problem)
        postBackup(model, *problem);
}

void ModelNotices::noteBackupSuccess(AppModel& model) {
    if (!model.store())
        return;
    try {
        Notices(*model.store()).backupSucceeded();
    } catch (const std::exception&) {
    }
    model.refreshBackupHealth();
    // A delivered store-check notice stays: the check's findings are not
    // mended by a copy.
    if (installed_ && withdrawDelivered_)
        withdrawDelivered_(QStringLiteral("backup"));
}

void ModelNotices::noteBackupFailure(AppModel& model, bool unreachable) {
    if (!model.store())
        return;
    std::optional<Notices::BackupProblem> problem;
    try {
        TakingNotices taking;
        problem = Notices(*model.store())
                      .backupFailed(unreachable, model.services().clock->now(), taking);
    } catch (const std::exception&) {
    }
    model.refreshBackupHealth();
    if (problem && mayPost(model.notifications(), &NotificationSettings::backup))
        postBackup(model, *problem);
}

void ModelNotices::postBackup(AppModel& model, const Notices::BackupProblem& problem) {
    std::optional<LocalDate> sinceDay;
    if (problem.since)
        sinceDay = model.services().clock->calendar().day(*problem.since);
    post({NoticeTexts::backup(problem, sinceDay, model.backupMessage())});
}

void ModelNotices::notifyCheckProblems(AppModel& model, const StoreCheck::Report& report) {
    poster_.setLastCheck(report);
    if (!mayPost(model.notifications(), &NotificationSettings::backup) || !report.needsAttention())
        return;
    post({NoticeTexts::storeCheck(report)});
}

void ModelNotices::withdrawInvoiceNotices(AppModel&, const std::string& invoiceID) {
    poster_.withdrawInvoice(QString::fromStdString(invoiceID));
}

NoticeRoutines::NoticeRoutines(ModelNotices& notices, Badge* badge)
    : notices_(notices), badge_(badge) {}

void NoticeRoutines::noteBackupSuccess(AppModel& model) {
    notices_.noteBackupSuccess(model);
}

void NoticeRoutines::noteBackupFailure(AppModel& model, bool unreachable) {
    notices_.noteBackupFailure(model, unreachable);
}

void NoticeRoutines::notifyPeriods(AppModel& model) {
    notices_.notifyPeriods(model);
}

void NoticeRoutines::notifyOverdue(AppModel& model) {
    notices_.notifyOverdue(model);
}

void NoticeRoutines::notifyStaleBackup(AppModel& model) {
    notices_.notifyStaleBackup(model);
}

void NoticeRoutines::notifyCheckProblems(AppModel& model, const StoreCheck::Report& report) {
    notices_.notifyCheckProblems(model, report);
}

void NoticeRoutines::withdrawInvoiceNotices(AppModel& model, const std::string& invoiceID) {
    notices_.withdrawInvoiceNotices(model, invoiceID);
}

void NoticeRoutines::applyDockBadge(AppModel& model) {
    if (badge_)
        badge_->apply(model);
}

void NoticeRoutines::notifyNewForReview(AppModel& model, Instant since) {
    notices_.notifyNewForReview(model, since);
}

void NoticeRoutines::noteSyncSuccess(AppModel& model, const SourceRecord& source) {
    notices_.noteSyncSuccess(model, source);
}

void NoticeRoutines::noteSyncFailure(AppModel& model, const SourceRecord& source,
                                     const std::exception& failure) {
    notices_.noteSyncFailure(model, source, failure);
}

} // namespace rz
