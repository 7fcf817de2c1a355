/*
 * Checks the row of links under a document: which ones show, what they say and what they do.
 * links_row::links() decides visibility from a plain Subject, so the first test can walk through
 * the states without a store. The later tests use Row, which picks a document from the sample,
 * binds a LinksRowPresenter to it and reads the effects back from the model and by SQL. Tests that
 * write to the store directly reload the model before they look at the row again.
 */
#include "Detail/LinksRow.h"

#include "../model/ModelOverStore.h"
#include "Business/BusinessFacet.h"
#include "Detail/DetailActions.h"
#include "Detail/DetailFacet.h"
#include "DetailActionsBooks.h"
#include "Documents/DocumentsFacet.h"
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "records/DatabaseTimestamp.h"
#include "store/Business.h"

#include <gtest/gtest.h>

namespace rz {
namespace links_row_test {

using model_over_store::ModelOverStore;
using Status = DocumentRecord::Status;
using Kind = DocumentRecord::Kind;
using Origin = DocumentRecord::OriginKind;
using links_row::EmailItem;
using links_row::Links;

// The language lasts as long as the object. Row holds one as its first member, so its texts are in
// English from the time the sample is built.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

// The starting point for the table: a received invoice with an original, a mail and two live
// businesses. In review and not frozen it has the e-mail, move, tools and "sent" links, so each
// case can show what one change takes away or adds.
links_row::Subject subject(Status status, bool frozen = false) {
    links_row::Subject made;
    made.status = status;
    made.frozen = frozen;
    made.kind = Kind::invoice;
    made.originKind = Origin::attachment;
    made.hasOriginal = true;
    made.cameByEmail = true;
    made.liveBusinesses = 2;
    return made;
}

// Takes the subject by value, so the change is made to a copy and the cases can't affect one
// another.
links_row::Subject with(links_row::Subject made, const std::function<void(links_row::Subject&)>& change) {
    change(made);
    return made;
}

// Which links show, state by state: the row's whole visibility table.
TEST(LinksRowVisibility, EachLinkShowsOnlyInTheStatesThatAllowIt) {
    struct Case {
        const char* name;
        links_row::Subject subject;
        // Filled by position in the order given above the cases. All the values but the e-mail
        // item are bools, so two in the wrong order would still compile.
        Links links;
    };
    //  showEmail, email, move, tools+sign, undo, issued, received, sent
    const Case cases[] = {
        {"received invoice in review", subject(Status::needsReview),
         {true, EmailItem::link, true, true, false, false, false, true}},
        {"in review, frozen", subject(Status::needsReview, true),
         {true, EmailItem::link, false, true, false, false, false, false}},
        {"approved", subject(Status::approved),
         {true, EmailItem::link, true, true, true, false, false, true}},
        {"approved, frozen: e-mailed, signed, no undo, move or direction",
         subject(Status::approved, true),
         {true, EmailItem::link, false, true, false, false, false, false}},
        {"rejected", subject(Status::rejected),
         {true, EmailItem::link, false, false, false, false, false, false}},
        {"archived", subject(Status::archived),
         {true, EmailItem::link, true, true, false, false, false, true}},
        {"no original, no mail, one business",
         with(subject(Status::needsReview),
              [](auto& s) {
                  // Three causes, three effects. Without an original there is nothing to e-mail,
                  // work on or sign; without a mail there is none to show; with one live business
                  // there is nowhere to move to. The "sent" link depends on none of these and
                  // stays.
                  s.hasOriginal = false;
                  s.cameByEmail = false;
                  s.liveBusinesses = 1;
              }),
         {false, EmailItem::none, false, false, false, false, false, true}},
        {"a signed copy makes the e-mail a menu",
         with(subject(Status::approved), [](auto& s) { s.signedCopies = 1; }),
         {true, EmailItem::menu, true, true, true, false, false, true}},
        {"a received receipt has no direction",
         with(subject(Status::needsReview), [](auto& s) { s.kind = Kind::receipt; }),
         {true, EmailItem::link, true, true, false, false, false, false}},
        {"not sure yet what it is", with(subject(Status::needsReview), [](auto& s) { s.kind = Kind::unknown; }),
         {true, EmailItem::link, true, true, false, false, false, true}},
        {"issued, its invoice listed",
         with(subject(Status::approved),
              [](auto& s) {
                  // An issued document offers "received" in place of "sent". The link to its
                  // invoice also needs the invoice to be listed: the last case leaves that flag
                  // alone and loses just that link.
                  s.originKind = Origin::issued;
                  s.issuedInvoiceListed = true;
              }),
         {true, EmailItem::link, true, true, true, true, true, false}},
        {"a CSV statement has no pages to work on or sign",
         with(subject(Status::approved), [](auto& s) { s.originalHasPages = false; }),
         {true, EmailItem::link, true, false, true, false, false, true}},
        {"issued, its invoice not listed",
         with(subject(Status::needsReview), [](auto& s) { s.originKind = Origin::issued; }),
         {true, EmailItem::link, true, true, false, false, true, false}},
    };
    // The ending of the path decides, whatever its case: "b.JPG" has pages, "c.csv" has none, and
    // a path without an ending has none either.
    for (const auto& [path, paged] : std::vector<std::pair<std::string, bool>>{
             {"originals/2026/a.pdf", true}, {"originals/2026/b.JPG", true},
             {"originals/2026/c.csv", false}, {"originals/2026/d.xml", false},
             {"originals/2026/e", false}}) {
        EXPECT_EQ(links_row::hasPages(path), paged) << path;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Links shown = links_row::links(c.subject);
        // Each link has its own check, so a failure names the link as well as the case. A field
        // added to Links needs a line here, or the table won't test it.
        EXPECT_EQ(shown.showEmail, c.links.showEmail);
        EXPECT_EQ(shown.email, c.links.email);
        EXPECT_EQ(shown.move, c.links.move);
        EXPECT_EQ(shown.toolsAndSign, c.links.toolsAndSign);
        EXPECT_EQ(shown.undoApproval, c.links.undoApproval);
        EXPECT_EQ(shown.issuedInvoice, c.links.issuedInvoice);
        EXPECT_EQ(shown.received, c.links.received);
        EXPECT_EQ(shown.sent, c.links.sent);
    }
}

// The day of a signed copy is its UTC calendar day, whatever the hour; the
// tooltips follow the document.
TEST(LinksRowTexts, SignedCopiesAreNamedByTheirUTCDay) {
    struct Case {
        const char* locale;
        const char* at;
        const char* title;
    };
    // The two English times are 40 seconds apart, on either side of midnight UTC. Read in a zone
    // one hour ahead, the first would already fall on the 22nd.
    for (const Case& c : {Case{"en", "2026-10-21T23:59:30Z", "Signed copy of 21\u00A0Oct"},
                          Case{"en", "2026-10-22T00:00:10Z", "Signed copy of 22\u00A0Oct"},
                          Case{"fr", "2026-10-21T23:59:30Z", "Copie signée du 21\u00A0oct."}}) {
        InterfaceIn language{c.locale};
        EXPECT_EQ(links_row::signedCopyTitle(*DatabaseTimestamp::fromRecordText(c.at)), c.title)
            << c.locale << " " << c.at;
    }
    InterfaceIn english{"en"};
    // The tip depends on the status, because moving an approved document has a consequence here
    // that moving one in review doesn't have.
    EXPECT_EQ(links_row::moveTip(Status::approved),
              "File it under another business: it becomes void here and goes to review there");
    EXPECT_EQ(links_row::moveTip(Status::needsReview), "File it under another business");
    EXPECT_EQ(links_row::undoApprovalTip(std::string("2026-10-007")),
              "Back to Needs review; its number 2026-10-007 stays reserved for it (Ctrl+Z right "
              "after approving)");
}

// The links row over the sample business.
struct Row {
    // Takes the first wanted document, looking through the review list before the library. If none
    // fits, id stays empty and the presenter is bound to an empty ID, so the tests assert that id
    // is filled before they go on.
    explicit Row(const std::function<bool(const ReviewItem&)>& wanted) {
        // A copy, because the library's items are appended to it.
        std::vector<ReviewItem> items = sample.model.review();
        items.insert(items.end(), sample.model.documents().library().begin(),
                     sample.model.documents().library().end());
        for (const auto& item : items) {
            if (wanted(item)) {
                id = item.id();
                break;
            }
        }
        links.setModel(&sample.model);
        links.setDocumentID(QString::fromStdString(id));
    }
    QString qid() const { return QString::fromStdString(id); }
    // Writes a second business straight to the store and returns its ID. The model learns of it at
    // the reload, and the row's move link can change from then on.
    std::string addBusiness(const std::string& name, bool archived = false) {
        const Business::NewBusiness made{
            name, std::nullopt, "MA", Business::currency("MA"), false, std::nullopt, 1, "en"};
        const auto record = Business::add(sample.store(), made, ledger_books::now());
        if (archived) {
            // Set before the reload, so the model never sees this business as a live one.
            sample.sql("UPDATE entity SET archived = 1 WHERE id = ?", {record.id});
        }
        sample.model.reload();
        return record.id;
    }

