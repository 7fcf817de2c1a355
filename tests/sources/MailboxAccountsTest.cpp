/*
 * Runs mailbox accounts through adding, signing in, token refresh, reauthorizing, saving and
 * removal against scripted IMAP servers, a recording keyring and a test store. An account is split
 * in two: the row sits in the store and its secret in the keyring, under the key the row holds in
 * keychainRef. The tests therefore look at both sides after an operation, and after failures in
 * particular. Commands recorded for each connection show how far a sign-in got, and the OAuth
 * tests count requests at a fake token endpoint to tell a cached access token from a refreshed
 * one.
 */
#include "MailboxFixture.h"
#include "core/NetworkRefused.h"
#include "intake/IngestItem.h"
#include "mail/IMAPError.h"
#include "mail/MailText.h"
#include "mail/OAuthClient.h"
#include "mail/OAuthError.h"
#include "records/DocumentRecord.h"
#include "records/EventRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace mailbox_accounts_test {

using namespace mailbox_fixture;

MailboxAccount account(std::string username = "me@example.org",
                       std::string host = "imap.example.org") {
    return MailboxAccount{ServerAddress(std::move(host), 993), std::move(username), "generic",
                          "Work", std::nullopt};
}

// The token endpoint of the test provider: each refresh answers the next
// access token, with the refresh token `rotated` when set.
struct TokenEndpoint {
    std::shared_ptr<NetworkGate> gate;
    // Shared pointers let the request handler and the test see the same objects: the handler
    // copies the pointers, so a value put into rotated after construction still reaches the next
    // reply. Both are initialized before the constructor body builds the gate that needs them.
    std::shared_ptr<std::vector<std::string>> requests =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::optional<std::string>> rotated =
        std::make_shared<std::optional<std::string>>();

    TokenEndpoint() {
        gate = std::make_shared<NetworkGate>(
            NetworkPolicy{}, [requests = requests, rotated = rotated](const HttpRequest& request) {
                // Recorded before the reply is built, so the numbering starts at one: the first
                // request is answered with access-1, the second with access-2. Revocations pass
                // through here too and count as requests.
                requests->push_back(*request.url + " " + request.body);
                std::string body = "{\"access_token\":\"access-" +
                                   std::to_string(requests->size()) +
                                   "\",\"expires_in\":3600,\"token_type\":\"Bearer\"";
                if (*rotated) {
                    body += ",\"refresh_token\":\"" + **rotated + "\"";
                }
                HttpReply reply{body + "}", {}};
                reply.response.statusCode = 200;
                reply.response.url = *request.url;
                return reply;
            });
    }

    // The returned function holds its own share of the gate and so does not depend on this object
    // staying alive. Any provider but gmail, an unset one included, gets no client. Tests pass an
    // empty or placeholder client ID to act as an installation without OAuth set up.
    MailboxSource::OAuthFactory factory(std::string clientID = "test-client") const {
        return [gate = gate, clientID](
                   const std::optional<std::string>& provider) -> std::optional<OAuthClient> {
            if (provider != "gmail") {
                return std::nullopt;
            }
            OAuthProvider google = OAuthProvider::google();
            google.clientID = clientID;
            google.tokenURL = "https://oauth2.googleapis.com/token";
            google.revokeURL = "https://oauth2.googleapis.com/revoke";
            return OAuthClient(google, *gate);
        };
    }
};

// Adds a Gmail mailbox whose grant has an access token to use at once and a refresh token to
// store. Later assertions rely on these exact strings: first-access is what the first connection
// sends, refresh-1 is what the keyring holds.
SourceRecord oauthMailbox(const MailboxSource& source) {
    MailboxAccount gmail = account("me@gmail.com", "imap.gmail.com");
    gmail.provider = "gmail";
    return source.add(gmail, OAuthGrant{"first-access", "refresh-1", now(3600)}, now());
}

// The table name is joined into the SQL text because an identifier cannot be bound as a parameter,
// so pass fixed names only.
std::int64_t rows(Mailboxes& mailboxes, std::string_view table) {
    return *mailboxes.books().value<std::int64_t>("SELECT COUNT(*) FROM " + std::string(table));
}

