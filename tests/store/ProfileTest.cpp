/*
 * Exercises how a store decides whether the current computer acts as owner or accountant, who may
 * change that, and how the onboarding mark is kept. Tests make a store under ownerKey, then reopen
 * the same folder under a chosen computer key, so one process plays several computers. Many of
 * them edit manifest.json directly while a store is open, and expect its answers to follow the
 * file. The computer recorded as the maker outranks the manifest entry, and a manifest that cannot
 * be parsed still has to give an answer.
 */
#include "TestingKeyring.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace profile_test {

using store_test::now;

const std::string ownerKey = ThisComputer::keyFor("owner-machine");
const std::string accountantKey = ThisComputer::keyFor("accountant-machine");

// Builds new in-memory preferences on each call, so nothing kept in preferences passes from one
// opening to the next.
ThisComputer computer(const std::string& key) {
    return {key, std::make_shared<MemoryPreferences>()};
}

// Holds a folder with a store already made in it by ownerKey, plus the recovery key that belongs
// to that store. The random key that words starts with is replaced in the constructor body.
struct MadeStore {
    testing::TemporaryFolder folder;
    RecoveryKey words = RecoveryKey::generate();
    MadeStore() {
        // The store is a temporary here and this handle is released at the end of the statement,
        // so tests begin by opening an existing folder rather than sharing the handle that made
        // it.
        words = *Store::open(folder.path(), testing::testingKeyring(), computer(ownerKey), now())
                     ->createdRecoveryKey();
    }
    // With ownerKey this is the making computer coming back; with another key it is the same
    // folder seen from a different computer.
    std::shared_ptr<Store> openOn(const std::string& key) {
        return Store::open(folder.path(), testing::testingKeyring(), computer(key), now());
    }
    // Writes the raw entry past setProfile and its checks, which lets a test plant text or a role
    // that the store itself would refuse.
    void setEntry(const std::string& key, const std::string& value) {
        StoreManifest::update(folder.path() / "manifest.json", [&](StoreManifest& manifest) {
            // The map is optional and must exist before it is dereferenced below.
            if (!manifest.profiles) {
                manifest.profiles.emplace();
            }
            (*manifest.profiles)[key] = value;
        });
    }
};

