/*
 * Feeds hand-built e-mail messages to a FileIntake over a store of their own, then compares three
 * views of the outcome: the report handed back, the rows of the message table and the stored
 * documents. The tests build the message text with the helpers of MessageFiles.h, and most send it
 * through the fixture's own intake; those that need another renderer or a pipeline that refuses
 * build their own over the same store. Report names are paths that start at the message file and
 * add a piece for every part, zip or forwarded message opened on the way. A PrintingRenderer
 * stands where the web engine would be and records the bodies it was asked to print, so a test can
 * also show that a body was left alone.
 */
#include "MessageFiles.h"
#include "PipelineFixture.h"
#include "intake/FileIntake.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace rz {
namespace message_file_intake_test {

using namespace pipeline_fixture;
using namespace message_files;
using Reason = IntakeReport::SkipReason;

// One row of the message table. The fields stand in the order of the SELECT in messages(), which
// fills them by position, so a new field needs its column at the same place.
struct MessageRow {
    std::string id;
    std::string triage;
    // Empty when the column is NULL, which is how a kept message with nothing ignored looks.
    std::optional<std::string> reason;
    // Counts the parts seen as attachments, including those the reader only described and never
    // read.
    std::int64_t attachments = 0;
};

// Members are initialised in the order they are declared, and intake is built from both books and
// renderer, so it has to stay the last of the three.
struct MessageFileIntakeTest : ::testing::Test {
    IntakeStore books;
    // Shared with the intake, so that a test can ask seen() afterwards which bodies reached the
    // renderer.
    std::shared_ptr<PrintingRenderer> renderer = std::make_shared<PrintingRenderer>();
    FileIntake intake{Pipeline(*books.store), renderer};

    // The file name becomes the first piece of the names in the report, which is why the
    // expectations below start with mail.eml.
    IntakeReport take(const std::string& eml, const std::string& fileName = "mail.eml") {
        return intake.ingest(messageItem(eml, fileName), std::nullopt, now());
    }

    // Reads the rows in rowid order, so a message stored earlier comes first: back() is the row
    // added last, and an outer message precedes the one forwarded in it. The rows are copied out,
    // so they stay usable after the read has ended.
    std::vector<MessageRow> messages() {
        return books.store->writer().read([](Connection& connection) {
            std::vector<MessageRow> rows;
            for (const auto& row : connection.fetchAll(
                     "SELECT id, triage, triage_reason, attachment_count FROM message ORDER BY "
                     "rowid")) {
                rows.push_back({row.get<std::string>(0), row.get<std::string>(1),
                                row.get<std::optional<std::string>>(2), row.get<std::int64_t>(3)});
            }
            return rows;
        });
    }
};

// A different number gives a different printed page, which a test needs when two attachments must
// not be the same document.
std::string invoicePDF(const std::string& number = "F-2026-0042") {
    return printedPdf(invoiceLines(number));
}

// A receipt photographed with a phone: a page of text as a PNG, with the
// grain of a photograph.
std::string photographedReceipt() {
    // The surface outlives the drawing context: the context is released once drawing is done, the
    // surface only after the PNG has been written from it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1240, 1754);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A new image surface starts out black, so the page has to be painted white first.
    cairo_paint(cr);
    // A fixed start value makes the grain, and so the picture, the same on each run.
    std::uint32_t grain = 7;
    // The specks make the PNG compress badly. That keeps it above the 40,000 bytes the test asks
    // for, under which it would be taken for a logo.
    for (int i = 0; i < 40000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. From 7 the first
        // value is 1025555898: its top four bits are 3, so the shade is 0.88, and the speck lands
        // at x 877, y 1616.
        grain = grain * 1664525u + 1013904223u;
        // The top four bits give 0 to 15, so shades run from 0.85 to 1.00: light enough to leave
        // black text readable.
        const double shade = 0.85 + (grain >> 28) / 100.0;
        cairo_set_source_rgb(cr, shade, shade, shade);
        cairo_rectangle(cr, (grain >> 8) % 1240, (grain >> 16) % 1754, 2, 2);
        cairo_fill(cr);
    }
    // The text is drawn after the grain, so that no speck covers a letter.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 30);
    double y = 160;
    for (const auto& line : invoiceLines("F-2026-0077")) {
        cairo_move_to(cr, 120, y);
        // Label and amount are drawn as one string with three spaces between them, so the amount
        // follows its label and is not aligned to the right edge.
        cairo_show_text(cr, (line.text + "   " + line.right).c_str());
        y += 60;
    }
    cairo_destroy(cr);
    std::string png;
    // Cairo hands over the PNG in pieces through the callback, which appends each to the string
    // passed as its closure.
    cairo_surface_write_to_png_stream(surface, testing::appendCairoBytes, &png);
    cairo_surface_destroy(surface);
    return png;
}

// Files zipped by Info-ZIP's zip.
std::string zipped(const std::map<std::string, std::string>& files) {
    namespace fs = std::filesystem;
    // The archive is read into the returned string before this folder goes out of scope.
    testing::TemporaryFolder folder;
    for (const auto& [path, content] : files) {
        const fs::path file = folder.path() / "in" / path;
        // A key may hold folders, as "2026/Facture.pdf" does. This also creates "in" itself, so
        // the map needs at least one file or the cd below has nowhere to go.
        fs::create_directories(file.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // zip reads the file.
        std::ofstream(file, std::ios::binary) << content;
    }
    // Lies beside "in" and not inside it, so the archive does not pack itself.
    const fs::path out = folder.path() / "out.zip";
    // Zipping "." from within the folder stores names relative to it, such as "2026/Facture.pdf",
    // which are the names the report is checked against.
    const std::string command = "cd '" + (folder.path() / "in").string() + "' && zip -q -X -r '" +
                                out.string() + "' . >/dev/null 2>&1";
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readFile(out.string());
}

TEST_F(MessageFileIntakeTest, a_pdf_attachment_becomes_a_document_that_points_to_its_kept_message) {
    // The text body holds no amount, so the attachment alone accounts for the document.
    const auto report =
        take(mixed(head("Votre facture", "<f42@atelier-lumiere.fr>"),
                   {textPart("Bonjour, ci-joint la facture."),
                    filePart("application/pdf", "Facture-0042.pdf", invoicePDF())}));

    ASSERT_EQ(entryNames(report), std::vector<std::string>{"mail.eml/Facture-0042.pdf"});
    ASSERT_EQ(report.created().size(), 1u);
    EXPECT_TRUE(report.skipped.empty());
    const auto rows = messages();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].triage, "kept");
    EXPECT_EQ(rows[0].reason, std::nullopt);

