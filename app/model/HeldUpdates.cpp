/*
 * Keeps a nesting count and a queue of postponed updates for each model in one static map. The
 * constructor raises the count, updateOrHold queues while the model has an entry and runs at once
 * otherwise, and the last destructor removes the entry and runs the queue in order.
 */
#include "model/HeldUpdates.h"

#include <QPointer>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace rz {

namespace {

struct HeldUpdate {
    QPointer<QObject> receiver;
    const void* kind = nullptr;
    std::function<void()> update;
};

struct Held {
    int depth = 0;
    std::vector<HeldUpdate> waiting;
};

// Per model: tests hold several at once.
std::map<const AppModel*, Held>& heldUpdates() {
    static std::map<const AppModel*, Held> held;
    return held;
}

} // namespace

HeldUpdates::HeldUpdates(const AppModel& model) : model_(model) {
    ++heldUpdates()[&model_].depth;
}

HeldUpdates::~HeldUpdates() {
    auto& all = heldUpdates();
    const auto found = all.find(&model_);
    if (found == all.end() || --found->second.depth > 0) {
        return;
    }
    // Taken out before the loop, because an update may itself open a hold or ask for updates,
    // which changes the map.
    std::vector<HeldUpdate> waiting = std::move(found->second.waiting);
    all.erase(found);
    // Not held any more: what these updates set off runs at once.
    for (HeldUpdate& held : waiting) {
        if (held.receiver) {
            held.update();
        }
    }
}

void HeldUpdates::updateOrHold(const AppModel& model, QObject* receiver, const void* kind,
                               std::function<void()> update) {
    auto& all = heldUpdates();
    const auto found = all.find(&model);
    if (found == all.end()) {
        update();
        return;
    }
    auto& waiting = found->second.waiting;
    const bool asked = std::any_of(waiting.begin(), waiting.end(), [&](const HeldUpdate& held) {
        return held.receiver == receiver && held.kind == kind;
    });
    // The first closure is kept and later ones are dropped, so an update must read its state when
    // it runs.
    if (!asked) {
        waiting.push_back({receiver, kind, std::move(update)});
    }
}

} // namespace rz
