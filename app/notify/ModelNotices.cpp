#include "notify/ModelNotices.h"

#include "Settings/SettingsFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "core/Log.h"
#include "income/Income.h"
#include "model/AppModel.h"
#include "notify/Badge.h"
#include "notify/NoticeTexts.h"
#include "records/ContactRecord.h"
#include "records/Record.h"
#include "records/SourceRecord.h"
#include "store/Store.h"

#include <QPointer>
#include <map>
#include <memory>
#include <set>
#include <variant>

namespace rz {

namespace {

// Answers the notice policy that it did not take the notices it offers, and
// keeps them. The policy then records no send while it decides: a notice
// counts as sent only once the desktop took it (recordSend), and one the
// desktop refused, or one held and lost at quit, is offered again at the
// next check.
class OfferedNotices final : public Notices::Notifier {
public:
    bool post(const Notices::Notice& notice) override {
        offered.push_back(notice);
        return false;
    }
    std::vector<Notices::Notice> offered;
};

// Records the send of a notice the desktop took, as the policy records one
// taken at once: the send of its key, and for overdue invoices the reminder
// of each of them still due one, in one write.
void recordSend(AppModel& model, Store& store, const Notices::Notice& notice) {
    const auto& clock = *model.services().clock;
    const Instant now = clock.now();
    const auto* overdue = std::get_if<Notices::OverdueNotice>(&notice.about);
    if (!overdue) {
        if (!notice.key.empty())
            Notices(store).sent(notice.key, now);
        return;
    }
    std::set<std::string> listed;
    for (const auto& invoice : overdue->invoices) {
        listed.insert(invoice.id);
    }
    const LocalDate today = model.today();
    const std::int64_t everyDays = model.settingsPane().notifications().reminderDays;
    const std::string zone = clock.calendar().zoneId();
    store.writer().write([&](Connection& connection) {
        if (!notice.key.empty())
            Notices::sent(notice.key, now, connection);
        Income::dueReminders(
            today, everyDays, now, zone,
            [&](const std::vector<IssuedInvoiceRecord>& due) {
                std::vector<std::string> reminded;
                for (const auto& invoice : due) {
                    if (listed.contains(invoice.id))
                        reminded.push_back(invoice.id);
                }
                return reminded;
            },
            connection);
    });
}

// Whether notices may be written to the model's store now: not while it is
// moved, when what is written would stay behind in the old folder. A notice
// not written then is offered again by a later check.
bool takesWrites(const AppModel& model) {
    return model.store() && model.storeCare().movesRunning == 0;
}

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
        poster_.post(notices, false, {});
}

void ModelNotices::postOffered(AppModel& model, const std::vector<Offer>& offers) {
    if (offers.empty())
        return;
    QList<Notice> notices;
    std::map<QString, Notices::Notice> sends;
    for (const auto& offer : offers) {
        notices.append(offer.notice);
        sends.insert_or_assign(offer.notice.id, offer.offered);
    }
    QPointer<AppModel> from(&model);
    std::weak_ptr<Store> store = model.store();
    poster_.post(notices, false, [from, store, sends = std::move(sends)](const QString& id) {
        const auto send = sends.find(id);
        const auto open = store.lock();
        // A store closed, changed or being moved since records nothing: its
        // notices are offered again when it is open.
        if (!from || !open || from->store() != open || !takesWrites(*from) || send == sends.end())
            return;
        try {
            recordSend(*from, *open, send->second);
        } catch (const std::exception& error) {
            // Unrecorded, the notice is only offered again.
            Log::note("Notice send not recorded", LogField::error(error));
        }
    });
}

void ModelNotices::notifyNewForReview(AppModel& model, Instant since) {
    if (!takesWrites(model) ||
        !mayPost(model.settingsPane().notifications(), &NotificationSettings::review))
        return;
    std::optional<Notices::ReviewBatch> batch;
    try {
        batch = Notices(*model.store()).newForReview(since, std::nullopt);
    } catch (const std::exception&) {
        return;
    }
    if (batch)
        post({NoticeTexts::review(*batch, model.settingsPane().notifications().details)});
}

void ModelNotices::noteSyncSuccess(AppModel& model, const SourceRecord& source) {
    if (!takesWrites(model))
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
    if (!takesWrites(model) ||
        !mayPost(model.settingsPane().notifications(), &NotificationSettings::sourceError))
        return;
    const auto reported = NoticeTexts::syncFailure(failure);
    const auto now = model.services().clock->now();
    OfferedNotices offered;
    try {
        Notices(*model.store())
            .sourceFailed(source.id, reported.code, reported.credentials, now, offered);
    } catch (const std::exception&) {
        return;
    }
    std::vector<Offer> offers;
    for (const auto& each : offered.offered) {
        if (const auto* problem = std::get_if<Notices::SourceProblem>(&each.about))
            offers.push_back({NoticeTexts::source(source, *problem, reported.code, now), each});
    }
    postOffered(model, offers);
}

void ModelNotices::notifyPeriods(AppModel& model) {
    if (!takesWrites(model) ||
        !mayPost(model.settingsPane().notifications(), &NotificationSettings::period))
        return;
    OfferedNotices offered;
    try {
        Notices(*model.store())
            .periodNotices(model.today(), noticeHour(model), model.services().clock->now(),
                           std::nullopt, offered);
    } catch (const std::exception&) {
        return;
    }
    std::vector<Offer> offers;
    for (const auto& each : offered.offered) {
        if (const auto* notice = std::get_if<Notices::PeriodNotice>(&each.about))
            offers.push_back({NoticeTexts::period(*notice, model.label(notice->period)), each});
    }
    postOffered(model, offers);
}

void ModelNotices::notifyOverdue(AppModel& model) {
    if (!takesWrites(model) ||
        !mayPost(model.settingsPane().notifications(), &NotificationSettings::overdue))
        return;
    const auto& settings = model.settingsPane().notifications();
    const auto& clock = *model.services().clock;
    const auto today = model.today();
    OfferedNotices offered;
    try {
        Notices(*model.store())
            .overdueNotice(today, noticeHour(model), settings.reminderDays, settings.overdueDigest,
                           clock.now(), clock.calendar(), offered);
    } catch (const std::exception&) {
        return;
    }
    // One grouped notice, or one notice per invoice.
    std::vector<std::pair<const Notices::OverdueNotice*, const Notices::Notice*>> due;
    std::vector<IssuedInvoiceRecord> invoices;
    for (const auto& each : offered.offered) {
        const auto* notice = std::get_if<Notices::OverdueNotice>(&each.about);
        if (!notice || notice->invoices.empty())
            continue;
        due.emplace_back(notice, &each);
        invoices.insert(invoices.end(), notice->invoices.begin(), notice->invoices.end());
    }
    if (due.empty())
        return;
    const auto clients = overdueClientNames(*model.store(), invoices);
    std::map<std::string, NoticeTexts::InvoiceFacts> facts;
    for (const auto& invoice : invoices) {
        auto& known = facts[invoice.id];
        if (const auto client = clients.find(invoice.id); client != clients.end())
            known.client = client->second;
        // Amounts stay out of notifications unless the user allows them.
        if (settings.amounts)
            known.amount = NoticeTexts::amountText(invoice);
    }
    std::vector<Offer> offers;
    for (const auto& [notice, offer] : due) {
        if (notice->grouped) {
            offers.push_back(
                {NoticeTexts::overdueGroup(notice->invoices, facts, settings.details, today),
                 *offer});
            continue;
        }
        for (const auto& invoice : notice->invoices) {
            offers.push_back(
                {NoticeTexts::overdueInvoice(invoice, facts[invoice.id], today),
                 Notices::Notice{offer->key, Notices::OverdueNotice{{invoice}, false}}});
        }
    }
    postOffered(model, offers);
}

void ModelNotices::notifyStaleBackup(AppModel& model) {
    model.storeCare().refreshBackupHealth();
    if (!takesWrites(model) ||
        !mayPost(model.settingsPane().notifications(), &NotificationSettings::backup))
        return;
    OfferedNotices offered;
    try {
        Notices(*model.store())
            .backupStale(model.storeCare().backupDestination().has_value(),
                         model.storeCare().lastBackupAt(), model.services().clock->now(), offered);
    } catch (const std::exception&) {
        return;
    }
    postBackup(model, offered.offered);
}

void ModelNotices::noteBackupSuccess(AppModel& model) {
    if (!takesWrites(model))
        return;
    try {
        Notices(*model.store()).backupSucceeded();
    } catch (const std::exception&) {
    }
    model.storeCare().refreshBackupHealth();
    // A delivered store-check notice stays: the check's findings are not
    // mended by a copy.
    if (installed_ && withdrawDelivered_)
        withdrawDelivered_(QStringLiteral("backup"));
}

void ModelNotices::noteBackupFailure(AppModel& model, bool unreachable) {
    if (!takesWrites(model))
        return;
    // Counted whatever the switches say; told only when they allow it.
    OfferedNotices offered;
    try {
        Notices(*model.store()).backupFailed(unreachable, model.services().clock->now(), offered);
    } catch (const std::exception&) {
    }
    model.storeCare().refreshBackupHealth();
    if (mayPost(model.settingsPane().notifications(), &NotificationSettings::backup))
        postBackup(model, offered.offered);
}

void ModelNotices::postBackup(AppModel& model, const std::vector<Notices::Notice>& offered) {
    std::vector<Offer> offers;
    for (const auto& each : offered) {
        const auto* problem = std::get_if<Notices::BackupProblem>(&each.about);
        if (!problem)
            continue;
        std::optional<LocalDate> sinceDay;
        if (problem->since)
            sinceDay = model.services().clock->calendar().day(*problem->since);
        offers.push_back(
            {NoticeTexts::backup(*problem, sinceDay, model.storeCare().backupMessage()), each});
    }
    postOffered(model, offers);
}

void ModelNotices::notifyCheckProblems(AppModel& model, const StoreCheck::Report& report) {
    poster_.setLastCheck(report);
    if (!mayPost(model.settingsPane().notifications(), &NotificationSettings::backup) ||
        !report.needsAttention())
        return;
    post({NoticeTexts::storeCheck(report)});
}

void ModelNotices::notifyDiskNearlyFull(AppModel& model, std::int64_t waiting) {
    if (mayPost(model.settingsPane().notifications(), &NotificationSettings::backup))
        post({NoticeTexts::diskNearlyFull(waiting)});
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

void NoticeRoutines::notifyDiskNearlyFull(AppModel& model, std::int64_t waiting) {
    notices_.notifyDiskNearlyFull(model, waiting);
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
