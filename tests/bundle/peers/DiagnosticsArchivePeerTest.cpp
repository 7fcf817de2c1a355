/*
 * Plants recognisable words in the records, an original, the settings and a mailbox, writes a
 * diagnostics archive from that store and a log, and searches the unpacked files for them. The
 * planting has to be finished before the archive is written, or a clean search would prove
 * nothing. The exact file list and a known log line show that the archive has real content, so the
 * search does not succeed merely on an empty one.
 */
#include "bundle/DiagnosticsArchive.h"
#include "core/EngineLog.h"
#include "core/Preferences.h"
#include "export/peers/PeerCommand.h"
#include "ledger/AppSettings.h"
#include "ledger/LedgerBooks.h"
#include "records/SourceRecord.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace diagnostics_archive_peer_test {

using ledger_books::Books;
using ledger_books::day;
using peer_command::quoted;
using peer_command::run;

// A store full of words, amounts and names that must never leave in a
// diagnostics archive: unzip accepts the archive, and none of them is found
// anywhere in what it unpacks.
TEST(DiagnosticsArchivePeer, unzip_accepts_the_archive_and_finds_no_user_content_in_it) {
    testing::TemporaryFolder folder;
    Books books(Currency::eur(), 1,
                Store::open(folder.path() / "store", testing::testingKeyring(),
                            store_test::computer(), store_test::now()));
    Store& store = books.store();
    const auto business = books.addBusiness("Zorblax Works", Currency::eur(), 1);
    const auto original = store.saveOriginal(
        std::vector<std::uint8_t>{'k', 'u', 'm', 'q', 'u', 'a', 't', ' ', 't', 'e', 'x', 't'},
        "pdf", 2026, "marked");
    // The vendor goes in before the document below that refers to it by this id.
    books.write([&](Connection& c) {
        c.execute(
            "INSERT INTO vendor (id, entity_id, name, normalized_name) VALUES "
            "('0193f1c2-0000-7000-8000-00000000000a', ?, 'Quuxwidget GmbH', 'quuxwidget gmbh')",
            {books.entity});
    });
    books.add([&](DocumentRecord& d) {
        d.counterpartyName = "Plumbus Trading";
        d.docNumber = "INV-MARKER-4471";
        d.currency = Currency::eur();
        // In euros this is 7,351.91, so the marker list looks for the raw minor units and for the
        // decimal form with and without a thousands comma.
        d.totalMinor = 735191;
        d.notes = "lunch with the accountant";
        d.originPath = "secret-plans-kumquat.pdf";
        d.originalPath = original.path;
        d.vendorId = "0193f1c2-0000-7000-8000-00000000000a";
    });
    auto mailbox = SourceRecord::create("0193f1c2-0000-7000-8000-00000000000b", business,
                                        SourceRecord::Kind::imap, "Garply Mailbox", std::nullopt,
                                        std::nullopt, ledger_books::now());
    mailbox.host = "imap.garply.test";
    mailbox.username = "waldo@garply.test";
    mailbox.auth = "oauth2";
    mailbox.provider = "gmail";
    // The mailbox is inserted first because the message row takes its id as source.
    books.write([&](Connection& c) {
        Record::insert(c, mailbox);
        c.execute("INSERT INTO message (id, source_id, folder, uid, subject, from_addr, from_name, "
                  "triage) VALUES ('m1', ?, 'INBOX/Corge', 7, 'Your kumquat order', "
                  "'grault@example.org', 'Grault Person', 'kept')",
                  {mailbox.id});
        c.execute("INSERT INTO event (id, entity_id, at, kind, summary) VALUES "
                  "('e1', ?, '2026-11-02T09:15:00Z', 'ingested', 'Fred-marker arrived')",
                  {books.entity});
    });
    AppSettings settings;
    settings.backupFolder = "/home/someone/thud-backups";
    settings.timestampAuthority = "https://tsa.xyzzy.test";
    // Puts the backup folder and the timestamp address into the store, where the archive writer
    // could come across them.
    settings.save(store, ledger_books::now(), day("2026-11-02"));

    const auto logFolder = folder.path() / "log";
    {
        // The fixed clock decides the month in the log's file name, and the listing below expects
        // engine-2026-11.log. The inner scope ends this log's life before another is opened on the
        // same folder.
        EngineLog log(
            logFolder, std::make_shared<MemoryPreferences>(), EngineLog::maxBytes,
            EngineLog::keepMonths, [] { return ledger_books::now(); }, "UTC");
        log.note("Document read", LogField::id("document", "0193f1c2-0000-7000-8000-00000000000c"),
                 LogField::code("kind", "receipt"));
    }
    EngineLog log(logFolder, std::make_shared<MemoryPreferences>());
    // Nothing in the test creates the folder "private", so the write has to, or unzip finds no
    // archive.
    const auto archive = folder.path() / "private" / "RizozazezRezir-diagnostics.zip";
    Diagnostics::write(archive, &store, log, {LogField::version("app", "1.0")},
                       ledger_books::now());

    const auto test = run("unzip -t " + quoted(archive.string()));
    EXPECT_EQ(test.status, 0) << test.output;
    const auto unpacked = folder.path() / "unpacked";
    const auto unzip =
        run("unzip -q " + quoted(archive.string()) + " -d " + quoted(unpacked.string()));
    ASSERT_EQ(unzip.status, 0) << unzip.output;
    // The whole list is compared, so a file added to the archive must be added here too. Capitals
    // sort before small letters in the expected order, which puts README.txt ahead of about.txt.
    const auto listing = run("cd " + quoted(unpacked.string()) + " && find . -type f | sort");
    EXPECT_EQ(listing.output,
              "./README.txt\n./about.txt\n./log/engine-2026-11.log\n./settings.txt\n./store.txt\n");
    const auto logged = run("cat " + quoted((unpacked / "log" / "engine-2026-11.log").string()));
    EXPECT_NE(logged.output.find("Document read"), std::string::npos) << logged.output;

    for (const std::string marker :
         {"Zorblax",  "Atelier",     "Quuxwidget",   "Plumbus", "INV-MARKER", "735191", "7351.91",
          "7,351.91", "kumquat",     "secret-plans", "lunch",   "Garply",     "waldo",  "Corge",
          "Grault",   "example.org", "Fred-marker",  "thud",    "xyzzy",      "tsa."}) {
        // The search ignores case and takes the marker literally, so the dot in "7351.91" matches
        // only a dot.
        const auto grep =
            run("grep -r -i -F -l -e " + quoted(marker) + " " + quoted(unpacked.string()));
        // Status 1 is grep's answer for no match. It gives 0 for a match and a higher number for
        // an error, so a search that could not run fails the test as well.
        EXPECT_EQ(grep.status, 1) << marker << " found in " << grep.output;
    }
}

} // namespace diagnostics_archive_peer_test
} // namespace rz
