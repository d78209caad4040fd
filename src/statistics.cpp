/*
 * Counts the stored resumes, or the slots holding each of four education levels or seven job
 * intentions, whose names are listed in the function itself. A name and its tally share an index,
 * which ties the counting loop to the printing loop. The tallies live inside the menu loop, so
 * they start from zero each round.
 */
#include "statistics.h"

#include "console/console.h"
#include "结构体.h"

namespace {

// "<category>" + what was counted + the count + "名"
void print_count(std::string_view category, std::string_view counted, int count) {
    print("<");
    print(category);
    print(counted);
    print_int(count);
    print("名\n");
}

}  // namespace

void statistics() {
    // The education levels and the job intentions, in the order counted.
    constexpr std::string_view p[] = {"博士", "硕士", "本科学士", "专科学士"};
    // The 7 in tj and in both loops below must match the length of this list, as the 4 in rs and
    // its loops must match p. A new name needs all of them changed.
    constexpr std::string_view q[] = {"后端工程师",     "前端工程师", "运维工程师", "SRE工程师",
                                      "网络安全工程师", "测试工程师", "产品经理"};
    for (;;) {
        int total = 0;
        int rs[4] = {};
        int tj[7] = {};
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
            for (const struct person& slot : person)
                total += !is_empty(slot);
            print("\n\n\n\t\t\t 一共有简历");
            print_int(total);
            print("份\n");
        } else if (select == 2) {
            // Scans the whole table once per level. The names differ, so a slot adds to at most
            // one tally, and a text equal to none of them adds to none.
            for (int level = 0; level < 4; ++level)
                for (const struct person& slot : person)
                    rs[level] += field_text(slot.max_study) == p[level];
            // Levels with a count of 0 are printed too.
            for (int level = 0; level < 4; ++level)
                print_count(p[level], ">学历一共有学生", rs[level]);
        } else {
            for (int post = 0; post < 7; ++post)
                for (const struct person& slot : person)
                    tj[post] += field_text(slot.think) == q[post];
            for (int post = 0; post < 7; ++post)
                print_count(q[post], ">专业一共有学生", tj[post]);
        }
        wait_for_enter();
    }
}
