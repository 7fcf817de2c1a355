// The documents list's search at store scale against a stock FTS5 table: N
// documents of three businesses with receipt and invoice texts (vendors,
// descriptions, amounts, VAT lines, a few in English and Arabic) in an
// encrypted store on disk, and the same index rows in a stock FTS5 table
// (SQLite's own unicode61 tokenizer without diacritics, the same columns and
// prefix indexes) in a plain SQLite file with the page cache the search
// reads with (its own reader's, Store::searchPageCacheKiB). For each
// of twenty typical search lines it times the search as the application runs
// it (ranked, with snippets, the active business only, rejected documents
// counted apart) and the stock table's ranked query of the same words with
// the same weights and snippet, returning as many rows as the search did; the two run in turn, line
// by line, round by round. Prints the medians and the ratio of the two per line and overall; the
// search should cost at most 1.2 times the stock query.
//
// With --scope-prototype it also times, in the same turns, a search over a
// second index that carries each document's business and rejection as words
// of a column of its own, so that FTS5 keeps the active business's matches
// itself (see protoSearch), and checks that it gives what the search gives;
// and, apart, the bare ranked walk of every match (no snippet) on the store's
// index and on the stock table: what the encrypted store and the search's
// tokenizer cost by themselves.
//
// Usage: search_bench [document count, default 100000] [folder] [rounds, default 9]
//                     [--scope-prototype]

#include "core/LocalDate.h"
#include "records/Connection.h"
#include "records/Database.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "search/Search.h"
#include "search/SearchQuery.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <set>
#include <cmath>
#include <sqlite3.h>
#include <unordered_map>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

rz::Instant at(std::int64_t second) {
    return *rz::DatabaseTimestamp::fromRecordText("2027-01-05T08:00:00Z") +
           std::chrono::seconds(second);
}

// A vendor and the lines its documents are made of.
struct Vendor {
    std::string name;
    std::string subject; // a mail subject, or empty
    std::vector<std::string> items;
    std::int64_t lowMinor;
    std::int64_t highMinor;
    int language; // 0 French, 1 English, 2 Arabic
};

const std::vector<Vendor> vendors = {
    {"Orange SA",
     "Votre facture Orange",
     {"Abonnement fibre mensuel", "Forfait mobile 100 Go", "Option TV", "Location box"},
     2999,
     8999,
     0},
    {"SFR",
     "Votre facture SFR est disponible",
     {"Forfait mobile 5G", "Téléphone mobile"},
     1599,
     6999,
     0},
    {"EDF",
     "Votre facture d'électricité",
     {"Électricité consommation période",
      "Abonnement "
      "électricité",
      "Contribution au service public"},
     4500,
     25000,
     0},
    {"Engie", "", {"Gaz naturel consommation", "Abonnement gaz"}, 3000, 18000, 0},
    {"OVH SAS",
     "Facture OVHcloud",
     {"Hébergement serveur dédié", "Nom de domaine .fr", "Hébergement web Pro"},
     599,
     14999,
     0},
    {"Amazon EU S.à r.l.",
     "Votre commande Amazon.fr",
     {"Fournitures de bureau",
      "Cartouche "
      "d'encre",
      "Câble USB-C", "Ramette papier A4", "Disque SSD 1 To"},
     899,
     24999,
     0},
    {"SNCF Voyageurs",
     "Votre e-billet SNCF",
     {"Billet de train Paris Lyon",
      "Billet de train "
      "aller-retour",
      "Carte Avantage"},
     2500,
     19000,
     0},
    {"TotalEnergies", "", {"Carburant gazole", "Carburant SP95", "Lavage"}, 3000, 9500, 0},
    {"Restaurant Le Petit Zinc",
     "",
     {"Déjeuner d'affaires", "Menu du jour", "Café"},
     1800,
     12000,
     0},
    {"Hôtel Ibis Paris Gare de Lyon",
     "Votre séjour",
     {"Nuitée chambre double",
      "Petit "
      "déjeuner",
      "Taxe de séjour"},
     7900,
     32000,
     0},
    {"Bureau Vallée", "", {"Fournitures de bureau", "Classeurs", "Stylos"}, 500, 9000, 0},
    {"Adobe Systems Software Ireland",
     "Your Adobe invoice",
     {"Creative Cloud All Apps "
      "subscription",
      "Acrobat Pro licence"},
     2399,
     7199,
     1},
    {"Google Ireland Limited",
     "Google Workspace invoice",
     {"Google Workspace Business "
      "Standard",
      "Google Cloud storage"},
     1200,
     9000,
     1},
    {"Apple Distribution International",
     "Your receipt from Apple",
     {"iCloud+ storage plan", "App Store software licence"},
     99,
     2999,
     1},
    {"GitHub, Inc.",
     "Your GitHub receipt",
     {"GitHub Team plan", "Copilot subscription"},
     400,
     4400,
     1},
    {"Uber BV", "Your trip receipt", {"Taxi ride", "Trip fare", "Booking fee"}, 900, 6500, 1},
    {"Cabinet Martin Expertise Comptable",
     "Honoraires",
     {"Honoraires tenue comptable", "Bilan annuel", "Conseil fiscal"},
     15000,
     180000,
     0},
    {"SCI Les Tilleuls",
     "Avis d'échéance loyer",
     {"Loyer bureau", "Charges locatives"},
     65000,
     120000,
     0},
    {"Maroc Telecom",
     "Votre facture Maroc Telecom",
     {"Forfait internet ADSL", "Téléphone "
                               "fixe"},
     19900,
     59900,
     0},
    {"شركة الرباط للخدمات",
     "",
     {"خدمات استشارية", "فاتورة الخدمة الشهرية", "صيانة"},
     50000,
     300000,
     2},
    {"مكتبة المعرفة", "", {"كتب", "أدوات مكتبية"}, 5000, 40000, 2},
    {"Boulangerie Dupré", "", {"Viennoiseries réunion", "Plateau repas"}, 800, 6000, 0},
    {"La Poste", "", {"Lettre recommandée", "Affranchissement Colissimo"}, 450, 3500, 0},
    {"AXA France",
     "Votre avis d'échéance",
     {"Assurance responsabilité civile professionnelle", "Multirisque bureau"},
     12000,
     95000,
     0},
};

