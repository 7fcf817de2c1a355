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

    // The clockwise turn, 0, 90, 180 or 270 degrees, that stands the page in
    // the image upright: a sheet photographed sideways or upside down. 0 when
    // it stands upright already or the engine cannot tell (too little text);
    // an engine that cannot tell at all reads every page as it comes.
    virtual std::int64_t uprightTurn(const Bitmap& image) {
        (void)image;
        return 0;
    }
};

} // namespace rz
