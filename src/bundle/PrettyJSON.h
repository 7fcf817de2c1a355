#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// JSON written straight into a string as it is walked, laid out as
// nlohmann::json's dump(2) lays it out with invalid UTF-8 replaced: a large
// list comes out byte for byte as before without a tree of it built first.
// The caller gives each object's members in ascending order of their names.
class PrettyJSON {
public:
    explicit PrettyJSON(std::string& out) : out_(out) {}

    void beginObject() { open('{'); }
    void beginArray() { open('['); }
    // Closes the innermost object or array.
    void end();
    // Starts the next member of the innermost object; its value follows.
    void key(std::string_view name);
    // Starts the next element of the innermost array; its value follows.
    void element();

    void string(std::string_view text) { appendString(out_, text); }
    void number(std::int64_t value) { appendNumber(out_, value); }
    void number(double value) { appendNumber(out_, value); }
    void boolean(bool value) { out_ += value ? "true" : "false"; }
    // A scalar already written by the functions below.
    void raw(std::string_view text) { out_ += text; }

    // A JSON string: quoted, escaped, and with any invalid UTF-8 replaced.
    static void appendString(std::string& out, std::string_view text);
    static void appendNumber(std::string& out, std::int64_t value);
    // A number that is not finite is written as null.
    static void appendNumber(std::string& out, double value);

private:
    void open(char bracket);
    void next();

    std::string& out_;
    // For each open object or array: whether it has a member yet.
    std::vector<bool> filled_;
    std::vector<char> closing_;
};

} // namespace rz