const std::vector<std::string> cities = {"Paris",      "Lyon",  "Marseille", "Nantes",
                                         "Casablanca", "Rabat", "Dublin",    "Luxembourg"};

struct Made {
    std::string vendor, counterparty, number, subject, text, notes;
    std::int64_t totalMinor = 0;
    std::string currency;
};

class DocumentMaker {
public:
    explicit DocumentMaker(std::uint64_t seed) : random_(seed) {}

    Made next(std::size_t index, std::size_t vendorIndex) {
        const auto& vendor = vendors[vendorIndex];
        Made d;
        d.vendor = vendor.name;
        d.counterparty = chance(0.15) ? "Atelier Nord SARL" : "";
        d.number =
            fmt::format("{}-{}-{:05}", prefix(vendor.name), 2023 + index % 4, index % 100000);
        d.subject = chance(0.6) ? vendor.subject : "";
        d.currency = vendor.language == 2 || vendor.name == "Maroc Telecom" ? "MAD" : "EUR";
        std::int64_t net = 0;
        std::string lines;
        const std::size_t count = 1 + random_() % 5;
        for (std::size_t i = 0; i < count; ++i) {
            const auto minor =
                vendor.lowMinor +
                static_cast<std::int64_t>(
                    random_() % static_cast<std::uint64_t>(vendor.highMinor - vendor.lowMinor));
            net += minor;
            lines += fmt::format("{} {} x {}\n", pick(vendor.items), 1 + random_() % 3,
                                 money(minor, d.currency));
        }
        const auto vat = net / 5;
        d.totalMinor = net + vat;
        const auto& city = pick(cities);
        std::string text = vendor.name + "\n" + std::to_string(1 + random_() % 120) +
                           " rue de la République " + std::to_string(10000 + random_() % 85000) +
                           " " + city + "\n";
        if (vendor.language == 1) {
            text += "INVOICE " + d.number + "\nInvoice date " + date(index) +
                    "\nBill to Atelier "
                    "Nord SARL\nDescription Qty Amount\n" +
                    lines + "Subtotal " + money(net, d.currency) + "\nVAT 20% " +
                    money(vat, d.currency) + "\nTotal due " + money(d.totalMinor, d.currency) +
                    "\nThank you for your business.\n";
        } else if (vendor.language == 2) {
            text += "فاتورة رقم " + d.number + "\nالتاريخ " + date(index) + "\n" + lines +
                    "المبلغ الإجمالي " + money(net, d.currency) +
                    "\nالضريبة على القيمة "
                    "المضافة 20% " +
                    money(vat, d.currency) + "\nالمجموع " + money(d.totalMinor, d.currency) +
                    "\nشكرا لتعاملكم معنا\n";
        } else {
            text += "FACTURE N° " + d.number + "\nDate : " + date(index) +
                    "\nClient : Atelier Nord SARL\nDésignation Qté Montant\n" + lines +
                    "Total HT " + money(net, d.currency) + "\nTVA 20 % " + money(vat, d.currency) +
                    "\nTotal TTC " + money(d.totalMinor, d.currency) + "\nNet à payer " +
                    money(d.totalMinor, d.currency) +
                    "\nÉchéance : paiement à 30 jours. "
                    "Pénalités de retard : trois fois le taux d'intérêt légal.\n";
        }
        if (chance(0.4)) {
            text += fmt::format("IBAN FR76 3000 4000 {:04} {:04} {:04} 189\nBIC BNPAFRPPXXX\n",
                                random_() % 10000, random_() % 10000, random_() % 10000);
        }
        if (chance(0.3)) {
            text += "SIRET " + std::to_string(10000000000000 + random_() % 89999999999999) +
                    " RCS " + city + " Capital social 10 000 €\n";
        }
        d.text = std::move(text);
        d.notes = chance(0.05) ? "Refacturé au client " + pick(cities) : "";
        return d;
    }