    const DocumentRecord document = books.document(report.created()[0]);
    EXPECT_EQ(document.messageId, rows[0].id);
    EXPECT_EQ(document.originKind, DocumentRecord::OriginKind::attachment);
    EXPECT_EQ(document.originPath, "mail.eml/Facture-0042.pdf");
    // The origin date is the one in the message's Date header, which head() always writes, and not
    // the time of the intake.
    EXPECT_EQ(document.originAt, MessageFile::parseDate("Thu, 29 Oct 2026 10:00:00 +0100"));
    EXPECT_TRUE(renderer->seen().empty());
}

// A 300-byte image is reported but ignored, so it does not count as the message's document and the
// HTML body is tried next.
TEST_F(MessageFileIntakeTest,
       an_ignored_attachment_leaves_the_receipt_body_to_become_the_document) {
    const auto report = take(
        mixed(head("Your ride receipt", "<ride-1@rides.example>"),
              {htmlPart(receiptHTML()), filePart("image/png", "logo.png", std::string(300, 'p'))}));

    // Attachments come before the body, and the body has no name of its own: it is listed under
    // the message file's.
    ASSERT_EQ(entryNames(report), (std::vector<std::string>{"mail.eml/logo.png", "mail.eml"}));
    EXPECT_EQ(report.ignored(), std::vector<std::string>{"IMAGE_TOO_SMALL"});
    ASSERT_EQ(report.created().size(), 1u);
    EXPECT_TRUE(report.skipped.empty());
    const auto rows = messages();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].triage, "kept");
    // A kept row still carries the reason of the attachment that was ignored.
    EXPECT_EQ(rows[0].reason, "IMAGE_TOO_SMALL");

    const DocumentRecord document = books.document(report.created()[0]);
    EXPECT_EQ(document.originKind, DocumentRecord::OriginKind::emailBody);
    EXPECT_EQ(document.messageId, rows[0].id);
    EXPECT_EQ(document.originPath, "mail.eml");

    const auto seen = renderer->seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].isPlainText);
    EXPECT_EQ(seen[0].html, receiptHTML());
    EXPECT_EQ(seen[0].from, "Atelier Lumière <factures@atelier-lumiere.fr>");
    // The first recipient's display name is dropped here, while the sender's is kept above.
    EXPECT_EQ(seen[0].to, "compta@atelier-nord.fr, associe@atelier-nord.fr");
    EXPECT_EQ(seen[0].subject, "Your ride receipt");
    EXPECT_EQ(seen[0].paper, RenderableEmail::Paper::a4);
}

