#include "Settings/NetworkPane.h"

#include "Settings/SettingsFacet.h"
#include "app/model/LoopbackFeed.h"
#include "app/model/ModelOverStore.h"
#include "core/NetworkGate.h"
#include "model/RatesFacet.h"
#include "rates/RateFetcher.h"
#include "updates/UpdateCheck.h"
#include "updates/Updates.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace rz {
namespace network_pane_test {

using ledger_books::Books;
using loopback_feed::euroFeed;
using loopback_feed::LoopbackFeed;
using loopback_feed::settle;
using model_over_store::ModelOverStore;
using Reason = NetworkRefused::Reason;

// The model feeds the process's gate: each test leaves it as it found it.
struct SharedPolicyKept {
    ~SharedPolicyKept() { NetworkGate::shared().setPolicy(before); }
    NetworkPolicy before = NetworkGate::shared().policy();
};

std::optional<Reason> sharedRefusal(NetworkPurpose purpose, const std::string& url,
                                    bool userInitiated = false) {
    return NetworkGate::shared().policy().refusal(
        NetworkDestination::fromUrl(purpose, url, std::nullopt, userInitiated));
}

// The network pane over a business of its own in a store in memory.
struct NetworkPaneOverBooks {
    explicit NetworkPaneOverBooks(Currency base = Currency::eur()) : books(base, 1, store) {
        pane.setModel(&over.model);
        settle();
    }
    void settle() { QCoreApplication::processEvents(); }
    // The state shown beside the destination whose purpose begins so.
    QString stateOf(const QString& purpose) const {
        for (const QVariant& row : pane.hosts()) {
            const auto map = row.toMap();
            if (map[QStringLiteral("purpose")].toString().startsWith(purpose))
                return map[QStringLiteral("state")].toString();
        }
        return QStringLiteral("(no such row)");
    }
    std::optional<std::string> stored(const std::string& key) {
        return over.value<std::string>("SELECT value_json FROM setting WHERE key = ?", {key});
    }

    SharedPolicyKept kept;
    std::shared_ptr<Store> store = Store::inMemory();
    Books books;
    ModelOverStore over{store, books.entity};
    NetworkSettings pane;
};

TEST(NetworkPane, TheRatesSwitchNamesTheHostOfTheBusinessBank) {
    NetworkPaneOverBooks dirham(Currency::mad());
    EXPECT_EQ(dirham.pane.ratesTitle(), QStringLiteral("Contact www.bkam.ma"));
    NetworkPaneOverBooks euro(Currency::eur());
    EXPECT_EQ(euro.pane.ratesTitle(), QStringLiteral("Contact www.ecb.europa.eu"));

    // Without a store: the dirham bank, and the switches change nothing.
    SharedPolicyKept kept;
    AppModel bare{model_over_store::testServices()};
    NetworkSettings pane;
    pane.setModel(&bare);
    EXPECT_EQ(pane.ratesTitle(), QStringLiteral("Contact www.bkam.ma"));
    const NetworkPolicy before = NetworkGate::shared().policy();
    pane.setLookupMailServers(false);
    pane.setTimestampAuthority(QString());
    EXPECT_TRUE(pane.lookupMailServers());
    EXPECT_EQ(pane.timestampAuthority(), QStringLiteral("DigiCert"));
    EXPECT_EQ(NetworkGate::shared().policy(), before);
}

TEST(NetworkPane, TheTableKeepsTheModelsRowsAndMarksAMissingServer) {
    const std::vector<SettingsFacet::NetworkHost> hosts{
        {QStringLiteral("Your mailbox Work"), QStringLiteral("imap.example.org:993"),
         QStringLiteral("on"), QStringLiteral("5 min ago")},
        {QStringLiteral("Feedback"), QString(), QStringLiteral("only when you send"),
         QStringLiteral("never")},
    };
    const QVariantList rows = network_pane::hostRows(hosts);
    ASSERT_EQ(rows.size(), 2);
    const auto work = rows[0].toMap();
    EXPECT_EQ(work[QStringLiteral("purpose")].toString(), QStringLiteral("Your mailbox Work"));
    EXPECT_EQ(work[QStringLiteral("host")].toString(), QStringLiteral("imap.example.org:993"));
    EXPECT_EQ(work[QStringLiteral("state")].toString(), QStringLiteral("on"));
    EXPECT_EQ(work[QStringLiteral("last")].toString(), QStringLiteral("5 min ago"));
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("host")].toString(), QStringLiteral("—"));
}

