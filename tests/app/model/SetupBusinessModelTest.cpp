/*
 * Checks how a business typed into the setup assistant becomes a store on disk that the model has
 * open. The typed name becomes a folder name, a free folder is chosen under the parent, and
 * createBusinessStore answers with either an optional recovery key or a worded reason. Models are
 * made to forget their store before it is opened again or another model follows in the same
 * parent. The last tests start this program a second time as a child that kills itself, then look
 * at the files it left through a fresh model.
 */
#include "AppModelFixture.h"
#include "Setup/SetupFacet.h"
#include "store/FileKEKStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <csignal>
#include <fstream>

namespace rz {
namespace setup_business_model_test {

using namespace app_testing;
namespace fs = std::filesystem;

// A valid business that each test adjusts in the fields it cares about. The parent need not exist:
// some tests name one that has yet to be made.
SetupFacet::SetupBusiness acme(const fs::path& parent) {
    SetupFacet::SetupBusiness business;
    business.name = "Acme";
    business.country = "MA";
    business.currency = "MAD";
    business.parent = parent;
    return business;
}

TEST(StoreFolderName, KeepsTheNameInsideTheParentAndVisible) {
    struct Case {
        const char* typed;
        const char* folder;
    };
    // Slashes and backslashes become hyphens, control characters are dropped, and dots and blanks
    // at the front are removed. So "../../etc" first turns into "..-..-etc" and then loses its two
    // leading dots. If nothing is left, a fixed name takes over. Dots further inside stay, since
    // without a separator they cannot lead out of the parent.
    const std::vector<Case> cases{
        {"Acme", "Acme"},
        {"  Acme / Sons\t", "Acme - Sons"},
        {"a/../b", "a-..-b"},
        {"..", "Rizozazez Zudur store"},
        {".", "Rizozazez Zudur store"},
        {"../../etc", "-..-etc"},
        {".hidden", "hidden"},
        {"... Acme", "Acme"},
        {". .", "Rizozazez Zudur store"},
        {". ..", "Rizozazez Zudur store"},
        {".\xc2\xa0.", "Rizozazez Zudur store"},
        {". . .hidden", "hidden"},
        {"\x01.\t. Acme", "Acme"},
        {"back\\slash", "back-slash"},
        {"line\nbreak\ttab\x7f", "linebreaktab"},
        {"C1 \xc2\x85next", "C1 next"},
        {"Café Noël", "Café Noël"},
        {"   \t ", "Rizozazez Zudur store"},
        {"/", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(SetupFacet::storeFolderName(c.typed), c.folder);
    }
    // A NUL inside the name is dropped like any control character.
    EXPECT_EQ(SetupFacet::storeFolderName(std::string("Ac\0me", 5)), "Acme");
}

TEST(StoreFolderName, CountsPastFoldersThatHoldAStore) {
    testing::TemporaryFolder parent;
    EXPECT_EQ(SetupFacet::newStoreFolder(parent.path(), "Acme"), parent.path() / "Acme");
    // A folder without a manifest is no store: it is used as it is.
    fs::create_directories(parent.path() / "Acme");
    EXPECT_EQ(SetupFacet::newStoreFolder(parent.path(), "Acme"), parent.path() / "Acme");
    // The presence of the manifest is what marks a folder as taken; its content is an empty object
    // here and is enough.
    std::ofstream(parent.path() / "Acme" / "manifest.json") << "{}";
    fs::create_directories(parent.path() / "Acme 2");
    std::ofstream(parent.path() / "Acme 2" / "manifest.json") << "{}";
    // The spaces around the name are trimmed before the search, then "Acme" and "Acme 2" are both
    // passed over because each holds a manifest.
    EXPECT_EQ(SetupFacet::newStoreFolder(parent.path(), " Acme "), parent.path() / "Acme 3");
}

TEST(SetupBusinessStore, MakesOpensAndAttachesTheStoreWithTheTypedBusiness) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setLaunch(Launch::setup());
    auto business = acme(fixture.home.path() / "Stores");
    business.name = "  Acme / Sons ";
    business.legalName = "Acme and Sons SARL";
    business.country = "FR";
    business.currency = "EUR";
    business.vatNumber = "FR12345678901";
    business.fiscalYearStartMonth = 4;
    // Attached after the launch state was set, so that change is not counted and any signal seen
    // comes from the creation.
    QSignalSpy launches(&model, &AppModel::launchChanged);

    const auto outcome = model.setup().createBusinessStore(business);
    // The outcome holds one of two types. The reason is read only when the assertion fails, which
    // is when the other type is the one present.
    ASSERT_TRUE(std::holds_alternative<std::optional<RecoveryKey>>(outcome))
        << std::get<Worded>(outcome).text();
    const auto& key = std::get<std::optional<RecoveryKey>>(outcome);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->words().size(), 24u);