TEST(MailboxAccounts, adding_a_password_mailbox_tests_the_account_then_stores_row_and_secret) {
    Mailboxes mailboxes;
    const SourceRecord added =
        mailboxes.source().add(account(), MailboxSource::Password{"s3cret \"quoted\""}, now());

    // Capabilities are asked for again after LOGIN because a server may announce different ones
    // once the user is known. EXAMINE opens the folder read-only, so testing an account leaves the
    // mailbox as it was.
    EXPECT_EQ(mailboxes.verbs(0), (std::vector<std::string>{"CAPABILITY", "LOGIN", "CAPABILITY",
                                                            "LIST", "EXAMINE", "LOGOUT"}));
    EXPECT_TRUE(hasCommand(mailboxes.commands(0), "EXAMINE \"INBOX\""));
    EXPECT_EQ(added.kind, SourceRecord::Kind::imap);
    EXPECT_EQ(added.entityId, mailboxes.books().entity);
    // The row id at the end keeps the key unique when two mailboxes have the same user and host.
    EXPECT_EQ(added.keychainRef, "me@example.org@imap.example.org#" + added.id);
    EXPECT_EQ(added.auth, "password");
    EXPECT_EQ(added.tls, "tls");
    EXPECT_EQ(added.port, 993);
    EXPECT_EQ(added.foldersJson, "[\"INBOX\",\"Sent Items\",\"Receipts\"]");
    EXPECT_EQ(added.sinceDate, LocalDate::make(2024, 1, 1));
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), "s3cret \"quoted\"");
    const auto stored = mailboxes.books().read([&](Connection& connection) {
        return Record::fetchOne<SourceRecord>(connection, {added.id});
    });
    // The record add() returns equals the stored row, so callers can go on with it without reading
    // it again.
    EXPECT_EQ(stored, added);
}

// The result is January 1 of the year minus two, whatever the month: both 2026-01-01 and
// 2026-12-15 give 2024-01-01. The period covered therefore runs from two years to almost three.
TEST(MailboxAccounts, the_default_first_day_is_new_year_two_years_back) {
    struct Case {
        const char* instant;
        LocalDate expected;
    };
    // The year is read in this computer's zone; midday avoids the edge.
    for (const Case& c : {Case{"2026-12-15T12:00:00Z", *LocalDate::make(2024, 1, 1)},
                          Case{"2026-01-01T12:00:00Z", *LocalDate::make(2024, 1, 1)},
                          Case{"2027-06-30T12:00:00Z", *LocalDate::make(2025, 1, 1)}}) {
        EXPECT_EQ(MailboxSource::defaultSince(*DatabaseTimestamp::fromRecordText(c.instant)),
                  c.expected)
            << c.instant;
    }
}

