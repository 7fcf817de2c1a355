#pragma once

#include "core/Instant.h"
#include "mail/OAuthGrant.h"

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>

namespace rz {

// The process's OAuth access tokens of mailboxes, by account (the mailbox's
// account key, which also names its refresh token in the password store).
// It hands out a cached token while more than 600 seconds of its life remain
// and otherwise runs the refresh the caller supplies, at most one per account
// at a time: whoever asks for that account meanwhile waits for the running
// refresh instead of starting another. It knows nothing of the keyring, the
// provider or the network, keeps everything in memory only, and never logs,
// wraps or retries. Any thread may call it.
class OAuthTokens {
public:
    // Yields a new grant or throws. It runs on a thread of its own; `stop`
    // is requested when the account is forgotten meanwhile, and the refresh
    // may then end early with an error of its choice.
    using Refresh = std::function<OAuthGrant(std::stop_token stop)>;

    // Seconds a cached token must still have left at `now` to be handed out.
    static constexpr double freshnessMargin = 600;

    // The process-wide cache, empty on first use, shared by every mailbox.
    static OAuthTokens& shared();

    OAuthTokens() = default;
    OAuthTokens(const OAuthTokens&) = delete;
    OAuthTokens& operator=(const OAuthTokens&) = delete;
    // Refreshes still running finish on their own threads; their results are
    // dropped. Nobody may be waiting in `token` any more.
    ~OAuthTokens() = default;

    // The account's access token. Unless `force` is set, a cached grant that
    // is fresh at `now` answers at once. Otherwise a running refresh of the
    // account is awaited (also when `force` is set), or `refresh` is started
    // and awaited: its grant is cached; its failure drops the cached grant
    // and is thrown to this caller and every other one waiting on it, as it
    // came. Blocks while a refresh runs.
    std::string token(const std::string& account, Instant now, bool force, const Refresh& refresh);

    // Caches `grant` as the account's, replacing any earlier one (a fresh
    // sign-in, so that the next connection needs no refresh).
    void remember(const OAuthGrant& grant, const std::string& account);

    // Drops the account's cached grant and asks its running refresh, if any,
    // to stop. Callers already waiting for that refresh get its outcome; its
    // grant is not cached, and a refresh of the account started after this
    // call is left alone when the old one ends.
    void forget(const std::string& account);

private:
    struct Running {
        std::shared_future<OAuthGrant> result;
        std::stop_source stop;
        std::uint64_t number = 0; // tells a refresh from a later one of the same account
    };

    std::mutex lock_;
    std::map<std::string, OAuthGrant> grants_;
    std::map<std::string, Running> refreshing_;
    std::uint64_t started_ = 0;
};

} // namespace rz
