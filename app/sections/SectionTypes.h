#pragma once

namespace rz {

// Registers the C++ types the QML of the sections after the documents screen
// reaches. Call it once, after registerDocumentsTypes(), before the first
// QML engine loads a file. Each screen registers its own types in one of the
// functions below.
void registerSectionTypes();

// The ledger screen, its period tree, table and totals, the missing-rate sheet.
void registerLedgerTypes();
// The statistics screen, its chart and rows; the search filter chips.
void registerStatisticsTypes();
// Adding documents, drops, the intake tally and report, watched folders.
void registerIntakeTypes();
// The add-mailbox sheet, its lookup and sign-in, the folder chooser.
void registerMailboxSheetTypes();
// The income screen: its lists, the invoice detail, payout rows, stepping.
void registerIncomeTypes();
// The income screen's payout detail and matching, its sheets and actions.
void registerIncomeSheetTypes();
// The sources screen and a source's detail.
void registerSourcesTypes();
// E-mail drafts, their values and hand-off, the e-mail sheet.
void registerEmailTypes();
// The review flow's sheets and pickers: reject, Quick Look, VAT, category,
// bulk approval.
void registerReviewFlowTypes();
// The hand-over screen: span, totals, the bundle pane and its option rows.
void registerHandOverTypes();
// The hand-over screen's presets, span picker, cover-sheet preview, the
// accountant kit and exporting everything.
void registerHandOverSheetTypes();
// The rules pane, its import and export sheets, the review settings pane.
void registerRulesTypes();
// The rule editor with its condition and action rows.
void registerRuleEditorTypes();
// The businesses: switcher, new-business sheet, lifecycle rows, delete sheet.
void registerBusinessTypes();
// Received copies, the business banner, the profile of this computer, notes.
void registerAccountantTypes();
// The feedback sheet.
void registerFeedbackTypes();
// Certificates, signature pictures, the verify sheet and the copies section.
void registerSignSheetTypes();
// The signing screen: page area, signature box, signing panel.
void registerSignScreenTypes();
// The advanced pane: the engine log, diagnostics and support, rebuilding the search index.
void registerSupportTypes();
// The security pane, the store-key rows and the rotate-store-key sheet.
void registerSecurityTypes();
// The storage pane and the restore sheet.
void registerStorageTypes();
// The storage banner and the verify-store sheet.
void registerStorageSheetTypes();
// The annotate sheet: tools, marks, canvas, text entry and saving.
void registerAnnotateTypes();
// The tools menu and the tool sheet.
void registerToolsTypes();
// The rates and network panes of the settings window.
void registerRatesNetworkTypes();
// The hand-to-accountant and e-mail templates panes of the settings window.
void registerHandOverPaneTypes();
// The signing pane of the settings window.
void registerSigningPaneTypes();
// The redact sheet.
void registerRedactTypes();
// The setup assistant's frame and welcome step.
void registerSetupTypes();
// The setup assistant's business and recovery-key steps, the recovery words.
void registerBusinessStepTypes();
// The store unlock view; the setup assistant's accountant and done steps.
void registerUnlockTypes();
// The setup assistant's first-source and first-scan steps.
void registerSourceStepTypes();
// The first-review tutorial's coach marks and the nothing-found card.
void registerCoachMarkTypes();

} // namespace rz
