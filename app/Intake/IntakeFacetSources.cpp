/*
 * Runs slow mailbox work (syncing, signing in again, removing) on the network pool and brings each
 * result back to the main thread. An operation remembers the store it began with and compares it
 * with the model's current one before it reloads or starts more work, because the store may have
 * been closed or changed meanwhile. Failures come back as values, which the main-thread handler
 * turns into messages. The progress map doubles as the record of running syncs: a mailbox listed
 * there is not synced a second time. A successful new sign-in leads straight into a sync and a
 * start of the watchers.
 */
#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "core/NetworkGate.h"
#include "mail/IMAPError.h"
#include "mail/OAuthError.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/NetworkPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <variant>

namespace rz {
namespace {

QString sourcesModelText(const std::string& text) { return QString::fromStdString(text); }

// Runs `work` on the network pool and `then` with its result on the main
// thread, unless the model has gone meanwhile.
template <typename Result>
void runSourcesWork(AppModel* model, std::function<Result()> work,
                    std::function<void(AppModel&, Result)> then) {
    // The QPointer turns null when the model is destroyed. It is tested inside the queued call on
    // the main thread, so the worker never dereferences the model.
    QPointer<AppModel> guard(model);
    networkPool().start([guard, work = std::move(work), then = std::move(then)]() mutable {
        // Nothing is caught here, so `work` has to turn its failures into a Result.
        Result result = work();
        // The application object lives on the main thread, so a queued call to it runs there from
        // the event loop.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result = std::move(result), then = std::move(then)]() mutable {
                if (guard) {
                    then(*guard, std::move(result));
                }
            },
            Qt::QueuedConnection);
    });
}

// The pointer leads into `mailboxes` and is good only as long as that list stays unchanged. An
// unknown id gives nullptr.
const SourceRecord* sourcesMailboxNamed(const IntakeFacet::Sources& mailboxes,
                                        const std::string& id) {
    for (const SourceRecord& mailbox : mailboxes) {
        if (mailbox.id == id) {
            return &mailbox;
        }
    }
    return nullptr;
}

// How a sign-in that threw ended, for the person who asked for it.
IntakeFacet::SignInOutcome sourcesSignInFailure(const std::exception_ptr& thrown,
                                                const std::string& providerName) {
    using Outcome = IntakeFacet::SignInOutcome;
    // Rethrowing lets the handlers sort the exception by type. They go from specific to general,
    // since the first that matches wins.
    try {
        std::rethrow_exception(thrown);
    } catch (const OAuthError& failure) {
        // A cancelled sign-in carries no text, so the caller can tell it from a failure that needs
        // explaining.
        if (failure.errorCase() == OAuthError::Case::cancelled) {
            return {Outcome::Kind::cancelled, {}};
        }
        return {Outcome::Kind::failed, QString::fromStdString(failure.description())};
    } catch (const IMAPError& failure) {
        // The provider accepted the account but the mail server did not, so the text names what to
        // check instead of giving the bare server error.
        if (failure.errorCase() == IMAPError::Case::authentication) {
            return {Outcome::Kind::failed,
                    sourcesModelText(L("%@ signed you in, but the mail server refused it. "
                                       "Check that the address is the account you signed in "
                                       "with, and that IMAP is on.",
                                       {providerName}, "%@ is Google or Microsoft."))};
        }
        return {Outcome::Kind::failed, QString::fromStdString(failure.description())};
    } catch (const std::exception& failure) {
        return {Outcome::Kind::failed, errorText(failure)};
    }
}

// The sentence `mailErrors` keeps for a failed sync.
QString sourcesSyncError(const std::exception& failure) {
    // The cast prefers the IMAP error's own description to the general wording of errorText.
    if (const auto* imap = dynamic_cast<const IMAPError*>(&failure)) {
        return QString::fromStdString(imap->description());
    }
    return errorText(failure);
}

} // namespace

