#pragma once

#include "ocr/TextRecognizer.h"

namespace rz {

// A Tesseract engine as the recognition module makes it (RecognitionModule;
// TesseractRecognizer hands its engines out).
class TesseractEngine : public TextRecognizer {
public:
    // The resolution the next reads assume, in dots per inch; 0 lets the
    // engine estimate it from the text's size.
    virtual void setResolution(int dotsPerInch) = 0;
};

} // namespace rz
