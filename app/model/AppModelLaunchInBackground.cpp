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
#include <utility>
#include <variant>

namespace rz {

void AppModel::openInBackground(const std::filesystem::path& folder) {
    takeLock(folder, [this, folder] { openLockedInBackground(folder); });
}

void AppModel::openLockedInBackground(const std::filesystem::path& folder) {
    // Opening reads the key, the manifest and the database's first pages,
    // and a large or encrypted store takes its time: the window keeps
    // drawing its frame meanwhile. The store is opened on one worker and
    // used on the main thread only once it is handed over below; nothing on
    // the worker touches it afterwards.
    openingInBackground_ = true;
    QPointer<AppModel> model(this);
    QThreadPool::globalInstance()->start([model, folder, keyring = services_.keyring,
                                          computer = services_.computer,
                                          now = services_.clock->now(),
                                          opening = storeWriters_->holdOpening()]() mutable {
        std::variant<StorePtr, std::exception_ptr> outcome = std::exception_ptr();
        try {
            outcome = Store::open(folder, keyring, computer, now);
        } catch (...) {
            outcome = std::current_exception();
        }
        opening.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, folder, outcome = std::move(outcome)]() mutable {
                if (!model) {
                    return;
                }
                if (model->store_) {
                    // The person opened another store meanwhile (the sample,
                    // say): that one stays, and this folder is let go.
                    AppModelAttaching::releaseUnattachedLock(*model, folder);
                } else if (StorePtr opened = model->openedOrTold(folder, [&outcome]() -> StorePtr {
                               if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                                   std::rethrow_exception(*failure);
                               }
                               return std::get<StorePtr>(std::move(outcome));
                           })) {
                    // As `attach` would: a store whose lock could not be
                    // taken asks again.
                    const bool holding = model->heldLock && model->heldLockFolder_ &&
                                         *model->heldLockFolder_ == folder;
                    if (holding && !rz::bundleCopy(*opened)) {
                        model->attachInTurns(opened, folder, [model] {
                            if (model) {
                                model->endLaunchOpening();
                            }
                        });
                        return;
                    }
                    model->attach(std::move(opened), folder);
                }
                model->endLaunchOpening();
            },
            Qt::QueuedConnection);
    });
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
