#include "Shell/GeneralSettings.h"

#include "app/support/ModelServices.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "tray/TrayItem.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace rz {
namespace {

TEST(GeneralSettings, OnlyTheBooleanFalseTakesTheMenuBarItemAway) {
    EXPECT_TRUE(TrayItem::wanted(std::nullopt));
    EXPECT_TRUE(TrayItem::wanted(nlohmann::json(true)));
    EXPECT_TRUE(TrayItem::wanted(nlohmann::json("no")));
    EXPECT_TRUE(TrayItem::wanted(nlohmann::json(0)));
    EXPECT_FALSE(TrayItem::wanted(nlohmann::json(false)));
}

TEST(GeneralSettings, TheLoginBoxShowsWhatHappenedAndASuccessClearsAnEarlierProblem) {
    GeneralSettingsPresenter presenter;
    bool registered = false;
    std::vector<std::optional<QString>> answers{
        QStringLiteral("Launch at login needs the installed Rizozazez Zudur."), std::nullopt};
    presenter.switchLoginItem = [&](bool on) {
        const auto answer = answers.front();
        answers.erase(answers.begin());
        if (!answer)
            registered = on;
        return answer;
    };
    presenter.loginItemIsOn = [&] { return registered; };

    presenter.setLoginItem(true);
    EXPECT_FALSE(presenter.loginItem());
    EXPECT_EQ(presenter.problem(), QStringLiteral("Launch at login needs the installed Rizozazez Zudur."));

    presenter.setLoginItem(true);
    EXPECT_TRUE(presenter.problem().isEmpty());
    // Only the installed program can be on at all.
    EXPECT_EQ(presenter.loginItem(), presenter.installed());
}

// Preferences on a disk that refuses every write, as a full or read-only one.
class RefusingPreferences final : public Preferences {
public:
    std::optional<nlohmann::json> value(std::string_view key) const override {
        return kept.value(key);
    }
    void setValue(std::string_view, nlohmann::json) override {
        throw PreferencesError(PreferencesError::Case::writeFailed, "/home/a/.config/prefs.json",
                               EROFS);
    }
    void removeValue(std::string_view) override {
        throw PreferencesError(PreferencesError::Case::writeFailed, "/home/a/.config/prefs.json",
                               EROFS);
    }
    MemoryPreferences kept;
};

// The menu-bar box over preferences that cannot be written: no crash, the
// box keeps showing what is kept, and the problem line says why, as the
// login row does; a later change that is kept clears it.
TEST(GeneralSettings, AMenuBarChoiceThatCannotBeKeptIsToldAndTheBoxShowsWhatIsKept) {
    auto preferences = std::make_shared<RefusingPreferences>();
    AppModel model(model_services::servicesOver(preferences));
    GeneralSettingsPresenter presenter;
    presenter.setModel(&model);
    ASSERT_TRUE(presenter.menuBarOn());

    presenter.setMenuBarOn(false);
    EXPECT_TRUE(presenter.menuBarOn()) << "nothing was kept";
    EXPECT_TRUE(presenter.problem().startsWith(QStringLiteral("The menu bar choice couldn't be saved")))
        << presenter.problem().toStdString();
    EXPECT_TRUE(presenter.problem().contains(QStringLiteral("prefs.json")));

    AppModel kept(model_services::servicesOver());
    GeneralSettingsPresenter later;
    later.setModel(&kept);
    later.setMenuBarOn(false);
    EXPECT_FALSE(later.menuBarOn());
    EXPECT_TRUE(later.problem().isEmpty());
}

} // namespace
} // namespace rz
