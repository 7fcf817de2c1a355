/*
 * Tests two settings rules: which stored values keep the tray item, and how the login switch
 * reports its outcome. The presenter reaches the system through two replaceable functions, which
 * the test fills with scripted answers and a local flag.
 */
#include "shell/GeneralSettings.h"
#include "tray/TrayItem.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace rz {
namespace {

TEST(GeneralSettings, OnlyTheBooleanFalseTakesTheMenuBarItemAway) {
    EXPECT_TRUE(TrayItem::wanted(std::nullopt));
    EXPECT_TRUE(TrayItem::wanted(nlohmann::json(true)));
    // Values that look like a no, such as "no" or 0, still keep the item, as does a missing
    // setting.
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
        // An empty answer means success, so the flag moves only on the second call; the first
        // returns the problem text and leaves it false.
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

} // namespace
} // namespace rz
