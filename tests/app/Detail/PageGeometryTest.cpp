/*
 * Checks the conversion between page points, measured from the page's lower-left corner, and view
 * pixels, measured from the top-left. Boxes go forward through pageToView, single points come back
 * through viewToPage, and PageMapping offers the same arithmetic as properties and calls for QML.
 */
#include "Detail/PageGeometry.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace rz {
namespace page_geometry_test {

void expectNear(const QRectF& actual, const QRectF& expected, const char* name) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << name;
}

// A page 600 × 800 points shown at half size; the box's lower-left corner
// is at (100, 700), 50 wide and 20 high: near the top-left of the page.
TEST(PageGeometry, BoxesLandOnTheScreenAtEveryQuarterTurn) {
    const QRectF box(100, 700, 50, 20);
    struct Case {
        const char* name;
        int rotation;
        QSizeF view;
        QRectF onScreen;
    };
    for (const Case& c : {
             // Upright, the box's top edge lies 800 - 700 - 20 = 80 points below the page's top,
             // so y is 80 × 0.5 = 40. Turned by 90, the view's x runs up the page, so x is 700 ×
             // 0.5 = 350 and the box's sides swap.
             Case{"upright", 0, {300, 400}, {50, 40, 25, 10}},
             Case{"a quarter turn clockwise", 90, {400, 300}, {350, 50, 10, 25}},
             Case{"upside down", 180, {300, 400}, {225, 350, 25, 10}},
             Case{"three quarters", 270, {400, 300}, {40, 225, 10, 25}},
             Case{"minus a quarter is three quarters", -90, {400, 300}, {40, 225, 10, 25}},
             Case{"a turn and a quarter", 450, {400, 300}, {350, 50, 10, 25}},
         }) {
        const PageFrame frame{600, 800, c.rotation, 0.5};
        EXPECT_EQ(pageViewSize(frame), c.view) << c.name;
        expectNear(pageToView(frame, box), c.onScreen, c.name);
    }
}

TEST(PageGeometry, ScreenPointsGoBackToTheSamePagePoints) {
    for (const int rotation : {0, 90, 180, 270}) {
        const PageFrame frame{595, 842, rotation, 1.7};
        for (const QPointF point : {QPointF(0, 0), QPointF(595, 842), QPointF(12.5, 400)}) {
            // A box of no size stands in for a point, since pageToView takes only rectangles.
            const QRectF onScreen = pageToView(frame, QRectF(point, QSizeF(0, 0)));
            const QPointF back = viewToPage(frame, onScreen.topLeft());
            EXPECT_NEAR(back.x(), point.x(), 1e-9) << rotation;
            EXPECT_NEAR(back.y(), point.y(), 1e-9) << rotation;
        }
    }
    // The top-left corner of the screen is the top-left of the upright page.
    EXPECT_EQ(viewToPage({595, 842, 0, 2}, {0, 0}), QPointF(0, 842));
    // A scale of 0 cannot be divided by, so the answer is a null point.
    EXPECT_EQ(viewToPage({595, 842, 0, 0}, {10, 10}), QPointF()) << "no scale, no page point";
}

TEST(PageGeometry, TheMappingForQmlGrowsBoxesInPagePoints) {
    PageMapping mapping;
    // Set by name through Qt's property system, so these names must match the declared properties.
    mapping.setProperty("pageWidth", 600);
    mapping.setProperty("pageHeight", 800);
    mapping.setProperty("scale", 2);
    EXPECT_EQ(mapping.viewWidth(), 1200);
    // The margin is added before scaling: x is (100 - 2) × 2 = 196, and the width is (50 + 4) × 2
    // = 108.
    expectNear(mapping.viewRect(100, 700, 50, 20, 2), QRectF(196, 156, 108, 48), "grown by 2");
    mapping.setProperty("rotation", 90);
    EXPECT_EQ(mapping.viewWidth(), 1600);
    EXPECT_EQ(mapping.viewHeight(), 1200);
}

} // namespace page_geometry_test
} // namespace rz
