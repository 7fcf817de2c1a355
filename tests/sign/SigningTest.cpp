/*
 * Tests the drawn side of signing: saving pictures in the store, laying signature, caption and
 * initials onto pages, and cutting the ink out of a photo. Saved pictures run against a store in a
 * temporary folder, while the drawing tests need no store and work on bytes in memory. To check
 * placement, a rendered copy is read back with Signing::pages, drawn onto a cairo surface at one
 * pixel a point, and probed for dark pixels in chosen rectangles.
 */
#include "sign/Signing.h"

#include "sign/PdfFixture.h"
#include "sign/PictureSurface.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <vips/vips8>

namespace rz {
namespace signing_test {

using Kind = SignatureImageRecord::Kind;
using Corner = Signing::Initials::Corner;

// Pixels are four bytes each in red, green, blue, alpha order, so the buffer ends up width *
// height * 4 bytes long.
Picture filled(std::int64_t width, std::int64_t height, std::array<std::uint8_t, 4> rgba) {
    Picture picture{width, height, {}};
    for (std::int64_t pixel = 0; pixel < width * height; ++pixel) {
        picture.rgba.insert(picture.rgba.end(), rgba.begin(), rgba.end());
    }
    return picture;
}

DER::Bytes pngOf(std::int64_t width, std::int64_t height) {
    return *filled(width, height, {10, 10, 80, 255}).png();
}

// Gives nullopt when the action finishes; exceptions of other types are not caught and fail the
// test.
std::optional<Signing::Failure> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Signing::Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

class SavedPictures : public ::testing::Test {
protected:
    // No business is added here, because one test needs the store without any. Tests that save
    // pictures with success call addBusiness first.
    SavedPictures()
        : store(Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())) {}

    std::string addBusiness(const std::string& name) {
        return Business::add(
                   *store,
                   {name, std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "fr"},
                   store_test::now())
            .id;
    }

    // Must precede `store`: the constructor opens the store at folder.path(), and members are
    // initialised in the order of declaration.
    testing::TemporaryFolder folder;
    std::shared_ptr<Store> store;
};

TEST_F(SavedPictures, are_sized_stored_sealed_and_listed_newest_first) {
    addBusiness("Atelier Lune");
    Signing signing(*store);
    const DER::Bytes png = pngOf(900, 300);
    const SignatureImageRecord signature =
        signing.saveImage(png, Kind::signature, "Mine", store_test::now());
    // The width sets the scale: 900 pixels become 180 points, a factor of 0.2, so 300 pixels
    // become 60. Initials go to 64 points wide, which gives 64 * 300 / 900 = 21.33 in height.
    EXPECT_DOUBLE_EQ(signature.widthPt, 180);
    EXPECT_DOUBLE_EQ(signature.heightPt, 60);
    EXPECT_EQ(signature.pngPath, "signatures/" + signature.id + ".png");
    // Saved one second later, so the newest-first order below does not hang on a tie.
    const SignatureImageRecord initials =
        signing.saveImage(png, Kind::initials, "NB", store_test::now() + std::chrono::seconds(1));
    EXPECT_DOUBLE_EQ(initials.widthPt, 64);
    EXPECT_NEAR(initials.heightPt, 21.333333, 1e-5);
    EXPECT_EQ(signing.imageData(signature.id), png);
    // The file on disk is sealed, not the picture's bytes.
    EXPECT_NE(store_test::onDisk(folder.path() / signature.pngPath), png);
    EXPECT_EQ(signing.images(), (std::vector<SignatureImageRecord>{initials, signature}));

    signing.deleteImage(signature.id);
    // Deleting an unknown id is accepted silently.
    signing.deleteImage("no-such-id");
    EXPECT_EQ(signing.images(), std::vector<SignatureImageRecord>{initials});
    // Deleting takes the picture out of the list and makes imageData refuse it, but its file stays
    // on disk. The file's presence is therefore no sign that a picture is still saved.
    EXPECT_TRUE(store->fileExists(signature.pngPath));
    EXPECT_EQ(failureOf([&] { signing.imageData(signature.id); }), Signing::Failure::notFound());
}

TEST_F(SavedPictures, ten_of_each_kind_at_most_across_businesses) {
    Signing signing(*store);
    // Without a business in the store, saving is refused even for a valid picture.
    EXPECT_EQ(failureOf([&] {
                  signing.saveImage(pngOf(10, 10), Kind::signature, "x", store_test::now());
              }),
              Signing::Failure::notFound());
    addBusiness("Atelier Lune");
    const std::string second = addBusiness("Studio Soleil");
    for (int saved = 0; saved < 10; ++saved) {
        // The active business changes after five saves, yet the eleventh picture is still refused:
        // the limit counts across businesses, not per business.
        if (saved == 5) {
            store->setActiveEntity(second);
        }
        signing.saveImage(pngOf(10, 10), Kind::signature, "s", store_test::now());
    }
    const std::optional<Signing::Failure> failure = failureOf(
        [&] { signing.saveImage(pngOf(10, 10), Kind::signature, "s", store_test::now()); });
    EXPECT_EQ(failure, Signing::Failure::tooMany(Kind::signature));
    EXPECT_EQ(failure->description(), "You already have 10 saved signatures. Delete one first.");
    // Initials have a count of their own, so ten signatures do not block them.
    signing.saveImage(pngOf(10, 10), Kind::initials, "i", store_test::now());

    // Counted before the bad upload and again after it: bytes that are not a picture must be
    // refused without leaving a file.
    const std::size_t files =
        std::distance(std::filesystem::directory_iterator(folder.path() / "signatures"), {});
    EXPECT_EQ(failureOf([&] {
                  signing.saveImage(DER::Bytes{'n', 'o'}, Kind::initials, "i", store_test::now());
              }),
              Signing::Failure::badImage());
    EXPECT_EQ(static_cast<std::size_t>(std::distance(
                  std::filesystem::directory_iterator(folder.path() / "signatures"), {})),
              files);
}

// The colour of the page drawn at 1 pixel a point, at (x, y) in page points.
struct DrawnPage {
    // Paints the page white first, so that untouched areas read as darkness 0. Cairo's y axis
    // points down, so the translate and the negative scale flip it to put the page's origin at the
    // lower left.
    explicit DrawnPage(const Signing::Page& page)
        : surface(
              PictureSurface::cleared(static_cast<int>(page.width), static_cast<int>(page.height))),
          height(page.height) {
        const PictureSurface::Context context(cairo_create(surface.get()));
        cairo_set_source_rgb(context.get(), 1, 1, 1);
        cairo_paint(context.get());
        cairo_translate(context.get(), 0, page.height);
        cairo_scale(context.get(), 1, -1);
        page.draw(context.get());
        // Cairo requires a flush before the pixel memory is read directly, as darkness() does.
        cairo_surface_flush(surface.get());
    }

