/*
 * Builds stores, breaks one thing at a time through SQL or directly on disk, runs StoreCheck and
 * compares the report it returns. Expectations cover the counters, the ordered list of problems,
 * the texts shown to the user, and the event and log line a run leaves behind. Two predicates
 * recur: isClean() turns false on orphans too, while needsAttention() looks at serious findings
 * and at the state of the database and search index. Much of the damage goes in through raw
 * statements and file writes, since it has to be a state the check finds rather than one the store
 * made itself.
 */
#include "store/StoreCheck.h"

#include "StoreCareFixture.h"
#include "core/EngineLog.h"
#include "records/DocumentIndex.h"
#include "store/BuildingFolder.h"

namespace rz {
namespace store_check_test {

namespace fs = std::filesystem;
using Kind = StoreCheck::Problem::Kind;

// Adds two helpers to the shared fixture: one reduces a report to what most tests compare, the
// other puts records into states by plain SQL.
class StoreCheckTest : public testing::StoreCareTest {
protected:
    // Keeps the report's own order, so a comparison with this list pins the sequence of the
    // findings as well as their content. Texts and document ids are dropped and need their own
    // expectations.
    static std::vector<std::pair<Kind, std::string>>
    kindsAndPaths(const StoreCheck::Report& report) {
        std::vector<std::pair<Kind, std::string>> found;
        for (const auto& problem : report.problems) {
            found.emplace_back(problem.kind, problem.path);
        }
        return found;
    }

    // Runs one statement in a write of its own, so it is done before the test's next step. Values
    // for any ? marks go in arguments, in order.
    static void run(Store& store, std::string_view sql, const Arguments& arguments = {}) {
        store.writer().write([&](Connection& c) { c.execute(sql, arguments); });
    }
};

TEST_F(StoreCheckTest, an_empty_store_is_clean) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto report = StoreCheck(*store).run(now());
    EXPECT_EQ(report.database, "OK");
    EXPECT_EQ(report.searchIndex, "OK");
    // One sum stands for four counters: as none of them can sensibly go below zero, a total of 0
    // means that each is 0.
    EXPECT_EQ(report.originalsOK + report.derivedOK + report.closedPeriods + report.bundlesOK, 0);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_TRUE(report.isClean());
    EXPECT_FALSE(report.needsAttention());
    EXPECT_EQ(report.summary(), "0 originals verified, 0 problems");
    // The whole list is compared, so the run must leave exactly one event, with the same words as
    // the summary.
    EXPECT_EQ(eventSummaries(*store, "verified"),
              std::vector<std::string>{"0 originals verified, 0 problems"});
}

TEST_F(StoreCheckTest, originals_are_verified_against_their_recorded_digests) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    const auto good = addDocument(*store, "good", "good content");
    const auto unrecorded = addDocument(*store, "unrecorded", "no digest kept");
    // Without a recorded digest there is nothing to compare, so a file that still reads counts as
    // verified. This is the second of the two in originalsOK below.
    run(*store, "UPDATE document SET original_sha256 = NULL WHERE id = 'unrecorded'");
    const auto gone = addDocument(*store, "gone", "deleted from disk");
    fs::remove(storeFolder_.path() / gone.path);
    const auto flipped = addDocument(*store, "flipped", "a byte changes");
    // Damage to the stored file itself is expected as unreadable, not as a mismatch.
    flipByte(storeFolder_.path() / flipped.path);
    const auto other = addDocument(*store, "other", "recorded wrongly");
    // Here the file stays whole and the record is changed instead. The content reads well but has
    // another digest, which is what a mismatch means.
    run(*store, "UPDATE document SET original_sha256 = ? WHERE id = 'other'",
        {std::string(64, '0')});
    // A deleted document is not verified; its file, named by nothing else, is an orphan.
    const auto deleted = addDocument(*store, "deleted", "deleted document");
    run(*store, "UPDATE document SET deleted_at = '2025-03-02T00:00:00Z' WHERE id = 'deleted'");
    // A file named by a document's further origin is no orphan.
    store->writeFile(bytesOf("second copy"), "originals/2025/origin.pdf");
    // The digest 'x' fits no file, yet the report below has no finding for this path: the row
    // matters here only because it names the file.
    run(*store, "INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
                "original_path) VALUES ('good', 'manual', '2025-03-01T09:30:00Z', 'x', "
                "'originals/2025/origin.pdf')");
    store->writeFile(bytesOf("stray"), "originals/2024/stray.pdf");

