/*
 * Exercises how rules are saved, ordered, switched off and removed in a store. Every test builds
 * its own Books and works on it through Rules, dropping to raw SQL where a state is easier to
 * force than to reach. The helper names() turns the list into strings such as "a@10", so one
 * comparison checks both order and priority. The helper refusal() turns a failed save into a value
 * that can be compared.
 */
#include "RuleBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace rules_list_test {

using rule_books::Books;
using rule_books::now;
using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;

RuleSpec named(std::string name) {
    return {std::move(name), {Condition::currency("EUR")}, {Action::flag()}};
}

// Lists the active business alone: the first test saves "a" before switching business, and
// afterwards only the second rule shows up here.
std::vector<std::string> names(Books& books) {
    std::vector<std::string> out;
    for (const auto& rule : Rules(books.store()).all()) {
        out.push_back(rule.spec.name + "@" + std::to_string(rule.record.priority));
    }
    return out;
}

// Expects the save to fail. If it succeeds, the runtime_error leaves the helper and fails the
// test, so a missing refusal cannot pass unnoticed.
Rules::Failure::Case refusal(Books& books, const RuleSpec& spec) {
    try {
        Rules(books.store()).save(spec, std::nullopt, now());
    } catch (const Rules::Failure& failure) {
        return failure.errorCase();
    }
    throw std::runtime_error("saved");
}

TEST(RuleList, new_rules_go_last_in_the_whole_store_and_keep_their_name_as_typed) {
    Books books;
    Rules rules(books.store());
    EXPECT_EQ(rules.save(named("a"), std::nullopt, now()).priority, 10);
    const std::string other = books.addBusiness("Atelier Sud", Currency::eur(), 1);
    books.store().setActiveEntity(other);
    const auto second = rules.save(named("  b\t"), std::nullopt, now());
    // The next priority is the highest in the store plus ten, across businesses: "a" holds 10 in
    // the first one, so this rule gets 20.
    EXPECT_EQ(second.priority, 20);
    EXPECT_EQ(second.entityId, other);
    EXPECT_EQ(second.name, "  b\t");
    EXPECT_TRUE(second.enabled);
    EXPECT_EQ(names(books), std::vector<std::string>{"  b\t@20"});
}

TEST(RuleList, saving_refuses_a_blank_name_before_empty_lists) {
    Books books;
    using Case = Rules::Failure::Case;
    // Both lists are empty here too, so nameMissing shows that the name is checked first. The name
    // counts as blank although it holds spaces and a tab.
    EXPECT_EQ(refusal(books, {" \t ", {}, {}}), Case::nameMissing);
    EXPECT_EQ(refusal(books, {"x", {}, {Action::flag()}}), Case::nothingToDo);
    EXPECT_EQ(refusal(books, {"x", {Condition::currency("EUR")}, {}}), Case::nothingToDo);
    EXPECT_EQ(Rules::Failure(Case::nameMissing).description(), "Give the rule a name.");
    EXPECT_EQ(Rules::Failure(Case::nothingToDo).description(),
              "Add at least one condition and one action.");
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM rule"), 0);

    Books empty;
    empty.sql("DELETE FROM entity");
    EXPECT_EQ(refusal(empty, named("x")), Case::noBusiness);
}

TEST(RuleList, saving_again_changes_only_the_name_and_lists) {
    Books books;
    Rules rules(books.store());
    const auto first = rules.save(named("a"), std::nullopt, now());
    rules.setEnabled(first.id, false);
    // No WHERE is needed, as the store holds one rule. The odd values would be lost if saving
    // again reset the counter or the position.
    books.sql("UPDATE rule SET hit_count = 4, priority = 70");
    const RuleSpec changed{
        "b", {Condition::kind(DocumentRecord::Kind::invoice)}, {Action::ignore()}};
    const auto saved = rules.save(changed, first.id, now());
    EXPECT_EQ(saved.id, first.id);
    EXPECT_FALSE(saved.enabled);
    EXPECT_EQ(saved.priority, 70);
    EXPECT_EQ(saved.hitCount, 4);
    EXPECT_EQ(rules.all().at(0).spec, changed);
    // An id without a row makes a new rule with an id of its own.
    const auto made = rules.save(named("c"), std::string("gone"), now());
    EXPECT_NE(made.id, "gone");
    // The highest priority is now 70, so the new rule lands on 80.
    EXPECT_EQ(made.priority, 80);
}

TEST(RuleList, moving_swaps_two_rules_and_renumbers_the_business_by_tens) {
    Books books;
    Rules rules(books.store());
    std::vector<std::string> ids;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        ids.push_back(rules.save(named(name), std::nullopt, now()).id);
    }
    // Turns 10 to 50 into 31 to 151, so that a renumbering can be told from an untouched list.
    books.sql("UPDATE rule SET priority = priority * 3 + 1");
    // Moves past either end, or of an unknown id, do nothing at all: the uneven priorities survive
    // them.
    rules.move(ids[0], -1);
    rules.move(ids[4], +1);
    rules.move("gone", 1);
    EXPECT_EQ(names(books), (std::vector<std::string>{"a@31", "b@61", "c@91", "d@121", "e@151"}));
    rules.move(ids[2], -1);
    EXPECT_EQ(names(books), (std::vector<std::string>{"a@10", "c@20", "b@30", "d@40", "e@50"}));
    // A longer move is still a swap, not a shift: "a" and "d" trade places while "c" and "b"
    // between them stay.
    rules.move(ids[0], 3);
    EXPECT_EQ(names(books), (std::vector<std::string>{"d@10", "c@20", "b@30", "a@40", "e@50"}));
    books.sql("UPDATE rule SET priority = 5");
    // An offset of zero swaps nothing but still renumbers, which makes the order among equal
    // priorities visible.
    rules.move(ids[1], 0);
    // Equal priorities are taken in the order of the ids.
    std::map<std::string, std::string> byId;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        byId[ids[i]] = std::string(1, static_cast<char>('a' + i));
    }
    std::vector<std::string> expected;
    for (const auto& [id, name] : byId) {
        // The size is read before the push, so the entries get 10, 20, 30 and so on in id order.
        expected.push_back(name + "@" + std::to_string(10 * (expected.size() + 1)));
    }
    EXPECT_EQ(names(books), expected);
}

TEST(RuleList, the_list_keeps_disabled_rules_and_leaves_out_unreadable_ones) {
    Books books;
    Rules rules(books.store());
    const auto a = rules.save(named("a"), std::nullopt, now());
    const auto b = rules.save(named("b"), std::nullopt, now());
    const auto c = rules.save(named("c"), std::nullopt, now());
    rules.setEnabled(a.id, false);
    // This is valid JSON but not a readable action list, while the next statement stores no JSON
    // at all. Either way the rule drops out of the list.
    books.sql("UPDATE rule SET then_json = '[{\"flag\":true}]' WHERE id = ?", {b.id});
    books.sql("UPDATE rule SET when_json = 'not json' WHERE id = ?", {c.id});
    const auto listed = rules.all();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_FALSE(listed[0].record.enabled);
    rules.remove(a.id);
    rules.remove("gone");
    rules.setEnabled("gone", true);
    EXPECT_TRUE(rules.all().empty());
    // The two unreadable rules are still stored; being left out of the list does not delete them.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM rule"), 2);
}

} // namespace rules_list_test
} // namespace rz