// Starts a sync unless no store is open or this mailbox already has a progress entry. The entry is
// set before the work is queued and erased when it ends, so a second call in between returns
// early.
void IntakeFacet::syncMailbox(const SourceRecord& source) {
    if (!model().store()) {
        return;
    }
    const QString id = QString::fromStdString(source.id);
    if (mailProgress_.contains(id)) {
        return;
    }
    TextMap starting = mailProgress_;
    starting[id] = sourcesModelText(L("connecting…", {}, "A mailbox sync has just started."));
    setMailProgress(std::move(starting));

    // Taken before the work is queued and used twice: by the sync itself, and at the end by
    // notifyNewForReview, so both go by the same moment.
    const Instant started = model().services().clock->now();
    const StorePtr books = model().store();
    const MailboxSource service = mailboxSourceFor(*books);
    MailSyncOptions options;
    options.batchSize = 500;
    // `report` is called from the worker and its queued calls may arrive after this facet is gone,
    // hence the guard.
    QPointer<IntakeFacet> guard(this);
    // Progress lines are queued to the main thread in the order the sync makes
    // them, and the end after all of them, so the end's removal is final.
    const auto report = [guard, id](const std::string& line) {
        // The line is copied into a QString before queuing, because the reference is good only
        // during the call to `report`.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, id, text = QString::fromStdString(line)] {
                // A line for a mailbox without an entry is dropped. Writing it would bring the
                // entry back, and the check at the start of syncMailbox would then refuse later
                // syncs.
                if (!guard || !guard->mailProgress_.contains(id)) {
                    return;
                }
                TextMap lines = guard->mailProgress_;
                lines[id] = text;
                guard->setMailProgress(std::move(lines));
            },
            Qt::QueuedConnection);
    };
    using Outcome = std::variant<MailSyncSummary, std::exception_ptr>;
    runSourcesWork<Outcome>(
        &model(),
        [service, source, options, started, report]() -> Outcome {
            try {
                return service.sync(source, options, started, report);
            } catch (...) {
                // An exception_ptr keeps the exception's real type across the threads, which the
                // wording of IMAP errors depends on.
                return std::current_exception();
            }
        },
        [books, source, id, started](AppModel& model, Outcome outcome) {
            // The entry goes before anything can return, even if the store has changed. Left
            // behind, it would make the mailbox look busy and block its next sync.
            TextMap ended = model.intake().mailProgress();
            ended.erase(id);
            model.intake().setMailProgress(std::move(ended));
            // A sync of a store since closed reports nothing to the one open now.
            const bool sameStore = model.store() == books;
            StoreRoutines& routines = *model.services().routines;
            if (const auto* summary = std::get_if<MailSyncSummary>(&outcome)) {
                Log::note("Mailbox synced", LogField::id("source", source.id));
                if (!sameStore) {
                    return;
                }
                model.reload();
                routines.noteSyncSuccess(model, source);
                // A sync that found nothing stays quiet; with 3 new documents, the toast gives the
                // number 3 and the routines are told to notify.
                if (summary->documents > 0) {
                    // The toast takes a function that builds its text. Name and count are captured
                    // by value, since `summary` ends with this handler.
                    model.setWordedToast(
                        Worded::of([name = source.displayName,
                                    added = static_cast<long long>(summary->documents)] {
                            return L("%@: %lld new documents to review", {name, added});
                        }));
                    routines.notifyNewForReview(model, started);
                }
                return;
            }
            try {
                std::rethrow_exception(std::get<std::exception_ptr>(outcome));
            } catch (const std::exception& failure) {
                Log::note("Mailbox sync failed", LogField::id("source", source.id),
                          LogField::error(failure));
                // The error is recorded whichever store is open, while the reload and the
                // routines' note below are kept to the store that was synced.
                TextMap errors = model.intake().mailErrors();
                errors[id] = sourcesSyncError(failure);
                model.intake().setMailErrors(std::move(errors));
                if (sameStore) {
                    model.reload();
                    routines.noteSyncFailure(model, source, failure);
                }
            } catch (...) {
                // Something thrown that is not a std::exception has no text to show, so a fixed
                // sentence takes its place.
                TextMap errors = model.intake().mailErrors();
                errors[id] = sourcesModelText(L("The mailbox could not be synced."));
                model.intake().setMailErrors(std::move(errors));
            }
        });
}

// The watchers are an optional service: without one, starting and stopping do nothing.
void IntakeFacet::startMailWatchers() {
    if (model().services().mailWatchers) {
        model().services().mailWatchers->start(model());
    }
}

void IntakeFacet::stopMailWatchers() {
    if (model().services().mailWatchers) {
        model().services().mailWatchers->stop();
    }
}

// Syncs the mailbox the news is about. An id that is not in the model's list is ignored, as is
// news during a running sync.
void IntakeFacet::newMailArrived(const std::string& sourceID) {
    const SourceRecord* mailbox = sourcesMailboxNamed(model().allMailboxes(), sourceID);
    if (!mailbox || mailProgress_.contains(QString::fromStdString(sourceID))) {
        return;
    }
    // A copy, so that the sync does not work through a pointer into the list.
    const SourceRecord current = *mailbox;
    syncMailbox(current);
}

