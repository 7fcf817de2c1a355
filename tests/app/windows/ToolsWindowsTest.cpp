/*
 * Opens the PDF tools' menu and forms in the shared sample window, fills them in and takes
 * pictures in several skins, appearances and languages. A test passes its shots and a lambda that
 * sets up the form; shootToolSheet puts the sheet up through the signing facet, finds the form
 * behind the drawn view and hands it to that lambda. Forms are reached as plain QObjects, so the
 * property and method names given as strings must match theirs. The window and model are shared,
 * so the last lambda given to shootEach puts the sheet or menu away.
 */
#include "ProgramWindows.h"
#include "Sign/SigningFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// The first queued PDF of the sample: the tools work on it.
QString toolsWindowsDocument() {
    for (const ReviewItem& item : windows->sample->model.review()) {
        // Takes the first match in the queue's order. An item without an original path is passed
        // over, and a MIME type that is not set compares unequal to the wanted one, so no empty
        // optional is read.
        if (item.document.originalPath &&
            item.document.mime == std::optional<std::string>("application/pdf")) {
            return QString::fromStdString(item.id());
        }
    }
    // An empty id means that the queue holds no such PDF; both callers assert on it before showing
    // anything.
    return {};
}

// Shows the tool sheet of `kind` for the sample's first queued PDF in the
// main window, then `arrange` sets its form; each shot in its skin,
// appearance and language. The sheet is closed afterwards.
void shootToolSheet(std::initializer_list<WindowShot> shots, ToolSheet::Kind kind,
                    const std::function<void(QObject& form)>& arrange) {
    AppModel& model = windows->sample->model;
    const QString document = toolsWindowsDocument();
    // A failed ASSERT returns from this function alone, and the calling test goes on with its next
    // statement. The pictures form needs a queued PDF here too, although its sheet names no
    // document.
    ASSERT_FALSE(document.isEmpty());
    shootEach(
        shots,
        [&](QQuickWindow* window) {
            // Each shot begins from a closed sheet, not from the form the shot before it filled
            // in.
            model.signing().setToolSheet({});
            settle(window);
            ToolSheet sheet;
            sheet.kind = kind;
            // The pictures tool works from the clipboard, so its sheet carries an empty document
            // id.
            sheet.documentID = kind == ToolSheet::Kind::pictures ? QString() : document;
            model.signing().setToolSheet(sheet);
            settle(window);
            QQuickItem* view = drawnItem(window->contentItem(), QStringLiteral("toolSheetView"));
            ASSERT_NE(view, nullptr);
            // The conversion gives null when the property is missing or holds no object, which the
            // assertion catches before the form is dereferenced.
            QObject* form = view->property("form").value<QObject*>();
            ASSERT_NE(form, nullptr);
            arrange(*form);
            settle(window);
        },
        [&] { model.signing().setToolSheet({}); });
}

} // namespace

// The tools menu open in the detail pane of a queued PDF, its seven items
// under the underlined "Tools" beside "Sign…".
TEST(ToolsWindows, TheToolsMenuOpensUnderItsLabel) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const QString document = toolsWindowsDocument();
    ASSERT_FALSE(document.isEmpty());
    const QString selection = model.selectedReviewID();
    // Declared outside both lambdas because the first sets it and the second closes the menu
    // through it. It stays null when an assertion ends the first lambda early, hence the check
    // before closing.
    QObject* opened = nullptr;
    shootEach(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "tools-menu-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::fr, "tools-menu-glass-dark-french"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar, "tools-menu-glass-light-arabic"},
        },
        [&](QQuickWindow* window) {
            model.go(Section::review);
            model.setSelectedReviewID(document);
            settle(window);
            QQuickItem* label = drawnItem(window->contentItem(), QStringLiteral("toolsMenu"));
            ASSERT_NE(label, nullptr);
            opened = label->property("menu").value<QObject*>();
            ASSERT_NE(opened, nullptr);
            // The method name and argument type are matched at run time: the label travels wrapped
            // in a QVariant, which is how a QML function takes an untyped parameter.
            QMetaObject::invokeMethod(opened, "openUnder",
                                      Q_ARG(QVariant, QVariant::fromValue(label)));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return opened->property("opened").toBool(); }, 20'000));
            settle(window);
        },
        [&] {
            if (opened) {
                QMetaObject::invokeMethod(opened, "close");
            }
            model.setSelectedReviewID(selection);
        });
}

