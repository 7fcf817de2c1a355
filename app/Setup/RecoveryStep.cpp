/*
 * Asks the user to repeat three of the 24 recovery words before going on. setWords() draws the
 * positions when a full list first arrives, setTyped() stores the entries, and canContinue()
 * compares each entry with the word at its position.
 */
#include "Setup/RecoveryStep.h"

#include <algorithm>
#include <numeric>

namespace rz {

namespace recovery_check {

std::array<int, 3> drawPositions(std::mt19937& random) {
    // Shuffling all 24 positions and taking the first three gives distinct ones without drawing
    // again.
    std::array<int, 24> all{};
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), random);
    std::array<int, 3> chosen{all[0], all[1], all[2]};
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

bool accepted(const QString& typed, const QString& word) {
    qsizetype start = 0;
    qsizetype end = typed.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(typed[start]))
        ++start;
    while (end > start && blank(typed[end - 1]))
        --end;
    // Only the entry is lower-cased, so `word` has to be in lower case to match.
    const QString entry = typed.mid(start, end - start).toLower();
    if (entry.isEmpty())
        return false;
    if (entry == word)
        return true;
    // For "abandon", "aban" passes and "aba" doesn't. A three-letter word such as "zoo" passes
    // only through the equality above.
    return entry.size() >= 4 && word.startsWith(entry);
}

} // namespace recovery_check

RecoveryCheck::RecoveryCheck(QObject* parent) : QObject(parent) {}

void RecoveryCheck::setWords(const QStringList& words) {
    if (words == words_)
        return;
    words_ = words;
    if (!drawn_ && words_.size() == 24) {
        std::random_device device;
        std::mt19937 random(device());
        asked_ = recovery_check::drawPositions(random);
        drawn_ = true;
    }
    // `asked` is announced by the first signal; canContinue depends on the words too but is
    // announced by the second, so both are needed.
    Q_EMIT wordsChanged();
    Q_EMIT typedChanged();
}

void RecoveryCheck::setChecking(bool checking) {
    if (checking == checking_)
        return;
    checking_ = checking;
    Q_EMIT checkingChanged();
}

QVariantList RecoveryCheck::asked() const {
    if (!drawn_)
        return {};
    return {asked_[0], asked_[1], asked_[2]};
}

bool RecoveryCheck::canContinue() const {
    // The words can be replaced after the draw, and a shorter list would put an asked position out
    // of range.
    if (!drawn_ || words_.size() != 24)
        return false;
    for (std::size_t i = 0; i < asked_.size(); ++i) {
        if (!recovery_check::accepted(typed_[static_cast<qsizetype>(i)], words_[asked_[i]]))
            return false;
    }
    return true;
}

void RecoveryCheck::setTyped(int entry, const QString& text) {
    // typed_ keeps its three entries, one for each asked position, so other indexes are ignored.
    if (entry < 0 || entry >= typed_.size() || typed_[entry] == text)
        return;
    typed_[entry] = text;
    Q_EMIT typedChanged();
}

} // namespace rz