    const auto report = StoreCheck(*store).run(now());

    // These are "good" and "unrecorded". "gone", "flipped" and "other" each become a problem, and
    // "deleted" is not verified at all.
    EXPECT_EQ(report.originalsOK, 2);
    // Findings about documents come first, in the order the documents were added ("gone" before
    // "flipped"), then the orphans, with the 2024 folder before 2025.
    EXPECT_EQ(kindsAndPaths(report), (std::vector<std::pair<Kind, std::string>>{
                                         {Kind::missing, gone.path},
                                         {Kind::unreadable, flipped.path},
                                         {Kind::mismatch, other.path},
                                         {Kind::orphan, "originals/2024/stray.pdf"},
                                         {Kind::orphan, deleted.path},
                                     }));
    EXPECT_EQ(report.problems[0].documentID, "gone");
    EXPECT_EQ(report.problems[0].text, "The original is missing");
    // The id joins the kind's raw text to the path, so it depends on both and two kinds of finding
    // at one path stay distinct.
    EXPECT_EQ(report.problems[0].id(), "missing" + gone.path);
    // An orphan is by definition named by no document, so it carries no document id.
    EXPECT_EQ(report.problems[3].documentID, std::nullopt);
    EXPECT_EQ(report.missing(), 1);
    // Unreadable files count as mismatched here: "flipped" and "other" make 2.
    EXPECT_EQ(report.mismatched(), 2);
    EXPECT_TRUE(report.needsAttention());
    // 1 missing and 2 mismatched make 3. The two orphans are in the list of five but not in this
    // number.
    EXPECT_EQ(report.historySummary(), "2 originals verified, 3 problems");
    (void)good;
    (void)unrecorded;
}

TEST_F(StoreCheckTest, the_check_logs_one_line_with_its_counts) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    addDocument(*store, "kept", "kept");
    const auto gone = addDocument(*store, "gone", "gone");
    fs::remove(storeFolder_.path() / gone.path);
    store->writeFile(bytesOf("stray"), "originals/2024/stray.pdf");
    testing::TemporaryFolder logFolder;
    // The clock and the time zone are fixed, so the log's idea of the date doesn't depend on when
    // or where the test runs.
    EngineLog log(
        logFolder.path(), nullptr, EngineLog::maxBytes, EngineLog::keepMonths, [] { return now(); },
        "UTC");
    {
        // StoreCheck is handed no log; its line reaches this one because the scope is alive during
        // the run.
        const EngineLog::Scope scope(log);
        StoreCheck(*store).run(now());
    }
    // The line must be in the file before it is read back, so the flush comes first.
    log.flush();
    const auto files = log.files();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream stream(files[0]);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    // Asserted, not merely expected, because lines[0] is read below.
    ASSERT_EQ(lines.size(), 1u);
    // The text stops at "took " because the duration differs from run to run. Searching for it,
    // instead of comparing whole lines, also leaves room for whatever the log puts in front.
    const std::string expected =
        "Store verified \u00B7 database ok yes \u00B7 search index ok yes \u00B7 originals ok 1 "
        "\u00B7 missing 1 \u00B7 mismatched 0 \u00B7 unreadable 0 \u00B7 signed copies missing 0 "
        "\u00B7 ledger gaps 0 \u00B7 bundles ok 0 \u00B7 bundle problems 0 \u00B7 orphans 1 "
        "\u00B7 unfinished bundles removed 0 \u00B7 took ";
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
}

TEST_F(StoreCheckTest, orphans_alone_leave_the_report_unclean_but_not_needing_attention) {
    const auto store = openStore(storeFolder_.path());
    store->writeFile(bytesOf("stray"), "originals/2024/stray.pdf");
    // Written straight to disk, past the store. The system's own folder file is not taken for an
    // orphan, which is why just one problem is expected.
    writeBytes(storeFolder_.path() / "originals/.DS_Store", bytesOf("finder"));
    const auto report = StoreCheck(*store).run(now());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_FALSE(report.isClean());
    EXPECT_FALSE(report.needsAttention());
    // The orphan makes the report unclean but is not counted as a problem in the sentence the user
    // reads.
    EXPECT_EQ(report.summary(), "0 originals verified, 0 problems");
    // No business: the check is reported but leaves no event.
    EXPECT_TRUE(eventSummaries(*store, "verified").empty());
}

