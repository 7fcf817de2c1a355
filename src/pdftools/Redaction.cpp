#include "pdftools/Redaction.h"

#include "ocr/Bitmap.h"
#include "ocr/SearchablePDF.h"
#include "ocr/TextRecognition.h"
#include "pdftools/DecodedStreams.h"
#include "pdftools/PDFTools.h"
#include "pdftools/ShownWords.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "sign/PictureSurface.h"
#include "sign/Signing.h"
#include "store/Store.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <pango/pangocairo.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace rz {
namespace {

// Pages are rasterised at 300 dots an inch.
constexpr double redactionScale = 300.0 / 72.0;
constexpr std::string_view footerFont = "Helvetica";
constexpr double footerSize = 7;

// The area of the rectangle's overlap with the box, 0 when they do not meet.
double overlapArea(const PageRect& box, const PageRect& rect) {
    const double width = std::min(box.maxX(), rect.maxX()) - std::max(box.minX(), rect.minX());
    const double height = std::min(box.maxY(), rect.maxY()) - std::max(box.minY(), rect.minY());
    return width > 0 && height > 0 ? width * height : 0;
}

// The words of the page's lines that the rectangle covers even in part, as
// one text: a word cut by a box is as much a secret as one hidden whole.
std::string textUnder(const std::vector<ShownLine>& page, const PageRect& rect) {
    std::string text;
    for (const ShownLine& line : page) {
        for (const ShownWord& word : line) {
            if (overlapArea(word.box, rect) > 0) {
                text += word.text;
                text += ' ';
            }
        }
    }
    return text;
}

// The page's pixels with the regions filled in one grey level, as red, green
// and blue without alpha.
Bitmap filledIn(cairo_surface_t* drawn, const std::vector<PageRect>& boxes, double level) {
    const int width = cairo_image_surface_get_width(drawn);
    const int height = cairo_image_surface_get_height(drawn);
    const PictureSurface::Surface surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw PDFTools::Failure::unreadable();
    }
    {
        const PictureSurface::Context context(cairo_create(surface.get()));
        cairo_set_source_surface(context.get(), drawn, 0, 0);
        cairo_paint(context.get());
        // Page points, origin at the lower-left corner, y upwards.
        cairo_translate(context.get(), 0, height);
        cairo_scale(context.get(), redactionScale, -redactionScale);
        cairo_set_source_rgb(context.get(), level, level, level);
        for (const PageRect& box : boxes) {
            cairo_rectangle(context.get(), box.minX(), box.minY(), std::abs(box.width),
                            std::abs(box.height));
        }
        cairo_fill(context.get());
    }
    cairo_surface_flush(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw PDFTools::Failure::unreadable();
    }
    Bitmap bitmap{width, height, {}, 3};
    bitmap.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int row = 0; row < height; ++row) {
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + row * stride);
        for (int column = 0; column < width; ++column) {
            bitmap.rgb.push_back(static_cast<std::uint8_t>(pixel[column] >> 16));
            bitmap.rgb.push_back(static_cast<std::uint8_t>(pixel[column] >> 8));
            bitmap.rgb.push_back(static_cast<std::uint8_t>(pixel[column]));
        }
    }
    return bitmap;
}

// The page drawn at 300 dots an inch on white: the picture the copy shows,
// the regions filled black, and the picture OCR reads, the regions blank.
// A recogniser takes a solid black box for letters ("ME", "|"), which would
// make every box look like a word under a box; blank, the box shows the
// recogniser what the copy still shows, all of it outside the boxes.
std::pair<Bitmap, Bitmap> blackedOut(const Signing::Page& page,
                                     const std::vector<PageRect>& boxes) {
    const auto width = static_cast<int>(page.width * redactionScale);
    const auto height = static_cast<int>(page.height * redactionScale);
    const PictureSurface::Surface surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (width <= 0 || height <= 0 || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw PDFTools::Failure::unreadable();
    }
    {
        const PictureSurface::Context context(cairo_create(surface.get()));
        cairo_set_source_rgb(context.get(), 1, 1, 1);
        cairo_paint(context.get());
        // Page points, origin at the lower-left corner, y upwards.
        cairo_translate(context.get(), 0, height);
        cairo_scale(context.get(), redactionScale, -redactionScale);
        cairo_save(context.get());
        page.draw(context.get());
        cairo_restore(context.get());
    }
    cairo_surface_flush(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw PDFTools::Failure::unreadable();
    }
    return {filledIn(surface.get(), boxes, 0), filledIn(surface.get(), boxes, 1)};
}

Picture opaquePicture(const Bitmap& bitmap) {
    Picture picture{bitmap.width, bitmap.height, {}};
    picture.rgba.reserve(bitmap.rgb.size() / 3 * 4);
    for (std::size_t at = 0; at + 2 < bitmap.rgb.size(); at += 3) {
        picture.rgba.insert(picture.rgba.end(),
                            {bitmap.rgb[at], bitmap.rgb[at + 1], bitmap.rgb[at + 2], 255});
    }
    return picture;
}

