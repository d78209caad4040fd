// check: what in a data file the register would load without a word, but
// that is wrong or lost: a wrong size, shared ids, hidden bytes, broken text.
#include "companion/check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <vector>

#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/messages.h"
#include "companion/subcommands.h"
#include "companion/utf8_text.h"
#include "record/datafile.h"

namespace jd {
namespace {

struct check_options {
    std::string file = data_file_name;
    bool all = false;  // every finding, not only the first ones
};

// Enough to judge a file by; a file that is no data file at all has thousands.
constexpr std::size_t findings_shown = 20;

void size_findings(const data_file& data, std::vector<finding>& out) {
    if (data.length == image_bytes)
        return;
    std::string size = "大小为 " + std::to_string(data.length) + " 字节，不是 " + image_size() + " 字节：";
    out.push_back({finding::size, size + (data.length < image_bytes ? "读取功能不会读取它"
                                                                    : "只用前 " + image_size() + " 字节")});
}

void shared_id_findings(const table& slots, std::vector<finding>& out) {
    // The slots of the resumes, ordered by id and, within an id, by slot.
    std::array<int, slot_count> by_id{};
    std::size_t held = 0;
    for (int k = 0; k < slot_count; ++k)
        if (!is_empty(slots[k]))
            by_id[held++] = k;
    std::sort(by_id.begin(), by_id.begin() + static_cast<std::ptrdiff_t>(held),
              [&](int a, int b) { return slots[a].id != slots[b].id ? slots[a].id < slots[b].id : a < b; });
    // The runs of an id held by more than one slot, in the order of their first slot.
    struct run {
        std::size_t from;
        std::size_t to;
    };
    std::array<run, slot_count / 2> shared{};
    std::size_t runs = 0;
    for (std::size_t from = 0, to = 0; from < held; from = to) {
        for (to = from + 1; to < held && slots[by_id[to]].id == slots[by_id[from]].id;)
            ++to;
        if (to - from > 1)
            shared[runs++] = {from, to};
    }
    std::sort(shared.begin(), shared.begin() + static_cast<std::ptrdiff_t>(runs),
              [&](run a, run b) { return by_id[a.from] < by_id[b.from]; });
    for (std::size_t r = 0; r < runs; ++r) {
        std::int32_t id = slots[by_id[shared[r].from]].id;
        std::string line = "编号 " + std::to_string(id) + " 出现在 " +
                           std::to_string(shared[r].to - shared[r].from) + " 个位置:";
        for (std::size_t n = shared[r].from; n < shared[r].to; ++n)
            line += (n > shared[r].from ? ", 位置 " : " 位置 ") + std::to_string(by_id[n] + 1);
        out.push_back({finding::shared_id, line + "（查询、修改和删除只找到第一个）"});
    }
}

// True when the record's bytes from `from` up to `end` are all zero: the
// same bytes of the all-zero record.
bool zero_from(const struct person& slot, std::size_t from, std::size_t end) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&slot);
    return std::memcmp(bytes + from, reinterpret_cast<const unsigned char*>(&shanchu) + from, end - from) ==
           0;
}

// An empty slot shows nowhere, so whatever it holds (but the pad byte) is lost.
bool holds_hidden_bytes(const struct person& slot) { return !zero_from(slot, 0, record_bytes - 1); }

void field_findings(int k, const struct person& slot, std::vector<finding>& out) {
    for (const text_field& field : text_fields) {
        // Where the finding is, made only for a finding: most fields have none.
        auto at = [&] { return where(k, slot) + ", " + std::string(field.label) + ": "; };
        std::string_view text = text_of(slot, field);
        if (text.size() == field.width)
            out.push_back({finding::no_nul,
                           at() + "没有结束的 NUL 字节，" + std::to_string(field.width) + " 字节都是内容"});
        bool utf8 = is_utf8(text);
        if (!utf8 && is_utf8_cut_at_end(text))
            out.push_back({finding::cut_character, at() + "不是有效的 UTF-8：最后一个字符被截断"});
        else if (!utf8)
            out.push_back({finding::not_utf8, at() + "不是有效的 UTF-8"});
        if (text.size() < field.width &&
            !zero_from(slot, field.offset + text.size(), field.offset + field.width))
            out.push_back({finding::leftovers, at() + "NUL 之后还有非零字节（以前内容的残留）"});
    }
}

int check(const check_options& options) {
    data_file data;
    if (!read_data_file(options.file, data, true))
        return trouble;
    std::vector<finding> found_here = findings_of(data);
    std::string name = shown(options.file);
    std::size_t listed = options.all ? found_here.size() : std::min(found_here.size(), findings_shown);
    for (std::size_t n = 0; n < listed; ++n)
        std::cout << name << ": " << found_here[n].text << '\n';
    if (listed < found_here.size())
        std::cout << name << ": 另有 " << found_here.size() - listed << " 处问题没有列出；--all 列出全部\n";
    if (found_here.empty())
        std::cout << name << ": 没有发现问题\n";
    return finish(found_here.empty() ? done : problems_found);
}

}  // namespace

std::vector<finding> findings_of(const data_file& data) {
    std::vector<finding> out;
    size_findings(data, out);
    shared_id_findings(data.slots, out);
    for (int k = 0; k < slot_count; ++k) {
        if (!is_empty(data.slots[k]))
            field_findings(k, data.slots[k], out);
        else if (holds_hidden_bytes(data.slots[k]))
            out.push_back(
                {finding::hidden_bytes,
                 "位置 " + std::to_string(k + 1) + ": 空位（编号 0）含有非零字节，这些内容看不到也找不到"});
    }
    return out;
}

void add_check(CLI::App& app, int& status) {
    auto options = std::make_shared<check_options>();
    CLI::App* sub = app.add_subcommand("check", "检查数据文件：大小、重复的编号、隐藏的字节、残缺的文字");
    sub->add_flag(
        "--all", options->all,
        "列出全部问题（不给时只列前 " + std::to_string(findings_shown) + " 处，再用一行说明还有多少）");
    add_file_argument(*sub, options->file);
    sub->footer("退出状态：0 没有发现问题，1 发现问题，2 用法错误或文件无法读取。");
    sub->callback([options, &status] { status = check(*options); });
}

}  // namespace jd
