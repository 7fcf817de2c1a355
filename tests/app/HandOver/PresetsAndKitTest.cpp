#include "HandOver/HandOverFacet.h"
#include "HandOver/PresetChoice.h"
#include "app/model/SampleModel.h"
#include "export/AccountantKit.h"

#include <QProcess>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace presets_and_kit_test {

using sample_model::SampleModel;

// GoogleTest makes a new fixture object for each test, so a test starts with its own sample and
// the presets it saves itself.
class HandOverPresets : public ::testing::Test {
protected:
    // Saves a preset of the business straight through the store, as the
    // settings window or another computer would have.
    NamedPreset stored(const std::string& name, std::optional<std::int64_t> splitMB,
                       ExportPreset format = ExportPreset::uk()) {
        // The format and part size vary by caller; the switches are fixed, so a test can recognise
        // them in the bundle options after the preset is chosen. Needs an open business, since the
        // entity's id is read without a check.
        PresetOptions options;
        options.format = std::move(format);
        options.includeXLSX = false;
        options.includeOriginals = true;
        options.includeEInvoices = false;
        options.splitMB = splitMB;
        return ExportPresets(sample.store())
            .save(name, options, model.entity()->id, StonebayOctober::now());
    }
    // Keeps the order of namedPresets, so a comparison with a list checks order as well as
    // content.
    std::vector<std::string> presetNames() {
        std::vector<std::string> names;
        for (const NamedPreset& preset : model.handOver().namedPresets()) {
            names.push_back(preset.name);
        }
        return names;
    }
    // Holds an id, not a name: either a built-in one such as "uk" or the id of a named preset.
    std::string defaultPreset() { return model.settings().exportPreset; }

    // Must stay above model. Members are initialised in the order they are declared, and the
    // reference is taken from sample.
    SampleModel sample;
    AppModel& model = sample.model;
};

TEST_F(HandOverPresets, ChoosingLooksAtNamedPresetsFirstThenTheBuiltIns) {
    const NamedPreset split = stored("Anfa monthly", 25);
    const NamedPreset whole = stored("Anfa whole", std::nullopt);

    // The preset was saved behind the model's back and no reload follows, so choosing it depends
    // on the model finding it in the store.
    model.handOver().choosePreset(QString::fromStdString(split.id));
    BundleOptions options = model.handOver().bundleOptions();
    EXPECT_EQ(options.preset.id, "uk");
    EXPECT_FALSE(options.includeXLSX);
    EXPECT_FALSE(options.includeEInvoices);
    // Presets hold the part size in megabytes and bundle options in bytes: 25 becomes 25,000,000.
    EXPECT_EQ(options.splitBytes, std::optional<std::int64_t>(25'000'000));
    EXPECT_EQ(options.namedPreset, std::make_optional(std::make_pair(split.id, split.name)));

    // This preset has no part size. Choosing it must clear the 25,000,000 left by the one before,
    // not leave it standing.
    model.handOver().choosePreset(QString::fromStdString(whole.id));
    EXPECT_EQ(model.handOver().bundleOptions().splitBytes, std::nullopt);

    // A built-in replaces the format only; the switches stay as they were.
    model.handOver().choosePreset(QString::fromStdString(split.id));
    model.handOver().choosePreset(QStringLiteral("ma"));
    options = model.handOver().bundleOptions();
    EXPECT_EQ(options.preset.id, "ma");
    EXPECT_EQ(options.namedPreset, std::nullopt);
    EXPECT_FALSE(options.includeXLSX);
    EXPECT_EQ(options.splitBytes, std::optional<std::int64_t>(25'000'000));

    // An unknown id is ignored: format and part size stay as the last valid choice left them.
    model.handOver().choosePreset(QStringLiteral("no-such-preset"));
    EXPECT_EQ(model.handOver().bundleOptions().preset.id, "ma");
    EXPECT_EQ(model.handOver().bundleOptions().splitBytes, std::optional<std::int64_t>(25'000'000));
}