void drawFooter(cairo_t* context, const std::string& text) {
    PangoFontDescription* font = pango_font_description_from_string(footerFont.data());
    pango_font_description_set_absolute_size(font, footerSize * PANGO_SCALE);
    cairo_save(context);
    cairo_translate(context, 24, 12);
    // Text stands upright in a space whose y axis grows downwards.
    cairo_scale(context, 1, -1);
    cairo_set_source_rgba(context, 0.4, 0.4, 0.4, 1);
    PangoLayout* layout = pango_cairo_create_layout(context);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72);
    pango_layout_context_changed(layout);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_cairo_update_layout(context, layout);
    cairo_move_to(context, 0, 0);
    pango_cairo_show_layout_line(context, pango_layout_get_line_readonly(layout, 0));
    g_object_unref(layout);
    cairo_restore(context);
    pango_font_description_free(font);
}

bool isRemovable(UChar32 character) {
    return u_ispunct(character) != 0;
}

} // namespace

std::vector<std::string> PDFTools::words(std::string_view text) {
    // Each character of a piece with where it starts and ends in the text.
    struct Character {
        std::int32_t from = 0;
        std::int32_t to = 0;
        UChar32 value = 0;
    };
    std::vector<std::string> found;
    std::vector<Character> piece;
    const auto keep = [&] {
        std::size_t first = 0;
        std::size_t last = piece.size();
        while (first < last && isRemovable(piece[first].value)) {
            ++first;
        }
        while (last > first && isRemovable(piece[last - 1].value)) {
            --last;
        }
        if (last - first >= 4) {
            found.emplace_back(
                text.substr(static_cast<std::size_t>(piece[first].from),
                            static_cast<std::size_t>(piece[last - 1].to - piece[first].from)));
        }
        piece.clear();
    };
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t from = at;
        UChar32 character = 0;
        U8_NEXT(text.data(), at, length, character);
        if (character >= 0 && u_isUWhiteSpace(character)) {
            keep();
        } else {
            piece.push_back({from, at, character});
        }
    }
    keep();
    return found;
}

std::map<std::string, std::int64_t> PDFTools::counts(const std::vector<std::string>& words) {
    std::map<std::string, std::int64_t> table;
    for (const std::string& word : words) {
        ++table[word];
    }
    return table;
}

LocalDate PDFTools::today(Instant now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(now));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return *LocalDate::make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

