/*
 * Turns a business's categories and a ledger preset into a small ZIP, and takes such a ZIP back
 * into a store. Making reads the categories, gives each its parent's name and packs two JSON files
 * with a readme. Importing works in stages: open the ZIP, refuse a newer version, decode the JSON,
 * check the preset's part sizes, and only then start the one write transaction. The chart carries
 * no ids, so names, parents and kinds are what the import matches by. The helpers report malformed
 * JSON as DataCorrupted, with a text naming what was being read.
 */
#include "export/AccountantKit.h"

#include "core/Localized.h"
#include "core/SearchFold.h"
#include "export/Trim.h"
#include "export/ZipOutput.h"
#include "export/ZipReader.h"
#include "export/ZipWriter.h"
#include "ledger/BundleNaming.h"
#include "ledger/Categories.h"
#include "records/CategoryRecord.h"
#include "store/Business.h"
#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {

// The file names in this text repeat the ones make writes and importKit looks up, so renaming a
// file means changing it in all three places.
const std::string_view AccountantKit::readme =
    "Rizozazez Zudur accountant kit\n"
    "\n"
    "categories.json  the chart: each category with the account code it is booked under.\n"
    "preset.json      how the ledger is written for this accountant (columns, separator, decimal "
    "mark) and what a bundle holds.\n"
    "\n"
    "In Rizozazez Zudur: Settings \u203A Categories \u203A Import accountant kit\u2026, and pick "
    "this zip. The codes go on the categories with\n"
    "the same name; the preset becomes the one Hand to accountant starts with.";

std::string AccountantKit::Failure::description() const {
    switch (case_) {
    case Case::notAKit:
        return L("This isn't an accountant kit: it has no categories.json or preset.json.", {},
                 "Shown when a file chosen as an accountant kit holds neither of the kit's files");
    case Case::newer:
        return L("This kit was made with a newer Rizozazez Zudur. Update to import it.", {},
                 "Shown when an accountant kit comes from a later version of the application");
    // The limits are spelled out in this text, while importKit checks against the constants of
    // PresetOptions: when those change, the sentence and its translations have to follow.
    case Case::partSize:
        return L("This kit's preset splits bundles into parts of a size that can't be used. A "
                 "part must be from 10 to 200 MB.",
                 {},
                 "Shown when an accountant kit's preset asks for bundle parts too small, too "
                 "large or of no size");
    }
    return {};
}

namespace {

// The reference points into `j` and lives only as long as it does. A member that is present but
// null is returned like any other; the type check of the caller then refuses it.
const nlohmann::json& kitMember(const nlohmann::json& j, const char* key, const char* what) {
    if (!j.is_object() || !j.contains(key)) {
        throw DataCorrupted(std::string(what) + " without " + key);
    }
    return j.at(key);
}

std::string kitString(const nlohmann::json& j, const char* key, const char* what) {
    const auto& value = kitMember(j, key, what);
    if (!value.is_string()) {
        throw DataCorrupted(std::string(what) + "'s " + key + " is not a text");
    }
    return value.get<std::string>();
}

std::int64_t kitInteger(const nlohmann::json& j, const char* key, const char* what) {
    const auto& value = kitMember(j, key, what);
    // The parser keeps non-negative numbers as unsigned, and one above INT64_MAX would turn
    // negative in the conversion below: 9223372036854775808 is refused here. So is 1.0, which is
    // held as a floating-point number.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() &&
         value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
        throw DataCorrupted(std::string(what) + "'s " + key + " is not a whole number");
    }
    return value.get<std::int64_t>();
}

std::optional<std::string> kitOptionalString(const nlohmann::json& j, const char* key,
                                             const char* what) {
    // A missing key and an explicit null both mean no value. Any other type, such as a code
    // written as the number 4400 instead of the text "4400", still throws in kitString.
    if (!j.is_object() || !j.contains(key) || j.at(key).is_null()) {
        return std::nullopt;
    }
    return kitString(j, key, what);
}

