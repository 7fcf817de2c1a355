/*
 * Drives the search line of the documents through its filter chips and checks the exact text that
 * results. Each test starts from a fresh SampleModel, changes the line through the calls behind
 * the chips and the filter menu, and reads it back with line(). The chips come from
 * searchFilters(), which follows the last search run and not the text being edited, so a chip is
 * taken only after a search. The last test makes such changes at random and keeps its own list of
 * what the filters should mean, to compare with a fresh parse of the line.
 */
#include "Documents/DocumentsFacet.h"
#include "SampleModel.h"
#include "rules/RuleText.h"

#include <gtest/gtest.h>
#include <random>

namespace rz {
namespace app_model_search_chips_test {

using sample_model::SampleModel;

// The text as it stands now, searched or not, so spaces, quotes and the order of filters all count
// in the comparisons.
std::string line(const AppModel& model) {
    return model.documents().search().toStdString();
}

// An unknown key throws, so a misspelt key fails the test that used it instead of matching some
// other field.
const SearchQuery::Choice& choiceOf(std::string_view key) {
    for (const auto& choice : SearchQuery::catalog()) {
        if (choice.key == key) {
            return choice;
        }
    }
    throw std::logic_error("no such field");
}

TEST(AppModelSearchChips, FieldsOfferTheBusinesssCurrenciesItsLiveCategoriesOrTheCatalogs) {
    SampleModel sample;
    AppModel& model = sample.model;
    // Whole vectors are compared, so each currency has to come once and in alphabetical order,
    // however many documents use it.
    EXPECT_EQ(model.documents().filterValues(choiceOf("currency")),
              (std::vector<std::string>{"EUR", "MAD", "USD"}));
    EXPECT_EQ(model.documents().filterValues(choiceOf("kind")), choiceOf("kind").values);
    EXPECT_TRUE(model.documents().filterValues(choiceOf("amount")).empty());

    // Meals has to be offered before it is archived, or its absence afterwards would prove
    // nothing.
    auto categories = model.documents().filterValues(choiceOf("category"));
    ASSERT_NE(std::find(categories.begin(), categories.end(), "Meals"), categories.end());
    // The change is written in SQL past the model; the reload lets the model take notice of it.
    sample.sql("UPDATE category SET archived = 1 WHERE name = 'Meals'");
    model.reload();
    categories = model.documents().filterValues(choiceOf("category"));
    EXPECT_EQ(std::find(categories.begin(), categories.end(), "Meals"), categories.end());
    // Only the archived category goes; the rest of the list is still offered.
    EXPECT_FALSE(categories.empty());

    // A business without documents offers no currency.
    sample.sql("DELETE FROM document_fts");
    // The documents themselves stay, without a currency, so the empty list also shows that NULL is
    // not offered as a value.
    sample.sql("UPDATE document SET currency = NULL");
    EXPECT_TRUE(model.documents().filterValues(choiceOf("currency")).empty());
}

TEST(AppModelSearchChips, AddingAFilterWithAValueSearchesAndWithoutOneAsksForIt) {
    SampleModel sample;
    AppModel& model = sample.model;
    // No runSearch() follows: the move to the library and the filled chip list both come from
    // addFilter() itself.
    model.documents().addFilter("kind", "receipt");
    EXPECT_EQ(line(model), "kind:receipt");
    EXPECT_EQ(model.section(), Section::library);
    ASSERT_EQ(model.documents().searchFilters().size(), 1u);

    // A second value for the same field joins the filter already there after a comma, instead of
    // starting another kind: filter.
    model.documents().addFilter("kind", "invoice");
    EXPECT_EQ(line(model), "kind:receipt,invoice");
    // INVOICE is already held when case is ignored, so no value is added; the spaces around the
    // line go all the same.
    model.documents().setSearch(QString::fromUtf8("  kind:receipt,invoice  "));
    model.documents().addFilter("kind", "INVOICE");
    EXPECT_EQ(line(model), "kind:receipt,invoice");

    // Both are noted beforehand because a filter without a value should do one thing and not the
    // other: ask once for the focus, and leave the searched text alone. The line then ends in
    // "amount:", ready for typing.
    const auto focus = model.documents().focusSearchRequest();
    const auto searched = model.documents().searchedText;
    model.documents().addFilter("amount", std::nullopt);
    EXPECT_EQ(line(model), "kind:receipt,invoice amount:");
    EXPECT_EQ(model.documents().focusSearchRequest(), focus + 1);
    EXPECT_EQ(model.documents().searchedText, searched);

    // A value with a space is put in quotes, so that it reads back as one value and not as a
    // filter and a loose word.
    model.documents().setSearch(QString::fromUtf8(""));
    model.documents().addFilter("category", "Office supplies");
    EXPECT_EQ(line(model), "category:\"Office supplies\"");
}

TEST(AppModelSearchChips, AChipTogglesItsValuesTurnsToItsOppositeAndGoes) {
    SampleModel sample;
    AppModel& model = sample.model;
    // The word acme is no filter: searchFilters() holds kind at index 0 and date at index 1.
    model.documents().setSearch(QString::fromUtf8("acme kind:receipt date:\"this month\""));
    model.documents().runSearch();
    ASSERT_EQ(model.documents().searchFilters().size(), 2u);

    // A date filter holds one value, so the new one replaces the old instead of joining it.
    model.documents().chooseFilterValue(model.documents().searchFilters()[1], "last month");
    EXPECT_EQ(line(model), "acme kind:receipt date:\"last month\"");

    // The filter is copied first, so the argument stays whole while the call replaces the list it
    // was taken from.
    model.documents().toggleFilterNegation(
        SearchQuery::Filter(model.documents().searchFilters()[0]));
    EXPECT_EQ(line(model), "acme -kind:receipt date:\"last month\"");
    ASSERT_TRUE(model.documents().searchFilters()[0].negated);
    // Adding a value beside a left-out filter makes a plain one.
    model.documents().addFilter("kind", "invoice");
    EXPECT_EQ(line(model), "acme -kind:receipt date:\"last month\" kind:invoice");

    // A negated filter stays negated as its values change; its last value
    // unticked takes it out.
    model.documents().chooseFilterValue(SearchQuery::Filter(model.documents().searchFilters()[0]),
                                        "payout");
    EXPECT_EQ(line(model), "acme -kind:receipt,payout date:\"last month\" kind:invoice");
    // Choosing a held value unticks it, whatever its case: RECEIPT leaves -kind:payout, and
    // unticking payout then removes the filter.
    model.documents().chooseFilterValue(SearchQuery::Filter(model.documents().searchFilters()[0]),
                                        "RECEIPT");
    model.documents().chooseFilterValue(SearchQuery::Filter(model.documents().searchFilters()[0]),
                                        "payout");
    EXPECT_EQ(line(model), "acme date:\"last month\" kind:invoice");

    // With the negated kind filter gone, index 0 is now the date filter.
    model.documents().removeFilter(SearchQuery::Filter(model.documents().searchFilters()[0]));
    EXPECT_EQ(line(model), "acme kind:invoice");
}

TEST(AppModelSearchChips, AChipOfALineEditedSinceTheSearchLeavesTheLineAsItIs) {
    SampleModel sample;
    AppModel& model = sample.model;
    model.documents().setSearch(QString::fromUtf8("acme kind:receipt status:approved"));
    model.documents().runSearch();
    // The chip stands for status:approved, which lay behind the first four letters. The line is
    // then cut to acme without a search, so the chip's old place no longer exists in the text.
    const auto stale = model.documents().searchFilters()[1];
    model.documents().setSearch(QString::fromUtf8("acme"));
    model.documents().removeFilter(stale);
    EXPECT_EQ(line(model), "acme");
}

// What a filter says, without its wording or place.
struct Meaning {
    std::string key;
    std::vector<std::string> values;
    bool negated = false;
    // Values are compared in order and by case, so receipt,invoice and invoice,receipt are
    // different meanings.
    bool operator==(const Meaning&) const = default;
};

// Keeps the order of the filters, so a filter in the wrong place on the line shows up as a
// difference too.
std::vector<Meaning> meanings(const std::vector<SearchQuery::Filter>& filters) {
    std::vector<Meaning> result;
    for (const auto& filter : filters) {
        result.push_back({filter.key, filter.values, filter.negated});
    }
    return result;
}

// Compares as the model does when it decides whether a value is already in a filter.
bool holds(const std::vector<std::string>& values, const std::string& value) {
    return std::any_of(values.begin(), values.end(), [&](const std::string& held) {
        return RuleText::sameIgnoringCase(held, value);
    });
}

// Random chip and menu actions, each checked against what it means for the
// list of filters; after every one the chips equal the parse of the line.
TEST(AppModelSearchChips, RandomChipActionsKeepTheLineAndTheChipsInAgreement) {
    SampleModel sample;
    AppModel& model = sample.model;
    // A fixed seed makes a failure repeatable with the same standard library. Another library may
    // draw other steps, since the standard fixes the output of mt19937 but not that of
    // uniform_int_distribution.
    std::mt19937 random(20261103);
    // Each key here needs listed values in the catalog: with none, pick(0) would wrap count - 1
    // round to the largest size_t and the index would run past the end.
    const std::vector<std::string> keys{"kind", "status", "has", "vat", "date"};
    std::vector<Meaning> expected;
    // Both bounds are included, so pick(4) gives 0 to 3 and pick(1) gives 0.
    auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };

