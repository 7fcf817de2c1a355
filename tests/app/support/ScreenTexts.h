#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace rz::screen_texts {

// The ways a picture is shown to Tesseract (ScreenTexts.cpp), in the order
// they are tried: blocks and columns at twice the size, loose text, loose
// text inverted (light words on dark), blocks at three times the size.
enum class Reading { blocks, loose, inverted, enlarged };

// A picture the screens' tests save for people to look at, and what a text
// reader must find on it.
// Texts are UTF-8.
struct ScreenText {
    // The file's name without ".png".
    const char* picture;
    // The reader's language, as Tesseract names it: "eng", "fra" or "ara";
    // "ara+eng" reads an Arabic screen that shows Latin names and numbers.
    const char* language;
    // Words or short phrases the screen shows, each in the reader's language.
    // Pick ones it reads at the picture's size on every skin; a phrase that
    // is read only some of the time hides faults instead of showing them.
    std::vector<const char*> words;
    // The way tried first, then the others in their order: the one that,
    // read first, finds all the words at the least cost, as measured on the
    // saved pictures (RZ_SCREEN_TEXT_TIMES=1 prints each reading's time and
    // the words it found). A dark screen is mostly read inverted: it takes
    // about six tenths of the time of its blocks and finds the same words. A
    // picture's verdict is the same in any order (each of its words must be
    // found by one way or another, and the ways stop once all are); only the
    // reading is shorter, and each way takes seconds of a test run.
    Reading first = Reading::blocks;
};

// One row for every picture the window and QML tests save (ScreenTextTable.cpp).
const std::vector<ScreenText>& screenTextTable();

// What is wrong with a picture, each fault a sentence: a picture of (nearly)
// one flat colour, and each word of the row that Tesseract does not read in
// it as a whole word (letter case, spacing and Arabic vowel marks aside).
// Empty when the picture shows the row's words. Throws std::runtime_error
// when Tesseract cannot be run.
QStringList pictureFaults(const QImage& image, const ScreenText& row);

// The same for a picture named by its row in the table; a picture without a
// row is a fault, so that every saved picture is read.
QStringList pictureFaults(const QImage& image, const QString& picture);

// The same for a saved picture file, named by its file name.
QStringList savedPictureFaults(const QString& file);

// Reads pictures on a thread of its own, one after the other, while the test
// goes on to its next screen: a picture's reading takes longer than drawing
// the next one. At most `mostWaiting` pictures wait, so that a long series
// holds little memory.
class PictureReadings {
public:
    explicit PictureReadings(int mostWaiting = 4);
    // Reads what is still waiting first.
    ~PictureReadings();
    PictureReadings(const PictureReadings&) = delete;
    PictureReadings& operator=(const PictureReadings&) = delete;

    // Reads `image` as the picture of that name (see pictureFaults).
    void read(const QImage& image, const QString& picture);
    // Waits until every picture handed over is read; the faults found since
    // the last call, in the pictures' order.
    QStringList faults();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rz::screen_texts
