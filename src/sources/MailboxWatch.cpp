#include "sources/MailboxWatch.h"

#include "core/NetworkRefused.h"
#include "mail/PasswordStore.h"

#include <algorithm>
#include <atomic>

namespace rz {
namespace {

// How often a request to end an IDLE is repeated until the IDLE has ended:
// a request that arrives just before the IDLE command starts is not seen by
// it, so it is made again.
constexpr std::chrono::milliseconds idleEndRepeat{50};

// The client's own renewal is pushed out of the way: the watch renews on the
// continuous clock, which keeps counting while this computer sleeps.
IMAPClient::Timing watchTiming(IMAPClient::Timing timing) {
    timing.idleRenewal = std::chrono::hours(24 * 365);
    return timing;
}

} // namespace

MailboxSource::WatchAttempt MailboxSource::watchOnce(const SourceRecord& source,
                                                     const std::string& folder,
                                                     std::chrono::nanoseconds refresh,
                                                     const std::function<void()>& onNewMail,
                                                     std::stop_token stop) const {
    WatchAttempt attempt;
    if (stop.stop_requested() || !source.host || !source.username || !source.keychainRef) {
        return attempt;
    }
    try {
        // Only whether a secret is there matters here; its value is dropped.
        if (!passwords_->password(*source.keychainRef)) {
            return attempt;
        }
        const auto client = makeClient(address(source, *source.host), source.id, now_(),
                                       watchTiming(clientTiming_));
        client->connect();
        signIn(*client, source, now_());
        if (!client->supportsIdle()) {
            client->logout();
            return attempt;
        }
        client->examine(folder, false);
        attempt.established = true;
        while (!stop.stop_requested()) {
            std::atomic<bool> idleEnded = false;
            std::stop_source endIdle;
            // The IDLE ends when its time is up or the watch is stopped.
            std::jthread ender([&] {
                const std::stop_callback relay(stop, [&endIdle] { endIdle.request_stop(); });
                continuous_->wait(refresh, endIdle.get_token());
                while (!idleEnded) {
                    client->endIdle();
                    std::this_thread::sleep_for(idleEndRepeat);
                }
            });
            bool newMail = false;
            try {
                newMail = client->idle();
            } catch (...) {
                idleEnded = true;
                endIdle.request_stop();
                throw;
            }
            idleEnded = true;
            endIdle.request_stop();
            ender.join();
            if (newMail) {
                onNewMail();
            }
        }
        client->logout();
        attempt.goOn = true;
        return attempt;
    } catch (const NetworkRefused&) {
        // A paused mailbox or mail switched off: watching stops, no retry.
        attempt.goOn = false;
        return attempt;
    } catch (...) {
        attempt.goOn = !stop.stop_requested();
        return attempt;
    }
}

void MailboxSource::watch(const SourceRecord& source, const std::string& folder,
                          std::chrono::nanoseconds refresh, const std::function<void()>& onNewMail,
                          std::stop_token stop) const {
    std::chrono::nanoseconds delay = firstRetryDelay;
    for (;;) {
        const WatchAttempt attempt = watchOnce(source, folder, refresh, onNewMail, stop);
        if (!attempt.goOn || stop.stop_requested()) {
            return;
        }
        if (attempt.established) {
            delay = firstRetryDelay;
        }
        continuous_->wait(delay, stop);
        delay = std::min<std::chrono::nanoseconds>(delay * 2, longestRetryDelay);
    }
}

MailboxWatch::MailboxWatch(MailboxSource source, SourceRecord mailbox,
                           std::function<void()> onNewMail, std::string folder,
                           std::chrono::nanoseconds refresh)
    : sourceID_(mailbox.id), ended_(std::make_shared<std::atomic<bool>>(false)),
      thread_([source = std::move(source), mailbox = std::move(mailbox),
               onNewMail = std::move(onNewMail), folder = std::move(folder), refresh,
               ended = ended_](std::stop_token stop) {
          source.watch(mailbox, folder, refresh, onNewMail, stop);
          *ended = true;
      }) {}

MailboxWatch::~MailboxWatch() {
    thread_.request_stop();
}

} // namespace rz
