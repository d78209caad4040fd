// check: what in a data file the register would load without a word, but
// that is wrong or lost (problems: a wrong size, shared ids, hidden bytes,
// broken text), and what it loads as it is but a clerk would want to know
// (notes: what the statistics leave out and why, cut characters, an older
// text's bytes, a person entered twice, control characters, documents kept
// for no resume of it).
#include "companion/commands/check.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <tuple>
#include <utility>
#include <vector>

#include "companion/cli/subcommands.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/kept/kept_aside.h"
#include "companion/kept/kept_names.h"
#include "companion/kept/kept_notes.h"
#include "companion/limits.h"
#include "companion/messages.h"
#include "companion/registers.h"
#include "companion/same_person.h"
#include "companion/text/blanks.h"
#include "companion/text/statistic.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"
#include "record/slot_counts.h"

namespace jd {
namespace {

struct check_options {
    std::vector<std::string> files;
    bool all = false;   // every finding, not only the first ones
    bool tidy = false;  // the kept files noted moved into 旧/
};

// Begins each line of a note, so that a reader or a script tells it from a problem.
constexpr std::string_view note_mark = "提示：";

void size_findings(const data_file& data, std::vector<finding>& out) {
    if (data.length == image_bytes)
        return;
    out.push_back(
        {finding::size, fmt::format("大小为 {} 字节，不是 {} 字节：{}", data.length, image_bytes,
                                    data.length < image_bytes ? "读取功能不会读取它"
                                                              : fmt::format("只用前 {} 字节", image_bytes))});
}

void shared_id_findings(const table& slots, std::vector<finding>& out) {
    const id_index ids(slots);
    // The runs of an id held by more than one slot, in the order of their first slot.
    struct run {
        const id_index::entry* from;
        const id_index::entry* to;
    };
    std::array<run, slot_count / 2> shared{};
    std::size_t runs = 0;
    for (const id_index::entry* from = ids.begin(); from != ids.end();) {
        const id_index::entry* to = from + 1;
        while (to != ids.end() && to->id == from->id)
            ++to;
        if (to - from > 1)
            shared[runs++] = {from, to};
        from = to;
    }
    std::sort(shared.begin(), shared.begin() + static_cast<std::ptrdiff_t>(runs),
              [](run a, run b) { return a.from->slot < b.from->slot; });
    for (std::size_t r = 0; r < runs; ++r) {
        std::string line =
            fmt::format("编号 {} 出现在 {} 个位置:", shared[r].from->id, shared[r].to - shared[r].from);
        for (const id_index::entry* at = shared[r].from; at != shared[r].to; ++at)
            line += fmt::format("{}位置 {}", at == shared[r].from ? " " : ", ", at->slot + 1);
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

// A statistic, and how it counts each slot.
class tally {
public:
    tally(statistic counting_by, const table& slots) : by_(std::move(counting_by)) {
        for (std::size_t k = 0; k < of_slots_.size(); ++k)
            of_slots_[k] = by_.count(text_of(slots[k], by_.field()));
    }
    const statistic& by() const { return by_; }
    const counting& of(int k) const { return of_slots_[static_cast<std::size_t>(k)]; }

private:
    statistic by_;
    std::array<counting, slot_count> of_slots_{};
};
using tallies = std::array<tally, 2>;  // by education level, by job intention

// The statistics screen counts every slot, an empty one too: what it
// counts of one that holds hidden bytes.
std::string hidden_bytes_problem(int k, const tallies& counted) {
    std::string line = fmt::format("位置 {}: 空位（编号 0）含有非零字节，这些内容看不到也找不到", k + 1);
    for (const tally& each : counted)
        if (each.of(k).what == counting::counted)
            line += "；统计功能仍把它算进“" + std::string(each.by().name(each.of(k).category)) + "”";
    return line;
}

// The text quoted and made safe for a terminal.
std::string quoted(std::string_view text) { return "“" + shown(text) + "”"; }

// The bytes of the part of a character that the register's cut left at the
// end of a text that is UTF-8 but for that part, or 0.
std::size_t cut_part(std::string_view text) { return text.size() - without_cut_character(text).size(); }

// The note on a text of the statistic's field that it counts under none
// of its categories though it is meant as one; false when there is none.
template <typename Where>
bool category_note(const tally& counted, int k, const text_field& field, Where at, std::string_view text,
                   std::vector<finding>& notes) {
    const counting& seen = counted.of(k);
    if (seen.what != counting::near && seen.what != counting::cut)
        return false;
    std::string name(counted.by().name(seen.category));
    if (seen.what == counting::near)
        notes.push_back({finding::near_category,
                         at() + quoted(text) + why_apart(seen, text) + "，统计不会把它计入“" + name + "”"});
    else
        notes.push_back({finding::cut_category, at() + quoted(text) + "是截短了的“" + name + "”：" +
                                                    why_never(field, name) + "，统计永远不会计入"});
    return true;
}

void field_findings(int k, const struct person& slot, const tallies& counted, findings& out) {
    for (const text_field& field : text_fields) {
        // Where the finding is, made only for a finding: most fields have none.
        auto at = [&] { return where(k, slot) + ", " + std::string(field.label) + ": "; };
        std::string_view text = text_of(slot, field);
        bool ended = text.size() < field.width;
        if (!ended)
            out.problems.push_back(
                {finding::no_nul, at() + fmt::format("没有结束的 NUL 字节，{} 字节都是内容", field.width)});
        bool utf8 = is_utf8(text);
        std::size_t cut = utf8 ? 0 : cut_part(text);
        if (!utf8 && cut == 0)
            out.problems.push_back({finding::not_utf8, at() + "不是有效的 UTF-8"});
        ++out.texts;
        out.broken += !ended || (!utf8 && cut == 0) ? 1 : 0;
        if (!ended)
            continue;
        bool read_right = utf8 || cut > 0;
        bool explained = false;
        for (const tally& each : counted)
            if (read_right && &field == &each.by().field())
                explained = explained || category_note(each, k, field, at, text, out.notes);
        if (cut > 0 && !explained)
            out.notes.push_back(
                {finding::cut_character, at() + quoted(text) + ": 登记程序按字节截去了最后一个字的一部分"});
        if (read_right && !explained && holds_controls(text.substr(0, text.size() - cut)))
            out.notes.push_back({finding::control_characters,
                                 at() + quoted(text) + ": 含有控制字符（终端上显示为 ?，登记程序也一样）"});
        if (!zero_from(slot, field.offset + text.size(), field.offset + field.width))
            out.notes.push_back(
                {finding::leftovers,
                 at() + quoted(text) +
                     "之后还有以前内容的字节（不显示：那是以前的数据），登记程序看不到它们。要清除，先 "
                     "jianli-data export -o 简历.csv，再 jianli-data import --replace 简历.csv："
                     "只留下登记程序显示的内容，其余清零"});
    }
}

// Once for each field the statistics count by: how many resumes they count
// under none of the categories, and why.
void uncounted_note(const table& slots, const tally& counted, std::vector<finding>& notes) {
    std::array<std::size_t, counting::other + 1> by_kind{};
    for (int k = 0; k < slot_count; ++k)
        if (!is_empty(slots[k]))
            ++by_kind[counted.of(k).what];
    const text_field& field = counted.by().field();
    std::size_t left_out = 0;
    for (std::size_t kind = counting::empty; kind <= counting::other; ++kind)
        left_out += by_kind[kind];
    if (left_out == 0)
        return;
    std::string cut_names;
    for (std::size_t category = 0; category < counted.by().size(); ++category)
        if (!fits(field, counted.by().name(category)))
            cut_names += (cut_names.empty() ? "" : "；") + why_never(field, counted.by().name(category));
    std::string why;
    auto add = [&](counting::kind kind, std::string_view what) {
        if (by_kind[kind] > 0)
            why += fmt::format("{}{} 份{}", why.empty() ? "" : "，", by_kind[kind], what);
    };
    add(counting::near, "只差空白或字母大小写");
    add(counting::cut, "是截短了的名称（" + cut_names + "）");
    add(counting::empty, "没有填写");
    add(counting::other, "填的不是统计的值");
    notes.push_back({finding::uncounted, fmt::format("{}: 统计功能不计入 {} 份简历：{}（jianli-data report "
                                                     "把它们算作“其他”）",
                                                     field.label, left_out, why)});
}

// The phone and e-mail of each slot, as same_people compares them.
std::vector<contact> contacts_of(const table& slots) {
    const text_field& phone = text_field_at<offsetof(struct person, number)>();
    const text_field& email = text_field_at<offsetof(struct person, email)>();
    std::vector<contact> people;
    people.reserve(slot_count);
    for (const struct person& slot : slots)
        people.push_back({text_of(slot, phone), text_of(slot, email)});
    return people;
}

// The resumes that may be one person entered twice: one phone number or
// one e-mail address under two ids. A group that shares both is one note.
void same_person_notes(const table& slots, std::vector<finding>& notes) {
    std::vector<contact> people = contacts_of(slots);
    for (int k = 0; k < slot_count; ++k)
        if (is_empty(slots[k]))
            people[static_cast<std::size_t>(k)] = {};
    auto ids_differ = [&](const std::vector<std::size_t>& group) {
        return std::any_of(group.begin(), group.end(),
                           [&](std::size_t k) { return slots[k].id != slots[group[0]].id; });
    };
    for (const person_group& one : same_people(people, ids_differ)) {
        std::string line = shared_values(people[one.members[0]], one);
        line += held_alike(people, one) ? " 相同" : alike_as(one);
        line += fmt::format("的简历有 {} 份：", one.members.size());
        for (std::size_t n = 0; n < one.members.size(); ++n) {
            line += n > 0 ? "；" : "";
            auto k = static_cast<int>(one.members[n]);
            append_where(line, k, slots[k]);
        }
        notes.push_back({finding::same_person, line + "（可能是同一个人录入了两次）"});
    }
}

// The findings, each a line, up to listed_at_most of them unless all;
// then a line counting the rest.
void list(const std::string& name, std::string_view mark, const std::vector<finding>& found,
          std::string_view things, bool all) {
    std::size_t listed = all ? found.size() : std::min(found.size(), listed_at_most);
    for (std::size_t n = 0; n < listed; ++n)
        std::cout << name << ": " << mark << found[n].text << '\n';
    if (listed < found.size())
        std::cout << name << ": " << mark << "另有 " << found.size() - listed << " " << things
                  << "没有列出；--all 列出全部\n";
}

// The notes of one person in two registers or more: by the phone's digits,
// or by the e-mail in any case; a group that shares both is one note.
std::vector<finding> across_registers(const registers& from) {
    std::vector<contact> people;
    std::vector<resume_at> where_is;  // of each of people
    for (std::size_t file = 0; file < from.files.size(); ++file) {
        std::vector<contact> of_file = contacts_of(from.files[file].data.slots);
        for (int k = 0; k < slot_count; ++k)
            if (!is_empty(from.files[file].data.slots[k])) {
                people.push_back(of_file[static_cast<std::size_t>(k)]);
                where_is.push_back({file, k});
            }
    }
    auto files_differ = [&](const std::vector<std::size_t>& group) {
        return std::any_of(group.begin(), group.end(),
                           [&](std::size_t n) { return where_is[n].file != where_is[group[0]].file; });
    };
    std::vector<finding> notes;
    for (const person_group& one : same_people(people, files_differ)) {
        std::string line = shared_values(people[one.members[0]], one) + alike_as(one);
        std::size_t files = 1;
        for (std::size_t n = 1; n < one.members.size(); ++n)
            files += where_is[one.members[n]].file != where_is[one.members[n - 1]].file;
        line += fmt::format("的简历在 {} 个数据文件里：", files);
        for (std::size_t n = 0; n < one.members.size(); ++n) {
            const resume_at at = where_is[one.members[n]];
            const register_file& file = from.files[at.file];
            line += (n > 0 ? "；" : "") + shown(file.name) + " ";
            append_where(line, at.slot, file.data.slots[at.slot]);
        }
        notes.push_back({finding::same_person, line + "（可能是同一个人）"});
    }
    return notes;
}

// The first line about a file that is no register's: its notes would be noise.
std::string foreign_file(const data_file& data, const findings& found, bool all) {
    return fmt::format(
        "不像登记程序的数据文件：大小为 {} 字节，不是 {} 字节，而且 {} 项文字里有 {} "
        "项读不出来（没有结束的 NUL 字节或不是 UTF-8）；请确认是不是拿错了文件{}",
        data.length, image_bytes, found.texts, found.broken,
        all ? "" : fmt::format("。下面只列出前 {} 处问题，不列提示（--all 列出全部）", listed_at_most));
}

// Each kept file noted moved into 旧/, each move said; the status.
int tidied(const std::string& name, const kept_place& place, const std::vector<kept_note>& notes) {
    if (notes.empty())
        return done;
    old_place old;
    std::string why;
    if (open_old_place(place, true, old, why) != folder_found::opened) {
        say(why + "，什么都没有移动");
        return trouble;
    }
    for (const kept_note& note : notes) {
        if (!move_aside(place, old, note.item, why)) {
            say(why);
            return trouble;
        }
        std::string moved = note.item.document.empty() ? std::string(texts_folder) + "/" + note.item.text
                                                       : note.item.document;
        std::cout << name << ": 已把 " << shown(kept_path(place, moved)) << " 移进 "
                  << shown(kept_path(place, old_folder)) << "/\n";
    }
    return done;
}

// The notes of the kept files beside the register, added to the others.
// A kept folder that is a link or no folder is a note too; false, said,
// when it was to be tidied.
bool kept_findings(const register_file& file, bool tidy, kept_place& place, std::vector<kept_note>& notes,
                   findings& found) {
    std::string why;
    if (find_kept_place(file.name, place, why) == folder_found::refused) {
        if (tidy)
            say(why + "，什么都没有移动");
        else
            found.notes.push_back({finding::kept_for_none, why + "，没有检查其中的文档"});
        return !tidy;
    }
    if (place.top.is_open())
        notes = kept_notes(place, file.data.slots);
    for (const kept_note& note : notes)
        found.notes.push_back({finding::kept_for_none, note.text});
    return true;
}

// What check shows of one data file; the status it gives.
int check_one(const register_file& file, bool all, bool tidy) {
    findings found = findings_of(file.data);
    std::string name = shown(file.name);
    bool foreign = is_foreign(file.data, found);
    if (foreign)
        std::cout << name << ": " << foreign_file(file.data, found, all) << '\n';
    list(name, "", found.problems, "处问题", all);
    if (found.problems.empty())
        std::cout << name << ": 没有发现问题\n";
    if (foreign && !all)
        return problems_found;
    kept_place place;
    std::vector<kept_note> kept;
    int moved = kept_findings(file, tidy, place, kept, found) ? done : trouble;
    // The notes by kind, each kind a group listed to listed_at_most of its own,
    // so that many notes of one kind never hide the few of another.
    std::vector<finding> notes = found.notes;
    std::stable_sort(notes.begin(), notes.end(),
                     [](const finding& a, const finding& b) { return a.what < b.what; });
    for (auto from = notes.begin(); from != notes.end();) {
        auto to = std::find_if(from, notes.end(), [&](const finding& one) { return one.what != from->what; });
        list(name, note_mark, std::vector<finding>(from, to), "条提示", all);
        from = to;
    }
    if (tidy && moved == done)
        moved = tidied(name, place, kept);
    return std::max(moved, found.problems.empty() ? done : problems_found);
}

// Each register checked as alone, then the people in two of them.
int check(const check_options& options) {
    registers from = read_registers(options.files, true);
    int status = from.all_read ? done : trouble;
    for (const register_file& file : from.files)
        status = std::max(status, check_one(file, options.all, options.tidy));
    if (from.files.size() > 1)
        list("数据文件之间", note_mark, across_registers(from), "条提示", options.all);
    return finish(status);
}

}  // namespace

findings findings_of(const data_file& data) {
    findings out;
    size_findings(data, out.problems);
    shared_id_findings(data.slots, out.problems);
    const tallies counted{tally(statistic(education_levels), data.slots),
                          tally(statistic(job_intentions), data.slots)};
    for (const tally& each : counted)
        uncounted_note(data.slots, each, out.notes);
    for (int k = 0; k < slot_count; ++k) {
        if (!is_empty(data.slots[k]))
            field_findings(k, data.slots[k], counted, out);
        else if (holds_hidden_bytes(data.slots[k]))
            out.problems.push_back({finding::hidden_bytes, hidden_bytes_problem(k, counted)});
    }
    same_person_notes(data.slots, out.notes);
    return out;
}

namespace {

subcommand_table check_table(check_options& options) {
    return {
        "检查数据文件：问题（大小、重复的编号、隐藏的字节、残缺的文字），以及提示（统计为什么不计入一些简历等"
        "）",
        {
            switch_row("--all",
                       "列出全部问题和提示（不给时问题只列前 {listed} 条，每种提示也只列前 {listed} "
                       "条，再用一行说明还有多少）",
                       options.all,
                       "列出全部问题和提示。不给时，问题最多列出 {listed} 条，"
                       "每一种提示也最多列出 {listed} 条，各再用一行说明另有多少"
                       "（不是数据文件的文件会有几千处问题：第一行就说明这一点，也不列提示）。"),
            switch_row("--tidy", "把不再对应简历的保留文档（提示里列出的）移进 {kept_folder}/旧/，不删除",
                       options.tidy,
                       R"(检查时也看数据文件旁边保留的文档
（见 import 的 \-\-no\-keep）：
编号在数据文件里已经没有的，
或编号现在是另一个人的（姓名或联系电话和保留的文字第一行不同，
例如在 jianli 里删除了简历、又把编号给了别人），
以及 文字/ 里没有文字、看不出是为谁保留的文档（导入中途被杀死时会留下），
各用一条提示写明它是为谁保留的、编号现在是谁；
提示不改变退出状态。
.B \-\-tidy
把这些文档和它们的文字移进
.IR {kept_folder}/旧/ ，
从不删除，并逐个说明移了什么。)"),
            data_files_row(options.files),
        },
        "几个数据文件时逐个检查，再提示在不同数据文件里电话号码的数字相同、或邮箱（不分大小写）相同的简历；"
        "有一个文件无法读取时仍然检查其他的。"};
}

}  // namespace

bound_subcommand check_command() { return bound(check_table, check); }

}  // namespace jd
