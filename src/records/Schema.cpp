/*
 * Holds the SQL that builds and upgrades the SQLite store as an ordered list of named steps, and
 * turns such a list into a Migrator. Each step's statements come from a small function as views
 * onto literals or function statics; Schema::migrations gathers them once, and stepByStep
 * registers them to run in order on a connection. Later steps alter, copy or drop what earlier
 * ones made, so the order of the list matters. For the complete list, Schema::migrator also hands
 * over freshSchema, which runs the steps on a database in memory and returns the statements that
 * remake the result.
 */
#include "records/Schema.h"

#include "records/Database.h"
#include "records/SearchTokenizer.h"

#include <string>

namespace rz {
namespace {

// field is created by "v1" and created again, unchanged, when "v2" rebuilds it.
constexpr std::string_view createField = R"sql(
CREATE TABLE field (
    id TEXT NOT NULL PRIMARY KEY,
    document_id TEXT NOT NULL REFERENCES document(id) ON DELETE CASCADE,
    name TEXT NOT NULL CHECK (name IN ('vendor', 'counterparty', 'kind', 'doc_number',
        'doc_date', 'due_date', 'currency', 'net', 'vat', 'vat_rate', 'vat_treatment',
        'total', 'iban', 'vat_number', 'service_period', 'payment_terms', 'category')),
    accessibility_text TEXT,
    value_text TEXT,
    value_minor INTEGER,
    value_date TEXT,
    confidence REAL NOT NULL CHECK (confidence BETWEEN 0 AND 1),
    method TEXT NOT NULL CHECK (method IN ('template', 'parser', 'model', 'rule', 'user')),
    page INTEGER,
    bbox_json TEXT,
    source_text TEXT,
    superseded_by TEXT REFERENCES field(id),
    created_at TEXT NOT NULL
))sql";

// Used by v1 and by the rebuild in v2, so both leave the same index. With document_id first it
// serves a lookup of all of a document's fields as well as one of a single named field.
constexpr std::string_view createFieldByDocument =
    "CREATE INDEX field_by_document ON field(document_id, name)";

// SQLite does not look up the target of a REFERENCES clause when the table is created, which lets
// contact and entity, and bundle and period, refer to each other. A CHECK fails only when it is
// false, so a nullable column such as source.tls takes NULL besides its listed values. Where
// foreign keys are enforced, a reference without ON DELETE CASCADE, such as message.source_id,
// stops the parent's deletion while children remain.
std::vector<std::string_view> v1() {
    // The guards test the old row. An update that clears frozen and changes total_minor at once is
    // still refused, so the flag has to be cleared first; likewise a closed period takes a new
    // last_seq only after a separate reopening, while supplement_seq may still advance. ledger_no
    // can go from NULL to a number, but not on to another or back. setting_key wraps entity_id in
    // ifnull because a unique index counts NULLs as different and would otherwise allow several
    // rows of one key without a business.
    return {
        R"sql(
CREATE TABLE contact (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT REFERENCES entity(id),
    name TEXT NOT NULL,
    email TEXT,
    role TEXT NOT NULL CHECK (role IN ('accountant', 'client', 'vendor', 'other')),
    notes TEXT,
    email_template_id TEXT,
    language TEXT
))sql",
        R"sql(
CREATE TABLE entity (
    id TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL,
    legal_name TEXT,
    country TEXT NOT NULL CHECK (length(country) = 2),
    base_currency TEXT NOT NULL CHECK (length(base_currency) = 3),
    vat_number TEXT,
    fiscal_year_start_month INTEGER NOT NULL DEFAULT 1
        CHECK (fiscal_year_start_month BETWEEN 1 AND 12),
    vat_scheme TEXT,
    accountant_contact_id TEXT REFERENCES contact(id),
    default_certificate_id TEXT,
    export_preset_id TEXT,
    archived INTEGER NOT NULL DEFAULT 0,
    colour TEXT,
    created_at TEXT NOT NULL
))sql",
        R"sql(
CREATE TABLE source (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    kind TEXT NOT NULL CHECK (kind IN ('imap', 'folder', 'lan_iphone', 'manual')),
    display_name TEXT NOT NULL,
    enabled INTEGER NOT NULL DEFAULT 1,
    created_at TEXT NOT NULL,
    last_sync_at TEXT,
    last_sync_summary TEXT,
    host TEXT,
    port INTEGER,
    tls TEXT CHECK (tls IN ('tls', 'starttls')),
    username TEXT,
    auth TEXT CHECK (auth IN ('password', 'oauth2')),
    keychain_ref TEXT,
    provider TEXT CHECK (provider IN ('gmail', 'icloud', 'fastmail', 'outlook', 'generic')),
    since_date TEXT,
    folders_json TEXT,
    excluded_folders_json TEXT,
    capabilities_json TEXT,
    bookmark BLOB,
    watch_recursive INTEGER,
    leave_originals INTEGER NOT NULL DEFAULT 1 CHECK (leave_originals = 1),
    pick_attachments INTEGER NOT NULL DEFAULT 1,
    pick_receipt_emails INTEGER NOT NULL DEFAULT 1,
    pick_all_pdfs INTEGER NOT NULL DEFAULT 0,
    allow_senders_json TEXT,
    deny_senders_json TEXT
))sql",
        R"sql(
CREATE TABLE source_folder_state (
    source_id TEXT NOT NULL REFERENCES source(id) ON DELETE CASCADE,
    folder TEXT NOT NULL,
    uidvalidity INTEGER,
    last_uid INTEGER,
    highest_modseq INTEGER,
    message_count INTEGER,
    PRIMARY KEY (source_id, folder)
))sql",
        R"sql(
CREATE TABLE message (
    id TEXT NOT NULL PRIMARY KEY,
    source_id TEXT NOT NULL REFERENCES source(id),
    folder TEXT NOT NULL,
    uid INTEGER NOT NULL,
    message_id_header TEXT,
    date TEXT,
    from_addr TEXT,
    from_name TEXT,
    to_json TEXT,
    subject TEXT,
    has_attachments INTEGER,
    attachment_count INTEGER,
    size_bytes INTEGER,
    triage TEXT NOT NULL DEFAULT 'pending'
        CHECK (triage IN ('ignored', 'kept', 'unsure', 'pending')),
    triage_reason TEXT,
    scanned_at TEXT,
    UNIQUE (source_id, folder, uid)
))sql",
        R"sql(
