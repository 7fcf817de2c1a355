#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// Whether `item` is a control a person clicks or types in.
bool isControl(const QQuickItem* item) {
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickComboBox");
}

// Whether a view that scrolls holds `item`: what it holds out of sight is
// reached by scrolling it.
bool scrolledTo(const QQuickItem* item) {
    for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        if (above->inherits("QQuickFlickable") &&
            (above->property("contentHeight").toDouble() > above->height() + 1 ||
             above->property("contentWidth").toDouble() > above->width() + 1)) {
            return true;
        }
    }
    return false;
}

// Every control drawn (in part) outside the window that no scrolling view
// brings into sight, named for the failure message.
void controlsOutOfReach(const QQuickItem* item, const QSizeF& window, QStringList& out) {
    if (!item->isVisible() || item->opacity() <= 0) {
        return;
    }
    if (isControl(item) && item->isEnabled() && item->width() > 0 && item->height() > 0) {
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const bool outside = rect.bottom() > window.height() + 0.5 ||
                             rect.right() > window.width() + 0.5 || rect.left() < -0.5;
        if (outside && !scrolledTo(item)) {
            const QString text = item->property("text").toString();
            out << QStringLiteral("%1 \"%2\" at %3,%4")
                       .arg(item->objectName().isEmpty()
                                ? QString::fromLatin1(item->metaObject()->className())
                                : item->objectName(),
                            text)
                       .arg(rect.left())
                       .arg(rect.bottom());
        }
    }
    for (const QQuickItem* child : item->childItems()) {
        controlsOutOfReach(child, window, out);
    }
}

} // namespace

// At the window's smallest size every control of every screen is in sight,
// or in a view that scrolls to it: none waits below the fold or past the
// side with nothing to say it is there, in either skin and in French and
// Arabic, whose words are longer or laid out the other way round.
TEST(SmallestWindow, EveryScreenShowsItsControlsOrScrollsToThem) {
    ASSERT_NE(mainWindow(), nullptr);
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    AppModel& model = windows->sample->model;
    const auto restore = qScopeGuard([&] {
        model.go(Section::review);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        if (QQuickWindow* window = reopenedMainWindow()) {
            window->resize(1280, 820);
        }
    });
    const Section sections[] = {Section::review,     Section::library,  Section::ledger,
                                Section::statistics, Section::handOver, Section::sources,
                                Section::invoices,   Section::payouts};
    for (const UILanguage shown : {UILanguage::en, UILanguage::fr, UILanguage::ar}) {
        language.choose(shown);
        QQuickWindow* window = reopenedMainWindow();
        ASSERT_NE(window, nullptr);
        window->resize(1180, 700);
        // The display server answers a resize in its own time.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->contentItem()->width() == 1180; }, 20'000));
        for (const Skin skin : {Skin::glass, Skin::paper}) {
            theme.choose(skin);
            for (const Section section : sections) {
                model.go(section);
                // What is out of reach once the window has laid itself out
                // for the new skin, section or width: on a loaded machine a
                // row can still stand where the wider window had it when
                // the first still moment comes, so a finding is looked at
                // again after further settling before it counts.
                QStringList out;
                for (int look = 0; look < 6; ++look) {
                    settle(window);
                    out.clear();
                    controlsOutOfReach(window->contentItem(), window->size(), out);
                    if (out.isEmpty()) {
                        break;
                    }
                }
                EXPECT_TRUE(out.isEmpty())
                    << "section " << static_cast<int>(section) << ", language "
                    << static_cast<int>(shown) << ", skin " << static_cast<int>(skin) << ": "
                    << out.join(QStringLiteral("; ")).toStdString();
            }
        }
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
