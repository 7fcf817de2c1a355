// The add-mailbox form over a model without a store: what it shows, when its
// button is enabled, how found settings follow the typed server, and the
// server lookup's pause, keys and guards, with lookups answered by the test.
#include "Mailbox/AddMailboxForm.h"

#include "Intake/IntakeFacet.h"
#include "app/model/FakeDelayedCalls.h"
#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rz {
namespace add_mailbox_form_test {

using namespace std::chrono_literals;
using Kind = MailServerSettings::Origin::Kind;

// 15 October 2026, noon UTC.
const Instant formNow{std::chrono::seconds(1'792'065'600)};

// Only a clock, preferences and routines are filled in, and no store is ever opened, so adding a
// mailbox here can go no further than the model's own answer. Each call makes new objects, which
// keeps one test's preferences out of the next. The clock stands still at formNow, so the latest
// day the form offers is the same on every run.
AppServices formServices() {
    AppServices services;
    services.clock = std::make_shared<FixedClock>(formNow);
    services.preferences = std::make_shared<MemoryPreferences>();
    services.routines = std::make_shared<StoreRoutines>();
    return services;
}

// Security defaults to TLS, so only the STARTTLS cases name it. Fields not set here, such as
// needsConfirmation, keep their defaults, and a test that wants another value sets it on the
// result.
MailServerSettings settingsFor(std::string provider, std::string host, std::uint16_t port,
                               MailServerSettings::Origin origin,
                               ServerAddress::Security security = ServerAddress::Security::tls) {
    MailServerSettings settings;
    settings.provider = std::move(provider);
    settings.host = std::move(host);
    settings.port = port;
    settings.security = security;
    settings.origin = std::move(origin);
    return settings;
}

// Lookup results reach the form through the event loop, so a test has to run that loop while it
// waits. The five seconds bound a wait for something that never comes, and the condition is asked
// once more at the end, so a change made by the last pass still counts.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// A provider whose sign-in this build is configured for, or not.
OAuthProvider signInProvider(const std::string& id, bool configured) {
    // Every id but "gmail" gives Microsoft here, so the caller must refuse other ids first, as
    // configureSignIn does.
    OAuthProvider provider = id == "gmail" ? OAuthProvider::google() : OAuthProvider::microsoft();
    // The client ID is all that differs between the two cases: with "PLACEHOLDER" the form still
    // offers the sign-in but reports it as not configured.
    provider.clientID = configured ? "rz-test-client" : "PLACEHOLDER";
    return provider;
}

// The form keeps a pointer to the model, so the model is declared first and is destroyed after it.
// The form's pause runs on the fake delays, so it passes only when a test calls advance().
class AddMailboxFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.delays = delays;
        form.setModel(&model);
    }

    // Sign-in offered for Gmail and Outlook, configured as asked.
    void configureSignIn(bool configured) {
        // The lambda holds its own copy of `configured`, so it stays valid after this returns, and
        // calling the method again on the same fixture replaces the earlier choice.
        model.intake().mailAccess.oauth =
            [configured](const std::string& id) -> std::optional<OAuthClient> {
            if (id != "gmail" && id != "outlook") {
                return std::nullopt;
            }
            return OAuthClient(signInProvider(id, configured), NetworkGate::shared());
        };
    }

    // Lookups answered with `answer`, each address asked written down.
    void answerLookups(MailServerSettings answer) {
        // The settings are copied into the lambda, so a second call swaps the answer for later
        // lookups while `asked` and `answered` keep adding up across both. The address is written
        // before the atomic count goes up, so a test that has seen the new count can read the
        // address.
        model.intake().mailAccess.lookup = [this, answer](const std::string& address, bool,
                                                          Instant) {
            asked.push_back(address);
            ++answered;
            return answer;
        };
    }

    AppModel model{formServices()};
    std::shared_ptr<fake_delays::FakeDelayedCalls> delays =
        std::make_shared<fake_delays::FakeDelayedCalls>();
    AddMailboxForm form;
    std::vector<std::string> asked;
    // Atomic because a lookup may be counted on another thread while the test reads the number in
    // its wait.
    std::atomic<int> answered{0};
};

TEST(MailFormValues, typed_ports_domains_and_found_notes) {
    // Text that isn't a whole number falls back to 993, not to the digits it begins with: "99x"
    // gives 993, not 99. A number out of range is passed on unchanged (-5, 70000), which is what
    // lets add() refuse it with a message instead of quietly using the default.
    const std::vector<std::pair<const char*, long long>> ports = {
        {"993", 993}, {"143", 143}, {"+143", 143}, {"", 993},         {"99x", 993},
        {"993 ", 993}, {" 993", 993}, {"-5", -5},  {"70000", 70000}, {"+", 993},
    };
    for (const auto& [text, port] : ports) {
        EXPECT_EQ(typedMailPort(QString::fromUtf8(text)), port) << text;
    }

    const std::vector<std::pair<const char*, const char*>> domains = {
        {"Me@Example.COM", "example.com"}, {"me@", ""}, {"Example.com", "example.com"},
        {"a@b@Second.org", "second.org"},  {"", ""},
    };
    for (const auto& [address, domain] : domains) {
        EXPECT_EQ(mailAddressDomain(QString::fromUtf8(address)).toStdString(), domain) << address;
    }

    // The service's name is handed in each time, but only the note for an MX origin uses it; the
    // others name the host and port that were found. "(none)" stands for no note at all, which an
    // empty string could not be told from.
    const auto note = [](const MailServerSettings& settings) {
        return mailServerNote(settings, u"Gmail"_s).value_or(u"(none)"_s).toStdString();
    };
    EXPECT_EQ(note(settingsFor("gmail", "imap.gmail.com", 993,
                               MailServerSettings::Origin::mx("aspmx.l.google.com"))),
              "This address's mail goes to aspmx.l.google.com, so it's set up as Gmail.");
    EXPECT_EQ(note(settingsFor("generic", "mail.example.com", 993,
                               MailServerSettings::Origin::autoconfig("autoconfig.example.com"))),
              "Found mail.example.com (port 993) in autoconfig.example.com.");
    EXPECT_EQ(note(settingsFor("generic", "mail.example.com", 143, MailServerSettings::Origin::srv(),
                               ServerAddress::Security::startTLS)),
              "Found mail.example.com (port 143, STARTTLS) in the domain's DNS.");
    // Settings that are built in or merely guessed were not found anywhere, so there is no source
    // to name and no note.
    EXPECT_EQ(note(settingsFor("gmail", "imap.gmail.com", 993, MailServerSettings::Origin::known())),
              "(none)");
    EXPECT_EQ(
        note(settingsFor("generic", "imap.example.com", 993, MailServerSettings::Origin::guess())),
        "(none)");
}

TEST_F(AddMailboxFormTest, a_new_form_offers_gmail_with_an_app_password) {
    // The service is offered but has no usable client ID, so the sign-in row shows while
    // signInConfigured() is false. The form explains why and asks for an app password.
    configureSignIn(false);
    EXPECT_EQ(form.provider(), u"gmail"_s);
    EXPECT_FALSE(form.signIn());
    EXPECT_TRUE(form.signInRow());
    EXPECT_FALSE(form.signInConfigured());
    EXPECT_EQ(form.notConfiguredText().toStdString(),
              "Signing in with Google isn't configured in this build. Use an app password.");
    EXPECT_EQ(form.passwordLabel(), u"App password"_s);
    EXPECT_EQ(form.passwordPlaceholder(), u"16 letters, from Google"_s);
    // The expected text comes from the first entry of the provider list, so this also ties the
    // form's initial choice to that entry.
    EXPECT_EQ(form.explanation(), IntakeFacet::mailProviders().front().help);
    EXPECT_EQ(form.primaryLabel(), u"Add mailbox"_s);
    EXPECT_FALSE(form.primaryEnabled());
    EXPECT_EQ(form.sheetHeight(), 560);
    EXPECT_EQ(form.sinceDay(), QDate(2024, 1, 1));
    EXPECT_EQ(form.earliestSince(), QDate(1990, 1, 1));
    // The latest day is today by the fixed clock, so this expectation moves together with formNow.
    EXPECT_EQ(form.latestSince(), QDate(2026, 10, 15));
}

// The day and port fields show and read the interface's digits, as the
// rest of the sheet writes them, and still read Western digits.
TEST_F(AddMailboxFormTest, the_day_and_the_port_are_written_and_read_in_the_interface_digits) {
    // The locale is set for the whole process, so it must be put back before the test ends. The
    // checks up to that point are all EXPECT, which carry on after a failure; an ASSERT here could
    // leave the Arabic digits on for later tests.
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(form.sinceText().toStdString(), "\u0662\u0660\u0662\u0664-\u0660\u0661-\u0660\u0661");
    EXPECT_EQ(form.sincePlaceholder(), form.sinceText());
    form.typeSince(u"\u0662\u0660\u0662\u0665-\u0660\u0663-\u0660\u0664"_s);
    EXPECT_EQ(form.sinceDay(), QDate(2025, 3, 4));
    form.typeSince(u"2025-06-07"_s);
    EXPECT_EQ(form.sinceDay(), QDate(2025, 6, 7));
    // So does the port, which the server note beside it names in them.
    EXPECT_EQ(form.port().toStdString(), "\u0669\u0669\u0663");
    // These digits spell 143. Once the locale is reset, the same field reads "143", so the digits
    // belong to how the value is shown and not to the value.
    form.setPort(u"\u0661\u0664\u0663"_s);
    Interface::setLocale(nullptr);
    EXPECT_EQ(form.sinceText(), u"2025-06-07"_s);
    EXPECT_EQ(form.port(), u"143"_s);
}

TEST_F(AddMailboxFormTest, outlook_turns_browser_sign_in_on_where_it_is_configured) {
    // Both rounds use one form, so the end of the loop body has to undo the sign-in choice and the
    // address before the second round.
    for (const bool configured : {true, false}) {
        configureSignIn(configured);
        form.chooseProvider(u"outlook"_s);
        EXPECT_TRUE(form.signIn());
        // signIn() is what was chosen, usesSignIn() what will happen: choosing Outlook turns the
        // first on in both rounds, but without a configured client the second stays false and the
        // form falls back to the password's labels.
        EXPECT_EQ(form.usesSignIn(), configured);
        if (configured) {
            EXPECT_EQ(form.primaryLabel().toStdString(), "Sign in with Microsoft…");
            EXPECT_EQ(form.signInLink(), u"Sign in with Microsoft"_s);
            EXPECT_TRUE(form.explanation().startsWith(u"Rizozazez Zudur opens Microsoft's"_s));
            form.setAddress(u"me@example.com"_s);
            // No password is asked for a browser sign-in.
            EXPECT_TRUE(form.primaryEnabled());
        } else {
            EXPECT_EQ(form.primaryLabel(), u"Add mailbox"_s);
            EXPECT_EQ(form.passwordLabel(), u"App password"_s);
            EXPECT_EQ(form.passwordPlaceholder(), u""_s);
        }
        // Each choice of a service sets the sign-in switch afresh: the four others turn it off,
        // and going back to Outlook turns it on again.
        for (const char* id : {"gmail", "icloud", "fastmail", "other"}) {
            form.chooseProvider(QString::fromUtf8(id));
            EXPECT_FALSE(form.signIn()) << id;
            form.chooseProvider(u"outlook"_s);
            EXPECT_TRUE(form.signIn()) << id;
        }
        form.chooseSignIn(false);
        EXPECT_FALSE(form.usesSignIn());
        form.setAddress(u""_s);
    }
}

// The button tests only whether fields are empty. A single space counts as filled in, and the port
// never holds it back: "abc" is refused without a host and accepted with one, since such text
// reads as 993. Each row sets every field, so nothing carries over from the row before.
TEST_F(AddMailboxFormTest, the_button_needs_an_address_a_password_and_for_other_a_server) {
    struct Case {
        const char* provider;
        const char *address, *password, *host, *port;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"gmail", "", "secret", "", "993", false},
        {"gmail", "me@example.com", "", "", "993", false},
        {"gmail", " ", " ", "", "993", true},
        {"icloud", "me@icloud.com", "x", "", "", true},
        {"other", "me@example.com", "x", "", "993", false},
        {"other", "me@example.com", "x", "", "abc", false},
        {"other", "me@example.com", "x", "mail.example.com", "abc", true},
    };
    for (const Case& row : cases) {
        form.chooseProvider(QString::fromUtf8(row.provider));
        form.setAddress(QString::fromUtf8(row.address));
        form.setPassword(QString::fromUtf8(row.password));
        form.setHost(QString::fromUtf8(row.host));
        form.setPort(QString::fromUtf8(row.port));
        EXPECT_EQ(form.primaryEnabled(), row.enabled)
            << row.provider << " '" << row.address << "' '" << row.password << "' '" << row.host
            << "'";
    }
    form.chooseProvider(u"other"_s);
    EXPECT_EQ(form.sheetHeight(), 640);
    EXPECT_EQ(form.passwordLabel(), u"Password"_s);
    EXPECT_EQ(form.passwordPlaceholder(), u""_s);
}