// The split form ticked to make documents, after a range that does not
// read: the header, the button and the problem line follow.
TEST(ToolsWindows, TheSplitFormShowsItsProblemLine) {
    ASSERT_NE(mainWindow(), nullptr);
    shootToolSheet(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "tool-split-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "tool-split-glass-dark"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar, "tool-split-paper-light-arabic"},
        },
        ToolSheet::Kind::split, [](QObject& form) {
            form.setProperty("asDocuments", true);
            form.setProperty("text", QStringLiteral("1-3, 40"));
            // Starts as true so that a call that never reaches the form, and so leaves it
            // untouched, fails the expectation below.
            bool closes = true;
            QMetaObject::invokeMethod(&form, "run", Q_RETURN_ARG(bool, closes));
            EXPECT_FALSE(closes);
        });
}

// The forms are filled in and drawn but not run. The text "2, 4-5" mixes a single page with a
// range, three pages in all.
TEST(ToolsWindows, TheRemovePagesAndStampFormsAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    shootToolSheet(
        {
            {Skin::glass, AppearanceChoice::light, UILanguage::en, "tool-remove-glass-light"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::fr, "tool-remove-paper-dark-french"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar,
             "tool-remove-glass-light-arabic"},
        },
        ToolSheet::Kind::removePages,
        [](QObject& form) { form.setProperty("text", QStringLiteral("2, 4-5")); });
    shootToolSheet(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "tool-stamp-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "tool-stamp-glass-dark"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar, "tool-stamp-paper-light-arabic"},
        },
        ToolSheet::Kind::stamp, [](QObject& form) {
            form.setProperty("stampText", QStringLiteral("RECEIVED"));
            form.setProperty("watermark", true);
        });
}

// The pictures form with a picture on the clipboard (the page-size
// picker shows), and with none (the explanation says so).
TEST(ToolsWindows, ThePicturesFormCountsTheClipboardsPictures) {
    ASSERT_NE(mainWindow(), nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto put = [clipboard](bool withPicture) {
        // The clipboard takes ownership of the data, so each call makes a new object and does not
        // delete it.
        auto* data = new QMimeData;
        if (withPicture) {
            QImage picture(120, 80, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            data->setData(QStringLiteral("image/png"), png);
        } else {
            // Text keeps the clipboard from being empty, so the count of 0 expected below comes
            // from the kind of content.
            data->setText(QStringLiteral("no picture"));
        }
        clipboard->setMimeData(data);
    };
    put(true);
    shootToolSheet(
        {
            {Skin::glass, AppearanceChoice::light, UILanguage::en, "tool-pictures-glass-light"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::fr,
             "tool-pictures-paper-dark-french"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
             "tool-pictures-glass-dark-arabic"},
        },
        ToolSheet::Kind::pictures, [](QObject& form) {
            EXPECT_EQ(form.property("pictureCount").toInt(), 1);
            form.setProperty("fit", QStringLiteral("a4"));
        });
    put(false);
    shootToolSheet(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en,
             "tool-pictures-none-paper-light"},
        },
        ToolSheet::Kind::pictures, [](QObject& form) {
            EXPECT_EQ(form.property("pictureCount").toInt(), 0);
            EXPECT_FALSE(form.property("mainEnabled").toBool());
        });
    // The clipboard outlives the test, so nothing is left on it for the next.
    clipboard->clear();
}

} // namespace main_window_screenshots_test
} // namespace rz
