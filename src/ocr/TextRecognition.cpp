#include "ocr/TextRecognition.h"

#include "core/AsciiCase.h"
#include "ocr/DateParser.h"
#include "ocr/Layout.h"
#include "ocr/PdfWorker.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/TextReader.h"
#include "ocr/UnicodeText.h"

// clang-format off
#include <cstdio> // the language detector's header uses FILE without including it
#include <cld2/public/compact_lang_det.h>
// clang-format on

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <utility>

namespace rz {

namespace {

constexpr std::int64_t twoBandHeight = 1100;
// The share of the image's height the upper and lower bands both cover.
constexpr double bandOverlap = 0.1;

struct CountryLanguages {
    std::array<std::string_view, 3> countries;
    std::array<std::string_view, 3> languages;
};

constexpr std::array<CountryLanguages, 7> countryTable{{
    {{"MA"}, {"fr-FR", "ar-SA", "en-US"}},
    {{"FR", "BE", "LU"}, {"fr-FR", "en-US"}},
    {{"DE", "AT"}, {"de-DE", "en-US"}},
    {{"ES"}, {"es-ES", "en-US"}},
    {{"IT"}, {"it-IT", "en-US"}},
    {{"PT"}, {"pt-PT", "en-US"}},
    {{"NL"}, {"nl-NL", "en-US"}},
}};

struct Band {
    double start = 0;
    double end = 1;

