/*
 * Archives, deletes, adds and switches businesses and moves documents between them, through the
 * model's business facet over a real store holding two businesses. Outcomes come back in two ways:
 * adding and deleting return a sentence, or nothing on success, while archiving and moving report
 * through the model's toast or its blocked notice. Many checks therefore read the model's state
 * after the call, and some query the tables directly to see that the rows agree. Every test builds
 * its own store, so none depends on what another left behind.
 */
#include "Business/BusinessFacet.h"
#include "Intake/IntakeFacet.h"
#include "ModelOverStore.h"
#include "core/NetworkGate.h"
#include "intake/Pipeline.h"
#include "mail/PasswordStore.h"
#include "sources/OAuthTokens.h"
#include "store/Business.h"
#include "store/BusinessLifecycle.h"

#include <gtest/gtest.h>

namespace rz {
namespace business_operations_test {

using model_over_store::ModelOverStore;

// The sample business (closed periods, numbered documents) and a second,
// empty business "Studio Lumen" with two mailboxes whose secrets are kept.
struct StoreWithTwo {
    // The order of the members matters, since they are initialised as declared: the store comes
    // first, then the id of the business shown, then the second business, which is added to that
    // same store.
    ModelOverStore books;
    std::string sampleID = books.model.entity()->id;
    EntityRecord lumen = Business::add(
        books.store(),
        {"Studio Lumen", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        ledger_books::now());
    // The names match the keychain_ref of the source rows inserted below. "sample-1" belongs to
    // the other business and serves as the control: deleting Studio Lumen must leave it alone.
    std::shared_ptr<MemoryPasswords> passwords =
        std::make_shared<MemoryPasswords>(std::map<std::string, std::string, std::less<>>{
            {"lumen-1", "secret"}, {"lumen-2", "secret"}, {"sample-1", "kept"}});

    // Writes the sources, replaces the model's mailbox access, and reloads last, because the rows
    // are written behind the model's back.
    StoreWithTwo() {
        AppModel& model = books.model;
        for (const auto& [id, entity, ref] :
             {std::tuple{"m1", lumen.id, "lumen-1"}, std::tuple{"m2", lumen.id, "lumen-2"},
              std::tuple{"m3", sampleID, "sample-1"}}) {
            // All three start enabled, so pausing shows as a change: two enabled sources for
            // Studio Lumen before archiving, none after.
            books.sql("INSERT INTO source (id, entity_id, kind, display_name, enabled, created_at, "
                      "keychain_ref) VALUES (?, ?, 'imap', 'Mail', 1, '2026-10-01T00:00:00Z', ?)",
                      {std::string(id), entity, std::string(ref)});
        }
        // The lambda keeps a pointer to this object, so the object must stay where it was built
        // for as long as the model may call it. Handing over the shared password store lets a test
        // see which secrets the model removed.
        model.intake().mailAccess.source = [this](Store& store, std::shared_ptr<EmailRenderer>) {
            return MailboxSource(store, Pipeline(store), passwords, nullptr, {},
                                 std::make_shared<OAuthTokens>(), std::make_shared<NetworkGate>(),
                                 {}, [] { return ledger_books::now(); });
        };
        // Makes the sample business the active one, whatever adding Studio Lumen did to that
        // choice, before the model reads the store again.
        books.store().setActiveEntity(sampleID);
        model.reload();
    }

    // What the sample business holds: its documents with their numbers and
    // states, and its history.
    std::string sampleBooks() {
        // Joins everything into one string so that a single comparison shows any change. In SQL,
        // joining with NULL gives NULL, hence the coalesce on the two columns that may be empty: a
        // document d1 with status "new", no number and no deletion, updated at T, becomes
        // "d1newT". Sorting by id keeps the order steady between calls. The business needs at
        // least one document and one event, since group_concat over no rows is NULL too.
        return *books.value<std::string>(
            "SELECT (SELECT group_concat(d, '|') FROM (SELECT id || status || "
            "coalesce(ledger_no, '') || coalesce(deleted_at, '') || updated_at AS d FROM document "
            "WHERE entity_id = ? ORDER BY id)) || '#' || (SELECT group_concat(e, '|') FROM "
            "(SELECT id || kind || summary AS e FROM event WHERE entity_id = ? ORDER BY id))",
            {sampleID, sampleID});
    }
};

// Follows one business through being archived and brought back, with a refused attempt on the last
// live business in between.
TEST(BusinessLifecycle, ArchivingTheActiveBusinessShowsAnotherAndPausesItsSources) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    // Studio Lumen has to be the business shown, otherwise archiving it would not force the model
    // to pick another.
    model.switchBusiness(QString::fromStdString(two.lumen.id));