TEST(NetworkPane, TheTimestampChoiceIsStoredAndSwitchesTheGate) {
    NetworkPaneOverBooks network;
    const std::string stamp = "https://timestamp.digicert.com";
    const struct {
        const char* name;
        const char* stored;
        std::optional<Reason> refusal;
        const char* state;
    } choices[] = {
        {"", "\"\"", Reason::off, "off: signatures are made without a timestamp"},
        {"Certum", "\"Certum\"", std::nullopt, "on · Certum"},
        {"Nowhere TSA", "\"Nowhere TSA\"", Reason::off,
         "off: signatures are made without a timestamp"},
        {"DigiCert", "\"DigiCert\"", std::nullopt, "on · DigiCert"},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        network.pane.setTimestampAuthority(QString::fromUtf8(choice.name));
        EXPECT_EQ(network.pane.timestampAuthority(), QString::fromUtf8(choice.name));
        EXPECT_EQ(network.stored("signing.tsa"), std::optional<std::string>(choice.stored));
        EXPECT_EQ(sharedRefusal(NetworkPurpose::timestamp, stamp), choice.refusal);
        EXPECT_EQ(network.stateOf(QStringLiteral("Timestamps")), QString::fromUtf8(choice.state));
    }
    // The picker offers the five services, then none.
    const QVariantList options = network.pane.timestampOptions();
    ASSERT_EQ(options.size(), 6);
    EXPECT_EQ(options.front().toMap()[QStringLiteral("value")].toString(),
              QStringLiteral("DigiCert"));
    EXPECT_EQ(options.back().toMap()[QStringLiteral("value")].toString(), QString());
    EXPECT_EQ(options.back().toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("None (PAdES-B-B)"));
}

TEST(NetworkPane, MailLookupOffIsRefusedByTheGate) {
    NetworkPaneOverBooks network;
    const std::string ispdb = "https://autoconfig.thunderbird.net/v1.1/example.org";
    network.pane.setLookupMailServers(false);
    EXPECT_FALSE(network.pane.lookupMailServers());
    EXPECT_EQ(network.stored("network.mail_lookup"), std::optional<std::string>("false"));
    EXPECT_EQ(sharedRefusal(NetworkPurpose::mailLookup, ispdb), Reason::off);
    EXPECT_EQ(network.stateOf(QStringLiteral("Mail provider detection")),
              QStringLiteral("off: type the server yourself"));
    network.pane.setLookupMailServers(true);
    EXPECT_EQ(sharedRefusal(NetworkPurpose::mailLookup, ispdb), std::nullopt);
    EXPECT_EQ(network.stateOf(QStringLiteral("Mail provider detection")), QStringLiteral("on"));
}

// The process's own gate, pointed at a bank on loopback: switched on, the
// download reaches it; switched off, the gate refuses the next request and
// the bank hears nothing.
TEST(NetworkPane, RatesSwitchedOffAreRefusedAndContactNobody) {
    NetworkPaneOverBooks network;
    AppModel& model = network.over.model;
    LoopbackFeed bank;
    bank.answers["/recent.xml"] = {200, euroFeed("2026-11-02", "1.0800")};
    NetworkGate::shared().update([](NetworkPolicy& policy) {
        policy.allowing[NetworkPurpose::exchangeRates].insert("127.0.0.1");
    });
    model.rates().rateGate = nullptr;
    model.rates().rateAddresses.ecbRecent = bank.loopbackUrl("/recent.xml");
    model.rates().rateAddresses.ecbHistory = bank.loopbackUrl("/history.xml");
    model.rates().rateAddresses.bam = bank.loopbackUrl("/bam");

    network.pane.setFetchRates(true);
    ASSERT_TRUE(settle([&] { return !model.rates().ratesMessage().isEmpty(); }));
    EXPECT_EQ(model.rates().ratesMessage(), QStringLiteral("Fetched 2 rates."));
    EXPECT_EQ(bank.asked, std::vector<std::string>{"/recent.xml"});

    network.pane.setFetchRates(false);
    EXPECT_EQ(network.stored("rates.fetch"), std::optional<std::string>("false"));
    EXPECT_EQ(network.stateOf(QStringLiteral("Exchange rates")),
              QStringLiteral("off: rates are typed"));
    // Switching off fetches nothing and deletes nothing.
    EXPECT_EQ(network.over.value<std::int64_t>("SELECT count(*) FROM rate"),
              std::optional<std::int64_t>(2));
    EXPECT_ANY_THROW(RateFetcher::refresh(network.over.store(), Currency::eur(),
                                          ledger_books::day("2026-11-02"), ledger_books::now(),
                                          NetworkGate::shared(), model.rates().rateAddresses));
    QCoreApplication::processEvents();
    ASSERT_FALSE(NetworkGate::shared().attempts().empty());
    EXPECT_EQ(NetworkGate::shared().attempts().back().refused, std::optional(Reason::off));
    EXPECT_EQ(bank.asked, std::vector<std::string>{"/recent.xml"});
}

