#pragma once

#include "core/NetworkGate.h"
#include "ledger/LedgerBooks.h"
#include "mail/PasswordStore.h"
#include "mail/ScriptedTransport.h"
#include "sources/ContinuousClock.h"
#include "sources/MailboxSource.h"
#include "sources/OAuthTokens.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Mailboxes over a real store in a temporary folder with one business,
// secrets in memory, and IMAP servers scripted in memory: each connection
// gets a server of its own, scripted by `script`.
namespace rz::mailbox_fixture {

using scripted_transport::Server;
using scripted_transport::Transport;
using namespace std::chrono_literals;

inline Instant now(std::int64_t seconds = 0) {
    return ledger_books::now(seconds);
}

// A continuous clock whose waits pass at once, each recorded; `hold` makes a
// wait last until it is stopped, and `onWait` runs for each wait before it
// passes (a test stops its watch from there).
class FakeClock : public ContinuousClock {
public:
    void wait(std::chrono::nanoseconds duration, std::stop_token stop) override {
        std::function<bool(std::chrono::nanoseconds)> holding;
        std::function<void(std::chrono::nanoseconds)> told;
        {
            const std::lock_guard guard(lock_);
            waits_.push_back(duration);
            holding = hold;
            told = onWait;
        }
        if (told) {
            told(duration);
        }
        if (holding && holding(duration)) {
            std::mutex held;
            std::condition_variable_any stopped;
            std::unique_lock guard(held);
            stopped.wait(guard, stop, [] { return false; });
        }
    }

    std::vector<std::chrono::nanoseconds> waits() const {
        const std::lock_guard guard(lock_);
        return waits_;
    }
    // Set before the clock is used.
    std::function<bool(std::chrono::nanoseconds)> hold;
    std::function<void(std::chrono::nanoseconds)> onWait;

private:
    mutable std::mutex lock_;
    std::vector<std::chrono::nanoseconds> waits_;
};

// A server that accepts the sign-in and answers every read a mailbox needs.
inline void acceptingServer(Server& server) {
    server.on("CAPABILITY", "* CAPABILITY IMAP4rev1 IDLE\r\n{tag} OK done\r\n");
    server.on("LOGIN", "{tag} OK signed in\r\n");
    server.on("AUTHENTICATE", "{tag} OK signed in\r\n");
    server.on("LIST", "* LIST (\\HasNoChildren) \"/\" INBOX\r\n"
                      "* LIST (\\Sent) \"/\" \"Sent Items\"\r\n"
                      "* LIST (\\Junk) \"/\" Spam\r\n"
                      "* LIST () \"/\" Receipts\r\n"
                      "{tag} OK done\r\n");
    server.on("EXAMINE", "* 3 EXISTS\r\n* OK [UIDVALIDITY 7] ok\r\n* OK [UIDNEXT 4] ok\r\n"
                         "{tag} OK [READ-ONLY] done\r\n");
    server.on("UID SEARCH", "* SEARCH 2 3\r\n{tag} OK done\r\n");
    server.on("IDLE", "+ idling\r\n");
    server.on("DONE", "{tag} OK IDLE terminated\r\n");
    server.on("LOGOUT", "* BYE bye\r\n{tag} OK done\r\n");
}

// Secrets in memory that also tell which keys they hold, and can run a check
// before each save.
class RecordingPasswords : public PasswordStore {
public:
    std::optional<std::string> password(std::string_view key) override {
        return inner_.password(key);
    }
    void save(std::string_view secret, std::string_view key) override {
        if (beforeSave) {
            beforeSave();
        }
        inner_.save(secret, key);
        const std::lock_guard guard(lock_);
        ++saves_;
        held_.insert(std::string(key));
    }
    void remove(std::string_view key) override {
        inner_.remove(key);
        const std::lock_guard guard(lock_);
        held_.erase(std::string(key));
    }

    std::set<std::string> held() const {
        const std::lock_guard guard(lock_);
        return held_;
    }
    int saves() const {
        const std::lock_guard guard(lock_);
        return saves_;
    }
    std::function<void()> beforeSave;

private:
    MemoryPasswords inner_;
    mutable std::mutex lock_;
    std::set<std::string> held_;
    int saves_ = 0;
};

class Mailboxes {
public:
    Mailboxes()
        : books_(Currency::eur(), 1,
                 Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                             now())) {}

    // A mailbox service over the store; `oauth` empty gives the default clients.
    MailboxSource source(MailboxSource::OAuthFactory oauth = {}) {
        return MailboxSource(
            books_.store(), Pipeline(books_.store()), passwords, nullptr, std::move(oauth), tokens,
            gate,
            [this](const ServerAddress& address, const NetworkPermit&) {
                auto server = std::make_shared<Server>(greeting);
                script(*server);
                const std::lock_guard guard(lock_);
                servers_.push_back(server);
                addresses_.push_back(address);
                if (refusing && refusing(servers_.size())) {
                    throw IMAPError::connection("refused by the test");
                }
                return std::unique_ptr<IMAPTransport>(std::make_unique<Transport>(server));
            },
            [] { return now(); }, clock);
    }

    std::vector<std::shared_ptr<Server>> servers() const {
        const std::lock_guard guard(lock_);
        return servers_;
    }
    std::vector<ServerAddress> addresses() const {
        const std::lock_guard guard(lock_);
        return addresses_;
    }
    // The first word of each command written on one connection.
    std::vector<std::string> verbs(std::size_t connection) const {
        std::vector<std::string> words;
        for (const auto& command : commands(connection)) {
            words.push_back(command.substr(0, command.find(' ')));
        }
        return words;
    }
    // The commands written on one connection, without tags and line ends.
    std::vector<std::string> commands(std::size_t connection) const {
        std::vector<std::string> texts;
        for (const auto& line : servers().at(connection)->written()) {
            std::string text = line.substr(0, line.size() - 2);
            const auto blank = text.find(' ');
            texts.push_back(blank == std::string::npos ? text : text.substr(blank + 1));
        }
        return texts;
    }

    ledger_books::Books& books() { return books_; }
    Store& store() { return books_.store(); }

    std::shared_ptr<RecordingPasswords> passwords = std::make_shared<RecordingPasswords>();
    std::shared_ptr<OAuthTokens> tokens = std::make_shared<OAuthTokens>();
    std::shared_ptr<NetworkGate> gate = std::make_shared<NetworkGate>();
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::string greeting = "* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n";
    std::function<void(Server&)> script = acceptingServer;
    // Whether the connection with this number (from 1) fails when it is made.
    std::function<bool(std::size_t)> refusing;

private:
    testing::TemporaryFolder folder_;
    ledger_books::Books books_;
    mutable std::mutex lock_;
    std::vector<std::shared_ptr<Server>> servers_;
    std::vector<ServerAddress> addresses_;
};

inline bool hasCommand(const std::vector<std::string>& commands, std::string_view start) {
    for (const auto& command : commands) {
        if (command.starts_with(start)) {
            return true;
        }
    }
    return false;
}

} // namespace rz::mailbox_fixture
