#include "Shell/ReopenPeriod.h"

#include "Ledger/LedgerFacet.h"
#include "model/AppModel.h"

#include <QTextBoundaryFinder>

namespace rz {

qsizetype perceivedLength(const QString& text) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (boundaries.toNextBoundary() != -1)
        ++count;
    return count;
}

bool reopenButtonEnabled(const QString& reason) {
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype first = 0;
    qsizetype end = reason.size();
    while (first < end && blank(reason[first]))
        ++first;
    while (end > first && blank(reason[end - 1]))
        --end;
    return perceivedLength(reason.mid(first, end - first)) >= reopenReasonMinimum;
}

bool reopenReturnAccepted(const QString& reason) {
    return perceivedLength(reason) >= reopenReasonMinimum;
}

ReopenPeriod::ReopenPeriod(QObject* parent)
    : ModelPresenter({&AppModel::reopenPromptChanged}, parent) {}

bool ReopenPeriod::prompted() const {
    return model_ && model_->reopenPrompt().has_value();
}

QString ReopenPeriod::periodID() const {
    return prompted() ? model_->reopenPrompt()->periodID : QString();
}

QString ReopenPeriod::label() const {
    return prompted() ? model_->reopenPrompt()->label : QString();
}

void ReopenPeriod::reopen(const QString& periodID, const QString& label, const QString& reason) {
    if (model_)
        model_->ledger().reopen(ReopenPrompt{periodID, label}, reason);
}

void ReopenPeriod::dismiss() {
    if (model_ && model_->reopenPrompt())
        model_->setReopenPrompt(std::nullopt);
}

} // namespace rz
