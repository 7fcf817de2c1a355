#include "Documents/DocumentsFacet.h"
#include "Documents/DocumentsTypes.h"
#include "Intake/IntakeFacet.h"
#include "Original/OriginalDocument.h"
#include "ProgramWindows.h"
#include "Shell/AppEntry.h"
#include "Shell/MenuActions.h"
#include "Shell/ShellTypes.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/model/SampleModel.h"
#include "app/support/ScreenAmounts.h"
#include "app/support/ScreenTexts.h"
#include "model/AppModel.h"
#include "model/Texts.h"
#include "model/UndoStep.h"
#include "sections/SectionTypes.h"
#include "theme/IconImages.h"
#include "theme/LanguageStore.h"
#include "theme/QmlTypes.h"
#include "theme/QtTranslations.h"
#include "theme/SystemAppearance.h"
#include "theme/ThemeStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>
#include <QTextDocument>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <link.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rz {
namespace main_window_screenshots_test {

void ProgramWindows::SetUp() {
    // A steady text cursor: a blinking one is in a picture or not by chance,
    // and the reading of the words beside it changes with it.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    preferences = std::make_shared<MemoryPreferences>();
    ThemeStore::installShared(std::make_unique<ThemeStore>(preferences, desktop));
    LanguageStore::installShared(
        std::make_unique<LanguageStore>(preferences, PlatformLanguages{{"en_GB"}, "GB"}));
    sample = std::make_unique<SampleModel>();
    // The pictures show the screens without the disk warning, whatever the
    // disk the temporary store lies on: the warning's own pictures ask for it.
    QThreadPool::globalInstance()->waitForDone(10'000);
    QCoreApplication::processEvents();
    sample->model.storeCare().diskEncryption = [](const std::filesystem::path&) {
        return std::optional<bool>();
    };
    sample->model.storeCare().setStoreDiskUnencrypted(false);
    // The sample speaks English until the language store takes over.
    LanguageStore::install();
    // Qt's own words (the menus' key names among them) in the interface
    // language, as the program has them.
    qtTranslations = std::make_unique<QtTranslations>(LanguageStore::shared());
    entry = std::make_unique<AppEntry>(sample->model, LanguageStore::shared());
    entry->attachNotifier = [this] { ++notifierAttached; };
    menus = std::make_unique<MenuActions>(sample->model, LanguageStore::shared());
    menus->setUndoStack(&sample->undo);
    registerQmlTypes();
    registerAppModel(sample->model);
    useEntryObjects(*entry, *menus);
    registerShellQmlTypes();
    registerDocumentsTypes();
    registerSectionTypes();

    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral(RZ_SOURCE_DIR "/app"));
    engine->addImageProvider(QStringLiteral("icons"),
                             new IconImages(QStringLiteral(RZ_SOURCE_DIR "/app/icons")));
    engine->addImageProvider(QStringLiteral("original"), new OriginalPageImages(sample->model));
    engine->load(QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Shell/MainWindow.qml")));
    QDir().mkpath(outputFolder());
    readings = std::make_unique<screen_texts::PictureReadings>();
}

void ProgramWindows::TearDown() {
    readings.reset();
    engine.reset();
    menus.reset();
    entry.reset();
    sample.reset();
    qtTranslations.reset();
}

ProgramWindows* windows = nullptr;

QQuickWindow* mainWindow() {
    const auto roots = windows->engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.last());
}

QQuickWindow* reopenedMainWindow() {
    if (QQuickWindow* old = mainWindow()) {
        old->close();
        old->deleteLater();
    }
    windows->engine->load(
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Shell/MainWindow.qml")));
    QQuickWindow* window = mainWindow();
    EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
    // The last store opens once the window has drawn its first frame: a
    // test that then lets the store go must not see it opened after that.
    QElapsedTimer waited;
    waited.start();
    while (windows->entry && windows->entry->starting() && waited.elapsed() < 10'000) {
        QTest::qWait(10);
    }
    EXPECT_FALSE(windows->entry && windows->entry->starting()) << "the window's start never ended";
    return window;
}

// Whether something under `root` has yet to show what it will: a loader or a
// picture still loading (both name that status 2), or a one-off QML timer
// still to fire (a delayed hint, a debounced search).
bool stillComing(QObject* root) {
    constexpr int loading = 2;
    for (QObject* object : root->findChildren<QObject*>()) {
        if (object->inherits("QQuickLoader") || object->inherits("QQuickImageBase")) {
            if (object->property("status").toInt() == loading)
                return true;
        } else if (object->inherits("QQmlTimer")) {
            if (object->property("running").toBool() && !object->property("repeat").toBool())
                return true;
        }
    }
    return false;
}

void settle(QQuickWindow* window) {
    // Still: a frame drawn since the call (or none needed) and none for a
    // few frame times after it (a running animation draws one every turn),
    // no job on the worker pool and nothing still coming. A screen that never goes still
    // (a turning busy mark) is shot after the short wait once no work is left;
    // work still running (a read on the pool, cells or pictures loading) is
    // waited for as long as it takes, within a minute: a loaded machine took
    // more than six seconds over the year's statistics, and their screen was
    // shot blank.
    constexpr qint64 longestAnimated = 450;
    constexpr qint64 longestWorking = 60000;
    constexpr qint64 quiet = 60;
    // A window with nothing new to draw draws no frame on request: waiting
    // for one ran out the short wait at most pictures, which are settled once
    // by their test and again by the shot. A change drawn later than this is
    // not lost: the picture is rendered from the scene as it stands.
    constexpr qint64 noFrameWanted = 150;
    int frames = 0;
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const QMetaObject::Connection drawn =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            ++frames;
            sinceFrame.restart();
        });
    QElapsedTimer waited;
    waited.start();
    window->requestUpdate();
    // Still at two looks in a row: what a job posted as it ended is taken
    // in between.
    int stillLooks = 0;
    while (stillLooks < 2) {
        QTest::qWait(10);
        const bool working = QThreadPool::globalInstance()->activeThreadCount() != 0 ||
                             stillComing(window->contentItem());
        const bool still = (frames > 0 || sinceFrame.elapsed() >= noFrameWanted) &&
                           sinceFrame.elapsed() >= quiet && !working;
        stillLooks = still ? stillLooks + 1 : 0;
        const qint64 spent = waited.elapsed();
        if (spent >= longestWorking || (spent >= longestAnimated && !working)) {
            break;
        }
    }
    QObject::disconnect(drawn);
}