// The button stays out of the range check, so add() makes it before any work starts: working() is
// still false and the message is there as soon as the call returns.
TEST_F(AddMailboxFormTest, a_port_outside_sixteen_bits_is_refused_with_a_message) {
    form.chooseProvider(u"other"_s);
    form.setAddress(u"me@example.com"_s);
    form.setPassword(u"x"_s);
    form.setHost(u"mail.example.com"_s);
    for (const char* port : {"70000", "-1"}) {
        form.setPort(QString::fromUtf8(port));
        form.add();
        EXPECT_FALSE(form.working()) << port;
        EXPECT_EQ(form.error(), u"The port is a number from 0 to 65535."_s) << port;
    }
    // Without a store the model answers at once; the form keeps every field.
    form.setPort(u"+143"_s);
    // Getting the model's message and not the port's shows that "+143" was read as 143 and passed
    // the range check.
    form.add();
    EXPECT_FALSE(form.working());
    EXPECT_EQ(form.error(), u"Open a store first."_s);
    EXPECT_EQ(form.password(), u"x"_s);
    // Choosing a service clears the message.
    form.chooseProvider(u"other"_s);
    // The message goes even though the service chosen is the one already selected.
    EXPECT_EQ(form.error(), u""_s);
}

TEST_F(AddMailboxFormTest, the_lookup_waits_for_a_pause_and_fills_the_server) {
    answerLookups(settingsFor("generic", "mail.example.com", 143, MailServerSettings::Origin::srv(),
                              ServerAddress::Security::startTLS));
    // Gmail: no lookup, whatever the address.
    form.setAddress(u"me@example.com"_s);
    EXPECT_EQ(delays->waiting(), 0);

    form.chooseProvider(u"other"_s);
    form.setAddress(u"me@example"_s);
    // A full second is longer than the pause, so it is the address that holds the lookup back: its
    // domain has no dot yet.
    delays->advance(1s);
    EXPECT_EQ(answered, 0);
    form.setAddress(u"me@example.co"_s);
    delays->advance(300ms);
    form.setAddress(u"me@example.com"_s);
    delays->advance(599ms);
    EXPECT_EQ(answered, 0);
    delays->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return !form.host().isEmpty(); }));
    // One address only: the half-typed one was never sent, because its pause was cut short.
    EXPECT_EQ(asked, std::vector<std::string>{"me@example.com"});
    EXPECT_EQ(form.host(), u"mail.example.com"_s);
    EXPECT_EQ(form.port(), u"143"_s);
    EXPECT_EQ(form.foundNote().toStdString(),
              "Found mail.example.com (port 143, STARTTLS) in the domain's DNS.");

    // The note belongs to "other": it hides on Gmail and comes back.
    form.chooseProvider(u"gmail"_s);
    EXPECT_EQ(form.foundNote(), u""_s);
    form.chooseProvider(u"other"_s);
    EXPECT_FALSE(form.foundNote().isEmpty());

    // A port of the same number written otherwise no longer matches.
    form.setPort(u"0143"_s);
    // The typed text is compared, not its value, so "0143" drops the result although it too means
    // port 143.
    EXPECT_FALSE(form.found());
    EXPECT_EQ(form.foundNote(), u""_s);
}