// Part sizes are kept between 10 and 200 MB. 5,000,000 bytes come back as 10,000,000 and
// 300,000,000 as 200,000,000, while no size at all stays none.
TEST_F(HandOverPresets, SavingTrimsTheNameReplacesASameNamedPresetAndClampsThePartSize) {
    struct Case {
        std::optional<std::int64_t> splitBytes;
        std::optional<std::int64_t> chosenAgain;
    };
    // Empty in the first pass, where value_or compares the saved id with itself. From the second
    // pass on it holds the id the preset had before.
    std::optional<std::string> firstID;
    for (const Case& c : {Case{5'000'000, 10'000'000}, Case{300'000'000, 200'000'000},
                          Case{std::nullopt, std::nullopt}}) {
        BundleOptions options = model.handOver().bundleOptions();
        options.splitBytes = c.splitBytes;
        options.preset = ExportPreset::frFECLike();
        model.handOver().setBundleOptions(options);
        // An empty optional means the preset was saved; otherwise it holds the sentence for the
        // user.
        EXPECT_EQ(model.handOver().savePreset(QStringLiteral("  Cabinet Anfa \t")), std::nullopt);
        // Has to be an ASSERT: the next statement takes the front of the list, which is undefined
        // when the list is empty.
        ASSERT_EQ(presetNames(), std::vector<std::string>{"Cabinet Anfa"});
        const NamedPreset saved = model.handOver().namedPresets().front();
        // Saved again under the same name, the preset keeps its id.
        EXPECT_EQ(saved.id, firstID.value_or(saved.id));
        firstID = saved.id;
        EXPECT_EQ(model.handOver().bundleOptions().namedPreset,
                  std::make_optional(std::make_pair(saved.id, std::string("Cabinet Anfa"))));
        EXPECT_EQ(saved.options.format.id, "fr-fec-like");

        // Choosing a built-in in between makes the next choice read the saved preset again. A
        // built-in leaves the part size alone, so the value checked below comes from the preset
        // itself.
        model.handOver().choosePreset(QStringLiteral("generic"));
        model.handOver().choosePreset(QString::fromStdString(saved.id));
        EXPECT_EQ(model.handOver().bundleOptions().splitBytes, c.chosenAgain);
    }
}

// The name is trimmed before it is judged, so spaces count as no name. No preset is stored, and
// the named preset in use stays as it was.
TEST_F(HandOverPresets, ANameOfSpacesIsRefusedAndChangesNothing) {
    const BundleOptions before = model.handOver().bundleOptions();
    EXPECT_EQ(model.handOver().savePreset(QStringLiteral("   ")),
              QStringLiteral("Give the preset a name."));
    EXPECT_TRUE(model.handOver().namedPresets().empty());
    EXPECT_EQ(model.handOver().bundleOptions().namedPreset, before.namedPreset);
}

// Deleting a preset that isn't in use leaves the choice untouched. Deleting the one in use removes
// its name from the options but keeps its format and its 40 MB parts, so the user's bundle doesn't
// change under them.
TEST_F(HandOverPresets, DeletingThePresetInUseKeepsItsChoicesAndMovesTheDefault) {
    const NamedPreset inUse = stored("In use", 40);
    const NamedPreset other = stored("Other", std::nullopt);
    ExportPresets(sample.store()).makeDefault(inUse.id, model.entity()->id, StonebayOctober::now());
    // makeDefault wrote to the store directly, and the model works from its own copy of the
    // settings, so that copy is loaded again.
    model.setSettings(AppSettings::load(sample.store()));
    model.handOver().choosePreset(QString::fromStdString(inUse.id));

    EXPECT_EQ(model.handOver().deletePreset(QString::fromStdString(other.id)), std::nullopt);
    EXPECT_EQ(model.handOver().bundleOptions().namedPreset,
              std::make_optional(std::make_pair(inUse.id, inUse.name)));

    EXPECT_EQ(model.handOver().deletePreset(QString::fromStdString(inUse.id)), std::nullopt);
    EXPECT_EQ(model.handOver().bundleOptions().namedPreset, std::nullopt);
    EXPECT_EQ(model.handOver().bundleOptions().preset.id, "uk");
    EXPECT_EQ(model.handOver().bundleOptions().splitBytes, std::optional<std::int64_t>(40'000'000));
    // The default held the id of the deleted preset. It moves to "uk", a built-in, which is also
    // the format the deleted preset had.
    EXPECT_EQ(defaultPreset(), "uk");
    EXPECT_TRUE(model.handOver().namedPresets().empty());

    // A second delete of the same id is reported, not passed over in silence.
    EXPECT_EQ(model.handOver().deletePreset(QString::fromStdString(inUse.id)),
              QStringLiteral("That preset was deleted."));
}