TEST(MailboxAccounts, a_failed_add_stores_nothing) {
    struct Case {
        const char* name;
        // Runs before the source is built and before add(), so a case can change the server
        // script, network policy, keyring, store or account.
        std::function<void(Mailboxes&, MailboxAccount&)> arrange;
        // How far add() gets: no connection when policy forbids mail, one without LOGOUT when the
        // server refuses a step, one with LOGOUT when the account test passed and a later step
        // failed.
        std::size_t connections;
        bool loggedOut;
    };
    const std::vector<Case> cases = {
        {"password refused",
         [](Mailboxes& m, MailboxAccount&) {
             m.script = [](Server& server) {
                 acceptingServer(server);
                 // Registered after the accepting answers because it has to take the place of the
                 // one they give for LOGIN.
                 server.on("LOGIN", "{tag} NO [AUTHENTICATIONFAILED] wrong\r\n");
             };
         },
         1, false},
        {"inbox cannot be examined",
         [](Mailboxes& m, MailboxAccount&) {
             m.script = [](Server& server) {
                 acceptingServer(server);
                 server.on("EXAMINE", "{tag} NO no such folder\r\n");
             };
         },
         1, false},
        {"mail switched off",
         [](Mailboxes& m, MailboxAccount&) {
             m.gate->update(
                 [](NetworkPolicy& policy) { policy.set(NetworkPurpose::mailServer, false); });
         },
         0, false},
        {"no business", [](Mailboxes& m, MailboxAccount&) { m.books().sql("DELETE FROM entity"); },
         1, true},
        {"keyring refuses",
         [](Mailboxes& m, MailboxAccount&) {
             // Thrown before the secret is saved. The row must not be written either, or it would
             // point at a key with no secret.
             m.passwords->beforeSave = [] { throw PasswordStoreError(5); };
         },
         1, true},
        // The source table's check refuses the row after the secret was saved.
        {"row refused", [](Mailboxes&, MailboxAccount& a) { a.provider = "aol"; }, 1, true},
    };
    for (const Case& c : cases) {
        Mailboxes mailboxes;
        MailboxAccount tried = account();
        c.arrange(mailboxes, tried);
        EXPECT_ANY_THROW(mailboxes.source().add(tried, MailboxSource::Password{"pw"}, now()))
            << c.name;
        EXPECT_EQ(rows(mailboxes, "source"), 0) << c.name;
        // In the "row refused" case the secret had already been saved, so an empty keyring means
        // add() took it out again.
        EXPECT_TRUE(mailboxes.passwords->held().empty()) << c.name;
        // Has to be fatal: with fewer connections than expected, the command lookup below would
        // ask for a server that was not started.
        ASSERT_EQ(mailboxes.servers().size(), c.connections) << c.name;
        if (c.connections > 0) {
            EXPECT_EQ(hasCommand(mailboxes.commands(0), "LOGOUT"), c.loggedOut) << c.name;
        }
    }
}

TEST(MailboxAccounts, the_keyring_is_written_outside_the_store_transaction) {
    Mailboxes mailboxes;
    // A write from inside the store's write transaction fails on this thread.
    bool wrote = false;
    // The hook runs during the save and tries a store write of its own, which works only if add()
    // holds no write transaction at that moment. The flag proves that the hook ran to its end,
    // since a save that skipped it would pass unnoticed.
    mailboxes.passwords->beforeSave = [&] {
        // Sets the name to itself, so it takes the write path without changing any data.
        mailboxes.books().sql("UPDATE entity SET name = name");
        wrote = true;
    };
    const SourceRecord added =
        mailboxes.source().add(account(), MailboxSource::Password{"pw"}, now());
    EXPECT_TRUE(wrote);
    EXPECT_EQ(mailboxes.passwords->held(), std::set<std::string>{*added.keychainRef});
}

TEST(MailboxAccounts, mailboxes_of_one_user_keep_their_own_secrets) {
    Mailboxes mailboxes;
    const MailboxSource source = mailboxes.source();
    const SourceRecord first = source.add(account(), MailboxSource::Password{"one"}, now());
    // Same user and host as the first mailbox, so just the row id can keep the two secrets apart.
    const SourceRecord twin = source.add(account(), MailboxSource::Password{"two"}, now(1));
    const SourceRecord elsewhere = source.add(account("me@example.org", "mail.other.net"),
                                              MailboxSource::Password{"three"}, now(2));
    EXPECT_NE(first.keychainRef, twin.keychainRef);
    EXPECT_EQ(mailboxes.passwords->password(*first.keychainRef), "one");
    EXPECT_EQ(mailboxes.passwords->password(*twin.keychainRef), "two");

    source.remove(first, now(3));
    EXPECT_EQ(mailboxes.passwords->password(*first.keychainRef), std::nullopt);
    EXPECT_EQ(mailboxes.passwords->password(*twin.keychainRef), "two");
    EXPECT_EQ(mailboxes.passwords->password(*elsewhere.keychainRef), "three");

    // Rows from before every mailbox had its own key may share one: the
    // secret stays while one of them is left.
    SourceRecord older = twin;
    // Only the id differs, so this row carries the same keychainRef as twin and both depend on one
    // secret.
    older.id = "older-mailbox";
    mailboxes.books().write([&](Connection& connection) { Record::insert(connection, older); });
    source.remove(twin, now(4));
    EXPECT_EQ(mailboxes.passwords->password(*twin.keychainRef), "two");
    // This was the last row using the key, so now the secret goes as well.
    source.remove(older, now(5));
    EXPECT_EQ(mailboxes.passwords->password(*twin.keychainRef), std::nullopt);
}

