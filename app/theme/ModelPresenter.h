#pragma once

#include "model/AppModel.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <vector>

namespace rz {

// A presenter that QML makes over the application model: it follows the
// model's signals its values depend on, and tells `changed` whenever one of
// them fires or the model itself is replaced.
class ModelPresenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)

public:
    using ModelSignal = void (AppModel::*)();

    ModelPresenter(std::initializer_list<ModelSignal> follows, QObject* parent);

    QObject* model() const { return model_; }
    void setModel(QObject* model);

Q_SIGNALS:
    void modelChanged();
    void changed();

protected:
    // Runs when a followed signal fires or the model is replaced; by default
    // tells `changed`.
    virtual void modelUpdated();
    // Runs `refresh` once on the next turn of the event loop, however often
    // it is asked for before then: a reload fires many signals, and what the
    // presenter reads (often the store) is read once for all of them. A
    // refresh made directly meanwhile calls `burstAnswered()`, which drops
    // the pending one.
    void afterBurst(std::function<void()> refresh);
    void burstAnswered() { burstPending_ = false; }

    QPointer<AppModel> model_;

private:
    std::vector<ModelSignal> follows_;
    bool burstPending_ = false;
};

} // namespace rz