nlohmann::json kitParsed(const std::vector<std::uint8_t>& bytes, const char* what) {
    // The last argument turns the parser's exceptions off: text that is not JSON comes back as a
    // discarded value, which becomes the error callers expect.
    auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded()) {
        throw DataCorrupted(std::string(what) + " is not JSON");
    }
    return parsed;
}

// A kit file's version, looked at before anything else so that a kit from a
// newer application is refused whole. A file whose version cannot be read
// passes here and is judged by its full reading.
bool kitIsNewer(const std::vector<std::uint8_t>& bytes) {
    const auto parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("version")) {
        return false;
    }
    const auto& version = parsed.at("version");
    // Unsigned numbers are compared as they are, before the signed case: a version beyond
    // INT64_MAX would otherwise become negative and pass as old. Version 2 is newer, 1 is not, and
    // the text "2" answers false here and is refused later by kitInteger. The 1 has to move
    // together with the default versions of Chart and PresetFile.
    if (version.is_number_unsigned()) {
        return version.get<std::uint64_t>() > 1;
    }
    return version.is_number_integer() && version.get<std::int64_t>() > 1;
}

template <class Value>
Value kitDecoded(const std::vector<std::uint8_t>& bytes, const char* what) {
    const auto parsed = kitParsed(bytes, what);
    // The from_json functions below throw DataCorrupted themselves, and that passes through
    // untouched. The catch is for what the JSON library throws while the value is converted, so
    // that callers meet one kind of error for a malformed file.
    try {
        return parsed.get<Value>();
    } catch (const nlohmann::json::exception& error) {
        throw DataCorrupted(std::string(what) + ": " + error.what());
    }
}

std::vector<std::uint8_t> kitJSON(const nlohmann::json& value) {
    const std::string text = value.dump(2);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Names match when they fold to the same text: letter case, accents and
// white space at either end do not count.
std::string kitNameKey(std::string_view name) {
    return trimmedWhiteSpace(SearchFold::fold(name));
}

} // namespace

void to_json(nlohmann::json& j, const AccountantKit::Chart::Entry& entry) {
    j = nlohmann::json::object();
    j["name"] = entry.name;
    // An absent parent or code leaves its key out rather than writing null; kitOptionalString
    // reads both the same way.
    if (entry.parent) {
        j["parent"] = *entry.parent;
    }
    j["kind"] = entry.kind;
    if (entry.accountantCode) {
        j["accountant_code"] = *entry.accountantCode;
    }
}

void from_json(const nlohmann::json& j, AccountantKit::Chart::Entry& entry) {
    constexpr const char* what = "Kit category";
    entry.name = kitString(j, "name", what);
    entry.parent = kitOptionalString(j, "parent", what);
    entry.kind = kitString(j, "kind", what);
    entry.accountantCode = kitOptionalString(j, "accountant_code", what);
}

void to_json(nlohmann::json& j, const AccountantKit::Chart& chart) {
    j = nlohmann::json::object();
    j["format"] = chart.format;
    j["version"] = chart.version;
    j["categories"] = chart.categories;
}

void from_json(const nlohmann::json& j, AccountantKit::Chart& chart) {
    constexpr const char* what = "Kit chart";
    chart.format = kitString(j, "format", what);
    chart.version = kitInteger(j, "version", what);
    const auto& categories = kitMember(j, "categories", what);
    if (!categories.is_array()) {
        throw DataCorrupted("Kit chart's categories are not a list");
    }
    // Entries are appended below, so a chart that already held some would otherwise keep them in
    // front of those read.
    chart.categories.clear();
    for (const auto& entry : categories) {
        chart.categories.push_back(entry.get<AccountantKit::Chart::Entry>());
    }
}

void to_json(nlohmann::json& j, const AccountantKit::PresetFile& file) {
    j = nlohmann::json::object();
    j["format"] = file.format;
    j["version"] = file.version;
    j["name"] = file.name;
    j["options"] = file.options;
}