    model.business().setArchived(QString::fromStdString(two.lumen.id), true);
    EXPECT_EQ(model.entity()->id, two.sampleID);
    EXPECT_EQ(model.toast(), QStringLiteral("Studio Lumen archived. Its sources are paused; it's "
                                            "still in Export everything."));
    // Counted in the table rather than through the model, so it proves that the pause was written
    // and isn't just displayed.
    EXPECT_EQ(
        two.books.value<std::int64_t>(
            "SELECT count(*) FROM source WHERE entity_id = ? AND enabled = 1", {two.lumen.id}),
        0);
    EXPECT_EQ(model.business().liveBusinesses().size(), 1u);
    EXPECT_EQ(model.business().archivedBusinesses().front().id, two.lumen.id);
    EXPECT_EQ(model.business().switcherBusinesses().size(), 1u)
        << "an archived business leaves the switcher";

    // The last live business cannot be archived.
    model.business().setArchived(QString::fromStdString(two.sampleID), true);
    // Archiving returns nothing, so a refusal is seen only as the blocked notice. Asserted because
    // its message is read next.
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.blocked()->message,
              QString::fromUtf8("This is the only business left in the store. To remove "
                                "everything, use Delete all data in Settings › Security."));
    EXPECT_FALSE(model.entity()->archived);

    // Unarchiving brings it back with its sources still off.
    model.business().setArchived(QString::fromStdString(two.lumen.id), false);
    EXPECT_EQ(model.toast(),
              QStringLiteral("Studio Lumen is back. Turn its sources on again in Sources."));
    EXPECT_EQ(model.business().liveBusinesses().size(), 2u);
    EXPECT_EQ(
        two.books.value<std::int64_t>(
            "SELECT count(*) FROM source WHERE entity_id = ? AND enabled = 1", {two.lumen.id}),
        0);

    // A business that is gone.
    model.business().setArchived(QStringLiteral("no-such-business"), true);
    EXPECT_EQ(model.blocked()->message, QStringLiteral("That business isn't there any more."));
}

// Covers the two situations that withhold these actions: an accountant's profile and a received
// copy of a bundle.
TEST(BusinessLifecycle, OnlyTheOwnerOfAnOrdinaryStoreArchivesAndDeletes) {
    // A fresh store for each pass, so that the accountant's profile of the first never mixes with
    // the received copy of the second.
    for (const bool copy : {false, true}) {
        StoreWithTwo two;
        AppModel& model = two.books.model;
        if (copy)
            model.setBundleCopy(BundleCopyInfo{"b.zip", "ab", ledger_books::now(), "x", "y"});
        else
            model.setProfile(Profile::accountant("Nadia"));
        model.business().setArchived(QString::fromStdString(two.lumen.id), true);
        // Archiving is turned down silently here, with neither a notice nor a toast. Deleting,
        // below, answers with a sentence.
        EXPECT_FALSE(model.blocked().has_value());
        EXPECT_TRUE(model.toast().isEmpty());
        EXPECT_EQ(model.business().deleteBusiness(QString::fromStdString(two.lumen.id),
                                                  QStringLiteral("Studio Lumen")),
                  QStringLiteral("Only the owner deletes a business."));
        // Read from the store itself, so a change that was saved but not yet shown by the model
        // would be caught as well.
        EXPECT_EQ(Business::all(two.books.store()).size(), 2u);
        EXPECT_FALSE(Business::all(two.books.store()).back().archived);
    }
}

TEST(BusinessLifecycle, DeletingNeedsTheExactNameAndLeavesTheOtherBusinessAlone) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    model.switchBusiness(QString::fromStdString(two.lumen.id));
    // Taken before any attempt, and compared at the end, after both the refusals and the real
    // deletion.
    const std::string before = two.sampleBooks();
    const QString id = QString::fromStdString(two.lumen.id);