    // The band's rows across the whole width, as a region of the image
    // (whose y runs up from its foot).
    Rect region() const { return Rect{0, 1 - end, 1, end - start}; }
};

// Two bands, an upper and a lower, once the image is 1,100 pixels tall. The
// bands are stacked whatever the image's shape: lines run across an upright
// page, so a cut between rows meets only the lines in the overlap, where
// side-by-side bands would halve every line. The height decides, because an
// overlap a tenth of a short image's height is lower than a line, and the
// engine then reads the halves of the lines at the cut as long garbage.
std::vector<Band> bandsFor(const Bitmap& image) {
    const int count = image.height >= twoBandHeight ? 2 : 1;
    std::vector<Band> bands;
    for (int k = 0; k < count; ++k) {
        Band band;
        band.start =
            std::max(0.0, static_cast<double>(k) / count - (k > 0 ? bandOverlap / 2 : 0.0));
        band.end = std::min(1.0, static_cast<double>(k + 1) / count +
                                     (k < count - 1 ? bandOverlap / 2 : 0.0));
        bands.push_back(band);
    }
    return bands;
}

// Whether a character of a reading's text is a letter or a digit: an ASCII
// one, or any byte of a character beyond ASCII.
bool isWordByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

// Whether a band's reading holds no letter or digit.
bool readsNothing(const std::vector<RecognizedLine>& lines) {
    return std::none_of(lines.begin(), lines.end(), [](const RecognizedLine& line) {
        return std::any_of(line.text.begin(), line.text.end(), isWordByte);
    });
}

// Whether a pixel is darker than mid-grey.
bool darkPixel(const Bitmap& image, std::int64_t x, std::int64_t y) {
    const std::uint8_t* pixel =
        image.rgb.data() + static_cast<std::size_t>((y * image.width + x) * image.channels);
    int sum = 0;
    for (std::int64_t c = 0; c < image.channels; ++c) {
        sum += pixel[c];
    }
    return sum < 128 * image.channels;
}

// The pixels of row `y` looked at (every other one) and how many of them
// are darker than mid-grey.
struct RowInk {
    std::int64_t seen = 0;
    std::int64_t dark = 0;
};

RowInk inkOfRow(const Bitmap& image, std::int64_t y) {
    RowInk ink;
    for (std::int64_t x = 0; x < image.width; x += 2) {
        ++ink.seen;
        ink.dark += darkPixel(image, x, y) ? 1 : 0;
    }
    return ink;
}

// Whether a band of the image holds print at all: one in 200 of its pixels
// (every other one of every other row looked at) darker than mid-grey. A
// page whose lower half is blank paper reads nothing there and holds nothing
// to read again.
bool holdsInk(const Bitmap& image, const Band& band) {
    const auto first = static_cast<std::int64_t>(band.start * static_cast<double>(image.height));
    const auto last = std::min(
        image.height, static_cast<std::int64_t>(band.end * static_cast<double>(image.height)));
    RowInk total;
    for (std::int64_t y = std::max<std::int64_t>(first, 0); y < last; y += 2) {
        const RowInk row = inkOfRow(image, y);
        total.seen += row.seen;
        total.dark += row.dark;
    }
    return total.seen > 0 && total.dark * 200 >= total.seen;
}

// The stretches of a band's rows that hold print, each a band of its own
// with a margin of blank rows. A row holds print when one in 200 of its
// pixels looked at is darker than mid-grey; a run of such rows as tall as
// small type is print, where the paper's grain and specks make runs of a row
// or two. Runs a few lines apart or closer make one stretch.
std::vector<Band> printedStretches(const Bitmap& image, const Band& band) {
    const auto rows = static_cast<double>(image.height);
    const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(band.start * rows));
    const auto last = std::min(image.height, static_cast<std::int64_t>(band.end * rows));
    const std::int64_t shortest = std::max<std::int64_t>(4, image.height * 3 / 1000);
    const std::int64_t apart = 8 * shortest;
    const std::int64_t margin = 3 * shortest;
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    std::int64_t start = -1;
    for (std::int64_t y = first; y <= last; ++y) {
        bool inked = false;
        if (y < last) {
            const RowInk row = inkOfRow(image, y);
            inked = row.seen > 0 && row.dark * 200 >= row.seen;
        }
        if (inked) {
            start = start < 0 ? y : start;
            continue;
        }
        if (start >= 0 && y - start >= shortest) {
            if (!runs.empty() && start - runs.back().second < apart) {
                runs.back().second = y;
            } else {
                runs.emplace_back(start, y);
            }
        }
        start = -1;
    }
    std::vector<Band> stretches;
    for (const auto& [from, to] : runs) {
        stretches.push_back(Band{std::max(band.start, static_cast<double>(from - margin) / rows),
                                 std::min(band.end, static_cast<double>(to + margin) / rows)});
    }
    return stretches;
}

// More stretches than this in a band of little ink are no footer or stray
// line but print spread thin (a faint page), which is not read again.
constexpr std::size_t mostSparseStretches = 6;
// The confidence a line read again in a stretch needs to be taken.
constexpr double sureStretchLine = 0.8;

// The middle of some values (the upper middle of an even count); at least
// one value.
double medianOf(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The longest run of rows from `first` to `last` (from the top, in pixels)
// that each hold print: one in 200 of the pixels looked at (every other one)
// darker than mid-grey. A rule or a stray speck is a few rows tall, a line
// of print as tall as its letters.
std::int64_t longestInkedRun(const Bitmap& image, std::int64_t first, std::int64_t last) {
    std::int64_t longest = 0;
    std::int64_t run = 0;
    for (std::int64_t y = std::max<std::int64_t>(first, 0); y < std::min(last, image.height); ++y) {
        const RowInk row = inkOfRow(image, y);
        run = row.seen > 0 && row.dark * 200 >= row.seen ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The stretches above and between the lines read, from the top (0 to 1),
// tall enough for two lines and holding a run of print at least half a line
// tall: the engine's page layout now and then takes a line standing apart (a
// till's date and time spaced across the slip above a rule of dashes) for
// part of a picture and leaves it unread, or the whole head of a sheet
// photographed on a table that shows beside it, its name and address. At
// most eight, the tallest first.
std::vector<Band> unreadStretches(const Bitmap& image,
                                  const std::vector<TextReader::Observation>& read) {
    std::vector<std::pair<double, double>> spans;
    std::vector<double> heights;
    for (const auto& observation : read) {
        if (observation.box.height <= 0) {
            continue;
        }
        spans.emplace_back(1 - (observation.box.y + observation.box.height), 1 - observation.box.y);
        heights.push_back(observation.box.height);
    }
    std::vector<Band> stretches;
    if (spans.size() < 2) {
        return stretches;
    }
    std::sort(spans.begin(), spans.end());
    const double line = medianOf(std::move(heights));
    const auto rows = static_cast<double>(image.height);
    double covered = 0;
    for (const auto& [top, bottom] : spans) {
        if (top - covered >= 2 * line &&
            static_cast<double>(
                longestInkedRun(image, static_cast<std::int64_t>(covered * rows) + 1,
                                static_cast<std::int64_t>(top * rows))) >= 0.5 * line * rows) {
            stretches.push_back(Band{covered, top});
        }
        covered = std::max(covered, bottom);
    }
    std::sort(stretches.begin(), stretches.end(),
              [](const Band& a, const Band& b) { return a.end - a.start > b.end - b.start; });
    if (stretches.size() > 8) {
        stretches.resize(8);
    }
    return stretches;
}

// The parts of the page, beside the lines read, that hold print the page
// layout left unread: the engine now and then takes a column of figures (the
// amounts right of "SUB-TOTAL", "TOTAL", "CASH", or of a table's lower rows)
// for part of a picture beside it, a stamp or a logo, and reads their labels
// alone. The page is looked at in cells half a line tall, within the span
// of the lines read. A cell outside every line that holds print (some, not
// most, of its pixels dark) makes a part with the cells of print around it
// and those a line above or below it, so that a column of amounts is read
// as one block. A part narrower or lower than a line is a rule or a speck.
// At most eight, the largest first, each with a margin of half a line; of
// those, an expanse wider and taller than a fifth of the page is left out:
// what the layout overlooks is a column, narrow however tall, or a band of
// rows, low however wide, while an expanse it leaves is a picture (the ground
// a sheet was photographed on, a shadow or a fold across it), which read as
// one block of text turns every speck into a line, for seconds of reading
// and no word.
constexpr double expanse = 0.2;

std::vector<Rect> unreadParts(const Bitmap& image,
                              const std::vector<TextReader::Observation>& read) {
    std::vector<double> heights;
    double left = 1;
    double right = 0;
    double top = 1;
    double bottom = 0;
    for (const auto& observation : read) {
        if (observation.box.height <= 0 || observation.box.width <= 0) {
            continue;
        }
        heights.push_back(observation.box.height);
        left = std::min(left, observation.box.x);
        right = std::max(right, observation.box.x + observation.box.width);
        top = std::min(top, 1 - (observation.box.y + observation.box.height));
        bottom = std::max(bottom, 1 - observation.box.y);
    }
    std::vector<Rect> parts;
    if (heights.size() < 3) {
        return parts;
    }
    const auto rows = static_cast<double>(image.height);
    const auto columns = static_cast<double>(image.width);
    const auto cell = std::max<std::int64_t>(
        4, static_cast<std::int64_t>(std::lround(medianOf(std::move(heights)) * rows / 2)));
    const auto x0 = static_cast<std::int64_t>(left * columns);
    const auto y0 = static_cast<std::int64_t>(top * rows);
    const auto across = std::max<std::int64_t>(
        0, (static_cast<std::int64_t>(right * columns) - x0 + cell - 1) / cell);
    const auto down = std::max<std::int64_t>(
        0, (static_cast<std::int64_t>(bottom * rows) - y0 + cell - 1) / cell);
    if (across < 2 || down < 2) {
        return parts;
    }
    const auto at = [&](std::int64_t i, std::int64_t j) {
        return static_cast<std::size_t>(j * across + i);
    };
    // 0 blank or read, 1 print left unread (before the ink is counted, any
    // cell no line covers), 2 taken into a part.
    std::vector<std::uint8_t> state(static_cast<std::size_t>(across * down), 1);
    for (const auto& observation : read) {
        const auto& box = observation.box;
        const auto i0 = static_cast<std::int64_t>(std::floor((box.x * columns - x0) / cell));
        const auto i1 =
            static_cast<std::int64_t>(std::ceil(((box.x + box.width) * columns - x0) / cell));
        const auto j0 =
            static_cast<std::int64_t>(std::floor(((1 - box.y - box.height) * rows - y0) / cell));
        const auto j1 = static_cast<std::int64_t>(std::ceil(((1 - box.y) * rows - y0) / cell));
        for (auto j = std::max<std::int64_t>(j0, 0); j < std::min(j1, down); ++j) {
            for (auto i = std::max<std::int64_t>(i0, 0); i < std::min(i1, across); ++i) {
                state[at(i, j)] = 0;
            }
        }
    }
    for (std::int64_t j = 0; j < down; ++j) {
        for (std::int64_t i = 0; i < across; ++i) {
            if (state[at(i, j)] == 0) {
                continue;
            }
            std::int64_t seen = 0;
            std::int64_t dark = 0;
            for (auto y = y0 + j * cell; y < std::min(y0 + (j + 1) * cell, image.height); y += 2) {
                for (auto x = x0 + i * cell; x < std::min(x0 + (i + 1) * cell, image.width);
                     x += 2) {
                    ++seen;
                    dark += darkPixel(image, x, y) ? 1 : 0;
                }
            }
            state[at(i, j)] = seen > 0 && dark * 25 >= seen && dark * 2 <= seen ? 1 : 0;
        }
    }
    struct Part {
        std::int64_t i0, j0, i1, j1, cells;
    };
    std::vector<Part> found;
    std::vector<std::pair<std::int64_t, std::int64_t>> stack;
    for (std::int64_t j = 0; j < down; ++j) {
        for (std::int64_t i = 0; i < across; ++i) {
            if (state[at(i, j)] != 1) {
                continue;
            }
            Part part{i, j, i, j, 0};
            state[at(i, j)] = 2;
            stack.emplace_back(i, j);
            while (!stack.empty()) {
                const auto [ci, cj] = stack.back();
                stack.pop_back();
                ++part.cells;
                part.i0 = std::min(part.i0, ci);
                part.i1 = std::max(part.i1, ci);
                part.j0 = std::min(part.j0, cj);
                part.j1 = std::max(part.j1, cj);
                for (std::int64_t dj = -2; dj <= 2; ++dj) {
                    for (std::int64_t di = -1; di <= 1; ++di) {
                        const auto ni = ci + di;
                        const auto nj = cj + dj;
                        if (ni >= 0 && ni < across && nj >= 0 && nj < down &&
                            state[at(ni, nj)] == 1) {
                            state[at(ni, nj)] = 2;
                            stack.emplace_back(ni, nj);
                        }
                    }
                }
            }
            if (part.j1 - part.j0 >= 1 && part.i1 - part.i0 >= 1) {
                found.push_back(part);
            }
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Part& a, const Part& b) { return a.cells > b.cells; });
    if (found.size() > 8) {
        found.resize(8);
    }
    const double margin = static_cast<double>(cell);
    std::erase_if(found, [&](const Part& part) {
        return static_cast<double>((part.i1 - part.i0 + 1) * cell) > expanse * columns &&
               static_cast<double>((part.j1 - part.j0 + 1) * cell) > expanse * rows;
    });
    for (const auto& part : found) {
        const double px0 = std::max(0.0, static_cast<double>(x0 + part.i0 * cell) - margin);
        const double px1 =
            std::min(columns, static_cast<double>(x0 + (part.i1 + 1) * cell) + margin);
        const double py0 = std::max(0.0, static_cast<double>(y0 + part.j0 * cell) - margin);
        const double py1 = std::min(rows, static_cast<double>(y0 + (part.j1 + 1) * cell) + margin);
        parts.push_back(
            Rect{px0 / columns, 1 - py1 / rows, (px1 - px0) / columns, (py1 - py0) / rows});
    }
    return parts;
}

// Whether a reading holds Latin letters and few Arabic ones among them: read
// with Arabic added, Latin print keeps its Latin letters and gets only a few
// Arabic ones from its smudges and rules. A reading of figures alone tells
// nothing of the writing.
bool readsMostlyLatin(const std::vector<RecognizedLine>& lines) {
    std::size_t arabic = 0;
    std::size_t latin = 0;
    for (const auto& line : lines) {
        forEachScalar(line.text, [&](UChar32 scalar) {
            if (isArabicScalar(scalar)) {
                ++arabic;
            } else if ((scalar >= 'a' && scalar <= 'z') || (scalar >= 'A' && scalar <= 'Z')) {
                ++latin;
            }
        });
    }
    return latin > 0 && 5 * arabic < arabic + latin;
}

// The letters and digits of a reading, each weighed by its line's
// confidence.
double textWeight(const std::vector<RecognizedLine>& lines) {
    double weight = 0;
    for (const auto& line : lines) {
        weight += line.conf * static_cast<double>(
                                  std::count_if(line.text.begin(), line.text.end(), isWordByte));
    }
    return weight;
}

// Whether lines were read surely on the whole: their characters' mean
// confidence 0.7 or more. A band read doubtfully makes its page looked at
// for its turn and its script, and read again.
bool readsSurely(const std::vector<RecognizedLine>& lines) {
    double characters = 0;
    for (const auto& line : lines) {
        characters +=
            static_cast<double>(std::count_if(line.text.begin(), line.text.end(), isWordByte));
    }
    return characters > 0 && textWeight(lines) >= 0.7 * characters;
}

// The text without the invisible marks that steer the direction of writing
// (left-to-right and right-to-left marks, embeddings, overrides, isolates):
// the recogniser puts them around the Latin words and numbers of an Arabic
// line, where they would split a label in two or keep a word from its box,
// and the page's geometry, not the marks, tells where each word stands.
std::string withoutDirectionMarks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        const bool mark = scalar == 0x200E || scalar == 0x200F || scalar == 0x061C ||
                          (scalar >= 0x202A && scalar <= 0x202E) ||
                          (scalar >= 0x2066 && scalar <= 0x2069);
        if (!mark) {
            kept.append(text.substr(static_cast<std::size_t>(start),
                                    static_cast<std::size_t>(offset - start)));
        }
    }
    return kept;
}

// The words of a line: its text split at single spaces, each piece boxed by
// the recogniser's word of the same text (taken in order, each once), or by
// the whole line when the recogniser has none.
std::vector<TextReader::Observation::Word> wordsOf(const std::string& text,
                                                   const RecognizedLine& line) {
    std::vector<TextReader::Observation::Word> words;
    std::vector<bool> used(line.words.size(), false);
    std::size_t position = 0;
    while (position <= text.size()) {
        const auto space = std::min(text.find(' ', position), text.size());
        auto piece = text.substr(position, space - position);
        position = space + 1;
        if (piece.empty()) {
            continue;
        }
        Rect box = line.box;
        for (std::size_t i = 0; i < line.words.size(); ++i) {
            if (!used[i] && withoutDirectionMarks(line.words[i].text) == piece) {
                used[i] = true;
                box = line.words[i].box;
                break;
            }
        }
        words.push_back({std::move(piece), box});
    }
    return words;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether two neighbouring words are one figure the recogniser split after
// its decimal mark ("65." "20") or after a date's separator ("12-" "06-"
// "2018"): till printers set figures in fixed-width cells, where the narrow
// mark leaves most of its cell empty and the gap after it reads as a space.
// A gap narrower than one and a half cells of the digits after it is no
// space: on these receipts such splits left gaps of up to 1.35 cells, while
// the word space of fixed-width print is a whole empty cell beside the
// characters' own margins. Boxes that overlap by more than half a cell
// belong to words out of order, not to one figure.
constexpr double splitGap = 1.5;

bool splitFigure(const TextReader::Observation::Word& left,
                 const TextReader::Observation::Word& right) {
    const auto& a = left.text;
    const auto& b = right.text;
    if (a.size() < 2 || b.empty() || !isDigit(a[a.size() - 2]) || !isDigit(b[0])) {
        return false;
    }
    const char mark = a.back();
    if (mark == '.' || mark == ',') {
        // Only cents: two digits and no third.
        if (b.size() < 2 || !isDigit(b[1]) || (b.size() > 2 && isDigit(b[2]))) {
            return false;
        }
    } else if (mark != '-' && mark != '/') {
        return false;
    }
    const double gap = right.box.x - (left.box.x + left.box.width);
    // The right word's cells: whole digits and marks, where the left word's
    // narrow mark would make its cells seem narrow.
    const double cell = right.box.width / static_cast<double>(scalarCount(b));
    return cell > 0 && gap > -0.5 * cell && gap < splitGap * cell;
}

// The box with `across` more on its left and right and `up` more above and
// below it, within the page.
Rect grown(const Rect& box, double across, double up) {
    const double left = std::max(0.0, box.x - across);
    const double bottom = std::max(0.0, box.y - up);
    const double right = std::min(1.0, box.x + box.width + across);
    const double top = std::min(1.0, box.y + box.height + up);
    return Rect{left, bottom, right - left, top - bottom};
}

// The smallest rectangle covering both.
Rect covering(const Rect& a, const Rect& b) {
    const double left = std::min(a.x, b.x);
    const double bottom = std::min(a.y, b.y);
    return Rect{left, bottom, std::max(a.x + a.width, b.x + b.width) - left,
                std::max(a.y + a.height, b.y + b.height) - bottom};
}

// The words with each neighbouring pair that `split` takes for one word
// made one word again, boxed by both.
template <typename Split>
bool joinSplit(std::vector<TextReader::Observation::Word>& words, const Split& split) {
    bool joined = false;
    for (std::size_t i = 0; i + 1 < words.size();) {
        if (!split(words[i], words[i + 1])) {
            ++i;
            continue;
        }
        auto& left = words[i];
        const auto& right = words[i + 1];
        left.text += right.text;
        left.box = covering(left.box, right.box);
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        joined = true;
    }
    return joined;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool allAsciiLetters(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), isAsciiLetter);
}

// Whether two neighbouring words are one word the recogniser split at a
// narrow gap between two of its letters ("BAKE" "RIES"): a word space is
// half a character wide or more, where a gap between letters is a fraction
// of that, and under half the line's usual word space. The joined letters
// must make a word of the recogniser's dictionary, since tight print can set
// true words as close ("STATIONERY" "SHOP" stays two), and a capital after
// small letters starts a word of its own. The dictionary knows run-together
// phrases ("thankyou"), which tight print sets as close as a split word but
// no closer than its other words.
constexpr double splitWordGap = 0.35;

bool splitWord(const TextReader::Observation::Word& left,
               const TextReader::Observation::Word& right, double wordSpace,
               TextRecognizer& recognizer) {
    if (!allAsciiLetters(left.text) || !allAsciiLetters(right.text)) {
        return false;
    }
    const bool small = std::any_of(left.text.begin(), left.text.end(),
                                   [](char c) { return c >= 'a' && c <= 'z'; });
    if (small && right.text[0] >= 'A' && right.text[0] <= 'Z') {
        return false;
    }
    const double gap = right.box.x - (left.box.x + left.box.width);
    const double character = (left.box.width + right.box.width) /
                             static_cast<double>(left.text.size() + right.text.size());
    return character > 0 && gap > -0.5 * character && gap < splitWordGap * character &&
           gap < 0.5 * wordSpace && recognizer.knowsWord(left.text + right.text);
}

// The line's usual gap between neighbouring words: the median, or the wider
// of two; 0 for a line of two words or fewer, where one gap tells nothing.
double wordSpaceOf(const std::vector<TextReader::Observation::Word>& words) {
    if (words.size() < 3) {
        return 0;
    }
    std::vector<double> gaps;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        gaps.push_back(words[i + 1].box.x - (words[i].box.x + words[i].box.width));
    }
    return medianOf(std::move(gaps));
}

// Characters a recogniser takes for a letter of much the same shape: a Q for
// an O or a G whose stroke runs on, and the digits drawn like O, S, B and I.
struct Confusion {
    char read;
    char upper;
    char lower;
    // Whether the character read is a digit, taken for a letter only inside
    // a word of three letters or more: "5TH", "1st" and "TAB5" are what they
    // say.
    bool digit;
};

constexpr std::array<Confusion, 6> confusions{{
    {'Q', 'O', 'O', false},
    {'Q', 'G', 'G', false},
    {'0', 'O', 'o', true},
    {'5', 'S', 's', true},
    {'8', 'B', 'b', true},
    {'1', 'I', 'l', true},
}};

// A word of three characters or more that is not in the recogniser's
// dictionary, mended when exactly one of its characters read as a look-alike
// of a letter gives a word that is ("QNE" for "ONE", "T0TAL" for "TOTAL").
// A word with two look-alike digits is a code, and a word several mends
// would make a word of is left as read.
bool mendConfusedLetters(std::string& word, TextRecognizer& recognizer) {
    if (word.size() < 3) {
        return false;
    }
    std::size_t letters = 0;
    std::size_t digits = 0;
    bool lookAlike = false;
    for (const char c : word) {
        if (isAsciiLetter(c)) {
            ++letters;
        } else if (isDigit(c)) {
            ++digits;
        } else {
            return false;
        }
        lookAlike = lookAlike || std::any_of(confusions.begin(), confusions.end(),
                                             [c](const Confusion& k) { return k.read == c; });
    }
    // Most words hold no look-alike, and need no look in the dictionary.
    const bool digitInside =
        digits == 1 && letters >= 3 && !isDigit(word.front()) && !isDigit(word.back());
    if (!lookAlike || digits > 1 || (digits == 1 && !digitInside) || recognizer.knowsWord(word)) {
        return false;
    }
    std::optional<std::string> mended;
    for (std::size_t i = 0; i < word.size(); ++i) {
        for (const auto& confusion : confusions) {
            if (word[i] != confusion.read || (digits == 1 && !confusion.digit)) {
                continue;
            }
            // The letter in the case of its neighbours.
            const char next = i + 1 < word.size() ? word[i + 1] : word[i > 0 ? i - 1 : 0];
            const bool upper = !(next >= 'a' && next <= 'z');
            std::string candidate = word;
            candidate[i] = upper ? confusion.upper : confusion.lower;
            if (!recognizer.knowsWord(candidate)) {
                continue;
            }
            if (mended && *mended != candidate) {
                return false;
            }
            mended = std::move(candidate);
        }
    }
    if (!mended) {
        return false;
    }
    word = std::move(*mended);
    return true;
}

// A word of English print read with a capital I for the T it opens with
// ("Ihe", "Ihank"): no English word opens with "Ih", and in bold capitals
// and small print the T's bar often reads as the I's serif. Mended when the
// word with a T is a word of the dictionary; German's "Ihr" and "Ihnen"
// give none, and a page read in another language first is left as read.
bool mendCapitalI(std::string& word, TextRecognizer& recognizer) {
    if (word.size() < 3 || word[0] != 'I' || word[1] != 'h' ||
        !std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        return false;
    }
    std::string candidate = word;
    candidate[0] = 'T';
    if (!recognizer.knowsWord(candidate)) {
        return false;
    }
    word = std::move(candidate);
    return true;
}

bool hasArabic(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar) { found = found || isArabicScalar(scalar); });
    return found;
}

