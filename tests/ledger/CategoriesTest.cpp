/*
 * Runs the category operations against a fresh set of books and checks what they return, the rows
 * they leave in the database and the events they write. Refused calls go through failureOf, which
 * turns the thrown failure into a value to compare. Rows are read back for books.entity, so the
 * tests that switch the active business look at the returned record instead.
 */
#include "ledger/Categories.h"

#include "LedgerBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace categories_test {

using ledger_books::Books;
using ledger_books::now;
using Failure = Categories::Failure;
using Kind = CategoryRecord::Kind;

// A call that throws nothing ends in the runtime_error below, which fails the test; an exception
// of another type passes straight through.
Failure failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure;
    }
    throw std::runtime_error("expected a category failure");
}

std::vector<CategoryRecord> listed(Books& books) {
    return books.read([&](Connection& connection) {
        // Archived categories are included, and equal orders fall back to the name. Tests index
        // into this list, so the sorting matters to them.
        return Record::fetchAll<CategoryRecord>(
            connection,
            {.where = "entity_id = ?", .arguments = {books.entity}, .orderBy = "sort_order, name"});
    });
}

std::vector<std::string> summaries(Books& books) {
    std::vector<std::string> texts;
    for (const auto& event : books.events()) {
        texts.push_back(event.summary);
    }
    return texts;
}

TEST(Categories, names_are_trimmed_present_and_unique_without_regard_to_case) {
    Books books;
    Categories categories(books.store());
    const auto first = categories.add("  Office\t", Kind::expense, now());
    EXPECT_EQ(first.name, "Office");
    EXPECT_EQ(first.sortOrder, 1);
    EXPECT_EQ(first.entityId, books.entity);
    EXPECT_FALSE(first.parentId);
    EXPECT_FALSE(first.archived);
    EXPECT_EQ(first, listed(books).front());
    const auto travel = categories.add("travel", Kind::expense, now());
    EXPECT_EQ(travel.sortOrder, 2);
    // Archived before the next check, so that check also proves an archived category keeps its
    // name reserved.
    categories.setArchived(travel.id, true, now());

    const auto taken = failureOf([&] { categories.add("  Travel ", Kind::income, now()); });
    // The failure carries the name as typed, after trimming: "  Travel " gives "Travel", not the
    // stored "travel".
    EXPECT_EQ(taken, Failure::nameTaken("Travel"));
    EXPECT_EQ(taken.description(), "You already have a category called “Travel”.");
    // U+3000 is the ideographic space, so trimming has to know white space beyond ASCII.
    const auto missing = failureOf([&] { categories.add(" \t\u3000 ", Kind::income, now()); });
    EXPECT_EQ(missing, Failure::nameMissing());
    EXPECT_EQ(missing.description(), "Give the category a name.");
    // Accents are not ignored: "Éte" is another name than "Ete".
    categories.add("Ete", Kind::neutral, now());
    categories.add("Éte", Kind::neutral, now());
    // Ignoring case must work outside ASCII too: "éTE" meets the stored "Éte", while "Ete" is no
    // match for it.
    EXPECT_EQ(failureOf([&] { categories.add("éTE", Kind::neutral, now()); }),
              Failure::nameTaken("éTE"));
    // Office, travel, Ete and Éte; the refused calls left no row.
    EXPECT_EQ(listed(books).size(), 4u);
    EXPECT_EQ(summaries(books).front(), "Category Office added");
}

// A new category joins its own kind: expenses, then income, then the others.
TEST(Categories, a_new_category_goes_after_the_last_of_its_kind) {
    Books books;
    Categories categories(books.store());
    categories.add("Rent", Kind::expense, now());
    categories.add("Sales", Kind::income, now());
    categories.add("Transfers", Kind::neutral, now());
    // Arrives when Rent, Sales and Transfers hold 1, 2 and 3. It has to end up at 2, so the later
    // kinds must move up to make room.
    categories.add("Phone", Kind::expense, now());
    categories.add("Grants", Kind::income, now());
    categories.add("Owner", Kind::neutral, now());
    std::vector<std::string> names;
    std::vector<std::int64_t> orders;
    for (const auto& category : listed(books)) {
        names.push_back(category.name);
        orders.push_back(category.sortOrder);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Rent", "Phone", "Sales", "Grants", "Transfers",
                                               "Owner"}));
    EXPECT_EQ(orders, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));

    // An expense in a business with only income goes first.
    const auto other = books.addBusiness("Studio Sud", Currency::mad(), 1);
    books.store().setActiveEntity(other);
    Categories(books.store()).add("Fees", Kind::income, now());
    const auto first = Categories(books.store()).add("Travel", Kind::expense, now());
    // Fees was there first, yet the expense gets order 1: the order of kinds holds even when the
    // new category is the first of its kind.
    EXPECT_EQ(first.sortOrder, 1);
}

