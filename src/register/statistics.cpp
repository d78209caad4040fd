/*
 * Shows a menu in a loop and answers each choice with counts taken afresh from the shared person
 * table, which it only reads. Choices 2 and 3 scan the whole table once per listed name, then
 * print one line per name.
 */
#include "register/statistics.h"

#include "record/categories.h"
#include "record/slot_counts.h"
#include "record/结构体.h"
#include "register/console/console.h"

namespace {

// "<category>" + what was counted + the count + "名"
void print_count(std::string_view category, std::string_view counted, int count) {
    // The bracket opened here is closed by the first character of counted: X, ">学历一共有学生" and 3
    // print as "<X>学历一共有学生3名".
    print("<");
    print(category);
    print(counted);
    print_int(count);
    print("名\n");
}

// How many slots, empty or not, hold exactly this text in the field.
int slots_holding(const text_field& field, std::string_view text) {
    int count = 0;
    // A match adds true, so 1. The comparison is exact: text that differs from every listed name
    // falls in no line.
    for (const struct person& slot : person)
        count += text_of(slot, field) == text;
    return count;
}

}  // namespace

void statistics() {
    // constexpr, because the array bounds below must be constants.
    constexpr const auto& p = education_levels;
    constexpr const auto& q = job_intentions;
    for (;;) {
        int rs[p.names.size()] = {};
        int tj[q.names.size()] = {};
        clear();
        banner("\t\t\t------------欢迎使用简历统计功能-----------------");
        option_block({
            "\t\t\t----------        1 统计总简历数      -----------",
            "\t\t\t----------        2 各学历层次简介数  -----------",
            "\t\t\t----------        3 各求职意向简介数  -----------",
            "\t\t\t----------        4 退出排序          -----------",
        });
        int select = choice_prompt(choice_1_to_4);
        if (select == 4)
            return;
        if (select == 1) {
            print("\n\n\n\t\t\t 一共有简历");
            print_int(count_resumes(person));
            print("份\n");
        } else if (select == 2) {
            for (std::size_t level = 0; level < p.names.size(); ++level)
                rs[level] = slots_holding(p.field, p.names[level]);
            for (std::size_t level = 0; level < p.names.size(); ++level)
                print_count(p.names[level], ">学历一共有学生", rs[level]);
        } else {
            // Reached for 3 alone, provided choice_prompt returns only 1 to 4.
            for (std::size_t post = 0; post < q.names.size(); ++post)
                tj[post] = slots_holding(q.field, q.names[post]);
            for (std::size_t post = 0; post < q.names.size(); ++post)
                print_count(q.names[post], ">专业一共有学生", tj[post]);
        }
        wait_for_enter();
    }
}
