/*
 * Checks two sets of queries over a ledger database: the document list of the library, and the
 * figures shown for a source. The tests fill a Books database with documents, messages, folder
 * states and events, then go through libraryIDs or numbersOf, which load the record the query
 * needs before running it. What is tested is mostly the edges: sort order and ties, rejected
 * documents, the row limits, path matching by whole components, and text that contains SQL
 * wildcards.
 */
#include "model/SourceNumbers.h"

#include "ReviewBooks.h"
#include "model/LibraryRows.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace source_numbers_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;
using namespace review_books;

// Returns ids in the order the query gave them, so comparisons check sorting as well as content.
// The entity must exist, because the fetched optional is dereferenced unchecked.
std::vector<std::string> libraryIDs(Books& books, const LibraryChoice& choice) {
    const auto business = *books.read([&](Connection& connection) {
        return Record::fetchOne<EntityRecord>(connection, {books.entity});
    });
    const auto documents = books.read(
        [&](Connection& connection) { return libraryDocuments(business, connection, choice); });
    std::vector<std::string> ids;
    for (const auto& document : documents) {
        ids.push_back(document.id);
    }
    return ids;
}

// Without a home folder, a "~" in the source's path is matched only as written.
SourceNumbers numbersOf(Books& books, const std::string& sourceID,
                        std::optional<std::filesystem::path> home = std::nullopt) {
    const auto source = *books.read([&](Connection& connection) {
        return Record::fetchOne<SourceRecord>(connection, {sourceID});
    });
    return books.read(
        [&](Connection& connection) { return sourceNumbers(source, connection, home); });
}

std::string filed(Books& books, const std::string& path,
                  DocumentRecord::Kind kind = DocumentRecord::Kind::receipt,
                  DocumentRecord::Status status = DocumentRecord::Status::needsReview) {
    return books.add(
        [&](DocumentRecord& d) {
            d.originKind = DocumentRecord::OriginKind::folder;
            d.originPath = path;
            d.status = status;
        },
        kind);
}

TEST(Library, ListsTheNewestDatedDocumentsWithoutASearchAndTheHitsWithOne) {
    Books books;
    using Kind = DocumentRecord::Kind;
    // arrived shifts the time of receipt and so decides between documents with the same date.
    auto dated = [&](std::optional<std::string_view> date, Kind kind, std::int64_t arrived = 0) {
        return books.add(
            [&](DocumentRecord& d) {
                d.docDate = date ? std::optional(day(*date)) : std::nullopt;
                d.receivedAt = now(arrived);
            },
            kind);
    };
    const auto undated = dated(std::nullopt, Kind::receipt);
    const auto older = dated("2026-09-01", Kind::invoice);
    const auto newer = dated("2026-10-01", Kind::receipt);
    const auto sameDayLater = dated("2026-10-01", Kind::receipt, 60);
    const auto rejected = dated("2026-11-01", Kind::receipt);
    books.sql("UPDATE document SET status = 'rejected' WHERE id = ?", {rejected});
    const auto survivor = dated("2026-08-01", Kind::invoice);
    // The ids aren't known in advance, so min and max put the smaller one in document_a whichever
    // document was created first.
    books.sql("INSERT INTO duplicate_decision (document_a, document_b, decision, survivor_id, "
              "decided_at) VALUES (?, ?, 'merged', ?, '2026-11-02T09:15:00Z')",
              {std::min(survivor, rejected), std::max(survivor, rejected), survivor});

    // Newest date first. The two from 2026-10-01 are split by arrival, the later one leading, and
    // the undated one comes last. The rejected document is missing although its date is the
    // newest.
    EXPECT_EQ(libraryIDs(books, {}),
              (std::vector<std::string>{sameDayLater, newer, older, survivor, undated}));
    EXPECT_EQ(libraryIDs(books, {Kind::invoice}), (std::vector<std::string>{older, survivor}));
    // The second field keeps only documents that survived a merge.
    EXPECT_EQ(libraryIDs(books, {std::nullopt, true}), (std::vector<std::string>{survivor}));

    // A search lists its hits in their order, rejected ones too, each once,
    // whatever the merge filter; the kind filter still applies.
    const std::vector<Search::Hit> hits{{rejected, "[x]"},
                                        {"doc-gone", std::nullopt},
                                        {older, std::nullopt},
                                        {newer, std::nullopt},
                                        {rejected, std::nullopt}};
    EXPECT_EQ(libraryIDs(books, {std::nullopt, true, &hits}),
              (std::vector<std::string>{rejected, older, newer}));
    EXPECT_EQ(libraryIDs(books, {Kind::receipt, false, &hits}),
              (std::vector<std::string>{rejected, newer}));
    // An empty hit list is a search that found nothing and lists nothing; a choice with no hit
    // list is no search and lists by date.
    const std::vector<Search::Hit> none;
    EXPECT_TRUE(libraryIDs(books, {std::nullopt, false, &none}).empty());
}

