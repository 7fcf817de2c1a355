#pragma once

#include "core/Instant.h"
#include "mail/Folder.h"
#include "mail/IMAPCommand.h"
#include "mail/IMAPError.h"
#include "mail/IMAPTransport.h"
#include "mail/IMAPValue.h"
#include "mail/MessageSummary.h"
#include "mail/ResponseBuffer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class NetworkGate;
struct ServerAddress;

// How long an IMAP client waits for its server.
struct IMAPTiming {
    // How long the server may stay silent while an answer is awaited: long
    // enough for a slow server to search a large mailbox, short enough that a
    // dead connection is noticed.
    std::chrono::milliseconds responseTimeout{std::chrono::seconds(120)};
    // How long one IDLE command runs before the client ends it and issues the
    // next: well below the 29 minutes after which a server may drop an idle
    // client (RFC 2177).
    std::chrono::milliseconds idleRenewal{std::chrono::minutes(25)};
    // How often a waiting IDLE looks whether endIdle was called.
    std::chrono::milliseconds idlePoll{200};
};

// The read-only IMAP4rev1 client: one connection to one server through an
// IMAPTransport. It connects (greeting, capabilities, STARTTLS), signs in with
// a password or an OAuth token, lists, examines, searches and fetches, waits
// for new mail with IDLE, and logs out. It never changes a mailbox: every line
// passes the command guard before it is written, and no credential is written
// on a STARTTLS connection before TLS is up. Lines are kept, logged and traced
// only in redacted form.
//
// Callers drive a client from one thread at a time, in the order connect, sign
// in, optionally enableQResync, mailbox operations, logout; the one exception
// is endIdle, which another thread calls to end a waiting idle. A client is not
// reused after logout or after an error: callers make a new one.
//
// Every wait for the server has a deadline: a server that stays silent while an
// answer is awaited ends the operation with IMAPError::timeout. Once the
// connection itself has failed (closed, cut, silent or its TLS broken), nothing
// more is sent on it: every later operation fails at once with that same
// error, and logout only closes the transport.
class IMAPClient {
public:
    using Timing = IMAPTiming;

    // What the client sends to identify itself when the server offers ID.
    static constexpr std::string_view clientName = "Rizozazez Zudur";
    static constexpr std::string_view clientVersion = "1.0";

    // No I/O. `startTLS`: the connection starts in plain text and must be
    // upgraded before credentials are sent.
    IMAPClient(std::unique_ptr<IMAPTransport> transport, bool startTLS, Timing timing = {});
    // A client over the transport for `address`, once the gate has permitted
    // the mail-server destination on behalf of `source` at `now`. Throws the
    // gate's NetworkRefused unchanged.
    IMAPClient(const ServerAddress& address, std::optional<std::string> source, NetworkGate& gate,
               Instant now, Timing timing = {});
    IMAPClient(const IMAPClient&) = delete;
    IMAPClient& operator=(const IMAPClient&) = delete;
    // Sends nothing; lets go of the transport.
    ~IMAPClient();

    // Whether the environment variable RIZOZAZEZ_IMAP_TRACE is "1": written
    // lines, redacted, then go to the standard error. Read once.
    static bool trace();

    // The server's capabilities, upper-cased.
    const std::set<std::string>& capabilities() const { return capabilities_; }
    bool tlsStarted() const { return tlsStarted_; }
    bool qresyncEnabled() const { return qresyncEnabled_; }
    // Every line written, in order, redacted.
    const std::vector<std::string>& sentLines() const { return sentLines_; }
    bool supportsCondstore() const;
    bool supportsIdle() const;
    // Whether the connection has failed; the client is then of no further use.
    bool connectionLost() const { return lost_.has_value(); }

    // Opens the transport, reads the greeting and the capabilities, and
    // upgrades with STARTTLS when the connection needs it.
    void connect();
    // Switches on QRESYNC when the server offers it; whether it is on.
    bool enableQResync();
    // Signs in with LOGIN; a refusal throws IMAPError::authentication.
    void login(std::string_view user, std::string_view password);
    // Signs in with SASL XOAUTH2; a refusal throws IMAPError::authentication.
    void authenticate(std::string_view user, std::string_view accessToken);
    // Sends LOGOUT, ignoring any failure, and closes the transport; on a lost
    // connection it only closes. Never fails.
    void logout() noexcept;

