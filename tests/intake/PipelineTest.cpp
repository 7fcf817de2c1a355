/*
 * Runs files through an intake pipeline over a store and compares three views of the result: the
 * outcome handed back, the rows and files in the store, and the log lines. An ingest ends as
 * created, duplicate or ignored, or it throws, and the tests cover these four ends along with
 * failures before and after the record is written. Failures are brought about from outside the
 * pipeline, by triggers and renamed tables in the store's database or by an observer that acts
 * when a named step is reached. Builders near the top make the odd inputs byte by byte, and
 * lineWith picks out the log line a test looks at.
 */
#include "intake/Pipeline.h"

#include "PipelineFixture.h"
#include "rules/Rules.h"
#include "store/Hashing.h"
#include "store/StoreError.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <zlib.h>

namespace rz {
namespace pipeline_test {

using namespace pipeline_fixture;
namespace fs = std::filesystem;

// The separator expected between the fields of a log line. Its two spaces are part of it, so a
// search for the separator plus a field name cannot hit the same word inside a value.
const std::string middleDot = " \u00B7 ";

// Returns the first line in which the event text is followed directly by the separator, so a
// longer event that merely begins with the same words does not match. With no match the result is
// an empty string, which the tests use to show that an event was not logged.
std::string lineWith(const std::vector<std::string>& lines, std::string_view event) {
    for (const auto& line : lines) {
        if (line.find(std::string(event) + middleDot) != std::string::npos) {
            return line;
        }
    }
    return {};
}

// A PNG that declares 30,000 by 30,000 pixels in a few dozen bytes.
std::string imageBomb() {
    // A PNG chunk is the length, the type, the data and a checksum. The length counts the data
    // alone, while the CRC covers type and data together, which is why the body is joined first.
    const auto chunk = [](std::string_view type, const std::string& data) {
        std::string out;
        // Appends to the chunk being built, highest byte first as PNG requires.
        const auto be32 = [&](std::uint32_t value) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                out += static_cast<char>((value >> shift) & 0xFF);
            }
        };
        be32(static_cast<std::uint32_t>(data.size()));
        const std::string body = std::string(type) + data;
        out += body;
        be32(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
        return out;
    };
    std::string header;
    // Width, then height. 30,000 is 0x7530, so each side becomes the bytes 00 00 75 30.
    for (std::uint32_t side : {30000u, 30000u}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header += static_cast<char>((side >> shift) & 0xFF);
        }
    }
    // The explicit length is needed because the literal holds zero bytes: without it the string
    // would end after the first byte and the header would have 9 bytes instead of the 13 that IHDR
    // must have.
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey
    // The parts add up to 58 bytes: 8 of signature, 25 for IHDR, 13 for IDAT and 12 for IEND. The
    // checksums are right, so it is the declared 900 million pixels and the one byte of image data
    // that make the file odd, not a damaged chunk.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", "x") +
           chunk("IEND", "");
}

// A whole PDF whose page tree holds no page.
std::string pagelessPdf() {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (const char* object :
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}) {
        // The offset has to be taken before the object is appended, since the cross-reference
        // table points at the object's first byte. The first object starts at 9, right after the
        // header line, and the second at 58. Taking it first also makes offsets.size() the
        // object's number, counting from 1.
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj " + object + " endobj\n";
    }
    const std::size_t table = pdf.size();
    // The table covers three entries: the free entry 0 that a PDF starts with, and the two
    // objects.
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        // An entry is exactly 20 bytes, so the offset is padded to ten digits and the space before
        // the line break has to stay. Offset 9 is written as 0000000009.
        pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    // The number after startxref is where the table begins, so it must be measured before the
    // table is appended.
    pdf += "trailer << /Size 3 /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

