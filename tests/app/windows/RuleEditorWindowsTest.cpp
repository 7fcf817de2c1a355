#include "ProgramWindows.h"
#include "Review/ReviewFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace main_window_screenshots_test {
namespace {

struct RuleEditorShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// The editor alone in a window of its own, as the rules pane and the review
// overlays would present it, opened on `ruleID` (empty: a new rule).
std::unique_ptr<QObject> ruleEditorWindow(const QString& ruleID) {
    QQmlComponent component(windows->engine.get());
    const QString source = QStringLiteral("import QtQuick\n"
                                          "import QtQuick.Window\n"
                                          "import Rizozazez\n"
                                          "import Rules\n"
                                          "Window {\n"
                                          "    width: 760; height: 940; visible: true\n"
                                          "    color: Theme.palette.solidGround\n"
                                          "    Item {\n"
                                          "        anchors.fill: parent\n"
                                          "        LayoutMirroring.enabled: Language.rightToLeft\n"
                                          "        LayoutMirroring.childrenInherit: true\n"
                                          "        RuleEditor {\n"
                                          "            objectName: \"shownRuleEditor\"\n"
                                          "            anchors.centerIn: parent\n"
                                          "            width: 640; height: implicitHeight\n"
                                          "            ruleID: \"%1\"\n"
                                          "        }\n"
                                          "    }\n"
                                          "}\n")
                               .arg(ruleID);
    component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/rule-editor-test/Window.qml")));
    std::unique_ptr<QObject> shown(component.create());
    EXPECT_NE(qobject_cast<QQuickWindow*>(shown.get()), nullptr)
        << component.errorString().toStdString();
    return shown;
}

// The editor's presenter, to wait for its dry run or press its buttons.
QObject* ruleEditorForm(QQuickWindow* window) {
    QQuickItem* editor = drawnItem(window->contentItem(), QStringLiteral("shownRuleEditor"));
    return editor ? editor->property("form").value<QObject*>() : nullptr;
}

// A run is asked for as the rule changes, so once what was posted by then
// has been handled, a run not going is one that has answered.
void waitForDryRun(QObject* form) {
    QCoreApplication::processEvents();
    (void)QTest::qWaitFor([form] { return !form->property("previewing").toBool(); }, 20'000);
    EXPECT_FALSE(form->property("previewing").toBool());
}

// Shoots a fresh editor window for every shot, after `act` on its presenter;
// puts back English and glass in light.
void shootRuleEditor(std::initializer_list<RuleEditorShot> shots, const QString& ruleID,
                     const std::function<void(QObject*)>& act) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    const auto restore = qScopeGuard([&] {
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
    });
    for (const RuleEditorShot& shot : shots) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        language.choose(shot.language);
        const std::unique_ptr<QObject> shown = ruleEditorWindow(ruleID);
        auto* window = qobject_cast<QQuickWindow*>(shown.get());
        ASSERT_NE(window, nullptr) << shot.name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QObject* form = ruleEditorForm(window);
        ASSERT_NE(form, nullptr);
        act(form);
        waitForDryRun(form);
        settle(window);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

// The sample's vendor with the most documents still in play.
std::string busiestSampleVendor(AppModel& model) {
    return model.store()->writer().read([](Connection& c) {
        return c
            .fetchValue<std::string>(
                "SELECT v.name FROM document d JOIN vendor v ON v.id = d.vendor_id WHERE "
                "d.status != 'rejected' GROUP BY v.id ORDER BY COUNT(*) DESC, v.name LIMIT 1",
                {})
            .value_or(std::string());
    });
}

} // namespace

// A new rule as the rules pane opens it: no condition yet, so no dry run.
TEST(RuleEditor, ANewRuleIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    shootRuleEditor(
        {{Skin::paper, AppearanceChoice::light, UILanguage::en, "rule-editor-new-paper-light"},
         {Skin::glass, AppearanceChoice::dark, UILanguage::en, "rule-editor-new-glass-dark"},
         {Skin::paper, AppearanceChoice::dark, UILanguage::fr, "rule-editor-new-paper-dark-french"},
         {Skin::glass, AppearanceChoice::light, UILanguage::ar,
          "rule-editor-new-glass-light-arabic"}},
        QString(), [](QObject*) {});
}

// A stored rule with two conditions and four actions, and the dry run of
// what it would do to the sample's documents.
TEST(RuleEditor, AStoredRuleAndItsDryRunAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const std::string vendor = busiestSampleVendor(model);
    ASSERT_FALSE(vendor.empty());
    ASSERT_FALSE(model.categories().empty());
    const std::string kind = model.store()->writer().read([&](Connection& c) {
        return c
            .fetchValue<std::string>(
                "SELECT d.kind FROM document d JOIN vendor v ON v.id = d.vendor_id WHERE v.name = "
                "? "
                "AND d.status != 'rejected' GROUP BY d.kind ORDER BY COUNT(*) DESC LIMIT 1",
                {vendor})
            .value_or(std::string("invoice"));
    });
    const RuleSpec rule{"Hosting",
                        {RuleSpec::Condition::vendorNameContains(vendor),
                         RuleSpec::Condition::kind(fromRaw<DocumentRecord::Kind>(kind).value_or(
                             DocumentRecord::Kind::invoice))},
                        {RuleSpec::Action::setCategory(model.categories().front().name),
                         RuleSpec::Action::setVatTreatment(VATTreatment::reverseCharge),
                         RuleSpec::Action::tag("hosting"), RuleSpec::Action::flag()}};
    std::string id;
    ASSERT_EQ(model.reviewing().ruleChange([&](Rules& rules) {
        id = rules.save(rule, std::nullopt, windows->sample->clock->now()).id;
    }),
              std::nullopt);
    const auto removeRule =
        qScopeGuard([&] { model.reviewing().ruleChange([&](Rules& rules) { rules.remove(id); }); });
    shootRuleEditor(
        {{Skin::paper, AppearanceChoice::light, UILanguage::en, "rule-editor-stored-paper-light"},
         {Skin::glass, AppearanceChoice::dark, UILanguage::en, "rule-editor-stored-glass-dark"},
         {Skin::glass, AppearanceChoice::light, UILanguage::fr,
          "rule-editor-stored-glass-light-french"},
         {Skin::paper, AppearanceChoice::dark, UILanguage::ar,
          "rule-editor-stored-paper-dark-arabic"}},
        QString::fromStdString(id), [](QObject*) {});
}

// A save refused for want of a name keeps the sheet open with its problem.
TEST(RuleEditor, ARefusedSaveShowsItsProblemLine) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const std::string vendor = busiestSampleVendor(model);
    shootRuleEditor(
        {{Skin::paper, AppearanceChoice::light, UILanguage::en, "rule-editor-refused-paper-light"},
         {Skin::glass, AppearanceChoice::light, UILanguage::fr,
          "rule-editor-refused-glass-light-french"},
         {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
          "rule-editor-refused-glass-dark-arabic"}},
        QString(), [&](QObject* form) {
            QMetaObject::invokeMethod(form, "addCondition");
            QMetaObject::invokeMethod(form, "setConditionText", Q_ARG(int, 0),
                                      Q_ARG(QString, QString::fromStdString(vendor)));
            bool saved = true;
            QMetaObject::invokeMethod(form, "save", Q_RETURN_ARG(bool, saved), Q_ARG(bool, false));
            EXPECT_FALSE(saved);
        });
}

} // namespace main_window_screenshots_test
} // namespace rz
