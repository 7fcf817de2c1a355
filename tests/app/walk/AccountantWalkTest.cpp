#include "core/Localized.h"
#include "walk/WalkPhase.h"
#include "walk/WalkSteps.h"

#include <QDir>
#include <QTest>
#include <cstdint>
#include <gtest/gtest.h>

// The accountant's part (WalkTest.cpp starts it): on her own computer, with
// no store of her own, she opens the bundle the owner saved, writes a note
// on a document and saves her notes for the owner; and the owner, back at
// her program the next day, takes the notes in and reads the note.

namespace rz::walk {
namespace {

// What the accountant asks about the garage's receipt, in her language.
QString accountantNote() {
    const QString language = walkLanguage();
    if (language == QStringLiteral("fr")) {
        return QStringLiteral("Cette facture concerne-t-elle la camionnette ?");
    }
    if (language == QStringLiteral("ar")) {
        return QStringLiteral("هل هذه الفاتورة لسيارة التوصيل؟");
    }
    return QStringLiteral("Is the garage bill for the delivery van?");
}
const QString notedVendor = QStringLiteral("Garage Dupont");

// The one file of the shared folder whose name starts with `prefix` and
// ends in `suffix`; empty when there is not exactly one.
QString sharedFile(const QString& prefix, const QString& suffix) {
    const QStringList found =
        QDir(sharedFolder()).entryList({prefix + QLatin1Char('*') + suffix}, QDir::Files);
    return found.size() == 1 ? sharedFolder() + QLatin1Char('/') + found.first() : QString();
}

class AccountantWalk : public WalkSteps {
protected:
    AccountantWalk() : WalkSteps("accountant") {}
};

TEST_F(AccountantWalk, opens_the_bundle_writes_a_note_and_saves_the_notes_for_the_owner) {
    const QString bundle = sharedFile(QString(), QStringLiteral(".zip"));
    ASSERT_FALSE(bundle.isEmpty()) << "the owner's bundle is in the shared folder";
    startTheProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(person.waitForNamed(QStringLiteral("welcomeStep")), nullptr)
        << person.everythingShown().toStdString();

    // A received bundle opens from "Open Store…", as any store does.
    person.answerFilePanel(bundle);
    chooseFromMenu("File", "Open Store…");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(person.filePanelAnswered()) << "the store panel did not open";
    QQuickItem* sheet = person.waitForNamed(QStringLiteral("openBundleSheet"), 30);
    ASSERT_NE(sheet, nullptr) << person.everythingShown().toStdString();
    // The field offers the computer's user name.
    person.fillIn(person.named(QStringLiteral("accountantNameField"), sheet),
                  QStringLiteral("Claire Fontaine"));
    person.shoot(QStringLiteral("accountant-open"));
    person.click(person.named(QStringLiteral("openButton"), sheet));
    // The copy opens on the bundle's ledger, under a banner that says whose it is.
    ASSERT_NE(person.waitForNamed(QStringLiteral("businessBannerText"), 120), nullptr)
        << person.everythingShown().toStdString();
    ASSERT_NE(person.waitForNamed(QStringLiteral("ledgerScreen"), 30), nullptr)
        << person.everythingShown().toStdString();
    person.shoot(QStringLiteral("accountant-bundle"));

    goTo("All documents", "documentsScreen");
    ASSERT_FALSE(HasFatalFailure());
    open(notedVendor);
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* field = person.waitForNamed(QStringLiteral("noteField"), 20);
    ASSERT_NE(field, nullptr) << person.everythingShown().toStdString();
    person.click(field);
    person.type(accountantNote());
    person.press(Qt::Key_Return);
    ASSERT_NE(person.waitForShowing(accountantNote(), 20), nullptr)
        << person.everythingShown().toStdString();
    person.shoot(QStringLiteral("accountant-note"));

    QQuickItem* save = person.named(QStringLiteral("saveNotesForOwner"));
    ASSERT_NE(save, nullptr) << person.everythingShown().toStdString();
    person.answerSavePanelIn(sharedFolder());
    person.click(save);
    ASSERT_TRUE(Person::waitFor(
        [] {
            return !sharedFile(QStringLiteral("annotations"), QStringLiteral(".json")).isEmpty();
        },
        60))
        << QDir(sharedFolder()).entryList().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(person.filePanelAnswered());
    person.shoot(QStringLiteral("accountant-saved"));
}

class NotesWalk : public WalkSteps {
protected:
    NotesWalk() : WalkSteps("notes") {}
};

TEST_F(NotesWalk, the_owner_takes_the_accountants_notes_in_and_reads_the_note) {
    const QString notes = sharedFile(QStringLiteral("annotations"), QStringLiteral(".json"));
    ASSERT_FALSE(notes.isEmpty()) << "the accountant's notes are in the shared folder";
    // The store opens with the key the keyring kept since the day before.
    startTheProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(person.waitForNamed(QStringLiteral("documentsScreen"), 120), nullptr)
        << person.everythingShown().toStdString();

    person.answerFilePanel(notes);
    chooseFromMenu("File", "Add Document…");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(person.filePanelAnswered()) << "the document panel did not open";
    const QString taken =
        QString::fromStdString(L("%lld notes from your accountant", {std::int64_t{1}}));
    ASSERT_NE(person.waitForShowing(taken, 60), nullptr) << person.everythingShown().toStdString();
    person.shoot(QStringLiteral("notes-imported"));

    goTo("All documents", "documentsScreen");
    ASSERT_FALSE(HasFatalFailure());
    open(notedVendor);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(person.waitForShowing(accountantNote(), 20), nullptr)
        << person.everythingShown().toStdString();
    // The notice of the notes taken in stands over the note's author line
    // while it shows.
    ASSERT_TRUE(Person::waitFor([&] { return person.showing(taken) == nullptr; }, 60))
        << person.everythingShown().toStdString();
    person.shoot(QStringLiteral("notes-read"));
}

} // namespace
} // namespace rz::walk
