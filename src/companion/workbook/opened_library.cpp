/*
 * Wraps dlopen and dlsym, and keeps the first failure as a message that turns later calls into
 * no-ops.
 */
#include "companion/workbook/opened_library.h"

#include <dlfcn.h>

namespace jd {

void library_loader::open(const library_name& name) {
    if (!problem_.empty())
        return;
    // find reads this pointer for its message, so name must outlive the lookups.
    name_ = &name;
    // RTLD_NOW makes unresolved functions fail here, not mid-run.
    handle_ = dlopen(name.soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        problem_ = std::string("无法载入 ") + name.soname + "（" + dlerror() + "）：" + name.use;
}

void* library_loader::find(const char* function) {
    if (!problem_.empty())
        return nullptr;
    void* found = dlsym(handle_, function);
    if (!found)
        problem_ = std::string(name_->soname) + " 里没有 " + function + "（" + dlerror() +
                   "）：请安装 Debian 软件包 " + name_->package + " 的 " + name_->version + " 或更新的版本";
    return found;
}

}  // namespace jd
