/*
 * Proves that the model's editing operations ask the gate, writable, before they change the books.
 * A table holds each operation as a name and a call. One test runs the table in a received copy
 * and in an archived business and compares the books before and after each call. Another scans the
 * application's sources for operations that edit the books and fails on a name that is neither in
 * the table nor in a list of exceptions. The remaining tests fix what the gate says and which
 * action it offers.
 */
#include "Business/BusinessFacet.h"
#include "Detail/DetailFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "ModelOverStore.h"
#include "Review/ReviewFacet.h"
#include "store/Business.h"
#include "store/BusinessLifecycle.h"

#include <QRegularExpression>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace rz {
namespace edit_gate_test {

using model_over_store::ModelOverStore;

namespace fs = std::filesystem;

// One editing operation of the model, called with values taken from the
// sample: a document waiting for review, a period and the other business.
struct GatedOperation {
    // Must be the method's exact name, because the source scan compares it with the names it finds
    // in the code. It also labels failures.
    const char* name;
    // A received copy may still do it (it builds bundles to hand over again).
    bool allowedInCopy;
    // Each entry takes the same three ids and uses the ones it needs, so one loop can call them
    // all.
    std::function<void(AppModel&, const QString& document, const QString& period,
                       const QString& other)>
        call;
};

// Built once and shared by the test that runs the operations and the one that scans the sources.
// An operation added here is covered by both.
const std::vector<GatedOperation>& gatedOperations() {
    using D = const QString&;
    static const std::vector<GatedOperation> operations = {
        {"setVendor", false,
         [](AppModel& m, D doc, D, D) {
             m.detail().setVendor(doc, std::nullopt, QStringLiteral("New"));
         }},
        {"setCurrency", false,
         [](AppModel& m, D doc, D, D) { m.detail().setCurrency(doc, QStringLiteral("EUR")); }},
        {"setKind", false,
         [](AppModel& m, D doc, D, D) { m.detail().setKind(doc, DocumentRecord::Kind::receipt); }},
        {"setCategory", false,
         [](AppModel& m, D doc, D, D) { m.detail().setCategory(doc, std::nullopt); }},
        {"setVATTreatment", false,
         [](AppModel& m, D doc, D, D) { m.detail().setVATTreatment(doc, VATTreatment::exempt); }},
        {"rememberForVendor", false,
         [](AppModel& m, D doc, D, D) {
             // The arguments only have to be well formed. The gate is expected to refuse before
             // they are used, so made-up names and categories will do.
             m.detail().rememberForVendor({doc.toStdString(), "Vendor", "Travel", std::nullopt});
         }},
        {"saveDrafts", false,
         [](AppModel& m, D doc, D, D) {
             m.detail().saveDrafts(doc, {{"docNumber", "X-1"}});
         }},
        {"keepBoth", false, [](AppModel& m, D doc, D, D) { m.detail().keepBoth(doc); }},
        {"useDaysRate", false, [](AppModel& m, D doc, D, D) { m.detail().useDaysRate(doc); }},
        {"approve", false, [](AppModel& m, D doc, D, D) { m.reviewing().approve(doc); }},
        {"undoApproval", false, [](AppModel& m, D doc, D, D) { m.reviewing().undoApproval(doc); }},
        {"approveAll", false, [](AppModel& m, D doc, D, D) { m.reviewing().approveAll({doc}); }},
        {"reject", false,
         [](AppModel& m, D doc, D, D) { m.reviewing().reject(doc, false, QStringLiteral("no")); }},
        {"undoReject", false, [](AppModel& m, D doc, D, D) { m.reviewing().undoReject(doc); }},
        {"resolve", false,
         [](AppModel& m, D, D, D) {
             // An empty comparison is enough: the refusal has to come before the pair is looked
             // at.
             m.reviewing().resolve({}, Duplicates::Action::keepBoth, std::nullopt, {});
         }},
        {"reviewRejectedAgain", false,
         [](AppModel& m, D doc, D, D) {
             Duplicates::RejectedMatch match;
             // Only the document is filled in; the other fields keep their defaults.
             match.documentID = doc.toStdString();
             m.reviewing().reviewRejectedAgain(match);
         }},
        {"mergeExactCopy", false,
         [](AppModel& m, D doc, D, D) { m.reviewing().mergeExactCopy(doc); }},
        {"mergeAllStrong", false, [](AppModel& m, D, D, D) { m.reviewing().mergeAllStrong(); }},
        {"undoMerge", false,
         [](AppModel& m, D doc, D, D) {
             // undoMerge takes no argument and works on the id the facet holds, so that id must be
             // set first.
             m.reviewing().setUndoMergeID(doc);
             m.reviewing().undoMerge();
         }},
        {"close", false, [](AppModel& m, D, D period, D) { m.ledger().close(period, true); }},
        {"reopen", false,
         [](AppModel& m, D, D period, D) {
             m.ledger().reopen({period, QStringLiteral("October")},
                               QStringLiteral("A late receipt"));
         }},
        {"move", false,
         [](AppModel& m, D doc, D, D) {
             // Asks to move the document from October to the last day of September.
             m.ledger().move({doc,
                              *LocalDate::make(2026, 9, 30),
                              QStringLiteral("October"),
                              QStringLiteral("September"),
                              {}});
         }},
        {"markReceived", false, [](AppModel& m, D doc, D, D) { m.income().markReceived(doc); }},
        {"markIssued", false, [](AppModel& m, D doc, D, D) { m.income().markIssued(doc); }},
        {"recordInvoice", false,
         [](AppModel& m, D, D, D) {
             m.income().recordInvoice(QStringLiteral("F-1"), QStringLiteral("Client"),
                                      *LocalDate::make(2026, 10, 2), std::nullopt,
                                      Money::parse("100", Currency::mad()), std::nullopt);
         }},
        {"markSent", false, [](AppModel& m, D doc, D, D) { m.income().markSent(doc); }},
        {"markPaid", false,
         [](AppModel& m, D doc, D, D) { m.income().markPaid(doc, *LocalDate::make(2026, 10, 3)); }},
        {"markUnpaid", false, [](AppModel& m, D doc, D, D) { m.income().markUnpaid(doc); }},
        {"voidInvoice", false,
         [](AppModel& m, D doc, D, D) { m.income().voidInvoice(doc, QStringLiteral("typo")); }},
        {"replacePDF", false, [](AppModel& m, D doc, D, D) { m.income().replacePDF(doc, doc); }},
        {"match", false, [](AppModel& m, D doc, D, D) { m.income().match(doc, doc, false); }},
        {"unmatch", false, [](AppModel& m, D doc, D, D) { m.income().unmatch(doc, doc); }},
        {"setIncomeBasis", false,
         [](AppModel& m, D, D, D) {
             m.income().setIncomeBasis(LedgerSettings::IncomeBasis::paidDate);
         }},
        {"addDocuments", false,
         [](AppModel& m, D, D, D) {
             // The README is a file that exists in the source tree. Were it taken in, the count of
             // sources in booksOf could show it.
             m.intake().addDocuments({fs::path(RZ_SOURCE_DIR) / "README.md"}, true, std::nullopt);
         }},
        {"chooseFolderToWatch", false,
         [](AppModel& m, D, D, D) {
             // Replaces the folder dialog with an answer given at once, so that no window can hold
             // up the test.
             m.chooseFolder = [](const QString&, const QString&,
                                 std::function<void(const fs::path&)> then) {
                 then(fs::temp_directory_path());
             };
             m.intake().chooseFolderToWatch();
         }},
        {"accept", false,
         [](AppModel& m, D, D, D) {
             m.reviewing().accept(Edits::TrustOffer{"vendor", "Vendor", 3});
         }},
        {"moveDocument", false,
         [](AppModel& m, D doc, D, D other) { m.business().moveDocument(doc, other); }},
        {"setAccountantMayClose", false,
         [](AppModel& m, D, D, D) {
             // Asks for the opposite of the current setting. Setting the same value again could
             // slip through unnoticed, while a flipped one shows in booksOf.
             m.business().setAccountantMayClose(!m.entity()->accountantMayClose);
         }},
        {"buildBundle", true,
         [](AppModel& m, D, D period, D) {
             // The one entry marked as allowed in a received copy. It is skipped there, but must
             // still be refused in an archived business.
             m.handOver().buildBundle(BundleScope::ofPeriod(period.toStdString()),
                                      ExportPreset::generic(), std::nullopt);
         }},
    };
    return operations;
}

// What the books hold: every document's business, state and values, the
// periods, the businesses, the history and the invoices and sources.
std::string booksOf(ModelOverStore& books) {
    // Joins everything into one string, so a single comparison shows whether anything changed. The
    // rows are ordered by id to keep the text stable, and updated_at catches a write that leaves
    // the other values alike. Columns that may be NULL go through coalesce, because joining NULL
    // with || gives NULL and group_concat would then leave the row out. For the same reason there
    // must be at least one document, period and business, which the sample provides. Events,
    // invoices, sources and bundles are only counted.
    return *books.value<std::string>(
        "SELECT (SELECT group_concat(d, '|') FROM (SELECT id || entity_id || status || "
        "coalesce(ledger_no, '') || coalesce(vendor_id, '') || coalesce(category_id, '') || "
        "kind || coalesce(currency, '') || coalesce(doc_number, '') || updated_at AS d "
        "FROM document ORDER BY id)) || '#' || "
        "(SELECT group_concat(p, '|') FROM (SELECT id || status AS p FROM period ORDER BY id)) "
        "|| '#' || (SELECT group_concat(e, '|') FROM (SELECT id || archived || "
        "accountant_may_close AS e FROM entity ORDER BY id)) || '#' || "
        "(SELECT count(*) FROM event) || '#' || (SELECT count(*) FROM issued_invoice) || '#' "
        "|| (SELECT count(*) FROM source) || '#' || (SELECT count(*) FROM bundle)");
}

// The sample business, a second live business beside it, and a document
// waiting for review.
struct TwoBusinesses {
    ModelOverStore books;
    // Taken before the second business is added, so it names the sample whichever business is
    // active later.
    std::string sampleID = books.model.entity()->id;
    EntityRecord other = Business::add(
        books.store(),
        {"Atelier Deux", std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"},
        ledger_books::now());
    QString document;
    QString period;

    // Makes the sample active and reloads before reading the ids, so the document and the period
    // belong to it. The sample must have a document in review and a period, as the front of each
    // list is taken unchecked.
    TwoBusinesses() {
        books.store().setActiveEntity(sampleID);
        books.model.reload();
        document = QString::fromStdString(books.model.review().front().id());
        period = QString::fromStdString(books.model.periods().front().id);
    }
};

// The two archived situations differ only in the profile. The number shown in a failure is the
// position here: 0 for the copy, 2 for the accountant.
enum class Situation { receivedCopy, archivedOwner, archivedAccountant };

// Brings the model into the situation. A received copy is a setting of the model alone, while
// archiving is written to the store. The function returns void because ASSERT_TRUE requires it.
void enter(TwoBusinesses& two, Situation situation) {
    AppModel& model = two.books.model;
    if (situation == Situation::receivedCopy) {
        model.setBundleCopy(
            BundleCopyInfo{"bundle.zip", "ab", ledger_books::now(), "Stone Bay", "October 2026"});
        return;
    }
    // The change is made in the store behind the model's back, so the model has to reload before
    // it knows that its business is archived.
    Business::setArchived(two.books.store(), two.sampleID, true, ledger_books::now());
    two.books.store().setActiveEntity(two.sampleID);
    model.reload();
    ASSERT_TRUE(model.entity()->archived);
    if (situation == Situation::archivedAccountant)
        model.setProfile(Profile::accountant("Nadia"));
}

TEST(EditGate, EveryEditingOperationIsRefusedInAReceivedCopyAndAnArchivedBusiness) {
    for (const Situation situation :
         {Situation::receivedCopy, Situation::archivedOwner, Situation::archivedAccountant}) {
        // A refused operation changes nothing, so one store serves them all.
        TwoBusinesses two;
        // Done once for each situation, on a fresh pair of businesses, before the first snapshot
        // is taken.
        enter(two, situation);
        AppModel& model = two.books.model;
        for (const auto& operation : gatedOperations()) {
            // Building a bundle is permitted in a copy, so there is no refusal to check.
            if (situation == Situation::receivedCopy && operation.allowedInCopy)
                continue;
            // Watching a folder is the owner's alone; the accountant is
            // turned away before the gate is asked.
            if (situation == Situation::archivedAccountant &&
                std::string_view(operation.name) == "chooseFolderToWatch")
                continue;
            SCOPED_TRACE(std::string(operation.name) + " in situation " +
                         std::to_string(static_cast<int>(situation)));
            // Taken anew for each operation, so that a change is blamed on the one that made it.
            const std::string before = booksOf(two.books);
            const QString reason = model.readOnlyReason().value_or(QString());
            // An empty reason would mean the model is writable, and the checks below would prove
            // nothing.
            ASSERT_FALSE(reason.isEmpty());
            // The report and the toast outlast an operation. Left in place, the refusal of one
            // operation would pass for that of the next, even if that one never asked the gate.
            model.setBlocked(std::nullopt);
            model.setToast({});

            operation.call(model, two.document, two.period, QString::fromStdString(two.other.id));
            // Has to stop the test when there is no report, because the next line reads it.
            ASSERT_TRUE(model.blocked().has_value()) << "the gate was not asked";
            EXPECT_EQ(model.blocked()->message, reason);
            // A toast would tell the user that something was done.
            EXPECT_TRUE(model.toast().isEmpty());
            // No work may have been started in the background either, since it could change the
            // books after the comparison below.
            EXPECT_EQ(model.busy(), QStringList());
            EXPECT_EQ(booksOf(two.books), before);
        }
    }
}

// Every model operation that calls the gate or changes the books through the
// ledger's, duplicates' or income's editors is either in the table above or
// listed here with why it needs no gate. A new operation that is neither
// fails, so nobody adds an edit that forgets the gate.
TEST(EditGate, EveryOperationThatEditsTheBooksIsInTheTable) {
    // The key is the bare method name, so an exception holds for that name in every class scanned.
    // The text is for the reader; the test looks at the keys alone.
    const std::map<std::string, const char*> ungated = {
        {"writable", "the gate itself"},
        {"moveStore", "moves the whole store; asks the gate only while a move runs"},
        {"verifyStore", "checks files; asks the gate only while a move runs"},
        {"decline", "remembers a declined offer, not the books"},
        {"saveRate", "the rate sheet opens only from a gated approval"},
        {"registerUndoBatch", "the undo step of a gated bulk approval, taking back what it booked"},
        {"alsoIn", "reads"},
        {"compare", "reads"},
        {"duplicateNotes", "reads"},
        {"entries", "reads"},
        {"matches", "reads"},
        {"offers", "reads"},
        {"outstanding", "reads"},
        {"parts", "reads"},
        {"payments", "reads"},
        {"handPayments", "reads"},
        {"leftToPay", "reads"},
        {"pendingSupplements", "reads"},
        {"proposals", "reads"},
        {"readTrustOffer", "reads"},
        {"recentApproved", "reads"},
        {"income", "the income operations' shared step, gated"},
        {"change", "the income facet's shared step of its operations, gated"},
        {"takeInHandedBefore", "runs at opening, only when the gate lets the store be written; "
                               "takes in again what a gated addition was handed"},
    };
    std::set<std::string> listed;
    for (const auto& operation : gatedOperations())
        listed.insert(operation.name);

    // Matches a definition that starts in the first column, with the class and method on that same
    // line. "void ReviewFacet::approve(" gives "approve". Indented calls do not match, and a
    // semicolon before the class name rules the line out.
    const QRegularExpression definition(
        QStringLiteral(R"(^[A-Za-z][^\n;]*?\b(?:AppModel|\w+Facet)::(\w+)\()"),
        QRegularExpression::MultilineOption);
    // Looks for a call of the gate, or for one of the editor types followed directly by a bracket,
    // as in "Edits(" or "Ledger{". A mere mention such as "Edits::TrustOffer" does not count.
    const QRegularExpression edits(QStringLiteral(
        R"(writable\(\)|\b(Edits|Ledger|Duplicates|Income|Entities|Periods|Payouts)\s*[\(\{])"));
    std::set<std::string> unclassified;
    // Reads the sources themselves, so the source tree must be in place where the test runs.
    for (const auto& file : fs::recursive_directory_iterator(fs::path(RZ_SOURCE_DIR) / "app")) {
        const std::string name = file.path().filename().string();
        // Only .cpp files named after the model or a facet are read. An operation defined in a
        // file with another name is not seen by this scan.
        const bool model = name.starts_with("AppModel") || name.find("Facet") != std::string::npos;
        if (!model || file.path().extension() != ".cpp")
            continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const QString source = QString::fromStdString(text.str());
        auto it = definition.globalMatch(source);
        // Where each definition starts, with its method name, in the order of the file.
        std::vector<std::pair<qsizetype, std::string>> starts;
        while (it.hasNext()) {
            const auto match = it.next();
            starts.emplace_back(match.capturedStart(), match.captured(1).toStdString());
        }
        for (std::size_t i = 0; i < starts.size(); ++i) {
            // A method's text is taken to run up to the next definition, and the last one's to the
            // end of the file. A helper function between two methods therefore counts towards the
            // method above it.
            const qsizetype end = i + 1 < starts.size() ? starts[i + 1].first : source.size();
            const QString body = source.mid(starts[i].first, end - starts[i].first);
            const std::string& operation = starts[i].second;
            // Operations that neither ask the gate nor use an editor are passed over, so plain
            // getters need no entry.
            if (edits.match(body).hasMatch() && !listed.contains(operation) &&
                !ungated.contains(operation))
                unclassified.insert(operation);
        }
    }
    // Compared with an empty set, so that a failure prints the names that are missing.
    EXPECT_EQ(unclassified, std::set<std::string>{})
        << "add each to the table of gated operations, or say why it needs no gate";
}

TEST(EditGate, ReasonsAndActionsDependOnCopyArchiveAndProfile) {
    TwoBusinesses two;
    AppModel& model = two.books.model;
    // The starting point: a live business and the owner's profile give no reason and no refusal.
    EXPECT_EQ(model.readOnlyReason(), std::nullopt);
    EXPECT_TRUE(model.writable());

    // Archived, as the owner: the reason names the business; its one action
    // unarchives that business, even when another one is active by then.
    Business::setArchived(two.books.store(), two.sampleID, true, ledger_books::now());
    two.books.store().setActiveEntity(two.sampleID);
    model.reload();
    const QString name = QString::fromStdString(model.entity()->name);
    const QString archived =
        name + QString::fromUtf8(" is archived, so it's read-only. Unarchive it in Settings › "
                                 "Business to change it.");
    EXPECT_EQ(model.readOnlyReason(), archived);
    EXPECT_FALSE(model.writable());
    // writable does more than answer: a refusal also leaves the report that blocked returns. The
    // call above made this one.
    const QString firstID = model.blocked()->id;
    EXPECT_EQ(model.blocked()->message, archived);
    EXPECT_EQ(model.blocked()->actionTitles(), QStringList{QStringLiteral("Unarchive ") + name});
    // Asked a second time so that a second report is made. Its text is the same, but its id must
    // differ.
    EXPECT_FALSE(model.writable());
    EXPECT_NE(model.blocked()->id, firstID) << "each refusal is a report of its own";

    // With the other business active, the action has to go by the business the report was about,
    // not by the active one.
    model.switchBusiness(QString::fromStdString(two.other.id));
    model.runBlockedAction(QStringLiteral("unarchive"));
    EXPECT_FALSE(Business::all(two.books.store()).front().archived);
    EXPECT_EQ(model.toast(),
              name + QStringLiteral(" is back. Turn its sources on again in Sources."));

    // The accountant gets the same reason and no action.
    Business::setArchived(two.books.store(), two.sampleID, true, ledger_books::now());
    model.switchBusiness(QString::fromStdString(two.sampleID));
    model.setProfile(Profile::accountant("Nadia"));
    EXPECT_FALSE(model.writable());
    EXPECT_EQ(model.blocked()->message, archived);
    // The accountant cannot unarchive, so the report carries the reason alone.
    EXPECT_TRUE(model.blocked()->actions.empty());

    // A received copy says so first, even over an archived business, and
    // never offers to unarchive.
    model.setProfile(Profile::owner());
    model.setBundleCopy(
        BundleCopyInfo{"bundle.zip", "ab", ledger_books::now(), "Stone Bay", "October 2026"});
    const QString copy = QStringLiteral(
        "A read-only copy of the bundle you were sent. You can read, search, leave notes for the "
        "owner, set category codes and hand it over again.");
    EXPECT_EQ(model.readOnlyReason(), copy);
    EXPECT_FALSE(model.writable());
    EXPECT_EQ(model.blocked()->message, copy);
    EXPECT_TRUE(model.blocked()->actions.empty());
}

TEST(EditGate, NoActiveBusinessIsWritable) {
    // No store is attached, so there is no business to protect: the gate lets edits through and
    // leaves no report.
    AppModel model(model_over_store::testServices());
    EXPECT_EQ(model.readOnlyReason(), std::nullopt);
    EXPECT_TRUE(model.writable());
    EXPECT_FALSE(model.blocked().has_value());
}

} // namespace edit_gate_test
} // namespace rz
