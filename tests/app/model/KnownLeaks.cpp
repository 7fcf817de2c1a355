// fontconfig keeps its configuration for the life of the process, and the
// application object loads it at start; the leak checker at exit would
// otherwise report it for every run of these tests. The PDF module loses a
// few of its own loader's objects when a document still loading is let go,
// as the review queue's read-ahead does when the reviewer moves on (the
// module's objects, never ours). The drawn-receipt tests run the web engine
// in this process: a prebuilt library that frees some objects through a base
// class of another size and keeps objects made once per process until it ends.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Pdf.so\nleak:libQt6WebEngineCore.so\n";
}
