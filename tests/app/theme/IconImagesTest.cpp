#include "theme/IconImages.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace rz {
namespace icon_images_test {

TEST(IconImages, IconsAreDrawnInTheAskedColourAndSize) {
    IconImages icons(QStringLiteral(RZ_SOURCE_DIR "/app/icons"));
    QSize size;
    const QImage chevron =
        icons.requestImage(QStringLiteral("chevron-down?color=%23ff0000"), &size, QSize(32, 32));
    ASSERT_FALSE(chevron.isNull());
    EXPECT_EQ(size, QSize(32, 32));
    int inked = 0;
    for (int y = 0; y < chevron.height(); ++y) {
        for (int x = 0; x < chevron.width(); ++x) {
            const QColor pixel = chevron.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                ++inked;
                EXPECT_EQ(pixel.rgb(), QColor(255, 0, 0).rgb());
            }
        }
    }
    EXPECT_GT(inked, 20);

    // A translucent colour keeps its opacity.
    const QImage faint =
        icons.requestImage(QStringLiteral("checkmark?color=%2380000000"), nullptr, QSize(32, 32));
    int maximum = 0;
    for (int y = 0; y < faint.height(); ++y) {
        for (int x = 0; x < faint.width(); ++x) {
            maximum = std::max(maximum, faint.pixelColor(x, y).alpha());
        }
    }
    EXPECT_NEAR(maximum, 128, 2);
}

TEST(IconImages, AnIconAskedAtNoSizeYetIsDrawnAtItsOwnSize) {
    IconImages icons(QStringLiteral(RZ_SOURCE_DIR "/app/icons"));
    for (const QSize asked : {QSize(0, 0), QSize(0, 16), QSize(-1, -1)}) {
        QSize size;
        const QImage circle =
            icons.requestImage(QStringLiteral("circle-fill?color=%2334c759"), &size, asked);
        EXPECT_FALSE(circle.isNull()) << asked.width() << " x " << asked.height();
        EXPECT_FALSE(size.isEmpty());
    }
}

TEST(IconImages, OnlyIconNamesFromTheFolderAreRead) {
    IconImages icons(QStringLiteral(RZ_SOURCE_DIR "/app/icons"));
    for (const char* id : {"../icons/chevron-down", "/etc/passwd", "chevron.down", "", "missing"}) {
        EXPECT_TRUE(icons.requestImage(QString::fromLatin1(id), nullptr, QSize(16, 16)).isNull())
            << id;
    }
}

} // namespace icon_images_test
} // namespace rz
