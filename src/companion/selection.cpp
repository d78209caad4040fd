#include "companion/selection.h"

#include <algorithm>

#include "companion/cli/subcommands.h"
#include "companion/data_table.h"
#include "companion/messages.h"
#include "companion/text/utf8_text.h"

namespace jd {

std::vector<option_row> selection::rows() {
    return {
        number_row("--id", "只取编号为 N（十进制整数）的简历", id, R"(只取编号为
.I N
的简历。
.I N
和登记程序里输入的编号一样读：
十进制整数，可以带正负号，
前后可以有空格；
前导的 0 不改变它（010 就是 10）。
别的写法（如 0x10、１０、12 号）
是用法错误（退出状态 2）。)"),
        value_row("--grep", "文字",
                  "只取某项文字含有该文字、或编号就是该文字的简历；和 --id 一起给出时两者都要满足", grep,
                  R"(只取某项内容含有
.IR 文字 、
或编号就是
.I 文字
的简历（
.B jianli
自己的查询只能完全一致）。
和
.B \-\-id
一起给出时，两者都要满足。)"),
        needing(switch_row("-i,--ignore-case", "--grep 不分字母大小写（像 grep -i）", ignore_case,
                           R"(.B \-\-grep
不分字母大小写，像
.B grep \-i
一样：ASCII 字母，以及 Unicode 规定了大小写折叠的字母（如 É 和 é，ß 和 ss）。)"),
                "--grep"),
    };
}

bool selection::matches_grep(const struct person& resume) const {
    if (std::to_string(resume.id) == *grep)
        return true;
    std::string word = ignore_case ? case_folded(*grep) : *grep;
    return std::any_of(text_fields.begin(), text_fields.end(), [&](const text_field& field) {
        std::string_view text = text_of(resume, field);
        return (ignore_case ? case_folded(text) : std::string(text)).find(word) != std::string::npos;
    });
}

std::vector<int> selection::slots_of(const table& slots) const {
    std::vector<int> chosen;
    for (int k = 0; k < slot_count; ++k) {
        const struct person& resume = slots[k];
        if (!is_empty(resume) && (!id || resume.id == *id) && (!grep || matches_grep(resume)))
            chosen.push_back(k);
    }
    return chosen;
}

bool selection::choose(const registers& from, std::vector<resume_at>& chosen,
                       bool empty_register_is_fine) const {
    chosen.clear();
    for (std::size_t file = 0; file < from.files.size(); ++file)
        for (int k : slots_of(from.files[file].data.slots))
            chosen.push_back({file, k});
    if (!chosen.empty() || (everything() && empty_register_is_fine))
        return true;
    say(everything() ? "数据文件中没有简历" : "没有匹配的简历");
    return false;
}

}  // namespace jd
