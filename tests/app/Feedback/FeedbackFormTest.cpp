/*
 * Tests the feedback form from its wording and star clicks to a full send and its outcome. The
 * texts and small rules are plain functions, checked without a model. The sending tests run a form
 * over the sample model, whose sender posts through a gate that answers from within the test, so
 * no real service is reached. A send finishes through the event loop, so tests must keep that loop
 * running until the form or the model reports the outcome.
 */
#include "Feedback/FeedbackForm.h"

#include "Settings/SettingsFacet.h"
#include "app/model/SampleModel.h"
#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "support/LoggedLines.h"
#include "theme/LanguageStore.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace rz {
namespace feedback_form_test {

using sample_model::SampleModel;

// Sets the interface language for as long as it lives. The destructor goes back to English, not to
// whatever was set before, so these objects shouldn't be nested.
struct InLanguage {
    explicit InLanguage(std::string code) {
        Interface::setLocale([code] { return code; });
    }
    ~InLanguage() {
        Interface::setLocale([] { return std::string("en"); });
    }
};

TEST(FeedbackTexts, the_forms_sentences_in_three_languages) {
    struct Case {
        const char* language;
        std::string title;
        std::string noRating;
        std::string three;
        std::string disclosure;
        std::string badEmail;
    };
    const Case cases[] = {
        {"en", "How can we make Rizozazez Zudur better?", "optional", "3 out of 5",
         "Sent with your message: 14 details about the app and how you use it",
         "That email address doesn't look right. Leave it empty if you don't want a reply."},
        {"fr", "Comment améliorer Rizozazez Zudur\u00A0?", "facultatif", "3 sur 5",
         "Envoyé avec votre message\u00A0: 14 détails sur l’application et votre usage",
         "Cette adresse e-mail semble incorrecte. Laissez-la vide si vous ne souhaitez pas de "
         "réponse."},
        {"ar", "كيف نجعل Rizozazez Zudur أفضل؟", "اختياري", "3 من 5",
         "يُرسل مع رسالتك: 14 تفصيلًا عن التطبيق وطريقة استخدامك له",
         "يبدو أن عنوان البريد هذا غير صحيح. اتركه فارغًا إن كنت لا تريد ردًّا."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Destroyed at the end of each pass, so English is back before the next language is set.
        const InLanguage language(c.language);
        EXPECT_EQ(feedbackTitle(FeedbackMoment::menu).toStdString(), c.title);
        EXPECT_EQ(feedbackRatingText(std::nullopt).toStdString(), c.noRating);
        EXPECT_EQ(feedbackRatingText(3).toStdString(), c.three);
        EXPECT_EQ(feedbackDisclosure(14).toStdString(), c.disclosure);
        EXPECT_EQ(description(FeedbackError::badEmail), c.badEmail);
    }
    // A count of 1 takes the singular "detail", unlike the 14 used in the table.
    const InLanguage english("en");
    EXPECT_EQ(feedbackDisclosure(1).toStdString(),
              "Sent with your message: 1 detail about the app and how you use it");
}

// The new rating depends on the old one and the star clicked: the same star clears it, another
// replaces it.
TEST(FeedbackStars, a_click_sets_the_rating_and_a_second_click_clears_it) {
    struct Case {
        const char* name;
        std::vector<int> clicks;
        std::optional<int> rating;
    };
    const Case cases[] = {
        {"third star once", {3}, 3},      {"third star twice", {3, 3}, std::nullopt},
        {"fifth then second", {5, 2}, 2}, {"second then fifth", {2, 5}, 5},
        {"on, off, on", {4, 4, 4}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<int> rating;
        for (int n : c.clicks) {
            // Each result feeds the next click. For {4, 4, 4} the rating goes from none to 4, back
            // to none, then to 4.
            rating = feedbackRatingAfterClick(rating, n);
        }
        EXPECT_EQ(rating, c.rating);
    }
}

// The first argument is the message, the second whether a send is under way. Blank means any white
// space, including the paragraph separator U+2029, and a send under way blocks even a good
// message.
TEST(FeedbackSendButton, needs_some_text_and_no_send_under_way) {
    EXPECT_FALSE(feedbackCanSend(QString(), false));
    EXPECT_FALSE(feedbackCanSend(QStringLiteral(" "), false));
    EXPECT_FALSE(feedbackCanSend(QString::fromUtf8(" \n\t\u2029"), false));
    EXPECT_TRUE(feedbackCanSend(QStringLiteral(" a "), false));
    EXPECT_FALSE(feedbackCanSend(QStringLiteral("Hello"), true));
}

// The sample business in English, with a form over it whose reports go to a
// gate that answers every post itself with `status`, counting the posts.
class FeedbackFormOverGate : public ::testing::Test {
protected:
    // The gate is made before the sender, which keeps a plain pointer to it. The form gets its
    // model before load() is called.
    void SetUp() override {
        LanguageStore::installShared(std::make_unique<LanguageStore>(
            std::make_shared<MemoryPreferences>(), PlatformLanguages{{"en_GB"}, "GB"}));
        NetworkPolicy policy;
        // Feedback may go to this one host, so the sender's address below has to name it.
        policy.allowing[NetworkPurpose::feedback] = {"feedback.test"};
        // Stands in for the network. The status is read at the moment of each post, so a test can
        // change it between sends; the id in the body is what the log is later searched for.
        gate_ = std::make_unique<NetworkGate>(policy, [this](const HttpRequest&) {
            ++posts_;
            HttpReply reply;
            reply.response.statusCode = status_;
            reply.body = R"({"id":"fb-7"})";
            return reply;
        });
        sample_.model.settingsPane().feedbackSender = {"https://feedback.test/", gate_.get()};
        sample_.model.settingsPane().openFeedback(FeedbackMoment::menu);
        form_.setModel(&sample_.model);
        form_.load();
    }

    // Presses Send and waits until the send has come back.
    void sendAndWait() {
        // The wait runs the event loop, which lets the outcome reach the form, and gives up after
        // 20 seconds. A failed ASSERT ends this helper but not the test that called it.
        form_.send();
        (void)QTest::qWaitFor([this] { return !form_.sending(); }, 20'000);
        ASSERT_FALSE(form_.sending());
    }

    // Members are destroyed in reverse order, so form_ goes before the gate and the model it works
    // with.
    SampleModel sample_;
    std::unique_ptr<NetworkGate> gate_;
    // Atomic, as is the counter, so the gate's handler may use them on another thread than the
    // test's.
    std::atomic<long> status_{201};
    std::atomic<int> posts_{0};
    FeedbackForm form_;
};

TEST_F(FeedbackFormOverGate, a_report_that_arrives_closes_the_sheet_with_thanks) {
    struct Case {
        const char* email;
        std::string toast;
        const char* replyFlag;
    };
    // The second address has spaces around it and still counts as a reply address, which changes
    // both the thanks and the flag in the log.
    const Case cases[] = {
        {"", "Thank you. Your feedback reached us.", "reply address no"},
        {" me@example.org ", "Thank you. Your feedback reached us, and we'll reply by email.",
         "reply address yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        // Cleared on each pass, so thanks left by the previous case can't satisfy the check.
        sample_.model.setToast({});
        form_.setMessage(QStringLiteral("It could read bank statements."));
        form_.setEmail(QString::fromUtf8(c.email));
        QSignalSpy sent(&form_, &FeedbackForm::sent);
        const auto lines = testing::loggedLinesAt(Instant{}, [&] { sendAndWait(); });
        EXPECT_EQ(sent.count(), 1);
        EXPECT_EQ(sample_.model.toast().toStdString(), c.toast);
        EXPECT_TRUE(form_.problem().isEmpty());
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("Feedback sent"), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.replyFlag), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find("fb-7"), std::string::npos) << lines.back();
        // The address the person typed is never logged.
        EXPECT_EQ(lines.back().find("example.org"), std::string::npos);
    }
    // One post for each case: nothing was sent twice.
    EXPECT_EQ(posts_, 2);
}

TEST_F(FeedbackFormOverGate, a_failed_send_keeps_everything_and_says_why) {
    struct Case {
        long status;
        std::string base;
        std::string problem;
    };
    const std::string unreachable = description(FeedbackError::unreachable);
    // Success is narrower than any 2xx status: 204 is reported as unreachable. In the last case
    // the gate would answer 201, so the problem shown can come just from the empty address.
    const Case cases[] = {
        {429, "https://feedback.test/", description(FeedbackError::busy)},
        {500, "https://feedback.test/", unreachable},
        {204, "https://feedback.test/", unreachable},
        // A build without a service address.
        {201, "", description(FeedbackError::notSetUp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        status_ = c.status;
        sample_.model.settingsPane().feedbackSender.base = c.base;
        sample_.model.setToast({});
        form_.setMessage(QStringLiteral("Keep this text"));
        // The same form serves each case, and a click on a star already set clears it. The rating
        // must therefore be none when a pass begins, or this would remove the 4.
        form_.clickStar(4);
        form_.setEmail(QStringLiteral("me@example.org"));
        form_.setShowingDetails(true);
        QSignalSpy sent(&form_, &FeedbackForm::sent);
        const auto lines = testing::loggedLinesAt(Instant{}, [&] { sendAndWait(); });
        EXPECT_EQ(form_.problem().toStdString(), c.problem);
        EXPECT_EQ(sent.count(), 0);
        EXPECT_EQ(form_.message(), QStringLiteral("Keep this text"));
        EXPECT_EQ(form_.rating(), 4);
        EXPECT_EQ(form_.email(), QStringLiteral("me@example.org"));
        EXPECT_TRUE(form_.showingDetails());
        // The label and canSend() show that the form has left its sending state and the person can
        // try again at once.
        EXPECT_EQ(form_.sendLabel(), QStringLiteral("Send"));
        EXPECT_TRUE(form_.canSend());
        EXPECT_TRUE(sample_.model.toast().isEmpty());
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("Feedback not sent"), std::string::npos) << lines.back();
        form_.clickStar(4); // back to none for the next case
    }
}

// Uses a form of its own, since form_ lives as long as the fixture and this one must be destroyed
// in the middle of a send.
TEST_F(FeedbackFormOverGate, closing_the_sheet_during_a_send_still_thanks_through_the_model) {
    auto closing = std::make_unique<FeedbackForm>();
    closing->setModel(&sample_.model);
    closing->setMessage(QStringLiteral("Sent, then closed"));
    // Watches the model, because the form and its signals are gone by the time the thanks arrive.
    QSignalSpy toast(&sample_.model, &AppModel::toastChanged);
    closing->send();
    // Makes sure the send is still under way when the form is destroyed; otherwise the test would
    // prove nothing about closing early.
    EXPECT_TRUE(closing->sending());
    closing.reset();
    ASSERT_TRUE(toast.wait(20'000));
    EXPECT_EQ(sample_.model.toast().toStdString(), "Thank you. Your feedback reached us.");
    EXPECT_EQ(posts_, 1);
}

TEST_F(FeedbackFormOverGate, a_refused_report_is_never_posted) {
    // One character over the limit of 5,000.
    form_.setMessage(QString(5001, QLatin1Char('x')));
    form_.send();
    EXPECT_EQ(form_.problem().toStdString(),
              "That's longer than 5,000 characters. Shorten it a little, or send it in two parts.");
    // The message is put right first, so the second refusal can come from the address alone, whose
    // domain has no dot.
    form_.setMessage(QStringLiteral("Fine"));
    form_.setEmail(QStringLiteral("me@example"));
    form_.send();
    EXPECT_EQ(form_.problem().toStdString(),
              "That email address doesn't look right. Leave it empty if you "
              "don't want a reply.");
    EXPECT_FALSE(form_.sending());
    // Gives work already queued a chance to run, so that a post merely waiting its turn would be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(posts_, 0);
}

// The message goes out as typed, with its spaces and line break; white space is not trimmed. An
// address left blank arrives as an empty string.
TEST_F(FeedbackFormOverGate, the_report_carries_what_the_form_shows) {
    form_.setMessage(QStringLiteral("  Hello \n"));
    form_.clickStar(2);
    const FeedbackReport report = form_.report();
    EXPECT_EQ(report.message, "  Hello \n");
    EXPECT_EQ(report.rating, 2);
    EXPECT_EQ(report.email, std::string());
    EXPECT_EQ(report.language, "en");
    EXPECT_EQ(report.appVersion, SettingsFacet::programVersion() + " (development)");
    // The number of lines sent must equal the number the form lists, and the sentence beneath
    // names that same number.
    EXPECT_EQ(static_cast<int>(report.details.size()), form_.details().size());
    EXPECT_EQ(form_.disclosure().toStdString(),
              "Sent with your message: " + std::to_string(report.details.size()) +
                  " details about the app and how you use it");
}

} // namespace feedback_form_test
} // namespace rz