// A bundle build killed while this store stayed open left its parts, in the
// clear; a build still running keeps its own.
TEST_F(StoreCheckTest, what_a_killed_bundle_build_left_is_reported_and_removed) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    // No BuildingFolder object stands behind this folder, so it looks like one whose process is
    // gone.
    const fs::path dead = storeFolder_.path() / "exports/.building-dead";
    writeBytes(dead / "part.zip", bytesOf("PK half written"));
    // The object must stay alive through both checks below: it is what marks the folder as
    // belonging to a build still running.
    const BuildingFolder live(storeFolder_.path(), "live");
    writeBytes(live.path() / "part.zip", bytesOf("PK being written"));

    const auto report = StoreCheck(*store).run(now());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].kind, Kind::unfinishedBundle);
    EXPECT_EQ(report.problems[0].path, "exports/.building-dead");
    EXPECT_EQ(report.problems[0].text,
              "An unfinished bundle had left unencrypted copies of originals; they were removed");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live.path() / "part.zip"));
    // Mended as it was found: nothing is left for the user to do.
    EXPECT_FALSE(report.needsAttention());
    EXPECT_EQ(report.historySummary(), "0 originals verified, 0 problems");
    // The first run removed the dead folder, so a second one has nothing to report, although the
    // live folder is still there.
    EXPECT_TRUE(StoreCheck(*store).run(now()).problems.empty());
}

// A byte changed inside one page of the database file, which then no longer
// authenticates: the store still opens, and the check reports the damage,
// checks what still reads and says what to do, instead of stopping.
TEST_F(StoreCheckTest, a_damaged_database_page_is_a_finding_of_the_check) {
    // btree names the structure whose page gets damaged. everythingReads says whether all document
    // rows can still be read afterwards, which decides the expectations at the end of the loop.
    struct Case {
        const char* btree;
        bool everythingReads;
    };
    // Damage in document_by_sha leaves the rows of the document table whole, so all of them can
    // still be checked. Damage in document itself takes rows away.
    for (const Case damaged : {Case{"document_by_sha", true}, Case{"document", false}}) {
        SCOPED_TRACE(damaged.btree);
        testing::TemporaryFolder folder;
        std::int64_t page = 0;
        std::int64_t pageSize = 0;
        {
            const auto store = openStore(folder.path());
            addBusiness(*store);
            // The count of 60 comes back in the expected text and in both originalsOK checks
            // below; change them together.
            for (int n = 0; n < 60; ++n) {
                addDocument(*store, "doc-" + std::to_string(n), "original " + std::to_string(n));
            }
            store->writer().read([&](Connection& c) {
                pageSize = *c.fetchValue<std::int64_t>("PRAGMA page_size");
                // dbstat is SQLite's table of which b-tree owns which page. A leaf is chosen
                // because it holds the entries themselves, where an inner page mainly points to
                // others. The block then closes the store, so that the file isn't changed under an
                // open connection.
                page = *c.fetchValue<std::int64_t>(
                    "SELECT max(pageno) FROM dbstat WHERE name = ? AND pagetype = 'leaf'",
                    {std::string(damaged.btree)});
            });
        }
        {
            std::fstream file(folder.path() / "vault.sqlite",
                              std::ios::in | std::ios::out | std::ios::binary);
            // SQLite numbers pages from 1, so page 3 with 4096-byte pages starts at (3 - 1) * 4096
            // = 8192, and its middle is at 10240. The middle stays clear of the page's header.
            const auto at = (page - 1) * pageSize + pageSize / 2;
            file.seekg(at);
            const char byte = static_cast<char>(file.get());
            // Reading moved the position one byte on, and a file stream needs a seek between a
            // read and a write in any case.
            file.seekp(at);
            // XOR with a value other than zero changes the byte whatever it was, so the damage
            // can't turn out to be no change.
            file.put(static_cast<char>(byte ^ 0x5a));
        }

        // Opening must succeed despite the damage; only then can the check report it.
        const auto store = openStore(folder.path());
        const auto report = StoreCheck(*store).run(now());

        EXPECT_TRUE(report.database.starts_with("Damaged: ")) << report.database;
        ASSERT_FALSE(report.problems.empty());
        // The database finding leads the list, ahead of those about single files.
        const auto& damage = report.problems.front();
        EXPECT_EQ(damage.kind, Kind::damagedDatabase);
        EXPECT_EQ(damage.path, "vault.sqlite");
        EXPECT_NE(damage.text.find("Restore the newest backup copy"), std::string::npos);
        EXPECT_TRUE(report.needsAttention());
        // Equal sizes mean that each finding is a serious one, so no orphan is among them.
        EXPECT_EQ(report.serious().size(), report.problems.size());
        if (damaged.everythingReads) {
            EXPECT_NE(damage.text.find("everything in it still reads: 60 documents"),
                      std::string::npos)
                << damage.text;
            EXPECT_EQ(report.originalsOK, 60);
            // The damaged page is the only finding: no document is reported as missing, and no
            // file as an orphan.
            EXPECT_EQ(report.problems.size(), 1u);
        } else {
            // The rows past the damaged page are not read, and their files
            // are never taken for ones no record names.
            EXPECT_NE(damage.text.find("the documents can't be read whole"), std::string::npos)
                << damage.text;
            // Fewer than 60 is all that can be said, since how many rows are lost depends on where
            // the page lies.
            EXPECT_LT(report.originalsOK, 60);
            for (const auto& problem : report.problems) {
                EXPECT_NE(problem.kind, Kind::orphan) << problem.path;
            }
        }
    }
}

