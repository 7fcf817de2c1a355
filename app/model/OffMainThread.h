#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <cstdint>
#include <utility>

namespace rz {

// Runs `work` on the worker pool and hands its result to `done` on the main
// thread, unless `receiver` is gone by then. `work` must not touch the model.
template <class Work, class Done>
void readOffMainThread(QObject* receiver, Work work, Done done) {
    QPointer<QObject> target(receiver);
    QThreadPool::globalInstance()->start([target, work = std::move(work),
                                          done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done = std::move(done), result = std::move(result)]() mutable {
                if (target) {
                    done(std::move(result));
                }
            },
            Qt::QueuedConnection);
    });
}

// One kind of read on the worker pool of which only the latest counts: each
// read started, or a drop, leaves every read still running behind it.
class LatestRead {
public:
    std::uint64_t begin() { return ++serial_; }
    // What is shown meanwhile was settled otherwise: no read running lands.
    void drop() { ++serial_; }
    bool latest(std::uint64_t serial) const { return serial == serial_; }

private:
    std::uint64_t serial_ = 0;
};

// readOffMainThread for a read of `kind`, which belongs to `receiver`: `done`
// gets the result only while it is the latest read of its kind.
template <class Work, class Done>
void readLatestOffMainThread(QObject* receiver, LatestRead& kind, Work work, Done done) {
    const std::uint64_t serial = kind.begin();
    readOffMainThread(receiver, std::move(work),
                      [&kind, serial, done = std::move(done)](auto result) mutable {
                          if (kind.latest(serial)) {
                              done(std::move(result));
                          }
                      });
}

} // namespace rz
