#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "intake/Pipeline.h"
#include "mail/Folder.h"
#include "mail/IMAPClient.h"
#include "mail/MIMEPart.h"
#include "mail/MessageSummary.h"
#include "mail/OAuthGrant.h"
#include "mail/RenderableEmail.h"
#include "mail/ServerAddress.h"
#include "records/SourceRecord.h"
#include "sources/ContinuousClock.h"
#include "sources/MailSyncOptions.h"
#include "sources/MailSyncSummary.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rz {

class EmailRenderer;
class IMAPTransport;
class NetworkGate;
class NetworkPermit;
class OAuthClient;
class OAuthTokens;
class PasswordStore;
class Store;

// A mailbox to be added: where its server is, who signs in, what it is called.
struct MailboxAccount {
    ServerAddress address;
    // The IMAP user name.
    std::string username;
    // "gmail", "icloud", "fastmail", "outlook" or "generic": the values the
    // source table accepts.
    std::string provider;
    // The name shown for the mailbox.
    std::string displayName;
    // The first day of mail to read; absent: 1 January of the year two before
    // the year it is added in.
    std::optional<LocalDate> since;

    bool operator==(const MailboxAccount&) const = default;
};

// The mailbox service over one open store. It adds a mailbox after testing the
// account against its server, signs IMAP connections in with the mailbox's
// password or OAuth token, saves and removes mailboxes, lists a mailbox's
// folders and counts its messages, watches a folder for new mail and syncs a
// mailbox into the library. Nothing here ever changes anything on a mail
// server: the IMAP client refuses every command that would.
//
// A mailbox is a source row of kind imap. Its secret (the password, or for an
// OAuth mailbox the refresh token) never enters the database: the row holds
// only the account key, which names the secret in the password store and the
// mailbox's access token in the token cache. Every mailbox has a key of its
// own, so two mailboxes of the same user on the same server never share or
// delete each other's secret.
//
// Every IMAP connection belongs to one operation and is made for it alone:
// the network gate is asked first (purpose mail server, on behalf of the
// mailbox, so a paused mailbox is refused), the transport comes from the
// injected factory, and the connection ends with LOGOUT on success; an
// operation that fails before its end drops the connection without LOGOUT.
//
// A small value: copies share their collaborators, and any thread may use one.
// The application makes one whenever it needs one, while a store is open.
class MailboxSource {
public:
    // Builds the byte stream of one IMAP connection once the gate has
    // permitted it. Called from any thread.
    using TransportFactory =
        std::function<std::unique_ptr<IMAPTransport>(const ServerAddress&, const NetworkPermit&)>;
    // The OAuth client for a mailbox's provider id, or none. Called from any thread.
    using OAuthFactory =
        std::function<std::optional<OAuthClient>(const std::optional<std::string>& provider)>;
    // The current instant, for the operations that run on their own (the
    // watch signs in again after every reconnection).
    using WallClock = std::function<Instant()>;

    // How a new mailbox signs in.
    struct Password {
        std::string text;
    };
    using Credential = std::variant<Password, OAuthGrant>;

    // One folder of the account, and whether the mailbox reads it.
    struct FolderChoice {
        Folder folder;
        bool selected = false;

        bool operator==(const FolderChoice&) const = default;
    };

    // What a mailbox sync has covered in one folder, stored per source and
    // folder.
    struct FolderState {
        // The folder's UIDVALIDITY when the state was made.
        std::uint32_t uidValidity = 0;
        // The top of the covered range: every UID up to it has been looked
        // at, or lies below lowUID and is older work.
        std::uint32_t lastUID = 0;
        // The bottom of the covered range: every UID from lowUID to lastUID has
        // been looked at; lastUID + 1 while the older side has not started.
        std::uint32_t lowUID = 1;
        // HIGHESTMODSEQ at the end of the last new-mail pass; none when the
        // server reports none.
        std::optional<std::uint64_t> highestModseq;
        // None while the older side is incomplete; once complete, the since
        // day it was completed with ("yyyy-mm-dd"), or "" without one.
        std::optional<std::string> scannedSince;

        bool operator==(const FolderState&) const = default;
    };

    // The folder the application watches, how long one IDLE lasts there, and
    // the pauses between failed connections of a watch.
    static constexpr std::string_view inboxName = "INBOX";
    static constexpr std::chrono::seconds watchRefresh{1500};
    static constexpr std::chrono::seconds firstRetryDelay{5};
    static constexpr std::chrono::seconds longestRetryDelay{600};

