/*
 * Checks the tools that make documents of their own instead of copies: pictures turned into a PDF,
 * documents merged, and one document split along ranges. The page size tests call PDFTools::pdf
 * directly and reopen its bytes. The other tests give the tools and a Pipeline the same store, so
 * that results are taken in as new documents with an event saying where they came from. A part or
 * merge that repeats its source's number and total must also carry a reason naming a document it
 * may repeat.
 */
#include "extract/Extraction.h"
#include "intake/Pipeline.h"
#include "pdftools/ToolsFixture.h"

#include <gtest/gtest.h>

namespace rz {
namespace new_documents_test {

using tools_fixture::at;
using tools_fixture::pictureFile;

// Bytes that do not open give an empty list, so a test that asserts the number of pages catches a
// broken PDF as well.
std::vector<PDFDocument::PageSize> pageSizes(const std::vector<std::uint8_t>& pdf) {
    const std::optional<PDFDocument> document = PDFDocument::open(pdf);
    std::vector<PDFDocument::PageSize> sizes;
    for (std::int64_t page = 0; document && page < document->pageCount(); ++page) {
        sizes.push_back(document->pageSize(page));
    }
    return sizes;
}

// Two pictures of 300 × 200 pixels as the pages of one TIFF file.
std::vector<std::uint8_t> twoPageTIFF() {
    const std::vector<std::uint8_t> png = pictureFile(300, 200, ".png");
    vips::VImage page = vips::VImage::new_from_buffer(png.data(), png.size(), "");
    // The picture and its negative are stacked into one strip of 300 × 400 pixels, so the two
    // pages differ. The copy is there because libvips metadata should be set on an image that is
    // not shared.
    vips::VImage pages = page.join(page.invert(), VIPS_DIRECTION_VERTICAL).copy();
    // The TIFF writer cuts the strip into pages of this height: 400 / 200 = 2.
    pages.set("page-height", 200);
    void* buffer = nullptr;
    std::size_t length = 0;
    pages.write_to_buffer(".tif", &buffer, &length);
    // The buffer comes from GLib's allocator and so needs g_free. Taking ownership before the
    // vector is built frees it even if that allocation throws; on return the bytes are copied
    // first and the buffer is freed afterwards.
    const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
    const auto* first = static_cast<const std::uint8_t*>(buffer);
    return {first, first + length};
}

template <class Work>
void expectUnreadable(Work&& work) {
    try {
        work();
        ADD_FAILURE() << "no failure";
    } catch (const PDFTools::Failure& failure) {
        EXPECT_EQ(failure, PDFTools::Failure::unreadable());
    }
}

// One row of the page size test. The width and height are the expected page size in points, 72 to
// the inch.
struct Fitted {
    std::string name;
    std::vector<std::uint8_t> picture;
    PDFTools::PageFit fit;
    double width;
    double height;
};

// At 300 dpi, 600 pixels are 2 inches or 144 points, and 300 pixels are 72 points. A picture
// claiming 50 dpi is read at 300 as well and gives the same page. With a paper fit the paper keeps
// its size and just turns when the picture is wider than high.
TEST(PicturesToPDF, size_each_page_by_the_fit_and_the_picture_resolution) {
    const std::vector<Fitted> cases{
        {"no resolution reads at 300 dpi", pictureFile(600, 300, ".png"), PDFTools::PageFit::image,
         144, 72},
        {"72 dpi maps a pixel to a point", pictureFile(600, 300, ".png", 72),
         PDFTools::PageFit::image, 600, 300},
        {"below 72 dpi reads at 300", pictureFile(600, 300, ".png", 50), PDFTools::PageFit::image,
         144, 72},
        {"landscape on A4 turns the paper", pictureFile(1200, 800, ".jpg", 72),
         PDFTools::PageFit::a4, 841.89, 595.28},
        {"a square stays portrait", pictureFile(500, 500, ".png", 72), PDFTools::PageFit::letter,
         612, 792},
    };
    for (const Fitted& row : cases) {
        const std::vector<PDFDocument::PageSize> sizes =
            pageSizes(PDFTools::pdf({row.picture}, row.fit));
        ASSERT_EQ(sizes.size(), 1u) << row.name;
        // The tolerance leaves room for rounding: PNG stores whole pixels per metre, so 72 dpi
        // becomes 2835, about 72.01 dpi, and 600 pixels come to roughly 599.9 points.
        EXPECT_NEAR(sizes[0].width, row.width, 0.1) << row.name;
        EXPECT_NEAR(sizes[0].height, row.height, 0.1) << row.name;
    }
}

TEST(PicturesToPDF, give_every_page_of_a_tiff_and_refuse_what_is_no_picture) {
    const std::vector<std::uint8_t> pdf =
        PDFTools::pdf({twoPageTIFF(), pictureFile(100, 100, ".jpg")}, PDFTools::PageFit::a4);
    // Two pages from the TIFF and one from the JPEG: the pages are counted, not the files.
    EXPECT_EQ(pageSizes(pdf).size(), 3u);
    // An empty list, bytes that are no picture, and a good picture followed by an empty one. The
    // last shows that one bad entry refuses the whole list instead of being skipped.
    for (const std::vector<std::vector<std::uint8_t>>& refused :
         {std::vector<std::vector<std::uint8_t>>{},
          {tools_fixture::bytesOf("plain words, not a picture")},
          {pictureFile(10, 10, ".png"), {}}}) {
        EXPECT_THROW(PDFTools::pdf(refused, PDFTools::PageFit::image), PDFTools::Failure);
    }
}

class NewDocuments : public ::testing::Test {
protected:
    // tools and pipeline are built from library's store, so library has to be declared first and
    // outlive them.
    tools_fixture::ToolsStore library;
    PDFTools tools{library.store()};
    Pipeline pipeline{library.store()};

