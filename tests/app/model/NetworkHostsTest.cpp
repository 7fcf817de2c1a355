/*
 * Checks the list of network destinations in the settings pane: what each one is for, its host,
 * its state and when it was last contacted. The tests change mailboxes, settings, business
 * currency, store or preferences on a sample model, then read the list as plain strings. Mailbox
 * rows come first, then their sign-in rows, then five fixed destinations, so rows are addressed by
 * position and the size is asserted before the tests reach far into the list. Ages are measured
 * from one sample moment, which keeps texts such as "5 min ago" exact.
 */
#include "Intake/IntakeFacet.h"
#include "Settings/SettingsFacet.h"
#include "app/model/SampleModel.h"
#include "records/Connection.h"
#include "records/SignatureEventRecord.h"

#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace network_hosts_test {

using sample_model::SampleModel;
using namespace std::chrono_literals;

// Leaves host and port unset. What a test does not fill in afterwards is what the list has to cope
// with, such as the 993 shown for a missing port.
SourceRecord mailbox(const std::string& id, const std::string& name) {
    return SourceRecord::create(id, "entity", SourceRecord::Kind::imap, name, std::nullopt,
                                std::nullopt, StonebayOctober::now());
}

// Flattens each row to purpose, host, state and last contact, in that order: rows[i][2] is a state
// and rows[i][3] an age.
std::vector<std::vector<std::string>> rowsOf(const AppModel& model) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& host : model.settingsPane().networkHosts()) {
        rows.push_back({host.purpose.toStdString(), host.host.toStdString(),
                        host.state.toStdString(), host.last.toStdString()});
    }
    return rows;
}

TEST(NetworkHosts, MailboxesAndTheirSignInsComeFirstWithHostPortStateAndAge) {
    SampleModel sample;
    const Instant now = StonebayOctober::now();
    SourceRecord work = mailbox("m1", "Work");
    work.host = "imap.example.org";
    // A port other than 993 shows that the stored one is used; the other two mailboxes store none
    // and are listed with 993.
    work.port = 143;
    work.auth = "password";
    work.lastSyncAt = now - 5min;
    SourceRecord google = mailbox("m2", "Gmail");
    google.auth = "oauth2";
    google.provider = "gmail";
    // Disabling the mailbox has to pause two rows: its own and the one for its sign-in.
    google.enabled = false;
    SourceRecord other = mailbox("m3", "Fast");
    other.auth = "oauth2";
    other.provider = "fastmail";
    other.host = "imap.fastmail.com";
    other.lastSyncAt = now - 2h;
    sample.model.intake().setMailboxes({work, google, other});

    const auto rows = rowsOf(sample.model);
    ASSERT_GE(rows.size(), 4u);
    const std::vector<std::vector<std::string>> expected{
        {"Your mailbox Work", "imap.example.org:143", "on", "5 min ago"},
        // Stored without host and port.
        {"Your mailbox Gmail", "—:993", "paused", "never"},
        {"Your mailbox Fast", "imap.fastmail.com:993", "on", "2 h ago"},
        // Only the provider the sign-in table knows gets a sign-in row.
        {"Sign-in for Gmail (Google): renews access to the mailbox about once an hour",
         "oauth2.googleapis.com", "paused", "never"},
    };
    EXPECT_EQ(std::vector(rows.begin(), rows.begin() + 4), expected);
    // A search limited to position 0 is a prefix test, so the rest of the wording may change.
    EXPECT_EQ(rows[4][0].rfind("Mail provider detection", 0), 0u);
    // Three mailboxes, one sign-in row and five fixed destinations make nine.
    EXPECT_EQ(rows.size(), 9u);

    google.enabled = true;
    // The new list replaces the three mailboxes, so row 0 is now Gmail and row 1 its sign-in.
    sample.model.intake().setMailboxes({google});
    const auto resumed = rowsOf(sample.model);
    EXPECT_EQ(resumed[0][2], "on");
    EXPECT_EQ(resumed[1][2], "on");
}

