/*
 * Ties a presenter to the model's signals and to the interface language. Both routes go through
 * `updateWithModel`, which lets the model hold the update back, and end in the virtual
 * `modelUpdated`. Replacing the model skips the hold and updates at once.
 */
#include "theme/ModelPresenter.h"

#include "model/AppModel.h"
#include "model/HeldUpdates.h"
#include "theme/LanguageStore.h"

namespace rz {

ModelPresenter::ModelPresenter(std::initializer_list<ModelSignal> follows, QObject* parent)
    : QObject(parent), follows_(follows) {
    // Every text a presenter tells is in the interface language and digits:
    // a change of either (the digits switch among them) is a change of what
    // it shows.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            [this] { updateWithModel(); });
}

QObject* ModelPresenter::model() const {
    return model_;
}

void ModelPresenter::setModel(QObject* object) {
    auto* model = qobject_cast<AppModel*>(object);
    if (model == model_) {
        return;
    }
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    // Reached even when the old model is already destroyed and `model_` has become null.
    for (const auto& connection : following_) {
        disconnect(connection);
    }
    following_.clear();
    model_ = model;
    if (model_) {
        for (const ModelSignal& signal : follows_) {
            following_.push_back(signal.connect(*model_, this, [this] { updateWithModel(); }));
        }
    }
    Q_EMIT modelChanged();
    modelUpdated();
}

void ModelPresenter::afterBurst(std::function<void()> refresh) {
    // While a run is pending later requests are dropped, so the first `refresh` given is the one
    // that runs.
    if (burstPending_) {
        return;
    }
    burstPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, refresh = std::move(refresh)] {
            // `burstAnswered` may have cleared the flag since this was queued.
            if (burstPending_) {
                burstPending_ = false;
                refresh();
            }
        },
        Qt::QueuedConnection);
}

void ModelPresenter::updateWithModel() {
    if (!model_) {
        modelUpdated();
        return;
    }
    // Only its address is passed on, the same at every call.
    static const char followed = 0;
    HeldUpdates::updateOrHold(*model_, this, &followed, [this] { modelUpdated(); });
}

void ModelPresenter::modelUpdated() {
    Q_EMIT changed();
}

} // namespace rz
