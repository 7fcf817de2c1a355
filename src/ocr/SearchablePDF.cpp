#include "ocr/SearchablePDF.h"

#include "ocr/InvisibleTextFont.h"
#include "ocr/TesseractRecognizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <fmt/format.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace rz {

namespace {

constexpr std::string_view fontBaseName = "/RzInvisibleText";

// A number as content operators take it: at most four decimals, no exponent,
// no "-0".
std::string number(double value) {
    auto text = fmt::format("{:.4f}", value);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

bool finite(const Box& box) {
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) &&
           std::isfinite(box.h);
}

std::int64_t quarterTurns(std::int64_t rotation) {
    const auto degrees = ((rotation % 360) + 360) % 360;
    return degrees % 90 == 0 ? degrees / 90 : 0;
}

struct Point {
    double x = 0;
    double y = 0;
};

// From the upright page (origin at the shown lower-left corner of the media
// box) into the PDF page's default user space.
struct UprightToUser {
    Rect media;
    std::int64_t turns = 0;

    Point point(double u, double v) const {
        switch (turns) {
        case 1:
            return {media.x + media.width - v, media.y + u};
        case 2:
            return {media.x + media.width - u, media.y + media.height - v};
        case 3:
            return {media.x + v, media.y + media.height - u};
        default:
            return {media.x + u, media.y + v};
        }
    }
    // Where the upright page's x axis points in user space.
    Point across() const {
        constexpr Point directions[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return directions[turns];
    }
    // Where the upright page's y axis points in user space.
    Point up() const {
        constexpr Point directions[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        return directions[turns];
    }
};

Rect normalisedRect(const Rect& rect) {
    const auto box = Box::from(rect);
    return Rect{box.x, box.y, box.w, box.h};
}

// The media box of a page as qpdf sees it (inherited if need be); absent when
// it is missing or not four finite numbers.
std::optional<Rect> mediaBoxOf(QPDFPageObjectHelper& page) {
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
    return normalisedRect(Rect{values[0], values[1], values[2] - values[0], values[3] - values[1]});
}

// The page's media box as the reader measured it: the shown size turned back.
Rect mediaBoxFromText(const TextPage& page) {
    if (quarterTurns(page.rotation) % 2 == 1) {
        return Rect{0, 0, page.height_pt, page.width_pt};
    }
    return Rect{0, 0, page.width_pt, page.height_pt};
}

void setInformation(QPDF& pdf, Instant now) {
    auto info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Rizozazez Zudur"));
    info.replaceKey("/RizozazezOCR",
                    QPDFObjectHandle::newUnicodeString(SearchablePDF::engineStamp(now)));
    pdf.getTrailer().replaceKey("/Info", info);
}

std::string written(QPDF& pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setPreserveEncryption(false);
    // Streams are copied as they are: no page changes by a round trip through
    // a filter, and a hostile stream is never inflated.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// A name for the invisible-text font in a page's font dictionary that does not
// hide a font of the page; the same name when the dictionary (shared between
// pages) already holds this font.
std::string fontName(QPDFObjectHandle fonts, const QPDFObjectHandle& font) {
    std::string name(fontBaseName);
    for (int suffix = 1; fonts.hasKey(name); ++suffix) {
        if (fonts.getKey(name).getObjGen() == font.getObjGen()) {
            return name;
        }
        name = fmt::format("{}{}", fontBaseName, suffix);
    }
    fonts.replaceKey(name, font);
    return name;
}

std::string isoSeconds(Instant now) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(now);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

} // namespace

namespace SearchablePDF {

std::string engineStamp(Instant now) {
    return TesseractRecognizer::engineName() + " " + isoSeconds(now);
}

std::string drawInvisible(const TextPage& page, std::string_view font, const Placement& placement) {
    const UprightToUser toUser{normalisedRect(placement.mediaBox),
                               quarterTurns(placement.rotation)};
    const auto across = toUser.across();
    const auto up = toUser.up();
    std::string words;
    for (const auto& line : page.lines()) {
        for (const auto& word : line.words) {
            const auto& box = word.bbox;
            if (!finite(box) || !(box.w > 0) || !(box.h > 0)) {
                continue;
            }
            std::size_t count = 0;
            const auto codes = InvisibleTextFont::hexCodes(word.text, count);
            if (count == 0) {
                continue;
            }
            const double size = std::max(0.9 * box.h, 1.0);
            const double measured = static_cast<double>(count) * InvisibleTextFont::advance * size;
            const double stretch = measured > 0 ? box.w / measured : 1.0;
            const auto baseline = toUser.point(box.x, box.y + 0.15 * box.h);
            words +=
                fmt::format("{} {} Tf {} {} {} {} {} {} Tm {} Tj\n", font, number(size),
                            number(stretch * across.x), number(stretch * across.y), number(up.x),
                            number(up.y), number(baseline.x), number(baseline.y), codes);
        }
    }
    if (words.empty()) {
        return {};
    }
    return "q\nBT\n3 Tr 0 Tc 0 Tw 100 Tz 0 Ts\n" + words + "ET\nQ\n";
}

std::optional<std::string> make(std::string_view pdf, const TextDocument& text, Instant now) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("document.pdf", pdf.data(), pdf.size());
        auto pages = QPDFPageDocumentHelper(document).getAllPages();
        QPDFObjectHandle font;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const auto found =
                std::find_if(text.pages.begin(), text.pages.end(), [&](const TextPage& page) {
                    return page.index == static_cast<std::int64_t>(i);
                });
            if (found == text.pages.end()) {
                continue;
            }
            auto& page = pages[i];
            const Placement placement{mediaBoxOf(page).value_or(mediaBoxFromText(*found)),
                                      found->rotation};
            if (drawInvisible(*found, fontBaseName, placement).empty()) {
                continue;
            }
            if (!font.isInitialized()) {
                font = InvisibleTextFont::addTo(document);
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
            const auto content = drawInvisible(*found, fontName(fonts, font), placement);
            // The page's own content runs inside a saved state, so whatever
            // it leaves set cannot move or show the hidden words.
            page.addPageContents(QPDFObjectHandle::newStream(&document, "q\n"), true);
            page.addPageContents(QPDFObjectHandle::newStream(&document, "\nQ\n" + content), false);
        }
        setInformation(document, now);
        return written(document);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> make(const Bitmap& picture, double pageWidth, double pageHeight,
                                const TextDocument& text, Instant now) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width * picture.height * 3) ||
        !std::isfinite(pageWidth) || !std::isfinite(pageHeight) || !(pageWidth > 0) ||
        !(pageHeight > 0)) {
        return std::nullopt;
    }
    try {
        QPDF document;
        document.emptyPDF();
        auto image = QPDFObjectHandle::newStream(
            &document, std::string(picture.rgb.begin(), picture.rgb.end()));
        auto imageDictionary = image.getDict();
        imageDictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        imageDictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        imageDictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width));
        imageDictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height));
        imageDictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        imageDictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));

        const Rect mediaBox{0, 0, pageWidth, pageHeight};
        auto resources = QPDFObjectHandle::newDictionary();
        auto images = QPDFObjectHandle::newDictionary();
        images.replaceKey("/Im0", image);
        resources.replaceKey("/XObject", images);

        std::string content =
            fmt::format("q {} 0 0 {} 0 0 cm /Im0 Do Q\n", number(pageWidth), number(pageHeight));
        if (!text.pages.empty()) {
            const auto words =
                drawInvisible(text.pages.front(), fontBaseName, Placement{mediaBox, 0});
            if (!words.empty()) {
                auto fonts = QPDFObjectHandle::newDictionary();
                fonts.replaceKey(std::string(fontBaseName), InvisibleTextFont::addTo(document));
                resources.replaceKey("/Font", fonts);
                content += words;
            }
        }

        auto page = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                         QPDFObjectHandle::Rectangle(0, 0, pageWidth, pageHeight)));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&document, content));
        QPDFPageDocumentHelper(document).addPage(QPDFPageObjectHelper(page), false);
        setInformation(document, now);
        return written(document);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace SearchablePDF

namespace TextReader {

std::string drawInvisibleText(const TextPage& page, std::string_view font,
                              const SearchablePDF::Placement& placement) {
    return SearchablePDF::drawInvisible(page, font, placement);
}

} // namespace TextReader

} // namespace rz
