#include "core/PluralRule.h"

#include <algorithm>
#include <string>

namespace rz {

namespace {

constexpr std::size_t mostForms = 100;
constexpr int deepestNesting = 64;
// Real rules have a few dozen nodes; evaluation recurses once per level.
constexpr std::size_t mostNodes = 1000;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Reads gettext's plural expression by precedence, lowest first:
// ?: (right to left), ||, &&, == !=, < > <= >=, + -, * / %, unary !.
class PluralRule::Reader {
public:
    Reader(std::string_view text, std::vector<Node>& nodes) : text_(text), nodes_(nodes) {}

    std::optional<std::size_t> expression() {
        if (++depth_ > deepestNesting) {
            return std::nullopt;
        }
        auto condition = binary(0);
        if (condition && take("?")) {
            auto chosen = expression();
            if (!chosen || !take(":")) {
                return std::nullopt;
            }
            auto otherwise = expression();
            if (!otherwise) {
                return std::nullopt;
            }
            condition = add(Operation::choose, *condition, *chosen, *otherwise);
        }
        --depth_;
        return condition;
    }

    // Whether nothing but blanks is left and the expression is short enough
    // to be evaluated without a deep recursion.
    bool atEnd() {
        skipSpace();
        return at_ == text_.size() && !tooLong_;
    }

private:
    struct Operator {
        std::string_view written;
        Operation operation;
    };

    // The operators of each level, longer spellings first so that "<="
    // is not read as "<".
    static constexpr Operator levels[6][3] = {
        {{"||", Operation::either}, {}, {}},
        {{"&&", Operation::both}, {}, {}},
        {{"==", Operation::equal}, {"!=", Operation::notEqual}, {}},
        {{"<=", Operation::lessOrEqual}, {">=", Operation::greaterOrEqual}, {"<", Operation::less}},
        {{"+", Operation::add}, {"-", Operation::subtract}, {}},
        {{"*", Operation::multiply}, {"/", Operation::divide}, {"%", Operation::remainder}},
    };

    std::optional<std::size_t> binary(std::size_t level) {
        if (level == std::size(levels)) {
            return unary();
        }
        auto left = binary(level + 1);
        while (left) {
            const auto found = operatorAt(level);
            if (!found) {
                break;
            }
            auto right = binary(level + 1);
            if (!right) {
                return std::nullopt;
            }
            left = add(*found, *left, *right);
        }
        return left;
    }

    std::optional<Operation> operatorAt(std::size_t level) {
        // ">" shares its level with the three above but would not fit the row.
        if (level == 3 && !peek(">=") && take(">")) {
            return Operation::greater;
        }
        for (const Operator& candidate : levels[level]) {
            if (candidate.written.empty()) {
                continue;
            }
            if (take(candidate.written)) {
                return candidate.operation;
            }
        }
        return std::nullopt;
    }

    std::optional<std::size_t> unary() {
        if (!peek("!=") && take("!")) {
            if (++depth_ > deepestNesting) {
                return std::nullopt;
            }
            auto operand = unary();
            --depth_;
            return operand ? std::optional(add(Operation::negate, *operand)) : std::nullopt;
        }
        return primary();
    }

    std::optional<std::size_t> primary() {
        skipSpace();
        if (take("(")) {
            auto inner = expression();
            return inner && take(")") ? inner : std::nullopt;
        }
        if (at_ < text_.size() && text_[at_] == 'n') {
            ++at_;
            return add(Operation::count);
        }
        if (at_ < text_.size() && isDigit(text_[at_])) {
            unsigned long long value = 0;
            for (; at_ < text_.size() && isDigit(text_[at_]); ++at_) {
                if (value > 1'000'000'000ULL) {
                    return std::nullopt;
                }
                value = value * 10 + static_cast<unsigned long long>(text_[at_] - '0');
            }
            const std::size_t node = add(Operation::number);
            nodes_[node].number = value;
            return node;
        }
        return std::nullopt;
    }

    std::size_t add(Operation operation, std::size_t first = 0, std::size_t second = 0,
                    std::size_t third = 0) {
        if (nodes_.size() >= mostNodes) {
            tooLong_ = true;
        }
        nodes_.push_back(Node{operation, 0, {first, second, third}});
        return nodes_.size() - 1;
    }

    void skipSpace() {
        while (at_ < text_.size() && isSpace(text_[at_])) {
            ++at_;
        }
    }

    bool peek(std::string_view what) {
        skipSpace();
        return text_.substr(at_).starts_with(what);
    }

    bool take(std::string_view what) {
        if (!peek(what)) {
            return false;
        }
        at_ += what.size();
        return true;
    }