    // The slash is replaced in the folder's name only; the business itself keeps "Acme / Sons",
    // merely trimmed.
    const auto folder = fixture.home.path() / "Stores" / "Acme - Sons";
    EXPECT_EQ(model.storeFolder(), QString::fromStdString(folder.string()));
    EXPECT_EQ(model.launch(), Launch::setup()) << "the assistant stays on screen";
    EXPECT_EQ(launches.count(), 0) << "not even a moment of the main content";
    // The folder is remembered in the preferences during setup already, not at some later launch.
    EXPECT_EQ(fixture.preferences->value("Rizozazez.lastStoreFolder"), folder.string());
    ASSERT_TRUE(model.entity().has_value());
    EXPECT_EQ(model.entity()->name, "Acme / Sons");
    EXPECT_EQ(model.entity()->legalName, "Acme and Sons SARL");
    EXPECT_EQ(model.entity()->country, "FR");
    EXPECT_EQ(model.entity()->baseCurrency, Currency::eur());
    EXPECT_EQ(model.entity()->vatNumber, "FR12345678901");
    EXPECT_EQ(model.entity()->fiscalYearStartMonth, 4);

    // The store opens again with this computer's key, and with the words.
    model.forgetStore();
    // The keyring is the fixture's own, the one the model was given, so the key kept at creation
    // has to be found there again.
    EXPECT_NO_THROW(Store::open(folder, fixture.keyring, store_test::computer(), fixedNow()));
}

TEST(SetupBusinessStore, AnUnknownCurrencyBecomesTheDirhamAndNamesTakeTheNextFreeFolder) {
    ModelFixture fixture;
    const auto parent = fixture.home.path() / "Stores";
    std::vector<fs::path> folders;
    // An unknown code and an empty one both give MAD, while GBP is kept, which shows that the
    // fallback does not swallow a valid choice.
    for (const char* currency : {"XYZ", "GBP", ""}) {
        AppModel model(fixture.services());
        auto business = acme(parent);
        business.currency = currency;
        const auto outcome = model.setup().createBusinessStore(business);
        ASSERT_TRUE(std::holds_alternative<std::optional<RecoveryKey>>(outcome))
            << std::get<Worded>(outcome).text();
        ASSERT_TRUE(model.entity().has_value());
        EXPECT_EQ(model.entity()->baseCurrency.code(),
                  std::string_view(currency) == "GBP" ? "GBP" : "MAD")
            << currency;
        folders.push_back(model.storeFolder().toStdString());
        // Lets go of the store but leaves its folder on disk, which is why the next pass of the
        // loop has to move on to the next number.
        model.forgetStore();
    }
    EXPECT_EQ(folders, (std::vector<fs::path>{parent / "Acme", parent / "Acme 2", parent / "Acme 3"}));
}

TEST(SetupBusinessStore, NamesThatWouldLeaveTheParentStayInsideIt) {
    ModelFixture fixture;
    // One level deeper than the other tests use, so that a name leading upwards would land in
    // "Stores", where the checks at the end can see it.
    const auto parent = fixture.home.path() / "Stores" / "Inner";
    for (const char* name : {"..", ".", "../Escaped", ". ."}) {
        SCOPED_TRACE(name);
        AppModel model(fixture.services());
        auto business = acme(parent);
        business.name = name;
        const auto outcome = model.setup().createBusinessStore(business);
        ASSERT_TRUE(std::holds_alternative<std::optional<RecoveryKey>>(outcome))
            << std::get<Worded>(outcome).text();
        const fs::path folder = model.storeFolder().toStdString();
        EXPECT_EQ(folder.parent_path(), parent);
        // A leading dot would hide the folder on Unix systems, so the name must not start with one
        // even though it stays inside the parent.
        EXPECT_NE(folder.filename().string().front(), '.');
        model.forgetStore();
    }
    // The name ".." would have put the store into "Stores" itself, and "../Escaped" into a folder
    // beside "Inner".
    EXPECT_FALSE(fs::exists(fixture.home.path() / "Stores" / "manifest.json"));
    EXPECT_FALSE(fs::exists(fixture.home.path() / "Stores" / "Escaped"));
}

TEST(SetupBusinessStore, AFailureSaysWhyAndLeavesTheModelAsItWas) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setLaunch(Launch::setup());
    // The parent is a file: no folder can be made inside it.
    std::ofstream(fixture.home.path() / "NotAFolder") << "x";
    const auto blank = [&] {
        auto business = acme(fixture.home.path() / "Stores");
        business.name = " \t ";
        return business;
    }();
    // The two cases fail for different reasons: the first in the file system, the second because
    // of the name, with a parent that would have been fine.
    const std::vector<std::pair<const char*, SetupFacet::SetupBusiness>> cases{
        {"a parent that is a file", acme(fixture.home.path() / "NotAFolder")},
        {"a blank name", blank},
    };
    // One model serves both cases, so a failure that left something behind would also spoil the
    // case after it.
    for (const auto& [what, business] : cases) {
        SCOPED_TRACE(what);
        const auto outcome = model.setup().createBusinessStore(business);
        ASSERT_TRUE(std::holds_alternative<Worded>(outcome));
        EXPECT_FALSE(std::get<Worded>(outcome).text().empty());
        EXPECT_EQ(model.store(), nullptr);
        EXPECT_EQ(model.launch(), Launch::setup());
    }
    // Only this refusal has its wording compared in full; for the parent that is a file, any text
    // that is not empty will do.
    EXPECT_EQ(std::get<Worded>(model.setup().createBusinessStore(blank)).text(),
              "Give your business a name; it goes on the cover sheet your accountant receives.");
}

