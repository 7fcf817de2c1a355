#pragma once

#include "Shell/AppEntry.h"
#include "Shell/MenuActions.h"
#include "app/model/SampleModel.h"
#include "app/support/LaidOut.h"
#include "app/support/ScreenTexts.h"
#include "look/Skin.h"
#include "look/UILanguage.h"
#include "theme/QtTranslations.h"
#include "theme/SystemAppearance.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

class QQuickItem;

namespace rz {
namespace main_window_screenshots_test {

using sample_model::SampleModel;

// The program's windows on a real X server (Xvfb), over the sample business
// in a temporary folder, with preferences in memory: screenshots of every
// skin and appearance, and in Arabic, land in the test-output folder for
// people to look at.
class ProgramWindows : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static QString outputFolder() { return QStringLiteral(RZ_TEST_OUTPUT_DIR "/windows"); }

    FixedSystemAppearance desktop;
    std::shared_ptr<MemoryPreferences> preferences;
    std::unique_ptr<QtTranslations> qtTranslations;
    std::unique_ptr<SampleModel> sample;
    std::unique_ptr<AppEntry> entry;
    std::unique_ptr<MenuActions> menus;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // The pictures shot, read while the test goes on; each test's faults are
    // its own failures when it ends.
    std::unique_ptr<screen_texts::PictureReadings> readings;
    int notifierAttached = 0;
};

// The one set-up of the test program.
extern ProgramWindows* windows;

// The main window as loaded last.
QQuickWindow* mainWindow();
// Texts are looked up when a window is made: a window in another language
// is a new window, as when the program starts in it.
QQuickWindow* reopenedMainWindow();
// Lets the window draw what changed: turns the event loop until the window
// is still (nothing loading, animating or about to fire), at most a moment.
void settle(QQuickWindow* window);
// Saves the window's picture for people to look at, and reads it: it must
// show the words its row of the screen text table names (the test fails when
// it ends if it does not). An Arabic window is taken again with Arabic-Indic
// digits (shootWithArabicDigits), so that every Arabic screen is seen in both.
QImage shoot(QQuickWindow* window, const QString& name);
// The same window after Arabic-Indic digits are switched on (and off again
// afterwards), saved as "<name>-digits" for people to look at and not read
// (its words are those of the picture in Western digits): no number drawn
// alone keeps Western digits. Both check that every amount the window shows
// is in the interface's money form.
QImage shootWithArabicDigits(QQuickWindow* window, const QString& name);
// The first item of that name drawn inside `item`; none when there is none.
QQuickItem* drawnItem(QQuickItem* item, const QString& name);
// The items named `rowItem` of the rows a list view has made, one a row, in
// the order the view holds them; none when the window has no such list.
QList<QQuickItem*> listRowItems(QQuickWindow* window, const QString& list, const QString& rowItem);
// The heights of the rows a list view has made, each row one holding an
// item named `rowItem`, from the top; none when the window has no such list.
QList<qreal> listRowHeights(QQuickWindow* window, const QString& list, const QString& rowItem);
// Fails unless the heights `heights` measures stay the same when Arabic-
// Indic digits are switched on, in each of `skins`, the window made in
// Arabic; each height must be a drawn item's (above nothing). `show` shows
// the screen; the digits, language and skin are put back afterwards.
void expectHeightsKeptInEitherDigits(std::initializer_list<Skin> skins,
                                     const std::function<void()>& show,
                                     const std::function<QList<qreal>(QQuickWindow*)>& heights);
// The item's rectangle in the window's points.
QRectF sceneRect(QQuickItem* item);
// Fails, naming each, for the drawn items inside `item` that reach past the
// left or right side of `bounds` (in the window's points): a text cut at a
// column's edge or hidden under its neighbour.
void expectWithinSides(QQuickItem* item, const QRectF& bounds, const std::string& shot);

// One picture of a series: the look and language it is taken in, and its
// file name.
struct WindowShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};
// Takes each picture of `shots` of the main window after choosing its skin,
// appearance and language (a new language opens a new window) and calling
// `show` with the window shown (shoot). Afterwards `putBack` runs, then English,
// the glass skin in light and a fresh window are put back.
void shootEach(std::initializer_list<WindowShot> shots,
               const std::function<void(QQuickWindow*)>& show,
               const std::function<void()>& putBack);

// The settings window made in the current language and look, shown at
// `size` on `group`; none (the test failed) when it cannot be made.
std::unique_ptr<QObject> settingsWindow(const QString& group, QSize size);
// The same for the settings window: each picture makes the window afresh in
// its skin, appearance and language, at `size`, opened at `group`, then
// calls `arrange` with the window and its frame before shooting it.
void shootSettings(std::initializer_list<WindowShot> shots, const QString& group, QSize size,
                   const std::function<void(QQuickWindow*, QQuickItem*)>& arrange);
// Scrolls the view that holds `item` so that the item's top stands near the
// view's top, as far as the view goes.
void scrollIntoView(QQuickItem* item);

} // namespace main_window_screenshots_test
} // namespace rz