// Runs five messages that end without a document. The skip reason tells the user, the row's reason
// gives the detail: a failed render and an empty one share both, while a missing renderer differs
// only in the row.
TEST_F(MessageFileIntakeTest, a_message_with_no_kept_document_says_why_in_its_row_and_report) {
    using Behaviour = PrintingRenderer::Behaviour;
    struct Case {
        // Printed with a failing expectation, to tell which case it was.
        std::string what;
        std::vector<std::string> parts;
        std::optional<Behaviour> renderer; // none: the intake has no renderer
        std::vector<Reason> skips;
        // Empty when the row holds no reason, as when there was neither an attachment nor a body
        // to judge.
        std::optional<std::string> reason;
    };
    const std::vector<Case> cases{
        {"no attachment and no body",
         {"Content-Type: application/octet-stream\r\n\r\nxxxx"},
         Behaviour::print,
         {Reason::noDocumentInEmail},
         std::nullopt},
        {"a body that is no receipt",
         {textPart("See you tomorrow at the studio.")},
         Behaviour::print,
         {Reason::noDocumentInEmail},
         "RECEIPT_BODY_NO_AMOUNT"},
        {"a render that fails",
         {htmlPart(receiptHTML())},
         Behaviour::fail,
         {Reason::notRendered},
         "RENDER_FAILED"},
        {"a render that gives nothing",
         {htmlPart(receiptHTML())},
         Behaviour::giveNothing,
         {Reason::notRendered},
         "RENDER_FAILED"},
        {"no renderer",
         {htmlPart(receiptHTML())},
         std::nullopt,
         {Reason::notRendered},
         "NO_RENDERER"},
    };
    int number = 0;
    for (const auto& c : cases) {
        // A fresh renderer for each case, so that one case's behaviour does not carry over to the
        // next.
        auto local = std::make_shared<PrintingRenderer>();
        if (c.renderer) {
            local->behaviour = *c.renderer;
        }
        const FileIntake bare(Pipeline(*books.store),
                              c.renderer ? std::shared_ptr<EmailRenderer>(local) : nullptr);
        // The last three cases have the same parts and subject, so only this id tells their
        // messages apart. Were they one message, they would share a row and back() would not be
        // this case's own.
        const std::string id = "<case-" + std::to_string(++number) + "@rides.example>";
        const auto report =
            bare.ingest(messageItem(mixed(head("Trip", id), c.parts)), std::nullopt, now());

        EXPECT_TRUE(report.entries.empty()) << c.what;
        std::vector<Reason> skips;
        for (const auto& skip : report.skipped) {
            EXPECT_EQ(skip.name, "mail.eml") << c.what;
            skips.push_back(skip.reason);
        }
        // Comparing the whole list also shows that no second reason was added.
        EXPECT_EQ(skips, c.skips) << c.what;
        const auto row = messages().back();
        EXPECT_EQ(row.triage, "ignored") << c.what;
        EXPECT_EQ(row.reason, c.reason) << c.what;
    }
    EXPECT_TRUE(books.documents().empty());
}

// Four of the seven parts count. The inline logo with a Content-ID belongs to the body, and the
// text and the calendar are no attachments. The photo has a Content-ID too, but its disposition
// makes it an attachment, and the scan has neither.
TEST_F(MessageFileIntakeTest, parts_that_carry_documents_are_taken_under_their_last_name_piece) {
    // Not a real image or PDF: this test looks only at which parts are taken and under what name,
    // not at what becomes of them.
    const std::string small(300, 'i');
    const auto report =
        take(mixed(head("Photos", "<photos@atelier-lumiere.fr>"),
                   {textPart("Voir les pièces jointes."),
                    filePart("image/png", "logo.png", small, "inline", "<logo@atelier>"),
                    filePart("image/png", "photo.png", small, "attachment", "<photo@atelier>"),
                    filePart("image/png", "scan.png", small, ""),
                    filePart("application/pdf", "dir/invoice.pdf", small),
                    filePart("application/pdf", "", small),
                    "Content-Type: text/calendar\r\n\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR"}));

    // Only the last piece of "dir/invoice.pdf" is used, and the PDF without a name gets one made
    // from its type.
    EXPECT_EQ(entryNames(report),
              (std::vector<std::string>{"mail.eml/photo.png", "mail.eml/scan.png",
                                        "mail.eml/invoice.pdf", "mail.eml/attachment.pdf"}));
    EXPECT_EQ(messages().back().attachments, 4);
}