CREATE TABLE category (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    name TEXT NOT NULL,
    parent_id TEXT REFERENCES category(id),
    kind TEXT NOT NULL CHECK (kind IN ('expense', 'income', 'neutral')),
    accountant_code TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    archived INTEGER NOT NULL DEFAULT 0
))sql",
        R"sql(
CREATE TABLE vendor (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    name TEXT NOT NULL,
    normalized_name TEXT NOT NULL,
    vat_number TEXT,
    iban TEXT,
    country TEXT,
    email_domains_json TEXT,
    default_category_id TEXT REFERENCES category(id),
    default_vat_treatment TEXT CHECK (default_vat_treatment IN
        ('standard', 'reverse_charge', 'exempt', 'not_recoverable', 'unknown')),
    auto_approve INTEGER NOT NULL DEFAULT 0,
    seen_count INTEGER NOT NULL DEFAULT 0,
    first_seen TEXT,
    last_seen TEXT
))sql",
        "CREATE INDEX vendor_by_name ON vendor(entity_id, normalized_name)",
        R"sql(
CREATE TABLE vendor_alias (
    vendor_id TEXT NOT NULL REFERENCES vendor(id) ON DELETE CASCADE,
    alias TEXT NOT NULL,
    source TEXT NOT NULL CHECK (source IN ('ocr', 'user', 'email')),
    PRIMARY KEY (vendor_id, alias)
))sql",
        R"sql(
CREATE TABLE rule (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    name TEXT NOT NULL,
    enabled INTEGER NOT NULL DEFAULT 1,
    priority INTEGER NOT NULL DEFAULT 0,
    when_json TEXT NOT NULL,
    then_json TEXT NOT NULL,
    hit_count INTEGER NOT NULL DEFAULT 0,
    last_hit_at TEXT
))sql",
        R"sql(
CREATE TABLE bundle (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    period_id TEXT REFERENCES period(id),
    period_ids_json TEXT,
    supplement_no INTEGER,
    parts INTEGER NOT NULL DEFAULT 1,
    preset_id TEXT,
    created_at TEXT NOT NULL,
    path TEXT NOT NULL,
    sha256 TEXT NOT NULL,
    doc_count INTEGER NOT NULL,
    options_json TEXT,
    sent_to_contact_id TEXT REFERENCES contact(id),
    sent_at TEXT,
    sent_via TEXT CHECK (sent_via IN ('mail', 'saved'))
))sql",
        R"sql(
CREATE TABLE period (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    kind TEXT NOT NULL CHECK (kind IN ('month', 'quarter', 'year', 'custom')),
    start_date TEXT NOT NULL,
    end_date TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'closed')),
    closed_at TEXT,
    closed_doc_count INTEGER,
    last_seq INTEGER NOT NULL DEFAULT 0,
    supplement_seq INTEGER NOT NULL DEFAULT 0,
    bundle_id TEXT REFERENCES bundle(id),
    CHECK (start_date <= end_date),
    UNIQUE (entity_id, kind, start_date)
))sql",
        R"sql(
CREATE TABLE document (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    kind TEXT NOT NULL CHECK (kind IN ('invoice', 'receipt', 'statement', 'payout', 'contract',
        'credit_note', 'other', 'unknown')),
    status TEXT NOT NULL DEFAULT 'needs_review'
        CHECK (status IN ('needs_review', 'approved', 'rejected', 'archived')),
    review_reasons_json TEXT NOT NULL DEFAULT '[]',
    origin_kind TEXT NOT NULL CHECK (origin_kind IN ('attachment', 'email_body', 'folder',
        'iphone', 'manual', 'issued')),
    message_id TEXT REFERENCES message(id),
    origin_path TEXT,
    origin_device TEXT,
    received_at TEXT NOT NULL,
    origin_at TEXT,
    original_path TEXT,
    original_sha256 TEXT,
    original_bytes INTEGER,
    mime TEXT,
    page_count INTEGER,
    has_text_layer INTEGER,
    searchable_path TEXT,
    thumb_path TEXT,
    vendor_id TEXT REFERENCES vendor(id),
    counterparty_name TEXT,
    doc_number TEXT,
    doc_date TEXT,
    due_date TEXT,
    service_from TEXT,
    service_to TEXT,
    currency TEXT CHECK (currency IS NULL OR length(currency) = 3),
    net_minor INTEGER,
    vat_minor INTEGER,
    total_minor INTEGER,
    paid_minor INTEGER,
    tax_kind TEXT CHECK (tax_kind IN ('vat', 'gst', 'sales_tax', 'none')),
    base_currency TEXT,
    rate_to_base TEXT,
    rate_source TEXT CHECK (rate_source IN ('ecb', 'ecb-cross', 'bam', 'user', 'document')),
    rate_date TEXT,
    net_base_minor INTEGER,
    vat_base_minor INTEGER,
    total_base_minor INTEGER,
    category_id TEXT REFERENCES category(id),
    vat_treatment TEXT CHECK (vat_treatment IN
        ('standard', 'reverse_charge', 'exempt', 'not_recoverable', 'unknown')),
    payment_status TEXT CHECK (payment_status IN ('unpaid', 'paid', 'partial', 'n/a')),
    payment_date TEXT,
    period_id TEXT REFERENCES period(id),
    ledger_no TEXT,
    frozen INTEGER NOT NULL DEFAULT 0,
    export_path_override TEXT,
    deleted_at TEXT,
    notes TEXT,
    language TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    approved_at TEXT,
    approved_by TEXT CHECK (approved_by IN ('user', 'auto')),
    CHECK (status <> 'approved' OR (ledger_no IS NOT NULL AND period_id IS NOT NULL))
))sql",
        "CREATE UNIQUE INDEX document_ledger_no ON document(entity_id, ledger_no) "
        "WHERE ledger_no IS NOT NULL",
        "CREATE INDEX document_by_status ON document(entity_id, status)",
        "CREATE INDEX document_by_period ON document(period_id)",
        "CREATE INDEX document_by_sha ON document(original_sha256)",
        R"sql(
