/*
 * Writes JSON text by walking the value recursively and appending to one string. Objects and
 * arrays are laid out here, in a compact or an indented form, while keys and scalars go through
 * scalar, which leaves quoting and number formatting to nlohmann's dump and then escapes slashes
 * where asked.
 */
#include "store/JSONText.h"

namespace rz {

namespace {

std::string scalar(const nlohmann::json& value,
                   JSONText::Slashes slashes = JSONText::Slashes::escaped) {
    const std::string dumped = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Only strings can hold a slash, so other scalars are returned as dumped.
    if (!value.is_string() || slashes == JSONText::Slashes::plain) {
        return dumped;
    }
    std::string escaped;
    escaped.reserve(dumped.size());
    // dump leaves "/" bare, so each one gets exactly one backslash: "a/b" becomes "a\/b". Going
    // byte by byte cannot split a character, since in UTF-8 the byte of "/" occurs only as "/"
    // itself.
    for (char c : dumped) {
        if (c == '/') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

void writeCompact(std::string& out, const nlohmann::json& value) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += first ? "" : ",";
            first = false;
            // The key is wrapped in a JSON value so that it gets the same quotes and escapes as a
            // string value.
            out += scalar(nlohmann::json(it.key()));
            out += ':';
            writeCompact(out, it.value());
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            out += first ? "" : ",";
            first = false;
            writeCompact(out, element);
        }
        out += ']';
    } else {
        out += scalar(value);
    }
}

void writePretty(std::string& out, const nlohmann::json& value, int depth,
                 JSONText::Slashes slashes) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        out += object ? "{\n" : "[\n";
        // The opening line break is already written, so an empty object at depth 1 comes out as
        // "{", a line break, two spaces and "}".
        if (value.empty()) {
            out += indent + (object ? "}" : "]");
            return;
        }
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += first ? "" : ",\n";
            first = false;
            out += inner;
            // Array elements have no key, and asking the iterator for one would throw.
            if (object) {
                out += scalar(nlohmann::json(it.key()), slashes);
                out += " : ";
            }
            writePretty(out, it.value(), depth + 1, slashes);
        }
        // The closing bracket stands at the container's own indentation, one level left of its
        // members.
        out += "\n" + indent + (object ? "}" : "]");
    } else {
        out += scalar(value, slashes);
    }
}

} // namespace

std::string JSONText::compact(const nlohmann::json& value) {
    std::string out;
    writeCompact(out, value);
    return out;
}

std::string JSONText::pretty(const nlohmann::json& value, Slashes slashes) {
    std::string out;
    writePretty(out, value, 0, slashes);
    return out;
}

} // namespace rz