    std::string_view text_;
    std::vector<Node>& nodes_;
    std::size_t at_ = 0;
    int depth_ = 0;
    bool tooLong_ = false;
};

PluralRule::PluralRule() {
    // n != 1
    nodes_ = {Node{Operation::count}, Node{Operation::number, 1},
              Node{Operation::notEqual, 0, {0, 1, 0}}};
}

std::optional<PluralRule> PluralRule::fromHeaderValue(std::string_view value) {
    // "nplurals=N; plural=EXPRESSION;", the last semicolon optional.
    const auto field = [&value](std::string_view name) -> std::optional<std::string_view> {
        std::size_t at = 0;
        while (at < value.size() && (isSpace(value[at]) || value[at] == ';')) {
            ++at;
        }
        if (!value.substr(at).starts_with(name)) {
            return std::nullopt;
        }
        at += name.size();
        while (at < value.size() && isSpace(value[at])) {
            ++at;
        }
        if (at == value.size() || value[at] != '=') {
            return std::nullopt;
        }
        const std::size_t end = std::min(value.find(';', at), value.size());
        const std::string_view found = value.substr(at + 1, end - at - 1);
        value.remove_prefix(std::min(end + 1, value.size()));
        return found;
    };

    const auto count = field("nplurals");
    if (!count) {
        return std::nullopt;
    }
    std::string_view digits = *count;
    while (!digits.empty() && isSpace(digits.front())) {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && isSpace(digits.back())) {
        digits.remove_suffix(1);
    }
    std::size_t forms = 0;
    for (const char c : digits) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        forms = forms * 10 + static_cast<std::size_t>(c - '0');
        if (forms > mostForms) {
            return std::nullopt;
        }
    }
    if (forms == 0) {
        return std::nullopt;
    }
    const auto expression = field("plural");
    if (!expression) {
        return std::nullopt;
    }
    for (const char c : value) {
        if (!isSpace(c) && c != ';') {
            return std::nullopt;
        }
    }

    PluralRule rule;
    rule.forms_ = forms;
    rule.nodes_.clear();
    Reader reader(*expression, rule.nodes_);
    if (!reader.expression() || !reader.atEnd()) {
        return std::nullopt;
    }
    return rule;
}

std::optional<PluralRule> PluralRule::fromHeader(std::string_view header) {
    constexpr std::string_view name = "Plural-Forms:";
    while (!header.empty()) {
        const std::size_t end = std::min(header.find('\n'), header.size());
        const std::string_view line = header.substr(0, end);
        header.remove_prefix(std::min(end + 1, header.size()));
        if (line.starts_with(name)) {
            return fromHeaderValue(line.substr(name.size()));
        }
    }
    return std::nullopt;
}

std::size_t PluralRule::formFor(long long count) const {
    const unsigned long long n = count < 0 ? 0ULL - static_cast<unsigned long long>(count)
                                           : static_cast<unsigned long long>(count);
    const auto index = evaluate(nodes_.size() - 1, n);
    return index && *index < forms_ ? static_cast<std::size_t>(*index) : 0;
}

std::optional<unsigned long long> PluralRule::evaluate(std::size_t at,
                                                       unsigned long long n) const {
    const Node& node = nodes_[at];
    const auto operand = [&](int which) { return evaluate(node.operands[which], n); };
    switch (node.operation) {
    case Operation::count:
        return n;
    case Operation::number:
        return node.number;
    case Operation::negate: {
        const auto value = operand(0);
        return value ? std::optional<unsigned long long>(*value == 0) : std::nullopt;
    }
    case Operation::choose: {
        const auto condition = operand(0);
        if (!condition) {
            return std::nullopt;
        }
        return operand(*condition != 0 ? 1 : 2);
    }
    case Operation::both: {
        // Short-circuit as C does: a division by zero on the right of a
        // false condition is never reached.
        const auto left = operand(0);
        if (!left || *left == 0) {
            return left ? std::optional<unsigned long long>(0) : std::nullopt;
        }
        const auto right = operand(1);
        return right ? std::optional<unsigned long long>(*right != 0) : std::nullopt;
    }
    case Operation::either: {
        const auto left = operand(0);
        if (!left || *left != 0) {
            return left ? std::optional<unsigned long long>(1) : std::nullopt;
        }
        const auto right = operand(1);
        return right ? std::optional<unsigned long long>(*right != 0) : std::nullopt;
    }
    default:
        break;
    }
    const auto left = operand(0);
    const auto right = operand(1);
    if (!left || !right) {
        return std::nullopt;
    }
    switch (node.operation) {
    case Operation::multiply:
        return *left * *right;
    case Operation::divide:
        return *right == 0 ? std::nullopt : std::optional(*left / *right);
    case Operation::remainder:
        return *right == 0 ? std::nullopt : std::optional(*left % *right);
    case Operation::add:
        return *left + *right;
    case Operation::subtract:
        return *left - *right;
    case Operation::less:
        return *left < *right;
    case Operation::greater:
        return *left > *right;
    case Operation::lessOrEqual:
        return *left <= *right;
    case Operation::greaterOrEqual:
        return *left >= *right;
    case Operation::equal:
        return *left == *right;
    case Operation::notEqual:
        return *left != *right;
    default:
        return std::nullopt;
    }
}

} // namespace rz
