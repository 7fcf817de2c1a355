#include "Intake/IntakeFacet.h"
#include "model/AppModel.h"
#include "model/AppModelAttaching.h"
#include "store/BundleCopy.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

namespace rz {

void AppModel::openInBackground(const std::filesystem::path& folder) {
    takeLock(folder, [this, folder] { openLockedInBackground(folder); });
}

struct AppModel::OpeningBeforeLaunch {
    std::filesystem::path folder;
    // What the worker gave, once it has and while nothing waited for it.
    std::optional<Opened> outcome;
    std::shared_ptr<EarlyReload> early;
    // Whether the launch step waits for it: it is attached as it arrives.
    bool wanted = false;
};

std::shared_ptr<AppModel::OpeningBeforeLaunch>
AppModel::openInBackgroundNow(const std::filesystem::path& folder, EarlyReloadReader readEarly) {
    // Opening reads the key, the manifest and the database's first pages,
    // and a large or encrypted store takes its time: the window keeps
    // drawing its frame meanwhile (or is made meanwhile, at the program's
    // start). The store is opened on one worker and used on the main thread
    // only once it is handed over below; nothing on the worker touches it
    // afterwards.
    auto opening = std::make_shared<OpeningBeforeLaunch>();
    opening->folder = folder;
    QPointer<AppModel> model(this);
    QThreadPool::globalInstance()->start(
        [model, opening, folder, keyring = services_.keyring, computer = services_.computer,
         now = services_.clock->now(), holding = storeWriters_->holdOpening(),
         readEarly = std::move(readEarly)]() mutable {
            Opened outcome = std::exception_ptr();
            try {
                outcome = Store::open(folder, keyring, computer, now);
            } catch (...) {
                outcome = std::current_exception();
            }
            // Still held, so that closing waits for this read too.
            std::shared_ptr<EarlyReload> early;
            if (auto* store = std::get_if<StorePtr>(&outcome); store && readEarly) {
                early = readEarly(*store);
            }
            holding.reset();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [model, opening, outcome = std::move(outcome), early = std::move(early)]() mutable {
                    if (!model) {
                        return;
                    }
                    if (opening->wanted) {
                        model->attachOpened(opening->folder, std::move(outcome), std::move(early));
                    } else if (model->openingBeforeLaunch_ == opening) {
                        opening->outcome = std::move(outcome);
                        opening->early = std::move(early);
                    }
                    // Otherwise another store was attached before the launch
                    // step took this one: it closes here, unused.
                },
                Qt::QueuedConnection);
        });
    return opening;
}

void AppModel::openLockedInBackground(const std::filesystem::path& folder) {
    openingInBackground_ = true;
    auto opening = std::exchange(openingBeforeLaunch_, nullptr);
    if (!opening || opening->folder != folder) {
        opening = openInBackgroundNow(folder);
    }
    if (!opening->outcome) {
        opening->wanted = true;
        return;
    }
    // Opened already: attached on a turn of its own, as a store arriving
    // from the worker would be.
    QMetaObject::invokeMethod(
        this,
        [this, opening] {
            attachOpened(opening->folder, std::move(*opening->outcome), std::move(opening->early));
        },
        Qt::QueuedConnection);
}

void AppModel::attachOpened(const std::filesystem::path& folder, Opened outcome,
                            std::shared_ptr<EarlyReload> early) {
    if (store_) {
        // The person opened another store meanwhile (the sample, say): that
        // one stays, and this folder is let go.
        AppModelAttaching::releaseUnattachedLock(*this, folder);
    } else if (StorePtr opened = openedOrTold(folder, [&outcome]() -> StorePtr {
                   if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                       std::rethrow_exception(*failure);
                   }
                   return std::get<StorePtr>(std::move(outcome));
               })) {
        // As `attach` would: a store whose lock could not be taken asks
        // again.
        const bool holding = heldLock && heldLockFolder_ && *heldLockFolder_ == folder;
        if (holding && !rz::bundleCopy(*opened)) {
            earlyReload_ = std::move(early);
            QPointer<AppModel> model(this);
            attachInTurns(opened, folder, [model] {
                if (model) {
                    model->endLaunchOpening();
                }
            });
            return;
        }
        attach(std::move(opened), folder);
    }
    endLaunchOpening();
}

void AppModel::endLaunchOpening() {
    openingInBackground_ = false;
    if (std::exchange(launchOpening_, false)) {
        launchOpened();
    }
    tellLaunched();
}

void AppModel::attachInTurns(const StorePtr& store, const std::filesystem::path& folder,
                             std::function<void()> then) {
    if (!attachFirst(store, folder)) {
        then();
        return;
    }
    // The first steps drew the section's screen; each later part waits for
    // a turn of the event loop of its own, and runs only while this store is
    // the open one. A timer, not a queued call: the events queued meanwhile
    // (the window's input among them) and the timers due are let in first.
    const auto nextTurn = [this, store, then](std::function<void()> part) {
        QTimer::singleShot(1, this, [this, store, then, part = std::move(part)] {
            if (store_ != store) {
                then();
                return;
            }
            part();
        });
    };
    nextTurn([this, store, folder, then, nextTurn] {
        attachBeforeIncome(store, folder);
        services_.routines->refreshIncomeInBackground(*this, [this, store, then, nextTurn] {
            if (store_ != store) {
                then();
                return;
            }
            attachAfterIncome(store);
            reloadInBackground([this, store, then, nextTurn] {
                if (store_ != store) {
                    then();
                    return;
                }
                attachAfterReload(store);
                // The selected document's detail is drawn on a turn of its own.
                nextTurn([this, then] {
                    AppModelAttaching::selectAfterAttach(*this, true);
                    intake().takeInHandedBefore();
                    then();
                });
            });
        });
    });
}

} // namespace rz