TEST(MailboxAccounts, removing_a_mailbox_keeps_its_documents_and_says_so) {
    Mailboxes mailboxes;
    const MailboxSource source = mailboxes.source();
    const SourceRecord added = source.add(account(), MailboxSource::Password{"pw"}, now());
    const SourceRecord kept = source.add(account("other"), MailboxSource::Password{"pw"}, now());
    auto& books = mailboxes.books();
    // Both messages have the same folder and uid, and both folder states the same uidvalidity.
    // Only source_id tells the mailboxes apart, so a removal that matched on anything less would
    // take the other mailbox's rows too.
    books.sql("INSERT INTO message (id, source_id, folder, uid) VALUES ('m1', ?, 'INBOX', 1), "
              "('m2', ?, 'INBOX', 1)",
              {added.id, kept.id});
    books.sql("INSERT INTO source_folder_state (source_id, folder, uidvalidity) VALUES (?, "
              "'INBOX', 7), (?, 'INBOX', 7)",
              {added.id, kept.id});
    const std::string fromMail = books.add([](DocumentRecord& d) { d.messageId = "m1"; });
    const std::string fromOther = books.add([](DocumentRecord& d) { d.messageId = "m2"; });

    source.remove(added, now(60));

    // The document survives and loses just its link, because the message row it pointed to is
    // deleted with the mailbox.
    EXPECT_EQ(books.document(fromMail).messageId, std::nullopt);
    EXPECT_EQ(books.document(fromOther).messageId, "m2");
    EXPECT_EQ(rows(mailboxes, "message"), 1);
    EXPECT_EQ(rows(mailboxes, "source_folder_state"), 1);
    EXPECT_EQ(rows(mailboxes, "source"), 1);
    const EventRecord event = books.events().back();
    EXPECT_EQ(event.kind, EventRecord::Kind::sourceRemoved);
    EXPECT_EQ(event.at, now(60));
    EXPECT_EQ(event.summary,
              "Removed the mailbox Work. Documents found in it stay, with their numbers.");
}

// A keyring that refuses to delete, until told otherwise.
class KeepingPasswords final : public RecordingPasswords {
public:
    // Throws before reaching the base class, so a refused secret is still held and can be removed
    // later.
    void remove(std::string_view key) override {
        if (refusing) {
            throw PasswordStoreError(2);
        }
        RecordingPasswords::remove(key);
    }
    bool refusing = true;
};

// Removal deletes the row and logs the event before it touches the keyring. A refusal thus leaves
// a secret without a row, and the error tells the caller; calling remove() again with the same
// record finishes the job.
TEST(MailboxAccounts, a_secret_the_keyring_keeps_is_reported_and_removed_on_the_next_try) {
    Mailboxes mailboxes;
    const auto keyring = std::make_shared<KeepingPasswords>();
    // Put in place before source() is called, so that the source works with this keyring. The
    // local pointer keeps the derived type, which is needed to switch refusing off later.
    mailboxes.passwords = keyring;
    const MailboxSource source = mailboxes.source();
    const SourceRecord added = source.add(account(), MailboxSource::Password{"pw"}, now());

    try {
        source.remove(added, now(60));
        // Without this line the test would pass when remove() returns normally, as no assertion in
        // the catch block would run.
        ADD_FAILURE() << "the refusal was not reported";
    } catch (const PasswordStoreError& error) {
        EXPECT_EQ(error.status(), 2);
    }
    EXPECT_EQ(rows(mailboxes, "source"), 0);
    EXPECT_EQ(mailboxes.books().events().back().kind, EventRecord::Kind::sourceRemoved);
    EXPECT_EQ(keyring->held(), std::set<std::string>{*added.keychainRef});

    const auto events = mailboxes.books().events().size();
    keyring->refusing = false;
    source.remove(added, now(61));
    EXPECT_TRUE(keyring->held().empty());
    // The row was already gone, so the second removal clears the secret without logging the
    // mailbox as removed twice.
    EXPECT_EQ(mailboxes.books().events().size(), events);
}

