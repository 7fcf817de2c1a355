/*
 * Holds the migrated SQLite schema to its declared shape and behaviour. Each test starts from a
 * database that has been migrated and then seeded, and asks SQLite itself: its catalogue for
 * tables, indexes and triggers, its error messages for constraints, and its query plans for index
 * use. The constraint cases share one database and undo themselves through a savepoint, while the
 * fixture tests each get a database of their own. The expected names, columns and message prefixes
 * are written out here, so a change to the schema has to be matched in these lists.
 */
#include "SchemaTestDatabase.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace rz {
namespace schema_test {

using schema_test::SchemaDatabase;

// Every table with its columns in table order, as the store declares them.
const std::map<std::string, std::string> expectedColumns = {
    {"contact", "id entity_id name email role notes email_template_id language"},
    {"entity", "id name legal_name country base_currency vat_number fiscal_year_start_month "
               "vat_scheme accountant_contact_id default_certificate_id export_preset_id archived "
               "colour created_at accountant_may_close deleted_at"},
    {"source", "id entity_id kind display_name enabled created_at last_sync_at last_sync_summary "
               "host port tls username auth keychain_ref provider since_date folders_json "
               "excluded_folders_json capabilities_json bookmark watch_recursive leave_originals "
               "pick_attachments pick_receipt_emails pick_all_pdfs allow_senders_json "
               "deny_senders_json"},
    {"source_folder_state",
     "source_id folder uidvalidity last_uid highest_modseq message_count low_uid scanned_since"},
    {"message", "id source_id folder uid message_id_header date from_addr from_name to_json "
                "subject has_attachments attachment_count size_bytes triage triage_reason "
                "scanned_at"},
    {"category", "id entity_id name parent_id kind accountant_code sort_order archived"},
    {"vendor", "id entity_id name normalized_name vat_number iban country email_domains_json "
               "default_category_id default_vat_treatment auto_approve seen_count first_seen "
               "last_seen weak_duplicates_off_until"},
    {"vendor_alias", "vendor_id alias source"},
    {"rule", "id entity_id name enabled priority when_json then_json hit_count last_hit_at"},
    {"bundle", "id entity_id period_id period_ids_json supplement_no parts preset_id created_at "
               "path sha256 doc_count options_json sent_to_contact_id sent_at sent_via"},
    {"period", "id entity_id kind start_date end_date status closed_at closed_doc_count last_seq "
               "supplement_seq bundle_id"},
    {"document",
     "id entity_id kind status review_reasons_json origin_kind message_id origin_path "
     "origin_device received_at origin_at original_path original_sha256 original_bytes mime "
     "page_count has_text_layer searchable_path thumb_path vendor_id counterparty_name "
     "doc_number doc_date due_date service_from service_to currency net_minor vat_minor "
     "total_minor paid_minor tax_kind base_currency rate_to_base rate_source rate_date "
     "net_base_minor vat_base_minor total_base_minor category_id vat_treatment payment_status "
     "payment_date period_id ledger_no frozen export_path_override deleted_at notes language "
     "created_at updated_at approved_at approved_by rounding_minor"},
    {"document_origin", "document_id origin_kind message_id origin_path origin_device "
                        "received_at origin_at sha256 is_primary original_path merged_from"},
    {"field", "id document_id name accessibility_text value_text value_minor value_date "
              "confidence method page bbox_json source_text superseded_by created_at"},
    {"line_item", "id document_id position description quantity unit_minor net_minor vat_rate "
                  "vat_minor total_minor page bbox_json unit_text"},
    {"issued_invoice", "id entity_id number client_contact_id issue_date due_date currency "
                       "net_minor vat_minor total_minor status document_id paid_date "
                       "category_id sent_date reminder_last_at"},
    {"payout", "id entity_id document_id provider period_from period_to gross_minor fees_minor "
               "net_minor currency reference"},
    {"payout_match", "payout_id issued_invoice_id amount_minor invoice_amount_minor "
                     "invoice_currency conversion_fee_minor"},
    {"rate", "base quote date rate source fetched_at"},
    {"certificate", "id label keychain_ref subject issuer not_before not_after kind "
                    "fingerprint_sha256 is_default chain_der"},
    {"signature_event", "id document_id signed_path certificate_id visible page bbox_json "
                        "tsa_url tsa_token_sha256 signed_at reason location level docmdp"},
    {"event", "id entity_id document_id at kind summary details_json"},
    {"setting", "key entity_id value_json updated_at"},
    {"folder_file_state", "source_id path size mtime sha256 outcome document_id reason seen_at"},
    {"document_fingerprint", "document_id vendor_norm doc_number_norm total_minor currency "
                             "doc_date kind shingles marked_copy"},
    {"duplicate_decision", "document_a document_b decision survivor_id undo_json decided_at"},
    {"signature_image", "id entity_id kind label png_path width_pt height_pt created_at"},
    {"annotation", "id document_id author role text resolved created_at"},
    {"derived_file", "id document_id kind op path sha256 bytes page_count created_at params_json"},
    {"email_template", "id entity_id key name language subject body is_default updated_at"},
    {"notification_state", "key last_sent_at last_seen_at count first_at"},
    {"correction_counter", "entity_id scope key attribute value count last_at dismissed"},
    {"hand_payment", "id issued_invoice_id paid_date amount_minor created_at"},
    {"invoice_part", "document_id issued_invoice_id payout_id amount_minor"},
    {"export_preset", "id entity_id name options_json"},
    {"document_fts", "document_id vendor counterparty doc_number subject text notes"},
    {"message_fts", "message_id subject from_name from_addr"},
    {"rizozazez_migration", "identifier"},
};

// GoogleTest builds a new fixture object for each test, so rows changed or deleted in one test are
// never seen by the next, and the tests can run in any order.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables must exist before the seed can insert into them. The tests rely on the seeded
        // ids, among them business e1, source s1, vendor v1 and documents d1 to d3.
        db.migrate();
        schema_test::seed(db);
    }
    SchemaDatabase db;
};

