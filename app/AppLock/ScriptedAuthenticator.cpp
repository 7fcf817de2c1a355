/*
 * Answers from a preset outcome or by comparing the typed password with the stored one; the mutex
 * guards the outcome and the call count across threads.
 */
#include "AppLock/Authenticator.h"

#include <string.h>

namespace rz {

void ScriptedAuthenticator::answerWith(AuthenticationOutcome outcome) {
    std::lock_guard guard(mutex_);
    outcome_ = std::move(outcome);
}

int ScriptedAuthenticator::calls() const {
    std::lock_guard guard(mutex_);
    return calls_;
}

AuthenticationOutcome
ScriptedAuthenticator::authenticate(AuthenticationConversation& conversation) {
    {
        std::lock_guard guard(mutex_);
        ++calls_;
        if (outcome_)
            return *outcome_;
    }
    // The lock is already released here, since the answer may wait for the user and calls() must
    // not wait with it.
    auto secret = conversation.askSecret("Password: ");
    if (!secret)
        return {AuthenticationOutcome::Kind::cancelled, {}};
    const bool right = *secret == password_;
    explicit_bzero(secret->data(), secret->size());
    return {right ? AuthenticationOutcome::Kind::success : AuthenticationOutcome::Kind::rejected,
            {}};
}

} // namespace rz
