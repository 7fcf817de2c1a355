/*
 * Draws the settings window's rules and review pages in a table of looks, each picture taken after
 * its pane or sheet is found. Two helpers prepare shared state in the sample model before the
 * loop: one saves rules, the other sets up a disagreement and writes the file that the import
 * sheet will read. The model is then reloaded, and its file chooser is replaced by a function that
 * answers with that file. Every shot goes through shootSettings, with a callback that brings the
 * window into the wanted state. A scope guard takes the chooser and the rules away again, also
 * after a failed assertion.
 */
#include "ProgramWindows.h"
#include "Review/ReviewFacet.h"
#include "model/AppModel.h"
#include "rules/RulesFile.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// What the settings window shows in a picture.
enum class RulesOpen { rulesPane, importSheet, exportSheet, reviewPane };

// One row of the picture table: `open` picks the page and what the callback does on it, and the
// other four fields are handed to shootSettings as they stand.
struct RulesShot {
    RulesOpen open;
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// Three rules for the sample business: one that matched, one never, one off.
void addSampleRules(SampleModel& sample) {
    // All three rules are saved within one ruleChange call, which answers with a problem or, on
    // success, with nullopt.
    const auto problem = sample.model.reviewing().ruleChange([&](Rules& rules) {
        const Instant now = sample.clock->now();
        rules.save(RuleSpec{"Hosting",
                            {RuleSpec::Condition::senderDomain("*.hostpoint.ch")},
                            {RuleSpec::Action::setCategory("Software"),
                             RuleSpec::Action::setVatTreatment(VATTreatment::reverseCharge)}},
                   std::nullopt, now);
        rules.save(RuleSpec{"Payouts",
                            {RuleSpec::Condition::subjectContains("Payout")},
                            {RuleSpec::Action::setKind(DocumentRecord::Kind::payout)}},
                   std::nullopt, now);
        // The saved record is kept here because switching the rule off needs its id.
        const auto off = rules.save(RuleSpec{"Newsletters",
                                             {RuleSpec::Condition::subjectContains("Newsletter")},
                                             {RuleSpec::Action::ignore()}},
                                    std::nullopt, now);
        rules.setEnabled(off.id, false);
    });
    ASSERT_EQ(problem, std::nullopt);
    // The count is written straight into the table, finding the rule by name, so the name must
    // stay the same as in the RuleSpec above. The other two rules are not touched.
    sample.sql("UPDATE rule SET hit_count = 4 WHERE name = 'Hosting'");
}

// A rules file that brings a new category, a new vendor and a new rule, and
// disagrees with the business over one category's accountant code.
std::filesystem::path writeRulesFile(SampleModel& sample) {
    // A reference into the model's own list, so the model must have a category and must not be
    // reloaded while this function runs.
    const CategoryRecord& here = sample.model.categories().front();
    sample.sql("UPDATE category SET accountant_code = '6260' WHERE id = ?", {here.id});
    RulesFile file;
    file.exportedAt = "2026-10-01T09:00:00Z";
    // Name and kind are repeated from the business and only the code differs: 6260 in the store
    // against 6270 in the file. That difference is the conflict the import sheet is later checked
    // for.
    file.categories.push_back({here.name, here.kind, {}, std::string("6270")});
    file.categories.push_back({"Domains", CategoryRecord::Kind::expense, {}, {}});
    // This vendor and the rule below both name the category Domains, which the same file brings
    // along.
    file.vendors.push_back({"Hostpoint AG", {}, std::string("Domains"), {}, false, {}, {}, {}});
    file.rules.push_back({"Domains",
                          true,
                          10,
                          {RuleSpec::Condition::vendorNameContains("Hostpoint")},
                          {RuleSpec::Action::setCategory("Domains")}});
    const auto path = sample.folder.path() / "rules-to-import.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << file.encoded();
    return path;
}

} // namespace

