/*
 * Loops until choice 2, turning a typed id into a slot index, showing that record and passing the
 * index to the full or partial modify.
 */
#include "register/change.h"

#include "record/结构体.h"
#include "register/all_change.h"
#include "register/console/console.h"
#include "register/console/table_view.h"
#include "register/part_change.h"

void change() {
    for (;;) {
        clear();
        banner("\t\t\t------------欢迎使用简历修改功能-------------");
        option_block({
            "\t\t\t----------        1 按编号查询        -----------",
            "\t\t\t----------        2 退出修改          -----------",
        });
        if (choice_prompt(choice_1_2) == 2)
            return;
        print("\n\n\n\t\t\t输入你所要查询的编号:");
        std::int32_t search_id = 0;
        // A line without a number counts as not found; looking up the untouched 0 instead would
        // return the first empty slot as a match.
        int idx = number_entry(search_id) ? find_slot(search_id) : -1;
        if (idx < 0) {
            show_line("\n\n\n\t\t\t不存在此简历！");
            continue;
        }
        record_table(person[idx]);
        confirm_block("\t\t\t-----------1 全部修改        2 部分修改-------------");
        int select2 = choice_prompt(choice_1_or_2);
        if (select2 == 1)
            all_change(idx);
        else
            part_change(idx);
    }
}
