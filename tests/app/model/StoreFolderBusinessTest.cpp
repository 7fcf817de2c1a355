// Attaching a store folder: each folder brings back the business last shown
// from it on this computer, and the starting categories go only to the
// businesses that have none.
#include "app/model/AppModelFixture.h"
#include "store/Business.h"

#include <gtest/gtest.h>

namespace rz {
namespace store_folder_business_test {

using app_testing::fixedNow;
using app_testing::ModelFixture;

// Only the name varies. Both stores below get an "Atelier Sud", so the tests tell businesses apart
// by id.
Business::NewBusiness business(const std::string& name) {
    return {name, std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"};
}

// Goes back and forth between two folders in one model, then repeats the visit with a second
// model. A is left on its second business and B on its first, so one choice shared by both folders
// would show up as a wrong id.
TEST(StoreFolders, EachFolderComesBackWithItsOwnLastBusiness) {
    ModelFixture fixture;
    std::string northOfA;
    std::string southOfA;
    std::string southOfB;
    const auto a = fixture.makeStore("A", [&](Store& store, const EntityRecord& first) {
        northOfA = first.id;
        southOfA = Business::add(store, business("Atelier Sud"), fixedNow()).id;
    });
    std::string northOfB;
    const auto b = fixture.makeStore("B", [&](Store& store, const EntityRecord& first) {
        northOfB = first.id;
        southOfB = Business::add(store, business("Atelier Sud"), fixedNow()).id;
    });
    const auto shown = [](const AppModel& model) { return model.entity().value().id; };
    {
        // This model is gone before the next one is built, so what the second one recalls must
        // have been kept outside it, within reach of the fixture's services.
        AppModel model(fixture.services());
        model.open(a);
        ASSERT_TRUE(model.store());
        EXPECT_EQ(shown(model), northOfA) << "never opened here: the oldest business";
        model.switchBusiness(QString::fromStdString(southOfA));
        model.open(b);
        ASSERT_TRUE(model.store());
        EXPECT_EQ(shown(model), northOfB) << "B remembers nothing of A";
        model.open(a);
        EXPECT_EQ(shown(model), southOfA);
        model.open(b);
        // B moves to its second business and back. If the first switch were kept instead of the
        // last, the final check would find southOfB.
        model.switchBusiness(QString::fromStdString(southOfB));
        model.switchBusiness(QString::fromStdString(northOfB));
    }
    // Started again on the same computer.
    AppModel model(fixture.services());
    model.open(a);
    EXPECT_EQ(shown(model), southOfA);
    model.open(b);
    EXPECT_EQ(shown(model), northOfB);
}

TEST(StoreFolders, SeedingAtAttachAddsCategoriesOnlyWhereThereAreNone) {
    ModelFixture fixture;
    std::string bare;
    std::string own;
    const auto folder = fixture.makeStore("Books", [&](Store& store, const EntityRecord& first) {
        bare = first.id;
        own = Business::add(store, business("Atelier Sud"), fixedNow()).id;
        store.writer().write([&](Connection& db) {
            // With no WHERE clause this empties the categories of both businesses. One row then
            // goes to the second, so the folder is opened with counts of 0 and 1.
            db.execute("DELETE FROM category");
            db.execute("INSERT INTO category (id, entity_id, name, kind) VALUES "
                       "('0190a000-0000-7000-8000-0000000000c1', ?, 'Only mine', 'expense')",
                       {own});
        });
    });
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_TRUE(model.store());
    // Reads through the store the model has open, so call it only after open. The fixed order by
    // name lets two results be compared directly.
    const auto names = [&](const std::string& entity) {
        return model.store()->writer().read([&](Connection& db) {
            std::vector<std::string> found;
            for (const auto& row : db.fetchAll(
                     "SELECT name FROM category WHERE entity_id = ? ORDER BY name", {entity})) {
                found.push_back(row.get<std::string>(0));
            }
            return found;
        });
    };
    // A lower bound, so the starting list can change a little without breaking the test.
    EXPECT_GT(names(bare).size(), 5u) << "the starting categories";
    EXPECT_EQ(names(own), std::vector<std::string>{"Only mine"});

    // Attached again: nothing is added twice.
    const auto seeded = names(bare);
    // By now both businesses have categories, so this attach has none to fill. A second seeding
    // would make the list longer than the one saved above.
    model.open(folder);
    EXPECT_EQ(names(bare), seeded);
    EXPECT_EQ(names(own), std::vector<std::string>{"Only mine"});
}

} // namespace store_folder_business_test
} // namespace rz
