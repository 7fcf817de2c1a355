/*
 * Checks how an e-mail handed to the intake becomes a row in the message table and, where it has
 * something to keep, a document. Most tests build the message as raw text, pass it through the
 * fixture's take() to FileIntake::ingest, then compare the stored rows, the returned report or
 * what the renderer was asked to draw. The fixture is made afresh for each test, so row counts and
 * message numbers start from nothing. Within a test the order of calls matters, since many checks
 * look at the newest row or at the last thing drawn. Two tests do without the fixture: one asks
 * carriesDocument directly, the other opens a store that has no business.
 */
#include "intake/EmailRecording.h"

#include "MessageFiles.h"
#include "PipelineFixture.h"
#include "intake/FileIntake.h"
#include "records/SourceRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace email_recording_test {

using namespace pipeline_fixture;
using namespace message_files;

// Fills in only the descriptive fields of a part and leaves its content at the default, which is
// enough for a decision made from headers. The arguments left out stay nullopt, meaning the header
// is absent, which differs from an empty value.
MIMEPart described(std::string section, std::string type, std::string subtype,
                   std::optional<std::string> fileName = std::nullopt,
                   std::optional<std::string> disposition = std::nullopt,
                   std::optional<std::string> contentID = std::nullopt) {
    MIMEPart part;
    part.section = std::move(section);
    part.type = std::move(type);
    part.subtype = std::move(subtype);
    part.fileName = std::move(fileName);
    part.disposition = std::move(disposition);
    part.contentID = std::move(contentID);
    return part;
}