// An attachment's name is the sender's text: it is never a path, and one
// that would step out of a folder or hides control characters is set aside.
TEST_F(MessageFileIntakeTest, attachment_names_never_become_paths) {
    const std::string pdf = invoicePDF();
    // The third file is written out by hand because filePart() cannot write the percent-encoded
    // form, which decodes to the control characters 0x01 and 0x1B.
    const auto report = take(
        mixed(head("Noms", "<names@atelier-lumiere.fr>"),
              {textPart("Trois fichiers."), filePart("application/pdf", "..", pdf),
               filePart("application/octet-stream", "/etc/passwd", "root:x:0:0"),
               "Content-Type: application/pdf\r\nContent-Disposition: attachment; "
               "filename*=utf-8''facture%01%1B.pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                   base64(pdf)}));

    EXPECT_EQ(report.skipped, (std::vector<IntakeReport::Skip>{
                                  {"mail.eml/..", Reason::unsafeName},
                                  {"mail.eml/facture\x01\x1B.pdf", Reason::unsafeName}}));
    ASSERT_EQ(report.entries.size(), 1u);
    // "/etc/passwd" is reduced to its last piece and then handled as an ordinary file, while ".."
    // has no usable piece and is skipped above.
    EXPECT_EQ(report.entries[0].name, "mail.eml/passwd");
    EXPECT_EQ(report.ignored(), std::vector<std::string>{"MIME_IGNORED:"});
    EXPECT_TRUE(books.documents().empty());
}

// In the broken part more characters follow the "=" that ends base64 data. Its name comes from the
// Content-Type line alone, and the report still uses it.
TEST_F(MessageFileIntakeTest, a_part_that_cannot_be_decoded_is_set_aside_and_the_next_one_taken) {
    const auto report = take(mixed(head("Deux factures", "<two@atelier-lumiere.fr>"),
                                   {textPart("Ci-joint."),
                                    "Content-Type: application/pdf; name=\"broken.pdf\"\r\n"
                                    "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0=xyz",
                                    filePart("application/pdf", "Facture.pdf", invoicePDF())}));

    EXPECT_EQ(report.skipped,
              (std::vector<IntakeReport::Skip>{{"mail.eml/broken.pdf", Reason::failed}}));
    EXPECT_EQ(entryNames(report), std::vector<std::string>{"mail.eml/Facture.pdf"});
    EXPECT_EQ(report.created().size(), 1u);
    EXPECT_EQ(messages().back().triage, "kept");
}

TEST_F(MessageFileIntakeTest,
       forwarded_messages_are_opened_two_levels_down_and_deeper_ones_are_files) {
    // The innermost message is plain text: the empty line after head() ends its header.
    std::string message = head("Level 3", "<m3@example.org>") + "\r\nNothing here.\r\n";
    // Wraps from the inside out, so level 0 ends up as the file itself. The subject and id change
    // with the level, and mixed() derives the boundary from the header, so each level gets its own
    // and an inner one does not end an outer.
    for (int level = 2; level >= 0; --level) {
        message = mixed(
            head("Level " + std::to_string(level), "<m" + std::to_string(level) + "@example.org>"),
            {textPart("Forwarded."), forwardedPart(message)});
    }
    const auto report = take(message);

    // The first three pieces are levels 0, 1 and 2, which were opened. The last is level 3, which
    // is listed as a file.
    ASSERT_EQ(entryNames(report),
              std::vector<std::string>{"mail.eml/message.eml/message.eml/message.eml"});
    EXPECT_EQ(report.ignored(), std::vector<std::string>{"NOT_YET_SUPPORTED:email"});
    const auto rows = messages();
    // One row for each opened message; level 3 was not opened and has none.
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.triage, "ignored");
        // Only level 2 holds the unopened file directly, yet all three rows name it: what happens
        // in a forwarded message also counts for those around it. The second reason comes from
        // each level's own text, which has no amount.
        EXPECT_EQ(row.reason, "NOT_YET_SUPPORTED:email,RECEIPT_BODY_NO_AMOUNT");
    }
}

// The outer message has a receipt body that could be printed, but the forwarded invoice already
// gives it a document, so the body is left alone and both rows are kept.
TEST_F(MessageFileIntakeTest, a_created_attachment_of_a_forwarded_message_keeps_both_messages) {
    const std::string inner =
        mixed(head("Facture", "<inner@atelier-lumiere.fr>"),
              {textPart("Ci-joint."), filePart("application/pdf", "Facture.pdf", invoicePDF())});
    const std::string outer = mixed(head("Fwd: Facture", "<outer@atelier-nord.fr>"),
                                    {htmlPart(receiptHTML()), forwardedPart(inner)});
    const auto report = take(outer);

    ASSERT_EQ(entryNames(report), std::vector<std::string>{"mail.eml/message.eml/Facture.pdf"});
    ASSERT_EQ(report.created().size(), 1u);
    const auto rows = messages();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].triage, "kept");
    EXPECT_EQ(rows[1].triage, "kept");
    EXPECT_TRUE(renderer->seen().empty());
    // The document points to the message that directly held it, not to the outer one.
    EXPECT_EQ(books.document(report.created()[0]).messageId, rows[1].id);
    // Each row has the size of its own message, the forwarded one read where
    // it lies inside the other.
    EXPECT_EQ(books.count("SELECT size_bytes FROM message WHERE id = ?", {rows[0].id}),
              static_cast<std::int64_t>(outer.size()));
    EXPECT_EQ(books.count("SELECT size_bytes FROM message WHERE id = ?", {rows[1].id}),
              static_cast<std::int64_t>(inner.size()));
}

