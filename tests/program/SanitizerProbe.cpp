// A program for the sanitizer-build tests, linked with the drawing layer as every program that
// draws text is (and so with its leak-checker suppressions). Its argument says what it does:
//   "1e20"   converts 1e20 to int, far outside int's range;
//   "1.5"    converts 1.5 to int;
//   "leak"   resolves a font face (fontconfig's caches stay, as by design) and loses a block
//            of its own.
// The values come from the command line so the compiler cannot fold the work away.
#include "kvgdi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void* volatile g_lost = nullptr;

} // namespace

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    if (std::strcmp(what, "leak") == 0) {
        char face[64] = {};
        KvResolveFontFace("Arial", face, sizeof face);
        g_lost = std::malloc(static_cast<std::size_t>(std::strlen(face) + 4000));
        g_lost = nullptr;
        std::printf("face %s\n", face);
        std::fflush(stdout); // the leak report may end the process before stdio would flush
        return 0;
    }
    const float value = std::strtof(what, nullptr);
    const int converted = static_cast<int>(value);
    std::printf("converted %d\n", converted);
    return 0;
}
