#include "ocr/TesseractRecognizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <omp.h>
#include <string_view>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <utility>

namespace rz {

namespace {

// Tesseract's data files are named by ISO 639-2 codes; the readers speak in
// the language and region codes of the country table.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> engineCodes{{
    {"eng", "en-US"},
    {"fra", "fr-FR"},
    {"ara", "ar-SA"},
    {"deu", "de-DE"},
    {"spa", "es-ES"},
    {"ita", "it-IT"},
    {"por", "pt-PT"},
    {"nld", "nl-NL"},
}};

std::string engineCode(std::string_view language) {
    for (const auto& [engine, code] : engineCodes) {
        if (code == language) {
            return std::string(engine);
        }
    }
    return {};
}

// Tesseract's diagnostics, a process-wide setting, go nowhere instead of onto
// standard error.
void prepareEngines() {
    static std::once_flag once;
    std::call_once(once, [] {
        tesseract::TessBaseAPI api;
        api.SetVariable("debug_file", "/dev/null");
    });
}

// Tesseract's network layers open OpenMP teams of their own; pages already
// run in parallel, so those teams only fight for the same cores (a page took
// five times as long in our measurements). With no active levels every
// OpenMP region runs on the thread that enters it. The setting belongs to the
// calling thread, so every thread that recognises makes it.
void oneThreadPerPage() {
    omp_set_max_active_levels(0);
}

struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Rect normalised(const PixelBox& box, double width, double height) {
    return Rect{box.left / width, 1.0 - box.bottom / height, (box.right - box.left) / width,
                (box.bottom - box.top) / height};
}

std::string takeText(char* text) {
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

} // namespace

TesseractRecognizer::TesseractRecognizer() : api_(std::make_unique<tesseract::TessBaseAPI>()) {
    prepareEngines();
}

TesseractRecognizer::~TesseractRecognizer() = default;

std::string TesseractRecognizer::engineName() {
    return std::string("Tesseract ") + tesseract::TessBaseAPI::Version();
}

bool TesseractRecognizer::load(const std::string& engineLanguages) {
    if (engineLanguages == loaded_ && !loaded_.empty()) {
        return loadedOk_;
    }
    loaded_ = engineLanguages;
    loadedOk_ = api_->Init(nullptr, engineLanguages.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
    if (loadedOk_) {
        api_->SetPageSegMode(tesseract::PSM_AUTO);
    }
    return loadedOk_;
}

std::vector<std::string> TesseractRecognizer::supportedLanguages() {
    // The list of installed data is only available from a running engine.
    bool running = loadedOk_;
    for (std::size_t i = 0; !running && i < engineCodes.size(); ++i) {
        running = load(std::string(engineCodes[i].first));
    }
    if (!running) {
        return {};
    }
    std::vector<std::string> installed;
    api_->GetAvailableLanguagesAsVector(&installed);
    std::vector<std::string> supported;
    for (const auto& [engine, code] : engineCodes) {
        if (std::find(installed.begin(), installed.end(), engine) != installed.end()) {
            supported.emplace_back(code);
        }
    }
    return supported;
}

std::vector<RecognizedLine> TesseractRecognizer::read(const Bitmap& image,
                                                      const std::optional<Rect>& region,
                                                      const std::vector<std::string>& languages) {
    if (!image.wellFormed() || image.width > 32767 || image.height > 32767) {
        return {};
    }
    std::string engineLanguages;
    for (const auto& language : languages) {
        const auto code = engineCode(language);
        if (!code.empty()) {
            engineLanguages += (engineLanguages.empty() ? "" : "+") + code;
        }
    }
    oneThreadPerPage();
    if (!load(engineLanguages.empty() ? "eng" : engineLanguages)) {
        return {};
    }

    const auto width = static_cast<int>(image.width);
    const auto height = static_cast<int>(image.height);
    int left = 0;
    int top = 0;
    int right = width;
    int bottom = height;
    if (region) {
        left = std::clamp(static_cast<int>(std::floor(region->x * width)), 0, width);
        right =
            std::clamp(static_cast<int>(std::ceil((region->x + region->width) * width)), 0, width);
        top = std::clamp(static_cast<int>(std::floor((1.0 - region->y - region->height) * height)),
                         0, height);
        bottom = std::clamp(static_cast<int>(std::ceil((1.0 - region->y) * height)), 0, height);
        if (right <= left || bottom <= top) {
            return {};
        }
    }
    // The region is handed over as an image of its own (rows of the whole
    // image): Tesseract's own rectangle misplaces the lines it cuts out for
    // recognition when the rectangle does not reach the image's bottom edge,
    // and reads garbage there. A region without colour goes as grey, which
    // the engine reads in little more than half the time of the same pixels
    // as red, green and blue, and one of black and white only as one bit a
    // pixel, which it need not threshold.
    const auto columns = static_cast<std::size_t>(right - left);
    const auto rows = static_cast<std::size_t>(bottom - top);
    std::optional<std::vector<std::uint8_t>> colourless;
    const std::uint8_t* grey = nullptr;
    std::size_t greyStride = 0;
    if (image.channels == 1) {
        grey = image.rgb.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(left);
        greyStride = static_cast<std::size_t>(width);
    } else if ((colourless = greyPixels(image, PixelRect{left, top, right, bottom}))) {
        grey = colourless->data();
        greyStride = columns;
    }
    const auto bilevel = grey ? bilevelRows(grey, columns, rows, greyStride) : std::nullopt;
    if (bilevel) {
        api_->SetImage(bilevel->data(), right - left, bottom - top, 0,
                       static_cast<int>((columns + 7) / 8));
    } else if (grey) {
        api_->SetImage(grey, right - left, bottom - top, 1, static_cast<int>(greyStride));
    } else {
        const auto stride = static_cast<std::size_t>(width) * 3;
        api_->SetImage(image.rgb.data() + static_cast<std::size_t>(top) * stride +
                           static_cast<std::size_t>(left) * 3,
                       right - left, bottom - top, 3, static_cast<int>(stride));
    }
    if (resolution_ > 0) {
        api_->SetSourceResolution(resolution_);
    }
    if (api_->Recognize(nullptr) != 0) {
        api_->Clear();
        return {};
    }

    std::vector<RecognizedLine> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (it) {
        const auto w = static_cast<double>(width);
        const auto h = static_cast<double>(height);
        do {
            if (it->Empty(tesseract::RIL_WORD)) {
                continue;
            }
            PixelBox box;
            const auto place = [&](PixelBox& found) {
                found.left += left;
                found.right += left;
                found.top += top;
                found.bottom += top;
                return normalised(found, w, h);
            };
            if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                RecognizedLine line;
                line.text = takeText(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                line.conf = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0, 0.0, 1.0);
                if (it->BoundingBox(tesseract::RIL_TEXTLINE, &box.left, &box.top, &box.right,
                                    &box.bottom)) {
                    line.box = place(box);
                }
                lines.push_back(std::move(line));
            }
            RecognizedLine::Word word;
            word.text = takeText(it->GetUTF8Text(tesseract::RIL_WORD));
            if (it->BoundingBox(tesseract::RIL_WORD, &box.left, &box.top, &box.right,
                                &box.bottom)) {
                word.box = place(box);
            } else {
                word.box = lines.back().box;
            }
            lines.back().words.push_back(std::move(word));
        } while (it->Next(tesseract::RIL_WORD));
    }
    api_->Clear();
    return lines;
}

} // namespace rz
