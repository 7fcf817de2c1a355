/*
 * Reads and edits the rules and the vendors' auto-approve flag, and moves rules in and out through
 * a file. ruleChange, exportRules and importRules return a message to show, and an empty optional
 * when there is nothing to report; the plain reads turn an error into an empty result. An import
 * takes two calls: planRulesImport reads the chosen file into a plan, and importRules applies that
 * plan. Edits to the store are followed by a reload, so that the model shows what was stored.
 */
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "intake/VendorLayouts.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <algorithm>

namespace rz {

std::vector<Rules::Rule> ReviewFacet::rules() const {
    if (!model().store()) {
        return {};
    }
    try {
        return Rules(*model().store()).all();
    } catch (const std::exception&) {
        return {};
    }
}

// The shared frame for edits to the rules: the caller's function does the edit and reports failure
// by throwing. The model is reloaded only when it returned normally.
std::optional<QString> ReviewFacet::ruleChange(const std::function<void(Rules&)>& change) {
    if (!model().store()) {
        return QString::fromStdString(L("No store is open."));
    }
    // The reason is already a sentence for the reader, so it is returned as it is.
    if (const auto reason = model().readOnlyReason()) {
        return reason;
    }
    try {
        Rules service(*model().store());
        change(service);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    model().reload();
    return std::nullopt;
}

// A spec without conditions is not tried at all. The caller gets the same empty result for that,
// for no store and for a failed dry run.
std::optional<Rules::Preview> ReviewFacet::preview(const RuleSpec& spec) const {
    if (spec.when.empty() || !model().store()) {
        return std::nullopt;
    }
    try {
        return Rules(*model().store()).dryRun(spec, 10'000);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

QString rulesNoStoreSentence() {
    return QString::fromStdString(L("No store is open."));
}

} // namespace

void ReviewFacet::setVendorAutoApprove(const QString& vendorID, bool on) {
    if (model().store()) {
        try {
            model().store()->writer().write([&](Connection& connection) {
                // The flag is stored as 1 or 0. Both values are bound to placeholders, so the id
                // does not become part of the SQL text.
                connection.execute("UPDATE vendor SET auto_approve = ? WHERE id = ?",
                                   {std::int64_t(on ? 1 : 0), vendorID.toStdString()});
            });
        } catch (const std::exception&) {
            // The reload below brings back the stored flag, which is what the
            // switch then shows.
        }
    }
    model().reload();
}

std::vector<VendorRecord> ReviewFacet::vendorList() const {
    std::vector<VendorRecord> list;
    list.reserve(model().vendors().size());
    for (const auto& [id, vendor] : model().vendors()) {
        list.push_back(vendor);
    }
    // Names compare by the rules of the interface language and without regard to case, so "adler"
    // comes before "Berg", where plain byte order would put the capital first.
    QCollator collator{QLocale(QString::fromStdString(Interface::locale()))};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Vendors whose names compare equal keep the order in which the model gave them.
    std::stable_sort(list.begin(), list.end(), [&](const VendorRecord& a, const VendorRecord& b) {
        return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
    });
    return list;
}

// Zero also stands for no open store and for a failed read.
std::int64_t ReviewFacet::learnedLayoutCount() const {
    if (!model().store()) {
        return 0;
    }
    try {
        Store& open = *model().store();
        return open.writer().read(
            [&](Connection& connection) { return VendorLayouts::learnedCount(open, connection); });
    } catch (const std::exception&) {
        return 0;
    }
}

// An empty result covers a finished export as well as a dialog closed without a choice; only the
// finished one shows a toast.
std::optional<QString> ReviewFacet::exportRules(bool includeIdentifiers) {
    if (!model().store()) {
        return rulesNoStoreSentence();
    }
    if (!chooseRulesSavePlace) {
        return std::nullopt;
    }
    const auto place = chooseRulesSavePlace(
        QString::fromUtf8(RulesFile::fileName.data(), qsizetype(RulesFile::fileName.size())));
    if (!place || place->empty()) {
        return std::nullopt;
    }
    std::string bytes;
    try {
        // The content is complete before the target is opened, so an error here touches no file.
        bytes = RulesTransfer(*model().store())
                    .exportFile(includeIdentifiers, model().services().clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    // Written beside the target and moved over it, so a failure never
    // leaves half a file where an older one stood.
    QSaveFile file(QString::fromStdString(place->string()));
    // The chain stops at the first failure. A write may take fewer bytes than asked, so the count
    // is compared, and commit, which puts the new file in place, is reached only after a full
    // write.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
                         file.commit();
    if (!written) {
        return file.errorString();
    }
    model().setToast(QString::fromStdString(L("Rules and categories exported.")));
    return std::nullopt;
}

// Three outcomes: empty when there is no store or no file was chosen, a RulesFailure when the file
// could not be read or planned, and otherwise the plan.
std::optional<ReviewFacet::RulesImportPlan> ReviewFacet::planRulesImport() {
    if (!model().store() || !chooseRulesFile) {
        return std::nullopt;
    }
    const auto path = chooseRulesFile();
    if (!path || path->empty()) {
        return std::nullopt;
    }
    QFile file(QString::fromStdString(path->string()));
    if (!file.open(QIODevice::ReadOnly)) {
        return RulesImportPlan{RulesFailure{file.errorString()}};
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no failure of its own and returns what it got, so the error state has to be
    // asked before the bytes count as the whole file.
    if (file.error() != QFileDevice::NoError) {
        return RulesImportPlan{RulesFailure{file.errorString()}};
    }
    try {
        return RulesImportPlan{
            RulesTransfer(*model().store())
                .plan(std::string_view(bytes.constData(), std::size_t(bytes.size())))};
    } catch (const std::exception& error) {
        return RulesImportPlan{RulesFailure{errorText(error)}};
    }
}

// Applies a plan from planRulesImport, with useFile handed on to apply. An error is returned as
// text, and then neither the reload nor the toast happens.
std::optional<QString> ReviewFacet::importRules(const RulesTransfer::Plan& plan,
                                                const std::set<std::string>& useFile) {
    if (!model().store()) {
        return rulesNoStoreSentence();
    }
    RulesTransfer::Result added;
    try {
        added =
            RulesTransfer(*model().store()).apply(plan, useFile, model().services().clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    model().reload();
    // The counts are copied into the function as long long, the type %lld stands for, so the text
    // does not depend on the local result.
    model().setWordedToast(Worded::of([categories = static_cast<long long>(added.categories),
                                       vendors = static_cast<long long>(added.vendors),
                                       rules = static_cast<long long>(added.rules)] {
        return L("Imported %lld categories, %lld vendors and %lld rules.",
                 {categories, vendors, rules});
    }));
    return std::nullopt;
}

} // namespace rz
