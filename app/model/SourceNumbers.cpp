#include "model/SourceNumbers.h"

#include "records/Record.h"

#include <algorithm>
#include <set>

namespace rz {

namespace {

// The forms a folder's path is written in: as stored and, when it begins
// with "~", with the home folder in its place; without a trailing "/".
std::set<std::string> numbersFolderForms(std::string_view stored,
                                         const std::optional<std::filesystem::path>& home) {
    std::set<std::string> forms;
    auto add = [&](std::string path) {
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        if (!path.empty()) {
            forms.insert(std::move(path));
        }
    };
    add(std::string(stored));
    if (home && stored.starts_with("~") && (stored.size() == 1 || stored[1] == '/')) {
        add(home->string() + std::string(stored.substr(1)));
    }
    return forms;
}

// `path` or anything inside it, as a condition on origin_path with two
// bound values.
constexpr std::string_view numbersInsideCondition =
    "(origin_path = ? OR origin_path LIKE ? ESCAPE '\\')";

void numbersAddInside(Arguments& arguments, const std::string& path) {
    arguments.emplace_back(path);
    arguments.emplace_back(likeLiteral(path == "/" ? "" : path) + "/%");
}

bool numbersIsInside(const std::string& path, const std::string& folder) {
    const auto prefix = folder == "/" ? std::string("/") : folder + "/";
    return path.size() > prefix.size() && path.starts_with(prefix);
}

} // namespace

std::string likeLiteral(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

SourceNumbers sourceNumbers(const SourceRecord& source, Connection& connection,
                            const std::optional<std::filesystem::path>& home) {
    SourceNumbers numbers;
    std::vector<Row> kindRows;
    if (source.kind == SourceRecord::Kind::imap) {
        numbers.scanned = connection
                              .fetchValue<std::int64_t>(
                                  "SELECT count(*) FROM message WHERE source_id = ?", {source.id})
                              .value_or(0);
        kindRows = connection.fetchAll(
            "SELECT d.kind, count(*) AS n FROM document d JOIN message m ON m.id = d.message_id\n"
            "WHERE m.source_id = ? AND d.status != 'rejected' GROUP BY d.kind",
            {source.id});
    } else {
        numbers.scanned =
            connection
                .fetchValue<std::int64_t>(
                    "SELECT count(*) FROM folder_file_state WHERE source_id = ?", {source.id})
                .value_or(0);
        const auto forms = numbersFolderForms(source.displayName, home);
        // Watched folders inside this one keep their own documents.
        std::set<std::string> inner;
        connection.forEachRow(
            "SELECT display_name FROM source WHERE kind = 'folder' AND id != ?", {source.id},
            [&](const Row& row) {
                for (const auto& other : numbersFolderForms(row.get<std::string>(0), home)) {
                    if (std::any_of(forms.begin(), forms.end(), [&](const auto& form) {
                            return numbersIsInside(other, form);
                        })) {
                        inner.insert(other);
                    }
                }
            });
        std::string sql = "SELECT kind, count(*) AS n FROM document WHERE origin_kind = 'folder' "
                          "AND status != 'rejected' AND (";
        Arguments arguments;
        bool first = true;
        for (const auto& form : forms) {
            sql += first ? "" : " OR ";
            sql += numbersInsideCondition;
            numbersAddInside(arguments, form);
            first = false;
        }
        sql += ")";
        for (const auto& other : inner) {
            sql += " AND NOT ";
            sql += numbersInsideCondition;
            numbersAddInside(arguments, other);
        }
        sql += " GROUP BY kind";
        if (!forms.empty()) {
            kindRows = connection.fetchAll(sql, arguments);
        }
        connection.forEachRow(
            "SELECT path, outcome, reason FROM folder_file_state WHERE source_id = ? AND "
            "outcome IN ('ignored', 'failed') ORDER BY seen_at DESC, path LIMIT 50",
            {source.id}, [&](const Row& row) {
                numbers.notTakenIn.push_back({row.get<std::string>(0),
                                              row.get<std::string>(1) == "failed",
                                              row.get<std::optional<std::string>>(2)});
            });
    }
    for (const auto& row : kindRows) {
        const auto count = row.get<std::int64_t>(1);
        numbers.kinds[row.get<std::string>(0)] += count;
        numbers.documents += count;
    }
    numbers.lastEvents =
        Record::fetchAll<EventRecord>(connection, {"summary LIKE ? ESCAPE '\\'",
                                                   {"%" + likeLiteral(source.displayName) + "%"},
                                                   "at DESC, id DESC",
                                                   8});
    return numbers;
}

} // namespace rz
