#include "model/NetworkPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace rz {

namespace {

// Enough for a sync per mailbox, a sign-in and a lookup at once; the
// threads only wait, and idle ones expire.
constexpr int networkThreads = 8;

} // namespace

QThreadPool& networkPool() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(networkThreads);
    }
    return *pool;
}

} // namespace rz