    for (int step = 0; step < 150; ++step) {
        const auto& filters = model.documents().searchFilters();
        // With no chips left there is nothing to change or remove, so the step has to add one.
        const int action = filters.empty() ? 0 : static_cast<int>(pick(4));
        if (action == 0) {
            const auto& choice = choiceOf(keys[pick(keys.size())]);
            const auto value = choice.values[pick(choice.values.size())];
            model.documents().addFilter(choice.key, value);
            // Finds the first plain filter of the field; a negated one takes no added value.
            // Without a plain one a new filter goes to the end, a single-valued field is replaced,
            // and a list grows unless it holds the value.
            const auto plain = std::find_if(expected.begin(), expected.end(), [&](const Meaning& m) {
                return m.key == choice.key && !m.negated;
            });
            if (plain == expected.end()) {
                expected.push_back({choice.key, {value}, false});
            } else if (!choice.list) {
                plain->values = {value};
            } else if (!holds(plain->values, value)) {
                plain->values.push_back(value);
            }
        } else {
            const auto index = pick(filters.size());
            // A copy, because filters refers to the model's own list, which the calls below
            // change.
            const auto filter = filters[index];
            if (action == 1) {
                const auto& choice = choiceOf(filter.key);
                const auto value = choice.values[pick(choice.values.size())];
                model.documents().chooseFilterValue(filter, value);
                // The index fits both lists because the checks at the end of the previous step
                // found them equal in length and order.
                auto& values = expected[index].values;
                if (!choice.list) {
                    // Choosing the value a single-valued field already has keeps it; there is no
                    // unticking here.
                    values = {value};
                } else if (holds(values, value)) {
                    std::erase_if(values, [&](const std::string& held) {
                        return RuleText::sameIgnoringCase(held, value);
                    });
                    if (values.empty()) {
                        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
                    }
                } else {
                    values.push_back(value);
                }
            } else if (action == 2) {
                model.documents().toggleFilterNegation(filter);
                // Two plain filters of one field can now stand side by side: -kind:receipt
                // kind:invoice becomes kind:receipt kind:invoice. They are not merged, and a later
                // addition goes to the first.
                expected[index].negated = !expected[index].negated;
            } else {
                model.documents().removeFilter(filter);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
        // Parsed for the model's own day, so that a relative date such as last month is read
        // against the same day on both sides.
        const auto parsed =
            SearchQuery::parse(line(model), model.today(), 1).filters;
        // Agreement between chips and line is not enough, since both could be wrong together; the
        // second check compares them with the separately kept list. Both stop the test at once,
        // because after a mismatch the indexes of later steps would mean nothing.
        ASSERT_EQ(model.documents().searchFilters(), parsed)
            << "step " << step << ": " << line(model);
        ASSERT_EQ(meanings(parsed), expected) << "step " << step << ": " << line(model);
    }
}

} // namespace app_model_search_chips_test
} // namespace rz
