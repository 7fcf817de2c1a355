#include "Review/ReviewFacet.h"
#include "app/model/SampleModel.h"
#include "rules/RulesFile.h"

#include <QProcess>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rz {
namespace rules_operations_test {

using sample_model::SampleModel;

RuleSpec hostingRule(const std::string& name) {
    return RuleSpec{name,
                    {RuleSpec::Condition::vendorNameContains("Hostpoint")},
                    {RuleSpec::Action::setCategory("Hosting")}};
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class RulesOperations : public ::testing::Test {
protected:
    std::vector<std::string> ruleNames() {
        std::vector<std::string> names;
        for (const auto& rule : sample.model.reviewing().rules()) {
            names.push_back(rule.spec.name);
        }
        return names;
    }
    // The file panels answer with these places; none is a cancelled panel.
    void answerPanels(std::optional<std::filesystem::path> place) {
        sample.model.reviewing().chooseRulesSavePlace = [this, place](const QString& suggested) {
            offeredName = suggested;
            return place;
        };
        sample.model.reviewing().chooseRulesFile = [place] { return place; };
    }
    std::filesystem::path file(const char* name) { return sample.folder.path() / name; }

    SampleModel sample;
    QString offeredName;
};

TEST_F(RulesOperations, ChangesAreRefusedWithoutAStoreAndInAReadOnlyBusiness) {
    bool ran = false;
    const auto change = [&](Rules& rules) {
        ran = true;
        rules.save(hostingRule("Hosting"), std::nullopt, sample.clock->now());
    };

    auto business = *sample.model.entity();
    business.archived = true;
    sample.model.setEntity(business);
    const auto refused = sample.model.reviewing().ruleChange(change);
    ASSERT_TRUE(refused.has_value());
    // The edit gate's own sentence for an archived business.
    EXPECT_TRUE(refused->contains(QStringLiteral(" is archived"))) << refused->toStdString();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(ruleNames().empty());

    AppServices services = sample_model::servicesIn(sample.folder.path(), sample.clock);
    AppModel closed(services);
    EXPECT_EQ(closed.reviewing().ruleChange(change), QStringLiteral("No store is open."));
    EXPECT_FALSE(ran);
}

TEST_F(RulesOperations, AFailingSecondStepKeepsWhatTheFirstCommittedAndDoesNotReload) {
    const auto revision = sample.model.revision();
    const auto problem = sample.model.reviewing().ruleChange([&](Rules& rules) {
        rules.save(hostingRule("Hosting"), std::nullopt, sample.clock->now());
        rules.save(hostingRule("  "), std::nullopt, sample.clock->now());
    });
    EXPECT_EQ(problem, QStringLiteral("Give the rule a name."));
    EXPECT_EQ(sample.model.revision(), revision);
    EXPECT_EQ(ruleNames(), std::vector<std::string>{"Hosting"});

    EXPECT_EQ(sample.model.reviewing().ruleChange([&](Rules& rules) {
        rules.save(hostingRule("Hosting, again"), std::nullopt, sample.clock->now());
    }),
              std::nullopt);
    EXPECT_GT(sample.model.revision(), revision);
}

TEST_F(RulesOperations, ThePreviewNeedsAConditionButNoAction) {
    RuleSpec actionsOnly{"Only actions", {}, {RuleSpec::Action::flag()}};
    EXPECT_FALSE(sample.model.reviewing().preview(actionsOnly).has_value());
    RuleSpec conditionsOnly{"Only conditions", {RuleSpec::Condition::vendorNameContains("a")}, {}};
    EXPECT_TRUE(sample.model.reviewing().preview(conditionsOnly).has_value());
}

TEST_F(RulesOperations, VendorAutoApproveWritesTheFlagAndAlwaysReloads) {
    const VendorRecord vendor = sample.model.reviewing().vendorList().front();
    auto revision = sample.model.revision();
    sample.model.reviewing().setVendorAutoApprove(QString::fromStdString(vendor.id),
                                                  !vendor.autoApprove);
    EXPECT_EQ(sample.model.vendors().at(vendor.id).autoApprove, !vendor.autoApprove);
    EXPECT_GT(sample.model.revision(), revision);

    const auto before = sample.model.vendors();
    revision = sample.model.revision();
    sample.model.reviewing().setVendorAutoApprove(QStringLiteral("no-such-vendor"), true);
    EXPECT_GT(sample.model.revision(), revision);
    for (const auto& [id, record] : before) {
        EXPECT_EQ(sample.model.vendors().at(id).autoApprove, record.autoApprove) << record.name;
    }
}

TEST_F(RulesOperations, VendorsAreListedByNameWithoutRegardToLetterCase) {
    sample.sql("UPDATE vendor SET name = 'zz ' || name");
    const std::string first = sample.model.reviewing().vendorList().front().id;
    const std::string second = sample.model.reviewing().vendorList().at(1).id;
    const std::string third = sample.model.reviewing().vendorList().at(2).id;
    sample.sql("UPDATE vendor SET name = 'gamma' WHERE id = ?", {first});
    sample.sql("UPDATE vendor SET name = 'alpha' WHERE id = ?", {second});
    sample.sql("UPDATE vendor SET name = 'Beta' WHERE id = ?", {third});
    sample.model.reload();
    const auto list = sample.model.reviewing().vendorList();
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].name, "alpha");
    EXPECT_EQ(list[1].name, "Beta");
    EXPECT_EQ(list[2].name, "gamma");
}

