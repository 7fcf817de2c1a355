#pragma once

#include "AppModelFixture.h"
#include "core/NetworkGate.h"
#include "intake/Pipeline.h"
#include "mail/IMAPError.h"
#include "mail/PasswordStore.h"
#include "sources/OAuthTokens.h"

#include <memory>

namespace rz::app_testing {

// The model's mailboxes for a test without a mail server: every connection
// is refused, as a server that cannot be reached refuses it.
inline auto unreachableMailboxes(std::shared_ptr<NetworkGate> gate) {
    return [gate](Store& store, std::shared_ptr<EmailRenderer>) {
        return MailboxSource(
            store, Pipeline(store), std::make_shared<MemoryPasswords>(), nullptr, {},
            std::make_shared<OAuthTokens>(), gate,
            [](const ServerAddress&, const NetworkPermit&) -> std::unique_ptr<IMAPTransport> {
                throw IMAPError::connection("no server in this test");
            },
            [] { return fixedNow(); });
    };
}

} // namespace rz::app_testing
