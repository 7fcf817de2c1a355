#include "app/support/ScreenTexts.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace screen_texts_test {

using screen_texts::pictureFaults;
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

} // namespace screen_texts_test
} // namespace rz
