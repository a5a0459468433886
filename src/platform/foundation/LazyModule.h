#pragma once

// Parts of the platform that pull in large libraries (the web engine, the
// media framework) live in modules of their own, loaded the first time they
// are needed: a start-up that shows neither a page nor a sound does not pay
// for mapping and binding them.
//
// A module is a shared library "libcrm_<name>.so" that exports one C
// function returning its entry object. It is looked for in the folder named
// by CRM_MODULE_DIR, then beside the executable, then in the build tree it
// was built in.
namespace LazyModule {

// The address of `symbol` in module `name` (loaded on the first call and kept
// for the life of the process), or null when the module or the symbol is
// missing (the reason is logged once). Main thread or any thread: loading is
// serialised.
void* resolve(const char* name, const char* symbol);

// The address of `symbol` in the system library `soname` ("libzbar.so.0"),
// loaded on the first call and kept the same way, or null when the library
// or the symbol is missing (the reason is logged once). For C libraries that
// a few screens call (reading a code, converting a voice): a start-up
// neither maps nor binds them and the libraries they bring.
void* resolveLibrary(const char* soname, const char* symbol);

// Sets `slot` to the function `symbol` of `soname`; false when it is missing.
template <typename Function>
bool bind(Function*& slot, const char* soname, const char* symbol)
{
    slot = reinterpret_cast<Function*>(resolveLibrary(soname, symbol));
    return slot != nullptr;
}

} // namespace LazyModule