TEST(ThisComputerTest, key_is_24_hex_digits_and_falls_back_when_there_is_no_machine_id) {
    const std::string key = ThisComputer::keyFor("id");
    EXPECT_EQ(key.size(), 24u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(key, ThisComputer::keyFor("other"));
    testing::TemporaryFolder folder;
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read. The trailing newline must not become part of the identifier.
    std::ofstream(folder.path() / "machine-id") << "0123abcd\n";
    EXPECT_EQ(ThisComputer::identifier(folder.path() / "machine-id"), "0123abcd");
    // A missing file falls back to the computer's name, and to the word "computer" when that name
    // is empty too, so the identifier is not empty.
    const std::string fallback = ThisComputer::identifier(folder.path() / "none");
    EXPECT_FALSE(fallback.empty());
    EXPECT_EQ(fallback, ThisComputer::name().empty() ? "computer" : ThisComputer::name());
}

TEST(ProfileTest, entries_read_as_owner_or_accountant_with_the_name_verbatim) {
    MadeStore made;
    const auto store = made.openOn(accountantKey);
    struct Case {
        std::string entry;
        Profile profile;
    };
    // The name is what follows the first colon, kept as it is: "accountant:Sara: Cabinet" gives
    // "Sara: Cabinet". The role is matched by case, so "Accountant:Sara" is not recognised and its
    // name is dropped.
    const Case cases[] = {
        {"owner", Profile::owner()},
        {"accountant:", Profile::accountant("")},
        {"accountant:Sara: Cabinet", Profile::accountant("Sara: Cabinet")},
        // An entry this program did not write gives no owner rights.
        {"Accountant:Sara", Profile::accountant("")},
        {"admin", Profile::accountant("")},
    };
    // The store was opened once, before the loop, so each pass also shows that profile() notices a
    // manifest changed after opening.
    for (const Case& c : cases) {
        made.setEntry(accountantKey, c.entry);
        EXPECT_EQ(store->profile(), c.profile) << c.entry;
    }
    // With unparseable JSON, reading falls back to a nameless accountant, while setting a profile
    // throws instead of carrying on from a manifest it could not read.
    std::ofstream(made.folder.path() / "manifest.json", std::ios::trunc) << "{";
    EXPECT_EQ(store->profile(), Profile::accountant(""));
    EXPECT_THROW(store->setProfile(Profile::owner()), DataCorrupted);
}

TEST(ProfileTest, the_computer_a_store_was_made_on_stays_the_owner) {
    MadeStore made;
    const auto store = made.openOn(ownerKey);
    EXPECT_EQ(store->madeOn(), ownerKey);
    EXPECT_TRUE(store->madeOnThisComputer());
    // The planted entry contradicts the recorded maker, and the maker wins.
    made.setEntry(ownerKey, "accountant:Sara");
    EXPECT_EQ(store->profile(), Profile::owner());
    const auto before = StoreManifest::read(made.folder.path() / "manifest.json");
    // EXPECT_THROW would check the type alone; catching the failure by hand gives access to its
    // case.
    try {
        store->setProfile(Profile::accountant("Sara"));
        FAIL();
    } catch (const ProfileFailure& failure) {
        EXPECT_EQ(failure.errorCase(), ProfileFailure::Case::madeOnThisComputer);
    }
    // The refusal must come before any write, so the whole manifest is compared with the earlier
    // reading.
    EXPECT_EQ(StoreManifest::read(made.folder.path() / "manifest.json"), before);
    // Setting the owner on the making computer agrees with what is recorded, so it passes.
    EXPECT_NO_THROW(store->setProfile(Profile::owner()));
}

TEST(ProfileTest, setting_this_computers_profile_keeps_the_others) {
    MadeStore made;
    made.setEntry("other", "accountant:Ali");
    const auto store = made.openOn(accountantKey);
    // A name of blanks goes through setProfile and is stored with both spaces; it is changeProfile
    // that turns blank names away.
    store->setProfile(Profile::accountant("  "));
    const auto profiles = *StoreManifest::read(made.folder.path() / "manifest.json").profiles;
    EXPECT_EQ(profiles.at("other"), "accountant:Ali");
    EXPECT_EQ(profiles.at(accountantKey), "accountant:  ");
}

TEST(ProfileTest, changing_the_profile_checks_copy_encryption_words_then_name_in_that_order) {
    MadeStore made;
    const auto store = made.openOn(accountantKey);
    // Folds each outcome into one string. The prefixes keep the two enums apart, since both may
    // have a case with the same number. An exception of another type escapes and fails the test.
    auto failure = [&](const Profile& profile, const RecoveryKey& words) -> std::string {
        try {
            store->changeProfile(profile, words);
        } catch (const ProfileFailure& f) {
            return "profile:" + std::to_string(static_cast<int>(f.errorCase()));
        } catch (const StoreKeyError& e) {
            return "key:" + std::to_string(static_cast<int>(e.errorCase()));
        }
        return "none";
    };
    const std::string wrongKey =
        "key:" + std::to_string(static_cast<int>(StoreKeyError::Case::wrongRecoveryKey));
    const std::string nameMissing =
        "profile:" + std::to_string(static_cast<int>(ProfileFailure::Case::nameMissing));
    // Both the words and the name are bad here, so getting wrongKey shows that the words are
    // checked first. The next call corrects the words alone, and the blank name becomes the
    // reason.
    EXPECT_EQ(failure(Profile::accountant(" \t"), RecoveryKey::generate()), wrongKey);
    EXPECT_EQ(failure(Profile::accountant(" \t"), made.words), nameMissing);
    EXPECT_EQ(failure(Profile::owner(), RecoveryKey::generate()), wrongKey);
    EXPECT_EQ(failure(Profile::accountant("Sara"), made.words), "none");
    EXPECT_EQ(store->profile(), Profile::accountant("Sara"));

    // Marks the folder as a copy. The words passed next are right, yet the change is refused
    // because of this mark.
    StoreManifest::update(made.folder.path() / "manifest.json", [](StoreManifest& manifest) {
        manifest.bundle = BundleCopyInfo{"b.zip", "00", now(), "Atelier", "2025"};
    });
    EXPECT_EQ(failure(Profile::owner(), made.words),
              "profile:" + std::to_string(static_cast<int>(ProfileFailure::Case::bundleCopy)));
}

TEST(ProfileTest, opening_records_the_made_on_computer_unless_listed_as_accountant_or_a_copy) {
    for (const char* entry : {"owner", "accountant:Sara"}) {
        MadeStore made;
        // Removes the record of the maker, so the next opening has to decide whether to write it
        // again.
        made.openOn(ownerKey)->writer().write([](Connection& c) {
            c.execute("DELETE FROM setting WHERE key = 'store.made_on_mac'");
        });
        made.setEntry(accountantKey, entry);
        const auto store = made.openOn(accountantKey);
        // An "owner" entry lets the opening computer be recorded as the maker, even though another
        // one made the folder. An accountant entry leaves the record empty.
        const bool owner = std::string(entry) == "owner";
        EXPECT_EQ(store->madeOn(), owner ? std::optional(accountantKey) : std::nullopt) << entry;
    }
    MadeStore copy;
    copy.openOn(ownerKey)->writer().write(
        [](Connection& c) { c.execute("DELETE FROM setting WHERE key = 'store.made_on_mac'"); });
    // The copy mark blocks the recording even for ownerKey, which did make this store.
    StoreManifest::update(copy.folder.path() / "manifest.json", [](StoreManifest& manifest) {
        manifest.bundle = BundleCopyInfo{"b.zip", "00", now(), "Atelier", "2025"};
    });
    EXPECT_EQ(copy.openOn(ownerKey)->madeOn(), std::nullopt);
}

TEST(OnboardingTest, the_mark_is_written_to_the_manifest_and_a_damaged_one_reads_as_done) {
    MadeStore made;
    const auto store = made.openOn(ownerKey);
    EXPECT_FALSE(store->isOnboarded());
    store->markOnboarded({"mail"}, now());
    EXPECT_TRUE(store->isOnboarded());
    const auto onboarding = *StoreManifest::read(made.folder.path() / "manifest.json").onboarding;
    EXPECT_EQ(onboarding.skippedSteps, std::vector<std::string>{"mail"});
    // A manifest that no longer parses counts as onboarded, so damage does not make a store look
    // new.
    std::ofstream(made.folder.path() / "manifest.json", std::ios::trunc) << "oops";
    EXPECT_TRUE(store->isOnboarded());
}

} // namespace profile_test
} // namespace rz
