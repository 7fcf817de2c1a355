#include "ScreenTexts.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <stdexcept>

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
struct Reading {
    int scale;
    // Tesseract's page segmentation: 3 finds blocks and columns, 11 finds
    // as much loose text as it can.
    const char* segmentation;
    // 0 is Otsu's global threshold, 2 Sauvola's local one.
    const char* thresholding;
    // Light text on dark buttons reads as dark text on light.
    bool inverted;
};

constexpr Reading readings[] = {
    {2, "3", "0", false},
    {2, "11", "2", false},
    {2, "11", "0", true},
    {3, "3", "0", false},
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

// The text Tesseract reads in the picture shown one way, made comparable.
QString readText(const QImage& image, const QString& language, const Reading& reading) {
    QImage shown =
        image.convertToFormat(QImage::Format_RGB32)
            .scaled(image.size() * reading.scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (reading.inverted) {
        shown.invertPixels();
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.png"));
    if (!folder.isValid() || !shown.save(file)) {
        throw std::runtime_error("the picture could not be written for tesseract");
    }
    QProcess tesseract;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tesseract's OpenMP threads spin while they wait; on a machine busy with
    // other tests a picture then takes minutes instead of a second.
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    tesseract.setProcessEnvironment(environment);
    tesseract.start(
        QStringLiteral("tesseract"),
        {file, QStringLiteral("stdout"), QStringLiteral("-l"), language, QStringLiteral("--psm"),
         QString::fromLatin1(reading.segmentation), QStringLiteral("-c"),
         QStringLiteral("thresholding_method=") + QString::fromLatin1(reading.thresholding)});
    if (!tesseract.waitForFinished(120'000) || tesseract.exitStatus() != QProcess::NormalExit ||
        tesseract.exitCode() != 0) {
        throw std::runtime_error(
            "tesseract could not read the picture: " + tesseract.errorString().toStdString() +
            "; " + QString::fromUtf8(tesseract.readAllStandardError()).simplified().toStdString());
    }
    return comparable(QString::fromUtf8(tesseract.readAllStandardOutput()));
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
        missing.append(QString::fromUtf8(word));
    }
    QStringList texts;
    for (const Reading& reading : readings) {
        if (missing.isEmpty()) {
            break;
        }
        const QString text = readText(image, QString::fromUtf8(row.language), reading);
        missing.removeIf(
            [&text](const QString& word) { return containsWord(text, comparable(word)); });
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

} // namespace rz::screen_texts
