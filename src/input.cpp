/*
 * Fills the empty slots of the table from the console, lowest first, asking before each one and
 * taking the id before the texts.
 */
#include "input.h"

#include "console/console.h"

void enter_texts(struct person& record) {
    text_entry("输入姓名:", record.name);
    text_entry("输入性别:", record.sex);
    text_entry("输入出生年月日(以xxxx.xx.xx作为模板):", record.born);
    text_entry("输入联系电话:", record.number);
    text_entry("输入个人电子邮箱:", record.email);
    text_entry("输入最高学历:", record.max_study);
    text_entry("输入毕业院校:", record.school);
    text_entry("输入专业:", record.major);
    text_entry("输入工作年限:", record.work_year);
    text_entry("输入求职意向:", record.think);
    text_entry("输入技能特长:", record.advantage);
    text_entry("输入工作时期公司的名称:", record.company_name);
    text_entry("输入工作时期公司的任职时间:", record.company_time);
    text_entry("输入工作时期公司的岗位职责:", record.company_work);
    text_entry("输入备注:", record.tip);
}

// Repeats until id_held_elsewhere accepts the id. It is a reference, so each new entry from
// input() overwrites the slot's own id.
void insist_on_free_id(int k, std::int32_t& id) {
    while (id_held_elsewhere(k, id)) {
        print("你所输入的简历编号已经存在，请你重新输入简历编号:");
        number_entry(id);
    }
}

void input() {
    clear();
    banner("\t\t\t------------欢迎使用简历信息录入功能-------------");
    for (int i = 0; i < slot_count; ++i) {
        // Occupied slots are passed over without a question; when none is empty, the loop ends and
        // only the closing pause remains.
        if (!is_empty(person[i]))
            continue;
        clear();
        confirm_block("\t\t\t----------1 确定输入        2 放弃输入-----------");
        // Asked before anything is written, so giving up leaves this slot empty and keeps those
        // already filled.
        if (choice_prompt(choice_1_or_2) == 2)
            break;
        // The id goes straight into the slot, before the rule has seen it.
        print("输入编号:");
        number_entry(person[i].id);
        insist_on_free_id(i, person[i].id);
        enter_texts(person[i]);
    }
    pause_for_enter();
}