TEST_F(AddMailboxFormTest, found_settings_follow_the_typed_server_exactly) {
    answerLookups(settingsFor("generic", "mail.example.com", 993,
                              MailServerSettings::Origin::autoconfig("example.com")));
    form.chooseProvider(u"other"_s);
    form.setAddress(u"me@example.com"_s);
    delays->advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return form.found().has_value(); }));
    // Writing the same text again is no change, so the result is kept.
    form.setPort(u"993"_s);
    EXPECT_TRUE(form.found());
    form.setHost(u"mail2.example.com"_s);
    EXPECT_FALSE(form.found());
    // Typing the old host back doesn't bring the result back: the first difference dropped it for
    // good, and the server now counts as typed by hand.
    form.setHost(u"mail.example.com"_s);
    EXPECT_FALSE(form.found());

    // Once nothing found is held, a server typed by hand blocks every lookup.
    form.setAddress(u"me@example.org"_s);
    delays->advance(1s);
    QCoreApplication::processEvents();
    // The one lookup counted is the first; the new address added none.
    EXPECT_EQ(answered, 1);
}

TEST_F(AddMailboxFormTest, a_held_result_is_replaced_by_the_lookup_of_a_new_domain) {
    int calls = 0;
    // The answer is built from the address asked, so the host in the form tells which of the two
    // lookups filled it.
    model.intake().mailAccess.lookup = [&calls](const std::string& address, bool, Instant) {
        ++calls;
        const std::string domain = MailServerLookup::domain(address);
        return settingsFor("generic", "mail." + domain, 993, MailServerSettings::Origin::srv());
    };
    form.chooseProvider(u"other"_s);
    form.setAddress(u"me@first.example"_s);
    delays->advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return form.host() == u"mail.first.example"_s; }));
    // The host field isn't empty here, yet the lookup goes ahead, because the held result still
    // matches it: a server the form filled in itself may be replaced, one typed by hand may not.
    form.setAddress(u"me@second.example"_s);
    delays->advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return form.host() == u"mail.second.example"_s; }));
    EXPECT_EQ(calls, 2);
}

