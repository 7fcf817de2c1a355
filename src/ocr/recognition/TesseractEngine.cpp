// Tesseract's engines, in the recognition module (RecognitionModule).

#include "ocr/RecognitionModule.h"
#include "ocr/recognition/SerialRegions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <leptonica/allheaders.h>
#include <memory>
#include <mutex>
#include <omp.h>
#include <string>
#include <string_view>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <thread>
#include <utility>
#include <vector>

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

// The language that reads each script the orientation detection names, for
// the scripts whose languages the engine knows; Latin writing needs none
// beyond the languages asked for, which are all written in it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> scriptLanguages{{
    {"Arabic", "ar-SA"},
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
// standard error, nor do those of Leptonica, its picture library, which
// writes an error for every box of a page that its own steps clip away
// ("Error in boxClipToRectangle: box outside rectangle"); its OpenMP regions
// run without the runtime's teams.
void prepareEngines() {
    static std::once_flag once;
    std::call_once(once, [] {
        recognition::runRegionsOnTheirThread(
            reinterpret_cast<const void*>(&tesseract::TessBaseAPI::Version));
        tesseract::TessBaseAPI api;
        api.SetVariable("debug_file", "/dev/null");
        setMsgSeverity(L_SEVERITY_NONE);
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

// How much darker the paper may show in one part of a page than in the
// brightest part before the page counts as unevenly lit, and the grid of
// parts it is looked at in.
constexpr double evenLight = 0.8;
constexpr std::size_t lightGrid = 8;

// Whether the paper of a page (grey, or red, green and blue) is lit unevenly:
// a shadow over a corner, a lamp falling off across the sheet, the table
// showing beside a photographed page. The paper's brightness in a part is
// the level nine tenths of its pixels stay under, so print and speckles do
// not count.
bool unevenlyLit(const std::uint8_t* pixels, std::size_t columns, std::size_t rows,
                 std::size_t stride, std::size_t channels) {
    if (columns < lightGrid * 8 || rows < lightGrid * 8) {
        return false;
    }
    double brightest = 0;
    double darkest = 255;
    for (std::size_t gy = 0; gy < lightGrid; ++gy) {
        for (std::size_t gx = 0; gx < lightGrid; ++gx) {
            std::array<std::size_t, 256> histogram{};
            std::size_t count = 0;
            // Every second pixel of every second row is plenty.
            for (std::size_t y = gy * rows / lightGrid; y < (gy + 1) * rows / lightGrid; y += 2) {
                for (std::size_t x = gx * columns / lightGrid; x < (gx + 1) * columns / lightGrid;
                     x += 2) {
                    const std::uint8_t* p = pixels + y * stride + x * channels;
                    const unsigned level =
                        channels == 1 ? p[0] : (p[0] * 3U + p[1] * 6U + p[2]) / 10U;
                    ++histogram[level];
                    ++count;
                }
            }
            std::size_t below = 0;
            unsigned paper = 0;
            while (paper < 255 && (below += histogram[paper]) * 10 < count * 9) {
                ++paper;
            }
            brightest = std::max(brightest, static_cast<double>(paper));
            darkest = std::min(darkest, static_cast<double>(paper));
        }
    }
    return darkest < evenLight * brightest;
}

std::string takeText(char* text) {
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

// The orientation is read from characters sampled over the page: first this
// many (up to five times the figure), then, when that leaves the page
// looking turned or in doubt, five times as many.
constexpr int quickOrientationCharacters = 10;
constexpr int fullOrientationCharacters = 50;
// How far the best orientation must lead the next (the sum over the sampled
// characters of the log of their likelihood ratios): the quick look settles
// an upright page at this margin, and the full look turns a page only at the
// second. On generated invoices, receipts and statements in every
// recognition language, turned every way, no look at either margin was
// wrong; the full look of a short receipt can lead by little more than one.
constexpr float uprightMargin = 1.0F;
constexpr float turnMargin = 1.0F;
// How far the best script must lead the next: 1 when its score is 1.3 times
// the next one's, the ratio at which the engine itself takes a script.
constexpr float scriptMargin = 1.0F;

// One Tesseract engine for the languages of its last read, and the
// orientation engine once it is first asked for a page's orientation.
class Engine final : public TesseractEngine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    std::vector<std::string> supportedLanguages() override;
    std::vector<RecognizedLine> read(const Bitmap& image, const std::optional<Rect>& region,
                                     const std::vector<std::string>& languages) override {
        return readAs(image, region, languages, tesseract::PSM_AUTO);
    }
    std::vector<RecognizedLine> readBlock(const Bitmap& image, const Rect& region,
                                          const std::vector<std::string>& languages) override {
        return readAs(image, region, languages, tesseract::PSM_SINGLE_BLOCK);
    }
    bool knowsWord(const std::string& word) override {
        return loadedOk() && api_->IsValidWord(word.c_str()) != 0;
    }
    PageLook look(const Bitmap& image) override;
    void setResolution(int dotsPerInch) override { resolution_ = dotsPerInch; }

private:
    bool load(const std::string& engineLanguages);
    std::vector<RecognizedLine> readAs(const Bitmap& image, const std::optional<Rect>& region,
                                       const std::vector<std::string>& languages,
                                       tesseract::PageSegMode mode);

    bool loadedOk() const { return !loaded_.empty() && loaded_.front().ok; }

    // The engines of the last language sets read in, the one read in last
    // first. A page read in its languages and again with the writing the
    // look saw goes back and forth between two sets (the Latin figures of
    // its Arabic lines are read in the first alone), and loading a set's
    // models again costs a fifth of a second each time.
    struct Loaded {
        std::string languages;
        std::unique_ptr<tesseract::TessBaseAPI> api;
        bool ok = false;
    };
    static constexpr std::size_t keptLanguageSets = 2;
    std::vector<Loaded> loaded_;
    // The engine of loaded_'s first set.
    tesseract::TessBaseAPI* api_ = nullptr;
    int resolution_ = 0;
    // Absent when its data is not installed.
    std::unique_ptr<tesseract::TessBaseAPI> orientation_;
    bool orientationTried_ = false;
};

} // namespace

Engine::Engine() {
    prepareEngines();
}

bool Engine::load(const std::string& engineLanguages) {
    const auto kept = std::find_if(loaded_.begin(), loaded_.end(), [&](const Loaded& set) {
        return set.languages == engineLanguages;
    });
    if (kept != loaded_.end()) {
        std::rotate(loaded_.begin(), kept, kept + 1);
        api_ = loaded_.front().api.get();
        return loaded_.front().ok;
    }
    Loaded set{engineLanguages, nullptr, false};
    if (loaded_.size() >= keptLanguageSets) {
        set.api = std::move(loaded_.back().api);
        loaded_.pop_back();
    } else {
        set.api = std::make_unique<tesseract::TessBaseAPI>();
    }
    // Tesseract reads every line whose mean confidence falls below its
    // invert threshold (0.7) a second time, inverted, for light print on a
    // dark ground. The coarse dark print of a photographed receipt falls
    // below 0.7 often, and a quarter of its lines were read twice, never
    // for a better reading; light print on a dark bar, read as it comes,
    // stayed below 0.3 in our measurements. At 0.4 the bars are still read
    // inverted and most receipt lines once. The threshold goes in at
    // initialisation, where every language of the engine takes it, not
    // only the first.
    const std::vector<std::string> names{"invert_threshold"};
    const std::vector<std::string> values{"0.4"};
    set.ok = set.api->Init(nullptr, engineLanguages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0,
                           &names, &values, false) == 0;
    loaded_.insert(loaded_.begin(), std::move(set));
    api_ = loaded_.front().api.get();
    return loaded_.front().ok;
}

std::vector<std::string> Engine::supportedLanguages() {
    // The list of installed data is only available from a running engine.
    // One started in no language finds the data folder as any other does,
    // in a hundredth of the time one loading a language's models takes,
    // and loading one here would be loading it again for the first read,
    // which wants its own set of languages: a tenth of what reading a
    // photographed receipt costs.
    std::vector<std::string> installed;
    if (loadedOk()) {
        api_->GetAvailableLanguagesAsVector(&installed);
    } else {
        tesseract::TessBaseAPI probe;
        if (probe.Init(nullptr, "", tesseract::OEM_LSTM_ONLY) != 0) {
            return {};
        }
        probe.GetAvailableLanguagesAsVector(&installed);
    }
    std::vector<std::string> supported;
    for (const auto& [engine, code] : engineCodes) {
        if (std::find(installed.begin(), installed.end(), engine) != installed.end()) {
            supported.emplace_back(code);
        }
    }
    return supported;
}

std::vector<RecognizedLine> Engine::readAs(const Bitmap& image, const std::optional<Rect>& region,
                                           const std::vector<std::string>& languages,
                                           tesseract::PageSegMode mode) {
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
    // One threshold for the whole page (Otsu's, the engine's default) suits
    // a page lit evenly. Under uneven light it turns the shadowed part black,
    // or the print in the bright part white, and whole blocks go unread;
    // Sauvola's threshold follows the light of each neighbourhood.
    const bool uneven =
        !bilevel &&
        (grey
             ? unevenlyLit(grey, columns, rows, greyStride, 1)
             : unevenlyLit(image.rgb.data() +
                               static_cast<std::size_t>(top) * static_cast<std::size_t>(width) * 3 +
                               static_cast<std::size_t>(left) * 3,
                           columns, rows, static_cast<std::size_t>(width) * 3, 3));
    api_->SetVariable("thresholding_method", uneven ? "2" : "0");
    // Each read sets its own layout analysis: the whole page's, or one
    // block's for a part the page's found no text in.
    api_->SetPageSegMode(mode);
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

PageLook Engine::look(const Bitmap& image) {
    if (!image.wellFormed() || image.width > 32767 || image.height > 32767) {
        return {};
    }
    oneThreadPerPage();
    if (!orientationTried_) {
        orientationTried_ = true;
        auto engine = std::make_unique<tesseract::TessBaseAPI>();
        if (engine->Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0) {
            engine->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            // The detection reads the page's zones from a file named after
            // its input ("<name>.uzn") when there is one: here there is none
            // to find.
            engine->SetInputName("/dev/null/page");
            orientation_ = std::move(engine);
        }
    }
    if (!orientation_) {
        return {};
    }
    // A page finer than 300 dots per inch is looked at reduced to about 150:
    // its characters stay tall enough to read the orientation from, among a
    // quarter of the pixels or fewer.
    const int factor = std::max(resolution_ / 150, 1);
    const Bitmap grey = reducedGrey(image, factor);
    if (!grey.wellFormed()) {
        return {};
    }
    orientation_->SetImage(grey.rgb.data(), static_cast<int>(grey.width),
                           static_cast<int>(grey.height), 1, static_cast<int>(grey.width));
    if (resolution_ > 0) {
        orientation_->SetSourceResolution(resolution_ / factor);
    }
    struct Seen {
        // The turn the page was given, clockwise, in degrees.
        int degrees = 0;
        float orientationLead = 0;
        std::string_view script;
        float scriptLead = 0;
    };
    const auto sample = [&](int characters) -> std::optional<Seen> {
        orientation_->SetVariable("min_characters_to_try", std::to_string(characters).c_str());
        Seen seen;
        const char* script = nullptr;
        if (!orientation_->DetectOrientationScript(&seen.degrees, &seen.orientationLead, &script,
                                                   &seen.scriptLead)) {
            return std::nullopt;
        }
        seen.script = script ? script : "";
        return seen;
    };
    PageLook look;
    auto seen = sample(quickOrientationCharacters);
    if (seen && !(seen->degrees == 0 && seen->orientationLead >= uprightMargin)) {
        // A page with fewer characters than the fuller sample asks for (a
        // short till slip, a page of large print) gives none; the quick
        // sample has then seen every character the page has, and its
        // finding stands.
        if (auto full = sample(fullOrientationCharacters)) {
            seen = full;
        }
        // Standing the page upright turns it back.
        if ((seen->degrees == 90 || seen->degrees == 180 || seen->degrees == 270) &&
            seen->orientationLead >= turnMargin) {
            look.turn = 360 - seen->degrees;
        }
    }
    if (seen && seen->scriptLead >= scriptMargin) {
        for (const auto& [script, language] : scriptLanguages) {
            if (script == seen->script) {
                look.writing = language;
            }
        }
    }
    orientation_->Clear();
    return look;
}

} // namespace rz

extern "C" {

rz::TesseractEngine* rz_recognition_engine_new() {
    return new rz::Engine();
}

const char* rz_recognition_tesseract_version() {
    return tesseract::TessBaseAPI::Version();
}
}
