// Full-text index at store scale: writes the index rows of N documents with
// invoice-like texts in French, English and Arabic, then times ranked queries
// with snippets, reads, rewrites and removals of single documents' rows, the
// newest documents of a business, and the index's own maintenance, after
// which the queries are timed again on the optimized index. Prints the
// figures; keep them for comparison when the tokenizer, the folding, the
// table options or the schema change.
//
// Usage: store_fts_bench [document count, default 100000] [database path]

#include "records/Database.h"
#include "records/DocumentIndex.h"
#include "records/Schema.h"
#include "records/SearchTokenizer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The duration is converted to a double, so a read shorter than a millisecond keeps its fraction
// instead of rounding down to 0.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Both the vendor and the counterparty of a document are drawn from this list. The spellings are
// mixed on purpose for the tokenizer: accents, a typographic apostrophe, "ß", "S.à r.l." and
// Arabic names. The query "vendor : acme" finds its documents through the first entry.
const std::vector<std::string> vendors = {
    "ACME SARL",         "Société Générale",   "Électricité de France",
    "Orange Business",   "Maroc Telecom",      "Boulangerie Dupré",
    "Café de l'Opéra",   "O’Neil & Sons Ltd",  "شركة القاهرة للتجارة",
    "مكتبة المعرفة",     "Amazon EU S.à r.l.", "OVH SAS",
    "Garage Martin",     "Pharmacie Centrale", "مطعم الأندلس",
    "Straße & Co. GmbH",
};

// The queries further down count on words from this list, among them "facture", "échéance",
// "électricité", "abonnement", "net", "à" and "payer". Taking one out changes the hit counts and
// makes the figures incomparable with earlier runs.
const std::vector<std::string> french = {
    "facture",     "montant",   "total",       "TVA",       "HT",
    "TTC",         "remise",    "échéance",    "règlement", "virement",
    "référence",   "client",    "désignation", "quantité",  "prix",
    "unitaire",    "livraison", "commande",    "période",   "abonnement",
    "électricité", "forfait",   "mensuel",     "à",         "payer",
    "net",         "acompte",   "pénalités",   "retard",    "conditions",
    "générales",   "siège",     "social",      "capital",   "RCS",
    "Paris",       "Lyon",      "Marseille",   "numéro",    "intracommunautaire",
    "IBAN",        "BIC",
};

const std::vector<std::string> english = {
    "invoice",  "amount",  "due",       "subtotal", "tax",     "shipping", "order",
    "receipt",  "payment", "received",  "thank",    "you",     "for",      "your",
    "business", "account", "statement", "balance",  "credit",  "note",     "service",
    "period",   "monthly", "plan",      "license",  "support", "hosting",  "domain",
};

// Holds words with the article, such as "القاهرة", which the query for the bare "قاهرة" is meant
// to reach, and one word written with its vowel marks, "كِتَابٌ".
const std::vector<std::string> arabic = {
    "فاتورة", "المبلغ",   "الإجمالي", "الضريبة", "القيمة", "المضافة", "التاريخ",
    "الدفع",  "المستحق",  "العميل",   "الكمية",  "السعر",  "الوحدة",  "الخدمة",
    "الشهر",  "مستشفى",   "المدرسة",  "القاهرة", "الرباط", "الدار",   "البيضاء",
    "شكرا",   "لتعاملكم", "معنا",     "رقم",     "السجل",  "التجاري", "كِتَابٌ",
};

// Indexed by the digit's value, so the order must stay 0 to 9. These are strings because each of
// these digits takes two bytes in UTF-8.
const std::vector<std::string> arabicDigits = {"٠", "١", "٢", "٣", "٤", "٥", "٦", "٧", "٨", "٩"};

// One document's searchable fields. Callers pass them to DocumentIndex::write in this same order,
// and as all are strings, a swapped pair would still compile.
struct DocumentText {
    std::string vendor;
    std::string counterparty;
    std::string number;
    std::string subject;
    std::string text;
    std::string notes;
};