TEST(Categories, a_category_is_added_to_the_active_business_only) {
    Books books;
    const auto other = books.addBusiness("Studio Sud", Currency::mad(), 1);
    books.store().setActiveEntity(other);
    const auto added = Categories(books.store()).add("Rent", Kind::expense, now());
    EXPECT_EQ(added.entityId, other);
    // A name of another business does not count.
    books.store().setActiveEntity(books.entity);
    // Differs from the other business's "Rent" in case alone, which would be refused within one
    // business.
    EXPECT_EQ(Categories(books.store()).add("rent", Kind::expense, now()).name, "rent");

    // No business has been added to this store, so there is none to add to, and the failure is the
    // same one an unknown category gives.
    const auto bare = Store::inMemory();
    EXPECT_EQ(failureOf([&] { Categories(*bare).add("Rent", Kind::expense, now()); }),
              Failure::notFound());
}

TEST(Categories, changes_write_an_event_and_no_change_writes_nothing) {
    Books books;
    Categories categories(books.store());
    const auto travel = categories.add("Travel", Kind::expense, now());
    const auto meals = categories.add("Meals", Kind::expense, now());
    // The two additions have already written events, so later checks count from here.
    const auto before = summaries(books).size();

    categories.rename(travel.id, "Travel", now());
    // Compared after trimming, so this equals the stored name and counts as no change.
    categories.rename(travel.id, "  Travel  ", now());
    // An empty code means no code, which is what a new category has.
    categories.setCode(travel.id, "", now());
    categories.setArchived(travel.id, false, now());
    EXPECT_EQ(summaries(books).size(), before);

    EXPECT_EQ(failureOf([&] { categories.rename(travel.id, "MEALS", now()); }),
              Failure::nameTaken("MEALS"));
    EXPECT_EQ(failureOf([&] { categories.rename(travel.id, "  ", now()); }),
              Failure::nameMissing());
    const auto gone = failureOf([&] { categories.rename("gone", "X", now()); });
    EXPECT_EQ(gone, Failure::notFound());
    EXPECT_EQ(gone.description(), "That category isn't there any more.");

    // Changing just the case of its own name is allowed, so the uniqueness check must not count
    // the category being renamed.
    categories.rename(travel.id, "travel", now());
    categories.setCode(travel.id, " 6251 ", now());
    categories.setCode(travel.id, "6251", now());
    // Trims to nothing and so clears the code; the event then says "none".
    categories.setCode(travel.id, "\t", now());
    categories.setArchived(meals.id, true, now());
    categories.setArchived(meals.id, true, now());
    categories.setArchived(meals.id, false, now());

    const auto all = summaries(books);
    // Seven calls give five events: the repeated code and the repeated archiving write nothing,
    // and neither did the refused renames above.
    EXPECT_EQ(
        std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
        (std::vector<std::string>{
            "Category Travel renamed to travel",
            "Accountant code for travel set to 6251",
            "Accountant code for travel set to none",
            "Category Meals archived",
            "Category Meals restored",
        }));
    const auto kept = listed(books);
    EXPECT_EQ(kept[0].name, "travel");
    // A cleared code is stored as absent, not as an empty string.
    EXPECT_FALSE(kept[0].accountantCode);
    for (const auto& event : books.events()) {
        EXPECT_EQ(event.kind, EventRecord::Kind::edited);
        EXPECT_FALSE(event.documentId);
    }
}

TEST(Categories, moving_swaps_neighbours_and_renumbers_the_list_from_zero) {
    Books books;
    Categories categories(books.store());
    std::vector<std::string> ids;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        // The ids stay in the order of creation whatever moves later, so ids[2] is C throughout.
        ids.push_back(categories.add(name, Kind::expense, now()).id);
    }
    const auto orders = [&] {
        std::vector<std::pair<std::string, std::int64_t>> list;
        for (const auto& category : listed(books)) {
            list.emplace_back(category.name, category.sortOrder);
        }
        return list;
    };
    using Orders = std::vector<std::pair<std::string, std::int64_t>>;
    const auto events = books.events().size();

    // A target outside the list is ignored, not clamped to the nearest end. The orders stay 1 to
    // 5, so an ignored move does not renumber either.
    categories.move(ids[0], -1);
    categories.move(ids[4], +1);
    // Adding this offset to an index would overflow, so the range has to be checked without doing
    // that sum.
    categories.move(ids[2], INT64_MAX);
    EXPECT_EQ(orders(), (Orders{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 5}}));

    // C at index 2 trades places with B at index 1, and the whole list is then numbered from 0.
    categories.move(ids[2], -1);
    EXPECT_EQ(orders(), (Orders{{"A", 0}, {"C", 1}, {"B", 2}, {"D", 3}, {"E", 4}}));
    // A far move is a swap, not a shift: A and E change places while C, B and D stay where they
    // are.
    categories.move(ids[0], 4);
    EXPECT_EQ(orders(), (Orders{{"E", 0}, {"C", 1}, {"B", 2}, {"D", 3}, {"A", 4}}));
    // Unlike the other changes, moving writes no event.
    EXPECT_EQ(books.events().size(), events);
    // One added later goes after the largest order.
    EXPECT_EQ(categories.add("F", Kind::income, now()).sortOrder, 5);
    EXPECT_THROW(categories.move("gone", 1), Failure);
}

} // namespace categories_test
} // namespace rz
