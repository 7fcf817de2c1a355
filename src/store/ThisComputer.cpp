/*
 * Derives the key under which a store's profiles know this computer. The first line of the machine
 * id file is preferred; when it is missing or blank, the computer's name stands in, then a fixed
 * word, so the key never comes from an empty identifier. The result is then labelled, hashed and
 * shortened. A key that came from the name changes when the computer is renamed.
 */
#include "store/ThisComputer.h"

#include "store/Hashing.h"

#include <array>
#include <fstream>
#include <unistd.h>

namespace rz {

namespace {

// Fixed for good: every stored profile is keyed by the digest it gives.
constexpr std::string_view keyLabel = "rizozazez-machine:";
static_assert(keyLabel.size() == 18);

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text becomes empty, so the callers' empty() tests also catch a line of spaces.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string prettyHostName() {
    std::ifstream file("/etc/machine-info");
    std::string line;
    while (std::getline(file, line)) {
        constexpr std::string_view prefix = "PRETTY_HOSTNAME=";
        // Searching backwards from position 0 matches only at the start of the line, so a
        // commented-out entry is passed over.
        if (line.rfind(prefix, 0) == 0) {
            std::string value = trimmed(line.substr(prefix.size()));
            // Two characters at least, so that a lone quote is not taken for its own closing one.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

} // namespace

ThisComputer ThisComputer::current() {
    return {keyFor(identifier()), Preferences::standard()};
}

std::string ThisComputer::keyFor(std::string_view identifier) {
    std::string text(keyLabel);
    text += identifier;
    return Hashing::sha256Hex(
               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        .substr(0, 24);
}

std::string ThisComputer::identifier(const std::filesystem::path& machineID) {
    std::ifstream file(machineID);
    std::string id;
    if (file && std::getline(file, id)) {
        id = trimmed(id);
        if (!id.empty()) {
            return id;
        }
    }
    std::string computerName = name();
    return computerName.empty() ? "computer" : computerName;
}

std::string ThisComputer::name() {
    std::string pretty = prettyHostName();
    if (!pretty.empty()) {
        return pretty;
    }
    // Zero-filled and offered one byte short, so the text stays terminated even if the name is
    // cut.
    std::array<char, 256> host{};
    if (::gethostname(host.data(), host.size() - 1) == 0) {
        return std::string(host.data());
    }
    return {};
}

} // namespace rz