// Makes invoice-like texts from a single random engine. Each text depends on the seed and on all
// the draws before it, so adding, removing or reordering a draw changes every later document and
// with it the sizes and hit counts.
class TextMaker {
public:
    explicit TextMaker(std::uint64_t seed) : random_(seed) {}

    // The index decides only the document number; everything else comes from the engine, so
    // calling this twice with one index gives two different texts.
    DocumentText next(std::size_t index) {
        DocumentText d;
        d.vendor = pick(vendors);
        d.counterparty = chance(0.3) ? pick(vendors) : "";
        // Index 12345 gives "F-2023-12345", as 12345 % 6 is 3. Year and counter together first
        // repeat after 300000 documents.
        d.number = fmt::format("F-{}-{:05}", 2020 + index % 6, index % 100000);
        // Drawn once per document and used for its subject, text and notes, so that a document has
        // one main language: about 60 % French, 20 % English and 20 % Arabic.
        const int language = static_cast<int>(random_() % 10); // 0-5 fr, 6-7 en, 8-9 ar
        d.subject = chance(0.5) ? words(language, 4 + random_() % 5) : "";
        std::string text = d.vendor + "\n";
        // Gives 15 to 64 lines, each of 3 to 10 words followed by an amount.
        const std::size_t lines = 15 + random_() % 50;
        for (std::size_t i = 0; i < lines; ++i) {
            text += words(language, 3 + random_() % 8);
            text += ' ';
            text += amount(language >= 8);
            text += '\n';
        }
        d.text = std::move(text);
        d.notes = chance(0.1) ? words(language, 6) : "";
        return d;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    const std::string& pick(const std::vector<std::string>& list) {
        return list[random_() % list.size()];
    }
    // Every word is followed by a space, the last one too, so callers can append to the result
    // directly.
    std::string words(int language, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& list = language < 6 ? french : language < 8 ? english : arabic;
            // Mixed documents: some words of another language in every text.
            out += chance(0.1) ? pick(english) : pick(list);
            out += ' ';
        }
        return out;
    }
    std::string amount(bool arabicIndic) {
        // An amount in hundredths, from 0 to 9999999. For example 1234507 becomes "12345,07 €";
        // the two-digit padding keeps the zero of the 07.
        const auto minor = random_() % 10000000;
        if (!arabicIndic) {
            return fmt::format("{},{:02} €", minor / 100, minor % 100);
        }
        std::string digits;
        // Replaces the decimal digits one by one and writes no separator: 1234 becomes "١٢٣٤
        // درهم".
        for (const char c : std::to_string(minor)) {
            digits += arabicDigits[static_cast<std::size_t>(c - '0')];
        }
        return digits + " درهم";
    }

    std::mt19937_64 random_;
};

struct Timings {
    std::vector<double> samples;
    void add(double ms) { samples.push_back(ms); }
    // Sorts the samples in place, then takes the one at the rounded-down position p * (n - 1),
    // without interpolating. With 15 samples the median is index 7 and the 95th percentile index
    // 13, the second slowest. Needs at least one sample, as n - 1 would wrap around for none.
    double percentile(double p) {
        std::sort(samples.begin(), samples.end());
        const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
        return samples[index];
    }
};

