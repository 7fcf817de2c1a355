/*
 * Turns a store check's report into the texts, rows and actions of a sheet, and carries out what
 * the user chooses for each problem. The functions in verify_store work from their arguments and
 * the interface language, while VerifyStoreState keeps its own copy of the report and the answers
 * given since. That copy is not edited as problems are dealt with: their ids go into sets, and the
 * getters work out the current picture from both on each read. A choice passes through problem(),
 * then the actions() check, then the call into storeCare(), and ends in answered(), which emits
 * changed so that the getters are read again.
 */
#include "StoreCare/VerifyStoreState.h"

#include "StoreCare/StoreCareFacet.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "core/NumberText.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "records/Record.h"
#include "theme/LanguageStore.h"

#include <QStringList>
#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace verify_store {

namespace {

using Kind = StoreCheck::Problem::Kind;

QString sheetText(const std::string& text) {
    return QString::fromStdString(text);
}

long long problemsOf(const StoreCheck::Report& report, Kind kind) {
    return std::count_if(
        report.problems.begin(), report.problems.end(),
        [kind](const StoreCheck::Problem& problem) { return problem.kind == kind; });
}

// " · 2 missing" for the problems of one kind, nothing when there are none.
std::string countOf(const StoreCheck::Report& report, Kind kind, std::string (*phrase)(long long)) {
    const long long found = problemsOf(report, kind);
    return found == 0 ? std::string() : Interface::separator() + phrase(found);
}

std::string passed(std::int64_t count) {
    return L("%lld OK", {static_cast<long long>(count)},
             "Verify-store sheet: how many items of a row passed the check.");
}

} // namespace

// For example, 0.03 seconds gives "< 0.1", while 0.05 itself already takes the plain branch. Both
// go through Interface::decimal.
QString title(double seconds) {
    // A check shorter than a twentieth of a second would read "0.0 s", as
    // though it had not run.
    const std::string duration = seconds < 0.05
                                     ? "< " + Interface::decimal(fixedDecimalText(0.1, 1))
                                     : Interface::decimal(fixedDecimalText(seconds, 1));
    return sheetText(L("Verify store · %@ s", {duration},
                       "Verify-store sheet's title; %@ is the check's duration in seconds."));
}

// Works on its own copy of the report, taken by value, so the caller's stays as the check made it.
// With 10 originals OK and two missing, repairing one gives 11 OK and one missing.
StoreCheck::Report afterRepairs(StoreCheck::Report report, const QSet<QString>& repaired,
                                const QSet<QString>& trashed) {
    auto& problems = report.problems;
    // The loop steps forward only where nothing is erased: erase() already returns the next
    // problem, and a further step would skip it or run past the end.
    for (auto problem = problems.begin(); problem != problems.end();) {
        const QString id = QString::fromStdString(problem->id());
        if (repaired.contains(id)) {
            // Counting an original here is right because actions() offers a repair only for
            // missing, mismatched and unreadable originals. An id of another kind in the set would
            // inflate the count.
            ++report.originalsOK;
            problem = problems.erase(problem);
        } else if (trashed.contains(id) && problem->kind == Kind::orphan) {
            problem = problems.erase(problem);
        } else {
            // A problem the user marked as missing also ends here, since its id is in neither set,
            // and it stays counted under the kind the check gave it.
            ++problem;
        }
    }
    return report;
}

// Parts that are absent or empty leave no stray separator. With none of them the result is an
// empty string, which problems() takes as the sign to show the file's path instead.
QString documentLine(const QString& vendor, const std::optional<std::string>& number,
                     const std::optional<LocalDate>& date) {
    QStringList parts;
    if (!vendor.isEmpty())
        parts << vendor;
    if (number && !number->empty())
        parts << QString::fromStdString(*number);
    if (date)
        parts << QString::fromStdString(Format::longDate(*date));
    return parts.join(QString::fromStdString(Interface::separator()));
}

QString verdict(const StoreCheck::Report& report) {
    return report.isClean() ? sheetText(L("Everything checks out"))
                            : QString::fromStdString(report.summary());
}

QString shown(const std::string& value) {
    if (value == "OK")
        // A status, not the button "OK" that closes a report: French says
        // "OK" here, never "D'accord".
        return sheetText(L("OK (check passed)", {},
                           "Verify-store sheet, a row whose check found nothing wrong"));
    constexpr std::string_view damaged = "Damaged: ";
    // rfind with position 0 can match only at the very start, so this is a prefix test. "Damaged:
    // x" goes on with "x" as the answer, and a text with the word further in is returned
    // unchanged.
    if (value.rfind(damaged, 0) == 0) {
        // The database's own answer stays as it gave it; the store check's
        // advice for a damaged search index is ours, and reads in the
        // interface language.
        constexpr std::string_view rebuildAdvice = "rebuild it in Settings \u203A Advanced";
        std::string answer = value.substr(damaged.size());
        if (answer == rebuildAdvice)
            answer = L("rebuild it in Settings \u203A Advanced", {},
                       "Verify-store sheet, after \"Damaged: \" on the search index's row");
        return sheetText(L("Damaged: %@", {answer},
                           "Verify-store sheet; %@ is what the integrity check answered."));
    }
    return QString::fromStdString(value);
}

