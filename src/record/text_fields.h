// The fifteen text fields of a resume, in record order: where each lies in
// the record, and every name it goes by. The entry screen, the record table
// view and every jianli-data subcommand take the fields from this one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "record/结构体.h"

// The id's label, beside the texts' labels in the record table and the CSV header.
constexpr std::string_view id_label = "编号";

// The words a document may put before a field's value, besides its label
// (which is not repeated here):
// synonyms, traditional characters and English (compared without regard to
// case, blanks inside, full or half width; see the documents reader).
struct label_list {
    const std::string_view* first = nullptr;
    std::size_t count = 0;
};
constexpr const std::string_view* begin(const label_list& list) { return list.first; }
constexpr const std::string_view* end(const label_list& list) { return list.first + list.count; }

template <std::size_t n>
constexpr label_list labels_of(const std::string_view (&words)[n]) {
    return {words, n};
}

namespace field_words {
inline constexpr std::string_view name[] = {"名字", "Name", "Full Name", "应聘人", "應聘人"};
inline constexpr std::string_view sex[] = {"性別", "Gender", "Sex"};
inline constexpr std::string_view born[] = {"出生年月",      "出生日期",   "生日",     "出生时间", "出生時間",
                                            "Date of Birth", "Birth Date", "Birthday", "DOB"};
inline constexpr std::string_view phone[] = {
    "聯繫電話", "聯絡電話", "电话",  "電話",   "手机", "手機",      "手机号码", "手機號碼",     "手机号",
    "联系手机", "移动电话", "Phone", "Mobile", "Tel",  "Telephone", "Cell",     "Phone Number", "行動電話"};
inline constexpr std::string_view email[] = {
    "個人電子郵箱", "邮箱",     "郵箱", "电子邮箱", "電子郵箱",      "电子邮件",      "電子郵件",
    "E-mail",       "Email",    "Mail", "电子信箱", "電子信箱",      "邮件",          "郵件",
    "邮箱地址",     "郵箱地址", "电邮", "電郵",     "Email Address", "E-mail Address"};
inline constexpr std::string_view education[] = {"最高學歷",  "学历",     "學歷",     "学位",     "學位",
                                                 "Education", "Degree",   "文化程度", "教育程度", "学历层次",
                                                 "學歷層次",  "最高学位", "最高學位"};
inline constexpr std::string_view school[] = {"畢業院校", "毕业学校", "畢業學校",   "学校",     "學校",
                                              "院校",     "School",   "University", "College",  "就读院校",
                                              "就讀院校", "就读学校", "就讀學校",   "毕业学院", "畢業學院",
                                              "学校名称", "學校名稱", "院校名称",   "院校名稱", "所在院校"};
inline constexpr std::string_view major[] = {"專業",     "所学专业", "所學專業", "专业名称",       "專業名稱",
                                             "Major",    "专业方向", "專業方向", "主修专业",       "主修專業",
                                             "主修",     "所读专业", "所讀專業", "Field of Study", "科系",
                                             "就讀科系", "就读科系", "系所"};
inline constexpr std::string_view work_years[] = {
    "工作经验", "工作經驗", "工作年数", "工作年數", "Years of Experience",  "工龄", "工齡",
    "从业年限", "從業年限", "工作年资", "工作年資", "Work Experience Years"};
inline constexpr std::string_view job[] = {
    "求職意向",         "应聘岗位",         "應聘崗位",      "应聘职位",
    "應聘職位",         "期望职位",         "期望職位",      "求职岗位",
    "求職崗位",         "意向岗位",         "Objective",     "Position",
    "Desired Position", "期望从事职业",     "期望從事職業",  "目标职位",
    "目標職位",         "目标岗位",         "目標崗位",      "期望岗位",
    "期望崗位",         "意向职位",         "意向職位",      "求职目标",
    "求職目標",         "Career Objective", "Job Objective", "推荐职位",
    "推薦職位",         "目标职能",         "目標職能",      "推荐岗位",
    "推薦崗位",         "应征职位",         "應徵職位",      "應徵崗位",
    "Position Sought",  "Target Position",  "应聘职务",      "應聘職務",
    "希望職稱",         "希望职位",         "希望職位",      "Position Applied For",
    "Applying For",     "Target Role"};
inline constexpr std::string_view skills[] = {"技能特長", "技能",     "专业技能", "專業技能",  "个人技能",
                                              "個人技能", "特长",     "特長",     "专长",      "專長",
                                              "技能专长", "技能專長", "Skills",   "Top Skills"};
inline constexpr std::string_view company[] = {
    "前公司名稱", "前公司",   "工作单位", "工作單位", "公司名称", "公司名稱",        "公司",     "现工作单位",
    "現工作單位", "目前就职", "目前就職", "Company",  "所在公司", "就职公司",        "就職公司", "任职公司",
    "任職公司",   "现任公司", "現任公司", "目前公司", "当前公司", "當前公司",        "所在单位", "所在單位",
    "就职单位",   "就職單位", "现单位",   "現單位",   "Employer", "Current Employer"};
inline constexpr std::string_view period[] = {
    "前公司任職時間", "任职时间", "任職時間", "工作时间", "工作時間", "Period",           "在职时间",
    "在職時間",       "任职期间", "任職期間", "就职时间", "就職時間", "Employment Period"};
inline constexpr std::string_view duties[] = {
    "前公司崗位職責", "岗位职责", "崗位職責",         "工作内容", "工作內容",       "职责",     "主要职责",
    "主要職責",       "職責",     "Responsibilities", "Duties",   "工作职责",       "工作職責", "职责描述",
    "職責描述",       "工作描述", "岗位描述",         "崗位描述", "Job Description"};
inline constexpr std::string_view remark[] = {"備註", "備注", "Remarks", "Notes", "Remark"};
}  // namespace field_words

