// import's row checks on CSV rows: the columns taken from the header's
// places, repeated ids found however the ids come, what each call returns,
// and the placement of the kept rows in a base.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "companion/import/import_checks.h"
#include "companion/import/placement.h"
#include "companion/readers/csv_rows.h"
#include "companion/readers/input_source.h"

namespace {

using kind = jd::import_message::kind;

// Stands in for the target when a test gives none: `place_rows` takes its base by reference, while
// the check settings take a pointer that may be null. Value-initialised, so each slot is zero.
const jd::table& empty_table() {
    static const jd::table empty{};
    return empty;
}

// What one run of `import_csv` left. When the input is refused, `ids` stays empty and `slots`
// stays zero, because placement is never reached.
struct outcome {
    bool accepted = false;
    std::string messages;     // each message's text on a line
    std::vector<kind> kinds;  // and its kind
    std::vector<int> ids;     // of the first slots, in slot order, up to the first empty one
    jd::table slots{};
};

// Runs the text through the whole chain: the CSV reader feeds the stage, the stage feeds the sink,
// and the sink asks `checks` and passes each message to the lambda. Only accepted input goes on to
// placement.
outcome import_csv(const std::string& text, const jd::table* base = nullptr, bool skip_unknown = false) {
    outcome out;
    jd::input_source in(text);
    jd::check_settings settings;
    settings.source = "in.csv";
    settings.base = base;
    jd::import_checks checks(settings);
    jd::checking_sink sink(checks, [&](const jd::import_message& message) {
        out.messages += message.text + "\n";
        out.kinds.push_back(message.what);
    });
    jd::field_stage stage(jd::field_stage::naming::labels, skip_unknown, sink);
    jd::read_csv_rows(in, stage);
    // Has to follow the reading, since the stage's list of left-out columns is handed over here
    // and the verdict on refused input is still to come through the lambda.
    out.accepted = sink.finish(stage.what_was_left_out());
    if (!out.accepted)
        return out;
    // Uses the same base the checks saw, so a clash with it should already have refused the input;
    // any problem reported at this point fails the test.
    jd::import_messages problems =
        jd::place_rows(base ? *base : empty_table(), checks.kept(), checks.names(), out.slots);
    EXPECT_TRUE(problems.empty());
    for (int k = 0; k < slot_count && !is_empty(out.slots[k]); ++k)
        out.ids.push_back(out.slots[k].id);
    return out;
}

TEST(import_checks_test, repeated_ids_are_found_whatever_their_order) {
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
        EXPECT_FALSE(out.accepted) << one.csv;
        EXPECT_EQ(out.messages, one.message + "\n输入有 1 处问题，什么都没有写入\n");
        EXPECT_EQ(out.kinds, (std::vector<kind>{kind::problem, kind::verdict}));
    }
    EXPECT_EQ(import_csv("编号\n5\n3\n9\n1\n").ids, (std::vector<int>{5, 3, 9, 1}));
}

TEST(import_checks_test, ids_the_target_holds_are_found_whatever_their_slots) {
    static jd::table base{};
    const int base_ids[] = {40, 10, 30, 20};
    // Ids 40, 10, 30, 20 go to indexes 0, 50, 100 and 150, neither sorted nor adjacent. Messages
    // count positions from 1, so id 30 at index 100 is reported at 101.
    for (int k = 0; k < 4; ++k)
        base[k * 50].id = base_ids[k];
    outcome out = import_csv("编号\n11\n30\n", &base);
    EXPECT_EQ(out.messages,
              "in.csv:3: 编号: 编号 30 已在目标文件的位置 101\n"
              "in.csv: 有 1 处编号或位置是目标文件里已有的；输入若是这个数据文件导出后改过的，"
              "用 --replace：它把输入当作整个登记表，目标里的 4 份都换掉\n"
              "输入有 1 处问题，什么都没有写入\n");
    out = import_csv("编号\n11\n21\n", &base);
    EXPECT_TRUE(out.accepted) << out.messages;
    // Slot 0 holds the base's 40, so 11 and 21 take slots 1 and 2. Slot 3 is empty and ends the
    // list, which is why the base's 10 at index 50 isn't in it.
    EXPECT_EQ(out.ids, (std::vector<int>{40, 11, 21}));
}

