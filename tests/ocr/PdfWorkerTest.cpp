/*
 * Drives PDF reading at three levels: the whole path through TextReader::readPDF, a PdfWorker
 * opened directly, and the byte format of PdfWorkerWire on its own. The first two tests feed
 * readPDF files that run out of time or memory and check the reason carried by the error. The
 * direct test compares page text, sizes and rendering with pages built for it. The wire test needs
 * no PDF: it writes a page and a picture, reads them back in the same order, then cuts and
 * falsifies the bytes.
 */
#include "ocr/PdfWorker.h"

#include "LayerPdf.h"
#include "ocr/PdfWorkerWire.h"
#include "ocr/TextReader.h"

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace pdf_worker_test {

// A fixed instant handed to readPDF, so that no result hangs on the clock.
const Instant now{std::chrono::seconds{1'700'000'000}};

// A path that cannot be opened gives an empty string rather than an error, so callers must check
// for that.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A one-page PDF written by hand, with the given media box and content.
std::string handMadePdf(const std::string& mediaBox, const std::string& content) {
    // The order matters: entry i is written as object i + 1, and references such as "5 0 R" count
    // on it. The stream's length is one more than the content because it takes in the newline
    // after it.
    const std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox +
            " /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        fmt::format("<< /Length {} >>\nstream\n{}\nendstream", content.size() + 1, content)};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // Each offset is noted before its object is appended. The header takes 9 bytes, so the first
    // object is listed at 0000000009.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
    }
    const auto xref = pdf.size();
    pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    // A cross-reference entry must be exactly 20 bytes, which is why a space stands before each
    // newline.
    for (const auto offset : offsets) {
        pdf += fmt::format("{:010} 00000 n \n", offset);
    }
    pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n",
                       objects.size() + 1, xref);
    return pdf;
}

// Returns a value, so it cannot use gtest's fatal assertions, which need a void function. If the
// read succeeds it records a failure and returns none; an exception of another type passes through
// and fails the test.
TextReaderError::Reason unreadableReason(const std::string& pdf) {
    try {
        (void)TextReader::readPDF(pdf, {"en-US"}, false, now);
    } catch (const TextReaderError& error) {
        EXPECT_EQ(error.errorCase(), TextReaderError::Case::unreadable) << error.what();
        return error.reason();
    }
    ADD_FAILURE() << "the PDF was read";
    return TextReaderError::Reason::none;
}

TEST(PdfWorker, ends_a_file_poppler_cannot_finish_as_unreadable_and_the_next_reads) {
    // poppler's own tools recover this damaged file for minutes on end.
    const auto hostile = fileBytes(std::filesystem::path(RZ_SHARED_DIR) / "corpus" / "hostile" /
                                   "poppler-slow-recovery.pdf");
    // A missing corpus file would otherwise go on as an empty PDF and test something else.
    ASSERT_FALSE(hostile.empty());
    EXPECT_EQ(unreadableReason(hostile), TextReaderError::Reason::tookTooLong);

    const auto ordinary =
        test::makePdf({test::ShownPage{612,
                                       792,
                                       {{"Invoice 2024-117 from Example Trading", 72, 100, 12},
                                        {"Total amount due 12,50 EUR", 72, 116, 12}}}});
    const auto result = TextReader::readPDF(ordinary, {"en-US"}, false, now);
    EXPECT_TRUE(result.hasTextLayer);
    EXPECT_NE(result.text.text().find("Total amount due"), std::string::npos);
}

TEST(PdfWorker, ends_a_file_that_needs_more_memory_than_allowed_as_unreadable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs the address space the worker's cap denies";
#endif
    // Words a billion points apart on a page a billion points tall: poppler
    // sizes its table of text rows by the distance between them.
    const auto pdf = handMadePdf("[0 0 600 1000000000]",
                                 "BT /F1 10 Tf 10 10 Td (Invoice) Tj 0 999999000 Td (Total) Tj ET");
    // Td moves are relative: "Total" stands at 10 + 999999000 = 999999010, still inside the page's
    // height.
    EXPECT_EQ(unreadableReason(pdf), TextReaderError::Reason::neededTooMuchMemory);
}

TEST(PdfWorker, answers_what_poppler_reads_of_a_file) {
    // The pages differ in size and text, so an answer for the wrong page shows.
    const auto pdf =
        test::makePdf({test::ShownPage{612, 792, {{"Invoice 2024-117", 72, 100, 12}}},
                       test::ShownPage{595, 842, {{"Payment within thirty days", 72, 100, 12}}}});
    auto worker = PdfWorker::open(pdf);
    EXPECT_FALSE(worker.locked());
    EXPECT_EQ(worker.pageCount(), 2);
    const auto pages = worker.layerPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].index, 1);
    EXPECT_EQ(pages[1].text(), "Payment within thirty days");
    EXPECT_DOUBLE_EQ(pages[1].width_pt, 595);

    // Pages count from 0, so this is the second one, and 2 below is already past the end.
    const auto rendered = worker.render(1);
    ASSERT_TRUE(rendered);
    // 595 × 842 points at 300 dots per inch, and the page has no colour.
    EXPECT_EQ(rendered->image.width, 2479);
    // 842 × 300 / 72 is 3508.33 and 595 × 300 / 72 is 2479.17; both come out at the whole number
    // below.
    EXPECT_EQ(rendered->image.height, 3508);
    EXPECT_EQ(rendered->image.channels, 1);
    // The media box stays in points, whatever the resolution of the picture.
    EXPECT_EQ(rendered->media, (Rect{0, 0, 595, 842}));
    EXPECT_FALSE(worker.render(2));
    EXPECT_FALSE(worker.render(-1));

    // Opening without the password does not throw: the worker reports the file locked, with no
    // pages.
    const auto locked = PdfWorker::open(test::encryptPdf(pdf, "secret", "owner"));
    EXPECT_TRUE(locked.locked());
    EXPECT_EQ(locked.pageCount(), 0);

    try {
        (void)PdfWorker::open("%PDF-1.7\nnothing follows\n");
        ADD_FAILURE() << "opened";
    } catch (const TextReaderError& error) {
        EXPECT_EQ(error.errorCase(), TextReaderError::Case::notAPDF);
    }
}

