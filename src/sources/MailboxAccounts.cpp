/*
 * Manages mailbox accounts: adding and testing them, signing in, renewing permission, and removing
 * them with their secrets. An account is split over three places: its row in the store, its
 * password or refresh token in the password store, and a short-lived access token in the token
 * cache, the last two under the row's `keychainRef`. Each connection starts with a permit from the
 * network gate, then connects, then signs in with a password or an access token. Secrets are
 * written and removed outside the store's write, so the order of the steps decides what is left
 * behind when one fails.
 */
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "core/NetworkError.h"
#include "core/NetworkGate.h"
#include "core/UUIDv7.h"
#include "intake/IngestItem.h"
#include "mail/IMAPError.h"
#include "mail/IMAPTransport.h"
#include "mail/OAuthClient.h"
#include "mail/OAuthError.h"
#include "mail/PasswordStore.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sources/MailServerLookup.h"
#include "sources/MailboxSource.h"
#include "sources/OAuthTokens.h"
#include "store/Store.h"

#include <ctime>
#include <stdexcept>

namespace rz {
namespace {

IMAPError noPasswordSaved(const SourceRecord& source) {
    return IMAPError::authentication(
        L("no password saved for %@", {source.displayName}, "%@ is the name of a mailbox."));
}

IMAPError noSignIn(const SourceRecord& source) {
    return IMAPError::authentication(
        L("no sign-in for %@", {source.displayName}, "%@ is the name of a mailbox."));
}

// Unlike the two errors above this is an `OAuthError`, and `add` and `reauthorize` let it through
// without turning it into an `IMAPError`.
OAuthError noRefreshToken() {
    return OAuthError::server(L("no refresh token; sign in again", {},
                                "The sign-in gave no lasting permission; the user must sign in "
                                "again in the browser."));
}

// Returns a reference into the grant, so the grant must outlive its use. An empty token counts as
// missing; storing it would leave a mailbox that could not get another access token.
const std::string& refreshTokenOf(const OAuthGrant& grant) {
    if (!grant.refreshToken || grant.refreshToken->empty()) {
        throw noRefreshToken();
    }
    return *grant.refreshToken;
}

// A refused or expired sign-in reads as a credentials problem, an unreachable
// sign-in server as a connection problem.
[[noreturn]] void throwTokenFailure() {
    // Must be called from inside a catch block: the bare `throw` raises the current exception
    // again to sort it by type, and without one the program terminates. Exceptions other than the
    // two types caught here leave unchanged.
    try {
        throw;
    } catch (const OAuthError& failure) {
        switch (failure.errorCase()) {
        case OAuthError::Case::notConfigured:
        case OAuthError::Case::invalidGrant:
        case OAuthError::Case::adminConsentRequired:
            throw IMAPError::authentication(failure.description());
        // The remaining cases count as connection trouble, so the user is not told that the
        // credentials are wrong.
        default:
            throw IMAPError::connection(failure.description());
        }
    } catch (const NetworkError& failure) {
        throw IMAPError::connection(imapErrorOf(failure, false, false).text());
    }
}

} // namespace

MailboxSource::MailboxSource(Store& store, Pipeline pipeline,
                             std::shared_ptr<PasswordStore> passwords,
                             std::shared_ptr<EmailRenderer> renderer, OAuthFactory oauth,
                             std::shared_ptr<OAuthTokens> tokens, std::shared_ptr<NetworkGate> gate,
                             TransportFactory makeTransport, WallClock now,
                             std::shared_ptr<ContinuousClock> continuous)
    : store_(&store), pipeline_(std::move(pipeline)), passwords_(std::move(passwords)),
      renderer_(std::move(renderer)), oauth_(std::move(oauth)), tokens_(std::move(tokens)),
      gate_(std::move(gate)), makeTransport_(std::move(makeTransport)), now_(std::move(now)),
      continuous_(continuous ? std::move(continuous) : ContinuousClock::boottime()) {
    // The check reads the members because the parameters have already been moved from. The clock
    // for elapsed time, the sign-in factory and the transport factory are not required; they get
    // defaults.
    if (!passwords_ || !tokens_ || !gate_ || !now_) {
        throw std::invalid_argument("a mailbox source needs its password store, token cache, "
                                    "network gate and wall clock");
    }
    if (!oauth_) {
        // The gate is shared with the rest of the process and outlives every
        // client made over it.
        NetworkGate* sharedGate = gate_.get();
        oauth_ =
            [sharedGate](const std::optional<std::string>& provider) -> std::optional<OAuthClient> {
            auto found = OAuthProvider::forMailProvider(
                provider ? std::optional<std::string_view>(*provider) : std::nullopt);
            // A provider without browser sign-in gives no client, which `accessToken` reports as a
            // missing sign-in and `remove` takes as nothing to revoke.
            if (!found) {
                return std::nullopt;
            }
            return OAuthClient(std::move(*found), *sharedGate);
        };
    }
    if (!makeTransport_) {
        makeTransport_ = [](const ServerAddress& address, const NetworkPermit& permit) {
            return address.transport(permit);
        };
    }
}

std::optional<OAuthClient>
MailboxSource::oauthClient(const std::optional<std::string>& provider) const {
    return oauth_(provider);
}

std::unique_ptr<IMAPClient>
MailboxSource::makeClient(const ServerAddress& address, const std::optional<std::string>& source,
                          Instant now, std::optional<IMAPClient::Timing> timing) const {
    // The permit is obtained before the transport exists, and the transport factory receives it.
    // The client returned is not yet connected; the caller does that.
    const NetworkPermit permit = gate_->check(address.destination(source), now);
    return std::make_unique<IMAPClient>(makeTransport_(address, permit),
                                        address.security == ServerAddress::Security::startTLS,
                                        timing.value_or(clientTiming_));
}

// Any `tls` text other than "starttls", or none, means TLS from the first byte, so an unknown
// value does not lead to a connection that begins unencrypted.
ServerAddress MailboxSource::address(const SourceRecord& source, const std::string& host) {
    const auto security =
        source.tls == "starttls" ? ServerAddress::Security::startTLS : ServerAddress::Security::tls;
    std::uint16_t port = security == ServerAddress::Security::startTLS ? 143 : 993;
    // A port outside 1 to 65535 is ignored in favour of the default for the security mode. Without
    // the check 70000 would be cut to 16 bits and become 4464.
    if (source.port && *source.port >= 1 && *source.port <= 65535) {
        port = static_cast<std::uint16_t>(*source.port);
    }
    return ServerAddress(host, port, security);
}

// Expects a client that is already connected. A row without a user name or key fails before a
// secret is looked up, and with the password message even when the mailbox uses OAuth.
void MailboxSource::signIn(IMAPClient& client, const SourceRecord& source, Instant now) const {
    if (!source.username || !source.keychainRef) {
        throw noPasswordSaved(source);
    }
    if (source.auth == "oauth2") {
        const std::string token = accessToken(source, now, false);
        try {
            client.authenticate(*source.username, token);
        } catch (const IMAPError& failure) {
            // Only a refused sign-in is worth a new token; a lost connection, for example, goes
            // straight to the caller.
            if (failure.errorCase() != IMAPError::Case::authentication) {
                throw;
            }
            // The server refused the cached token: it may have been revoked
            // or cut short, so one fresh token gets one more try.
            client.authenticate(*source.username, accessToken(source, now, true));
        }
        return;
    }
    // The password is read from the store at each sign-in and not kept in this object, so a
    // changed one takes effect at the next connection.
    const auto password = passwords_->password(*source.keychainRef);
    if (!password) {
        throw noPasswordSaved(source);
    }
    client.login(*source.username, *password);
}

// Returns a client that is connected and signed in, owned by the caller. If a step throws, the
// `unique_ptr` destroys the client on the way out.
std::unique_ptr<IMAPClient>
MailboxSource::openClient(const SourceRecord& source, Instant now,
                          std::optional<IMAPClient::Timing> timing) const {
    if (!source.host) {
        throw noPasswordSaved(source);
    }
    auto client = makeClient(address(source, *source.host), source.id, now, timing);
    client->connect();
    signIn(*client, source, now);
    return client;
}

std::string MailboxSource::accessToken(const SourceRecord& source, Instant now, bool force) const {
    // A row without a key is treated like a provider without a client, so `keychainRef` can be
    // dereferenced below.
    const auto client = source.keychainRef ? oauthClient(source.provider) : std::nullopt;
    if (!client) {
        throw noSignIn(source);
    }
    if (!client->provider().isConfigured()) {
        throw IMAPError::authentication(
            OAuthError::notConfigured(client->provider().name).description());
    }
    // The refresh function below captures copies and not `this` or `source`, so it does not depend
    // on how long either of them lives.
    const std::string key = *source.keychainRef;
    const std::shared_ptr<PasswordStore> passwords = passwords_;
    const OAuthClient refresher = *client;
    try {
        // With `force` false the cache may answer by itself; `signIn` passes true after a refusal,
        // so that the token just refused is not handed out again.
        return tokens_->token(key, now, force, [passwords, refresher, key, now](std::stop_token) {
            const auto stored = passwords->password(key);
            if (!stored) {
                // A secret that is gone from the password store is reported as an invalid grant,
                // which `throwTokenFailure` turns into an authentication error: the user has to
                // sign in again.
                throw OAuthError::invalidGrant(refresher.provider().name);
            }
            OAuthGrant grant = refresher.refresh(*stored, now);
            // A provider may replace the refresh token on each use and void the old one, so a new
            // one is saved before the access token is handed on. If the answer has no refresh
            // token, or the same one, the stored secret stays as it is.
            if (grant.refreshToken && !grant.refreshToken->empty() &&
                *grant.refreshToken != *stored) {
                passwords->save(*grant.refreshToken, key);
            }
            return grant;
        });
    } catch (...) {
        throwTokenFailure();
    }
}

// User "u" on host "h" with source id "7" gives "u@h#7". The id keeps two mailboxes with the same
// login apart, so removing one does not take the other's secret.
std::string MailboxSource::accountKey(std::string_view username, std::string_view host,
                                      std::string_view sourceID) {
    std::string key(username);
    key += '@';
    key += host;
    key += '#';
    key += sourceID;
    return key;
}

// Gives 1 January two calendar years back: at any time in 2025 that is 1 January 2023. The year is
// that of the local time zone, which matters around New Year.
LocalDate MailboxSource::defaultSince(Instant now) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(now));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return *LocalDate::make(local.tm_year + 1900 - 2, 1, 1);
}