void from_json(const nlohmann::json& j, AccountantKit::PresetFile& file) {
    constexpr const char* what = "Kit preset";
    file.format = kitString(j, "format", what);
    file.version = kitInteger(j, "version", what);
    file.name = kitString(j, "name", what);
    // Going through kitMember gives a preset without options the same DataCorrupted as its other
    // missing fields; what is inside is read by the conversion of PresetOptions.
    file.options = kitMember(j, "options", what).get<PresetOptions>();
}

std::string AccountantKit::fileName(std::string_view name) {
    return "RizozazezRezir_accountant-kit_" + BundleNaming::vendorSlug(name) + ".zip";
}

std::vector<std::uint8_t> AccountantKit::make(Store& store, std::string_view entityId,
                                              std::string_view presetName,
                                              const PresetOptions& preset, Instant now) {
    preset.format.validate();
    const auto rows = store.writer().read([&](Connection& connection) {
        return Record::fetchAll<CategoryRecord>(connection,
                                                {.where = "entity_id = ? AND archived = 0",
                                                 .arguments = {std::string(entityId)},
                                                 .orderBy = "sort_order ASC, name ASC"});
    });
    Chart chart;
    for (const auto& row : rows) {
        Chart::Entry entry{row.name, std::nullopt, std::string(toRaw(row.kind)),
                           row.accountantCode};
        // The parent is looked for among the live rows only. A live category under an archived
        // parent therefore goes into the kit without a parent, as if it stood at the top.
        if (row.parentId && !row.parentId->empty()) {
            for (const auto& other : rows) {
                if (other.id == *row.parentId) {
                    entry.parent = other.name;
                    break;
                }
            }
        }
        chart.categories.push_back(std::move(entry));
    }
    // Format and version are not named here, so they keep the defaults of PresetFile, which are
    // what the kit is stamped with.
    const PresetFile file{.name = std::string(presetName), .options = preset};

    DataZipOutput output;
    ZipWriter writer(output, now);
    writer.add("categories.json", kitJSON(chart), ZipWriter::Method::deflate);
    writer.add("preset.json", kitJSON(file), ZipWriter::Method::deflate);
    writer.add("README.txt",
               std::span(reinterpret_cast<const std::uint8_t*>(readme.data()), readme.size()),
               ZipWriter::Method::deflate);
    // The directory of a ZIP stands at its end, so the archive has to be finished before its bytes
    // are taken out.
    writer.finish();
    return output.takeData();
}