TEST(PdfWorkerWire, carries_pages_and_pictures_exactly_and_refuses_what_is_cut_short) {
    // 0.1 and 3e300 would not survive a passage through float, so the equality below holds only if
    // doubles travel whole.
    const TextWord word{"Total", 0.5, Box{1.25, -2, 3e300, 0.1}};
    const TextPage page{7,
                        612.5,
                        792,
                        90,
                        "fr",
                        TextPage::Source::ocr,
                        0.875,
                        {TextBlock{Box{1, 2, 3, 4},
                                   TextBlock::Script::mixed,
                                   TextBlock::Align::center,
                                   {TextLine{"Total 12,50", 0.5, Box{5, 6, 7, 8}, {word, word}}}},
                         TextBlock{}}};
    const TextReader::RenderedPage rendered{Bitmap{2, 1, {0, 255}, 1}, 270, Rect{1, 2, 3, 4},
                                            Rect{0, 0, 612, 792}};
    PdfWorkerWire::Writer writer;
    writer.page(page);
    writer.rendered(rendered);
    const std::string bytes = writer.bytes();

    PdfWorkerWire::Reader reader(bytes);
    EXPECT_EQ(reader.page(), page);
    EXPECT_EQ(reader.rendered(), rendered);
    EXPECT_TRUE(reader.atEnd());

    for (std::size_t length = 0; length < bytes.size(); length += 7) {
        PdfWorkerWire::Reader cut(std::string_view(bytes).substr(0, length));
        // A cut inside the picture may leave the page readable, so only the second result is sure
        // to be empty.
        const auto first = cut.page();
        const auto second = cut.rendered();
        EXPECT_TRUE(cut.failed()) << length;
        EXPECT_FALSE(second) << length;
        (void)first;
    }

    // A count larger than what follows could hold is refused before anything
    // is made of it.
    PdfWorkerWire::Writer huge;
    huge.page(TextPage{});
    std::string claimed = huge.bytes();
    // An empty page ends with its count of blocks. Read lowest byte first, these eight bytes claim
    // 2^63 − 1 of them, with nothing following.
    claimed.replace(claimed.size() - 8, 8, std::string(7, '\xff') + '\x7f');
    PdfWorkerWire::Reader refusing(claimed);
    EXPECT_FALSE(refusing.page());
}

} // namespace pdf_worker_test
} // namespace rz
