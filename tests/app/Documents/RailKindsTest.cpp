/*
 * Holds the rail's table of kinds to a fixed order and to titles that follow the interface
 * language, then holds the sidebar rows, the list title and the title bar to that table. The first
 * test pins the table itself; the second takes its titles as the expected ones, so it shows that
 * the places agree, not that the wording is right.
 */
#include "model/RailKinds.h"

#include "../model/ModelOverStore.h"
#include "Documents/DocumentListTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Shell/TitleTexts.h"
#include "core/Localized.h"
#include "theme/SidebarFilters.h"

#include <gtest/gtest.h>

namespace rz {
namespace rail_kinds_test {

using model_over_store::ModelOverStore;
using Kind = DocumentRecord::Kind;

struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

std::vector<Kind> kindsOf(const std::vector<std::pair<Kind, std::string>>& table) {
    std::vector<Kind> kinds;
    for (const auto& [kind, title] : table) {
        kinds.push_back(kind);
    }
    return kinds;
}

// Four kinds, contracts before statements; a new language changes the
// titles alone.
TEST(RailKinds, FourKindsInTheRailsOrderWithTitlesInTheInterfaceLanguage) {
    const std::vector<Kind> order{Kind::invoice, Kind::receipt, Kind::contract, Kind::statement};
    std::vector<std::pair<Kind, std::string>> english;
    {
        // The titles are copied into strings before this block ends, so they stay English after
        // the locale changes.
        InterfaceIn language{"en"};
        english = railKinds();
        EXPECT_EQ(english, railKinds());
        EXPECT_EQ(english.back().second, "Bank statements");
    }
    InterfaceIn french{"fr"};
    const auto translated = railKinds();
    EXPECT_EQ(kindsOf(english), order);
    EXPECT_EQ(kindsOf(translated), order);
    // The table has to follow the current locale; one cached from the first call would still hold
    // English titles.
    EXPECT_NE(translated.front().second, english.front().second);
    // A kind outside the four has no rail title, so the lookup comes back empty.
    for (const Kind left : {Kind::payout, Kind::creditNote, Kind::other, Kind::unknown}) {
        EXPECT_FALSE(railKindTitle(left)) << toRaw(left);
    }
}

// The sidebar's filters, the list's title and the title bar name a chosen
// kind with the table's title, in every language.
TEST(RailKinds, TheSidebarTheListAndTheTitleBarNameAKindAlike) {
    ModelOverStore sample;
    auto& model = sample.model;
    for (const char* locale : {"en", "fr", "ar"}) {
        InterfaceIn language{locale};
        const auto table = railKinds();
        const auto rows = sidebarKindRows(model);
        ASSERT_EQ(rows.size(), table.size());
        for (std::size_t index = 0; index < table.size(); ++index) {
            const auto& [kind, title] = table[index];
            SCOPED_TRACE(std::string(locale) + " " + std::string(toRaw(kind)));
            EXPECT_EQ(rows[index].title.toStdString(), title);
            // Both titles below read the chosen kind from the model, so it has to be chosen first;
            // the sidebar rows name every kind without that.
            model.documents().showLibrary(kind);
            EXPECT_EQ(DocumentListTexts::title(model).toStdString(), title);
            EXPECT_EQ(placeTitle(model).toStdString(), title);
        }
    }
}

} // namespace rail_kinds_test
} // namespace rz