// ---- A setup killed during or right after the store's creation ----

constexpr const char* killChildVariable = "RZ_SETUP_KILL_CHILD";
// Says when the child dies. The variable above carries the folder to work in and also serves as
// the sign that the process is a child at all.
constexpr const char* killMomentVariable = "RZ_SETUP_KILL_MOMENT";

// A file keyring that kills its process when asked to keep a key: the
// moment the store's creation hands its key to the keyring.
class KillingKEKStore final : public KEKStore {
public:
    explicit KillingKEKStore(fs::path folder) : files_(std::move(folder)) {}
    std::optional<SymmetricKey> load(std::string_view storeID) override {
        return files_.load(storeID);
    }
    void save(const SymmetricKey& key, std::string_view storeID) override {
        // The key reaches its file before the process dies, so the next run finds a key whose
        // store was never finished. SIGKILL cannot be caught: no destructor runs and nothing is
        // tidied up.
        files_.save(key, storeID);
        ::raise(SIGKILL);
    }
    void remove(std::string_view storeID) noexcept override { files_.remove(storeID); }

private:
    testing::FileKEKStore files_;
};

// A model whose preferences and keys live in files under `root`, as they
// would on a computer between two runs of the program.
struct Computer {
    ModelFixture fixture;
    AppServices services;

    // Two objects made over the same root share the key folder and the preferences file, and
    // through them the second sees what the first one left. The keyring has to be replaced before
    // the services are taken from the fixture. Both branches are converted to the base pointer
    // because the conditional operator needs one common type.
    Computer(const fs::path& root, bool killsOnKeySave) {
        fixture.keyring = StoreKeyring{
            killsOnKeySave
                ? std::shared_ptr<KEKStore>(std::make_shared<KillingKEKStore>(root / "keys"))
                : std::shared_ptr<KEKStore>(std::make_shared<testing::FileKEKStore>(root / "keys")),
            testing::fastScrypt};
        services = fixture.services();
        // Replaces the preferences that came with the fixture's services, so that the last store
        // folder survives the death of the process.
        services.preferences = std::make_shared<JsonFilePreferences>(root / "preferences.json");
    }
};