// Compares whole sets in both directions: something added to the schema but not listed here fails
// just as something listed but absent does. Column order counts too, because each table's columns
// are joined into one string.
TEST_F(SchemaTest, the_database_holds_exactly_the_declared_tables_columns_indexes_and_triggers) {
    std::map<std::string, std::string> actual;
    // FTS5 keeps its data in ordinary tables named after the index, such as message_fts_data. The
    // pattern drops those but keeps message_fts itself, which has no underscore after fts. The
    // escape makes that underscore literal, since a bare one in LIKE stands for any character.
    for (const auto& table : db.texts("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                      "AND name NOT LIKE '%fts\\_%' ESCAPE '\\'")) {
        std::string columns;
        for (const auto& name : db.texts("SELECT name FROM pragma_table_info(?1)", {table})) {
            // The separator goes in front of every name but the first: base, then base quote, then
            // base quote date. This gives the single-space form used in expectedColumns, with no
            // trailing space.
            columns += (columns.empty() ? "" : " ") + name;
        }
        actual[table] = columns;
    }
    EXPECT_EQ(actual, expectedColumns);

    // Collects the names of one kind of schema object. SQLite makes sqlite_autoindex entries by
    // itself for UNIQUE and PRIMARY KEY constraints, so they are filtered out and only indexes
    // with declared names are compared. The set makes the order of creation irrelevant.
    const auto names = [&](std::string_view type) {
        const auto list = db.texts("SELECT name FROM sqlite_schema WHERE type = ?1 AND name NOT "
                                   "LIKE 'sqlite_autoindex%'",
                                   {std::string(type)});
        return std::set<std::string>(list.begin(), list.end());
    };
    EXPECT_EQ(names("index"), (std::set<std::string>{"vendor_by_name",
                                                     "document_ledger_no",
                                                     "document_by_status",
                                                     "document_by_period",
                                                     "document_by_sha",
                                                     "document_origin_by_document",
                                                     "field_by_document",
                                                     "event_by_document",
                                                     "setting_key",
                                                     "fingerprint_by_vendor",
                                                     "annotation_by_document",
                                                     "derived_file_by_document",
                                                     "email_template_default",
                                                     "invoice_part_by_invoice",
                                                     "hand_payment_by_invoice",
                                                     "export_preset_name",
                                                     "line_item_by_document",
                                                     "signature_event_by_document",
                                                     "duplicate_decision_by_second",
                                                     "duplicate_decision_by_survivor",
                                                     "issued_invoice_by_document",
                                                     "payout_by_document",
                                                     "folder_file_state_by_document",
                                                     "document_origin_by_merged",
                                                     "document_by_received",
                                                     "document_by_ledger",
                                                     "document_by_ledger_order",
                                                     "document_by_ledger_day",
                                                     "document_by_library",
                                                     "document_by_vendor",
                                                     "document_by_vendor_approval",
                                                     "document_by_kind",
                                                     "document_by_total",
                                                     "document_by_net",
                                                     "document_by_vat",
                                                     "document_by_base_total"}));
    // This checks which triggers exist, by name, and not what they do. The three message_fts
    // triggers are exercised by the last test of the file.
    EXPECT_EQ(names("trigger"),
              (std::set<std::string>{"document_frozen_guard", "document_ledger_no_permanent",
                                     "document_numbered_not_deleted", "event_no_update",
                                     "event_no_delete", "period_closed_no_new_seq",
                                     "document_origin_never_deleted", "message_fts_insert",
                                     "message_fts_update", "message_fts_delete"}));
    // The column lists cannot show how a full-text table splits its text, so the stored CREATE
    // statement is searched instead. The prefix option keeps extra indexes for beginnings of two
    // and three characters. The match is on exact text, so even a change of spacing in the
    // declaration fails here.
    for (const auto& table : {"document_fts", "message_fts"}) {
        const auto sql = db.texts("SELECT sql FROM sqlite_schema WHERE name = ?1", {table});
        // Stops the test when the table is absent, since sql[0] would then read past the end of an
        // empty vector.
        ASSERT_EQ(sql.size(), 1u);
        EXPECT_NE(sql[0].find("tokenize = 'rizozazez', prefix = '2 3'"), std::string::npos)
            << sql[0];
    }
}

TEST_F(SchemaTest, defaults_fill_the_columns_an_insert_leaves_out) {
    // Joining with || puts several defaults into one text. In SQL a NULL operand makes the whole
    // result NULL, so a column that lost its default could not go unnoticed between the others.
    EXPECT_EQ(db.texts("SELECT status || ' ' || review_reasons_json || ' ' || frozen FROM document "
                       "WHERE id = 'd1'"),
              (std::vector<std::string>{"needs_review [] 0"}));
    EXPECT_EQ(db.texts("SELECT fiscal_year_start_month || ' ' || archived || ' ' || "
                       "accountant_may_close FROM entity WHERE id = 'e1'"),
              (std::vector<std::string>{"1 0 1"}));
    // Reads as one digit per column in the order selected: the first four are on and pick_all_pdfs
    // is off. There is no WHERE clause, so the expected single row also requires that the seed
    // holds exactly one source.
    EXPECT_EQ(db.texts("SELECT enabled || leave_originals || pick_attachments || "
                       "pick_receipt_emails || pick_all_pdfs FROM source"),
              (std::vector<std::string>{"11110"}));
}

// One row of the table below. The rows are filled by position, so the order of the members
// matters. SQLite adds detail after most constraint messages, such as the table and column, which
// is why only the start is stored.
struct ConstraintCase {
    const char* what;
    std::vector<std::string> before; // each must run
    // The one statement under test; it runs after everything in before, and its outcome alone is
    // compared with refusal.
    std::string statement;
    std::string refusal; // the start of the database's message; empty when accepted
};

TEST(SchemaConstraints, statements_that_break_a_constraint_are_refused_and_others_run) {
    const std::string check = "CHECK constraint failed";
    const std::string unique = "UNIQUE constraint failed";
    const std::string notNull = "NOT NULL constraint failed";
    const std::string foreignKey = "FOREIGN KEY constraint failed";
    // Takes the confidence as SQL text and not as a number, so that a case can pass NULL as well
    // as 1.01. The rest of the row is valid, which leaves the confidence as the only possible
    // cause of a refusal.
    const auto field = [](const std::string& confidence) {
        return "INSERT INTO field (id, document_id, name, confidence, method, created_at) "
               "VALUES ('f9', 'd1', 'total', " +
               confidence + ", 'parser', 'x')";
    };
    // The entity is spliced in as raw SQL, so a caller passes either NULL or an id with its
    // quotes. NULL stands for a store-wide setting. SQLite counts NULLs as different from each
    // other in a unique index, so plain uniqueness over key and entity_id would accept a second
    // store-wide row; the cases demand that it is refused.
    const auto setting = [](const std::string& entity) {
        return "INSERT INTO setting (key, entity_id, value_json, updated_at) VALUES ('k', " +
               entity + ", '1', 'x')";
    };
    // Unlike the setting helper, this one adds the quotes itself. Storing a pair only in ascending
    // order means d1 with d2 has a single possible row, so the uniqueness of the pair also covers
    // d2 with d1.
    const auto decision = [](const std::string& a, const std::string& b) {
        return "INSERT INTO duplicate_decision (document_a, document_b, decision, decided_at) "
               "VALUES ('" +
               a + "', '" + b + "', 'distinct', 'x')";
    };
    // Business and key are fixed, so the cases vary just the language and the default flag.
    // Uniqueness applies among defaults: t1 and t2 both default in fr clash, while t2 and t3
    // without the flag may share key and language with t1.
    const auto templateRow = [](const std::string& id, const std::string& language, int isDefault) {
        return "INSERT INTO email_template (id, entity_id, key, name, language, subject, body, "
               "is_default, updated_at) VALUES ('" +
               id + "', 'e1', 'bundle', 'n', '" + language + "', 's', 'b', " +
               std::to_string(isDefault) + ", 'x')";
    };
    // Dates are text in year-month-day form, which sorts in the same order as the days themselves.
    // Business and kind are fixed, so two periods with the same start collide whatever their ends
    // are.
    const auto period = [](const std::string& id, const std::string& start,
                           const std::string& end) {
        return "INSERT INTO period (id, entity_id, kind, start_date, end_date) VALUES ('" + id +
               "', 'e1', 'quarter', '" + start + "', '" + end + "')";
    };
    // Most refusals sit beside an accepted neighbour, which shows where the limit lies: a
    // confidence of 1.01 fails and 1 passes, a period ending on 2025-03-31 fails and one ending on
    // its start day 2025-04-01 passes. The ledger cases need d1 and d2 in one business and d3 in
    // another. The row with a NULL id is there because SQLite admits NULL in a non-integer primary
    // key of an ordinary table unless NOT NULL is declared.
    const ConstraintCase cases[] = {
        {"approved without a ledger number",
         {},
         "UPDATE document SET status = 'approved', period_id = 'p1' WHERE id = 'd1'",
         check},
        {"approved without a period",
         {},
         "UPDATE document SET status = 'approved', ledger_no = '1' WHERE id = 'd1'",
         check},
        {"approved with both",
         {},
         "UPDATE document SET status = 'approved', ledger_no = '1', period_id = 'p1' "
         "WHERE id = 'd1'",
         ""},
        {"a ledger number twice in one business",
         {"UPDATE document SET ledger_no = '2025-001' WHERE id = 'd1'"},
         "UPDATE document SET ledger_no = '2025-001' WHERE id = 'd2'",
         unique},
        {"the same ledger number in another business",
         {"UPDATE document SET ledger_no = '2025-001' WHERE id = 'd1'"},
         "UPDATE document SET ledger_no = '2025-001' WHERE id = 'd3'",
         ""},
        {"a second store-wide setting of one key", {setting("NULL")}, setting("NULL"), unique},
        {"one store-wide and one per business setting of a key",
         {setting("NULL"), setting("'e1'")},
         setting("'e2'"),
         ""},
        {"a second setting of one key for one business",
         {setting("'e1'")},
         setting("'e1'"),
         unique},
        {"a source that does not leave originals",
         {},
         "INSERT INTO source (id, entity_id, kind, display_name, created_at, leave_originals) "
         "VALUES ('s9', 'e1', 'folder', 'f', 'x', 0)",
         check},
        {"a duplicate pair in descending order", {}, decision("d2", "d1"), check},
        {"a duplicate pair of one document", {}, decision("d1", "d1"), check},
        {"a duplicate pair in ascending order", {}, decision("d1", "d2"), ""},
        {"a duplicate pair decided twice", {decision("d1", "d2")}, decision("d1", "d2"), unique},
        {"two default templates for one key and language",
         {templateRow("t1", "fr", 1)},
         templateRow("t2", "fr", 1),
         unique},
        {"two templates of which one is the default",
         {templateRow("t1", "fr", 1), templateRow("t2", "fr", 0)},
         templateRow("t3", "fr", 0),
         ""},
        {"default templates in two languages",
         {templateRow("t1", "fr", 1)},
         templateRow("t2", "ar", 1),
         ""},
        {"a template in an unknown language", {}, templateRow("t1", "de", 0), check},
        {"a period that ends before it starts",
         {},
         period("p9", "2025-04-01", "2025-03-31"),
         check},
        {"a period of one day", {}, period("p9", "2025-04-01", "2025-04-01"), ""},
        {"a second period of one kind and start",
         {period("p8", "2025-04-01", "2025-06-30")},
         period("p9", "2025-04-01", "2025-05-31"),
         unique},
        {"a confidence above 1", {}, field("1.01"), check},
        {"a confidence below 0", {}, field("-0.01"), check},
        {"no confidence", {}, field("NULL"), notNull},
        {"a confidence of 1", {}, field("1"), ""},
        {"a field name outside the list",
         {},
         "INSERT INTO field (id, document_id, name, confidence, method, created_at) "
         "VALUES ('f9', 'd1', 'Total', 1, 'parser', 'x')",
         check},
        {"a two-letter document currency",
         {},
         "UPDATE document SET currency = 'EU' WHERE id = 'd1'",
         check},
        {"a three-letter document currency",
         {},
         "UPDATE document SET currency = 'EUR' WHERE id = 'd1'",
         ""},
        {"a VAT treatment with a capital letter",
         {},
         "UPDATE vendor SET default_vat_treatment = 'Standard'",
         check},
        {"a listed VAT treatment", {}, "UPDATE vendor SET default_vat_treatment = 'exempt'", ""},
        {"a three-letter country", {}, "UPDATE entity SET country = 'FRA' WHERE id = 'e1'", check},
        {"a thirteenth month",
         {},
         "UPDATE entity SET fiscal_year_start_month = 13 WHERE id = 'e1'",
         check},
        {"a document of a missing vendor",
         {},
         "UPDATE document SET vendor_id = 'nobody' WHERE id = 'd1'",
         foreignKey},
        {"a row without an id",
         {},
         "INSERT INTO category (id, entity_id, name, kind) VALUES (NULL, 'e1', 'n', 'income')",
         notNull},
        {"a rate stored twice",
         {"INSERT INTO rate (base, quote, date, rate, source) "
          "VALUES ('EUR', 'MAD', '2025-01-02', '10.9', 'ecb')"},
         "INSERT INTO rate (base, quote, date, rate, source) "
         "VALUES ('EUR', 'MAD', '2025-01-02', '10.8', 'ecb')",
         unique},
        {"a message seen twice at one place",
         {"INSERT INTO message (id, source_id, folder, uid) VALUES ('m1', 's1', 'INBOX', 7)"},
         "INSERT INTO message (id, source_id, folder, uid) VALUES ('m2', 's1', 'INBOX', 7)",
         unique},
    };
    // This test does not use the fixture, so it has to migrate and seed by itself, in that order.
    // One database serves the whole loop.
    SchemaDatabase db;
    db.migrate();
    schema_test::seed(db);
    for (const auto& c : cases) {
        // Marks the state to return to after the case. Without it cases would disturb each other:
        // the accepted one-day period p9 would stay, and the next case could no longer insert p8,
        // which has the same kind and start.
        db.run("SAVEPOINT sample");
        for (const auto& statement : c.before) {
            // A failing preparation is reported under its own statement, so it is not mistaken for
            // the refusal being tested. EXPECT lets the loop go on to the rollback, where ASSERT
            // would leave the test with the savepoint still open.
            EXPECT_EQ(db.refusal(statement), "") << c.what << ": " << statement;
        }
        // Foreign keys have to be enforced on this connection and checked at once for their case
        // to work. A deferred one would stay silent here and be reported only when the outermost
        // transaction ends.
        const auto message = db.refusal(c.statement);
        // Acceptance needs its own branch. Cutting any message to the length of an empty refusal
        // gives an empty string, so the prefix comparison below would pass even when the statement
        // had been refused.
        if (c.refusal.empty()) {
            EXPECT_EQ(message, "") << c.what;
        } else {
            // If the statement was wrongly accepted, message is empty; substr then returns an
            // empty string without throwing, and the comparison fails as it should.
            EXPECT_EQ(message.substr(0, c.refusal.size()), c.refusal) << c.what << ": " << message;
        }
        // A failed constraint normally undoes its own statement and leaves the transaction open,
        // so the savepoint is still there to return to. This takes back the preparation too.
        db.run("ROLLBACK TO sample");
        // ROLLBACK TO undoes the changes but keeps the savepoint itself. Without the release, each
        // round would nest another one of the same name inside the last.
        db.run("RELEASE sample");
    }
}

TEST_F(SchemaTest, deleting_a_row_takes_its_dependent_rows_only_where_declared) {
    // Gives the source, the vendor and d1 dependent rows of several kinds. Field f1 goes in before
    // f0, because f0 names it in superseded_by.
    db.run(R"sql(
INSERT INTO source_folder_state (source_id, folder) VALUES ('s1', 'INBOX');
INSERT INTO folder_file_state (source_id, path, size, mtime, outcome, seen_at)
    VALUES ('s1', 'a.pdf', 1, 'x', 'ingested', 'x');
INSERT INTO message (id, source_id, folder, uid) VALUES ('m1', 's1', 'INBOX', 1);
INSERT INTO vendor_alias (vendor_id, alias, source) VALUES ('v1', 'Acme Inc', 'user');
INSERT INTO field (id, document_id, name, confidence, method, created_at)
    VALUES ('f1', 'd1', 'total', 0.9, 'parser', 'x');
INSERT INTO field (id, document_id, name, confidence, method, created_at, superseded_by)
    VALUES ('f0', 'd1', 'total', 0.5, 'parser', 'x', 'f1');
INSERT INTO line_item (id, document_id, position) VALUES ('l1', 'd1', 0);
)sql");
    const std::string foreignKey = "FOREIGN KEY constraint failed";
    // The message is what blocks this deletion: once m1 is gone the same statement goes through,
    // even though the two state tables still hold rows for s1 at that point.
    EXPECT_EQ(db.refusal("DELETE FROM source WHERE id = 's1'"), foreignKey);
    db.run("DELETE FROM message WHERE id = 'm1'");
    db.run("DELETE FROM source WHERE id = 's1'");
    // Counts cannot be negative, so a sum of 0 proves that both tables are empty.
    EXPECT_EQ(db.texts("SELECT (SELECT count(*) FROM source_folder_state) + "
                       "(SELECT count(*) FROM folder_file_state)"),
              (std::vector<std::string>{"0"}));

    // With vendor_id cleared everywhere, no document points at v1 any more, and the deletion shows
    // what happens to the alias row.
    db.run("UPDATE document SET vendor_id = NULL");
    db.run("DELETE FROM vendor WHERE id = 'v1'");
    EXPECT_EQ(db.texts("SELECT count(*) FROM vendor_alias"), (std::vector<std::string>{"0"}));

    // Each document now has a different kind of dependent: d2 an event, d3 an origin, and d1
    // fields and a line item. The first two must hold their document in place, while those of d1
    // go with it.
    db.run("INSERT INTO event (id, entity_id, document_id, at, kind, summary) "
           "VALUES ('ev1', 'e1', 'd2', 'x', 'ingested', 's')");
    db.run("INSERT INTO document_origin (document_id, origin_kind, received_at, sha256) "
           "VALUES ('d3', 'attachment', 'x', 'ab')");
    EXPECT_EQ(db.refusal("DELETE FROM document WHERE id = 'd2'"), foreignKey);
    EXPECT_EQ(db.refusal("DELETE FROM document WHERE id = 'd3'"), foreignKey);
    // Takes both fields along, including the pair linked through superseded_by, and the line item.
    db.run("DELETE FROM document WHERE id = 'd1'");
    EXPECT_EQ(db.texts("SELECT (SELECT count(*) FROM field) + (SELECT count(*) FROM line_item)"),
              (std::vector<std::string>{"0"}));
}

// When a document is deleted, SQLite looks for rows that refer to it in every such table. Without
// an index on the referring column, each of those lookups reads the whole table.
TEST_F(SchemaTest, every_column_that_refers_to_a_document_is_found_through_an_index) {
    // What SQLite names the foreign keys to document, read from the schema
    // itself, so that a column added later without an index fails here.
    for (const auto& table : db.texts("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                      "AND sql LIKE '%REFERENCES document%'")) {
        // The LIKE above also lets in tables that refer only to names beginning with document,
        // such as document_origin; the filter on the target table removes them here. The words
        // from and table are SQL keywords and need their quotes.
        for (const auto& column :
             db.texts("SELECT \"from\" FROM pragma_foreign_key_list(?1) WHERE \"table\" = "
                      "'document'",
                      {table})) {
            // Table and column names cannot be bound as parameters, so they are joined into the
            // text in quotes. The statement is only planned, so it does not matter whether a row
            // matches.
            const auto steps = db.rows("EXPLAIN QUERY PLAN SELECT * FROM \"" + table +
                                       "\" WHERE \"" + column + "\" = 'd1'");
            // Calling back() on an empty result would be undefined, so the test stops here if
            // SQLite returns no plan.
            ASSERT_FALSE(steps.empty()) << table << "." << column;
            const auto detail = steps.back().get<std::string>("detail");
            // A plan step begins with SEARCH when SQLite goes straight to matching rows and with
            // SCAN when it walks through a table or a whole index.
            EXPECT_EQ(detail.find("SCAN"), std::string::npos)
                << table << "." << column << ": " << detail;
        }
    }
}

// Read in index order, the newest rows come first and SQLite can stop once the limit is reached. A
// sort would have to collect all matching documents of the business before returning the first
// one.
TEST_F(SchemaTest, the_newest_documents_of_a_business_come_from_an_index_without_a_sort) {
    std::string plan;
    for (const auto& step :
         db.rows("EXPLAIN QUERY PLAN SELECT id FROM document WHERE entity_id = ?1 AND status != "
                 "'rejected' ORDER BY received_at DESC LIMIT 101",
                 {std::string("e1")})) {
        plan += step.get<std::string>("detail") + "\n";
    }
    // The words are matched exactly. SQLite writes USING COVERING INDEX when the index alone
    // answers the query, so widening this index to include id would change the plan text and fail
    // the check.
    EXPECT_NE(plan.find("USING INDEX document_by_received"), std::string::npos) << plan;
    // SQLite reports a separate sorting step as USE TEMP B-TREE, so its absence means that the
    // order comes from the index.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

// What the window reads again after each approval and reload, with the
// index each one walks in place of every document of the business.
TEST_F(SchemaTest, the_reads_after_an_approval_come_from_indexes_without_a_sort) {
    // Each query is paired with the plan text it must produce. The sort orders are taken from
    // Schema and not copied, so the plans follow any change made there. COVERING is expected for
    // the two counting queries, which must be answered without touching the document rows.
    const struct {
        std::string query;
        std::string index;
    } reads[] = {
        {"SELECT * FROM document WHERE entity_id = ?1 AND status != 'rejected' ORDER BY " +
             std::string(Schema::libraryOrder) + " LIMIT 500 OFFSET 500",
         "USING INDEX document_by_library"},
        {"SELECT * FROM document WHERE vendor_id = ?1 AND id != 'd1' AND ledger_no IS NOT NULL "
         "ORDER BY " +
             std::string(Schema::documentDateOrder) + " LIMIT 1",
         "USING INDEX document_by_vendor"},
        {"SELECT count(*) FROM document d WHERE d.vendor_id = ?1 AND d.status = 'approved' AND "
         "d.approved_by = 'user' AND NOT EXISTS (SELECT 1 FROM field f WHERE f.document_id = "
         "d.id AND f.method = 'user')",
         "USING COVERING INDEX document_by_vendor_approval"},
        {"SELECT kind, origin_kind, status, count(*) FROM document WHERE entity_id = ?1 GROUP BY "
         "kind, origin_kind, status",
         "USING COVERING INDEX document_by_kind"},
    };
    for (const auto& read : reads) {
        std::string plan;
        for (const auto& step :
             db.rows("EXPLAIN QUERY PLAN " + read.query, {std::string("e1")})) {
            // All steps are joined, because a query with a subquery, like the one with NOT EXISTS,
            // yields several and the index may be named in any of them.
            plan += step.get<std::string>("detail") + "\n";
        }
        EXPECT_NE(plan.find(read.index), std::string::npos) << read.query << "\n" << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << read.query << "\n" << plan;
    }
}

TEST_F(SchemaTest, message_index_follows_its_messages) {
    // Returns the ids of the messages whose indexed text matches. The query goes through MATCH, so
    // it is split by the same tokenizer as the stored text.
    const auto found = [&](const std::string& query) {
        return db.texts("SELECT message_id FROM message_fts WHERE message_fts MATCH ?1", {query});
    };
    // One statement inserts both messages, so the index has to pick up each row and not just the
    // statement. The second has no sender name or address, which checks that NULL is accepted
    // there.
    db.run("INSERT INTO message (id, source_id, folder, uid, subject, from_name, from_addr) "
           "VALUES ('m1', 's1', 'INBOX', 1, 'Votre facture Électricité', 'EDF', "
           "'factures@edf.fr'), ('m2', 's1', 'INBOX', 2, 'فاتورة الكهرباء', NULL, NULL)");
    // The query has neither the capital nor the accents of the subject, so this passes only if the
    // tokenizer folds both.
    EXPECT_EQ(found("electricite"), (std::vector<std::string>{"m1"}));
    // The subject carries the Arabic article joined to the word and the query does not, so the
    // word must also be indexed in a form without it.
    EXPECT_EQ(found("كهرباء"), (std::vector<std::string>{"m2"}));
    EXPECT_EQ(found("edf"), (std::vector<std::string>{"m1"}));

    // The old words must leave the index as the new ones enter; otherwise a search for the former
    // subject would still return m1.
    db.run("UPDATE message SET subject = 'Relance' WHERE id = 'm1'");
    EXPECT_TRUE(found("electricite").empty());
    EXPECT_EQ(found("relance"), (std::vector<std::string>{"m1"}));

    // Other columns leave the index alone: only the message row itself changes.
    const auto changesBefore = db.texts("SELECT total_changes()");
    db.run("UPDATE message SET triage = 'kept', folder = 'Archive' WHERE id = 'm1'");
    // total_changes() also counts rows written by triggers. A difference of 1 is the message row
    // alone; any rewrite of the index would make it larger.
    EXPECT_EQ(std::stoll(db.texts("SELECT total_changes()")[0]) - std::stoll(changesBefore[0]), 1);
    EXPECT_EQ(found("relance"), (std::vector<std::string>{"m1"}));

    db.run("DELETE FROM message WHERE id = 'm1'");
    EXPECT_TRUE(found("relance").empty());
    // Deleting m1 must remove its entry and leave that of m2 in place.
    EXPECT_EQ(db.texts("SELECT message_id FROM message_fts"), (std::vector<std::string>{"m2"}));
    // This insert stores nothing: FTS5 takes the word as a command to check the index and fails
    // the statement if it finds the index inconsistent. It comes last so that it covers the
    // inserts, updates and the deletion above.
    db.run("INSERT INTO message_fts(message_fts) VALUES ('integrity-check')");
}

} // namespace schema_test
} // namespace rz