void shootEach(std::initializer_list<WindowShot> shots,
               const std::function<void(QQuickWindow*)>& show,
               const std::function<void()>& putBack) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&] {
        putBack();
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    for (const WindowShot& shot : shots) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        show(window);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

std::unique_ptr<QObject> settingsWindow(const QString& group, QSize size) {
    QQmlComponent component(
        windows->engine.get(),
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Shell/SettingsWindow.qml")));
    std::unique_ptr<QObject> created(component.create());
    auto* settings = qobject_cast<QQuickWindow*>(created.get());
    EXPECT_NE(settings, nullptr) << component.errorString().toStdString();
    if (!settings)
        return nullptr;
    settings->resize(size);
    settings->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(settings));
    QQuickItem* frame = drawnItem(settings->contentItem(), QStringLiteral("settingsFrame"));
    EXPECT_NE(frame, nullptr);
    if (!frame)
        return nullptr;
    frame->setProperty("group", group);
    settle(settings);
    return created;
}

void shootSettings(std::initializer_list<WindowShot> shots, const QString& group, QSize size,
                   const std::function<void(QQuickWindow*, QQuickItem*)>& arrange) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    std::unique_ptr<QObject> created;
    const auto restore = qScopeGuard([&] {
        created.reset();
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
    });
    for (const WindowShot& shot : shots) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        language.choose(shot.language);
        // A window made in the picture's language, as when the program
        // starts in it.
        created.reset();
        created = settingsWindow(group, size);
        auto* settings = qobject_cast<QQuickWindow*>(created.get());
        ASSERT_NE(settings, nullptr) << shot.name;
        QQuickItem* frame = drawnItem(settings->contentItem(), QStringLiteral("settingsFrame"));
        arrange(settings, frame);
        settle(settings);
        shoot(settings, QString::fromLatin1(shot.name));
        settings->close();
    }
}

void scrollIntoView(QQuickItem* item) {
    for (QQuickItem* view = item ? item->parentItem() : nullptr; view; view = view->parentItem()) {
        if (view->metaObject()->indexOfProperty("contentY") < 0)
            continue;
        auto* content = view->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y() - 16;
        const qreal most = view->property("contentHeight").toReal() - view->height();
        view->setProperty("contentY", std::max(0.0, std::min(top, most)));
        return;
    }
}

