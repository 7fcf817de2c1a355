/*
 * Tests the trip of a category chart and an export preset through a ZIP kit: made from one set of
 * books, imported into another, or refused. Business holds a store with its entity and reads back
 * what an import may touch, while Kit turns entries into ZIP files on disk, since importKit takes
 * a path. Tests of refusals take Business::state() before the call and compare it after, to see
 * that nothing was written.
 */
#include "export/AccountantKit.h"

#include "export/ZipReader.h"
#include "export/ZipWriter.h"
#include "ledger/LedgerBooks.h"
#include "records/CategoryRecord.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace rz {
namespace accountant_kit_test {

using Bytes = std::vector<std::uint8_t>;
using Kind = CategoryRecord::Kind;
using ledger_books::Books;
using ledger_books::now;

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

PresetOptions ukOptions() {
    return PresetOptions{ExportPreset::uk(), true, true, false, 20};
}

// The counter serves as both id and sort order: the first category made is cat-1 with order 1, so
// tests decide which one comes first by the order in which they create them.
struct Business {
    Books books;
    std::int64_t order = 0;

    std::string category(const std::string& name, Kind kind = Kind::expense,
                         std::optional<std::string> code = {},
                         std::optional<std::string> parent = {}, bool archived = false) {
        const std::string id = "cat-" + std::to_string(++order);
        books.write([&](Connection& c) {
            Record::insert(
                c, CategoryRecord{id, books.entity, name, parent, kind, code, order, archived});
        });
        return id;
    }
    std::optional<std::string> code(const std::string& id) {
        return books.read([&](Connection& c) {
            return Record::fetchOne<CategoryRecord>(c, {id})->accountantCode;
        });
    }
    // Gives the setting as it's stored, which is JSON text: a default of uk reads as "uk" with its
    // quotes, hence the escaped quotes in the expectations.
    std::optional<std::string> defaultPreset() {
        return books.read([&](Connection& c) {
            return Store::setting(ExportPresets::defaultSetting, books.entity, c);
        });
    }
    // Everything an import may change.
    std::string state() {
        // Joins four results, each closed by a bar, into one text. A missing code is written as a
        // dash because group_concat skips NULL, and a category without a code would drop out. Over
        // an empty table group_concat itself gives NULL, which becomes an empty part. Events are
        // only counted, which is enough to notice one left behind by a refused import.
        return books.read([&](Connection& c) {
            std::string text;
            for (const char* sql :
                 {"SELECT group_concat(id || '=' || ifnull(accountant_code, '-'), ',') FROM "
                  "category",
                  "SELECT group_concat(name || ':' || options_json, ',') FROM export_preset",
                  "SELECT group_concat(value_json, ',') FROM setting",
                  "SELECT CAST(count(*) AS TEXT) FROM event"}) {
                text += c.fetchValue<std::string>(sql).value_or("") + "|";
            }
            return text;
        });
    }
    AccountantKit::Imported import(const std::filesystem::path& kit, Instant at = now()) {
        return AccountantKit::importKit(kit, books.store(), books.entity, at);
    }
};

struct Kit {
    testing::TemporaryFolder folder;
    int made = 0;

