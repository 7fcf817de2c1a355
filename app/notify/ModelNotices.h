#pragma once

#include "core/Instant.h"
#include "income/Notices.h"
#include "income/NotificationSettings.h"
#include "model/AppServices.h"
#include "notify/Notice.h"
#include "store/StoreCheck.h"

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace rz {

class AppModel;
class Badge;
struct SourceRecord;

// Turns events of the books into notices: new documents waiting for review,
// a mailbox that fails, periods ready to hand off, overdue invoices, backup
// problems and store-check findings. Each operation asks the store's notice
// policy whether a notice is due (so nothing is repeated that the user was
// told), builds the notices and hands the ones of one call to the poster as
// one list. A notice counts as sent in the policy only once the desktop took
// it: one refused, or held and lost at quit, is offered again at the next
// check. A notice is posted only when the user's master switch and the
// notice's own switch are on and the program runs installed; the notice
// policy's state is kept either way where a failure or a backup is counted.
// Failures of the store are dropped: no notice, nothing shown.
class ModelNotices {
public:
    // Removes a delivered notification by its id.
    using Withdrawal = std::function<void(const QString& id)>;

    // `installed`: whether notifications can be shown at all (the program
    // runs installed, not from a build folder).
    ModelNotices(NoticePoster& poster, bool installed, Withdrawal withdrawDelivered = {});

    // After an intake, a folder scan or a mailbox sync that brought new
    // documents, with the moment that run started.
    void notifyNewForReview(AppModel& model, Instant since);
    // A mailbox synced: its failure count is forgotten and its notice taken
    // back.
    void noteSyncSuccess(AppModel& model, const SourceRecord& source);
    // A mailbox failed to sync: counted, and told when due (a refused
    // password at once, other failures from the third in a row).
    void noteSyncFailure(AppModel& model, const SourceRecord& source,
                         const std::exception& failure);
    // Periods that ended yesterday: ready to hand off, or still waiting.
    void notifyPeriods(AppModel& model);
    // Overdue invoices due a reminder: one each, or one for several.
    void notifyOverdue(AppModel& model);
    // Refreshes the backup health, then tells of an old backup copy.
    void notifyStaleBackup(AppModel& model);
    // A backup copy succeeded: the backup notice state is forgotten and the
    // backup notice taken back.
    void noteBackupSuccess(AppModel& model);
    // A backup copy failed; `backupMessage` already holds its text.
    void noteBackupFailure(AppModel& model, bool unreachable);
    // A store check finished: its report is kept for the notice's answer,
    // and the user is told when it needs attention. Needs no open store.
    void notifyCheckProblems(AppModel& model, const StoreCheck::Report& report);
    // Files handed in wait for space on the store's disk.
    void notifyDiskNearlyFull(AppModel& model, std::int64_t waiting);
    // An invoice is paid now: its overdue notices go.
    void withdrawInvoiceNotices(AppModel& model, const std::string& invoiceID);

private:
    // A notice built from what the notice policy offered.
    struct Offer {
        Notice notice;
        Notices::Notice offered;
    };

    bool mayPost(const NotificationSettings& settings, bool NotificationSettings::*own) const;
    void postBackup(AppModel& model, const std::vector<Notices::Notice>& offered);
    // Notices no send is recorded for.
    void post(const QList<Notice>& notices);
    // Notices whose sends the policy records once the desktop took them.
    void postOffered(AppModel& model, const std::vector<Offer>& offers);

    NoticePoster& poster_;
    bool installed_;
    Withdrawal withdrawDelivered_;
};

// The store routines' notice and badge hooks, led to the model's notices and
// the badge; every other hook keeps its default. The program may derive
// from it to fill the remaining hooks.
class NoticeRoutines : public StoreRoutines {
public:
    // `badge` may be absent where no dock listens.
    NoticeRoutines(ModelNotices& notices, Badge* badge);

    void noteBackupSuccess(AppModel& model) override;
    void noteBackupFailure(AppModel& model, bool unreachable) override;
    void notifyPeriods(AppModel& model) override;
    void notifyOverdue(AppModel& model) override;
    void notifyStaleBackup(AppModel& model) override;
    void notifyCheckProblems(AppModel& model, const StoreCheck::Report& report) override;
    void notifyDiskNearlyFull(AppModel& model, std::int64_t waiting) override;
    void withdrawInvoiceNotices(AppModel& model, const std::string& invoiceID) override;
    void applyDockBadge(AppModel& model) override;
    void notifyNewForReview(AppModel& model, Instant since) override;
    void noteSyncSuccess(AppModel& model, const SourceRecord& source) override;
    void noteSyncFailure(AppModel& model, const SourceRecord& source,
                         const std::exception& failure) override;

private:
    ModelNotices& notices_;
    Badge* badge_;
};

} // namespace rz