TEST_F(AddMailboxFormTest, a_lookup_that_finds_a_known_service_switches_to_it) {
    configureSignIn(true);
    for (const auto& [provider, signIn] :
         std::vector<std::pair<std::string, bool>>{{"gmail", false}, {"outlook", true}}) {
        // The settings carry a host and port of their own, but for a known service only the
        // provider counts. Switching acts like choosing it by hand, so Outlook comes with browser
        // sign-in on and Gmail with it off.
        answerLookups(settingsFor(provider, "imap." + provider + ".example", 993,
                                  MailServerSettings::Origin::mx("mx." + provider + ".example")));
        form.chooseProvider(u"other"_s);
        form.setAddress(QString::fromStdString("me@" + provider + "-hosted.example"));
        delays->advance(600ms);
        ASSERT_TRUE(waitUntil([&] { return form.provider() != u"other"_s; }));
        EXPECT_EQ(form.provider().toStdString(), provider);
        EXPECT_EQ(form.signIn(), signIn);
        EXPECT_EQ(form.error(), u""_s);
        EXPECT_EQ(form.host(), u""_s) << "host and port stay as they were";
        // The note follows the service that was found, so it shows under Gmail or Outlook here,
        // where a result for "other" would be hidden.
        EXPECT_FALSE(form.foundNote().isEmpty());
        form.setAddress(u""_s);
    }
}

