/*
 * Settles the evidence found in a document into one value or none for each field, with a mark of
 * how it was picked, warnings about what was left out or rewritten, and a refusal where the
 * document is no single resume. In each field the strongest kind of evidence wins, and values that
 * disagree within it leave the field empty unless a rule of that field decides. Degree, school and
 * major can draw on one education row, and company, period and duties on one job row; these row
 * values compete as candidates like the others. Values that cannot be stored are dropped only
 * after all the choosing, and only then is it asked whether anything was found.
 */
#include "companion/documents/resolution.h"

#include <algorithm>

#include <fmt/format.h>

#include "companion/documents/field_numbers.h"
#include "companion/documents/field_values.h"
#include "companion/text/utf8_text.h"
#include "record/categories.h"

namespace jd {
namespace {

// What a mark can say of a value. One that came straight from a label or a row, with nothing to
// choose between, gets an empty mark.
constexpr std::string_view by_shape = "按形状";
constexpr std::string_view by_title = "按标题";
constexpr std::string_view latest_job = "取最近一份工作";
constexpr std::string_view highest_degree = "取最高学历";
constexpr std::string_view chosen = "多个中选定";

std::string listed(const std::vector<std::string>& values) {
    std::string out;
    for (const std::string& each : values)
        out += (out.empty() ? "" : "、") + quoted(each);
    return out;
}

// Good for one run: run() moves the result out. The evidence is held by reference and must outlive
// the resolver.
class resolver {
public:
    explicit resolver(const evidence_found& found) : in_(found) {}
    found_resume run();

private:
    std::vector<candidate> own(std::size_t field) const;
    void choose(std::size_t field, std::vector<candidate> all);
    void education();
    void work();
    std::optional<std::string> whole_period(const std::string& period);
    void two_resumes();
    void checked(std::size_t field);
    void warn(std::size_t field, const std::string& text);

