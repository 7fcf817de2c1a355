/*
 * Checks that addAccountant records a contact and points the business at it in a single write,
 * then has the model read again. Each test opens a store through the model, calls addAccountant on
 * the business facet and compares the store's rows with what the model shows. A failed write has
 * to leave both the rows and the model's revision as they were. Without a store or a business the
 * call does nothing and reports nothing.
 */
#include "Business/BusinessFacet.h"
#include "Setup/SetupFacet.h"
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

    // Spaces and tabs around the name and the address are trimmed before they are stored; the
    // space inside the name stays.
    model.business().addAccountant(QStringLiteral("  Claire Fontaine\t"),
                                           QStringLiteral("\tclaire@cabinet.fr "));
    model.business().addAccountant(QStringLiteral("Marc Lenoir"), QStringLiteral("marc@lenoir.fr"));

    // Reads the rows from the store itself, not the model's loaded copy, and takes both in one
    // read so that they belong to the same state.
    const auto [contacts, entity] = model.store()->writer().read([&](Connection& db) {
        return std::pair{Record::fetchAll<ContactRecord>(db),
                         Record::fetchOne<EntityRecord>(db, {model.entity()->id})};
    });
    ASSERT_EQ(contacts.size(), 2u);
    // The contacts are told apart by name, because the test does not rely on the order fetchAll
    // returns them in.
    const auto& first = contacts[0].name == "Claire Fontaine" ? contacts[0] : contacts[1];
    const auto& second = contacts[0].name == "Claire Fontaine" ? contacts[1] : contacts[0];
    EXPECT_EQ(first.email, std::optional<std::string>("claire@cabinet.fr"));
    EXPECT_EQ(second.name, "Marc Lenoir");
    for (const auto& contact : contacts) {
        EXPECT_EQ(contact.role, ContactRecord::Role::accountant);
        EXPECT_EQ(contact.entityId, std::optional<std::string>(model.entity()->id));
    }
    // The second call adds a contact of its own; it does not overwrite the first, which stays in
    // the store although the business no longer points at it.
    EXPECT_NE(first.id, second.id);
    ASSERT_TRUE(entity.has_value());
    EXPECT_EQ(entity->accountantContactId, std::optional<std::string>(second.id));
    // The model was read again: it shows the newest accountant.
    ASSERT_TRUE(model.accountant().has_value());
    EXPECT_EQ(model.accountant()->name, "Marc Lenoir");
    EXPECT_TRUE(model.errorMessage().isEmpty());
}

TEST(AccountantStepModel, AWriteThatFailsIsReportedAndTheBusinessKeepsItsAccountant) {
    ModelFixture fixture;
    const auto folder = fixture.makeStore("Books");
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_TRUE(model.entity().has_value());
    model.business().addAccountant(QStringLiteral("Claire Fontaine"),
                                   QStringLiteral("claire@cabinet.fr"));
    ASSERT_TRUE(model.accountant().has_value());
    // Copied, so the id can still be compared after the model has changed what it holds.
    const std::string kept = model.accountant()->id;
    const auto revision = model.revision();
    // The trigger refuses updates of the business row but not the insert of a contact. The write
    // therefore fails at the link, and a contact inserted by the same write must disappear with
    // it.
    model.store()->writer().write([](Connection& db) {
        db.execute("CREATE TRIGGER contact_refused BEFORE UPDATE ON entity BEGIN SELECT "
                   "RAISE(ABORT, 'no new accountant today'); END");
    });

    model.business().addAccountant(QStringLiteral("Marc Lenoir"), QStringLiteral("marc@lenoir.fr"));

    EXPECT_TRUE(model.errorMessage().contains(QStringLiteral("no new accountant today")))
        << model.errorMessage().toStdString();
    EXPECT_EQ(model.revision(), revision) << "not read again";
    // The whole write went back: no half-recorded contact.
    const auto [contacts, entity] = model.store()->writer().read([&](Connection& db) {
        return std::pair{Record::fetchAll<ContactRecord>(db),
                         Record::fetchOne<EntityRecord>(db, {model.entity()->id})};
    });
    // Claire's contact from the first call is the one left; Marc's was rolled back.
    EXPECT_EQ(contacts.size(), 1u);
    ASSERT_TRUE(entity.has_value());
    EXPECT_EQ(entity->accountantContactId, std::optional<std::string>(kept));
}

TEST(AccountantStepModel, WithoutAStoreOrABusinessNothingIsRecordedOrReported) {
    ModelFixture fixture;
    AppModel closed(fixture.services());
    // No store was opened, so there is nowhere to write, and that counts as nothing to do, not as
    // an error.
    closed.business().addAccountant(QStringLiteral("Claire Fontaine"),
                                    QStringLiteral("claire@cabinet.fr"));
    EXPECT_TRUE(closed.errorMessage().isEmpty());

    // A store made but left before its business (setup stopped early).
    const auto folder = fixture.home.path() / "Unfinished";
    // Opening the store creates it without an entity row, which gives the model a store but no
    // business.
    Store::open(folder, fixture.keyring, store_test::computer(), fixedNow());
    AppModel model(fixture.services());
    model.open(folder);
    ASSERT_NE(model.store(), nullptr);
    ASSERT_FALSE(model.entity().has_value());
    model.business().addAccountant(QStringLiteral("Claire Fontaine"),
                                   QStringLiteral("claire@cabinet.fr"));
    EXPECT_TRUE(model.errorMessage().isEmpty());
    // The store could have taken a contact here, so its empty list shows that the missing business
    // stopped the call before any write.
    const auto contacts = model.store()->writer().read(
        [](Connection& db) { return Record::fetchAll<ContactRecord>(db); });
    EXPECT_TRUE(contacts.empty());
}

} // namespace accountant_step_model_test
} // namespace rz
