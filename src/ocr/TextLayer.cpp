#include "ocr/Layout.h"
#include "ocr/Pattern.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "ocr/UnicodeText.h"

#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <poppler-page.h>
#include <span>
#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unordered_set>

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

bool isRightToLeftScalar(UChar32 scalar) {
    const auto direction = u_charDirection(scalar);
    return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

// Gathers characters into words by their boxes. Each word's text is kept in
// visual order, left to right as its glyphs stand on the page, whatever
// order the PDF drew them in: a right-to-left word drawn from its right end
// and one drawn from its left end read alike, and the lines are put into
// logical order afterwards. A glyph that stands for several letters (the
// Arabic lam-alef) holds them in logical order and is kept whole.
class WordBuilder {
public:
    explicit WordBuilder(const ShownPage& page) : page_(page) {}

    void lineBreak() { close(); }
    void space() { close(); }
    // The characters that follow come from another of poppler's boxes.
    void nextBox() { sameBox_ = false; }

    void character(UChar32 scalar, const poppler::rectf& rect) {
        if (!isUsableCharacterBox(rect)) {
            if (box_) {
                // An empty glyph, such as the second half of a ligature that
                // a font sets as two: part of the glyph before it, and held
                // in visual order when it is right-to-left.
                std::string& text = pieces_.back().text;
                if (isRightToLeftScalar(scalar) && pieces_.back().rtl) {
                    std::string character;
                    appendUtf8(character, scalar);
                    text.insert(0, character);
                } else {
                    appendUtf8(text, scalar);
                }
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
        const bool rtl = isRightToLeftScalar(scalar);
        const bool mark = u_charType(scalar) == U_NON_SPACING_MARK;
        // poppler shares the advance of a glyph that stands for several
        // characters equally among them, side by side.
        // A font may also set such a glyph as a letter and a second,
        // empty glyph at the same place.
        const bool sameGlyph =
            lastRect_ && rtl && !pieces_.empty() && pieces_.back().rtl &&
            ((sameBox_ && std::fabs(lastRect_->width() - rect.width()) < 0.01 &&
              std::fabs(lastRect_->x() + lastRect_->width() - rect.x()) < 0.01) ||
             (std::fabs(lastRect_->x() - rect.x()) < 0.01 && rect.width() < 0.01));
        if (box_ && (mark || sameGlyph)) {
            std::string& text = pieces_.back().text;
            if (sameGlyph) {
                // Held in visual order, like every other right-to-left letter.
                std::string character;
                appendUtf8(character, scalar);
                text.insert(0, character);
            } else {
                appendUtf8(text, scalar);
            }
        } else {
            Piece piece{{}, next.midX(), rtl};
            appendUtf8(piece.text, scalar);
            pieces_.push_back(std::move(piece));
        }
        box_ = box_ ? box_->union_(next) : next;
        lastRect_ = rect;
        sameBox_ = true;
        noBox_ = false;
    }

    std::vector<TextWord> finish() {
        close();
        return std::move(words_);
    }

private:
    struct Piece {
        std::string text;
        double middle = 0;
        bool rtl = false;
    };

    // Closing keeps the no-box flag: it belongs to the character stream, not
    // to the word.
    void close() {
        const bool anyRightToLeft =
            std::any_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.rtl; });
        if (anyRightToLeft) {
            std::stable_sort(pieces_.begin(), pieces_.end(),
                             [](const Piece& a, const Piece& b) { return a.middle < b.middle; });
        }
        std::string text;
        for (const Piece& piece : pieces_) {
            text += piece.text;
        }
        if (box_ && !text.empty()) {
            words_.push_back(TextWord{text, 1.0, *box_});
        }
        pieces_.clear();
        box_.reset();
        lastRect_.reset();
    }

    const ShownPage& page_;
    std::vector<TextWord> words_;
    std::vector<Piece> pieces_;
    std::optional<Box> box_;
    std::optional<poppler::rectf> lastRect_;
    bool sameBox_ = false;
    bool noBox_ = false;
};

// The text with each run of right-to-left letters (and the marks on them)
// as one place holder: what the order of a line's parts comes to, whatever
// order the letters of a ligature glyph were given in.
icu::UnicodeString partsOf(const icu::UnicodeString& text) {
    icu::UnicodeString parts;
    bool inRun = false;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 scalar = text.char32At(i);
        const auto direction = u_charDirection(scalar);
        const bool rtl = direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC ||
                         (inRun && direction == U_DIR_NON_SPACING_MARK);
        if (rtl && !inRun) {
            parts.append(static_cast<UChar>(0xFFFC));
        } else if (!rtl) {
            parts.append(scalar);
        }
        inRun = rtl;
    }
    return parts;
}