// The inserts and the random picks both build ids here, so any number below the document count
// names a document that was inserted.
std::string documentId(std::size_t index) {
    return fmt::format("doc-{:07}", index);
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t documentCount = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
    const std::filesystem::path path =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "rz-store-fts-bench.sqlite";
    // Deletes whatever database is at the path, including one named on the command line. The
    // write-ahead log and shared-memory files go too, since SQLite could otherwise take a leftover
    // log for the new database's own. Removing a file that doesn't exist is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix);
    }

    rz::DatabaseConfiguration configuration;
    configuration.path = path.string();
    configuration.readerCount = 1;
    // FTS5 knows a custom tokenizer only on the connection it was registered on, so each
    // connection has to register it before it touches the full-text table.
    configuration.prepareConnection.push_back(
        [](rz::Connection& connection) { rz::SearchTokenizer::registerOn(connection.handle()); });
    rz::Database db(configuration);
    rz::Schema::migrator().migrate(db);
    // The one business that every document row below refers to by its id 'e1'.
    db.write([](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('e1', 'Bench', 'FR', 'EUR', '2025-01-01T00:00:00Z')");
    });

    fmt::print("documents: {}\n", documentCount);

    // A fixed seed, so that runs with the same document count index the same texts and their
    // figures can be compared.
    TextMaker maker(20250301);
    std::size_t textBytes = 0;
    double indexMilliseconds = 0;
    const auto insertStart = Clock::now();
    constexpr std::size_t batch = 1000;
    // One write per batch, the last one possibly shorter: 2500 documents make batches of 1000,
    // 1000 and 500. The batch size affects the insert figure, because FTS5 writes out its buffered
    // index at each commit.
    for (std::size_t first = 0; first < documentCount; first += batch) {
        db.write([&](rz::Connection& c) {
            for (std::size_t i = first; i < std::min(documentCount, first + batch); ++i) {
                const auto id = documentId(i);
                // Received a minute apart, not quite in the order of their ids.
                const std::int64_t minute = static_cast<std::int64_t>(i ^ (i % 7));
                // Turns the minute into a date valid in any month: 44640 minutes are 31 days, and
                // the day is kept within 1 to 28. For i = 50000, i % 7 is 6 and the minute 50006,
                // which gives 2025-02-04T17:26:00Z.
                const std::string received =
                    fmt::format("2025-{:02}-{:02}T{:02}:{:02}:00Z", 1 + minute / 44640 % 12,
                                1 + minute / 1440 % 31 % 28, minute / 60 % 24, minute % 60);
                c.execute("INSERT INTO document (id, entity_id, kind, origin_kind, received_at, "
                          "created_at, updated_at) VALUES (?, 'e1', 'invoice', 'attachment', "
                          "?, '2025-01-01T00:00:00Z', '2025-01-01T00:00:00Z')",
                          {id, received});
                const auto d = maker.next(i);
                textBytes += d.vendor.size() + d.counterparty.size() + d.number.size() +
                             d.subject.size() + d.text.size() + d.notes.size();
                // Started only after the text is made and the document row inserted, so that
                // indexMilliseconds holds the index statements alone. The commit falls outside it
                // and counts only in the overall insert time.
                const auto start = Clock::now();
                rz::DocumentIndex::write(
                    c, id, {d.vendor, d.counterparty, d.number, d.subject, d.text, d.notes});
                indexMilliseconds += millisecondsSince(start);
            }
        });
    }
    const double insertMilliseconds = millisecondsSince(insertStart);
    fmt::print("insert: {:.1f} s in all, {:.1f} s of it inside the index statements (tokenizing "
               "and buffering; FTS5 writes the index out at each commit of {} documents); "
               "{:.0f} documents/s; {:.1f} MB of text ({:.2f} MB/s through the tokenizer)\n",
               insertMilliseconds / 1000, indexMilliseconds / 1000, batch,
               static_cast<double>(documentCount) / (insertMilliseconds / 1000),
               static_cast<double>(textBytes) / 1e6,
               static_cast<double>(textBytes) / 1e6 / (indexMilliseconds / 1000));

    // Counts all pages of the file, free ones included, so space released by deletions or by
    // optimizing shows up only after a VACUUM.
    const auto sizeOf = [&] {
        return db.read([](rz::Connection& c) {
            return *c.fetchValue<std::int64_t>(
                "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
        });
    };
    fmt::print("database: {:.1f} MB\n", static_cast<double>(sizeOf()) / 1e6);

    struct Query {
        const char* label;
        const char* match;
    };
    // Each entry is an FTS5 MATCH expression: quotes make a phrase, a trailing * a prefix, and
    // "vendor :" limits the search to that column. "echeance" and "electricite" are typed without
    // the accents the texts have, so their hits depend on the tokenizer's folding.
    const Query queries[] = {
        {"common word", "facture"},
        {"folded accents", "echeance"},
        {"two words", "electricite AND abonnement"},
        {"phrase", "\"net a payer\""},
        {"prefix 2", "fa*"},
        {"prefix 3", "fac*"},
        {"prefix 5", "factu*"},
        {"vendor column", "vendor : acme"},
        {"arabic bare word", "قاهرة"},
        {"arabic with article", "الضريبة"},
        {"arabic-indic digits", "٢٠٢٤*"},
        {"rare", "pénalités AND hosting AND مستشفى"},
    };
    constexpr int repetitions = 15;
    struct QueryTimes {
        std::int64_t hits = 0;
        double median = 0;
        double p95 = 0;
    };
    // Runs twice, before and after optimizing, and returns the results in the order of the
    // queries, which the final table relies on to pair them.
    const auto timeQueries = [&] {
        std::vector<QueryTimes> all;
        for (const auto& query : queries) {
            QueryTimes times;
            // Counted outside the timed loop. It also walks the matches once beforehand, so the
            // samples below don't measure a first touch of those index pages.
            times.hits = db.read([&](rz::Connection& c) {
                return *c.fetchValue<std::int64_t>(
                    "SELECT count(*) FROM document_fts WHERE document_fts MATCH ?", {query.match});
            });
            Timings timings;
            for (int r = 0; r < repetitions; ++r) {
                const auto start = Clock::now();
                db.read([&](rz::Connection& c) {
                    // The limit of 20 doesn't spare the ranking: every match has to be scored to
                    // find the best ones, so common words cost more than rare ones. Column 5 of
                    // the snippet, counted from 0, is the text.
                    return c.fetchAll("SELECT document_id, bm25(document_fts), "
                                      "snippet(document_fts, 5, '[', ']', '…', 12) "
                                      "FROM document_fts WHERE document_fts MATCH ? "
                                      "ORDER BY rank LIMIT 20",
                                      {query.match});
                });
                timings.add(millisecondsSince(start));
            }
            times.median = timings.percentile(0.5);
            times.p95 = timings.percentile(0.95);
            all.push_back(times);
        }
        return all;
    };
    // Must come before the rewrites and removals below, which change the index.
    const std::vector<QueryTimes> beforeOptimize = timeQueries();

    std::mt19937_64 random(7);
    // Draws with replacement, so a document can come up more than once. The sections below share
    // this one sequence; reordering them changes which documents each one gets.
    const auto randomId = [&] { return documentId(random() % documentCount); };
    {
        Timings byRowid;
        for (int i = 0; i < 1000; ++i) {
            const auto start = Clock::now();
            db.read([&](rz::Connection& c) { return rz::DocumentIndex::read(c, randomId()); });
            byRowid.add(millisecondsSince(start));
        }
        Timings byColumn;
        // Only 5 samples, because without an index on document_id each read has to scan the whole
        // table.
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            db.read([&](rz::Connection& c) {
                return c.fetchAll("SELECT * FROM document_fts WHERE document_id = ?", {randomId()});
            });
            byColumn.add(millisecondsSince(start));
        }
        fmt::print("\nread one document's row: {:.3f} ms median by rowid, {:.1f} ms median "
                   "through the unindexed document_id column\n",
                   byRowid.percentile(0.5), byColumn.percentile(0.5));
    }
    {
        // Another seed than the inserts had, so that the rows are replaced with different texts.
        TextMaker rewrite(99);
        const auto start = Clock::now();
        db.write([&](rz::Connection& c) {
            for (std::size_t i = 0; i < 1000; ++i) {
                const auto d = rewrite.next(i);
                rz::DocumentIndex::write(
                    c, randomId(),
                    {d.vendor, d.counterparty, d.number, d.subject, d.text, d.notes});
            }
        });
        // Dividing by 1000 gives the milliseconds per document here, not seconds. The time
        // includes making the texts and the one commit shared by all the rows.
        fmt::print("replace 1000 documents' rows: {:.3f} ms each\n",
                   millisecondsSince(start) / 1000);
    }
    {
        const auto start = Clock::now();
        db.write([&](rz::Connection& c) {
            for (int i = 0; i < 1000; ++i) {
                rz::DocumentIndex::remove(c, randomId());
            }
        });
        fmt::print("remove 1000 documents' rows: {:.3f} ms each by rowid",
                   millisecondsSince(start) / 1000);
        Timings byColumn;
        for (int i = 0; i < 3; ++i) {
            const auto one = Clock::now();
            // Each of these deletions is a write of its own and pays for its own commit, while the
            // 1000 removals above share one.
            db.write([&](rz::Connection& c) {
                c.execute("DELETE FROM document_fts WHERE document_id = ?", {randomId()});
            });
            byColumn.add(millisecondsSince(one));
        }
        fmt::print(", {:.1f} ms each through the unindexed document_id column\n",
                   byColumn.percentile(0.5));
    }
    {
        // What a rule preview reads: the newest documents of the business, by
        // the index on (entity_id, received_at), and as before it, by the
        // index on (entity_id, status) and a sort of them all.
        const auto newest = [&](const char* index) {
            // INDEXED BY makes SQLite refuse the statement if it can't use the named index, so a
            // figure can't silently come from another plan. The name is formatted into the SQL
            // because an identifier can't be a bound parameter.
            Timings timings;
            for (int r = 0; r < repetitions; ++r) {
                const auto start = Clock::now();
                db.read([&](rz::Connection& c) {
                    return c.fetchAll(fmt::format("SELECT id FROM document INDEXED BY {} WHERE "
                                                  "entity_id = 'e1' AND status != 'rejected' "
                                                  "ORDER BY received_at DESC LIMIT 101",
                                                  index));
                });
                timings.add(millisecondsSince(start));
            }
            return timings.percentile(0.5);
        };
        fmt::print("newest 101 documents of the business: {:.3f} ms median through "
                   "document_by_received, {:.1f} ms sorting all through document_by_status\n",
                   newest("document_by_received"), newest("document_by_status"));
    }
    {
        const auto start = Clock::now();
        // An FTS5 command in the form of an insert into the column named after the table; it adds
        // no row. It fails if the index and its content disagree, and here it checks the state the
        // rewrites and removals left behind.
        db.write([](rz::Connection& c) {
            c.execute("INSERT INTO document_fts(document_fts) VALUES ('integrity-check')");
        });
        fmt::print("integrity-check: {:.1f} s\n", millisecondsSince(start) / 1000);
    }
    {
        const auto start = Clock::now();
        // Merges the index's separate segments into one, so that a query has fewer places to look
        // up each term.
        db.write([](rz::Connection& c) {
            c.execute("INSERT INTO document_fts(document_fts) VALUES ('optimize')");
        });
        fmt::print("optimize: {:.1f} s\n", millisecondsSince(start) / 1000);
    }
    const std::vector<QueryTimes> afterOptimize = timeQueries();
    fmt::print("\n{:<22} {:>8} {:>10} {:>10} {:>10} {:>10}   (top 20 by bm25 with a snippet of "
               "the text; before and after optimize)\n",
               "query", "hits", "median ms", "p95 ms", "median ms", "p95 ms");
    // The hits are those counted before the rewrites and removals. The second pair of times was
    // measured on the changed rows, so it reflects these edits as well as the optimizing.
    for (std::size_t q = 0; q < std::size(queries); ++q) {
        fmt::print("{:<22} {:>8} {:>10.2f} {:>10.2f} {:>10.2f} {:>10.2f}\n", queries[q].label,
                   beforeOptimize[q].hits, beforeOptimize[q].median, beforeOptimize[q].p95,
                   afterOptimize[q].median, afterOptimize[q].p95);
    }
    // SQLite refuses VACUUM inside a transaction, hence the separate call. It rebuilds the file
    // without free pages, so the size printed next is that of the live data.
    db.writeWithoutTransaction([](rz::Connection& c) { c.execute("VACUUM"); });
    fmt::print("database after optimize and vacuum: {:.1f} MB\n",
               static_cast<double>(sizeOf()) / 1e6);
    return 0;
}