TEST(import_checks_test, columns_are_taken_from_the_headers_places) {
    outcome out = import_csv("姓名,照片,编号,备注\n张三,x.png,7,甲\n李四,,8,\n", nullptr, true);
    ASSERT_TRUE(out.accepted) << out.messages;
    EXPECT_EQ(out.messages, "in.csv:1: 略去了不是登记程序的列：“照片”\n");
    EXPECT_EQ(out.kinds, std::vector<kind>{kind::warning});
    EXPECT_EQ(out.ids, (std::vector<int>{7, 8}));

    out = import_csv("备注,编号,姓名\n甲,7,张三\n");
    ASSERT_TRUE(out.accepted) << out.messages;
    // `struct` is needed because `person` is also the name of the register's table. The comparison
    // below covers every byte of the record, so whatever follows the copied text must match
    // `shanchu` too.
    struct person expected = shanchu;
    expected.id = 7;
    std::memcpy(expected.name, "张三", std::strlen("张三"));
    std::memcpy(expected.tip, "甲", std::strlen("甲"));
    EXPECT_EQ(std::memcmp(&out.slots[0], &expected, sizeof expected), 0);
}

// Each call returns what it found about its row alone, and the checks give
// the input up at the thousandth problem, however long it is.
TEST(import_checks_test, each_call_returns_its_own_messages_up_to_the_problem_limit) {
    jd::check_settings settings;
    settings.source = "in.csv";
    jd::import_checks checks(settings);
    EXPECT_TRUE(checks.header(1, {}).empty());
    // The row holds pointers to these cells, so they must outlive every call that is given the
    // row.
    const jd::raw_cell id{jd::raw_cell::kind::text, "x", std::nullopt, false};
    const jd::raw_cell name{jd::raw_cell::kind::text, "甲", std::nullopt, false};
    jd::raw_row row;
    row.number = 2;
    row.location = ":2";
    row.fields[jd::id_column] = &id;
    row.fields[jd::first_text_column] = &name;
    // Calls 1 to 999 each return a single message although the row is the same one, so nothing
    // piles up from earlier calls, and the checks still want more.
    for (int n = 1; n < 1000; ++n) {
        const jd::import_messages& said = checks.row(row);
        ASSERT_EQ(said.size(), 1U) << n;
        EXPECT_EQ(said[0].text, "in.csv:2: 编号 \"x\": 不是整数");
        ASSERT_TRUE(checks.wants_more()) << n;
    }
    // The thousandth call returns its own problem and then the verdict. `finish` therefore has
    // nothing to add afterwards.
    const jd::import_messages& last = checks.row(row);
    ASSERT_EQ(last.size(), 2U);
    EXPECT_EQ(last[1].what, kind::verdict);
    EXPECT_EQ(last[1].text, "in.csv: 已有 1000 处问题，这不像一份简历文件；不再检查，什么都没有写入");
    EXPECT_FALSE(checks.wants_more());
    EXPECT_TRUE(checks.finish({}).empty());
    EXPECT_FALSE(checks.accepted());

    std::string many = "编号\n";
    for (int n = 0; n < 5000; ++n)
        many += "x\n";
    // The same limit through the reader: 1000 problems and one verdict make 1001 messages, though
    // 5000 rows are bad.
    outcome out = import_csv(many);
    EXPECT_EQ(out.kinds.size(), 1001U);
    EXPECT_FALSE(out.accepted);
}

// A table as a test writes it: the id in each slot index named.
using slot_ids = std::map<int, int>;

// The table comes by reference, so `sizeof` covers all its slots. Clearing comes first because the
// caller reuses one table for every case.
void fill(jd::table& slots, const slot_ids& ids) {
    std::memset(static_cast<void*>(slots), 0, sizeof slots);
    for (auto [slot, id] : ids)
        slots[slot].id = id;
}