bool hasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isDigit);
}

// The languages asked for that are written in the Latin script: every
// recognition language but Arabic.
std::vector<std::string> latinScriptLanguages(const std::vector<std::string>& languages) {
    std::vector<std::string> latin;
    for (const auto& language : languages) {
        if (asciiLower(language.substr(0, language.find('-'))) != "ar") {
            latin.push_back(language);
        }
    }
    return latin;
}

// The place over which a figure of an Arabic line is read again: the whole
// gap between its neighbours in the line, not its own box alone. Where the
// Arabic model kept one digit of an amount, its box holds that digit only,
// and the digits it dropped lie in the blank it left beside it.
Rect figureRegion(const TextReader::Observation& observation, std::size_t index, double marginX) {
    const Rect& box = observation.words[index].box;
    double left = std::max(0.0, box.x - marginX);
    double right = std::min(1.0, box.x + box.width + marginX);
    std::optional<double> leftNeighbour;
    std::optional<double> rightNeighbour;
    for (std::size_t other = 0; other < observation.words.size(); ++other) {
        const Rect& near = observation.words[other].box;
        if (other == index || near.width <= 0) {
            continue;
        }
        if (near.x + near.width <= box.x) {
            leftNeighbour = std::max(leftNeighbour.value_or(0.0), near.x + near.width);
        } else if (near.x >= box.x + box.width) {
            rightNeighbour = std::min(rightNeighbour.value_or(1.0), near.x);
        }
    }
    left = std::min(left, leftNeighbour.value_or(left));
    right = std::max(right, rightNeighbour.value_or(right));
    return Rect{left, box.y, right - left, box.height};
}