TEST_F(MessageFileIntakeTest, an_attached_e_invoice_and_a_photographed_receipt_are_both_read) {
    const std::string xml =
        readFile(std::string(RZ_SHARED_DIR) + "/corpus/einvoice/en16931/cii/CII_example1.xml");
    // Stops here if the corpus file could not be read, before the emptiness shows up as a puzzling
    // mismatch further down.
    ASSERT_FALSE(xml.empty());
    const std::string photo = photographedReceipt();
    ASSERT_GT(photo.size(), 40'000u); // smaller attached images are taken for logos
    const auto report = take(mixed(head("Invoice", "<cii@example.org>"),
                                   {textPart("Please find our e-invoice attached."),
                                    filePart("text/xml", "invoice.xml", xml),
                                    filePart("image/png", "IMG_2041.png", photo)}));

    ASSERT_EQ(entryNames(report),
              (std::vector<std::string>{"mail.eml/invoice.xml", "mail.eml/IMG_2041.png"}));
    // The created documents follow the order of the parts: the XML first, then the photo.
    ASSERT_EQ(report.created().size(), 2u);
    const DocumentRecord invoice = books.document(report.created()[0]);
    EXPECT_EQ(invoice.kind, DocumentRecord::Kind::invoice);
    // The part was declared as text/xml, so the stored type is not simply the sender's.
    EXPECT_EQ(invoice.mime, "application/xml");
    // The PNG holds only pixels, so the total can only come from reading the picture.
    EXPECT_EQ(books.document(report.created()[1]).totalMinor, 12000);
    EXPECT_EQ(messages().back().triage, "kept");
}

TEST_F(MessageFileIntakeTest,
       a_zip_attached_to_a_message_is_opened_unless_the_message_lies_in_one) {
    const std::string scans = zipped({{"2026/Facture.pdf", invoicePDF()}});
    const std::string withZip =
        mixed(head("Scans", "<scans@atelier-lumiere.fr>"),
              {textPart("Les scans."), filePart("application/zip", "scans.zip", scans)});

    // Here the message is the file itself, so its zip is the first one on the path and is opened.
    const auto opened = take(withZip);
    EXPECT_EQ(entryNames(opened), std::vector<std::string>{"mail.eml/scans.zip/2026/Facture.pdf"});
    EXPECT_EQ(opened.created().size(), 1u);
    EXPECT_EQ(messages().back().triage, "kept");

    // The very same message, now inside a zip, which makes its own zip the second on the path.
    const auto outer = intake.ingest(messageItem(zipped({{"forwarded.eml", withZip}}), "outer.zip"),
                                     std::nullopt, now());
    // Nothing is taken from the message this time, and the nested zip is the one reason given,
    // without a further note that no document was found.
    EXPECT_TRUE(outer.entries.empty());
    EXPECT_EQ(outer.skipped, (std::vector<IntakeReport::Skip>{
                                 {"outer.zip/forwarded.eml/scans.zip", Reason::nestedZip}}));
    // The same message found again shares its row, which stays kept: its
    // document still points to it.
    const auto rows = messages();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].triage, "kept");
    EXPECT_EQ(rows[0].reason, std::nullopt);
}

