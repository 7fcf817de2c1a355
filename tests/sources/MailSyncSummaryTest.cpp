/*
 * Pins the one-line report of a mail sync: sentence() builds it in English for storage,
 * MailSyncSummary::read() parses it back, and localizedSentence() builds it for display. The tests
 * turn rows of counts into summaries through one helper and compare whole strings, so part order,
 * plurals, rounding and digit grouping are all fixed by the expected text. The interface locale is
 * shared state behind a static call, so a scope guard sets it and returns to English before the
 * next test runs.
 */
#include "sources/MailSyncSummary.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace mail_sync_summary_test {

// Filled by position, so the field order is part of every table row, and a short row leaves the
// rest at zero: {89.9, 999} is 89.9 seconds and 999 messages with nothing fetched or kept.
struct Counts {
    double seconds = 0;
    std::int64_t messages = 0;
    std::int64_t attachments = 0;
    std::int64_t rendered = 0;
    std::int64_t documents = 0;
    std::int64_t duplicates = 0;
    std::int64_t ignored = 0;
    std::int64_t failed = 0;
};

MailSyncSummary summary(const Counts& c) {
    MailSyncSummary s;
    // Folders and bytes are set to non-zero values that no expected sentence mentions, which shows
    // they stay out of the text.
    s.folders = 4;
    s.bytesFetched = 123'456;
    s.seconds = c.seconds;
    s.messages = c.messages;
    s.attachmentsFetched = c.attachments;
    s.emailsRendered = c.rendered;
    s.documents = c.documents;
    s.duplicates = c.duplicates;
    s.ignored = c.ignored;
    s.failed = c.failed;
    return s;
}