    // Members are destroyed in reverse order: the presenter goes before the model it points to,
    // and the language goes last.
    InterfaceIn english{"en"};
    ModelOverStore sample;
    std::string id;
    LinksRowPresenter links;
};

// A document in review that is not sure to be a received one.
bool queuedOther(const ReviewItem& item) {
    // An original is required because the e-mail item is "link" only for a document that has one.
    // Frozen documents are left out because they can't be moved.
    return item.document.status == Status::needsReview && !item.document.frozen &&
           item.document.kind == Kind::other && item.document.originalPath;
}

bool receivedInvoice(const ReviewItem& item) {
    return item.document.status != Status::rejected && !item.document.frozen &&
           item.document.kind == Kind::invoice && item.document.originKind != Origin::issued;
}

// "I sent this" turns a received invoice into an issued one: the row then
// links its invoice and offers "I received this", which turns it back.
TEST(LinksRowDirection, SentAndReceivedTurnTheInvoiceRoundAndTheRowFollows) {
    Row row(receivedInvoice);
    ASSERT_FALSE(row.id.empty());
    ASSERT_TRUE(row.links.showsSent());
    ASSERT_FALSE(row.links.showsReceived());

    row.links.markIssued();
    // The text after << is evaluated only when the assertion fails, and blocked() then holds a
    // report to read.
    ASSERT_FALSE(row.sample.model.blocked()) << row.sample.model.blocked()->message.toStdString();
    // The document ID isn't set again after markIssued(), so the presenter has to notice the
    // change through the model.
    EXPECT_FALSE(row.links.showsSent());
    EXPECT_TRUE(row.links.showsReceived());
    // The invoice gets its number during the change, so the expected title is built from the
    // stored number and not from a fixed one.
    const auto number = row.sample.value<std::string>(
        "SELECT number FROM issued_invoice WHERE document_id = ?", {row.id});
    ASSERT_TRUE(number);
    EXPECT_EQ(row.links.issuedInvoice(), QString::fromStdString("Issued invoice " + *number));
    row.links.openIssuedInvoice();
    EXPECT_EQ(row.sample.model.section(), Section::invoices);

    row.links.markReceived();
    EXPECT_TRUE(row.links.showsSent());
    EXPECT_FALSE(row.links.showsReceived());
    EXPECT_TRUE(row.links.issuedInvoice().isEmpty());
}

// Moving: offered with a second live business (never an archived one, never
// the document's own), refused in a read-only copy, and done through the
// ledger with the toast naming where it went.
TEST(LinksRowMove, TheDocumentGoesToTheOtherLiveBusinessInReview) {
    Row row(queuedOther);
    ASSERT_FALSE(row.id.empty());
    // The sample has one business, the document's own. An archived second one changes nothing; the
    // live third one makes the link appear, as the single choice.
    EXPECT_FALSE(row.links.showsMove());
    row.addBusiness("Archived Studio", true);
    EXPECT_FALSE(row.links.showsMove());
    const std::string other = row.addBusiness("Atlas Workshop");
    ASSERT_TRUE(row.links.showsMove());
    const auto choices = row.links.moveChoices();
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices.front().toMap().value(QStringLiteral("name")).toString(),
              QStringLiteral("Atlas Workshop"));

