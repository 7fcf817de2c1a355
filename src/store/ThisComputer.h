#pragma once

#include "core/Preferences.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace rz {

// What a store needs to know of the computer it is opened on: the computer's
// key in the store's profiles, and this computer's preferences.
struct ThisComputer {
    // 24 lower-case hexadecimal digits (keyFor of identifier()).
    std::string key;
    std::shared_ptr<Preferences> preferences;

    // This computer: its machine id and the standard preferences.
    static ThisComputer current();
    // The first 12 bytes of SHA-256 over a fixed label and the identifier.
    static std::string keyFor(std::string_view identifier);
    // /etc/machine-id (or the one given), else this computer's name, else
    // "computer".
    static std::string identifier(const std::filesystem::path& machineID = "/etc/machine-id");
    // The pretty host name, else the host name; empty when neither is set.
    static std::string name();
};

} // namespace rz