// A right-to-left paragraph's text put in the other order by one of the
// bidirectional algorithm's modes (the forward one lays a logical text out,
// the inverse ones read a visual text), with the place in the given text of
// each unit; none when the algorithm fails.
struct Reordered {
    std::vector<UChar> text;
    std::vector<int32_t> map;
};
std::optional<Reordered> reordered(const icu::UnicodeString& given, UBiDiReorderingMode mode) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
    ubidi_setReorderingMode(bidi.get(), mode);
    ubidi_setPara(bidi.get(), given.getBuffer(), given.length(), UBIDI_RTL, nullptr, &status);
    Reordered out;
    out.text.resize(static_cast<std::size_t>(given.length()) + 1);
    const int32_t length =
        ubidi_writeReordered(bidi.get(), out.text.data(), static_cast<int32_t>(out.text.size()),
                             UBIDI_DO_MIRRORING, &status);
    if (U_FAILURE(status) || length != given.length()) {
        return std::nullopt;
    }
    out.text.resize(static_cast<std::size_t>(length));
    out.map.resize(static_cast<std::size_t>(length));
    ubidi_getVisualMap(bidi.get(), out.map.data(), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return out;
}

// Whether a logical text, laid out right to left by the bidirectional
// algorithm as a word processor lays it out, stands in the visual order read.
bool laidOutAs(const std::vector<UChar>& logical, const icu::UnicodeString& visual) {
    const std::optional<Reordered> shown = reordered(
        icu::UnicodeString(logical.data(), static_cast<int32_t>(logical.size())),
        UBIDI_REORDER_DEFAULT);
    return shown && partsOf(icu::UnicodeString(shown->text.data(),
                                                static_cast<int32_t>(shown->text.size()))) ==
                        partsOf(visual);
}

// A line whose words hold right-to-left letters, put from visual order (its
// words left to right, each as its glyphs stand) into logical order by the
// inverse of the Unicode bidirectional algorithm, as a reader reads it: each
// word keeps the box of the glyphs it was read from. A line of only
// left-to-right text comes back as it was.
//
// Numbers are first taken as left-to-right words, which keeps a Latin word
// and the figures after it together ("Tel 0522 12 34 56", "INV-00951"). But
// after Arabic letters a word processor sets the groups of a number split
// by spaces or hyphens from right to left ("2506 0035 1574" stands as
// "1574 0035 2506", "+966 11 465 2290" as "2290 465 11 966+"): when that
// first reading would not be laid out as the line stands, the reading that
// takes numbers as the algorithm does is taken where it would be.
TextLine inLogicalOrder(const TextLine& line) {
    const bool rightToLeft =
        std::any_of(line.words.begin(), line.words.end(), [](const TextWord& w) {
            bool found = false;
            forEachScalar(w.text,
                          [&](UChar32 scalar) { found = found || isRightToLeftScalar(scalar); });
            return found;
        });
    if (!rightToLeft) {
        return line;
    }
    // The visual text, and the word each of its UTF-16 units came from.
    icu::UnicodeString visual;
    std::vector<std::size_t> wordOf;
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        if (i > 0) {
            visual.append(static_cast<UChar>(' '));
            wordOf.push_back(i);
        }
        const auto& text = line.words[i].text;
        const icu::UnicodeString part = icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        visual.append(part);
        wordOf.insert(wordOf.end(), static_cast<std::size_t>(part.length()), i);
    }
    std::optional<Reordered> read = reordered(visual, UBIDI_REORDER_INVERSE_NUMBERS_AS_L);
    if (!read) {
        return line;
    }
    if (!laidOutAs(read->text, visual)) {
        std::optional<Reordered> direct = reordered(visual, UBIDI_REORDER_INVERSE_LIKE_DIRECT);
        if (direct && laidOutAs(direct->text, visual)) {
            read = std::move(direct);
        }
    }
    const std::vector<UChar>& logical = read->text;
    const std::vector<int32_t>& map = read->map;
    const auto length = static_cast<int32_t>(logical.size());

    TextLine out;
    out.conf = line.conf;
    out.bbox = line.bbox;
    icu::UnicodeString word;
    std::optional<Box> box;
    double confidence = 0;
    auto flush = [&] {
        if (!word.isEmpty() && box) {
            std::string text;
            word.toUTF8String(text);
            out.words.push_back(TextWord{text, confidence, *box});
        }
        word.remove();
        box.reset();
    };
    for (int32_t i = 0; i < length; ++i) {
        const UChar unit = logical[static_cast<std::size_t>(i)];
        if (unit == ' ') {
            flush();
            continue;
        }
        word.append(unit);
        const TextWord& from = line.words[wordOf[static_cast<std::size_t>(map[i])]];
        box = box ? box->union_(from.bbox) : from.bbox;
        confidence = from.conf;
    }
    flush();
    // A percent sign stands to the left of its number in right-to-left
    // text; the number was written first.
    static const Pattern leadingPercent("^([(]?)%([0-9]+(?:[.,][0-9]+)?)([)]?[:.,]?)$");
    for (TextWord& w : out.words) {
        if (const auto match = leadingPercent.first(w.text)) {
            w.text = std::string(match->groupText(1, w.text)) +
                     std::string(match->groupText(2, w.text)) + "%" +
                     std::string(match->groupText(3, w.text));
        }
        out.text += (out.text.empty() ? "" : " ") + w.text;
    }
    return out;
}