    // Letter case counts: the name has to be typed as it is stored.
    EXPECT_EQ(model.business().deleteBusiness(id, QStringLiteral("studio lumen")),
              QString::fromUtf8("Type “Studio Lumen” exactly to delete it."));
    // A trailing line break is refused although the blanks and tabs in the next attempt are
    // accepted, so trimming must cover spaces and tabs but not line breaks.
    EXPECT_EQ(model.business().deleteBusiness(id, QStringLiteral("Studio Lumen\n")),
              QString::fromUtf8("Type “Studio Lumen” exactly to delete it."));
    EXPECT_EQ(model.business().businesses().size(), 2u);

    // Only the blanks and the tab around the name are dropped before comparing. No value returned
    // means that the business was deleted.
    EXPECT_EQ(model.business().deleteBusiness(id, QStringLiteral(" \tStudio Lumen  ")),
              std::nullopt);
    EXPECT_EQ(model.toast(),
              QStringLiteral("Deleted. Its files are in the store's trash for 30 days."));
    EXPECT_EQ(model.entity()->id, two.sampleID) << "the first live business is shown";
    EXPECT_EQ(model.business().businesses().size(), 1u);
    // The secrets live outside the database, so removing the source rows would not remove them.
    // Both are checked, to show that every mailbox of the business is handled and not just the
    // first.
    EXPECT_FALSE(two.passwords->password("lumen-1").has_value());
    EXPECT_FALSE(two.passwords->password("lumen-2").has_value());
    EXPECT_EQ(two.passwords->password("sample-1"), std::string("kept"));
    // Of the three sources only m3, the sample's own, is left.
    EXPECT_EQ(two.books.value<std::int64_t>("SELECT count(*) FROM source"), 1);
    EXPECT_EQ(two.sampleBooks(), before);
}

TEST(BusinessLifecycle, ABusinessWithBindingBooksOrTheLastOneIsNotDeleted) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    // Asked of the store directly, so the facet's answer can be compared with the blocker's own
    // description instead of a sentence repeated here.
    const auto blocker = Business::deletionBlocker(two.books.store(), two.sampleID);
    ASSERT_TRUE(blocker.has_value()) << "the sample has closed periods and numbers";
    const std::string before = two.sampleBooks();
    EXPECT_EQ(model.business().deleteBusiness(QString::fromStdString(two.sampleID),
                                              QString::fromStdString(model.entity()->name)),
              QString::fromStdString(blocker->description()));
    // The snapshot includes the history, so this also shows that a refused deletion records no
    // event.
    EXPECT_EQ(two.sampleBooks(), before);

    // Once Studio Lumen is deleted, the sample is the last business.
    ASSERT_EQ(model.business().deleteBusiness(QString::fromStdString(two.lumen.id),
                                              QStringLiteral("Studio Lumen")),
              std::nullopt);
    // The sample still has its closed periods and numbers, yet the answer is now that it's the
    // last business: that reason takes precedence when both apply.
    EXPECT_EQ(Business::deletionBlocker(two.books.store(), two.sampleID),
              Business::LifecycleFailure::lastBusiness());
}

