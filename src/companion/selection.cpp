/*
 * Turns the options --id, --grep, -i and --items-only into a choice of slots. rows binds the
 * options to the members that the other methods read, so the command line must be parsed before
 * slots_of or choose runs. choose walks the registers in order on one of two paths: without a
 * search of kept texts it relies on slots_of, otherwise it tests each slot itself and asks
 * kept_search about those whose own fields do not match.
 */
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
        needing(
            switch_row("--items-only", "--grep 只搜数据文件里的各项，不搜导入时保留的文档文字", items_only,
                       R"(.B \-\-grep
只搜数据文件里的各项，不搜导入时保留的文档的文字。
不给时，也搜索每个数据文件旁边
.I {kept_folder}/文字/
里为这份简历保留的文字：
全角的字母和数字当作半角的，
汉字之间的空格（PDF 常留下）不算，
所以 ＫＵＢＥＲＮＥＴＥＳ 和“注册 会计师”都能用 Kubernetes、注册会计师 找到；
\-i 照样不分大小写。
只在保留的文字里找到的，卡片下面写出找到的那一行和文字的文件名。
保留的文字第一行（为谁保留）不搜：数字仍只和编号比较。)"),
            "--grep"),
    };
}

// grep must be set, as it is read unchecked. The id has to equal the whole word in plain decimal
// form: for id 10 the word 10 matches, while 010 and 1 match only if a text field contains them.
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

bool selection::choose(const registers& from, std::vector<resume_at>& chosen, bool empty_register_is_fine,
                       std::vector<kept_find>* found_in_kept) const {
    chosen.clear();
    if (found_in_kept)
        found_in_kept->clear();
    for (std::size_t file = 0; file < from.files.size(); ++file) {
        const table& slots = from.files[file].data.slots;
        if (!searches_kept()) {
            for (int k : slots_of(slots))
                chosen.push_back({file, k});
            continue;
        }
        kept_search kept(from.files[file].name, *grep, ignore_case, found_in_kept != nullptr);
        for (int k = 0; k < slot_count; ++k) {
            const struct person& resume = slots[k];
            if (is_empty(resume) || (id && resume.id != *id))
                continue;
            std::optional<kept_find> found;
            // The kept text is asked only when the resume itself does not match, so found stays
            // empty for a resume that both would match.
            if (!matches_grep(resume) && !(found = kept.find(resume)))
                continue;
            chosen.push_back({file, k});
            if (found_in_kept)
                found_in_kept->push_back(found ? std::move(*found) : kept_find{});
        }
    }
    // On the path through slots_of nothing was added, so this makes one empty kept_find for each
    // chosen resume; on the other path the sizes already agree. Index n thus means the same resume
    // in both vectors.
    if (found_in_kept)
        found_in_kept->resize(chosen.size());
    if (!chosen.empty() || (everything() && empty_register_is_fine))
        return true;
    say(everything() ? "数据文件中没有简历" : "没有匹配的简历");
    return false;
}

}  // namespace jd