// The reading without the stops, colons and bars at its ends that a reading
// over the gap beside a figure takes from the print around it ("15." in
// "15 % .", "2025/04/01." before the next words): a figure ends in a digit,
// a sign or a letter, never in those.
std::string withoutStrayMarks(std::string text) {
    const std::string_view stray = ".,:;|'\"`";
    const auto first = text.find_first_not_of(stray);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(stray) + 1 - first);
}

// The figures of a line written right to left, read again in the Latin
// script's languages. The Arabic model knows the Latin digits but not the
// per-cent sign nor a Latin letter, and in a line of Arabic words it reads
// the Latin figures among them badly: "15%" as "9615", an IBAN's "SA78" as
// "5878", an amount beside its "ر.س" as its last digit alone. Every word of
// such a line that holds a digit and no Arabic letter is read again, alone,
// in the languages the page was asked in that are written in Latin script,
// and takes that reading when it is a figure too (a digit, no Arabic
// letter): the word the engine reads in each place, of those it offers, the
// one reaching furthest over the word's own box. Nothing changes on a line
// without Arabic letters, or when every language asked is Arabic.
void readFiguresInLatinScript(TextReader::Observation& observation, const Bitmap& image,
                              const std::vector<std::string>& latin, TextRecognizer& recognizer) {
    if (latin.empty() || !hasArabic(observation.text)) {
        return;
    }
    bool changed = false;
    for (std::size_t index = 0; index < observation.words.size(); ++index) {
        auto& word = observation.words[index];
        if (!hasDigit(word.text) || hasArabic(word.text)) {
            continue;
        }
        // A margin of a third of the word's height on every side: the engine
        // finds no text on a picture cut at the ink.
        const double margin = word.box.height / 3;
        const double marginX = margin * static_cast<double>(image.height) /
                               std::max<double>(1.0, static_cast<double>(image.width));
        const auto lines = recognizer.read(
            image, grown(figureRegion(observation, index, marginX), 0, margin), latin);
        const RecognizedLine::Word* best = nullptr;
        double reach = 0;
        for (const auto& line : lines) {
            for (const auto& read : line.words) {
                const double overlap =
                    std::min(read.box.x + read.box.width, word.box.x + word.box.width) -
                    std::max(read.box.x, word.box.x);
                if (overlap > reach) {
                    reach = overlap;
                    best = &read;
                }
            }
        }
        if (best == nullptr) {
            continue;
        }
        const auto text =
            withoutStrayMarks(withoutWhiteSpaceAtEnds(withoutDirectionMarks(best->text)));
        if (text.empty() || text.find(' ') != std::string::npos || !hasDigit(text) ||
            hasArabic(text) || text == word.text) {
            continue;
        }
        word.text = text;
        changed = true;
    }
    if (changed) {
        observation.text.clear();
        for (const auto& word : observation.words) {
            observation.text += (observation.text.empty() ? "" : " ") + word.text;
        }
    }
}

Box toPoints(const Rect& normal, double pageWidth, double pageHeight) {
    return Box{normal.x * pageWidth, normal.y * pageHeight, normal.width * pageWidth,
               normal.height * pageHeight};
}

double area(const Rect& rect) {
    return std::max(rect.width, 0.0) * std::max(rect.height, 0.0);
}

// The overlap of two rectangles; absent when they do not meet.
std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const double left = std::max(a.x, b.x);
    const double bottom = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width);
    const double top = std::min(a.y + a.height, b.y + b.height);
    if (right < left || top < bottom) {
        return std::nullopt;
    }
    return Rect{left, bottom, right - left, top - bottom};
}

// Whether two readings lie in one place: their overlap is more than half
// the smaller box.
bool samePlace(const Rect& a, const Rect& b) {
    const auto overlap = intersection(a, b);
    return overlap && area(*overlap) > 0.5 * std::min(area(a), area(b));
}

// Whether a line read again in a part of the page is print: what the engine
// reads there with little confidence, or without a letter or a digit, is
// the picture's specks.
bool readsPrint(const RecognizedLine& line) {
    return line.conf >= 0.5 && std::any_of(line.text.begin(), line.text.end(), isWordByte);
}

// Whether a line holds a date the date parser reads, in either order.
bool holdsADate(const TextReader::Observation& observation) {
    TextLine line;
    line.text = observation.text;
    for (const auto& word : observation.words) {
        line.words.push_back(TextWord{word.text, observation.conf, Box{}});
    }
    return !DateParser::find({ExLine::make(0, 0, line)}, DateParser::Order::dayFirst).empty();
}

// Whether a line names a date and holds none that reads ("Date: ae",
// "DATE: 2500442017"): the page's threshold, set for all of it at once,
// garbled the small print of its figures.
bool lacksItsDate(const TextReader::Observation& observation) {
    return DateParser::namesADate(observation.text) && !holdsADate(observation);
}

// Whether two lines stand on one row: they share half the height of the
// shorter one.
bool onOneRow(const Rect& a, const Rect& b) {
    const double shared = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return shared >= 0.5 * std::min(a.height, b.height);
}

// A line read apart, joined to the line it stands beside in a row: the
// words of a label and of its amount, read apart because the layout split
// them, make one line as the engine reads them when it reads the row
// whole. Of several lines in its row, the nearest; a line beside none is a
// line of its own. The two are joined in reading order: from the right in a
// row with Arabic letters. `aspect` is the image's height over its width,
// for boxes measured across in widths and up in heights.
void besideItsRow(std::vector<TextReader::Observation>& observations, TextReader::Observation line,
                  double aspect) {
    TextReader::Observation* row = nullptr;
    double nearest = 0;
    // Boxes of one row may touch by a quarter of a line.
    const double touch = 0.25 * line.box.height * aspect;
    for (auto& other : observations) {
        const double low = std::max(other.box.y, line.box.y);
        const double high = std::min(other.box.y + other.box.height, line.box.y + line.box.height);
        if (high - low < 0.5 * std::min(other.box.height, line.box.height)) {
            continue;
        }
        const double gap = std::max(other.box.x - (line.box.x + line.box.width),
                                    line.box.x - (other.box.x + other.box.width));
        if (gap >= -touch && (row == nullptr || gap < nearest)) {
            row = &other;
            nearest = gap;
        }
    }
    if (row == nullptr) {
        observations.push_back(std::move(line));
        return;
    }
    const auto before = characterCount(row->text);
    const auto added = characterCount(line.text);
    row->conf =
        before + added > 0
            ? (row->conf * static_cast<double>(before) + line.conf * static_cast<double>(added)) /
                  static_cast<double>(before + added)
            : row->conf;
    const bool rightToLeft = hasArabic(row->text) || hasArabic(line.text);
    const bool after = (line.box.x >= row->box.x) != rightToLeft;
    auto& first = after ? *row : line;
    auto& second = after ? line : *row;
    std::vector<TextReader::Observation::Word> words = first.words;
    words.insert(words.end(), second.words.begin(), second.words.end());
    row->text = first.text + " " + second.text;
    row->words = std::move(words);
    row->box = covering(row->box, line.box);
}