    // `oauth` empty: the Google client for "gmail", the Microsoft one for
    // "outlook" (over `gate`), none otherwise. `makeTransport` empty: the
    // address's own transport under the permit. `continuous` absent: the
    // boot-time clock. The gate and the token cache are shared with the rest
    // of the process; the application passes its process-wide ones. Throws
    // std::invalid_argument when the passwords, tokens, gate or wall clock
    // are missing.
    MailboxSource(Store& store, Pipeline pipeline, std::shared_ptr<PasswordStore> passwords,
                  std::shared_ptr<EmailRenderer> renderer, OAuthFactory oauth,
                  std::shared_ptr<OAuthTokens> tokens, std::shared_ptr<NetworkGate> gate,
                  TransportFactory makeTransport, WallClock now,
                  std::shared_ptr<ContinuousClock> continuous = nullptr);

    Store& store() const { return *store_; }
    const Pipeline& pipeline() const { return pipeline_; }
    PasswordStore& passwords() const { return *passwords_; }
    // May be absent: receipt e-mails are then not rendered.
    const std::shared_ptr<EmailRenderer>& renderer() const { return renderer_; }
    NetworkGate& gate() const { return *gate_; }
    OAuthTokens& tokens() const { return *tokens_; }
    // How long the clients of this service wait for their server: the
    // client's defaults unless a host (or a test) sets its own.
    const IMAPClient::Timing& clientTiming() const { return clientTiming_; }
    void setClientTiming(const IMAPClient::Timing& timing) { clientTiming_ = timing; }

    // ---- Accounts -------------------------------------------------------

    // A client for `address` that is not yet connected: the gate is asked for
    // the mail-server destination on behalf of `source` (none while a mailbox
    // is being added), then the transport is made under its permit. Nothing is
    // sent. Throws the gate's NetworkRefused unchanged.
    // `timing` absent: the service's own (clientTiming).
    std::unique_ptr<IMAPClient> makeClient(const ServerAddress& address,
                                           const std::optional<std::string>& source, Instant now,
                                           std::optional<IMAPClient::Timing> timing = {}) const;
    // The server address of a mailbox row, on `host`: STARTTLS when its tls is
    // "starttls", else TLS; its port, or 143 / 993 by the security.
    static ServerAddress address(const SourceRecord& source, const std::string& host);
    // Signs a connected client in with the mailbox's password, or for an
    // OAuth mailbox its access token (forcing one refresh when the server
    // refuses the cached token). Throws IMAPError::authentication ("no
    // password saved for " and the name) when the row has no user or account
    // key or no password is stored, the server's refusal, the password
    // store's errors and those of accessToken.
    void signIn(IMAPClient& client, const SourceRecord& source, Instant now) const;
    // A connected and signed-in client for a mailbox on its own host, on
    // behalf of the mailbox: makeClient, connect, signIn. Throws as those do,
    // and IMAPError::authentication ("no password saved for " and the name)
    // when the row has no host. The caller logs out when its work succeeds.
    std::unique_ptr<IMAPClient> openClient(const SourceRecord& source, Instant now,
                                           std::optional<IMAPClient::Timing> timing = {}) const;
    // The access token of an OAuth mailbox, from the token cache or refreshed
    // with its stored refresh token (a new refresh token replaces the stored
    // one). Refused or expired sign-ins throw IMAPError::authentication, an
    // unreachable sign-in server IMAPError::connection.
    std::string accessToken(const SourceRecord& source, Instant now, bool force) const;

    // Tests the account against its server (sign-in, LIST, EXAMINE of
    // INBOX, LOGOUT), then stores its secret and inserts its row for the
    // active business, with the default folders of the LIST. Throws the
    // connection's and sign-in's errors (nothing stored, no LOGOUT),
    // OAuthError::server for a grant without refresh token (nothing
    // contacted), IngestError::noEntity, the password store's and the
    // database's errors. A failure after the secret was stored removes it again.
    SourceRecord add(const MailboxAccount& account, const Credential& credential,
                     Instant now) const;
    // Replaces an OAuth mailbox's refresh token after a new browser sign-in,
    // once the server has accepted the grant's access token. Does nothing for
    // a row without account key, user or host. Throws OAuthError::server for
    // a grant without refresh token, the connection's, sign-in's and password
    // store's errors; a failure leaves everything stored as it was.
    void reauthorize(const SourceRecord& source, const OAuthGrant& grant, Instant now) const;
    // Writes every column of the mailbox's row. Throws the database's errors,
    // also when the row no longer exists.
    void save(const SourceRecord& source) const;
    // Removes the mailbox: its message rows and folder states, its row (the
    // documents found in it stay, only their link to the message rows goes)
    // and a "source_removed" event, in one transaction; then revokes an OAuth
    // refresh token, forgets the cached token and deletes the secret, unless
    // another mailbox row still holds the same account key. Throws the
    // database's errors, and then nothing else has happened; throws
    // PasswordStoreError when the keyring refuses to delete the secret: the
    // mailbox is gone then, its secret is not, and removing the same record
    // again tries the secret once more.
    void remove(const SourceRecord& source, Instant now) const;
    // The account key of a new mailbox: user, "@", host, "#" and the source id.
    static std::string accountKey(std::string_view username, std::string_view host,
                                  std::string_view sourceID);
    // The first day a mailbox added at `now` reads by default: 1 January of
    // the year two before now's year in this computer's time zone.
    static LocalDate defaultSince(Instant now);

