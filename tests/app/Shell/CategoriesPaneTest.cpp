/*
 * Drives the category settings over a sample business and checks both what the pane shows and what
 * the model holds afterwards. Typed text is first a draft in the pane, and a commit either writes
 * it through the model or leaves the draft with a sentence in problem(). A successful write
 * reloads the model, which discards the drafts, so the order of typing and committing matters
 * throughout. Helpers look categories up by name and flatten rows to strings, so that whole
 * columns can be compared at once.
 */
#include "Shell/CategoriesPane.h"

#include "HandOver/HandOverFacet.h"
#include "app/model/SampleModel.h"
#include "ledger/Categories.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace {

using sample_model::SampleModel;

// Searches the model and not the pane's rows, so archived categories are found too. ADD_FAILURE
// lets a function with a return value report the miss; the test then goes on with an empty id.
QString idIn(const AppModel& model, const std::string& name) {
    for (const CategoryRecord& category : model.categories()) {
        if (category.name == name) {
            return QString::fromStdString(category.id);
        }
    }
    ADD_FAILURE() << "no category " << name;
    return {};
}

// Returns a copy of the model's record, which no draft has touched and which stays valid after a
// reload.
CategoryRecord storedIn(const AppModel& model, const QString& categoryID) {
    for (const CategoryRecord& category : model.categories()) {
        if (category.id == categoryID.toStdString()) {
            return category;
        }
    }
    ADD_FAILURE() << "no category " << categoryID.toStdString();
    return {};
}

// Looks among the active rows only. An archived or unknown id gives an empty map without failing
// the test, and values read from it are empty or zero.
QVariantMap rowIn(const CategorySettings& pane, const QString& categoryID) {
    for (const QVariant& each : pane.rows()) {
        if (each.toMap().value(QStringLiteral("id")).toString() == categoryID) {
            return each.toMap();
        }
    }
    return {};
}

using Texts = std::vector<std::string>;

// Everything is compared as text: a bool becomes "true" or "false", a number its digits, and a
// missing key an empty string.
Texts field(const QVariantList& rows, const char* name) {
    Texts values;
    for (const QVariant& row : rows) {
        values.push_back(row.toMap().value(QString::fromLatin1(name)).toString().toStdString());
    }
    return values;
}

// The minimum keeps the end iterator inside lists shorter than three. std::ssize is signed, as the
// iterator offset is.
Texts firstThree(const Texts& texts) {
    return {texts.begin(), texts.begin() + std::min<std::ptrdiff_t>(3, std::ssize(texts))};
}

// The pane over the sample business, its categories in the sample's order:
// Software & hosting, Phone & internet, Office supplies, Meals, Travel, Bank
// fees, Consulting (income) and Transfers (neither).
class CategoriesPane : public ::testing::Test {
protected:
    // Both members exist before this body runs. The sample is declared first and so destroyed
    // last, which keeps the model alive for as long as the pane.
    CategoriesPane() { pane.setModel(&sample.model); }

    QString id(const std::string& name) { return idIn(sample.model, name); }
    CategoryRecord stored(const QString& categoryID) { return storedIn(sample.model, categoryID); }
    QVariantMap row(const QString& categoryID) { return rowIn(pane, categoryID); }
    // Writes past the pane, so its own archive() plays no part in the setup. The reload is what
    // makes the model see the change.
    void archiveDirectly(const std::string& name) {
        Categories(sample.store()).setArchived(id(name).toStdString(), true, sample.clock->now());
        sample.model.reload();
    }

    SampleModel sample;
    CategorySettings pane;
};

// Travel sits between Meals and Bank fees, so archiving it shows that the other seven close up
// without changing order. Its one document also checks the singular "1 doc".
TEST_F(CategoriesPane, RowsShowKindsCountsAndEndsInTheBusinessOrder) {
    archiveDirectly("Travel");
    const QVariantList rows = pane.rows();
    EXPECT_EQ(field(rows, "name"),
              (Texts{"Software & hosting", "Phone & internet", "Office supplies", "Meals",
                           "Bank fees", "Consulting", "Transfers"}));
    EXPECT_EQ(field(rows, "kindWord"),
              (Texts{"expense", "expense", "expense", "expense", "expense", "income",
                           "neither"}));
    EXPECT_EQ(field(rows, "income"),
              (Texts{"false", "false", "false", "false", "false", "true", "false"}));
    EXPECT_EQ(field(rows, "countText"), (Texts{"4", "1", "2", "2", "0", "1", "0"}));
    EXPECT_EQ(field(rows, "first"),
              (Texts{"true", "false", "false", "false", "false", "false", "false"}));
    EXPECT_EQ(field(rows, "last"),
              (Texts{"false", "false", "false", "false", "false", "false", "true"}));
    EXPECT_EQ(field(pane.archivedRows(), "name"), Texts{"Travel"});
    EXPECT_EQ(field(pane.archivedRows(), "countText"), Texts{"1 doc"});
}

