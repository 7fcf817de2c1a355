#include "Review/ReviewFacet.h"
#include "Rules/ReviewSettingsPresenter.h"
#include "Rules/RulesPanePresenters.h"
#include "app/model/SampleModel.h"
#include "theme/LanguageStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz {
namespace rules_panes_test {

using sample_model::SampleModel;
using Words = std::vector<std::string>;

QString u(const char* text) {
    return QString::fromUtf8(text);
}

class InLanguage {
public:
    explicit InLanguage(const char* code) {
        Interface::setLocale([language = std::string(code)] { return language; });
    }
    ~InLanguage() { Interface::setLocale(nullptr); }
};

TEST(RulesPaneTexts, MatchesSayHowOftenAndHowLongAgo) {
    const Instant now{std::chrono::milliseconds(1'790'000'000'000)};
    const auto ago = [&](std::int64_t minutes) {
        return std::optional<Instant>(now - std::chrono::minutes(minutes));
    };
    struct Case {
        const char* language;
        std::int64_t hits;
        std::optional<Instant> last;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {"en", 0, ago(5), "No matches yet"},
             {"en", 1, std::nullopt, "1 match"},
             {"en", 7, std::nullopt, "7 matches"},
             {"en", 7, ago(0), "7 matches · last just now"},
             {"en", 2, ago(180), "2 matches · last 3 h ago"},
             {"fr", 0, std::nullopt, "Aucune correspondance pour l’instant"},
             {"fr", 7, ago(180), "7 correspondances · dernière il y a 3 h"},
             {"ar", 0, std::nullopt, "لا تطابقات بعد"},
         }) {
        InLanguage language(c.language);
        RuleRecord record;
        record.hitCount = c.hits;
        record.lastHitAt = c.last;
        EXPECT_EQ(rulesPaneHits(record, now), u(c.text)) << c.language << " " << c.hits;
    }
}

TEST(ReviewSettingsTexts, TheTrainingNoteNamesTheMonthsLastDayUntilItHasPassed) {
    InLanguage english("en");
    const auto day = [](const char* iso) { return *LocalDate::fromIso(iso); };
    AppSettings watching;
    watching.autoApprove = true;
    watching.trainingWheels = true;
    watching.autoApproveSince = day("2026-10-30");
    AppSettings off = watching;
    off.autoApprove = false;
    const QString until = u("Until 31\u00A0Oct\u00A02026, documents that would be approved "
                            "automatically come to Needs review instead, tagged, so you can see "
                            "what it would do.");
    const QString general = u("For the first month after you turn on approving automatically, "
                              "those documents come to Needs review instead, tagged, so you can "
                              "see what it would do.");
    EXPECT_EQ(reviewSettingsTrainingNote(watching, day("2026-10-30")), until);
    EXPECT_EQ(reviewSettingsTrainingNote(watching, day("2026-10-31")), until);
    EXPECT_EQ(reviewSettingsTrainingNote(watching, day("2026-11-01")), general);
    EXPECT_EQ(reviewSettingsTrainingNote(off, day("2026-10-30")), general);
}

TEST(ReviewSettingsTexts, CountsTakeTheirForms) {
    struct Case {
        const char* language;
        std::int64_t count;
        const char* learned;
        const char* seen;
    };
    for (const Case& c : std::vector<Case>{
             {"en", 0, "Rizozazez Zudur has learned the layout of 0 vendors", "seen 0× (needs 3)"},
             {"en", 1, "Rizozazez Zudur has learned the layout of 1 vendor", "seen 1× (needs 3)"},
             {"en", 2, "Rizozazez Zudur has learned the layout of 2 vendors", "seen 2× (needs 3)"},
             {"en", 3, "Rizozazez Zudur has learned the layout of 3 vendors", "seen 3×"},
             {"fr", 1, "Rizozazez Zudur a appris la mise en page de 1 fournisseur",
              "vu 1× (3 requis)"},
             {"fr", 3, "Rizozazez Zudur a appris la mise en page de 3 fournisseurs", "vu 3×"},
             {"ar", 3, "تعلّم Rizozazez Zudur تخطيط 3 موردين", "شوهد 3×"},
         }) {
        InLanguage language(c.language);
        EXPECT_EQ(reviewSettingsLearned(c.count), u(c.learned)) << c.language << c.count;
        EXPECT_EQ(reviewSettingsSeen(c.count), u(c.seen)) << c.language << c.count;
    }
}

class RulesPanes : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
        pane.setModel(&sample.model);
    }
    static void settle() { QCoreApplication::processEvents(); }
    void addRule(const std::string& name) {
        ASSERT_EQ(sample.model.reviewing().ruleChange([&](Rules& rules) {
            rules.save(RuleSpec{name,
                                {RuleSpec::Condition::vendorNameContains(name)},
                                {RuleSpec::Action::flag()}},
                       std::nullopt, sample.clock->now());
        }),
                  std::nullopt);
    }
    std::vector<std::string> rowTexts(const char* key) {
        std::vector<std::string> texts;
        for (const QVariant& row : pane.rows()) {
            texts.push_back(row.toMap().value(QString::fromUtf8(key)).toString().toStdString());
        }
        return texts;
    }
    QString idOf(const char* name) {
        for (const QVariant& row : pane.rows()) {
            if (row.toMap().value(QStringLiteral("name")).toString() == u(name)) {
                return row.toMap().value(QStringLiteral("id")).toString();
            }
        }
        return {};
    }
    std::vector<std::int64_t> priorities() {
        std::vector<std::int64_t> list;
        for (const auto& rule : sample.model.reviewing().rules()) {
            list.push_back(rule.record.priority);
        }
        return list;
    }

    SampleModel sample;
    RulesPaneModel pane;
};

