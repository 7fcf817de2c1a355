#include "Shell/StartIncubation.h"

#include "Shell/AppEntry.h"

#include <QQmlEngine>

namespace rz {

namespace {

// While the first start lasts: long enough that what the window makes is
// made in a few slices, short enough that the window answers between them.
constexpr int startSlice = 25;
// Afterwards, as a window's own builder at 60 frames a second: two thirds
// of a frame built, then a third left to the frame.
constexpr int slice = 10;
constexpr int gap = 5;

} // namespace

void StartIncubation::install(QQmlEngine& engine, AppEntry& entry) {
    engine.setIncubationController(new StartIncubation(engine, entry));
}

StartIncubation::StartIncubation(QQmlEngine& engine, AppEntry& entry)
    : QObject(&engine), entry_(&entry) {
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &StartIncubation::incubateSlice);
}

void StartIncubation::incubatingObjectCountChanged(int count) {
    if (count > 0 && !next_.isActive()) {
        next_.start(0);
    }
}

void StartIncubation::incubateSlice() {
    const bool starting = entry_ && entry_->firstStart();
    incubateFor(starting ? startSlice : slice);
    if (incubatingObjectCount() > 0) {
        // At the start the next slice follows on the loop's next turn: the
        // events and frames due meanwhile go first.
        next_.start(starting ? 0 : gap);
    }
}

} // namespace rz
