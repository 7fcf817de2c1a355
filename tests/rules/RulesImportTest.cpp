/*
 * Exercises the import in its two steps against a real database: a plan that compares a file with
 * the books, and an apply that carries the plan out. The helpers build small files, encode them
 * and feed the text to the planner, so each plan also passes through the file format. Plan tests
 * look at what is new, what is the same and which conflicts are put to the user; a conflict has an
 * id, and handing that id to the apply step lets the file win. Import tests then read the rows
 * back to check matching, gap filling, ordering and the history entry. The last test checks that a
 * failure part-way undoes the whole import.
 */
#include "RuleBooks.h"
#include "rules/RulesTransfer.h"

#include <gtest/gtest.h>

namespace rz {
namespace rules_import_test {

using rule_books::Books;
using rule_books::now;
using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;
using Kind = CategoryRecord::Kind;
using Conflict = RulesTransfer::Conflict;

// Takes the code before the parent, the reverse of the order in the record, because more tests
// need a code. Both are optional strings, so swapping them would compile without complaint.
RulesFile::Category fileCategory(std::string name, std::optional<std::string> code = {},
                                 std::optional<std::string> parent = {}) {
    return {std::move(name), Kind::expense, std::move(parent), std::move(code)};
}

// Leaves aliases, domains and identifiers empty and auto-approval off; tests that need them set
// the fields afterwards.
RulesFile::Vendor fileVendor(std::string name, std::optional<std::string> category = {},
                             std::optional<VATTreatment> treatment = {}) {
    return {std::move(name), {}, std::move(category), treatment,
            false,           {}, std::nullopt,        std::nullopt};
}

// The condition is fixed, so two of these rules can differ in name, priority and actions alone.
// With the default action, a matching name is enough to make one the same as a stored EUR rule
// that flags.
RulesFile::Rule fileRule(std::string name, std::int64_t priority = 10,
                         std::vector<Action> then = {Action::flag()}) {
    return {std::move(name), true, priority, {Condition::currency("EUR")}, std::move(then)};
}

// The file is taken by value so that the export time can be set without touching the caller's
// copy. Planning from the encoded text means that names with odd spacing must survive encoding and
// reading before they are compared.
RulesTransfer::Plan planOf(Books& books, RulesFile file) {
    file.exportedAt = "2026-01-01T00:00:00Z";
    return RulesTransfer(books.store()).plan(file.encoded());
}

// Plans and applies with two separate transfer objects, so the plan itself has to carry all that
// apply needs. useFile holds the ids of conflicts the file should win, such as "category:fuel"; by
// default it is empty and the books keep their values.
RulesTransfer::Result import(Books& books, RulesFile file, std::set<std::string> useFile = {}) {
    const auto plan = planOf(books, std::move(file));
    return RulesTransfer(books.store()).apply(plan, useFile, now());
}

// Reads the active business's categories by rowid, independent of the sort order that the import
// assigns.
std::vector<CategoryRecord> categories(Books& books) {
    return books.read([&](Connection& connection) {
        return Record::fetchAll<CategoryRecord>(
            connection,
            {.where = "entity_id = ?", .arguments = {books.entity}, .orderBy = "rowid"});
    });
}

// Compares the exact bytes, without the trimming and case folding of the import. A category stored
// under another spelling is therefore not found, which also checks that existing names keep their
// spelling.
std::optional<CategoryRecord> categoryNamed(Books& books, std::string_view name) {
    for (auto& category : categories(books)) {
        if (category.name == name) {
            return category;
        }
    }
    return std::nullopt;
}

// The id must belong to an existing vendor, since the optional result is dereferenced without a
// check.
VendorRecord vendorRow(Books& books, const std::string& id) {
    return *books.read(
        [&](Connection& connection) { return Record::fetchOne<VendorRecord>(connection, {id}); });
}

TEST(RulesImportPlan, names_match_trimmed_and_caseless_and_codes_conflict_exactly) {
    Books books;
    const std::string travel = rule_books::category(books, "travel", {}, "606");
    // Archived categories still take part in matching; otherwise "Travel " below would be planned
    // as a second Travel.
    books.sql("UPDATE category SET archived = 1 WHERE id = ?", {travel});
    rule_books::category(books, "Fuel", {}, "6061");
    // A code of blanks counts as no code, so the file's 627 can fill it in without asking and no
    // conflict is expected.
    rule_books::category(books, "Meals", {}, "  ");
    rule_books::category(books, "Post", {}, "626");
    RulesFile file;
    // "Travel " finds travel by name, but its code " 606" is compared untrimmed with 606 and so
    // conflicts. "fuel" and "FUEL\t" both find Fuel and give two conflicts under one id. The blank
    // code for Post and the equal code for Fuel raise nothing. Café and Cafe are two new names, as
    // accents are not folded for categories.
    file.categories = {fileCategory("Travel ", " 606"), fileCategory("Café"),
                       fileCategory("fuel", "6062"),    fileCategory("FUEL\t", "6063"),
                       fileCategory("Meals", "627"),    fileCategory("Post", " \t"),
                       fileCategory("Fuel", "6061"),    fileCategory("Cafe")};
    const auto plan = planOf(books, file);
    EXPECT_EQ(plan.newCategories, (std::vector<std::string>{"Café", "Cafe"}));
    EXPECT_EQ(
        plan.conflicts,
        (std::vector<Conflict>{
            {"category:travel", "Category “travel” exists with code 606; the file says  606."},
            {"category:fuel", "Category “Fuel” exists with code 6061; the file says 6062."},
            {"category:fuel", "Category “Fuel” exists with code 6061; the file says 6063."}}));
    EXPECT_FALSE(plan.nothingNew());
    EXPECT_TRUE(RulesTransfer::same("Travel \t", "TRAVEL"));
    EXPECT_FALSE(RulesTransfer::same("Café", "Cafe"));
    // A value that isn't blank comes back with its spaces intact, which is why the conflict text
    // above has two spaces before 606.
    EXPECT_EQ(RulesTransfer::nonBlank(std::string(" 6 ")), " 6 ");
    EXPECT_EQ(RulesTransfer::nonBlank(std::string(" \t")), std::nullopt);
}

TEST(RulesImportPlan, vendors_match_by_their_folded_name_and_conflict_on_defaults) {
    Books books;
    const std::string supplies = rule_books::category(books, "Supplies");
    const std::string travel = rule_books::category(books, "Travel");
    // Vendor names are folded further than category names: "MÜLLER  GMBH" in the file becomes
    // "muller gmbh", without the umlaut and with a single space, and so finds this vendor.
    const std::string muller = rule_books::vendor(books, "Müller GmbH");
    const std::string acme = rule_books::vendor(books, "Acme GmbH");
    const std::string bolt = rule_books::vendor(books, "Bolt");
    const std::string dangling = rule_books::vendor(books, "Dangling");
    books.sql("UPDATE vendor SET default_category_id = ?, default_vat_treatment = 'standard' "
              "WHERE id = ?",
              {supplies, acme});
    // Bolt has a treatment but no category. The file agrees on the treatment and brings a
    // category, which fills a gap and is no conflict.
    books.sql("UPDATE vendor SET default_vat_treatment = 'standard' WHERE id = ?", {bolt});
    books.sql("UPDATE vendor SET default_category_id = ?, default_vat_treatment = 'standard' "
              "WHERE id IN (?, ?)",
              {travel, muller, dangling});
    // A default category of another business counts as none.
    const std::string elsewhere = rule_books::category(
        books, "Elsewhere", books.addBusiness("Atelier Sud", Currency::eur(), 1));
    books.sql("UPDATE vendor SET default_category_id = ? WHERE id = ?", {elsewhere, dangling});

    RulesFile file;
    file.categories = {fileCategory("Travel")};
    // The first vendor's category "travel " matches Travel, so its conflict comes from the
    // treatment alone, yet the message shows both defaults, the file's category spelled as it was
    // written. Acme differs in both. Dangling would agree on the treatment and has no usable
    // category, so it raises nothing.
    file.vendors = {fileVendor("MÜLLER  GMBH", "travel ", VATTreatment::reverseCharge),
                    fileVendor("Acme GmbH", "Travel", VATTreatment::reverseCharge),
                    fileVendor("Bolt", "Travel", VATTreatment::standard),
                    fileVendor("Dangling", "Travel", VATTreatment::standard),
                    fileVendor("New One")};
    const auto plan = planOf(books, file);
    EXPECT_EQ(plan.newVendors, std::vector<std::string>{"New One"});
    EXPECT_EQ(
        plan.conflicts,
        (std::vector<Conflict>{
            {"vendor:muller gmbh",
             "Müller GmbH goes to Travel, standard here; the file says travel , reverse charge."},
            {"vendor:acme gmbh",
             "Acme GmbH goes to Supplies, standard here; the file says Travel, reverse charge."}}));
}

TEST(RulesImportPlan, rules_are_the_same_only_with_equal_lists_and_new_ones_say_what_they_do) {
    Books books;
    rule_books::rule(books, {"Fuel", {Condition::currency("EUR")}, {Action::flag()}});
    // Switching the stored rule off shows that the enabled state plays no part in the comparison,
    // as the file's copy is enabled.
    Rules(books.store()).setEnabled(Rules(books.store()).all().at(0).record.id, false);
    RulesFile file;
    // The first rule is the same as the stored one despite its leading space, its priority of 99
    // and its enabled state. The second has the same name but one more action, which makes it a
    // new rule rather than a conflict.
    file.rules = {
        fileRule(" fuel", 99),
        fileRule("Fuel", 10, {Action::flag(), Action::ignore()}),
        {"Drop", true, 5, {Condition::senderDomain("*.ads.example")}, {Action::ignore()}}};
    const auto plan = planOf(books, file);
    EXPECT_EQ(plan.sameRules, std::vector<std::string>{" fuel"});
    // Both incoming rules are enabled. The last flag is true for "Fuel", whose name a rule here
    // already has, and false for "Drop".
    EXPECT_EQ(plan.newRules,
              (std::vector<RulesTransfer::IncomingRule>{
                  {"Fuel", "When the currency is EUR → flag for a look, ignore it (not a document)",
                   true, true},
                  {"Drop", "When the sender is *.ads.example → ignore it (not a document)", true,
                   false}}));
    EXPECT_TRUE(plan.conflicts.empty());

    RulesFile known;
    // A file whose contents are all known has nothing new, and the plan reports the rule under the
    // file's spelling.
    known.rules = {fileRule("FUEL")};
    const auto nothing = planOf(books, known);
    EXPECT_TRUE(nothing.nothingNew());
    EXPECT_EQ(nothing.sameRules, std::vector<std::string>{"FUEL"});
}

TEST(RulesImport, categories_are_added_after_the_highest_sort_order_parents_first) {
    Books books;
    rule_books::category(books, "Fuel", {}, {}, 5);
    RulesFile file;
    // Two passes are needed to link these: top-level categories first, then those with a parent,
    // in file order. So Diesel finds Travel although it is listed before it, while Grand, at index
    // 3, is made before Child, at index 4.
    file.categories = {fileCategory("Fuel"),
                       fileCategory("Diesel", {}, "Travel"),
                       fileCategory("Travel"),
                       fileCategory("Grand", {}, "Child"),
                       fileCategory("Child", {}, "Travel"),
                       fileCategory("fuel", "6099"),
                       fileCategory("Blank", " ")};
    // The counts are categories, vendors and rules added. Of the seven entries five are new:
    // Diesel, Travel, Grand, Child and Blank; the two spellings of Fuel match the existing row.
    EXPECT_EQ(import(books, file), (RulesTransfer::Result{5, 0, 0}));
    const auto travel = *categoryNamed(books, "Travel");
    // Highest existing order plus the index in the file plus one: 5 + 2 + 1 = 8 for Travel and 5 +
    // 1 + 1 = 7 for Diesel. Entries that match an existing category still use up their index, and
    // Travel keeps its place after Diesel even though it is created first.
    EXPECT_EQ(travel.sortOrder, 5 + 2 + 1);
    EXPECT_EQ(categoryNamed(books, "Diesel")->sortOrder, 5 + 1 + 1);
    EXPECT_EQ(categoryNamed(books, "Diesel")->parentId, travel.id);
    EXPECT_EQ(categoryNamed(books, "Child")->parentId, travel.id);
    // Its parent is a child listed later, so it is made before its parent.
    EXPECT_EQ(categoryNamed(books, "Grand")->parentId, std::nullopt);
    // The second spelling of Fuel only brings its code to the existing one.
    EXPECT_EQ(categoryNamed(books, "Fuel")->accountantCode, "6099");
    // The file's blank code is stored as null, not as a space.
    EXPECT_EQ(categoryNamed(books, "Blank")->accountantCode, std::nullopt);
    EXPECT_EQ(categories(books).size(), 6u);
}

TEST(RulesImport, an_accountant_code_changes_only_where_the_file_may_say_so) {
    struct Case {
        std::optional<std::string> here;
        std::optional<std::string> file;
        bool fileWins;
        std::optional<std::string> after;
    };
    // Two real codes that differ leave 6061 in place unless the file wins. A null or blank code
    // here is filled without permission, and " 6062" is stored with its space. A blank code in the
    // file never erases one, even with the file winning, and an id for which there is no conflict
    // does no harm.
    const std::vector<Case> cases{
        {"6061", "6062", false, "6061"},       {"6061", "6062", true, "6062"},
        {std::nullopt, "6062", false, "6062"}, {"  ", " 6062", false, " 6062"},
        {"6061", "  ", true, "6061"},          {std::nullopt, std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        Books books;
        rule_books::category(books, "Fuel", {}, c.here);
        RulesFile file;
        // The leading space checks that apply matches names as loosely as the plan does; the
        // conflict id is built from the trimmed, lower-case name.
        file.categories = {fileCategory(" fuel", c.file)};
        import(books, file,
               c.fileWins ? std::set<std::string>{"category:fuel"} : std::set<std::string>{});
        EXPECT_EQ(categoryNamed(books, "Fuel")->accountantCode, c.after)
            << c.here.value_or("-") << " / " << c.file.value_or("-") << " / " << c.fileWins;
    }
}

TEST(RulesImport, vendors_are_completed_and_their_defaults_replaced_only_when_the_file_wins) {
    for (const bool fileWins : {false, true}) {
        Books books;
        const std::string supplies = rule_books::category(books, "Supplies");
        // This alias is stored with the source "ocr", so the check further down can tell it from
        // aliases the import adds.
        const std::string acme = rule_books::vendor(books, "Acme GmbH", {"ACME"});
        books.sql("UPDATE vendor SET default_category_id = ?, default_vat_treatment = 'standard', "
                  "vat_number = 'DE1', email_domains_json = '[\"acme.example\"]' WHERE id = ?",
                  {supplies, acme});
        RulesFile file;
        file.categories = {fileCategory("Travel")};
        auto incoming = fileVendor("ACME gmbh", "Travel", VATTreatment::reverseCharge);
        // One alias is known, one is new and one is empty. The known one keeps its row and source,
        // the new one is added as "user", and the empty one is dropped.
        incoming.aliases = {"ACME", "Acme Online", ""};
        // Domains already listed are skipped and the others are appended in file order. The
        // comparison is exact, so the upper-case spelling is added as a third entry.
        incoming.emailDomains = {"acme.example", "shop.acme.example", "ACME.EXAMPLE"};
        // Conflicts with the stored DE1, but winning covers the defaults alone, so DE1 stays in
        // both rounds; the IBAN is missing here and is filled in.
        incoming.vatNumber = "DE2";
        incoming.iban = "DE89";
        incoming.autoApprove = true;
        auto fresh = fileVendor("Fresh", "travel", VATTreatment::exempt);
        fresh.autoApprove = true;
        file.vendors = {incoming, fresh};
        const auto result =
            import(books, file,
                   fileWins ? std::set<std::string>{"vendor:acme gmbh"} : std::set<std::string>{});
        // One new category and one new vendor; the completed Acme row is not counted.
        EXPECT_EQ(result, (RulesTransfer::Result{1, 1, 0}));
        // Travel is created by this same import, so categories must be in place before vendor
        // defaults can be turned into ids.
        const auto travel = categoryNamed(books, "Travel")->id;
        const auto row = vendorRow(books, acme);
        EXPECT_EQ(row.name, "Acme GmbH");
        // Category and treatment move together: either both come from the file or both stay.
        EXPECT_EQ(row.defaultCategoryId, fileWins ? travel : supplies);
        EXPECT_EQ(row.defaultVatTreatment,
                  fileWins ? VATTreatment::reverseCharge : VATTreatment::standard);
        // Identifiers already there stay, missing ones are filled.
        EXPECT_EQ(row.vatNumber, "DE1");
        EXPECT_EQ(books.value<std::string>("SELECT iban FROM vendor WHERE id = ?", {acme}), "DE89");
        EXPECT_EQ(
            books.value<std::string>("SELECT email_domains_json FROM vendor WHERE id = ?", {acme}),
            R"(["acme.example","shop.acme.example","ACME.EXAMPLE"])");
        EXPECT_EQ(books.value<std::string>(
                      "SELECT group_concat(alias || ':' || source, ',') FROM "
                      "(SELECT alias, source FROM vendor_alias WHERE vendor_id = ? ORDER BY alias)",
                      {acme}),
                  "ACME:ocr,Acme Online:user");
        const auto made = books.read([&](Connection& connection) {
            return *Record::fetchFirst<VendorRecord>(connection,
                                                     {.where = "name = 'Fresh'", .arguments = {}});
        });
        // The file asked for auto-approval, yet a vendor made by an import starts without it and
        // with nothing seen, so it has to be granted here.
        EXPECT_FALSE(made.autoApprove);
        EXPECT_EQ(made.seenCount, 0);
        EXPECT_EQ(made.defaultCategoryId, travel);
        EXPECT_EQ(made.defaultVatTreatment, VATTreatment::exempt);
    }
}

TEST(RulesImport, new_rules_follow_the_business_in_the_files_order_and_identical_ones_are_skipped) {
    Books books;
    const std::string other = books.addBusiness("Atelier Sud", Currency::eur(), 1);
    // A priority of 500 in another business must not count when the next free priority is worked
    // out; otherwise the new rules would start at 510.
    books.sql("INSERT INTO rule (id, entity_id, name, priority, when_json, then_json) "
              "VALUES ('elsewhere', ?, 'x', 500, '[]', '[]')",
              {other});
    rule_books::rule(books, {"Fuel", {Condition::currency("EUR")}, {Action::flag()}});
    books.sql("UPDATE rule SET priority = 40 WHERE name = 'Fuel'");
    RulesFile file;
    auto disabled = fileRule("Late", 90);
    disabled.enabled = false;
    // The list is not in priority order. Sorted by the file's priorities the new rules run Early
    // (-5), Twin, Twin, Late (90); "fuel" equals the stored rule and is skipped. The two Twins are
    // compared with the stored rules and not with each other, so both are added.
    file.rules = {disabled, fileRule("fuel", 1), fileRule("Twin", 50), fileRule("Twin", 50),
                  fileRule("Early", -5)};
    EXPECT_EQ(import(books, file), (RulesTransfer::Result{0, 0, 4}));
    const auto rules = Rules(books.store()).all();
    std::vector<std::string> order;
    for (const auto& rule : rules) {
        order.push_back(rule.spec.name + "@" + std::to_string(rule.record.priority) +
                        (rule.record.enabled ? "" : " off"));
    }
    // The file's priorities decide the order and are then replaced: starting from the stored 40,
    // each new rule gets ten more than the one before, giving 50, 60, 70 and 80. Late stays
    // switched off.
    EXPECT_EQ(order, (std::vector<std::string>{"Fuel@40", "Early@50", "Twin@60", "Twin@70",
                                               "Late@80 off"}));
    EXPECT_EQ(rules[1].record.whenJson, R"([{"currency":{"_0":"EUR"}}])");
    EXPECT_EQ(rules[1].record.hitCount, 0);

    // The same file again creates nothing and still says so in the history.
    EXPECT_EQ(import(books, file), (RulesTransfer::Result{0, 0, 0}));
    // Events come back oldest first, and each of the two imports wrote a single one. It belongs to
    // no document.
    const auto events = books.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].summary, "Rules file imported: 0 categories, 0 vendors, 4 rules added");
    EXPECT_EQ(events[1].summary, "Rules file imported: 0 categories, 0 vendors, 0 rules added");
    EXPECT_EQ(events[1].kind, EventRecord::Kind::edited);
    EXPECT_EQ(events[1].documentId, std::nullopt);
}

TEST(RulesImport, a_failing_import_leaves_nothing_behind) {
    Books books;
    RulesFile file;
    file.categories = {fileCategory("Travel")};
    file.rules = {fileRule("Fuel")};
    // Planned before the trigger exists and then applied twice below, so both failures come from
    // apply and not from planning.
    const auto plan = planOf(books, file);
    // A rule name the database refuses stops the import after the category.
    books.sql("CREATE TRIGGER refuse BEFORE INSERT ON rule BEGIN SELECT raise(ABORT, 'no'); END");
    // By the time the rule is refused, the category has been inserted. Both must share one
    // transaction, so that the rollback takes the category with it and no history entry remains.
    // The database error reaches the caller as it is, not wrapped in a transfer failure.
    EXPECT_THROW(RulesTransfer(books.store()).apply(plan, {}, now()), DatabaseError);
    EXPECT_TRUE(categories(books).empty());
    EXPECT_TRUE(books.events().empty());

    books.sql("DELETE FROM entity");
    try {
        // The trigger is still in place, but the missing business has to be noticed before any
        // rule is inserted: a DatabaseError would not be caught here and would fail the test.
        RulesTransfer(books.store()).apply(plan, {}, now());
        FAIL() << "imported without a business";
    } catch (const RulesTransfer::Failure& failure) {
        EXPECT_EQ(failure.errorCase(), RulesTransfer::Failure::Case::noBusiness);
    }
}

} // namespace rules_import_test
} // namespace rz
