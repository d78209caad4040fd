/*
 * Draws the menu, runs the screen that was picked and draws the menu again when that screen
 * returns. The screens hand nothing back; they work on one table in memory, so a change made in
 * one is seen by the next. Picking 9 saves nothing by itself, and input that ends inside a screen
 * leaves through the input_ended exception instead.
 */
#include "register/menu.h"

#include "register/change.h"
#include "register/console/console.h"
#include "register/deleted.h"
#include "register/input.h"
#include "register/load.h"
#include "register/output.h"
#include "register/save.h"
#include "register/search.h"
#include "register/statistics.h"

void menu() {
    for (;;) {
        clear();
        frame_line();
        show_line("\t\t\t--------------欢迎使用简历管理系统---------------");
        show_line("\t\t\t------------     1 录入功能         -------------");
        show_line("\t\t\t------------     2 输出功能         -------------");
        show_line("\t\t\t------------     3 查询功能         -------------");
        show_line("\t\t\t------------     4 修改功能         -------------");
        show_line("\t\t\t------------     5 删除功能         -------------");
        show_line("\t\t\t------------     6 统计功能         -------------");
        show_line("\t\t\t------------     7 保存功能         -------------");
        show_line("\t\t\t------------     8 读取功能         -------------");
        show_line("\t\t\t------------     9 退出程序         -------------");
        frame_line();
        // Each break leaves only the switch, so the loop goes on.
        switch (choice_prompt(choice_1_to_9)) {
        case 1: input(); break;
        case 2: output(); break;
        case 3: search(); break;
        case 4: change(); break;
        case 5: deleted(); break;
        case 6: statistics(); break;
        case 7: save(); break;
        case 8: load(); break;
        default: return;  // 9
        }
    }
}