    std::filesystem::path write(const Bytes& data) {
        const auto file = folder.path() / ("kit-" + std::to_string(++made) + ".zip");
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before its path is handed out.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
        return file;
    }
    // A kit of the given entries, each (name, JSON text).
    std::filesystem::path of(const std::vector<std::pair<std::string, std::string>>& entries) {
        DataZipOutput output;
        ZipWriter writer(output, now());
        for (const auto& [name, text] : entries) {
            writer.add(name, bytes(text), ZipWriter::Method::deflate);
        }
        writer.finish();
        return write(output.data());
    }
};

// Format and version keep the defaults of Chart, so the text passes as a current kit. dump()
// without an indent writes no spaces, and the searches for "version":1 further down depend on
// that.
std::string chartJSON(const std::vector<AccountantKit::Chart::Entry>& entries) {
    return nlohmann::json(AccountantKit::Chart{.categories = entries}).dump();
}

std::string presetJSON(const std::string& name, const PresetOptions& options = ukOptions()) {
    return nlohmann::json(AccountantKit::PresetFile{.name = name, .options = options}).dump();
}

// A call that returns is a failure, and so is one that throws another type, which passes this
// catch and fails the test in gtest. Failures are compared by value, so the kind must match too.
template <class Call>
void expectKitFailure(Call&& call, AccountantKit::Failure expected) {
    try {
        call();
        ADD_FAILURE() << "no failure";
    } catch (const AccountantKit::Failure& error) {
        EXPECT_EQ(error, expected);
    }
}

TEST(AccountantKit, make_writes_the_live_chart_the_preset_and_the_readme) {
    Business from;
    const auto travel = from.category("Travel", Kind::expense, "6251");
    from.category("Trains", Kind::expense, "6252", travel);
    // Old is archived and stays out of the chart. Its child is live and stays in, but with no
    // parent, because the chart would otherwise name a category it doesn't contain.
    const auto old = from.category("Old", Kind::expense, "6000", std::nullopt, true);
    from.category("Under old", Kind::expense, std::nullopt, old);
    from.category("Sales", Kind::income, "706");

    const Bytes kit = AccountantKit::make(from.books.store(), from.books.entity, "Cabinet Roux",
                                          ukOptions(), now());
    const ZipReader reader(kit);
    EXPECT_EQ(reader.names(),
              (std::vector<std::string>{"README.txt", "categories.json", "preset.json"}));
    const auto readme = *reader.data("README.txt");
    // The next check compares the entry with the constant itself and would pass after an edit of
    // that text, whereas the size notices an edit that changes its length.
    EXPECT_EQ(readme.size(), 442u);
    EXPECT_EQ(std::string(readme.begin(), readme.end()), AccountantKit::readme);

    const auto chartBytes = *reader.data("categories.json");
    const std::string chartText(chartBytes.begin(), chartBytes.end());
    EXPECT_LT(chartText.find("\"categories\""), chartText.find("\"format\""));
    EXPECT_NE(chartText.find("\n  "), std::string::npos); // pretty-printed
    const auto chart = nlohmann::json::parse(chartText).get<AccountantKit::Chart>();
    EXPECT_EQ(chart.format, "rizozazez.accountant-kit.categories");
    EXPECT_EQ(chart.categories, (std::vector<AccountantKit::Chart::Entry>{
                                    {"Travel", std::nullopt, "expense", "6251"},
                                    {"Trains", "Travel", "expense", "6252"},
                                    {"Under old", std::nullopt, "expense", std::nullopt},
                                    {"Sales", std::nullopt, "income", "706"}}));
    const auto preset = *reader.data("preset.json");
    EXPECT_EQ(nlohmann::json::parse(preset).get<AccountantKit::PresetFile>(),
              (AccountantKit::PresetFile{.name = "Cabinet Roux", .options = ukOptions()}));
    EXPECT_EQ(AccountantKit::fileName("Cabinet Roux & Associés SARL"),
              "RizozazezRezir_accountant-kit_Cabinet-Roux-Associes.zip");

    ExportPreset bad = ExportPreset::uk();
    bad.columns.push_back({"nope", "Nope", std::nullopt});
    EXPECT_THROW(AccountantKit::make(from.books.store(), from.books.entity, "X",
                                     PresetOptions{bad, true, true, true, {}}, now()),
                 ExportPresetValidationError);
}

TEST(AccountantKit, a_kit_carries_codes_and_preset_to_another_store) {
    Business from;
    const auto travel = from.category("Travel", Kind::expense, "6251");
    from.category("Trains", Kind::expense, "6252", travel);
    from.category("Sales", Kind::income, "706");
    from.category("Bank fees", Kind::expense, "627");
    from.category("Uncoded", Kind::expense);
    Kit kits;
    const auto kit = kits.write(AccountantKit::make(from.books.store(), from.books.entity,
                                                    "Cabinet Roux", ukOptions(), now()));

    Business to;
    // Names differ in case and trailing space yet must match. Two codes count as set: Travel goes
    // from 999 to 6251 and Trains from none to 6252. Sales already has 706 and isn't counted. Bank
    // fees has a code but no counterpart and is reported, while Uncoded brings no code and isn't
    // mentioned.
    const auto toTravel = to.category("travel ", Kind::expense, "999");
    const auto toTrains = to.category("TRAINS", Kind::expense, std::nullopt, toTravel);
    const auto toSales = to.category("Sales", Kind::income, "706");
    const auto imported = to.import(kit);
    EXPECT_EQ(imported.codesSet, 2);
    EXPECT_EQ(imported.unmatched, (std::vector<std::string>{"Bank fees"}));
    ASSERT_TRUE(imported.preset.has_value());
    EXPECT_EQ(imported.preset->name, "Cabinet Roux");
    EXPECT_EQ(imported.preset->options, ukOptions());
    EXPECT_EQ(to.code(toTravel), "6251");
    EXPECT_EQ(to.code(toTrains), "6252");
    EXPECT_EQ(to.code(toSales), "706");
    EXPECT_EQ(to.defaultPreset(), "\"" + imported.preset->id + "\"");

    // Again: nothing left to set, the same preset saved and made the default.
    to.books.setting(ExportPresets::defaultSetting, "\"generic\"");
    // The default was moved away just before, so finding the preset there again shows that the
    // second import sets it. The equal id shows that the saved preset was reused.
    const auto again = to.import(kit);
    EXPECT_EQ(again.codesSet, 0);
    EXPECT_EQ(again.preset->id, imported.preset->id);
    EXPECT_EQ(to.defaultPreset(), "\"" + imported.preset->id + "\"");
}

TEST(AccountantKit, matching_by_folded_name_parent_path_and_kind) {
    Business to;
    const auto cafe = to.category("caf\xC3\xA9s", Kind::expense);
    const auto homeA = to.category("Office A");
    const auto homeB = to.category("Office B");
    // Two categories share the name Rent, so only the parent tells them apart. The one under
    // Office A is made first and is the one taken when the kit's parent fits neither.
    const auto rentA = to.category("Rent", Kind::expense, std::nullopt, homeA);
    const auto rentB = to.category("Rent", Kind::expense, std::nullopt, homeB);
    // Three categories are called Fees, all at the top level, and the one that fits is made last:
    // order alone would pick the archived one.
    const auto archivedFees = to.category("Fees", Kind::expense, std::nullopt, std::nullopt, true);
    const auto incomeFees = to.category("Fees", Kind::income);
    const auto liveFees = to.category("Fees", Kind::expense);
    // Wrong kind and archived, yet still taken: with no better candidate, an entry falls back on
    // the name alone.
    const auto onlyArchived = to.category("Legacy", Kind::income, std::nullopt, std::nullopt, true);
    Kit kits;
    // The padded code is trimmed to 627. A code of blanks counts as none, so Blank and No code are
    // neither set nor reported.
    const auto kit =
        kits.of({{"categories.json", chartJSON({{"Caf\xC3\xA9S ", std::nullopt, "expense", "625"},
                                                {"Rent", "office b", "expense", "613B"},
                                                {"Rent", "Office C", "neutral", "613C"},
                                                {"Fees", std::nullopt, "expense", " \t627 "},
                                                {"Legacy", std::nullopt, "expense", "600"},
                                                {"Blank", std::nullopt, "expense", "  "},
                                                {"No code", std::nullopt, "expense", std::nullopt},
                                                {"Missing", "Parent", "expense", "1"},
                                                {"Missing too", std::nullopt, "expense", "2"}})}});
    const auto imported = to.import(kit);
    EXPECT_EQ(to.code(cafe), "625");
    EXPECT_EQ(to.code(rentB), "613B");
    // Office C names no parent: the first live one of the kind, then the first.
    EXPECT_EQ(to.code(rentA), "613C");
    EXPECT_EQ(to.code(liveFees), "627");
    EXPECT_EQ(to.code(archivedFees), std::nullopt);
    EXPECT_EQ(to.code(incomeFees), std::nullopt);
    EXPECT_EQ(to.code(onlyArchived), "600");
    // Cafés, both Rents, the live Fees and Legacy make five. An unmatched entry is reported with
    // its parent's name in front when it has one.
    EXPECT_EQ(imported.codesSet, 5);
    EXPECT_EQ(imported.unmatched, (std::vector<std::string>{"Parent / Missing", "Missing too"}));
    EXPECT_FALSE(imported.preset.has_value());
}

TEST(AccountantKit, kits_with_one_file_or_none) {
    Business to;
    to.category("Travel");
    to.books.setting(ExportPresets::defaultSetting, "\"uk\"");
    Kit kits;

    const auto onlyChart = to.import(kits.of({{"categories.json", chartJSON({})}}));
    EXPECT_EQ(onlyChart, AccountantKit::Imported{});
    EXPECT_EQ(to.defaultPreset(), "\"uk\"");

    const auto onlyPreset = to.import(kits.of({{"preset.json", presetJSON("Roux")}}));
    EXPECT_EQ(onlyPreset.codesSet, 0);
    ASSERT_TRUE(onlyPreset.preset.has_value());
    EXPECT_EQ(to.defaultPreset(), "\"" + onlyPreset.preset->id + "\"");

    // Names are exact: another letter case or a folder is not the kit's file.
    const std::string before = to.state();
    // The first has neither file, the second has both under names that are slightly off, so each
    // counts as no kit at all.
    for (const auto& entries : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"README.txt", "hello"}},
             {{"Categories.json", chartJSON({})}, {"kit/preset.json", presetJSON("X")}}}) {
        expectKitFailure([&] { to.import(kits.of(entries)); }, AccountantKit::Failure::notAKit());
    }
    EXPECT_EQ(to.state(), before);
    EXPECT_EQ(AccountantKit::Failure::notAKit().description(),
              "This isn't an accountant kit: it has no categories.json or preset.json.");
}