QQuickItem* drawnItem(QQuickItem* item, const QString& name) {
    for (QQuickItem* child : item ? item->childItems() : QList<QQuickItem*>()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = drawnItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

namespace {

// The rows a list view has made that hold an item named `rowItem`, each with
// that item.
QList<std::pair<QQuickItem*, QQuickItem*>> listRows(QQuickWindow* window, const QString& list,
                                                    const QString& rowItem) {
    QList<std::pair<QQuickItem*, QQuickItem*>> found;
    QQuickItem* view = drawnItem(window->contentItem(), list);
    auto* rows = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    for (QQuickItem* slot : rows ? rows->childItems() : QList<QQuickItem*>()) {
        if (QQuickItem* item = drawnItem(slot, rowItem)) {
            found.push_back({slot, item});
        }
    }
    return found;
}

} // namespace

QList<QQuickItem*> listRowItems(QQuickWindow* window, const QString& list, const QString& rowItem) {
    QList<QQuickItem*> items;
    for (const auto& [slot, item] : listRows(window, list, rowItem)) {
        items.push_back(item);
    }
    return items;
}

QList<qreal> listRowHeights(QQuickWindow* window, const QString& list, const QString& rowItem) {
    QList<qreal> heights;
    for (const auto& [slot, item] : listRows(window, list, rowItem)) {
        heights.push_back(slot->height());
    }
    return heights;
}

void expectHeightsKeptInEitherDigits(std::initializer_list<Skin> skins,
                                     const std::function<void()>& show,
                                     const std::function<QList<qreal>(QQuickWindow*)>& heights) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    const auto restore = qScopeGuard([&] {
        language.setArabicIndicDigits(false);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        reopenedMainWindow()->resize(1280, 820);
    });
    language.choose(UILanguage::ar);
    for (const Skin skin : skins) {
        SCOPED_TRACE(skin == Skin::paper ? "paper" : "glass");
        language.setArabicIndicDigits(false);
        theme.choose(skin);
        QQuickWindow* window = reopenedMainWindow();
        ASSERT_NE(window, nullptr);
        window->resize(1280, 820);
        show();
        settle(window);
        const QList<qreal> western = heights(window);
        EXPECT_FALSE(western.isEmpty());
        for (qreal height : western) {
            EXPECT_GT(height, 0);
        }
        language.setArabicIndicDigits(true);
        settle(window);
        EXPECT_EQ(heights(window), western);
    }
}

QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

namespace {

// The drawn items under `item` that reach past the sides of `bounds`, in
// scene points, the deepest first: a child of an overflowing item is named
// rather than the item.
std::vector<QQuickItem*> overflowing(QQuickItem* item, const QRectF& bounds) {
    std::vector<QQuickItem*> found;
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || child->opacity() == 0) {
            continue;
        }
        std::vector<QQuickItem*> inner = overflowing(child, bounds);
        const QRectF rect = sceneRect(child);
        if (!inner.empty()) {
            found.insert(found.end(), inner.begin(), inner.end());
        } else if (child->width() > 0 &&
                   (rect.left() < bounds.left() - 1 || rect.right() > bounds.right() + 1)) {
            found.push_back(child);
        }
    }
    return found;
}

} // namespace

void expectWithinSides(QQuickItem* item, const QRectF& bounds, const std::string& shot) {
    for (QQuickItem* inside : overflowing(item, bounds)) {
        const QRectF rect = sceneRect(inside);
        ADD_FAILURE() << shot << ": " << inside->metaObject()->className() << " \""
                      << inside->objectName().toStdString() << "\" \""
                      << inside->property("text").toString().toStdString() << "\" spans "
                      << rect.left() << " to " << rect.right() << ", the room " << bounds.left()
                      << " to " << bounds.right();
    }
}

