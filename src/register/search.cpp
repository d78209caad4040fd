/*
 * Turns each query into a test on one record and runs it through a shared scan of the table in
 * slot order. The id query compares integers, while the four text queries need the whole text to
 * be equal, so part of a name finds nothing. The table is only read, and the choices come back
 * after each query.
 */
#include "register/search.h"

#include "record/text_fields.h"
#include "record/结构体.h"
#include "register/console/console.h"
#include "register/console/table_view.h"

namespace {

constexpr std::string_view not_found = "\n\n\n\t\t\t不存在此简历！";

// Shows each slot that matches, waiting for Enter after each; the job
// intention query stops at its first match.
template <typename Match>
void show_matches(Match matches, bool first_only) {
    int flag = 0;
    clear();
    for (const struct person& slot : person) {
        if (!matches(slot))
            continue;
        record_table(slot);
        flag = 1;
        wait_for_enter();
        if (first_only)
            break;
    }
    // One match is enough to set flag, so this message does not follow a shown record.
    if (flag == 0)
        show_line(not_found);
}

// Shows each slot whose text in field is exactly the typed text.
void show_text_matches(const text_field& field, const char* typed, bool first_only) {
    std::string_view wanted(typed);  // text_entry ends it with a NUL
    // The lambda holds references to locals, which is fine because the scan finishes before this
    // function returns. The view points into the caller's buffer, which must stay unchanged until
    // then.
    show_matches([&](const struct person& p) { return text_of(p, field) == wanted; }, first_only);
}

}  // namespace

void search() {
    for (;;) {
        clear();
        banner("\t\t\t------------欢迎使用简历查询功能-------------");
        option_block({
            "\t\t\t----------        1 按编号查询        -----------",
            "\t\t\t----------        2 按姓名查询        -----------",
            "\t\t\t----------        3 按求职意向查询    -----------",
            "\t\t\t----------        4 按学历查询        -----------",
            "\t\t\t----------        5 按毕业院校查询    ----------",
            "\t\t\t----------        6 退出查询          -----------",
        });
        int select = choice_prompt(choice_1_to_6);
        if (select == 1) {
            std::int32_t search_id = 0;
            print("\n\n\n\t\t\t输入你所要查询的编号:");
            // A line without an integer names no id, so nothing matches.
            bool typed = number_entry(search_id);
            // typed is tested first: after a failed read search_id still holds 0, which must not
            // be compared with the stored ids.
            show_matches([&](const struct person& p) { return typed && p.id == search_id; }, false);
        } else if (select == 2) {
            // The array size sets how much of the line is kept: 19 bytes and a NUL here, so 25
            // letters are searched for as their first 19. The 30-byte buffers below keep up to 29.
            char search_name[20];
            text_entry("\n\n\n\t\t\t输入你所要查询的简历名字:", search_name);
            // The field is picked at compile time by its offset in the record.
            show_text_matches(text_field_at<offsetof(struct person, name)>(), search_name, false);
        } else if (select == 3) {
            char search_think[30];
            text_entry("\n\n\n\t\t\t输入你所要查询的简历求职意向:", search_think);
            show_text_matches(text_field_at<offsetof(struct person, think)>(), search_think, true);
        } else if (select == 4) {
            char search_study[30];
            text_entry("\n\n\n\t\t\t输入你所要查询的学历:", search_study);
            show_text_matches(text_field_at<offsetof(struct person, max_study)>(), search_study, false);
        } else if (select == 5) {
            char search_school[30];
            text_entry("\n\n\n\t\t\t输入你所要查询的毕业院校:", search_school);
            show_text_matches(text_field_at<offsetof(struct person, school)>(), search_school, false);
        } else {
            return;  // 6
        }
    }
}