    // The darkness (255 minus the mean of red, green and blue) at a point.
    int darkness(double x, double y) const {
        // The stride is in bytes and can exceed width * 4, so it is added to the byte pointer
        // before the cast to 32-bit pixels.
        const int stride = cairo_image_surface_get_stride(surface.get());
        // Rows count from the top while y counts from the bottom: on a page 100 points high, y =
        // 0.5 gives 99.5, cut to row 99, the last one. A point outside the page would read outside
        // the buffer.
        const auto row = static_cast<int>(height - y);
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(
            cairo_image_surface_get_data(surface.get()) + row * stride);
        const std::uint32_t value = pixel[static_cast<int>(x)];
        return 255 -
               static_cast<int>(((value >> 16 & 0xff) + (value >> 8 & 0xff) + (value & 0xff)) / 3);
    }

    // Whether any pixel of the rectangle is darker than a light grey.
    bool inked(const PageRect& rect) const {
        // Samples the centre of each one-point square. Darkness above 60 means a mean colour below
        // 195, so faint edges do not count as ink.
        for (double y = rect.minY() + 0.5; y < rect.maxY(); y += 1) {
            for (double x = rect.minX() + 0.5; x < rect.maxX(); x += 1) {
                if (darkness(x, y) > 60) {
                    return true;
                }
            }
        }
        return false;
    }

