// Every record type against the table it maps in a migrated store: its
// columns are the table's apart from the few the record leaves to other code,
// an optional field never maps a NOT NULL column, and every NOT NULL column
// without a default is a required field, so that writing any record can work.
#include "MigratedStore.h"
#include "records/AnnotationRecord.h"
#include "records/BundleRecord.h"
#include "records/CategoryRecord.h"
#include "records/CertificateRecord.h"
#include "records/ContactRecord.h"
#include "records/DerivedFileRecord.h"
#include "records/DocumentFingerprintRecord.h"
#include "records/DocumentRecord.h"
#include "records/EmailTemplateRecord.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/FieldRecord.h"
#include "records/FolderFileStateRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PayoutMatchRecord.h"
#include "records/PayoutRecord.h"
#include "records/PeriodRecord.h"
#include "records/RateRecord.h"
#include "records/RuleRecord.h"
#include "records/SignatureEventRecord.h"
#include "records/SignatureImageRecord.h"
#include "records/SourceRecord.h"
#include "records/VendorRecord.h"

#include <map>
#include <set>

namespace rz {
namespace record_tables_test {

using record_test::MigratedStore;

struct TableMapping {
    // Not owned. It points at the object layoutOf returns by reference, which must outlive the
    // mapping.
    const detail::RecordLayout* layout;
    // The table's columns that are not fields of the record.
    std::set<std::string> unmapped;
};

// Turns a record type into plain data, so that one loop can check types that share no base class.
template <RizozazezRecord R>
TableMapping mapping(std::set<std::string> unmapped = {}) {
    return {&detail::layoutOf<R>(), std::move(unmapped)};
}

struct TableColumn {
    bool notNull;
    bool hasDefault;
};

class RecordTables : public MigratedStore {
protected:
    std::map<std::string, TableColumn> columnsOf(const std::string& table) {
        std::map<std::string, TableColumn> columns;
        // notnull is quoted because NOTNULL is an SQLite keyword. dflt_value is NULL when a column
        // declares no default, so the third result is true just for columns with one.
        for (const auto& row : store_.rows("SELECT name, \"notnull\", dflt_value IS NOT NULL "
                                           "FROM pragma_table_info(?)",
                                           {table})) {
            columns[row.get<std::string>(0)] = {row.get<bool>(1), row.get<bool>(2)};
        }
        return columns;
    }
};

TEST_F(RecordTables, every_record_maps_the_columns_of_its_table) {
    // A column added to one of these tables has to become a field of its record or be listed here,
    // or the comparison below fails.
    const std::vector<TableMapping> mappings{
        mapping<DocumentRecord>({"has_text_layer", "searchable_path", "thumb_path", "paid_minor",
                                 "tax_kind", "deleted_at", "language"}),
        mapping<FieldRecord>({"accessibility_text", "bbox_json"}),
        mapping<EntityRecord>({"export_preset_id", "colour"}),
        mapping<ContactRecord>(),
        mapping<CategoryRecord>(),
        mapping<VendorRecord>({"iban", "email_domains_json", "weak_duplicates_off_until"}),
        mapping<PeriodRecord>(),
        mapping<RuleRecord>(),
        mapping<RateRecord>(),
        mapping<EventRecord>(),
        mapping<SourceRecord>({"capabilities_json"}),
        mapping<FolderFileStateRecord>(),
        mapping<DocumentFingerprintRecord>(),
        mapping<IssuedInvoiceRecord>(),
        mapping<PayoutRecord>(),
        mapping<PayoutMatchRecord>(),
        mapping<BundleRecord>(),
        mapping<EmailTemplateRecord>(),
        mapping<CertificateRecord>(),
        mapping<SignatureEventRecord>(),
        mapping<SignatureImageRecord>(),
        mapping<AnnotationRecord>(),
        mapping<DerivedFileRecord>(),
    };
    for (const auto& [layout, unmapped] : mappings) {
        SCOPED_TRACE(layout->table);
        const auto table = columnsOf(layout->table);
        // ASSERT leaves the whole test, so the mappings after a missing table are not checked in
        // that run.
        ASSERT_FALSE(table.empty()) << "no such table";

        std::set<std::string> expected;
        for (const auto& [name, column] : table) {
            if (!unmapped.contains(name)) {
                expected.insert(name);
            }
            if (unmapped.contains(name)) {
                // An insert through the record does not name this column, so SQLite fills in its
                // default or NULL. With NOT NULL and no default such an insert would be rejected.
                EXPECT_TRUE(!column.notNull || column.hasDefault)
                    << name << " must be written but is not a field";
            }
        }
        // A set drops repeats, so the size comparison below is what finds them: the columns id,
        // id, name give a set of two against a list of three.
        const std::set<std::string> mapped(layout->columns.begin(), layout->columns.end());
        EXPECT_EQ(mapped, expected);
        EXPECT_EQ(mapped.size(), layout->columns.size()) << "a column is mapped twice";

        // columns and optionalColumns run in parallel: entry i of both describes the same field.
        for (std::size_t i = 0; i < layout->columns.size(); ++i) {
            const auto column = table.find(layout->columns[i]);
            // A mapped column that the table lacks has already failed the set comparison; skipping
            // it avoids reading through the end iterator.
            if (column == table.end()) {
                continue;
            }
            // An absent optional is written as NULL, which a NOT NULL column would refuse. A
            // default would not help, because the insert names the column.
            if (layout->optionalColumns[i]) {
                EXPECT_FALSE(column->second.notNull)
                    << layout->columns[i] << " is NOT NULL but its field is optional";
            }
        }
    }
}

} // namespace record_tables_test
} // namespace rz
