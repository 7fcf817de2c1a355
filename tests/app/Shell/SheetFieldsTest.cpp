/*
 * Checks SheetFields, which presents the modal state held across AppModel and its facets as
 * "<field>Shown" properties plus the one modal in front. The tests raise a modal by writing its
 * value into the model, read it back through the properties, and close it by writing false, which
 * must empty the model's field. They also cover which modal wins when several are set, which of
 * two windows owns the store care sheets, and the texts and answers of the alerts and prompts. An
 * answer must empty its prompt before its operation runs.
 */
#include "Shell/SheetFields.h"

#include "Email/EmailFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Review/ReviewFacet.h"
#include "Settings/SettingsFacet.h"
#include "Sign/SigningFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/support/ModelServices.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "model/RatesFacet.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace sheet_fields_test {

using model_services::servicesOver;

// A model without a store and the presenter over it. The presenter is built from the model, so the
// model has to be declared first.
struct Sheets {
    AppModel model{servicesOver()};
    SheetFields fields{model};

    // Reads the property by its built name, so "restoring" becomes "restoringShown". An unknown
    // name gives an invalid QVariant, which reads as false; a false result alone therefore doesn't
    // prove that the property exists.
    bool shown(const QString& field) const {
        return fields.property((field + QStringLiteral("Shown")).toLatin1()).toBool();
    }
    // QObject::setProperty returns false for a name that isn't a declared property, so the
    // assertion catches a misspelt field. It doesn't prove that the write had an effect. On
    // failure ASSERT_TRUE leaves only this helper, and the calling test goes on.
    void write(const QString& field, bool value) {
        ASSERT_TRUE(fields.setProperty((field + QStringLiteral("Shown")).toLatin1(), value));
    }
};

// Puts a value into each modal's field, the way whoever wants the modal does.
const std::map<QString, std::function<void(AppModel&)>>& raisers() {
    // The keys have to equal the names in SheetFields::fields(); a new modal needs an entry here
    // or the presence test fails. The map sorts by name, so its order says nothing about which
    // modal shows in front.
    static const std::map<QString, std::function<void(AppModel&)>> table{
        {QStringLiteral("addingMailbox"), [](AppModel& m) { m.intake().setAddingMailbox(true); }},
        {QStringLiteral("recordingInvoice"),
         [](AppModel& m) { m.income().setRecordingInvoice(true); }},
        {QStringLiteral("verifying"),
         [](AppModel& m) { m.signing().setVerifying(SignatureEventRecord{}); }},
        {QStringLiteral("restoring"), [](AppModel& m) { m.storeCare().setRestoring(true); }},
        {QStringLiteral("ratePrompt"), [](AppModel& m) { m.rates().setRatePrompt(RatePrompt{}); }},
        {QStringLiteral("emailDraft"), [](AppModel& m) { m.emails().setEmailDraft(EmailDraft{}); }},
        {QStringLiteral("toolSheet"), [](AppModel& m) { m.signing().setToolSheet(ToolSheet{}); }},
        {QStringLiteral("verifyReport"),
         [](AppModel& m) { m.storeCare().setVerifyReport(StoreCheck::Report{}); }},
        {QStringLiteral("bulkApproving"),
         [](AppModel& m) { m.reviewing().setBulkApproving(true); }},
        {QStringLiteral("showingShortcuts"), [](AppModel& m) { m.setShowingShortcuts(true); }},
        {QStringLiteral("feedbackMoment"),
         [](AppModel& m) { m.settingsPane().setFeedbackMoment(FeedbackMoment::menu); }},
        {QStringLiteral("payingInvoice"),
         [](AppModel& m) { m.income().setPayingInvoice(IssuedInvoiceRecord{}); }},
        {QStringLiteral("voidingInvoice"),
         [](AppModel& m) { m.income().setVoidingInvoice(IssuedInvoiceRecord{}); }},
        {QStringLiteral("comparing"),
         [](AppModel& m) { m.reviewing().setComparing(Duplicates::Comparison{}); }},
        {QStringLiteral("rejectedMatch"),
         [](AppModel& m) { m.reviewing().setRejectedMatch(Duplicates::RejectedMatch{}); }},
        {QStringLiteral("intakeReport"),
         [](AppModel& m) {
             // The report needs no refused items to count as present; a message with an empty list
             // is enough.
             m.intake().setIntakeReport(IntakeRefusals{"Nothing added.", {}});
         }},
        {QStringLiteral("errorMessage"),
         [](AppModel& m) { m.setErrorMessage(QStringLiteral("Disk full")); }},
        {QStringLiteral("latePrompt"),
         [](AppModel& m) { m.reviewing().setLatePrompt(LateChoicePrompt{}); }},
        {QStringLiteral("blocked"),
         [](AppModel& m) { m.setBlocked(Blocked::make(QStringLiteral("No"))); }},
        {QStringLiteral("movePrompt"), [](AppModel& m) { m.setMovePrompt(MovePrompt{}); }},
        {QStringLiteral("reopenPrompt"), [](AppModel& m) { m.setReopenPrompt(ReopenPrompt{}); }},
        {QStringLiteral("closePrompt"), [](AppModel& m) { m.setClosePrompt(ClosePrompt{}); }},
    };
    return table;
}