CREATE TABLE document_origin (
    document_id TEXT NOT NULL REFERENCES document(id),
    origin_kind TEXT NOT NULL CHECK (origin_kind IN ('attachment', 'email_body', 'folder',
        'iphone', 'manual', 'issued')),
    message_id TEXT REFERENCES message(id),
    origin_path TEXT,
    origin_device TEXT,
    received_at TEXT NOT NULL,
    origin_at TEXT,
    sha256 TEXT NOT NULL,
    is_primary INTEGER NOT NULL DEFAULT 0
))sql",
        "CREATE INDEX document_origin_by_document ON document_origin(document_id)",
        createField,
        createFieldByDocument,
        R"sql(
CREATE TABLE line_item (
    id TEXT NOT NULL PRIMARY KEY,
    document_id TEXT NOT NULL REFERENCES document(id) ON DELETE CASCADE,
    position INTEGER NOT NULL,
    description TEXT,
    quantity TEXT,
    unit_minor INTEGER,
    net_minor INTEGER,
    vat_rate TEXT,
    vat_minor INTEGER,
    total_minor INTEGER,
    page INTEGER,
    bbox_json TEXT
))sql",
        R"sql(
CREATE TABLE issued_invoice (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    number TEXT NOT NULL,
    client_contact_id TEXT REFERENCES contact(id),
    issue_date TEXT,
    due_date TEXT,
    currency TEXT,
    net_minor INTEGER,
    vat_minor INTEGER,
    total_minor INTEGER,
    status TEXT NOT NULL CHECK (status IN ('draft', 'sent', 'paid', 'overdue', 'void')),
    document_id TEXT REFERENCES document(id),
    paid_date TEXT,
    category_id TEXT REFERENCES category(id),
    sent_date TEXT,
    reminder_last_at TEXT,
    UNIQUE (entity_id, number)
))sql",
        R"sql(
CREATE TABLE payout (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    document_id TEXT REFERENCES document(id),
    provider TEXT NOT NULL CHECK (provider IN ('stripe', 'paypal', 'bank', 'other')),
    period_from TEXT,
    period_to TEXT,
    gross_minor INTEGER,
    fees_minor INTEGER,
    net_minor INTEGER,
    currency TEXT
))sql",
        R"sql(
CREATE TABLE payout_match (
    payout_id TEXT NOT NULL REFERENCES payout(id),
    issued_invoice_id TEXT NOT NULL REFERENCES issued_invoice(id),
    amount_minor INTEGER NOT NULL,
    invoice_amount_minor INTEGER,
    invoice_currency TEXT,
    PRIMARY KEY (payout_id, issued_invoice_id)
))sql",
        R"sql(
CREATE TABLE rate (
    base TEXT NOT NULL,
    quote TEXT NOT NULL,
    date TEXT NOT NULL,
    rate TEXT NOT NULL,
    source TEXT NOT NULL CHECK (source IN ('ecb', 'ecb-cross', 'bam', 'user', 'document')),
    fetched_at TEXT,
    UNIQUE (base, quote, date, source)
))sql",
        R"sql(
CREATE TABLE certificate (
    id TEXT NOT NULL PRIMARY KEY,
    label TEXT NOT NULL,
    keychain_ref TEXT,
    subject TEXT,
    issuer TEXT,
    not_before TEXT,
    not_after TEXT,
    kind TEXT NOT NULL CHECK (kind IN ('self', 'imported')),
    fingerprint_sha256 TEXT NOT NULL,
    is_default INTEGER NOT NULL DEFAULT 0,
    chain_der BLOB
))sql",
        R"sql(
CREATE TABLE signature_event (
    id TEXT NOT NULL PRIMARY KEY,
    document_id TEXT NOT NULL REFERENCES document(id),
    signed_path TEXT NOT NULL,
    certificate_id TEXT REFERENCES certificate(id),
    visible INTEGER NOT NULL,
    page INTEGER,
    bbox_json TEXT,
    tsa_url TEXT,
    tsa_token_sha256 TEXT,
    signed_at TEXT NOT NULL,
    reason TEXT,
    location TEXT,
    level TEXT CHECK (level IN ('B-B', 'B-T')),
    docmdp INTEGER CHECK (docmdp IN (1, 2, 3))
))sql",
        R"sql(
CREATE TABLE event (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    document_id TEXT REFERENCES document(id),
    at TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('ingested', 'extracted', 'approved', 'edited',
        'rejected', 'voided', 'exported', 'handed_off', 'signed', 'period_closed',
        'period_reopened', 'source_synced', 'source_removed', 'moved_entity', 'annotated',
        'deleted', 'restored', 'store_locked', 'verified', 'backed_up', 'restored_store',
        'store_moved')),
    summary TEXT NOT NULL,
    details_json TEXT
))sql",
        "CREATE INDEX event_by_document ON event(document_id, at)",
        R"sql(
CREATE TABLE setting (
    key TEXT NOT NULL,
    entity_id TEXT REFERENCES entity(id),
    value_json TEXT NOT NULL,
    updated_at TEXT NOT NULL
))sql",
        "CREATE UNIQUE INDEX setting_key ON setting(key, ifnull(entity_id, ''))",
        R"sql(
CREATE VIRTUAL TABLE document_fts USING fts5(
    document_id UNINDEXED, vendor, counterparty, doc_number, subject, text, notes,
    tokenize = 'unicode61 remove_diacritics 2'
))sql",
        // The ledger triggers: "changes" means IS NOT, under which NULL equals NULL.
        R"sql(
