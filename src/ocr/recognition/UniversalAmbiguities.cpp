// Tesseract's table of universal character ambiguities, left empty.
//
// Every engine Tesseract starts parses a list of some thousands of
// ambiguities built into the library ("rn" may be "m", a ligature its
// letters), for every language it loads, and files each into a table sorted
// as it goes: four fifths of starting an engine in English and French, a
// tenth of recognising a till receipt in a process of its own. Only the
// legacy recogniser's word choices and its adaptive learning read that
// table; the network recognition the engines here run, and the orientation
// look, never do, and a page reads to the byte as it did with it.
//
// The module defines the library's loader itself, and exports it, as it
// does `pixWriteMem` (LinePictures): the libraries the module loads find the
// module's definition first, and the table stays as the engine set it up,
// with no ambiguity in it. A library whose loader is named otherwise keeps
// its own.

// The loader's name as the library binds it: the member function
// `void tesseract::UnicharAmbigs::LoadUniversal(const UNICHARSET&,
// UNICHARSET*)`, whose object comes first, as every member function's does.
extern "C" __attribute__((visibility("default"))) void
loadNoUniversalAmbiguities(void* table, const void* encoderSet, void* characterSet) __asm__(
    "_ZN9tesseract13UnicharAmbigs13LoadUniversalERKNS_10UNICHARSETEPS1_");

void loadNoUniversalAmbiguities(void*, const void*, void*) {}
