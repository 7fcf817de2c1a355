/*
 * Checks how the model turns a thrown error into something the user can act on: a blocked report
 * with actions, a prompt to move a document, or a prompt for a missing rate. Several tests share a
 * store with a closed October, hand an error to fail() with or without a document, and read
 * blocked(), movePrompt() and ratePrompt(). The later ones run an action or answer a prompt and
 * then check the model and the stored records. Reports and prompts stay on the model between
 * calls, so leftovers matter when one test raises several failures.
 */
#include "AppModelFixture.h"
#include "Income/IncomeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "SampleModel.h"
#include "income/Income.h"
#include "ledger/Duplicates.h"
#include "ledger/Edits.h"
#include "ledger/LedgerError.h"
#include "model/ErrorText.h"
#include "model/RatesFacet.h"
#include "pdftools/PDFToolsFailure.h"

#include <QSignalSpy>
#include <filesystem>
#include <gtest/gtest.h>

namespace rz {
namespace failure_report_test {

using namespace app_testing;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A business with a closed October, a document booked in it and one in no
// period, opened by the model.
struct BooksWithClosedMonth {
    // Declared before the model, so it is destroyed after it: the model is built on this fixture's
    // services.
    ModelFixture fixture;
    std::string booked;
    std::string unbooked;
    // Must stay the id that belongs to the 1 given to addPeriod below, because the SQL updates and
    // octoberLabel() find the period by it. As a member initialiser it is set before the
    // constructor body, whose callback reads it.
    std::string closedPeriod = newID(1);
    std::unique_ptr<AppModel> model;

    BooksWithClosedMonth() {
        const auto folder = fixture.makeStore("Books", [&](Store& store, const EntityRecord& e) {
            addPeriod(store, e, 1, "2026-10-01", "2026-10-31", PeriodRecord::Status::open);
            booked = addDocument(store, e, 10, DocumentRecord::Kind::receipt,
                                 DocumentRecord::OriginKind::manual);
            unbooked = addDocument(store, e, 11, DocumentRecord::Kind::receipt,
                                   DocumentRecord::OriginKind::manual);
            // Order matters here: the period was added open, the document is put in it, and only
            // then is it closed. The second document gets no period, which gives the cases below a
            // document that no closed period holds.
            store.writer().write([&](Connection& db) {
                db.execute("UPDATE document SET period_id = ? WHERE id = ?",
                           {closedPeriod, booked});
                db.execute("UPDATE period SET status = 'closed' WHERE id = ?", {closedPeriod});
            });
        });
        // The model opens the folder after the store has been filled, so it loads the period
        // already closed.
        model = std::make_unique<AppModel>(fixture.services());
        model->open(folder);
    }