CREATE TRIGGER document_frozen_guard BEFORE UPDATE ON document
WHEN old.frozen = 1 AND (
    new.net_minor IS NOT old.net_minor OR new.vat_minor IS NOT old.vat_minor
    OR new.total_minor IS NOT old.total_minor OR new.currency IS NOT old.currency
    OR new.doc_date IS NOT old.doc_date OR new.due_date IS NOT old.due_date
    OR new.service_from IS NOT old.service_from OR new.service_to IS NOT old.service_to
    OR new.rate_to_base IS NOT old.rate_to_base OR new.rate_source IS NOT old.rate_source
    OR new.rate_date IS NOT old.rate_date OR new.net_base_minor IS NOT old.net_base_minor
    OR new.vat_base_minor IS NOT old.vat_base_minor
    OR new.total_base_minor IS NOT old.total_base_minor
    OR new.base_currency IS NOT old.base_currency OR new.category_id IS NOT old.category_id
    OR new.vat_treatment IS NOT old.vat_treatment OR new.vendor_id IS NOT old.vendor_id
    OR new.counterparty_name IS NOT old.counterparty_name
    OR new.doc_number IS NOT old.doc_number OR new.kind IS NOT old.kind
    OR new.status IS NOT old.status OR new.period_id IS NOT old.period_id)
BEGIN
    SELECT RAISE(ABORT, 'QX-LEDGER-FROZEN: this document is in a closed period. Reopen the period to change it.');
END)sql",
        R"sql(
CREATE TRIGGER document_ledger_no_permanent BEFORE UPDATE OF ledger_no ON document
WHEN old.ledger_no IS NOT NULL AND new.ledger_no IS NOT old.ledger_no
BEGIN
    SELECT RAISE(ABORT, 'QX-LEDGER-NUMBER: ledger numbers are never changed or reused.');
END)sql",
        R"sql(
CREATE TRIGGER document_numbered_not_deleted BEFORE DELETE ON document
WHEN old.ledger_no IS NOT NULL
BEGIN
    SELECT RAISE(ABORT, 'QX-LEDGER-DELETE: this document has a ledger number. Mark it void instead; the number stays so the sequence has no gaps.');
END)sql",
        R"sql(
CREATE TRIGGER event_no_update BEFORE UPDATE ON event
BEGIN
    SELECT RAISE(ABORT, 'QX-EVENT-APPEND-ONLY: events are never changed.');
END)sql",
        R"sql(
CREATE TRIGGER event_no_delete BEFORE DELETE ON event
BEGIN
    SELECT RAISE(ABORT, 'QX-EVENT-APPEND-ONLY: events are never deleted.');
END)sql",
        R"sql(
CREATE TRIGGER period_closed_no_new_seq BEFORE UPDATE OF last_seq ON period
WHEN old.status = 'closed' AND new.last_seq IS NOT old.last_seq
BEGIN
    SELECT RAISE(ABORT, 'QX-LEDGER-CLOSED: this period is closed. Reopen it or book the document as a supplement.');
END)sql",
    };
}

// Rebuilds field under its own name. The rename frees the name, the shared text creates the table
// anew, the rows are copied, and only then is the old table dropped. The index comes last and is
// built over the copied rows. createField and the column lists here must agree: a NOT NULL column
// without a default, added there but not here, would make the copy fail.
std::vector<std::string_view> v2() {
    // superseded_by may point to a field copied later in the same INSERT, since SQLite checks
    // foreign keys when the statement ends. folder_file_state has one row for each path of a
    // source, and document_fingerprint at most one for a document.
    return {
        "DROP INDEX field_by_document",
        "ALTER TABLE field RENAME TO field_v1",
        createField,
        R"sql(
INSERT INTO field (id, document_id, name, accessibility_text, value_text, value_minor,
    value_date, confidence, method, page, bbox_json, source_text, superseded_by, created_at)
SELECT id, document_id, name, accessibility_text, value_text, value_minor,
    value_date, confidence, method, page, bbox_json, source_text, superseded_by, created_at
FROM field_v1)sql",
        "DROP TABLE field_v1",
        createFieldByDocument,
        R"sql(
CREATE TABLE folder_file_state (
    source_id TEXT NOT NULL REFERENCES source(id) ON DELETE CASCADE,
    path TEXT NOT NULL,
    size INTEGER NOT NULL,
    mtime TEXT NOT NULL,
    sha256 TEXT,
    outcome TEXT NOT NULL
        CHECK (outcome IN ('ingested', 'duplicate', 'ignored', 'failed', 'waiting')),
    document_id TEXT REFERENCES document(id),
    reason TEXT,
    seen_at TEXT NOT NULL,
    PRIMARY KEY (source_id, path)
))sql",
        R"sql(
CREATE TABLE document_fingerprint (
    document_id TEXT NOT NULL PRIMARY KEY REFERENCES document(id),
    vendor_norm TEXT,
    doc_number_norm TEXT,
    total_minor INTEGER,
    currency TEXT,
    doc_date TEXT,
    kind TEXT NOT NULL,
    shingles TEXT
))sql",
        "CREATE INDEX fingerprint_by_vendor ON document_fingerprint(vendor_norm)",
    };
}

// The CHECK and the UNIQUE pair together give two documents a single decision, whichever was seen
// first. The writer has to sort the ids: for d7 and d3 it stores d3 as document_a and d7 as
// document_b. The other way round is refused, and so is a document paired with itself. The
// comparison is by bytes, SQLite's default for text.
std::vector<std::string_view> v3() {
    // original_path has to exist before the UPDATE gives earlier origins the path of their
    // document. merged_from has no default because SQLite, with foreign keys enforced, adds a
    // REFERENCES column only if it defaults to NULL. The trigger stops deletes but not updates, so
    // an origin can still be moved by changing its document_id.
    return {
        R"sql(
CREATE TABLE duplicate_decision (
    document_a TEXT NOT NULL REFERENCES document(id),
    document_b TEXT NOT NULL REFERENCES document(id),
    decision TEXT NOT NULL CHECK (decision IN ('distinct', 'merged')),
    survivor_id TEXT REFERENCES document(id),
    undo_json TEXT,
    decided_at TEXT NOT NULL,
    CHECK (document_a < document_b),
    UNIQUE (document_a, document_b)
))sql",
        "ALTER TABLE document_origin ADD COLUMN original_path TEXT",
        "ALTER TABLE document_origin ADD COLUMN merged_from TEXT REFERENCES document(id)",
        "UPDATE document_origin SET original_path = "
        "(SELECT document.original_path FROM document WHERE document.id = "
        "document_origin.document_id)",
        "ALTER TABLE vendor ADD COLUMN weak_duplicates_off_until TEXT",
        R"sql(
CREATE TRIGGER document_origin_never_deleted BEFORE DELETE ON document_origin
BEGIN
    SELECT RAISE(ABORT, 'Origins are never deleted (12 §3.5).');
END)sql",
    };
}