    // The provider id and IMAP host an e-mail address most likely has: the
    // built-in table's entry for its domain, else "generic" and "imap." with
    // the domain (empty without a domain).
    struct ProviderGuess {
        std::string provider;
        std::string host;

        bool operator==(const ProviderGuess&) const = default;
    };
    static ProviderGuess provider(std::string_view emailAddress);

    // ---- Folders and counts ---------------------------------------------

    // The account's selectable folders in the server's order, each marked
    // when the mailbox reads it (its saved list, or the default folders when
    // it has no readable list). Throws as openClient, and the LIST's errors.
    std::vector<FolderChoice> folders(const SourceRecord& source, Instant now) const;
    // For each candidate first day (absent: all mail), how many messages the
    // mailbox's folders hold from it; one count per candidate, in order.
    // Reads the saved folder list, or only INBOX without a readable one.
    // Throws as openClient, and EXAMINE's and SEARCH's errors.
    std::vector<std::int64_t> count(const SourceRecord& source,
                                    const std::vector<std::optional<LocalDate>>& since,
                                    Instant now) const;
    // count under a time limit on the continuous clock: none when the limit
    // passed first or the counting failed. Never throws. A counting that loses
    // goes on in the background until the server has answered.
    std::optional<std::vector<std::int64_t>>
    estimate(const SourceRecord& source, const std::vector<std::optional<LocalDate>>& since,
             std::chrono::nanoseconds within) const;
    // The names of the listed folders a new mailbox reads, in order: the
    // selectable ones that are no junk, trash, drafts or all-mail folder by
    // attribute or by name.
    static std::vector<std::string> defaultFolders(const std::vector<Folder>& folders);

    // ---- Watching -------------------------------------------------------

    // Keeps one connection idling on `folder` and runs `onNewMail` (on this
    // thread, waiting for it) whenever the server announces new mail; the
    // IDLE is ended and issued again every `refresh`. After a failure it
    // reconnects after 5 seconds, doubling the pause up to 600 seconds; a
    // connection that reached the IDLE starts the pauses again at 5 seconds.
    // Returns when `stop` is requested (ending a running IDLE, then LOGOUT),
    // or at once when the gate refuses, the row lacks its host, user, account
    // key or stored secret, or the server offers no IDLE. Never throws.
    void watch(const SourceRecord& source, const std::string& folder,
               std::chrono::nanoseconds refresh, const std::function<void()>& onNewMail,
               std::stop_token stop) const;

private:
    std::optional<OAuthClient> oauthClient(const std::optional<std::string>& provider) const;
    // One connection of a watch; whether the watch goes on, and whether the
    // connection reached the IDLE.
    struct WatchAttempt {
        bool goOn = false;
        bool established = false;
    };
    WatchAttempt watchOnce(const SourceRecord& source, const std::string& folder,
                           std::chrono::nanoseconds refresh, const std::function<void()>& onNewMail,
                           std::stop_token stop) const;

    Store* store_;
    Pipeline pipeline_;
    std::shared_ptr<PasswordStore> passwords_;
    std::shared_ptr<EmailRenderer> renderer_;
    OAuthFactory oauth_;
    std::shared_ptr<OAuthTokens> tokens_;
    std::shared_ptr<NetworkGate> gate_;
    TransportFactory makeTransport_;
    WallClock now_;
    std::shared_ptr<ContinuousClock> continuous_;
    IMAPClient::Timing clientTiming_;

    // ---- Syncing: the run, folder states, one message, receipt e-mails ----
    // (MailboxSync.cpp, FolderState.cpp, MessageHandling.cpp, ReceiptEmails.cpp)
public:
    // Told each progress line of a sync, localized, from the sync's own
    // thread; it must be safe to call from any thread.
    using SyncProgress = std::function<void(const std::string&)>;

