// The searchable copies' text behind the pages, written with qpdf, in the
// recognition module (RecognitionModule).

#include "ocr/PdfOverlay.h"

#include "ocr/InvisibleTextFont.h"
#include "ocr/RecognitionModule.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace rz {

namespace {

constexpr const char* fontBaseName = "/RzInvisibleText";

// The invisible-text font: a Type 0 font with its descendant, descriptor,
// embedded program and ToUnicode map, added as new objects.
QPDFObjectHandle addFont(QPDF& pdf) {
    const auto program = InvisibleTextFont::trueType();
    auto fontFile = QPDFObjectHandle::newStream(&pdf, program);
    fontFile.getDict().replaceKey(
        "/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(program.size())));

    auto descriptor = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /FontDescriptor /FontName /InvisibleText /Flags 5 /FontBBox [0 0 500 1000]"
        " /ItalicAngle 0 /Ascent 1000 /Descent 0 /CapHeight 1000 /StemV 80 >>"));
    descriptor.replaceKey("/FontFile2", fontFile);

    // Every code shows glyph 0, the empty one.
    auto glyphMap = QPDFObjectHandle::newStream(&pdf, std::string(2 * 65536, '\0'));

    auto descendant = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /InvisibleText"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        " /DW 500 >>"));
    descendant.replaceKey("/FontDescriptor", descriptor);
    descendant.replaceKey("/CIDToGIDMap", glyphMap);

    auto font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type0 /BaseFont /InvisibleText /Encoding /Identity-H >>"));
    font.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({descendant}));
    font.replaceKey("/ToUnicode",
                    QPDFObjectHandle::newStream(&pdf, InvisibleTextFont::toUnicode()));
    return font;
}

// The media box of a page (inherited if need be); absent when it is missing
// or not four finite numbers.
std::optional<PdfOverlay::MediaBox> mediaBoxOf(QPDFPageObjectHelper& page) {
    auto box = page.getAttribute("/MediaBox", false);
    if (!box.isArray() || box.getArrayNItems() != 4) {
        return std::nullopt;
    }
    double values[4];
    for (int i = 0; i < 4; ++i) {
        auto item = box.getArrayItem(i);
        if (!item.isNumber()) {
            return std::nullopt;
        }
        values[i] = item.getNumericValue();
        if (!std::isfinite(values[i])) {
            return std::nullopt;
        }
    }
    return PdfOverlay::MediaBox{std::min(values[0], values[2]), std::min(values[1], values[3]),
                                std::abs(values[2] - values[0]), std::abs(values[3] - values[1])};
}

// The turn a page is shown at, as a viewer reads its /Rotate (inherited if
// need be): a whole number of degrees, brought into 0 to 359; anything else,
// or a turn between the quarters, shows the page unturned.
std::int64_t shownRotation(QPDFPageObjectHelper& page) {
    auto rotate = page.getAttribute("/Rotate", false);
    if (!rotate.isInteger()) {
        return 0;
    }
    const auto degrees = ((rotate.getIntValue() % 360) + 360) % 360;
    return degrees % 90 == 0 ? degrees : 0;
}

// A name for the font in a page's font dictionary that hides no font of the
// page; the same name when the dictionary (shared between pages) already
// holds this font.
std::string fontName(QPDFObjectHandle fonts, const QPDFObjectHandle& font) {
    std::string name = fontBaseName;
    for (int suffix = 1; fonts.hasKey(name); ++suffix) {
        if (fonts.getKey(name).getObjGen() == font.getObjGen()) {
            return name;
        }
        name = fontBaseName + std::to_string(suffix);
    }
    fonts.replaceKey(name, font);
    return name;
}

void setInformation(QPDF& pdf, const PdfOverlay::Information& information) {
    auto info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(information.creator));
    info.replaceKey("/RizozazezOCR", QPDFObjectHandle::newUnicodeString(information.engine));
    pdf.getTrailer().replaceKey("/Info", info);
}

// Collects what the writer writes straight into one string, made room for
// at the start: qpdf's own memory output grows a buffer of its own and hands
// back a copy, three passes over a copy that is mostly one scan's image data.
class StringOutput final : public Pipeline {
public:
    StringOutput(std::string& into) : Pipeline("string output", nullptr), into_(into) {}
    void write(unsigned char const* data, size_t length) override {
        into_.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}

private:
    std::string& into_;
};

// The PDF written out; `expectedSize` is room made beforehand (the bulk of
// what the file holds).
std::string written(QPDF& pdf, std::size_t expectedSize) {
    std::string bytes;
    bytes.reserve(expectedSize + 64 * 1024);
    StringOutput output(bytes);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    writer.setPreserveEncryption(false);
    // Streams are copied as they are: no page changes by a round trip through
    // a filter, and a hostile stream is never inflated.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
    writer.write();
    return bytes;
}

} // namespace