TEST(EmailRecording,
     a_part_carries_a_document_when_attached_named_or_forwarded_but_not_shown_inline) {
    // The same part as the first case below, which is why that case expects false: the message's
    // own body is not a document.
    const auto body = std::optional(described("1", "text", "html"));
    struct Case {
        MIMEPart part;
        bool carries;
    };
    // Near-identical rows show which header decides. An image with a content ID is left out even
    // when it has a name, whether it is marked inline or not marked at all, but "attachment"
    // brings it in. Without a content ID a name is enough: section 4 turns from false to true once
    // it is called scan.png. A multipart stays out even when named and attached, since it only
    // wraps other parts.
    const std::vector<Case> cases{
        {described("1", "text", "html"), false},
        {described("2", "multipart", "related", "x.pdf", "attachment"), false},
        {described("3", "image", "png", "logo.png", "inline", "<logo>"), false},
        {described("3", "image", "png", "logo.png", std::nullopt, "<logo>"), false},
        {described("3", "image", "png", std::nullopt, "attachment", "<logo>"), true},
        {described("4", "image", "png"), false},
        {described("4", "image", "png", "scan.png"), true},
        {described("5", "message", "rfc822", "message.eml"), true},
        {described("6", "application", "pdf", std::nullopt, "attachment"), true},
        {described("7", "text", "plain", std::nullopt, "inline"), false},
        {described("8", "text", "calendar"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EmailRecording::carriesDocument(c.part, body), c.carries)
            << c.part.section << " " << c.part.mime();
    }
    // Without a body part no part is left out for being the body.
    EXPECT_TRUE(EmailRecording::carriesDocument(described("1", "text", "plain", "notes.txt"),
                                                std::nullopt));
}

// One row of the message table. The fields stand in the order of the SELECT in messages(), which
// fills them by position, so a field moved here must move there too. The optional ones may be null
// in the database.
struct StoredMessage {
    std::string sourceID;
    std::string folder;
    std::int64_t uid;
    std::optional<std::string> messageID;
    std::optional<std::string> date;
    std::optional<std::string> fromAddress;
    std::optional<std::string> fromName;
    std::string to;
    std::optional<std::string> subject;
    std::int64_t hasAttachments;
    std::int64_t attachments;
    std::int64_t size;
    std::string scannedAt;
};

// Members are built in the order they are declared: intake takes both the store and the renderer,
// so it must stay last. The renderer is shared with the intake so that a test can look afterwards
// at what was drawn.
struct EmailRecordingTest : ::testing::Test {
    IntakeStore books;
    std::shared_ptr<PrintingRenderer> renderer = std::make_shared<PrintingRenderer>();
    FileIntake intake{Pipeline(*books.store), renderer};

    // Without a source ID the message is filed under the source for things added by hand.
    IntakeReport take(const std::string& eml, const std::string& fileName = "mail.eml",
                      const std::optional<std::string>& sourceID = std::nullopt) {
        return intake.ingest(messageItem(eml, fileName), sourceID, now());
    }

    // Rows come in the order they were inserted, so back() is the message stored last.
    std::vector<StoredMessage> messages() {
        return books.store->writer().read([](Connection& connection) {
            std::vector<StoredMessage> rows;
            for (const auto& row : connection.fetchAll(
                     "SELECT source_id, folder, uid, message_id_header, date, from_addr, "
                     "from_name, to_json, subject, has_attachments, attachment_count, size_bytes, "
                     "scanned_at FROM message ORDER BY rowid")) {
                rows.push_back(
                    {row.get<std::string>(0), row.get<std::string>(1), row.get<std::int64_t>(2),
                     row.get<std::optional<std::string>>(3), row.get<std::optional<std::string>>(4),
                     row.get<std::optional<std::string>>(5), row.get<std::optional<std::string>>(6),
                     row.get<std::string>(7), row.get<std::optional<std::string>>(8),
                     row.get<std::int64_t>(9), row.get<std::int64_t>(10), row.get<std::int64_t>(11),
                     row.get<std::string>(12)});
            }
            return rows;
        });
    }

    // Needs at least one stored message, because the fetched row is dereferenced unchecked. A
    // nullopt result means the newest row has no reason, not that there is no row.
    std::optional<std::string> reasonOfLast() {
        return books.store->writer().read([](Connection& connection) {
            return connection
                .fetchOne("SELECT triage_reason FROM message ORDER BY rowid DESC LIMIT 1")
                ->get<std::optional<std::string>>(0);
        });
    }
};

TEST_F(EmailRecordingTest, the_row_holds_the_envelope_and_counts_parts_that_carry_documents) {
    // Three top-level parts, of which one counts: the alternative holds only bodies, the logo is
    // shown inside the HTML through its content ID, and the PDF is attached.
    const std::string eml =
        mixed(head("Reçu de votre course", "<trip-7@rides.example>"),
              {"Content-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n--alt\r\n" +
                   textPart("Total 12,00 €") + "\r\n--alt\r\n" +
                   htmlPart("<p>Total 12,00 € <img src=\"cid:logo@rides\"></p>") + "\r\n--alt--",
               filePart("image/png", "logo.png", "png", "inline", "<logo@rides>"),
               filePart("application/pdf", "Course.pdf", printedPdf(invoiceLines()))});
    take(eml, "inbox/Reçu.eml");

    const auto rows = messages();
    ASSERT_EQ(rows.size(), 1u);
    const StoredMessage& row = rows[0];
    // Only the last piece of the path "inbox/Reçu.eml" is kept as the folder.
    EXPECT_EQ(row.folder, "Reçu.eml");
    EXPECT_EQ(row.uid, 1);
    EXPECT_EQ(row.messageID, "<trip-7@rides.example>");
    EXPECT_EQ(row.date, "2026-10-29T09:00:00Z");
    EXPECT_EQ(row.fromAddress, "factures@atelier-lumiere.fr");
    EXPECT_EQ(row.fromName, "Atelier Lumière");
    EXPECT_EQ(row.to, R"(["compta@atelier-nord.fr","associe@atelier-nord.fr"])");
    EXPECT_EQ(row.subject, "Reçu de votre course");
    EXPECT_EQ(row.hasAttachments, 1);
    EXPECT_EQ(row.attachments, 1);
    // Size is that of the whole message in bytes, headers and encoded parts included.
    EXPECT_EQ(row.size, static_cast<std::int64_t>(eml.size()));
    EXPECT_EQ(row.scannedAt, "2026-11-02T09:15:00Z");

    // A message of bodies only has no attachment.
    take(mixed(head("", "<bodies@example.org>", ""),
               {"Content-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n--alt\r\n" +
                textPart("Hello") + "\r\n--alt\r\n" + htmlPart("<p>Hello</p>") + "\r\n--alt--"}));
    const StoredMessage bare = messages().back();
    EXPECT_EQ(bare.attachments, 0);
    EXPECT_EQ(bare.hasAttachments, 0);
    // Missing headers are stored as null, not as empty text.
    EXPECT_EQ(bare.fromAddress, std::nullopt);
    EXPECT_EQ(bare.fromName, std::nullopt);
    EXPECT_EQ(bare.subject, std::nullopt);
}

TEST_F(EmailRecordingTest,
       messages_are_numbered_per_source_and_file_and_a_known_message_id_is_kept) {
    const auto plain = [](const std::string& id) {
        return head("Hello", id) + "\r\nJust saying hello.\r\n";
    };
    // Five messages give four rows. The first three share mail.eml and get 1, 2 and 3, the one
    // without an ID included; other.eml starts again at 1; the last repeats a known ID and adds
    // nothing.
    take(plain("<a@example.org>"));
    take(plain("<b@example.org>"));
    take(plain(""));
    take(plain("<c@example.org>"), "other.eml");
    take(plain("<a@example.org>"));

    const auto rows = messages();
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::pair<std::string, std::int64_t>> numbers;
    for (const auto& row : rows) {
        numbers.emplace_back(row.folder, row.uid);
        EXPECT_EQ(row.sourceID, rows[0].sourceID);
    }
    EXPECT_EQ(numbers, (std::vector<std::pair<std::string, std::int64_t>>{
                           {"mail.eml", 1}, {"mail.eml", 2}, {"mail.eml", 3}, {"other.eml", 1}}));
    // Filed under one source kept by hand, made once.
    EXPECT_EQ(books.count("SELECT count(*) FROM source WHERE kind = 'manual' AND display_name = "
                          "'Added by hand' AND id = ?",
                          {rows[0].sourceID}),
              1);
    // No other source exists, so all five calls reused the one made by the first.
    EXPECT_EQ(books.count("SELECT count(*) FROM source"), 1);

    // A named source files the same message anew.
    books.store->writer().write([&](Connection& connection) {
        Record::insert(connection,
                       SourceRecord::create("folder-1", books.entity, SourceRecord::Kind::folder,
                                            "Scans", std::nullopt, false, now()));
    });
    // A message ID is known only within its source. This one is already stored under the source
    // kept by hand, yet it gets a new row here, and numbering for mail.eml starts again at 1.
    take(plain("<a@example.org>"), "mail.eml", "folder-1");
    // This is the check that proves a new row: had none been added, the newest would be the one
    // for other.eml, whose number is also 1.
    EXPECT_EQ(messages().back().sourceID, "folder-1");
    EXPECT_EQ(messages().back().uid, 1);
}

TEST(EmailRecordingWithoutBusiness,
     a_store_with_no_business_refuses_the_message_and_keeps_nothing) {
    // Declared before the store, so the folder outlives the files opened in it.
    testing::TemporaryFolder folder;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                                   store_test::now());
    const FileIntake intake{Pipeline(*store)};
    try {
        intake.ingest(messageItem(head("Hello", "<a@example.org>") + "\r\nHi\r\n"), std::nullopt,
                      now());
        // Reached only if ingest returns normally, which would mean the message was accepted.
        ADD_FAILURE() << "taken in";
    } catch (const IngestError& error) {
        EXPECT_EQ(error.errorCase(), IngestError::Case::noEntity);
    }
    // Neither count can be negative, so a sum of zero means both tables are empty: the refusal
    // leaves no source behind either.
    EXPECT_EQ(store->writer().read([](Connection& connection) {
        return connection.fetchValue<std::int64_t>(
            "SELECT (SELECT count(*) FROM source) + (SELECT count(*) FROM message)");
    }),
              0);
}