namespace {

// The texts drawn under `item`: every visible item's own text, but for what
// a person types into a field and texts over lines (a document's page, a
// message), which show what someone else wrote.
void collectDrawnTexts(QQuickItem* item, QStringList& texts, bool copies = true) {
    if (!item || !item->isVisible() || item->opacity() == 0) {
        return;
    }
    const bool editable = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    const bool readOnly = item->property("readOnly").toBool();
    // A read-only text edit shows a text to be copied as it is (the report
    // sent with feedback): `copies` says whether it counts.
    const bool typed = editable && (!readOnly || !copies);
    QVariant text = item->property("text");
    // A text edit tells its text with no-break spaces made plain; its
    // document keeps them.
    if (auto* document = item->property("textDocument").value<QQuickTextDocument*>()) {
        text = document->textDocument()->toRawText();
    }
    if (!typed && text.typeId() == QMetaType::QString && !text.toString().isEmpty() &&
        !text.toString().contains(QLatin1Char('\n')) &&
        !text.toString().contains(QChar::ParagraphSeparator)) {
        texts << text.toString();
    }
    for (QQuickItem* child : item->childItems()) {
        collectDrawnTexts(child, texts, copies);
    }
}

// Every amount a screen shows is written in the interface's money form,
// whatever its currency.
void expectAmountsInTheInterfaceForm(QQuickWindow* window, const QString& name) {
    QStringList texts;
    collectDrawnTexts(window->contentItem(), texts);
    for (QObject* popup : window->contentItem()->findChildren<QObject*>()) {
        if (popup->inherits("QQuickPopup") && popup->property("visible").toBool()) {
            collectDrawnTexts(popup->property("contentItem").value<QQuickItem*>(), texts);
        }
    }
    texts.removeDuplicates();
    const std::string locale = LanguageStore::shared().localeIdentifier();
    for (const QString& text : texts) {
        const QStringList faults = screen_amounts::amountFaults(text, locale);
        EXPECT_TRUE(faults.isEmpty())
            << name.toStdString() << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

QImage savePicture(QQuickWindow* window, const QString& name) {
    settle(window);
    expectAmountsInTheInterfaceForm(window, name);
    const QImage image = window->grabWindow();
    // Qt's PNG quality 89 is zlib's fastest level: a few hundred pictures a
    // run are written, and a larger file costs nothing to look at. A window
    // is opaque, and saved without the alpha channel its grab carries the
    // same pixels take a fifth less time to write.
    constexpr int fastestCompression = 89;
    EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB32)
                    .save(ProgramWindows::outputFolder() + QStringLiteral("/") + name +
                              QStringLiteral(".png"),
                          "PNG", fastestCompression))
        << name.toStdString();
    return image;
}

} // namespace

QImage shoot(QQuickWindow* window, const QString& name) {
    const QImage image = savePicture(window, name);
    windows->readings->read(image, name);
    const LanguageStore& language = LanguageStore::shared();
    if (language.rightToLeft() && !language.arabicIndicDigits()) {
        shootWithArabicDigits(window, name);
    }
    return image;
}

QImage shootWithArabicDigits(QQuickWindow* window, const QString& name) {
    // Switched on while the window is open, as in the settings: every
    // number it shows changes its digits at once.
    LanguageStore& language = LanguageStore::shared();
    language.setArabicIndicDigits(true);
    const auto western = qScopeGuard([&language] { language.setArabicIndicDigits(false); });
    const QImage image = savePicture(window, name + QStringLiteral("-digits"));
    const QRegularExpression westernDigit(QStringLiteral("[0-9]"));
    QStringList texts;
    collectDrawnTexts(window->contentItem(), texts, false);
    for (const QString& text : texts) {
        // Amounts and counts; codes that hold digits ("S001", "Q4", a file
        // name) are names, and stay as they are written, and so does a text
        // shown to be copied as it is.
        if (QRegularExpression(QStringLiteral("^[-+\\x{2212}]?[0-9][0-9,. \\x{00A0}]*$"))
                .match(text.trimmed())
                .hasMatch()) {
            ADD_FAILURE() << name.toStdString() << "-digits: \"" << text.toStdString()
                          << "\" keeps Western digits";
        }
    }
    return image;
}

// Each test's pictures are read by the time it ends, and what they lack is
// that test's failure. Listeners hear of a test's end in reverse order, so
// this one is heard before the printer reports the test passed or failed.
class PictureFaultsAtTestEnd : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (!windows || !windows->readings) {
            return;
        }
        if (const QStringList faults = windows->readings->faults(); !faults.isEmpty()) {
            ADD_FAILURE() << faults.join(QStringLiteral("\n")).toStdString();
        }
    }
};

// The contrast ratio (as accessibility guidelines define it) between a
// picture's ground, its top left pixel, and the pixel that differs most.
double strongestContrast(const QImage& image) {
    const auto luminance = [](QRgb pixel) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
               0.0722 * channel(qBlue(pixel));
    };
    const double ground = luminance(image.pixel(0, 0));
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double other = luminance(image.pixel(x, y));
            strongest = std::max(strongest, (std::max(ground, other) + 0.05) /
                                                (std::min(ground, other) + 0.05));
        }
    }
    return strongest;
}

// A component whose two widths wait on each other: QML warns of a binding loop.
void makeABindingLoop() {
    QQmlComponent component(windows->engine.get());
    component.setData("import QtQuick\nItem { width: height + 1; height: width + 1 }",
                      QUrl(QStringLiteral("file:///loop.qml")));
    std::unique_ptr<QObject> item(component.create());
}

TEST(ProgramWindowsWarnings, AQmlWarningFailsTheTestThatDrewIt) {
    EXPECT_NONFATAL_FAILURE(makeABindingLoop(), "QML warning");
}

