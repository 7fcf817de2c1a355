#include "model/Timers.h"

namespace rz {

void retireTimer(QPointer<QTimer>& timer) {
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

} // namespace rz
