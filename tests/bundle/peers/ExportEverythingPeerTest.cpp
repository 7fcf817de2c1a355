/*
 * Writes a full export of a prepared store, has a Python script check that the exported files
 * agree with one another, and then compares the script's findings with the store. The two halves
 * meet in a single JSON object that the script prints: row counts by table, the ledger rows with
 * the digests of their files, the originals no ledger row names, and the number of categories.
 * Agreement inside the export would not reveal a row missing from both CSV and JSON, which is why
 * the counts are taken again from the database.
 */
#include "bundle/ExportEverything.h"
#include "bundle/PapersOnDisk.h"
#include "export/peers/PeerCommand.h"
#include "store/Hashing.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace export_everything_peer_test {

using papers_on_disk::Papers;
using peer_command::quoted;
using peer_command::run;

// Python's csv and json modules read the whole export back: every table's CSV
// agrees with its rows in vault.json, every ledger row points at a file that
// is there, and every exported original is named by a ledger row or belongs
// to the business without periods. What they read is then held against the
// store itself: each table's row count and each original's content.
TEST(ExportEverythingPeer, python_reads_every_table_and_every_ledger_file_back) {
    testing::TemporaryFolder folder;
    Papers papers(folder.path());
    const auto result = ExportEverything::write(papers.books.store(), folder.path() / "out",
                                                ledger_books::now(), "UTC");

    const auto script = folder.path() / "read.py";
    // The files are read without newline translation, so the check for a closing CRLF sees the
    // real bytes. A null in the JSON must be an empty CSV cell, floats are compared as numbers,
    // and other values as Python prints them. A ledger row gets a sha256 entry only if it names a
    // file, and the C++ checks below rely on that.
    std::ofstream(script) << R"(import csv, hashlib, io, json, os, sys
root = sys.argv[1]
def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        raw = f.read()
    assert not raw.startswith("\ufeff")
    assert raw == "" or raw.endswith("\r\n"), path
    return list(csv.reader(io.StringIO(raw, newline="")))
with open(os.path.join(root, "data", "vault.json"), encoding="utf-8") as f:
    vault = json.load(f)
tables = {}
for name in sorted(os.listdir(os.path.join(root, "data"))):
    if not name.endswith(".csv"):
        continue
    table = name[:-4]
    rows = read_csv(os.path.join(root, "data", name))
    header, body = rows[0], rows[1:]
    assert len(body) == len(vault[table]), table
    for line, obj in zip(body, vault[table]):
        assert sorted(header) == sorted(obj.keys()), (table, header, obj)
        for column, text in zip(header, line):
            value = obj[column]
            if value is None:
                assert text == "", (table, column, text)
            elif isinstance(value, float):
                assert float(text) == value, (table, column, text, value)
            else:
                assert text == str(value), (table, column, text, value)
    tables[table] = len(body)
assert set(tables) == set(vault), set(vault) ^ set(tables)
with open(os.path.join(root, "rates.json"), encoding="utf-8") as f:
    assert json.load(f) == vault["rate"]
ledger = read_csv(os.path.join(root, "ledger-all.csv"))
assert len(ledger[0]) == 36 and ledger[0][0] == "business", ledger[0]
column = {name: i for i, name in enumerate(ledger[0])}
rows = []
named = set()
for line in ledger[1:]:
    assert len(line) == 36, line
    entry = {"document_id": line[column["document_id"]], "file": line[column["file_name"]]}
    if entry["file"]:
        with open(os.path.join(root, entry["file"]), "rb") as f:
            entry["sha256"] = hashlib.sha256(f.read()).hexdigest()
        named.add(entry["file"])
    rows.append(entry)
originals = set()
for base, _, files in os.walk(os.path.join(root, "originals")):
    for name in files:
        originals.add(os.path.relpath(os.path.join(base, name), root))
with open(os.path.join(root, "categories.json"), encoding="utf-8") as f:
    categories = json.load(f)
print(json.dumps({"tables": tables, "ledger": rows, "unnamed": sorted(originals - named),
                  "categories": len(categories)}))
)";
    const auto python = run(std::string(RZ_PYTHON3) + " " + quoted(script.string()) + " " +
                            quoted(result.folder.string()));
    // An assertion that fails in the script exits before the JSON is printed, so there would be
    // nothing to parse.
    ASSERT_EQ(python.status, 0) << python.output;
    // The entire output is parsed, so the script may print nothing besides that one object.
    const auto report = nlohmann::json::parse(python.output);

    Store& store = papers.books.store();
    EXPECT_EQ(report["tables"].size(), static_cast<std::size_t>(result.tables));
    for (const auto& [table, rows] : report["tables"].items()) {
        // A table name cannot be bound as a parameter, so it is quoted and joined into the
        // statement.
        const auto count = papers.books.value<std::int64_t>(
            "SELECT count(*) FROM " + ExportEverything::quotedIdentifier(table));
        // A query without a value becomes -1, which no row count can equal, so it shows up as a
        // failure.
        EXPECT_EQ(rows.get<std::int64_t>(), count.value_or(-1)) << table;
    }
    EXPECT_EQ(report["ledger"].size(), 7u);
    for (const auto& row : report["ledger"]) {
        const auto document = papers.books.document(row["document_id"].get<std::string>());
        // This document's ledger row must be there but name no file, and the loop moves on before
        // the digest checks.
        if (document.id == papers.gone) {
            EXPECT_EQ(row["file"], "");
            continue;
        }
        // Fails when any other document's row has an empty file name, since the script then adds
        // no digest.
        ASSERT_TRUE(row.contains("sha256")) << row.dump();
        // One digest comes from the exported file as Python read it, the other from the original
        // as the store returns it, so equality means the content survived the export.
        EXPECT_EQ(row["sha256"].get<std::string>(),
                  Hashing::sha256Hex(store.readFile(*document.originalPath)))
            << row.dump();
    }
    // Comparing the whole array catches both a further original without a ledger row and the loss
    // of this one.
    EXPECT_EQ(report["unnamed"],
              nlohmann::json::array({"originals/Atelier-Nord-b2c3/2025/late.pdf"}));
    EXPECT_EQ(report["categories"], 2);
}

} // namespace export_everything_peer_test
} // namespace rz
