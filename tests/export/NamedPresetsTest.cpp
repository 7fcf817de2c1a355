/*
 * Follows saved export presets from storage to use: their JSON text, saving, listing, deleting and
 * choosing a default, and copying one into bundle options and back. The fixture puts the preset
 * store over a set of books, and some checks read the table or the setting directly instead of
 * asking that store. Presets and the default belong to one business. Saving under a name that
 * business already has replaces the options and keeps the id.
 */
#include "export/NamedPresets.h"

#include "export/BundleOptions.h"
#include "ledger/LedgerBooks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace named_presets_test {

using ledger_books::Books;
using ledger_books::now;

// The false is for the originals, the one flag here that differs from the BundleOptions defaults,
// so apply has a visible change to make. The values are positional and must keep the order of the
// fields.
PresetOptions options(ExportPreset format = ExportPreset::uk(),
                      std::optional<std::int64_t> splitMB = 25) {
    return PresetOptions{std::move(format), true, false, true, splitMB};
}

struct Fixture {
    Books books;
    // Must come after books: members are initialised in declaration order, and this one takes its
    // store from there.
    ExportPresets presets{books.store()};

    // Returns the stored text as it is, JSON quotes included, which is why the expected ids are
    // wrapped in quotes.
    std::optional<std::string> defaultSetting(std::optional<std::string> business = {}) {
        return books.read([&](Connection& c) {
            return Store::setting(ExportPresets::defaultSetting, business.value_or(books.entity),
                                  c);
        });
    }
    std::int64_t rows() { return *books.value<std::int64_t>("SELECT count(*) FROM export_preset"); }
};