TEST(NetworkHosts, TheFixedDestinationsFollowTheSettingsAndTheBusiness) {
    SampleModel sample;
    const Instant now = StonebayOctober::now();
    // Without mailboxes there are no sign-in rows either, and the fixed destinations sit at 0 to
    // 4.
    sample.model.intake().setMailboxes({});
    const std::string document = sample.store().writer().read([](Connection& db) {
        return db.fetchValue<std::string>("SELECT id FROM document").value();
    });
    // The newest signature with a timestamp counts, not a newer one without.
    sample.store().writer().write([&](Connection& db) {
        auto stamped = SignatureEventRecord::create("0190a000-0000-7000-8000-000000000001",
                                                    document, "signed/a.pdf", false, now - 3h);
        // Only this signature gets a timestamp address. The other is newer, so counting it would
        // give "10 min ago" instead of the expected "3 h ago".
        stamped.tsaUrl = "http://timestamp.digicert.com";
        Record::insert(db, stamped);
        Record::insert(db,
                       SignatureEventRecord::create("0190a000-0000-7000-8000-000000000002",
                                                    document, "signed/b.pdf", false, now - 10min));
    });

    AppSettings settings = sample.model.settings();
    settings.lookupMailServers = false;
    // An empty authority name is how timestamps are turned off.
    settings.timestampAuthority = "";
    settings.fetchRates = false;
    sample.model.setSettings(settings);
    // The currency changes by SQL, behind the model, so a reload has to follow before the rows are
    // read. EUR selects the ECB's rates, MAD those of Bank Al-Maghrib.
    sample.sql("UPDATE entity SET base_currency = 'EUR'");
    sample.model.reload();

    auto rows = rowsOf(sample.model);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][1], "autoconfig.thunderbird.net");
    EXPECT_EQ(rows[0][2], "off: type the server yourself");
    // Turning timestamps off blanks the host but keeps the age of the last contact.
    EXPECT_EQ(rows[1], (std::vector<std::string>{
                           "Timestamps for certificate signatures (a hash and a number, nothing "
                           "about the document)",
                           "—", "off: signatures are made without a timestamp", "3 h ago"}));
    EXPECT_EQ(rows[2],
              (std::vector<std::string>{"Exchange rates (ECB): the public reference-rate files",
                                        "www.ecb.europa.eu", "off: rates are typed", "never"}));
    EXPECT_EQ(rows[3][2], "only when you send");
    EXPECT_EQ(rows[4][0], "Update check: the app and system versions, at most daily");

    settings.lookupMailServers = true;
    settings.timestampAuthority = "Certum";
    settings.fetchRates = true;
    sample.model.setSettings(settings);
    sample.sql("UPDATE entity SET base_currency = 'MAD'");
    sample.model.reload();
    rows = rowsOf(sample.model);
    EXPECT_EQ(rows[0][2], "on");
    EXPECT_EQ(rows[1][1], "time.certum.pl");
    EXPECT_EQ(rows[1][2], "on · Certum");
    EXPECT_EQ(rows[2][0], "Exchange rates (Bank Al-Maghrib): the public reference-rate files");
    EXPECT_EQ(rows[2][1], "www.bkam.ma");
    EXPECT_EQ(rows[2][2], "on");
}

TEST(NetworkHosts, WithoutAStoreTheListStillNamesEveryFixedDestination) {
    sample_model::SampleModel sample;
    // Borrows the sample's folder and clock but opens no store of its own.
    AppModel empty(sample_model::servicesIn(sample.folder.path(), sample.clock));
    const auto rows = rowsOf(empty);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1][3], "never");
    // No business: the dirham's rates.
    EXPECT_EQ(rows[2][1], "www.bkam.ma");
    for (const auto& row : empty.settingsPane().networkHosts()) {
        // The id leaves out state and age, so a row keeps its identity when either changes.
        EXPECT_EQ(row.id(), row.purpose + row.host);
    }
}

// The network gate forgets its contacts when the program ends; the last
// mail-server lookup over the network and the last update check are kept in
// this computer's preferences, so a model started afresh still shows them.
TEST(NetworkHosts, TheLastLookupAndUpdateCheckAreReadFromThePreferencesAfterARestart) {
    sample_model::SampleModel sample;
    const Instant now = StonebayOctober::now();
    // Both models share this one object; it is what carries the lookup time across the restart.
    auto preferences = std::make_shared<MemoryPreferences>();
    {
        // The inner scope destroys the first model before the second is built, which stands for
        // the program ending.
        auto services = sample_model::servicesIn(sample.folder.path(), sample.clock);
        services.preferences = preferences;
        AppModel before(std::move(services));
        // Answers in place of the network, with an origin that has to count as a lookup worth
        // remembering.
        before.intake().mailAccess.lookup = [](const std::string&, bool, Instant) {
            MailServerSettings found;
            found.host = "imap.example.org";
            found.origin = MailServerSettings::Origin::srv();
            return found;
        };
        bool answered = false;
        before.intake().lookUpMailServer(QStringLiteral("ana@example.org"),
                                         [&answered](MailServerSettings) { answered = true; });
        // The answer arrives through the event loop, so the wait has to keep it turning.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20'000));
    }
    preferences->setInstant("Rizozazez.lastUpdateCheck", now - 2h);
    // Moving the clock separates the ages: the lookup made at now reads "5 min ago", and the check
    // set two hours before now is 2 h 5 min old and reads "2 h ago".
    sample.clock->set(now + 5min);

    auto services = sample_model::servicesIn(sample.folder.path(), sample.clock);
    services.preferences = preferences;
    AppModel after(std::move(services));
    EXPECT_EQ(after.settingsPane().lastMailLookup(), now);
    const auto rows = rowsOf(after);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][3], "5 min ago");
    EXPECT_EQ(rows[4][3], "2 h ago");
}

} // namespace network_hosts_test
} // namespace rz