// Reads in binary mode so that the bytes reach the pipeline unchanged. A file that cannot be
// opened comes back as an empty string.
std::string fixture(const std::string& name) {
    std::ifstream in(RZ_SOURCE_DIR "/tests/intake/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new one for each test, so no test sees another's documents or triggers. The
// pipeline is built from the store in books, so books must stay declared first; it is then also
// destroyed last.
struct PipelineTest : ::testing::Test {
    IntakeStore books;
    Pipeline pipeline{*books.store};
};

TEST_F(PipelineTest, a_printed_invoice_is_stored_read_recorded_and_logged_with_its_stage_times) {
    const std::string pdf = printedPdf(invoiceLines());
    IngestOutcome outcome;
    // The outcome is declared outside because the lambda runs inside loggedLines, whose own result
    // is the captured lines.
    const auto lines = loggedLines(
        [&] { outcome = pipeline.ingest(manualItem(pdf, "Facture octobre.pdf"), now()); });

    const auto* created = outcome.asCreated();
    // asCreated gives null for another kind of outcome, so the assertion must end the test before
    // the pointer is used.
    ASSERT_NE(created, nullptr);
    const DocumentRecord document = books.document(created->documentID);
    EXPECT_EQ(document.entityId, books.entity);
    EXPECT_EQ(std::string(toRaw(document.kind)), created->kind);
    EXPECT_EQ(document.originalPath, "originals/2026/" + created->documentID + ".pdf");
    // The hash recorded is that of the bytes handed in, and the file read back below must equal
    // those same bytes.
    EXPECT_EQ(document.originalSha256, Hashing::sha256Hex(bytesOf(pdf)));
    EXPECT_EQ(document.mime, "application/pdf");
    EXPECT_EQ(books.store->readFile(*document.originalPath), bytesOf(pdf));
    const std::string derived = "derived/" + created->documentID + "/";
    EXPECT_TRUE(books.store->fileExists(derived + "text.json"));
    // The item is already a PDF with a text layer, and no rendered copy is kept for it.
    EXPECT_FALSE(books.store->fileExists(derived + "rendered.pdf"));
    EXPECT_EQ(books.count("SELECT count(*) FROM document_origin WHERE document_id = ? AND "
                          "is_primary = 1",
                          {created->documentID}),
              1);

    const std::string line = lineWith(lines, "Document read");
    ASSERT_FALSE(line.empty());
    const std::vector<std::string> inOrder{"document " + created->documentID,
                                           "origin manual",
                                           "kind " + created->kind,
                                           "status needs_review",
                                           "size ",
                                           "text ",
                                           "extract ",
                                           "files ",
                                           "record ",
                                           "took "};
    // Each search starts one past the last hit, so the fields must be present in this order. If
    // size were logged before status, the search that starts after status would not find it and
    // the test would fail.
    std::size_t at = 0;
    for (const auto& field : inOrder) {
        const auto found = line.find(middleDot + field, at);
        ASSERT_NE(found, std::string::npos) << field << " in " << line;
        at = found + 1;
    }
}

TEST_F(PipelineTest, the_same_file_again_is_one_more_arrival_logged_without_stage_times) {
    // The two items have the same bytes and different names, so it is the content that makes the
    // second a duplicate.
    const std::string pdf = printedPdf(invoiceLines());
    const auto first = pipeline.ingest(manualItem(pdf, "a.pdf"), now());
    ASSERT_NE(first.asCreated(), nullptr);
    IngestOutcome second;
    const auto lines =
        loggedLines([&] { second = pipeline.ingest(manualItem(pdf, "b.pdf"), now(60)); });

    ASSERT_NE(second.asDuplicate(), nullptr);
    EXPECT_EQ(second.asDuplicate()->documentID, first.asCreated()->documentID);
    // The second arrival adds no document row; its outcome points to the first document instead.
    EXPECT_EQ(books.documents().size(), 1u);
    const std::string line = lineWith(lines, "Document already in the library");
    EXPECT_NE(line.find("document " + first.asCreated()->documentID), std::string::npos) << line;
    // The text stage stands for the others here: a duplicate's line has no such field.
    EXPECT_EQ(line.find(middleDot + "text "), std::string::npos) << line;
}

// The cases share one store, and the closing count sums them up: five of the eight are ignored and
// three are kept as documents of unknown kind. A new case that is kept must raise that count.
TEST_F(PipelineTest, files_that_cannot_be_read_are_kept_or_ignored_with_their_reasons) {
    struct Case {
        std::string fileName;
        std::string content;
        std::optional<std::string> ignored;       // the reason, when nothing is stored
        std::vector<std::string> expectedReasons; // in order, when a document is made
    };
    const std::vector<Case> cases{
        {"empty.pdf", "", "EMPTY_PDF", {}},
        {"no-pages.pdf", pagelessPdf(), "EMPTY_PDF", {}},
        {"nothing-in-it.pdf", "%PDF-1.4\n%%EOF\n", "EMPTY_PDF", {}},
        // A catalog and a page tree whose pages are gone hold no page.
        {"pages-gone.pdf",
         "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R /PageMode /UseNone >>\nendobj\n"
         "2 0 obj << /Kids [3 0 R] garbage",
         "EMPTY_PDF",
         {}},
        {"cut-off.pdf",
         fixture("small-invoice.pdf").substr(0, 300),
         std::nullopt,
         {"KIND_UNSURE", "NO_TEXT"}},
        {"notes.xml", "<notes><note>call back</note></notes>", "MIME_IGNORED:xml", {}},
        {"huge.png", imageBomb(), std::nullopt, {"KIND_UNSURE", "NO_TEXT"}},
        {"letter.docx", "PK\x03\x04 not really a document", std::nullopt, {"NEEDS_PDF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        const auto outcome = pipeline.ingest(manualItem(c.content, c.fileName), now());
        if (c.ignored) {
            // Comparing whole outcomes checks both that the item was ignored and that the reason
            // is the expected one.
            EXPECT_EQ(outcome, IngestOutcome::ignored(*c.ignored));
            continue;
        }
        const auto* created = outcome.asCreated();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->kind, "unknown");
        for (const auto& reason : c.expectedReasons) {
            // A reason passes wherever it stands in the list, and further reasons beside it do not
            // fail the case.
            EXPECT_NE(std::find(created->reasons.begin(), created->reasons.end(), reason),
                      created->reasons.end())
                << reason;
        }
        // These documents are kept without any text having been read, so there must be no text
        // file for them.
        EXPECT_FALSE(books.store->fileExists("derived/" + created->documentID + "/text.json"));
    }
    // The ignored files left nothing behind.
    EXPECT_EQ(books.documents().size(), 3u);
}

TEST_F(PipelineTest, a_whole_pdf_of_a_few_hundred_bytes_is_read_like_any_other) {
    const std::string pdf = fixture("small-invoice.pdf");
    // Holds the fixture to its purpose: if it were replaced by a larger file, the test would no
    // longer show that a small size alone does not get a PDF ignored.
    ASSERT_LT(pdf.size(), 2'000u);
    const auto outcome = pipeline.ingest(manualItem(pdf, "facture.pdf"), now());
    const auto* created = outcome.asCreated();
    // The message gives the reason when the item was ignored and stays blank for another outcome,
    // because asIgnored may be null too.
    ASSERT_NE(created, nullptr) << "ignored as "
                                << (outcome.asIgnored() ? outcome.asIgnored()->reason : "");
    const DocumentRecord document = books.documents().at(0);
    EXPECT_EQ(document.kind, DocumentRecord::Kind::invoice);
    EXPECT_EQ(document.docNumber, "F-2026-0077");
    // Amounts are held in minor units, so 12000 is a total of 120.00.
    EXPECT_EQ(document.totalMinor, 12000);
}

// Covers two refusals, a store with no folder and a store with no business, each told apart by the
// case its IngestError carries. An exception of another type is not caught here and fails the
// test.
TEST_F(PipelineTest, refusals_leave_nothing_behind) {
    const auto memory = Store::inMemory();
    Pipeline inMemory(*memory);
    try {
        inMemory.ingest(manualItem(printedPdf(invoiceLines()), "a.pdf"), now());
        // Reached only if ingest did not throw. FAIL records the failure and returns, so it does
        // not end up in the catch below.
        FAIL() << "taken in without a store folder";
    } catch (const IngestError& error) {
        EXPECT_EQ(error.errorCase(), IngestError::Case::noStoreFolder);
    }

    testing::TemporaryFolder folder;
    // A store opened on a new folder, with no business entered, unlike the one in the fixture.
    const auto empty = Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                                   store_test::now());
    Pipeline noBusiness(*empty);
    // FAIL inside this lambda leaves the lambda alone, so the checks on the log and the folders
    // below still run.
    const auto lines = loggedLines([&] {
        // Triage still answers before the business is asked for.
        EXPECT_EQ(noBusiness.ingest(manualItem("a,b", "notes.txt"), now()),
                  IngestOutcome::ignored("MIME_IGNORED:txt"));
        try {
            noBusiness.ingest(manualItem(printedPdf(invoiceLines()), "a.pdf"), now());
            FAIL() << "taken in without a business";
        } catch (const IngestError& error) {
            EXPECT_EQ(error.errorCase(), IngestError::Case::noEntity);
        }
    });
    // If the event was not logged, lineWith gives an empty string, the search finds nothing and
    // the check fails, so this covers both the line and its fields.
    EXPECT_NE(lineWith(lines, "File ignored")
                  .find("origin manual" + middleDot + "reason MIME_IGNORED:txt"),
              std::string::npos);
    EXPECT_NE(lineWith(lines, "Document failed").find("origin manual" + middleDot + "error "),
              std::string::npos);
    // is_empty throws for a path that does not exist, so this also needs both folders to have been
    // made when the store was opened.
    EXPECT_TRUE(fs::is_empty(folder.path() / "originals"));
    EXPECT_TRUE(fs::is_empty(folder.path() / "derived"));
}

TEST_F(PipelineTest, an_outside_name_gives_only_its_extension_and_never_a_path) {
    const std::string pdf = printedPdf(invoiceLines());
    // The name mixes both kinds of slash and an upper-case extension. What is kept of it is the
    // extension in lower case; the rest of the stored path comes from the year and the document's
    // id.
    const auto outcome = pipeline.ingest(manualItem(pdf, "../../../tmp/..\\Scan 01.PDF"), now());
    const auto* created = outcome.asCreated();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(books.document(created->documentID).originalPath,
              "originals/2026/" + created->documentID + ".pdf");
    // From originals/2026, three steps up lead to the parent of the store folder, so this is where
    // the file would land if the name were followed as a path. The backslash is an ordinary
    // character in a Linux file name.
    EXPECT_FALSE(fs::exists(books.folder.path().parent_path() / "tmp" / "..\\Scan 01.PDF"));
}

TEST_F(PipelineTest, failures_after_the_record_are_logged_and_never_undo_it) {
    // Both changes are in place before the ingest but concern work done after the document is
    // recorded: the rules table can no longer be found under its name, and the trigger aborts any
    // insert of a line item.
    books.store->writer().write([](Connection& connection) {
        connection.execute("ALTER TABLE rule RENAME TO rule_gone");
        connection.execute("CREATE TRIGGER refuse_lines BEFORE INSERT ON line_item "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    IngestOutcome outcome;
    const auto lines = loggedLines(
        [&] { outcome = pipeline.ingest(manualItem(printedPdf(invoiceLines()), "a.pdf"), now()); });
    const auto* created = outcome.asCreated();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(books.store->fileExists(*books.document(created->documentID).originalPath));
    std::vector<std::string> passedOver;
    for (const auto& line : lines) {
        if (line.find("Intake step passed over") != std::string::npos) {
            EXPECT_NE(line.find("error "), std::string::npos) << line;
            passedOver.push_back(line);
        }
    }
    // The log must name the rules step as passed over. The refused line items show in the count
    // below instead.
    EXPECT_TRUE(std::any_of(passedOver.begin(), passedOver.end(), [](const std::string& line) {
        return line.find("step rules") != std::string::npos;
    }));
    EXPECT_EQ(books.count("SELECT count(*) FROM line_item"), 0);
    EXPECT_EQ(lineWith(lines, "Document failed"), "");
}

TEST_F(PipelineTest, settings_that_cannot_be_read_after_the_record_skip_approval_only) {
    // The settings go missing once the document is recorded, so only the
    // follow-up's read of them fails.
    pipeline.observeSteps([&](Pipeline::Step step) {
        if (step == Pipeline::Step::recorded) {
            books.store->writer().write([](Connection& connection) {
                connection.execute("ALTER TABLE setting RENAME TO setting_gone");
            });
        }
    });
    IngestOutcome outcome;
    const auto lines = loggedLines(
        [&] { outcome = pipeline.ingest(manualItem(printedPdf(invoiceLines()), "a.pdf"), now()); });
    const auto* created = outcome.asCreated();
    ASSERT_NE(created, nullptr);
    const auto document = books.document(created->documentID);
    // The document waits for review, and its file and its usual log line are as they would be
    // without the failure.
    EXPECT_EQ(document.status, DocumentRecord::Status::needsReview);
    EXPECT_TRUE(books.store->fileExists(*document.originalPath));
    EXPECT_EQ(lineWith(lines, "Document failed"), "");
    EXPECT_NE(lineWith(lines, "Document read"), "");
}

// A page of text as a PNG, as a phone or a scanner would hand it in.
std::string photographedPage() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1240, 1754);
    cairo_t* cr = cairo_create(surface);
    // A new image surface starts out zeroed, which is black in this format. Without the white
    // paint the black text could not be seen.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 30);
    double y = 160;
    for (const auto& line : invoiceLines()) {
        cairo_move_to(cr, 120, y);
        // Both parts of a line are drawn as one string with three spaces between them, not flush
        // right as printedPdf does. The twelve lines run from 160 to 820, well inside the page
        // height.
        cairo_show_text(cr, (line.text + "   " + line.right).c_str());
        y += 60;
    }
    cairo_destroy(cr);
    std::string png;
    // The surface has to outlive the drawing context, because the PNG is written from it. The
    // callback appends the bytes to the string passed by address.
    cairo_surface_write_to_png_stream(surface, testing::appendCairoBytes, &png);
    cairo_surface_destroy(surface);
    return png;
}

TEST_F(PipelineTest, each_kind_of_file_gets_its_own_derived_files) {
    // The sample comes from the shared corpus rather than this folder's fixtures.
    const std::string sample =
        readFile(std::string(RZ_SHARED_DIR) + "/corpus/einvoice/en16931/cii/CII_example1.xml");
    const auto image = pipeline.ingest(manualItem(photographedPage(), "photo.png"), now());
    ASSERT_NE(image.asCreated(), nullptr);
    const std::string imageFolder = "derived/" + image.asCreated()->documentID + "/";
    EXPECT_TRUE(books.store->fileExists(imageFolder + "rendered.pdf"));
    EXPECT_TRUE(books.store->fileExists(imageFolder + "text.json"));
    EXPECT_FALSE(books.store->fileExists(imageFolder + "searchable.pdf"));

    const auto xml = pipeline.ingest(manualItem(sample, "invoice.xml"), now());
    ASSERT_NE(xml.asCreated(), nullptr);
    EXPECT_EQ(xml.asCreated()->kind, "invoice");
    // Read from its drawn sheet, which is kept.
    const std::string xmlFolder = "derived/" + xml.asCreated()->documentID + "/";
    const auto sheet = books.store->readFile(xmlFolder + "rendered.pdf");
    // The first five bytes are a PDF's signature, so the sheet is a real PDF although the item was
    // XML.
    EXPECT_EQ(std::string(sheet.begin(), sheet.begin() + 5), "%PDF-");
    EXPECT_TRUE(books.store->fileExists(xmlFolder + "text.json"));
    EXPECT_FALSE(books.store->fileExists(xmlFolder + "searchable.pdf"));
    EXPECT_EQ(books.document(xml.asCreated()->documentID).mime, "application/xml");

    // A receipt e-mail's rendered body keeps the e-mail it was made from,
    // and is never judged by its name or size.
    auto body = manualItem(printedPdf(invoiceLines("R-77")), "x");
    body.originKind = DocumentRecord::OriginKind::emailBody;
    body.emailSource = bytesOf("From: shop@example.com\r\nSubject: Receipt\r\n\r\nThanks");
    const auto rendered = pipeline.ingest(body, now());
    ASSERT_NE(rendered.asCreated(), nullptr);
    const std::string bodyFolder = "derived/" + rendered.asCreated()->documentID + "/";
    // The e-mail is kept byte for byte beside the derived files, while the printed body is the
    // original.
    EXPECT_EQ(books.store->readFile(bodyFolder + "source.eml"), *body.emailSource);
    // The name x has no extension, so the original is stored as .bin even though its bytes are a
    // PDF.
    EXPECT_EQ(books.document(rendered.asCreated()->documentID).originalPath,
              "originals/2026/" + rendered.asCreated()->documentID + ".bin");
}

TEST_F(PipelineTest, a_failure_before_the_record_leaves_no_file_and_no_row) {
    const std::string pdf = printedPdf(invoiceLines());
    // The stored original changes before it is verified.
    pipeline.observeSteps([&](Pipeline::Step step) {
        if (step == Pipeline::Step::originalStored) {
            // The paths are gathered first and changed afterwards, since changing a directory
            // during the walk leaves it open whether the iterator sees the change.
            std::vector<fs::path> stored;
            for (const auto& entry :
                 fs::recursive_directory_iterator(books.folder.path() / "originals")) {
                if (entry.is_regular_file()) {
                    stored.push_back(entry.path());
                }
            }
            for (const auto& file : stored) {
                fs::remove(file);
                // writeFile takes a path relative to the store folder, with forward slashes, so
                // the full path from the walk is turned back into one.
                books.store->writeFile(bytesOf("changed"),
                                       fs::relative(file, books.folder.path()).generic_string());
            }
        }
    });
    try {
        pipeline.ingest(manualItem(pdf, "a.pdf"), now());
        FAIL() << "a changed original was kept";
    } catch (const OriginalsError& error) {
        // The file is there but holds other bytes, and the case reported for that is missing as
        // well.
        EXPECT_EQ(error.errorCase(), OriginalsError::Case::missing);
        EXPECT_TRUE(error.path().starts_with("originals/2026/")) << error.path();
    }
    // The observer must be cleared, or the next ingest would fail at the stored original again and
    // never reach the trigger.
    pipeline.observeSteps({});

    // The record transaction itself fails.
    books.store->writer().write([](Connection& connection) {
        connection.execute("CREATE TRIGGER refuse_documents BEFORE INSERT ON document "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    // The same bytes go in again. Had the first failure left a document behind, they would be
    // answered as a duplicate and nothing would be thrown.
    EXPECT_THROW(pipeline.ingest(manualItem(pdf, "a.pdf"), now()), std::exception);

    EXPECT_TRUE(books.documents().empty());
    EXPECT_EQ(books.count("SELECT count(*) FROM document_origin"), 0);
    // Empty folders may stay, such as the one for the year; only regular files count as left over.
    for (const char* folder : {"originals", "derived"}) {
        for (const auto& entry : fs::recursive_directory_iterator(books.folder.path() / folder)) {
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
        }
    }
}

// The business's own invoices, printed with its name at the top.
std::vector<PrintedLine> ownInvoiceLines(const std::string& number, const std::string& client) {
    // The business stands at the top as the issuer, whereas invoiceLines names it as the client.
    // The figures agree: 500,00 plus 20 % is 600,00.
    return {
        {"Atelier Nord", "", 16},
        {"4 quai de la Fosse, 44000 Nantes"},
        {"FACTURE N° " + number, "", 14},
        {"Date de facture : 30/10/2026"},
        {"Client : " + client},
        {"Désignation", "Montant"},
        {"Illustrations pour la brochure", "500,00 €"},
        {"Total HT", "500,00 €"},
        {"TVA 20 %", "100,00 €"},
        {"Total TTC", "600,00 €"},
    };
}

TEST_F(PipelineTest, the_business_own_invoices_are_entered_as_issued_once_per_number) {
    const auto first = pipeline.ingest(
        manualItem(printedPdf(ownInvoiceLines("AN-2026-007", "Boulangerie Martin")), "a.pdf"),
        now());
    ASSERT_NE(first.asCreated(), nullptr);
    EXPECT_EQ(first.asCreated()->kind, "invoice");
    EXPECT_EQ(books.count("SELECT count(*) FROM issued_invoice"), 1);

    // An item the business marks as issued itself is never entered again here.
    auto issued =
        manualItem(printedPdf(ownInvoiceLines("AN-2026-008", "Boulangerie Martin")), "b.pdf");
    issued.originKind = DocumentRecord::OriginKind::issued;
    ASSERT_NE(pipeline.ingest(issued, now()).asCreated(), nullptr);
    // The number is new, so a count still at 1 shows that it was the origin that kept the invoice
    // from being entered.
    EXPECT_EQ(books.count("SELECT count(*) FROM issued_invoice"), 1);

    // Another file with a number already entered is kept, the clash first.
    const auto clash = pipeline.ingest(
        manualItem(printedPdf(ownInvoiceLines("AN-2026-007", "Boulangerie Martin SARL")), "c.pdf"),
        now());
    // The longer client name gives the file other bytes. With the same bytes it would be a
    // duplicate, and the clash of numbers would not be tested.
    ASSERT_NE(clash.asCreated(), nullptr);
    // Calling front on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(clash.asCreated()->reasons.empty());
    EXPECT_EQ(clash.asCreated()->reasons.front(), "INVOICE_NUMBER_TAKEN");
    EXPECT_EQ(books.count("SELECT count(*) FROM issued_invoice"), 1);
}

TEST_F(PipelineTest, a_rule_that_applies_shows_in_the_outcome_as_the_document_is_stored) {
    using Condition = RuleSpec::Condition;
    using Action = RuleSpec::Action;
    // The rule must be saved before the ingest. Its text matches the supplier's name, printed as
    // Atelier Lumière SARL, and it turns what would be an invoice into a receipt.
    Rules(*books.store)
        .save({"Lumière is a receipt",
               {Condition::textContains("Atelier Lumière")},
               {Action::setKind(DocumentRecord::Kind::receipt), Action::flag()}},
              std::nullopt, now());

    const auto outcome = pipeline.ingest(manualItem(printedPdf(invoiceLines()), "a.pdf"), now());

    const auto* created = outcome.asCreated();
    ASSERT_NE(created, nullptr);
    const auto document = books.document(created->documentID);
    EXPECT_EQ(created->kind, "receipt");
    EXPECT_EQ(document.kind, DocumentRecord::Kind::receipt);
    std::vector<std::string> stored;
    // The column holds a JSON array of objects. Their codes are taken in stored order, so the
    // comparison below fails on a different order as well as on a different set.
    for (const auto& reason : nlohmann::json::parse(document.reviewReasonsJson)) {
        stored.push_back(reason.at("code").get<std::string>());
    }
    EXPECT_EQ(created->reasons, stored);
}

// Needs no store, since cleanUp is called on the class with nothing but paths.
TEST(PipelineCleanUp, removes_what_it_can_and_passes_over_the_rest) {
    testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "original.pdf";
    std::ofstream(file) << "x";
    ::chmod(file.c_str(), 0400);
    const fs::path derived = folder.path() / "derived" / "id";
    fs::create_directories(derived);
    // The stream is a temporary that closes at the end of the statement, before the modes are
    // changed. The folder's mode is lowered last, because nothing could be created in it
    // afterwards. Removing an entry needs write permission on its folder, so for a user other than
    // root cleanUp has to give that back before it can empty this one.
    std::ofstream(derived / "text.json") << "{}";
    ::chmod((derived / "text.json").c_str(), 0400);
    ::chmod(derived.c_str(), 0500);

    Pipeline::cleanUp({});
    // The path that does not exist comes first, to show that passing over it does not stop the
    // removal of those after it.
    Pipeline::cleanUp({folder.path() / "gone.pdf", file, derived});

    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(derived));
}

} // namespace pipeline_test
} // namespace rz
