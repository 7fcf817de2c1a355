/*
 * Checks the parts of feedback that need no network: a report's problem check, its JSON body, the
 * form of an address, the raw name of a moment, the sentences for errors and the joining of the
 * service address. Reports come from one builder with fixed defaults, so a test varies just the
 * fields it is about and can write the expected JSON out in full. The larger tests walk a table of
 * cases, and a trace names the row that failed.
 */
#include "core/Localized.h"
#include "feedback/FeedbackReport.h"
#include "feedback/FeedbackSender.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace feedback_report_test {

using E = FeedbackError;

// The version and language are fixed because the body tests compare whole JSON strings. Details
// and moment keep the report's own defaults, which the body shows as an empty list and "menu".
FeedbackReport reportOf(std::string message, std::optional<std::int64_t> rating = std::nullopt,
                        std::optional<std::string> email = std::nullopt) {
    FeedbackReport report;
    report.message = std::move(message);
    report.rating = rating;
    report.email = std::move(email);
    report.appVersion = "0.1.0 (development)";
    report.language = "en";
    return report;
}

// The count is of pieces, not bytes or code points. The family emoji below takes 25 bytes, so 5000
// of them make 125,000 bytes and 35,000 code points, yet must still count as 5000 characters.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(FeedbackReportProblem, checks_run_in_order_and_the_first_failure_wins) {
    // A family emoji: seven code points, one character.
    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F"
                               "\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6";
    struct Case {
        const char* name;
        FeedbackReport report;
        std::optional<E> problem;
    };
    // Rows with two faults fix the order of the checks: a blank message with rating 6 gives empty,
    // and rating 9 with address "nope" gives badRating. The limit applies to the trimmed text: two
    // spaces, 5000 letters and a line break are 5003 characters and still pass. Blank also covers
    // the no-break space and the line separator, not just ASCII spaces.
    const Case cases[] = {
        {"plain message", reportOf("Works well."), std::nullopt},
        {"only spaces and line breaks", reportOf(" \n\t\u00A0\u2028 ", 4, "me@example.org"),
         E::empty},
        {"empty beats a bad rating", reportOf("  ", 6), E::empty},
        {"5000 characters with spaces around", reportOf("  " + repeated("a", 5000) + "\n"),
         std::nullopt},
        {"5001 characters", reportOf(repeated("a", 5001)), E::tooLong},
        {"5000 emoji of seven code points", reportOf(repeated(family, 5000)), std::nullopt},
        {"5001 letters with combining marks", reportOf(repeated("e\xCC\x81", 5001)), E::tooLong},
        {"rating 0", reportOf("Hi", 0), E::badRating},
        {"rating 6", reportOf("Hi", 6), E::badRating},
        {"ratings 1 and 5", reportOf("Hi", 1), std::nullopt},
        {"rating 5", reportOf("Hi", 5), std::nullopt},
        {"bad rating before bad address", reportOf("Hi", 9, "nope"), E::badRating},
        {"address of only spaces is absent", reportOf("Hi", std::nullopt, "   "), std::nullopt},
        {"address with spaces around", reportOf("Hi", std::nullopt, " me@example.org\n"),
         std::nullopt},
        {"bad address", reportOf("Hi", std::nullopt, "me@example"), E::badEmail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are optionals, so a report without a problem must give nullopt exactly.
        EXPECT_EQ(c.report.problem(), c.problem);
    }
}