// Looks at every slot, gaps included, unlike `outcome::ids`, which stops at the first empty one.
slot_ids ids_of(const jd::table& slots) {
    slot_ids ids;
    for (int k = 0; k < slot_count; ++k)
        if (!is_empty(slots[k]))
            ids[k] = slots[k].id;
    return ids;
}

TEST(placement_test, named_slots_first_then_the_empty_ones_in_order_unless_the_base_stands_in_the_way) {
    struct row {
        int id;
        std::optional<int> slot;
    };
    struct placement_case {
        const char* what;
        slot_ids base;
        std::vector<row> rows;
        slot_ids placed;                    // when the rows can be placed
        std::vector<std::string> problems;  // otherwise
    };
    slot_ids full;
    for (int k = 0; k < slot_count; ++k)
        full[k] = 1000 + k;
    // Leaves only indexes 3 and 150 free. With 7 naming 150, the unplaced 8 can only go to 3,
    // which gives `full_again`.
    slot_ids full_but_two = full;
    full_but_two.erase(3);
    full_but_two.erase(150);
    slot_ids full_again = full;
    full_again[150] = 7;
    full_again[3] = 8;
    // In the second case 11 and 13 get their named slots 1 and 199 first; then 10 and 12 take the
    // lowest ones still empty, 3 and 4, as the base holds 0 and 2. In the last, 7 uses up 150, so
    // 8 and 9 compete for slot 3 alone and one message covers both.
    const std::vector<placement_case> cases{
        {"in order", {}, {{7, {}}, {8, {}}, {9, {}}}, {{0, 7}, {1, 8}, {2, 9}}, {}},
        {"around the base and the named slots",
         {{0, 1}, {2, 3}},
         {{10, {}}, {11, 1}, {12, {}}, {13, 199}},
         {{0, 1}, {1, 11}, {2, 3}, {3, 10}, {4, 12}, {199, 13}},
         {}},
        {"an id the base holds, named by its lowest slot",
         {{5, 42}, {9, 42}},
         {{7, {}}, {42, {}}},
         {},
         {"in.csv:3: 编号: 编号 42 已在目标文件的位置 6"}},
        {"a named slot the base holds",
         {{4, 1}},
         {{7, 4}, {8, 5}},
         {},
         {"in.csv:2: 位置: 目标文件的位置 5 已有简历"}},
        {"both, in the rows' order",
         {{0, 8}},
         {{8, 0}},
         {},
         {"in.csv:2: 编号: 编号 8 已在目标文件的位置 1", "in.csv:2: 位置: 目标文件的位置 1 已有简历"}},
        {"the last empty slots", full_but_two, {{7, 150}, {8, {}}}, full_again, {}},
        {"more rows than empty slots",
         full_but_two,
         {{7, 150}, {8, {}}, {9, {}}},
         {},
         {"in.csv: 有 2 份简历要放进空位，但只有 1 个空位"}},
    };
    for (const placement_case& one : cases) {
        SCOPED_TRACE(one.what);
        static jd::table base;
        fill(base, one.base);
        std::vector<jd::kept_row> rows;
        for (std::size_t r = 0; r < one.rows.size(); ++r) {
            jd::kept_row& kept = rows.emplace_back();
            kept.record.id = one.rows[r].id;
            kept.slot = one.rows[r].slot;
            kept.location = "in.csv:" + std::to_string(r + 2);
        }
        static jd::table out;
        jd::import_messages problems = jd::place_rows(base, rows, {"in.csv", "编号", "位置"}, out);
        std::vector<std::string> texts;
        for (const jd::import_message& problem : problems) {
            EXPECT_EQ(problem.what, kind::problem);
            texts.push_back(problem.text);
        }
        EXPECT_EQ(texts, one.problems);
        // Placement is compared only for cases without problems; what `out` holds after a refusal
        // isn't checked.
        if (one.problems.empty()) {
            EXPECT_EQ(ids_of(out), one.placed);
        }
    }
}

}  // namespace
