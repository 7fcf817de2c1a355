#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A Qt 6.4 layout (GridLayout, RowLayout, ColumnLayout) may keep a child a
// Repeater frees while the layout is hidden or being laid out, and lay the
// freed item out on its next polish: the window closed under the person
// whenever another document's lines, notes or copies replaced the last
// one's. No view gives a layout children that come and go: a Repeater
// stands in a positioner (a RowsColumn, a Row, a Flow) or a view, or its
// layout is made whole by a RemadeLayout, which never lets the Repeater
// change inside it.

namespace rz {
namespace changing_children_test {

namespace fs = std::filesystem;

const std::set<std::string> layoutTypes{"GridLayout", "RowLayout", "ColumnLayout",
                                        "StackLayout"};

// One element of a QML file: its type, the property it is the value of
// ("sourceComponent" in `sourceComponent: GridLayout {`), its id, its
// `model:` and where it stands.
struct Element {
    std::string type;
    std::string property;
    std::string id;
    std::string model;
    std::optional<std::size_t> parent;
    int line = 0;
};

struct Outline {
    std::vector<Element> elements;
    // The id the file's default property alias puts children into.
    std::string defaultTarget;
};

// The file without its comments and with its strings emptied, so that a
// brace or a word inside them counts for nothing; lines stay where they were.
std::string withoutCommentsAndStrings(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            while (at < text.size() && text[at] != '\n') {
                ++at;
            }
            if (at < text.size()) {
                out += '\n';
            }
        } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            for (at += 2; at + 1 < text.size() && !(text[at] == '*' && text[at + 1] == '/'); ++at) {
                if (text[at] == '\n') {
                    out += '\n';
                }
            }
            ++at;
        } else if (c == '"' || c == '\'' || c == '`') {
            out += c;
            for (++at; at < text.size() && text[at] != c; ++at) {
                if (text[at] == '\\') {
                    ++at;
                } else if (text[at] == '\n') {
                    out += '\n';
                }
            }
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

Outline outline(const std::string& text) {
    static const std::regex element(R"(^\s*(?:(\w+)\s*:\s*)?([A-Z][\w]*(?:\.[A-Z]\w*)*)\s*\{)");
    static const std::regex idLine(R"(^\s*id\s*:\s*(\w+))");
    static const std::regex modelLine(R"(^\s*model\s*:\s*(.*?)\s*$)");
    static const std::regex alias(R"(^\s*default\s+property\s+alias\s+\w+\s*:\s*(\w+)\.)");
    Outline found;
    // The open blocks: an element's index, or none for a block of script or
    // an object literal.
    std::vector<std::optional<std::size_t>> open;
    std::istringstream lines(withoutCommentsAndStrings(text));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        const auto innermost = [&]() -> std::optional<std::size_t> {
            return open.empty() ? std::nullopt : open.back();
        };
        if (innermost()) {
            Element& owner = found.elements[*innermost()];
            if (std::regex_search(line, match, idLine)) {
                owner.id = match[1];
            } else if (std::regex_search(line, match, modelLine)) {
                owner.model = match[1];
            }
        }
        if (std::regex_search(line, match, alias)) {
            found.defaultTarget = match[1];
        }
        std::size_t from = 0;
        if (std::regex_search(line, match, element)) {
            Element made;
            made.property = match[1];
            made.type = match[2];
            const auto dot = made.type.rfind('.');
            if (dot != std::string::npos) {
                made.type = made.type.substr(dot + 1);
            }
            // The element an element stands in: the nearest open element.
            for (auto above = open.rbegin(); above != open.rend(); ++above) {
                if (*above) {
                    made.parent = **above;
                    break;
                }
            }
            made.line = number;
            found.elements.push_back(made);
            open.push_back(found.elements.size() - 1);
            from = static_cast<std::size_t>(match.length(0));
        }
        for (std::size_t at = from; at < line.size(); ++at) {
            if (line[at] == '{') {
                open.push_back(std::nullopt);
            } else if (line[at] == '}' && !open.empty()) {
                open.pop_back();
            }
        }
    }
    return found;
}

// The files of the program's views, each by the type it declares.
using Components = std::map<std::string, std::vector<Outline>>;

// Whether children placed in an element of `type` are laid out by a layout:
// a layout's own, or a component of the program whose root (or whose default
// property's holder) is one. A name two modules share counts if either is.
bool laysOut(const std::string& type, const Components& components, int depth = 0) {
    if (layoutTypes.contains(type)) {
        return true;
    }
    const auto component = components.find(type);
    if (component == components.end() || depth > 8) {
        return false;
    }
    for (const Outline& file : component->second) {
        if (file.elements.empty()) {
            continue;
        }
        std::string holder = file.elements.front().type;
        if (!file.defaultTarget.empty()) {
            for (const Element& each : file.elements) {
                if (each.id == file.defaultTarget) {
                    holder = each.type;
                }
            }
        }
        if (holder != type && laysOut(holder, components, depth + 1)) {
            return true;
        }
    }
    return false;
}

// The Repeaters of `file` that give a layout children that come and go, by
// line. A Repeater over a fixed count ("model: 5") makes its children once;
// one inside a layout that a RemadeLayout makes, over that holder's `shown`,
// never changes while its layout stands.
std::vector<int> changingChildren(const Outline& file, const Components& components) {
    static const std::regex count(R"(^\d+$)");
    std::vector<int> lines;
    for (const Element& repeater : file.elements) {
        if (repeater.type != "Repeater" || !repeater.parent) {
            continue;
        }
        const Element& parent = file.elements[*repeater.parent];
        if (!laysOut(parent.type, components) || std::regex_match(repeater.model, count)) {
            continue;
        }
        if (parent.property == "sourceComponent" && parent.parent) {
            const Element& holder = file.elements[*parent.parent];
            if (holder.type == "RemadeLayout" && !holder.id.empty() &&
                repeater.model == holder.id + ".shown") {
                continue;
            }
        }
        lines.push_back(repeater.line);
    }
    return lines;
}

Components programComponents() {
    Components components;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(RZ_SOURCE_DIR) / "app")) {
        if (entry.path().extension() == ".qml") {
            std::ifstream in(entry.path());
            components[entry.path().stem().string()].push_back(
                outline({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
        }
    }
    return components;
}

TEST(ChangingChildren, TheCheckFindsARepeaterThatFillsALayout) {
    Components components;
    components["Card"].push_back(outline("ColumnLayout {\n    id: card\n}\n"));
    components["Note"].push_back(
        outline("Rectangle {\n    default property alias more: holder.data\n"
                "    RowLayout {\n        id: holder\n    }\n}\n"));
    struct Case {
        const char* qml;
        std::vector<int> flagged;
    };
    for (const Case& each : std::vector<Case>{
             {"ColumnLayout {\n    Repeater {\n        model: list\n    }\n}\n", {2}},
             {"GridLayout {\n    Text { text: \"a { b\" }\n    Repeater { model: cells }\n}\n", {3}},
             {"Item {\n    delegate: RowLayout {\n        // Repeater {\n"
              "        Repeater {\n            model: [1, 2]\n        }\n    }\n}\n",
              {4}},
             {"Card {\n    Repeater { model: rows }\n}\n", {2}},
             {"Note {\n    Repeater { model: rows }\n}\n", {2}},
             {"ColumnLayout {\n    Column {\n        Repeater { model: rows }\n    }\n}\n", {}},
             {"RowLayout {\n    Repeater {\n        model: 5\n    }\n}\n", {}},
             {"ColumnLayout {\n    function f() {\n        if (x) {\n        }\n    }\n"
              "    Repeater { model: rows }\n}\n",
              {6}},
             {"RemadeLayout {\n    id: table\n    model: cells\n    sourceComponent: GridLayout {\n"
              "        Repeater {\n            model: table.shown\n        }\n    }\n}\n",
              {}},
             {"RemadeLayout {\n    id: table\n    sourceComponent: GridLayout {\n"
              "        Repeater {\n            model: cells\n        }\n    }\n}\n",
              {4}},
         }) {
        EXPECT_EQ(changingChildren(outline(each.qml), components), each.flagged) << each.qml;
    }
}

TEST(ChangingChildren, NoViewGivesALayoutChildrenThatComeAndGo) {
    const Components components = programComponents();
    ASSERT_TRUE(components.contains("LineItemsSection")) << "the views were read";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(RZ_SOURCE_DIR) / "app")) {
        if (entry.path().extension() != ".qml") {
            continue;
        }
        std::ifstream in(entry.path());
        const Outline file =
            outline({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        for (const int line : changingChildren(file, components)) {
            found.push_back(entry.path().lexically_relative(RZ_SOURCE_DIR).string() + ":" +
                            std::to_string(line));
        }
    }
    EXPECT_TRUE(found.empty()) << "a Repeater fills a layout at " << ::testing::PrintToString(found)
                               << ": put it in a RowsColumn, a Row or a Flow, or make the layout "
                                  "with a RemadeLayout";
}

} // namespace changing_children_test
} // namespace rz