TEST_F(CategoriesPane, ARejectedDocumentIsNotCounted) {
    // Only the status changes and the document keeps its category, so the count has to look at the
    // status. Travel has one document in the sample, and the count falls from 1 to 0.
    sample.sql("UPDATE document SET status = 'rejected' WHERE category_id = ?",
               {id("Travel").toStdString()});
    EXPECT_EQ(row(id("Travel")).value(QStringLiteral("count")).toLongLong(), 0);
}

// The stored value and the label differ for the third kind: "neutral" is shown as "Neither".
TEST(CategoriesPaneTexts, KindPickerOffersExpenseIncomeNeitherInOrder) {
    const QVariantList options = category_settings::kindOptions();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(field(options, "value"), (Texts{"expense", "income", "neutral"}));
    EXPECT_EQ(field(options, "label"), (Texts{"Expense", "Income", "Neither"}));
    EXPECT_EQ(category_settings::documentsText(12), QStringLiteral("12 docs"));
}

TEST(CategoriesPaneCommits, DraftsAreStoredAndFailedOnesStayWithTheirSentence) {
    struct Case {
        const char* what;
        const char* category;
        bool name; // the name field, else the code field
        const char* typed;
        const char* problem;
        // What the category holds afterwards: its name, or its code ("" for none).
        const char* stored;
    };
    // Surrounding spaces are trimmed before storing. Names are compared without regard to case, so
    // "TRAVEL" collides with Travel, while a category never collides with itself. An empty code is
    // valid and clears the stored one, whereas an empty name is refused.
    const std::vector<Case> cases{
        {"a new name", "Meals", true, "  Meals & drinks ", "", "Meals & drinks"},
        {"its own name", "Meals", true, "Meals", "", "Meals"},
        {"a blank name", "Meals", true, "   ", "Give the category a name.", "Meals"},
        {"another's name in other letters", "Meals", true, "TRAVEL",
         "You already have a category called “TRAVEL”.", "Meals"},
        {"a code", "Travel", false, " 6251 ", "", "6251"},
        {"no code", "Consulting", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sample for each case, because a successful commit changes the store and would
        // alter what later cases start from.
        SampleModel fresh;
        CategorySettings each;
        each.setModel(&fresh.model);
        const QString categoryID = idIn(fresh.model, c.category);
        // The code to clear is there first.
        Categories(fresh.store()).setCode(categoryID.toStdString(), "7060", fresh.clock->now());
        // This has to come before typing: a reload discards drafts, so one made after setName or
        // setCode would leave nothing to commit.
        fresh.model.reload();

        const QString typed = QString::fromUtf8(c.typed);
        if (c.name) {
            each.setName(categoryID, typed);
            each.commitName(categoryID);
        } else {
            each.setCode(categoryID, typed);
            each.commitCode(categoryID);
        }
        EXPECT_EQ(each.problem(), QString::fromUtf8(c.problem));
        const bool failed = !QString::fromUtf8(c.problem).isEmpty();
        const QHash<QString, QString>& drafts = c.name ? each.names() : each.codes();
        // The default "(none)" tells a missing draft from an empty one. A refused draft stays
        // exactly as typed, here three spaces for the blank name.
        EXPECT_EQ(drafts.value(categoryID, QStringLiteral("(none)")),
                  failed ? typed : QStringLiteral("(none)"));
        const CategoryRecord after = storedIn(fresh.model, categoryID);
        EXPECT_EQ(c.name ? after.name : after.accountantCode.value_or(""), c.stored);
        // The row shows the draft while it stands, the stored value after.
        const QVariantMap shown = rowIn(each, categoryID);
        EXPECT_EQ(shown.value(QLatin1String(c.name ? "name" : "code")).toString(),
                  failed ? typed : QString::fromUtf8(c.stored));
    }
}

TEST_F(CategoriesPane, AFieldWithoutADraftCommitsNothing) {
    // An empty string is still a draft, so the commit tries it and is refused, which sets up the
    // sentence for the next step.
    pane.setName(id("Meals"), QStringLiteral(""));
    pane.commitName(id("Meals"));
    ASSERT_EQ(pane.problem(), QStringLiteral("Give the category a name."));
    // Return in a field nobody typed in leaves the standing sentence alone.
    const qint64 revision = sample.model.revision();
    pane.commitName(id("Travel"));
    pane.commitCode(id("Travel"));
    EXPECT_EQ(sample.model.revision(), revision);
    EXPECT_EQ(pane.problem(), QStringLiteral("Give the category a name."));
}

TEST_F(CategoriesPane, ChangesAreRefusedWithoutAStoreAndInAnArchivedBusiness) {
    // The flag is set on a copy that is handed back to the model, so the business is archived for
    // the model without a write by this test.
    auto business = *sample.model.entity();
    business.archived = true;
    sample.model.setEntity(business);
    pane.setCode(id("Meals"), QStringLiteral("6257"));
    pane.commitCode(id("Meals"));
    EXPECT_EQ(pane.problem(), sample.model.readOnlyReason().value_or(QString()));
    // Without this line, a missing reason would pass the comparison above, since both sides would
    // be empty.
    EXPECT_FALSE(pane.problem().isEmpty());
    EXPECT_EQ(pane.codes().value(id("Meals")), QStringLiteral("6257"));

    // Taken while the store is still attached, because the lookup goes through the model's
    // categories.
    const QString meals = id("Meals");
    sample.model.forgetStore();
    pane.archive(meals);
    EXPECT_EQ(pane.problem(), QStringLiteral("No store is open."));
    EXPECT_TRUE(pane.rows().isEmpty());
}

TEST_F(CategoriesPane, AddingTakesTheNameAndKindAndASuccessEmptiesOnlyTheName) {
    archiveDirectly("Travel");
    struct Case {
        const char* typed;
        const char* kind;
        bool canAdd;
        const char* problem;
    };
    // canAdd() looks only for a name that isn't blank; a duplicate is found by add() itself.
    // "travel" is refused although Travel is archived, so archived names stay taken.
    const std::vector<Case> cases{
        {"", "expense", false, "Give the category a name."},
        {" \t ", "income", false, "Give the category a name."},
        {"travel", "expense", true, "You already have a category called “travel”."},
        {"Rent", "neutral", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        pane.setNewName(QString::fromUtf8(c.typed));
        pane.setNewKind(QString::fromUtf8(c.kind));
        EXPECT_EQ(pane.canAdd(), c.canAdd);
        pane.add();
        EXPECT_EQ(pane.problem(), QString::fromUtf8(c.problem));
        // *c.problem is the first character, zero for an empty sentence: a success expects an
        // empty name field, a failure the text as typed.
        EXPECT_EQ(pane.newName(), *c.problem ? QString::fromUtf8(c.typed) : QString());
        EXPECT_EQ(pane.newKind(), QString::fromUtf8(c.kind));
    }
    // The new category goes to the end, behind Transfers, and takes over the "last" mark: seven
    // active rows become eight.
    const QVariantList rows = pane.rows();
    EXPECT_EQ(field(rows, "name").back(), "Rent");
    EXPECT_EQ(field(rows, "kindWord").back(), "neither");
    EXPECT_EQ(field(rows, "last"),
              (Texts{"false", "false", "false", "false", "false", "false", "false",
                           "true"}));
    // An unknown kind leaves the chosen one.
    pane.setNewKind(QStringLiteral("asset"));
    EXPECT_EQ(pane.newKind(), QStringLiteral("neutral"));
}

TEST_F(CategoriesPane, MovesGoOnePlaceInTheWholeListAndShowNoSentence) {
    archiveDirectly("Phone & internet");
    pane.setName(id("Meals"), QStringLiteral(" "));
    pane.commitName(id("Meals"));
    const QString problem = pane.problem();
    ASSERT_FALSE(problem.isEmpty());

    // Whole list at the start: Software & hosting, Phone & internet (archived), Office supplies,
    // Meals. The first press swaps Office supplies with the hidden one, so the visible order stays
    // the same while the move still succeeds.
    const Texts before = field(pane.rows(), "id");
    // The archived category lies between: the first press passes it.
    EXPECT_TRUE(pane.moveUp(id("Office supplies")));
    EXPECT_EQ(field(pane.rows(), "id"), before);
    // The second press swaps it with Software & hosting, giving Office supplies, Software &
    // hosting, the hidden Phone & internet, then Meals.
    EXPECT_TRUE(pane.moveUp(id("Office supplies")));
    EXPECT_EQ(firstThree(field(pane.rows(), "name")),
              (Texts{"Office supplies", "Software & hosting", "Meals"}));
    // The same on the way down, and nothing past the end.
    EXPECT_TRUE(pane.moveDown(id("Software & hosting")));
    EXPECT_EQ(firstThree(field(pane.rows(), "name")),
              (Texts{"Office supplies", "Software & hosting", "Meals"}));
    // After the hidden category has been passed, this press swaps with Meals, the next visible
    // one.
    EXPECT_TRUE(pane.moveDown(id("Software & hosting")));
    EXPECT_EQ(firstThree(field(pane.rows(), "name")),
              (Texts{"Office supplies", "Meals", "Software & hosting"}));
    // A move past the end counts as success and changes nothing.
    EXPECT_TRUE(pane.moveDown(id("Transfers")));
    EXPECT_EQ(field(pane.rows(), "name").back(), "Transfers");
    EXPECT_EQ(pane.problem(), problem);

    // The id is fetched before the row is deleted. Bank fees has no documents in the sample, so
    // none is left pointing at it.
    const QString gone = id("Bank fees");
    sample.sql("DELETE FROM category WHERE id = ?", {gone.toStdString()});
    // A failed move is told by the return value alone; the sentence from the refused name stays.
    EXPECT_FALSE(pane.moveUp(gone));
    EXPECT_EQ(pane.problem(), problem);
}

TEST_F(CategoriesPane, ASingleActiveCategoryIsBothFirstAndLast) {
    // Seven of the eight sample categories are archived, which leaves Transfers.
    for (const char* name : {"Software & hosting", "Phone & internet", "Office supplies", "Meals",
                             "Travel", "Bank fees", "Consulting"}) {
        pane.archive(id(name));
    }
    const QVariantList rows = pane.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].toMap().value(QStringLiteral("first")).toBool());
    EXPECT_TRUE(rows[0].toMap().value(QStringLiteral("last")).toBool());
}

