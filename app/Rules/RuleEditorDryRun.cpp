/*
 * Hands one job at a time from the main thread to the global thread pool and takes its answer
 * back. request() starts a job or parks it, start() passes it to a worker, and finished() delivers
 * the answer and starts the parked job. The ticket counter decides which answer still counts. The
 * members are read and written on the main thread alone, so they need no lock.
 */
#include "Rules/RuleEditorDryRun.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace rz {

RuleEditorDryRun::RuleEditorDryRun(Answered answered, QObject* parent)
    : QObject(parent), answered_(std::move(answered)) {}

void RuleEditorDryRun::request(const RuleSpec& rule, Run run) {
    Waiting job{++latest_, rule, std::move(run)};
    if (running_) {
        // Overwrites whatever was waiting: with ticket 1 running, requests 2 and 3 leave 3 to run
        // next, and answer 1 is dropped because latest_ is 3 by then.
        waiting_ = std::move(job);
        return;
    }
    start(std::move(job));
}

void RuleEditorDryRun::cancel() {
    // No ticket handed out so far equals the new number, so the run going ends unheard. running_
    // stays true until finished() clears it.
    ++latest_;
    waiting_.reset();
}

void RuleEditorDryRun::start(Waiting job) {
    running_ = true;
    QPointer<RuleEditorDryRun> self(this);
    QThreadPool::globalInstance()->start(
        [self, ticket = job.ticket, rule = std::move(job.rule), run = std::move(job.run)] {
            std::optional<Rules::Preview> preview;
            try {
                preview = run(rule);
            } catch (const std::exception&) {
                // A failed dry run shows no preview; it is not reported.
            }
            // Posted to the application object, which outlives the editor,
            // and checked there: the editor may be gone by then.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, ticket, preview = std::move(preview)] {
                    if (self) {
                        self->finished(ticket, preview);
                    }
                },
                Qt::QueuedConnection);
        });
}

void RuleEditorDryRun::finished(std::uint64_t ticket,
                                const std::optional<Rules::Preview>& preview) {
    // Cleared before the callback, so that a request() made from inside it starts at once. Nothing
    // can be waiting in that case, since a waiting job would have raised latest_.
    running_ = false;
    if (ticket == latest_) {
        answered_(preview);
    }
    if (waiting_) {
        Waiting next = std::move(*waiting_);
        waiting_.reset();
        start(std::move(next));
    }
}

} // namespace rz