// Signs in through the browser, stores the new grant and then syncs the mailbox. `then` may be
// empty; otherwise it gets one outcome, or none if the model is gone before the sign-in ends.
void IntakeFacet::signInAgain(const SourceRecord& source, std::function<void(SignInOutcome)> then) {
    // Holds `then` by reference, so it serves the early returns only: further down `then` is moved
    // into the final handler.
    const auto answer = [&then](SignInOutcome outcome) {
        if (then) {
            then(std::move(outcome));
        }
    };
    if (!model().store()) {
        answer({SignInOutcome::Kind::cancelled, {}});
        return;
    }
    std::optional<OAuthClient> client;
    // A factory set in mailAccess replaces the built-in lookup entirely. If it gives no client, or
    // the source names no provider, the sign-in ends as cancelled without trying the lookup.
    if (mailAccess.oauth) {
        if (source.provider) {
            client = mailAccess.oauth(*source.provider);
        }
    } else if (auto found = OAuthProvider::forMailProvider(source.provider.value_or(""))) {
        client.emplace(std::move(*found), NetworkGate::shared());
    }
    if (!client) {
        answer({SignInOutcome::Kind::cancelled, {}});
        return;
    }
    // What the worker needs is gathered here and captured by value, because this function returns
    // long before the sign-in ends.
    const StorePtr books = model().store();
    const MailboxSource service = mailboxSourceFor(*books);
    const Instant now = model().services().clock->now();
    const auto timeout = mailAccess.signInTimeout;
    auto open = browserOpener();
    const auto toFront = mailAccess.bringToFront;
    const OAuthClient signer = *client;
    const std::string providerName = signer.provider().name;
    const std::optional<std::string> hint = source.username;
    using Outcome = std::optional<SignInOutcome>;
    runSourcesWork<Outcome>(
        &model(),
        [service, signer, source, hint, now, timeout, open, providerName]() -> Outcome {
            try {
                // The pool thread waits here until signIn returns or throws. The grant is stored
                // only after that, and a throw from either step becomes a failure outcome; nullopt
                // stands for success.
                const OAuthGrant grant = signer.signIn(hint, timeout, now, open);
                service.reauthorize(source, grant, now);
                return std::nullopt;
            } catch (...) {
                return sourcesSignInFailure(std::current_exception(), providerName);
            }
        },
        [books, source, toFront, then = std::move(then)](AppModel& model, Outcome failure) {
            // The browser had the focus.
            if (toFront) {
                // A bringToFront function takes precedence over opening the main window.
                toFront();
            } else if (model.openMainWindow) {
                model.openMainWindow();
            }
            // By now the window has been raised, whether the sign-in worked or not. A failure
            // leaves the mailbox's recorded error in place.
            if (failure) {
                if (then) {
                    then(*failure);
                }
                return;
            }
            Log::note("Mailbox signed in again", LogField::id("source", source.id));
            TextMap errors = model.intake().mailErrors();
            // The recorded error predates the new grant, so it goes before the sync below can
            // record a fresh one.
            errors.erase(QString::fromStdString(source.id));
            model.intake().setMailErrors(std::move(errors));
            // With another store open there is nothing to sync here, yet the answer is still
            // `added`, because the grant was stored.
            if (model.store() == books) {
                model.intake().syncMailbox(source);
                model.intake().startMailWatchers();
            }
            if (then) {
                then({SignInOutcome::Kind::added, {}});
            }
        });
}

// Replaces one whole list and leaves the other alone: with `allow` true and two senders,
// allowSendersJson holds those two and denySendersJson stays as it was.
void IntakeFacet::setSenders(const SourceRecord& source, bool allow,
                             const std::vector<std::string>& senders) {
    SourceRecord changed = source;
    (allow ? changed.allowSendersJson : changed.denySendersJson) =
        SourceRecord::senderListJson(senders);
    saveMailbox(changed);
}

// Removes the mailbox on the pool, then updates the model on the main thread if the same store is
// still open.
void IntakeFacet::removeMailbox(const SourceRecord& source) {
    if (!model().store()) {
        return;
    }
    const StorePtr books = model().store();
    const MailboxSource service = mailboxSourceFor(*books);
    const Instant now = model().services().clock->now();
    using Failure = std::optional<QString>;
    runSourcesWork<Failure>(
        &model(),
        [service, source, now]() -> Failure {
            try {
                service.remove(source, now);
                return std::nullopt;
            } catch (const std::exception& failure) {
                return errorText(failure);
            }
        },
        [books, source](AppModel& model, Failure failure) {
            if (failure) {
                // The message is shown even when another store is open by now; only the reload
                // depends on the store.
                model.setErrorMessage(*failure);
                // The row may be gone although its secret was not deleted:
                // the list shows what the store now holds.
                if (model.store() == books) {
                    model.reload();
                }
                return;
            }
            Log::note("Mailbox removed", LogField::id("source", source.id));
            if (model.store() != books) {
                return;
            }
            // The selection is cleared before the reload, so it does not go on naming the removed
            // mailbox.
            model.setSelectedSourceID({});
            model.reload();
            model.intake().startMailWatchers();
            model.setWordedToast(Worded::of([=] {
                return L("Removed %@. Its documents stay.", {source.displayName},
                         "Confirms that a mailbox was removed; %@ is its name.");
            }));
        });
}

} // namespace rz
