#pragma once

#include "HandOver/HandOverFacet.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace rz {

class AppModel;

// Everything the hand-over screen shows, read from the model once after
// whatever changed: the period and its span, the documents still in review,
// the totals, the bundle's options, its recipient, details and actions.
class HandOverPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool hasPeriod READ hasPeriod NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // [{kind, title, current}] in button order.
    Q_PROPERTY(QVariantList spans READ spans NOTIFY changed)
    Q_PROPERTY(QString span READ span NOTIFY changed)
    // The custom range's pickers: the months offered and the two chosen.
    Q_PROPERTY(QStringList months READ months NOTIFY changed)
    Q_PROPERTY(int fromIndex READ fromIndex NOTIFY changed)
    Q_PROPERTY(int toIndex READ toIndex NOTIFY changed)
    // The sentence about documents still in review; empty when none waits.
    Q_PROPERTY(QString pendingNote READ pendingNote NOTIFY changed)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
    Q_PROPERTY(QString netHead READ netHead NOTIFY changed)
    // [{title, docs, net, vatRecoverable, vatNotRecoverable, netMuted,
    //   vatRecoverableMuted, vatNotRecoverableMuted, role}]
    Q_PROPERTY(QVariantList tableLines READ tableLines NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    // [{key, title, note, checked, rule, locked}]
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed)
    Q_PROPERTY(bool hasAccountant READ hasAccountant NOTIFY changed)
    Q_PROPERTY(QString accountantInitials READ accountantInitials NOTIFY changed)
    Q_PROPERTY(QString accountantLine READ accountantLine NOTIFY changed)
    Q_PROPERTY(QString accountantDetail READ accountantDetail NOTIFY changed)
    Q_PROPERTY(QString mailWarning READ mailWarning NOTIFY changed)
    // Whether the last bundle was built for exactly the current choices.
    Q_PROPERTY(bool built READ built NOTIFY changed)
    // Whether "Split into parts" would change anything: not once the bundle
    // of these choices is built and is already in parts or fits in one.
    Q_PROPERTY(bool canSplit READ canSplit NOTIFY changed)
    Q_PROPERTY(QString bundleDetail READ bundleDetail NOTIFY changed)
    Q_PROPERTY(QString contentsDetail READ contentsDetail NOTIFY changed)
    // "Supplement · 3 documents · build", or empty when no supplement waits.
    Q_PROPERTY(QString supplement READ supplement NOTIFY changed)
    Q_PROPERTY(QString mailButton READ mailButton NOTIFY changed)
    // While a rendered cover sheet waits to be shown.
    Q_PROPERTY(bool coverPreviewShown READ coverPreviewShown NOTIFY changed)
    // Reads only the spans (for a span control outside the screen), never
    // the store.
    Q_PROPERTY(bool spansOnly READ spansOnly WRITE setSpansOnly NOTIFY changed)

public:
    explicit HandOverPresenter(QObject* parent = nullptr);

    bool hasPeriod() const { return period_.has_value(); }
    QString title() const { return title_; }
    QVariantList spans() const { return spans_; }
    QString span() const { return span_; }
    QStringList months() const { return months_; }
    int fromIndex() const { return fromIndex_; }
    int toIndex() const { return toIndex_; }
    QString pendingNote() const { return pendingNote_; }
    bool hasSummary() const { return summary_.has_value(); }
    QString netHead() const { return netHead_; }
    QVariantList tableLines() const { return tableLines_; }
    QString footnote() const { return footnote_; }
    QVariantList options() const { return options_; }
    bool hasEntries() const { return summary_ && !summary_->entries.empty(); }
    bool hasAccountant() const { return hasAccountant_; }
    QString accountantInitials() const { return accountantInitials_; }
    QString accountantLine() const { return accountantLine_; }
    QString accountantDetail() const { return accountantDetail_; }
    QString mailWarning() const { return mailWarning_; }
    bool built() const { return builtBundle_.has_value(); }
    bool canSplit() const;
    QString bundleDetail() const { return bundleDetail_; }
    QString contentsDetail() const { return contentsDetail_; }
    QString supplement() const { return supplement_; }
    QString mailButton() const { return mailButton_; }
    bool coverPreviewShown() const;
    bool spansOnly() const { return spansOnly_; }
    void setSpansOnly(bool only);

    // Reads the screen at once (a reload's burst is otherwise read once, on
    // the event loop).
    Q_INVOKABLE void refresh();
    // A span by its raw text ("month", "quarter", "year", "custom"),
    // centred on the period shown; nothing without one.
    Q_INVOKABLE void chooseSpan(const QString& kind);
    Q_INVOKABLE void pickFrom(int index);
    Q_INVOKABLE void pickTo(int index);
    Q_INVOKABLE void reviewThem();
    // Ticks or clears one option by its key; a locked one stays as it is.
    Q_INVOKABLE void setOption(const QString& key, bool on);
    Q_INVOKABLE void handToMail();
    Q_INVOKABLE void splitIntoParts();
    Q_INVOKABLE void save();
    Q_INVOKABLE void previewCoverSheet();
    Q_INVOKABLE void showInFiles();
    Q_INVOKABLE void buildSupplement();
    Q_INVOKABLE void closeCoverPreview();

    // Copies the bundle's files into `folder`, passing over each copy that
    // fails, and shows every destination path in the file manager.
    static std::vector<std::filesystem::path> copyBundleFiles(const BundleResult& bundle,
                                                              const std::filesystem::path& folder);

private:
    void modelUpdated() override;
    void read();
    DayRange shownRange() const;
    QString currentKey() const;
    void saveFiles(const BundleResult& bundle);

    bool spansOnly_ = false;
    std::optional<PeriodRecord> period_;
    std::optional<BundleScope> scope_;
    std::optional<BundleSummary> summary_;
    std::optional<BundleResult> builtBundle_;
    std::vector<LocalDate> monthDays_;
    QString title_;
    QVariantList spans_;
    QString span_;
    QStringList months_;
    int fromIndex_ = -1;
    int toIndex_ = -1;
    QString pendingNote_;
    QString netHead_;
    QVariantList tableLines_;
    QString footnote_;
    QVariantList options_;
    bool hasAccountant_ = false;
    QString accountantInitials_;
    QString accountantLine_;
    QString accountantDetail_;
    QString mailWarning_;
    QString bundleDetail_;
    QString contentsDetail_;
    QString supplement_;
    QString mailButton_;
};

} // namespace rz
