#pragma once

#include "ocr/Bitmap.h"
#include "ocr/Box.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// One line as a recogniser read it. Rectangles are normalised image
// coordinates: 0 to 1 across the whole image, origin at its lower-left
// corner, y upward.
struct RecognizedLine {
    struct Word {
        std::string text;
        Rect box;

        bool operator==(const Word&) const = default;
    };

    std::string text;
    // 0 to 1.
    double conf = 0;
    Rect box;
    // In the order of the line's text.
    std::vector<Word> words;

    bool operator==(const RecognizedLine&) const = default;
};

// What a look at a page tells before it is read.
struct PageLook {
    // The clockwise turn, 0, 90, 180 or 270 degrees, that stands the page
    // upright: a sheet photographed sideways or upside down. 0 when it stands
    // upright already or the engine cannot tell (too little text).
    std::int64_t turn = 0;
    // The recognition language ("ar-SA") the page's writing calls for when it
    // is in a script other than the Latin one; empty for Latin writing, or
    // when the engine cannot tell or reads no language of that script.
    std::string writing;

    bool operator==(const PageLook&) const = default;
};

// The engine behind text recognition: Tesseract in production, a scripted
// double in tests. One object serves one thread at a time.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The language codes ("fr-FR") this engine reads; empty when it cannot tell.
    virtual std::vector<std::string> supportedLanguages() = 0;

    // The lines found inside `region` of the image (the whole image when
    // absent), in reading order, with the given language codes (as
    // supportedLanguages() names them). Never throws: an engine failure gives
    // no lines.
    virtual std::vector<RecognizedLine> read(const Bitmap& image, const std::optional<Rect>& region,
                                             const std::vector<std::string>& languages) = 0;

    // The lines of `region` read as one block of text, in the order of its
    // rows, without looking for the page's layout in it: a part of the page
    // whose layout the engine found no text in. By default as read() reads it.
    virtual std::vector<RecognizedLine> readBlock(const Bitmap& image, const Rect& region,
                                                  const std::vector<std::string>& languages) {
        return read(image, region, languages);
    }

    // Whether the word is in the dictionary of the first language of the
    // last read; false for an engine without one.
    virtual bool knowsWord(const std::string& word) {
        (void)word;
        return false;
    }

    // How the page in the image stands and what writing it shows. An engine
    // that cannot tell at all reads every page as it comes, in the languages
    // asked for.
    virtual PageLook look(const Bitmap& image) {
        (void)image;
        return {};
    }
};

} // namespace rz
