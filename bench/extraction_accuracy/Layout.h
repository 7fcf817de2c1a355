#pragma once

#include "Documents.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// What every generator of the benchmark draws with: a small civil calendar,
// amounts as the extractor files them, values drawn from a seed, and a placer
// that mirrors the page for a right-to-left language.
namespace extraction_bench {

// Days as a small civil calendar, so the generators need nothing of the engine.
struct Day {
    int year, month, day;
};

int daysInMonth(int month, int year);
Day plusDays(Day d, int days);
Day minusDays(Day d, int days);

// `n` in at least two digits, zero first.
std::string two(int n);
// "yyyy-mm-dd".
std::string iso(Day d);

// `text` with every `key` replaced by `value`.
std::string replaced(std::string text, std::string_view key, const std::string& value);

// Whole cents as filed: a plain decimal with a dot and no grouping.
std::string plain(std::int64_t cents);

// A rate such as "5.5" in hundredths of a percent.
std::int64_t hundredthsOf(const std::string& rate);
// The VAT on `net` at `rate`, rounded half up to the cent.
std::int64_t vatOf(std::int64_t net, const std::string& rate);

// The values of a set, drawn from one seed so that every run draws the same.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    template <typename T>
    const T& one(const std::vector<T>& list) {
        return list[below(list.size())];
    }
    std::mt19937& engine() { return random_; }

    // `count` random digits.
    std::string digitRun(int count);
    // A document number from its pattern: "{Y}" the year, "{y}" its last two
    // digits, "{m}" the month, "{n4}" a zero-padded number four digits wide.
    std::string number(const std::string& pattern, Day date);

private:
    std::mt19937 random_;
};

// One document being drawn: places text in left-to-right coordinates and
// mirrors them for a right-to-left language.
class Sheet {
public:
    Sheet(Document& document, bool rtl) : document_(document), rtl_(rtl) {}

    void put(double x, double y, const std::string& text, double size = 9, bool bold = false,
             bool right = false);

private:
    Document& document_;
    bool rtl_;
};

} // namespace extraction_bench
