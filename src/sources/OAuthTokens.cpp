/*
 * Serves tokens from two maps under one mutex, one of cached grants and one of running refreshes,
 * and releases that mutex before any wait. The caller that starts a refresh also settles it,
 * removing the running entry and updating the cache; callers that join later just read the shared
 * future.
 */
#include "sources/OAuthTokens.h"

#include <memory>
#include <thread>

namespace rz {

OAuthTokens& OAuthTokens::shared() {
    static OAuthTokens tokens;
    return tokens;
}

std::string OAuthTokens::token(const std::string& account, Instant now, bool force,
                               const Refresh& refresh) {
    std::unique_lock guard(lock_);
    if (!force) {
        if (auto cached = grants_.find(account);
            cached != grants_.end() && cached->second.isFresh(now, freshnessMargin)) {
            return cached->second.accessToken;
        }
    }
    if (auto running = refreshing_.find(account); running != refreshing_.end()) {
        std::shared_future<OAuthGrant> result = running->second.result;
        // Waiting with the lock held would stall every other account and keep `forget` from
        // requesting a stop.
        guard.unlock();
        return result.get().accessToken;
    }

    // Shared with the thread, which may still be inside `set_value` when this caller already has
    // its result and returns.
    auto promise = std::make_shared<std::promise<OAuthGrant>>();
    Running running{promise->get_future().share(), std::stop_source(), ++started_};
    // Copied out before the entry moves into the map: once the lock is released, `forget` may
    // erase it.
    const std::uint64_t number = running.number;
    const std::shared_future<OAuthGrant> result = running.result;
    const std::stop_token stop = running.stop.get_token();
    refreshing_.emplace(account, std::move(running));
    guard.unlock();

    try {
        // Its own thread, so that a slow provider holds up nobody but the
        // callers of this account.
        std::thread([promise, refresh, stop] {
            try {
                promise->set_value(refresh(stop));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        }).detach();
    } catch (...) {
        // Reached when the thread could not be started; without this, everyone waiting on the
        // future would hang.
        promise->set_exception(std::current_exception());
    }

    // Settles the refresh this caller started, unless `forget` took the
    // account away meanwhile (a newer refresh may hold the entry by now).
    const auto settle = [&](const OAuthGrant* grant) {
        std::lock_guard settled(lock_);
        auto entry = refreshing_.find(account);
        if (entry == refreshing_.end() || entry->second.number != number) {
            return;
        }
        refreshing_.erase(entry);
        if (grant != nullptr) {
            grants_.insert_or_assign(account, *grant);
        } else {
            grants_.erase(account);
        }
    };
    OAuthGrant grant;
    try {
        grant = result.get();
    } catch (...) {
        settle(nullptr);
        throw;
    }
    settle(&grant);
    return grant.accessToken;
}

void OAuthTokens::remember(const OAuthGrant& grant, const std::string& account) {
    std::lock_guard guard(lock_);
    grants_.insert_or_assign(account, grant);
}

void OAuthTokens::forget(const std::string& account) {
    std::lock_guard guard(lock_);
    grants_.erase(account);
    if (auto running = refreshing_.find(account); running != refreshing_.end()) {
        // The stop goes out before the entry is erased. The thread's token keeps the stop state
        // alive, and `settle` finds no entry with its number.
        running->second.stop.request_stop();
        refreshing_.erase(running);
    }
}

} // namespace rz