    std::string date(std::size_t index) const {
        return fmt::format("{}-{:02}-{:02}", 2023 + index % 4, 1 + index / 7 % 12,
                           1 + index / 3 % 28);
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    std::uint64_t next() { return random_(); }

private:
    const std::string& pick(const std::vector<std::string>& list) {
        return list[random_() % list.size()];
    }
    static std::string prefix(const std::string& name) {
        std::string result;
        for (const char c : name) {
            if (c >= 'A' && c <= 'Z' && result.size() < 3) {
                result += c;
            }
        }
        return result.empty() ? "F" : result;
    }
    static std::string money(std::int64_t minor, const std::string& currency) {
        return fmt::format("{},{:02} {}", minor / 100, minor % 100, currency == "EUR" ? "€" : "DH");
    }

    std::mt19937_64 random_;
};

const std::vector<std::string> lines = {
    "facture",
    "orange",
    "abonnement",
    "electricite",
    "total ttc",
    "amazon",
    "restaurant",
    "hotel paris",
    "carburant",
    "ovh hebergement",
    "fibre",
    "train lyon",
    "adobe licence",
    "\"net a payer\"",
    "invoice",
    "loyer",
    "fournitures bureau",
    "telephone mobile",
    "فاتورة",
    "honoraires conseil",
};

// A search line as a stock FTS5 match: a quoted phrase as it is, each
// other word quoted and, from three characters, a prefix, as the search
// makes its own match; the stock tokenizer folds case and accents itself,
// but not the search's spelling variants, so the words go as typed.
std::string stockMatch(const std::string& line) {
    if (line.starts_with('"')) {
        return line;
    }
    std::string match;
    std::size_t start = 0;
    while (start < line.size()) {
        const auto space = std::min(line.find(' ', start), line.size());
        const std::string word = line.substr(start, space - start);
        start = space + 1;
        if (word.empty()) {
            continue;
        }
        std::size_t characters = 0;
        for (const char c : word) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        match += (match.empty() ? "\"" : " \"") + word + "\"" + (characters >= 3 ? "*" : "");
    }
    return match;
}

struct Timing {
    std::vector<double> samples;
    double median() {
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 2];
    }
};

// A prototype of the search over an index that carries each document's
// business and rejection as words of a column of its own ("scope", the last:
// the business's word, and "rejected" after it for a rejected document). The
// user's words are kept to the other columns and the business's word ANDed,
// so FTS5 walks the active business's matches alone, once, ranked by
// proto_rank: bm25 with the scope column left out of the lengths (and its
// phrase, which adds nothing), the same number bm25 gives over the index
// without that column. A rejected match (its scope column two words long)
// ranks after every other and is counted. FTS5 hands the matches over best
// first with their snippets, so only the hits get one and no second walk is
// needed.
//
// Measured and left behind: the business and status as UNINDEXED columns
// filtered in the statement (every match's stored row read: 4.5 times the
// stock table); this index walked as the search walks its own (ranked walk,
// rejected counted, snippets in a second walk: 0.97 times the search); the
// best ranks kept during one walk with a snippet for each match while it was
// among them (1.47 times the stock table, worse than the search).
std::int64_t protoRejected = 0;
// The rank a rejected match gets: after every other.
constexpr double rejectedRank = 1e300;

