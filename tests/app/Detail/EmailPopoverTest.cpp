/*
 * Checks the popover that shows the mail a document came with. The first tests call the free
 * functions that turn a Search::Email into label and value pairs and into a sender query. The
 * later ones bind an EmailPopoverPresenter to a model over a store, add a mail with giveMail() and
 * follow what the popover then shows, opens and searches. Expected texts depend on the interface
 * language, which is static state, so each test that compares them sets it first.
 */
#include "Detail/EmailPopover.h"

#include "../model/ModelOverStore.h"
#include "Detail/DetailFacet.h"
#include "DetailActionsBooks.h"
#include "Documents/DocumentsFacet.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace email_popover_test {

using model_over_store::ModelOverStore;
using Lines = std::vector<std::pair<std::string, std::string>>;

// Keep it in a named variable for as long as texts are compared: its destructor takes the language
// away again.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

// Builds a mail with every part the rows use except the received date, which is why Received shows
// a dash in all the cases below. The shape function runs after the defaults, so a case names just
// what differs.
Search::Email mail(const std::function<void(Search::Email&)>& shape = {}) {
    Search::Email made;
    made.id = "m1";
    made.fromName = "Ines Haddad";
    made.fromAddress = "billing@atlas-print.example";
    made.subject = "Invoice AP-2207";
    made.to = {"studio@stonebay.example", "books@stonebay.example"};
    made.source = "Studio mail";
    made.folder = "INBOX";
    made.attachmentCount = 2;
    made.messageIDHeader = "<ap-2207@atlas-print.example>";
    // The default argument is an empty std::function, and calling one throws
    // std::bad_function_call.
    if (shape) {
        shape(made);
    }
    return made;
}

