/*
 * Drives the settings side of the application model over the sample business, from network
 * switches and hand-over defaults to business details, categories, the search index and relative
 * ages. Settings go from an AppSettings value through the model to the process-wide NetworkGate
 * and to the hand-over's bundle options, and the tests read the far ends. The test that uses
 * setSettings for a preset applies the export defaults itself, while those that use saveSettings
 * expect them to follow. Operations of the settings pane answer with a sentence when they refuse
 * and with nothing when they succeed.
 */
#include "HandOver/HandOverFacet.h"
#include "Settings/SettingsFacet.h"
#include "app/model/SampleModel.h"
#include "core/NetworkGate.h"
#include "export/NamedPresets.h"
#include "ledger/Categories.h"
#include "model/Moments.h"
#include "records/Connection.h"
#include "store/Business.h"

#include <gtest/gtest.h>

namespace rz {
namespace settings_operations_test {

using sample_model::SampleModel;
using namespace std::chrono_literals;

// The gate is the process's own: each test leaves it as it found it.
class GatePolicyGuard {
public:
    // The policy is copied before the test changes it, so the guard has to be declared ahead of
    // the model. Locals are destroyed in reverse order, which means the old policy comes back only
    // once the model is gone and can no longer change the gate.
    GatePolicyGuard() : saved_(NetworkGate::shared().policy()) {}
    ~GatePolicyGuard() { NetworkGate::shared().setPolicy(saved_); }

private:
    NetworkPolicy saved_;
};

// A row that is never stored: the tests hand it straight to the model's mailbox list, where its id
// and its enabled flag decide whether the gate counts it as paused.
SourceRecord mailbox(const std::string& id, bool enabled) {
    SourceRecord source = SourceRecord::create(id, "entity", SourceRecord::Kind::imap, "Box " + id,
                                               std::nullopt, std::nullopt, StonebayOctober::now());
    source.enabled = enabled;
    return source;
}

TEST(SettingsOperations, TheNetworkPolicyFollowsTheSettingsAndThePausedMailboxes) {
    GatePolicyGuard guard;
    SampleModel sample;
    // Sets a known starting point for the purposes that the settings below do not cover, two
    // switched off and one limited to a single host. Each later change of the settings must carry
    // them along untouched.
    NetworkGate::shared().update([](NetworkPolicy& policy) {
        policy.set(NetworkPurpose::updates, false);
        policy.set(NetworkPurpose::feedback, false);
        policy.allowing[NetworkPurpose::mailServer] = {"imap.example.org"};
    });
    struct Case {
        bool rates;
        bool lookup;
        std::string authority;
        bool timestampsOn;
    };
    // Rates and lookup are switched off in different rows, so a mix-up between the two would show.
    // The gate is not reset between rows: a switch that one row turns off has to be turned on
    // again by a later one, as with rates in the second and third.
    const Case cases[] = {
        {true, true, "DigiCert", true},
        {false, true, "Certum", true},
        {true, false, "", false},
        // A name from nowhere is no authority: nothing is contacted.
        {true, true, "digicert", false},
    };
    for (const Case& c : cases) {
        AppSettings settings = sample.model.settings();
        settings.fetchRates = c.rates;
        settings.lookupMailServers = c.lookup;
        settings.timestampAuthority = c.authority;
        sample.model.setSettings(settings);
        const NetworkPolicy policy = NetworkGate::shared().policy();
        SCOPED_TRACE(c.authority);
        EXPECT_EQ(policy.isOn(NetworkPurpose::exchangeRates), c.rates);
        EXPECT_EQ(policy.isOn(NetworkPurpose::mailLookup), c.lookup);
        EXPECT_EQ(policy.isOn(NetworkPurpose::timestamp), c.timestampsOn);
        // What the settings do not speak for stays as it was.
        EXPECT_FALSE(policy.isOn(NetworkPurpose::updates));
        EXPECT_FALSE(policy.isOn(NetworkPurpose::feedback));
        EXPECT_TRUE(policy.isOn(NetworkPurpose::mailServer));
        // Compares the whole set, so a host that was added to the list would fail here as surely
        // as one that was lost.
        EXPECT_EQ(policy.allowing.at(NetworkPurpose::mailServer),
                  std::set<std::string>{"imap.example.org"});
    }

    sample.model.setAllMailboxes({mailbox("a1", true), mailbox("b2", false), mailbox("c3", false)});
    EXPECT_EQ(NetworkGate::shared().policy().pausedSources, (std::set<std::string>{"b2", "c3"}));
    // The paused set is rebuilt from the list given and not added to: "b2" leaves it because it is
    // enabled now, "c3" because it is no longer listed.
    sample.model.setAllMailboxes({mailbox("a1", true), mailbox("b2", true)});
    EXPECT_TRUE(NetworkGate::shared().policy().pausedSources.empty());
}

TEST(SettingsOperations, SavingSettingsStoresThemFeedsTheGateAndRederivesTheHandOverDefaults) {
    GatePolicyGuard guard;
    SampleModel sample;
    AppSettings settings = sample.model.settings();
    settings.fetchRates = false;
    settings.exportPreset = "uk";
    settings.includeXLSX = false;
    sample.model.saveSettings(settings);

    // Loaded afresh from the store, which proves the write; the next checks follow the same value
    // into the model and the gate.
    EXPECT_FALSE(AppSettings::load(sample.store()).fetchRates);
    EXPECT_FALSE(sample.model.settings().fetchRates);
    EXPECT_FALSE(NetworkGate::shared().policy().isOn(NetworkPurpose::exchangeRates));
    // Nothing called applyExportDefaults here: saving alone has to renew the hand-over's options.
    EXPECT_EQ(sample.model.handOver().bundleOptions().preset.id, "uk");
    EXPECT_FALSE(sample.model.handOver().bundleOptions().includeXLSX);
}

TEST(SettingsOperations, HandOverDefaultsComeFromABuiltInANamedPresetOrTheGenericOne) {
    SampleModel sample;
    const std::string entity = sample.model.entity()->id;
    // These options contradict the settings used in the loop on both the spreadsheet and the
    // originals, so the result tells which side won. The 12 comes back as a split of 12,000,000
    // bytes.
    PresetOptions options{ExportPreset::uk(), true, false, false, 12};
    const NamedPreset saved =
        ExportPresets(sample.store()).save("For Ines", options, entity, StonebayOctober::now());

    struct Case {
        std::string preset;
        std::string format;
        bool xlsx;
        bool originals;
        std::optional<std::int64_t> split;
        bool named;
    };
    // A built-in id and an unknown one take the spreadsheet and originals choices from the
    // settings, false and true. The named preset brings its own, true and false, along with its
    // format "uk". An unknown id falls back to the generic format and is no error.
    const Case cases[] = {
        {"ma", "ma", false, true, std::nullopt, false},
        {saved.id, "uk", true, false, 12'000'000, true},
        {"no-such-preset", "generic", false, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Start from options that none of the cases give.
        BundleOptions before(ExportPreset::frFECLike());
        before.splitBytes = 1;
        // A leftover named preset, so that the two rows without one prove that it is cleared and
        // not just never set.
        before.namedPreset = std::pair<std::string, std::string>("old", "Old");
        sample.model.handOver().setBundleOptions(before);
        AppSettings settings = sample.model.settings();
        settings.exportPreset = c.preset;
        settings.includeXLSX = false;
        settings.includeOriginals = true;
        sample.model.setSettings(settings);
        // Called by hand because the settings were only set on the model, not saved; the options
        // read next are the outcome of this call.
        sample.model.handOver().applyExportDefaults();
        const BundleOptions& got = sample.model.handOver().bundleOptions();
        EXPECT_EQ(got.preset.id, c.format);
        EXPECT_EQ(got.includeXLSX, c.xlsx);
        EXPECT_EQ(got.includeOriginals, c.originals);
        if (c.named) {
            // The split is compared for the named preset alone, the only row that defines one.
            EXPECT_EQ(got.splitBytes, c.split);
            ASSERT_TRUE(got.namedPreset);
            EXPECT_EQ(got.namedPreset->second, "For Ines");
        } else {
            EXPECT_FALSE(got.namedPreset);
        }
    }
}

TEST(SettingsOperations, SwitchingBusinessNeverAppliesTheOtherBusinessesNamedPreset) {
    SampleModel sample;
    const std::string first = sample.model.entity()->id;
    // Added straight to the store, so the model stays on the first business until it is told to
    // switch.
    const EntityRecord second = Business::add(
        sample.store(),
        {"Second Shop", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        StonebayOctober::now());
    const NamedPreset firstPreset =
        ExportPresets(sample.store())
            .save("Shared name", {ExportPreset::uk(), false, false, false, 20}, first,
                  StonebayOctober::now());
    // The store-wide setting names the first business's preset.
    AppSettings settings = sample.model.settings();
    settings.exportPreset = firstPreset.id;
    sample.model.saveSettings(settings);
    // Shows that the preset does apply while its own business is active; without this the final
    // checks could pass for the wrong reason.
    ASSERT_TRUE(sample.model.handOver().bundleOptions().namedPreset);

    sample.model.switchBusiness(QString::fromStdString(second.id));

    EXPECT_EQ(sample.model.entity()->id, second.id);
    EXPECT_FALSE(sample.model.handOver().bundleOptions().namedPreset);
    // The setting still holds the first business's preset id, but for the second business it
    // counts like an unknown id, and the format falls back to the generic one.
    EXPECT_EQ(sample.model.handOver().bundleOptions().preset.id, "generic");
}

TEST(SettingsOperations, BusinessAndCategoryOperationsAnswerWithTheirSentence) {
    SampleModel sample;
    // The same details are changed step by step and handed in again, so each call below starts
    // from the values the one before left in them.
    auto details = sample.model.settingsPane().businessDetails();
    ASSERT_TRUE(details);

    // Nothing changed: no confirmation, but the accountant is saved.
    sample.model.setToast({});
    // Both texts for the accountant are given although the business is unchanged. The toast was
    // emptied first, so a confirmation from an earlier step cannot be mistaken for one from this
    // call.
    EXPECT_EQ(sample.model.settingsPane().saveBusiness(*details, QStringLiteral("Ines Accountant"),
                                                       QStringLiteral("ines@example.org")),
              std::nullopt);
    EXPECT_TRUE(sample.model.toast().isEmpty());
    ASSERT_TRUE(sample.model.accountant());
    EXPECT_EQ(sample.model.accountant()->name, "Ines Accountant");

    details->name = "Stonebay Renamed";
    EXPECT_EQ(sample.model.settingsPane().saveBusiness(*details, QStringLiteral("Ines Accountant"),
                                                       QStringLiteral("ines@example.org")),
              std::nullopt);
    // Only the opening of the sentence is compared, which leaves the rest of its wording free.
    EXPECT_TRUE(sample.model.toast().startsWith(QStringLiteral("Saved: ")));
    EXPECT_EQ(sample.model.entity()->name, "Stonebay Renamed");

    // A name of spaces alone is refused. The details keep this name, which matters for the
    // archived business at the end.
    details->name = "  ";
    EXPECT_NE(sample.model.settingsPane().saveBusiness(*details, {}, {}), std::nullopt);

    // Categories: the service's own sentences, and a reload after success.
    const std::size_t before = sample.model.categories().size();
    EXPECT_EQ(sample.model.settingsPane().categoryChange([](Categories& categories) {
        categories.add("Crates", CategoryRecord::Kind::expense, {});
    }),
              std::nullopt);
    // The list has grown without a reload by the test, so the change itself made the model read
    // the categories again.
    EXPECT_EQ(sample.model.categories().size(), before + 1);
    EXPECT_EQ(sample.model.settingsPane().categoryChange([](Categories& categories) {
        // The leading space and the small letter make no difference to the comparison with
        // "Crates", and the sentence quotes the name as typed but without the space.
        categories.add(" crates", CategoryRecord::Kind::expense, {});
    }),
              QStringLiteral("You already have a category called “crates”."));
    EXPECT_EQ(sample.model.settingsPane().categoryChange(
                  [](Categories& categories) { categories.rename("no-such-id", "X", {}); }),
              QStringLiteral("That category isn't there any more."));

    // An archived business refuses both with the model's read-only sentence.
    sample.sql("UPDATE entity SET archived = 1");
    // The statement went to the database behind the model's back, so the model learns of the
    // archived state only by reading again.
    sample.model.reload();
    const auto reason = sample.model.readOnlyReason();
    // Has to hold before the comparisons below: an empty reason would equal the empty answer that
    // stands for success.
    ASSERT_TRUE(reason);
    // The name is still blank here, yet the answer is the read-only sentence, so that check comes
    // before the one on the name.
    EXPECT_EQ(sample.model.settingsPane().saveBusiness(*details, {}, {}), reason);
    EXPECT_EQ(sample.model.settingsPane().categoryChange([](Categories& categories) {
        categories.add("Boats", CategoryRecord::Kind::expense, {});
    }),
              reason);
}

TEST(SettingsOperations, CountsRebuildsAndRefusalsWithoutAStore) {
    SampleModel sample;
    // Takes the category with the most documents, so that one can be rejected and some still
    // remain to be counted.
    const std::string category = sample.store().writer().read([](Connection& db) {
        return db
            .fetchValue<std::string>("SELECT category_id FROM document WHERE category_id IS "
                                     "NOT NULL GROUP BY category_id ORDER BY count(*) DESC LIMIT 1")
            .value();
    });
    // The condition is pasted into the statement and the category is bound every time, so each
    // condition has to contain exactly one placeholder.
    const auto count = [&](const char* where) {
        return sample.store().writer().read([&](Connection& db) {
            return db
                .fetchValue<std::int64_t>(
                    std::string("SELECT count(*) FROM document WHERE ") + where, {category})
                .value();
        });
    };
    const std::int64_t all = count("category_id = ?");
    ASSERT_GT(all, 1);
    sample.sql("UPDATE document SET status = 'rejected' WHERE id = (SELECT id FROM document "
               "WHERE category_id = ? LIMIT 1)",
               {category});
    // The document rejected just above no longer counts, hence one fewer than the total taken
    // before it.
    EXPECT_EQ(sample.model.settingsPane().documentCountInCategory(QString::fromStdString(category)),
              all - 1);
    EXPECT_EQ(
        sample.model.settingsPane().documentCountInCategory(QStringLiteral("no-such-category")), 0);

    // The second half of the condition is always true and only uses up the bound category. The
    // rejected document is still included, since the index leaves out only deleted ones.
    const std::int64_t documents = count("deleted_at IS NULL AND ? IS NOT NULL");
    EXPECT_EQ(sample.model.settingsPane().rebuildSearchIndex(),
              QString::fromStdString("Search index rebuilt: " + std::to_string(documents) +
                                     " documents."));

    // Shares the folder and the clock but never opens a store. Each operation then has to answer
    // by itself: the three that change something with a sentence, the two that read with nothing
    // or zero.
    AppModel empty(sample_model::servicesIn(sample.folder.path(), sample.clock));
    const QString noStore = QStringLiteral("No store is open.");
    EXPECT_EQ(empty.settingsPane().rebuildSearchIndex(), noStore);
    EXPECT_EQ(empty.settingsPane().saveBusiness({}, {}, {}), noStore);
    EXPECT_EQ(empty.settingsPane().categoryChange([](Categories&) {}), noStore);
    EXPECT_EQ(empty.settingsPane().businessDetails(), std::nullopt);
    EXPECT_EQ(empty.settingsPane().documentCountInCategory(QString::fromStdString(category)), 0);
}

TEST(SettingsOperations, ShowingASectionSwitchesItAndAsksForTheMainWindow) {
    SampleModel sample;
    int opened = 0;
    // The model has no window of its own to raise; it calls this function, and the count shows
    // that it does so once.
    sample.model.openMainWindow = [&opened] { ++opened; };
    sample.model.settingsPane().showInMainWindow(Section::ledger);
    EXPECT_EQ(sample.model.section(), Section::ledger);
    EXPECT_EQ(opened, 1);
}

TEST(SettingsOperations, RelativeAgesCutTowardZeroAtEachUnit) {
    // No SampleModel exists here to choose the language, so the test sets it and puts it back at
    // the end.
    Interface::setLocale([] { return std::string("en"); });
    const Instant now = StonebayOctober::now();
    const struct {
        std::chrono::seconds ago;
        const char* text;
    } cases[] = {
        {-1s, "just now"},           {59s, "just now"},       {60s, "1 min ago"},
        {59min + 59s, "59 min ago"}, {60min, "1 h ago"},      {1439min, "23 h ago"},
        {1440min, "1 day ago"},      {2880min, "2 days ago"},
    };
    // Units are cut, never rounded: 1439 minutes are 23 hours and 59 minutes and read as 23 h,
    // while 1440 make the first full day. The age of minus one second lies in the future and still
    // reads "just now".
    for (const auto& c : cases) {
        EXPECT_EQ(Moments::relative(now - c.ago, now).toStdString(), c.text) << c.ago.count();
    }
    Interface::setLocale(nullptr);
}

} // namespace settings_operations_test
} // namespace rz