TEST_F(RulesPanes, RowsMoveDeleteAndOnlyTheEndsCannotMove) {
    for (const char* name : {"One", "Two", "Three"}) {
        addRule(name);
    }
    settle();
    EXPECT_EQ(rowTexts("name"), (Words{"One", "Two", "Three"}));
    EXPECT_EQ(rowTexts("first"), (Words{"true", "false", "false"}));
    EXPECT_EQ(rowTexts("last"), (Words{"false", "false", "true"}));

    pane.move(idOf("Two"), -1);
    EXPECT_EQ(rowTexts("name"), (Words{"Two", "One", "Three"}));
    EXPECT_EQ(priorities(), (std::vector<std::int64_t>{10, 20, 30}));

    pane.move(idOf("Three"), +1);
    EXPECT_EQ(rowTexts("name"), (Words{"Two", "One", "Three"}));

    pane.setEnabled(idOf("One"), false);
    EXPECT_EQ(rowTexts("enabled"), (Words{"true", "false", "true"}));
    EXPECT_EQ(rowTexts("name"), (Words{"Two", "One", "Three"}));

    pane.remove(idOf("Two"));
    EXPECT_EQ(rowTexts("name"), (Words{"One", "Three"}));
    EXPECT_EQ(priorities(), (std::vector<std::int64_t>{20, 30}));
    EXPECT_TRUE(pane.problem().isEmpty());
}

TEST_F(RulesPanes, ARefusedChangeShowsItsSentenceUntilTheNextChangeGoesThrough) {
    addRule("One");
    settle();
    const QString id = idOf("One");
    auto business = *sample.model.entity();
    business.archived = true;
    sample.model.setEntity(business);
    pane.setEnabled(id, false);
    EXPECT_TRUE(pane.problem().contains(QStringLiteral("is archived"))) << pane.problem().toStdString();
    EXPECT_EQ(rowTexts("enabled"), Words{"true"});

    business.archived = false;
    sample.model.setEntity(business);
    pane.setEnabled(id, false);
    EXPECT_TRUE(pane.problem().isEmpty());
    EXPECT_EQ(rowTexts("enabled"), Words{"false"});
}

TEST_F(RulesPanes, ACancelledImportLeavesAnEarlierProblem) {
    auto business = *sample.model.entity();
    business.archived = true;
    sample.model.setEntity(business);
    pane.move(QStringLiteral("any"), 1);
    const QString problem = pane.problem();
    ASSERT_FALSE(problem.isEmpty());
    sample.model.reviewing().chooseRulesFile = [] {
        return std::optional<std::filesystem::path>();
    };
    pane.beginImport();
    EXPECT_EQ(pane.problem(), problem);
    EXPECT_FALSE(pane.importing());
}

TEST_F(RulesPanes, TheSuggestionSwitchIsStored) {
    EXPECT_TRUE(pane.suggestRules());
    pane.setSuggestRules(false);
    EXPECT_FALSE(AppSettings::load(sample.store()).suggestRules);
    EXPECT_FALSE(pane.suggestRules());
}

TEST(RulesImportSheet, SectionsConflictsAndChoicesComeFromThePlan) {
    LanguageStore::installShared(std::make_unique<LanguageStore>(
        std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
    InLanguage english("en");
    RulesTransfer::Plan plan;
    plan.newCategories = {"Hosting", "Domains", "Software"};
    plan.newRules = {{"Hosting", "When vendor contains “Hostpoint” → Hosting", true, false}};
    plan.conflicts = {{"category:hosting", "Hosting: code 6260 here, 6270 in the file"}};
    RulesImportModel sheet;
    sheet.setPlan(QVariant::fromValue(plan));

    EXPECT_EQ(sheet.title(), u("Merge this file into your rules?"));
    const QVariantList sections = sheet.sections();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].toMap().value(u("heading")).toString(), u("New categories · 3"));
    EXPECT_EQ(sections[0].toMap().value(u("items")).toString(), u("Hosting, Domains, Software"));
    EXPECT_EQ(sections[1].toMap().value(u("heading")).toString(), u("New rules · 1"));
    EXPECT_TRUE(sections[1].toMap().value(u("items")).toString().contains(u("Hostpoint")));

    sheet.setUseFile(u("category:hosting"), true);
    EXPECT_EQ(sheet.useFile(), std::set<std::string>{"category:hosting"});
    EXPECT_TRUE(sheet.conflicts()[0].toMap().value(u("useFile")).toBool());
    sheet.setUseFile(u("category:hosting"), false);
    EXPECT_TRUE(sheet.useFile().empty());

    // Without a model the import fails and the sheet stays open.
    EXPECT_FALSE(sheet.importNow());
    EXPECT_EQ(sheet.problem(), u("No store is open."));

    RulesTransfer::Plan known;
    known.sameRules = {"Hosting"};
    sheet.setPlan(QVariant::fromValue(known));
    EXPECT_TRUE(sheet.nothingNew());
    EXPECT_TRUE(sheet.problem().isEmpty());
    EXPECT_EQ(sheet.title(), u("Everything in this file is already here."));
    ASSERT_EQ(sheet.sections().size(), 1);
    EXPECT_EQ(sheet.sections()[0].toMap().value(u("heading")).toString(), u("Rules already here · 1"));
}

} // namespace rules_panes_test
} // namespace rz