TEST_F(CategoriesPane, ArchivingKeepsTheDocumentsAndRestoringPutsItBackInPlace) {
    const Texts before = field(pane.rows(), "name");
    pane.archive(id("Meals"));
    EXPECT_EQ(pane.problem(), QString());
    EXPECT_EQ(std::ranges::count(field(pane.rows(), "name"), "Meals"), 0);
    EXPECT_EQ(field(pane.archivedRows(), "countText"), Texts{"2 docs"});
    pane.restore(id("Meals"));
    // Equal to the full earlier list, so an archived category keeps its position instead of
    // returning at the end.
    EXPECT_EQ(field(pane.rows(), "name"), before);
    EXPECT_TRUE(pane.archivedRows().isEmpty());

    const QString gone = id("Bank fees");
    sample.sql("DELETE FROM category WHERE id = ?", {gone.toStdString()});
    pane.archive(gone);
    EXPECT_EQ(pane.problem(), QStringLiteral("That category isn't there any more."));
    // A success clears it.
    pane.archive(id("Travel"));
    EXPECT_EQ(pane.problem(), QString());
}

TEST_F(CategoriesPane, EveryReloadDiscardsEveryDraft) {
    pane.setName(id("Meals"), QStringLiteral("Food"));
    pane.setCode(id("Travel"), QStringLiteral("6251"));
    // A failure reloads nothing: the drafts stand.
    pane.setName(id("Bank fees"), QStringLiteral(""));
    pane.commitName(id("Bank fees"));
    // Two name drafts stand, Meals never committed and Bank fees refused, beside one code draft
    // for Travel.
    EXPECT_EQ(pane.names().size(), 2);
    EXPECT_EQ(pane.codes().size(), 1);
    EXPECT_EQ(row(id("Meals")).value(QStringLiteral("name")).toString(), QStringLiteral("Food"));

    // A success in another row reloads the model.
    pane.setCode(id("Consulting"), QStringLiteral("7060"));
    pane.commitCode(id("Consulting"));
    EXPECT_TRUE(pane.names().isEmpty());
    EXPECT_TRUE(pane.codes().isEmpty());
    EXPECT_EQ(row(id("Meals")).value(QStringLiteral("name")).toString(), QStringLiteral("Meals"));
    EXPECT_EQ(row(id("Travel")).value(QStringLiteral("code")).toString(), QString());

    // So does a reload for any other reason.
    pane.setCode(id("Travel"), QStringLiteral("6251"));
    sample.model.reload();
    EXPECT_TRUE(pane.codes().isEmpty());
}

