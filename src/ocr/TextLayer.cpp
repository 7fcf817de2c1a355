#include "ocr/Layout.h"
#include "ocr/Pattern.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <poppler-page.h>
#include <span>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {

namespace {

// The page as shown: poppler places text in its crop box turned by the page's
// rotation, y downward from the shown top edge. The text model measures from
// the shown lower-left corner of the media box, y upward.
class ShownPage {
public:
    explicit ShownPage(const poppler::page& page)
        : media_(page.page_rect(poppler::media_box)), crop_(page.page_rect(poppler::crop_box)),
          rotation_(TextReader::rotationOf(page)) {}

    std::int64_t rotation() const { return rotation_; }
    bool quarterTurn() const { return rotation_ == 90 || rotation_ == 270; }
    double width() const { return quarterTurn() ? media_.height() : media_.width(); }
    double height() const { return quarterTurn() ? media_.width() : media_.height(); }

    // A rectangle of poppler's text (shown crop box, y down) in the model's
    // frame.
    Box box(const poppler::rectf& rect) const {
        // Both frames turn the page alike, so they differ by a shift: the
        // place of the crop box's shown top-left corner in the media box's
        // shown frame.
        const auto [shiftX, shiftY] = cropCornerInMedia();
        const double left = rect.x() + shiftX;
        const double top = rect.y() + shiftY;
        return Box{left, height() - (top + rect.height()), rect.width(), rect.height()};
    }

private:
    // Offsets in the shown, y-down frame of the media box.
    std::pair<double, double> cropCornerInMedia() const {
        const double mediaLeft = media_.left();
        const double mediaBottom = media_.y();
        const double mediaRight = media_.left() + media_.width();
        const double mediaTop = media_.y() + media_.height();
        const double cropLeft = crop_.left();
        const double cropBottom = crop_.y();
        const double cropRight = crop_.left() + crop_.width();
        const double cropTop = crop_.y() + crop_.height();
        switch (rotation_) {
        case 90:
            return {cropBottom - mediaBottom, cropLeft - mediaLeft};
        case 180:
            return {mediaRight - cropRight, cropBottom - mediaBottom};
        case 270:
            return {mediaTop - cropTop, mediaRight - cropRight};
        default:
            return {cropLeft - mediaLeft, mediaTop - cropTop};
        }
    }

    poppler::rectf media_;
    poppler::rectf crop_;
    std::int64_t rotation_;
};

bool isUsableCharacterBox(const poppler::rectf& rect) {
    const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    const bool finite = std::all_of(std::begin(values), std::end(values),
                                    [](double value) { return std::isfinite(value); });
    return finite && rect.width() != 0 && rect.height() != 0;
}

void appendUtf8(std::string& out, UChar32 scalar) {
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    UBool failed = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), length, U8_MAX_LENGTH, scalar, failed);
    if (!failed) {
        out.append(buffer, static_cast<std::size_t>(length));
    }
}

// Gathers characters into words by their boxes.
class WordBuilder {
public:
    explicit WordBuilder(const ShownPage& page) : page_(page) {}

    void lineBreak() { close(); }
    void space() { close(); }

    void character(UChar32 scalar, const poppler::rectf& rect) {
        if (!isUsableCharacterBox(rect)) {
            if (box_) {
                appendUtf8(text_, scalar);
                noBox_ = true;
            }
            return;
        }
        const Box next = page_.box(rect);
        if (box_) {
            const Box& current = *box_;
            const double height = std::max(current.h, next.h);
            const double overlap =
                std::min(current.maxY(), next.maxY()) - std::max(current.y, next.y);
            const double gap = next.x - current.maxX();
            const bool apart = overlap < -0.2 * height || gap > (noBox_ ? 1.2 : 0.35) * height;
            if (apart) {
                close();
            }
        }
        if (box_) {
            box_ = box_->union_(next);
        } else {
            box_ = next;
        }
        appendUtf8(text_, scalar);
        noBox_ = false;
    }

    std::vector<TextWord> finish() {
        close();
        return std::move(words_);
    }

private:
    // Closing keeps the no-box flag: it belongs to the character stream, not
    // to the word.
    void close() {
        if (box_ && !text_.empty()) {
            words_.push_back(TextWord{text_, 1.0, *box_});
        }
        text_.clear();
        box_.reset();
    }

    const ShownPage& page_;
    std::vector<TextWord> words_;
    std::string text_;
    std::optional<Box> box_;
    bool noBox_ = false;
};

