#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace rz {

// What the authentication stack says and asks while it proves who the user
// is. Called on the thread the authentication runs on; an answer may wait for
// the user.
class AuthenticationConversation {
public:
    virtual ~AuthenticationConversation() = default;
    // The user's password for `prompt` (the stack's own words); absent when
    // the user gave up. The caller wipes the answer once it has used it.
    virtual std::optional<std::string> askSecret(const std::string& prompt) = 0;
    // A line to show while the stack works, such as a request to touch the
    // fingerprint reader, or why an attempt failed.
    virtual void tell(const std::string& message) = 0;
};

// How one authentication ended.
struct AuthenticationOutcome {
    enum class Kind {
        // The user proved who they are.
        success,
        // The password or fingerprint was not accepted.
        rejected,
        // The user, or the program, gave up the prompt.
        cancelled,
        // This computer cannot ask for a password or fingerprint at all.
        unavailable,
        // The check itself went wrong; `detail` says how.
        failed,
    };

    Kind kind = Kind::failed;
    std::string detail;

    bool succeeded() const { return kind == Kind::success; }
};

// Proves that the person at the computer is its user. Blocks the calling
// thread until the stack answers: never call it on the main thread.
class Authenticator {
public:
    virtual ~Authenticator() = default;
    virtual AuthenticationOutcome authenticate(AuthenticationConversation& conversation) = 0;
};

// The system's PAM stack, authenticating the user this program runs as (their
// own password, or a fingerprint where the stack offers one). Only
// authentication runs: no account, session or credential step, since the
// user is already logged in. The stack's delay after a failure is kept.
class PamAuthenticator final : public Authenticator {
public:
    // "login" is on every Debian system and stacks common-auth, which is
    // where a fingerprint module is configured. `user` empty means the
    // current user.
    explicit PamAuthenticator(std::string service = "login", std::string user = {});

    AuthenticationOutcome authenticate(AuthenticationConversation& conversation) override;

    // The login name of the user this process runs as; empty when unknown.
    static std::string currentUser();

private:
    std::string service_;
    std::string user_;
};

// A stand-in for tests: asks for a password and accepts only `password`, or
// answers `outcome` without asking when that is set. Counts its calls.
class ScriptedAuthenticator final : public Authenticator {
public:
    explicit ScriptedAuthenticator(std::string password) : password_(std::move(password)) {}

    // Every later call answers this without asking.
    void answerWith(AuthenticationOutcome outcome);
    int calls() const;

    AuthenticationOutcome authenticate(AuthenticationConversation& conversation) override;

private:
    std::string password_;
    mutable std::mutex mutex_;
    std::optional<AuthenticationOutcome> outcome_;
    int calls_ = 0;
};

} // namespace rz
