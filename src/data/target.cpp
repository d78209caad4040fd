/*
 * Guards both ends of an import's target: first whether the path may be used, loading its table if
 * merging, then encoding the finished table into one image and saving it, with the outcome turned
 * into an exit status.
 */
#include "data/target.h"

#include <sys/stat.h>

#include "datafile.h"

namespace jd {

bool read_target(const import_options& options, data_file& target, bool& exists) {
    struct stat st {};
    exists = stat(options.into.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        say(shown(options.into) + ": 是一个目录，不是数据文件");
        return false;
    }
    if (exists && !options.replace && !options.merge) {
        say(shown(options.into) + ": 已经存在；用 --replace 换成导入的简历，或用 --merge 把它们放进空位");
        return false;
    }
    // The file is read only when it exists and is to be merged into; otherwise target stays as the
    // caller passed it and the result is true.
    return !(exists && options.merge) || read_data_file(options.into, target, false);
}

int write_target(const import_options& options, const table& slots, int placed) {
    static unsigned char image[image_bytes];
    for (std::size_t k = 0; k < slot_count; ++k)
        encode_record(slots[k], image + record_bytes * k);
    switch (save_image(options.into.c_str(), image)) {
    case save_outcome::saved:
        say("已把 " + std::to_string(placed) + " 份简历写入 " + shown(options.into));
        return done;
    case save_outcome::cannot_open:
        say(shown(options.into) + ": 无法打开以写入，什么都没有写入");
        return trouble;
    case save_outcome::failed: break;
    }
    say(shown(options.into) + ": 写入失败，文件保持原样");
    return trouble;
}

}  // namespace jd