TEST(MailboxAccounts, signing_in_with_a_password_sends_the_stored_one_or_nothing) {
    Mailboxes mailboxes;
    const MailboxSource source = mailboxes.source();
    const SourceRecord added = source.add(account(), MailboxSource::Password{"pw"}, now());
    source.openClient(added, now())->logout();
    // Connection 0 was the account test made by add(); the sign-in under test is connection 1.
    EXPECT_TRUE(hasCommand(mailboxes.commands(1), "LOGIN \"me@example.org\" \"pw\""));

    struct Case {
        const char* name;
        std::function<void(SourceRecord&)> change;
    };
    for (const Case& c :
         {Case{"no secret stored",
               [&](SourceRecord&) { mailboxes.passwords->remove(*added.keychainRef); }},
          Case{"no account key", [](SourceRecord& r) { r.keychainRef.reset(); }},
          Case{"no host", [](SourceRecord& r) { r.host.reset(); }}}) {
        SourceRecord broken = added;
        c.change(broken);
        // A client may connect before the missing credential is noticed, so the test does not
        // demand zero connections. It checks every connection opened from here on and requires
        // that none of them sent LOGIN.
        const std::size_t before = mailboxes.servers().size();
        try {
            source.openClient(broken, now());
            ADD_FAILURE() << c.name;
        } catch (const IMAPError& failure) {
            // All three defects, the missing host included, give the same authentication error,
            // worded with the mailbox's display name.
            EXPECT_EQ(failure, IMAPError::authentication("no password saved for Work")) << c.name;
        }
        for (std::size_t i = before; i < mailboxes.servers().size(); ++i) {
            EXPECT_FALSE(hasCommand(mailboxes.commands(i), "LOGIN")) << c.name;
        }
    }
}

TEST(MailboxAccounts, a_refused_oauth_token_is_refreshed_once_and_rotated_tokens_are_kept) {
    Mailboxes mailboxes;
    TokenEndpoint endpoint;
    const MailboxSource source = mailboxes.source(endpoint.factory());
    const SourceRecord added = oauthMailbox(source);
    EXPECT_EQ(added.auth, "oauth2");
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), "refresh-1");

    // The server refuses the cached token, then accepts the refreshed one.
    std::set<std::string> refused = {"first-access"};
    // Captures the set by reference and reads it when the script runs for a server, so assigning
    // refused further down changes what later connections turn away.
    mailboxes.script = [&refused](Server& server) {
        acceptingServer(server);
        for (const auto& token : refused) {
            // XOAUTH2 sends user and token as one base64 string with \x01 between the fields, so
            // matching the full string refuses this token and leaves others accepted. The literal
            // is split before "auth" because a hex escape takes in every hex digit that follows,
            // and the a would become part of it.
            server.on("AUTHENTICATE XOAUTH2 " + MailText::base64("user=me@gmail.com\x01"
                                                                 "auth=Bearer " +
                                                                 token + "\x01\x01"),
                      "{tag} NO [AUTHENTICATIONFAILED] expired\r\n");
        }
    };
    auto client = source.makeClient(MailboxSource::address(added, *added.host), added.id, now());
    client->connect();
    // first-access is refused, one refresh brings access-1, and the second attempt with it
    // succeeds. That is why exactly one token request is expected.
    source.signIn(*client, added, now());
    EXPECT_EQ(endpoint.requests->size(), 1U);
    EXPECT_NE(endpoint.requests->front().find("refresh_token=refresh-1"), std::string::npos);
    // Same refresh token back: nothing new stored. A rotated one replaces it.
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), "refresh-1");
    *endpoint.rotated = "refresh-2";
    // The last argument forces a refresh although access-1 is cached. It is the second request,
    // hence access-2, and its reply carries the rotated refresh token that must now replace the
    // stored one.
    EXPECT_EQ(source.accessToken(added, now(), true), "access-2");
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), "refresh-2");

    // Refused twice: the second refusal is what the caller sees.
    refused = {"access-2", "access-3"};
    auto again = source.makeClient(MailboxSource::address(added, *added.host), added.id, now());
    again->connect();
    // The cached access-2 is refused, the refresh gives access-3, and that is refused too. Three
    // requests in total show that signIn() stops after one refresh instead of looping.
    EXPECT_THROW(source.signIn(*again, added, now()), IMAPError);
    EXPECT_EQ(endpoint.requests->size(), 3U);
}

