/*
 * Drives the running program as a person would: finds items by the words they show or by object
 * name, clicks them, and in most steps waits until the screen shows the result. A test calls
 * startTheProgram first, since the other steps look through the window it hands to `person`. The
 * steps check with ASSERT_, which on failure leaves only the step itself, so a test that must stop
 * there has to ask HasFatalFailure.
 */
#include "walk/WalkSteps.h"

#include "core/Localized.h"
#include "model/AppModel.h"

#include <QQuickWindow>
#include <QTest>

namespace rz::walk {

QString said(const char* english) {
    return QString::fromStdString(L(english));
}

void WalkSteps::SetUp() {
    if (!inPhase(phase_)) {
        GTEST_SKIP() << "the walk's phases run on their own (WalkTest.cpp)";
    }
}

void WalkSteps::TearDown() {
    // GoogleTest calls TearDown even when SetUp has skipped the test, so the phase is asked for
    // again.
    if (!inPhase(phase_)) {
        return;
    }
    quitTheProgram();
    const QStringList faults = person.pictureFaults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

void WalkSteps::startTheProgram() {
    // To start again, quit first: this assignment would build the new ProgramStart before letting
    // the old one go.
    start_ = std::make_unique<ProgramStart>(QStringLiteral(RZ_SOURCE_DIR "/app"));
    QQuickWindow* window = start_->mainWindow();
    ASSERT_NE(window, nullptr) << "the main window could not be made";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    person.lookAt(window);
}

void WalkSteps::quitTheProgram() {
    // Until the next start, model() has nothing to refer to.
    start_.reset();
}

QList<QQuickItem*> WalkSteps::listedVendors() const {
    QList<QQuickItem*> names;
    for (QQuickItem* row : person.rowsOf(person.named(QStringLiteral("documentRows")))) {
        if (QQuickItem* name = person.named(QStringLiteral("rowVendor"), row)) {
            names.append(name);
        }
    }
    return names;
}

QQuickItem* WalkSteps::rowOf(const QString& vendor) const {
    // Gives the name item, not the row around it, and the first one when two documents share a
    // vendor.
    for (QQuickItem* name : listedVendors()) {
        if (name->property("text").toString() == vendor) {
            return name;
        }
    }
    return nullptr;
}

void WalkSteps::open(const QString& vendor) {
    QQuickItem* row = nullptr;
    // The list may still be filling, so the row is looked up anew at each try.
    ASSERT_TRUE(Person::waitFor([&] { return (row = rowOf(vendor)) != nullptr; }, 20))
        << vendor.toStdString() << "\n"
        << person.everythingShown().toStdString();
    person.click(row);
    ASSERT_TRUE(Person::waitFor(
        [&] {
            // The detail may still show the document opened before, so its vendor is compared and
            // not just its presence.
            QQuickItem* shown = person.named(QStringLiteral("detailVendor"));
            return shown && shown->property("text").toString() == vendor;
        },
        20))
        << vendor.toStdString();
}

void WalkSteps::goTo(const char* place, const char* screen) {
    QQuickItem* sidebar = person.named(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr) << person.everythingShown().toStdString();
    // Searched inside the sidebar only, as the same words may stand elsewhere in the window.
    QQuickItem* row = person.showing(said(place), sidebar);
    ASSERT_NE(row, nullptr) << place << "\n" << person.everythingShown().toStdString();
    person.click(row);
    ASSERT_NE(person.waitForNamed(QString::fromLatin1(screen), 20), nullptr)
        << person.everythingShown().toStdString();
}

void WalkSteps::chooseFromMenu(const char* menu, const char* item) {
    QQuickItem* title = person.showing(said(menu));
    ASSERT_NE(title, nullptr) << menu << "\n" << person.everythingShown().toStdString();
    person.click(title);
    QQuickItem* entry = person.waitForShowing(said(item), 10);
    ASSERT_NE(entry, nullptr) << item << "\n" << person.everythingShown().toStdString();
    person.click(entry);
}

// `label` is not passed through said(), so the caller gives it in the person's language.
void WalkSteps::pick(QQuickItem* picker, const QString& label) {
    person.click(picker);
    QQuickItem* item = person.waitForShowing(label, 10);
    ASSERT_NE(item, nullptr) << person.everythingShown().toStdString();
    person.click(item);
    ASSERT_TRUE(
        Person::waitFor([&] { return picker->property("currentLabel").toString() == label; }, 10));
}

} // namespace rz::walk