// Makes the pipeline refuse at the second attachment and checks that the exception carries the
// report of what was done before it.
TEST_F(MessageFileIntakeTest,
       a_refusal_at_a_later_attachment_keeps_the_earlier_ones_in_the_report) {
    const std::string eml = mixed(
        head("Deux factures", "<two@atelier-lumiere.fr>"),
        {textPart("Bonjour."), filePart("application/pdf", "a.pdf", invoicePDF("F-2026-0001")),
         filePart("application/pdf", "b.pdf", invoicePDF("F-2026-0002"))});
    // A pipeline of its own, because the fixture's intake was built without an observer. The
    // observer is set before the intake is made from it.
    Pipeline pipeline(*books.store);
    int admitted = 0;
    pipeline.observeSteps([&](Pipeline::Step step) {
        // The count goes up only on admitted steps, since && stops at the first test. The first
        // PDF passes with 1, the second throws at 2.
        if (step == Pipeline::Step::admitted && ++admitted == 2) {
            throw IngestError(IngestError::Case::noStoreFolder);
        }
    });
    const FileIntake refusing{pipeline, renderer};
    try {
        refusing.ingest(messageItem(eml), std::nullopt, now());
        // Reached only when ingest() returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "the refusal was not thrown on";
    } catch (const IntakeStopped& stopped) {
        EXPECT_EQ(stopped.errorCase(), IngestError::Case::noStoreFolder);
        EXPECT_EQ(entryNames(stopped.report()), std::vector<std::string>{"mail.eml/a.pdf"});
        EXPECT_EQ(stopped.report().created().size(), 1u);
    }
    // The first document stays in the store as well: the refusal does not undo it.
    EXPECT_EQ(books.documents().size(), 1u);
}

TEST_F(MessageFileIntakeTest, bytes_that_are_no_message_are_skipped_and_leave_no_row) {
    // Both are treated as messages because of the file name and then fail as such: one is the
    // start of a PDF, the other has no bytes at all.
    for (const std::string& bytes : {std::string("%PDF-1.4 not a message"), std::string()}) {
        const auto report = take(bytes, "Scan.EML");
        EXPECT_EQ(report.skipped,
                  (std::vector<IntakeReport::Skip>{{"Scan.EML", Reason::notAnEmail}}));
        EXPECT_TRUE(report.entries.empty());
    }
    EXPECT_TRUE(messages().empty());
}

// The PDFs are parts 501 and 503, with a logo as 502 between them.
TEST_F(MessageFileIntakeTest, parts_past_the_five_hundredth_are_named_in_the_report_as_skipped) {
    // Five hundred logos shown in the body, then the documents: the reader
    // stops reading at the 500th part and only describes the rest.
    std::vector<std::string> parts;
    for (int i = 1; i <= 500; ++i) {
        // Without a name or disposition but with a Content-ID, the part counts as an image of the
        // body and not as an attachment.
        parts.push_back(filePart("image/png", "", "logo", "", "<logo" + std::to_string(i) + ">"));
    }
    parts.push_back(filePart("application/pdf", "invoice.pdf", invoicePDF()));
    parts.push_back(filePart("image/png", "", "logo", "", "<late-logo>"));
    parts.push_back(filePart("application/pdf", "", invoicePDF("F-2026-0043")));
    const auto report = take(mixed(head("Invoices", "<many@atelier>"), parts));

    // Named as an archive's entries over its limit are; the logo past the
    // bound would not have been taken, so it is not missed.
    EXPECT_EQ(described(report.skipped),
              (std::vector<std::string>{"mail.eml/invoice.pdf: tooManyParts",
                                        "mail.eml/attachment.pdf: tooManyParts"}));
    // The sentence leaves out the "mail.eml/" that the report's names start with.
    EXPECT_EQ(report.skippedSentence(),
              "Skipped invoice.pdf (more than 500 parts in one email), attachment.pdf (more than "
              "500 parts in one email)");
    EXPECT_TRUE(report.entries.empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].triage, "ignored");
    // The two PDFs count as attachments although neither was read; the 501 logos do not.
    EXPECT_EQ(messages()[0].attachments, 2);
}

