#pragma once

#include "model/ModelFacet.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

// A read-only property of a presenter told only when its value changed: QML
// evaluates again every binding on a property when its signal comes, and
// a reload sends the model's signals by the dozen. The value last told is
// kept in `name_`, so that QML's reads (one per element of a list) cost
// nothing; the presenter sets it through `tell`.
#define RZ_TOLD(Type, name)                                                                        \
    Q_PROPERTY(Type name READ name NOTIFY name##Changed)                                           \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return name##_;                                                                            \
    }                                                                                              \
    Q_SIGNAL void name##Changed();                                                                 \
                                                                                                   \
private:                                                                                           \
    Type name##_{};

namespace rz {

class AppModel;

// A presenter that QML makes over the application model: it follows the
// model's signals its values depend on, and tells `changed` whenever one of
// them fires, the model itself is replaced or the interface language or
// digits change.
class ModelPresenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)

public:
    ModelPresenter(std::initializer_list<ModelSignal> follows, QObject* parent);

    QObject* model() const;
    void setModel(QObject* model);

Q_SIGNALS:
    void modelChanged();
    void changed();

protected:
    // Runs when a followed signal fires or the model is replaced; by default
    // tells `changed`. While the model holds its updates (model/HeldUpdates.h)
    // a followed signal runs it once, when the hold ends.
    virtual void modelUpdated();
    // Runs `modelUpdated` as a followed signal does: now, or once when the
    // model's held updates are let go. For a change of what the presenter
    // shows that comes with the model's own changes (the document shown).
    void updateWithModel();
    // Runs `refresh` once on the next turn of the event loop, however often
    // it is asked for before then: a reload fires many signals, and what the
    // presenter reads (often the store) is read once for all of them. A
    // refresh made directly meanwhile calls `burstAnswered()`, which drops
    // the pending one.
    void afterBurst(std::function<void()> refresh);
    void burstAnswered() { burstPending_ = false; }
    // Keeps `now` as the value told and tells `signal` when it differs from
    // the last.
    template <class Value, class Presenter>
    void tell(Value& told, Value now, void (Presenter::*signal)()) {
        if (told == now) {
            return;
        }
        told = std::move(now);
        Q_EMIT(static_cast<Presenter*>(this)->*signal)();
    }

    QPointer<AppModel> model_;

private:
    std::vector<ModelSignal> follows_;
    std::vector<QMetaObject::Connection> following_;
    bool burstPending_ = false;
};

} // namespace rz
