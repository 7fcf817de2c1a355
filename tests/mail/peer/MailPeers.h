#pragma once

#include "PeerProcess.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rz::mail_peers {

// A test certificate authority and a server certificate it issued for the
// name "imap.test" (and nothing else), made with the openssl command.
class TestAuthority {
public:
    static constexpr const char* serverName = "imap.test";

    TestAuthority();
    const std::string& anchorPem() const { return anchorPem_; }
    std::string certificate() const { return folder_.file("server.pem"); }
    std::string key() const { return folder_.file("server.key"); }

private:
    testing::ScratchFolder folder_;
    std::string anchorPem_;
};

// Runs a command to its end; its standard output, and whether it exited with 0.
struct CommandResult {
    std::string output;
    bool succeeded = false;
};
CommandResult capture(const std::vector<std::string>& arguments);

// A free TCP port on 127.0.0.1 at the time of asking.
int freeLoopbackPort();

// Dovecot's IMAP server, run unprivileged in a temporary folder with its own
// configuration (no system file is read), one user from a password file, mail
// in Maildir under the folder, and two listeners on loopback: implicit TLS
// and plain IMAP that requires STARTTLS before any sign-in. When the test runs
// as root, the server and its tools run as the user "nobody" instead.
class Dovecot {
public:
    static constexpr const char* user = "tester";
    // Quotes, a backslash and a blank: the sign-in must quote them right.
    static constexpr const char* password = "pa\"ss\\word 2024";

    // With `tokenInfoURL`, the user may also sign in with SASL XOAUTH2 or
    // OAUTHBEARER: Dovecot's OAuth2 password database asks that URL, with
    // the access token appended, whose user the token belongs to.
    explicit Dovecot(const TestAuthority& authority, const std::string& tokenInfoURL = {});
    ~Dovecot();
    Dovecot(const Dovecot&) = delete;
    Dovecot& operator=(const Dovecot&) = delete;

    int tlsPort() const { return tlsPort_; }
    int plainPort() const { return plainPort_; }

    // doveadm with this server's configuration, as the server's user.
    CommandResult doveadm(std::vector<std::string> arguments) const;
    void createMailbox(const std::string& name) const;
    // Delivers one message into a mailbox, as a mail server would.
    void deliver(const std::string& mailbox, const std::string& message) const;
    // Writes messages straight into a mailbox's Maildir (far quicker than
    // delivering thousands one by one): each with its flags letters ("S", "F",
    // "RS" ...) and its arrival time as seconds since 1970.
    struct StoredMessage {
        std::string bytes;
        std::string flags;
        long long arrival = 0;
    };
    void store(const std::string& mailbox, const std::vector<StoredMessage>& messages) const;
    // Dovecot's own account of every message (mailbox, UID, GUID, flags) and
    // of every mailbox's counters and highest modification sequence.
    std::string view() const;
    std::string log() const;

private:
    std::vector<std::string> asServerUser(std::vector<std::string> arguments) const;
    bool start();

    testing::ScratchFolder folder_;
    std::string configuration_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool dropPrivileges_ = false;
    int tlsPort_ = 0;
    int plainPort_ = 0;
    std::unique_ptr<testing::PeerProcess> process_;
};

} // namespace rz::mail_peers