    // Reads the mailbox read-only, folder by folder (`options.folders`, else
    // its saved list, else INBOX), handing each message not looked at before
    // to `handle`: new mail above what earlier runs covered, then older mail
    // down to the mailbox's since day, newest first, in batches after each of
    // which the folder's state is saved. Ends with LOGOUT, the summary's
    // sentence and `now` on the mailbox's row, and a "source_synced" event.
    // Does not ask whether the mailbox is paused: the caller decides.
    // Throws IMAPError::authentication ("no password saved for " and the
    // name, nothing contacted) when the row lacks its host, user, account key
    // or stored secret; the gate's, connection's, sign-in's and database's
    // errors, and any EXAMINE, SEARCH or FETCH failure, also of a part: a
    // connection that fails while a message is handled ends the run at once
    // with that error. A failed run leaves the folder states saved so far and
    // does not touch the mailbox's row; messages whose handling it cut short
    // stay "pending" and are handed over again by the next run (also those a
    // stopped process left behind), unless the run records envelopes only.
    MailSyncSummary sync(const SourceRecord& source, const MailSyncOptions& options, Instant now,
                         const SyncProgress& progress = {}) const;

    // The stored state of a folder; none when there is none.
    std::optional<FolderState> folderState(const SourceRecord& source,
                                           const std::string& folder) const;
    // Reconciles a stored state with a fresh EXAMINE, in one transaction.
    // Same UIDVALIDITY: the message rows of vanished UIDs gain the reason
    // "VANISHED" and the state is answered unchanged. Changed UIDVALIDITY: the
    // folder's rows move to the folder name, "#stale-" and the old value (with
    // "-2", "-3" ... when rows of that name exist from an earlier time the
    // folder had it) with the one reason "STALE_UIDVALIDITY", the state is
    // deleted and none is answered. Without a stored state: none, nothing written.
    std::optional<FolderState> prepareFolder(const SourceRecord& source, const std::string& folder,
                                             const FolderInfo& info,
                                             const std::optional<FolderState>& stored) const;
    // The UIDs of the folder's message rows above the state's lastUID or below
    // its lowUID.
    std::set<std::uint32_t> knownUIDs(const SourceRecord& source, const std::string& folder,
                                      const FolderState& state) const;
    // The UIDs of the folder's message rows still "pending" without a reason
    // (such as "VANISHED"): messages whose handling stopped before its
    // verdict, or that a run recording envelopes only left so.
    std::set<std::uint32_t> unfinishedUIDs(const SourceRecord& source,
                                           const std::string& folder) const;
    // With a renderer and the source taking receipt e-mails: the folder's
    // messages ignored as having no part worth reading whose sender or subject
    // looks like a receipt's go back to "pending" without a reason, so that
    // they are handled again. They were recorded so while no renderer could
    // draw their bodies; with one, such a message gets another verdict.
    void requeueReceiptEmails(const SourceRecord& source, const std::string& folder) const;
    // Stores the state (a highest modseq above the largest signed 64-bit
    // value as that value) with the folder's message count.
    void saveFolderState(const SourceRecord& source, const std::string& folder,
                         const FolderState& state, const FolderInfo& info) const;

    // Handles one message of an examined folder: records it as a "pending"
    // message row (once per source, folder and UID); unless only envelopes
    // are read, drops it when an envelope ignore rule matches, downloads the
    // candidate parts that pass the size estimate and triage and hands each
    // to the pipeline, renders a receipt e-mail's body when no part was kept,
    // and writes the verdict ("kept" or "ignored") with its reasons. Raises
    // `summary`'s counts. A part or body that fails is counted and recorded as
    // "FAILED:", unless the connection itself failed: that IMAPError
    // (IMAPError::endsConnection) is thrown and the row stays "pending", to be
    // handled again by a later sync, which counts a file the row's documents
    // already hold as a duplicate without handing it to the pipeline again.
    // Throws besides only the database's errors of its own row writes.
    void handle(const MessageSummary& message, const std::string& folder,
                const SourceRecord& source, IMAPClient& client,
                const std::vector<std::string>& deny, const std::vector<std::string>& allow,
                const MailSyncOptions& options, RenderableEmail::Paper paper,
                MailSyncSummary& summary, Instant now) const;
    // Whether a part is worth downloading: a PDF, an office document, an XML
    // file, a file sent under a generic type with a document's extension, or
    // a picture of some size that is not shown inside the body.
    static bool isCandidate(const MIMEPart& part);
    // Renders the text body of a message that looks like a receipt e-mail and
    // takes the PDF in, with the message as an .eml file; none when it became
    // a document or a duplicate, else the reason why not ("NO_BODY",
    // "BODY_TOO_LARGE", "RECEIPT_BODY_NO_AMOUNT", the pipeline's ignore
    // reason, or "FAILED:" and a description). Throws only the IMAPError of a
    // connection that failed (IMAPError::endsConnection).
    std::optional<std::string> receiptEmail(const MessageSummary& message,
                                            const SourceRecord& source, IMAPClient& client,
                                            const EmailRenderer& renderer,
                                            RenderableEmail::Paper paper,
                                            const std::string& messageID, MailSyncSummary& summary,
                                            Instant now) const;

private:
    struct SyncRun;
    void syncFolder(SyncRun& run, const std::string& folder) const;
};

} // namespace rz