TEST(Library, KeepsTheLatestFiveHundredDocuments) {
    Books books;
    books.write([&](Connection& connection) {
        for (int i = 0; i < 600; ++i) {
            auto document = DocumentRecord::create(
                "bulk-" + std::to_string(1000 + i), books.entity, DocumentRecord::Kind::receipt,
                DocumentRecord::OriginKind::manual, now(), now());
            // Leaves six documents undated: i = 0, 100, 200, 300, 400 and 500.
            if (i % 100 != 0) {
                document.docDate = day("2026-01-01").addingDays(i);
            }
            Record::insert(connection, document);
        }
    });
    const auto ids = libraryIDs(books, {});
    ASSERT_EQ(ids.size(), 500U);
    EXPECT_EQ(ids.front(), "bulk-1599");
    // The 594 dated ones from the newest day on, the undated ones left out.
    EXPECT_EQ(ids.back(), "bulk-1095");
}

// A document belongs to the source with the deepest matching folder, so d.pdf goes to Receipts and
// not to Scans. Of the rest under Scans, c.pdf is rejected, which leaves one receipt and one
// invoice.
TEST(SourceNumbers, CountAFoldersDocumentsByWholePathComponents) {
    Books books;
    const auto scans = source(books, SourceRecord::Kind::folder, "/home/ana/Scans");
    source(books, SourceRecord::Kind::folder, "/home/ana/Scans/Receipts");
    const auto sibling = source(books, SourceRecord::Kind::folder, "/home/ana/Scans2/");
    const auto tilde = source(books, SourceRecord::Kind::folder, "~/Inbox");
    // scanned counts these rows whatever their outcome, so the failed file is included and the
    // result is 2.
    books.sql("INSERT INTO folder_file_state (source_id, path, size, mtime, outcome, seen_at) "
              "VALUES (?, 'a.pdf', 1, 'x', 'ingested', 'x'), (?, 'b.pdf', 1, 'x', 'failed', 'x')",
              {scans, scans});

    using Kind = DocumentRecord::Kind;
    filed(books, "/home/ana/Scans/a.pdf");
    filed(books, "/home/ana/Scans/2026/b.pdf", Kind::invoice);
    filed(books, "/home/ana/Scans/c.pdf", Kind::receipt, DocumentRecord::Status::rejected);
    filed(books, "/home/ana/Scans/Receipts/d.pdf");
    filed(books, "/home/ana/Scans2/e.pdf");
    filed(books, "/home/ana/Inbox/f.pdf");
    filed(books, "~/Inbox/g.pdf", Kind::invoice);
    filed(books, "~/Inboxes/h.pdf");

    const auto numbers = numbersOf(books, scans);
    EXPECT_EQ(numbers.scanned, 2);
    EXPECT_EQ(numbers.kinds, (std::map<std::string, std::int64_t>{{"receipt", 1}, {"invoice", 1}}));
    EXPECT_EQ(numbers.documents, 2);
    // The trailing slash on the source's path makes no difference, and Scans doesn't claim e.pdf
    // merely because "Scans2" begins with the same letters.
    EXPECT_EQ(numbersOf(books, sibling).documents, 1);
    // With the home folder given, "~/Inbox" matches both the expanded f.pdf and the literal g.pdf.
    // Without it only g.pdf is left. h.pdf, in Inboxes, is counted in neither case.
    EXPECT_EQ(numbersOf(books, tilde, "/home/ana").kinds,
              (std::map<std::string, std::int64_t>{{"receipt", 1}, {"invoice", 1}}));
    EXPECT_EQ(numbersOf(books, tilde).documents, 1);
}