    PictureSurface::Surface surface;
    double height;
};

TEST(SignedDrawing, signature_caption_and_initials_go_on_their_pages) {
    const DER::Bytes pdf = pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(5)));
    const Picture ink = filled(400, 100, {0, 0, 0, 255});
    // Index 2 is the third page. The empty first caption line still takes up its height, which
    // pushes "Manager" down to the second line.
    const Signing::Placement placement{
        .page = 2, .rect = {300, 200, 120, 60}, .imageID = "s", .caption = {"", "Manager"}};
    const Signing::Initials initials{
        .imageID = "i", .corner = Corner::bottomRight, .width = 40, .height = 10};
    const Signing::Rendered rendered =
        Signing::render(pdf, placement, ink, std::pair{initials, ink});
    EXPECT_EQ(rendered.pageCount, 5);
    EXPECT_NE(pdf_fixture::text(rendered.bytes).find("Rizozazez Zudur"), std::string::npos);

    const std::vector<Signing::Page> pages = *Signing::pages(rendered.bytes);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_DOUBLE_EQ(pages[0].width, 612);
    // The box sits 28 points in from the right and bottom edges, so its left side is at 612 - 28 -
    // 40 = 544.
    const PageRect initialsBox{612 - 28 - 40, 28, 40, 10};
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const DrawnPage page(pages[index]);
        // Initials go on the pages other than the signed one, which carries the signature instead.
        EXPECT_EQ(page.inked(initialsBox), index != 2) << "initials on page " << index;
        // The signature fills the box's width and half its height, at its bottom.
        EXPECT_EQ(page.inked({302, 202, 116, 26}), index == 2) << "signature on page " << index;
        // A 4:1 picture in a box of 120 by 60 becomes 120 by 30 and ends at y = 230, so the upper
        // part of the box stays blank even on the signed page.
        EXPECT_FALSE(page.inked({302, 234, 116, 24})) << index;
        // "Manager" on the second caption line: its baseline 23 points below the box.
        EXPECT_EQ(page.inked({300, 177, 40, 7}), index == 2) << "caption on page " << index;
        EXPECT_FALSE(page.inked({300, 181 + 7, 60, 10})) << "empty first line on page " << index;
    }

    // Without a placement nothing is added, not even initials.
    const Signing::Rendered plain =
        Signing::render(pdf, std::nullopt, std::nullopt, std::pair{initials, ink});
    EXPECT_FALSE(DrawnPage(Signing::pages(plain.bytes)->at(0)).inked(initialsBox));
}

TEST(SignedDrawing, pages_out_of_range_and_unreadable_originals_are_refused) {
    const DER::Bytes pdf = pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(2)));
    // `page` counts from 0, so 2 is past the end of a two-page document. The message counts from 1
    // and speaks of page 3.
    const Signing::Placement placement{.page = 2, .rect = {0, 0, 10, 10}, .imageID = "s"};
    const std::optional<Signing::Failure> failure =
        failureOf([&] { Signing::render(pdf, placement, std::nullopt, std::nullopt); });
    EXPECT_EQ(failure, Signing::Failure::pageOutOfRange(2));
    EXPECT_EQ(failure->description(), "The document has no page 3.");
    // Bytes that are neither a PDF nor a picture are refused as unreadable.
    EXPECT_EQ(failureOf([&] {
                  Signing::render(pdf_fixture::bytes("neither"), std::nullopt, std::nullopt,
                                  std::nullopt);
              }),
              Signing::Failure::unreadable());
}

TEST(SignedDrawing, a_picture_original_becomes_one_page_at_most_595_points_wide) {
    const Picture photo = filled(1190, 1684, {200, 200, 200, 255});
    // libvips has to be initialised before its first use in the process.
    VIPS_INIT("signing-test");
    // The image refers to the pixels of `photo` without copying them, so `photo` must live until
    // the JPEG is written.
    const vips::VImage image =
        vips::VImage::new_from_memory(const_cast<std::uint8_t*>(photo.rgba.data()),
                                      photo.rgba.size(), 1190, 1684, 4, VIPS_FORMAT_UCHAR);
    void* jpeg = nullptr;
    std::size_t length = 0;
    // Keeps the first three bands and drops alpha, which JPEG cannot hold.
    image.extract_band(0, vips::VImage::option()->set("n", 3))
        .write_to_buffer(".jpg", &jpeg, &length);
    const DER::Bytes bytes(static_cast<std::uint8_t*>(jpeg),
                           static_cast<std::uint8_t*>(jpeg) + length);
    // write_to_buffer hands over memory that the caller must release with g_free; the bytes were
    // copied just before.
    g_free(jpeg);
    const std::vector<Signing::Page> pages = *Signing::pages(bytes);
    ASSERT_EQ(pages.size(), 1u);
    // The width is halved, 1190 to 595, and the height follows: 1684 / 2 = 842.
    EXPECT_DOUBLE_EQ(pages[0].width, 595);
    EXPECT_DOUBLE_EQ(pages[0].height, 842);
    const Signing::Rendered rendered =
        Signing::render(bytes, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(rendered.pageCount, 1);
    EXPECT_DOUBLE_EQ(Signing::pages(rendered.bytes)->at(0).width, 595);

    // A small picture keeps its size.
    EXPECT_DOUBLE_EQ(Signing::pages(pngOf(300, 100))->at(0).width, 300);
}

TEST(SignedDrawing, a_damaged_pdf_is_repaired_before_it_is_drawn) {
    const std::string damaged =
        std::string(RZ_SHARED_DIR) + "/corpus/hostile/poppler-slow-recovery.pdf";
    std::ifstream file(damaged, std::ios::binary);
    const DER::Bytes bytes{std::istreambuf_iterator<char>(file), {}};
    // Stops here if the file is missing or empty, so that is not mistaken for a failed repair.
    ASSERT_FALSE(bytes.empty());
    const std::optional<std::vector<Signing::Page>> pages = Signing::pages(bytes);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->size(), 2u);
    EXPECT_EQ(Signing::render(bytes, std::nullopt, std::nullopt, std::nullopt).pageCount, 2);
}

