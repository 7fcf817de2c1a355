#pragma once

#include <QPointer>
#include <QTimer>

namespace rz {

// Stops a timer and lets it go once its signal has returned.
void retireTimer(QPointer<QTimer>& timer);

} // namespace rz
