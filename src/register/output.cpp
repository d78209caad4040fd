/*
 * Lists the table in slot order without the empty slots, so an empty table shows just its head.
 */
#include "register/output.h"

#include "register/console/console.h"
#include "register/console/table_view.h"

void output() {
    clear();
    banner("\t\t\t--------------欢迎使用简历信息输出功能-----------");
    table_head();
    for (const struct person& slot : person) {
        if (is_empty(slot))
            continue;
        record_row(slot);
        rule_line();
    }
    pause_for_enter();
}