DerivedFileRecord PDFTools::redact(std::string_view documentID, const std::vector<Region>& regions,
                                   bool footer, Instant now) {
    if (regions.empty()) {
        throw Failure::nothingToRedact();
    }
    const Source source = sourcePDF(documentID);
    std::map<std::int64_t, std::vector<PageRect>> boxesByPage;
    for (const Region& region : regions) {
        boxesByPage[region.page].push_back(region.rect);
    }

    // Without the module the copy could be neither drawn nor verified.
    if (!PdfPages::available()) {
        throw Failure::pagesUnavailable();
    }
    const std::optional<std::vector<Signing::Page>> pages = Signing::pages(source.bytes);
    if (!pages || pages->empty()) {
        throw Failure::unreadable();
    }
    const std::optional<EntityRecord> business = store_.writer().read([&](Connection& connection) {
        return Record::fetchOne<EntityRecord>(connection, {source.document.entityId});
    });
    const std::vector<std::string> languages =
        TextReader::languagesForCountry(business ? business->country : std::string());
    const auto readPage = [&](const Bitmap& bitmap, std::int64_t index,
                              const Signing::Page& page) {
        TextPage read =
            reader_
                ? TextReader::recognize(bitmap, index, page.width, page.height, 0, languages,
                                        *reader_, reader_->supportedLanguages())
                : TextReader::readPicture(bitmap, page.width, page.height, index, languages);
        read.index = index;
        return read;
    };

    // The words that exist only under the boxes: nothing of them may be left
    // anywhere in the copy.
    std::vector<std::vector<ShownLine>> sourceLayer =
        ShownWords::read(source.bytes).value_or(std::vector<std::vector<ShownLine>>{});
    sourceLayer.resize(std::max(sourceLayer.size(), pages->size()));
    // A boxed page without a text layer (a scan, a photographed receipt) is
    // read as it stands: without it, a word a box only grazed would stay
    // legible in a copy that passed for verified.
    for (const auto& [index, boxes] : boxesByPage) {
        if (index < 0 || index >= static_cast<std::int64_t>(pages->size()) ||
            !sourceLayer[static_cast<std::size_t>(index)].empty()) {
            continue;
        }
        const Signing::Page& page = (*pages)[static_cast<std::size_t>(index)];
        const TextPage read = readPage(blackedOut(page, {}).first, index, page);
        std::vector<ShownLine>& lines = sourceLayer[static_cast<std::size_t>(index)];
        for (const TextLine& line : read.lines()) {
            ShownLine shown;
            for (const TextWord& word : line.words) {
                shown.push_back(
                    {word.text, PageRect{word.bbox.x, word.bbox.y, word.bbox.w, word.bbox.h}});
            }
            lines.push_back(std::move(shown));
        }
    }
    std::vector<std::string> underBoxes;
    for (const Region& region : regions) {
        if (region.page < 0 || region.page >= static_cast<std::int64_t>(sourceLayer.size())) {
            continue;
        }
        const std::vector<std::string> found =
            words(textUnder(sourceLayer[static_cast<std::size_t>(region.page)], region.rect));
        underBoxes.insert(underBoxes.end(), found.begin(), found.end());
    }
    const std::map<std::string, std::int64_t> everywhere =
        counts(words(ShownWords::text(sourceLayer)));
    std::vector<std::string> checkedWords;
    for (const auto& [word, count] : counts(underBoxes)) {
        const auto total = everywhere.find(word);
        if (count >= (total == everywhere.end() ? 0 : total->second)) {
            checkedWords.push_back(word);
        }
    }

    // Each page with a box becomes a picture with the boxes burnt in, read
    // again so that the copy stays searchable.
    std::map<std::int64_t, Picture> pictures;
    TextDocument recognised;
    std::int64_t ocrLines = 0;
    for (const auto& [index, boxes] : boxesByPage) {
        if (index < 0 || index >= static_cast<std::int64_t>(pages->size())) {
            continue;
        }
        const Signing::Page& page = (*pages)[static_cast<std::size_t>(index)];
        const auto [bitmap, forReading] = blackedOut(page, boxes);
        TextPage read = readPage(forReading, index, page);
        ocrLines += static_cast<std::int64_t>(read.lines().size());
        recognised.pages.push_back(std::move(read));
        pictures.emplace(index, opaquePicture(bitmap));
    }

    const std::string footerText = "Redacted with Rizozazez Zudur on " + dateText(today(now));
    const Bytes redrawn = redraw(
        source.bytes,
        [&](std::int64_t index, cairo_t* context, double, double) {
            if (footer && pictures.contains(index)) {
                drawFooter(context, footerText);
            }
        },
        [&](std::int64_t index, double, double) -> std::optional<Picture> {
            const auto found = pictures.find(index);
            if (found == pictures.end()) {
                return std::nullopt;
            }
            return found->second;
        });
    pictures.clear();
    // The recognised words laid invisibly behind the pictures. The copy is
    // written anew from the redrawn pages alone: nothing of the original's
    // objects (annotations, form fields, attachments, metadata, earlier
    // revisions) comes along.
    const std::optional<std::string> searchable = SearchablePDF::make(
        std::string_view(reinterpret_cast<const char*>(redrawn.data()), redrawn.size()), recognised,
        now);
    if (!searchable) {
        throw Failure::unreadable();
    }
    const Bytes copy(searchable->begin(), searchable->end());

    const std::optional<std::vector<std::vector<ShownLine>>> copyLayer = ShownWords::read(copy);
    if (!copyLayer) {
        throw Failure::redactionUnverified(1);
    }
    // Every piece of the footer, short ones too: a box over the page's
    // lower-left corner lies under the footer's "on", day and month.
    std::set<std::string> footerWords;
    for (std::size_t from = 0; from < footerText.size();) {
        const std::size_t space = std::min(footerText.find(' ', from), footerText.size());
        footerWords.insert(footerText.substr(from, space - from));
        from = space + 1;
    }
    for (const auto& [index, boxes] : boxesByPage) {
        if (index < 0 || index >= static_cast<std::int64_t>(copyLayer->size())) {
            throw Failure::redactionUnverified(index + 1);
        }
        for (const ShownLine& line : (*copyLayer)[static_cast<std::size_t>(index)]) {
            for (const ShownWord& word : line) {
                if (footerWords.contains(word.text)) {
                    continue;
                }
                double covered = 0;
                for (const PageRect& box : boxes) {
                    covered += overlapArea(word.box, box);
                }
                if (covered > std::abs(word.box.width * word.box.height) / 2) {
                    throw Failure::redactionUnverified(index + 1);
                }
            }
        }
    }

    const std::vector<std::string> copyWordList = words(ShownWords::text(*copyLayer));
    const std::set<std::string> copyWords(copyWordList.begin(), copyWordList.end());
    const auto pageShowing = [&](const std::string& word) -> std::int64_t {
        for (std::size_t index = 0; index < copyLayer->size(); ++index) {
            const std::vector<std::string> onPage = words(ShownWords::text((*copyLayer)[index]));
            if (std::find(onPage.begin(), onPage.end(), word) != onPage.end()) {
                return static_cast<std::int64_t>(index) + 1;
            }
        }
        return regions.front().page + 1;
    };
    for (const std::string& word : checkedWords) {
        if (copyWords.contains(word)) {
            throw Failure::redactionUnverified(pageShowing(word));
        }
    }
    const std::string leaked = DecodedStreams::firstFound(copy, checkedWords);
    if (!leaked.empty()) {
        throw Failure::redactionUnverified(pageShowing(leaked));
    }

    const std::string params = "{\"regions\":" + std::to_string(regions.size()) +
                               ",\"pages\":" + std::to_string(boxesByPage.size()) +
                               ",\"words_checked\":" + std::to_string(checkedWords.size()) +
                               ",\"ocr_lines\":" + std::to_string(ocrLines) + "}";
    return save(copy, documentID, "redact", params, now);
}

} // namespace rz