TEST_F(StoreCheckTest, derived_files_of_no_document_are_orphans) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    addDocument(*store, "kept", "kept");
    // The folder under derived/ bears the document's id, which is how the file is matched to its
    // document.
    store->writeFile(bytesOf("{}"), "derived/kept/text.json");
    // A deleted document's derived files still belong to it.
    addDocument(*store, "deleted", "deleted");
    run(*store, "UPDATE document SET deleted_at = '2025-03-02T00:00:00Z' WHERE id = 'deleted'");
    store->writeFile(bytesOf("{}"), "derived/deleted/text.json");
    // Left by an intake stopped before it recorded its document.
    store->writeFile(bytesOf("{}"), "derived/never-recorded/text.json");

    const auto report = StoreCheck(*store).run(now());

    // Deletion treats the two differently: the deleted document's original is reported, its
    // derived file is not. Orphans under originals come before those under derived.
    EXPECT_EQ(kindsAndPaths(report), (std::vector<std::pair<Kind, std::string>>{
                                         {Kind::orphan, "originals/2025/deleted.pdf"},
                                         {Kind::orphan, "derived/never-recorded/text.json"},
                                     }));
}

TEST_F(StoreCheckTest, signed_copies_and_bundles_are_found_or_reported) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    addDocument(*store, "d", "document");
    store->writeFile(bytesOf("signed"), "signatures/d-signed.pdf");
    // Two signatures of one document: the first path exists in the store, the second was never
    // written.
    run(*store, "INSERT INTO signature_event (id, document_id, signed_path, visible, signed_at) "
                "VALUES ('s1', 'd', 'signatures/d-signed.pdf', 0, '2025-03-01T09:30:00Z'), "
                "('s2', 'd', 'signatures/gone.pdf', 0, '2025-03-01T09:30:00Z')");
    // The bundles are written as plain bytes, and the digests recorded below are taken over those
    // same bytes.
    writeBytes(storeFolder_.path() / "exports/good.zip", bytesOf("bundle one"));
    writeBytes(storeFolder_.path() / "exports/changed.zip", bytesOf("bundle two"));
    const auto insertBundle = [&](const char* id, const char* path, const std::string& sha256) {
        run(*store,
            "INSERT INTO bundle (id, entity_id, created_at, path, sha256, doc_count) "
            "VALUES (?, 'e1', '2025-03-01T09:30:00Z', ?, ?, 1)",
            {std::string(id), std::string(path), sha256});
    };
    insertBundle("b1", "exports/good.zip", Hashing::sha256Hex(bytesOf("bundle one")));
    // The digest is that of "bundle 2" while the file holds "bundle two", as if the file had
    // changed after it was handed over.
    insertBundle("b2", "exports/changed.zip", Hashing::sha256Hex(bytesOf("bundle 2")));
    // This path has a record but no file, which gives the third problem below.
    insertBundle("b3", "exports/gone.zip", Hashing::sha256Hex(bytesOf("bundle three")));

    const auto report = StoreCheck(*store).run(now());

    // The signed copy that is there counts under derivedOK, not under originalsOK.
    EXPECT_EQ(report.derivedOK, 1);
    EXPECT_EQ(report.bundlesOK, 1);
    ASSERT_EQ(report.problems.size(), 3u);
    // Signed copies are reported before bundles. The finding names the document "d", while a
    // bundle's finding below has no document.
    EXPECT_EQ(report.problems[0], (StoreCheck::Problem{Kind::missingDerived, "signatures/gone.pdf",
                                                       "d", "A signed copy is missing"}));
    EXPECT_EQ(report.problems[1],
              (StoreCheck::Problem{Kind::bundle, "exports/changed.zip", std::nullopt,
                                   "A bundle differs from what was handed "
                                   "over"}));
    EXPECT_EQ(report.problems[2].text, "A bundle handed over is no longer in the store (exports "
                                       "can be deleted; the documents are safe)");
}

