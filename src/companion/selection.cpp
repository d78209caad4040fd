#include "companion/selection.h"

#include <algorithm>

#include "companion/cli/subcommands.h"
#include "companion/data_table.h"
#include "companion/messages.h"
#include "companion/text/utf8_text.h"

namespace jd {

void selection::add_to(CLI::App& sub) {
    add_number(sub, "--id", id, "只取编号为 N（十进制整数）的简历");
    CLI::Option* by_text =
        sub.add_option("--grep", grep,
                       "只取某项文字含有该文字、或编号就是该文字的简历；和 --id 一起给出时两者都要满足")
            ->type_name("文字");
    sub.add_flag("-i,--ignore-case", ignore_case, "--grep 不分字母大小写（像 grep -i）")->needs(by_text);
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
