// Reads one picture as the intake does (TextReader::readImage: decoding,
// recognition and the searchable copy) and writes the text it read, as the
// text model's JSON, to standard output: the process a user starts per
// receipt, timed by receipt_ocr_bench against the `tesseract` command on the
// same picture. Linked with only what reading a picture calls.
//
// `receipt_ocr_one IN LANGUAGE...`: the recognition languages ("en-US").

#include "core/Instant.h"
#include "core/Pictures.h"
#include "ocr/TextReader.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    rz::Pictures::loadModulesOnDemand();
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN LANGUAGE...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s cannot be opened\n", argv[1]);
        return 1;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::vector<std::string> languages(argv + 2, argv + argc);
    try {
        const rz::TextResult result = rz::TextReader::readImage(bytes, languages, rz::Instant{});
        const std::string json = result.text.json();
        std::fwrite(json.data(), 1, json.size(), stdout);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
