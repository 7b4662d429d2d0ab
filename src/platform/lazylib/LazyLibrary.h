#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

// Loading a shared library when the program first needs it rather than when the program starts. The archive and
// spreadsheet libraries (and what they pull in: a cryptography library among others) cost every start a few
// milliseconds that only documents and spreadsheets need; their users load them through this on first use.
namespace lazylib {

// One function to take from a library: its name, and what to do with its address.
struct Binding
{
    const char* name;
    std::function<void(void*)> take;
};

// Binds a function pointer of the library's own declared type to the function of that name.
template <typename F> Binding bind(const char* name, F*& function)
{
    return {name, [&function](void* address) { function = reinterpret_cast<F*>(address); }};
}

// Loads the library of the given versioned file name (the one the program was built against, e.g. "libzip.so.4"),
// from where the system's loader finds the libraries a program is linked with, and hands every binding its function.
// Empty on success; otherwise why not, in words for the user, and no binding has been handed anything. The library
// stays loaded for the rest of the run.
QString load(const char* fileName, std::initializer_list<Binding> bindings);

} // namespace lazylib

// A table of a library's functions, loaded on first use. FUNCTIONS is a list macro naming them, X(name) each; the
// table has a member of each function's own name and type:
//     #define VELK_LIBZIP_FUNCTIONS(X) X(zip_close) X(zip_fread) ...
//     VELK_LAZY_LIBRARY(LibZip, "libzip.so.4", VELK_LIBZIP_FUNCTIONS)
//     if (!LibZip::failure().isEmpty()) ...   // loads the library once, whichever thread asks first
//     LibZip::functions().zip_close(archive);  // only after failure() came back empty
#define VELK_LAZY_LIBRARY(Table, fileName, FUNCTIONS)                                                                  \
    struct Table                                                                                                       \
    {                                                                                                                  \
        FUNCTIONS(VELK_LAZY_LIBRARY_FIELD)                                                                             \
        /* Empty when the functions are there, otherwise why not, in words for the user. */                            \
        static const QString& failure()                                                                                \
        {                                                                                                              \
            static const QString why = lazylib::load(fileName, {FUNCTIONS(VELK_LAZY_LIBRARY_BIND)});                   \
            return why;                                                                                                \
        }                                                                                                              \
        static const Table& functions() { return table(); }                                                            \
                                                                                                                       \
    private:                                                                                                           \
        static Table& table()                                                                                          \
        {                                                                                                              \
            static Table t;                                                                                            \
            return t;                                                                                                  \
        }                                                                                                              \
    };
#define VELK_LAZY_LIBRARY_FIELD(name) decltype(&::name) name = nullptr;
#define VELK_LAZY_LIBRARY_BIND(name) lazylib::bind(#name, table().name),
