// Shared libraries that the program opens itself, on first use, instead of
// linking them: the loader then maps them only into the runs that need
// them, and a run that does not need them starts as fast as cat.
#pragma once

#include <string>

namespace jd {

// A library by its file name, and the Debian package that installs it.
struct library_name {
    const char* soname;   // "libz.so.1"
    const char* package;  // "zlib1g"
    const char* version;  // of the package: the oldest with every function used
    const char* use;      // what the library is for: "读工作簿要用它"
    const char* instead;  // what to do without it, or empty: "或改用 --format csv"
};

// Opens libraries one after another and looks up their functions, each into
// a member typed from the library's header. The first that fails is the
// problem; nothing is opened or looked up after it.
class library_loader {
public:
    void open(const library_name& name);

    template <typename function_pointer>
    void take(const char* function, function_pointer& member) {
        member = reinterpret_cast<function_pointer>(find(function));
    }

    // Why a library or a function could not be had; empty when all could.
    const std::string& problem() const { return problem_; }

private:
    void* find(const char* function);

    const library_name* name_ = nullptr;
    void* handle_ = nullptr;  // kept open to the end of the run
    std::string problem_;
};

// A table of functions from libraries, loaded on first use and kept to the
// end of the run. Calls has a member for each function, a string problem,
// and a static open(loader, calls) that opens its libraries and takes its
// functions; problem is empty once all could be had.
template <typename Calls>
const Calls& opened_calls() {
    static const Calls calls = [] {
        Calls made;
        library_loader loader;
        Calls::open(loader, made);
        made.problem = loader.problem();
        return made;
    }();
    return calls;
}

}  // namespace jd

// The member for a function of a library's table, typed from its header,
// so that the compiler checks every call as if the library were linked.
// A member's name is the macro's argument: it cannot stand in parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define JIANLI_CALL_MEMBER(name) decltype(&::name) name = nullptr;

// Looks the function up into the member of that name of `calls`, through
// `loader`: the names a loading function gives them.
#define JIANLI_TAKE_CALL(name) loader.take(#name, calls.name);
