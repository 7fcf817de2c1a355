/*
 * Checks the parser and evaluator for the plural rules of gettext catalogs. Rule texts go through
 * PluralRule::fromHeaderValue, and the result is asked for the form of several counts; a text that
 * is not a rule must give no result at all. Whole headers go through PluralRule::fromHeader, which
 * has to find the right line first. A default PluralRule covers catalogs that name no rule.
 */
#include "core/PluralRule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace plural_rule_test {

// Rules as gettext catalogs write them, with the form each count takes.
TEST(PluralRule, reads_the_rules_of_real_catalogs) {
    // `counts` pairs a count with the index of the form it must take, from 0 up to `forms` - 1.
    struct Case {
        const char* value;
        std::size_t forms;
        std::vector<std::pair<long long, std::size_t>> counts;
    };
    // A count of -1 takes the form of 1, so the sign is dropped before the rule is applied. In the
    // rule with every operator, 3 gives 3 * 2 / 4 + 1 = 2 in whole numbers, below 3, so form 1; 4
    // gives 3, so form 2. Form 0 is left for n = 1, where !(n - 1) is true.
    const std::vector<Case> cases = {
        {"nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {-1, 0}, {21, 1}}},
        {" nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}, {1000000, 1}}},
        {"nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
         "n%100>=11 ? 4 : 5);",
         6,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {10, 3}, {11, 4}, {99, 4}, {100, 5}, {102, 5},
          {103, 3}, {111, 4}}},
        // Russian: right to left ?:, && before ||, the last semicolon left out.
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2)",
         3,
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {24, 1}, {5, 2}}},
        {"nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {7, 0}}},
        // Unary !, * / - + and a division by zero, which gives the first form.
        {"nplurals=3; plural=!(n - 1) ? 0 : n * 2 / 4 + 1 < 3 ? 1 : 2;", 3,
         {{1, 0}, {0, 1}, {3, 1}, {4, 2}}},
        {"nplurals=2; plural=n/0;", 2, {{0, 0}, {5, 0}}},
        // An index past the forms gives the first one.
        {"nplurals=2; plural=n;", 2, {{1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        const auto rule = PluralRule::fromHeaderValue(c.value);
        // The rule is dereferenced below, so an empty result has to end the test here.
        ASSERT_TRUE(rule) << c.value;
        EXPECT_EQ(rule->forms(), c.forms) << c.value;
        for (const auto& [count, form] : c.counts) {
            EXPECT_EQ(rule->formFor(count), form) << c.value << " for " << count;
        }
    }
    // English, when a catalog names no rule.
    EXPECT_EQ(PluralRule().formFor(1), 0u);
    // Zero is not 1, so it takes the plural form: "0 files".
    EXPECT_EQ(PluralRule().formFor(0), 1u);
}

TEST(PluralRule, refuses_what_is_not_a_rule) {
    // The 200 brackets are balanced and the rule inside them is plain `n`, so nothing but the
    // depth of nesting can make it refused.
    std::string deep = "nplurals=2; plural=";
    for (int i = 0; i < 200; ++i) {
        deep += "(";
    }
    deep += "n";
    for (int i = 0; i < 200; ++i) {
        deep += ")";
    }
    // The same depth without brackets: each `!` nests the next one as its operand.
    std::string deepNot = "nplurals=2; plural=" + std::string(200, '!') + "n;";
    // 2000 additions, about 4000 characters with no nesting, so this one is refused for its
    // length. The missing last semicolon is not the reason, as a rule may leave it out.
    std::string long_ = "nplurals=2; plural=n";
    for (int i = 0; i < 2000; ++i) {
        long_ += "+n";
    }
    // Beside the three long texts, these have a count of forms that is missing, not a number, 0 or
    // 101, or an expression that is absent, unfinished, unbalanced or followed by more text.
    // Others use a name other than `n`, an operator outside the grammar or a number too large.
    for (const std::string& value : std::vector<std::string>{
             "",
             "plural=(n != 1);",
             "nplurals=0; plural=0;",
             "nplurals=101; plural=0;",
             "nplurals=x; plural=0;",
             "nplurals=2;",
             "nplurals=2; plural=;",
             "nplurals=2; plural=(n != 1;",
             "nplurals=2; plural=n != 1);",
             "nplurals=2; plural=n ? 1;",
             "nplurals=2; plural=m;",
             "nplurals=2; plural=n & 1;",
             "nplurals=2; plural=99999999999999;",
             "nplurals=2; plural=n; extra",
             deep,
             deepNot,
             long_,
         }) {
        // Only the first 60 characters are shown, which keeps the long texts out of the message.
        EXPECT_FALSE(PluralRule::fromHeaderValue(value)) << value.substr(0, 60);
    }
}

TEST(PluralRule, finds_its_line_in_a_catalog_header) {
    const auto rule = PluralRule::fromHeader("Language: fr\n"
                                             "Plural-Forms: nplurals=2; plural=(n > 1);\n"
                                             "Content-Type: text/plain; charset=UTF-8\n");
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->formFor(1), 0u);
    EXPECT_EQ(rule->formFor(2), 1u);
    // Without the line the result is empty and not the English rule, so the caller can tell the
    // two apart.
    EXPECT_FALSE(PluralRule::fromHeader("Language: fr\n"));
    // The field name has to start the line. A plain search for "Plural-Forms:" would accept this
    // one.
    EXPECT_FALSE(PluralRule::fromHeader("X-Plural-Forms: nplurals=2; plural=n>1;\n"));
}

} // namespace plural_rule_test
} // namespace rz