// The settings window with the rules pane over the sample's rules, the import
// sheet with a conflict, the export sheet and the review pane, in both skins,
// light and dark, English, French and Arabic.
TEST(RulesPane, TheRulesAndReviewPanesAndTheRulesFileSheetsAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    SampleModel& sample = *windows->sample;
    AppModel& model = sample.model;
    addSampleRules(sample);
    const auto rulesFile = writeRulesFile(sample);
    // Comes after both helpers, as they also write to the tables with plain SQL.
    model.reload();
    // Stands in for the file dialog, so beginImport gets its path without anyone choosing. The
    // path is captured by value, so the function does not depend on this test's local variable.
    model.reviewing().chooseRulesFile = [rulesFile] { return std::optional(rulesFile); };

    const auto restore = qScopeGuard([&] {
        model.reviewing().chooseRulesFile = nullptr;
        // Removes every rule the sample holds, not only the three added here.
        model.reviewing().ruleChange([](Rules& rules) {
            for (const auto& rule : rules.all()) {
                rules.remove(rule.record.id);
            }
        });
    });
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const RulesShot& shot : {
             RulesShot{RulesOpen::rulesPane, Skin::paper, light, UILanguage::en, "rules-pane-paper-light"},
             RulesShot{RulesOpen::rulesPane, Skin::glass, dark, UILanguage::en, "rules-pane-glass-dark"},
             RulesShot{RulesOpen::importSheet, Skin::paper, light, UILanguage::en, "rules-import-paper-light"},
             RulesShot{RulesOpen::exportSheet, Skin::glass, light, UILanguage::en, "rules-export-glass-light"},
             RulesShot{RulesOpen::reviewPane, Skin::paper, light, UILanguage::en, "review-settings-paper-light"},
             RulesShot{RulesOpen::reviewPane, Skin::glass, dark, UILanguage::en, "review-settings-glass-dark"},
             RulesShot{RulesOpen::rulesPane, Skin::glass, light, UILanguage::fr, "rules-pane-glass-light-french"},
             RulesShot{RulesOpen::importSheet, Skin::glass, dark, UILanguage::fr, "rules-import-glass-dark-french"},
             RulesShot{RulesOpen::reviewPane, Skin::paper, light, UILanguage::fr, "review-settings-paper-light-french"},
             RulesShot{RulesOpen::rulesPane, Skin::paper, light, UILanguage::ar, "rules-pane-paper-light-arabic"},
             RulesShot{RulesOpen::exportSheet, Skin::paper, dark, UILanguage::ar, "rules-export-paper-dark-arabic"},
             RulesShot{RulesOpen::reviewPane, Skin::glass, light, UILanguage::ar, "review-settings-glass-light-arabic"},
         }) {
        // The rules list and both file sheets live on the page named rules; only reviewPane opens
        // the other page.
        const bool review = shot.open == RulesOpen::reviewPane;
        shootSettings(
            {{shot.skin, shot.appearance, shot.language, shot.name}},
            review ? QStringLiteral("review") : QStringLiteral("rules"), QSize(820, 640),
            [&](QQuickWindow* settings, QQuickItem* frame) {
                // The review page needs no further steps, so finding its pane is enough. This
                // return, like a failed assertion in here, leaves the callback only and not the
                // test.
                if (review) {
                    ASSERT_NE(drawnItem(frame, QStringLiteral("reviewSettingsPane")), nullptr);
                    return;
                }
                QQuickItem* pane = drawnItem(frame, QStringLiteral("rulesPane"));
                ASSERT_NE(pane, nullptr);
                if (shot.open == RulesOpen::exportSheet) {
                    pane->setProperty("exporting", true);
                } else if (shot.open == RulesOpen::importSheet) {
                    auto* rules = pane->property("rules").value<QObject*>();
                    ASSERT_NE(rules, nullptr);
                    QMetaObject::invokeMethod(rules, "beginImport");
                }
                // The sheet asked for above has to be laid out before the conflict row can be
                // looked up.
                settle(settings);
                if (shot.open == RulesOpen::importSheet) {
                    // Searched from the window's content item, whereas the panes are searched from
                    // the frame.
                    ASSERT_NE(drawnItem(settings->contentItem(), QStringLiteral("rulesImportConflict")), nullptr);
                }
            });
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