TEST(MainWindow, OpensAt1280By820WithItsMinimumAndTheSampleOpen) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(window->height(), 820);
    EXPECT_EQ(window->minimumSize(), QSize(1180, 700));
    EXPECT_EQ(window->title(), QStringLiteral("Rizozazez Zudur"));
    EXPECT_NE(windows->sample->model.store(), nullptr);
    // The first-appearance steps ran once for the window's first showing.
    EXPECT_EQ(windows->notifierAttached, 1);
}

TEST(MainWindow, IsDrawnInEverySkinAndAppearanceAndInArabic) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    // Windows made again below find the store open and leave it as it is.
    const auto store = windows->sample->model.store();
    struct Shot {
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* name;
    };
    for (const Shot& shot :
         {Shot{Skin::paper, AppearanceChoice::light, UILanguage::en, "main-paper-light"},
          Shot{Skin::paper, AppearanceChoice::dark, UILanguage::en, "main-paper-dark"},
          Shot{Skin::glass, AppearanceChoice::light, UILanguage::en, "main-glass-light"},
          Shot{Skin::glass, AppearanceChoice::dark, UILanguage::en, "main-glass-dark"},
          Shot{Skin::paper, AppearanceChoice::light, UILanguage::ar, "main-paper-light-arabic"},
          Shot{Skin::glass, AppearanceChoice::dark, UILanguage::ar, "main-glass-dark-arabic"}}) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        const QImage image = shoot(window, QString::fromLatin1(shot.name));
        EXPECT_FALSE(image.isNull()) << shot.name;
    }
    language.choose(UILanguage::en);
    reopenedMainWindow();
    EXPECT_EQ(windows->sample->model.store(), store);
    EXPECT_EQ(windows->sample->model.launch(), Launch::ready());
    theme.choose(Skin::glass);
    theme.choose(AppearanceChoice::light);
}

// Opens the menu under the menu bar's title at `index`; answers the menu.
QObject* openedMenu(QQuickWindow* window, int index) {
    QObject* bar = window->property("menuBar").value<QObject*>();
    EXPECT_NE(bar, nullptr);
    if (bar == nullptr) {
        return nullptr;
    }
    QQuickItem* title = nullptr;
    QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, title), Q_ARG(int, index));
    EXPECT_NE(title, nullptr);
    QObject* menu = title ? title->property("menu").value<QObject*>() : nullptr;
    EXPECT_NE(menu, nullptr);
    if (menu != nullptr) {
        QMetaObject::invokeMethod(menu, "open");
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }, 20'000));
    }
    return menu;
}

// Menus and the keyboard-shortcuts sheet float over the glass sidebar and
// banner: what lies beneath must not print through their words. The File
// menu also shows its shortcuts and its widest item whole, and in Arabic it
// opens under its title's right edge.
TEST(MainWindow, MenusAndTheShortcutsSheetHideWhatLiesBeneath) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    AppModel& model = windows->sample->model;
    struct Shot {
        AppearanceChoice appearance;
        UILanguage language;
        const char* suffix;
    };
    theme.choose(Skin::glass);
    // A step to take back, so that the Edit menu names it as an approval's
    // step is named: anew in each language.
    windows->sample->undo.push(new UndoStep(
        [] { return localized(QStringLiteral("Approval of %@"), {QStringLiteral("2026-10-009")}); },
        [](UndoStep&) { return true; }));
    for (const Shot& shot : {Shot{AppearanceChoice::light, UILanguage::en, "glass-light"},
                             Shot{AppearanceChoice::dark, UILanguage::en, "glass-dark"},
                             Shot{AppearanceChoice::light, UILanguage::fr, "glass-light-french"},
                             Shot{AppearanceChoice::dark, UILanguage::ar, "glass-dark-arabic"}}) {
        theme.choose(shot.appearance);
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
            window->requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        }
        const QString suffix = QString::fromLatin1(shot.suffix);
        for (const auto& [index, name] :
             {std::pair{1, "menu-file-"}, std::pair{2, "menu-edit-"}, std::pair{3, "menu-view-"}}) {
            QObject* menu = openedMenu(window, index);
            ASSERT_NE(menu, nullptr);
            shoot(window, QString::fromLatin1(name) + suffix);
            QTest::keyClick(window, Qt::Key_Escape);
            EXPECT_TRUE(
                QTest::qWaitFor([menu] { return !menu->property("visible").toBool(); }, 20'000));
            settle(window);
        }
        model.setShowingShortcuts(true);
        shoot(window, QStringLiteral("shortcuts-sheet-") + suffix);
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_FALSE(model.showingShortcuts());
        model.setShowingShortcuts(false);
    }
    windows->sample->undo.clear();
    language.choose(UILanguage::en);
    reopenedMainWindow();
    theme.choose(AppearanceChoice::light);
}

