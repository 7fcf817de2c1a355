/*
 * Turns an exception into what the user sees: a prompt to move the document, the handling of a
 * missing rate, or a blocking report with actions that help. AppModel::fail picks one of these in
 * that order and builds the actions from the failure's type, the document and its period. The
 * report keeps the exception itself where it can, so that its sentence is worded again each time
 * it is read and follows a change of the interface language.
 */
#include "Income/IncomeFacet.h"
#include "core/Localized.h"
#include "income/Income.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/RatesFacet.h"
#include "records/Record.h"

#include <QUuid>

namespace rz {

namespace {

// What a closed period's refusal puts in front of its sentence when it comes
// from below the ledger (a database trigger).
const QString frozenCodeWord = QStringLiteral("QX-LEDGER-FROZEN");

QString failureText(const std::string& text) {
    return QString::fromStdString(text);
}

// The cast also accepts classes derived from Failure; an error of another type gives null and so
// false. That lets the callers below test one exception against several unrelated failure types in
// a row.
template <class Failure>
bool failureCase(const std::exception& error, typename Failure::Case errorCase) {
    const auto* typed = dynamic_cast<const Failure*>(&error);
    return typed && typed->errorCase() == errorCase;
}

// A refusal because the books of the period concerned are closed.
bool frozenFailure(const std::exception& error, const QString& message) {
    // The typed failures are recognised by their case whatever their text says. The search for the
    // code word catches the refusals that arrive as some other exception type.
    return failureCase<Edits::Failure>(error, Edits::Failure::Case::closed) ||
           failureCase<LedgerError>(error, LedgerError::Case::periodClosed) ||
           failureCase<Duplicates::Failure>(error, Duplicates::Failure::Case::periodClosed) ||
           failureCase<Income::Failure>(error, Income::Failure::Case::closed) ||
           message.contains(frozenCodeWord);
}

// Failures the user mends by correcting the document's values.
bool valuesFailure(const std::exception& error) {
    return failureCase<LedgerError>(error, LedgerError::Case::totalsDontAddUp) ||
           failureCase<LedgerError>(error, LedgerError::Case::missingDate) ||
           failureCase<LedgerError>(error, LedgerError::Case::missingTotal) ||
           failureCase<LedgerError>(error, LedgerError::Case::missingCurrency) ||
           failureCase<LedgerError>(error, LedgerError::Case::vatNotGiven);
}

// A failure's sentence for the blocking report, in the interface language
// of the moment.
QString blockedSentence(const std::exception& error) {
    const auto own = ownErrorText(error);
    const QString plain = failureText(error.what());
    const bool frozen = frozenFailure(error, own.value_or(plain));
    // A closed period's refusal from below the ledger is a sentence of its
    // own once the code word is gone; other errors without a sentence get
    // the general one.
    QString message = own ? *own : frozen ? plain : errorText(error);
    // The separator goes with the word: "QX-LEDGER-FROZEN: Closed" is shown as "Closed".
    if (frozen)
        message.remove(frozenCodeWord + QStringLiteral(": "));
    return message;
}

} // namespace

// With a wording the sentence is made afresh at each read; the stored message is the text as it
// stood when the report was made.
QString Blocked::shownMessage() const {
    return wording ? QString::fromStdString(wording->text()) : message;
}

QString Blocked::cancelTitle() const {
    if (actions.empty())
        return failureText(L("OK", {}, "Closes a blocking report that offers no action."));
    return failureText(
        L("Not now", {}, "Closes a blocking report without running any of its actions."));
}

// Each report gets an id of its own, so two reports with the same sentence can still be told
// apart.
Blocked Blocked::make(QString message, std::vector<Action> actions) {
    return Blocked{QUuid::createUuid().toString(QUuid::WithoutBraces), std::move(message),
                   std::move(actions), std::nullopt};
}

// The text has to be read before the wording is moved from. Braces guarantee this, since their
// initialisers are evaluated from left to right; a call with parentheses would not.
Blocked Blocked::make(Worded wording, std::vector<Action> actions) {
    return Blocked{QUuid::createUuid().toString(QUuid::WithoutBraces),
                   QString::fromStdString(wording.text()), std::move(actions), std::move(wording)};
}

// Best called from inside the catch block that handles the error, because the report can then keep
// the exception. Called elsewhere it still works, but the sentence is fixed in the language of
// that moment.
void AppModel::fail(const std::exception& error, const std::optional<QString>& documentID) {
    std::optional<DocumentRecord> document;
    if (documentID && store_) {
        try {
            document = store_->writer().read([&](Connection& db) {
                return Record::fetchOne<DocumentRecord>(db, {documentID->toStdString()});
            });
        } catch (const std::exception&) {
            // Only the Reopen action needs the document.
        }
    }

    const auto own = ownErrorText(error);
    const QString plain = failureText(error.what());

    // The prompt shows three texts and a date, so a failure that carries fewer falls through to
    // the blocking report.
    if (const auto* edit = dynamic_cast<const Edits::Failure*>(&error);
        edit && edit->errorCase() == Edits::Failure::Case::movesPeriod && documentID &&
        edit->date() && edit->texts().size() >= 3) {
        const auto& texts = edit->texts();
        setMovePrompt(MovePrompt{*documentID, *edit->date(), failureText(texts[0]),
                                 failureText(texts[1]), failureText(texts[2])});
        return;
    }
    // This too needs a document, a day and a first text; if one is absent the error is reported
    // like others.
    if (const auto* ledger = dynamic_cast<const LedgerError*>(&error);
        ledger && ledger->errorCase() == LedgerError::Case::rateMissing && documentID &&
        ledger->day() && !ledger->texts().empty()) {
        rates().handleMissingRate(*documentID, QString::fromStdString(ledger->texts().front()),
                                  *ledger->day());
        return;
    }

    const bool frozen = frozenFailure(error, own.value_or(plain));

    std::vector<Blocked::Action> actions;
    // Reopening is offered when the document could be read and its period is in the loaded list.
    // Otherwise the report appears without that action.
    if (frozen && document && document->periodId) {
        const auto period =
            std::find_if(periods_.begin(), periods_.end(),
                         [&](const PeriodRecord& each) { return each.id == *document->periodId; });
        if (period != periods_.end()) {
            const ReopenPrompt prompt{failureText(period->id), label(*period)};
            actions.push_back(
                {QStringLiteral("reopen"),
                 failureText(L("Reopen %@…", {prompt.label.toStdString()},
                               "Action of a report about a closed period; %@ is the period.")),
                 [this, prompt] { setReopenPrompt(prompt); }});
        }
    }
    // These follow-ups come from a callback that may be unset. They are placed after Reopen and
    // before Edit values.
    if (income().incomeFollowUps) {
        for (auto& action : income().incomeFollowUps(error, documentID))
            actions.push_back(std::move(action));
    }
    if (valuesFailure(error) && documentID) {
        actions.push_back(
            {QStringLiteral("editValues"),
             failureText(L("Edit values", {},
                           "Action of a report about a document's amounts or date: opens its "
                           "fields for editing.")),
             [this, id = *documentID] {
                 setSection(Section::review);
                 setSelectedReviewID(id);
                 setEditing(true);
             }});
    }
    // The report stays until it is answered: worded again when read, from
    // the failure itself while it is the one being handled here.
    std::exception_ptr caught = std::current_exception();
    // The exception in flight need not be the one passed in, so the addresses are compared. An
    // implementation may also rethrow a copy, in which case the addresses differ and the fixed
    // sentence is used.
    if (caught) {
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception& handled) {
            if (&handled != &error) {
                caught = nullptr;
            }
        } catch (...) {
            caught = nullptr;
        }
    }
    if (!caught) {
        setBlocked(Blocked::make(blockedSentence(error), std::move(actions)));
        return;
    }
    // The captured pointer keeps the exception alive after the catch block has ended, for as long
    // as the report exists. Rethrowing it gives back its real type, which blockedSentence needs
    // for its casts.
    setBlocked(Blocked::make(Worded::of([caught]() -> std::string {
                                 try {
                                     std::rethrow_exception(caught);
                                 } catch (const std::exception& failure) {
                                     return blockedSentence(failure).toStdString();
                                 } catch (...) {
                                     return {};
                                 }
                             }),
                             std::move(actions)));
}

} // namespace rz