    const evidence_found& in_;
    found_resume out_;
};

void resolver::warn(std::size_t field, const std::string& text) {
    out_.warnings.push_back(std::string(text_fields[field].label) + ": " + text);
}

// The candidates of the field that are the candidate's own, in the order found.
// A value found by its shape or in the title that is another person's
// elsewhere is none of the candidate's.
std::vector<candidate> resolver::own(std::size_t field) const {
    std::vector<candidate> all;
    auto theirs = [&](const candidate& guess) {
        // Relies on the order of the evidence enumerators. A number found only by its shape is
        // dropped when it also stands among a referee's details; the same number in a row or under
        // a label of the candidate's stays.
        return guess.by < evidence::row &&
               std::any_of(in_.candidates.begin(), in_.candidates.end(), [&](const candidate& each) {
                   return each.anothers && each.field == guess.field && each.value == guess.value;
               });
    };
    for (const candidate& each : in_.candidates)
        if (each.field == field && !each.anothers && !theirs(each))
            all.push_back(each);
    return all;
}

// The value of the strongest evidence, when its candidates agree or the
// field's rule chooses among them.
void resolver::choose(std::size_t field, std::vector<candidate> all) {
    // With no candidate the field stays empty and no warning is given.
    if (all.empty())
        return;
    // The order of the enumerators is the ranking, so moving one changes which values win.
    evidence best = std::max_element(all.begin(), all.end(), [](const candidate& a, const candidate& b) {
                        return a.by < b.by;
                    })->by;
    // Only the strongest candidates compete; the weaker values are kept, each once, for the
    // warning further down.
    std::vector<candidate> top;
    std::vector<std::string> weaker;
    for (const candidate& each : all)
        if (each.by == best)
            top.push_back(each);
        else if (std::find(weaker.begin(), weaker.end(), each.value) == weaker.end())
            weaker.push_back(each.value);
    // Counts different values, not finds: the same phone number given twice is no conflict.
    std::vector<std::string> values;
    for (const candidate& each : top)
        if (std::find(values.begin(), values.end(), each.value) == values.end())
            values.push_back(each.value);
    // Points into top, which must not change from here on. When all agree, the first one found
    // also supplies the written form.
    const candidate* taken = &top.front();
    std::string_view mark = best == evidence::shape ? by_shape : best == evidence::title ? by_title : "";
    if (values.size() > 1) {
        // A number under 手机 or Mobile is the mobile; another beside it a landline's or an office's.
        auto mobile =
            std::find_if(top.begin(), top.end(), [](const candidate& each) { return each.mobile_label; });
        // 手机 A beside 电话 B gives A. 手机 A beside 手机 B gives no single mobile, and the phone is left
        // empty.
        bool one_mobile =
            mobile != top.end() && std::all_of(top.begin(), top.end(), [&](const candidate& each) {
                return !each.mobile_label || each.value == mobile->value;
            });
        if (field == field_number::education) {
            // Of different values with an equal rank, max_element takes the one found first.
            taken = &*std::max_element(top.begin(), top.end(), [](const candidate& a, const candidate& b) {
                return degree_rank(a.value) < degree_rank(b.value);
            });
            mark = highest_degree;
        } else if (field == field_number::phone && one_mobile) {
            taken = &*mobile;
            mark = chosen;
        } else {
            // Returns before the value and the mark are set, so the conflict leaves the field
            // empty rather than filled by a guess.
            warn(field, "文档里有 " + listed(values) + "，不能确定是哪一个，没有导入");
            return;
        }
        std::vector<std::string> others;
        for (const std::string& each : values)
            if (each != taken->value)
                others.push_back(each);
        // Only education and phone get this far with several values, so two endings are enough.
        warn(field, "文档里还有 " + listed(others) + "，用了 " + quoted(taken->value) +
                        (field == field_number::education ? "（最高的）" : "（标着手机的）"));
    }
    // Weaker evidence that gives the same value supports the choice and is not worth a warning.
    std::vector<std::string> other_weaker;
    for (const std::string& each : weaker)
        if (each != taken->value)
            other_weaker.push_back(each);
    // Only a label's win is reported; a row that beats a value found by shape or in the title does
    // so silently.
    if (!other_weaker.empty() && best == evidence::label)
        warn(field, "文档里别处还有 " + listed(other_weaker) + "，用了标签后的 " + quoted(taken->value));
    if (taken->value != taken->written)
        warn(field, quoted(taken->written) + " 按登记程序的写法记作 " + quoted(taken->value));
    out_.values[field] = taken->value;
    out_.marks[field] = mark;
}

// The highest degree: by its label, or the education rows (and with the
// highest row its school and major), or the head of the resume.
void resolver::education() {
    std::vector<candidate> degrees = own(field_number::education);
    const school_row* best = nullptr;
    // One uncertain row rules out all of them, since it might be the highest. Degree, school and
    // major then rest on their own candidates alone.
    bool rows_certain = std::none_of(in_.schools.begin(), in_.schools.end(),
                                     [](const school_row& each) { return each.uncertain; });
    if (rows_certain)
        for (const school_row& each : in_.schools)
            if (!best || degree_rank(each.degree) > degree_rank(best->degree))
                best = &each;
    // A sole row without a degree adds no candidate here but stays the best, and can still give
    // its school and major.
    if (best && !best->degree.empty()) {
        candidate row;
        row.field = field_number::education;
        row.value = row.written = best->degree;
        row.by = evidence::row;
        degrees.push_back(row);
    }
    choose(field_number::education, degrees);
    for (const std::string& each : in_.in_progress)
        warn(field_number::education, quoted(each) + " 还在读，不算已经取得的最高学历");
    const std::optional<std::string>& degree = out_.values[field_number::education];
    // Needs the degree already chosen above. If that is 硕士 and the best row says 本科, the row's
    // school and major would stand beside a degree they do not belong to.
    if (best && degree && !best->degree.empty() && degree_rank(best->degree) < degree_rank(*degree))
        best = nullptr;  // the school of a lower degree than the one held
    for (std::size_t field : {field_number::school, field_number::major}) {
        std::vector<candidate> all = own(field);
        std::optional<std::string> row_value;
        if (best)
            row_value = field == field_number::school ? best->school : best->major;
        if (row_value) {
            candidate row;
            row.field = field;
            row.value = row.written = *row_value;
            row.by = evidence::row;
            all.push_back(row);
        }
        choose(field, all);
        // Marked only where the value came from the row alone and there were several rows to
        // choose from.
        if (row_value && out_.values[field] == row_value && in_.schools.size() > 1 && own(field).empty())
            out_.marks[field] = highest_degree;
    }
}

// Whether a job that began then may have begun after the row did (a year
// alone may be any month of it).
bool may_begin_after(std::pair<int, int> start, const job_row& row) {
    // Different years decide without the months.
    if (start.first != row.year)
        return start.first > row.year;
    // Leans towards yes: against a row of 2020.03, a bare 2020 or another 2020.03 may be later,
    // while 2020.02 may not.
    return start.second == 0 || row.month == 0 || start.second >= row.month;
}

// A job's period with both its ends, or none: "2020.09-" may have lost its
// end to the next line or cell.
std::optional<std::string> resolver::whole_period(const std::string& period) {
    // "2020.09-2023.06" goes through unchanged. An empty period gives none without a warning, as
    // there is nothing to quote.
    if (!period.empty() && period.back() != '-')
        return period;
    if (!period.empty())
        warn(field_number::period, quoted(period) + " 读不到结束时间，没有导入");
    return std::nullopt;
}

// The latest job by its start: its company, period and duties from its one
// row, unless a label names another company.
void resolver::work() {
    const job_row* latest = nullptr;
    bool tied = false;
    for (const job_row& each : in_.jobs) {
        auto start = std::make_pair(each.year, each.month);
        // Pairs compare by year, then month. A later start clears the tie: two jobs from 2018.03
        // followed by one from 2021.05 leave the last as the clear latest.
        if (latest && start == std::make_pair(latest->year, latest->month))
            tied = true;
        else if (!latest || start > std::make_pair(latest->year, latest->month)) {
            latest = &each;
            tied = false;
        }
    }
    // Each doubt below clears latest, and the later tests ask for it first, so one document gets
    // one of these warnings and not several.
    if (tied) {
        warn(field_number::company, "文档里有两份同时开始的工作，不能确定哪一份是最近的，没有导入");
        latest = nullptr;
    }
    bool after_latest =
        latest && std::any_of(in_.unsure_job_starts.begin(), in_.unsure_job_starts.end(),
                              [&](std::pair<int, int> start) { return may_begin_after(start, *latest); });
    if (latest && in_.unread_dates) {
        warn(field_number::company, "工作经历里有读不出起止时间的一行，不能确定哪一份工作是最近的，没有导入");
        latest = nullptr;
    } else if (after_latest) {
        warn(field_number::company, "工作经历里有一行像是更近的一份工作，但读不出它的公司和岗位，没有导入");
        latest = nullptr;
    }
    std::vector<candidate> companies = own(field_number::company);
    // A row that names no company counts as different too, since nothing ties it to the company
    // found elsewhere.
    bool other_company = latest && !companies.empty() &&
                         std::any_of(companies.begin(), companies.end(), [&](const candidate& each) {
                             return !latest->company || each.value != *latest->company;
                         });
    // Gives up the whole row, not just its company: otherwise the period and duties of one
    // employer would be put under the name of another.
    if (other_company)
        latest = nullptr;
    for (std::size_t field : {field_number::company, field_number::period, field_number::duties}) {
        std::vector<candidate> all = own(field);
        std::optional<std::string> row_value;
        // whole_period may warn, so it is called only in the round for the period, and once.
        if (latest)
            row_value = field == field_number::company  ? latest->company
                        : field == field_number::period ? whole_period(latest->period)
                                                        : latest->duties;
        if (row_value) {
            candidate row;
            row.field = field;
            row.value = row.written = *row_value;
            row.by = evidence::row;
            all.push_back(row);
        }
        choose(field, all);
        // With a single job nothing was chosen, and with a candidate of the field's own the value
        // did not rest on the row alone; neither gets the mark.
        if (row_value && out_.values[field] == row_value && own(field).empty() && in_.jobs.size() > 1)
            out_.marks[field] = latest_job;
    }
}

// Two 姓名 of different values, each with a mobile of its own, neither
// another person's: two resumes in one document.
void resolver::two_resumes() {
    std::vector<std::string> names;
    std::vector<std::string> mobiles;
    // Reads the evidence and not the chosen values: two names under labels conflict in choose,
    // which leaves the name empty.
    for (const candidate& each : in_.candidates) {
        if (each.anothers)
            continue;
        // Only names under a label count; one guessed from its shape or the title is too weak to
        // refuse a document over.
        if (each.field == field_number::name && each.by == evidence::label &&
            std::find(names.begin(), names.end(), each.value) == names.end())
            names.push_back(each.value);
        if (each.field == field_number::phone && mobile_in(each.value) &&
            std::find(mobiles.begin(), mobiles.end(), each.value) == mobiles.end())
            mobiles.push_back(each.value);
    }
    // Both counts are needed: one person with two mobiles, or two names with one mobile between
    // them, is not refused.
    if (names.size() >= 2 && mobiles.size() >= 2)
        out_.refused = "像是两份简历（姓名 " + listed(names) +
                       "，各有手机号码）：一份文档只能导入一份简历，请分开保存后再导入";
}

// A value that cannot go to the register as it is: with a control or a
// bidirectional mark in it, or too long for its field where cutting it
// would make it wrong.
void resolver::checked(std::size_t field) {
    // A reference into the result, so reset() empties the field itself.
    std::optional<std::string>& value = out_.values[field];
    if (!value)
        return;
    // Comes before the length, and returns, so a value that fails on both counts is warned about
    // once.
    if (holds_controls(*value)) {
        warn(field, quoted(*value) + " 含有控制字符或双向文字标记，没有导入");
        value.reset();
        return;
    }
    // Counted in bytes, one less than the field's width: a width of 32 leaves 31 bytes, room for
    // ten Chinese characters of three bytes each.
    std::size_t room = text_fields[field].width - 1;
    // A cut name is another person's name.
    bool cut_is_wrong = field == field_number::name || field == field_number::born ||
                        field == field_number::phone || field == field_number::email ||
                        field == field_number::period;
    // A value of exactly that many bytes still fits. Too long a value in the other fields passes
    // on from here whole and without a warning.
    if (!cut_is_wrong || value->size() <= room)
        return;
    warn(field,
         fmt::format("{} 有 {} 字节，登记程序只存得下 {} 字节，截短就不对了，没有导入{}", quoted(*value),
                     value->size(), room, field == field_number::email ? "；地址仍在文档里，请另记" : ""));
    value.reset();
}

found_resume resolver::run() {
    // An assignment, so it must come before any step that can warn, or those warnings would be
    // lost.
    out_.warnings = in_.warnings;
    for (std::size_t field = 0; field < text_count; ++field) {
        // These six wait for education() and work(), which add the row values. Choosing them here
        // as well would give their warnings twice.
        bool own_rule = field == field_number::education || field == field_number::school ||
                        field == field_number::major || field == field_number::company ||
                        field == field_number::period || field == field_number::duties;
        if (!own_rule)
            choose(field, own(field));
    }
    education();
    work();
    // Runs once all fields are settled, as education() still compares the chosen degree and work()
    // the chosen values.
    for (std::size_t field = 0; field < text_count; ++field)
        checked(field);
    // Where several were found, the first is taken without a warning.
    if (!in_.ids.empty())
        out_.id = in_.ids.front();
    two_resumes();
    // Asked after checked(), so a document whose only value was dropped there counts as empty. An
    // id alone is enough to go on.
    bool any =
        out_.id || std::any_of(out_.values.begin(), out_.values.end(),
                               [](const std::optional<std::string>& each) { return each.has_value(); });
    // A refusal already given for two resumes is kept.
    if (!any && !out_.refused)
        out_.refused = "找不到简历的任何一项（姓名、电话、邮箱……）：不像一份简历";
    // checked() empties a value but leaves its mark; this keeps a mark from standing on an empty
    // field.
    for (std::size_t field = 0; field < text_count; ++field)
        if (!out_.values[field])
            out_.marks[field] = {};
    // A member is not moved from on return by itself; without std::move the whole result would be
    // copied.
    return std::move(out_);
}

}  // namespace

// A new resolver for each call, so no values or warnings carry over from one document to the next.
found_resume resolved(const evidence_found& found) { return resolver(found).run(); }

}  // namespace jd
