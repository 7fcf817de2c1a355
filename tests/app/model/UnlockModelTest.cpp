#include "StoreCare/StoreCareFacet.h"
#include "app/model/AppModelFixture.h"
#include "core/Localized.h"
#include "store/StoreManifest.h"
#include "store/crypto/StoreKeyError.h"

#include <QScopeGuard>
#include <QTest>
#include <fstream>
#include <sstream>

namespace rz {
namespace unlock_model_test {

using namespace app_testing;
namespace fs = std::filesystem;

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string storeIDOf(const fs::path& folder) {
    return StoreManifest::read(folder / "manifest.json").encryption->storeID;
}

// A store made with the fixture's keyring on `madeOn`, and its words.
std::pair<fs::path, std::vector<std::string>>
madeStore(ModelFixture& fixture, const std::string& name, const ThisComputer& madeOn) {
    const auto folder = fixture.home.path() / name;
    auto made = Business::create(
        folder, {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        fixture.keyring, madeOn, fixedNow());
    return {folder, made.second->words()};
}

// The model's services on another computer's keyring, which holds no key.
struct FreshKeyring {
    StoreKeyring keyring{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};

    AppServices services(ModelFixture& fixture) {
        AppServices made = fixture.services();
        made.keyring = keyring;
        return made;
    }
};

// Runs one unlock to its end: none, or the sentence the view shows.
std::optional<QString> unlockWith(AppModel& model, const fs::path& folder, const std::string& typed,
                                  const Profile& profile) {
    bool answered = false;
    std::optional<QString> failure;
    model.unlock(QString::fromStdString(folder.string()), QString::fromStdString(typed), profile,
                 [&](std::optional<Worded> result) {
                     answered = true;
                     if (result) {
                         failure = QString::fromStdString(result->text());
                     }
                 });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 60'000));
    return failure;
}

TEST(UnlockModel, WrongWordsAreToldAndLeaveTheStoreLocked) {
    ModelFixture fixture;
    const auto [folder, words] = madeStore(fixture, "Books", store_test::computer());
    const auto [otherFolder, otherWords] = madeStore(fixture, "Other", store_test::computer());
    FreshKeyring here;
    AppModel model(here.services(fixture));
    model.open(folder);
    const Launch locked = Launch::locked(QString::fromStdString(folder.string()));
    ASSERT_EQ(model.launch(), locked);

    auto misspelt = words;
    misspelt[6] = "qwxz";
    // Two neighbours swapped so that the checksum no longer holds: a swap
    // keeps it right one time in 256, and the key is random.
    auto swapped = words;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        swapped = words;
        std::swap(swapped[i], swapped[i + 1]);
        if (swapped == words)
            continue;
        try {
            (void)RecoveryKey::fromTyped(joined(swapped));
        } catch (const RecoveryKey::Failure& failure) {
            if (failure.errorCase() == RecoveryKey::Failure::Case::checksum)
                break;
        }
    }
    auto longer = words;
    longer.push_back(words[0]);
    struct Case {
        const char* name;
        std::string typed;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"25 words", joined(longer), "A recovery key has 24 words; this has 25."},
        {"a word not in the list", joined(misspelt),
         "“qwxz” isn't one of the recovery key words. Check the spelling."},
        {"two words out of order", joined(swapped),
         "These words aren't a recovery key: one is probably wrong or out of order."},
        {"another store's key", joined(otherWords), "that recovery key doesn't open this store."},
    };
    const std::string manifestBefore = bytesOf(folder / "manifest.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = unlockWith(model, folder, c.typed, Profile::owner());
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->indexOf(QString::fromStdString(c.shown)), -1) << failure->toStdString();
        EXPECT_EQ(model.launch(), locked);
        EXPECT_EQ(model.store(), nullptr);
    }
    EXPECT_FALSE(here.keyring.kek->load(storeIDOf(folder)).has_value());
    EXPECT_EQ(bytesOf(folder / "manifest.json"), manifestBefore) << "nothing changed on disk";

