/*
 * Runs rounds of finding a resume by id, previewing it in a one-row table and asking before the
 * wipe, until 2 is picked. The wipe touches only the table in memory; save() then asks its own
 * question, so refusing there leaves the resume in the data file.
 */
#include "register/deleted.h"

#include "record/结构体.h"
#include "register/console/console.h"
#include "register/console/table_view.h"
#include "register/save.h"

void deleted() {
    for (;;) {
        clear();
        banner("\t\t\t------------欢迎使用简历删除功能-------------");
        option_block({
            "\t\t\t----------        1 按编号定位        -----------",
            "\t\t\t----------        2 退出删除          -----------",
        });
        if (choice_prompt(choice_1_2) == 2) {
            pause_for_enter();
            return;
        }
        print("\n\n\n\t\t\t输入你所要删除的编号:");
        std::int32_t search_id = 0;
        // A line without an integer gives -1 with no lookup, so the initial 0 in search_id is not
        // taken for an id.
        int k = number_entry(search_id) ? find_slot(search_id) : -1;
        if (k < 0) {
            show_line("\n\n\n\t\t\t不存在此简历！");
            continue;
        }
        clear();
        table_head();
        if (!is_empty(person[k])) {
            record_row(person[k]);
            rule_line();
        }
        confirm_block("\t\t\t----------1 确定删除        2 放弃删除-----------");
        int select2 = choice_prompt(choice_1_or_2);
        if (select2 == 1) {
            wipe(person[k]);
            show_line("\n\n\n\t\t\t你选择删除，该简历数据已经不存在!");
            save();
        } else {
            show_line("\n\n\n\t\t\t你选择了放弃删除，该简历数据依然存在!");
        }
    }
}