TEST(UpdateCheckSwitch, OnlyTheInstalledProgramWithAFeedHasAnUpdater) {
    const UpdateSettings withFeed{"https://updates.test/appcast.xml", "", "1.0"};
    const UpdateSettings withoutFeed{"", "", "1.0"};
    EXPECT_TRUE(network_pane::hasUpdater(true, withFeed));
    EXPECT_FALSE(network_pane::hasUpdater(false, withFeed));
    EXPECT_FALSE(network_pane::hasUpdater(true, withoutFeed));
    EXPECT_EQ(network_pane::updateHost(withFeed), QStringLiteral("updates.test"));
    EXPECT_EQ(network_pane::updateTitle(QStringLiteral("updates.test")),
              QStringLiteral("Check updates.test automatically"));
    EXPECT_EQ(network_pane::updateTitle(QString()),
              QStringLiteral("Check for updates automatically"));
}

TEST(UpdateCheckSwitch, WithoutAnUpdaterTheSwitchStaysOff) {
    NetworkGate gate;
    Updates updates({"", "", "1.0"}, gate, [] { return ledger_books::now(); });
    UpdateCheckSwitch check(updates, false, QString());
    EXPECT_FALSE(check.automaticUpdates());
    check.setAutomaticUpdates(true);
    EXPECT_FALSE(check.automaticUpdates());
    EXPECT_EQ(gate.policy(), NetworkPolicy{});
    EXPECT_EQ(check.note(), QStringLiteral("Updates come with the installed Rizozazez Zudur, not "
                                           "a development build."));
}

TEST(UpdateCheckSwitch, UntickedTheGateRefusesTheCheckersOwnRequestsOnly) {
    NetworkPolicy allowing;
    allowing.allowing[NetworkPurpose::updates] = {"updates.test"};
    NetworkGate gate(allowing);
    Updates updates({"https://updates.test/appcast.xml", "", "1.0"}, gate,
                    [] { return ledger_books::now(); });
    UpdateCheckSwitch check(updates, true, QStringLiteral("updates.test"));
    EXPECT_TRUE(check.automaticUpdates());
    const auto refusal = [&](bool userInitiated) {
        return gate.policy().refusal(NetworkDestination::fromUrl(NetworkPurpose::updates,
                                                                 "https://updates.test/appcast.xml",
                                                                 std::nullopt, userInitiated));
    };

    check.setAutomaticUpdates(false);
    EXPECT_FALSE(check.automaticUpdates());
    EXPECT_FALSE(updates.automaticChecks());
    EXPECT_EQ(refusal(false), Reason::off);
    // "Check for Updates…" still gets through.
    EXPECT_EQ(refusal(true), std::nullopt);

    check.setAutomaticUpdates(true);
    EXPECT_TRUE(updates.automaticChecks());
    EXPECT_EQ(refusal(false), std::nullopt);
    // A switch made afresh reads the checker's setting.
    check.setAutomaticUpdates(false);
    EXPECT_FALSE(UpdateCheckSwitch(updates, true, QString()).automaticUpdates());
}

} // namespace network_pane_test
} // namespace rz