// The headings a resume's sections go under, beside the labels of fields
// that open a section when they stand alone (专业技能, 工作经验, Education).
namespace section_words {
inline constexpr std::string_view education[] = {"教育背景", "教育经历", "教育經歷",
                                                 "学习经历", "學習經歷", "教育情况",
                                                 "学历背景", "學歷背景", "Education Background"};
inline constexpr std::string_view work[] = {"工作经历",     "工作經歷",           "实习经历",
                                            "實習經歷",     "工作履历",           "职业经历",
                                            "工作情况",     "Work Experience",    "Experience",
                                            "Employment",   "Employment History", "Professional Experience",
                                            "Work History", "Career History"};
inline constexpr std::string_view projects[] = {"项目经验", "项目经历", "項目經驗",
                                                "項目經歷", "Projects", "Project Experience"};
inline constexpr std::string_view contact[] = {"联系信息", "聯繫信息", "Contact"};
inline constexpr std::string_view other[] = {"个人信息",
                                             "基本信息",
                                             "個人信息",
                                             "基本資料",
                                             "个人资料",
                                             "個人資料",
                                             "Personal Information",
                                             "获奖经历",
                                             "荣誉奖项",
                                             "获奖情况",
                                             "Awards",
                                             "Summary",
                                             "Profile",
                                             "自我评价",
                                             "自我評價",
                                             "个人评价",
                                             "兴趣爱好",
                                             "培训经历",
                                             "培訓經歷",
                                             "社会实践",
                                             "社會實踐",
                                             "资格证书",
                                             "資格證書",
                                             "荣誉证书",
                                             "校园经历",
                                             "校園經歷",
                                             "在校经历",
                                             "社团经历",
                                             "志愿者经历",
                                             "志愿服务",
                                             "Training",
                                             "Certificates",
                                             "Certifications",
                                             "Volunteer Experience",
                                             "Activities"};
// Sections and labels about someone else: what stands under or beside
// them is never the candidate's.
inline constexpr std::string_view another_person[] = {"紧急联系人",
                                                      "緊急聯絡人",
                                                      "緊急聯繫人",
                                                      "证明人",
                                                      "證明人",
                                                      "推荐人",
                                                      "推薦人",
                                                      "联系人",
                                                      "聯絡人",
                                                      "家庭成员",
                                                      "家庭成員",
                                                      "主要社会关系",
                                                      "主要社會關係",
                                                      "社会关系",
                                                      "家庭情况",
                                                      "References",
                                                      "Referees",
                                                      "Reference",
                                                      "Referee",
                                                      "Emergency Contact",
                                                      "配偶",
                                                      "丈夫",
                                                      "妻子",
                                                      "父亲",
                                                      "母亲",
                                                      "父親",
                                                      "母親",
                                                      "家属",
                                                      "家屬",
                                                      "亲属",
                                                      "親屬",
                                                      "监护人",
                                                      "家长",
                                                      "收件人",
                                                      "抄送",
                                                      "To",
                                                      "Cc",
                                                      "主管",
                                                      "上级",
                                                      "直属上级",
                                                      "直属领导",
                                                      "部门经理",
                                                      "导师",
                                                      "負責人",
                                                      "负责人",
                                                      "Supervisor",
                                                      "推荐信",
                                                      "推薦信",
                                                      "推荐函",
                                                      "证明信",
                                                      "證明信",
                                                      "在职证明",
                                                      "离职证明",
                                                      "Recommendation Letter",
                                                      "Letter of Recommendation",
                                                      "致",
                                                      "收信人",
                                                      "原始邮件",
                                                      "原始郵件",
                                                      "转发邮件",
                                                      "轉發郵件",
                                                      "Original Message",
                                                      "Forwarded message",
                                                      "担保人",
                                                      "擔保人",
                                                      "保证人",
                                                      "保證人",
                                                      "介绍人",
                                                      "介紹人",
                                                      "内推人",
                                                      "內推人",
                                                      "应急联系人",
                                                      "應急聯絡人",
                                                      "紧急联络人",
                                                      "紧急联系方式",
                                                      "緊急聯絡方式",
                                                      "緊急聯繫方式",
                                                      "猎头顾问",
                                                      "獵頭顧問",
                                                      "招聘顾问",
                                                      "经办人",
                                                      "經辦人",
                                                      "面试官",
                                                      "面試官",
                                                      "亲友",
                                                      "親友",
                                                      "同事",
                                                      "Next of Kin",
                                                      "Guarantor",
                                                      "In Case of Emergency",
                                                      "Guardian",
                                                      "顾问",
                                                      "顧問",
                                                      "推荐顾问",
                                                      "推薦顧問",
                                                      "Consultant",
                                                      "简历顾问",
                                                      "簡歷顧問",
                                                      "职业顾问",
                                                      "室友"};
// Labels of a number that is another's (an office's, a fax), not the candidate's.
inline constexpr std::string_view office_phone[] = {
    "公司电话", "公司電話", "单位电话", "單位電話", "办公电话", "辦公電話", "传真", "傳真", "Fax"};
// Labels that say someone's role or relation: a line with one is about another person.
inline constexpr std::string_view role[] = {"职务", "職務", "关系", "關係", "与本人关系", "與本人關係"};
}  // namespace section_words

