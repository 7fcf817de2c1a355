#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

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

} // namespace rz
