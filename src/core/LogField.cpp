#include "core/LogField.h"

#include "core/Error.h"
#include "core/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <fmt/format.h>
#include <memory>
#include <system_error>
#include <typeinfo>
#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6"; // U+2026

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Every alphabet below is plain ASCII without control characters, so in an
// accepted text each byte is one character as a reader sees it: a byte
// outside the alphabet (any byte of a non-ASCII character included) refuses
// the text, and counting bytes counts characters.
template <typename Accepts>
bool within(std::string_view text, std::size_t minimum, std::size_t maximum, Accepts accepts) {
    if (text.size() < minimum || text.size() > maximum) {
        return false;
    }
    for (char c : text) {
        if (!accepts(c)) {
            return false;
        }
    }
    return true;
}

bool isCodeCharacter(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) ||
           std::string_view("_-.:#").find(c) != std::string_view::npos;
}

bool isVersionCharacter(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) ||
           std::string_view(" .()-+_").find(c) != std::string_view::npos;
}

bool isPeriodCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || isAsciiDigit(c) || c == '-' || c == '_';
}

bool holdsFourDigitsInARow(std::string_view text) {
    int run = 0;
    for (char c : text) {
        run = isAsciiDigit(c) ? run + 1 : 0;
        if (run == 4) {
            return true;
        }
    }
    return false;
}

std::string demangledTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::string dotted;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

icu::UnicodeString withoutControlAndFormat(const icu::UnicodeString& text) {
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        const auto type = static_cast<UCharCategory>(u_charType(c));
        if (type != U_CONTROL_CHAR && type != U_FORMAT_CHAR) {
            kept.append(c);
        }
        i += U16_LENGTH(c);
    }
    return kept;
}

const icu::RegexPattern& addressLocalPart() {
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error;
        std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(R"([^\p{White_Space}@\"\'<>\(\)\[\]/]+@)"), 0, error,
            status));
        if (U_FAILURE(status)) {
            std::abort(); // a fixed pattern of this file: only a broken build gets here
        }
        return compiled;
    }();
    return *pattern;
}

icu::UnicodeString maskedAddresses(const icu::UnicodeString& text) {
    if (text.indexOf(u'@') < 0) {
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(addressLocalPart().matcher(text, status));
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString masked =
        matcher->replaceAll(icu::UnicodeString::fromUTF8(std::string(ellipsis) + "@"), status);
    return U_FAILURE(status) ? text : masked;
}

// The text when it has at most `limit` characters as a reader sees them
// (extended grapheme clusters), else its first `limit` - 1 and an ellipsis.
std::string shortened(const icu::UnicodeString& text, int32_t limit) {
    thread_local std::unique_ptr<icu::BreakIterator> characters = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    if (!characters) {
        return toUtf8(text);
    }
    characters->setText(text);
    int32_t cut = characters->first();
    for (int32_t counted = 1; counted <= limit; ++counted) {
        const int32_t next = characters->next();
        if (next == icu::BreakIterator::DONE) {
            return toUtf8(text);
        }
        if (counted < limit) {
            cut = next;
        }
    }
    if (characters->next() == icu::BreakIterator::DONE) {
        return toUtf8(text);
    }
    return toUtf8(icu::UnicodeString(text, 0, cut)) + std::string(ellipsis);
}

} // namespace

std::string LogField::codeValue(std::string_view text) {
    return within(text, 1, 64, isCodeCharacter) ? std::string(text) : std::string(redacted);
}

LogField LogField::count(LogLiteral name, std::int64_t n) {
    return LogField(name.text(), std::to_string(n));
}

