/*
 * Hands message summaries to a mailbox source, backed by a scripted IMAP server and a real store,
 * and checks what becomes of each message: its row and verdict, the sections fetched, the
 * documents recorded and the counts. The helpers at the top build the message structure and the
 * server's answers; a section has to be served before the handling that fetches it. Most tests go
 * through the fixture's `handle`, whose `summary` adds up over the calls of one test. Tests that
 * need a clean state for each case build their own mailbox, and two call `receiptEmail` directly
 * to see its return value.
 */
#include "SourcesFixture.h"
#include "SyncFixture.h"
#include "intake/Triage.h"
#include "mail/EmailBody.h"
#include "mail/IMAPError.h"
#include "rules/Rules.h"
#include "sources/MessageReasons.h"
#include "store/Hashing.h"

#include <gtest/gtest.h>

namespace rz {
namespace message_handling_test {

using pipeline_fixture::bytesOf;
using sync_fixture::commandsStarting;
using sync_fixture::now;
using sync_fixture::Server;
using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;

// The defaults describe a base64 part of 40,000 encoded bytes, about 30,000 once decoded. `size`
// is the size the server declares, and nothing ties it to the bytes a test serves for that
// section.
MIMEPart part(std::string section, std::string type, std::string subtype,
              std::optional<std::string> fileName = std::nullopt, std::int64_t size = 40'000,
              std::string encoding = "base64",
              std::optional<std::string> disposition = std::nullopt,
              std::optional<std::string> contentID = std::nullopt) {
    MIMEPart p;
    p.section = std::move(section);
    p.type = std::move(type);
    p.subtype = std::move(subtype);
    p.fileName = std::move(fileName);
    p.size = size;
    p.encoding = std::move(encoding);
    p.disposition = std::move(disposition);
    p.contentID = std::move(contentID);
    return p;
}

// Without a file name or a disposition, this part counts as the message's body; setting either one
// turns it into something else, as the "no text body" case shows.
MIMEPart plainBody(std::int64_t size = 200) {
    MIMEPart p = part("1", "text", "plain", std::nullopt, size, "7bit");
    p.charset = "utf-8";
    return p;
}

// The message ID is derived from the UID, so messages with different UIDs also differ in their ID.
// The first recipient has no name and the second has one, which lets tests see where names are
// dropped.
MessageSummary message(std::uint32_t uid, std::vector<MIMEPart> parts,
                       std::string subject = "Hello",
                       Address from = {"Atelier Lumière", "factures@atelier-lumiere.fr"}) {
    MessageSummary m;
    m.uid = uid;
    m.internalDate = now(-3600);
    m.size = 12'345;
    Envelope envelope;
    envelope.subject = std::move(subject);
    envelope.from = {std::move(from)};
    envelope.to = {{std::nullopt, "compta@atelier-nord.fr"},
                   {"Associé", "associe@atelier-nord.fr"}};
    envelope.messageID = "<m" + std::to_string(uid) + "@atelier-lumiere.fr>";
    m.envelope = envelope;
    m.parts = std::move(parts);
    return m;
}

// A FETCH answer carrying one section's bytes.
std::string sectionAnswer(std::uint32_t uid, const std::string& section, const std::string& bytes) {
    // The number in braces is the length of an IMAP literal: the client reads exactly that many
    // bytes after the line break. It has to count the bytes as sent, so base64 text is passed in
    // already encoded. "X: y" with its two line breaks gives {8}.
    return "* 1 FETCH (UID " + std::to_string(uid) + " BODY[" + section + "] {" +
           std::to_string(bytes.size()) + "}\r\n" + bytes + ")\r\n{tag} OK done\r\n";
}

// The server answers a section's fetch (base64 when `encoded`).
void serveSection(Server& server, std::uint32_t uid, const std::string& section,
                  const std::string& bytes, bool encoded = true) {
    // The command asks with BODY.PEEK, which does not mark the message as read, while the answer
    // names the section as plain BODY, as IMAP prescribes.
    server.on("UID FETCH " + std::to_string(uid) + " BODY.PEEK[" + section + "]",
              sectionAnswer(uid, section, encoded ? message_files::base64(bytes) : bytes));
}

// Every other count keeps its default, so comparing a whole summary with this one also proves that
// nothing else was counted.
MailSyncSummary fetchedAndFailed(std::int64_t bytes, std::int64_t failed) {
    MailSyncSummary counts;
    counts.bytesFetched = bytes;
    counts.failed = failed;
    return counts;
}

// The number is part of the printed content, so different numbers give different files. Tests that
// expect several documents rely on this, since an identical file would count as a duplicate.
std::string invoicePDF(const std::string& number) {
    return pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines(number));
}

struct MessageHandling : ::testing::Test {
    sync_fixture::Mailbox m;
    // Built from `m`, so it has to stay declared after it.
    std::unique_ptr<IMAPClient> client = m.client();
    MailSyncSummary summary;

