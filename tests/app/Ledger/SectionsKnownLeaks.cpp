// fontconfig keeps its configuration for the life of the process, and the
// application object loads it at start; the leak checker at exit would
// otherwise report it for every run of these tests. The PDF library's
// document loader keeps a few small blocks of its own after every document
// is gone (allocated and lost inside the library; a document object the
// program itself lost is still reported, being allocated from our code).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Pdf.so\n";
}
