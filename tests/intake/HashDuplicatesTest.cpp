/*
 * Tests how an arriving file is recognised by its SHA-256 digests as one already stored. digests()
 * computes them from the item, and check() looks them up within the business that receives the
 * item. A hit returns a duplicate outcome and writes one more document_origin row and one event; a
 * miss returns nullopt and writes neither. DuplicateBooks sets up the stored document that the
 * HashCheck tests send files against.
 */
#include "intake/HashDuplicates.h"

#include "ledger/LedgerBooks.h"
#include "store/Hashing.h"

#include <gtest/gtest.h>

namespace rz {
namespace hash_duplicates_test {

using ledger_books::Books;
using ledger_books::now;
using Kind = DocumentRecord::OriginKind;

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

IngestItem item(std::string_view content, const std::string& fileName, Kind kind = Kind::manual) {
    return IngestItem(bytes(content), fileName, kind);
}

TEST(OriginText, each_origin_kind_says_where_the_file_came_from) {
    auto folder = item("x", "scan.pdf", Kind::folder);
    folder.sourceLabel = "Scans";
    auto unlabelled = item("x", "scan.pdf", Kind::folder);
    auto phone = item("x", "IMG_1.heic", Kind::iphone);
    phone.originDevice = "Nadia's phone";
    auto attachment = item("x", "invoice.pdf", Kind::attachment);
    attachment.senderAddress = "billing@acme.fr";
    // A folder without a label leaves its place blank, hence the two spaces in the second case. A
    // phone without a device name reads as "phone", and a mail body without a sender as "email".
    const std::pair<IngestItem, std::string> cases[] = {
        {folder, "from folder Scans \u00B7 scan.pdf"},
        {unlabelled, "from folder  \u00B7 scan.pdf"},
        {phone, "from Nadia's phone \u00B7 IMG_1.heic"},
        {item("x", "IMG_2.heic", Kind::iphone), "from phone \u00B7 IMG_2.heic"},
        {item("x", "a.pdf"), "added by hand \u00B7 a.pdf"},
        {item("x", "F-12.pdf", Kind::issued), "issued \u00B7 F-12.pdf"},
        {attachment, "from billing@acme.fr \u00B7 invoice.pdf"},
        {item("x", "Receipt.pdf", Kind::emailBody), "from email \u00B7 Receipt.pdf"},
    };
    for (const auto& [arriving, text] : cases) {
        EXPECT_EQ(HashDuplicates::originText(arriving), text);
    }
}

TEST(ItemDigests, the_origin_digest_is_the_mail_one_when_the_item_stands_for_a_mail) {
    auto body = item("rendered pdf", "Receipt.pdf", Kind::emailBody);
    // Without a mail source there is only the file to hash, so both digests are equal.
    EXPECT_EQ(HashDuplicates::digests(body).origin, HashDuplicates::digests(body).file);
    // Setting the mail source moves the origin digest to the mail's bytes, while the file digest
    // stays that of the PDF.
    body.emailSource = bytes("From: shop@example.com\r\n\r\nThanks");
    const auto digests = HashDuplicates::digests(body);
    EXPECT_EQ(digests.file, Hashing::sha256Hex(bytes("rendered pdf")));
    EXPECT_EQ(digests.origin, Hashing::sha256Hex(*body.emailSource));
    // SHA-256 gives 32 bytes, written as two hex digits each.
    EXPECT_EQ(digests.file.size(), 64u);
    EXPECT_EQ(digests.originText, "from email \u00B7 Receipt.pdf");
}

// Books with one stored document whose original has the digest of "PDF bytes".
struct DuplicateBooks {
    DuplicateBooks() {
        document = books.add([&](DocumentRecord& row) {
            row.originalSha256 = Hashing::sha256Hex(bytes("PDF bytes"));
            row.originalPath = "originals/2026/first.pdf";
        });
        // The first arrival is stored as the primary origin, so extraOrigins(), which reads only
        // rows with is_primary = 0, leaves it out.
        books.sql("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
                  "is_primary, original_path) VALUES (?, 'manual', '2026-11-01T08:00:00Z', ?, 1, "
                  "'originals/2026/first.pdf')",
                  {document, Hashing::sha256Hex(bytes("PDF bytes"))});
    }

