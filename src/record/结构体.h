// The resume record and the one table the whole program works on.
#pragma once

#include <cstddef>
#include <cstdint>

// One resume. Every text field holds NUL-terminated UTF-8 text, so a field
// of width N keeps at most N-1 bytes; the bytes behind the NUL mean nothing,
// but travel with the record, as does the pad byte.
struct person {
    std::int32_t id;        // resume number; 0 marks an empty slot
    char name[20];          // 姓名
    char sex[15];           // 性别
    char born[15];          // 出生年月日, typed as xxxx.xx.xx
    char number[15];        // 联系电话
    char email[20];         // 个人电子邮箱
    char max_study[20];     // 最高学历
    char school[20];        // 毕业院校
    char major[20];         // 专业
    char work_year[20];     // 工作年限
    char think[20];         // 求职意向
    char advantage[20];     // 技能特长
    char company_name[20];  // 前公司名称
    char company_time[20];  // 前公司任职时间
    char company_work[20];  // 前公司岗位职责
    char tip[30];           // 备注
    unsigned char pad;      // carries nothing; kept as loaded and saved back
};

constexpr int slot_count = 200;

// The table: all zero at start, scanned always from slot 0 to slot 199.
// It bears the record's name, so the type is spelled `struct person`.
extern struct person person[slot_count];

// A table of slots of its own, as the data file and the companion hold one.
using person_table = struct person[slot_count];

// All zero for the whole run; copied over a slot to wipe it.
extern const struct person shanchu;

inline bool is_empty(const struct person& slot) { return slot.id == 0; }

inline void wipe(struct person& slot) { slot = shanchu; }

// The id rule: true when a slot other than slot k holds this id.
bool id_held_elsewhere(int k, std::int32_t id);

// The lowest slot holding this id, or -1.
int find_slot(std::int32_t id);
