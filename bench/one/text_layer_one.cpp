// Reads one PDF's text layer as the intake does and exits: the process a
// user starts per file, timed by text_layer_bench against `pdftotext -layout`
// on the same file. Linked with only what reading a PDF calls.
//
// `text_layer_one IN`: fails when the reader did not keep the layer.

#include "ocr/TextReader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s IN\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string pdf{std::istreambuf_iterator<char>(in), {}};
    const rz::TextResult result = rz::TextReader::readPDF(pdf, {"en-US"}, false, rz::Instant{});
    if (!result.hasTextLayer) {
        std::fprintf(stderr, "the reader did not keep the text layer\n");
        return 1;
    }
    return 0;
}
