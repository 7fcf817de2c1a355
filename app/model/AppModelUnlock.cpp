#include "core/Log.h"
#include "core/LogField.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "store/Store.h"
#include "store/crypto/RecoveryKey.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <variant>

namespace rz {

namespace {

// Overwrites the typed words before the string lets go of them.
void wipeWords(std::string& words) {
    volatile char* bytes = words.data();
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[i] = 0;
    }
    words.clear();
}

} // namespace

void AppModel::unlock(const QString& folder, const QString& words, const Profile& profile,
                      std::function<void(std::optional<Worded>)> done) {
    // Reading the words is quick and changes nothing: a mistyped word is
    // told at once, without a trip to the worker pool.
    std::optional<RecoveryKey> recovery;
    try {
        std::string typed = words.toStdString();
        try {
            recovery.emplace(RecoveryKey::fromTyped(typed));
        } catch (...) {
            wipeWords(typed);
            throw;
        }
        wipeWords(typed);
    } catch (const std::exception&) {
        done(errorWorded(std::current_exception()));
        return;
    }

    const std::filesystem::path path(folder.toStdString());
    const StoreKeyring keyring = services_.keyring;
    const ThisComputer computer = services_.computer;
    const Instant now = services_.clock->now();
    QPointer<AppModel> model(this);
    // Once the store key is sealed for this computer the manifest says so:
    // from then on the store opens here without the words, whatever follows.
    QThreadPool::globalInstance()->start([model, folder, path, keyring, computer, now, profile,
                                          recovery = std::move(*recovery), done = std::move(done),
                                          opening = storeWriters_->holdOpening()]() mutable {
        std::variant<StorePtr, std::exception_ptr> outcome = std::exception_ptr();
        try {
            outcome = Store::unlock(path, recovery, keyring, computer, now);
        } catch (...) {
            outcome = std::current_exception();
        }
        opening.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, folder, path, profile, outcome = std::move(outcome),
             done = std::move(done)]() mutable {
                if (!model) {
                    return;
                }
                StorePtr store;
                try {
                    if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                        std::rethrow_exception(*failure);
                    }
                    store = std::get<StorePtr>(outcome);
                    store->setProfile(profile);
                } catch (const std::exception&) {
                    done(errorWorded(std::current_exception()));
                    return;
                }
                if (model->launch() != Launch::locked(folder)) {
                    // The window kept answering while the words were read,
                    // and the person went elsewhere (a new business, the
                    // sample, another store): that stays on screen. The
                    // key stays kept, so this folder opens without the
                    // words next time.
                    done(std::nullopt);
                    return;
                }
                if (const auto& refused = store->keyringFailure()) {
                    // The store is open, but only for this session: say so
                    // rather than keep the person out of their books.
                    Log::note("Unlocked store's key not kept", LogField::error(*refused));
                    model->setErrorMessage(errorText(*refused));
                }
                model->attach(std::move(store), path);
                done(std::nullopt);
            },
            Qt::QueuedConnection);
    });
}

} // namespace rz