TEST(FeedbackReportEmail, the_form_of_an_address) {
    const std::string longLocal = repeated("a", 245); // 245 + "@ex.co.uk" = 254
    const struct {
        std::string text;
        bool looks;
    } cases[] = {
        {"me@example.org", true},
        {"first.last+tag@mail.example.co.uk", true},
        {"x@a.bc", true},
        {longLocal + "@ex.co.uk", true},
        {longLocal + "a@ex.co.uk", false}, // 255 characters
        {"@example.org", false},
        {"me@you@example.org", false},
        {"me@example", false},
        {"me@.org", false},
        {"me@example.o", false},
        {"me@example.org.", false},
        {"me @example.org", false},
        {"me,you@example.org", false},
        {"me:you@example.org", false},
        {"<me@example.org>", false},
        {"me@exa\"mple.org", false},
        {"me@example.org;", false},
        {"me@(example).org", false},
        {"me\t@example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FeedbackReport::looksLikeEmail(c.text), c.looks);
    }
}

TEST(FeedbackReportBody, members_in_sorted_order_without_absent_ones) {
    // An address of blanks trims to nothing and its key disappears, as does the key of a missing
    // rating. Empty details stay in the body as an empty list.
    FeedbackReport bare = reportOf("  Hello\n", std::nullopt, " \t ");
    EXPECT_EQ(bare.body(), R"j({"app_version":"0.1.0 (development)","details":[],)j"
                           R"j("language":"en","message":"Hello","moment":"menu"})j");

    // Sorting applies to the keys of the object alone: the details keep the order given,
    // "businesses" before "app". Their values are not trimmed either, so " 0.1 " keeps its spaces
    // while the address loses them. Accented letters are written as they are, not as escapes.
    FeedbackReport full = reportOf("Bonjour, ça marche « bien »", 5, " me@example.org ");
    full.details = {{"businesses", "2"}, {"app", " 0.1 "}};
    full.language = "ar";
    EXPECT_EQ(full.body(),
              R"j({"app_version":"0.1.0 (development)","details":[["businesses","2"],["app"," 0.1 "]],)j"
              R"j("email":"me@example.org","language":"ar",)j"
              R"j("message":"Bonjour, ça marche « bien »","moment":"menu","rating":5})j");
    // What a JSON reader makes of it.
    const auto read = nlohmann::json::parse(full.body());
    EXPECT_EQ(read.size(), 7u);
    EXPECT_EQ(read["rating"], 5);
    EXPECT_EQ(read["details"][0], nlohmann::json::array({"businesses", "2"}));
}

TEST(FeedbackReportBody, text_that_is_not_utf8_cannot_be_written) {
    // A lone E9 byte opens a three-byte UTF-8 sequence that never comes. The test accepts any
    // exception type, so callers can't rely on a particular one from here.
    EXPECT_ANY_THROW(reportOf("caf\xE9").body());
}

TEST(FeedbackMomentRaw, menu_is_the_only_moment) {
    EXPECT_EQ(toRaw(FeedbackMoment::menu), "menu");
    // An unknown raw name gives nullopt rather than an exception. The size check below fails as
    // soon as a second moment is added, so this test must change together with the enum.
    EXPECT_EQ(fromRaw<FeedbackMoment>("menu"), FeedbackMoment::menu);
    EXPECT_EQ(fromRaw<FeedbackMoment>("export"), std::nullopt);
    EXPECT_EQ(allCases<FeedbackMoment>().size(), 1u);
}

TEST(FeedbackErrorText, each_error_has_its_sentence) {
    EXPECT_EQ(description(E::empty), "Write a few words first.");
    EXPECT_EQ(description(E::unreachable),
              "Couldn't send it. Check your connection and try again, or use Help › Contact "
              "Support.");
    EXPECT_EQ(description(E::busy),
              "Too many messages reached us today. Try again tomorrow, or use Help › Contact "
              "Support.");
    EXPECT_EQ(description(E::notSetUp),
              "This copy of the program has no address to send feedback to. Write to us with "
              "Help › Contact Support instead.");
}

TEST(FeedbackSenderAddress, the_path_joins_the_base_with_one_slash) {
    // All trailing slashes of the base go before the path is added, so "/api//" becomes
    // "/api/v1/feedback", while a port and a path prefix stay. Plain http, a query or a missing
    // host yields no endpoint at all.
    const struct {
        const char* base;
        const char* endpoint;
    } cases[] = {
        {"https://feedback.example", "https://feedback.example/v1/feedback"},
        {"https://feedback.example/", "https://feedback.example/v1/feedback"},
        {"https://example.org/api//", "https://example.org/api/v1/feedback"},
        {"https://example.org:8443/api", "https://example.org:8443/api/v1/feedback"},
        {"", ""},
        {"http://feedback.example", ""},
        {"https://feedback.example/?x=1", ""},
        {"https:///", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(FeedbackSender::endpoint(c.base), c.endpoint);
    }
}

} // namespace feedback_report_test
} // namespace rz
