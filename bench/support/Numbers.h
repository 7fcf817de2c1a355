#pragma once

// Numbers the benchmarks print and read back, written and read the same way
// whatever language the desktop speaks: Qt sets the process's locale from
// the desktop, and printf's "%f" would then write "1,5" where a reader of
// the output (or a parent process) expects "1.5".

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace rz::bench_app {

// `value` with `decimals` digits after the point.
inline std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

// The number at the start of `text`, after any spaces; 0 when there is none.
inline double leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The largest resident size the process has had since the last reset, in
// megabytes (the kernel counts in kibibytes).
inline double peakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return leadingNumber(std::string_view(line).substr(6)) * 1024 / 1e6;
        }
    }
    return 0;
}

} // namespace rz::bench_app