TEST_F(EmailRecordingTest, the_page_size_follows_the_country_of_the_business) {
    const std::vector<std::pair<std::string, RenderableEmail::Paper>> cases{
        {"CA", RenderableEmail::Paper::letter},
        {"US", RenderableEmail::Paper::letter},
        {"MX", RenderableEmail::Paper::letter},
        {"FR", RenderableEmail::Paper::a4},
        {"MA", RenderableEmail::Paper::a4}};
    for (const auto& [country, paper] : cases) {
        // The country is part of the message ID, so that no message is taken for a repeat of the
        // one before.
        IngestItem item = messageItem(
            mixed(head("Receipt", "<r-" + country + "@rides.example>"), {htmlPart(receiptHTML())}));
        // The item names its business, and the paper must follow that one although the store holds
        // several by then.
        item.entityID = books.addBusiness("Business " + country, country);
        intake.ingest(item, std::nullopt, now());
        ASSERT_FALSE(renderer->seen().empty());
        EXPECT_EQ(renderer->seen().back().paper, paper) << country;
    }
}

// Raw bytes given as they are, with no transfer encoding to undo.
std::string binaryPart(const std::string& mime, const std::string& contentID,
                       const std::string& bytes) {
    // The content ID is written exactly as given, angle brackets included, so a caller can try
    // unusual spellings.
    return "Content-Type: " + mime + "\r\nContent-ID: " + contentID +
           "\r\nContent-Transfer-Encoding: binary\r\n\r\n" + bytes;
}

