/*
 * Makes one pass over the table from slot 0, filling each empty slot once the operator confirms,
 * and stops at the first refusal or after the last slot. Entries land directly in the table in
 * memory, and nothing here writes the data file.
 */
#include "register/input.h"

#include "record/text_fields.h"
#include "register/console/console.h"

void enter_texts(struct person& record) {
    for (const text_field& field : text_fields)
        text_entry(field.prompt, bytes_of(record, field), field.width);
}

void insist_on_free_id(int k, std::int32_t& id) {
    while (id_held_elsewhere(k, id)) {
        print("你所输入的简历编号已经存在，请你重新输入简历编号:");
        // A line without an integer leaves id unchanged, so the loop condition still holds and the
        // message comes again.
        number_entry(id);
    }
}

void input() {
    clear();
    banner("\t\t\t------------欢迎使用简历信息录入功能-------------");
    for (int i = 0; i < slot_count; ++i) {
        if (!is_empty(person[i]))
            continue;
        clear();
        confirm_block("\t\t\t----------1 确定输入        2 放弃输入-----------");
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
