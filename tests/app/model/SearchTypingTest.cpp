/*
 * Checks when typed text turns into a search, and how the text, the snippets and the counts around
 * a search are handled. The first test moves fake delays forward by hand, so its pause is exact;
 * the second waits on real timers and can only check a lower bound. The remaining tests call the
 * helpers directly with literal values and need no clock.
 */
#include "model/SearchTyping.h"

#include "FakeDelayedCalls.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace search_typing_test {

using namespace std::chrono_literals;
using fake_delays::FakeDelayedCalls;

TEST(SearchTyping, RunsOneSearchAPauseAfterTheLastKeystroke) {
    const auto delays = std::make_shared<FakeDelayedCalls>();
    SearchTyping typing(delays);
    std::vector<std::string> searched;
    std::optional<std::string> searchedText;
    std::string text;
    // Plays the part of the search field: the callback reads `text` when it runs, not when it was
    // handed over, and records it as the searched text that the next keystroke is compared with.
    auto type = [&](const std::string& now) {
        text = now;
        typing.typed(text, searchedText, [&] {
            searchedText = text;
            searched.push_back(text);
        });
    };
    for (const auto* keystroke : {"t", "ta", "tax"}) {
        type(keystroke);
        // Each keystroke starts the pause again. After "tax" 100 ms pass here, 79 more make 179
        // and nothing runs, and the last one makes 180 and starts the search.
        delays->advance(100ms);
    }
    EXPECT_TRUE(searched.empty());
    delays->advance(79ms);
    EXPECT_TRUE(searched.empty());
    delays->advance(1ms);
    EXPECT_EQ(searched, (std::vector<std::string>{"tax"}));
    EXPECT_FALSE(typing.waiting());

    // Typing a letter and taking it back brings the searched text again:
    // nothing waits and nothing runs.
    type("taxi");
    type("tax");
    EXPECT_FALSE(typing.waiting());
    delays->advance(1s);
    EXPECT_EQ(searched.size(), 1U);

    // A submitted search cancels the one waiting.
    type("taxe");
    typing.cancel();
    delays->advance(1s);
    EXPECT_EQ(searched.size(), 1U);
    // The cancelled call is gone from the delays, not merely ignored when its time comes.
    EXPECT_EQ(delays->waiting(), 0);
}

TEST(SearchTyping, WaitsOnTheEventLoopsTimers) {
    SearchTyping typing(std::make_shared<QtDelayedCalls>());
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 ranAfter = 0;
    typing.typed("a", std::nullopt, [&] { ++runs; });
    // Replaces the call for "a", which must never run: `runs` would otherwise reach 2.
    typing.typed("ab", std::nullopt, [&] {
        ++runs;
        ranAfter = clock.elapsed();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 20'000));
    // Ten milliseconds under the 180 of the test above, which leaves room for a timer that fires
    // slightly early.
    EXPECT_GE(ranAfter, 170);
    QTest::qWait(250);
    EXPECT_EQ(runs, 1);

    typing.typed("abc", std::nullopt, [&] { ++runs; });
    typing.cancel();
    QTest::qWait(250);
    EXPECT_EQ(runs, 1);
}

TEST(SearchText, IsTrimmedOfSpacesAndTabsButNotOfLineBreaks) {
    // Unicode spaces such as the no-break and the ideographic one are trimmed as well, while a
    // byte that is not valid UTF-8 passes through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  tax  ", "tax"},     {"\t\u00A0tax\u2003\u3000", "tax"},
        {"\u202F \u205F", ""},  {"a b", "a b"},
        {"\ntax\n", "\ntax\n"}, {"é ", "é"},
        {" \xFF ", "\xFF"},     {"", ""},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(trimmedSearch(text), trimmed) << text;
    }
}

TEST(SearchText, KeepsTheFirstSnippetOfADocumentFoundTwice) {
    // The first hit of "a" has no snippet, so its later one is taken; "b" already has one and
    // keeps it.
    const std::vector<Search::Hit> hits{
        {"a", std::nullopt}, {"b", "first [b]"}, {"a", "late [a]"}, {"b", "second [b]"}};
    EXPECT_EQ(searchSnippets(hits),
              (std::map<std::string, std::string>{{"a", "late [a]"}, {"b", "first [b]"}}));
}

TEST(SearchText, TellsAStaleCountFromACurrentOne) {
    // A count is current only while both the text and the flag still match; a default ticket
    // matches the state without any text.
    const SearchCountTicket ticket{"tax", false};
    EXPECT_TRUE(ticket.stillCurrent("tax", false));
    EXPECT_FALSE(ticket.stillCurrent("taxi", false));
    EXPECT_FALSE(ticket.stillCurrent("tax", true));
    EXPECT_FALSE(ticket.stillCurrent(std::nullopt, false));
    EXPECT_TRUE(SearchCountTicket{}.stillCurrent(std::nullopt, false));
}

} // namespace search_typing_test
} // namespace rz
