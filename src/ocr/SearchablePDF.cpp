#include "ocr/SearchablePDF.h"

#include "ocr/InvisibleTextFont.h"
#include "ocr/PdfOverlay.h"
#include "ocr/TesseractRecognizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>

namespace rz {

namespace {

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

// The page's media box as the reader measured it: the shown size turned back.
Rect mediaBoxFromText(const TextPage& page) {
    if (quarterTurns(page.rotation) % 2 == 1) {
        return Rect{0, 0, page.height_pt, page.width_pt};
    }
    return Rect{0, 0, page.width_pt, page.height_pt};
}

PdfOverlay::Information informationAt(Instant now) {
    return PdfOverlay::Information{"Rizozazez Zudur", SearchablePDF::engineStamp(now)};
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
    const auto content = [&](std::size_t pageIndex,
                             const std::optional<PdfOverlay::MediaBox>& mediaBox,
                             std::string_view font) -> std::string {
        const auto found =
            std::find_if(text.pages.begin(), text.pages.end(), [&](const TextPage& page) {
                return page.index == static_cast<std::int64_t>(pageIndex);
            });
        if (found == text.pages.end()) {
            return {};
        }
        const Rect media =
            mediaBox ? Rect{(*mediaBox)[0], (*mediaBox)[1], (*mediaBox)[2], (*mediaBox)[3]}
                     : mediaBoxFromText(*found);
        return drawInvisible(*found, font, Placement{media, found->rotation});
    };
    return PdfOverlay::behindPages(pdf, content, informationAt(now));
}

std::optional<std::string> make(const Bitmap& picture, double pageWidth, double pageHeight,
                                const TextDocument& text, Instant now) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width * picture.height * 3) ||
        !std::isfinite(pageWidth) || !std::isfinite(pageHeight) || !(pageWidth > 0) ||
        !(pageHeight > 0)) {
        return std::nullopt;
    }
    const auto content = [&](std::string_view font) {
        auto drawn =
            fmt::format("q {} 0 0 {} 0 0 cm /Im0 Do Q\n", number(pageWidth), number(pageHeight));
        if (!text.pages.empty()) {
            drawn += drawInvisible(text.pages.front(), font,
                                   Placement{Rect{0, 0, pageWidth, pageHeight}, 0});
        }
        return drawn;
    };
    return PdfOverlay::picturePage(picture.rgb.data(), static_cast<std::size_t>(picture.width),
                                   static_cast<std::size_t>(picture.height), pageWidth, pageHeight,
                                   content, informationAt(now));
}

} // namespace SearchablePDF

namespace TextReader {

std::string drawInvisibleText(const TextPage& page, std::string_view font,
                              const SearchablePDF::Placement& placement) {
    return SearchablePDF::drawInvisible(page, font, placement);
}

} // namespace TextReader

} // namespace rz