TEST(PresetOptions, json_keys_sorted_and_split_size_optional) {
    PresetOptions o = options(ExportPreset::generic(), std::nullopt);
    const std::string json = presetOptionsJSON(o);
    std::vector<std::size_t> at;
    // find gives the position of each key in the written text, so rising positions prove the
    // sorted order. Parsing could not show it, because a parsed nlohmann object sorts its own
    // keys.
    for (const char* key :
         {"\"format\"", "\"include_e_invoices\"", "\"include_originals\"", "\"include_xlsx\""}) {
        at.push_back(json.find(key));
        EXPECT_NE(at.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_FALSE(nlohmann::json::parse(json).contains("split_mb"));
    EXPECT_EQ(nlohmann::json::parse(json).get<PresetOptions>(), o);
    o.splitMB = 30;
    EXPECT_EQ(nlohmann::json::parse(presetOptionsJSON(o)).get<PresetOptions>(), o);

    auto missing = nlohmann::json::parse(json);
    missing.erase("include_xlsx");
    EXPECT_THROW(missing.get<PresetOptions>(), DataCorrupted);
}

TEST(ExportPresets, save_trims_and_replaces_by_name_within_a_business) {
    Fixture f;
    const auto first = f.presets.save("  Monthly \n", options(), f.books.entity, now());
    EXPECT_EQ(first.name, "Monthly");
    const auto again =
        f.presets.save("Monthly", options(ExportPreset::generic(), 50), f.books.entity, now(5));
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(f.rows(), 1);
    EXPECT_EQ(f.presets.list(f.books.entity),
              (std::vector<NamedPreset>{
                  {first.id, f.books.entity, "Monthly", options(ExportPreset::generic(), 50)}}));

    // Names are compared with their case, so monthly is a new preset beside Monthly. The same name
    // in another business is new too, which makes three rows.
    const auto lower = f.presets.save("monthly", options(), f.books.entity, now());
    EXPECT_NE(lower.id, first.id);
    const std::string other = f.books.addBusiness("Other", Currency::eur(), 1);
    const auto elsewhere = f.presets.save("Monthly", options(), other, now());
    EXPECT_NE(elsewhere.id, first.id);
    EXPECT_EQ(f.rows(), 3);

    EXPECT_THROW(f.presets.save(" \t\n", options(), f.books.entity, now()), ExportPresets::Failure);
    ExportPreset bad = ExportPreset::uk();
    bad.columns.push_back({"no_such_column", "X", std::nullopt});
    EXPECT_THROW(f.presets.save("Bad", options(bad), f.books.entity, now()),
                 ExportPresetValidationError);
    EXPECT_EQ(f.rows(), 3);
    EXPECT_EQ(ExportPresets::Failure::nameMissing().description(), "Give the preset a name.");
}

TEST(ExportPresets, list_sorts_names_without_case_and_skips_unreadable_rows) {
    Fixture f;
    for (const char* name : {"beta", "gamma", "Alpha"}) {
        f.presets.save(name, options(), f.books.entity, now());
    }
    // The row goes in by SQL, past the typed options that save takes. Its format is the number 1,
    // which cannot be read as a preset; if it were listed, Aardvark would come first. One
    // unreadable row must not hide the others.
    f.books.sql("INSERT INTO export_preset VALUES ('broken', ?, 'Aardvark', '{\"format\": 1}')",
                {f.books.entity});
    std::vector<std::string> names;
    for (const auto& p : f.presets.list(f.books.entity)) {
        names.push_back(p.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
}

TEST(ExportPresets, deleting_the_default_moves_it_to_a_builtin) {
    Fixture f;
    const auto ukBased =
        f.presets.save("UK monthly", options(ExportPreset::uk()), f.books.entity, now());
    ExportPreset own = ExportPreset::uk();
    // No built-in has this id. When this preset is deleted as the default there is nothing
    // matching to go back to, so the setting becomes generic, whereas the preset based on the
    // British format falls back to uk.
    own.id = "my-own";
    const auto ownBased = f.presets.save("Own", options(own), f.books.entity, now());
    const auto other = f.presets.save("Other", options(), f.books.entity, now());

    f.presets.makeDefault(ukBased.id, f.books.entity, now());
    EXPECT_EQ(f.defaultSetting(), "\"" + ukBased.id + "\"");
    f.presets.remove(other.id, now());
    EXPECT_EQ(f.defaultSetting(), "\"" + ukBased.id + "\"");
    f.presets.remove(ukBased.id, now());
    EXPECT_EQ(f.defaultSetting(), "\"uk\"");

    f.presets.makeDefault(ownBased.id, f.books.entity, now());
    f.presets.remove(ownBased.id, now());
    EXPECT_EQ(f.defaultSetting(), "\"generic\"");

    try {
        f.presets.remove(ownBased.id, now());
        ADD_FAILURE();
    } catch (const ExportPresets::Failure& error) {
        EXPECT_EQ(error, ExportPresets::Failure::notFound());
        EXPECT_EQ(error.description(), "That preset was deleted.");
    }
}

// The default must name a preset the business can use.
TEST(ExportPresets, make_default_refuses_an_unknown_preset) {
    Fixture f;
    f.presets.makeDefault("fr-fec-like", f.books.entity, now());
    EXPECT_EQ(f.defaultSetting(), "\"fr-fec-like\"");
    const std::string other = f.books.addBusiness("Other", Currency::eur(), 1);
    const auto theirs = f.presets.save("Theirs", options(), other, now());
    // The second id exists but belongs to another business, so a lookup by id alone would accept
    // it.
    for (const std::string& id : {std::string("no-such-preset"), theirs.id, std::string("")}) {
        SCOPED_TRACE(id);
        EXPECT_THROW(f.presets.makeDefault(id, f.books.entity, now()), ExportPresets::Failure);
    }
    EXPECT_EQ(f.defaultSetting(), "\"fr-fec-like\"");
}

TEST(PresetBundleOptions, presets_to_bundle_options_and_back) {
    BundleOptions bundle(ExportPreset::generic());
    EXPECT_TRUE(bundle.includeXLSX && bundle.includeOriginals && bundle.includeEInvoices);
    EXPECT_FALSE(bundle.includeAllOriginals);
    EXPECT_FALSE(bundle.splitBytes.has_value());
    EXPECT_FALSE(bundle.presetOptions().splitMB.has_value());
    // One MB is 1,000,000 bytes here and the result is held between 10 and 200: 5,000,000 bytes
    // would be 5 and becomes 10, 250,000,000 becomes 200, and 12,345,678 loses its fraction and
    // gives 12.
    for (const auto& [bytes, mb] :
         std::vector<std::pair<std::int64_t, std::int64_t>>{{25'000'000, 25},
                                                            {5'000'000, 10},
                                                            {250'000'000, 200},
                                                            {12'345'678, 12},
                                                            {200'000'000, 200},
                                                            {10'000'000, 10}}) {
        bundle.splitBytes = bytes;
        EXPECT_EQ(bundle.presetOptions().splitMB, mb) << bytes;
    }

    // warnBytes is not part of a saved preset, so apply must leave it alone.
    bundle.warnBytes = 7;
    bundle.apply(NamedPreset{"id-1", "e1", "Monthly", options(ExportPreset::uk(), 25)});
    EXPECT_EQ(bundle.preset, ExportPreset::uk());
    EXPECT_FALSE(bundle.includeOriginals);
    EXPECT_EQ(bundle.splitBytes, 25'000'000);
    EXPECT_EQ(bundle.namedPreset, std::pair(std::string("id-1"), std::string("Monthly")));
    EXPECT_EQ(bundle.warnBytes, 7);
    EXPECT_EQ(bundle.presetOptions(), options(ExportPreset::uk(), 25));
    // A preset without a split size must clear the 25,000,000 left by the previous one.
    bundle.apply(NamedPreset{"id-2", "e1", "Whole", options(ExportPreset::uk(), std::nullopt)});
    EXPECT_FALSE(bundle.splitBytes.has_value());
}

} // namespace named_presets_test
} // namespace rz