// The order of this list is the order of the rows in the sheet. With 118 originals OK, two missing
// and none of the other kinds, the value of that row reads "118 OK · 2 missing".
std::vector<Row> rows(const StoreCheck::Report& report) {
    // The danger flag is taken from the raw value, before shown() translates it, so it doesn't
    // depend on the interface language. It needs only "Damaged", without the colon that shown()
    // looks for.
    const auto row = [](std::string label, const std::string& value) {
        return Row{sheetText(label), shown(value), value.rfind("Damaged", 0) == 0};
    };
    // For values already put together in the interface language: they skip shown() and are not
    // flagged as danger, whatever they count.
    const auto plain = [](std::string label, std::string value) {
        return Row{sheetText(label), QString::fromStdString(value), false};
    };
    return {
        row(L("Database"), report.database),
        row(L("Search index"), report.searchIndex),
        plain(
            L("Originals"),
            passed(report.originalsOK) +
                countOf(report, Kind::missing, [](long long n) { return L("%lld missing", {n}); }) +
                countOf(report, Kind::mismatch,
                        [](long long n) { return L("%lld checksum mismatch", {n}); }) +
                countOf(report, Kind::unreadable,
                        [](long long n) { return L("%lld unreadable", {n}); })),
        plain(L("Signed copies"), passed(report.derivedOK) +
                                      countOf(report, Kind::missingDerived,
                                              [](long long n) { return L("%lld missing", {n}); })),
        plain(
            L("Closed periods"),
            passed(report.closedPeriods) +
                countOf(report, Kind::gap, [](long long n) { return L("%lld with a gap", {n}); })),
        plain(L("Bundles"),
              passed(report.bundlesOK) +
                  countOf(report, Kind::bundle,
                          [](long long n) { return L("%lld changed or deleted", {n}); }) +
                  countOf(report, Kind::unfinishedBundle,
                          [](long long n) { return L("%lld unfinished, removed", {n}); })),
        plain(L("Orphan files"), Interface::count(problemsOf(report, Kind::orphan))),
    };
}

// The backup matters only for a repair, so callers asking about the other two actions may pass
// false. Marking as missing needs a document id, because the mark is set on the document. The
// kinds without an action are listed one by one and get all three flags false.
Actions actions(const StoreCheck::Problem& problem, bool backupSetUp) {
    switch (problem.kind) {
    case Kind::missing:
    case Kind::mismatch:
    case Kind::unreadable:
        return {backupSetUp, problem.documentID.has_value(), false};
    case Kind::orphan:
        return {false, false, true};
    case Kind::missingDerived:
    case Kind::gap:
    case Kind::bundle:
    case Kind::unfinishedBundle:
    case Kind::damagedDatabase:
        break;
    }
    return {};
}

} // namespace verify_store

// A change of language has to reach the sheet too, as its texts are built when the getters are
// read and would otherwise stay in the old language.
VerifyStoreState::VerifyStoreState(QObject* parent)
    : ModelPresenter({&StoreCareFacet::verifyReportChanged, &AppModel::settingsChanged}, parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &VerifyStoreState::changed);
}

void VerifyStoreState::modelUpdated() {
    // The sheet keeps the report it opened on; the window empties the model's
    // report as the sheet closes. Another check's report starts afresh.
    const auto& report = model_ ? model_->storeCare().verifyReport() : std::nullopt;
    // The comparison is by value: an update that brings an equal report, such as after a settings
    // change, keeps the answers already given. An empty one is passed over, so report_ is not
    // emptied here.
    if (report && report != report_) {
        report_ = report;
        fixed_.clear();
        repaired_.clear();
        trashed_.clear();
        notes_.clear();
        // Has to come after report_ is set, since it reads the problems from there.
        nameDocuments();
    }
    // Emitted even when the report is the same, because problems() asks anew whether a backup
    // destination is set up, and the repair action depends on that.
    Q_EMIT changed();
}

// Read once as the report comes: the rows name their documents for as long
// as the sheet shows, whatever a repair or a reload changes.
void VerifyStoreState::nameDocuments() {
    documents_.clear();
    if (!model_ || !model_->store() || !report_)
        return;
    for (const auto& problem : report_->problems) {
        // Several problems may concern one document, which is then read once. A document that
        // could not be read has no entry, so the next problem naming it tries again.
        if (!problem.documentID || documents_.contains(*problem.documentID))
            continue;
        std::optional<DocumentRecord> document;
        try {
            document = model_->store()->writer().read([&](Connection& db) {
                return Record::fetchOne<DocumentRecord>(db, {*problem.documentID});
            });
        } catch (const std::exception&) {
            // The row shows the file instead.
        }
        if (document)
            documents_[*problem.documentID] = verify_store::documentLine(
                model_->vendorName(*document), document->docNumber, document->docDate);
    }
}