// A word of a page's text layer as poppler's text output gathers it: its
// text in UTF-16, its box and its glyphs' boxes in the shown crop box (y
// down), whether a space follows it, and its font size (0 when the word
// list was not asked for it).
struct LayerWord {
    poppler::ustring text;
    poppler::rectf box;
    std::vector<poppler::rectf> glyphs;
    bool spaceAfter = false;
    double fontSize = 0;
};

// The words of poppler's word list, with their font sizes when `fonts`.
std::vector<LayerWord> wordsOf(const poppler::page& page, bool fonts) {
    std::vector<LayerWord> words;
    for (const poppler::text_box& box :
         page.text_list(fonts ? poppler::page::text_list_include_font : 0)) {
        LayerWord word{box.text(),
                       box.bbox(),
                       {},
                       box.has_space_after(),
                       box.has_font_info() ? box.get_font_size() : 0};
        const std::size_t count = box.text().size();
        word.glyphs.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            word.glyphs.push_back(box.char_bbox(i));
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The words of page `number` (from 1) of a document, as the word list finds
// them (poppler's own word list draws the page's text the same way, but
// into a copy of the document's cross-reference table, whose objects it
// then reads anew for every page: two fifths of the time of a long
// document's layer), with their font sizes.
std::vector<LayerWord> wordsOf(PDFDoc& document, int number) {
    std::vector<LayerWord> words;
    TextOutputDev output(nullptr, false, 0, false, false);
    if (!output.isOk()) {
        return words;
    }
    document.displayPageSlice(&output, number, 72, 72, 0, false, false, false, -1, -1, -1, -1,
                              nullptr, nullptr, nullptr, nullptr, false);
    const std::unique_ptr<TextWordList> list = output.makeWordList();
    if (!list) {
        return words;
    }
    words.reserve(static_cast<std::size_t>(std::max(list->getLength(), 0)));
    for (int i = 0; i < list->getLength(); ++i) {
        const ::TextWord* found = list->get(i);
        const std::unique_ptr<GooString> text(found->getText());
        double xMin = 0;
        double yMin = 0;
        double xMax = 0;
        double yMax = 0;
        found->getBBox(&xMin, &yMin, &xMax, &yMax);
        LayerWord word{poppler::ustring::from_utf8(text->c_str()),
                       poppler::rectf(xMin, yMin, xMax - xMin, yMax - yMin),
                       {},
                       found->hasSpaceAfter(),
                       found->getFontSize()};
        word.glyphs.reserve(static_cast<std::size_t>(std::max(found->getLength(), 0)));
        for (int j = 0; j < found->getLength(); ++j) {
            found->getCharBBox(j, &xMin, &yMin, &xMax, &yMax);
            word.glyphs.emplace_back(xMin, yMin, xMax - xMin, yMax - yMin);
        }
        words.push_back(std::move(word));
    }
    return words;
}

// poppler separates words without a space where a run of text changes font
// mid-line, and at the end of every line. Only the first continues the text:
// the next word sits on the same baseline and does not start further left.
bool continuesLine(const LayerWord& word, const LayerWord& next) {
    const poppler::rectf& a = word.box;
    const poppler::rectf& b = next.box;
    const double middleA = a.y() + a.height() / 2;
    const double middleB = b.y() + b.height() / 2;
    return std::fabs(middleA - middleB) <= 0.25 * std::max(a.height(), b.height()) &&
           b.x() >= a.x() + a.width() - 0.5 * std::max(a.height(), b.height());
}

// poppler may report a space after a glyph that the next one touches on the
// same line (the Arabic lam-alef ligature, whose box falls a little short of
// its advance); a real space leaves a gap.
// `reach` is where the glyph the word belongs to ends, when an empty glyph
// was set at the start of a wider one.
bool touches(const LayerWord& word, const LayerWord& next, double reach) {
    const poppler::rectf& a = word.box;
    const poppler::rectf& b = next.box;
    const double height = std::max(a.height(), b.height());
    const double middleA = a.y() + a.height() / 2;
    const double middleB = b.y() + b.height() / 2;
    const double gap = b.x() - std::max(a.x() + a.width(), reach);
    return std::fabs(middleA - middleB) <= 0.25 * height && gap > -0.05 * height &&
           gap < 0.05 * height;
}

// Some fonts (the Arabic ones above all) declare an ascent and descent far
// beyond their letters, and poppler gives every glyph that whole height: a
// large heading and the smaller line under it would then overlap and be
// read as one line. A glyph box taller than one and a half times the font
// size is cut down to the height of an ordinary line of that size, about
// its middle, which the ascent and descent move alike.
poppler::rectf glyphBox(const poppler::rectf& rect, double fontSize) {
    if (!(fontSize > 0) || !std::isfinite(fontSize) || !(rect.height() > 1.5 * fontSize)) {
        return rect;
    }
    const double height = 1.2 * fontSize;
    return poppler::rectf(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height);
}

// Whether the box holds a letter of a script whose fonts are apt to declare
// ascents and descents far beyond their letters: Arabic, Thai and most
// others. Latin, Greek, Cyrillic and the Chinese, Japanese and Korean scripts
// are set in fonts whose boxes fit their lines.
bool holdsTallScript(const LayerWord& word) {
    const poppler::ustring& text = word.text;
    return std::any_of(text.begin(), text.end(), [](unsigned short unit) -> bool {
        if (unit < 0x0370) {
            return false; // Latin and the symbols common to all scripts
        }
        if (U16_IS_SURROGATE(unit)) {
            return true;
        }
        UErrorCode status = U_ZERO_ERROR;
        switch (uscript_getScript(static_cast<UChar32>(unit), &status)) {
        case USCRIPT_COMMON:
        case USCRIPT_INHERITED:
        case USCRIPT_LATIN:
        case USCRIPT_GREEK:
        case USCRIPT_CYRILLIC:
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_HANGUL:
        case USCRIPT_BOPOMOFO:
            return false;
        default:
            return U_SUCCESS(status);
        }
    });
}

// Whether the page's glyph boxes are, as a rule, tall for their width: the
// middle word stands more than 3.2 times as tall as its characters are wide,
// where an ordinary font's words stand about twice as tall and a narrow one's
// three times.
bool looksTall(const std::vector<LayerWord>& words) {
    std::vector<double> ratios;
    for (const LayerWord& word : words) {
        const std::size_t units = word.text.size();
        const poppler::rectf& rect = word.box;
        if (units >= 3 && rect.width() > 0) {
            ratios.push_back(rect.height() * static_cast<double>(units) / rect.width());
        }
    }
    if (ratios.empty()) {
        return false;
    }
    const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    return *middle > 3.2;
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

// A character as the reader sees it is real when what it is written with is:
// a letter, digit, punctuation mark or symbol, with whatever marks sit on it.
// Thai tone marks, the Devanagari virama and a combining accent are part of
// their letter, not characters of their own; a replacement or private-use
// scalar anywhere in it makes it garbage.
bool isRealCharacter(std::string_view character) {
    bool first = true;
    bool real = false;
    bool garbage = false;
    forEachScalar(character, [&](UChar32 scalar) {
        garbage = garbage || scalar == 0xFFFD || (scalar >= 0xE000 && scalar <= 0xF8FF);
        if (first) {
            real = isRealScalar(scalar);
            first = false;
        }
    });
    return real && !garbage;
}

bool isAlphabeticCharacter(std::string_view character) {
    return u_hasBinaryProperty(firstScalar(character), UCHAR_ALPHABETIC);
}

bool isNumberCharacter(std::string_view character) {
    return u_getIntPropertyValue(firstScalar(character), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isPunctuationCharacter(std::string_view character) {
    return (U_GET_GC_MASK(firstScalar(character)) & U_GC_P_MASK) != 0;
}

// The letter a character is written with, its accents and marks set aside
// ("é" and "e" with a combining accent give "e"), lower-cased.
UChar32 baseLetter(std::string_view character) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    UChar32 scalar = firstScalar(character);
    if (U_SUCCESS(status)) {
        icu::UnicodeString decomposed;
        if (nfd->getDecomposition(scalar, decomposed) && !decomposed.isEmpty()) {
            scalar = decomposed.char32At(0);
        }
    }
    return u_tolower(scalar);
}

// How a script writes its words, which is what a word of it looks like.
enum class Writing {
    // Latin, Greek and Cyrillic write their vowels as letters, so a word of
    // three letters or more holds one: without any it is an acronym or the
    // letters of a wrong encoding. Letters of no script of their own (circled
    // letters and the like) are held to the same.
    alphabet,
    // Arabic, Hebrew and Syriac leave most vowels unwritten: three letters
    // make a word.
    consonants,
    // The other scripts write a syllable or a whole word with each character
    // (Devanagari, Thai, Chinese, Japanese, Korean...): one is a word.
    syllables,
};

// The script of a letter, the scripts written together in Chinese, Japanese
// and Korean text counted as one.
UScriptCode scriptOf(UChar32 letter) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(letter, &status);
    if (U_FAILURE(status)) {
        return USCRIPT_COMMON;
    }
    switch (script) {
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_HANGUL:
    case USCRIPT_BOPOMOFO:
        return USCRIPT_HAN;
    case USCRIPT_INHERITED:
        return USCRIPT_COMMON;
    default:
        return script;
    }
}

Writing writingOf(UScriptCode script) {
    switch (script) {
    case USCRIPT_LATIN:
    case USCRIPT_GREEK:
    case USCRIPT_CYRILLIC:
    case USCRIPT_COMMON:
        return Writing::alphabet;
    case USCRIPT_ARABIC:
    case USCRIPT_HEBREW:
    case USCRIPT_SYRIAC:
        return Writing::consonants;
    default:
        return Writing::syllables;
    }
}

bool isVowelLetter(UChar32 letter) {
    static const std::u32string vowels = U"aeiouyæœøı"   // Latin, accents set aside
                                         U"αεηιουω"      // Greek
                                         U"аеиоуыэюяіє"; // Cyrillic
    return vowels.find(static_cast<char32_t>(letter)) != std::u32string::npos;
}

// A token reads as a word when, past the punctuation around it (quotes,
// brackets, a closing stop or comma), it is letters of one script, perhaps
// with one other character, shaped as that script writes words; or when it
// is not such letters and holds a number (12,50, N°12, 2024-03).
bool isWordLike(std::string_view token) {
    std::vector<std::string_view> core = characters(token);
    const auto firstKept = std::find_if_not(core.begin(), core.end(), isPunctuationCharacter);
    core.erase(core.begin(), firstKept);
    while (!core.empty() && isPunctuationCharacter(core.back())) {
        core.pop_back();
    }
    std::size_t letters = 0;
    bool vowel = false;
    bool number = false;
    // The script of the letters, common until one of a script of its own
    // comes; a second such script mixes them.
    UScriptCode script = USCRIPT_COMMON;
    bool mixed = false;
    for (std::string_view character : core) {
        if (isAlphabeticCharacter(character)) {
            ++letters;
            const UChar32 base = baseLetter(character);
            vowel = vowel || isVowelLetter(base);
            const UScriptCode own = scriptOf(base);
            if (own != USCRIPT_COMMON && own != script) {
                mixed = mixed || script != USCRIPT_COMMON;
                script = own;
            }
        }
        number = number || isNumberCharacter(character);
    }
    const Writing writing = writingOf(script);
    const std::size_t fewest = writing == Writing::syllables ? 1 : 3;
    const bool wordShaped = !mixed && letters >= fewest && letters + 1 >= core.size();
    if (!wordShaped) {
        return number;
    }
    return writing != Writing::alphabet || vowel;
}

// The different tokens of the text, split at white-space characters. A token
// counts once however often it comes: a table of contents' dot leaders, a
// line that repeats one word, the unit or label on every row of a table say
// no more about the layer than one of them does. `split` holds the text's
// characters as `characters(text)` gives them, views into `text`.
std::vector<std::string_view> distinctTokens(std::string_view text,
                                             const std::vector<std::string_view>& split) {
    std::vector<std::string_view> out;
    std::unordered_set<std::string_view> seen;
    std::size_t start = std::string_view::npos;
    const auto close = [&](std::size_t end) {
        if (start != std::string_view::npos) {
            const std::string_view token = text.substr(start, end - start);
            if (seen.insert(token).second) {
                out.push_back(token);
            }
            start = std::string_view::npos;
        }
    };
    for (std::string_view character : split) {
        const auto offset = static_cast<std::size_t>(character.data() - text.data());
        if (isWhiteSpaceCharacter(character)) {
            close(offset);
        } else if (start == std::string_view::npos) {
            start = offset;
        }
    }
    close(text.size());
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

// layerPage() of a page shown as `shown`, whose words `words(fonts)` gives,
// with their font sizes at least when `fonts`.
template <typename Words>
TextPage layerPageOf(const ShownPage& shown, std::int64_t index, TextReader::LayerReading& reading,
                     const Words& words) {
    WordBuilder builder(shown);
    // poppler tells a glyph's font size only along with the page's fonts,
    // which it gathers anew for every page and copies into every word: that
    // took two fifths of the time a layer takes. The size matters only to
    // glyphs whose fonts declare them taller than their letters, so it is
    // asked for once the document shows letters of a script whose fonts do,
    // or a page whose words stand tall.
    std::vector<LayerWord> boxes = words(reading.fontSizes);
    if (!reading.fontSizes &&
        (std::any_of(boxes.begin(), boxes.end(), holdsTallScript) || looksTall(boxes))) {
        reading.fontSizes = true;
        if (!std::all_of(boxes.begin(), boxes.end(),
                         [](const LayerWord& word) { return word.fontSize > 0; })) {
            boxes = words(true);
        }
    }
    double reach = 0;
    for (std::size_t boxIndex = 0; boxIndex < boxes.size(); ++boxIndex) {
        const LayerWord& box = boxes[boxIndex];
        if (boxIndex > 0) {
            // Only a box of the same line reaches over this one: the line
            // above may well start at the same place and run on further.
            const poppler::rectf& previous = boxes[boxIndex - 1].box;
            const poppler::rectf& current = box.box;
            const double end = previous.x() + previous.width();
            const bool level = std::fabs((previous.y() + previous.height() / 2) -
                                         (current.y() + current.height() / 2)) <=
                               0.25 * std::max(previous.height(), current.height());
            reach = level && current.x() >= previous.x() - 0.01 && current.x() < end ? end : 0;
        }
        // poppler keeps a box for each scalar of the word; its text is UTF-16.
        const poppler::ustring& text = box.text;
        // Sizes read beside the words are used only where they would have
        // been asked for.
        const double fontSize = reading.fontSizes ? box.fontSize : 0;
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
                builder.character(scalar,
                                  glyphBox(scalarIndex < box.glyphs.size() ? box.glyphs[scalarIndex]
                                                                           : poppler::rectf(),
                                           fontSize));
            }
        }
        builder.nextBox();
        if (box.spaceAfter &&
            (boxIndex + 1 == boxes.size() || !touches(box, boxes[boxIndex + 1], reach))) {
            builder.space();
        } else if (boxIndex + 1 == boxes.size() || !continuesLine(box, boxes[boxIndex + 1])) {
            builder.lineBreak();
        }
    }
    std::vector<TextLine> lines = Layout::lines(builder.finish());
    for (TextLine& line : lines) {
        line = inLogicalOrder(line);
    }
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

} // namespace

namespace TextReader {

TextPage layerPage(const poppler::page& page, std::int64_t index) {
    LayerReading reading;
    return layerPage(page, index, reading);
}

TextPage layerPage(const poppler::page& page, std::int64_t index, LayerReading& reading) {
    return layerPageOf(ShownPage(page), index, reading,
                       [&](bool fonts) { return wordsOf(page, fonts); });
}

// poppler's document beside the poppler::document of the same bytes, whose
// global settings (text encoding, fonts) it reads by.
struct LayerDocument::Open {
    explicit Open(BaseStream* bytes) : document(bytes) {}
    PDFDoc document;
};

LayerDocument::LayerDocument(std::string_view pdf) {
    if (pdf.size() > static_cast<std::size_t>(std::numeric_limits<Goffset>::max())) {
        return;
    }
    // The document takes the stream, which reads the bytes in place.
    auto open = std::make_unique<Open>(
        new MemStream(pdf.data(), 0, static_cast<Goffset>(pdf.size()), Object(objNull)));
    // One that needs a password does not open, as it does not for poppler.
    if (open->document.isOk()) {
        open_ = std::move(open);
    }
}

LayerDocument::~LayerDocument() = default;

TextPage LayerDocument::page(const poppler::page& page, std::int64_t pageIndex, std::int64_t index,
                             LayerReading& reading) {
    if (!open_ || pageIndex < 0 || pageIndex >= open_->document.getNumPages()) {
        return layerPage(page, index, reading);
    }
    return layerPageOf(ShownPage(page), index, reading, [&](bool) {
        return wordsOf(open_->document, static_cast<int>(pageIndex) + 1);
    });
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

    const std::vector<std::string_view> joinedCharacters = characters(joined);
    std::size_t nonWhite = 0;
    std::size_t real = 0;
    for (std::string_view character : joinedCharacters) {
        if (!isWhiteSpaceCharacter(character)) {
            ++nonWhite;
            real += isRealCharacter(character) ? 1 : 0;
        }
    }
    const double realRatio =
        static_cast<double>(real) / static_cast<double>(std::max<std::size_t>(nonWhite, 1));
    if (realRatio < 0.85) {
        return percentReason("only %.0f%% real characters", realRatio);
    }

    const auto tokens = distinctTokens(joined, joinedCharacters);
    const auto wordLike = std::count_if(tokens.begin(), tokens.end(), isWordLike);
    const double wordRatio = static_cast<double>(wordLike) /
                             static_cast<double>(std::max<std::size_t>(tokens.size(), 1));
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
    // A line that lies wholly beside or below the page was placed there by a
    // broken producer; one that only overhangs an edge (a long line set a few
    // points past the margin) is sound text, and the layer is judged broken
    // for overhangs only when more than a tenth of its lines have one. The top
    // edge is not tested.
    std::size_t overhanging = 0;
    for (const auto& [line, page] : lines) {
        const Box& box = line->bbox;
        const double right = page->width_pt + 2;
        if (box.x + box.w < -2 || box.x > right || box.y + box.h < -2) {
            return "text placed outside the page";
        }
        if (box.x < -2 || box.x + box.w > right || box.y < -2) {
            ++overhanging;
        }
    }
    if (overhanging * 10 > lines.size()) {
        return "text placed outside the page";
    }
    // Words split into lines of one letter each leave many such lines; a page
    // number in roman figures ("i"), a mark set in a symbol font, a unit
    // alone in its column or a footnote's letter leaves one here and there.
    const auto oneLetterLines = std::count_if(lines.begin(), lines.end(), [](const auto& pair) {
        return oneLetterLine().foundIn(
            withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(pair.first->text)));
    });
    if (static_cast<std::size_t>(oneLetterLines) * 5 >= lines.size()) {
        return "words split into one-letter lines";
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