TEST_F(HandOverPresets, AnArchivedBusinessRefusesButAReceivedCopyMayChangePresets) {
    const NamedPreset kept = stored("Kept", std::nullopt);
    // The flag is set by SQL, so the reload below is needed before the model knows the business is
    // archived.
    sample.sql("UPDATE entity SET archived = 1");
    model.reload();
    // Both calls run while the list is being built, before the first check. The list of names
    // after the loop therefore covers the refused save and the refused delete together.
    for (const std::optional<QString>& refusal :
         {model.handOver().savePreset(QStringLiteral("New")),
          model.handOver().deletePreset(QString::fromStdString(kept.id))}) {
        ASSERT_TRUE(refusal.has_value());
        // Just the end of the sentence is compared, which leaves what stands before it open.
        // fromUtf8 is there for the "›" in the text.
        EXPECT_TRUE(refusal->endsWith(QString::fromUtf8(
            " is archived, so it's read-only. Unarchive it in Settings › Business to change it.")))
            << refusal->toStdString();
    }
    EXPECT_EQ(presetNames(), std::vector<std::string>{"Kept"});

    // The business is still archived; the bundle copy info alone lifts the refusal. "New" is saved
    // before "Kept" is deleted, which leaves one name.
    model.setBundleCopy(
        BundleCopyInfo{"bundle.zip", "00", StonebayOctober::now(), "Stone Bay", "October 2026"});
    EXPECT_EQ(model.handOver().savePreset(QStringLiteral("New")), std::nullopt);
    EXPECT_EQ(model.handOver().deletePreset(QString::fromStdString(kept.id)), std::nullopt);
    EXPECT_EQ(presetNames(), std::vector<std::string>{"New"});
}

// This model works in a folder where no store was made. Listing gives an empty result, while
// saving, deleting and importing each answer with the same sentence.
TEST_F(HandOverPresets, WithoutAStoreNothingIsListedOrSaved) {
    AppModel bare(sample_model::servicesIn(sample.folder.path() / "none", sample.clock));
    EXPECT_TRUE(bare.handOver().namedPresets().empty());
    EXPECT_EQ(bare.handOver().savePreset(QStringLiteral("A")), QStringLiteral("No store is open."));
    EXPECT_EQ(bare.handOver().deletePreset(QStringLiteral("x")),
              QStringLiteral("No store is open."));
    EXPECT_EQ(bare.handOver().importAccountantKit(), QStringLiteral("No store is open."));
}

// Covers the picker behind the preset row: what it offers, what it shows as chosen, and the name
// it proposes when saving.
TEST_F(HandOverPresets, ThePickerOffersTheBuiltInsThenTheNamedPresetsAndFollowsTheChoice) {
    const NamedPreset named = stored("Anfa", std::nullopt);
    PresetChoice row;
    row.setModel(&model);
    // The options may arrive later, so this runs the event loop until they do, for at most 20
    // seconds. The ASSERT stops the test if they don't.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.options().isEmpty(); }, 20'000));
    QStringList values;
    for (const QVariant& option : row.options()) {
        values << option.toMap().value(QStringLiteral("value")).toString();
    }
    // The built-ins come first in a fixed order and the named preset follows. Each option carries
    // a value, the id passed to choose, and a label for display.
    EXPECT_EQ(values, (QStringList{QStringLiteral("generic"), QStringLiteral("fr-fec-like"),
                                   QStringLiteral("ma"), QStringLiteral("uk"),
                                   QString::fromStdString(named.id)}));

    row.choose(QString::fromStdString(named.id));
    EXPECT_EQ(row.current(), QString::fromStdString(named.id));
    // A named preset offers its own name as the starting point for saving. A built-in offers none,
    // as the empty string further down shows.
    EXPECT_EQ(row.startingName(), QStringLiteral("Anfa"));
    row.choose(QStringLiteral("ma"));
    EXPECT_EQ(row.current(), QStringLiteral("ma"));
    EXPECT_EQ(row.startingName(), QString());

    EXPECT_FALSE(row.nameGiven(QStringLiteral(" \t ")));
    EXPECT_EQ(row.save(QStringLiteral(" ")), QStringLiteral("Give the preset a name."));
    // Here success is an empty string, unlike savePreset on the model's side, which gives an empty
    // optional.
    EXPECT_EQ(row.save(QStringLiteral("Morocco yearly")), QString());
    // Four built-ins, "Anfa" and the new preset make six, and the new one is last. The list is up
    // to date as soon as save returns.
    EXPECT_EQ(row.options().size(), 6);
    EXPECT_EQ(row.options().last().toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("Morocco yearly"));
}