// Callers can tell two kinds of failure apart: problems with the account's credentials arrive as
// IMAPError authentication, while a connection blocked by network policy stays a NetworkRefused.
TEST(MailboxAccounts, access_tokens_fail_as_credential_or_connection_problems) {
    Mailboxes mailboxes;
    TokenEndpoint endpoint;
    const SourceRecord added = oauthMailbox(mailboxes.source(endpoint.factory()));

    const MailboxSource unconfigured = mailboxes.source(endpoint.factory("PLACEHOLDER-id"));
    try {
        unconfigured.accessToken(added, now(), true);
        ADD_FAILURE();
    } catch (const IMAPError& failure) {
        EXPECT_EQ(failure.errorCase(), IMAPError::Case::authentication);
        EXPECT_EQ(failure.text(), OAuthError::notConfigured("Google").description());
    }
    // The unconfigured client is detected before anything goes out to the token endpoint.
    EXPECT_TRUE(endpoint.requests->empty());

    SourceRecord otherProvider = added;
    // The factory answers nullopt for this provider, so there is no client to ask and the message
    // names the mailbox instead.
    otherProvider.provider = "fastmail";
    try {
        mailboxes.source(endpoint.factory()).accessToken(otherProvider, now(), false);
        ADD_FAILURE();
    } catch (const IMAPError& failure) {
        EXPECT_EQ(failure, IMAPError::authentication("no sign-in for Work"));
    }

    mailboxes.passwords->remove(*added.keychainRef);
    try {
        mailboxes.source(endpoint.factory()).accessToken(added, now(), true);
        ADD_FAILURE();
    } catch (const IMAPError& failure) {
        // A missing refresh token is reported just as if the provider had rejected it, since in
        // both cases the user has to sign in again.
        EXPECT_EQ(failure,
                  IMAPError::authentication(OAuthError::invalidGrant("Google").description()));
    }

    // The secret is put back first; otherwise the call could fail for lack of a token and would
    // say nothing about the policy.
    mailboxes.passwords->save("refresh-1", *added.keychainRef);
    endpoint.gate->update(
        [](NetworkPolicy& policy) { policy.set(NetworkPurpose::mailSignIn, false); });
    EXPECT_THROW(mailboxes.source(endpoint.factory()).accessToken(added, now(), true),
                 NetworkRefused);
}

TEST(MailboxAccounts, oauth_mailboxes_are_added_reauthorized_and_removed) {
    Mailboxes mailboxes;
    TokenEndpoint endpoint;
    const MailboxSource source = mailboxes.source(endpoint.factory());
    // A grant without a refresh token would stop working once its access token expires. It is
    // refused before any server is contacted, as the empty server list shows.
    EXPECT_THROW(source.add(account(), OAuthGrant{"a", std::nullopt, now(3600)}, now()),
                 OAuthError);
    EXPECT_TRUE(mailboxes.servers().empty());

    const SourceRecord added = oauthMailbox(source);
    EXPECT_TRUE(hasCommand(mailboxes.commands(0), "AUTHENTICATE XOAUTH2"));
    EXPECT_THROW(source.reauthorize(added, OAuthGrant{"b", std::nullopt, now(3600)}, now()),
                 OAuthError);
    // Still the one connection made by add(): reauthorize() also rejects an incomplete grant
    // before connecting.
    EXPECT_EQ(mailboxes.servers().size(), 1U);
    // The grant of the sign-in is cached: no refresh for the first connection.
    EXPECT_EQ(source.accessToken(added, now(), false), "first-access");

    SourceRecord hostless = added;
    hostless.host.reset();
    // Without a host there is no server to test the grant against, so the call returns without an
    // error and leaves the stored token alone.
    source.reauthorize(hostless, OAuthGrant{"b", "refresh-9", now(3600)}, now());
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), "refresh-1");

    mailboxes.script = [](Server& server) {
        acceptingServer(server);
        server.on("AUTHENTICATE", "{tag} NO refused\r\n");
    };
    // The new grant is tried on the server before it is stored, so a refusal leaves the earlier
    // refresh token in the keyring.
    EXPECT_THROW(source.reauthorize(added, OAuthGrant{"b", "refresh-9", now(3600)}, now()),
                 IMAPError);
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), "refresh-1");
    mailboxes.script = acceptingServer;
    source.reauthorize(added, OAuthGrant{"new-access", "refresh-9", now(3600)}, now());
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), "refresh-9");
    // Success replaces the cached access token along with the stored refresh token; otherwise the
    // next connection would still send first-access.
    EXPECT_EQ(source.accessToken(added, now(), false), "new-access");

    source.remove(added, now());
    // Removal revokes the token stored last, refresh-9, not the one the mailbox was added with.
    // The endpoint records address and body joined by a space.
    EXPECT_EQ(endpoint.requests->back(), "https://oauth2.googleapis.com/revoke token=refresh-9");
    EXPECT_EQ(mailboxes.passwords->password(*added.keychainRef), std::nullopt);
    EXPECT_EQ(rows(mailboxes, "source"), 0);

    // Without a configured client the mailbox still goes, unrevoked.
    const SourceRecord second = oauthMailbox(source);
    const std::size_t requests = endpoint.requests->size();
    // An empty client ID leaves nobody to send the revocation. The request count stays the same,
    // yet the secret is still deleted.
    mailboxes.source(endpoint.factory("")).remove(second, now());
    EXPECT_EQ(endpoint.requests->size(), requests);
    EXPECT_EQ(mailboxes.passwords->password(*second.keychainRef), std::nullopt);
}

