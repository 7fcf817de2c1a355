#include "ScreenTexts.h"

#include "core/NumberText.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <leptonica/allheaders.h>
#include <map>
#include <memory>
#include <mutex>
#include <omp.h>
#include <stdexcept>
#include <string>
#include <tesseract/baseapi.h>
#include <thread>
#include <utility>

namespace rz::screen_texts {

namespace {

// A screen draws text, and anti-aliased text alone brings dozens of shades; a
// picture with fewer colours than this is blank or a flat fill.
constexpr int fewestColours = 8;

// One way of showing a picture to Tesseract. UI text is 11 to 14 pixels high
// and Tesseract reads it far better enlarged. Its page layout analysis reads
// a screen unevenly: a title bar strip, a white label on a coloured button or
// a small dark toast is read by one way and missed by another, so a picture
// is read in these ways in turn until every word of its row is found. Each
// way gives the same text for the same picture on every run.
struct Way {
    // As the row's first way names it.
    const char* name;
    int scale;
    // Tesseract's page segmentation: 3 finds blocks and columns, 11 finds
    // as much loose text as it can.
    const char* segmentation;
    // 0 is Otsu's global threshold, 2 Sauvola's local one.
    const char* thresholding;
    // Light text on dark buttons reads as dark text on light.
    bool inverted;
};

// In the order of Reading.
constexpr Way ways[] = {
    {"blocks", 2, "3", "0", false},
    {"loose", 2, "11", "2", false},
    {"inverted", 2, "11", "0", true},
    {"enlarged", 3, "3", "0", false},
};

bool isArabicMark(const QChar c) {
    const char16_t u = c.unicode();
    // Vowel marks, shadda and sukun, the superscript alef, and the tatweel,
    // which Tesseract keeps or drops at random.
    return (u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640;
}

// Lower case, one space between words, typographic quotes made plain, and
// without the invisible direction marks Tesseract puts around digits in
// right-to-left lines or the Arabic vowel marks it reads unevenly.
QString comparable(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text.normalized(QString::NormalizationForm_KC)) {
        if (c.category() == QChar::Other_Format || isArabicMark(c)) {
            continue;
        }
        if (c == QChar(0x2018) || c == QChar(0x2019)) {
            c = QLatin1Char('\'');
        } else if (c == QChar(0x201C) || c == QChar(0x201D)) {
            c = QLatin1Char('"');
        }
        kept.append(c);
    }
    return kept.toCaseFolded().simplified();
}

// Whether `word` stands in `text` as a whole: not a piece of a longer word.
bool containsWord(const QString& text, const QString& word) {
    const auto isWordCharacter = [](const QChar c) { return c.isLetterOrNumber() || c.isMark(); };
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !isWordCharacter(text[at - 1])) &&
            (end == text.size() || !isWordCharacter(text[end]))) {
            return true;
        }
    }
    return false;
}

int distinctColours(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < rgb.height() && seen.size() < fewestColours; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            seen.insert(line[x]);
        }
    }
    return static_cast<int>(seen.size());
}

// Tesseract with a language's model loaded, one for each language a thread
// reads in: loading a model costs more than reading a small picture.
tesseract::TessBaseAPI& reader(const QString& language) {
    thread_local std::map<QString, std::unique_ptr<tesseract::TessBaseAPI>> readers;
    std::unique_ptr<tesseract::TessBaseAPI>& api = readers[language];
    if (!api) {
        // Tesseract's network layers open OpenMP teams that spin while they
        // wait; on a machine busy with other tests a picture then takes
        // minutes instead of a second. The setting belongs to the thread.
        omp_set_max_active_levels(0);
        auto made = std::make_unique<tesseract::TessBaseAPI>();
        // Its diagnostics (a picture without a resolution) are no finding.
        made->SetVariable("debug_file", "/dev/null");
        if (made->Init(nullptr, language.toUtf8().constData(), tesseract::OEM_DEFAULT) != 0) {
            throw std::runtime_error("tesseract has no model for " + language.toStdString());
        }
        api = std::move(made);
    }
    return *api;
}

// The picture as Tesseract's image library reads a PNG file of it: 32 bits a
// pixel holding red, green and blue from the top byte down, and the
// resolution the picture states (96 dpi for a window's), which Tesseract's
// noise and size limits depend on.
std::unique_ptr<Pix, void (*)(Pix*)> leptonicaPicture(const QImage& rgb) {
    std::unique_ptr<Pix, void (*)(Pix*)> pix(pixCreate(rgb.width(), rgb.height(), 32),
                                             [](Pix* made) { pixDestroy(&made); });
    if (!pix) {
        throw std::runtime_error("the picture could not be made ready for tesseract");
    }
    pixSetSpp(pix.get(), 3);
    pixSetResolution(pix.get(), static_cast<l_int32>(std::lround(rgb.dotsPerMeterX() * 0.0254)),
                     static_cast<l_int32>(std::lround(rgb.dotsPerMeterY() * 0.0254)));
    l_uint32* const data = pixGetData(pix.get());
    const l_int32 wordsPerLine = pixGetWpl(pix.get());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        l_uint32* out = data + static_cast<qsizetype>(y) * wordsPerLine;
        for (int x = 0; x < rgb.width(); ++x) {
            out[x] = (l_uint32(qRed(line[x])) << 24) | (l_uint32(qGreen(line[x])) << 16) |
                     (l_uint32(qBlue(line[x])) << 8);
        }
    }
    return pix;
}

