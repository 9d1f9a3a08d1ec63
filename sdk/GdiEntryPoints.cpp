// Filling the drawing table. Two builds of this file: KV_SDK_GDI_LIBRARY names the drawing
// library's file (its soname) for the shared SDK libraries; without it the table takes the
// functions linked into the same program.
#include "GdiEntryPoints.h"

#if defined(KV_SDK_GDI_LIBRARY)
#include <dlfcn.h>

#include <cstdio>
#include <type_traits>
#endif

namespace kv::sdk {

#if defined(KV_SDK_GDI_LIBRARY)
namespace {

// Stands in for a function the drawing library lacks (a libkvgdi.so of another version): the call
// draws nothing and fails closed, returning 0 / FALSE / NULL.
template <typename F> struct Refusal;
template <typename R, typename... A> struct Refusal<R (*)(A...)> {
    static R Call(A...) {
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
};

// The definition inside the drawing library. dlsym on the library's own handle searches that
// library and its dependencies only, so no definition of the program or of another library can
// answer. Its handle comes from the SDK library's own dependency, already loaded (RTLD_NOLOAD).
template <typename F> void Bind(void* library, const char* name, F& entry) {
    void* found = library ? dlsym(library, name) : nullptr;
    if (!found) {
        std::fprintf(stderr, "%s: no %s in the drawing library; drawing with it does nothing\n",
                     KV_SDK_GDI_LIBRARY, name);
        entry = &Refusal<F>::Call;
        return;
    }
    entry = reinterpret_cast<F>(found);
}

GdiEntryPoints Lookup() {
    void* library = dlopen(KV_SDK_GDI_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    GdiEntryPoints table{};
#define KV_SDK_GDI_BIND(name) Bind(library, #name, table.name);
    KV_SDK_GDI_FUNCTIONS(KV_SDK_GDI_BIND)
#undef KV_SDK_GDI_BIND
    return table;
}

} // namespace

const GdiEntryPoints& Gdi() {
    static const GdiEntryPoints table = Lookup();
    return table;
}

#else

const GdiEntryPoints& Gdi() {
#define KV_SDK_GDI_LINKED(name) &::name,
    static const GdiEntryPoints table{KV_SDK_GDI_FUNCTIONS(KV_SDK_GDI_LINKED)};
#undef KV_SDK_GDI_LINKED
    return table;
}

#endif

} // namespace kv::sdk