// poppler separates words without a space where a run of text changes font
// mid-line, and at the end of every line. Only the first continues the text:
// the next word sits on the same baseline and does not start further left.
bool continuesLine(const poppler::text_box& word, const poppler::text_box& next) {
    const poppler::rectf a = word.bbox();
    const poppler::rectf b = next.bbox();
    const double middleA = a.y() + a.height() / 2;
    const double middleB = b.y() + b.height() / 2;
    return std::fabs(middleA - middleB) <= 0.25 * std::max(a.height(), b.height()) &&
           b.x() >= a.x() + a.width() - 0.5 * std::max(a.height(), b.height());
}

std::string percentReason(const char* format, double ratio) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, ratio * 100);
    return buffer;
}

bool isWhiteSpaceCharacter(std::string_view character) {
    return u_isUWhiteSpace(firstScalar(character));
}

bool isRealScalar(UChar32 scalar) {
    if (scalar == 0xFFFD || (scalar >= 0xE000 && scalar <= 0xF8FF)) {
        return false;
    }
    return u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE ||
           (U_GET_GC_MASK(scalar) & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

bool isAlphabeticCharacter(std::string_view character) {
    return u_hasBinaryProperty(firstScalar(character), UCHAR_ALPHABETIC);
}

bool isNumberCharacter(std::string_view character) {
    return u_getIntPropertyValue(firstScalar(character), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// A letter that is one of the vowels the word test knows, compared as
// characters (so a decomposed "é" counts).
bool isListedVowel(std::string_view character) {
    static const std::u32string vowels = U"aeiouyàâäéèêëîïôöùûüAEIOUYÉÈ";
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(character.data(), static_cast<int32_t>(character.size())));
    if (U_SUCCESS(status)) {
        text = nfc->normalize(text, status);
    }
    if (U_FAILURE(status) || text.countChar32() != 1) {
        return false;
    }
    return vowels.find(static_cast<char32_t>(text.char32At(0))) != std::u32string::npos;
}

bool isWordLike(const std::vector<std::string_view>& token) {
    std::size_t letters = 0;
    bool vowelOrArabic = false;
    bool number = false;
    for (std::string_view character : token) {
        if (isAlphabeticCharacter(character)) {
            ++letters;
            if (!vowelOrArabic) {
                bool arabic = false;
                forEachScalar(character, [&](UChar32 scalar) { arabic |= isArabicScalar(scalar); });
                vowelOrArabic = arabic || isListedVowel(character);
            }
        }
        number |= isNumberCharacter(character);
    }
    const bool wordShaped = letters >= 3 && letters + 1 >= token.size();
    return wordShaped ? vowelOrArabic : number;
}

// The text split at white-space characters, empty pieces dropped.
std::vector<std::vector<std::string_view>> tokens(std::string_view text) {
    std::vector<std::vector<std::string_view>> out;
    std::vector<std::string_view> current;
    for (std::string_view character : characters(text)) {
        if (isWhiteSpaceCharacter(character)) {
            if (!current.empty()) {
                out.push_back(std::move(current));
                current.clear();
            }
        } else {
            current.push_back(character);
        }
    }
    if (!current.empty()) {
        out.push_back(std::move(current));
    }
    return out;
}

const Pattern& oneLetterLine() {
    static const Pattern pattern("^[a-z\\u00e0-\\u00ff]$", Pattern::Matching::caseSensitive);
    return pattern;
}

const Pattern& gluedNumbers() {
    static const Pattern pattern("\\d{2}/\\d{2}/\\d{4}[A-Za-z]|\\d[.,]\\d{2}\\d{1,2}/\\d{2}/\\d{4}",
                                 Pattern::Matching::caseSensitive);
    return pattern;
}

// The first pages, which the judgements read.
std::span<const TextPage> sampleOf(const std::vector<TextPage>& pages) {
    return std::span(pages).first(std::min<std::size_t>(pages.size(), 3));
}

} // namespace

namespace TextReader {

TextPage layerPage(const poppler::page& page, std::int64_t index) {
    const ShownPage shown(page);
    WordBuilder builder(shown);
    const std::vector<poppler::text_box> boxes = page.text_list();
    for (std::size_t boxIndex = 0; boxIndex < boxes.size(); ++boxIndex) {
        const poppler::text_box& box = boxes[boxIndex];
        // poppler keeps a box for each scalar of the word; its text is UTF-16.
        const poppler::ustring text = box.text();
        std::size_t scalarIndex = 0;
        for (std::size_t i = 0; i < text.size(); ++scalarIndex) {
            UChar32 scalar = text[i++];
            if (U16_IS_LEAD(scalar) && i < text.size() && U16_IS_TRAIL(text[i])) {
                scalar = U16_GET_SUPPLEMENTARY(scalar, text[i++]);
            }
            if (scalar == '\n' || scalar == '\r') {
                builder.lineBreak();
            } else if (isSpaceOrTab(scalar)) {
                builder.space();
            } else {
                builder.character(scalar, box.char_bbox(scalarIndex));
            }
        }
        if (box.has_space_after()) {
            builder.space();
        } else if (boxIndex + 1 == boxes.size() || !continuesLine(box, boxes[boxIndex + 1])) {
            builder.lineBreak();
        }
    }
    const std::vector<TextLine> lines = Layout::lines(builder.finish());
    TextPage out;
    out.index = index;
    out.width_pt = shown.width();
    out.height_pt = shown.height();
    out.rotation = shown.rotation();
    out.source = TextPage::Source::layer;
    out.mean_conf = 1.0;
    out.blocks = Layout::blocks(lines, shown.width(), shown.height());
    return out;
}

std::optional<std::string> unusableReason(const std::vector<TextPage>& pages) {
    const std::span<const TextPage> sample = sampleOf(pages);
    if (sample.empty()) {
        return "no pages";
    }

    std::string joined;
    std::size_t visible = 0;
    for (const auto& page : sample) {
        const std::string text = page.text();
        visible += visibleCharacterCount(text);
        joined += text;
    }
    if (static_cast<double>(visible) / static_cast<double>(sample.size()) < 20) {
        return "fewer than 20 characters per page";
    }

    std::size_t nonWhite = 0;
    std::size_t real = 0;
    forEachScalar(joined, [&](UChar32 scalar) {
        if (!u_isUWhiteSpace(scalar)) {
            ++nonWhite;
            real += isRealScalar(scalar) ? 1 : 0;
        }
    });
    const double realRatio =
        static_cast<double>(real) / static_cast<double>(std::max<std::size_t>(nonWhite, 1));
    if (realRatio < 0.85) {
        return percentReason("only %.0f%% real characters", realRatio);
    }

    const auto allTokens = tokens(joined);
    const auto wordLike = std::count_if(allTokens.begin(), allTokens.end(), isWordLike);
    const double wordRatio = static_cast<double>(wordLike) /
                             static_cast<double>(std::max<std::size_t>(allTokens.size(), 1));
    if (wordRatio < 0.4) {
        return percentReason("only %.0f%% word-like tokens", wordRatio);
    }

    std::size_t lineCount = 0;
    std::size_t placed = 0;
    for (const auto& page : sample) {
        for (const auto& block : page.blocks) {
            for (const auto& line : block.lines) {
                ++lineCount;
                placed += line.bbox.w > 0.5 && line.bbox.h > 0.5 ? 1 : 0;
            }
        }
    }
    const double placedRatio =
        static_cast<double>(placed) / static_cast<double>(std::max<std::size_t>(lineCount, 1));
    if (placedRatio < 0.9) {
        return percentReason("only %.0f%% of lines have positions", placedRatio);
    }

    if (pages.size() >= 2) {
        const std::string first = pages.front().text();
        const bool allSame = std::all_of(pages.begin() + 1, pages.end(), [&](const TextPage& page) {
            return page.text() == first;
        });
        if (allSame) {
            return "the same text on every page";
        }
    }
    return std::nullopt;
}

std::optional<std::string> brokenLayerReason(const std::vector<TextPage>& pages) {
    std::vector<std::pair<const TextLine*, const TextPage*>> lines;
    const std::span<const TextPage> sample = sampleOf(pages);
    for (const auto& page : sample) {
        for (const auto& block : page.blocks) {
            for (const auto& line : block.lines) {
                lines.emplace_back(&line, &page);
            }
        }
    }
    if (lines.size() < 5) {
        return std::nullopt;
    }
    for (const auto& [line, page] : lines) {
        const Box& box = line->bbox;
        if (box.x < -2 || box.x + box.w > page->width_pt + 2 || box.y < -2) {
            return "text placed outside the page";
        }
    }
    for (const auto& [line, page] : lines) {
        const std::string_view trimmed =
            withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(line->text));
        if (oneLetterLine().foundIn(trimmed)) {
            return "words split into one-letter lines";
        }
    }
    for (const auto& [line, page] : lines) {
        if (gluedNumbers().foundIn(line->text)) {
            return "numbers glued to dates or words";
        }
    }
    return std::nullopt;
}

bool isUsable(const std::vector<TextPage>& pages) {
    return !unusableReason(pages).has_value();
}

} // namespace TextReader

} // namespace rz