// Only the path and the size are kept here. Deleting a row leaves the file itself in place, and
// the size has to be known before the row goes in, as both columns are NOT NULL.
std::vector<std::string_view> v4() {
    return {R"sql(
CREATE TABLE signature_image (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    kind TEXT NOT NULL CHECK (kind IN ('signature', 'initials')),
    label TEXT NOT NULL,
    png_path TEXT NOT NULL,
    width_pt REAL NOT NULL,
    height_pt REAL NOT NULL,
    created_at TEXT NOT NULL
))sql"};
}

// document_id has no cascade, so under enforced foreign keys a document's annotations must be gone
// before it can be deleted. The index serves that check as well as listing them.
std::vector<std::string_view> v5() {
    return {
        R"sql(
CREATE TABLE annotation (
    id TEXT NOT NULL PRIMARY KEY,
    document_id TEXT NOT NULL REFERENCES document(id),
    author TEXT NOT NULL,
    role TEXT NOT NULL CHECK (role IN ('owner', 'accountant')),
    text TEXT NOT NULL,
    resolved INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL
))sql",
        "CREATE INDEX annotation_by_document ON annotation(document_id)",
    };
}

// path, sha256 and bytes are NOT NULL, so a file has to be written and hashed before its row can
// go in. Nothing makes document and kind unique, so one document may have several signed files,
// each with its own row.
std::vector<std::string_view> v6() {
    return {
        R"sql(
CREATE TABLE derived_file (
    id TEXT NOT NULL PRIMARY KEY,
    document_id TEXT NOT NULL REFERENCES document(id),
    kind TEXT NOT NULL CHECK (kind IN ('searchable', 'signed', 'tool', 'thumb', 'export')),
    op TEXT NOT NULL,
    path TEXT NOT NULL,
    sha256 TEXT NOT NULL,
    bytes INTEGER NOT NULL,
    page_count INTEGER,
    created_at TEXT NOT NULL,
    params_json TEXT
))sql",
        "CREATE INDEX derived_file_by_document ON derived_file(document_id)",
    };
}

// The partial unique index counts only rows with is_default = 1: a business may have many
// 'reminder' templates in 'fr' but one default among them. To move the default, clear the old one
// first. SQLite checks uniqueness row by row, so setting the new one while the old still has 1
// fails.
std::vector<std::string_view> v7() {
    return {
        R"sql(
CREATE TABLE email_template (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    key TEXT NOT NULL CHECK (key IN ('document', 'bundle', 'reminder', 'support', 'custom')),
    name TEXT NOT NULL,
    language TEXT NOT NULL CHECK (language IN ('en', 'fr', 'ar')),
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    is_default INTEGER NOT NULL DEFAULT 0,
    updated_at TEXT NOT NULL
))sql",
        "CREATE UNIQUE INDEX email_template_default ON email_template(entity_id, key, language) "
        "WHERE is_default = 1",
    };
}

std::vector<std::string_view> v8() {
    return {
        "ALTER TABLE source_folder_state ADD COLUMN low_uid INTEGER",
        "ALTER TABLE source_folder_state ADD COLUMN scanned_since TEXT",
    };
}

// Each key has one row, to be updated in place; a second plain insert of the same key fails.
std::vector<std::string_view> v10() {
    return {R"sql(
CREATE TABLE notification_state (
    key TEXT NOT NULL PRIMARY KEY,
    last_sent_at TEXT,
    last_seen_at TEXT,
    count INTEGER NOT NULL DEFAULT 0
))sql"};
}

// Needs the table from v10. Rows written before this step have first_at NULL even where their
// count is above 0.
std::vector<std::string_view> v12() {
    return {"ALTER TABLE notification_state ADD COLUMN first_at TEXT"};
}

// The full-text tables take the rowid of the row they index (see DocumentIndex.h), so
// the copy keeps every rowid and message_fts is filled and kept in step by rowid.
std::vector<std::string_view> v15() {
    // FTS5 cannot change the tokenizer of an existing table, so a new one is filled beside the old
    // and renamed into its place. `rizozazez` is not built into SQLite and must be registered on
    // the connection first, or creating the table fails. prefix = '2 3' adds indexes for prefixes
    // of two and three characters, so in* and inv* are looked up directly. The update trigger
    // fires only when an indexed column is set, so a change of triage costs no reindexing.
    return {
        R"sql(
CREATE VIRTUAL TABLE document_fts_v15 USING fts5(
    document_id UNINDEXED, vendor, counterparty, doc_number, subject, text, notes,
    tokenize = 'rizozazez', prefix = '2 3'
))sql",
        R"sql(
INSERT INTO document_fts_v15
    (rowid, document_id, vendor, counterparty, doc_number, subject, text, notes)
SELECT rowid, document_id, vendor, counterparty, doc_number, subject, text, notes
FROM document_fts)sql",
        "DROP TABLE document_fts",
        "ALTER TABLE document_fts_v15 RENAME TO document_fts",
        R"sql(
CREATE VIRTUAL TABLE message_fts USING fts5(
    message_id UNINDEXED, subject, from_name, from_addr,
    tokenize = 'rizozazez', prefix = '2 3'
))sql",
        R"sql(
INSERT INTO message_fts (rowid, message_id, subject, from_name, from_addr)
SELECT rowid, id, subject, from_name, from_addr FROM message)sql",
        R"sql(
CREATE TRIGGER message_fts_insert AFTER INSERT ON message
BEGIN
    INSERT INTO message_fts (rowid, message_id, subject, from_name, from_addr)
    VALUES (new.rowid, new.id, new.subject, new.from_name, new.from_addr);