// Switches the interface language for one test and back.
class InterfaceLanguage {
public:
    // The locale is captured by value because the stored callback is used after this constructor
    // has returned.
    explicit InterfaceLanguage(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceLanguage() {
        Interface::setLocale([] { return std::string("en"); });
    }
};

TEST(MailSyncSummary, the_stored_sentence_names_what_the_run_did) {
    struct Case {
        Counts counts;
        const char* sentence;
    };
    // Messages, attachments and documents appear even at zero; the other counts drop out, as the
    // all-zero row shows. Minutes round to the nearest: 89.9 / 60 is 1.498 and gives 1 min, 90 /
    // 60 is 1.5 and gives 2 min, while 59.6 stays in seconds as 60 s.
    const Case cases[] = {
        {{12.4, 1234, 12, 1, 5, 0, 3, 0},
         "Work \u00B7 12 s \u00B7 1,234 messages looked at \u00B7 12 attachments fetched \u00B7 1 "
         "receipt email saved as PDF \u00B7 5 documents kept \u00B7 3 ignored. Nothing in the "
         "mailbox was changed."},
        {{},
         "Work \u00B7 0 s \u00B7 0 messages looked at \u00B7 0 attachments fetched \u00B7 0 "
         "documents kept. Nothing in the mailbox was changed."},
        {{59.6, 1'234'567, 1, 2, 1, 4, 0, 2},
         "Work \u00B7 60 s \u00B7 1,234,567 messages looked at \u00B7 1 attachments fetched "
         "\u00B7 2 receipt emails saved as PDF \u00B7 1 documents kept \u00B7 4 already in your "
         "library \u00B7 2 couldn't be read. Nothing in the mailbox was changed."},
        {{89.9, 999},
         "Work \u00B7 1 min \u00B7 999 messages looked at \u00B7 0 attachments fetched \u00B7 0 "
         "documents kept. Nothing in the mailbox was changed."},
        {{90, 1000},
         "Work \u00B7 2 min \u00B7 1,000 messages looked at \u00B7 0 attachments fetched \u00B7 0 "
         "documents kept. Nothing in the mailbox was changed."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(summary(c.counts).sentence("Work"), c.sentence);
        // Read back, the line gives the name and the counts it shows again.
        const auto read = MailSyncSummary::read(c.sentence);
        ASSERT_TRUE(read) << c.sentence;
        EXPECT_EQ(read->first, "Work");
        // Sentences are compared, not structs, because the text has already lost detail: 12.4
        // seconds was written as 12 s.
        EXPECT_EQ(read->second.sentence("Work"), c.sentence);
        EXPECT_EQ(read->second.documents, c.counts.documents);
        EXPECT_EQ(read->second.messages, c.counts.messages);
    }
    // The stored sentence stays English whatever the interface language.
    const InterfaceLanguage french("fr");
    EXPECT_EQ(summary(cases[0].counts).sentence("Work"), cases[0].sentence);
}

TEST(MailSyncSummary, a_stored_line_is_read_back_only_when_the_sync_wrote_it) {
    // A name that holds the separator itself stays whole.
    const std::string line = summary({3, 12, 2, 0, 2}).sentence("ana \u00B7 Gmail");
    const auto read = MailSyncSummary::read(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first, "ana \u00B7 Gmail");
    EXPECT_EQ(read->second.attachmentsFetched, 2);
    // The last two have the right name and ending but fail inside: one holds an unknown part, "1
    // lost", the other a word where the duration belongs.
    for (const char* other : {
             "", "Added the mailbox ana \u00B7 Gmail",
             "2 folders \u00B7 5 documents kept",
             "Work \u00B7 12 s \u00B7 7 messages looked at \u00B7 1 lost. Nothing in the "
             "mailbox was changed.",
             "Work \u00B7 soon \u00B7 7 messages looked at \u00B7 0 attachments fetched "
             "\u00B7 0 documents kept. Nothing in the mailbox was changed.",
         }) {
        EXPECT_EQ(MailSyncSummary::read(other), std::nullopt) << other;
    }
}

TEST(MailSyncSummary, the_shown_sentence_speaks_the_interface_language) {
    // Every optional count is above zero, so each part of the sentence has to appear in each
    // language.
    const MailSyncSummary run = summary({12.4, 1234, 12, 1, 5, 2, 3, 1});
    struct Case {
        const char* locale;
        const char* sentence;
    };
    const Case cases[] = {
        {"en", "Bureau \u00B7 12 s \u00B7 1,234 messages looked at \u00B7 12 attachments fetched "
               "\u00B7 1 receipt email saved as PDF \u00B7 5 documents kept \u00B7 2 already in "
               "your library \u00B7 3 ignored \u00B7 1 couldn't be read. Nothing in the mailbox "
               "was changed."},
        {"fr_FR",
         "Bureau \u00B7 12\u00A0s \u00B7 1\u00A0234 messages parcourus \u00B7 12 pi\u00E8ces "
         "jointes "
         "r\u00E9cup\u00E9r\u00E9es \u00B7 1 re\u00E7u par e-mail enregistr\u00E9 en PDF \u00B7 5 "
         "documents conserv\u00E9s \u00B7 2 d\u00E9j\u00E0 dans votre biblioth\u00E8que \u00B7 3 "
         "ignor\u00E9s \u00B7 1 illisible. Rien n’a \u00E9t\u00E9 modifi\u00E9 dans la "
         "bo\u00EEte mail."},
    };
    for (const Case& c : cases) {
        const InterfaceLanguage language(c.locale);
        EXPECT_EQ(run.localizedSentence("Bureau"), c.sentence) << c.locale;
    }
    const InterfaceLanguage arabic("ar");
    const std::string shown = run.localizedSentence("Bureau");
    // Every part is translated: no English word of the sentence is left.
    for (const char* english : {"messages", "attachments", "receipt", "documents", "library",
                                "ignored", "read", "mailbox"}) {
        EXPECT_EQ(shown.find(english), std::string::npos) << english << ": " << shown;
    }
    EXPECT_TRUE(shown.starts_with("Bureau \u00B7 "));
    // Grouped as amounts and counts are, by a no-break space that keeps the
    // number whole in a right-to-left line.
    EXPECT_NE(shown.find("1\u00A0234"), std::string::npos) << shown;
    // With Arabic-Indic digits on, the grouped count changes with the others.
    const InterfaceLanguage indic("ar_MA@numbers=arab");
    const std::string digits = run.localizedSentence("Bureau");
    EXPECT_EQ(digits.find_first_of("0123456789"), std::string::npos) << digits;
    // 1234 in Arabic-Indic digits, with U+066C as the thousands separator in place of the no-break
    // space.
    EXPECT_NE(digits.find("\u0661\u066C\u0662\u0663\u0664"), std::string::npos) << digits;
    // The Arabic-Indic zero is drawn as a dot, so a middle dot beside these digits could be taken
    // for one; the parts need another separator here.
    EXPECT_EQ(digits.find("\u00B7"), std::string::npos) << digits;
}

} // namespace mail_sync_summary_test
} // namespace rz
