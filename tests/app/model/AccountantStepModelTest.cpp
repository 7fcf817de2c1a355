#include "app/model/AppModelFixture.h"
#include "records/ContactRecord.h"
#include "records/EntityRecord.h"

namespace rz {
namespace accountant_step_model_test {

using namespace app_testing;

TEST(AccountantStepModel, EachCallAddsAContactAndTheBusinessPointsAtTheNewest) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_TRUE(model.entity().has_value());

    model.addAccountant(QStringLiteral("  Claire Fontaine\t"),
                        QStringLiteral("\tclaire@cabinet.fr "));
    model.addAccountant(QStringLiteral("Marc Lenoir"), QStringLiteral("marc@lenoir.fr"));

    const auto [contacts, entity] = model.store()->writer().read([&](Connection& db) {
        return std::pair{Record::fetchAll<ContactRecord>(db),
                         Record::fetchOne<EntityRecord>(db, {model.entity()->id})};
    });
    ASSERT_EQ(contacts.size(), 2u);
    const auto& first = contacts[0].name == "Claire Fontaine" ? contacts[0] : contacts[1];
    const auto& second = contacts[0].name == "Claire Fontaine" ? contacts[1] : contacts[0];
    EXPECT_EQ(first.email, std::optional<std::string>("claire@cabinet.fr"));
    EXPECT_EQ(second.name, "Marc Lenoir");
    for (const auto& contact : contacts) {
        EXPECT_EQ(contact.role, ContactRecord::Role::accountant);
        EXPECT_EQ(contact.entityId, std::optional<std::string>(model.entity()->id));
    }
    EXPECT_NE(first.id, second.id);
    ASSERT_TRUE(entity.has_value());
    EXPECT_EQ(entity->accountantContactId, std::optional<std::string>(second.id));
    // The model was read again: it shows the newest accountant.
    ASSERT_TRUE(model.accountant().has_value());
    EXPECT_EQ(model.accountant()->name, "Marc Lenoir");
    EXPECT_TRUE(model.errorMessage().isEmpty());
}

} // namespace accountant_step_model_test
} // namespace rz
