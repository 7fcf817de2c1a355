#pragma once

#include "look/Skin.h"

#include <QObject>
#include <QString>

namespace rz {

// The look of every floating note over a window (the toast, the vendor
// offer, the progress line and the notes other screens float): text in the
// palette's `onInverse` on a plate of `inverse`, with these margins and
// corners. The colours come from the palette where the note is drawn.
struct ToastChrome {
    Q_GADGET
    Q_PROPERTY(qreal paddingH MEMBER paddingH CONSTANT)
    Q_PROPERTY(qreal paddingV MEMBER paddingV CONSTANT)
    Q_PROPERTY(qreal cornerRadius MEMBER cornerRadius CONSTANT)

public:
    // Left and right, and above and below the content.
    qreal paddingH = 16;
    qreal paddingV = 9;
    // Smooth corners: round in the glass skin, nearly square on paper.
    qreal cornerRadius = 20;

    bool operator==(const ToastChrome&) const = default;
};

// The chrome of a note: 16 × 9 points of margin, 12 × 6 when compact; corners
// of 20 points in the glass skin, 3 on paper.
ToastChrome toastChrome(bool compact, Skin skin);

// The chrome for QML (`ToastLooks.chrome(compact, Theme.skin)`), so that a
// change of skin redraws the notes that read it.
class ToastLooks : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // `skin` is "paper" or "glass"; anything else reads as glass.
    Q_INVOKABLE rz::ToastChrome chrome(bool compact, const QString& skin) const;
};

} // namespace rz