TEST_F(AddMailboxFormTest, guesses_and_abandoned_lookups_change_nothing) {
    answerLookups(
        settingsFor("generic", "imap.nowhere.example", 993, MailServerSettings::Origin::guess()));
    form.chooseProvider(u"other"_s);
    form.setAddress(u"me@nowhere.example"_s);
    delays->advance(600ms);
    // A guess leaves no trace in the form to wait for, so the test waits for the lookup itself and
    // then runs the event loop once more, giving a result the chance to arrive.
    ASSERT_TRUE(waitUntil([&] { return answered == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.host(), u""_s);
    EXPECT_FALSE(form.found());

    // Leaving "other" while a lookup waits discards it.
    answerLookups(settingsFor("generic", "mail.example.com", 993, MailServerSettings::Origin::srv()));
    form.setAddress(u"me@example.com"_s);
    delays->advance(300ms);
    form.chooseProvider(u"icloud"_s);
    // The second covers the 300 ms still left of the pause, so a lookup that had not been
    // discarded would have started by now. The count stays at 1, from the guess above.
    delays->advance(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(form.host(), u""_s);
}

TEST_F(AddMailboxFormTest, a_server_outside_the_domain_is_named_before_the_password_goes) {
    MailServerSettings away = settingsFor("generic", "imap.elsewhere.example", 993,
                                          MailServerSettings::Origin::autoconfig("example.com"));
    away.needsConfirmation = true;
    answerLookups(away);
    form.chooseProvider(u"other"_s);
    form.setAddress(u"me@example.com"_s);
    delays->advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return form.found().has_value(); }));
    EXPECT_EQ(form.hostNotice().toStdString(),
              "imap.elsewhere.example isn't a server of example.com. Add the mailbox only if you "
              "trust it: your password will be sent there.");
    // The warning hangs on the held result, so typing another host drops both together.
    form.setHost(u"imap.example.com"_s);
    EXPECT_EQ(form.hostNotice(), u""_s);
}

// With nothing waiting, one call closes the form at once. While a browser sign-in waits, the first
// cancel only ends that sign-in.
TEST_F(AddMailboxFormTest, cancel_closes_the_form_when_no_sign_in_waits) {
    QSignalSpy closing(&form, &AddMailboxForm::closeRequested);
    form.cancel();
    EXPECT_EQ(closing.count(), 1);
}

} // namespace add_mailbox_form_test
} // namespace rz