    // Takes the label from the model instead of spelling it out, so expected titles follow
    // whatever form label() gives. An empty result means the model did not list the period; the
    // first test stops on that before it builds a title from it.
    QString octoberLabel() const {
        for (const auto& period : model->periods()) {
            if (period.id == closedPeriod)
                return model->label(period);
        }
        return {};
    }
};

// Runs a table of errors through fail() and compares the report, the action titles and both
// prompts with what each case expects.
TEST(FailureReport, EachKindOfFailureLeadsToItsOwnWayOut) {
    BooksWithClosedMonth books;
    AppModel& model = *books.model;
    // The missing rate is asked at once, without a download first.
    AppSettings offline = model.settings();
    offline.fetchRates = false;
    model.setSettings(offline);
    ASSERT_NE(model.store(), nullptr);
    const QString october = books.octoberLabel();
    ASSERT_FALSE(october.isEmpty());
    const QString reopen = QStringLiteral("Reopen ") + october + QStringLiteral("…");
    const QString editValues = QStringLiteral("Edit values");
    const QString incomeAction = QStringLiteral("Record the payment");
    model.income().incomeFollowUps = [&](const std::exception& error,
                                         const std::optional<QString>&) {
        std::vector<Blocked::Action> actions;
        if (dynamic_cast<const Income::Failure*>(&error))
            actions.push_back({QStringLiteral("pay"), incomeAction, [] {}});
        return actions;
    };

    // The outcomes exclude each other: a prompt leaves no report, and a report raises neither
    // prompt.
    enum class Outcome { report, movePrompt, ratePrompt };
    struct Case {
        const char* name;
        std::function<void()> raise;
        // The document that fail() is told about. Without one there is nothing to move, reopen or
        // edit, so even an error that would raise a prompt ends as a plain report.
        std::optional<std::string> document;
        Outcome outcome;
        QStringList actions;
        // The report's message; empty: the error's own sentence.
        QString message;
    };
    // Keeps a copy of the error under its own type, so the throw raises the concrete class. Stored
    // as std::exception it would be sliced, and neither the model nor the dynamic_cast above could
    // tell one failure from another.
    const auto throwing = [](auto error) { return [error] { throw error; }; };
    // What the user should read of the database's refusal: the raised error puts a code and a
    // colon in front of this sentence, and the report must drop them.
    const std::string frozenSentence =
        "this document is in a closed period. Reopen the period to change it.";
    // Several errors appear twice, with and without a document, to show that the document decides
    // the way out. Reopening depends on the document's own period and not on the month named in
    // the error: "October 2026" with the unbooked document offers no action, with the booked one
    // it offers the reopen title.
    const std::vector<Case> cases = {
        {"a date moving a booked document",
         throwing(Edits::Failure::movesPeriod("September 2026", "October 2026", "2026-09-004",
                                              *LocalDate::fromIso("2026-10-02"))),
         books.booked,
         Outcome::movePrompt,
         {},
         {}},
        {"a date move without a document",
         throwing(Edits::Failure::movesPeriod("September 2026", "October 2026", "2026-09-004",
                                              *LocalDate::fromIso("2026-10-02"))),
         std::nullopt,
         Outcome::report,
         {},
         {}},
        {"a missing rate",
         throwing(LedgerError::rateMissing("USD", *LocalDate::fromIso("2026-10-02"))),
         books.booked,
         Outcome::ratePrompt,
         {},
         {}},
        {"a missing rate without a document",
         throwing(LedgerError::rateMissing("USD", *LocalDate::fromIso("2026-10-02"))),
         std::nullopt,
         Outcome::report,
         {},
         {}},
        {"an edit in a closed period",
         throwing(Edits::Failure::closed("October 2026")),
         books.booked,
         Outcome::report,
         {reopen},
         {}},
        {"a closed period, document in no period",
         throwing(LedgerError::periodClosed("October 2026")),
         books.unbooked,
         Outcome::report,
         {},
         {}},
        {"a closed period met while merging",
         throwing(Duplicates::Failure::periodClosed("October 2026")),
         books.booked,
         Outcome::report,
         {reopen},
         {}},
        {"the database's refusal of a closed period",
         throwing(std::runtime_error("QX-LEDGER-FROZEN: " + frozenSentence)),
         books.booked,
         Outcome::report,
         {reopen},
         q(frozenSentence)},
        {"the database's refusal without a document",
         throwing(std::runtime_error("QX-LEDGER-FROZEN: " + frozenSentence)),
         std::nullopt,
         Outcome::report,
         {},
         q(frozenSentence)},
        {"an income change in a closed period",
         throwing(Income::Failure::closed("October 2026")),
         books.booked,
         Outcome::report,
         {reopen, incomeAction},
         {}},
        {"totals that don't add up",
         throwing(LedgerError::totalsDontAddUp("10.00", "2.00", "13.00")),
         books.unbooked,
         Outcome::report,
         {editValues},
         {}},
        {"a missing date",
         throwing(LedgerError::missingDate()),
         books.unbooked,
         Outcome::report,
         {editValues},
         {}},
        {"a missing total without a document",
         throwing(LedgerError::missingTotal()),
         std::nullopt,
         Outcome::report,
         {},
         {}},
        {"a page tool's own sentence",
         throwing(PDFToolsFailure::unreadable()),
         books.unbooked,
         Outcome::report,
         {},
         QStringLiteral("The file couldn't be read as a PDF or an image.")},
        {"anything else",
         throwing(std::runtime_error("disk on fire")),
         books.booked,
         Outcome::report,
         {},
         QStringLiteral("Something went wrong: disk on fire")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. Without this, a case that raised nothing could pass
        // or fail on the report or prompt of the one before it.
        model.setBlocked(std::nullopt);
        model.setMovePrompt(std::nullopt);
        model.rates().setRatePrompt(std::nullopt);
        try {
            c.raise();
        } catch (const std::exception& error) {
            model.fail(error, c.document ? std::optional(q(*c.document)) : std::nullopt);
            if (c.outcome == Outcome::report) {
                // An assertion, not an expectation, because the next lines dereference the report.
                ASSERT_TRUE(model.blocked().has_value());
                EXPECT_EQ(model.blocked()->actionTitles(), c.actions);
                // An empty message in the table means that the report must repeat errorText() for
                // the same error; a filled one pins the exact words.
                const QString expected = c.message.isEmpty() ? errorText(error) : c.message;
                EXPECT_EQ(model.blocked()->message, expected);
                EXPECT_FALSE(model.blocked()->message.contains(QStringLiteral("QX-LEDGER")));
            } else {
                EXPECT_FALSE(model.blocked().has_value());
            }
            // Compared in both directions, so a report case also proves that no prompt came up
            // beside the report.
            EXPECT_EQ(model.movePrompt().has_value(), c.outcome == Outcome::movePrompt);
            EXPECT_EQ(model.rates().ratePrompt().has_value(), c.outcome == Outcome::ratePrompt);
        }
    }
}

// The system's refusal of a file operation names its call and reason in
// English: the report says it in the interface language, with its place.
TEST(FailureReport, AFileSystemRefusalIsSaidInTheInterfaceLanguage) {
    // Built by hand with a fixed error code, so the test touches no disk and gets the same reason
    // on every run.
    const std::filesystem::filesystem_error refused(
        "cannot create directories", "/tmp/Atelier Nord",
        std::make_error_code(std::errc::not_a_directory));
    Interface::setLocale([] { return std::string("en"); });
    EXPECT_EQ(errorText(refused),
              QStringLiteral("Couldn't use /tmp/Atelier Nord: a file stands where a folder "
                             "should be."));
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    const std::string arabic = errorText(refused).toStdString();
    // Put back before the checks, since the locale is shared by the whole test program and would
    // otherwise carry over into later tests.
    Interface::setLocale(nullptr);
    EXPECT_NE(arabic.find("\u062A\u0639\u0630\u0651\u0631"), std::string::npos) << arabic;
    EXPECT_NE(arabic.find("/tmp/Atelier Nord"), std::string::npos) << arabic;
    // These two come from the exception itself: the name of the refused call and the system's
    // reason. Neither may leak into the Arabic sentence, while the path must appear unchanged.
    EXPECT_EQ(arabic.find("directories"), std::string::npos) << arabic;
    EXPECT_EQ(arabic.find("Not a directory"), std::string::npos) << arabic;
}

TEST(FailureReport, PromptsCarryWhatTheFailureSaid) {
    BooksWithClosedMonth books;
    AppModel& model = *books.model;
    AppSettings offline = model.settings();
    offline.fetchRates = false;
    model.setSettings(offline);
    const auto day = *LocalDate::fromIso("2026-10-02");
    model.fail(Edits::Failure::movesPeriod("September 2026", "October 2026", "2026-09-004", day),
               q(books.booked));
    ASSERT_TRUE(model.movePrompt().has_value());
    // Compared as a whole, so a swapped or lost field shows. The order differs from the error's:
    // movesPeriod takes the day last, the prompt holds it right after the document.
    EXPECT_EQ(*model.movePrompt(),
              (MovePrompt{q(books.booked), day, QStringLiteral("September 2026"),
                          QStringLiteral("October 2026"), QStringLiteral("2026-09-004")}));

    model.fail(LedgerError::rateMissing("USD", day), q(books.booked));
    ASSERT_TRUE(model.rates().ratePrompt().has_value());
    // The error carries only the currency and the day. The document is the one given to fail(),
    // and the base currency has to come from the model's side.
    EXPECT_EQ(model.rates().ratePrompt()->documentID, std::optional(q(books.booked)));
    EXPECT_EQ(model.rates().ratePrompt()->currency, *Currency::fromCode("USD"));
    EXPECT_EQ(model.rates().ratePrompt()->base, Currency::eur());
    EXPECT_EQ(model.rates().ratePrompt()->date, day);
    EXPECT_TRUE(model.rates().ratePrompt()->approveAfter);
}

TEST(FailureReport, ActionsOpenTheWayOutAndTheReportGoesFirst) {
    BooksWithClosedMonth books;
    AppModel& model = *books.model;

    model.fail(Edits::Failure::closed("October 2026"), q(books.booked));
    ASSERT_TRUE(model.blocked().has_value());
    // The closing button depends on the actions: "Not now" while the report offers some, "OK" when
    // it has none, as the last check of this test shows.
    EXPECT_EQ(model.blocked()->cancelTitle(), QStringLiteral("Not now"));
    // Actions are run by their id, the first field of an action, and not by the title on the
    // button.
    model.runBlockedAction(QStringLiteral("reopen"));
    EXPECT_FALSE(model.blocked().has_value());
    ASSERT_TRUE(model.reopenPrompt().has_value());
    EXPECT_EQ(*model.reopenPrompt(), (ReopenPrompt{q(books.closedPeriod), books.octoberLabel()}));

    // Starts away from the review section, so that arriving there can only be the work of the
    // action.
    model.setSection(Section::ledger);
    model.fail(LedgerError::totalsDontAddUp("10.00", "2.00", "13.00"), q(books.unbooked));
    model.runBlockedAction(QStringLiteral("editValues"));
    EXPECT_FALSE(model.blocked().has_value());
    EXPECT_EQ(model.section(), std::optional(Section::review));
    EXPECT_EQ(model.selectedReviewID(), q(books.unbooked));
    EXPECT_TRUE(model.editing());

    // An action that reports again shows its own report.
    int runs = 0;
    // The report has to be taken down before its action runs. If it were cleared afterwards, the
    // "second" report set inside the action would vanish with it.
    model.setBlocked(Blocked::make(QStringLiteral("first"),
                                   {{QStringLiteral("again"), QStringLiteral("Again"), [&] {
                                         ++runs;
                                         model.setBlocked(Blocked::make(QStringLiteral("second")));
                                     }}}));
    model.runBlockedAction(QStringLiteral("again"));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_EQ(model.blocked()->message, QStringLiteral("second"));
    EXPECT_EQ(model.blocked()->cancelTitle(), QStringLiteral("OK"));
}

TEST(FailureReport, TheSameMessageTwiceIsTwoReports) {
    AppModel model(ModelFixture().services());
    QSignalSpy shown(&model, &AppModel::blockedChanged);
    model.fail(std::runtime_error("same"));
    // Copied now, because the next fail() replaces the report. The text stays the same, so the id
    // and the change signal are what tell the two reports apart.
    const QString first = model.blocked()->id;
    model.fail(std::runtime_error("same"));
    EXPECT_EQ(shown.count(), 2);
    EXPECT_NE(model.blocked()->id, first);
    EXPECT_EQ(model.blocked()->message, QStringLiteral("Something went wrong: same"));
}

TEST(FailureReport, ReopeningFromThePromptOpensThePeriodOrKeepsThePrompt) {
    BooksWithClosedMonth books;
    AppModel& model = *books.model;
    const ReopenPrompt prompt{q(books.closedPeriod), books.octoberLabel()};
    // Reads the period from the database and not from the model's list, so the checks below see
    // what was really stored.
    const auto status = [&] {
        return model.store()->writer().read([&](Connection& db) {
            return db.fetchValue<std::string>("SELECT status FROM period WHERE id = ?",
                                              {books.closedPeriod});
        });
    };

    model.setReopenPrompt(prompt);
    model.ledger().reopen(prompt, QStringLiteral("no")); // too short a reason
    // A refused reason changes nothing but the report: the period stays closed and the prompt
    // stays up, ready for the second attempt with a longer reason.
    ASSERT_TRUE(model.blocked().has_value());
    EXPECT_TRUE(model.blocked()->actions.empty());
    EXPECT_EQ(model.reopenPrompt(), std::optional(prompt));
    EXPECT_EQ(status(), std::optional<std::string>("closed"));

    model.ledger().reopen(prompt, QStringLiteral("A receipt came late"));
    EXPECT_FALSE(model.reopenPrompt().has_value());
    EXPECT_EQ(status(), std::optional<std::string>("open"));
    EXPECT_EQ(model.toast(), prompt.label + QStringLiteral(" reopened. You can change it now; "
                                                           "close it again when you're done."));
}

TEST(FailureReport, AMovePromptMovesTheBookedDocumentOrReportsWhyNot) {
    sample_model::SampleModel sample;
    AppModel& model = sample.model;
    // An approved October document in the base currency, so that no rate is
    // needed on its new date.
    const std::string id = sample.store().writer().read([](Connection& c) {
        return c
            .fetchValue<std::string>(
                "SELECT id FROM document WHERE status = 'approved' AND currency = "
                "base_currency AND doc_date LIKE '2026-10-%' ORDER BY id LIMIT 1")
            .value();
    });
    // Read before the move, so that the old status and ledger number are still at hand for the
    // comparisons below.
    const auto booked = sample.document(id);
    ASSERT_TRUE(booked.ledgerNo.has_value());
    const MovePrompt prompt{q(id), *LocalDate::fromIso("2026-09-30"),
                            QStringLiteral("October 2026"), QStringLiteral("September 2026"),
                            q(*booked.ledgerNo)};

    // An archived business's books don't change, not even by a move.
    auto business = *model.entity();
    business.archived = true;
    model.setEntity(business);
    model.setMovePrompt(prompt);
    model.ledger().move(prompt);
    // The prompt closes even though the move is refused, and the document keeps its status.
    EXPECT_FALSE(model.movePrompt().has_value());
    EXPECT_EQ(sample.document(id).status, booked.status);
    business.archived = false;
    model.setEntity(business);
    // Drops any report of the refused attempt, so that a message printed further down belongs to
    // the second one.
    model.setBlocked(std::nullopt);

    // Turned on so that the check after the move can show that moving ends editing.
    model.setEditing(true);
    model.setMovePrompt(prompt);
    model.ledger().move(prompt);
    EXPECT_FALSE(model.movePrompt().has_value());
    EXPECT_FALSE(model.editing());
    // A successful move selects the document under its new number in the library. An empty
    // selection means it failed, and the streamed text then tells whether a report, a rate prompt
    // or a move prompt got in the way.
    ASSERT_FALSE(model.selectedLibraryID().isEmpty())
        << (model.blocked() ? model.blocked()->message.toStdString() : "") << " rate "
        << model.rates().ratePrompt().has_value() << " move " << model.movePrompt().has_value();
    // Looked up by the selection and not by the old id: the old entry becomes void, and the toast
    // must name both ledger numbers.
    const auto moved = sample.document(model.selectedLibraryID().toStdString());
    ASSERT_TRUE(moved.ledgerNo.has_value());
    EXPECT_EQ(model.toast(), QStringLiteral("Moved to September 2026 as ") + q(*moved.ledgerNo) +
                                 QStringLiteral(" (supplement). ") + q(*booked.ledgerNo) +
                                 QStringLiteral(" is void."));

    // Moving the void again fails through the report, with the document.
    model.ledger().move(prompt);
    EXPECT_FALSE(model.movePrompt().has_value());
    EXPECT_TRUE(model.blocked().has_value());
}

} // namespace failure_report_test
} // namespace rz