// A command of the File menu that opens a modal file panel runs once the
// menu has closed, so that the menu is not left painted behind the panel.
TEST(MainWindow, TheFileMenuClosesBeforeItsFilePanelOpens) {
    AppModel& model = windows->sample->model;
    const auto kept = model.intake().chooseDocumentFiles;
    // The command is enabled where the program wires a chooser to it, as it
    // does before its window is made.
    windows->menus->setHook(MenuCommand::addDocument,
                            [&model] { model.intake().chooseDocuments(); });
    const int attached = windows->notifierAttached;
    const auto putBack = qScopeGuard([&] {
        model.intake().chooseDocumentFiles = kept;
        windows->menus->setHook(MenuCommand::addDocument, {});
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    QQuickWindow* window = reopenedMainWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QObject* menu = openedMenu(window, 1);
    ASSERT_NE(menu, nullptr);
    int panels = 0;
    bool menuShownUnderPanel = true;
    model.intake().chooseDocumentFiles = [&](auto) {
        ++panels;
        menuShownUnderPanel = menu->property("visible").toBool();
    };
    QQuickItem* addDocument = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, addDocument),
                              Q_ARG(int, 0));
    ASSERT_NE(addDocument, nullptr);
    // Clicked as a person does: a menu closes on its item's click, which the
    // action alone does not make.
    screen_pointer::click(window, addDocument);
    EXPECT_TRUE(QTest::qWaitFor([&panels] { return panels != 0; }, 20'000));
    EXPECT_EQ(panels, 1);
    EXPECT_FALSE(menuShownUnderPanel);
}

// The stock controls' colours follow the theme group by group: tooltips on
// the theme's opaque ground in its text colour, not the stock yellow, and
// disabled text faded in every skin and appearance, also after a change.
TEST(MainWindow, StockControlsTakeTheThemesColoursAndKeepAFadedDisabledLook) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ThemeStore& theme = ThemeStore::shared();
    const auto colour = [window](const char* role) {
        QQmlExpression expression(qmlContext(window), window,
                                  QStringLiteral("palette.") + QString::fromLatin1(role));
        return expression.evaluate().value<QColor>();
    };
    for (const Skin skin : allSkins) {
        for (const AppearanceChoice appearance :
             {AppearanceChoice::light, AppearanceChoice::dark}) {
            theme.choose(skin);
            theme.choose(appearance);
            QCoreApplication::processEvents();
            const std::string where =
                std::string(rawValue(skin)) + " " + std::string(rawValue(appearance));
            const ThemePalette palette = theme.palette();
            EXPECT_EQ(colour("toolTipBase"), palette.solidGround()) << where;
            EXPECT_EQ(colour("toolTipText"), palette.text()) << where;
            EXPECT_EQ(colour("active.text"), palette.text()) << where;
            for (const char* role :
                 {"disabled.text", "disabled.buttonText", "disabled.windowText"}) {
                EXPECT_NE(colour(role), palette.text()) << where << " " << role;
            }
        }
    }
    theme.choose(Skin::glass);
    theme.choose(AppearanceChoice::light);
}

// Help › Keyboard Shortcuts shows its sheet before a store is set up too.
TEST(MainWindow, TheShortcutsSheetShowsOverTheSetupAssistant) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    AppModel& model = windows->sample->model;
    ThemeStore::shared().choose(Skin::glass);
    ThemeStore::shared().choose(AppearanceChoice::light);
    model.setLaunch(Launch::setup());
    QTest::keyClick(window, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(model.showingShortcuts());
    shoot(window, QStringLiteral("shortcuts-sheet-setup"));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&model] { return !model.showingShortcuts(); }, 20'000));
    model.setShowingShortcuts(false);
    model.setLaunch(Launch::ready());
    settle(window);
}

// The file names of the libraries loaded in this process.
std::vector<std::string> loadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

TEST(MainWindow, IsDrawnWithoutLoadingAnOpenGLDriver) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Mesa's vendor libraries stay loaded once the driver was looked for.
    for (const std::string& name : loadedLibraries()) {
        EXPECT_EQ(name.find("_mesa."), std::string::npos) << name;
        EXPECT_EQ(name.find("_dri.so"), std::string::npos) << name;
    }
}