// Tells the modals whose field is a plain Boolean from those that hold a value. Only the former
// can be opened by writing true, since true carries no draft, invoice or report to show.
bool isFlag(const QString& field) {
    static const QStringList flags{QStringLiteral("addingMailbox"),
                                   QStringLiteral("recordingInvoice"), QStringLiteral("restoring"),
                                   QStringLiteral("bulkApproving"),
                                   QStringLiteral("showingShortcuts")};
    return flags.contains(field);
}

TEST(SheetPresence, every_modal_reads_its_field_and_closing_empties_it) {
    // The equal sizes here and the lookup in the loop work together: the lookup finds a field
    // without a raiser, the sizes a raiser without a field.
    ASSERT_EQ(SheetFields::fields().size(), static_cast<qsizetype>(raisers().size()));
    for (const QString& field : SheetFields::fields()) {
        SCOPED_TRACE(field.toStdString());
        ASSERT_TRUE(raisers().contains(field));
        // Built anew for each field, so no modal left from the previous round can hide this one.
        Sheets sheets;
        EXPECT_FALSE(sheets.shown(field));
        EXPECT_EQ(sheets.fields.current(), QString());

        EXPECT_TRUE(sheets.model.lettersActive());
        // This spy lives through the whole round: raising the modal gives the first signal and
        // closing it the second. The true written into the open modal must add none, or the later
        // count would be 3.
        QSignalSpy letters(&sheets.model, &AppModel::lettersActiveChanged);
        raisers().at(field)(sheets.model);
        EXPECT_TRUE(sheets.shown(field));
        EXPECT_EQ(sheets.fields.current(), field);
        // Nothing under a modal takes the review's single keys.
        EXPECT_TRUE(sheets.model.sheetShown());
        EXPECT_FALSE(sheets.model.lettersActive());
        EXPECT_EQ(letters.size(), 1);

        // Writing true into an open modal changes nothing.
        QSignalSpy changed(&sheets.fields, &SheetFields::changed);
        sheets.write(field, true);
        EXPECT_TRUE(sheets.shown(field));

        sheets.write(field, false);
        EXPECT_FALSE(sheets.shown(field));
        EXPECT_EQ(sheets.fields.current(), QString());
        // Asks only for at least one signal, so closing may announce itself more than once.
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_TRUE(sheets.model.lettersActive());
        EXPECT_EQ(letters.size(), 2);

        // Writing true into an empty field opens only a Boolean one.
        sheets.write(field, true);
        // For example, "restoring" opens again here, while "emailDraft" stays closed because there
        // is no draft.
        EXPECT_EQ(sheets.shown(field), isFlag(field));
    }
}

TEST(SheetPresence, the_first_sheet_set_in_the_window_order_shows) {
    Sheets sheets;
    sheets.model.reviewing().setBulkApproving(true);
    // Raised second and shown second, but not for that reason: the fixed window order decides, not
    // the time of raising.
    sheets.model.setShowingShortcuts(true);
    EXPECT_EQ(sheets.fields.current(), QStringLiteral("bulkApproving"));
    EXPECT_EQ(sheets.fields.sheet(), QStringLiteral("bulkApproving"));
    // Closing the front sheet touches only its own field, so the other, set all along, comes
    // forward.
    sheets.model.reviewing().setBulkApproving(false);
    EXPECT_EQ(sheets.fields.current(), QStringLiteral("showingShortcuts"));
}

