/*
 * Asks before save_table() writes and reports how it went. The delete and partial modify screens
 * call this after changing the table, so a refusal keeps their change in memory only.
 */
#include "register/save.h"

#include "record/datafile.h"
#include "register/console/console.h"

void save() {
    clear();
    banner("\t\t\t------------欢迎使用简历信息保存功能-------------");
    confirm_block("\t\t\t----------1 确定保存        2 放弃保存-----------");
    if (choice_prompt(choice_1_or_2) == 1) {
        save_outcome outcome = save_table();
        if (outcome == save_outcome::cannot_open) {
            show_line("\n\n\n\t\t\t文件打开失败");
        } else {
            show_progress("\n\n\n\t\t\t数据保存中");
            // Any outcome here other than saved gets the failure message.
            show_line(outcome == save_outcome::saved ? "\n\n\n\t\t\t数据已经保存成功"
                                                     : "\n\n\n\t\t\t数据保存失败，原文件保持原样!");
        }
    } else {
        show_line("\n\n\n\t\t\t你选择了放弃保存，数据会丢失!");
    }
    pause_for_enter();
}
