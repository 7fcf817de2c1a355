#pragma once

#include "start/ProgramStart.h"
#include "walk/Person.h"
#include "walk/WalkPhase.h"

#include <QQuickItem>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace rz::walk {

// The text the program shows for `english` in the person's language, as
// the catalogue gives it.
QString said(const char* english);

// What every phase of the walk does at the program: start it as the person
// does, move between its sections, find a document in the list and open
// it, pick from a menu, and have the pictures of the phase read at the end.
// A phase's tests skip themselves outside their own run.
class WalkSteps : public ::testing::Test {
protected:
    explicit WalkSteps(const char* phase) : phase_(phase) {}
    void SetUp() override;
    void TearDown() override;

    // Starts the program with this computer's real services, from the
    // source tree's QML, and waits for its main window in front.
    void startTheProgram();
    // Lets the program go, its store closed.
    void quitTheProgram();
    AppModel& model() { return start_->model(); }

    // The vendor names of the document list's rows, in its order.
    QList<QQuickItem*> listedVendors() const;
    // The row of the list that shows `vendor`.
    QQuickItem* rowOf(const QString& vendor) const;
    // Clicks the document's row and waits for its detail.
    void open(const QString& vendor);
    // Goes to a section by its row in the sidebar, and waits for the
    // section's screen.
    void goTo(const char* place, const char* screen);
    // Opens the menu bar's menu `menu` and chooses its item `item` (both in
    // English, shown in the person's language).
    void chooseFromMenu(const char* menu, const char* item);
    // Opens a picker and picks the option shown as `label`.
    void pick(QQuickItem* picker, const QString& label);

    Person person{picturesFolder(), walkLanguage()};

private:
    const char* phase_;
    std::unique_ptr<ProgramStart> start_;
};

} // namespace rz::walk
