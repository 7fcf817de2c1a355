#pragma once

#include "records/SourceRecord.h"
#include "sources/MailboxSource.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace rz {

// One mailbox watched for new mail on a thread of its own, from construction
// until `stop` or destruction: MailboxSource::watch on the folder, with its
// refresh. The application keeps one per enabled mailbox on "INBOX" and drops
// it when the mailbox is removed, disabled or syncing is paused.
class MailboxWatch {
public:
    // `onNewMail` runs on the watch's thread; the next IDLE waits for it.
    MailboxWatch(MailboxSource source, SourceRecord mailbox, std::function<void()> onNewMail,
                 std::string folder = std::string(MailboxSource::inboxName),
                 std::chrono::nanoseconds refresh = MailboxSource::watchRefresh);
    MailboxWatch(const MailboxWatch&) = delete;
    MailboxWatch& operator=(const MailboxWatch&) = delete;
    // Stops the watch and waits for it to end (a running IDLE is ended and the
    // connection logged out first).
    ~MailboxWatch();

    const std::string& sourceID() const { return sourceID_; }
    // Asks the watch to end; returns at once.
    void stop() { thread_.request_stop(); }
    // Whether the watch has ended, on its own or after `stop`.
    bool ended() const { return *ended_; }

private:
    std::string sourceID_;
    std::shared_ptr<std::atomic<bool>> ended_;
    std::jthread thread_;
};

} // namespace rz
