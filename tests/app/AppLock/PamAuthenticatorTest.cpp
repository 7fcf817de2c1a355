#include "AppLock/Authenticator.h"

#include <future>
#include <gtest/gtest.h>

namespace rz {
namespace pam_authenticator_test {

// Answers every password prompt with `password`, or gives up when it has
// none.
class FixedAnswer final : public AuthenticationConversation {
public:
    explicit FixedAnswer(std::optional<std::string> password) : password_(std::move(password)) {}
    std::optional<std::string> askSecret(const std::string&) override { return password_; }
    void tell(const std::string&) override {}

private:
    std::optional<std::string> password_;
};

// The system's stack with a made-up password must never let anyone in, and
// a user who closes the prompt gets a cancellation, not a failure note. Each
// case waits out the stack's delay after a failure (a few seconds), so they
// run side by side.
TEST(PamAuthenticator, AWrongPasswordOrAnUnknownUserIsRejectedAndClosingThePromptCancels) {
    ASSERT_FALSE(PamAuthenticator::currentUser().empty());
    struct Case {
        const char* name;
        std::string user;
        std::optional<std::string> password;
        AuthenticationOutcome::Kind kind;
    };
    const Case cases[] = {
        {"this user, wrong password",
         {},
         "not the password 4f1c",
         AuthenticationOutcome::Kind::rejected},
        {"unknown user", "rz-nobody-by-this-name", "not the password 4f1c",
         AuthenticationOutcome::Kind::rejected},
        {"prompt closed", {}, std::nullopt, AuthenticationOutcome::Kind::cancelled},
    };
    std::vector<std::future<AuthenticationOutcome>> outcomes;
    for (const auto& c : cases)
        outcomes.push_back(std::async(std::launch::async, [&c] {
            FixedAnswer conversation(c.password);
            return PamAuthenticator("login", c.user).authenticate(conversation);
        }));
    for (std::size_t index = 0; index < outcomes.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        const auto outcome = outcomes[index].get();
        EXPECT_EQ(outcome.kind, cases[index].kind) << outcome.detail;
    }
}

} // namespace pam_authenticator_test
} // namespace rz