void protoRank(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context,
               int argumentCount, sqlite3_value** arguments) {
    // Arguments: the number of trailing scope phrases, then the weights.
    constexpr double k1 = 1.2;
    constexpr double b = 0.75;
    struct Data {
        int phrases = 0;
        double averageLength = 0;
        std::vector<double> idf;
        std::vector<double> frequency;
    };
    auto* data = static_cast<Data*>(api->xGetAuxdata(fts, 0));
    int rc = SQLITE_OK;
    const int columns = api->xColumnCount(fts);
    if (data == nullptr) {
        data = new Data;
        const int scopePhrases = sqlite3_value_int(arguments[0]);
        data->phrases = api->xPhraseCount(fts) - scopePhrases;
        sqlite3_int64 rows = 0;
        rc = api->xRowCount(fts, &rows);
        sqlite3_int64 tokens = 0;
        for (int column = 0; rc == SQLITE_OK && column < columns - 1; ++column) {
            sqlite3_int64 size = 0;
            rc = api->xColumnTotalSize(fts, column, &size);
            tokens += size;
        }
        data->averageLength = static_cast<double>(tokens) / static_cast<double>(rows);
        for (int phrase = 0; rc == SQLITE_OK && phrase < data->phrases; ++phrase) {
            sqlite3_int64 hits = 0;
            rc = api->xQueryPhrase(
                fts, phrase, &hits,
                [](const Fts5ExtensionApi*, Fts5Context*, void* count) {
                    ++*static_cast<sqlite3_int64*>(count);
                    return SQLITE_OK;
                });
            double idf = std::log((static_cast<double>(rows) - static_cast<double>(hits) + 0.5) /
                                  (static_cast<double>(hits) + 0.5));
            data->idf.push_back(idf <= 0.0 ? 1e-6 : idf);
        }
        data->frequency.resize(static_cast<std::size_t>(data->phrases));
        if (rc != SQLITE_OK) {
            delete data;
            sqlite3_result_error_code(context, rc);
            return;
        }
        api->xSetAuxdata(fts, data, [](void* p) { delete static_cast<Data*>(p); });
    }
    int scopeLength = 0;
    rc = api->xColumnSize(fts, columns - 1, &scopeLength);
    if (rc == SQLITE_OK && scopeLength > 1) {
        ++protoRejected;
        sqlite3_result_double(context, rejectedRank);
        return;
    }
    std::fill(data->frequency.begin(), data->frequency.end(), 0.0);
    int instances = 0;
    if (rc == SQLITE_OK) {
        rc = api->xInstCount(fts, &instances);
    }
    for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
        int phrase = 0, column = 0, offset = 0;
        rc = api->xInst(fts, i, &phrase, &column, &offset);
        if (rc == SQLITE_OK && phrase < data->phrases) {
            data->frequency[static_cast<std::size_t>(phrase)] +=
                argumentCount - 1 > column ? sqlite3_value_double(arguments[column + 1]) : 1.0;
        }
    }
    int length = 0;
    for (int column = 0; rc == SQLITE_OK && column < columns - 1; ++column) {
        int size = 0;
        rc = api->xColumnSize(fts, column, &size);
        length += size;
    }
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    double score = 0.0;
    for (int phrase = 0; phrase < data->phrases; ++phrase) {
        const double f = data->frequency[static_cast<std::size_t>(phrase)];
        score += data->idf[static_cast<std::size_t>(phrase)] *
                 ((f * (k1 + 1.0)) /
                  (f + k1 * (1 - b + b * static_cast<double>(length) / data->averageLength)));
    }
    const double rank = -1.0 * score;
    sqlite3_result_double(context, rank);
}

void registerProtoRank(sqlite3* connection) {
    static std::set<sqlite3*> done;
    if (!done.insert(connection).second) {
        return;
    }
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr);
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    api->xCreateFunction(api, "proto_rank", nullptr, protoRank, nullptr);
}

std::string scopeWord(const std::string& business) {
    std::string word = "b";
    for (const unsigned char c : business) {
        word += fmt::format("{:02x}", c);
    }
    return word;
}

// Where the prototype's time goes: its walk and its look-up of the best in
// the documents table, summed over every run of it (ms).
std::array<double, 2> protoPhases{};

struct ProtoResults {
    std::vector<std::pair<std::string, std::optional<std::string>>> hits;
    std::int64_t hidden = 0;
};