    // While the model is marked as a read-only copy, the move must leave a report in blocked() and
    // the document's row unchanged.
    row.sample.model.setBundleCopy(
        BundleCopyInfo{"bundle.zip", "ab", ledger_books::now(), "Stone Bay", "Oct"});
    row.links.moveTo(QString::fromStdString(other));
    ASSERT_TRUE(row.sample.model.blocked());
    // The expected owner is found by elimination: the business that bears neither of the two names
    // added above is the one the document started in.
    EXPECT_EQ(row.sample.value<std::string>("SELECT entity_id FROM document WHERE id = ?", {row.id}),
              row.sample.value<std::string>("SELECT id FROM entity WHERE name <> ? AND name <> ?",
                                            {std::string("Atlas Workshop"),
                                             std::string("Archived Studio")}));
    row.sample.model.setBundleCopy(std::nullopt);
    // The refusal's report has to be cleared too, or the check after the second move would find
    // the old one.
    row.sample.model.setBlocked(std::nullopt);

    row.links.moveTo(QString::fromStdString(other));
    EXPECT_FALSE(row.sample.model.blocked());
    EXPECT_EQ(row.sample.value<std::string>("SELECT entity_id FROM document WHERE id = ?", {row.id}),
              other);
    EXPECT_EQ(row.sample.model.toast(),
              QStringLiteral("Moved to Atlas Workshop. It's in review there."));
}

// An approved document in a closed period stays where it is, and the report
// offers to reopen the period.
TEST(LinksRowMove, AClosedPeriodIsReportedWithItsReopenAction) {
    // The period has to be set because the test closes it by its ID. Being approved matters as
    // well: the final status check shows that the refused move didn't void the document.
    Row row([](const ReviewItem& item) {
        return item.document.status == Status::approved && item.document.periodId;
    });
    ASSERT_FALSE(row.id.empty());
    const std::string other = row.addBusiness("Atlas Workshop");
    const auto period = row.sample.value<std::string>(
        "SELECT period_id FROM document WHERE id = ?", {row.id});
    row.sample.sql("UPDATE period SET status = 'closed' WHERE id = ?", {*period});
    row.sample.model.reload();

    // Calls the business facet directly, so the refusal comes from the move itself and not from a
    // link that the row might hide.
    row.sample.model.business().moveDocument(row.qid(), QString::fromStdString(other));
    ASSERT_TRUE(row.sample.model.blocked());
    EXPECT_EQ(row.sample.value<std::string>("SELECT status FROM document WHERE id = ?", {row.id}),
              "approved");
    const auto titles = row.sample.model.blocked()->actionTitles();
    // Stops the test unless there is exactly one title, since front() on an empty list is
    // undefined.
    ASSERT_EQ(titles.size(), 1);
    EXPECT_TRUE(titles.front().startsWith(QStringLiteral("Reopen "))) << titles.front().toStdString();
}

// The mail and the signed copies are read again after every reload; a
// document without them shows neither the link nor the menu.
TEST(LinksRowLookups, TheMailAndTheSignedCopiesShowOnceTheStoreHasThem) {
    Row row(queuedOther);
    ASSERT_FALSE(row.id.empty());
    EXPECT_FALSE(row.sample.model.detail().emailFor(row.qid()));
    EXPECT_FALSE(row.links.showsEmail());
    // The e-mail item is about sending the original, so it is there even though the document came
    // with no mail. showsEmail() is the one that waits for a mail.
    EXPECT_EQ(row.links.emailItem(), QStringLiteral("link"));

    detail_actions_books::giveMail(row.sample.model, row.id);
    EXPECT_TRUE(row.links.showsEmail());

    // Inserted oldest first, while the titles below are expected newest first, so the order can't
    // simply be that of insertion. The time is also part of the ID, which keeps the two rows
    // distinct.
    for (const char* at : {"2026-10-20T10:00:00Z", "2026-10-24T16:30:00Z"}) {
        row.sample.sql("INSERT INTO signature_event (id, document_id, signed_path, visible, "
                       "signed_at) VALUES (?, ?, 'signed/copy.pdf', 1, ?)",
                       {std::string("signature-") + at, row.id, std::string(at)});
    }
    // The rows were added by SQL without the model's knowledge. After the reload, the signed
    // copies turn the e-mail link into a menu.
    row.sample.model.reload();
    EXPECT_EQ(row.links.emailItem(), QStringLiteral("menu"));
    QStringList titles;
    for (const auto& copy : row.links.signedCopies()) {
        titles << copy.toMap().value(QStringLiteral("title")).toString();
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Signed copy of 24\u00A0Oct"),
                                   QStringLiteral("Signed copy of 20\u00A0Oct")}));

    // Without a store nothing is looked up.
    row.sample.model.setStore(nullptr);
    // The document ID is still the same and its mail was found before, so the empty answers come
    // from the store being gone.
    EXPECT_FALSE(row.sample.model.detail().emailFor(row.qid()));
    EXPECT_TRUE(row.sample.model.detail().signedCopies(row.qid()).empty());
    EXPECT_TRUE(row.sample.model.business().liveBusinesses().empty());
}

// "Sign…" remembers where to come back to and opens the sign section with
// the editing mode ended.
TEST(LinksRowSign, SigningStartsInTheSignSectionAndRemembersTheWayBack) {
    Row row(queuedOther);
    ASSERT_FALSE(row.id.empty());
    auto& model = row.sample.model;
    // Switched on first, so that the last check proves that sign() ended the editing.
    model.setEditing(true);
    row.links.sign();
    EXPECT_EQ(model.section(), Section::sign);
    // The way back is kept as a section, and the document to sign is kept separately by its ID.
    // Both must be set for the sign section to know what it shows and where to return.
    EXPECT_EQ(model.signing().signReturn(), Section::review);
    EXPECT_EQ(model.signing().signingDocumentID(), row.qid());
    EXPECT_FALSE(model.signing().signingOver());
    EXPECT_FALSE(model.editing());
}

} // namespace links_row_test
} // namespace rz