namespace PdfOverlay {

std::optional<std::string> behindPages(std::string_view pdf, const PageContent& content,
                                       const PageRotation& rotation,
                                       const Information& information) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document.pdf", pdf.data(), pdf.size());
        auto pages = QPDFPageDocumentHelper(document).getAllPages();
        QPDFObjectHandle font;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            auto& page = pages[i];
            if (const auto turn = rotation(i); turn && *turn != shownRotation(page)) {
                page.getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(*turn));
            }
            const auto mediaBox = mediaBoxOf(page);
            if (content(i, mediaBox, fontBaseName).empty()) {
                continue;
            }
            if (!font.isInitialized()) {
                font = addFont(document);
            }
            auto resources = page.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            auto fonts = resources.getKey("/Font");
            if (!fonts.isDictionary()) {
                fonts = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/Font", fonts);
            }
            const auto drawn = content(i, mediaBox, fontName(fonts, font));
            // The page's own content runs inside a saved state, so whatever
            // it leaves set cannot move or show what is drawn after it.
            page.addPageContents(QPDFObjectHandle::newStream(&document, "q\n"), true);
            page.addPageContents(QPDFObjectHandle::newStream(&document, "\nQ\n" + drawn), false);
        }
        setInformation(document, information);
        return written(document, pdf.size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> picturePage(const Picture& picture, double pageWidth, double pageHeight,
                                       const PictureContent& content,
                                       const Information& information) {
    try {
        QPDF document;
        document.emptyPDF();
        auto image = QPDFObjectHandle::newStream(&document);
        auto decoding = QPDFObjectHandle::newNull();
        if (picture.pngRows) {
            decoding = QPDFObjectHandle::newDictionary();
            decoding.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
            decoding.replaceKey("/Colors", QPDFObjectHandle::newInteger(picture.components));
            decoding.replaceKey("/BitsPerComponent",
                                QPDFObjectHandle::newInteger(picture.bitsPerComponent));
            decoding.replaceKey(
                "/Columns", QPDFObjectHandle::newInteger(static_cast<long long>(picture.width)));
        }
        // The picture's bytes are copied once, into the stream's own buffer.
        auto data = std::make_shared<Buffer>(picture.data.size());
        std::copy(picture.data.begin(), picture.data.end(), data->getBuffer());
        image.replaceStreamData(data, QPDFObjectHandle::newName(std::string(picture.filter)),
                                decoding);
        auto imageDictionary = image.getDict();
        imageDictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        imageDictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        imageDictionary.replaceKey(
            "/Width", QPDFObjectHandle::newInteger(static_cast<long long>(picture.width)));
        imageDictionary.replaceKey(
            "/Height", QPDFObjectHandle::newInteger(static_cast<long long>(picture.height)));
        imageDictionary.replaceKey(
            "/ColorSpace",
            QPDFObjectHandle::newName(picture.components == 1 ? "/DeviceGray" : "/DeviceRGB"));
        imageDictionary.replaceKey("/BitsPerComponent",
                                   QPDFObjectHandle::newInteger(picture.bitsPerComponent));

        auto resources = QPDFObjectHandle::newDictionary();
        auto images = QPDFObjectHandle::newDictionary();
        images.replaceKey("/Im0", image);
        resources.replaceKey("/XObject", images);

        const auto drawn = content(fontBaseName);
        if (drawn.find(fontBaseName) != std::string::npos) {
            auto fonts = QPDFObjectHandle::newDictionary();
            fonts.replaceKey(fontBaseName, addFont(document));
            resources.replaceKey("/Font", fonts);
        }

        auto page = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                         QPDFObjectHandle::Rectangle(0, 0, pageWidth, pageHeight)));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&document, drawn));
        QPDFPageDocumentHelper(document).addPage(QPDFPageObjectHelper(page), false);
        setInformation(document, information);
        return written(document, picture.data.size());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace PdfOverlay

} // namespace rz

extern "C" {

bool rz_recognition_behind_pages(std::string& into, std::string_view pdf,
                                 const rz::PdfOverlay::PageContent& content,
                                 const rz::PdfOverlay::PageRotation& rotation,
                                 const rz::PdfOverlay::Information& information) {
    std::optional<std::string> written =
        rz::PdfOverlay::behindPages(pdf, content, rotation, information);
    if (!written) {
        return false;
    }
    into = std::move(*written);
    return true;
}

bool rz_recognition_picture_page(std::string& into, const rz::PdfOverlay::Picture& picture,
                                 double pageWidth, double pageHeight,
                                 const rz::PdfOverlay::PictureContent& content,
                                 const rz::PdfOverlay::Information& information) {
    std::optional<std::string> written =
        rz::PdfOverlay::picturePage(picture, pageWidth, pageHeight, content, information);
    if (!written) {
        return false;
    }
    into = std::move(*written);
    return true;
}
}
