#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

namespace rz {

// Keeps several scroll views at the same relative height: whenever one of
// the attached views moves, every other one scrolls to the same fraction of
// its own scrollable height (a view that cannot scroll counts as the top),
// without the moves echoing back. Views are held weakly: one that goes away
// simply drops out. A view is anything with the Flickable properties
// "contentY", "originY", "contentHeight" and "height" and the signal
// "contentYChanged()". QML: `ScrollSync { id: sync }`, `sync.attach(view)`.
class ScrollSync : public QObject {
    Q_OBJECT

public:
    explicit ScrollSync(QObject* parent = nullptr);
    ~ScrollSync() override;

    // Attaches a view once; attaching it again changes nothing.
    Q_INVOKABLE void attach(QObject* view);
    // Lets a view go (a preview that shows another file).
    Q_INVOKABLE void detach(QObject* view);
    // How many attached views are still there.
    Q_INVOKABLE int count() const;

    // The part of its scrollable height a view shows above its top edge,
    // from 0 (the top) to 1 (the bottom); 0 when it cannot scroll.
    static double fraction(const QObject& view);
    // Scrolls a view to that fraction of its own scrollable height.
    static void scrollTo(QObject& view, double fraction);

private Q_SLOTS:
    void viewMoved();

private:
    void moved(QObject* view);

    std::vector<QPointer<QObject>> views_;
    bool moving_ = false;
};

} // namespace rz