AccountantKit::Imported AccountantKit::importKit(const std::filesystem::path& file, Store& store,
                                                 std::string_view entityId, Instant now) {
    // Everything is read and checked before the store is touched.
    const ZipReader reader = ZipReader::open(file);
    // Either file may be absent: a kit with only a chart sets codes, one with only a preset saves
    // that preset. Only when both are missing is it no kit.
    const auto chartBytes = reader.data("categories.json", largestFile);
    const auto presetBytes = reader.data("preset.json", largestFile);
    if (!chartBytes && !presetBytes) {
        throw Failure::notAKit();
    }
    // Both versions are checked before either file is decoded. A newer file may have another
    // shape, and decoding it first would report damage instead of asking for an update. One newer
    // file refuses the other with it.
    if ((presetBytes && kitIsNewer(*presetBytes)) || (chartBytes && kitIsNewer(*chartBytes))) {
        throw Failure::newer();
    }
    std::optional<Chart> chart;
    if (chartBytes) {
        chart = kitDecoded<Chart>(*chartBytes, "Kit chart");
    }
    std::optional<PresetFile> presetFile;
    if (presetBytes) {
        presetFile = kitDecoded<PresetFile>(*presetBytes, "Kit preset");
        // Both sizes are multiplied into bytes when a bundle is split: a
        // huge one would overflow, and none or less would give a part a file.
        const auto usable = [](const std::optional<std::int64_t>& megabytes) {
            // No size at all is fine, as it means nothing to multiply; both limits themselves are
            // allowed.
            return !megabytes || (*megabytes >= PresetOptions::smallestSplitMB &&
                                  *megabytes <= PresetOptions::largestSplitMB);
        };
        // The options hold a part size of their own and another inside their format, and each has
        // to pass.
        if (!usable(presetFile->options.splitMB) || !usable(presetFile->options.format.splitMB)) {
            throw Failure::partSize();
        }
    }

    // One transaction: the codes, the preset and the default all land, or
    // none of them does.
    return store.writer().write([&](Connection& connection) {
        Imported imported;
        if (chart) {
            // Archived categories are fetched too, unlike in make, so a code can still find one.
            // The order by rowid settles which of several equal names comes first below.
            const auto categories =
                Record::fetchAll<CategoryRecord>(connection, {.where = "entity_id = ?",
                                                              .arguments = {std::string(entityId)},
                                                              .orderBy = "rowid"});
            // keys[i] is the folded name of categories[i]; the two lists must stay in step, since
            // candidates and pathOf use one index for both.
            std::vector<std::string> keys;
            for (const auto& category : categories) {
                keys.push_back(kitNameKey(category.name));
            }
            // The path has one level of parent at most: "Hotel" under "Travel" gives the two
            // folded names joined by a slash, whatever "Travel" itself stands under. A category
            // whose parent is not in the list gives its bare key.
            const auto pathOf = [&](std::size_t i) {
                if (categories[i].parentId) {
                    for (std::size_t p = 0; p < categories.size(); ++p) {
                        if (categories[p].id == *categories[i].parentId) {
                            return keys[p] + "/" + keys[i];
                        }
                    }
                }
                return keys[i];
            };
            for (const auto& entry : chart->categories) {
                if (!entry.accountantCode) {
                    continue;
                }
                const std::string code = Business::trimmed(*entry.accountantCode);
                // A blank code is skipped like a missing one, so a kit can set or replace a code
                // but not clear it.
                if (code.empty()) {
                    continue;
                }
                const std::string key = kitNameKey(entry.name);
                std::vector<std::size_t> candidates;
                for (std::size_t i = 0; i < categories.size(); ++i) {
                    if (keys[i] == key) {
                        candidates.push_back(i);
                    }
                }
                if (candidates.empty()) {
                    imported.unmatched.push_back(entry.parent ? *entry.parent + " / " + entry.name
                                                              : entry.name);
                    continue;
                }
                // The choice narrows in three steps: the same parent and name, then the same kind
                // among categories not archived, then simply the first of that name. With "Office
                // / Fees" and "Travel / Fees" in the store, a kit's "Travel / Fees" takes the
                // second; if only "Office / Fees" exists, it gets the code although its parent
                // differs.
                std::optional<std::size_t> chosen;
                if (entry.parent) {
                    const std::string kitPath = kitNameKey(*entry.parent) + "/" + key;
                    for (std::size_t i : candidates) {
                        if (pathOf(i) == kitPath) {
                            chosen = i;
                            break;
                        }
                    }
                }
                if (!chosen) {
                    for (std::size_t i : candidates) {
                        // The kinds are compared as raw text, so a kit kind this application does
                        // not know matches nothing here and the choice falls to the first
                        // candidate.
                        if (toRaw(categories[i].kind) == entry.kind && !categories[i].archived) {
                            chosen = i;
                            break;
                        }
                    }
                }
                // The candidates cannot be empty here, as that case has left the loop above, so
                // front() is valid.
                const CategoryRecord& category = categories[chosen.value_or(candidates.front())];
                // A category that had no code compares unequal and is written. One that already
                // had this code is neither written nor counted.
                if (category.accountantCode == code) {
                    continue;
                }
                // The write goes through the transaction's own connection, so a failure further
                // on, such as a preset that cannot be saved, takes the codes back as well.
                Categories::setCode(category.id, code, now, connection);
                ++imported.codesSet;
            }
        }
        // Saving comes first because making it the default needs the id of the saved preset. A kit
        // without a preset leaves the current default alone and returns none.
        if (presetFile) {
            imported.preset = ExportPresets::save(presetFile->name, presetFile->options, entityId,
                                                  now, connection);
            ExportPresets::makeDefault(imported.preset->id, entityId, now, connection);
        }
        return imported;
    });
}

} // namespace rz