// The upright position of a point of user space, measured from the shown
// lower-left corner of `box` under a page rotation.
std::pair<double, double> upright(double x, double y, const Rect& box, std::int64_t rotation) {
    const double dx = x - box.x;
    const double dy = y - box.y;
    switch (rotation) {
    case 90:
        return {dy, box.width - dx};
    case 180:
        return {box.width - dx, box.height - dy};
    case 270:
        return {box.height - dy, dx};
    default:
        return {dx, dy};
    }
}

// The resolution of a page image that is `pageWidth` points wide, in dots per
// inch; absent when the width gives no sensible one.
std::optional<int> resolutionOf(const Bitmap& image, double pageWidth) {
    if (!(pageWidth > 0) || !std::isfinite(pageWidth)) {
        return std::nullopt;
    }
    const double dpi = static_cast<double>(image.width) * 72.0 / pageWidth;
    if (!(dpi >= 1 && dpi < 100000)) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(dpi));
}

void moveBox(Box& box, double dx, double dy) {
    box.x += dx;
    box.y += dy;
}

// The recognised characters of a page, each counted by its confidence.
double readWeight(const TextPage& page) {
    return page.mean_conf * static_cast<double>(characterCount(page.text()));
}

// Print made of dots, a dot-matrix till's, or of strokes a worn thermal
// head left broken, reaches the engine as specks: it reads little of it,
// or nothing, and that with a mean confidence below 0.65, where solid print
// read doubtfully mostly stays above. Such a page is read again with its
// print thickened by about 0.4 mm at the 300 dots per inch a page is read
// at, which joins the dots into strokes, and that reading is kept when it
// reads far better: solid print thickened closes its letters' counters and
// reads about as well or worse.
constexpr double poorConfidence = 0.65;
constexpr std::int64_t thickening = 5;
constexpr double thickenedGain = 1.3;

// The width of a page's strokes, in pixels: the middle length of the runs of
// print along its rows (every other row looked at), print being the pixels
// at or below the grey that best parts the picture's greys in two (Otsu's
// threshold), so that faint print counts as print; 0 when the page holds too
// little print to tell. The middle run is interpolated within its length,
// so that print whose runs are all n pixels long measures n.
double printStrokeWidth(const Bitmap& picture) {
    const Bitmap image = reducedGrey(picture, 1);
    const auto greyOf = [&image](std::int64_t x, std::int64_t y) {
        return image.rgb[static_cast<std::size_t>(y * image.width + x)];
    };
    std::array<std::size_t, 256> greys{};
    std::size_t count = 0;
    for (std::int64_t y = 0; y < image.height; y += 2) {
        for (std::int64_t x = 0; x < image.width; ++x) {
            ++greys[greyOf(x, y)];
            ++count;
        }
    }
    double all = 0;
    for (std::size_t level = 0; level < greys.size(); ++level) {
        all += static_cast<double>(level) * static_cast<double>(greys[level]);
    }
    double below = 0;
    double belowSum = 0;
    double best = -1;
    int threshold = 0;
    for (std::size_t level = 0; level < greys.size(); ++level) {
        below += static_cast<double>(greys[level]);
        belowSum += static_cast<double>(level) * static_cast<double>(greys[level]);
        const double above = static_cast<double>(count) - below;
        if (below == 0 || above == 0) {
            continue;
        }
        const double apart = belowSum / below - (all - belowSum) / above;
        if (const double spread = below * above * apart * apart; spread > best) {
            best = spread;
            threshold = static_cast<int>(level);
        }
    }
    // Runs longer than this (rules, a dark surround) count as this long:
    // the middle run is a stroke's, far shorter.
    constexpr std::size_t longest = 64;
    constexpr std::size_t fewest = 100;
    std::array<std::size_t, longest + 1> runs{};
    std::size_t total = 0;
    for (std::int64_t y = 0; y < image.height; y += 2) {
        std::size_t run = 0;
        for (std::int64_t x = 0; x <= image.width; ++x) {
            if (x < image.width && greyOf(x, y) <= threshold) {
                ++run;
            } else if (run > 0) {
                ++runs[std::min(run, longest)];
                ++total;
                run = 0;
            }
        }
    }
    if (total < fewest) {
        return 0;
    }
    const double half = static_cast<double>(total) / 2;
    double seen = 0;
    for (std::size_t length = 1; length <= longest; ++length) {
        const auto these = static_cast<double>(runs[length]);
        if (seen + these >= half) {
            return static_cast<double>(length) - 0.5 + (half - seen) / these;
        }
        seen += these;
    }
    return static_cast<double>(longest);
}

// Print whose strokes are already well wider than the thickening is solid,
// not dots: thickened, its letters' counters close, and it reads worse. It
// is not read thickened. Of real receipts read doubtfully, the widest print
// whose thickened reading was kept measured 5.5 pixels; every one of 7.5 and
// more lost, at the cost of a third of a page read.
constexpr double solidStroke = thickening + 2;

// A recognised page of the given place and size, with nothing read on it yet.
TextPage recognisedPage(std::int64_t pageIndex, double pageWidth, double pageHeight,
                        std::int64_t rotation) {
    TextPage page;
    page.index = pageIndex;
    page.width_pt = pageWidth;
    page.height_pt = pageHeight;
    page.rotation = rotation;
    page.source = TextPage::Source::ocr;
    return page;
}

} // namespace

