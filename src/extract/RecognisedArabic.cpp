#include "extract/RecognisedArabic.h"

#include "ocr/Fold.h"
#include "ocr/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unordered_map>
#include <vector>

namespace rz::Extractor {
namespace {

// The Arabic words of the labels the stages read (numbers, dates, amounts,
// VAT, parties, table headings).
constexpr std::string_view arabicLabelWords =
    "رقم فاتورة الفاتورة ضريبية تاريخ التاريخ الاستحقاق إيصال الإيصال الايصال إشعار الإشعار "
    "الاشعار دائن المستند المبلغ قبل بدون الضريبة ضريبة الضريبي القيمة المضافة المجموع "
    "الإجمالي المستحق الصافي النسبة نسبة الرسوم المدفوع دفعة مقدمة عنوان التسليم الشحن "
    "التوريد الطلب الزبون العميل المشتري الكمية السعر الوصف طريقة الدفع الفترة كشف حساب "
    "عرض سعر سند الرصيد";

// The letter a dotted Arabic letter shares its shape with; the letter itself
// for every other character. With `roundHeads`, ف, ق, ع and غ also share
// one shape: the Arabic model reads their round heads for one another
// ("الغاتورة", "الاستحعاق").
UChar32 shapeOf(UChar32 letter, bool roundHeads) {
    if (roundHeads && (letter == 0x0639 || letter == 0x063A || letter == 0x0642)) { // ع غ ق
        return 0x0641;
    }
    switch (letter) {
    case 0x0628: // ب
    case 0x062A: // ت
    case 0x062B: // ث
    case 0x0646: // ن
    case 0x064A: // ي
    case 0x0649: // ى
        return 0x066E;
    case 0x062C: // ج
    case 0x062E: // خ
        return 0x062D;
    case 0x0630: // ذ
        return 0x062F;
    case 0x0632: // ز
        return 0x0631;
    case 0x0634: // ش
        return 0x0633;
    case 0x0636: // ض
        return 0x0635;
    case 0x0638: // ظ
        return 0x0637;
    case 0x063A: // غ
        return 0x0639;
    case 0x0642: // ق
        return 0x0641;
    case 0x0629: // ة
        return 0x0647;
    default:
        return letter;
    }
}

bool isArabicLetter(UChar32 scalar) {
    return scalar >= 0x0621 && scalar <= 0x064A;
}

// The word's letters without their dots, hamzas and vowel signs; empty when
// it holds anything but Arabic letters.
std::string shapes(std::string_view word, bool roundHeads) {
    std::string out;
    bool arabic = true;
    forEachScalar(Fold::withoutDiacritics(word), [&](UChar32 scalar) {
        if (scalar == 0x0640) { // the tatweel stretches a letter
            return;
        }
        if (!isArabicLetter(scalar)) {
            arabic = false;
            return;
        }
        char bytes[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, shapeOf(scalar, roundHeads));
        out.append(bytes, static_cast<std::size_t>(length));
    });
    return arabic ? out : std::string();
}

// The fewest letters of a word read with the round heads as one shape:
// shorter words have real words of that shape besides the label word ("قرض",
// a loan, and "غرض", a purpose, beside "عرض").
constexpr std::size_t fewestForRoundHeads = 5;

struct Vocabulary {
    // Each shape to the one label word of that shape; none for a shape two
    // label words share.
    std::unordered_map<std::string, std::optional<std::string>> byShape;
    // The same for the label words of `fewestForRoundHeads` letters or more,
    // with the round heads as one shape.
    std::unordered_map<std::string, std::optional<std::string>> byRoundHeads;
};

void addWord(std::unordered_map<std::string, std::optional<std::string>>& byShape,
             std::string shape, const std::string& word) {
    const auto [at, added] = byShape.emplace(std::move(shape), word);
    if (!added && at->second &&
        Fold::withoutDiacritics(*at->second) != Fold::withoutDiacritics(word)) {
        at->second.reset();
    }
}

const Vocabulary& vocabulary() {
    static const Vocabulary built = [] {
        Vocabulary v;
        std::size_t start = 0;
        while (start < arabicLabelWords.size()) {
            std::size_t end = arabicLabelWords.find(' ', start);
            end = end == std::string_view::npos ? arabicLabelWords.size() : end;
            const std::string word(arabicLabelWords.substr(start, end - start));
            start = end + 1;
            addWord(v.byShape, shapes(word, false), word);
            if (characters(word).size() >= fewestForRoundHeads) {
                addWord(v.byRoundHeads, shapes(word, true), word);
            }
        }
        return v;
    }();
    return built;
}

// The label word of a word's shape (`shape`, its dots aside), and for a word
// of `letters` letters enough, its round heads aside too; none when no label
// word or more than one has it.
std::optional<std::string> labelWordShaped(std::string_view core, const std::string& shape,
                                           std::size_t letters) {
    const Vocabulary& v = vocabulary();
    const auto found = v.byShape.find(shape);
    if (found != v.byShape.end()) {
        return found->second;
    }
    if (letters < fewestForRoundHeads) {
        return std::nullopt;
    }
    const auto round = v.byRoundHeads.find(shapes(core, true));
    return round != v.byRoundHeads.end() ? round->second : std::nullopt;
}

} // namespace

std::string mendedArabicWord(std::string_view word) {
    // The letters between any marks around the word (":" after a label).
    std::size_t from = 0;
    std::size_t to = word.size();
    while (from < to && static_cast<unsigned char>(word[from]) < 0x80) {
        ++from;
    }
    while (to > from && static_cast<unsigned char>(word[to - 1]) < 0x80) {
        --to;
    }
    const std::string_view core = word.substr(from, to - from);
    // Three letters at least: shorter words are too many to tell apart.
    const std::size_t letters = characters(core).size();
    if (letters < 3) {
        return std::string(word);
    }
    const std::string shape = shapes(core, false);
    if (shape.empty()) {
        return std::string(word);
    }
    const std::optional<std::string> label = labelWordShaped(core, shape, letters);
    // A word that differs from the label word in its hamzas or vowel signs
    // only is printed so on purpose and kept.
    if (!label || Fold::withoutDiacritics(core) == Fold::withoutDiacritics(*label)) {
        return std::string(word);
    }
    return std::string(word.substr(0, from)) + *label + std::string(word.substr(to));
}

std::optional<TextDocument> recognisedArabicMended(const TextDocument& document) {
    std::optional<TextDocument> mended;
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        const TextPage& page = document.pages[p];
        if (page.source != TextPage::Source::ocr) {
            continue;
        }
        for (std::size_t b = 0; b < page.blocks.size(); ++b) {
            for (std::size_t l = 0; l < page.blocks[b].lines.size(); ++l) {
                const TextLine& line = page.blocks[b].lines[l];
                std::vector<std::string> words;
                bool changed = false;
                for (const TextWord& word : line.words) {
                    words.push_back(mendedArabicWord(word.text));
                    changed |= words.back() != word.text;
                }
                if (!changed) {
                    continue;
                }
                if (!mended) {
                    mended = document;
                }
                TextLine& target = mended->pages[p].blocks[b].lines[l];
                target.text.clear();
                for (std::size_t w = 0; w < words.size(); ++w) {
                    target.words[w].text = words[w];
                    target.text += (w == 0 ? "" : " ") + words[w];
                }
            }
        }
    }
    return mended;
}

} // namespace rz::Extractor
