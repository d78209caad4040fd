/*
 * Gathers the whole replacement in a local record, so slot i stays untouched until choice 1
 * assigns it, lists the table and saves.
 */
#include "register/all_change.h"

#include "record/结构体.h"
#include "register/console/console.h"
#include "register/console/table_view.h"
#include "register/input.h"
#include "register/save.h"

void all_change(int i) {
    clear();
    banner("\t\t\t----------欢迎使用简历信息全部修改功能-----------");
    struct person temp {};
    print("输入编号:");
    // A line without a number leaves temp.id at its initial 0 for the next check.
    number_entry(temp.id);
    insist_on_free_id(i, temp.id);
    enter_texts(temp);
    confirm_block("\t\t\t----------1 确定修改        2 放弃修改-----------");
    if (choice_prompt(choice_1_or_2) == 1) {
        person[i] = temp;
        show_line("\n\n\n\t\t\t你选择修改，数据已经修改成功!");
        table_head();
        show_line("---------------------------------------------------");
        every_slot_rows();
        save();
    } else {
        show_line("\n\n\n\t\t\t你选择了放弃修改，数据保持原样!");
    }
    pause_for_enter();
}