namespace TextReader {

std::vector<std::string> languagesForCountry(std::string_view countryCode) {
    const auto country = asciiUpper(countryCode);
    // The table pads short rows with empty codes, which no country matches.
    for (const auto& entry :
         country.empty() ? std::span<const CountryLanguages>{} : std::span{countryTable}) {
        if (std::find(entry.countries.begin(), entry.countries.end(), country) !=
            entry.countries.end()) {
            std::vector<std::string> languages;
            for (const auto language : entry.languages) {
                if (!language.empty()) {
                    languages.emplace_back(language);
                }
            }
            return languages;
        }
    }
    return {"en-US", "fr-FR"};
}

const std::vector<std::string>& supportedLanguages() {
    static const std::vector<std::string> supported = [] {
        TesseractRecognizer recognizer;
        return recognizer.supportedLanguages();
    }();
    return supported;
}

std::vector<std::string> recognitionLanguages(const std::vector<std::string>& requested) {
    return recognitionLanguages(requested, supportedLanguages());
}

std::vector<std::string> recognitionLanguages(const std::vector<std::string>& requested,
                                              const std::vector<std::string>& supported) {
    std::vector<std::string> result;
    const auto add = [&](const std::string& code) {
        if (std::find(result.begin(), result.end(), code) == result.end()) {
            result.push_back(code);
        }
    };
    for (const auto& code : requested) {
        if (std::find(supported.begin(), supported.end(), code) != supported.end()) {
            add(code);
            continue;
        }
        const auto base = asciiLower(code.substr(0, code.find('-')));
        const auto match = std::find_if(supported.begin(), supported.end(), [&](const auto& s) {
            const auto lower = asciiLower(s);
            return lower == base || lower.starts_with(base + "-");
        });
        if (match != supported.end()) {
            add(*match);
        }
    }
    if (std::find(supported.begin(), supported.end(), "en-US") != supported.end()) {
        add("en-US");
    }
    return result;
}

TextPage recognize(const Bitmap& image, std::int64_t pageIndex, double pageWidth, double pageHeight,
                   std::int64_t rotation, const std::vector<std::string>& languages) {
    const TesseractRecognizer::Lease engine;
    engine->setResolution(resolutionOf(image, pageWidth).value_or(0));
    TextPage page = recognize(image, pageIndex, pageWidth, pageHeight, rotation, languages, *engine,
                              supportedLanguages());
    if (!readsDoubtfully(page)) {
        return page;
    }
    // The picture is read as it is given; only its writing may call for
    // another language.
    const auto look = engine->look(image);
    if (look.writing.empty()) {
        return page;
    }
    TextPage again = recognize(image, pageIndex, pageWidth, pageHeight, rotation,
                               withWriting(languages, look), *engine, supportedLanguages());
    return readWeight(again) > readWeight(page) ? again : page;
}

TextPage recognize(const Bitmap& image, std::int64_t pageIndex, double pageWidth, double pageHeight,
                   std::int64_t rotation, const std::vector<std::string>& languages,
                   TextRecognizer& recognizer, const std::vector<std::string>& supported,
                   const BandCheck& upperBandWorthIt) {
    const auto recognition = recognitionLanguages(languages, supported);
    // Latin figures in Arabic lines are read again in these alone; none
    // when the page is read in no language of another script.
    auto latin = latinScriptLanguages(recognition);
    if (latin.size() == recognition.size()) {
        latin.clear();
    }
    auto bands = bandsFor(image);
    const bool two = bands.size() == 2;
    const auto regionOf = [&](const Band& band) {
        return two ? std::optional(band.region()) : std::nullopt;
    };
    std::vector<std::vector<RecognizedLine>> read;
    for (const auto& band : bands) {
        read.push_back(recognizer.read(image, regionOf(band), recognition));
        if (two && read.size() == 1 && upperBandWorthIt && !upperBandWorthIt(read.front())) {
            return recognisedPage(pageIndex, pageWidth, pageHeight, rotation);
        }
    }
    // The engine's page layout now and then takes all of a band for a
    // picture and reads not one line of it, where the whole image, or the
    // same rows cut a little higher or lower, reads as text. A page whose
    // one band reads nothing while the other reads text is read again
    // whole, as one band, and that reading is kept when it holds more text,
    // each character weighed by its line's confidence, than the bands; a band
    // of blank paper is read once.
    //
    // A silent band of mostly blank paper (an invoice's lower half, blank
    // but for its footer in small type) is read again over its stretches of
    // print alone: over so much blank the engine's one threshold for the
    // band falls in the paper's grain, and it takes the band for a picture.
    // Only when the other band read surely: a page read doubtfully is read
    // again in its script or its turn, and its first reading is only looked
    // at for that.
    const bool upperSilent = two && readsNothing(read[0]);
    if (two && upperSilent != readsNothing(read[1])) {
        const std::size_t silent = upperSilent ? 0 : 1;
        if (holdsInk(image, bands[silent])) {
            auto whole = recognizer.read(image, std::nullopt, recognition);
            if (textWeight(whole) > textWeight(read[0]) + textWeight(read[1])) {
                read = {std::move(whole)};
                bands = {Band{}};
            }
        } else if (readsSurely(read[1 - silent])) {
            // Only lines read surely are taken: what reads doubtfully there
            // is specks, or a script the page is not yet read in, and it
            // would count in the page's look as words.
            std::vector<Band> stretches = printedStretches(image, bands[silent]);
            if (stretches.size() > mostSparseStretches) {
                stretches.clear();
            }
            std::vector<RecognizedLine> lines;
            for (const auto& stretch : stretches) {
                for (auto& found : recognizer.read(image, stretch.region(), recognition)) {
                    if (found.conf >= sureStretchLine) {
                        lines.push_back(std::move(found));
                    }
                }
            }
            if (textWeight(lines) > textWeight(read[silent])) {
                read[silent] = std::move(lines);
            }
        }
    }

    const bool english = !recognition.empty() && recognition.front().starts_with("en");
    const auto observed = [&recognizer,
                           english](const RecognizedLine& line) -> std::optional<Observation> {
        auto text = withoutWhiteSpaceAtEnds(withoutDirectionMarks(line.text));
        if (text.empty()) {
            return std::nullopt;
        }
        Observation observation;
        observation.words = wordsOf(text, line);
        bool changed = joinSplit(observation.words, splitFigure);
        const double wordSpace = wordSpaceOf(observation.words);
        changed = joinSplit(observation.words,
                            [&](const Observation::Word& left, const Observation::Word& right) {
                                return splitWord(left, right, wordSpace, recognizer);
                            }) ||
                  changed;
        for (auto& word : observation.words) {
            changed = mendConfusedLetters(word.text, recognizer) || changed;
            changed = (english && mendCapitalI(word.text, recognizer)) || changed;
        }
        if (changed) {
            text.clear();
            for (const auto& word : observation.words) {
                text += (text.empty() ? "" : " ") + word.text;
            }
        }
        observation.text = std::move(text);
        observation.conf = line.conf;
        observation.box = line.box;
        return observation;
    };
    std::vector<Observation> observations;
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const auto& band = bands[k];
        // A line reaching this close to an inner edge may go on beyond it.
        const double innerStart = band.start + 0.01;
        const double innerEnd = band.end - 0.01;
        for (const auto& line : read[k]) {
            auto observation = observed(line);
            if (!observation) {
                continue;
            }
            // Distances from the top of the image.
            const double lo = 1 - (line.box.y + line.box.height);
            const double hi = 1 - line.box.y;
            observation->band = static_cast<std::int64_t>(k);
            observation->cut =
                (k > 0 && lo <= innerStart) || (k + 1 < bands.size() && hi >= innerEnd);
            observations.push_back(std::move(*observation));
        }
    }
    // A stretch the page layout left unread between lines is read as a
    // picture of its own, where the engine finds its lines; what it reads
    // there with little confidence is the picture's specks, not print. Its
    // lines lie where no band read one, so none is a band's duplicate.
    const auto stretches = unreadStretches(image, observations);
    // The table a sheet was photographed on, standing beside the print, is
    // what made the layout leave it: read without it.
    const std::optional<Bitmap> cleared =
        stretches.empty() ? std::nullopt : withoutDarkSurround(image);
    for (const auto& stretch : stretches) {
        for (const auto& line :
             recognizer.read(cleared ? *cleared : image, stretch.region(), recognition)) {
            auto observation = observed(line);
            if (observation && readsPrint(line)) {
                observation->band = static_cast<std::int64_t>(bands.size());
                observations.push_back(std::move(*observation));
            }
        }
    }
    // The figures are read again once every band is read, so that the
    // engine changes its languages once a page and not once a band.
    for (auto& observation : observations) {
        readFiguresInLatinScript(observation, image, latin, recognizer);
    }
    if (two) {
        observations = dedupe(observations);
    }
    // Read last, so that a part beside a line joins the line as the bands
    // left it.
    for (const auto& part : unreadParts(image, observations)) {
        for (const auto& line : recognizer.readBlock(image, part, recognition)) {
            auto observation = observed(line);
            if (!observation || !readsPrint(line)) {
                continue;
            }
            const bool known = std::any_of(
                observations.begin(), observations.end(),
                [&](const Observation& other) { return samePlace(other.box, observation->box); });
            if (!known) {
                readFiguresInLatinScript(*observation, image, latin, recognizer);
                besideItsRow(observations, std::move(*observation),
                             static_cast<double>(image.height) /
                                 static_cast<double>(std::max<std::int64_t>(image.width, 1)));
            }
        }
    }

    // A line that names a date and holds none is read again cut out of the
    // page, where its own print sets the threshold: a till's date line
    // garbled among the page ("Date: ae") reads "Date: 25/04/18" alone.
    // That reading replaces the line only when it holds a date.
    for (auto& observation : observations) {
        if (!lacksItsDate(observation)) {
            continue;
        }
        // Half a line above and below it, and a little of the page's width
        // on either side.
        const Rect region = grown(observation.box, 0.02, 0.5 * observation.box.height);
        for (const auto& line : recognizer.readBlock(image, region, recognition)) {
            auto again = observed(line);
            if (again && readsPrint(line) && onOneRow(again->box, observation.box) &&
                holdsADate(*again)) {
                observation.text = std::move(again->text);
                observation.words = std::move(again->words);
                observation.conf = again->conf;
                observation.box = again->box;
                break;
            }
        }
    }

    std::vector<TextLine> lines;
    double weighted = 0;
    std::size_t characters = 0;
    for (const auto& observation : observations) {
        TextLine line;
        line.text = observation.text;
        line.conf = observation.conf;
        line.bbox = toPoints(observation.box, pageWidth, pageHeight);
        for (const auto& word : observation.words) {
            line.words.push_back(
                TextWord{word.text, observation.conf, toPoints(word.box, pageWidth, pageHeight)});
        }
        const auto count = characterCount(line.text);
        weighted += static_cast<double>(count) * line.conf;
        characters += count;
        lines.push_back(std::move(line));
    }

    TextPage page = recognisedPage(pageIndex, pageWidth, pageHeight, rotation);
    page.mean_conf = characters > 0 ? weighted / static_cast<double>(characters) : 0.0;
    page.blocks = Layout::blocks(lines, pageWidth, pageHeight);
    return page;
}

TextPage readPicture(const Bitmap& picture, double pageWidth, double pageHeight,
                     std::int64_t pageIndex, const std::vector<std::string>& languages) {
    return recognize(picture, pageIndex, pageWidth, pageHeight, 0, languages);
}