LogField LogField::bytes(LogLiteral name, std::int64_t n) {
    if (n <= 999) {
        return LogField(name.text(), fmt::format("{} B", n));
    }
    if (n <= 999'999) {
        return LogField(name.text(), fmt::format("{}.{} KB", n / 1'000, (n / 100) % 10));
    }
    return LogField(name.text(), fmt::format("{}.{} MB", n / 1'000'000, (n / 100'000) % 10));
}

LogField LogField::duration(LogLiteral name, std::chrono::nanoseconds duration) {
    std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    if (ms < 0) {
        ms = 0;
    }
    if (ms <= 9'999) {
        return LogField(name.text(), fmt::format("{}.{:02} s", ms / 1'000, (ms % 1'000) / 10));
    }
    return LogField(name.text(), fmt::format("{}.{} s", ms / 1'000, (ms % 1'000) / 100));
}

LogField LogField::took(std::chrono::nanoseconds duration) {
    return LogField::duration("took", duration);
}

LogField LogField::took(std::chrono::steady_clock::time_point since) {
    return took(std::chrono::steady_clock::now() - since);
}

LogField LogField::id(LogLiteral name, std::optional<std::string_view> identifier) {
    if (!identifier) {
        return LogField(name.text(), std::string(none));
    }
    if (!within(*identifier, 8, 64, [](char c) { return isHexDigit(c) || c == '-'; })) {
        return LogField(name.text(), std::string(redacted));
    }
    std::string lower(*identifier);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'F') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return LogField(name.text(), lower);
}

LogField LogField::code(LogLiteral name, std::string_view code) {
    return LogField(name.text(), codeValue(code));
}

LogField LogField::code(std::string_view code) {
    return LogField::code("error", code);
}

LogField LogField::codeList(LogLiteral name, const std::vector<std::string_view>& codes) {
    if (codes.empty()) {
        return LogField(name.text(), std::string(none));
    }
    std::string joined;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) {
            joined += ',';
        }
        joined += codeValue(codes[i]);
    }
    return LogField(name.text(), joined);
}

LogField LogField::codes(LogLiteral name, std::initializer_list<std::string_view> codes) {
    return codeList(name, std::vector<std::string_view>(codes));
}

LogField LogField::error(const std::exception& error) {
    return code(errorCode(error));
}

LogField LogField::error(std::exception_ptr error) {
    return code(errorCode(std::move(error)));
}

LogField LogField::choice(LogLiteral name, LogLiteral literal) {
    return LogField(name.text(), std::string(literal.text()));
}

LogField LogField::flag(LogLiteral name, bool flag) {
    return LogField(name.text(), flag ? "yes" : "no");
}

LogField LogField::version(LogLiteral name, std::string_view version) {
    const bool accepted = !version.empty() && isAsciiDigit(version.front()) &&
                          within(version, 1, 40, isVersionCharacter);
    return LogField(name.text(), accepted ? std::string(version) : std::string(redacted));
}

LogField LogField::period(std::string_view period) {
    const bool accepted = within(period, 4, 40, isPeriodCharacter) && holdsFourDigitsInARow(period);
    return LogField("period", accepted ? std::string(period) : std::string(redacted));
}

LogField LogField::locale(std::string_view identifier) {
    return LogField::code("locale", identifier);
}

LogField LogField::folder(std::string_view name) {
    icu::UnicodeString text = withoutControlAndFormat(icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))));
    text = maskedAddresses(text);
    text.findAndReplace(u"\"", u"'");
    return LogField("folder", "\"" + shortened(text, 60) + "\"");
}

std::string LogField::errorCode(const std::exception& error) {
    if (const auto* coded = dynamic_cast<const LogCoded*>(&error)) {
        return coded->logCode();
    }
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        std::string domain = own->errorDomain();
        if (domain.empty()) {
            domain = demangledTypeName(typeid(error));
        }
        if (auto caseName = own->errorCaseName()) {
            return domain + "." + *caseName;
        }
        return domain + "#" + std::to_string(own->errorNumber());
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        return std::string("std.") + system->code().category().name() + "#" +
               std::to_string(system->code().value());
    }
    return demangledTypeName(typeid(error)) + "#0";
}

std::string LogField::errorCode(std::exception_ptr error) {
    if (!error) {
        return "unknown#0";
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return errorCode(thrown);
    } catch (const LogCoded& coded) {
        return coded.logCode();
    } catch (...) {
        return "unknown#0";
    }
}

std::string LogField::maskAddresses(std::string_view text) {
    return toUtf8(maskedAddresses(icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))));
}

} // namespace rz
