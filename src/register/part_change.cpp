/*
 * Reads one new text into a scratch record and copies it into slot i only after the operator
 * confirms, so a refusal leaves the slot untouched. The whole table is then shown and save()
 * offers to write it. The index is not checked here, so i must be a valid slot.
 */
#include "register/part_change.h"

#include <cstring>

#include "record/结构体.h"
#include "register/console/console.h"
#include "register/console/table_view.h"
#include "register/save.h"

void part_change(int i) {
    clear();
    wide_frame_line();
    show_line("\t\t\t-------------欢迎使用简历信息部分修改功能--------------");
    show_line("\t\t\t-----------          1 修改电话号码        -----------");
    show_line("\t\t\t-----------          2 修改技能特长        -----------");
    frame_line();
    int select = choice_prompt(choice_1_dash_2);
    struct person temp {};
    if (select == 1)
        text_entry("输入新的电话号码:", temp.number);
    else
        text_entry("输入新的技能特长:", temp.advantage);
    clear();
    confirm_block("\t\t\t----------1 确定修改        2 放弃修改-----------");
    if (choice_prompt(choice_1_or_2) == 1) {
        // The full array is copied, so the zero fill also replaces the tail of a longer old text.
        if (select == 1)
            std::memcpy(person[i].number, temp.number, sizeof temp.number);
        else
            std::memcpy(person[i].advantage, temp.advantage, sizeof temp.advantage);
        show_line("\n\n\n\t\t\t你选择修改，数据已经修改成功!");
        table_head();
        every_slot_rows();
        save();
    } else {
        show_line("\n\n\n\t\t\t你选择了放弃修改，数据保持原样!");
    }
    pause_for_enter();
}