// The restore sheet and the store check's report open over the window that
// asked for them: the settings window when its storage pane did, the main
// window otherwise; the other window neither shows nor closes them, and
// every other modal stays the main window's.
TEST(SheetPresence, the_store_care_sheets_show_in_the_window_that_asked_for_them) {
    Sheets main;
    // A second presenter over the same model stands for the settings window. Both see the same
    // fields and differ only in the setSettingsWindow flag.
    SheetFields settings(main.model);
    settings.setSettingsWindow(true);
    // Sheets::shown reads the main window's presenter, so the settings window needs a reader of
    // its own.
    const auto settingsShown = [&](const char* field) {
        return settings.property((QByteArray(field) + "Shown").constData()).toBool();
    };

    // This flag says which window asked, and it is set before the sheet is raised so that the
    // sheet belongs to the settings window from the start.
    main.model.storeCare().setStoreCareInSettings(true);
    main.model.storeCare().setRestoring(true);
    EXPECT_FALSE(main.shown(QStringLiteral("restoring")));
    EXPECT_EQ(main.fields.current(), QString());
    EXPECT_TRUE(settingsShown("restoring"));
    EXPECT_EQ(settings.current(), QStringLiteral("restoring"));
    // The property exists, so the write itself succeeds and the helper's assertion passes; the
    // presenter has to ignore it because the sheet isn't this window's.
    main.write(QStringLiteral("restoring"), false);
    EXPECT_TRUE(main.model.storeCare().restoring())
        << "the main window closed the settings window's sheet";
    settings.setProperty("restoringShown", false);
    EXPECT_FALSE(main.model.storeCare().restoring());

    main.model.storeCare().setVerifyReport(StoreCheck::Report{});
    EXPECT_TRUE(settingsShown("verifyReport"));
    EXPECT_FALSE(main.shown(QStringLiteral("verifyReport")));
    // Emptied through the model so that the second half starts with no store care sheet set.
    main.model.storeCare().setVerifyReport(std::nullopt);

    main.model.storeCare().setStoreCareInSettings(false);
    main.model.storeCare().setRestoring(true);
    main.model.setErrorMessage(QStringLiteral("Disk full"));
    // Shown and current answer different questions: the restore sheet still counts as shown while
    // the error message is the modal in front.
    EXPECT_TRUE(main.shown(QStringLiteral("restoring")));
    EXPECT_EQ(main.fields.current(), QStringLiteral("errorMessage"));
    EXPECT_FALSE(settingsShown("restoring"));
    EXPECT_EQ(settings.current(), QString());
    // The same rule the other way round: now the settings window must not close the main window's
    // sheet.
    settings.setProperty("restoringShown", false);
    EXPECT_TRUE(main.model.storeCare().restoring());
}

// A refusal raised while a sheet shows (a duplicate invoice number, an edit
// the gate refuses) comes in front of that sheet, which stays under it as it
// was; answering it brings the sheet back to the front.
TEST(SheetPresence, a_refusal_shows_in_front_of_the_sheet_that_raised_it) {
    for (const char* refusal : {"errorMessage", "blocked"}) {
        SCOPED_TRACE(refusal);
        Sheets sheets;
        sheets.model.income().setRecordingInvoice(true);
        raisers().at(QString::fromLatin1(refusal))(sheets.model);
        EXPECT_EQ(sheets.fields.current(), QString::fromLatin1(refusal));
        // current() names the refusal in front, while sheet() leaves refusals out and still names
        // the sheet beneath. That is what lets the sheet stay open with its contents while the
        // refusal is answered.
        EXPECT_EQ(sheets.fields.sheet(), QStringLiteral("recordingInvoice"));
        EXPECT_TRUE(sheets.model.income().recordingInvoice());
        sheets.write(QString::fromLatin1(refusal), false);
        EXPECT_EQ(sheets.fields.current(), QStringLiteral("recordingInvoice"));
    }
    // With no sheet beneath, the refusal is still current, but sheet() has nothing to name.
    Sheets alone;
    alone.model.setErrorMessage(QStringLiteral("Disk full"));
    EXPECT_EQ(alone.fields.current(), QStringLiteral("errorMessage"));
    EXPECT_EQ(alone.fields.sheet(), QString());
    EXPECT_EQ(alone.fields.errorText(), QStringLiteral("Disk full"));
}

