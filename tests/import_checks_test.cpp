// import's row checks on CSV rows: the columns taken from the header's
// places, repeated ids found however the ids come, and the kept records
// placed with their texts.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/import_checks.h"
#include "companion/readers/csv_rows.h"
#include "companion/readers/input_source.h"

namespace {

struct outcome {
    int status = -1;
    std::string messages;  // standard error
    std::vector<int> ids;  // of the first slots, in slot order, up to the first empty one
};

outcome import_csv(const std::string& text, const jd::table* base = nullptr, bool skip_unknown = false) {
    std::ostringstream said;
    std::streambuf* before = std::cerr.rdbuf(said.rdbuf());
    jd::input_source in(text);
    jd::import_checks checks({jd::check_settings::shape::table, "in.csv", base, false, false, skip_unknown});
    jd::read_csv_rows(in, checks);
    outcome out;
    out.status = checks.finish();
    std::cerr.rdbuf(before);
    out.messages = said.str();
    for (int k = 0; out.status == jd::done && k < slot_count && !is_empty(checks.slots()[k]); ++k)
        out.ids.push_back(checks.slots()[k].id);
    return out;
}

TEST(ImportChecks, RepeatedIdsAreFoundWhateverTheirOrder) {
    struct repeat_case {
        std::string csv;
        std::string message;
    };
    const std::vector<repeat_case> cases{
        {"编号\n5\n3\n9\n1\n3\n", "in.csv:6: 编号: 编号 3 已在 in.csv:3 出现"},
        {"编号\n9\n7\n5\n3\n1\n9\n", "in.csv:7: 编号: 编号 9 已在 in.csv:2 出现"},
        {"编号\n1\n3\n5\n7\n5\n", "in.csv:6: 编号: 编号 5 已在 in.csv:4 出现"},
        {"编号\n-2\n4\n-8\n4\n", "in.csv:5: 编号: 编号 4 已在 in.csv:3 出现"},
    };
    for (const repeat_case& one : cases) {
        outcome out = import_csv(one.csv);
        EXPECT_EQ(out.status, jd::input_refused) << one.csv;
        EXPECT_EQ(out.messages,
                  "jianli-data: " + one.message + "\njianli-data: 输入有 1 处问题，什么都没有写入\n");
    }
    EXPECT_EQ(import_csv("编号\n5\n3\n9\n1\n").ids, (std::vector<int>{5, 3, 9, 1}));
}

TEST(ImportChecks, IdsTheTargetHoldsAreFoundWhateverTheirSlots) {
    static jd::table base{};
    const int base_ids[] = {40, 10, 30, 20};
    for (int k = 0; k < 4; ++k)
        base[k * 50].id = base_ids[k];
    outcome out = import_csv("编号\n11\n30\n", &base);
    EXPECT_EQ(out.messages,
              "jianli-data: in.csv:3: 编号: 编号 30 已在目标文件的位置 101\n"
              "jianli-data: 输入有 1 处问题，什么都没有写入\n");
    out = import_csv("编号\n11\n21\n", &base);
    EXPECT_EQ(out.status, jd::done) << out.messages;
    EXPECT_EQ(out.ids, (std::vector<int>{40, 11, 21}));
}

TEST(ImportChecks, ColumnsAreTakenFromTheHeadersPlaces) {
    outcome out = import_csv("姓名,照片,编号,备注\n张三,x.png,7,甲\n李四,,8,\n", nullptr, true);
    ASSERT_EQ(out.status, jd::done) << out.messages;
    EXPECT_EQ(out.messages, "jianli-data: in.csv:1: 略去了不是登记程序的列：“照片”\n");
    EXPECT_EQ(out.ids, (std::vector<int>{7, 8}));

    std::ostringstream ignored;
    std::streambuf* before = std::cerr.rdbuf(ignored.rdbuf());
    jd::input_source in("备注,编号,姓名\n甲,7,张三\n");
    jd::import_checks checks({jd::check_settings::shape::table, "in.csv", nullptr, false, false, false});
    jd::read_csv_rows(in, checks);
    ASSERT_EQ(checks.finish(), jd::done);
    std::cerr.rdbuf(before);
    struct person expected = shanchu;
    expected.id = 7;
    std::memcpy(expected.name, "张三", std::strlen("张三"));
    std::memcpy(expected.tip, "甲", std::strlen("甲"));
    EXPECT_EQ(std::memcmp(&checks.slots()[0], &expected, sizeof expected), 0);
}

}  // namespace
