/*
 * Runs SQL against a migrated and seeded database to pin down what the ledger triggers refuse,
 * what they let through and the exact message of each refusal. Most tests are tables of steps
 * handed to runSteps(), which builds one fixture and rolls it back after each step, so steps
 * cannot affect one another. The last test works on a connection directly, to check the error code
 * and that a refusal leaves the surrounding transaction usable.
 */
#include "SchemaTestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace rz {
namespace ledger_trigger_test {

using schema_test::SchemaDatabase;

// These texts are compared for equality with what the database reports, so a change of wording in
// a trigger has to be repeated here.
const std::string frozen =
    "QX-LEDGER-FROZEN: this document is in a closed period. Reopen the period to change it.";
const std::string number = "QX-LEDGER-NUMBER: ledger numbers are never changed or reused.";
const std::string numberedDelete = "QX-LEDGER-DELETE: this document has a ledger number. Mark it "
                                   "void instead; the number stays so the sequence has no gaps.";
const std::string eventChanged = "QX-EVENT-APPEND-ONLY: events are never changed.";
const std::string eventDeleted = "QX-EVENT-APPEND-ONLY: events are never deleted.";
const std::string closed = "QX-LEDGER-CLOSED: this period is closed. Reopen it or book the "
                           "document as a supplement.";
const std::string originDeleted = "Origins are never deleted (12 §3.5).";

// `statements` run in order and must hold at least one entry, since runSteps() takes the last one
// without checking.
struct Step {
    std::vector<std::string> statements;
    std::string message;
};

// Each step starts from the same state: seed() plus d1 frozen with a total of
// 100 in closed period p2 and numbered, an event and an origin of d1. All
// statements of a step but the last must run; the last must be refused with
// `message`, or run when it is empty. The step is rolled back afterwards.
void runSteps(const std::vector<Step>& steps) {
    SchemaDatabase db;
    db.migrate();
    schema_test::seed(db);
    // The figures, period, number and frozen flag are set in one statement while d1 is still
    // unfrozen. Once the flag is stored, the guarded columns could no longer be filled in. The
    // event and the origin are needed because SQLite triggers fire per row: a DELETE on an empty
    // table would run without any refusal.
    db.run(R"sql(
UPDATE document SET total_minor = 100, currency = 'EUR', period_id = 'p2',
    ledger_no = '2024-12-001', frozen = 1 WHERE id = 'd1';
INSERT INTO event (id, entity_id, document_id, at, kind, summary)
    VALUES ('ev1', 'e1', 'd1', '2025-03-01T09:30:00Z', 'approved', 'Approved');
INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, is_primary)
    VALUES ('d1', 'manual', '2025-03-01T09:30:00Z', 'ab', 1);
)sql");
    for (const auto& step : steps) {
        // A savepoint lets all steps share one migrated database instead of migrating again for
        // each.
        db.run("SAVEPOINT step");
        // Stops before the last statement. Writing `i + 1 < size` avoids subtracting from an
        // unsigned size.
        for (std::size_t i = 0; i + 1 < step.statements.size(); ++i) {
            EXPECT_EQ(db.refusal(step.statements[i]), "") << step.statements[i];
        }
        EXPECT_EQ(db.refusal(step.statements.back()), step.message) << step.statements.back();
        db.run("ROLLBACK TO step");
        // ROLLBACK TO undoes the changes but keeps the savepoint open. Without the release,
        // savepoints would pile up inside each other and the transaction would never end.
        db.run("RELEASE step");
    }
}

