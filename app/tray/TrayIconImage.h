#pragma once

#include "tray/TrayPresenter.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace rz {

// The badge's colour behind the review count.
inline constexpr QRgb trayBadgeColor = qRgb(0xD9, 0x30, 0x25);

// The tray item's picture, `size` pixels square on a transparent ground: a
// tray in `ink` marked for the state, and `badge` (the review count) in a
// red disc over its top right corner when it is not empty.
QImage trayIconImage(TrayState state, const QString& badge, int size, QColor ink);

} // namespace rz
