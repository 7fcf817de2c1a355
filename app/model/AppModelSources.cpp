#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "core/NetworkGate.h"
#include "mail/DesktopBrowser.h"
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
    QPointer<AppModel> guard(model);
    networkPool().start([guard, work = std::move(work), then = std::move(then)]() mutable {
        Result result = work();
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

const SourceRecord* sourcesMailboxNamed(const AppModel::Sources& mailboxes,
                                        const std::string& id) {
    for (const SourceRecord& mailbox : mailboxes) {
        if (mailbox.id == id) {
            return &mailbox;
        }
    }
    return nullptr;
}

// How a sign-in that threw ended, for the person who asked for it.
AppModel::SignInOutcome sourcesSignInFailure(const std::exception_ptr& thrown,
                                             const std::string& providerName) {
    using Outcome = AppModel::SignInOutcome;
    try {
        std::rethrow_exception(thrown);
    } catch (const OAuthError& failure) {
        if (failure.errorCase() == OAuthError::Case::cancelled) {
            return {Outcome::Kind::cancelled, {}};
        }
        return {Outcome::Kind::failed, QString::fromStdString(failure.description())};
    } catch (const IMAPError& failure) {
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
    if (const auto* imap = dynamic_cast<const IMAPError*>(&failure)) {
        return QString::fromStdString(imap->description());
    }
    return errorText(failure);
}

} // namespace

void AppModel::syncMailbox(const SourceRecord& source) {
    if (!store_) {
        return;
    }
    const QString id = QString::fromStdString(source.id);
    if (mailProgress_.contains(id)) {
        return;
    }
    TextMap starting = mailProgress_;
    starting[id] = sourcesModelText(L("connecting…", {}, "A mailbox sync has just started."));
    setMailProgress(std::move(starting));

    const Instant started = services_.clock->now();
    const StorePtr books = store_;
    const MailboxSource service = mailboxSourceFor(*books);
    MailSyncOptions options;
    options.batchSize = 500;
    QPointer<AppModel> guard(this);
    // Progress lines are queued to the main thread in the order the sync makes
    // them, and the end after all of them, so the end's removal is final.
    const auto report = [guard, id](const std::string& line) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, id, text = QString::fromStdString(line)] {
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
        this,
        [service, source, options, started, report]() -> Outcome {
            try {
                return service.sync(source, options, started, report);
            } catch (...) {
                return std::current_exception();
            }
        },
        [books, source, id, started](AppModel& model, Outcome outcome) {
            TextMap ended = model.mailProgress_;
            ended.erase(id);
            model.setMailProgress(std::move(ended));
            // A sync of a store since closed reports nothing to the one open now.
            const bool sameStore = model.store_ == books;
            StoreRoutines& routines = *model.services_.routines;
            if (const auto* summary = std::get_if<MailSyncSummary>(&outcome)) {
                Log::note("Mailbox synced", LogField::id("source", source.id));
                if (!sameStore) {
                    return;
                }
                model.reload();
                routines.noteSyncSuccess(model, source);
                if (summary->documents > 0) {
                    model.setToast(sourcesModelText(
                        L("%@: %lld new documents to review",
                          {source.displayName, static_cast<long long>(summary->documents)})));
                    routines.notifyNewForReview(model, started);
                }
                return;
            }
            try {
                std::rethrow_exception(std::get<std::exception_ptr>(outcome));
            } catch (const std::exception& failure) {
                Log::note("Mailbox sync failed", LogField::id("source", source.id),
                          LogField::error(failure));
                TextMap errors = model.mailErrors_;
                errors[id] = sourcesSyncError(failure);
                model.setMailErrors(std::move(errors));
                if (sameStore) {
                    model.reload();
                    routines.noteSyncFailure(model, source, failure);
                }
            } catch (...) {
                TextMap errors = model.mailErrors_;
                errors[id] = sourcesModelText(L("The mailbox could not be synced."));
                model.setMailErrors(std::move(errors));
            }
        });
}

void AppModel::startMailWatchers() {
    if (services_.mailWatchers) {
        services_.mailWatchers->start(*this);
    }
}

void AppModel::stopMailWatchers() {
    if (services_.mailWatchers) {
        services_.mailWatchers->stop();
    }
}

void AppModel::newMailArrived(const std::string& sourceID) {
    const SourceRecord* mailbox = sourcesMailboxNamed(allMailboxes_, sourceID);
    if (!mailbox || mailProgress_.contains(QString::fromStdString(sourceID))) {
        return;
    }
    const SourceRecord current = *mailbox;
    syncMailbox(current);
}

void AppModel::signInAgain(const SourceRecord& source, std::function<void(SignInOutcome)> then) {
    const auto answer = [&then](SignInOutcome outcome) {
        if (then) {
            then(std::move(outcome));
        }
    };
    if (!store_) {
        answer({SignInOutcome::Kind::cancelled, {}});
        return;
    }
    std::optional<OAuthClient> client;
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
    const StorePtr books = store_;
    const MailboxSource service = mailboxSourceFor(*books);
    const Instant now = services_.clock->now();
    const auto timeout = mailAccess.signInTimeout;
    auto open = mailAccess.openBrowser;
    if (!open) {
        open = [](const std::string& url) { DesktopBrowser().open(url); };
    }
    const auto toFront = mailAccess.bringToFront;
    const OAuthClient signer = *client;
    const std::string providerName = signer.provider().name;
    const std::optional<std::string> hint = source.username;
    using Outcome = std::optional<SignInOutcome>;
    runSourcesWork<Outcome>(
        this,
        [service, signer, source, hint, now, timeout, open, providerName]() -> Outcome {
            try {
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
                toFront();
            } else if (model.openMainWindow) {
                model.openMainWindow();
            }
            if (failure) {
                if (then) {
                    then(*failure);
                }
                return;
            }
            Log::note("Mailbox signed in again", LogField::id("source", source.id));
            TextMap errors = model.mailErrors_;
            errors.erase(QString::fromStdString(source.id));
            model.setMailErrors(std::move(errors));
            if (model.store_ == books) {
                model.syncMailbox(source);
                model.startMailWatchers();
            }
            if (then) {
                then({SignInOutcome::Kind::added, {}});
            }
        });
}

void AppModel::setSenders(const SourceRecord& source, bool allow,
                          const std::vector<std::string>& senders) {
    SourceRecord changed = source;
    (allow ? changed.allowSendersJson : changed.denySendersJson) =
        SourceRecord::senderListJson(senders);
    saveMailbox(changed);
}

void AppModel::removeMailbox(const SourceRecord& source) {
    if (!store_) {
        return;
    }
    const StorePtr books = store_;
    const MailboxSource service = mailboxSourceFor(*books);
    const Instant now = services_.clock->now();
    using Failure = std::optional<QString>;
    runSourcesWork<Failure>(
        this,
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
                model.setErrorMessage(*failure);
                // The row may be gone although its secret was not deleted:
                // the list shows what the store now holds.
                if (model.store_ == books) {
                    model.reload();
                }
                return;
            }
            Log::note("Mailbox removed", LogField::id("source", source.id));
            if (model.store_ != books) {
                return;
            }
            model.setSelectedSourceID({});
            model.reload();
            model.startMailWatchers();
            model.setToast(sourcesModelText(
                L("Removed %@. Its documents stay.", {source.displayName},
                  "Confirms that a mailbox was removed; %@ is its name.")));
        });
}

} // namespace rz
