#include "app/support/ScreenTexts.h"

#include <QDate>
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace screen_texts_test {

using screen_texts::pictureFaults;
using screen_texts::PictureReadings;
using screen_texts::Reading;
using screen_texts::ScreenText;

// A picture like a screen's: dark UI-sized text on a light ground.
QImage pictureSaying(const QString& text) {
    QImage image(520, 90, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF1, 0xEA));
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawText(QRect(20, 30, 480, 30), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

bool anyFaultNames(const QStringList& faults, const QString& word) {
    return std::any_of(faults.begin(), faults.end(),
                       [&word](const QString& fault) { return fault.contains(word); });
}

TEST(ScreenTexts, APictureShowingItsWordsPassesAndOneMissingAWordOrBlankFails) {
    const QImage picture = pictureSaying(QStringLiteral("Approve, then next  ·  Office rent"));
    EXPECT_EQ(
        pictureFaults(picture, ScreenText{"drawn", "eng", {"Approve, then next", "office RENT"}}),
        QStringList{});

    // A word the picture does not show, or only shows as part of a longer one.
    const QStringList missing =
        pictureFaults(picture, ScreenText{"drawn", "eng", {"Approve", "Reject", "Offic"}});
    ASSERT_EQ(missing.size(), 1) << missing.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(missing[0].startsWith(QStringLiteral("drawn: \"Reject\", \"Offic\" not read")))
        << missing[0].toStdString();

    // A blank screen: one flat colour, and none of its words.
    QImage blank(picture.size(), QImage::Format_RGB32);
    blank.fill(QColor(0xF4, 0xF1, 0xEA));
    const QStringList flat = pictureFaults(blank, ScreenText{"blank", "eng", {"Approve"}});
    EXPECT_EQ(flat.size(), 2) << flat.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(anyFaultNames(flat, QStringLiteral("flat fill of 1 colour")));
    EXPECT_TRUE(anyFaultNames(flat, QStringLiteral("\"Approve\" not read")));

    // Every saved picture needs its row.
    EXPECT_TRUE(anyFaultNames(pictureFaults(picture, QStringLiteral("a-picture-nobody-named")),
                              QStringLiteral("no row")));
}

// The walk files the month before this one: its rows name that month by a
// placeholder, never by a date that passes.
TEST(ScreenTexts, TheWalksMonthIsTheOneBeforeThisOne) {
    const QDate before = QDate::currentDate().addMonths(-1);
    const QString period = before.toString(QStringLiteral("yyyy-MM"));
    const QImage picture = pictureSaying(QLocale(QLocale::English).monthName(before.month()) +
                                         QLatin1Char(' ') + QString::number(before.year()) +
                                         QStringLiteral("  ·  ") + period + QStringLiteral("-005"));
    EXPECT_EQ(pictureFaults(picture,
                            ScreenText{"walk", "eng", {"{month-before}", "{period-before}-005"}}),
              QStringList{});
    const QImage older =
        pictureSaying(QLocale(QLocale::English).monthName(before.addMonths(-1).month()) +
                      QLatin1Char(' ') + QString::number(before.addMonths(-1).year()));
    EXPECT_TRUE(anyFaultNames(pictureFaults(older, ScreenText{"walk", "eng", {"{month-before}"}}),
                              QStringLiteral("not read")));
}

// Whichever way a row names to be read first, the verdict is the one of all
// the ways: a way that misses the words leaves them to the others, and a
// word no way finds is still a fault.
TEST(ScreenTexts, TheWayReadFirstChangesNoVerdict) {
    const QImage picture = pictureSaying(QStringLiteral("Approve, then next  ·  Office rent"));
    for (const Reading first :
         {Reading::blocks, Reading::loose, Reading::inverted, Reading::enlarged}) {
        const int way = static_cast<int>(first);
        EXPECT_EQ(pictureFaults(picture, ScreenText{"drawn", "eng", {"Office rent"}, first}),
                  QStringList{})
            << way;
        const QStringList missing =
            pictureFaults(picture, ScreenText{"drawn", "eng", {"Office rent", "Reject"}, first});
        ASSERT_EQ(missing.size(), 1) << way;
        EXPECT_TRUE(missing[0].startsWith(QStringLiteral("drawn: \"Reject\" not read")))
            << way << " " << missing[0].toStdString();
    }
}

// Pictures handed over faster than they are read: each is read, in the
// order given, and a later call finds only the faults found since.
TEST(ScreenTexts, PicturesReadInTheBackgroundKeepTheirFaultsAndTheirOrder) {
    QImage blank(520, 90, QImage::Format_RGB32);
    blank.fill(QColor(0xF4, 0xF1, 0xEA));
    const QImage picture = pictureSaying(QStringLiteral("Approve, then next"));
    {
        PictureReadings readings(1);
        readings.read(picture, QStringLiteral("first-nobody-named"));
        readings.read(blank, QStringLiteral("kit-glass-light"));
        readings.read(picture, QStringLiteral("last-nobody-named"));
        const QStringList faults = readings.faults();
        ASSERT_EQ(faults.size(), 4) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults[0].startsWith(QStringLiteral("first-nobody-named: no row")));
        EXPECT_TRUE(faults[1].contains(QStringLiteral("flat fill")));
        EXPECT_TRUE(faults[2].contains(QStringLiteral("\"Needs review\"")));
        EXPECT_TRUE(faults[3].startsWith(QStringLiteral("last-nobody-named: no row")));
        EXPECT_EQ(readings.faults(), QStringList{});

        // Ending with pictures still waiting reads them first.
        readings.read(blank, QStringLiteral("kit-glass-dark"));
    }
}

} // namespace screen_texts_test
} // namespace rz