// Whatever part of a kit fails, the business is left exactly as it was.
TEST(AccountantKit, a_broken_kit_changes_nothing) {
    // What an import writes has a value here that would visibly change: the code 1 would become
    // 6251, and the default would move from uk to the saved preset.
    Business to;
    const auto travel = to.category("Travel", Kind::expense, "1");
    to.books.setting(ExportPresets::defaultSetting, "\"uk\"");
    ExportPresets(to.books.store()).save("Roux", ukOptions(), to.books.entity, now());
    const std::string before = to.state();
    Kit kits;
    const std::string goodChart = chartJSON({{"Travel", std::nullopt, "expense", "6251"}});
    ExportPreset badColumns = ExportPreset::uk();
    badColumns.columns.push_back({"nope", "Nope", std::nullopt});
    std::string newerChart = goodChart;
    newerChart.replace(newerChart.find("\"version\":1"), 11, "\"version\":2");
    std::string noVersion = goodChart;
    // The comma goes along with the key, so the text stays valid JSON and lacks only its version.
    // The search works because version sorts last among the keys and so has a comma before it.
    noVersion.replace(noVersion.find(",\"version\":1"), 12, "");

    struct Case {
        std::string label;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Where a good chart comes with a bad preset, codes written before the preset is checked would
    // show in the state. The loop asks only for some exception; the exact kind is checked below
    // for the newer chart.
    const std::vector<Case> cases{
        {"newer chart", {{"categories.json", newerChart}, {"preset.json", presetJSON("Roux")}}},
        {"newer preset",
         {{"categories.json", goodChart},
          {"preset.json", R"({"format":"x","version":7,"name":"Roux","options":{}})"}}},
        {"chart without version", {{"categories.json", noVersion}}},
        {"chart not JSON", {{"categories.json", "{\"categories\": ["}}},
        {"blank preset name", {{"categories.json", goodChart}, {"preset.json", presetJSON(" ")}}},
        {"preset with unknown column",
         {{"categories.json", goodChart},
          {"preset.json", presetJSON("Roux", PresetOptions{badColumns, true, true, true, {}})}}},
        {"preset options missing",
         {{"categories.json", goodChart},
          {"preset.json", R"({"format":"x","version":1,"name":"Roux"})"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_ANY_THROW(to.import(kits.of(c.entries)));
        EXPECT_EQ(to.state(), before);
    }
    expectKitFailure([&] { to.import(kits.of(cases[0].entries)); },
                     AccountantKit::Failure::newer());

    // Not a ZIP, a damaged one, and no file at all.
    Bytes damaged =
        AccountantKit::make(to.books.store(), to.books.entity, "Roux", ukOptions(), now());
    // A ZIP local header takes 30 bytes and the name categories.json 15, so 20 bytes further in is
    // index 65. The offset fits only while the chart is the first entry and its header has no
    // extra field. XOR with 0xFF changes the byte whatever it was.
    damaged[30 + 15 + 20] ^= 0xFF; // inside the chart's compressed data
    EXPECT_THROW(to.import(kits.write(damaged)), ZipReadError);
    EXPECT_THROW(to.import(kits.write(bytes("not a zip at all, not even close"))), ZipReadError);
    EXPECT_THROW(to.import(kits.folder.path() / "missing.zip"), std::filesystem::filesystem_error);
    EXPECT_EQ(to.state(), before);
    EXPECT_EQ(to.code(travel), "1");

    // A chart whose format says something else still reads.
    std::string otherFormat = goodChart;
    // 35 is the length of the format name being replaced. This import succeeds and changes the
    // code, so it has to come after the last comparison with the saved state.
    otherFormat.replace(otherFormat.find("rizozazez.accountant-kit.categories"), 35, "x");
    EXPECT_EQ(to.import(kits.of({{"categories.json", otherFormat}})).codesSet, 1);
}

// A kit's part sizes are multiplied into bytes when a bundle is split: only
// the sizes a saved preset can hold are taken, the bounds included.
TEST(AccountantKit, a_preset_with_an_unusable_part_size_is_refused) {
    Business to;
    to.books.setting(ExportPresets::defaultSetting, "\"uk\"");
    const std::string before = to.state();
    Kit kits;
    // The two sizes are separate fields, one in the options and one inside their export format.
    // Everything else stays valid, so a refusal can only come from a size.
    const auto withSizes = [](std::optional<std::int64_t> bundle,
                              std::optional<std::int64_t> format) {
        PresetOptions options = ukOptions();
        options.splitMB = bundle;
        options.format.splitMB = format;
        return presetJSON("Roux", options);
    };
    // About 9.2 * 10^15, which fits the type itself but overflows it when multiplied by the
    // million bytes of a megabyte.
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max() / 1000;
    // In each row just one value is out of range while the other is usable or absent, so both
    // fields are shown to be checked by themselves. 9 and 201 lie one step outside the bounds.
    const struct {
        std::optional<std::int64_t> bundle;
        std::optional<std::int64_t> format;
    } refused[] = {{0, 50}, {-5, 50}, {9, 50},    {201, 50},          {huge, 50},
                   {20, 0}, {20, -1}, {20, huge}, {std::nullopt, 201}};
    for (const auto& sizes : refused) {
        SCOPED_TRACE(::testing::Message()
                     << sizes.bundle.value_or(-999) << " / " << sizes.format.value_or(-999));
        expectKitFailure(
            [&] {
                to.import(kits.of({{"categories.json", chartJSON({})},
                                   {"preset.json", withSizes(sizes.bundle, sizes.format)}}));
            },
            AccountantKit::Failure::partSize());
        EXPECT_EQ(to.state(), before);
    }
    EXPECT_EQ(AccountantKit::Failure::partSize().description(),
              "This kit's preset splits bundles into parts of a size that can't be used. A part "
              "must be from 10 to 200 MB.");

    // Both bounds are accepted in both places, and so is no size at all. An absent size must come
    // back absent and not as some default.
    for (const auto& [bundle, format] :
         std::vector<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>>{
             {10, 200}, {200, 10}, {std::nullopt, std::nullopt}}) {
        const auto imported = to.import(kits.of({{"preset.json", withSizes(bundle, format)}}));
        ASSERT_TRUE(imported.preset);
        EXPECT_EQ(imported.preset->options.splitMB, bundle);
        EXPECT_EQ(imported.preset->options.format.splitMB, format);
    }
}

} // namespace accountant_kit_test
} // namespace rz