    // The failure stays on screen until the next attempt: a change of
    // language meanwhile words it anew.
    std::optional<Worded> kept;
    bool answered = false;
    model.unlock(QString::fromStdString(folder.string()), QString::fromStdString(joined(swapped)),
                 Profile::owner(), [&](std::optional<Worded> result) {
                     answered = true;
                     kept = std::move(result);
                 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 60'000));
    ASSERT_TRUE(kept.has_value());
    const std::string english = kept->text();
    Interface::setLocale([] { return std::string("fr"); });
    const auto back = qScopeGuard([] { Interface::setLocale(nullptr); });
    EXPECT_NE(kept->text(), english);
    EXPECT_NE(kept->text().find(L("These words aren't a recovery key: one is probably wrong or out "
                                  "of order.")),
              std::string::npos)
        << kept->text();
}

TEST(UnlockModel, TheWordsOpenTheStoreAndThisComputerKeepsItsKey) {
    ModelFixture fixture;
    const auto [folder, words] = madeStore(fixture, "Books", store_test::computer());
    FreshKeyring here;
    {
        AppModel model(here.services(fixture));
        model.open(folder);
        ASSERT_EQ(model.launch().kind, Launch::Kind::locked);

        // On the computer that made it, the store is the owner's: right
        // words are not enough to open it as the accountant.
        const auto refused =
            unlockWith(model, folder, joined(words), Profile::accountant("Claire Fontaine"));
        ASSERT_TRUE(refused.has_value());
        EXPECT_NE(refused->indexOf(QStringLiteral("This store was made on this computer, so it "
                                                  "opens here as the owner's.")),
                  -1)
            << refused->toStdString();
        EXPECT_EQ(model.launch().kind, Launch::Kind::locked);

        // The first four letters of each word, in capitals, on several lines.
        std::string typed;
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::string piece = words[i].substr(0, 4);
            for (auto& c : piece) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            typed += piece + (i % 6 == 5 ? "\n" : "  ");
        }
        EXPECT_EQ(unlockWith(model, folder, typed, Profile::owner()), std::nullopt);
        EXPECT_EQ(model.launch(), Launch::ready());
        ASSERT_NE(model.store(), nullptr);
        EXPECT_EQ(model.storeFolder().toStdString(), folder.string());
        EXPECT_FALSE(model.profile().isAccountant());
        EXPECT_TRUE(model.entity().has_value());
        EXPECT_TRUE(here.keyring.kek->load(storeIDOf(folder)).has_value());
        model.closeStore();
    }
    // The next time, this computer opens it without the words.
    AppModel again(here.services(fixture));
    again.open(folder);
    EXPECT_EQ(again.launch(), Launch::ready());
    EXPECT_NE(again.store(), nullptr);
}

// The owner's computer and the accountant's, or office and laptop: each
// asks for the words once, then opens the store whichever opened it last.
// The second's unlock used to lock the first out, and so on at every switch.
TEST(UnlockModel, TwoComputersOpenOneStoreInTurnAskingForTheWordsOnceEach) {
    ModelFixture fixture;
    const auto [folder, words] = madeStore(fixture, "Books", store_test::computer());
    FreshKeyring second;
    const auto opensWithoutWords = [&, &store = folder](AppServices services) {
        AppModel model(std::move(services));
        model.open(store);
        return model.launch() == Launch::ready();
    };
    {
        AppModel model(second.services(fixture));
        model.open(folder);
        ASSERT_EQ(model.launch().kind, Launch::Kind::locked);
        ASSERT_EQ(unlockWith(model, folder, joined(words), Profile::owner()), std::nullopt);
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(opensWithoutWords(fixture.services()));
        EXPECT_TRUE(opensWithoutWords(second.services(fixture)));
    }

    // Rotating the key on the first leaves the second to the words once, and
    // the security pane says so.
    {
        AppModel model(fixture.services());
        model.open(folder);
        ASSERT_EQ(model.launch(), Launch::ready());
        std::optional<std::optional<QString>> answer;
        model.storeCare().rotateStoreKey(
            QString::fromStdString(joined(words)),
            [&](std::optional<QString> result) { answer = std::move(result); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60'000));
        ASSERT_EQ(*answer, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return model.storeCare().keyRotation() && model.storeCare().keyRotation()->finished;
            },
            60'000));
        EXPECT_TRUE(model.storeCare().keyRotation()->othersNeedWords);
    }
    EXPECT_TRUE(opensWithoutWords(fixture.services()));
    EXPECT_FALSE(opensWithoutWords(second.services(fixture)));
}

TEST(UnlockModel, AnotherComputerOpensTheStoreAsTheAccountant) {
    ModelFixture fixture;
    const ThisComputer owners{"bbbbbbbbbbbbbbbbbbbbbbbb", std::make_shared<MemoryPreferences>()};
    const auto [folder, words] = madeStore(fixture, "Books", owners);
    FreshKeyring here;
    AppModel model(here.services(fixture));
    model.open(folder);
    ASSERT_EQ(model.launch().kind, Launch::Kind::locked);

    EXPECT_EQ(unlockWith(model, folder, joined(words), Profile::accountant("Claire Fontaine")),
              std::nullopt);
    EXPECT_EQ(model.launch(), Launch::ready());
    EXPECT_EQ(model.profile(), Profile::accountant("Claire Fontaine"));
    ASSERT_NE(model.store(), nullptr);
    EXPECT_EQ(model.store()->profile(), Profile::accountant("Claire Fontaine"));
}

// The words are read away from the window, which keeps answering: the
// person may set up a new business or open the sample meanwhile, and the
// store that opens then must not take their place. Its key is kept all the
// same, so the folder opens without the words next time.
TEST(UnlockModel, AStoreUnlockedAfterThePersonMovedOnIsNotAttached) {
    ModelFixture fixture;
    const auto [folder, words] = madeStore(fixture, "Books", store_test::computer());
    const auto [otherFolder, otherWords] = madeStore(fixture, "Other", store_test::computer());
    FreshKeyring here;
    bool answered = false;
    {
        AppModel model(here.services(fixture));
        model.open(folder);
        ASSERT_EQ(model.launch().kind, Launch::Kind::locked);
        const QString lockedFolder = model.launch().folder;

        model.unlock(lockedFolder, QString::fromStdString(joined(words)), Profile::owner(),
                     [&](std::optional<Worded>) { answered = true; });
        model.setLaunch(Launch::setup());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 60'000));
        EXPECT_EQ(model.launch(), Launch::setup());
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_TRUE(here.keyring.kek->load(storeIDOf(folder)).has_value());
    }

    // Another store opened meanwhile stays the open one: here the first,
    // whose key this computer now has.
    AppModel again(here.services(fixture));
    again.open(otherFolder);
    ASSERT_EQ(again.launch().kind, Launch::Kind::locked);
    answered = false;
    again.unlock(again.launch().folder, QString::fromStdString(joined(otherWords)),
                 Profile::owner(), [&](std::optional<Worded>) { answered = true; });
    again.open(folder);
    ASSERT_EQ(again.launch(), Launch::ready());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 60'000));
    EXPECT_EQ(again.storeFolder().toStdString(), folder.string());
    EXPECT_EQ(again.launch(), Launch::ready());
}

// A keyring that holds nothing and refuses to keep anything.
class RefusingKeyring final : public KEKStore {
public:
    std::optional<SymmetricKey> load(std::string_view) override { return std::nullopt; }
    void save(const SymmetricKey&, std::string_view) override {
        throw StoreKeyError::keychain(-25308);
    }
    void remove(std::string_view) noexcept override {}
};

TEST(UnlockModel, AKeyringThatRefusesTheKeyStillLetsTheWordsOpenTheStoreAndSaysSo) {
    ModelFixture fixture;
    const auto [folder, words] = madeStore(fixture, "Books", store_test::computer());
    AppServices services = fixture.services();
    services.keyring = {std::make_shared<RefusingKeyring>(), testing::fastScrypt};
    AppModel model(services);
    model.open(folder);
    ASSERT_EQ(model.launch().kind, Launch::Kind::locked);

    EXPECT_EQ(unlockWith(model, folder, joined(words), Profile::owner()), std::nullopt);
    EXPECT_EQ(model.launch(), Launch::ready());
    EXPECT_NE(model.store(), nullptr);
    EXPECT_TRUE(model.errorMessage().startsWith(QStringLiteral("QX-STORE-0301")))
        << model.errorMessage().toStdString();
}

} // namespace unlock_model_test
} // namespace rz