ProtoResults protoSearch(rz::Connection& c, const std::string& match, const std::string& business,
                         std::size_t limit) {
    registerProtoRank(c.handle());
    ProtoResults results;
    const std::string kept = "{vendor counterparty doc_number subject text notes} : (" + match +
                             ") AND scope:" + scopeWord(business);
    struct Match {
        double rank;
        std::int64_t rowid;
        std::optional<std::string> snippet;
    };
    std::vector<Match> matches;
    auto phase = Clock::now();
    protoRejected = 0;
    std::int64_t readRejected = 0;
    // FTS5 ranks every match first and hands them over best first, each
    // with its snippet; a rejected one ranks last of all and is only
    // counted. Reading stops after the best `limit` and any tied with the
    // last of them.
    c.forEachRowWhile("SELECT rank, rowid, snippet(proto_fts, 5, '[', ']', '…', 12) "
                      "FROM proto_fts WHERE proto_fts MATCH ? AND rank MATCH "
                      "'proto_rank(1, 0.0, 10.0, 6.0, 10.0, 4.0, 1.0, 3.0, 0.0)' ORDER BY rank",
                      {kept}, [&](const rz::Row& row) {
                          const double rank = row[0].real();
                          // FTS5 ranks each row it hands over again: a
                          // rejected one read here was counted twice.
                          readRejected += rank >= rejectedRank;
                          if (rank >= rejectedRank ||
                              (matches.size() >= limit && rank > matches.back().rank)) {
                              return false;
                          }
                          matches.push_back(
                              {rank, row[1].integer(), row.get<std::optional<std::string>>(2)});
                          return true;
                      });
    results.hidden = protoRejected - readRejected;
    protoPhases[0] += millisecondsSince(phase);
    phase = Clock::now();
    if (matches.empty() || limit == 0) {
        return results;
    }
    // The best `limit`, and every match tied with the last of them: the
    // documents' dates order equal ranks.
    const auto byRank = [](const Match& x, const Match& y) { return x.rank < y.rank; };
    auto last = matches.begin() + static_cast<std::ptrdiff_t>(std::min(limit, matches.size()));
    std::nth_element(matches.begin(), last - 1, matches.end(), byRank);
    const double bound = (last - 1)->rank;
    last = std::partition(last, matches.end(), [&](const Match& m) { return m.rank <= bound; });
    std::string list = "[";
    std::unordered_map<std::int64_t, const Match*> byRowid;
    for (auto it = matches.begin(); it != last; ++it) {
        list += (list.size() > 1 ? "," : "") + std::to_string(it->rowid);
        byRowid.emplace(it->rowid, &*it);
    }
    list += ']';
    struct Kept {
        const Match* match;
        std::string date;
        std::string id;
    };
    std::vector<Kept> keptRows;
    c.forEachRow("SELECT d.rowid, d.id, ifnull(d.doc_date, '') FROM json_each(?) j "
                 "CROSS JOIN document d WHERE d.rowid = j.value",
                 {list}, [&](const rz::Row& row) {
                     keptRows.push_back({byRowid.at(row[0].integer()), row.get<std::string>(2),
                                         row.get<std::string>(1)});
                 });
    std::sort(keptRows.begin(), keptRows.end(), [](const Kept& x, const Kept& y) {
        if (x.match->rank != y.match->rank) {
            return x.match->rank < y.match->rank;
        }
        if (x.date != y.date) {
            return x.date > y.date;
        }
        return x.match->rowid < y.match->rowid;
    });
    keptRows.resize(std::min(keptRows.size(), limit));
    for (const auto& k : keptRows) {
        std::optional<std::string> snip = k.match->snippet;
        if (snip && snip->find('[') != std::string::npos) {
            std::replace(snip->begin(), snip->end(), '\n', ' ');
        } else {
            snip.reset();
        }
        results.hits.emplace_back(k.id, std::move(snip));
    }
    protoPhases[1] += millisecondsSince(phase);
    return results;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 9;
    const bool withPrototype = argc > 4 && std::string_view(argv[4]) == "--scope-prototype";
    std::string pattern = (base / "rz-search-bench-XXXXXX").string();
    if (count <= 0 || rounds <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [document count] [folder] [rounds] [--scope-prototype]\n",
                     argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    const rz::StoreKeyring keyring{rz::MemoryKEKStore::shared(), rz::Scrypt::Params{1024, 8, 1}};
    const rz::ThisComputer computer{"dddddddddddddddddddddddd",
                                    std::make_shared<rz::MemoryPreferences>()};
    {
        const auto store = rz::Store::open(root / "store", keyring, computer, at(0));
        // Three businesses holding 60, 30 and 10 per cent of the documents.
        const std::vector<std::string> businesses = {"atelier", "studio", "conseil"};
        const auto businessOf = [](std::uint64_t draw) {
            const auto share = draw % 10;
            return share < 6 ? 0 : share < 9 ? 1 : 2;
        };
        const auto filling = Clock::now();
        std::uint64_t textBytes = 0;
        // The index rows as the store got them, for the stock table.
        std::vector<std::array<std::string, 6>> indexRows;
        indexRows.reserve(static_cast<std::size_t>(count));
        DocumentMaker maker(20270105);
        store->writer().write([&](rz::Connection& c) {
            for (const auto& business : businesses) {
                c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                          "VALUES (?, ?, 'FR', 'EUR', '2025-01-01T00:00:00Z')",
                          {business, business});
                for (std::size_t v = 0; v < vendors.size(); ++v) {
                    c.execute("INSERT INTO vendor (id, entity_id, name, normalized_name) "
                              "VALUES (?, ?, ?, lower(?))",
                              {business + "-v" + std::to_string(v), business, vendors[v].name,
                               vendors[v].name});
                }
            }
            for (int i = 0; i < count; ++i) {
                const auto index = static_cast<std::size_t>(i);
                const auto business =
                    businesses[static_cast<std::size_t>(businessOf(maker.next()))];
                const auto vendorIndex = maker.next() % vendors.size();
                const auto d = maker.next(index, vendorIndex);
                const auto status = maker.chance(0.04)  ? "rejected"
                                    : maker.chance(0.3) ? "archived"
                                                        : "needs_review";
                const std::string id = fmt::format("doc-{:07}", i);
                c.execute("INSERT INTO document (id, entity_id, kind, status, origin_kind, "
                          "received_at, vendor_id, counterparty_name, doc_number, doc_date, "
                          "currency, net_minor, vat_minor, total_minor, created_at, updated_at) "
                          "VALUES (?, ?, 'invoice', ?, 'attachment', ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "'2027-01-05T08:00:00Z', '2027-01-05T08:00:00Z')",
                          {id, business, status, maker.date(index) + "T09:00:00Z",
                           business + "-v" + std::to_string(vendorIndex),
                           d.counterparty.empty() ? rz::DatabaseValue() : d.counterparty, d.number,
                           maker.date(index), d.currency, d.totalMinor - d.totalMinor / 6,
                           d.totalMinor / 6, d.totalMinor});
                rz::DocumentIndex::write(
                    c, id, {d.vendor, d.counterparty, d.number, d.subject, d.text, d.notes});
                textBytes += d.vendor.size() + d.counterparty.size() + d.number.size() +
                             d.subject.size() + d.text.size() + d.notes.size();
                indexRows.push_back(
                    {d.vendor, d.counterparty, d.number, d.subject, d.text, d.notes});
            }
        });
        store->optimizeSearchIndex();
        const bool prototype = withPrototype;
        if (prototype) {
            store->writer().write([&](rz::Connection& c) {
                c.execute("CREATE VIRTUAL TABLE proto_fts USING fts5(document_id UNINDEXED, "
                          "vendor, counterparty, doc_number, subject, text, notes, scope, "
                          "tokenize = 'rizozazez', prefix = '2 3')");
                std::vector<std::pair<std::int64_t, std::string>> scopes;
                c.forEachRow("SELECT rowid, entity_id, status FROM document", {},
                             [&](const rz::Row& row) {
                                 scopes.emplace_back(
                                     row[0].integer(),
                                     scopeWord(row.get<std::string>(1)) +
                                         (row.get<std::string>(2) == "rejected" ? " rejected"
                                                                                : ""));
                             });
                for (const auto& [rowid, scope] : scopes) {
                    c.execute("INSERT INTO proto_fts (rowid, document_id, vendor, counterparty, "
                              "doc_number, subject, text, notes, scope) SELECT f.rowid, "
                              "f.document_id, f.vendor, f.counterparty, f.doc_number, f.subject, "
                              "f.text, f.notes, ? FROM document_fts f WHERE f.rowid = ?",
                              {scope, rowid});
                }
                c.execute("INSERT INTO proto_fts(proto_fts) VALUES ('optimize')");
            });
        }
        fmt::print("{} documents of {} businesses with {:.1f} MB of text stored in {:.1f} s\n",
                   count, businesses.size(), static_cast<double>(textBytes) / 1e6,
                   millisecondsSince(filling) / 1000);

        // The stock table: a plain file, SQLite's own tokenizer, the page
        // cache the search reads with.
        rz::DatabaseConfiguration plainFile;
        plainFile.path = (root / "stock.sqlite").string();
        plainFile.readerCount = 1;
        plainFile.prepareConnection.push_back([](rz::Connection& c) {
            c.execute("PRAGMA cache_size = -" + std::to_string(rz::Store::searchPageCacheKiB));
        });
        rz::Database stock(plainFile);
        stock.write([&](rz::Connection& c) {
            c.execute("CREATE VIRTUAL TABLE stock_fts USING fts5(vendor, counterparty, "
                      "doc_number, subject, text, notes, "
                      "tokenize = 'unicode61 remove_diacritics 2', prefix = '2 3')");
            for (const auto& row : indexRows) {
                c.execute("INSERT INTO stock_fts (vendor, counterparty, doc_number, subject, "
                          "text, notes) VALUES (?, ?, ?, ?, ?, ?)",
                          {row[0], row[1], row[2], row[3], row[4], row[5]});
            }
            c.execute("INSERT INTO stock_fts(stock_fts) VALUES ('optimize')");
        });
        indexRows.clear();
        indexRows.shrink_to_fit();

        store->setActiveEntity(businesses.front());
        const rz::Search search(*store);
        const auto today = *rz::LocalDate::fromIso("2027-01-05");
        // The stock query in its two forms, the best `?` rows: the index's
        // own rank order, and the weights as a function sorted by SQLite.
        // The faster one is the measure.
        const std::vector<std::string> stockForms = {
            "SELECT rowid, snippet(stock_fts, 4, '[', ']', '…', 12) FROM stock_fts "
            "WHERE stock_fts MATCH ? AND rank MATCH 'bm25(10.0, 6.0, 10.0, 4.0, 1.0, 3.0)' "
            "ORDER BY rank LIMIT ?",
            "SELECT rowid, snippet(stock_fts, 4, '[', ']', '…', 12) FROM stock_fts "
            "WHERE stock_fts MATCH ? "
            "ORDER BY bm25(stock_fts, 10.0, 6.0, 10.0, 4.0, 1.0, 3.0) LIMIT ?"};
        // The search written as one plain statement with its snippets, and
        // the rejected documents counted by a second: the search must give
        // exactly what these give.
        const std::string plain =
            "SELECT d.id, t.snip FROM document d JOIN (SELECT document_id, bm25(document_fts, 0.0, "
            "10.0, 6.0, 10.0, 4.0, 1.0, 3.0) AS rank, snippet(document_fts, 5, '[', ']', '…', 12) "
            "AS snip FROM document_fts WHERE document_fts MATCH ?) t ON t.document_id = d.id "
            "WHERE d.entity_id = ? AND d.status != 'rejected' ORDER BY t.rank, d.doc_date DESC "
            "LIMIT 200";
        const std::string plainRejected =
            "SELECT count(*) FROM document d JOIN (SELECT document_id FROM document_fts WHERE "
            "document_fts MATCH ?) t ON t.document_id = d.id WHERE d.entity_id = ? AND "
            "d.status = 'rejected'";
        std::vector<rz::SearchQuery> queries;
        std::vector<std::string> stockMatches;
        for (const auto& line : lines) {
            queries.push_back(rz::SearchQuery::parse(line, today, 1));
            stockMatches.push_back(stockMatch(line));
        }
        std::vector<std::size_t> hits(lines.size());
        std::vector<std::int64_t> matched(lines.size());
        std::vector<std::int64_t> stockMatched(lines.size());
        std::vector<std::size_t> stockRows(lines.size());
        std::vector<std::int64_t> hidden(lines.size());
        bool same = true;
        // First the search is checked against the plain statement, line by
        // line, and the stock table is asked how many rows match.
        for (std::size_t q = 0; q < lines.size(); ++q) {
            const auto& query = queries[q];
            const auto results =
                search.run(query, false, rz::Search::Sort::relevance, rz::Search::limit);
            const auto [rows, rejected, all] = store->writer().read([&](rz::Connection& c) {
                return std::tuple(
                    c.fetchAll(plain, {*query.match, businesses.front()}),
                    c.fetchValue<std::int64_t>(plainRejected, {*query.match, businesses.front()}),
                    c.fetchValue<std::int64_t>(
                        "SELECT count(*) FROM document_fts WHERE document_fts MATCH ?",
                        {*query.match}));
            });
            hits[q] = results.hits.size();
            hidden[q] = results.hiddenRejected;
            matched[q] = all.value_or(0);
            stockMatched[q] = stock.read([&](rz::Connection& c) {
                return c
                    .fetchValue<std::int64_t>("SELECT count(*) FROM stock_fts WHERE stock_fts "
                                              "MATCH ?",
                                              {stockMatches[q]})
                    .value_or(0);
            });
            bool agrees = rows.size() == results.hits.size() &&
                          rejected.value_or(0) == results.hiddenRejected;
            for (std::size_t i = 0; agrees && i < rows.size(); ++i) {
                auto snip = rows[i].get<std::optional<std::string>>(1);
                if (snip && snip->find('[') != std::string::npos) {
                    std::replace(snip->begin(), snip->end(), '\n', ' ');
                } else {
                    snip.reset();
                }
                agrees = rows[i].get<std::string>(0) == results.hits[i].documentID &&
                         snip == results.hits[i].snippet;
            }
            if (prototype) {
                const auto proto = store->writer().read([&](rz::Connection& c) {
                    return protoSearch(c, *query.match, businesses.front(), rz::Search::limit);
                });
                bool protoAgrees = proto.hidden == results.hiddenRejected &&
                                   proto.hits.size() == results.hits.size();
                for (std::size_t i = 0; protoAgrees && i < proto.hits.size(); ++i) {
                    protoAgrees = proto.hits[i].first == results.hits[i].documentID &&
                                  proto.hits[i].second == results.hits[i].snippet;
                }
                if (!protoAgrees) {
                    fmt::print("DIFFERENT: the prototype for {} does not give what the search "
                               "gives ({} rows, {} rejected; the search {}, {})\n",
                               lines[q], proto.hits.size(), proto.hidden, results.hits.size(),
                               results.hiddenRejected);
                }
            }
            if (!agrees) {
                fmt::print("DIFFERENT: the search for {} does not give what the plain "
                           "statement gives\n",
                           lines[q]);
                same = false;
            }
        }
        // Then, round after round and line after line, the search and the
        // stock forms run in turn, the order swapped every round so that
        // neither always finds the caches as the other left them. The first
        // round is not counted.
        std::vector<Timing> searchTimes(lines.size());
        std::vector<std::vector<Timing>> stockTimes(stockForms.size(),
                                                    std::vector<Timing>(lines.size()));
        std::vector<Timing> protoTimes(lines.size());
        double storeWalk = 0;
        double stockWalk = 0;
        const std::size_t forms = stockForms.size() + 1 + (prototype ? 1 : 0);
        for (int round = 0; round <= rounds; ++round) {
            for (std::size_t q = 0; q < lines.size(); ++q) {
                const auto& query = queries[q];
                const auto limit = static_cast<std::int64_t>(hits[q]);
                for (std::size_t turn = 0; turn < forms; ++turn) {
                    const std::size_t form = round % 2 == 0 ? turn : forms - 1 - turn;
                    const auto start = Clock::now();
                    if (form == 0) {
                        search.run(query, false, rz::Search::Sort::relevance, rz::Search::limit);
                    } else if (form > stockForms.size()) {
                        store->writer().read([&](rz::Connection& c) {
                            return protoSearch(c, *query.match, businesses.front(),
                                               rz::Search::limit);
                        });
                    } else {
                        stockRows[q] = stock.read([&](rz::Connection& c) {
                            return c.fetchAll(stockForms[form - 1], {stockMatches[q], limit})
                                .size();
                        });
                    }
                    const double took = millisecondsSince(start);
                    if (round == 0) {
                        continue;
                    }
                    (form == 0                      ? searchTimes[q]
                     : form > stockForms.size() ? protoTimes[q]
                                                : stockTimes[form - 1][q])
                        .samples.push_back(took);
                }
                if (prototype && round > 0) {
                    // The bare ranked walk of every match, no snippet, on
                    // the store's index and on the stock table, in turn.
                    for (int side = 0; side < 2; ++side) {
                        const bool onStore = (side == 0) == (round % 2 == 0);
                        const auto start = Clock::now();
                        if (onStore) {
                            store->writer().read([&](rz::Connection& c) {
                                return c.fetchAll("SELECT bm25(document_fts, 0.0, 10.0, 6.0, "
                                                  "10.0, 4.0, 1.0, 3.0), rowid FROM document_fts "
                                                  "WHERE document_fts MATCH ?",
                                                  {*query.match})
                                    .size();
                            });
                            storeWalk += millisecondsSince(start);
                        } else {
                            stock.read([&](rz::Connection& c) {
                                return c.fetchAll("SELECT bm25(stock_fts, 10.0, 6.0, 10.0, 4.0, "
                                                  "1.0, 3.0), rowid FROM stock_fts WHERE "
                                                  "stock_fts MATCH ?",
                                                  {stockMatches[q]})
                                    .size();
                            });
                            stockWalk += millisecondsSince(start);
                        }
                    }
                }
            }
        }
        fmt::print("\n{:<20} {:>7} {:>7} {:>5} {:>6} {:>9} {:>9} {:>9} {:>6}   (median ms of "
                   "{} rounds; the ratio is search / the faster stock form)\n",
                   "search line", "matched", "stock", "rows", "hidden", "search", "stock rank",
                   "stock bm25", "ratio", rounds);
        double searchTotal = 0;
        double stockTotal = 0;
        double worst = 0;
        bool sameRows = true;
        for (std::size_t q = 0; q < lines.size(); ++q) {
            const double s = searchTimes[q].median();
            const double byRank = stockTimes[0][q].median();
            const double byFunction = stockTimes[1][q].median();
            const double b = std::min(byRank, byFunction);
            searchTotal += s;
            stockTotal += b;
            worst = std::max(worst, s / b);
            sameRows = sameRows && stockRows[q] == hits[q];
            fmt::print("{:<20} {:>7} {:>7} {:>5} {:>6} {:>9.2f} {:>9.2f} {:>9.2f} {:>6.2f}\n",
                       lines[q], matched[q], stockMatched[q], hits[q], hidden[q], s, byRank,
                       byFunction, s / b);
        }
        fmt::print("{:<20} {:>7} {:>7} {:>5} {:>6} {:>9.2f} {:>19.2f} {:>6.2f}\n", "all lines", "",
                   "", "", "", searchTotal, stockTotal, searchTotal / stockTotal);
        if (prototype) {
            double protoTotal = 0;
            for (std::size_t q = 0; q < lines.size(); ++q) {
                const double p = protoTimes[q].median();
                protoTotal += p;
                fmt::print("prototype {:<20} {:>9.2f} ms, {:>6.2f} the stock table\n", lines[q],
                           p,
                           p / std::min(stockTimes[0][q].median(), stockTimes[1][q].median()));
            }
            fmt::print("prototype all lines {:.2f} ms, {:.2f} the stock table\n", protoTotal,
                       protoTotal / stockTotal);
            // Every line ran once to be checked and once a round.
            const double runs = rounds + 2.0;
            fmt::print("prototype, all lines, a round: its walk {:.1f} ms, the best looked up "
                       "{:.1f} ms\n",
                       protoPhases[0] / runs, protoPhases[1] / runs);
            fmt::print("the ranked walk of every match alone, all lines, a round: {:.1f} ms on "
                       "the store's index, {:.1f} ms on the stock table ({:.2f})\n",
                       storeWalk / rounds, stockWalk / rounds, storeWalk / stockWalk);
        }
        // What the page caches hold after the rounds: the search's reader's
        // against the stock table's connection.
        const auto cacheUsed = [](rz::Connection& c) {
            int used = 0;
            int highest = 0;
            sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
            return static_cast<double>(used) / (1 << 20);
        };
        fmt::print("page cache in use: {:.1f} MiB on the search's reader, {:.1f} MiB on the stock "
                   "table's\n",
                   store->writer().readForScan(cacheUsed), stock.read(cacheUsed));
        fmt::print("worst line {:.2f}; the search gives {} the plain statement gives; the stock "
                   "table returns {} rows\n",
                   worst, same ? "exactly what" : "NOT what", sameRows ? "as many" : "NOT as many");
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