// A document's first line that is a title and no name: alone, or the word
// beside a name ("张三的简历", "个人简历－张三").
inline constexpr std::string_view title_words[] = {
    "个人简历",   "個人簡歷",        "简历",     "簡歷",       "求职简历",   "求職簡歷",
    "应聘简历",   "應聘簡歷",        "个人履历", "個人履歷",   "履历",       "履歷",
    "履历表",     "履歷表",          "简历表",   "應聘登記表", "应聘登记表", "求职登记表",
    "求職登記表", "个人简介",        "個人簡介", "基本资料",   "自荐书",     "自薦書",
    "求职信",     "求職信",          "自我介绍", "关于我",     "關於我",     "Resume",
    "CV",         "Curriculum Vitae"};

struct text_field {
    std::string_view label;   // the record table's column label, the CSV header
    std::string_view key;     // the JSON key
    std::size_t offset;       // in the record
    std::size_t width;        // bytes, the NUL included
    std::string_view prompt;  // the entry screen's prompt
    std::size_t label_width;  // the record table's header cell, in bytes
    std::size_t value_width;  // the record table's value cell, in bytes
    label_list labels;        // what else documents call it
};

// The record table's widths follow one rule: label width = value width +
// label bytes - label columns, so that a header cell takes as many terminal
// columns as an ASCII value that fits.
inline constexpr std::array text_fields{
    text_field{"姓名", "name", offsetof(struct person, name), sizeof person[0].name, "输入姓名:", 14, 12,
               labels_of(field_words::name)},
    text_field{"性别", "sex", offsetof(struct person, sex), sizeof person[0].sex, "输入性别:", 8, 6,
               labels_of(field_words::sex)},
    text_field{"出生年月日", "birth_date", offsetof(struct person, born), sizeof person[0].born,
               "输入出生年月日(以xxxx.xx.xx作为模板):", 19, 14, labels_of(field_words::born)},
    text_field{"联系电话", "phone", offsetof(struct person, number), sizeof person[0].number,
               "输入联系电话:", 19, 15, labels_of(field_words::phone)},
    text_field{"个人电子邮箱", "email", offsetof(struct person, email), sizeof person[0].email,
               "输入个人电子邮箱:", 28, 22, labels_of(field_words::email)},
    text_field{"最高学历", "education", offsetof(struct person, max_study), sizeof person[0].max_study,
               "输入最高学历:", 14, 10, labels_of(field_words::education)},
    text_field{"毕业院校", "school", offsetof(struct person, school), sizeof person[0].school,
               "输入毕业院校:", 24, 20, labels_of(field_words::school)},
    text_field{"专业", "major", offsetof(struct person, major), sizeof person[0].major, "输入专业:", 18, 16,
               labels_of(field_words::major)},
    text_field{"工作年限", "work_years", offsetof(struct person, work_year), sizeof person[0].work_year,
               "输入工作年限:", 14, 10, labels_of(field_words::work_years)},
    text_field{"求职意向", "job_intention", offsetof(struct person, think), sizeof person[0].think,
               "输入求职意向:", 20, 16, labels_of(field_words::job)},
    text_field{"技能特长", "skills", offsetof(struct person, advantage), sizeof person[0].advantage,
               "输入技能特长:", 24, 20, labels_of(field_words::skills)},
    text_field{"前公司名称", "company", offsetof(struct person, company_name), sizeof person[0].company_name,
               "输入工作时期公司的名称:", 25, 20, labels_of(field_words::company)},
    text_field{"前公司任职时间", "company_period", offsetof(struct person, company_time),
               sizeof person[0].company_time, "输入工作时期公司的任职时间:", 25, 18,
               labels_of(field_words::period)},
    text_field{"前公司岗位职责", "company_duties", offsetof(struct person, company_work),
               sizeof person[0].company_work, "输入工作时期公司的岗位职责:", 27, 20,
               labels_of(field_words::duties)},
    text_field{"备注", "remark", offsetof(struct person, tip), sizeof person[0].tip, "输入备注:", 18, 16,
               labels_of(field_words::remark)},
};

