#pragma once

#include <QObject>
#include <functional>

namespace rz {

class AppModel;

// While one lives over a model, what follows the model's signals is not
// brought up to date at every signal: each update asked for waits, once,
// until the last hold over that model ends, and then runs from the state the
// whole step left. An approval or a reload sends the model's signals by the
// dozen, and the screens need only where they end. Main thread only.
class HeldUpdates {
public:
    explicit HeldUpdates(const AppModel& model);
    ~HeldUpdates();
    HeldUpdates(const HeldUpdates&) = delete;
    HeldUpdates& operator=(const HeldUpdates&) = delete;

    // Runs `update` now, or while updates over `model` are held, once when
    // the last hold ends: asked again meanwhile with the same `receiver` and
    // `kind`, it still runs once, in the place it was first asked. Nothing
    // runs for a receiver gone by then.
    static void updateOrHold(const AppModel& model, QObject* receiver, const void* kind,
                             std::function<void()> update);

private:
    const AppModel& model_;
};

} // namespace rz
