#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/LocalDate.h"
#include "ledger/AppSettings.h"
#endif
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <cstdint>

namespace rz {

class AppModel;

// The note under "Training wheels": until when documents that would be
// approved automatically still come to review, while that month runs;
// otherwise what the switch does in general.
QString reviewSettingsTrainingNote(const AppSettings& settings, const LocalDate& today);
// "… has learned the layout of N vendors", in the count's form.
QString reviewSettingsLearned(std::int64_t count);
// How often a vendor was seen, with the sightings still missing before its
// documents may be approved automatically.
QString reviewSettingsSeen(std::int64_t seenCount);

// The review settings pane for QML: `ReviewSettingsModel { model }`. Every
// setting reads the model's stored value and writes through at once.
class ReviewSettingsModel : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool autoApprove READ autoApprove WRITE setAutoApprove NOTIFY changed)
    Q_PROPERTY(int threshold READ threshold WRITE setThreshold NOTIFY changed)
    Q_PROPERTY(bool trainingWheels READ trainingWheels WRITE setTrainingWheels NOTIFY changed)
    // [{value, label}]: 90, 95, 98 and 100.
    Q_PROPERTY(QVariantList thresholdOptions READ thresholdOptions NOTIFY changed)
    Q_PROPERTY(QString trainingNote READ trainingNote NOTIFY changed)
    Q_PROPERTY(QString learnedSentence READ learnedSentence NOTIFY changed)
    // [{id, name, autoApprove, seen, needsMore}]
    Q_PROPERTY(QVariantList vendors READ vendors NOTIFY changed)

public:
    explicit ReviewSettingsModel(QObject* parent = nullptr);

    bool autoApprove() const;
    void setAutoApprove(bool on);
    int threshold() const;
    void setThreshold(int percent);
    bool trainingWheels() const;
    void setTrainingWheels(bool on);
    QVariantList thresholdOptions() const;
    QString trainingNote() const;
    QString learnedSentence() const { return reviewSettingsLearned(learned_); }
    QVariantList vendors() const;

    // Reads how many layouts were learned; the pane asks once when shown.
    Q_INVOKABLE void readLearnedLayouts();
    Q_INVOKABLE void setVendorAutoApprove(const QString& vendorID, bool on);

private:
    void save(const std::function<void(AppSettings&)>& edit);

    std::int64_t learned_ = 0;
};

} // namespace rz