TEST(BlockedAlert, offers_its_actions_in_order_then_the_button_that_only_closes) {
    Sheets sheets;
    sheets.model.setBlocked(Blocked::make(QStringLiteral("Locked elsewhere")));
    EXPECT_EQ(sheets.fields.blockedMessage(), QStringLiteral("Locked elsewhere"));
    EXPECT_TRUE(sheets.fields.blockedActions().isEmpty());
    // With no action to decline, the closing button reads "OK"; once actions are offered it
    // becomes "Not now".
    EXPECT_EQ(sheets.fields.blockedCancel(), QStringLiteral("OK"));

    // Set over the report that is still there: the new one replaces it, and the actions and the
    // button follow.
    sheets.model.setBlocked(
        Blocked::make(QStringLiteral("Locked elsewhere"),
                      {{QStringLiteral("a"), QStringLiteral("Try again"), [] {}},
                       {QStringLiteral("b"), QStringLiteral("Open it anyway"), [] {}}}));
    EXPECT_EQ(sheets.fields.blockedActions(),
              (QStringList{QStringLiteral("Try again"), QStringLiteral("Open it anyway")}));
    EXPECT_EQ(sheets.fields.blockedCancel(), QStringLiteral("Not now"));
}

TEST(BlockedAlert, an_action_runs_after_the_report_is_emptied) {
    Sheets sheets;
    // Three outcomes are kept apart: no value if the action never ran, false if it ran while the
    // report was still set, true if the report was already gone. Only the last passes.
    std::optional<bool> emptyWhenRun;
    int otherRuns = 0;
    AppModel& model = sheets.model;
    model.setBlocked(
        Blocked::make(QStringLiteral("Locked elsewhere"),
                      {{QStringLiteral("a"), QStringLiteral("Try again"), [&] { ++otherRuns; }},
                       {QStringLiteral("b"), QStringLiteral("Open it anyway"),
                        [&] { emptyWhenRun = !model.blocked().has_value(); }}}));
    // Actions are counted from 0 in the order given, so 1 picks "Open it anyway" and "Try again"
    // must not run.
    sheets.fields.runBlockedAction(1);
    EXPECT_EQ(emptyWhenRun, true);
    EXPECT_EQ(otherRuns, 0);
    EXPECT_FALSE(sheets.fields.blockedShown());
    // Out of range, or with no report: nothing.
    sheets.fields.runBlockedAction(0);
    EXPECT_EQ(otherRuns, 0);
}

TEST(PromptDialogs, closing_without_the_buttons_answers_nothing) {
    Sheets sheets;
    sheets.model.reviewing().setLatePrompt(
        LateChoicePrompt{QStringLiteral("doc-1"), QStringLiteral("March 2026")});
    // Writing false is what closing the dialog by other means than its buttons amounts to. It has
    // to empty the prompt without running either answer.
    sheets.fields.setProperty("latePromptShown", false);
    sheets.model.setClosePrompt(ClosePrompt{QStringLiteral("p-1"), QStringLiteral("3 documents")});
    sheets.fields.setProperty("closePromptShown", false);
    sheets.model.setMovePrompt(MovePrompt{QStringLiteral("doc-1"), LocalDate::fromDayNumber(0),
                                          QStringLiteral("March"), QStringLiteral("April"),
                                          QStringLiteral("2026-03-007")});
    sheets.fields.setProperty("movePromptShown", false);
    EXPECT_FALSE(sheets.model.reviewing().latePrompt().has_value());
    EXPECT_FALSE(sheets.model.closePrompt().has_value());
    EXPECT_FALSE(sheets.model.movePrompt().has_value());
    // No refusal and no error may be left behind either, as an attempted operation could have
    // raised one.
    EXPECT_FALSE(sheets.model.blocked().has_value());
    EXPECT_TRUE(sheets.model.errorMessage().isEmpty());
}

