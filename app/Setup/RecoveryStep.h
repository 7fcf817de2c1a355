#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <random>

namespace rz {

namespace recovery_check {

// Three distinct positions among the 24 words (0-based), ascending, drawn
// uniformly with `random`.
std::array<int, 3> drawPositions(std::mt19937& random);
// Whether a typed entry stands for `word`: trimmed of spaces and tabs at
// both ends and lower-cased, it is the word itself or, at 4 letters or
// more, the word's beginning.
bool accepted(const QString& typed, const QString& word);

} // namespace recovery_check

// The recovery step's page and its three-word check:
// `RecoveryCheck { words: … }`. The positions are drawn once, when the words
// first arrive, and stay while the step is on screen; going back to the list
// keeps them and the entries.
class RecoveryCheck : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList words READ words WRITE setWords NOTIFY wordsChanged)
    Q_PROPERTY(bool checking READ checking WRITE setChecking NOTIFY checkingChanged)
    // The asked positions, 0-based and ascending.
    Q_PROPERTY(QVariantList asked READ asked NOTIFY wordsChanged)
    Q_PROPERTY(QStringList typed READ typed NOTIFY typedChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY typedChanged)

public:
    explicit RecoveryCheck(QObject* parent = nullptr);

    QStringList words() const { return words_; }
    void setWords(const QStringList& words);
    bool checking() const { return checking_; }
    void setChecking(bool checking);
    QVariantList asked() const;
    QStringList typed() const { return typed_; }
    bool canContinue() const;

    // The entry for the i-th asked position.
    Q_INVOKABLE void setTyped(int entry, const QString& text);

Q_SIGNALS:
    void wordsChanged();
    void checkingChanged();
    void typedChanged();

private:
    QStringList words_;
    bool checking_ = false;
    std::array<int, 3> asked_{};
    bool drawn_ = false;
    QStringList typed_{QString(), QString(), QString()};
};

} // namespace rz