TEST(MailboxAccounts, saving_writes_the_row_and_fails_for_a_removed_one) {
    Mailboxes mailboxes;
    const MailboxSource source = mailboxes.source();
    SourceRecord added = source.add(account(), MailboxSource::Password{"pw"}, now());
    added.displayName = "Invoices";
    added.foldersJson = "[\"INBOX\"]";
    source.save(added);
    // The query needs no WHERE clause because this store holds a single mailbox.
    EXPECT_EQ(*mailboxes.books().value<std::string>("SELECT display_name FROM source"), "Invoices");
    source.remove(added, now());
    // Saving must not bring a removed mailbox back: with its row gone the call throws instead of
    // inserting a new one.
    EXPECT_ANY_THROW(source.save(added));
}

TEST(MailboxAccounts, a_record_gives_its_server_address) {
    SourceRecord record = SourceRecord::create("s", "e", SourceRecord::Kind::imap, "Work",
                                               std::nullopt, std::nullopt, now());
    struct Case {
        std::optional<std::string> tls;
        std::optional<std::int64_t> port;
        ServerAddress expected;
    };
    using S = ServerAddress::Security;
    // An unset security means TLS, and an unset port takes the usual one for the security: 993 for
    // TLS, 143 for STARTTLS. A port in range is kept, as with 1993, while 70000 is above the
    // highest port, 65535, and falls back to 143.
    for (const Case& c : {Case{std::nullopt, std::nullopt, ServerAddress("h", 993, S::tls)},
                          Case{"starttls", std::nullopt, ServerAddress("h", 143, S::startTLS)},
                          Case{"tls", 1993, ServerAddress("h", 1993, S::tls)},
                          Case{"starttls", 70000, ServerAddress("h", 143, S::startTLS)}}) {
        record.tls = c.tls;
        record.port = c.port;
        EXPECT_EQ(MailboxSource::address(record, "h"), c.expected);
    }
}

TEST(MailboxAccounts, an_address_suggests_its_provider_and_host) {
    struct Case {
        const char* address;
        MailboxSource::ProviderGuess expected;
    };
    for (const Case& c :
         {Case{"  Me@Mail.Example.ORG  ", {"generic", "imap.mail.example.org"}},
          Case{"no at sign", {"generic", ""}}, Case{"a@b@Gmail.com", {"gmail", "imap.gmail.com"}},
          Case{"someone@", {"generic", ""}}}) {
        EXPECT_EQ(MailboxSource::provider(c.address), c.expected) << c.address;
    }
}

} // namespace mailbox_accounts_test
} // namespace rz
