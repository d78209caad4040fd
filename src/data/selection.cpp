/*
 * Decides which slots of a table a subcommand works on: parsing fills the two filters through the
 * options bound here, and the scan afterwards keeps the non-empty slots that satisfy whichever
 * filters were given.
 */
#include "data/selection.h"

namespace jd {

void selection::add_to(CLI::App& sub, bool exclusive) {
    CLI::Option* by_id = sub.add_option("--id", id, "只取编号为 N 的简历")->type_name("N");
    CLI::Option* by_text =
        sub.add_option("--grep", grep, "只取某项文字含有 TEXT、或编号就是 TEXT 的简历")->type_name("TEXT");
    if (exclusive)
        by_id->excludes(by_text);
}

std::vector<int> selection::slots_of(const table& slots) const {
    std::vector<int> chosen;
    for (int k = 0; k < slot_count; ++k) {
        const struct person& resume = slots[k];
        if (is_empty(resume) || (id && resume.id != *id))
            continue;
        // Without --grep this starts true and short-circuits the loop below, so *grep is read only
        // when set. An id must equal the whole word: 12 does not select 123.
        bool matches = !grep || std::to_string(resume.id) == *grep;
        for (const text_field& field : text_fields)
            matches = matches || text_of(resume, field).find(*grep) != std::string_view::npos;
        if (matches)
            chosen.push_back(k);
    }
    return chosen;
}

bool selection::choose(const table& slots, std::vector<int>& chosen) const {
    chosen = slots_of(slots);
    if (chosen.empty())
        say(everything() ? "数据文件中没有简历" : "没有匹配的简历");
    return !chosen.empty();
}

}  // namespace jd
