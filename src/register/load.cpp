/*
 * Asks first, lets load_table() do the reading and turns its outcome into a message; each path
 * ends in the same pause.
 */
#include "register/load.h"

#include "record/datafile.h"
#include "register/console/console.h"

void load() {
    clear();
    banner("\t\t\t------------欢迎使用简历信息读取功能-------------");
    confirm_block("\t\t\t----------1 确定读取        2 放弃读取-----------");
    if (choice_prompt(choice_1_or_2) == 1) {
        load_outcome outcome = load_table();
        // These two outcomes skip the progress display. What remains is loaded or a failure
        // reported as leaving the table as it was.
        if (outcome == load_outcome::cannot_open || outcome == load_outcome::not_a_file) {
            show_line("\n\n\n\t\t\t文件打开失败");
        } else {
            show_progress("\n\n\n\t\t\t数据读取中");
            show_line(outcome == load_outcome::loaded ? "\n\n\n\t\t\t数据已经读取成功"
                                                      : "\n\n\n\t\t\t数据读取失败，程序中数据保持原样!");
        }
    } else {
        show_line("\n\n\n\t\t\t你选择了放弃读取，程序中无数据!");
    }
    pause_for_enter();
}