TEST(LedgerTriggers, a_frozen_documents_figures_cannot_change_but_its_other_columns_can) {
    // Each guarded column set to a valid value different from the fixture's.
    const std::pair<const char*, const char*> guarded[] = {
        {"net_minor", "1"},
        {"vat_minor", "1"},
        {"total_minor", "200"},
        {"rounding_minor", "-2"},
        {"currency", "'USD'"},
        {"doc_date", "'2024-12-02'"},
        {"due_date", "'2024-12-30'"},
        {"service_from", "'2024-12-01'"},
        {"service_to", "'2024-12-31'"},
        {"rate_to_base", "'1.1'"},
        {"rate_source", "'ecb'"},
        {"rate_date", "'2024-12-02'"},
        {"net_base_minor", "1"},
        {"vat_base_minor", "1"},
        {"total_base_minor", "1"},
        {"base_currency", "'EUR'"},
        {"category_id", "'c1'"},
        {"vat_treatment", "'standard'"},
        {"vendor_id", "'v1'"},
        {"counterparty_name", "'ACME SA'"},
        {"doc_number", "'F-1'"},
        {"kind", "'receipt'"},
        {"status", "'rejected'"},
        {"period_id", "'p1'"},
    };
    // Payment, notes, file paths, approval and deletion marks stay editable on a frozen document.
    const std::pair<const char*, const char*> open[] = {
        {"payment_status", "'paid'"},
        {"payment_date", "'2025-01-05'"},
        {"paid_minor", "100"},
        {"notes", "'checked'"},
        {"language", "'fr'"},
        {"export_path_override", "'a/b.pdf'"},
        {"deleted_at", "'2025-03-02T10:00:00Z'"},
        {"updated_at", "'2025-03-02T10:00:00Z'"},
        {"approved_at", "'2025-03-02T10:00:00Z'"},
        {"approved_by", "'user'"},
        {"original_path", "'originals/a.pdf'"},
        {"searchable_path", "'searchable/a.pdf'"},
        {"origin_path", "'inbox/a.pdf'"},
        {"review_reasons_json", "'[\"x\"]'"},
    };
    std::vector<Step> steps;
    // Each column gets a step of its own, so one missing from the guard shows up by itself and is
    // not hidden by another column's refusal.
    for (const auto& [column, value] : guarded) {
        steps.push_back(
            {{std::string("UPDATE document SET ") + column + " = " + value + " WHERE id = 'd1'"},
             frozen});
    }
    for (const auto& [column, value] : open) {
        steps.push_back(
            {{std::string("UPDATE document SET ") + column + " = " + value + " WHERE id = 'd1'"},
             ""});
    }
    // Writing the values already stored is no change. The guard compares old and new values, and
    // NULL against NULL counts as equal.
    steps.push_back({{"UPDATE document SET total_minor = 100, currency = 'EUR', net_minor = NULL "
                      "WHERE id = 'd1'"},
                     ""});
    // Clearing a figure counts as a change, so the comparison must not be lost when one side is
    // NULL.
    steps.push_back({{"UPDATE document SET total_minor = NULL WHERE id = 'd1'"}, frozen});
    // The guard goes by the flag as it was before the statement, so thawing and editing in one
    // UPDATE is refused.
    steps.push_back(
        {{"UPDATE document SET frozen = 0, total_minor = 200 WHERE id = 'd1'"}, frozen});
    // Thawing first and editing in a second statement is the way that works, also for moving the
    // document to another period.
    steps.push_back({{"UPDATE document SET frozen = 0 WHERE id = 'd1'",
                      "UPDATE document SET total_minor = 200, period_id = 'p1' WHERE id = 'd1'"},
                     ""});
    // d2 is not frozen, so the same edit passes.
    steps.push_back({{"UPDATE document SET total_minor = 200 WHERE id = 'd2'"}, ""});
    runSteps(steps);
}

TEST(LedgerTriggers, a_ledger_number_once_given_never_changes) {
    // A first number may be given to a document that has none, here d2. After that, another number
    // or NULL is refused, while writing the same number again along with other columns still runs.
    runSteps({
        {{"UPDATE document SET ledger_no = '2025-01-001', period_id = 'p1' WHERE id = 'd2'"}, ""},
        {{"UPDATE document SET ledger_no = '2025-01-001' WHERE id = 'd2'",
          "UPDATE document SET ledger_no = '2025-01-002' WHERE id = 'd2'"},
         number},
        {{"UPDATE document SET ledger_no = '2025-01-001' WHERE id = 'd2'",
          "UPDATE document SET ledger_no = NULL WHERE id = 'd2'"},
         number},
        {{"UPDATE document SET ledger_no = '2025-01-001' WHERE id = 'd2'",
          "UPDATE document SET ledger_no = '2025-01-001', notes = 'n' WHERE id = 'd2'"},
         ""},
        // The frozen guard does not cover the number: its own trigger does.
        {{"UPDATE document SET ledger_no = 'other' WHERE id = 'd1'"}, number},
    });
}