TEST_F(CategoriesPane, TheAccountantSetsCodesButNeitherNamesNorAdds) {
    sample.model.setProfile(Profile::accountant("Nadia"));
    EXPECT_TRUE(pane.accountant());
    // The name and the addition are checked by what stays unchanged: the same revision and still
    // eight rows.
    const qint64 revision = sample.model.revision();
    pane.setName(id("Meals"), QStringLiteral("Food"));
    pane.commitName(id("Meals"));
    pane.setNewName(QStringLiteral("Rent"));
    pane.add();
    EXPECT_EQ(sample.model.revision(), revision);
    EXPECT_EQ(pane.rows().size(), 8);

    pane.setCode(id("Meals"), QStringLiteral("6257"));
    pane.commitCode(id("Meals"));
    EXPECT_EQ(pane.problem(), QString());
    EXPECT_EQ(stored(id("Meals")).accountantCode, std::optional<std::string>("6257"));
    EXPECT_EQ(stored(id("Meals")).name, "Meals");
    // Archiving and restoring leave no sentence for the accountant either, unlike a refused
    // change.
    pane.archive(id("Travel"));
    pane.restore(id("Travel"));
    EXPECT_EQ(pane.problem(), QString());

    sample.model.setProfile(Profile::owner());
    EXPECT_FALSE(pane.accountant());
}