TEST(SourceNumbers, CountAMailboxsMessagesAndTheDocumentsFromThem) {
    Books books;
    const auto mailbox = source(books, SourceRecord::Kind::imap, "ana@example.org · Gmail");
    const auto empty = source(books, SourceRecord::Kind::imap, "empty@example.org");
    const auto first = message(books, mailbox);
    message(books, mailbox);
    // The archived document counts and the rejected one doesn't, so three documents from one
    // message give 2.
    for (const auto status : {DocumentRecord::Status::needsReview, DocumentRecord::Status::archived,
                              DocumentRecord::Status::rejected}) {
        books.add([&](DocumentRecord& d) {
            d.messageId = first;
            d.status = status;
        });
    }
    const auto numbers = numbersOf(books, mailbox);
    EXPECT_EQ(numbers.scanned, 2);
    EXPECT_EQ(numbers.kinds, (std::map<std::string, std::int64_t>{{"receipt", 2}}));
    EXPECT_EQ(numbers.documents, 2);
    // Equal to a default SourceNumbers: a mailbox without messages gives zeros and empty lists.
    EXPECT_EQ(numbersOf(books, empty), SourceNumbers{});
}

TEST(SourceNumbers, ListTheNewestEventsNamingTheSourceLiterally) {
    Books books;
    const auto odd = source(books, SourceRecord::Kind::folder, "/srv/50%_off");
    auto event = [&](const std::string& id, const std::string& summary, std::int64_t at) {
        books.sql("INSERT INTO event (id, entity_id, at, kind, summary) VALUES (?, ?, ?, "
                  "'source_synced', ?)",
                  {id, books.entity, DatabaseTimestamp::recordText(now(at)), summary});
    };
    // Unescaped, the path would act as a LIKE pattern, with % for any run of characters and _ for
    // one. Both "50 percent off" and "500Xoff" would then match, so e-2 and e-3 show that it is
    // taken literally.
    event("e-1", "Scanned /srv/50%_off: 2 new", 10);
    event("e-2", "Scanned /srv/50 percent off", 20);
    event("e-3", "Scanned /srv/500Xoff", 30);
    for (int i = 0; i < 9; ++i) {
        event("f-" + std::to_string(i), "Watching /srv/50%_off again", i < 5 ? 40 : 5);
    }
    std::vector<std::string> ids;
    for (const auto& e : numbersOf(books, odd).lastEvents) {
        ids.push_back(e.id);
    }
    // Ten events match and eight are returned. Those at 40 come first, then e-1 at 10, then those
    // at 5, with equal times ordered by descending id, so f-6 and f-5 fall off the end.
    EXPECT_EQ(ids,
              (std::vector<std::string>{"f-4", "f-3", "f-2", "f-1", "f-0", "e-1", "f-8", "f-7"}));
    // The backslash is the escape character, so it has to be doubled along with the escaping of %
    // and _.
    EXPECT_EQ(likeLiteral(R"(a%b_c\d)"), R"(a\%b\_c\\d)");
}

} // namespace source_numbers_test
} // namespace rz