namespace {

// Whether most characters of a page lie in lines that stand taller than
// wide: the engine reads the lines of a page lying on its side as columns
// of writing, and may read them long and confidently.
bool readInColumns(const TextPage& page) {
    std::size_t characters = 0;
    std::size_t standing = 0;
    for (const auto& block : page.blocks) {
        for (const auto& line : block.lines) {
            const auto count = characterCount(line.text);
            characters += count;
            if (line.bbox.h > line.bbox.w) {
                standing += count;
            }
        }
    }
    return 2 * standing > characters;
}

} // namespace

bool readsDoubtfully(const TextPage& page) {
    std::size_t words = 0;
    for (const auto& block : page.blocks) {
        for (const auto& line : block.lines) {
            words += line.words.size();
        }
    }
    return words < 20 || page.mean_conf < 0.7 || readInColumns(page);
}

namespace {

// The rows a trial reading takes: the middle third of the picture, clear of
// the header and footer a page's worth of lines is judged by otherwise.
constexpr Rect middleRows{0, 1.0 / 3, 1, 1.0 / 3};

// The characters of the lines of a page read whose middle lies in `rows`
// (a share of its height), each counted by its line's confidence. For the
// page turned a quarter by `turn`, `rows` is a share of its width: the rows
// its turned picture shows there.
double rowsWeight(const TextPage& page, const Rect& rows, std::int64_t turn = 0) {
    const bool quarter = turn % 180 != 0;
    if (!((quarter ? page.width_pt : page.height_pt) > 0)) {
        return 0;
    }
    double weight = 0;
    for (const auto& block : page.blocks) {
        for (const auto& line : block.lines) {
            const double middle = quarter
                                      ? (line.bbox.minX() + line.bbox.maxX()) / 2 / page.width_pt
                                      : (line.bbox.minY() + line.bbox.maxY()) / 2 / page.height_pt;
            if (middle >= rows.y && middle <= rows.y + rows.height) {
                weight += line.conf * static_cast<double>(std::count_if(
                                          line.text.begin(), line.text.end(), isWordByte));
            }
        }
    }
    return weight;
}

// The weight of the middle third of a page read (of its width for the page
// turned a quarter): what a trial reading of those rows is set against.
double middleWeight(const TextPage& page, std::int64_t turn = 0) {
    if (!(page.height_pt > 0) || !(page.width_pt > 0)) {
        return 0;
    }
    return rowsWeight(page, middleRows, turn);
}

// Whether a page read is mostly words of the recogniser's dictionary, read
// with some confidence: twenty or more, and three in five of its words of
// three letters or more, their punctuation aside, at a mean confidence of
// 0.4 or more. Print upside down, or of another script, read in Latin
// letters reads as short strings with little confidence, a few of which the
// dictionary happens to hold, so such a page stands upright and is written
// in the languages it was read in, however doubtful its confidence: a
// coarse photo of a till slip.
bool readsDictionaryWords(const TextPage& page, TextRecognizer& recognizer) {
    constexpr std::size_t enough = 20;
    constexpr double someConfidence = 0.4;
    if (page.mean_conf < someConfidence) {
        return false;
    }
    std::size_t words = 0;
    std::size_t known = 0;
    for (const auto& block : page.blocks) {
        for (const auto& line : block.lines) {
            for (const auto& word : line.words) {
                std::string_view text = word.text;
                while (!text.empty() && !isWordByte(text.front())) {
                    text.remove_prefix(1);
                }
                while (!text.empty() && !isWordByte(text.back())) {
                    text.remove_suffix(1);
                }
                if (scalarCount(text) < 3 || !std::all_of(text.begin(), text.end(), [](char c) {
                        return isAsciiLetter(c) || (static_cast<unsigned char>(c) & 0x80) != 0;
                    })) {
                    continue;
                }
                ++words;
                if (recognizer.knowsWord(asciiLower(text))) {
                    ++known;
                }
            }
        }
    }
    return known >= enough && 5 * known >= 3 * words;
}

// The picture turned, or read in the writing the look saw, is read whole
// only when its middle third reads at least as much as the first reading
// read there; the whole is kept only when it reads more.
constexpr double turnTrial = 1.0;

} // namespace

UprightRead readUpright(Bitmap& picture, std::int64_t pageIndex, double pageWidth,
                        double pageHeight, const std::vector<std::string>& languages,
                        TextRecognizer& recognizer, const std::vector<std::string>& supported) {
    UprightRead read{
        recognize(picture, pageIndex, pageWidth, pageHeight, 0, languages, recognizer, supported),
        {}};
    if (!readsDoubtfully(read.page)) {
        return read;
    }
    // The print thickened is read in place of the picture, for its look
    // too, once it reads far better; the picture itself is only turned.
    std::optional<Bitmap> thickened;
    if (read.page.mean_conf < poorConfidence && !readInColumns(read.page) &&
        printStrokeWidth(picture) < solidStroke) {
        Bitmap thick = printThickened(picture, thickening);
        // A whole reading costs as much as the first, and is kept only when
        // it reads 1.3 times as much. Its upper band is read first, and one
        // that reads less than the first reading read in those rows hardly
        // ever makes the whole do so: the lower band is then not read. The
        // band is its own trial: a trial of the middle rows first would read
        // a third of the page twice on every page that goes on.
        const auto upperWorthIt = [&](const std::vector<RecognizedLine>& upper) {
            return textWeight(upper) >= rowsWeight(read.page, bandsFor(thick).front().region());
        };
        TextPage again = recognize(thick, pageIndex, pageWidth, pageHeight, 0, languages,
                                   recognizer, supported, upperWorthIt);
        const double weight = readWeight(again);
        if (weight > 0 && weight >= thickenedGain * readWeight(read.page)) {
            read.page = std::move(again);
            thickened = std::move(thick);
            if (!readsDoubtfully(read.page)) {
                return read;
            }
        }
    }
    if (!readInColumns(read.page) && readsDictionaryWords(read.page, recognizer)) {
        return read;
    }
    const Bitmap& reading = thickened ? *thickened : picture;
    PageLook look = recognizer.look(reading);
    if (look.turn != 90 && look.turn != 180 && look.turn != 270) {
        look.turn = 0;
    }
    // A page whose lines were read standing lies on its side even when the
    // look cannot tell which way (a sparse statement of figures and short
    // names): it is read at both quarter turns, the second after a trial of
    // its middle third, and the turn that reads better is taken.
    const bool sideways = look.turn == 0 && readInColumns(read.page);
    if (look.turn == 0 && look.writing.empty() && !sideways) {
        return read;
    }
    struct Turned {
        Bitmap picture;
        TextPage page;
    };
    const auto turnedPicture = [&](std::int64_t turn) {
        return turn == 0 ? Bitmap{} : turnedClockwise(reading, turn);
    };
    const auto readTurned = [&](std::int64_t turn, Bitmap shown) {
        Turned out{std::move(shown), {}};
        const bool quarter = turn % 180 != 0;
        out.page = recognize(turn == 0 ? reading : out.picture, pageIndex,
                             quarter ? pageHeight : pageWidth, quarter ? pageWidth : pageHeight, 0,
                             withWriting(languages, look), recognizer, supported);
        return out;
    };
    // The middle third of the picture as it is read turned, or in the
    // writing the look saw: the trial a whole reading of it must pass.
    const auto readMiddle = [&](const Bitmap& shown) {
        return recognizer.read(shown, middleRows,
                               recognitionLanguages(withWriting(languages, look), supported));
    };
    // The look can mistake a coarse photo's print for print upside down, or
    // for another script, so the new read must read better; but a page on
    // its side that was read in columns read as long garbage, and its
    // quarter turn is taken.
    const bool columns = sideways || (look.turn % 180 != 0 && readInColumns(read.page));
    Turned again;
    if (sideways) {
        // Of the two quarter turns one stands the page upright and the other
        // upside down, which reads as short strings of little confidence:
        // the second is read whole only when its middle third reads at least
        // as much as the first turn read there.
        look.turn = 90;
        again = readTurned(90, turnedPicture(90));
        Bitmap shown = turnedPicture(270);
        if (textWeight(readMiddle(shown)) >= turnTrial * middleWeight(again.page)) {
            Turned other = readTurned(270, std::move(shown));
            if (readWeight(other.page) > readWeight(again.page)) {
                again = std::move(other);
                look.turn = 270;
            }
        }
    } else {
        Bitmap shown = turnedPicture(look.turn);
        if (!columns) {
            const auto middle = readMiddle(look.turn == 0 ? reading : shown);
            const double sample = textWeight(middle);
            // The look can take coarse Latin print for Arabic script. When
            // the middle of the page read with Arabic added still reads
            // mostly Latin letters, the page holds no Arabic writing worth
            // its cost: reading it whole again costs as much as its first
            // reading did.
            const bool arabic = asciiLower(look.writing.substr(0, look.writing.find('-'))) == "ar";
            if (look.turn == 0 && arabic && readsMostlyLatin(middle)) {
                return read;
            }
            if (sample < turnTrial * middleWeight(read.page, look.turn)) {
                return read;
            }
        }
        again = readTurned(look.turn, std::move(shown));
    }
    if (!columns && readWeight(again.page) <= readWeight(read.page)) {
        return read;
    }
    if (look.turn != 0) {
        picture = thickened ? turnedClockwise(picture, look.turn) : std::move(again.picture);
    }
    return {std::move(again.page), look};
}