// Runs a command-line tool and gives what it printed; empty when it failed.
QString toolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also gives false when the program couldn't be started or took longer than 30
    // seconds, so a missing tool ends up here too.
    if (!process.waitForFinished(30'000) || process.exitCode() != 0) {
        // Returns a null string, which kit tells apart from output with isNull.
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Adds the file panels and the "show file" action as functions the tests control. A test sets
// savePlace or openedKit to answer a panel; leaving it unset is the same as cancelling.
class AccountantKits : public HandOverPresets {
protected:
    AccountantKits() {
        model.handOver().chooseKitSavePlace = [this](const QString& suggested) {
            // Records the proposed file name before answering, so a test can check it even when
            // the answer is a cancel.
            suggestions << suggested;
            return savePlace;
        };
        model.handOver().chooseKitFile = [this] { return openedKit; };
        model.showSavedFile = [this](const QString& path) { shown << path; };
    }

    // A kit zipped by the system's zip from the JSON texts given; an absent
    // text leaves that file out.
    std::filesystem::path kit(const std::string& name, const std::optional<nlohmann::json>& chart,
                              const std::optional<nlohmann::json>& preset) {
        const std::filesystem::path folder = sample.folder.path() / ("kit-" + name);
        std::filesystem::create_directories(folder);
        QStringList files;
        const auto write = [&](const std::string& file, const std::string& text) {
            // The temporary stream is closed at the end of this statement, so the text is on disk
            // before zip reads it.
            std::ofstream(folder / file) << text;
            files << QString::fromStdString((folder / file).string());
        };
        // Written for every kit, so zip has at least one file to pack even when both JSON texts
        // are absent.
        write("README.txt", "A kit.");
        if (chart) {
            write("categories.json", chart->dump());
        }
        if (preset) {
            write("preset.json", preset->dump());
        }
        // zip adds to an archive that already exists, so give each kit within one test its own
        // name.
        const std::filesystem::path zip = sample.folder.path() / (name + ".zip");
        // -j drops the folder part, which puts the files at the top level of the archive. An
        // EXPECT is used because ASSERT can't be placed in a function that returns a value.
        EXPECT_FALSE(
            toolOutput(QStringLiteral("zip"),
                       QStringList{QStringLiteral("-j"), QString::fromStdString(zip.string())} +
                           files)
                .isNull());
        return zip;
    }
    // Wraps the categories in the envelope of a categories.json. The version is a parameter so
    // that a test can pose as a newer kit.
    static nlohmann::json chart(const nlohmann::json& categories, int version = 1) {
        return {{"format", "rizozazez.accountant-kit.categories"},
                {"version", version},
                {"categories", categories}};
    }
    // Asks the store and not the model, so a code counts as set once it has been written.
    std::optional<std::string> code(const std::string& category) {
        return sample.store().writer().read([&](Connection& c) {
            return c.fetchValue<std::string>("SELECT accountant_code FROM category WHERE name = ?",
                                             {category});
        });
    }

    QStringList suggestions;
    QStringList shown;
    std::optional<std::filesystem::path> savePlace;
    std::optional<std::filesystem::path> openedKit;
};

// The name is chosen in steps: an accountant's own profile name first, then the business's
// accountant contact, then the business itself. The first case has both a profile name and a
// contact, which shows the order.
TEST_F(AccountantKits, TheKitIsNamedForTheAccountantOrTheBusinessAndCarriesThePresetInUse) {
    savePlace = sample.folder.path() / "kit.zip";
    const NamedPreset named = stored("Anfa monthly", 25);

    struct Case {
        Profile profile;
        std::optional<ContactRecord> accountant;
        // Dereferenced in the loop without a check, so a new case must give an id.
        std::optional<std::string> preset;
        std::string madeFor;
        std::string presetName;
    };
    ASSERT_TRUE(model.accountant().has_value());
    ContactRecord contact = *model.accountant();
    contact.name = "Salma Bennani";
    for (const Case& c : {
             Case{Profile::accountant("Nadia Filali"), contact, named.id, "Nadia Filali",
                  "Anfa monthly"},
             Case{Profile::owner(), contact, "uk", "Salma Bennani", "UK"},
             Case{Profile::owner(), std::nullopt, "generic", "Stone Bay", "Generic"},
         }) {
        // Both lists grow with each save; without clearing them, the second case would still see
        // the first one's entries.
        suggestions.clear();
        shown.clear();
        model.setProfile(c.profile);
        model.setAccountant(c.accountant);
        model.handOver().choosePreset(QString::fromStdString(*c.preset));
        model.handOver().saveAccountantKit();
        // The expected name goes through AccountantKit::fileName, so this checks whom the kit is
        // named for and not how the name is spelled out.
        EXPECT_EQ(suggestions,
                  QStringList{QString::fromStdString(AccountantKit::fileName(c.madeFor))});
        EXPECT_EQ(shown, QStringList{QString::fromStdString(savePlace->string())});

        const QString zip = QString::fromStdString(savePlace->string());
        // -Z1 prints one entry name per line. SkipEmptyParts drops the piece after the last line
        // break, and the sort below makes the order in the archive irrelevant.
        QStringList entries = toolOutput(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        entries.sort();
        EXPECT_EQ(entries,
                  (QStringList{QStringLiteral("README.txt"), QStringLiteral("categories.json"),
                               QStringLiteral("preset.json")}));
        // If unzip fails, its output is empty and parse throws, which GoogleTest reports as a
        // failure of this test.
        const nlohmann::json preset = nlohmann::json::parse(
            toolOutput(QStringLiteral("unzip"),
                       {QStringLiteral("-p"), zip, QStringLiteral("preset.json")})
                .toStdString());
        EXPECT_EQ(preset.at("name"), c.presetName);
    }
    EXPECT_EQ(model.errorMessage(), QString());

    // A cancelled panel writes and shows nothing.
    std::filesystem::remove(*savePlace);
    // Drops the path shown for the last case, so the empty list below speaks for the cancelled
    // save.
    shown.clear();
    savePlace.reset();
    model.handOver().saveAccountantKit();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AccountantKits, AKitThatCannotBeWrittenSaysSo) {
    // The parent folder doesn't exist, so writing there fails. The reason lands in the model's
    // error message, and the file must not be shown as saved.
    savePlace = sample.folder.path() / "no such folder" / "kit.zip";
    model.handOver().saveAccountantKit();
    EXPECT_TRUE(
        model.errorMessage().startsWith(QStringLiteral("The accountant kit couldn't be written")))
        << model.errorMessage().toStdString();
    EXPECT_TRUE(shown.isEmpty());
}

// A full import followed by a repeat. The answer is a text on success as well, unlike saving or
// deleting a preset, where text means refusal.
TEST_F(AccountantKits, ImportingSetsCodesMakesThePresetTheDefaultAndNamesWhatFoundNoCategory) {
    AccountantKit::PresetFile preset;
    preset.name = "Fiduciaire Anfa";
    preset.options.format = ExportPreset::morocco();
    preset.options.includeXLSX = false;
    preset.options.splitMB = 30;
    // Four rows, two matches: "Travel" as written and "meals" despite its lower case. "Trains" and
    // "Gifts" exist in the kit but not here, and the first is reported with its parent as "Travel
    // / Trains".
    openedKit = kit("full",
                    chart({{{"name", "Travel"}, {"kind", "expense"}, {"accountant_code", "6251"}},
                           {{"name", "meals"}, {"kind", "expense"}, {"accountant_code", "6257"}},
                           {{"name", "Trains"},
                            {"parent", "Travel"},
                            {"kind", "expense"},
                            {"accountant_code", "6252"}},
                           {{"name", "Gifts"}, {"kind", "expense"}, {"accountant_code", "6238"}}}),
                    nlohmann::json(preset));
    EXPECT_EQ(
        model.handOver().importAccountantKit(),
        QStringLiteral("Codes set on 2 categories. \"Fiduciaire Anfa\" is now the preset Hand "
                       "to accountant starts with. No category here for: Travel / Trains, "
                       "Gifts. Add them and import again, or set their codes by hand."));
    EXPECT_EQ(code("Travel"), std::optional<std::string>("6251"));
    EXPECT_EQ(code("Meals"), std::optional<std::string>("6257"));
    ASSERT_TRUE(model.handOver().bundleOptions().namedPreset.has_value());
    EXPECT_EQ(model.handOver().bundleOptions().namedPreset->second, "Fiduciaire Anfa");
    // The settings hold the id of the imported preset, the same one now in use, so the next
    // hand-over starts from it.
    EXPECT_EQ(defaultPreset(), model.handOver().bundleOptions().namedPreset->first);
    EXPECT_EQ(model.handOver().bundleOptions().preset.id, "ma");
    EXPECT_EQ(model.handOver().bundleOptions().splitBytes, std::optional<std::int64_t>(30'000'000));

    // The same codes again, without a preset: nothing set, the default stays.
    const std::string before = defaultPreset();
    // Travel already has code 6251, so the count of 0 shows that changes are counted and not
    // matching rows.
    openedKit = kit("codes",
                    chart({{{"name", "Travel"}, {"kind", "expense"}, {"accountant_code", "6251"}}}),
                    std::nullopt);
    EXPECT_EQ(model.handOver().importAccountantKit(), QStringLiteral("Codes set on 0 categories."));
    EXPECT_EQ(defaultPreset(), before);
}

// Each way an import can end without a result has its own answer. The archived case comes last
// because it would make later imports refuse for that reason.
TEST_F(AccountantKits, ImportRefusalsAreTheirOwnSentences) {
    EXPECT_EQ(model.handOver().importAccountantKit(), std::nullopt)
        << "a cancelled panel says nothing";

    // Holds just the README, so the archive opens but contains neither of the two files an import
    // looks for.
    openedKit = kit("readme", std::nullopt, std::nullopt);
    EXPECT_EQ(
        model.handOver().importAccountantKit(),
        QStringLiteral("This isn't an accountant kit: it has no categories.json or preset.json."));
    // The list of categories is empty, which leaves the version as the one thing to object to.
    openedKit = kit("newer", chart(nlohmann::json::array(), 2), std::nullopt);
    EXPECT_EQ(
        model.handOver().importAccountantKit(),
        QStringLiteral("This kit was made with a newer Rizozazez Zudur. Update to import it."));
    openedKit = sample.folder.path() / "notes.zip";
    std::ofstream(*openedKit) << "not a zip at all";
    const std::optional<QString> unreadable = model.handOver().importAccountantKit();
    ASSERT_TRUE(unreadable.has_value());
    // The wording for a file that is no zip isn't pinned down; it must be there and not be empty.
    EXPECT_FALSE(unreadable->isEmpty());

    // This kit is well formed and matches a category, so the archived business is what stands in
    // its way.
    openedKit = kit("codes",
                    chart({{{"name", "Travel"}, {"kind", "expense"}, {"accountant_code", "6251"}}}),
                    std::nullopt);
    sample.sql("UPDATE entity SET archived = 1");
    model.reload();
    const std::optional<QString> archived = model.handOver().importAccountantKit();
    ASSERT_TRUE(archived.has_value());
    EXPECT_TRUE(archived->endsWith(QString::fromUtf8(
        " is archived, so it's read-only. Unarchive it in Settings › Business to change it.")));
    // The refusal comes before anything is written: Travel still has no code.
    EXPECT_EQ(code("Travel"), std::nullopt);
}

} // namespace presets_and_kit_test
} // namespace rz