TEST(DocumentWindow, ShowsTheOriginalOfASampleDocumentAndNothingWithoutAnID) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    ASSERT_FALSE(model.review().empty());
    const QString id = QString::fromStdString(model.review().front().id());

    QQmlComponent component(
        windows->engine.get(),
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Shell/DocumentWindow.qml")));
    std::unique_ptr<QObject> empty(component.create());
    ASSERT_NE(empty, nullptr) << component.errorString().toStdString();
    // The window's content item holds the loader, which stays inactive.
    QQuickItem* content = qobject_cast<QQuickWindow*>(empty.get())->contentItem();
    ASSERT_FALSE(content->childItems().isEmpty());
    for (QQuickItem* child : content->childItems()) {
        EXPECT_TRUE(child->childItems().isEmpty());
    }
    EXPECT_EQ(empty->property("title").toString(), QStringLiteral("Document"));

    std::unique_ptr<QObject> shown(
        component.createWithInitialProperties({{QStringLiteral("documentID"), id}}));
    auto* document = qobject_cast<QQuickWindow*>(shown.get());
    ASSERT_NE(document, nullptr);
    document->resize(700, 900);
    document->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(document));
    shoot(document, QStringLiteral("document-window"));
    EXPECT_NE(document->title(), QStringLiteral("Document"));

    windows->entry->setLocked(true);
    const QImage locked = shoot(document, QStringLiteral("document-window-locked"));
    EXPECT_FALSE(locked.isNull());
    EXPECT_EQ(document->title(), QStringLiteral("Document"));
    windows->entry->setLocked(false);
}

TEST(MainWindow, PlaceShortcutsGoToTheirSectionsUnlessLocked) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    AppModel& model = windows->sample->model;

    QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(model.section(), Section::ledger);
    EXPECT_FALSE(model.selectedPeriodID().isEmpty());

    windows->menus->setLocked(true);
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(model.section(), Section::ledger);
    windows->menus->setLocked(false);
    QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(model.section(), Section::review);

    QTest::keyClick(window, Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_TRUE(model.showingShortcuts());
    model.setShowingShortcuts(false);
}

TEST(DocumentWindow, OneWindowOpensPerDocument) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    ASSERT_GE(model.documents().library().size() + model.review().size(), 2u);
    const auto documentWindows = [] {
        int count = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() &&
                window->property("windowID").toString() == QStringLiteral("original")) {
                ++count;
            }
        }
        return count;
    };
    const QString first = QString::fromStdString(model.review().front().id());
    windows->entry->openDocumentWindow(first);
    windows->entry->openDocumentWindow(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return documentWindows() == 1; }, 20'000))
        << documentWindows() << " document windows";
    const auto& others =
        model.documents().library().empty() ? model.review() : model.documents().library();
    const auto second = std::find_if(others.begin(), others.end(), [&](const ReviewItem& item) {
        return item.id() != first.toStdString();
    });
    ASSERT_NE(second, others.end());
    windows->entry->openDocumentWindow(QString::fromStdString(second->id()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return documentWindows() == 2; }, 20'000))
        << documentWindows() << " document windows";
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->property("windowID").toString() == QStringLiteral("original")) {
            window->close();
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return documentWindows() == 0; }, 20'000))
        << documentWindows() << " document windows";
}

