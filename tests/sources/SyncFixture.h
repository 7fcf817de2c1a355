/*
 * Puts a store, saved password, scripted mail server and mailbox service together so that mail
 * sync can run without a network. Tests script further answers on the server, run the service or a
 * signed-in client, then check the commands written and the rows stored. The service's connections
 * and those from client() share one server object, so its script and its record of written lines
 * span them.
 */
#pragma once

#include "core/NetworkGate.h"
#include "intake/MessageFiles.h"
#include "intake/PipelineFixture.h"
#include "mail/PasswordStore.h"
#include "mail/ScriptedTransport.h"
#include "records/SourceRecord.h"
#include "sources/MailboxSource.h"
#include "sources/OAuthTokens.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A store with one business, a mailbox row of it with its password saved,
// and a mail server in memory that the mailbox service connects to.
namespace rz::sync_fixture {

using message_files::PrintingRenderer;
using pipeline_fixture::now;
using scripted_transport::Server;
using scripted_transport::Transport;

// Options that only record envelopes, with a message cap and a batch size.
inline MailSyncOptions envelopesOnly(std::optional<std::int64_t> maxMessages = std::nullopt,
                                     std::int64_t batchSize = 500) {
    // Without a cap `maxMessages` stays empty, which is different from a cap of zero.
    MailSyncOptions options;
    options.envelopesOnly = true;
    options.maxMessages = maxMessages;
    options.batchSize = batchSize;
    return options;
}

// The server's greeting and the answers every session needs.
inline std::shared_ptr<Server> mailServer() {
    // The greeting and the CAPABILITY answer list the same abilities, so a client learns the same
    // whichever it reads. In the answers, {tag} stands where IMAP requires the tag of the client's
    // command to be repeated.
    auto server = std::make_shared<Server>(
        "* OK [CAPABILITY IMAP4rev1 IDLE ENABLE CONDSTORE QRESYNC] ready\r\n");
    server->on("CAPABILITY",
               "* CAPABILITY IMAP4rev1 IDLE ENABLE CONDSTORE QRESYNC\r\n{tag} OK done\r\n");
    server->on("LOGIN", "{tag} OK signed in\r\n");
    server->on("ENABLE", "* ENABLED QRESYNC\r\n{tag} OK done\r\n");
    server->on("LOGOUT", "* BYE\r\n{tag} OK done\r\n");
    return server;
}

// The lines the client wrote, without their tags and line ends.
inline std::vector<std::string> commands(Server& server) {
    std::vector<std::string> lines;
    for (const auto& line : server.written()) {
        // Cuts the closing CR LF, then everything up to the first blank: "a1 LOGOUT" becomes
        // "LOGOUT". A line without a blank is kept whole, such as the DONE that ends an IDLE and
        // carries no tag.
        const std::string text = line.substr(0, line.size() - 2);
        const auto blank = text.find(' ');
        lines.push_back(blank == std::string::npos ? text : text.substr(blank + 1));
    }
    return lines;
}

// The start is compared with the text after the tag, upper and lower case being distinct. Order
// and duplicates are kept, so the result can also be used to count repeated commands.
inline std::vector<std::string> commandsStarting(Server& server, std::string_view start) {
    std::vector<std::string> found;
    for (auto& line : commands(server)) {
        if (line.starts_with(start)) {
            found.push_back(std::move(line));
        }
    }
    return found;
}

// The order of the members matters, as their initializers run from top to bottom: `service` is
// made from the store, passwords, server, renderer and gate, and `source` writes to the store and
// the passwords. Moving either one up would use members that do not exist yet.
struct Mailbox {
    pipeline_fixture::IntakeStore books;
    std::shared_ptr<Server> server = mailServer();
    std::shared_ptr<MemoryPasswords> passwords = std::make_shared<MemoryPasswords>();
    std::shared_ptr<PrintingRenderer> renderer = std::make_shared<PrintingRenderer>();
    std::shared_ptr<NetworkGate> gate = std::make_shared<NetworkGate>();
    MailboxSource service = make(renderer);
    SourceRecord source = addSource();

    // Can be called again for a second service with another renderer. That one works on the same
    // store, passwords, gate and server but starts with an empty token cache of its own.
    MailboxSource make(std::shared_ptr<EmailRenderer> bodyRenderer) {
        return MailboxSource(
            *books.store, Pipeline(*books.store), passwords, std::move(bodyRenderer), {}, std::make_shared<OAuthTokens>(),
            gate,
            [server = server](const ServerAddress&, const NetworkPermit&) {
                // A new transport for each connection, all leading to the one server. The address
                // and the permit are ignored, so the host and port in the row do not decide where
                // the connection goes.
                return std::make_unique<Transport>(server);
            },
            [] { return now(); });
    }

    SourceRecord addSource() {
        auto row = SourceRecord::create("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b", books.entity,
                                        SourceRecord::Kind::imap, "Work", std::nullopt,
                                        std::nullopt, now(-86'400));
        row.host = "imap.test";
        row.port = 993;
        row.tls = "tls";
        row.username = "me@example.com";
        row.auth = "password";
        // The password is saved below under this same reference; the two must agree for the
        // service to find it.
        row.keychainRef = "me@example.com@imap.test#" + row.id;
        row.provider = "generic";
        passwords->save("secret", *row.keychainRef);
        books.store->writer().write(
            [&](Connection& connection) { Record::insert(connection, row); });
        return row;
    }

    // Changes made to `source` in a test stay in memory until this writes them to its row.
    void saveSource() {
        books.store->writer().write(
            [&](Connection& connection) { Record::update(connection, source); });
    }

    // A client signed in to the server, as the sync hands one to the handler.
    std::unique_ptr<IMAPClient> client() {
        auto client = std::make_unique<IMAPClient>(std::make_unique<Transport>(server), false);
        client->connect();
        return client;
    }

    std::int64_t count(std::string_view sql, const Arguments& arguments = {}) {
        return books.count(sql, arguments);
    }

    // The message row's triage, reasons and folder by UID.
    struct MessageRow {
        std::string id;
        std::string folder;
        std::string triage;
        std::optional<std::string> reasons;
    };
    // A UID identifies a message only within its folder, so source and folder are part of the
    // search. Without a matching row the result is empty.
    std::optional<MessageRow> message(std::int64_t uid, const std::string& folder = "INBOX") {
        return books.store->writer().read([&](Connection& connection) -> std::optional<MessageRow> {
            const auto row = connection.fetchOne(
                "SELECT id, folder, triage, triage_reason FROM message WHERE source_id = ? AND "
                "folder = ? AND uid = ?",
                {source.id, folder, uid});
            if (!row) {
                return std::nullopt;
            }
            // Columns are read by position, so this order has to follow the SELECT. The reason may
            // be null, which is kept apart from an empty text.
            return MessageRow{row->get<std::string>(0), row->get<std::string>(1),
                              row->get<std::string>(2), row->get<std::optional<std::string>>(3)};
        });
    }
};

} // namespace rz::sync_fixture