TEST(SignedDrawing, pictures_fit_their_box_from_its_lower_left_corner) {
    const Picture wide = filled(400, 100, {0, 0, 0, 255});
    // The smaller of the two ratios wins: min(200 / 400, 100 / 100) = 0.5 gives 200 by 50. In the
    // next line the height limits it: 25 / 100 = 0.25 gives 100 by 25.
    EXPECT_EQ(Signing::fitted(wide, {10, 20, 200, 100}), (PageRect{10, 20, 200, 50}));
    EXPECT_EQ(Signing::fitted(wide, {10, 20, 200, 25}), (PageRect{10, 20, 100, 25}));
    const Signing::Initials initials{
        .imageID = "i", .corner = Corner::topLeft, .width = 50, .height = 20};
    // From the top edge: y = 800 - 28 - 20 = 752, with the same margin of 28 on the left.
    EXPECT_EQ(Signing::initialsBox(initials, 600, 800), (PageRect{28, 752, 50, 20}));
    std::vector<std::string> raws;
    for (const Corner corner : allCases<Corner>()) {
        raws.emplace_back(toRaw(corner));
        EXPECT_EQ(fromRaw<Corner>(toRaw(corner)), corner);
    }
    // Pins both the texts and their order, so renaming or reordering a corner shows up here.
    // Unknown text gives no corner rather than a default.
    EXPECT_EQ(raws, (std::vector<std::string>{"bottomRight", "bottomLeft", "topRight", "topLeft"}));
    EXPECT_FALSE(fromRaw<Corner>("middle"));
}

TEST(SignedDrawing, removing_the_background_keeps_the_ink) {
    // White with one black pixel at (10, 12) and one transparent pixel at (30, 5).
    Picture photo = filled(40, 30, {255, 255, 255, 255});
    const auto set = [&](int x, int y, std::array<std::uint8_t, 4> rgba) {
        // Rows are 40 pixels wide: (10, 12) starts at byte (12 * 40 + 10) * 4 = 1960.
        std::copy(rgba.begin(), rgba.end(), photo.rgba.begin() + (y * 40 + x) * 4);
    };
    set(10, 12, {0, 0, 0, 255});
    // A picture with no ink at all gives no result, so callers must check before dereferencing.
    EXPECT_FALSE(Signing::removingBackground(filled(40, 30, {255, 255, 255, 255}), 0.5));

    const Picture ink = *Signing::removingBackground(photo, 0.5);
    // The result is cropped to the ink plus 4 pixels on each side: 4 + 1 + 4 = 9.
    EXPECT_EQ(ink.width, 9);
    EXPECT_EQ(ink.height, 9);
    // The ink pixel is now at column 4 of row 4, which starts at byte (4 * 9 + 4) * 4 = 160.
    const std::uint8_t* centre = ink.rgba.data() + (4 * 9 + 4) * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(centre, centre + 4),
              (std::vector<std::uint8_t>{0, 0, 0, 255}));
    // The alpha of the top-left pixel: the white background has become transparent.
    EXPECT_EQ(ink.rgba[3], 0);

    set(30, 5, {255, 255, 255, 0});
    const Picture withHole = *Signing::removingBackground(photo, 0.5);
    // The hole reads as black ink: columns 6 to 34, rows 1 to 16.
    EXPECT_EQ(withHole.width, 29);
    // Both ends count: columns 10 - 4 to 30 + 4 make 34 - 6 + 1 = 29, and rows 5 - 4 to 12 + 4
    // make 16 - 1 + 1 = 16.
    EXPECT_EQ(withHole.height, 16);
}

} // namespace signing_test
} // namespace rz