END)sql",
        R"sql(
CREATE TRIGGER message_fts_update AFTER UPDATE OF subject, from_name, from_addr ON message
BEGIN
    DELETE FROM message_fts WHERE rowid = old.rowid;
    INSERT INTO message_fts (rowid, message_id, subject, from_name, from_addr)
    VALUES (new.rowid, new.id, new.subject, new.from_name, new.from_addr);
END)sql",
        R"sql(
CREATE TRIGGER message_fts_delete AFTER DELETE ON message
BEGIN
    DELETE FROM message_fts WHERE rowid = old.rowid;
END)sql",
        "ALTER TABLE document_fingerprint ADD COLUMN marked_copy INTEGER NOT NULL DEFAULT 0",
    };
}

// The primary key takes in value, so each value has a counter of its own: three corrections of one
// vendor to one category and one to another are held as two rows, with counts 3 and 1. dismissed
// is kept for each value too, so dismissing one leaves the other as it was.
std::vector<std::string_view> v14() {
    return {R"sql(
CREATE TABLE correction_counter (
    entity_id TEXT NOT NULL REFERENCES entity(id),
    scope TEXT NOT NULL CHECK (scope IN ('vendor', 'sender_domain')),
    key TEXT NOT NULL,
    attribute TEXT NOT NULL CHECK (attribute IN ('category', 'vat_treatment')),
    value TEXT NOT NULL,
    count INTEGER NOT NULL DEFAULT 0,
    last_at TEXT NOT NULL,
    dismissed INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (entity_id, scope, key, attribute, value)
))sql"};
}

// document_id is the primary key, so a document belongs to at most one issued invoice, while an
// invoice may have many such documents. The added columns are nullable: in earlier matches the
// conversion fee reads NULL, which is not the same as a fee of 0.
std::vector<std::string_view> v13() {
    return {
        R"sql(
CREATE TABLE invoice_part (
    document_id TEXT NOT NULL PRIMARY KEY REFERENCES document(id),
    issued_invoice_id TEXT NOT NULL REFERENCES issued_invoice(id),
    payout_id TEXT REFERENCES payout(id),
    amount_minor INTEGER NOT NULL
))sql",
        "CREATE INDEX invoice_part_by_invoice ON invoice_part(issued_invoice_id)",
        "ALTER TABLE payout_match ADD COLUMN conversion_fee_minor INTEGER",
        "ALTER TABLE payout ADD COLUMN reference TEXT",
    };
}

// SQLite adds a NOT NULL column only with a non-null default, which the existing rows then take:
// each business already stored starts with accountant_may_close = 1.
std::vector<std::string_view> v17() {
    return {
        "ALTER TABLE entity ADD COLUMN accountant_may_close INTEGER NOT NULL DEFAULT 1",
        "ALTER TABLE entity ADD COLUMN deleted_at TEXT",
    };
}

// Names are unique within a business and compared by bytes, so Monthly and monthly are two
// presets. entity.export_preset_id and bundle.preset_id are plain TEXT without REFERENCES, so they
// do not stop a preset from being deleted.
std::vector<std::string_view> v18() {
    return {
        R"sql(
CREATE TABLE export_preset (
    id TEXT NOT NULL PRIMARY KEY,
    entity_id TEXT NOT NULL REFERENCES entity(id),
    name TEXT NOT NULL,
    options_json TEXT NOT NULL
))sql",
        "CREATE UNIQUE INDEX export_preset_name ON export_preset(entity_id, name)",
    };
}

std::vector<std::string_view> v19() {
    return {"ALTER TABLE line_item ADD COLUMN unit_text TEXT"};
}

// Every column that refers to a document and had no index of its own gets
// one, so that looking up a document's rows, and the foreign-key checks that
// deleting a document runs on each of these tables, find them without a scan.
std::vector<std::string_view> documentReferenceIndexes() {
    // IF NOT EXISTS lets the step pass on a database that already has an index of that name.
    // duplicate_decision needs none for document_a: the UNIQUE pair brings an index with
    // document_a first, but that one does not serve a lookup by document_b.
    return {
        "CREATE INDEX IF NOT EXISTS line_item_by_document ON line_item(document_id)",
        "CREATE INDEX IF NOT EXISTS signature_event_by_document ON signature_event(document_id)",
        "CREATE INDEX IF NOT EXISTS duplicate_decision_by_second ON "
        "duplicate_decision(document_b)",
        "CREATE INDEX IF NOT EXISTS duplicate_decision_by_survivor ON "
        "duplicate_decision(survivor_id)",
        "CREATE INDEX IF NOT EXISTS issued_invoice_by_document ON issued_invoice(document_id)",
        "CREATE INDEX IF NOT EXISTS payout_by_document ON payout(document_id)",
        "CREATE INDEX IF NOT EXISTS folder_file_state_by_document ON "
        "folder_file_state(document_id)",
        "CREATE INDEX IF NOT EXISTS document_origin_by_merged ON document_origin(merged_from)",
    };
}

// The newest documents of a business (rule previews, lists) are read in
// received order from here instead of sorting all of the business's documents.
std::vector<std::string_view> documentReceivedIndex() {
    // With entity_id fixed, the entries lie in received_at order, so the newest twenty are read
    // backwards from the end. received_at is text compared by bytes, so this is the order of time
    // only while its writers use one format that sorts that way.
    return {"CREATE INDEX document_by_received ON document(entity_id, received_at)"};
}