    // Sends one command and reads up to its completion: the untagged responses
    // received before it, in order. A completion other than OK throws
    // IMAPError::server.
    std::vector<std::vector<IMAPValue>> run(const IMAPCommand& command);

    // The mailboxes as the server lists them.
    std::vector<Folder> folders();
    // A folder's counters without opening it.
    FolderInfo status(std::string_view name);
    // Opens a folder read-only, with change tracking (QRESYNC from `resume`,
    // else CONDSTORE) when `tracking` and the server can.
    FolderInfo examine(std::string_view name, bool tracking,
                       std::optional<ResumePoint> resume = std::nullopt);
    // The UIDs of the open folder's messages since a day and in a UID range
    // ("501:*"); all of them when neither is given.
    std::vector<std::uint32_t> uids(std::optional<Instant> since, std::optional<std::string> range);
    // The summaries of the given messages of the open folder, in one FETCH.
    std::vector<MessageSummary> summaries(const std::vector<std::uint32_t>& uids);
    // One body section as the server sent it, fetched with PEEK.
    std::vector<std::uint8_t> rawPart(std::uint32_t uid, std::string_view section);
    // The same with its transfer encoding undone (TransferDecoding::decode).
    std::vector<std::uint8_t> part(std::uint32_t uid, std::string_view section,
                                   std::string_view encoding);
    // Waits for new mail in the open folder: true once the server announced
    // some, false once endIdle was called. The IDLE command is ended and
    // issued again every Timing::idleRenewal while the wait goes on.
    bool idle();
    // Ends a waiting idle from another thread; does nothing when none waits.
    void endIdle() noexcept;

    // UIDs as a compressed set: 7, 3, 1, 2 gives "1:3,7". Not empty.
    static std::string uidSet(std::vector<std::uint32_t> uids);
    // A UID set text as closed ranges; "*" and unreadable parts are dropped.
    static std::vector<UIDRange> uidRanges(std::string_view set);
    // The instant's day in UTC as SEARCH writes it: "1-Mar-2025".
    static std::string searchDate(Instant instant);

private:
    void write(const std::string& line);
    // Remembers a failure of the connection itself and throws it.
    [[noreturn]] void lose(const IMAPError& failure);
    // Runs a call on the transport: throws the failure of a connection lost
    // before, and remembers one that the call ends the connection with.
    void onTransport(const std::function<void()>& call);
    // The next bytes from the transport, as IMAPTransport::receive.
    std::optional<std::string> receive(std::chrono::milliseconds wait);
    std::string nextTag();
    IMAPResponse nextResponse();
    std::optional<IMAPResponse> responseBefore(std::chrono::steady_clock::time_point deadline);
    IMAPResponse parsed(const std::string& response);
    void readCapabilities(const std::vector<IMAPValue>& values);
    void startTLS();
    void afterSignIn();
    void traceLine(std::string_view text) const;
    // One IDLE command until its completion; whether it ended for good.
    bool idleOnce(bool& newMail);

    std::unique_ptr<IMAPTransport> transport_;
    Timing timing_;
    ResponseBuffer buffer_;
    std::int64_t tagNumber_ = 0;
    std::set<std::string> capabilities_;
    const bool requiresStartTLS_;
    bool tlsStarted_ = false;
    bool qresyncEnabled_ = false;
    std::vector<std::string> sentLines_;
    // The failure that ended the connection, once there was one.
    std::optional<IMAPError> lost_;
    // The bytes of the responses the running command has received.
    std::size_t commandBytes_ = 0;

    // The IDLE state, which endIdle reaches from another thread.
    std::mutex idleLock_;
    std::optional<std::string> idleTag_;
    bool idleDone_ = false;
    bool idling_ = false;
    bool doneWanted_ = false;
    bool stopWanted_ = false;
};

} // namespace rz