    void serve(std::uint32_t uid, const std::string& section, const std::string& bytes,
               bool encoded = true) {
        serveSection(*m.server, uid, section, bytes, encoded);
    }

    // The first empty list is the one that takes denied sender patterns; the test that needs them
    // calls the service directly.
    void handle(const MessageSummary& message, const MailSyncOptions& options = {}) {
        m.service.handle(message, "INBOX", m.source, *client, {}, {}, options,
                         RenderableEmail::Paper::a4, summary, now());
    }

    std::vector<std::string> fetches() { return commandsStarting(*m.server, "UID FETCH"); }
};

// Checks the choice made from the declared structure alone, before any byte is fetched.
TEST(MessageCandidates, parts_worth_downloading_are_documents_by_type_name_and_size) {
    struct Case {
        MIMEPart part;
        bool candidate;
    };
    // For images the decoded size decides, three quarters of the base64 size: 53,334 gives 40,000
    // and is accepted, 53,333 gives 39,999 and is not. The largest 64-bit size must still be
    // accepted, so the calculation may not overflow, and a negative size is refused. An image with
    // a Content-ID is taken for decoration unless it is marked as an attachment. A generic type
    // such as octet-stream needs a telling file name, whose extension is matched in either case.
    const std::vector<Case> cases = {
        {part("2", "application", "pdf"), true},
        {part("2", "application", "octet-stream", "Invoice.PDF"), true},
        {part("2", "application", "octet-stream", "scan.jpeg"), false},
        {part("2", "application", "x-pdf", "scan.HEIC"), true},
        {part("2", "application", "force-download"), false},
        {part("2", "application", "vnd.openxmlformats-officedocument.spreadsheetml.sheet"), true},
        {part("2", "application", "xml"), true},
        {part("2", "text", "xml", "data.txt"), false},
        {part("2", "text", "xml", "facture.XML"), true},
        {part("2", "image", "png", std::nullopt, 53'334, "base64", std::nullopt, "<logo>"), false},
        {part("2", "image", "png", std::nullopt, 53'334, "base64", "attachment", "<logo>"), true},
        {part("2", "image", "png", std::nullopt, 53'333, "base64", "attachment", "<logo>"), false},
        {part("2", "image", "jpeg", "photo.jpg", 53'334), true},
        {part("2", "image", "jpeg", "photo.jpg", std::numeric_limits<std::int64_t>::max()), true},
        {part("2", "image", "jpeg", "photo.jpg", -1), false},
        {part("1", "text", "plain", "invoice.pdf"), false},
        {part("2", "application", "zip", "invoices.zip"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MailboxSource::isCandidate(c.part), c.candidate)
            << c.part.mime() << " " << c.part.fileName.value_or("") << " " << c.part.size;
    }
}

TEST_F(MessageHandling, a_message_without_candidate_part_is_recorded_and_ignored_unfetched) {
    MessageSummary plain = message(7, {plainBody()});
    // An empty sender list must leave both sender columns NULL instead of storing empty text.
    plain.envelope->from = {};
    handle(plain);
    const auto row = m.message(7);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->triage, "ignored");
    EXPECT_EQ(row->reasons, "NO_CANDIDATE_PART");
    EXPECT_EQ(m.count("SELECT has_attachments FROM message"), 0);
    EXPECT_EQ(m.count("SELECT from_addr IS NULL AND from_name IS NULL FROM message"), 1);
    EXPECT_EQ(m.count("SELECT to_json = '[\"compta@atelier-nord.fr\",\"associe@atelier-nord.fr\"]' "
                      "FROM message"),
              1);
    EXPECT_TRUE(fetches().empty());
    // A message ignored for lack of a candidate part is not added to `ignored`; the count stays at
    // zero here, unlike for a message dropped by a rule.
    EXPECT_EQ(summary, MailSyncSummary{});
}

TEST_F(MessageHandling, a_pdf_attachment_becomes_a_document_of_the_message) {
    const std::string pdf = invoicePDF("F-2026-0042");
    serve(8, "2", pdf);
    handle(message(8, {plainBody(), part("2", "application", "pdf", "Facture.pdf", 4000, "base64",
                                         "attachment")}));
    const auto row = m.message(8);
    EXPECT_EQ(row->triage, "kept");
    EXPECT_EQ(row->reasons, std::nullopt);
    EXPECT_EQ(fetches(), std::vector<std::string>{"UID FETCH 8 BODY.PEEK[2]"});
    EXPECT_EQ(summary.attachmentsFetched, 1);
    // The count is of decoded bytes: the part travels as base64, yet the total equals the size of
    // the PDF itself.
    EXPECT_EQ(summary.bytesFetched, static_cast<std::int64_t>(pdf.size()));
    EXPECT_EQ(summary.documents, 1);
    const auto documents = m.books.documents();
    ASSERT_EQ(documents.size(), 1U);
    EXPECT_EQ(documents[0].messageId, row->id);
    EXPECT_EQ(documents[0].originKind, DocumentRecord::OriginKind::attachment);
    EXPECT_EQ(documents[0].entityId, m.source.entityId);
    // Checks two columns in one query: 1 * 10 + 1 means the message has attachments and exactly
    // one is counted. The text body is not among them.
    EXPECT_EQ(m.count("SELECT has_attachments * 10 + attachment_count FROM message"), 11);
    // This is the size declared for the whole message, not that of the attachment.
    EXPECT_EQ(m.count("SELECT size_bytes FROM message"), 12'345);
    EXPECT_EQ(m.count("SELECT from_name = 'Atelier Lumière' FROM message"), 1);
}

// The download of the first part fails with a server text holding a comma;
// the second part is the same file as a document already kept.
TEST_F(MessageHandling, a_failed_part_is_counted_and_described_without_breaking_the_reason_list) {
    const std::string pdf = invoicePDF("F-2026-0043");
    serve(8, "2", pdf);
    handle(message(8, {part("2", "application", "pdf", "a.pdf")}));
    // A tagged NO refuses one command and leaves the connection usable, so the handling goes on to
    // part 3. A broken connection is treated differently, as the next test shows.
    m.server->on("UID FETCH 9 BODY.PEEK[2]", "{tag} NO [UNAVAILABLE] busy, try again\r\n");
    serve(9, "3", pdf);
    const auto lines = pipeline_fixture::loggedLines([&] {
        handle(message(9, {part("2", "application", "pdf", "b.pdf"),
                           part("3", "application", "pdf", "c.pdf")}));
    });
    const auto row = m.message(9);
    // A duplicate is enough for "kept": the file is in the books already, even though this message
    // added no document.
    EXPECT_EQ(row->triage, "kept");
    const auto reasons = MessageReasons::split(row->reasons.value_or(""));
    // Reasons are stored as one comma-separated text. The comma in "busy, try again" must not be
    // read as a separator, or this would give two reasons.
    ASSERT_EQ(reasons.size(), 1U) << *row->reasons;
    EXPECT_TRUE(reasons[0].starts_with("FAILED:")) << reasons[0];
    EXPECT_NE(reasons[0].find("busy, try again"), std::string::npos) << reasons[0];
    EXPECT_EQ(summary.failed, 1);
    // This one document comes from message 8; message 9 added only the failure and the duplicate.
    EXPECT_EQ(summary.documents, 1);
    EXPECT_EQ(summary.duplicates, 1);
    EXPECT_TRUE(sources_fixture::anyLineHas(lines, "Attachment not read"));
    // The log says that a part was not read but leaves out the server's own words, which are kept
    // only in the row's reason.
    EXPECT_FALSE(sources_fixture::anyLineHas(lines, "busy"));
}

// The connection breaks in the middle of a download. That says nothing about
// the message: it is neither failed nor given a verdict but stays pending, and
// nothing more is asked on the dead connection. Handed over again on a new
// connection, it is taken in.
TEST_F(MessageHandling, a_connection_that_breaks_during_a_download_leaves_the_message_pending) {
    const std::string body = "Payment receipt - amount paid 30 EUR";
    struct Case {
        std::string what;
        MessageSummary message;
        std::string cut;
        // Section names and decoded contents, served on the second connection only.
        std::vector<std::pair<std::string, std::string>> sections;
        std::int64_t documents;
    };
    const std::vector<Case> cases = {
        {"an attachment",
         message(20, {part("2", "application", "pdf", "a.pdf"),
                      part("3", "application", "pdf", "b.pdf")}),
         "UID FETCH 20 BODY.PEEK[2]",
         {{"2", invoicePDF("F-2026-0052")}, {"3", invoicePDF("F-2026-0053")}},
         2},
        {"a receipt body",
         message(21, {plainBody(static_cast<std::int64_t>(body.size()))}, "Your receipt"),
         "UID FETCH 21 BODY.PEEK[1]",
         {{"1", body}, {"HEADER", "X: y\r\n\r\n"}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sync_fixture::Mailbox fresh;
        auto freshClient = fresh.client();
        // The answer stops inside its bytes, and the server is gone.
        fresh.server->on(c.cut, "* 1 FETCH (UID " + std::to_string(c.message.uid) +
                                    " BODY[1] {4000}\r\nJVBERi0xLjQK");
        // The scripted answer announces 4000 bytes and carries 12, so the client is still
        // expecting the rest when it finds the connection closed.
        fresh.server->hangUp();
        MailSyncSummary counts;
        const auto lines = pipeline_fixture::loggedLines([&] {
            try {
                // The error has to leave `handle` instead of being turned into a reason, so that
                // the caller learns the connection is gone.
                fresh.service.handle(c.message, "INBOX", fresh.source, *freshClient, {}, {}, {},
                                     RenderableEmail::Paper::a4, counts, now());
                ADD_FAILURE() << "the handling went on";
            } catch (const IMAPError& error) {
                EXPECT_EQ(error, IMAPError::connection("the server closed the connection"));
            }
        });
        auto row = fresh.message(c.message.uid);
        ASSERT_TRUE(row);
        // The row was written before the download began, which is what allows the message to be
        // found and taken up again later.
        EXPECT_EQ(row->triage, "pending");
        EXPECT_EQ(row->reasons, std::nullopt);
        EXPECT_EQ(counts, MailSyncSummary{});
        // Only the interrupted command was sent: neither part 3 of the first case nor the header
        // of the second was asked for.
        EXPECT_EQ(commandsStarting(*fresh.server, "UID FETCH"), std::vector<std::string>{c.cut});
        EXPECT_FALSE(sources_fixture::anyLineHas(lines, "Attachment not read"));

        auto next = sync_fixture::mailServer();
        // The swap leaves the old server in `next` until the end of this round, so it outlives the
        // old client, which is replaced on the next line.
        fresh.server.swap(next);
        freshClient = fresh.client();
        for (const auto& [section, bytes] : c.sections) {
            // Attachments travel in base64, the body and header as they are.
            serveSection(*fresh.server, c.message.uid, section, bytes, bytes.starts_with("%PDF"));
        }
        fresh.service.handle(c.message, "INBOX", fresh.source, *freshClient, {}, {}, {},
                             RenderableEmail::Paper::a4, counts, now());
        row = fresh.message(c.message.uid);
        EXPECT_EQ(row->triage, "kept");
        EXPECT_EQ(row->reasons, std::nullopt);
        EXPECT_EQ(counts.documents, c.documents);
        // The row is looked up again after the second handling, and all the new documents must
        // point to it.
        EXPECT_EQ(fresh.count("SELECT COUNT(*) FROM document WHERE message_id = ?", {row->id}),
                  c.documents);
    }
}

// A handling stopped after the message's documents were recorded and before
// its verdict (the process ended there). Handled again, the message finds its
// files among its own documents: none is taken in, nor drawn, a second time.
TEST_F(MessageHandling, a_message_handled_again_after_a_stop_records_each_file_once) {
    const std::string body = "Payment receipt - amount paid 30 EUR";
    serve(22, "2", invoicePDF("F-2026-0054"));
    serve(23, "1", body, false);
    serve(23, "HEADER", "X: y\r\n\r\n", false);
    const MessageSummary invoice = message(22, {part("2", "application", "pdf", "a.pdf")});
    const MessageSummary receipt =
        message(23, {plainBody(static_cast<std::int64_t>(body.size()))}, "Your receipt");
    handle(invoice);
    handle(receipt);
    ASSERT_EQ(m.books.documents().size(), 2U);
    // Puts both rows back to how they stand before a verdict, while the documents and their
    // origins stay in the store.
    m.books.store->writer().write([](Connection& connection) {
        connection.execute("UPDATE message SET triage = 'pending', triage_reason = NULL");
    });

    // Cleared so that the counts below describe the second handling alone.
    summary = {};
    handle(invoice);
    handle(receipt);
    EXPECT_EQ(m.message(22)->triage, "kept");
    EXPECT_EQ(m.message(23)->triage, "kept");
    EXPECT_EQ(m.books.documents().size(), 2U);
    // Still one origin per file: finding a message's own file again must not add another origin
    // row.
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM document_origin"), 2);
    // The single rendering is from the first pass. The receipt is recognised before it would be
    // drawn again, so the check cannot depend on comparing rendered output.
    EXPECT_EQ(m.renderer->seen().size(), 1U);
    EXPECT_EQ(summary.documents, 0);
    // Files found again count as duplicates, and that is enough for both messages to be "kept".
    EXPECT_EQ(summary.duplicates, 2);
    EXPECT_EQ(summary.failed, 0);
}

TEST_F(MessageHandling, parts_too_large_or_refused_by_triage_are_not_downloaded) {
    // 33,333,336 base64 bytes decode to 25,000,002; 33,333,333 to 24,999,999,
    // which goes on to the triage, where the sender is denied.
    m.service.handle(
        message(10, {part("2", "application", "pdf", "invoice.pdf", 33'333'336),
                     part("3", "application", "pdf", "invoice.pdf", 33'333'333),
                     part("4", "application", "pdf", "invoice.pdf", 25'000'001, "7bit")}),
        "INBOX", m.source, *client, {"*@atelier-lumiere.fr"}, {}, {}, RenderableEmail::Paper::a4,
        summary, now());
    // The expected reason is taken from the triage itself, given the values the handling should
    // pass on, including the decoded size of 24,999,999. A change of wording there does not break
    // this test, but a wrong input that changes the reason does.
    const auto triage =
        StageA::triage(StageA::Input("invoice.pdf", 24'999'999, "factures@atelier-lumiere.fr",
                                     "Hello", true, false, {}, {"*@atelier-lumiere.fr"}));
    ASSERT_EQ(triage.which(), StageA::Decision::Case::ignore);
    const auto row = m.message(10);
    EXPECT_EQ(row->triage, "ignored");
    // One reason for each part, in the order of the parts, with repeats kept.
    EXPECT_EQ(MessageReasons::split(*row->reasons),
              (std::vector<std::string>{"PART_TOO_LARGE", triage.reason(), "PART_TOO_LARGE"}));
    EXPECT_TRUE(fetches().empty());
    EXPECT_EQ(summary, MailSyncSummary{});
}

TEST_F(MessageHandling, an_envelope_ignore_rule_drops_the_message_before_any_download) {
    RuleSpec spec;
    // The comma is deliberate: the rule's name ends up in the comma-separated reasons and must
    // come back from `split` in one piece.
    spec.name = "Ads, promos";
    spec.when = {Condition::senderDomain("atelier-lumiere.fr")};
    spec.then = {Action::ignore()};
    Rules(*m.books.store).save(spec, std::nullopt, now(-60));
    handle(message(11, {part("2", "application", "pdf", "a.pdf")}));
    const auto row = m.message(11);
    EXPECT_EQ(row->triage, "ignored");
    EXPECT_EQ(MessageReasons::split(*row->reasons),
              std::vector<std::string>{"RULE_IGNORED:Ads, promos"});
    // Only here does `ignored` go up. Messages ignored for their parts, in the tests above, leave
    // it at zero.
    EXPECT_EQ(summary.ignored, 1);
    EXPECT_TRUE(fetches().empty());
}

TEST_F(MessageHandling, envelopes_only_record_a_pending_row_and_nothing_else) {
    handle(message(12, {part("2", "application", "pdf", "a.pdf")}, "Your receipt"),
           sync_fixture::envelopesOnly());
    EXPECT_EQ(m.message(12)->triage, "pending");
    // Known from the message structure alone, since nothing was fetched.
    EXPECT_EQ(m.count("SELECT has_attachments FROM message"), 1);
    EXPECT_TRUE(fetches().empty());
    EXPECT_EQ(summary, MailSyncSummary{});
}

TEST_F(MessageHandling, a_message_handled_again_keeps_its_row_and_its_documents_point_to_it) {
    handle(message(13, {part("2", "application", "pdf", "a.pdf")}), sync_fixture::envelopesOnly());
    // Read before the second handling, so the check below would notice if the row were replaced by
    // one with a new ID.
    const std::string recorded = m.message(13)->id;
    serve(13, "2", invoicePDF("F-2026-0044"));
    handle(message(13, {part("2", "application", "pdf", "a.pdf")}));
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message"), 1);
    EXPECT_EQ(m.message(13)->triage, "kept");
    ASSERT_EQ(m.books.documents().size(), 1U);
    EXPECT_EQ(m.books.documents()[0].messageId, recorded);
}

TEST_F(MessageHandling, a_plain_receipt_email_is_rendered_and_taken_in_with_its_message) {
    const std::string body = "Thank you for your order.\r\nOrder total: 42,00 EUR\r\n";
    serve(14, "1", body, false);
    const std::string header = "From: Shop <shop@example.com>\r\nSubject: Your receipt\r\n"
                               "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    serve(14, "HEADER", header, false);
    MessageSummary receipt = message(14, {plainBody(static_cast<std::int64_t>(body.size()))},
                                     "Your receipt", {"Shop", "shop@example.com"});
    handle(receipt);

    // The header is fetched after the body, and only once the body has turned out to be a receipt;
    // the "no amount" case further down stops after the first command.
    EXPECT_EQ(fetches(), (std::vector<std::string>{"UID FETCH 14 BODY.PEEK[1]",
                                                   "UID FETCH 14 BODY.PEEK[HEADER]"}));
    const auto seen = m.renderer->seen();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_TRUE(seen[0].isPlainText);
    // The field named `html` carries the plain text unchanged when `isPlainText` is set.
    EXPECT_EQ(seen[0].html, body);
    EXPECT_EQ(seen[0].from, "Shop <shop@example.com>");
    // Recipients are given by address only, even the one that has a name, whereas the sender keeps
    // both.
    EXPECT_EQ(seen[0].to, "compta@atelier-nord.fr, associe@atelier-nord.fr");
    EXPECT_EQ(seen[0].subject, "Your receipt");
    // The date shown is the server's internal date of the message, set by `message` to one hour
    // before now().
    EXPECT_EQ(seen[0].date, now(-3600));
    EXPECT_TRUE(seen[0].images.empty());
    const auto row = m.message(14);
    EXPECT_EQ(row->triage, "kept");
    EXPECT_EQ(summary.emailsRendered, 1);
    EXPECT_EQ(summary.documents, 1);
    // The header's bytes are left out of the count.
    EXPECT_EQ(summary.bytesFetched, static_cast<std::int64_t>(body.size()));
    const auto documents = m.books.documents();
    ASSERT_EQ(documents.size(), 1U);
    EXPECT_EQ(documents[0].originKind, DocumentRecord::OriginKind::emailBody);
    EXPECT_EQ(documents[0].messageId, row->id);
    // The message travels with the document as a one-part message file.
    const std::vector<std::uint8_t> eml =
        EmailBody::eml(bytesOf(header), receipt.parts[0], bytesOf(body));
    // The recorded hash is that of the message file built from the header and the body, not that
    // of the rendered PDF. It therefore depends only on what the server sent and can be recomputed
    // here.
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM document_origin WHERE origin_kind = 'email_body' AND "
                      "sha256 = ?",
                      {Hashing::sha256Hex(eml)}),
              1);
}

TEST_F(MessageHandling, an_html_receipt_fetches_only_the_pictures_its_body_shows) {
    // The references differ from the Content-IDs on purpose: "CID:Logo@shop" has to match
    // "<logo@shop>" and "cid:stamp" has to match " <stamp> ", so case, angle brackets and
    // surrounding spaces must not matter.
    const std::string html = "<p>Receipt</p><img src=\"CID:Logo@shop\"><img src=\"cid:stamp\">"
                             "<img src=\"cid:big\"><p>Total paid: $19.99</p>";
    MIMEPart body = part("1", "text", "html", std::nullopt, 300, "7bit");
    serve(15, "1", html, false);
    serve(15, "2", "logo-bytes");
    serve(15, "4", "stamp-bytes");
    serve(15, "HEADER", "Subject: Receipt\r\n\r\n", false);
    handle(message(
        15,
        {body,
         part("2", "image", "png", std::nullopt, 1'400'000, "base64", std::nullopt, "<logo@shop>"),
         part("3", "image", "png", std::nullopt, 100, "base64", std::nullopt, "<unused>"),
         part("4", "image", "gif", std::nullopt, 100, "base64", "inline", " <stamp> "),
         part("5", "image", "png", std::nullopt, 1'400'001, "base64", std::nullopt, "<big>")},
        "Payment receipt"));
    // Part 3 is skipped because the body never refers to it. Part 5 is referred to but too large:
    // an encoded size of 1,400,000 is still accepted, 1,400,001 is not.
    EXPECT_EQ(fetches(), (std::vector<std::string>{
                             "UID FETCH 15 BODY.PEEK[1]", "UID FETCH 15 BODY.PEEK[2]",
                             "UID FETCH 15 BODY.PEEK[4]", "UID FETCH 15 BODY.PEEK[HEADER]"}));
    const auto seen = m.renderer->seen();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_FALSE(seen[0].isPlainText);
    // Pictures are keyed by their Content-ID in lower case, without brackets or spaces, and hold
    // decoded bytes.
    EXPECT_EQ(
        seen[0].images,
        (std::map<std::string, RenderableEmail::Image>{
            {"logo@shop", {"image/png", {'l', 'o', 'g', 'o', '-', 'b', 'y', 't', 'e', 's'}}},
            {"stamp", {"image/gif", {'s', 't', 'a', 'm', 'p', '-', 'b', 'y', 't', 'e', 's'}}}}));
    // "logo-bytes" is 10 bytes and "stamp-bytes" 11, counted after decoding; the header again is
    // not counted.
    EXPECT_EQ(summary.bytesFetched, static_cast<std::int64_t>(html.size() + 10 + 11));
    EXPECT_EQ(m.message(15)->triage, "kept");
}

TEST_F(MessageHandling, a_receipt_email_that_is_not_taken_in_says_why) {
    struct Case {
        std::string what;
        std::vector<MIMEPart> parts;
        std::string served; // the body's bytes, when it is fetched
        bool renderFails;
        // Only the beginning is compared, because a failure's reason goes on with the text of the
        // error.
        std::string reason;
        std::vector<std::string> fetches;
        MailSyncSummary counts;
    };
    // A text part that is marked as an attachment, or that has a file name, is not taken for the
    // body, so these two together leave the message without one.
    MIMEPart attachedText = plainBody();
    attachedText.disposition = "attachment";
    MIMEPart namedText = plainBody();
    namedText.fileName = "notes.txt";
    const std::string noAmount = "Thanks for shopping with us!";
    const std::string receipt = "Receipt. Total: 12.00 EUR";
    // The body limit is tested on both sides by declared size: 2,000,001 is refused unfetched,
    // while 2,000,000 is fetched and then fails for want of an amount, although the bytes served
    // are few. When rendering fails, the body has already been fetched, so its bytes count along
    // with the failure.
    const std::vector<Case> cases = {
        {"no text body", {attachedText, namedText}, "", false, "NO_BODY", {}, {}},
        {"a body too large", {plainBody(2'000'001)}, "", false, "BODY_TOO_LARGE", {}, {}},
        {"no amount",
         {plainBody(2'000'000)},
         noAmount,
         false,
         "RECEIPT_BODY_NO_AMOUNT",
         {"UID FETCH 16 BODY.PEEK[1]"},
         fetchedAndFailed(static_cast<std::int64_t>(noAmount.size()), 0)},
        {"the renderer fails",
         {plainBody()},
         receipt,
         true,
         "FAILED:",
         {"UID FETCH 16 BODY.PEEK[1]", "UID FETCH 16 BODY.PEEK[HEADER]"},
         fetchedAndFailed(static_cast<std::int64_t>(receipt.size()), 1)},
    };
    for (const auto& c : cases) {
        sync_fixture::Mailbox fresh;
        auto freshClient = fresh.client();
        fresh.renderer->behaviour = c.renderFails
                                        ? message_files::PrintingRenderer::Behaviour::fail
                                        : message_files::PrintingRenderer::Behaviour::print;
        // Served in every round, even with an empty body; the expected list of fetches shows
        // whether it was asked for.
        fresh.server->on("UID FETCH 16 BODY.PEEK[1]", sectionAnswer(16, "1", c.served));
        fresh.server->on("UID FETCH 16 BODY.PEEK[HEADER]",
                         sectionAnswer(16, "HEADER", "X: y\r\n\r\n"));
        MailSyncSummary counts;
        // Returns the reason why the email was not taken in, or nothing when it was. No message
        // row is created for the ID given here, as none of these cases gets as far as recording a
        // document.
        const auto reason = fresh.service.receiptEmail(
            message(16, c.parts, "Your receipt"), fresh.source, *freshClient, *fresh.renderer,
            RenderableEmail::Paper::a4, "0190a1b2-0000-7000-8000-000000000016", counts, now());
        ASSERT_TRUE(reason) << c.what;
        EXPECT_TRUE(reason->starts_with(c.reason)) << c.what << ": " << *reason;
        EXPECT_EQ(commandsStarting(*fresh.server, "UID FETCH"), c.fetches) << c.what;
        EXPECT_EQ(counts, c.counts) << c.what;
        EXPECT_TRUE(fresh.books.documents().empty()) << c.what;
    }
}

TEST_F(MessageHandling, without_a_renderer_or_the_choice_no_receipt_email_is_rendered) {
    // Each switch is tested by itself: this source has no renderer while the mailbox still picks
    // receipt emails, and only afterwards is that choice turned off for the source that has one.
    MailboxSource bare = m.make(nullptr);
    bare.handle(message(17, {plainBody()}, "Your receipt"), "INBOX", m.source, *client, {}, {}, {},
                RenderableEmail::Paper::a4, summary, now());
    m.source.pickReceiptEmails = false;
    handle(message(18, {plainBody()}, "Your receipt"));
    // With receipts out of play, these messages are judged like any other without a usable part,
    // and the body is not even fetched.
    EXPECT_EQ(m.message(17)->reasons, "NO_CANDIDATE_PART");
    EXPECT_EQ(m.message(18)->reasons, "NO_CANDIDATE_PART");
    EXPECT_TRUE(fetches().empty());
}

TEST_F(MessageHandling, a_message_without_envelope_is_named_by_its_uid) {
    const std::string body = "Payment receipt - amount paid 30 EUR";
    serve(19, "1", body, false);
    serve(19, "HEADER", "X: y\r\n\r\n", false);
    const std::string rowID = "0190a1b2-0000-7000-8000-000000000019";
    // `receiptEmail` is called without `handle`, so the message row has to be put in by hand for
    // the recorded document to point to.
    m.books.store->writer().write([&](Connection& connection) {
        connection.execute("INSERT INTO message (id, source_id, folder, uid) VALUES (?, ?, ?, 19)",
                           {rowID, m.source.id, "INBOX"});
    });
    // Only the UID and the parts are set; the envelope stays absent, not merely empty.
    MessageSummary bare;
    bare.uid = 19;
    bare.parts = {plainBody()};
    MailSyncSummary counts;
    EXPECT_EQ(m.service.receiptEmail(bare, m.source, *client, *m.renderer,
                                     RenderableEmail::Paper::letter, rowID, counts, now()),
              std::nullopt);
    const auto seen = m.renderer->seen();
    ASSERT_EQ(seen.size(), 1U);
    // A missing envelope gives empty texts to the renderer instead of stopping the handling.
    EXPECT_EQ(seen[0].from, "");
    EXPECT_EQ(seen[0].to, "");
    EXPECT_EQ(seen[0].subject, "");
    // Every other call here passes A4, so letter shows that the paper asked for reaches the
    // renderer.
    EXPECT_EQ(seen[0].paper, RenderableEmail::Paper::letter);
    ASSERT_EQ(m.books.documents().size(), 1U);
    EXPECT_EQ(m.books.documents()[0].messageId, rowID);
}

} // namespace message_handling_test
} // namespace rz