// Rows written before every writer went through DocumentIndex could carry a
// rowid of their own and so sit under another document. Each document keeps
// the row that carries its id (the one under its own rowid when there is
// one, else the newest), moved under its rowid; rows of deleted documents or
// of none are dropped; a document with no row gets one from its record.
std::vector<std::string_view> documentIndexByRowid() {
    // For a document with rowid 7 whose id is carried by rows 3 and 9, the CASE gives NULL and max
    // picks 9, which is written under 7; a row 7 with its id would win over 9. A new table is
    // filled because moving rows in place could hit a rowid still held by another document's row.
    // The second INSERT must follow the first, as it fills only the rowids left out. Its LEFT
    // JOINs keep documents without a vendor or message, and text is NULL because the joined tables
    // have no such column.
    return {
        R"sql(
CREATE VIRTUAL TABLE document_fts_by_rowid USING fts5(
    document_id UNINDEXED, vendor, counterparty, doc_number, subject, text, notes,
    tokenize = 'rizozazez', prefix = '2 3'
))sql",
        R"sql(
WITH carried AS (
    SELECT f.document_id AS document_id,
        coalesce(max(CASE WHEN f.rowid = d.rowid THEN f.rowid END), max(f.rowid)) AS kept
    FROM document_fts f JOIN document d ON d.id = f.document_id
    WHERE d.deleted_at IS NULL
    GROUP BY f.document_id)
INSERT INTO document_fts_by_rowid
    (rowid, document_id, vendor, counterparty, doc_number, subject, text, notes)
SELECT d.rowid, d.id, f.vendor, f.counterparty, f.doc_number, f.subject, f.text, f.notes
FROM carried c JOIN document d ON d.id = c.document_id JOIN document_fts f ON f.rowid = c.kept)sql",
        R"sql(
INSERT INTO document_fts_by_rowid
    (rowid, document_id, vendor, counterparty, doc_number, subject, text, notes)
SELECT d.rowid, d.id, v.name, d.counterparty_name, d.doc_number, m.subject, NULL, d.notes
FROM document d LEFT JOIN vendor v ON v.id = d.vendor_id LEFT JOIN message m ON m.id = d.message_id
WHERE d.deleted_at IS NULL AND d.rowid NOT IN (SELECT rowid FROM document_fts_by_rowid))sql",
        "DROP TABLE document_fts",
        "ALTER TABLE document_fts_by_rowid RENAME TO document_fts",
    };
}

// A receipt's printed cash rounding, which explains why net and VAT miss the
// amount paid by a cent or two; the closed-period guard covers it with the
// other amounts.
std::vector<std::string_view> documentRounding() {
    // SQLite cannot alter a trigger, and creating one under a name in use fails, so the guard is
    // dropped and written out again in full. This list replaces the one from v1: a column left out
    // here could be changed on a frozen document, so a later step that guards one more must repeat
    // them all. Earlier documents have rounding_minor NULL, and giving a frozen one a value counts
    // as a change.
    return {
        "ALTER TABLE document ADD COLUMN rounding_minor INTEGER",
        "DROP TRIGGER document_frozen_guard",
        R"sql(
CREATE TRIGGER document_frozen_guard BEFORE UPDATE ON document
WHEN old.frozen = 1 AND (
    new.net_minor IS NOT old.net_minor OR new.vat_minor IS NOT old.vat_minor
    OR new.total_minor IS NOT old.total_minor OR new.currency IS NOT old.currency
    OR new.rounding_minor IS NOT old.rounding_minor
    OR new.doc_date IS NOT old.doc_date OR new.due_date IS NOT old.due_date
    OR new.service_from IS NOT old.service_from OR new.service_to IS NOT old.service_to
    OR new.rate_to_base IS NOT old.rate_to_base OR new.rate_source IS NOT old.rate_source
    OR new.rate_date IS NOT old.rate_date OR new.net_base_minor IS NOT old.net_base_minor
    OR new.vat_base_minor IS NOT old.vat_base_minor
    OR new.total_base_minor IS NOT old.total_base_minor
    OR new.base_currency IS NOT old.base_currency OR new.category_id IS NOT old.category_id
    OR new.vat_treatment IS NOT old.vat_treatment OR new.vendor_id IS NOT old.vendor_id
    OR new.counterparty_name IS NOT old.counterparty_name
    OR new.doc_number IS NOT old.doc_number OR new.kind IS NOT old.kind
    OR new.status IS NOT old.status OR new.period_id IS NOT old.period_id)
BEGIN
    SELECT RAISE(ABORT, 'QX-LEDGER-FROZEN: this document is in a closed period. Reopen the period to change it.');
END)sql",
    };
}

// A period's entries: the ledger screen reads its first rows in the ledger's
// order, its counts, the months' counts and every entry's light columns from
// this index alone, never from the documents' rows.
std::vector<std::string_view> documentLedgerIndex() {
    // period_id and status lead as the columns to match, and ledger_no then gives the order. The
    // columns after it are there to be read from the index. A query that takes one more column
    // makes SQLite fetch the document's row for each entry, unless the index gets that column too.
    return {"CREATE INDEX document_by_ledger ON document(period_id, status, ledger_no, doc_date, "
            "category_id, frozen, id)"};
}

// A period's entries in the ledger's order and by day: the ledger screen
// reads the first rows of a large month in either from here without reading
// or sorting the others.
std::vector<std::string_view> documentLedgerOrderIndex() {
    // The vector holds string_views, so a text joined at run time has to outlive the call; a local
    // string would leave the view dangling. The expressions come from Schema constants because
    // SQLite uses an index on an expression only for a query that spells it the same way.
    static const std::string byNumber =
        "CREATE INDEX document_by_ledger_order ON document(period_id, " +
        std::string(Schema::ledgerNumberIsSupplement) + ", " +
        std::string(Schema::ledgerNumberSequence) + ") WHERE ledger_no IS NOT NULL";
    // Both indexes hold only numbered documents, so SQLite uses them only for a query whose own
    // condition rules out a NULL ledger_no. To sort by day from the second, a query has to order
    // by the same coalesce; plain doc_date does not match it.
    return {byNumber, "CREATE INDEX document_by_ledger_day ON document(period_id, "
                      "coalesce(doc_date, ''), ledger_no) WHERE ledger_no IS NOT NULL"};
}