TEST_F(StoreCheckTest, closed_periods_pass_only_when_numbered_one_to_n) {
    struct Case {
        std::vector<std::string> numbers;
        bool passes;
    };
    // Order doesn't matter: 3, 1, 2 is a whole run. Numbers with an S part stay out of it: were
    // 0001-S1 counted as a second 1, its case would fail like the one with 0002 twice. 1, 2, 4
    // lacks a 3, 0000 comes before the first valid number, and 0002 without a 0001 doesn't start
    // at one. An empty period passes.
    const Case cases[] = {
        {{}, true},
        {{"2025-03-0003", "2025-03-0001", "2025-03-0002"}, true},
        {{"2025-03-0001", "2025-03-0001-S1", "2025-03-0002-S2"}, true},
        {{"2025-03-S-1"}, true},
        {{"2025-03-0001", "2025-03-0002", "2025-03-0004"}, false},
        {{"2025-03-0001", "2025-03-0002", "2025-03-0002", "2025-03-0003"}, false},
        {{"2025-03-0000"}, false},
        {{"2025-03-0002", "2025-03-x"}, false},
    };
    for (const Case& c : cases) {
        testing::TemporaryFolder folder;
        const auto store = openStore(folder.path());
        addBusiness(*store, "e1");
        addBusiness(*store, "e2");
        run(*store, "INSERT INTO period (id, entity_id, kind, start_date, end_date, status) "
                    "VALUES ('p', 'e1', 'month', '2025-03-01', '2025-03-31', 'closed'), "
                    "('open', 'e1', 'month', '2025-04-01', '2025-04-30', 'open')");
        // An open period is never looked at.
        run(*store, "INSERT INTO document (id, entity_id, kind, origin_kind, received_at, "
                    "created_at, updated_at, period_id, ledger_no) VALUES ('o', 'e1', 'invoice', "
                    "'manual', '2025-04-01T00:00:00Z', '2025-04-01T00:00:00Z', "
                    "'2025-04-01T00:00:00Z', 'open', '2025-04-0007')");
        int n = 0;
        for (const std::string& number : c.numbers) {
            // The same number twice can only come from two businesses.
            const std::string business = n % 2 == 0 ? "e1" : "e2";
            // These rows name no original file, so the numbering is all the check can find fault
            // with. The business was chosen from n above, before n++ in the arguments moves it on.
            run(*store,
                "INSERT INTO document (id, entity_id, kind, origin_kind, received_at, created_at, "
                "updated_at, period_id, ledger_no) VALUES (?, ?, 'invoice', 'manual', "
                "'2025-03-01T00:00:00Z', '2025-03-01T00:00:00Z', '2025-03-01T00:00:00Z', 'p', ?)",
                {"d" + std::to_string(n++), business, number});
        }
        const auto report = StoreCheck(*store).run(now());
        std::string numbers;
        for (const auto& number : c.numbers) {
            numbers += number + " ";
        }
        SCOPED_TRACE(numbers);
        // Counts closed periods that passed, so a failing one gives 0 and the open one never adds
        // to it.
        EXPECT_EQ(report.closedPeriods, c.passes ? 1 : 0);
        if (c.passes) {
            EXPECT_TRUE(report.problems.empty());
        } else {
            // A period gives one finding however its numbering fails.
            ASSERT_EQ(report.problems.size(), 1u);
            EXPECT_EQ(report.problems[0].kind, Kind::gap);
            // The path of a gap is the period's month, the first seven characters of a number:
            // "2025-03" from "2025-03-0001". The cases that fail all have a number, so front() is
            // valid here.
            EXPECT_EQ(report.problems[0].path, c.numbers.front().substr(0, 7));
        }
    }
}