    // Runs both steps on the same item and gives the arrival time as one minute after now(), which
    // the tests later read back as received_at.
    std::optional<IngestOutcome> check(const IngestItem& arriving) {
        return HashDuplicates::check(books.store(), arriving, HashDuplicates::digests(arriving),
                                     now(60));
    }

    // Sorted by rowid, that is in order of insertion, because rows written through check() share
    // one received_at and could not be ordered by it. The tests address the columns by their place
    // in this SELECT, so a change of order here must be followed there.
    std::vector<Row> extraOrigins() {
        return books.read([&](Connection& connection) {
            return connection.fetchAll(
                "SELECT document_id, origin_kind, message_id, origin_path, origin_device, "
                "received_at, origin_at, sha256, original_path, merged_from FROM document_origin "
                "WHERE is_primary = 0 ORDER BY rowid");
        });
    }

    Books books;
    std::string document;
};

TEST(HashCheck, the_same_file_again_becomes_one_more_origin_and_an_event) {
    DuplicateBooks f;
    auto again = item("PDF bytes", "scan.pdf", Kind::folder);
    again.sourceLabel = "Scans";
    again.originAt = now(-3600);
    EXPECT_EQ(f.check(again), IngestOutcome::duplicate(f.document, "Already in your library"));
    // The digest now stands in two origin rows as well as on the document, and the answer is still
    // that one document.
    EXPECT_EQ(f.check(item("PDF bytes", "again.pdf")),
              IngestOutcome::duplicate(f.document, "Already in your library"));

    const auto origins = f.extraOrigins();
    ASSERT_EQ(origins.size(), 2u);
    const auto& row = origins[0];
    EXPECT_EQ(row.get<std::string>(0), f.document);
    EXPECT_EQ(row.get<std::string>(1), "folder");
    EXPECT_TRUE(row[2].isNull());
    EXPECT_EQ(row.get<std::string>(3), "scan.pdf"); // no path: the file name
    EXPECT_TRUE(row[4].isNull());
    // now() is 09:15:00, so the check at now(60) gives 09:16:00, and the item's own time of
    // now(-3600) gives 08:15:00 in the next column read.
    EXPECT_EQ(row.get<std::string>(5), "2026-11-02T09:16:00Z");
    EXPECT_EQ(row.get<std::string>(6), "2026-11-02T08:15:00Z");
    EXPECT_EQ(row.get<std::string>(7), Hashing::sha256Hex(bytes("PDF bytes")));
    // The new origin points to the original that is already stored, not to a second copy.
    EXPECT_EQ(row.get<std::string>(8), "originals/2026/first.pdf");
    EXPECT_TRUE(row[9].isNull());
    EXPECT_EQ(origins[1].get<std::string>(1), "manual");

    const auto events = f.books.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventRecord::Kind::ingested);
    EXPECT_EQ(events[0].documentId, f.document);
    EXPECT_EQ(events[0].entityId, f.books.entity);
    // The summary is "Also received " followed by the item's origin text.
    EXPECT_EQ(events[0].summary, "Also received from folder Scans \u00B7 scan.pdf");
    EXPECT_EQ(events[1].summary, "Also received added by hand \u00B7 again.pdf");
    // The document itself is as it was.
    EXPECT_EQ(f.books.document(f.document).status, DocumentRecord::Status::needsReview);
}

TEST(HashCheck, a_new_file_or_a_deleted_document_leaves_everything_as_it_was) {
    DuplicateBooks f;
    EXPECT_EQ(f.check(item("other bytes", "other.pdf")), std::nullopt);
    // The row and its digest remain in the table; only deleted_at is set, and that alone must stop
    // the match.
    f.books.sql("UPDATE document SET deleted_at = '2026-11-01T10:00:00Z' WHERE id = ?",
                {f.document});
    EXPECT_EQ(f.check(item("PDF bytes", "scan.pdf")), std::nullopt);
    EXPECT_TRUE(f.extraOrigins().empty());
    EXPECT_TRUE(f.books.events().empty());
}

TEST(HashCheck, a_digest_known_only_from_an_origin_still_finds_its_document) {
    DuplicateBooks f;
    // The rendered body of a receipt mail: a new PDF each time, one mail.
    const auto mail = bytes("From: shop@example.com\r\nSubject: Receipt\r\n\r\nThanks");
    // This row carries the mail's digest, which differs from the document's own original, so a
    // lookup in the document table alone would miss it.
    f.books.sql("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
                "is_primary) VALUES (?, 'email_body', '2026-11-01T08:00:00Z', ?, 0)",
                {f.document, Hashing::sha256Hex(mail)});
    auto body = item("PDF rendered again", "Receipt.pdf", Kind::emailBody);
    body.emailSource = mail;
    body.senderAddress = "shop@example.com";
    EXPECT_EQ(f.check(body), IngestOutcome::duplicate(f.document, "Already in your library"));
    // The last row is the one check() just wrote, and it stores the digest of the mail, not of the
    // newly rendered PDF. A later rendering of the same mail can therefore match it too.
    EXPECT_EQ(f.extraOrigins().back().get<std::string>(7), Hashing::sha256Hex(mail));
    EXPECT_EQ(f.books.events().back().summary,
              "Also received from shop@example.com \u00B7 Receipt.pdf");
}

TEST(HashCheck, duplicates_are_looked_for_within_the_receiving_business_only) {
    DuplicateBooks f;
    const auto other = f.books.addBusiness("Atelier Sud", Currency::eur(), 1);

    // Filed under the other business: its own first copy of the file.
    auto forOther = item("PDF bytes", "scan.pdf");
    // The bytes are those of the stored document, so the business is the only thing that keeps
    // them from matching.
    forOther.entityID = other;
    EXPECT_EQ(f.check(forOther), std::nullopt);
    // Nor through the other business's origin rows.
    f.books.sql("UPDATE document_origin SET sha256 = ? WHERE document_id = ?",
                {Hashing::sha256Hex(bytes("mailed")), f.document});
    auto mailed = item("pdf", "r.pdf", Kind::emailBody);
    mailed.emailSource = bytes("mailed");
    mailed.entityID = other;
    EXPECT_EQ(f.check(mailed), std::nullopt);
    EXPECT_TRUE(f.extraOrigins().empty());

    // The active business receives items that name none, or one that is gone.
    f.books.store().setActiveEntity(other);
    EXPECT_EQ(f.check(item("PDF bytes", "scan.pdf")), std::nullopt);
    f.books.store().setActiveEntity(f.books.entity);
    auto unknownBusiness = item("PDF bytes", "scan.pdf");
    unknownBusiness.entityID = "no-such-business";
    EXPECT_EQ(f.check(unknownBusiness),
              IngestOutcome::duplicate(f.document, "Already in your library"));

    // With no business left to receive it, the whole store is looked at.
    f.books.sql("UPDATE entity SET deleted_at = '2026-11-02T00:00:00Z'");
    EXPECT_EQ(f.check(forOther), IngestOutcome::duplicate(f.document, "Already in your library"));
}

TEST(HashCheck, the_label_names_the_ledger_number_or_the_rejection) {
    DuplicateBooks f;
    // Once the document has a ledger number, the label ends with it.
    f.books.sql("UPDATE document SET ledger_no = '2026-0007' WHERE id = ?", {f.document});
    EXPECT_EQ(f.check(item("PDF bytes", "a.pdf")),
              IngestOutcome::duplicate(f.document, "Already in your library as 2026-0007"));

    const auto rejected = f.books.add([&](DocumentRecord& row) {
        row.originalSha256 = Hashing::sha256Hex(bytes("rejected bytes"));
        row.status = DocumentRecord::Status::rejected;
    });
    // The label for a rejected document gives the day of its rejection, here 2 October as in this
    // event's time. The expected text joins day and month with a no-break space.
    f.books.sql("INSERT INTO event (id, entity_id, document_id, at, kind, summary) VALUES "
                "('ev-rejected', ?, ?, '2026-10-02T10:00:00Z', 'rejected', 'Rejected')",
                {f.books.entity, rejected});
    EXPECT_EQ(f.check(item("rejected bytes", "b.pdf")),
              IngestOutcome::duplicate(rejected, "Skipped: same file you rejected on 2\u00A0Oct"));
}

} // namespace hash_duplicates_test
} // namespace rz