TEST(PromptDialogs, texts_name_the_prompt_and_fall_back_while_it_is_empty) {
    Sheets sheets;
    // The late title swaps in a whole phrase when there is no prompt, while the move title just
    // leaves the name blank, hence "Move to ?".
    EXPECT_EQ(sheets.fields.lateTitle(), QStringLiteral("This period is closed."));
    EXPECT_EQ(sheets.fields.moveTitle(), QStringLiteral("Move to ?"));

    sheets.model.reviewing().setLatePrompt(
        LateChoicePrompt{QStringLiteral("doc-1"), QStringLiteral("March 2026")});
    EXPECT_EQ(sheets.fields.lateTitle(), QStringLiteral("March 2026 is closed."));
    EXPECT_EQ(sheets.fields.lateSupplement(), QStringLiteral("Book as supplement to March 2026"));
    EXPECT_EQ(sheets.fields.lateCurrent(), QStringLiteral("Book in current period"));

    // The third and fourth values are the periods left and entered, the fifth is the number that
    // becomes void. The message uses all three, and the buttons name one period each: confirm the
    // new one, keep the old one.
    sheets.model.setMovePrompt(MovePrompt{
        QStringLiteral("doc-1"), LocalDate::fromDayNumber(0), QStringLiteral("March 2026"),
        QStringLiteral("April 2026"), QStringLiteral("2026-03-007")});
    EXPECT_EQ(sheets.fields.moveTitle(), QStringLiteral("Move to April 2026?"));
    EXPECT_EQ(sheets.fields.moveMessage(),
              QStringLiteral("2026-03-007 becomes void in March 2026; the number isn't reused, "
                             "so the numbering stays complete. The document is booked in April "
                             "2026 with the next number. Your accountant sees both."));
    EXPECT_EQ(sheets.fields.moveConfirm(), QStringLiteral("Move to April 2026"));
    EXPECT_EQ(sheets.fields.moveKeep(), QStringLiteral("Keep it in March 2026"));

    const QString sentence = QStringLiteral(
        "3 documents still need review. Close anyway? They will be booked as a supplement when "
        "approved.");
    // The prompt brings its sentence ready made, and it is shown unchanged; the title and the
    // button are fixed texts.
    sheets.model.setClosePrompt(ClosePrompt{QStringLiteral("p-1"), sentence});
    EXPECT_EQ(sheets.fields.closeTitle(), QStringLiteral("Close anyway?"));
    EXPECT_EQ(sheets.fields.closeMessage(), sentence);
    EXPECT_EQ(sheets.fields.closeConfirm(), QStringLiteral("Close anyway"));
}

TEST(PromptDialogs, the_answer_buttons_empty_their_prompt_before_the_model_acts) {
    // Without a store the model's operations do nothing more; what is
    // checked here is that each answer lets its prompt go.
    Sheets sheets;
    sheets.model.reviewing().setLatePrompt(
        LateChoicePrompt{QStringLiteral("doc-1"), QStringLiteral("March")});
    // The answer goes through the presenter's method, not through the Shown property, so this path
    // has to empty the prompt by itself.
    sheets.fields.bookLate(true);
    EXPECT_FALSE(sheets.model.reviewing().latePrompt().has_value());

    sheets.model.setClosePrompt(ClosePrompt{QStringLiteral("p-1"), QStringLiteral("3 documents")});
    sheets.fields.closeAnyway();
    EXPECT_FALSE(sheets.model.closePrompt().has_value());

    sheets.model.setMovePrompt(MovePrompt{QStringLiteral("doc-1"), LocalDate::fromDayNumber(0),
                                          QStringLiteral("March"), QStringLiteral("April"),
                                          QStringLiteral("7")});
    // The prompt holds what the move needs, so its values have to be taken out before the field is
    // emptied.
    sheets.fields.moveDocument();
    EXPECT_FALSE(sheets.model.movePrompt().has_value());
}

} // namespace sheet_fields_test
} // namespace rz
