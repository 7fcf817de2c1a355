#include "Documents/ScrollSync.h"

#include <QVariant>
#include <algorithm>

namespace rz {

ScrollSync::ScrollSync(QObject* parent) : QObject(parent) {}

ScrollSync::~ScrollSync() = default;

void ScrollSync::attach(QObject* view) {
    if (!view) {
        return;
    }
    std::erase_if(views_, [](const QPointer<QObject>& held) { return held.isNull(); });
    if (std::find(views_.begin(), views_.end(), view) != views_.end()) {
        return;
    }
    views_.emplace_back(view);
    connect(view, SIGNAL(contentYChanged()), this, SLOT(viewMoved()));
}

void ScrollSync::detach(QObject* view) {
    if (!view || std::find(views_.begin(), views_.end(), view) == views_.end()) {
        return;
    }
    std::erase(views_, view);
    disconnect(view, nullptr, this, nullptr);
}

int ScrollSync::count() const {
    return static_cast<int>(std::count_if(views_.begin(), views_.end(),
                                          [](const QPointer<QObject>& held) { return !held.isNull(); }));
}

namespace {

double number(const QObject& view, const char* name) {
    return view.property(name).toDouble();
}

double scrollable(const QObject& view) {
    return std::max(0.0, number(view, "contentHeight") - number(view, "height"));
}

} // namespace

double ScrollSync::fraction(const QObject& view) {
    const double range = scrollable(view);
    if (range <= 0) {
        return 0;
    }
    const double offset = number(view, "contentY") - number(view, "originY");
    return std::clamp(offset / range, 0.0, 1.0);
}

void ScrollSync::scrollTo(QObject& view, double fraction) {
    view.setProperty("contentY", number(view, "originY") + fraction * scrollable(view));
}

void ScrollSync::viewMoved() {
    moved(sender());
}

void ScrollSync::moved(QObject* view) {
    if (moving_ || !view) {
        return;
    }
    moving_ = true;
    const double at = fraction(*view);
    // A copy: a view may go away while the others scroll.
    const std::vector<QPointer<QObject>> views = views_;
    for (const QPointer<QObject>& other : views) {
        if (other && other != view) {
            scrollTo(*other, at);
        }
    }
    moving_ = false;
}

} // namespace rz
