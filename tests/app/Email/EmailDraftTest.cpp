// The draft's own arithmetic and texts, without a store: message groups at
// the size limits, the size line under the attachments, the sheet's
// heading, recipients, the fallback "mailto:" address and the hand-off
// summary the event log keeps.
#include "model/EmailDraft.h"

#include "Email/EmailSheetForm.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace email_draft_test {

using Sizes = std::vector<std::int64_t>;

// The label set here is what the heading shows when no period is passed, and what the hand-off
// summary names.
EmailDraft::Purpose bundlePurpose() {
    EmailDraft::BundlePurpose bundle;
    bundle.result.label = "October 2026";
    return bundle;
}

// Builds a draft from attachment sizes alone. The template key follows the purpose, and a
// documents draft keeps the key it was constructed with. The purpose is moved into the draft
// first, so the checks below must look at draft.purpose and not at the parameter.
EmailDraft draftOf(const Sizes& sizes, bool split, EmailDraft::Purpose purpose = EmailDraft::DocumentsPurpose{}) {
    EmailDraft draft;
    draft.purpose = std::move(purpose);
    if (std::holds_alternative<EmailDraft::BundlePurpose>(draft.purpose)) {
        draft.key = EmailTemplateRecord::Key::bundle;
    } else if (std::holds_alternative<EmailDraft::SupportPurpose>(draft.purpose)) {
        draft.key = EmailTemplateRecord::Key::support;
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        draft.attachments.push_back({"/outbox/file" + std::to_string(i) + ".pdf", sizes[i], "ab"});
        // A bundle gets attachments but no document entries. For the other purposes the two lists
        // run in step, one document for each file.
        if (!std::holds_alternative<EmailDraft::BundlePurpose>(draft.purpose)) {
            draft.documents.push_back({"doc" + std::to_string(i), Outbox::Copy::original(), {}});
        }
    }
    draft.splitIntoMessages = split;
    return draft;
}

// Reduces the groups to their byte counts so that they compare with plain lists. An empty group
// stays as an empty list, which keeps one message without attachments, {{}}, apart from no message
// at all, {}.
std::vector<Sizes> groupSizes(const EmailDraft& draft) {
    std::vector<Sizes> groups;
    for (const auto& group : draft.messageGroups()) {
        auto& sizes = groups.emplace_back();
        for (const auto& attachment : group) {
            sizes.push_back(attachment.bytes);
        }
    }
    return groups;
}

// The groups are the messages as the draft stands now. splitCount is expected separately, because
// it tells how many messages splitting would give even while the draft is not split: two files of
// 30 MB are one group, yet count 2.
struct GroupCase {
    const char* name;
    Sizes sizes;
    bool split;
    bool bundle;
    std::vector<Sizes> groups;
    std::int64_t splitCount;
};

TEST(EmailDraftGroups, SplitAtTheDecimalLimitInOrderAndOnePartPerMessageForBundles) {
    // Files are taken in order, and a new message starts when the next file would pass 20,000,000
    // bytes: 15,000,000 + 5,000,000 still fits, one byte more does not. A file over the limit gets
    // a message to itself, and the small ones after it share the next. Bundles give one message
    // per part without the split flag, while their splitCount still goes by size, so parts of 1, 2
    // and 3 bytes count 1.
    const std::vector<GroupCase> cases{
        {"no attachment, one message", {}, false, false, {{}}, 0},
        {"no attachment split", {}, true, false, {}, 0},
        {"exactly the limit fits", {15'000'000, 5'000'000}, true, false,
         {{15'000'000, 5'000'000}}, 1},
        {"one byte over", {15'000'000, 5'000'001}, true, false, {{15'000'000}, {5'000'001}}, 2},
        {"large one alone", {30'000'000, 1'000'000, 1'000'000}, true, false,
         {{30'000'000}, {1'000'000, 1'000'000}}, 2},
        {"single large file", {25'000'000}, true, false, {{25'000'000}}, 1},
        {"not 20 MiB", {20'971'520}, true, false, {{20'971'520}}, 1},
        {"unsplit keeps everything together", {30'000'000, 30'000'000}, false, false,
         {{30'000'000, 30'000'000}}, 2},
        {"bundle of three parts", {1, 2, 3}, false, true, {{1}, {2}, {3}}, 1},
        {"bundle of one part", {25'000'000}, false, true, {{25'000'000}}, 1},
    };
    for (const auto& each : cases) {
        const auto draft =
            draftOf(each.sizes, each.split,
                    each.bundle ? bundlePurpose() : EmailDraft::Purpose{EmailDraft::DocumentsPurpose{}});
        EXPECT_EQ(groupSizes(draft), each.groups) << each.name;
        EXPECT_EQ(draft.splitCount(), each.splitCount) << each.name;
    }
    // The total adds up every attachment, whatever the grouping.
    EXPECT_EQ(draftOf({60'000'000, 1}, false).totalBytes(), 60'000'001);
}

