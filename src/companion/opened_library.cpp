/*
 * Wraps dlopen and dlsym so that the first failure is kept as a message in problem_, after which
 * open and find return at once. find searches the library opened last.
 */
#include "companion/opened_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

namespace jd {

void library_loader::open(const library_name& name) {
    if (!problem_.empty())
        return;
    name_ = &name;
    // RTLD_NOW resolves the library's symbols here, so a missing one fails now and not in a later
    // call.
    handle_ = dlopen(name.soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        problem_ = fmt::format("无法载入 {}（{}）：{}；请安装 Debian 软件包 {}{}{}", name.soname, dlerror(),
                               name.use, name.package, *name.instead ? "，" : "", name.instead);
}

void* library_loader::find(const char* function) {
    if (!problem_.empty())
        return nullptr;
    void* found = dlsym(handle_, function);
    if (!found)
        problem_ = fmt::format("{} 里没有 {}（{}）：请安装 Debian 软件包 {} 的 {} 或更新的版本",
                               name_->soname, function, dlerror(), name_->package, name_->version);
    return found;
}

}  // namespace jd
