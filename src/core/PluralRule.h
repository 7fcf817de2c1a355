#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rz {

// How a language picks the form of a text with a count: the "Plural-Forms"
// value of a gettext catalog's header, such as
// "nplurals=2; plural=(n > 1);", whose C expression over the count n gives
// the index of the form. Arabic's has six forms.
class PluralRule {
public:
    // English: the first form for 1, the second for every other count.
    PluralRule();

    // The rule of a "Plural-Forms" value; none when it does not read: a
    // missing or zero nplurals (at most 100 forms), an expression that is
    // not gettext's (n, decimal numbers, ! * / % + - < > <= >= == != && ||
    // ?: and parentheses, nested at most 64 deep), or text after it.
    static std::optional<PluralRule> fromHeaderValue(std::string_view value);
    // The rule named by the "Plural-Forms:" line of a catalog's header
    // entry; none when the header has no such line or its value does not read.
    static std::optional<PluralRule> fromHeader(std::string_view header);

    // How many forms each counted text has in this language.
    std::size_t forms() const { return forms_; }
    // The index of the form for `count`, below forms(). A negative count
    // takes the form of its magnitude; an expression that gives an index
    // out of range, or divides by zero, gives the first form, as gettext does.
    std::size_t formFor(long long count) const;

private:
    enum class Operation : std::uint8_t {
        count,
        number,
        negate,
        multiply,
        divide,
        remainder,
        add,
        subtract,
        less,
        greater,
        lessOrEqual,
        greaterOrEqual,
        equal,
        notEqual,
        both,
        either,
        choose,
    };
    // One node of the expression; operands are indexes of earlier nodes.
    struct Node {
        Operation operation;
        unsigned long long number = 0;
        std::size_t operands[3] = {0, 0, 0};
    };

    class Reader;

    std::optional<unsigned long long> evaluate(std::size_t node, unsigned long long n) const;

    std::size_t forms_ = 2;
    std::vector<Node> nodes_;
};

} // namespace rz