// The settings window made afresh from its file, not yet shown; none (the
// test failed) when it cannot be made.
std::unique_ptr<QObject> madeSettingsWindow() {
    QQmlComponent component(
        windows->engine.get(),
        QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/Shell/SettingsWindow.qml")));
    std::unique_ptr<QObject> created(component.create());
    EXPECT_NE(qobject_cast<QQuickWindow*>(created.get()), nullptr)
        << component.errorString().toStdString();
    return created;
}

TEST(SettingsWindow, IsTheCompactLockScreenAt520By360WhileLocked) {
    ASSERT_NE(mainWindow(), nullptr);
    windows->entry->setLocked(true);
    std::unique_ptr<QObject> created = madeSettingsWindow();
    auto* settings = qobject_cast<QQuickWindow*>(created.get());
    ASSERT_NE(settings, nullptr);
    settings->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    EXPECT_EQ(settings->size(), QSize(520, 360));
    EXPECT_EQ(settings->maximumSize(), QSize(520, 360));
    shoot(settings, QStringLiteral("settings-locked"));

    // Unlocking shows the settings in the same window.
    windows->entry->setLocked(false);
    EXPECT_TRUE(QTest::qWaitFor([settings] { return settings->width() > 520; }, 20'000));
    EXPECT_GT(settings->maximumWidth(), 520);
    // Its text stays readable on the dark ground: some of it stands out
    // from the ground as much as body text must.
    ThemeStore::shared().choose(AppearanceChoice::dark);
    const QImage dark = shoot(settings, QStringLiteral("settings-dark"));
    EXPECT_GE(strongestContrast(dark), 4.5);
    ThemeStore::shared().choose(AppearanceChoice::light);
    settings->close();
}

// Escape, when no field or sheet inside takes it, and Ctrl+W close the
// settings window, locked or not.
TEST(SettingsWindow, ClosesWithEscapeAndCtrlW) {
    ASSERT_NE(mainWindow(), nullptr);
    const auto unlock = qScopeGuard([] { windows->entry->setLocked(false); });
    for (const bool locked : {false, true}) {
        windows->entry->setLocked(locked);
        for (const QKeySequence& key :
             {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
            std::unique_ptr<QObject> created = madeSettingsWindow();
            auto* settings = qobject_cast<QQuickWindow*>(created.get());
            ASSERT_NE(settings, nullptr);
            settings->show();
            settings->requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
            settle(settings);
            QTest::keySequence(settings, key);
            EXPECT_TRUE(QTest::qWaitFor([settings] { return !settings->isVisible(); }, 20'000))
                << key.toString().toStdString() << (locked ? " locked" : "");
        }
    }
}

// The item named `name` among what `item` shows, searched through the
// visual tree (items made by loaders and views included).
QQuickItem* shownItemNamed(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = shownItemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The sidebar over the sample in French and Arabic: at the window's default
// size, and at its minimum size, where the filter groups are taller than
// their room and scroll to their last group, Periods.
TEST(MainWindow, SidebarShowsItsGroupsInFrenchAndArabicAtDefaultAndMinimumSize) {
    ASSERT_NE(mainWindow(), nullptr);
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    // Whatever fails below, the tests after this one find the English
    // window at its default size.
    const auto restore = qScopeGuard([&] {
        language.choose(UILanguage::en);
        theme.choose(AppearanceChoice::light);
        if (QQuickWindow* window = reopenedMainWindow()) {
            window->resize(1280, 820);
        }
    });
    struct Shot {
        UILanguage language;
        AppearanceChoice appearance;
        QSize size;
        const char* name;
    };
    for (const Shot& shot : {Shot{UILanguage::fr, AppearanceChoice::light, QSize(1280, 820),
                                  "main-glass-light-french"},
                             Shot{UILanguage::ar, AppearanceChoice::dark, QSize(1180, 700),
                                  "main-glass-dark-arabic-minimum"}}) {
        theme.choose(Skin::glass);
        theme.choose(shot.appearance);
        language.choose(shot.language);
        QQuickWindow* window = reopenedMainWindow();
        ASSERT_NE(window, nullptr);
        window->resize(shot.size);
        settle(window);
        QQuickItem* filters = shownItemNamed(window->contentItem(), QStringLiteral("filters"));
        ASSERT_NE(filters, nullptr);
        auto* view = filters->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(view, nullptr);
        const double room = view->height();
        const double content = view->property("contentHeight").toDouble();
        if (content > room) {
            // More than the room holds: the mark shows it, and the view
            // scrolls to the last group instead of drawing it under the card.
            QQuickItem* mark = shownItemNamed(filters, QStringLiteral("filtersScrollMark"));
            ASSERT_NE(mark, nullptr);
            EXPECT_TRUE(mark->property("contentItem").value<QQuickItem*>()->isVisible());
            view->setProperty("contentY", content - room);
        }
        EXPECT_TRUE(filters->clip());
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz

namespace {

QtMessageHandler passedOn = nullptr;

// A warning QML gives about a screen (a binding loop, anchors a layout
// ignores, an image that did not load) means the screen is not drawn as
// written: the test that drew it fails, and the line still shows.
void failOnQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    const QString category = QString::fromUtf8(context.category ? context.category : "");
    const bool fromQml = file.endsWith(QStringLiteral(".qml")) ||
                         message.contains(QStringLiteral(".qml:")) ||
                         category == QStringLiteral("qml") || category == QStringLiteral("js") ||
                         category.startsWith(QStringLiteral("qt.qml"));
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml) {
        ADD_FAILURE() << "QML warning: " << message.toStdString();
    }
    if (passedOn) {
        passedOn(type, context, message);
    }
}

} // namespace

int main(int argc, char** argv) {
    // The windows draw with Qt Quick's software renderer and need no OpenGL.
    // Left to look for it, Qt's X platform makes Mesa load its driver
    // (swrast_dri.so under Xvfb) and unload it when the display closes; the
    // leak checker then reports what the driver kept from a module it can no
    // longer name, which no suppression by name can match.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    passedOn = qInstallMessageHandler(failOnQmlWarnings);
    rz::main_window_screenshots_test::windows =
        new rz::main_window_screenshots_test::ProgramWindows;
    ::testing::AddGlobalTestEnvironment(rz::main_window_screenshots_test::windows);
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new rz::main_window_screenshots_test::PictureFaultsAtTestEnd);
    return RUN_ALL_TESTS();
}