constexpr std::size_t text_count = text_fields.size();

// The texts lie one after another between the id and the pad byte.
constexpr bool texts_fill_the_record() {
    std::size_t at = sizeof person[0].id;
    for (const text_field& field : text_fields) {
        if (field.offset != at)
            return false;
        at += field.width;
    }
    return at == offsetof(struct person, pad);
}
static_assert(texts_fill_the_record(), "every text of the record, in order, once");

// Where in the table the text at this offset in the record stands, or
// text_count for an offset where no text begins.
constexpr std::size_t text_index_at(std::size_t offset) {
    std::size_t index = 0;
    while (index < text_count && text_fields[index].offset != offset)
        ++index;
    return index;
}

// The entry of the text at this offset, found when compiling:
// text_field_at<offsetof(struct person, think)>().
template <std::size_t offset>
constexpr const text_field& text_field_at() {
    constexpr std::size_t index = text_index_at(offset);
    static_assert(index < text_count, "no text field begins at this offset");
    return text_fields[index];
}

// The field's text: its bytes up to the NUL, or the whole width without one
// (only a data file written elsewhere can hold such a field).
inline std::string_view text_of(const struct person& record, const text_field& field) {
    const char* start = reinterpret_cast<const char*>(&record) + field.offset;
    const void* nul = std::memchr(start, '\0', field.width);
    return {start, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : field.width};
}

// The field's bytes, all width of them, to write into.
inline char* bytes_of(struct person& record, const text_field& field) {
    return reinterpret_cast<char*>(&record) + field.offset;
}