TEST_F(CategoriesPane, TheKitsSentenceIsTheNoteUntilACancelledImport) {
    // A kit made from this business with two codes, then one code taken
    // away again: importing it sets that one back.
    for (const auto& [name, code] : {std::pair{"Meals", "6257"}, std::pair{"Travel", "6251"}}) {
        // Each code is committed before the next is typed. With both typed first, the reload after
        // the first commit would discard the second draft.
        pane.setCode(id(name), QString::fromLatin1(code));
        pane.commitCode(id(name));
    }
    const std::filesystem::path kit = sample.folder.path() / "kit.zip";
    // The callbacks take the place of file dialogs, so the kit is saved and picked without anyone
    // choosing.
    sample.model.handOver().chooseKitSavePlace = [&](const QString&) { return std::optional(kit); };
    sample.model.handOver().saveAccountantKit();
    ASSERT_TRUE(std::filesystem::exists(kit));
    pane.setCode(id("Travel"), QString());
    pane.commitCode(id("Travel"));

    std::optional<std::filesystem::path> chosen = kit;
    // Captured by reference, so resetting the variable later makes the same callback answer as a
    // cancelled choice.
    sample.model.handOver().chooseKitFile = [&] { return chosen; };
    QSignalSpy results(&pane, &CategorySettings::kitResultChanged);
    pane.importKit();
    // Meals still has the kit's 6257, so only Travel differs and the count is 1, not 2. Only the
    // start of the sentence is compared.
    EXPECT_TRUE(pane.kitResult().startsWith(QStringLiteral("Codes set on 1 category.")))
        << pane.kitResult().toStdString();
    EXPECT_EQ(row(id("Travel")).value(QStringLiteral("code")).toString(), QStringLiteral("6251"));

    // An empty choice means the import was cancelled, which clears the earlier sentence. That is
    // the second signal: one for the result, one for its removal.
    chosen.reset();
    pane.importKit();
    EXPECT_EQ(pane.kitResult(), QString());
    EXPECT_EQ(results.count(), 2);
}

} // namespace
} // namespace rz
