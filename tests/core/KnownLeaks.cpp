// x265, with which the tests encode their HEIF pictures, keeps an allocation
// of its encoder for the life of the process; the leak checker at exit would
// otherwise report it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n";
}