TEST_F(EmailRecordingTest, bodies_and_inline_images_are_drawn_only_up_to_their_size_limits) {
    // Three references: one that differs from its part in case, one to an image over the limit,
    // and one that no part answers.
    const std::string html = "<p>Order total 9,99 € <img src='CID:Fits@Rides'>"
                             "<img src=\"cid:too-big@rides\"><img src=\"cid:absent@rides\"></p>";
    const auto padded = [&](std::size_t size) {
        // Trailing spaces bring the body to an exact byte count without changing what it shows.
        // The size must not be below that of the HTML, or the unsigned subtraction would wrap
        // round.
        std::string body = html;
        body.append(size - body.size(), ' ');
        return body;
    };
    // Exactly at the image limit; the next one is a single byte over.
    const std::string fitting(1'400'000, 'f');
    const std::string tooBig(1'400'001, 'b');
    const auto message = [&](std::size_t bodySize, const std::string& id) {
        return mixed(head("Receipt", id), {htmlPart(padded(bodySize)),
                                           binaryPart("image/png", "< fits@rides >", fitting),
                                           binaryPart("image/jpeg", "<too-big@rides>", tooBig),
                                           binaryPart("image/gif", "<unused@rides>", "gif")});
    };
    // The limits count the body as it is stored in the message.
    const auto parsed = MessageFile::parse(bytesOf(message(2'000'000, "<x@rides>")));
    ASSERT_TRUE(parsed);
    // Confirms that wrapping the body in a message leaves its size unchanged, so that the cases
    // below really fall on either side of the limit.
    ASSERT_EQ(parsed->parts[0].raw.size(), 2'000'000u);
    ASSERT_EQ(parsed->parts[1].raw.size(), 1'400'000u);

    // One byte over: the message is recorded with a reason, but nothing is drawn. This runs before
    // the fitting message, since the renderer's list must still be empty.
    take(message(2'000'001, "<large@rides>"));
    EXPECT_EQ(reasonOfLast(), "BODY_TOO_LARGE");
    EXPECT_TRUE(renderer->seen().empty());

    const auto report = take(message(2'000'000, "<fits@rides>"));
    EXPECT_EQ(report.created().size(), 1u);
    ASSERT_EQ(renderer->seen().size(), 1u);
    const auto images = renderer->seen()[0].images;
    // One image of four candidates is left: too-big is over by a byte, absent has no part, and the
    // GIF is never referred to by the body.
    ASSERT_EQ(images.size(), 1u);
    // "CID:Fits@Rides" in the HTML and "< fits@rides >" in the header meet under one key, in lower
    // case and without brackets or spaces.
    EXPECT_EQ(images.begin()->first, "fits@rides");
    EXPECT_EQ(images.begin()->second.mime, "image/png");
    EXPECT_EQ(images.begin()->second.data.size(), fitting.size());
}

TEST_F(EmailRecordingTest, the_body_document_is_named_by_subject_or_else_by_the_message_file) {
    struct Case {
        std::string subject;
        std::string fileName;
        std::string pdfName;
    };
    const std::vector<Case> cases{
        {"Your receipt: trip/42", "mail.eml", "Your receipt trip 42.pdf"},
        {"", "ride-receipt.eml", "ride-receipt.pdf"},
        {"", "??.eml", "Email.pdf"},
    };
    for (const auto& c : cases) {
        const auto report = take(
            mixed(head(c.subject, "<" + c.fileName + "@rides.example>"), {htmlPart(receiptHTML())}),
            c.fileName);
        ASSERT_EQ(report.created().size(), 1u) << c.fileName;
        // The name is looked for in the summary of the document's "ingested" event.
        const auto summary = books.store->writer().read([&](Connection& connection) {
            return connection.fetchValue<std::string>(
                "SELECT summary FROM event WHERE document_id = ? AND kind = 'ingested'",
                {report.created()[0]});
        });
        ASSERT_TRUE(summary) << c.fileName;
        EXPECT_NE(summary->find(c.pdfName), std::string::npos) << *summary;
    }
}

TEST_F(EmailRecordingTest, the_same_receipt_e_mail_dropped_twice_is_one_document_and_one_message) {
    const std::string eml =
        mixed(head("Receipt", "<twice@rides.example>"), {htmlPart(receiptHTML())});
    const auto first = take(eml);
    // Same bytes under another path. The report names the entry by the full path given, while the
    // duplicate it lists is the document made the first time.
    const auto second = take(eml, "copy/mail.eml");

    ASSERT_EQ(first.created().size(), 1u);
    EXPECT_EQ(second.duplicates(), first.created());
    ASSERT_EQ(second.entries.size(), 1u);
    EXPECT_EQ(second.entries[0].name, "copy/mail.eml");
    // A repeat is reported as a duplicate, not as something skipped.
    EXPECT_TRUE(second.skipped.empty());
    EXPECT_EQ(books.count("SELECT count(*) FROM message"), 1);
    EXPECT_EQ(books.count("SELECT count(*) FROM message WHERE triage = 'kept'"), 1);
}

} // namespace email_recording_test
} // namespace rz