SourceRecord MailboxSource::add(const MailboxAccount& account, const Credential& credential,
                                Instant now) const {
    const auto* grant = std::get_if<OAuthGrant>(&credential);
    // For OAuth the lasting refresh token is the secret to store, while the access token serves
    // only the test below and the cache. A grant without a refresh token is refused here, before
    // any connection is made.
    const std::string secret = grant ? refreshTokenOf(*grant) : std::get<Password>(credential).text;

    // The account is tested before anything is stored: it must sign in, list
    // its folders and open its inbox read-only.
    auto client = makeClient(account.address, std::nullopt, now);
    client->connect();
    if (grant) {
        client->authenticate(account.username, grant->accessToken);
    } else {
        client->login(account.username, secret);
    }
    // The list is kept to choose the default folders further down, when the connection is already
    // closed.
    const std::vector<Folder> listed = client->folders();
    client->examine(inboxName, false);
    client->logout();

    // Used twice: once as an early check and again inside the write, so that the row gets the
    // business that is active at the moment it is inserted.
    const auto activeEntityID = [this](Connection& connection) {
        const auto entity = store_->activeEntity(connection);
        if (!entity) {
            throw IngestError(IngestError::Case::noEntity);
        }
        return entity->id;
    };
    // Asked first so that a store without a business never reaches the keyring.
    store_->writer().read(activeEntityID);

    // The empty second argument is the place of `entityId`, which is filled in inside the write
    // below. The record is made first because the key needs its id.
    SourceRecord record =
        SourceRecord::create(UUIDv7::make(now), std::string(), SourceRecord::Kind::imap,
                             account.displayName, std::nullopt, std::nullopt, now);
    record.host = account.address.host;
    record.port = account.address.port;
    record.tls = account.address.security == ServerAddress::Security::startTLS ? "starttls" : "tls";
    record.username = account.username;
    record.auth = grant ? "oauth2" : "password";
    record.keychainRef = accountKey(account.username, account.address.host, record.id);
    record.provider = account.provider;
    record.sinceDate = account.since ? *account.since : defaultSince(now);
    record.foldersJson = SourceRecord::folderListJson(defaultFolders(listed));
    record.pickAttachments = true;
    record.pickReceiptEmails = true;

    // The keyring may take its time (or ask the user), so it is never called
    // while the store's single writer is held; the key is the new mailbox's
    // own, so writing it cannot touch another mailbox's secret.
    passwords_->save(secret, *record.keychainRef);
    // The secret is saved before the row, so a failed insert has to take it back or it would stay
    // under a key that no mailbox refers to.
    try {
        store_->writer().write([&](Connection& connection) {
            record.entityId = activeEntityID(connection);
            Record::insert(connection, record);
        });
    } catch (...) {
        try {
            // If this fails too, the failure is only logged, and the bare `throw` below still
            // passes on the error from the insert.
            passwords_->remove(*record.keychainRef);
        } catch (const std::exception& failure) {
            Log::note("Mailbox secret not removed", LogField::id("source", record.id),
                      LogField::error(failure));
        }
        throw;
    }
    // Only now does the row exist, so a failed insert leaves no token in the cache. The first sync
    // can use this token without a refresh.
    if (grant) {
        tokens_->remember(*grant, *record.keychainRef);
    }
    return record;
}