// What each line says, and which lines are left out, for the mails a
// mailbox leaves behind.
TEST(EmailPopoverRows, MissingPartsShowADashOrLeaveTheirLineOut) {
    InterfaceIn english{"en"};
    struct Case {
        const char* name;
        Search::Email email;
        Lines lines;
    };
    const Case cases[] = {
        {"everything known", mail(),
         {{"From", "Ines Haddad <billing@atlas-print.example>"},
          {"Received", "—"},
          {"Subject", "Invoice AP-2207"},
          {"To", "studio@stonebay.example, books@stonebay.example"},
          {"Mailbox", "Studio mail · INBOX"},
          {"Attachments", "2"}}},
        {"nothing but the folder", mail([](Search::Email& m) {
             // Absent parts are treated in two ways. Sender, date and subject keep their line with
             // a substitute text, while recipients and attachment count lose theirs. Without a
             // source, the mailbox line is the folder alone, with no separator.
             m.fromName.reset();
             m.fromAddress.reset();
             m.subject.reset();
             m.to.clear();
             m.source.reset();
             m.folder = "Receipts";
             m.attachmentCount.reset();
         }),
         {{"From", "Unknown sender"}, {"Received", "—"}, {"Subject", "—"}, {"Mailbox", "Receipts"}}},
        {"the address alone, no attachments", mail([](Search::Email& m) {
             m.fromName.reset();
             // Zero is a known count and keeps its line; the case above drops the line because its
             // count is unset.
             m.attachmentCount = 0;
             m.to = {"studio@stonebay.example"};
         }),
         {{"From", "billing@atlas-print.example"},
          {"Received", "—"},
          {"Subject", "Invoice AP-2207"},
          {"To", "studio@stonebay.example"},
          {"Mailbox", "Studio mail · INBOX"},
          {"Attachments", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines is a vector of pairs, so the order of the rows is checked along with their texts.
        EXPECT_EQ(email_popover::rows(c.email), c.lines);
    }
    EXPECT_EQ(email_popover::senderSearch(mail()), "from:billing@atlas-print.example");
    // An empty address counts as none, and the sender's name, still set here, doesn't stand in for
    // it.
    EXPECT_FALSE(email_popover::senderSearch(mail([](Search::Email& m) { m.fromAddress = ""; })));
}

TEST(EmailPopoverRows, LabelsFollowTheInterfaceLanguage) {
    for (const auto& [locale, from, mailbox] :
         {std::tuple{"fr", "De", "Boîte mail"}, std::tuple{"ar", "من", "صندوق البريد"}}) {
        InterfaceIn language{locale};
        const Lines lines = email_popover::rows(mail());
        EXPECT_EQ(lines.front().first, from);
        // Index 4 is the mailbox only while From, Received, Subject and To all come before it, as
        // they do for the full mail().
        EXPECT_EQ(lines[4].first, mailbox);
    }
}

// Over a store: the document's mail with its date, the two ways back to the
// message, and nothing for a document that came from no mail.
TEST(EmailPopoverPresenter, ShowsTheDocumentsMailAndSearchesForItsSender) {
    InterfaceIn english{"en"};
    ModelOverStore sample;
    const std::string id = sample.model.review().front().id();
    EmailPopoverPresenter popover;
    popover.setModel(&sample.model);
    popover.setDocumentID(QString::fromStdString(id));
    // The popover is bound before the mail exists and isn't bound again afterwards, so found()
    // below shows that it follows changes in the model.
    EXPECT_FALSE(popover.found());
    EXPECT_TRUE(popover.rows().isEmpty());

    detail_actions_books::giveMail(sample.model, id);
    ASSERT_TRUE(popover.found());
    const auto rows = popover.rows();
    ASSERT_EQ(rows.size(), 6);
    // Row 1 is Received. The parts of the date are joined by no-break spaces, so ordinary spaces
    // in the expected text would not match.
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("value")).toString(),
              QStringLiteral("21\u00A0Oct\u00A02026"));
    EXPECT_TRUE(popover.canOpen());
    EXPECT_TRUE(popover.canSearch());
    // This desktop cannot open a message by its Message-ID: the popover then
    // says where to find it, by mailbox, folder, subject and day.
    EXPECT_FALSE(popover.openInMail());
    // The subject comes from the mail that giveMail() stored, which is longer than the one mail()
    // builds above.
    EXPECT_EQ(popover.fallback(),
              QStringLiteral(
                  "Your mail app couldn't open it directly. In Studio mail, folder "
                  "INBOX, look for “Invoice AP-2207 for October” dated 21\u00A0Oct\u00A02026."));

    // One call has two effects: it fills in the library's search and switches the section to the
    // library. The document began in review and must be among the results, which shows that the
    // query matches the stored sender.
    popover.searchSender();
    EXPECT_EQ(sample.model.documents().search(),
              QStringLiteral("from:billing@atlas-print.example"));
    EXPECT_EQ(sample.model.section(), Section::library);
    const auto listed = sample.ids(sample.model.documents().library());
    EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end());
}

// A Message-ID stored without brackets is still linked; a blank one is not,
// so "Open in mail program" is off.
TEST(EmailPopoverPresenter, OnlyAUsableMessageIDCanBeOpened) {
    InterfaceIn english{"en"};
    ModelOverStore sample;
    const auto& review = sample.model.review();
    // An assertion that stops the test, because review[1] is read below. The IDs are copied into
    // strings before giveMail() changes the model.
    ASSERT_GE(review.size(), 2u);
    const std::string bare = review[0].id();
    const std::string blank = review[1].id();
    detail_actions_books::Mail withoutBrackets;
    withoutBrackets.messageID = "ap-2207@atlas-print.example";
    detail_actions_books::giveMail(sample.model, bare, withoutBrackets);
    detail_actions_books::Mail blankID;
    blankID.messageID = "   ";
    detail_actions_books::giveMail(sample.model, blank, blankID);

    EmailPopoverPresenter popover;
    popover.setModel(&sample.model);
    popover.setDocumentID(QString::fromStdString(bare));
    EXPECT_TRUE(popover.canOpen());
    const auto link = sample.model.detail().emailFor(QString::fromStdString(bare))->mailURL();
    ASSERT_TRUE(link);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // %3C is the percent-encoded "<", which the stored ID lacks and the link has added.
    EXPECT_EQ(link->rfind("message://%3Cap-2207", 0), 0u) << *link;
    // canOpen() was true a moment ago for the other document, so it has to be worked out again
    // when the ID changes.
    popover.setDocumentID(QString::fromStdString(blank));
    EXPECT_FALSE(popover.canOpen());
}

} // namespace email_popover_test
} // namespace rz