TEST(BusinessLifecycle, DeletingTheOnlyLiveBusinessLeavesTheArchivedOneShownReadOnly) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    // A third business, archived, so that Studio Lumen can be the only live
    // one once the sample is archived too.
    const EntityRecord old =
        Business::add(two.books.store(),
                      {"Vieux", std::nullopt, "MA", Currency::mad(), false, std::nullopt, 1, "en"},
                      ledger_books::now());
    // The sample is still shown at this point. Archiving it second leaves Studio Lumen as the only
    // live business, so that is where the model goes.
    model.business().setArchived(QString::fromStdString(old.id), true);
    model.business().setArchived(QString::fromStdString(two.sampleID), true);
    ASSERT_EQ(model.entity()->id, two.lumen.id);

    ASSERT_EQ(model.business().deleteBusiness(QString::fromStdString(two.lumen.id),
                                              QStringLiteral("Studio Lumen")),
              std::nullopt);
    // With no live business left, the model shows an archived one rather than none, and gives a
    // reason for being read-only.
    ASSERT_TRUE(model.entity().has_value());
    EXPECT_TRUE(model.entity()->archived);
    EXPECT_TRUE(model.readOnlyReason().has_value());
}

TEST(BusinessLifecycle, TheAccountantSwitchGoesThroughTheGate) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    // The test flips whatever the sample starts with, so it doesn't depend on the default.
    const bool was = model.entity()->accountantMayClose;
    model.business().setAccountantMayClose(!was);
    EXPECT_EQ(model.entity()->accountantMayClose, !was);

    model.setBundleCopy(BundleCopyInfo{"b.zip", "ab", ledger_books::now(), "x", "y"});
    // Tries to restore the first value. The received copy blocks it, so the value checked below is
    // still the flipped one.
    model.business().setAccountantMayClose(was);
    EXPECT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.entity()->accountantMayClose, !was);
}

TEST(NewBusiness, AddsTrimmedAndSwitchesOrExplainsWhyNot) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    struct Case {
        BusinessFacet::NewBusinessForm form;
        const char* problem;
    };
    // Each form has a single fault: an unknown currency code, a name of nothing but blanks, and a
    // name already taken. The last differs from "Studio Lumen" only in letter case, so names clash
    // regardless of case, although deleting demands the exact spelling. The sentence repeats the
    // name as it was typed.
    const Case refusals[] = {
        {{QStringLiteral("Atelier"), QStringLiteral("MA"), QStringLiteral("XYZ"), true, {}},
         "Choose a currency."},
        {{QStringLiteral(" \t "), QStringLiteral("MA"), QStringLiteral("MAD"), true, {}},
         "Give your business a name; it goes on the cover sheet your accountant receives."},
        {{QStringLiteral("studio LUMEN"), QStringLiteral("FR"), QStringLiteral("EUR"), false, {}},
         "You already have a business called “studio LUMEN”."},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(model.business().addBusiness(refusal.form), QString::fromUtf8(refusal.problem));
        // A refused form adds nothing, so the count stays at the two businesses of the fixture.
        EXPECT_EQ(model.business().businesses().size(), 2u);
    }

    // The blanks and the tab around the name are trimmed before it's stored. The fourth field says
    // that the business isn't VAT registered, so the number given after it must be dropped and not
    // kept unseen.
    EXPECT_EQ(
        model.business().addBusiness({QStringLiteral("  Atelier Nord\t"), QStringLiteral("MA"),
                                      QStringLiteral("MAD"), false, QStringLiteral("ICE 123")}),
        std::nullopt);
    ASSERT_TRUE(model.entity().has_value());
    EXPECT_EQ(model.entity()->name, "Atelier Nord");
    EXPECT_EQ(model.entity()->baseCurrency.code(), "MAD");
    EXPECT_FALSE(model.entity()->vatNumber.has_value()) << "not VAT registered: no number kept";
    EXPECT_EQ(model.toast(), QStringLiteral("Showing Atelier Nord"));
    // A new business comes with categories of its own. The exact number is left open, so that
    // changing the starting set doesn't break this test.
    EXPECT_GT(two.books.value<std::int64_t>("SELECT count(*) FROM category WHERE entity_id = ?",
                                            {model.entity()->id}),
              0);

    // A model built from services alone, in which this test opens no store. Even MAD, accepted
    // above, is answered with the sentence about the currency.
    AppModel empty(model_over_store::testServices());
    EXPECT_EQ(
        empty.business().addBusiness(
            {QStringLiteral("Atelier"), QStringLiteral("MA"), QStringLiteral("MAD"), true, {}}),
        QStringLiteral("Choose a currency."));
}