// Requires a report: report_ is dereferenced unchecked, so the getters test it before calling
// this.
StoreCheck::Report VerifyStoreState::shownReport() const {
    return verify_store::afterRepairs(*report_, repaired_, trashed_);
}

QString VerifyStoreState::title() const {
    return report_ ? verify_store::title(report_->seconds) : QString();
}

QString VerifyStoreState::verdict() const {
    return report_ ? verify_store::verdict(shownReport()) : QString();
}

QVariantList VerifyStoreState::rows() const {
    QVariantList list;
    if (!report_)
        return list;
    for (const auto& row : verify_store::rows(shownReport()))
        list.append(QVariantMap{{QStringLiteral("label"), row.label},
                                {QStringLiteral("value"), row.value},
                                {QStringLiteral("danger"), row.danger}});
    return list;
}

QVariantList VerifyStoreState::problems() const {
    QVariantList list;
    if (!report_)
        return list;
    const bool backupSetUp = model_ && model_->storeCare().backupDestination().has_value();
    // Walks the report as the check made it, not shownReport(), because fixed_ also holds problems
    // marked as missing, which leave the list but stay in the counts.
    for (const auto& problem : report_->problems) {
        const QString id = QString::fromStdString(problem.id());
        if (fixed_.contains(id))
            continue;
        const auto note = notes_.find(id);
        const auto can = verify_store::actions(problem, backupSetUp);
        const auto document =
            problem.documentID ? documents_.find(*problem.documentID) : documents_.end();
        // The path stands in when the problem has no document, when the document could not be
        // read, or when it has nothing to be named by.
        const QString about = document != documents_.end() && !document->second.isEmpty()
                                  ? document->second
                                  : QString::fromStdString(problem.path);
        list.append(QVariantMap{
            {QStringLiteral("id"), id},
            // Written in the language of the moment: a damaged database's
            // text alone says more than its kind.
            {QStringLiteral("text"),
             QString::fromStdString(problem.kind == StoreCheck::Problem::Kind::damagedDatabase
                                        ? problem.text
                                        : StoreCheck::problemText(problem.kind))},
            {QStringLiteral("detail"), note != notes_.end() ? note->second : about},
            {QStringLiteral("isNote"), note != notes_.end()},
            {QStringLiteral("repair"), can.repair},
            {QStringLiteral("markMissing"), can.markMissing},
            {QStringLiteral("trash"), can.trash},
        });
    }
    return list;
}

// The pointer leads into report_ and holds only until that report is replaced. Null means an
// unknown id or a problem already dealt with, so a second click on the same row does nothing.
const StoreCheck::Problem* VerifyStoreState::problem(const QString& id) const {
    if (!report_ || fixed_.contains(id))
        return nullptr;
    const auto found = std::find_if(
        report_->problems.begin(), report_->problems.end(),
        [&id](const StoreCheck::Problem& p) { return QString::fromStdString(p.id()) == id; });
    return found == report_->problems.end() ? nullptr : &*found;
}

// A failure leaves the problem in the list, where it can be tried again, and a new failure
// overwrites the earlier note. After a success an old note may remain in notes_, but the row that
// would show it is gone.
void VerifyStoreState::answered(const QString& id, const std::optional<QString>& failure) {
    if (failure)
        notes_[id] = *failure;
    else
        fixed_.insert(id);
    Q_EMIT changed();
}

void VerifyStoreState::repair(const QString& id) {
    const auto* found = problem(id);
    if (!found || !model_)
        return;
    // Copied because the call below works on the model, and an update from there may replace
    // report_ and leave the pointer dangling.
    const StoreCheck::Problem copy = *found;
    // Asked again at the moment of the click, as the backup destination may have gone since the
    // row was drawn.
    if (!verify_store::actions(copy, model_->storeCare().backupDestination().has_value()).repair)
        return;
    const auto failure = model_->storeCare().repair(copy);
    // Recorded before answered() emits changed, or the rows and verdict read at that signal would
    // still count the original as a problem.
    if (!failure)
        repaired_.insert(id);
    answered(id, failure);
}

void VerifyStoreState::markMissing(const QString& id) {
    const auto* found = problem(id);
    if (!found || !model_)
        return;
    const StoreCheck::Problem copy = *found;
    if (!verify_store::actions(copy, false).markMissing)
        return;
    // No set besides fixed_ takes the id, so the row leaves the list while the counts still
    // include the problem.
    answered(id, model_->storeCare().markOriginalMissing(copy));
}

void VerifyStoreState::moveToTrash(const QString& id) {
    const auto* found = problem(id);
    if (!found || !model_)
        return;
    const StoreCheck::Problem copy = *found;
    // Only an orphan file passes this test, so a file that belongs to a document is not moved out
    // from here.
    if (!verify_store::actions(copy, false).trash)
        return;
    const auto failure = model_->storeCare().trashOrphan(copy);
    if (!failure)
        trashed_.insert(id);
    answered(id, failure);
}

} // namespace rz