TEST_F(StoreCheckTest, a_damaged_search_index_is_reported_and_the_check_goes_on) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    addDocument(*store, "d", "document");
    store->writer().write([](Connection& connection) {
        DocumentIndex::write(connection, "d", {.vendor = "Acme", .text = "invoice text"});
    });
    // FTS5 keeps a table's text apart from the index of its words. Changing the text behind its
    // back makes the two disagree, and that is the damage to be found.
    run(*store, "UPDATE document_fts_content SET c5 = 'something else entirely'");
    const auto report = StoreCheck(*store).run(now());
    EXPECT_EQ(report.searchIndex, "Damaged: rebuild it in Settings \u203A Advanced");
    // The original is still verified, so a bad index doesn't cut the run short.
    EXPECT_EQ(report.originalsOK, 1);
    EXPECT_TRUE(report.needsAttention());
    EXPECT_FALSE(report.isClean());
}

TEST_F(StoreCheckTest, documents_without_their_own_search_row_are_reported) {
    const auto store = openStore(storeFolder_.path());
    addBusiness(*store);
    for (const char* id : {"a", "b", "c", "d"}) {
        addDocument(*store, id, id);
    }
    // Tells whether the setting that asks for a rebuild is there: 0 for no, 1 for yes. Reading it
    // before and after shows that the check itself leaves the request.
    const auto rebuildAsked = [&] {
        return store->writer().read([](Connection& connection) {
            return connection
                .fetchValue<std::int64_t>("SELECT count(*) FROM setting WHERE key = ?",
                                          {DocumentIndex::rebuildDueSetting})
                .value_or(0);
        });
    };
    // A first run on sound data shows that each added document starts with its search row, so the
    // findings below come from the statements that follow.
    EXPECT_EQ(StoreCheck(*store).run(now()).searchIndex, "OK");
    EXPECT_EQ(rebuildAsked(), 0);

    // "b" lost its row; "c"'s row was put under "d"'s rowid, as an insert
    // without the rowid did, and "d"'s own is gone.
    run(*store, "DELETE FROM document_fts WHERE document_id IN ('b', 'c', 'd')");
    run(*store, "INSERT INTO document_fts (rowid, document_id, text) VALUES "
                "((SELECT rowid FROM document WHERE id = 'd'), 'c', 'texte de c')");
    const auto report = StoreCheck(*store).run(now());
    // "c" is listed although a row bears its id, because that row sits at the rowid of "d". "d" is
    // listed because the row at its rowid names "c". Both rowid and id have to match; "a" was left
    // alone and does.
    EXPECT_EQ(report.unindexed, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(report.searchIndex, "Damaged: rebuild it in Settings \u203A Advanced");
    EXPECT_TRUE(report.needsAttention());
    EXPECT_EQ(report.originalsOK, 4);
    EXPECT_EQ(rebuildAsked(), 1) << "the rebuild that mends it is asked for";

    // A row of a deleted document is no document's row either.
    run(*store, "DELETE FROM document_fts");
    store->writer().write([](Connection& connection) {
        for (const char* id : {"a", "b", "c", "d"}) {
            DocumentIndex::writeFromRecord(connection, id, std::nullopt);
        }
    });
    // The row of "a" stays in the index, now without a live document to belong to.
    run(*store, "UPDATE document SET deleted_at = '2025-04-01T00:00:00Z' WHERE id = 'a'");
    const auto stray = StoreCheck(*store).run(now());
    // No live document lacks its row, so the list is empty, yet the index is still reported as
    // damaged because of the extra row.
    EXPECT_TRUE(stray.unindexed.empty());
    EXPECT_EQ(stray.searchIndex, "Damaged: rebuild it in Settings \u203A Advanced");
}

TEST_F(StoreCheckTest, report_views_count_serious_problems_only) {
    // Reports are filled in by hand here: the counting and wording depend on the report's fields
    // alone and need no run.
    StoreCheck::Report report;
    report.originalsOK = 1204;
    report.problems = {{Kind::orphan, "originals/x", std::nullopt, "t"},
                       {Kind::gap, "2025-03", std::nullopt, "t"}};
    // The gap is serious and the orphan is not.
    EXPECT_EQ(report.serious().size(), 1u);
    // Thousands are grouped with a comma, and a count of one takes the singular.
    EXPECT_EQ(report.summary(), "1,204 originals verified, 1 problem");
    EXPECT_EQ(report.historySummary(), "1,204 originals verified, 1 problem");
    report.problems.push_back({Kind::bundle, "exports/b.zip", std::nullopt, "t"});
    EXPECT_EQ(report.summary(), "1,204 originals verified, 2 problems");
    EXPECT_EQ(report.historySummary(), "1,204 originals verified, 2 problems");

    StoreCheck::Report damaged;
    // There is no entry in problems here: the database text alone must be enough to ask for
    // attention.
    damaged.database = "Damaged: page 3 is never used";
    EXPECT_TRUE(damaged.needsAttention());
    EXPECT_FALSE(damaged.isClean());
}

TEST_F(StoreCheckTest, problem_kinds_read_back_from_their_raw_texts) {
    // The order must match that of allCases, because the loop pairs the two lists by position.
    const std::vector<std::string_view> raws{
        "missing", "mismatch", "unreadable",       "missingDerived", "gap",
        "bundle",  "orphan",   "unfinishedBundle", "damagedDatabase"};
    // Stops the test before the loop if the lists differ in length, so neither is read past its
    // end. A new kind needs its raw text added here.
    ASSERT_EQ(allCases<Kind>().size(), raws.size());
    for (std::size_t i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(toRaw(allCases<Kind>()[i]), raws[i]);
        EXPECT_EQ(fromRaw<Kind>(raws[i]), allCases<Kind>()[i]);
    }
    // Case matters, and a text that fits no kind gives no value instead of an error.
    EXPECT_EQ(fromRaw<Kind>("Missing"), std::nullopt);
}

TEST_F(StoreCheckTest, a_background_check_is_due_thirty_days_after_the_last) {
    const Instant last = now();
    struct Case {
        std::optional<Instant> lastVerified;
        Instant at;
        bool due;
    };
    // Thirty days are 30 * 86,400 = 2,592,000 seconds. Exactly that long is due, one second less
    // is not. A store never verified is due at once, and a last check that lies in the future, as
    // after the clock was set back, is not.
    for (const Case& c :
         {Case{std::nullopt, now(), true}, Case{last, last + std::chrono::seconds(2'592'000), true},
          Case{last, last + std::chrono::seconds(2'591'999), false},
          Case{last, last - std::chrono::seconds(1), false}}) {
        EXPECT_EQ(StoreCheck::backgroundDue(c.lastVerified, c.at), c.due) << (c.at - last).count();
    }
}

TEST_F(StoreCheckTest, a_store_in_memory_reports_every_original_missing_and_looks_for_no_orphans) {
    const auto store = Store::inMemory();
    addBusiness(*store);
    // The row is inserted by hand because it must name an original for which no file was ever
    // written.
    run(*store, "INSERT INTO document (id, entity_id, kind, origin_kind, received_at, "
                "original_path, created_at, updated_at) VALUES ('d', 'e1', 'invoice', 'manual', "
                "'2025-03-01T00:00:00Z', 'originals/2025/d.pdf', '2025-03-01T00:00:00Z', "
                "'2025-03-01T00:00:00Z')");
    const auto report = StoreCheck(*store).run(now());
    // The list holds the missing original and nothing else: with no folder on disk there is
    // nowhere to look for orphans.
    EXPECT_EQ(kindsAndPaths(report),
              (std::vector<std::pair<Kind, std::string>>{{Kind::missing, "originals/2025/d.pdf"}}));
}

} // namespace store_check_test
} // namespace rz
