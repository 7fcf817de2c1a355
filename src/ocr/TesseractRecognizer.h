#pragma once

#include "ocr/TextRecognizer.h"

#include <memory>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace rz {

// Text recognition by Tesseract with the language data installed on this
// computer. Each object holds one engine, loaded for the languages of its last
// read and reused while they stay the same; recognition inside one object runs
// on one thread only, so that pages, not the engine, share the cores.
class TesseractRecognizer final : public TextRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;
    TesseractRecognizer(const TesseractRecognizer&) = delete;
    TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

    std::vector<std::string> supportedLanguages() override;
    std::vector<RecognizedLine> read(const Bitmap& image, const std::optional<Rect>& region,
                                     const std::vector<std::string>& languages) override;

    // The resolution the next reads assume, in dots per inch (the engine
    // estimates it from the text's size when none is set).
    void setResolution(int dotsPerInch) { resolution_ = dotsPerInch; }

    // "Tesseract" and the library's version, as written into searchable PDFs.
    static std::string engineName();

private:
    bool load(const std::string& engineLanguages);

    std::unique_ptr<tesseract::TessBaseAPI> api_;
    std::string loaded_;
    bool loadedOk_ = false;
    int resolution_ = 0;
};

} // namespace rz