// What the window reads after every approval, undo and reload, each from an
// index instead of a pass over all of a business's documents: the library's
// first rows in its order (the expressions spelled as its query spells them),
// a vendor's documents newest first (the vendor's last entry), a vendor's
// approvals (those that earn its trust) and the counts by kind and by origin
// from an index alone.
std::vector<std::string_view> documentListIndexes() {
    // Static because the returned view points into it. entity_id leads, so one business's
    // documents come out already in library order and reading can stop after the first page.
    static const std::string byLibrary = "CREATE INDEX document_by_library ON document(entity_id, " +
                                         std::string(Schema::libraryOrder) + ")";
    static const std::string byVendor = "CREATE INDEX document_by_vendor ON document(vendor_id, " +
                                        std::string(Schema::documentDateOrder) + ")";
    // With vendor_id, status and approved_by fixed, a vendor's approvals by 'user' lie together,
    // apart from those by 'auto'. document_by_kind groups a business's documents by kind, then by
    // origin.
    return {byLibrary, byVendor,
            "CREATE INDEX document_by_vendor_approval ON document(vendor_id, status, approved_by, "
            "id)",
            "CREATE INDEX document_by_kind ON document(entity_id, kind, origin_kind, status)"};
}

// A typed amount is looked for in each of these columns: an index on each
// finds the few documents holding it without reading every document.
// What was paid of an issued invoice by hand (a transfer, cash, a cheque),
// one row a payment, so that payouts and hand payments add up and each is
// listed with its day.
std::vector<std::string_view> handPayments() {
    // The paid sum has no column on the invoice and comes from the rows: 5000 and 2500 make 7500.
    // The rows go with their invoice through the cascade, unlike those of payout_match, whose
    // plain reference holds the invoice back under enforced foreign keys.
    return {R"sql(
CREATE TABLE hand_payment (
    id TEXT NOT NULL PRIMARY KEY,
    issued_invoice_id TEXT NOT NULL REFERENCES issued_invoice(id) ON DELETE CASCADE,
    paid_date TEXT NOT NULL,
    amount_minor INTEGER NOT NULL,
    created_at TEXT NOT NULL
))sql",
            "CREATE INDEX hand_payment_by_invoice ON hand_payment(issued_invoice_id)"};
}

// There are four indexes and not one over four columns because an index is searched from its
// leading column: one on total and net would not look up a net amount alone. entity_id is in none
// of them, so the query itself has to keep to one business.
std::vector<std::string_view> documentAmountIndexes() {
    return {"CREATE INDEX document_by_total ON document(total_minor)",
            "CREATE INDEX document_by_net ON document(net_minor)",
            "CREATE INDEX document_by_vat ON document(vat_minor)",
            "CREATE INDEX document_by_base_total ON document(total_base_minor)"};
}

} // namespace

// Built on the first call; its address and size then stay the same, which migrator relies on to
// recognise this list. The order decides what each step finds: v12 alters the table from v10, the
// rekeying step copies the document_fts that v15 made, and document_rounding replaces the guard
// from v1. The numbers in the names do not give the order, as v14 and v13 stand after v15.
const std::vector<SchemaMigration>& Schema::migrations() {
    static const std::vector<SchemaMigration> all{
        {"v1", v1()},
        {"v2", v2()},
        {"v3", v3()},
        {"v4", v4()},
        {"v5", v5()},
        {"v6", v6()},
        {"v7", v7()},
        {"v8", v8()},
        {"v10", v10()},
        {"v12", v12()},
        {"v15", v15()},
        {"v14", v14()},
        {"v13", v13()},
        {"v17", v17()},
        {"v18", v18()},
        {"v19", v19()},
        {"document_reference_indexes", documentReferenceIndexes()},
        {"document_received_index", documentReceivedIndex()},
        {documentIndexRekeying, documentIndexByRowid()},
        {"document_rounding", documentRounding()},
        {"document_ledger_index", documentLedgerIndex()},
        {"document_ledger_order_index", documentLedgerOrderIndex()},
        {"document_list_indexes", documentListIndexes()},
        {"document_amount_indexes", documentAmountIndexes()},
        {"hand_payments", handPayments()},
    };
    return all;
}

namespace {

Migrator stepByStep(std::span<const SchemaMigration> list) {
    Migrator migrator;
    for (const auto& migration : list) {
        // The lambda keeps its own copy of the statement list, as it may run after the span is
        // gone. The texts behind the views still have to live on, as literals and function statics
        // do.
        migrator.registerMigration(std::string(migration.identifier),
                                   [statements = migration.statements](Connection& connection) {
                                       for (const auto statement : statements) {
                                           connection.execute(statement);
                                       }
                                   });
    }
    return migrator;
}

// What the whole list leaves, read off a database in memory that it brought
// up to date: once per process, at the first new store.
const std::vector<std::string>& freshSchema() {
    // One thread runs the lambda while others wait for the static. If it throws, the static stays
    // unset and the next call tries again. The result is owned strings, since the database they
    // are read from is gone when the lambda returns.
    static const std::vector<std::string> statements = [] {
        Database database(DatabaseConfiguration{
            .path = ":memory:", .prepareConnection = {[](Connection& connection) {
                                    // v15 and the rekeying step name a tokenizer that SQLite does
                                    // not have, so it has to be on the connection before the steps
                                    // run.
                                    SearchTokenizer::registerOn(connection.handle());
                                }}});
        return database.writeWithoutTransaction([](Connection& connection) {
            // stepByStep is used and not Schema::migrator because the latter carries freshSchema,
            // and entering that again while this static is being initialised is undefined
            // behaviour in C++.
            stepByStep(Schema::migrations()).migrate(connection);
            return Migrator::statementsRemaking(connection);
        });
    }();
    return statements;
}

} // namespace

// The shortcut for new stores is tied to the very list from migrations(), told by address and
// length. Its first three steps alone have the same address but another length, and a copy has
// another address, so both run step by step. For the shorter list the fresh statements would
// create tables it does not reach.
Migrator Schema::migrator(std::span<const SchemaMigration> list) {
    Migrator migrator = stepByStep(list);
    const auto& all = migrations();
    if (list.data() == all.data() && list.size() == all.size()) {
        // The function is passed and not its result, so the database in memory is built only when
        // the migrator asks for it.
        migrator.startFreshWith(freshSchema);
    }
    return migrator;
}

} // namespace rz
