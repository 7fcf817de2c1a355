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

std::vector<Rules::Rule> AppModel::rules() const {
    if (!store()) {
        return {};
    }
    try {
        return Rules(*store()).all();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<QString> AppModel::ruleChange(const std::function<void(Rules&)>& change) {
    if (!store()) {
        return QString::fromStdString(L("No store is open."));
    }
    if (const auto reason = readOnlyReason()) {
        return reason;
    }
    try {
        Rules service(*store());
        change(service);
    } catch (const std::exception& error) {
        return errorText(error);
    }
    reload();
    return std::nullopt;
}

std::optional<Rules::Preview> AppModel::preview(const RuleSpec& spec) const {
    if (spec.when.empty() || !store()) {
        return std::nullopt;
    }
    try {
        return Rules(*store()).dryRun(spec, 10'000);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

QString noStoreSentence() {
    return QString::fromStdString(L("No store is open."));
}

} // namespace

void AppModel::setVendorAutoApprove(const QString& vendorID, bool on) {
    if (store()) {
        try {
            store()->writer().write([&](Connection& connection) {
                connection.execute("UPDATE vendor SET auto_approve = ? WHERE id = ?",
                                   {std::int64_t(on ? 1 : 0), vendorID.toStdString()});
            });
        } catch (const std::exception&) {
            // The reload below brings back the stored flag, which is what the
            // switch then shows.
        }
    }
    reload();
}

void AppModel::saveSettings(const AppSettings& updated) {
    if (!store_) {
        return;
    }
    try {
        updated.save(*store_, services_.clock->now(), today());
        // Read back, so what the screens show is what was stored (the day
        // automatic approval started is set by the save itself).
        setSettings(AppSettings::load(*store_));
    } catch (const std::exception& error) {
        setErrorMessage(errorText(error));
        return;
    }
    // The export choices of the hand-over screen start from the settings.
    services_.routines->applyExportDefaults(*this);
}

std::vector<VendorRecord> AppModel::vendorList() const {
    std::vector<VendorRecord> list;
    list.reserve(vendors().size());
    for (const auto& [id, vendor] : vendors()) {
        list.push_back(vendor);
    }
    QCollator collator{QLocale(QString::fromStdString(Interface::locale()))};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const VendorRecord& a, const VendorRecord& b) {
        return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
    });
    return list;
}

std::int64_t AppModel::learnedLayoutCount() const {
    if (!store()) {
        return 0;
    }
    try {
        Store& open = *store();
        return open.writer().read(
            [&](Connection& connection) { return VendorLayouts::learnedCount(open, connection); });
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<QString> AppModel::exportRules(bool includeIdentifiers) {
    if (!store()) {
        return noStoreSentence();
    }
    if (!chooseRulesSavePlace) {
        return std::nullopt;
    }
    const auto place = chooseRulesSavePlace(QString::fromUtf8(RulesFile::fileName.data(),
                                                              qsizetype(RulesFile::fileName.size())));
    if (!place || place->empty()) {
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes = RulesTransfer(*store()).exportFile(includeIdentifiers, services().clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    // Written beside the target and moved over it, so a failure never
    // leaves half a file where an older one stood.
    QSaveFile file(QString::fromStdString(place->string()));
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
                         file.commit();
    if (!written) {
        return file.errorString();
    }
    setToast(QString::fromStdString(L("Rules and categories exported.")));
    return std::nullopt;
}

std::optional<AppModel::RulesImportPlan> AppModel::planRulesImport() {
    if (!store() || !chooseRulesFile) {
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
    if (file.error() != QFileDevice::NoError) {
        return RulesImportPlan{RulesFailure{file.errorString()}};
    }
    try {
        return RulesImportPlan{RulesTransfer(*store()).plan(
            std::string_view(bytes.constData(), std::size_t(bytes.size())))};
    } catch (const std::exception& error) {
        return RulesImportPlan{RulesFailure{errorText(error)}};
    }
}

std::optional<QString> AppModel::importRules(const RulesTransfer::Plan& plan,
                                             const std::set<std::string>& useFile) {
    if (!store()) {
        return noStoreSentence();
    }
    RulesTransfer::Result added;
    try {
        added = RulesTransfer(*store()).apply(plan, useFile, services().clock->now());
    } catch (const std::exception& error) {
        return errorText(error);
    }
    reload();
    setToast(QString::fromStdString(
        L("Imported %lld categories, %lld vendors and %lld rules.",
          {static_cast<long long>(added.categories), static_cast<long long>(added.vendors),
           static_cast<long long>(added.rules)})));
    return std::nullopt;
}

} // namespace rz