PageLook standUpright(Bitmap& picture, TextRecognizer& recognizer) {
    auto look = recognizer.look(picture);
    if (look.turn == 90 || look.turn == 180 || look.turn == 270) {
        picture = turnedClockwise(picture, look.turn);
    } else {
        look.turn = 0;
    }
    return look;
}

std::vector<std::string> withWriting(std::vector<std::string> languages, const PageLook& look) {
    if (!look.writing.empty()) {
        languages.push_back(look.writing);
    }
    return languages;
}

namespace {

// recognizePage() of a rendered page by the given engine: the picture read
// as it comes and, when that read looks wrong, stood upright and read in the
// language its writing calls for besides the ones asked for; a turn that
// stood it upright is added to the page's own.
TextPage readRendered(RenderedPage page, std::int64_t pageIndex,
                      const std::vector<std::string>& languages, TesseractRecognizer& engine) {
    const auto& shown = page.shown;
    const auto& media = page.media;
    const bool shownQuarter = page.rotation % 180 != 0;
    engine.setResolution(
        resolutionOf(page.image, shownQuarter ? shown.height : shown.width).value_or(0));
    UprightRead read = readUpright(page.image, pageIndex, shownQuarter ? shown.height : shown.width,
                                   shownQuarter ? shown.width : shown.height, languages, engine,
                                   supportedLanguages());
    TextPage& result = read.page;
    const PageLook& look = read.look;
    const auto rotation = (page.rotation + look.turn) % 360;
    const bool quarter = rotation % 180 != 0;
    result.rotation = rotation;

    // The image shows the crop box; the text model measures from the media
    // box. Both are turned alike, so the change is a shift.
    const auto [cropX, cropY] = upright(shown.x, shown.y, media, rotation);
    const auto [cropRightX, cropRightY] =
        upright(shown.x + shown.width, shown.y + shown.height, media, rotation);
    const double dx = std::min(cropX, cropRightX);
    const double dy = std::min(cropY, cropRightY);
    if (dx != 0 || dy != 0) {
        for (auto& block : result.blocks) {
            moveBox(block.bbox, dx, dy);
            for (auto& line : block.lines) {
                moveBox(line.bbox, dx, dy);
                for (auto& word : line.words) {
                    moveBox(word.bbox, dx, dy);
                }
            }
        }
    }
    result.width_pt = quarter ? media.height : media.width;
    result.height_pt = quarter ? media.width : media.height;
    return std::move(result);
}

} // namespace

std::optional<TextPage> recognizePage(const poppler::page& page, std::int64_t pageIndex,
                                      const std::vector<std::string>& languages) {
    auto rendered = renderForRecognition(page);
    if (!rendered) {
        return std::nullopt;
    }
    return recognizeRendered(std::move(*rendered), pageIndex, languages);
}

TextPage recognizeRendered(RenderedPage page, std::int64_t pageIndex,
                           const std::vector<std::string>& languages) {
    const TesseractRecognizer::Lease engine;
    return readRendered(std::move(page), pageIndex, languages, *engine);
}

std::vector<TextPage> recognizePages(std::string_view pdf,
                                     const std::vector<std::string>& languages, unsigned workers) {
    std::optional<PdfWorker> first;
    try {
        first = PdfWorker::open(pdf);
    } catch (const TextReaderError&) {
        return {};
    }
    if (first->locked() || first->pageCount() <= 0) {
        return {};
    }
    const auto count = first->pageCount();
    // Pages a worker failed on, or passed its budget on: after two the file
    // is not worth more of the machine's time.
    constexpr int failureLimit = 2;
    std::vector<std::optional<TextPage>> read(static_cast<std::size_t>(count));
    std::atomic<std::int64_t> next{0};
    std::atomic<int> failures{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto work = [&](std::optional<PdfWorker> document) {
        try {
            // One engine a thread, so that its languages load once and not
            // for every page.
            const TesseractRecognizer::Lease engine;
            for (auto i = next++; i < count && failures < failureLimit; i = next++) {
                std::optional<RenderedPage> rendered;
                try {
                    if (!document) {
                        document = PdfWorker::open(pdf);
                    }
                    rendered = document->render(i);
                } catch (const TextReaderError&) {
                    ++failures;
                    document.reset();
                    continue;
                }
                if (!rendered) {
                    continue;
                }
                read[static_cast<std::size_t>(i)] =
                    readRendered(std::move(*rendered), i, languages, *engine);
            }
        } catch (...) {
            const std::lock_guard guard(failureLock);
            failure = std::current_exception();
            next = count;
        }
    };
    supportedLanguages();
    const auto threads = static_cast<unsigned>(std::clamp<std::int64_t>(workers, 1, count));
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        helpers.emplace_back([&] { work(std::nullopt); });
    }
    work(std::move(first));
    for (auto& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    std::vector<TextPage> pages;
    for (auto& page : read) {
        if (page) {
            pages.push_back(std::move(*page));
        }
    }
    return pages;
}

std::vector<Observation> dedupe(const std::vector<Observation>& observations) {
    std::vector<bool> kept(observations.size(), true);
    for (std::size_t a = 0; a < observations.size(); ++a) {
        for (std::size_t b = a + 1; kept[a] && b < observations.size(); ++b) {
            const auto& first = observations[a];
            const auto& second = observations[b];
            if (!kept[b] || first.band == second.band) {
                continue;
            }
            if (!samePlace(first.box, second.box)) {
                continue;
            }
            bool dropFirst;
            if (first.cut != second.cut) {
                dropFirst = first.cut;
            } else if (const auto lengthA = scalarCount(first.text),
                       lengthB = scalarCount(second.text);
                       lengthA != lengthB) {
                dropFirst = lengthA < lengthB;
            } else {
                dropFirst = first.conf < second.conf;
            }
            (dropFirst ? kept[a] : kept[b]) = false;
        }
    }
    std::vector<Observation> result;
    for (std::size_t i = 0; i < observations.size(); ++i) {
        if (kept[i]) {
            result.push_back(observations[i]);
        }
    }
    return result;
}

std::vector<std::string> qualityFlags(const std::vector<TextPage>& pages) {
    std::vector<std::string> flags;
    std::size_t visible = 0;
    for (const auto& page : pages) {
        visible += visibleCharacterCount(page.text());
    }
    if (pages.empty() || visible < 10) {
        flags.emplace_back("NO_TEXT");
    }
    double confidence = 0;
    std::size_t recognised = 0;
    for (const auto& page : pages) {
        if (page.source == TextPage::Source::ocr && !page.blocks.empty()) {
            confidence += page.mean_conf;
            ++recognised;
        }
    }
    if (recognised > 0 && confidence / static_cast<double>(recognised) < 0.7) {
        flags.emplace_back("OCR_LOW_CONFIDENCE");
    }
    return flags;
}

std::optional<std::string> language(std::string_view text) {
    if (characterCount(text) < 20) {
        return std::nullopt;
    }
    // The detector wants interchange-valid UTF-8: malformed bytes become
    // U+FFFD and control characters spaces.
    std::string clean;
    clean.reserve(text.size());
    forEachScalar(text, [&](UChar32 scalar) {
        if ((scalar < 0x20 && scalar != '\n' && scalar != '\t') ||
            (scalar >= 0x7F && scalar < 0xA0) || (scalar >= 0xFDD0 && scalar <= 0xFDEF) ||
            (scalar & 0xFFFE) == 0xFFFE) {
            scalar = ' ';
        }
        char bytes[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, scalar);
        clean.append(bytes, static_cast<std::size_t>(length));
    });
    if (clean.size() > static_cast<std::size_t>(INT32_MAX)) {
        auto end = static_cast<std::size_t>(INT32_MAX);
        while (end > 0 && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) {
            --end;
        }
        clean.resize(end);
    }
    CLD2::Language top[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    int validPrefix = 0;
    const auto detected = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        clean.data(), static_cast<int>(clean.size()), true, nullptr, 0, top, percents, scores,
        nullptr, &textBytes, &reliable, &validPrefix);
    if (detected == CLD2::UNKNOWN_LANGUAGE || detected == CLD2::TG_UNKNOWN_LANGUAGE) {
        return std::nullopt;
    }
    const char* code = CLD2::LanguageCode(detected);
    if (code == nullptr || std::string_view(code).empty() || std::string_view(code) == "un") {
        return std::nullopt;
    }
    return std::string(code);
}

} // namespace TextReader

} // namespace rz