    std::vector<std::string> documentIDs() {
        return library.store().writer().read([](Connection& connection) {
            std::vector<std::string> ids;
            for (const DocumentRecord& document :
                 Record::fetchAll<DocumentRecord>(connection, {.orderBy = "rowid"})) {
                ids.push_back(document.id);
            }
            return ids;
        });
    }

    // Needs a document that has an original file: the path is dereferenced without a check.
    std::vector<std::uint8_t> original(const std::string& id) {
        return library.store().readFile(*library.document(id).originalPath);
    }
};

TEST_F(NewDocuments, merge_the_sources_pages_in_order_and_leave_the_sources_alone) {
    const std::string first =
        library.addDocument(tools_fixture::invoicesPDF(2, 1), "pdf", "/home/me/Scans/lease.pdf");
    const std::string second = library.addDocument(tools_fixture::invoicesPDF(1, 3));
    const std::vector<std::uint8_t> firstBytes = original(first);

    const std::string merged = tools.merge({first, second}, pipeline, at());

    const DocumentRecord made = library.document(merged);
    EXPECT_EQ(made.entityId, library.business());
    EXPECT_EQ(PDFDocument::open(original(merged))->pageCount(), 3);
    EXPECT_EQ(original(first), firstBytes);
    EXPECT_TRUE(library.events(first).empty());
    const std::vector<EventRecord> events = library.events(merged);
    ASSERT_EQ(events.size(), 1u);
    // The event names a source by the file name of its origin path. The second document was added
    // without one, so its id stands in.
    EXPECT_EQ(events[0].summary, "Merged 2 documents: lease.pdf, " + second);
    EXPECT_EQ(events[0].detailsJson, R"({"sources":[")" + first + R"(",")" + second + R"("]})");

    // The same merge again is the document already in the library.
    EXPECT_EQ(tools.merge({first, second}, pipeline, at(5)), merged);
    EXPECT_EQ(library.events(merged).size(), 2u);
}

TEST_F(NewDocuments, split_along_ranges_into_parts_named_after_the_source) {
    const std::string source =
        library.addDocument(tools_fixture::invoicesPDF(5), "pdf", "/home/me/Scans/bundle.scan.pdf");
    const std::size_t before = documentIDs().size();
    // Pages 1-2 exist but 9 does not. The ranges are checked before the first part is taken in,
    // otherwise the document count would have grown by one.
    EXPECT_THROW(tools.splitIntoDocuments(source, "1-2, 9", pipeline, at()), PDFTools::Failure);
    EXPECT_EQ(documentIDs().size(), before);

    const std::vector<std::string> parts =
        tools.splitIntoDocuments(source, "1-2, 5", pipeline, at());

    ASSERT_EQ(parts.size(), 2u);
    // Just the last extension is removed from the source's name: "bundle.scan.pdf" gives
    // "bundle.scan" and keeps its inner dot.
    EXPECT_EQ(library.document(parts[0]).originPath, "bundle.scan part 1.pdf");
    EXPECT_EQ(library.document(parts[1]).originPath, "bundle.scan part 2.pdf");
    EXPECT_EQ(PDFDocument::open(original(parts[0]))->pageCount(), 2);
    EXPECT_EQ(PDFDocument::open(original(parts[1]))->pageCount(), 1);
    EXPECT_EQ(library.events(parts[0]).at(0).summary,
              "Split from bundle.scan: part 1 of 2, pages 1,2");
    EXPECT_EQ(library.events(parts[1]).at(0).summary,
              "Split from bundle.scan: part 2 of 2, pages 5");
    EXPECT_EQ(library.events(parts[1]).at(0).detailsJson,
              R"({"sources":[")" + source + R"("],"pages":"5"})");
}

// A two-page invoice whose second page repeats its vendor, number and total
// but not its date, taken in as any arrival.
std::string takenInInvoice(Pipeline& pipeline) {
    PDFDocument joined = PDFDocument::empty();
    for (const std::vector<pipeline_fixture::PrintedLine>& page :
         {pipeline_fixture::invoiceLines("F-2026-0077"),
          std::vector<pipeline_fixture::PrintedLine>{
              {"Atelier Lumière SARL", "", 16},
              {"SIRET 812 345 678 00012 · TVA FR40812345678"},
              {"FACTURE N° F-2026-0077 (suite)", "", 14},
              {"Impression du catalogue, 2e partie", "0,00 €"},
              {"Total TTC", "120,00 €"}}}) {
        const std::optional<PDFDocument> printed =
            PDFDocument::open(tools_fixture::bytesOf(pipeline_fixture::printedPdf(page)));
        // The pages are printed as separate PDFs and their first page is appended in turn, which
        // puts the dated invoice page first.
        joined.appendPage(*printed, 0);
    }
    IngestItem item(joined.data(), "facture-0077.pdf", DocumentRecord::OriginKind::manual);
    const IngestOutcome outcome = pipeline.ingest(item, at());
    // An outcome other than a created document gives an empty id, which the caller has to check
    // before using it.
    return outcome.asCreated() ? outcome.asCreated()->documentID : std::string();
}

// The document a reason says this one may repeat; none without such a reason.
std::optional<std::string> possibleDuplicateOf(const DocumentRecord& document) {
    // The first matching reason decides; later ones are not looked at.
    for (const ReviewReason& reason : decodeReviewReasons(document.reviewReasonsJson)) {
        if (reason.code == "POSSIBLE_DUPLICATE") {
            return reason.documentId;
        }
    }
    return std::nullopt;
}

TEST_F(NewDocuments, parts_and_merges_that_repeat_their_sources_number_and_total_are_duplicates) {
    const std::string source = takenInInvoice(pipeline);
    ASSERT_FALSE(source.empty());
    const DocumentRecord original = library.document(source);
    // The number and total are what the comparison rests on, so they are asserted first: 120,00 €
    // is 12000 in minor units. If either were misread, the duplicate checks below would say
    // nothing about splitting.
    ASSERT_EQ(original.docNumber, "F-2026-0077");
    ASSERT_EQ(original.totalMinor, 12000);

    const std::vector<std::string> parts =
        tools.splitIntoDocuments(source, "1, 2", pipeline, at(1));
    ASSERT_EQ(parts.size(), 2u);
    // Joined the other way round: a new file, not the source again.
    const std::string merged = tools.merge({parts[1], parts[0]}, pipeline, at(2));
    ASSERT_NE(merged, source);

    // The second part has no date to compare: its source is what it repeats.
    const DocumentRecord second = library.document(parts[1]);
    ASSERT_EQ(second.docNumber, original.docNumber);
    ASSERT_EQ(second.totalMinor, original.totalMinor);
    EXPECT_EQ(possibleDuplicateOf(second), source);
    EXPECT_EQ(possibleDuplicateOf(library.document(parts[0])), source);
    const std::optional<std::string> mergedRepeats = possibleDuplicateOf(library.document(merged));
    ASSERT_TRUE(mergedRepeats);
    // Once the parts are in the library, three documents share this number and total, and the
    // merge may be matched with whichever of them is found.
    EXPECT_TRUE(*mergedRepeats == source || *mergedRepeats == parts[0] ||
                *mergedRepeats == parts[1])
        << *mergedRepeats;
}

TEST_F(NewDocuments, from_pictures_are_taken_in_and_say_so) {
    const std::vector<std::uint8_t> invoice =
        tools_fixture::pagePicture(tools_fixture::invoicesPDF(1, 7));
    const std::string one = tools.newDocument({invoice}, PDFTools::PageFit::a4, pipeline, at());
    EXPECT_EQ(library.document(one).entityId, library.business());
    EXPECT_EQ(library.events(one).at(0).summary, "Made from a picture");
    // Pictures are not documents in the library, so there are no source ids to record.
    EXPECT_EQ(library.events(one).at(0).detailsJson, std::nullopt);

    const std::vector<std::uint8_t> other =
        tools_fixture::pagePicture(tools_fixture::invoicesPDF(1, 8));
    const std::string two =
        tools.newDocument({other, twoPageTIFF()}, PDFTools::PageFit::image, pipeline, at(1));
    // The summary counts the pictures handed in, two, while the PDF has three pages because the
    // TIFF brings two.
    EXPECT_EQ(library.events(two).at(0).summary, "Made from 2 pictures");
    EXPECT_EQ(PDFDocument::open(original(two))->pageCount(), 3);

    // A picture without a word to read is still the document the person
    // asked for: it is taken in for review, never turned away as unreadable.
    const std::size_t before = documentIDs().size();
    const std::string blank =
        tools.newDocument({pictureFile(64, 64, ".png")}, PDFTools::PageFit::image, pipeline, at(2));
    EXPECT_FALSE(blank.empty());
    EXPECT_EQ(documentIDs().size(), before + 1);
}

} // namespace new_documents_test
} // namespace rz