// What the size line should show for one draft. The dot and the note have separate roles because
// they can disagree, and an empty splitLink means that no link is offered.
struct ExpectedLine {
    std::string total;
    std::string dotRole;
    std::string note;
    std::string noteRole;
    bool actions;
    bool compress;
    std::string splitLink;
};

struct SizeCase {
    const char* name;
    EmailDraft draft;
    ExpectedLine line;
};

// The dot is judged by the largest single message, the warning by the sum of all attachments
// unless the draft is split. The texts are compared word for word, so the locale is fixed to
// English first.
TEST(EmailSizeLine, DotFollowsTheLargestMessageNotesAndLinksFollowTheTotal) {
    Interface::setLocale([] { return std::string("en"); });
    const std::string over20 = (
        "Most mail providers refuse attachments over 20–25 MB. Continue, compress, split, or save "
        "it instead.");
    // A support draft cannot be compressed or split here, so its note leaves out both suggestions.
    const std::string over20Plain = (
        "Most mail providers refuse attachments over 20–25 MB. Continue, or save it instead.");
    const std::string over50 = (
        "Too large for almost every mail provider. Compress the PDFs, send them as several "
        "messages, or save them instead.");
    // For a bundle the advice is to save it or choose a shorter period, since its parts already go
    // out one per message.
    const std::string over50Bundle = (
        "Too large for almost every mail provider. Save it instead, or hand over a shorter "
        "period.");
    // A compress note on the draft marks compressing as already tried: the warning stays at 30 MB,
    // but compress is expected to be off.
    EmailDraft compressed = draftOf({15'000'000, 15'000'000}, false);
    compressed.compressNote = "Already compact: compressing gains nothing here.";
    // The total of 10 MB needs no split, yet the flag is still set. The actions must stay visible
    // so that the user can go back to one message.
    EmailDraft fitsAfterCompressing = draftOf({5'000'000, 5'000'000}, true);

    // The limit is tested on bytes and not on the text: 20,000,001 bytes also read "20.0 MB" but
    // turn the dot to "check". Three bundle parts of 20 MB keep the dot "good", as no message is
    // over the limit, while their 60 MB total brings the "danger" note. In the split case 15 + 6
    // MB would pass the limit, so the 6 and 1 MB files travel together as 7.0 MB.
    const std::vector<SizeCase> cases{
        {"exactly 20 MB", draftOf({20'000'000}, false),
         {"Total 20.0 MB", "good", "", "", false, false, ""}},
        {"one byte more", draftOf({10'000'000, 10'000'001}, false),
         {"Total 20.0 MB", "check", over20, "check", true, true, "Send as 2 messages"}},
        {"one large file cannot be split", draftOf({21'000'000}, false),
         {"Total 21.0 MB", "check", over20, "check", true, true, ""}},
        {"documents of 60 MB in one message", draftOf({30'000'000, 30'000'000}, false),
         {"Total 60.0 MB", "danger", over50, "danger", true, true, "Send as 2 messages"}},
        {"bundle of three 20 MB parts", draftOf({20'000'000, 20'000'000, 20'000'000}, false, bundlePurpose()),
         {"Total 60.0 MB", "good", over50Bundle, "danger", false, false, ""}},
        {"support between the limits", draftOf({30'000'000}, false, EmailDraft::SupportPurpose{}),
         {"Total 30.0 MB", "check", over20Plain, "check", false, false, ""}},
        {"split shows each message", draftOf({15'000'000, 6'000'000, 1'000'000}, true),
         {"Total 22.0 MB", "good", "In 2 messages: 15.0 MB, 7.0 MB", "textSecondary", true, true,
          "Send as one message"}},
        {"split that now fits one message", fitsAfterCompressing,
         {"Total 10.0 MB", "good", "", "", true, true, "Send as one message"}},
        {"after compressing", compressed,
         {"Total 30.0 MB", "check", over20, "check", true, false, "Send as 2 messages"}},
        {"small files", draftOf({500, 999'999}, false),
         {"Total 1.0 MB", "good", "", "", false, false, ""}},
    };
    for (const auto& each : cases) {
        const auto line = emailSizeLine(each.draft);
        EXPECT_EQ(line.total.toStdString(), each.line.total) << each.name;
        EXPECT_EQ(line.dotRole.toStdString(), each.line.dotRole) << each.name;
        EXPECT_EQ(line.note.toStdString(), each.line.note) << each.name;
        EXPECT_EQ(line.noteRole.toStdString(), each.line.noteRole) << each.name;
        EXPECT_EQ(line.actions, each.line.actions) << each.name;
        EXPECT_EQ(line.compress, each.line.compress) << each.name;
        EXPECT_EQ(line.splitLink.toStdString(), each.line.splitLink) << each.name;
    }
    // The checks above are all EXPECTs, which do not leave the test, so the locale is reset even
    // after a mismatch.
    Interface::setLocale(nullptr);
}

TEST(EmailSizeLine, MessageSizesAreKilobytesBelowAMillionBytes) {
    Interface::setLocale([] { return std::string("en"); });
    // Large and small files alternate so that no two neighbours fit in 20 MB together, which gives
    // six messages of one file each. 999,999 bytes must read 999 KB and not 1000 KB, 500 bytes
    // must read 1 KB and not 0 KB, and 1,000,000 is the first size shown in MB.
    const auto line = emailSizeLine(
        draftOf({20'000'000, 999'999, 20'000'000, 500, 20'000'000, 1'000'000}, true));
    EXPECT_EQ(line.note,
              QStringLiteral("In 6 messages: 20.0 MB, 999 KB, 20.0 MB, 1 KB, 20.0 MB, 1.0 MB"));
    // In Arabic the sizes stand apart by the Arabic comma, the count before
    // the messages as the other counted lines write it.
    Interface::setLocale([] { return std::string("ar"); });
    // 15 + 6 MB is 21 MB, just enough for two messages and so for one separator between two sizes.
    const QString arabic = emailSizeLine(draftOf({15'000'000, 6'000'000}, true)).note;
    EXPECT_TRUE(arabic.startsWith(QStringLiteral("في رسالتين (2): "))) << arabic.toStdString();
    EXPECT_FALSE(arabic.contains(QStringLiteral(", "))) << arabic.toStdString();
    EXPECT_TRUE(arabic.contains(QStringLiteral("\u060C "))) << arabic.toStdString();
    Interface::setLocale(nullptr);
}

// The heading depends on the draft's purpose, the number of documents and the language. A period
// passed in wins over the bundle's own label: the same bundle reads "Q4 2026" with it and "October
// 2026" without.
TEST(EmailKicker, SaysWhatIsBeingEmailedInEachLanguage) {
    EmailDraft::ReminderPurpose reminder;
    reminder.item.invoice.number = "2026-041";
    struct Case {
        const char* language;
        EmailDraft draft;
        std::optional<QString> period;
        std::string kicker;
    };
    const std::vector<Case> cases{
        {"en", draftOf({1}, false), std::nullopt, "Email this document"},
        {"en", draftOf({1, 2, 3}, false), std::nullopt, "Email 3 documents"},
        {"en", draftOf({1}, false, bundlePurpose()), QStringLiteral("Q4 2026"), "Bundle · Q4 2026"},
        {"en", draftOf({1}, false, bundlePurpose()), std::nullopt, "Bundle · October 2026"},
        {"en", draftOf({}, false, reminder), std::nullopt, "Payment reminder · 2026-041"},
        {"en", draftOf({1}, false, EmailDraft::SupportPurpose{}), std::nullopt, "Support"},
        {"fr", draftOf({1, 2, 3}, false), std::nullopt, "Envoyer 3 documents par e-mail"},
        {"fr", draftOf({}, false, reminder), std::nullopt, "Relance de paiement · 2026-041"},
        {"ar", draftOf({1}, false), std::nullopt, "إرسال هذا المستند بالبريد الإلكتروني"},
        {"ar", draftOf({1, 2, 3}, false), std::nullopt, "إرسال 3 مستندات بالبريد الإلكتروني"},
        // A period or an invoice number keeps its own order in an Arabic line.
        {"ar", draftOf({1}, false, bundlePurpose()), QStringLiteral("2026-10"),
         "حزمة · \u20682026-10\u2069"},
        {"ar", draftOf({}, false, reminder), std::nullopt,
         "تذكير بالدفع · \u20682026-041\u2069"},
    };
    for (const auto& each : cases) {
        // Copied into a string that the lambda owns, so the locale function does not depend on the
        // loop variable. Each round replaces the function of the round before.
        const std::string language = each.language;
        Interface::setLocale([language] { return language; });
        EXPECT_EQ(emailKicker(each.draft, each.period).toStdString(), each.kicker) << each.language;
    }
    Interface::setLocale(nullptr);
}

TEST(EmailRecipients, FirstAddressPicksTheContactAndTheHandOffSplitsEveryAddress) {
    // The first address is stored with capitals and typed differently below, so the match has to
    // ignore case.
    std::vector<ContactRecord> contacts{
        ContactRecord::create("c1", std::nullopt, "Nadia Berrada", "Nadia@Example.com",
                              ContactRecord::Role::accountant, std::nullopt, "fr"),
        ContactRecord::create("c2", std::nullopt, "Omar", "omar@example.com",
                              ContactRecord::Role::client, std::nullopt, std::nullopt)};
    struct Case {
        std::string to;
        std::optional<std::string> contact;
    };
    // Only the first address that is not empty decides, after its blanks are trimmed. A leading
    // comma is skipped, so Omar is found, but an unknown first address gives no contact even
    // though Omar's comes second.
    for (const auto& each : std::vector<Case>{
             {"  NADIA@example.COM\t, omar@example.com", "c1"},
             {",omar@example.com", "c2"},
             {"someone@example.com, omar@example.com", std::nullopt},
             {"   ", std::nullopt},
             {"", std::nullopt}}) {
        const auto found = contactFor(each.to, contacts);
        EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, each.contact)
            << each.to;
    }
    // Commas, semicolons, spaces and tabs all separate addresses, and the empty pieces between
    // them are dropped, so a text of separators alone gives an empty list.
    EXPECT_EQ(handOffRecipients("a@example.com; b@example.com,,\tc@example.com "),
              (std::vector<std::string>{"a@example.com", "b@example.com", "c@example.com"}));
    EXPECT_TRUE(handOffRecipients(" ; ,").empty());
    // Leading blanks are skipped before the word is cut, and a text of blanks gives an empty word.
    EXPECT_EQ(firstWordOf(" Nadia  Berrada"), "Nadia");
    EXPECT_EQ(firstWordOf("   "), "");
}

TEST(EmailMailto, CarriesSubjectAndTextAsQueryItemsAndRefusesAddressesAUrlCannotHold) {
    struct Case {
        std::vector<std::string> recipients;
        std::string subject;
        std::string body;
        std::optional<std::string> address;
    };
    // An ampersand or a plus sign left as it is could be taken for the end of the subject or for a
    // space, so both are percent-encoded, as are line breaks and the UTF-8 bytes of Arabic
    // letters. Missing recipients or an empty body still give an address with both query items. A
    // recipient holding "?" would start the query early and add a field of its own, and one
    // holding a space cannot stand in the address: both give no address at all.
    for (const auto& each : std::vector<Case>{
             {{"a@example.com", "b@example.com"},
              "Q4 & more",
              "Line 1\nA+B = 100%",
              "mailto:a@example.com,b@example.com?subject=Q4%20%26%20more&body=Line%201%0AA%2BB%20%3D%20100%25"},
             {{}, "Hi", "", "mailto:?subject=Hi&body="},
             {{"a@example.com"}, "فاتورة", "",
              "mailto:a@example.com?subject=%D9%81%D8%A7%D8%AA%D9%88%D8%B1%D8%A9&body="},
             {{"a@example.com?bcc=b@example.com"}, "x", "y", std::nullopt},
             {{"a b@example.com"}, "x", "y", std::nullopt}}) {
        EXPECT_EQ(mailtoAddress(each.recipients, each.subject, each.body), each.address)
            << each.subject;
    }
}

// A contact on the draft is named in place of the typed recipients, otherwise the first recipient
// stands for all of them, and with none the "for" part is left out. The support summary names
// nobody even when a recipient is given.
TEST(EmailHandOffSummary, NamesWhatWasHandedOverAndToWhom) {
    EmailDraft one = draftOf({1000}, false);
    one.contact = ContactRecord::create("c1", std::nullopt, "Nadia Berrada", "nadia@example.com",
                                        ContactRecord::Role::accountant, std::nullopt, std::nullopt);
    EmailDraft split = draftOf({15'000'000, 15'000'000}, true);
    // 12,000,000 + 400,000 + 1 bytes read 12.4 MB. A bundle's summary gives its files and size and
    // does not mention messages, though each part goes out in its own.
    EmailDraft bundle = draftOf({12'000'000, 400'000, 1}, false, bundlePurpose());
    EmailDraft::ReminderPurpose reminderPurpose;
    reminderPurpose.item.invoice.number = "2026-041";
    EmailDraft reminder = draftOf({}, false, reminderPurpose);
    struct Case {
        EmailDraft draft;
        std::vector<std::string> recipients;
        std::optional<std::string> custom;
        std::string summary;
    };
    // The custom text takes the place of "2 documents" only; the message count still follows it.
    for (const auto& each : std::vector<Case>{
             {one, {"x@example.com"}, std::nullopt,
              "Handed to the mail program for Nadia Berrada <nadia@example.com>: 1 document"},
             {split, {"a@example.com", "b@example.com"}, std::nullopt,
              "Handed to the mail program for a@example.com: 2 documents in 2 messages"},
             {split, {}, std::string("Quarter close"), "Handed to the mail program: Quarter close in 2 messages"},
             {bundle, {}, std::nullopt, "Handed to the mail program: October 2026 bundle (3 files, 12.4 MB)"},
             {reminder, {"c@example.com"}, std::nullopt,
              "Handed to the mail program for c@example.com: reminder for 2026-041"},
             {draftOf({5}, false, EmailDraft::SupportPurpose{}), {"s@example.com"}, std::nullopt,
              "Handed to the mail program: support log"}}) {
        EXPECT_EQ(handOffSummary(each.draft, each.recipients, each.custom), each.summary);
    }
}

// A signature covers exact byte ranges of the file, so rewriting the PDF would break it. The
// samples are fragments and not complete PDFs: the answer has to come from the markers in the
// bytes, without a readable document structure.
TEST(EmailPdfCheck, SignedAndEmbeddingPdfsStayAsTheyAre) {
    EXPECT_TRUE(pdfMustStayAsIs("%PDF-1.7 /Type /Sig /ByteRange [0 10 20 30]"));
    EXPECT_TRUE(pdfMustStayAsIs("%PDF-1.7 /Names << /EmbeddedFiles 4 0 R >>"));
    EXPECT_FALSE(pdfMustStayAsIs("%PDF-1.7 /Type /Page"));
}

} // namespace email_draft_test
} // namespace rz
