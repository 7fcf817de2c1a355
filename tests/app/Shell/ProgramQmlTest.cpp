#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace rz {
namespace program_qml_test {

namespace fs = std::filesystem;

// Whether `line` declares an inline component ("component Name: Type {").
bool declaresInlineComponent(std::string_view line) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    line.remove_prefix(start);
    constexpr std::string_view keyword = "component ";
    if (!line.starts_with(keyword)) {
        return false;
    }
    line.remove_prefix(keyword.size());
    const auto colon = line.find(':');
    return colon != std::string_view::npos && colon > 0 &&
           line.substr(0, colon).find_first_of(" \t{") == std::string_view::npos;
}

TEST(ProgramQml, TheInlineComponentTestKnowsOneWhenItSeesOne) {
    EXPECT_TRUE(declaresInlineComponent("    component Line: Item {"));
    EXPECT_TRUE(declaresInlineComponent("component Tile: T.AbstractButton {"));
    EXPECT_FALSE(declaresInlineComponent("    // the component: a row"));
    EXPECT_FALSE(declaresInlineComponent("    sourceComponent: RestoreSheet {"));
    EXPECT_FALSE(declaresInlineComponent("    property Component component: null"));
}

// Qt 6.4 takes the cached compilation of a file that declares an inline
// component for stale at every start and compiles the file again: each one
// on the main window's path cost the start tens of milliseconds.
TEST(ProgramQml, NoFileDeclaresAnInlineComponent) {
    std::vector<std::string> declaring;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(RZ_SOURCE_DIR) / "app")) {
        if (entry.path().extension() != ".qml") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (declaresInlineComponent(line)) {
                declaring.push_back(entry.path().lexically_relative(RZ_SOURCE_DIR).string());
                break;
            }
        }
    }
    EXPECT_TRUE(declaring.empty()) << ::testing::PrintToString(declaring);
}

} // namespace program_qml_test
} // namespace rz