TEST(LedgerTriggers, numbered_documents_events_and_origins_are_never_deleted) {
    // The triggers differ in strictness. An event refuses even an update that changes nothing, an
    // origin refuses deletion but accepts updates, and a document refuses deletion only when it is
    // numbered, so d2 can go.
    runSteps({
        // The refusal comes before the foreign-key check of the rows that refer to it.
        {{"DELETE FROM document WHERE id = 'd1'"}, numberedDelete},
        {{"DELETE FROM document WHERE id = 'd2'"}, ""},
        {{"UPDATE event SET summary = summary"}, eventChanged},
        {{"UPDATE event SET summary = 'Edited'"}, eventChanged},
        {{"DELETE FROM event WHERE id = 'ev1'"}, eventDeleted},
        {{"DELETE FROM document_origin"}, originDeleted},
        {{"UPDATE document_origin SET original_path = 'o.pdf'"}, ""},
    });
}

TEST(LedgerTriggers, a_closed_period_takes_no_new_ordinary_number) {
    // On closed p2 a last_seq of 5 is accepted and 6 is refused, while the supplement counter may
    // still move. Opening the period in the same UPDATE does not help, because the status before
    // the statement decides. Opening it in an earlier statement does. The open p1 takes its number
    // freely.
    runSteps({
        {{"UPDATE period SET last_seq = 5 WHERE id = 'p2'"}, ""},
        {{"UPDATE period SET last_seq = 6 WHERE id = 'p2'"}, closed},
        {{"UPDATE period SET supplement_seq = 1 WHERE id = 'p2'"}, ""},
        {{"UPDATE period SET status = 'open', last_seq = 6 WHERE id = 'p2'"}, closed},
        {{"UPDATE period SET status = 'open' WHERE id = 'p2'",
          "UPDATE period SET last_seq = 6 WHERE id = 'p2'"},
         ""},
        {{"UPDATE period SET last_seq = 1 WHERE id = 'p1'"}, ""},
    });
}

TEST(LedgerTriggers, a_refusal_is_a_trigger_constraint_error_that_undoes_only_its_statement) {
    SchemaDatabase db;
    db.migrate();
    schema_test::seed(db);
    db.database().write([](Connection& connection) {
        connection.execute("UPDATE document SET notes = 'kept' WHERE id = 'd2'");
        connection.execute("INSERT INTO event (id, entity_id, at, kind, summary) "
                           "VALUES ('ev1', 'e1', 'x', 'ingested', 's')");
        // The error is caught inside the body, so the body ends normally and what it wrote before
        // the refusal can be checked after the commit.
        try {
            connection.execute("UPDATE event SET summary = 'changed'");
            ADD_FAILURE() << "the update ran";
        } catch (const DatabaseError& error) {
            // The extended code tells a trigger's refusal from other constraint errors, such as a
            // foreign key or a unique index.
            EXPECT_EQ(error.extendedResultCode(), SQLITE_CONSTRAINT_TRIGGER);
            EXPECT_TRUE(error.isConstraintViolation());
        }
        // SQLite can also roll back the whole transaction when a trigger raises. Still being
        // inside one shows that only the statement was undone.
        EXPECT_TRUE(connection.isInsideTransaction());
    });
    // The note written before the refusal was committed, and the event kept its first summary.
    EXPECT_EQ(db.texts("SELECT notes FROM document WHERE id = 'd2'"),
              (std::vector<std::string>{"kept"}));
    EXPECT_EQ(db.texts("SELECT summary FROM event"), (std::vector<std::string>{"s"}));
}

} // namespace ledger_trigger_test
} // namespace rz
