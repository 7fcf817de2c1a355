#pragma once

#include "ocr/TesseractEngine.h"
#include "ocr/TextRecognizer.h"

#include <memory>
#include <string>
#include <vector>

namespace rz {

// Text recognition by Tesseract with the language data installed on this
// computer. Each object holds one engine, loaded for the languages of its last
// read and reused while they stay the same, and, once it is first asked for a
// page's orientation, the engine that tells it; recognition inside one object
// runs on one thread only, so that pages, not the engine, share the cores.
class TesseractRecognizer final : public TextRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;
    TesseractRecognizer(const TesseractRecognizer&) = delete;
    TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

    std::vector<std::string> supportedLanguages() override;
    std::vector<RecognizedLine> read(const Bitmap& image, const std::optional<Rect>& region,
                                     const std::vector<std::string>& languages) override;
    // With Tesseract's layout analysis for a single uniform block.
    std::vector<RecognizedLine> readBlock(const Bitmap& image, const Rect& region,
                                          const std::vector<std::string>& languages) override;
    // By the dictionary in Tesseract's model of the first language read.
    bool knowsWord(const std::string& word) override;
    // By Tesseract's orientation and script detection. A quick look at a
    // few dozen characters settles an upright page; only a page that looks
    // turned, or leaves doubt, is looked at again on five times as many
    // before it is turned, and only a clear answer turns it. The writing is
    // the script the last look found on the characters it sampled, when it
    // clearly leads every other.
    PageLook look(const Bitmap& image) override;

    // The resolution the next reads assume, in dots per inch; 0 lets the
    // engine estimate it from the text's size.
    void setResolution(int dotsPerInch);

    // "Tesseract" and the library's version, as written into searchable PDFs.
    static std::string engineName();

    // An engine for a while: one the process kept from an earlier page, or a
    // new one, given back when the lease ends. Loading an engine costs a
    // tenth of a page and its orientation data more, so the process keeps
    // the engines it is done with, at most one a core (each holds its
    // languages' models, 20 to 70 MB).
    class Lease {
    public:
        Lease();
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        TesseractRecognizer& operator*() const { return *engine_; }
        TesseractRecognizer* operator->() const { return engine_.get(); }

    private:
        std::unique_ptr<TesseractRecognizer> engine_;
    };

private:
    // Absent when the recognition module cannot be loaded (RecognitionModule):
    // the engine then reads nothing.
    std::unique_ptr<TesseractEngine> engine_;
};

} // namespace rz
