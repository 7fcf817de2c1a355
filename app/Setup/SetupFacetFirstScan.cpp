/*
 * Starts a mailbox's first scan and supplies the figures around it: counts over the whole store,
 * an estimate of messages per start day, and the start day itself. Only the estimate leaves the
 * calling thread; it runs on the network pool and its answer is queued back to the application
 * object's thread. Failed store reads and writes are logged and dropped, so the counts become
 * zeros and the scan still goes ahead.
 */
#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "core/Log.h"
#include "income/LocalCalendar.h"
#include "model/AppModel.h"
#include "model/NetworkPool.h"
#include "records/Record.h"
#include "records/SourceRecord.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace rz {
namespace {

// The estimate's limit: the counts are a courtesy while the person
// decides, never a reason to wait.
constexpr std::chrono::seconds firstScanEstimateLimit{3};

} // namespace

SetupFacet::SetupCounts SetupFacet::setupCounts() const {
    if (!model().store()) {
        return {};
    }
    try {
        return model().store()->writer().read([](Connection& db) {
            SetupCounts counts;
            counts.messages =
                db.fetchValue<std::int64_t>("SELECT count(*) FROM message").value_or(0);
            counts.documents = db.fetchValue<std::int64_t>(
                                     "SELECT count(*) FROM document WHERE status != 'rejected'")
                                   .value_or(0);
            // These documents are also part of the count above: of 10 documents, 2 rejected and 3
            // needing review, documents is 8 and review is 3.
            counts.review = db.fetchValue<std::int64_t>(
                                  "SELECT count(*) FROM document WHERE status = 'needs_review'")
                                .value_or(0);
            // Each outcome adds to files, but only three of them to a second count. Rows of 2
            // duplicate, 3 ignored and 4 with some other outcome give files 9, fileDuplicates 2
            // and filesLeft 3.
            db.forEachRow("SELECT outcome, count(*) FROM folder_file_state GROUP BY outcome", {},
                          [&](const Row& row) {
                              const auto outcome = row.get<std::string>(0);
                              const auto n = row.get<std::int64_t>(1);
                              counts.files += n;
                              if (outcome == "duplicate")
                                  counts.fileDuplicates += n;
                              else if (outcome == "ignored" || outcome == "failed")
                                  counts.filesLeft += n;
                          });
            return counts;
        });
    } catch (const std::exception& error) {
        Log::note("Setup counts not read", LogField::error(error));
        return {};
    }
}

void SetupFacet::startFirstScan(const QString& sourceID, LocalDate since) {
    if (!model().store()) {
        return;
    }
    const std::string id = sourceID.toStdString();
    try {
        model().store()->writer().write([&](Connection& db) {
            auto source = Record::fetchOne<SourceRecord>(db, {id});
            if (source) {
                source->sinceDate = since;
                Record::update(db, *source);
            }
        });
    } catch (const std::exception& error) {
        // The scan still starts from the mailbox's own day.
        Log::note("First scan's day not stored", LogField::error(error));
    }
    // Reloaded before the lookup, so that the mailbox handed to the sync comes from the list as it
    // stands after the write.
    model().reload();
    for (const SourceRecord& mailbox : model().intake().mailboxes()) {
        if (mailbox.id == id) {
            model().intake().startMailWatchers();
            // A copy: the sync may reload the list it came from.
            const SourceRecord chosen = mailbox;
            model().intake().syncMailbox(chosen);
            // Leaves the loop at once, since the sync may have reloaded the list being iterated.
            return;
        }
    }
}

void SetupFacet::estimateMailbox(
    const QString& sourceID, std::vector<std::optional<LocalDate>> since,
    std::function<void(std::optional<std::vector<std::int64_t>>)> then) {
    using Counts = std::optional<std::vector<std::int64_t>>;
    const std::string id = sourceID.toStdString();
    const SourceRecord* found = nullptr;
    for (const SourceRecord& mailbox : model().intake().mailboxes()) {
        if (mailbox.id == id) {
            found = &mailbox;
        }
    }
    if (!model().store() || !found) {
        // This answer is given before estimateMailbox returns, unlike the queued one below, so
        // callers must cope with both.
        if (then) {
            then(std::nullopt);
        }
        return;
    }
    const AppModel::StorePtr books = model().store();
    const MailboxSource service = model().intake().mailboxSourceFor(*books);
    // The job gets its own copy, because found points into the mailbox list, which may change
    // while the estimate runs.
    const SourceRecord source = *found;
    // Becomes null when the model is destroyed. It is tested only in the queued call, and then is
    // not called at all if the model has gone by that time.
    QPointer<AppModel> guard(&model());
    networkPool().start([guard, books, service, source, since = std::move(since),
                         then = std::move(then)]() mutable {
        Counts counts = service.estimate(source, since, firstScanEstimateLimit);
        // Posted to the application object rather than the model, which may already be gone when
        // the estimate ends.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, counts = std::move(counts), then = std::move(then)]() mutable {
                if (guard && then) {
                    then(std::move(counts));
                }
            },
            Qt::QueuedConnection);
    });
}

LocalDate SetupFacet::setupSince(int months, Instant now, const LocalCalendar& calendar) {
    const LocalDate everything = *LocalDate::make(1990, 1, 1);
    if (months == 0) {
        return everything;
    }
    const auto today = calendar.day(now);
    // A day the calendar cannot give falls back to the earliest start, so more mail is read rather
    // than less.
    if (!today) {
        return everything;
    }
    // The division drops the remainder: in March 2025, 24 months give 1 March 2023 and 18 months
    // give 1 March 2024.
    return LocalDate::make(today->year() - months / 12, today->month(), 1).value_or(everything);
}

} // namespace rz
