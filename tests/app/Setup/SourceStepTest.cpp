// The first-source and first-scan steps' presenters over a model without a
// store: the how-far-back texts and warning, the settings the mailbox form
// works with, the form's rows and button for known, looked-up and generic
// providers, the recognition's pause, and the scan step's status and button.
#include "Setup/SourceStep.h"

#include "Intake/IntakeFacet.h"
#include "Setup/ScanStep.h"
#include "Setup/SetupFacet.h"
#include "app/model/FakeDelayedCalls.h"
#include "core/NetworkGate.h"
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace rz {
namespace source_step_test {

using namespace std::chrono_literals;

// A fixed instant keeps the model's clock from moving while a test runs.
const Instant stepNow{std::chrono::seconds(1'792'065'600)};

// Uses a fixed clock and preferences held in memory, so nothing a test sets there outlasts it. No
// store is opened, which the failed add further down relies on.
AppServices stepServices() {
    AppServices services;
    services.clock = std::make_shared<FixedClock>(stepNow);
    services.preferences = std::make_shared<MemoryPreferences>();
    services.routines = std::make_shared<StoreRoutines>();
    return services;
}

// Sets just the fields these tests look at; the rest, the port among them, keep the defaults of
// MailServerSettings.
MailServerSettings settingsFor(std::string provider, std::string host,
                               MailServerSettings::Origin origin) {
    MailServerSettings settings;
    settings.provider = std::move(provider);
    settings.host = std::move(host);
    settings.origin = std::move(origin);
    return settings;
}

// Runs the event loop for up to five seconds, because an answer reaches the form through events
// and not within the call that asked for it. The condition is tested once more at the end, so one
// that came true in the last pass still counts.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

TEST(FirstSourceTexts, option_labels_with_and_without_counts) {
    // A count of zero is still shown, whereas a missing count drops the whole second half of the
    // label. A number of months other than 24 or 12, such as 6, reads as "Everything".
    const std::vector<std::tuple<int, std::optional<std::int64_t>, const char*>> cases = {
        {24, 1234, "Last 24 months · ≈ 1,234 messages"},
        {12, 800, "Last 12 months · ≈ 800 messages"},
        {0, 25000, "Everything · ≈ 25,000 messages"},
        {24, std::nullopt, "Last 24 months"},
        {0, 0, "Everything · ≈ 0 messages"},
        {6, std::nullopt, "Everything"},
    };
    for (const auto& [months, count, label] : cases) {
        EXPECT_EQ(first_source::sinceLabel(months, count).toStdString(), label) << months;
    }
}

TEST(FirstSourceTexts, the_few_hours_warning_and_the_note) {
    using Counts = std::optional<std::vector<std::int64_t>>;
    // The last figure is the one that decides: 19,999 stays quiet and 20,000 warns. Missing counts
    // warn as well, since the size is then unknown, but not while counting is still going on. A
    // limited period does not warn even when the last figure is 25,000.
    const std::vector<std::tuple<const char*, int, bool, Counts, bool>> cases = {
        {"everything under the threshold", 0, false, Counts({1234, 800, 19'999}), false},
        {"everything at the threshold", 0, false, Counts({1234, 800, 20'000}), true},
        {"no counts", 0, false, std::nullopt, true},
        {"still counting", 0, true, std::nullopt, false},
        {"not everything", 24, false, Counts({1, 1, 25'000}), false},
    };
    for (const auto& [name, since, counting, counts, warns] : cases) {
        EXPECT_EQ(first_source::warnsOfHours(since, counting, counts), warns) << name;
    }
    // The first flag says that counting is under way, the second that counts have arrived; with
    // neither, the note promises counts later.
    EXPECT_EQ(first_source::sinceNote(true, false).toStdString(), "Counting the messages…");
    EXPECT_EQ(first_source::sinceNote(false, true).toStdString(),
              "Newest first, so recent invoices show up within the first minute.");
    EXPECT_EQ(first_source::sinceNote(false, false).toStdString(), "We'll show counts as we go.");
}

TEST(FirstSourceTexts, detected_settings_prefer_the_table_then_a_lookup_for_the_same_domain) {
    const auto found =
        settingsFor("generic", "mail.example.org", MailServerSettings::Origin::srv());
    struct Case {
        const char* domain;
        std::optional<MailServerSettings> found;
        const char* foundFor;
        const char* provider;
        const char* host;
    };
    // For gmail.com the built-in entry wins although a lookup result for that domain is at hand.
    // For example.net the result belongs to example.org, so it is ignored and the host is guessed
    // as imap.example.net. A domain without a dot, or an empty one, gives no host at all.
    const std::vector<Case> cases = {
        {"gmail.com", found, "gmail.com", "gmail", "imap.gmail.com"},
        {"example.org", found, "example.org", "generic", "mail.example.org"},
        {"example.net", found, "example.org", "generic", "imap.example.net"},
        {"localhost", std::nullopt, "", "generic", ""},
        {"", std::nullopt, "", "generic", ""},
    };
    for (const Case& c : cases) {
        const auto settings = first_source::detectedSettings(QString::fromUtf8(c.domain), c.found,
                                                             QString::fromUtf8(c.foundFor));
        EXPECT_EQ(settings.provider, c.provider) << c.domain;
        EXPECT_EQ(settings.host, c.host) << c.domain;
        // The port is the one for IMAP over TLS in every row, even where the host stays empty.
        EXPECT_EQ(settings.port, 993) << c.domain;
    }
}

class SourceStepFormTest : public ::testing::Test {
protected:
    // Fake delays stand in for real timers, so a test moves the recognition's pause forward by
    // hand and need not sleep.
    void SetUp() override {
        form.delays = delays;
        form.setModel(&model);
    }

    // Both cases return a client for gmail and outlook; the client ID alone decides whether the
    // form offers the sign-in. The flag is captured by value because the lambda is called after
    // this method has returned.
    void configureSignIn(bool configured) {
        model.intake().mailAccess.oauth =
            [configured](const std::string& id) -> std::optional<OAuthClient> {
            if (id != "gmail" && id != "outlook") {
                return std::nullopt;
            }
            OAuthProvider provider =
                id == "gmail" ? OAuthProvider::google() : OAuthProvider::microsoft();
            provider.clientID = configured ? "rz-test-client" : "PLACEHOLDER";
            return OAuthClient(provider, NetworkGate::shared());
        };
    }

    // Notes the address before returning the answer, so once the form shows the answer, the list
    // already holds the request. A second call replaces the answer for later lookups.
    void answerLookups(MailServerSettings answer) {
        model.intake().mailAccess.lookup = [this, answer](const std::string& address, bool,
                                                          Instant) {
            asked.push_back(address);
            return answer;
        };
    }

    // Declared before the form, so it is destroyed after it: the form keeps a pointer to this
    // model.
    AppModel model{stepServices()};
    std::shared_ptr<fake_delays::FakeDelayedCalls> delays =
        std::make_shared<fake_delays::FakeDelayedCalls>();
    SourceStepForm form;
    // The addresses looked up, in order.
    std::vector<std::string> asked;
};

TEST_F(SourceStepFormTest, the_tiles_wait_for_a_source_and_back_leaves_the_step) {
    QSignalSpy back(&form, &SourceStepForm::goBack);
    QSignalSpy next(&form, &SourceStepForm::goNext);
    EXPECT_EQ(form.mode(), u"tiles"_s);
    EXPECT_EQ(form.primaryText(), u"Continue"_s);
    EXPECT_FALSE(form.primaryEnabled());
    // Called directly although the button is disabled: the form itself must refuse to move on, not
    // just the button.
    form.primary();
    EXPECT_EQ(next.count(), 0);

    form.chooseMailbox();
    EXPECT_EQ(form.mode(), u"mailbox"_s);
    // Back first closes the mailbox form without a signal; only a second Back, from the tiles,
    // leaves the step.
    form.back();
    EXPECT_EQ(form.mode(), u"tiles"_s);
    EXPECT_EQ(back.count(), 0);
    form.back();
    EXPECT_EQ(back.count(), 1);
}

TEST_F(SourceStepFormTest, rows_follow_the_provider_recognised_from_the_address) {
    // Without a configured sign-in, Gmail falls back to the app password, which the first row
    // expects.
    configureSignIn(false);
    answerLookups(settingsFor("generic", "mail.example.org", MailServerSettings::Origin::srv()));
    form.chooseMailbox();
    struct Case {
        const char* address;
        const char* provider;
        const char* passwordLabel;
        const char* serverPlaceholder;
        const char* explanationStart;
    };
    const std::vector<Case> cases = {
        {"me@gmail.com", "gmail", "App password", "imap.gmail.com", "Gmail. Gmail needs"},
        {"me@localhost", "generic", "Password", "imap.example.com", "Any mail server with IMAP"},
        {"me@example.org", "generic", "Password", "imap.example.org", "Any mail server with IMAP"},
    };
    // Each address replaces the one before it while the fake time stands still, so just the last
    // is due for a lookup. Until then the placeholder is a guess from the domain,
    // imap.example.org, or the general imap.example.com for a domain without a dot.
    for (const Case& c : cases) {
        form.setAddress(QString::fromUtf8(c.address));
        EXPECT_EQ(form.provider().toStdString(), c.provider) << c.address;
        EXPECT_EQ(form.passwordLabel().toStdString(), c.passwordLabel) << c.address;
        EXPECT_EQ(form.generic(), std::string(c.provider) == "generic") << c.address;
        EXPECT_EQ(form.serverPlaceholder().toStdString(), c.serverPlaceholder) << c.address;
        EXPECT_TRUE(form.explanation().startsWith(QString::fromUtf8(c.explanationStart)))
            << form.explanation().toStdString();
        EXPECT_FALSE(form.usesSignIn()) << c.address;
        EXPECT_EQ(form.primaryText(), u"Test and add"_s) << c.address;
    }
    EXPECT_TRUE(asked.empty()) << "no lookup before the pause";
    // The pause lasts 600 ms: nothing is asked at 599, and one more millisecond starts the lookup.
    delays->advance(599ms);
    EXPECT_TRUE(asked.empty());
    delays->advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return form.serverPlaceholder() == u"mail.example.org"_s; }));
    EXPECT_EQ(asked, (std::vector<std::string>{"me@example.org"}));

    // A known domain and one without a dot are never looked up.
    for (const char* address : {"you@gmail.com", "you@intranet"}) {
        form.setAddress(QString::fromUtf8(address));
        delays->advance(1s);
    }
    // Lets pending events run first, so that the count is read after the form has had its chance
    // to react; the one entry is still the earlier lookup.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(SourceStepFormTest, outlook_starts_in_browser_sign_in_only_when_configured) {
    for (const bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "configured" : "not configured");
        configureSignIn(configured);
        // A new form for each case, so that no address or choice of sign-in carries over from the
        // other one.
        SourceStepForm fresh;
        fresh.delays = delays;
        fresh.setModel(&model);
        fresh.chooseMailbox();
        fresh.setAddress(u"me@outlook.com"_s);
        // Outlook prefers the browser sign-in in both cases. Whether it is really used depends on
        // the configuration, and without it the form shows a password field and says why.
        EXPECT_TRUE(fresh.signIn());
        EXPECT_EQ(fresh.usesSignIn(), configured);
        EXPECT_EQ(fresh.signInLinks(), configured);
        // No password has been typed, so the button is enabled only where the address alone is
        // enough.
        EXPECT_EQ(fresh.primaryEnabled(), configured) << "only the address is needed to sign in";
        if (configured) {
            EXPECT_EQ(fresh.primaryText(), u"Sign in with Microsoft…"_s);
            EXPECT_TRUE(
                fresh.explanation().startsWith(u"Outlook. Rizozazez Zudur opens Microsoft's"_s))
                << fresh.explanation().toStdString();
            EXPECT_TRUE(fresh.notConfigured().isEmpty());
        } else {
            EXPECT_EQ(fresh.passwordLabel(), u"App password"_s);
            EXPECT_TRUE(
                fresh.notConfigured().startsWith(u"Signing in with Microsoft isn't configured"_s));
        }
    }
    // An unconfigured Google sign-in says nothing: the app password is the way in.
    configureSignIn(false);
    form.chooseMailbox();
    form.setAddress(u"me@gmail.com"_s);
    EXPECT_FALSE(form.signIn());
    EXPECT_TRUE(form.notConfigured().isEmpty());
    EXPECT_FALSE(form.signInLinks());
}

TEST_F(SourceStepFormTest, a_looked_up_exchanger_and_a_server_outside_the_domain_are_shown) {
    configureSignIn(true);
    answerLookups(
        settingsFor("outlook", "outlook.office365.com",
                    MailServerSettings::Origin::mx("example-org.mail.protection.outlook.com")));
    form.chooseMailbox();
    form.setAddress(u"me@example.org"_s);
    // The domain tells nothing about the provider by itself, so the form starts with a password
    // and switches once the lookup names Outlook.
    EXPECT_FALSE(form.signIn());
    delays->advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return form.provider() == u"outlook"_s; }));
    EXPECT_TRUE(form.signIn()) << "a Microsoft exchanger starts in browser sign-in";
    EXPECT_EQ(form.exchangerNote().toStdString(),
              "This address's mail goes to example-org.mail.protection.outlook.com, so it's set up "
              "as Outlook.");

    MailServerSettings elsewhere =
        settingsFor("generic", "imap.other-host.net", MailServerSettings::Origin::srv());
    // This flag on the lookup's result marks a server the person should confirm, here one outside
    // the address's domain.
    elsewhere.needsConfirmation = true;
    // Must come before the new address is set and the time moves on, or the lookup would return
    // the Outlook answer again.
    answerLookups(elsewhere);
    form.setAddress(u"me@example.com"_s);
    delays->advance(600ms);
    ASSERT_TRUE(waitUntil([&] { return form.serverPlaceholder() == u"imap.other-host.net"_s; }));
    EXPECT_TRUE(
        form.hostNotice().startsWith(u"imap.other-host.net isn't a server of example.com"_s))
        << form.hostNotice().toStdString();
    form.setHost(u"imap.example.com"_s);
    EXPECT_TRUE(form.hostNotice().isEmpty()) << "a server typed by hand is the person's own";
}

// The model has no store, so the add fails without needing a mail server. The form must then stay
// on the mailbox page with the entries intact, so that the person can try again without typing
// them anew.
TEST_F(SourceStepFormTest, a_failed_add_keeps_what_was_typed_and_shows_the_sentence) {
    form.chooseMailbox();
    form.setAddress(u"me@example.org"_s);
    EXPECT_FALSE(form.primaryEnabled());
    form.setPassword(u"secret"_s);
    EXPECT_TRUE(form.primaryEnabled());
    form.primary();
    // The outcome may come after primary() returns, so the error is read only once the form has
    // stopped working.
    ASSERT_TRUE(waitUntil([&] { return !form.working(); }));
    EXPECT_EQ(form.error(), u"Open a store first."_s);
    EXPECT_EQ(form.password(), u"secret"_s);
    EXPECT_EQ(form.address(), u"me@example.org"_s);
    EXPECT_EQ(form.mode(), u"mailbox"_s);
}

// A folder's first scan is worded for files, and one that found nothing
// says why.
TEST(FirstScanTexts, a_folder_is_counted_in_files_and_finding_nothing_says_why) {
    // The flags stand for mailboxes and folders, in that order; with neither, the title falls back
    // to messages.
    EXPECT_EQ(first_scan::lookedAtTitle(true, false).toStdString(), "Messages looked at");
    EXPECT_EQ(first_scan::lookedAtTitle(false, true).toStdString(), "Files looked at");
    EXPECT_EQ(first_scan::lookedAtTitle(true, true).toStdString(), "Messages and files looked at");
    EXPECT_EQ(first_scan::lookedAtTitle(false, false).toStdString(), "Messages looked at");

    struct Case {
        SetupFacet::SetupCounts counts;
        const char* line;
    };
    // A line appears when no document was found and the files are accounted for: 3 files are 1
    // duplicate plus 2 left. Two files with neither figure give an empty line, because nothing
    // explains them yet, and so does a scan that found one document or looked only at messages.
    for (const Case& c : {
             Case{{.files = 2, .fileDuplicates = 2}, "Nothing found yet · 2 already in the library"},
             Case{{.files = 3, .fileDuplicates = 1, .filesLeft = 2},
                  "Nothing found yet · 1 already in the library, 2 not read as documents"},
             Case{{.documents = 1, .files = 2, .fileDuplicates = 1}, ""},
             Case{{.files = 2}, ""},
             Case{{.messages = 4}, ""},
         }) {
        EXPECT_EQ(first_scan::nothingFound(c.counts).toStdString(), c.line) << c.line;
    }
}

TEST(FirstScanTexts, the_status_line_and_the_button) {
    // The map is ordered by key, so "a" comes first and Books is shown although Work is listed
    // before it. Mailbox progress also takes precedence over a file being read.
    const std::map<QString, QString> two = {{u"b"_s, u"Work · 40 of 90"_s},
                                            {u"a"_s, u"Books · 3 of 120"_s}};
    EXPECT_EQ(first_scan::statusLine(two, {u"invoice.pdf"_s}).toStdString(),
              "Scanning · Books · 3 of 120");
    // With two files under way, just the first is named.
    EXPECT_EQ(first_scan::statusLine({}, {u"invoice.pdf"_s, u"other.pdf"_s}).toStdString(),
              "Reading invoice.pdf…");
    EXPECT_EQ(first_scan::statusLine({}, {}).toStdString(),
              "Waiting for new documents · checked every 15 min while Rizozazez Zudur is open");

    // The change comes at three documents: 2 still asks to wait, 3 already offers to continue.
    const std::vector<std::pair<std::int64_t, const char*>> buttons = {
        {0, "Continue when 3 are ready"},
        {2, "Continue when 3 are ready"},
        {3, "Continue"},
        {40, "Continue"}};
    for (const auto& [documents, text] : buttons) {
        EXPECT_EQ(first_scan::primaryText(documents).toStdString(), text) << documents;
    }
}

} // namespace source_step_test
} // namespace rz