TEST(MoveDocument, FilesTheDocumentElsewhereOrExplainsTheRefusal) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    // Two are needed: one to move, and one to be left at the front for the selection and for the
    // second call.
    ASSERT_GE(model.review().size(), 2u);
    const QString moved = QString::fromStdString(model.review().front().id());
    // The document to be moved is selected first, so the model has to find a new selection when it
    // leaves the list.
    model.setSelectedReviewID(moved);
    model.business().moveDocument(moved, QString::fromStdString(two.lumen.id));
    EXPECT_EQ(model.toast(), QStringLiteral("Moved to Studio Lumen. It's in review there."));
    // The selection passes to the document now at the front of the review list, instead of staying
    // on an id that is no longer there.
    EXPECT_EQ(model.selectedReviewID().toStdString(), model.review().front().id());
    EXPECT_NE(model.selectedReviewID(), moved);

    // The document exists but the target doesn't. One sentence covers either being missing, and it
    // comes without an action because there is nothing to offer.
    model.business().moveDocument(QString::fromStdString(model.review().front().id()),
                                  QStringLiteral("gone"));
    EXPECT_EQ(model.blocked()->message,
              QStringLiteral("That document or business isn't there any more."));
    EXPECT_TRUE(model.blocked()->actions.empty());

    // A document frozen in a closed period offers to reopen that period.
    const auto frozen = two.books.value<std::string>(
        "SELECT d.id FROM document d JOIN period p ON p.id = d.period_id WHERE p.status = "
        "'closed' AND d.entity_id = ? LIMIT 1",
        {two.sampleID});
    // Stops here if the sample has no document in a closed period, as the rest would have nothing
    // to try.
    ASSERT_TRUE(frozen.has_value());
    model.business().moveDocument(QString::fromStdString(*frozen),
                                  QString::fromStdString(two.lumen.id));
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_TRUE(model.blocked()->message.endsWith(QStringLiteral("Reopen it first.")));
    ASSERT_EQ(model.blocked()->actions.size(), 1u);
    // The action doesn't reopen the period by itself: it raises the prompt, where the person still
    // has to confirm.
    model.runBlockedAction(model.blocked()->actions.front().id);
    ASSERT_TRUE(model.reopenPrompt().has_value());
}

TEST(MoveDocument, AlsoInLooksOnlyWhenThereIsAnotherBusiness) {
    StoreWithTwo two;
    AppModel& model = two.books.model;
    const QString document = QString::fromStdString(model.review().front().id());
    // Studio Lumen already exists here but holds no copy of this document, so another business
    // alone is not enough for a match.
    EXPECT_TRUE(model.business().alsoIn(document).empty());
    // The same original filed under Studio Lumen too.
    two.books.store().writer().write([&](Connection& db) {
        // Copying the whole row into a temporary table carries over every column without naming
        // them, including those that tell which file it is. The statements share one write because
        // a temporary table is visible only on the connection that made it.
        db.execute("CREATE TEMP TABLE copied AS SELECT * FROM document WHERE id = ?",
                   {document.toStdString()});
        // The copy needs an id of its own. Period, number, vendor and category are cleared because
        // they belong to the first business and would point across to it from the second.
        db.execute("UPDATE copied SET id = 'copy-1', entity_id = ?, period_id = NULL, "
                   "ledger_no = NULL, vendor_id = NULL, category_id = NULL",
                   {two.lumen.id});
        db.execute("INSERT INTO document SELECT * FROM copied");
        db.execute("DROP TABLE copied");
    });
    const auto found = model.business().alsoIn(document);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().business, "Studio Lumen");
    // Holds because the columns describing the file were copied unchanged.
    EXPECT_TRUE(found.front().sameFile);
}

} // namespace business_operations_test
} // namespace rz