TEST_F(RulesOperations, ACancelledExportWritesNothingAndSaysNothing) {
    answerPanels(std::nullopt);
    EXPECT_EQ(sample.model.reviewing().exportRules(false), std::nullopt);
    EXPECT_EQ(offeredName, QStringLiteral("rizozazez-rules.json"));
    EXPECT_TRUE(sample.model.toast().isEmpty());
}

TEST_F(RulesOperations, TheExportIsJsonThatTheImportReadsBackAsAlreadyHere) {
    ASSERT_EQ(sample.model.reviewing().ruleChange([&](Rules& rules) {
        rules.save(hostingRule("Hosting"), std::nullopt, sample.clock->now());
    }),
              std::nullopt);
    const std::string vendorID = sample.model.reviewing().vendorList().front().id;
    sample.sql("UPDATE vendor SET vat_number = 'DE811907980' WHERE id = ?", {vendorID});
    const auto place = file("rules.json");
    writeAll(place, "an older file");
    answerPanels(place);

    for (const bool identifiers : {false, true}) {
        SCOPED_TRACE(identifiers);
        sample.model.setToast({});
        EXPECT_EQ(sample.model.reviewing().exportRules(identifiers), std::nullopt);
        EXPECT_EQ(sample.model.toast(), QStringLiteral("Rules and categories exported."));

        // An outside reader takes it as JSON.
        QProcess reader;
        reader.start(QStringLiteral("python3"),
                     {QStringLiteral("-m"), QStringLiteral("json.tool"),
                      QString::fromStdString(place.string())});
        ASSERT_TRUE(reader.waitForFinished(20'000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();

        const auto document = nlohmann::json::parse(readAll(place));
        EXPECT_EQ(document.at("version"), 1);
        EXPECT_EQ(readAll(place).find("DE811907980") != std::string::npos, identifiers);
    }

    const auto revision = sample.model.revision();
    const auto planned = sample.model.reviewing().planRulesImport();
    ASSERT_TRUE(planned.has_value());
    const auto* plan = std::get_if<RulesTransfer::Plan>(&*planned);
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->nothingNew());
    EXPECT_EQ(plan->sameRules, std::vector<std::string>{"Hosting"});
    EXPECT_EQ(sample.model.revision(), revision);
}

TEST_F(RulesOperations, AnExportWithoutAStoreSaysSoAndAskForNoPlace) {
    AppModel closed(sample_model::servicesIn(sample.folder.path(), sample.clock));
    bool asked = false;
    closed.reviewing().chooseRulesSavePlace = [&](const QString&) {
        asked = true;
        return std::optional<std::filesystem::path>();
    };
    closed.reviewing().chooseRulesFile = [&] {
        asked = true;
        return std::optional<std::filesystem::path>();
    };
    EXPECT_EQ(closed.reviewing().exportRules(true), QStringLiteral("No store is open."));
    EXPECT_FALSE(closed.reviewing().planRulesImport().has_value());
    EXPECT_FALSE(asked);
    EXPECT_EQ(closed.reviewing().importRules(RulesTransfer::Plan{}, {}),
              QStringLiteral("No store is open."));
}

TEST_F(RulesOperations, FilesThatCannotBeImportedGiveTheirSentence) {
    struct Case {
        const char* bytes;
        const char* sentence;
    };
    for (const Case& c : {
             Case{"{\"hello\": 1}", "This isn't a Rizozazez Zudur rules file."},
             Case{"not json at all", "This isn't a Rizozazez Zudur rules file."},
             Case{"{\"version\": 2, \"rules\": []}",
                  "This rules file was made by a newer Rizozazez Zudur. Update to import it."},
         }) {
        SCOPED_TRACE(c.bytes);
        writeAll(file("bad.json"), c.bytes);
        answerPanels(file("bad.json"));
        const auto planned = sample.model.reviewing().planRulesImport();
        ASSERT_TRUE(planned.has_value());
        const auto* failure = std::get_if<ReviewFacet::RulesFailure>(&*planned);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->message, QString::fromUtf8(c.sentence));
    }

    answerPanels(file("missing.json"));
    const auto missing = sample.model.reviewing().planRulesImport();
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(std::get_if<ReviewFacet::RulesFailure>(&*missing), nullptr);

    answerPanels(std::nullopt);
    EXPECT_FALSE(sample.model.reviewing().planRulesImport().has_value());
}

TEST_F(RulesOperations, AnImportConfirmsEveryCountAfterTheReload) {
    RulesFile rulesFile;
    rulesFile.exportedAt = "2026-10-01T09:00:00Z";
    for (const char* name : {"Hosting", "Domains"}) {
        rulesFile.categories.push_back({name, CategoryRecord::Kind::expense, {}, {}});
    }
    for (int n = 1; n <= 5; ++n) {
        rulesFile.rules.push_back(
            {"Rule " + std::to_string(n), true, n * 10,
             {RuleSpec::Condition::vendorNameContains("Vendor " + std::to_string(n))},
             {RuleSpec::Action::setCategory("Hosting")}});
    }
    writeAll(file("five.json"), rulesFile.encoded());
    answerPanels(file("five.json"));
    const auto planned = sample.model.reviewing().planRulesImport();
    ASSERT_TRUE(planned.has_value());
    const auto plan = std::get<RulesTransfer::Plan>(*planned);

    EXPECT_EQ(sample.model.reviewing().importRules(plan, {}), std::nullopt);
    EXPECT_EQ(sample.model.toast(), QStringLiteral("Imported 2 categories, 0 vendors and 5 rules."));
    EXPECT_EQ(ruleNames().size(), 5u);
}

} // namespace rules_operations_test
} // namespace rz
