#pragma once

#include "store/crypto/RecoveryKey.h"
#include "theme/ModelPresenter.h"

#include <QStringList>
#include <QVariantList>
#include <optional>
#include <string>
#include <set>
#include <vector>

namespace rz {

// The first-run assistant's frame: which step is on screen, the steps the
// person left for later, and the recovery key made with the store, kept in
// memory only for the recovery step. Every move sets the step directly;
// there is no history.
class SetupAssistant : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString stepName READ stepName NOTIFY stepChanged)
    Q_PROPERTY(QStringList skipped READ skipped NOTIFY stepChanged)
    Q_PROPERTY(QVariantList progress READ progress NOTIFY stepChanged)
    Q_PROPERTY(bool hasWords READ hasWords NOTIFY stepChanged)
    Q_PROPERTY(QStringList words READ words NOTIFY stepChanged)

public:
    enum class Step { welcome, business, recovery, source, scan, accountant, done };
    Q_ENUM(Step)
    static constexpr int stepCount = 7;

    explicit SetupAssistant(QObject* parent = nullptr);

    // The step of a raw value; none outside 0 to 6.
    static std::optional<Step> stepOf(int raw);
    // "Welcome", "Business", … in the interface language.
    static QString title(Step step);
    // One label per step in order: {text, current}; earlier steps carry
    // "✓ " before their title, those of `passedOver` (skipped, or never
    // shown) excepted.
    static QVariantList progressLabels(Step current, const std::set<Step>& passedOver = {});

    int step() const { return static_cast<int>(step_); }
    // "welcome", "business", "recovery", "source", "scan", "accountant", "done".
    QString stepName() const;
    Step currentStep() const { return step_; }
    QStringList skipped() const;
    const std::vector<std::string>& skippedNames() const { return skipped_; }
    QVariantList progress() const;
    bool hasWords() const { return words_.has_value(); }
    QStringList words() const;
    const std::optional<RecoveryKey>& key() const { return words_; }

    // The business step made the store: keeps its key (or none) and moves
    // to the recovery step, or to the first source without a key.
    void businessCreated(std::optional<RecoveryKey> key);

    // The footer's Back of the step on screen (nothing where it has none).
    Q_INVOKABLE void back();
    // The step's way forward: welcome → business, recovery → source,
    // source → scan, scan → accountant, accountant → done. The business
    // step goes on through businessCreated and the done step through finish.
    Q_INVOKABLE void next();
    // The source step's "I'll do this later": the source and the scan are
    // recorded as skipped and the accountant step comes next.
    Q_INVOKABLE void later();
    // The accountant step's "Skip".
    Q_INVOKABLE void skipAccountant();
    // The done step's "Open Needs review": hands the skipped list to the
    // model, which ends setup.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void stepChanged();

private:
    void go(Step step);

    Step step_ = Step::welcome;
    std::vector<std::string> skipped_;
    // The steps gone through with their own way forward.
    std::set<Step> done_;
    std::optional<RecoveryKey> words_;
};

} // namespace rz