TEST_F(MessageFileIntakeTest, the_report_counts_every_part_past_the_reader_s_bounds) {
    // Five hundred logos, then 4,500 documents the reader never reads: a
    // thousand described one by one, the rest only counted.
    std::vector<std::string> parts;
    for (int i = 1; i <= 500; ++i) {
        parts.push_back(filePart("image/png", "", "logo", "", "<logo" + std::to_string(i) + ">"));
    }
    for (int i = 1; i <= 4500; ++i) {
        // One byte is enough, since these parts lie past the bound and their content is never
        // read.
        parts.push_back(filePart("application/pdf", "p" + std::to_string(i) + ".pdf", "x"));
    }
    const auto report = take(mixed(head("Invoices", "<huge@atelier>"), parts));
    // 1,000 skips described one by one and 3,500 in a single counted one make 4,500, so this is
    // not the length of the skipped list.
    EXPECT_EQ(report.skippedCount(), 4500u);
    // Three files are named and the rest summed up: 4,500 less 3 is 4,497.
    EXPECT_EQ(report.skippedSentence(),
              "Skipped p1.pdf (more than 500 parts in one email), p2.pdf (more than 500 parts in "
              "one email), p3.pdf (more than 500 parts in one email) and 4,497 more");
    // The uncounted names collapse into one last skip under the message's own name, with their
    // number as its third value.
    EXPECT_EQ(report.skipped.back(),
              (IntakeReport::Skip{"mail.eml", Reason::tooManyParts, 3500}));
}

TEST_F(MessageFileIntakeTest, an_attachment_lost_past_a_bound_of_the_reader_is_skipped_naming_it) {
    // The invoice's part names it only after a header padded past the
    // reader's bounds, or lies nested deeper than the reader goes.
    const std::string invoice = filePart("application/pdf", "invoice.pdf", invoicePDF());
    std::string manyFields;
    // A thousand fields reach the bound, and the three that filePart() writes after them go past
    // it.
    for (int i = 0; i < 1000; ++i) {
        manyFields += "X-Trace-" + std::to_string(i) + ": hop\r\n";
    }
    std::string deep = invoice;
    // Twelve multiparts around the invoice, and mixed() adds one more, so it lies under thirteen
    // where twelve are allowed.
    for (int level = 12; level >= 1; --level) {
        const std::string boundary = "level-" + std::to_string(level);
        deep = "Content-Type: multipart/mixed; boundary=" + boundary + "\r\n\r\n--" + boundary +
               "\r\n" + deep + "\r\n--" + boundary + "--";
    }
    const struct {
        std::string part;
        Reason reason;
    } cases[] = {
        {"X-Padding: " + std::string(1 << 20, 'a') + "\r\n" + invoice, Reason::headerTooLarge},
        {manyFields + invoice, Reason::tooManyHeaderFields},
        {deep, Reason::nestedTooDeep},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto report = take(
            mixed(head("Invoice", "<bound-" + std::to_string(i) + "@atelier>"), {cases[i].part}));
        // The skip carries the message's name, not invoice.pdf: the part's name lies beyond what
        // was read.
        EXPECT_EQ(report.skipped, (std::vector<IntakeReport::Skip>{{"mail.eml", cases[i].reason}}))
            << i;
        EXPECT_TRUE(report.created().empty()) << i;
    }
    const auto texts = {IntakeReport::text(Reason::headerTooLarge),
                        IntakeReport::text(Reason::tooManyHeaderFields),
                        IntakeReport::text(Reason::nestedTooDeep)};
    EXPECT_EQ(std::vector<std::string>(texts),
              (std::vector<std::string>{"a header over 1 MB", "more than 1,000 header fields",
                                        "parts nested more than 12 levels deep"}));
}

} // namespace message_file_intake_test
} // namespace rz