// The child process of the test below: creates the store through the model
// and is killed while the store is made ("during") or just after the step
// ended ("after"). Runs only when that test starts it.
TEST(SetupKillChild, CreatesUntilKilled) {
    // In an ordinary run of all tests the variable is not set and the test skips itself, so the
    // signal never hits the main program.
    const QByteArray place = qgetenv(killChildVariable);
    if (place.isEmpty())
        GTEST_SKIP() << "runs only as the child of the kill test";
    const fs::path root(place.toStdString());
    const bool during = qgetenv(killMomentVariable) == "during";
    Computer computer(root, during);
    AppModel model(computer.services);
    model.setLaunch(Launch::setup());
    const auto outcome = model.setup().createBusinessStore(acme(root / "Stores"));
    // Reached only for "after", since for "during" the process dies inside the call above. If the
    // assertion fails, the child ends normally and the parent notices that it was not killed.
    ASSERT_TRUE(std::holds_alternative<std::optional<RecoveryKey>>(outcome));
    ::raise(SIGKILL);
}

TEST(SetupBusinessStore, AProgramKilledWhileCreatingStartsOverOrOpensTheStoreCleanly) {
    for (const char* moment : {"during", "after"}) {
        SCOPED_TRACE(moment);
        testing::TemporaryFolder root;
        QProcess child;
        // Starts from the environment of this process, so the child runs under the same conditions
        // apart from the two added variables.
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(killChildVariable),
                           QString::fromStdString(root.path().string()));
        environment.insert(QString::fromLatin1(killMomentVariable), QString::fromLatin1(moment));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs this very executable with a filter for a single test. The filter has to match the
        // name of the child test exactly; with no match the child would end normally.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SetupKillChild.CreatesUntilKilled")});
        ASSERT_TRUE(child.waitForFinished(120000));
        // Qt reports a process ended by a signal as a crash. A child that skipped, failed or found
        // no test exits normally and is caught here, before the checks below could pass without
        // any kill.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child was not killed";

        // Stands for the next start of the program: the same files as the child, but a keyring
        // that does not kill.
        Computer computer(root.path(), false);
        AppModel model(computer.services);
        model.openOnLaunch();
        EXPECT_TRUE(model.errorMessage().isEmpty()) << model.errorMessage().toStdString();
        EXPECT_FALSE(model.blocked().has_value());
        // Killed during creation, a half-made store must lead back to the assistant without an
        // error or a blocked state. Killed afterwards, the store is complete and is found through
        // the preferences the child wrote.
        if (std::string_view(moment) == "during") {
            EXPECT_EQ(model.launch(), Launch::setup()) << "the assistant starts over";
            EXPECT_EQ(model.store(), nullptr);
        } else {
            EXPECT_EQ(model.launch(), Launch::ready()) << "the made store opens directly";
            ASSERT_TRUE(model.entity().has_value());
            EXPECT_EQ(model.entity()->name, "Acme");
        }

        // Setting up again in the same parent works, beside what was left.
        const auto again = model.setup().createBusinessStore(acme(root.path() / "Stores"));
        ASSERT_TRUE(std::holds_alternative<std::optional<RecoveryKey>>(again))
            << std::get<Worded>(again).text();
        ASSERT_TRUE(model.entity().has_value());
        EXPECT_EQ(model.entity()->name, "Acme");
        const fs::path folder = model.storeFolder().toStdString();
        model.forgetStore();
        // Opened with the keyring of the same computer, which by now also holds whatever key the
        // killed child had stored.
        EXPECT_NO_THROW(Store::open(folder, computer.fixture.keyring, store_test::computer(),
                                    fixedNow()));
    }
}

} // namespace setup_business_model_test
} // namespace rz
