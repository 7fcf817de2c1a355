/*
 * Feeds the review settings page: reads settings, vendors and the count of learned layouts from
 * the model, and writes changes back. The setters for the settings go through save, which edits a
 * copy of them all, stores it and emits changed; a vendor's switch goes straight to the model's
 * reviewing part. The getters also answer without a model, with fixed defaults or an empty list.
 * The wording comes from free functions that take plain values.
 */
#include "Rules/ReviewSettingsPresenter.h"

#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <array>

namespace rz {

namespace {

QString reviewSettingsText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString reviewSettingsTrainingNote(const AppSettings& settings, const LocalDate& today) {
    const auto until = settings.trainingWheelsUntil();
    // The end date itself still counts: with an end of 31 March, that day shows the dated note and
    // 1 April the general one.
    if (until && !(*until < today)) {
        return reviewSettingsText(
            L("Until %@, documents that would be approved automatically come to Needs review "
              "instead, tagged, so you can see what it would do.",
              {Format::longDate(*until)}, "The date is the last day of a month"));
    }
    return reviewSettingsText(
        L("For the first month after you turn on approving automatically, those documents come "
          "to Needs review instead, tagged, so you can see what it would do."));
}

QString reviewSettingsLearned(std::int64_t count) {
    return reviewSettingsText(L("Rizozazez Zudur has learned the layout of %lld vendors",
                                {static_cast<long long>(count)}));
}

QString reviewSettingsSeen(std::int64_t seenCount) {
    const auto count = static_cast<long long>(seenCount);
    // A count of 2 gives "seen 2× (needs 3)" and 3 gives "seen 3×". The same limit sets needsMore
    // in vendors(), so the two must change together.
    return seenCount >= 3
               ? reviewSettingsText(
                     L("seen %lld×", {count}, "How many documents came from a vendor"))
               : reviewSettingsText(L("seen %lld× (needs 3)", {count},
                                      "A vendor is approved automatically from 3 documents on"));
}

ReviewSettingsModel::ReviewSettingsModel(QObject* parent)
    : ModelPresenter(
          {&AppModel::settingsChanged, &AppModel::vendorsChanged, &AppModel::storeChanged},
          parent) {
    // Labels and notes are localized at the moment they are read, so a language switch must emit
    // changed or QML would keep the old texts.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &ReviewSettingsModel::changed);
}

bool ReviewSettingsModel::autoApprove() const {
    return model_ && model_->settings().autoApprove;
}

int ReviewSettingsModel::threshold() const {
    // The default without a model is one of thresholdOptions, so the picker still has a matching
    // entry.
    return model_ ? int(model_->settings().autoApproveThreshold) : 95;
}

bool ReviewSettingsModel::trainingWheels() const {
    return model_ ? model_->settings().trainingWheels : true;
}

void ReviewSettingsModel::save(const std::function<void(AppSettings&)>& edit) {
    if (!model_) {
        return;
    }
    // Starting from the current settings keeps every field that the edit does not touch.
    AppSettings updated = model_->settings();
    edit(updated);
    model_->saveSettings(updated);
    // Whatever was stored (or, after a refusal, what stays) is shown again.
    Q_EMIT changed();
}

void ReviewSettingsModel::setAutoApprove(bool on) {
    save([on](AppSettings& settings) { settings.autoApprove = on; });
}

void ReviewSettingsModel::setThreshold(int percent) {
    save([percent](AppSettings& settings) { settings.autoApproveThreshold = percent; });
}

void ReviewSettingsModel::setTrainingWheels(bool on) {
    save([on](AppSettings& settings) { settings.trainingWheels = on; });
}

QVariantList ReviewSettingsModel::thresholdOptions() const {
    QVariantList options;
    for (const int percent : std::array{90, 95, 98, 100}) {
        options << QVariantMap{{QStringLiteral("value"), percent},
                               {QStringLiteral("label"),
                                QString::fromStdString(L("%lld %", {percent}, "A percentage: a share of a total"))}};
    }
    return options;
}

QString ReviewSettingsModel::trainingNote() const {
    if (!model_) {
        // The day number is a mere placeholder; it matters only if default settings carry an end
        // date.
        return reviewSettingsTrainingNote(AppSettings{}, LocalDate::fromDayNumber(0));
    }
    return reviewSettingsTrainingNote(model_->settings(), model_->today());
}

QVariantList ReviewSettingsModel::vendors() const {
    QVariantList rows;
    if (!model_) {
        return rows;
    }
    for (const VendorRecord& vendor : model_->reviewing().vendorList()) {
        rows << QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(vendor.id)},
            {QStringLiteral("name"), QString::fromStdString(vendor.name)},
            {QStringLiteral("autoApprove"), vendor.autoApprove},
            {QStringLiteral("seen"), reviewSettingsSeen(vendor.seenCount)},
            {QStringLiteral("needsMore"), vendor.seenCount < 3},
        };
    }
    return rows;
}

void ReviewSettingsModel::readLearnedLayouts() {
    // The count is copied into learned_ at this call, and drops to 0 when there is no model.
    learned_ = model_ ? model_->reviewing().learnedLayoutCount() : 0;
    Q_EMIT changed();
}

// Emits nothing itself, unlike save; vendorsChanged is among the model signals the constructor
// hands to the base class.
void ReviewSettingsModel::setVendorAutoApprove(const QString& vendorID, bool on) {
    if (model_) {
        model_->reviewing().setVendorAutoApprove(vendorID, on);
    }
}

} // namespace rz