// The text Tesseract reads in the picture shown one way, made comparable.
// The picture reaches Tesseract in memory with the pixels it would read from
// a PNG file: writing and decoding the file, starting a process and loading
// a model for every reading cost a fifth of the reading.
QString readText(const QImage& image, const QString& language, const Way& way) {
    QImage shown =
        image.convertToFormat(QImage::Format_RGB32)
            .scaled(image.size() * way.scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (way.inverted) {
        shown.invertPixels();
    }
    const auto pix = leptonicaPicture(shown);
    tesseract::TessBaseAPI& api = reader(language);
    api.SetPageSegMode(static_cast<tesseract::PageSegMode>(std::stoi(way.segmentation)));
    api.SetVariable("thresholding_method", way.thresholding);
    api.SetImage(pix.get());
    const std::unique_ptr<char[]> text(api.GetUTF8Text());
    api.Clear();
    if (!text) {
        throw std::runtime_error("tesseract could not read the picture");
    }
    return comparable(QString::fromUtf8(text.get()));
}

// The processor time the calling thread has used.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A word of the table as the screen shows it today: the walk files the
// paperwork of the month before this one, so its pictures show that month,
// named in English ("{month-before}": "November 2026") or in French
// ("{mois-précédent}": "novembre 2026"), and its ledger numbers
// ("{period-before}": "2026-11").
QString asShownToday(QString word) {
    const QDate month = QDate::currentDate().addMonths(-1);
    const QString year = QString::number(month.year());
    word.replace(QStringLiteral("{month-before}"),
                 QLocale(QLocale::English).monthName(month.month()) + QLatin1Char(' ') + year);
    word.replace(QStringLiteral("{mois-précédent}"),
                 QLocale(QLocale::French).monthName(month.month()) + QLatin1Char(' ') + year);
    word.replace(QStringLiteral("{period-before}"), month.toString(QStringLiteral("yyyy-MM")));
    return word;
}

QString shortened(const QString& text) {
    constexpr int most = 300;
    return text.size() <= most ? text : text.left(most) + QStringLiteral("…");
}

} // namespace

QStringList pictureFaults(const QImage& image, const ScreenText& row) {
    const QString picture = QString::fromUtf8(row.picture);
    if (image.isNull()) {
        return {QStringLiteral("%1: there is no picture").arg(picture)};
    }
    QStringList faults;
    if (const int colours = distinctColours(image); colours < fewestColours) {
        faults.append(QStringLiteral("%1: the picture is a flat fill of %2 colour(s)")
                          .arg(picture)
                          .arg(colours));
    }
    QStringList missing;
    for (const char* word : row.words) {
        missing.append(asShownToday(QString::fromUtf8(word)));
    }
    QStringList texts;
    static const bool timesWanted = qEnvironmentVariableIsSet("RZ_SCREEN_TEXT_TIMES");
    // The row's first way, then the others in their order.
    std::vector<const Way*> order{&ways[static_cast<int>(row.first)]};
    for (const Way& way : ways) {
        if (&way != order.front()) {
            order.push_back(&way);
        }
    }
    for (const Way* way : order) {
        if (missing.isEmpty()) {
            break;
        }
        const double started = threadSeconds();
        const QString text = readText(image, QString::fromUtf8(row.language), *way);
        const qsizetype before = missing.size();
        missing.removeIf(
            [&text](const QString& word) { return containsWord(text, comparable(word)); });
        if (timesWanted) {
            // What tuning a row's first way needs: each way's cost and what
            // it found, in processor time, which a busy machine changes less.
            std::fprintf(stderr, "%s: %s, %s s, found %d, %d still missing\n", row.picture,
                         way->name, fixedDecimalText(threadSeconds() - started, 2).c_str(),
                         static_cast<int>(before - missing.size()),
                         static_cast<int>(missing.size()));
        }
        if (!texts.contains(shortened(text))) {
            texts.append(shortened(text));
        }
    }
    if (!missing.isEmpty()) {
        faults.append(QStringLiteral("%1: \"%2\" not read; the picture reads \"%3\"")
                          .arg(picture, missing.join(QStringLiteral("\", \"")),
                               texts.join(QStringLiteral("\" or \""))));
    }
    return faults;
}

QStringList pictureFaults(const QImage& image, const QString& picture) {
    for (const ScreenText& row : screenTextTable()) {
        if (QString::fromUtf8(row.picture) == picture) {
            return pictureFaults(image, row);
        }
    }
    return {QStringLiteral("%1: no row of the screen text table says what the picture shows")
                .arg(picture)};
}

QStringList savedPictureFaults(const QString& file) {
    return pictureFaults(QImage(file), QFileInfo(file).completeBaseName());
}

struct PictureReadings::State {
    int mostWaiting;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<QImage, QString>> waiting;
    bool reading = false;
    bool stopping = false;
    QStringList faults;
    std::thread worker;

    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (waiting.empty()) {
                return;
            }
            auto [image, picture] = std::move(waiting.front());
            waiting.pop_front();
            reading = true;
            changed.notify_all();
            lock.unlock();
            QStringList found;
            try {
                found = pictureFaults(image, picture);
            } catch (const std::exception& error) {
                found.append(picture + QStringLiteral(": ") + QString::fromUtf8(error.what()));
            }
            lock.lock();
            faults += found;
            reading = false;
            changed.notify_all();
        }
    }
};

PictureReadings::PictureReadings(const int mostWaiting) : state_(std::make_unique<State>()) {
    state_->mostWaiting = std::max(1, mostWaiting);
    state_->worker = std::thread([state = state_.get()] { state->work(); });
}

PictureReadings::~PictureReadings() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->worker.join();
}

void PictureReadings::read(const QImage& image, const QString& picture) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] {
        return static_cast<int>(state_->waiting.size()) < state_->mostWaiting;
    });
    state_->waiting.emplace_back(image, picture);
    state_->changed.notify_all();
}

QStringList PictureReadings::faults() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->waiting.empty() && !state_->reading; });
    return std::exchange(state_->faults, {});
}

} // namespace rz::screen_texts