void MailboxSource::reauthorize(const SourceRecord& source, const OAuthGrant& grant,
                                Instant now) const {
    // A row without these fields is skipped silently: the caller gets no error, and nothing is
    // tested or saved.
    if (!source.keychainRef || !source.username || !source.host) {
        return;
    }
    const std::string& refreshToken = refreshTokenOf(grant);
    auto client = makeClient(address(source, *source.host), source.id, now);
    // The server must accept the new sign-in before the stored one is replaced, so a failed
    // attempt leaves the old secret in place.
    client->connect();
    client->authenticate(*source.username, grant.accessToken);
    client->logout();
    passwords_->save(refreshToken, *source.keychainRef);
    // Replaces the cached token under the same key; otherwise the one from the earlier sign-in
    // could still be handed out.
    tokens_->remember(grant, *source.keychainRef);
}

// Writes the row only: a changed host or user name is not tried against the server, and the stored
// secret is not touched.
void MailboxSource::save(const SourceRecord& source) const {
    store_->writer().write([&](Connection& connection) { Record::update(connection, source); });
}

void MailboxSource::remove(const SourceRecord& source, Instant now) const {
    const std::string messagesOfSource = "SELECT id FROM message WHERE source_id = ?";
    const bool keyStillHeld = store_->writer().write([&](Connection& connection) {
        // Both updates find their rows through the message table, so they have to run before the
        // messages are deleted; afterwards the subquery would be empty and the references would
        // stay.
        connection.execute("UPDATE document SET message_id = NULL WHERE message_id IN (" +
                               messagesOfSource + ")",
                           {source.id});
        connection.execute("UPDATE document_origin SET message_id = NULL WHERE message_id IN (" +
                               messagesOfSource + ")",
                           {source.id});
        connection.execute("DELETE FROM message WHERE source_id = ?", {source.id});
        connection.execute("DELETE FROM source_folder_state WHERE source_id = ?", {source.id});
        connection.execute("DELETE FROM source WHERE id = ?", {source.id});
        // Removing a removed mailbox again, to retry its secret, tells the
        // history nothing new.
        const bool removedNow = connection.changes() > 0;
        if (removedNow) {
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), source.entityId, std::nullopt, now,
                                       EventRecord::Kind::sourceRemoved,
                                       "Removed the mailbox " + source.displayName +
                                           ". Documents found in it stay, with their numbers.",
                                       std::nullopt});
        }
        // Mailboxes added before every mailbox had a key of its own may share
        // one; the secret then stays for the mailbox that still uses it.
        return source.keychainRef &&
               connection
                       .fetchValue<std::int64_t>(
                           "SELECT COUNT(*) FROM source WHERE keychain_ref = ?",
                           {*source.keychainRef})
                       .value_or(0) > 0;
    });
    // From here on the store's writer is no longer held, so a slow password store or provider does
    // not block other writes.
    if (!source.keychainRef || keyStillHeld) {
        return;
    }
    const std::string& key = *source.keychainRef;
    if (source.auth == "oauth2") {
        // Revoking needs the refresh token, so it comes before the secret is removed. With a
        // missing or unconfigured client this step is skipped and the local clean-up still runs.
        if (const auto client = oauthClient(source.provider);
            client && client->provider().isConfigured()) {
            std::optional<std::string> refreshToken;
            try {
                refreshToken = passwords_->password(key);
            } catch (const std::exception&) {
                // Revoking is a courtesy to the provider; the mailbox goes anyway.
            }
            if (refreshToken) {
                client->revoke(*refreshToken, now);
            }
        }
    }
    // The cache is cleared first, so no access token stays behind even when removing the secret
    // throws.
    tokens_->forget(key);
    // A refusal goes to the caller: the mailbox is gone, but its secret is
    // still in the keyring, and removing the mailbox again retries it.
    passwords_->remove(key);
}

// Guesses from the address alone, without asking the network: "me@ Shop.TEST" gives "generic" and
// "imap.shop.test". Without an "@", or with nothing after it, the host stays empty.
MailboxSource::ProviderGuess MailboxSource::provider(std::string_view emailAddress) {
    // The last "@" counts, because a quoted local part may contain one itself.
    const auto at = emailAddress.rfind('@');
    std::string domain;
    if (at != std::string_view::npos) {
        std::string_view rest = emailAddress.substr(at + 1);
        const auto blank = [](char c) {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        };
        while (!rest.empty() && blank(rest.front())) {
            rest.remove_prefix(1);
        }
        while (!rest.empty() && blank(rest.back())) {
            rest.remove_suffix(1);
        }
        // Only A to Z are lowered, so the result does not depend on the locale and other bytes
        // pass unchanged.
        for (const char c : rest) {
            domain += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    if (const auto known = MailServerLookup::known(domain)) {
        return {known->provider, known->host};
    }
    return {"generic", domain.empty() ? std::string() : "imap." + domain};
}

} // namespace rz
