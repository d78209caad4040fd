/*
 * Holds the reader of resume documents to exact results. Each finder test builds a document_text,
 * either from lines of cells through jd::add_line or from a page's XHTML through
 * jd::lines_of_layout, hands it to jd::find_fields and compares the values found, keyed by the
 * label of their field. The tables of documents compare whole maps, so a field found where none is
 * expected fails just as a missing one does. One test calls the value functions (phones, degrees,
 * blanks, markup) directly, without a document. The tests share helpers and one constant
 * expectation but no changing state, so they can run in any order.
 */
#include "companion/documents/field_finder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "companion/documents/field_values.h"
#include "companion/documents/pdf_text.h"

namespace {

using jd::document_text;

// The line's cells, split at the separator.
std::vector<std::string> cells_at(const std::string& line, char separator) {
    // The cells keep their order, and an empty cell keeps its place: "姓名||性别|女" gives four cells
    // with the second empty, which the case of the empty value cell rests on. A line without the
    // separator gives one cell and an empty line gives one empty cell, so the result is never an
    // empty list.
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t at = line.find(separator); at != std::string::npos; at = line.find(separator, from)) {
        cells.push_back(line.substr(from, at - from));
        // Steps over the one byte of the separator. Both separators used here, the bar and the
        // tab, are ASCII, and no byte of a multi-byte UTF-8 character has an ASCII value, so a
        // Chinese character is never cut although the search goes byte by byte. A separator
        // outside ASCII would not fit into the char parameter.
        from = at + 1;
    }
    // What follows the last separator is a cell too; the loop adds a cell only when it meets a
    // separator. When the line ends with one, from equals the line's size and substr gives an
    // empty string instead of throwing: "籍贯|江苏|专业|" gives four cells, the last one empty.
    cells.push_back(line.substr(from));
    return cells;
}

// Lines of cells: a line of one cell is a paragraph; cells are split at "|".
document_text lines_of(const std::vector<std::string>& lines) {
    // Splits at the bar alone: blanks around a bar stay in the cells and a tab stays inside its
    // cell. text_of below does the reverse, so the choice of helper changes the document. A name
    // with a tab in the middle is one cell here and is expected to be found whole; through text_of
    // the same line is two cells and is expected to give no name.
    document_text text;
    for (const std::string& line : lines)
        jd::add_line(text, cells_at(line, '|'));
    return text;
}

// Runs the finder on lines split at bars and keeps only the values. The refusal, the warnings and
// the marks of the result are dropped, so an empty map says that no value was given, not why. A
// test that cares about the reason has to call jd::find_fields itself, as the later ones do.
std::map<std::string, std::string> found(const std::vector<std::string>& lines) {
    jd::found_resume resume = jd::find_fields(lines_of(lines));
    std::map<std::string, std::string> values;
    // The values run parallel to text_fields: index f means the same field in both, which is what
    // lets the label serve as the key. A field without a value gets no entry rather than an empty
    // string; the comparison of whole maps depends on that difference.
    for (std::size_t f = 0; f < text_count; ++f)
        if (resume.values[f])
            values[std::string(text_fields[f].label)] = *resume.values[f];
    // The ID is held apart from the text fields, so it is added by hand under its own label, as
    // text: "1001" in the case with 編號. It also gives the cases of a job site's record number and
    // of a line "ID：" their force, since a record number taken for the register's ID would show
    // here as an entry nobody expects.
    if (resume.id)
        values["编号"] = *resume.id;
    return values;
}

using fields = std::map<std::string, std::string>;

// One document and everything that may be found in it. The field what is the message of a failing
// row, and in the first table it also steers the expectation, so its wording matters there. The
// lines mean different cells depending on the test: the first and third tables split them at bars,
// the second at tabs. The expected map is complete, not a sample.
struct finder_case {
    const char* what;
    std::vector<std::string> lines;
    fields expected;
};

// Each row sets a layout against its full result, and several rows exist for what must stay empty:
// a project's company, a company label outside the known words, twelve digits that only look like
// a mobile number. Values are compared in the register's form and not as typed, so dashes in a
// mobile number, "+86", 硕士研究生 or "1990-1-2" come back as eleven digits, 硕士 and "1990.01.02".
TEST(field_finder_test, finds_each_field_where_offices_put_it_and_nothing_else) {
    // The three e-mail rows pin the limit to the byte. The addresses are 24, 20 and 19 bytes long,
    // and only the one of 19 bytes is expected as a value. The longer ones leave the field empty,
    // since a shortened address would be a wrong address that still looks right. The schools
    // follow a similar rule: when one school's lines cannot be read, no other school is offered as
    // the highest.
    const finder_case cases[] = {
        {"a title, pairs on one line, labels that end a value",
         {"张三的简历", "性别：男　　民族：汉族", "手机：138-0000-1234", "邮箱: zs@example.com"},
         {{"姓名", "张三"}, {"性别", "男"}, {"联系电话", "13800001234"}, {"个人电子邮箱", "zs@example.com"}}},
        {"a table form: label cells with the value in the next cell, a photo cell",
         {"个人简历", "姓名|李四|性别|女|照片", "出生年月|1992年3月|学历|硕士研究生",
          "毕业院校|北京大学|专业|数学", "联系电话|+86 139 0000 1111|电子邮箱|lisi@example.com"},
         {{"姓名", "李四"},
          {"性别", "女"},
          {"出生年月日", "1992.03"},
          {"最高学历", "硕士"},
          {"毕业院校", "北京大学"},
          {"专业", "数学"},
          {"联系电话", "13900001111"},
          {"个人电子邮箱", "lisi@example.com"}}},
        {"a label alone takes the next line; a heading opens a section",
         {"王五", "求职意向", "sre 工程师", "工作经验", "2015.07 - 2018.06　某网络公司　运维",
          "2018.07 - 至今　某云公司　SRE", "负责监控", "教育背景",
          "2009.09 - 2013.06　复旦大学　软件工程　本科", "2013.09 - 2016.06　复旦大学　计算机　硕士"},
         {{"姓名", "王五"},
          {"求职意向", "SRE工程师"},
          {"前公司名称", "某云公司"},
          {"前公司任职时间", "2018.07-至今"},
          {"前公司岗位职责", "SRE"},
          {"最高学历", "硕士"},
          {"毕业院校", "复旦大学"},
          {"专业", "计算机"}}},
        {"English labels in any case, whole words only",
         {"Li Lei", "NAME: Li Lei", "Company Name: Acme", "Phone: 010-12345678",
          "Years of Experience: 3 years", "Degree: Bachelor"},
         {{"姓名", "Li Lei"},
          {"联系电话", "010-12345678"},
          {"工作年限", "3 years"},
          {"最高学历", "本科学士"}}},
        {"traditional labels, 编号, work years only when shaped like years",
         {"編號：1001", "姓名：陳大文", "工作經驗：5 年", "備註：可立即到崗"},
         {{"编号", "1001"}, {"姓名", "陈大文"}, {"工作年限", "5年"}, {"备注", "可立即到崗"}}},
        {"a row of labels over a row of values",
         {"姓名|性别|出生日期", "赵六|男|1990-1-2"},
         {{"姓名", "赵六"}, {"性别", "男"}, {"出生年月日", "1990.01.02"}}},
        {"never 个人简历 as a name, never a project's company",
         {"个人简历", "项目经验", "2019.01 - 2019.06　某项目　开发", "公司：不是前公司"},
         {}},
        {"pairs set off by single blanks, a contact line by shapes, English sections",
         {"姓名 张三 性别 男", "联系方式：13800001234 / zs@example.com", "Education",
          "2015.09 - 2019.06  Fudan University  Physics  Bachelor"},
         {{"姓名", "张三"},
          {"性别", "男"},
          {"联系电话", "13800001234"},
          {"个人电子邮箱", "zs@example.com"},
          {"最高学历", "本科学士"},
          {"毕业院校", "Fudan University"},
          {"专业", "Physics"}}},
        {"an empty value cell keeps its place: the label beside it takes nothing",
         {"姓名||性别|女", "籍贯|江苏|专业|"},
         {{"性别", "女"}}},
        {"an e-mail too long for its field is left out, not cut", {"邮箱：zhangsan1990@example.com"}, {}},
        {"an e-mail of the field's width is one byte too long: the last byte is the register's end mark",
         {"邮箱：zhang1990@example.cn"},
         {}},
        {"an e-mail one byte shorter fits",
         {"邮箱：zhan1990@example.cn"},
         {{"个人电子邮箱", "zhan1990@example.cn"}}},
        {"a job site's record line over the title: the name under it",
         {"简历编号：340632111　更新时间：2025-07-13", "丁英轩", "15年工作经验 | 男 | 37岁 | 上海"},
         {{"姓名", "丁英轩"}, {"性别", "男"}, {"工作年限", "15年"}}},
        {"a record's ID over the title", {"ID：812596349", "Li Lei"}, {{"姓名", "Li Lei"}}},
        {"a labelled field's line is no record: the line under it is no title",
         {"工作年限：15", "丁英轩"},
         {}},
        {"each school's lines before its dates alone: school, degree and major of one school",
         {"EDUCATION", "Fudan University", "Master of Science in Physics", "Sep 2010 - Jun 2012",
          "Nanjing University", "Bachelor of Engineering in Chemistry", "Sep 2006 - Jun 2010"},
         {{"最高学历", "硕士"}, {"毕业院校", "Fudan University"}, {"专业", "Physics"}}},
        {"a school's lines not of that shape leave its degree unknown, no other school the highest",
         {"EDUCATION", "Fudan University", "Master of Science in Physics", "Sep 2010 - Jun 2012",
          "Studied abroad; exchange term", "Sep 2006 - Jun 2010"},
         {}},
        {"an online profile's Top Skills heading over its skills, no name",
         {"Contact", "al@example.com", "Top Skills", "Python, SQL"},
         {{"个人电子邮箱", "al@example.com"}, {"技能特长", "Python, SQL"}}},
        {"twelve digits in a contact line are no mobile number",
         {"联系方式：138000012345 / zs@example.com"},
         {{"个人电子邮箱", "zs@example.com"}}},
    };
    for (const finder_case& each : cases) {
        // Puts the row's description into the message of a failure inside this turn of the loop.
        // The comparison below is an EXPECT, so a failing row does not keep the following rows
        // from running, and without the trace nothing would tell which of them failed.
        SCOPED_TRACE(each.what);
        // The cases are const and the expectation may have to change for one row, so the row's map
        // is copied before it is touched.
        fields want = each.expected;
        // The row of traditional labels lists the name in simplified characters, but the finder is
        // held to the name as the document writes it, in traditional ones; the entry is replaced
        // before the comparison. The row is picked by the word "traditional" in its description.
        // Rewording that description drops the replacement, and a new row in this table with the
        // word in it would be made to expect this name as well.
        if (std::string(each.what).find("traditional") != std::string::npos)
            want["姓名"] = "陳大文";
        EXPECT_EQ(found(each.lines), want);
    }
}

// The candidate as most contact rows of the next test should leave him: name, phone and e-mail and
// nothing more. The mobile number stands without the dashes that the documents put into it,
// because the finder returns it in the register's form. A row that names this constant therefore
// says that the other person's lines added nothing and displaced nothing.
const fields zhang_san{{"姓名", "张三"}, {"联系电话", "13800001234"}, {"个人电子邮箱", "zs@163.com"}};

// Lines as a .txt gives them: an empty line marks the next, cells at tabs.
document_text text_of(const std::vector<std::string>& lines) {
    // Splits at tabs only, so a line such as a phone and an address with a bar between them stays
    // one cell, bar included, and the finder has to part it itself. An empty string in the list
    // becomes a line of one empty cell; it reaches jd::add_line like any other line, and the rows
    // below use it to set a block of another person's details apart.
    document_text text;
    for (const std::string& line : lines)
        jd::add_line(text, cells_at(line, '\t'));
    return text;
}

// The same map as found() builds, but from a result the caller already has, so that the caller can
// look at its warnings as well or can have built the document from a page. The ID is not looked
// at: a test that compares through this function does not notice an ID that was found.
fields values_of(const jd::found_resume& resume) {
    fields values;
    for (std::size_t f = 0; f < text_count; ++f)
        if (resume.values[f])
            values[std::string(text_fields[f].label)] = *resume.values[f];
    return values;
}

// The rule under test is that a missing value is better than somebody else's. Other people come in
// by a word for their part (紧急联系人, 证明人), by a heading over their lines, by a name that is not the
// candidate's, by a quoted message or by a table of several people. The document is split at tabs
// here, so the rows with "\t" are tables and those with bars are plain lines.
TEST(field_finder_test, another_person_s_name_phone_and_e_mail_never_the_candidate_s) {
    // Some rows give up a value of the candidate's own where the document leaves doubt. Under the
    // "wrote:" line the quoted phone is dropped and the candidate's phone kept, yet the name,
    // though it stands on a line of its own, is not expected. In the list of four columns of
    // candidates nothing is expected at all, since no single person is the document's subject.
    // Such gaps are part of the expectation and not something to fill in.
    const finder_case cases[] = {
        {"an emergency contact after an empty line",
         {"张三", "138-0000-1234 | zs@163.com", "", "紧急联系人：王五", "手机：13911112222"},
         zhang_san},
        {"a reference with a phone, and a line that names a role",
         {"张三", "138-0000-1234 | zs@163.com", "证明人：王五　电话：13911112222",
          "姓名：李红梅　职务：人事主管　手机：13722223333"},
         zhang_san},
        {"a reference with an e-mail",
         {"张三", "138-0000-1234 | zs@163.com", "证明人：王五　电话：13911112222　邮箱：ww@qq.com"},
         zhang_san},
        {"a heading of references: what stands under it is another's",
         {"张三", "手机：13800001234", "邮箱：zs@163.com", "【证明人】", "姓名：王五", "手机：13911112222",
          "邮箱：ww@qq.com"},
         zhang_san},
        {"another person by shape: a word of no field before a name that is not the candidate's",
         {"张三", "zs@163.com", "", "班主任：王五　手机：13911112222"},
         {{"姓名", "张三"}, {"个人电子邮箱", "zs@163.com"}}},
        {"another person by shape: a word in brackets after a name that is not the candidate's",
         {"张三", "zs@163.com", "", "王五（房东）　手机：13911112222"},
         {{"姓名", "张三"}, {"个人电子邮箱", "zs@163.com"}}},
        {"another person's word in brackets after a name",
         {"张三", "zs@163.com", "", "王五（保证人）　手机：13911112222"},
         {{"姓名", "张三"}, {"个人电子邮箱", "zs@163.com"}}},
        {"another person by shape in English, the phone on the line under the name",
         {"Zhang Wei", "zhangwei@163.com", "", "Contact person: Mr. Wang (father)", "Tel: 139 1111 2222"},
         {{"姓名", "Zhang Wei"}, {"个人电子邮箱", "zhangwei@163.com"}}},
        {"the candidate's own name after a word of no field is the candidate's line",
         {"张三", "", "应聘人：张三　手机：13800001234", "zs@163.com"},
         zhang_san},
        {"a reply: the message quoted under Outlook's header block is its writer's",
         {"您好，附件是我的简历。", "张三　13800001234", "", "发件人: 李红梅",
          "发送时间: 2025年10月2日 10:00", "收件人: 张三", "", "请于周一来面试。", "李红梅　人事部",
          "手机：13911112222", "邮箱：lhm@starriver.cn"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a reply: the message quoted under a wrote: line is its writer's, and On Mon no name",
         {"Hi,", "Please find my CV attached.", "Zhang Wei", "138 0000 1234", "",
          "On Mon, Oct 2, 2025 at 10:00 AM Li Hongmei <lhm@starriver.cn> wrote:", "Li Hongmei, HR",
          "Mobile: 139 1111 2222"},
         {{"联系电话", "13800001234"}}},
        {"a reply: the message quoted under a 写道： line is its writer's",
         {"简历见附件。", "张三", "13800001234", "",
          "在 2025年10月2日 10:00，李红梅 <lhm@starriver.cn> 写道：", "李红梅", "电话：13911112222"},
         {{"联系电话", "13800001234"}}},
        {"a name a tab cut in two cells: one character is no name",
         {"姓名：张\t三", "手机：13800001234"},
         {{"联系电话", "13800001234"}}},
        {"an office's phone and fax are not the candidate's",
         {"张三", "公司电话：010-66668888　传真：010-66669999", "138 0000 1234", "zs@163.com"},
         zhang_san},
        {"an e-mail's headers (its sender may be a headhunter) and a signature whose address is the "
         "recipient's",
         {"From: 张三 <zs@163.com>", "To: hr@starriver.cn", "Subject: 应聘会计 张三", "",
          "您好！我是张三，我的手机是13800001234。", "", "--", "李红梅 人事部", "电话：021-55556666",
          "hr@starriver.cn"},
         {{"联系电话", "13800001234"}}},
        {"a page's footer: an address after a label the reader does not know",
         {"张三", "手机：13800001234", "本简历来自星河人才网 客服邮箱：service@xhrc.cn投递时间：2027-01-03"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a heading of another's section with an ending, after a mark",
         {"张三", "13800001234", "■ 联系人信息", "姓名：王五", "电话：13911112222", "邮箱：ww@qq.com"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a person's word glued to a field's label",
         {"姓名", "配偶姓名", "本人电话", "13800001234", "紧急联系人电话 13911112222 hr@x.cn"},
         {{"联系电话", "13800001234"}}},
        {"a supervisor's contacts under a job",
         {"张三　13800001234　zs@163.com", "工作经历", "2016.07 - 至今　星河科技公司　会计",
          "主管：王五　电话：13911112222　邮箱：ww@starriver.cn"},
         {{"姓名", "张三"},
          {"联系电话", "13800001234"},
          {"个人电子邮箱", "zs@163.com"},
          {"前公司名称", "星河科技公司"},
          {"前公司任职时间", "2016.07-至今"},
          {"前公司岗位职责", "会计"}}},
        {"an employer's letter of recommendation",
         {"张三", "手机：13800001234", "推荐信", "兹推荐我公司员工张三同志。",
          "电话：021-55556666　邮箱：hr@starriver.cn"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"an earlier e-mail quoted",
         {"张三", "手机：13800001234", "> 电话：13911112222", "> 邮箱：ls@qq.com"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a table of several people under a header row",
         {"张三", "手机：13800001234", "姓名\t电话", "王五\t13911112222", "李四\t13922223333"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a family's table under its header row of roles",
         {"姓名：张三", "关系\t工作单位\t职务\t电话", "父亲\t红星机械厂\t厂长\t13911112222"},
         {{"姓名", "张三"}}},
        {"other words for another person: a guarantor, an interviewer, a colleague",
         {"张三", "138-0000-1234 | zs@163.com", "", "担保人：王五　电话：13911112222　邮箱：ww@qq.com",
          "面试官\t李红梅\t手机\t13922223333", "同事：赵六　手机：13933334444"},
         zhang_san},
        {"an English next of kin, the candidate's own phone none",
         {"Chan Tai Man", "chantm@gmail.com", "", "Next of Kin: Chan Mei (mother)", "Tel: 139 1111 2222"},
         {{"姓名", "Chan Tai Man"}, {"个人电子邮箱", "chantm@gmail.com"}}},
        {"an English sentence naming an emergency contact",
         {"Chan Tai Man", "chantm@gmail.com", "",
          "In case of emergency, please contact Li Na (wife), Mobile: 139 1111 2222"},
         {{"姓名", "Chan Tai Man"}, {"个人电子邮箱", "chantm@gmail.com"}}},
        {"a roommate's phone in an e-mail's prose",
         {"HR您好，", "我的室友刘洋（13911112222）也想投递简历，他的简历我一并附上。", "", "张三",
          "zs@163.com"},
         {{"个人电子邮箱", "zs@163.com"}}},
        {"a table of candidates: no one's degree is the document's",
         {"面试名单", "姓名\t电话\t学历\t应聘岗位", "张三\t13800001234\t本科\t会计",
          "李四\t13911112222\t硕士\t出纳"},
         {}},
        {"a job site's hidden name is none",
         {"张先生 | 男 | 32岁 | 本科", "求职意向：会计"},
         {{"性别", "男"}, {"最高学历", "本科学士"}, {"求职意向", "会计"}}},
        {"a job site's name hidden as a student's", {"李同学", "求职意向：会计"}, {{"求职意向", "会计"}}},
        {"a headhunter's consultant and the consultant's e-mail",
         {"候选人推荐报告", "候选人\t张三\t推荐职位\t财务经理", "推荐顾问\t李红梅\t联系电话\t13911112222",
          "顾问邮箱\tlhm@hunter.cn\t推荐日期\t2025.10.02"},
         {{"求职意向", "财务经理"}}},
    };
    for (const finder_case& each : cases) {
        SCOPED_TRACE(each.what);
        // The result is kept instead of going through found(), because both its values and its
        // warnings are examined below.
        jd::found_resume resume = jd::find_fields(text_of(each.lines));
        EXPECT_EQ(values_of(resume), each.expected);
        // Leaving the number out of the values is not enough: a warning that quoted it would still
        // put another person's phone before the reader as if it were a rival of the candidate's.
        // The number stands only in the row of the line that names a role, so for the other rows
        // this loop cannot fail, and a document without warnings passes it without a turn.
        for (const std::string& warning : resume.warnings)
            EXPECT_EQ(warning.find("13722223333"), std::string::npos) << warning;
    }
}

// Covers labels, headings, tables and dates whose plain reading would give a wrong value. Two
// ideas recur. A value is taken only when its bounds are certain, so a breaking-off phone, a name
// with a blank inside or a template's placeholder gives nothing. And where several values compete,
// something in the document has to decide: the label 本人 beside one of two phones does, while two
// phones with no owner give neither.
TEST(field_finder_test, layouts_the_reader_must_not_misread) {
    // For jobs the dates decide, not the order on the page. In the work table whose older row
    // 2012.07-2016.06 comes first, the row 2016.07-至今 is the one expected. When the newest row's
    // cells cannot be matched to the header, its dates alone are expected and no older company
    // takes their place: three columns over the four cells of 2021.06-至今 leave only the period. A
    // newest row that is a gap between jobs is passed over for the job before it.
    const finder_case cases[] = {
        {"bilingual labels: the label's other half is no value",
         {"个人简历", "姓名 Name|张三|性别/Gender|男", "学历（Degree）|本科|毕业院校 University|复旦大学",
          "专业/Major|数学|求职意向 Objective|测试工程师"},
         {{"姓名", "张三"},
          {"性别", "男"},
          {"最高学历", "本科学士"},
          {"毕业院校", "复旦大学"},
          {"专业", "数学"},
          {"求职意向", "测试工程师"}}},
        {"a title of 履历 and a labelled name",
         {"个人履历", "姓名：李四", "性别：女"},
         {{"姓名", "李四"}, {"性别", "女"}}},
        {"a traditional title is no name either",
         {"個人履歷", "手機：13800001234"},
         {{"联系电话", "13800001234"}}},
        {"a label beats the title", {"王小明", "姓名：王晓明"}, {{"姓名", "王晓明"}}},
        {"an unknown label on the same line ends the value",
         {"求职意向：会计　期望城市：上海", "技能：Excel　到岗时间：一周"},
         {{"求职意向", "会计"}, {"技能特长", "Excel"}}},
        {"a padded label", {"姓　　名：赵六", "性　别：男"}, {{"姓名", "赵六"}, {"性别", "男"}}},
        {"a padded label a page cut into two cells", {"姓|名|赵六"}, {{"姓名", "赵六"}}},
        {"a one-line head",
         {"张三 | 男 | 31岁 | 硕士", "13800001234"},
         {{"姓名", "张三"}, {"性别", "男"}, {"最高学历", "硕士"}, {"联系电话", "13800001234"}}},
        {"headings in brackets and after marks",
         {"孙八", "【教育背景】", "2010.09-2014.06　南京大学　化学　本科", "■ 工作经验",
          "2014.07-至今　辛化工公司　质检员"},
         {{"姓名", "孙八"},
          {"最高学历", "本科学士"},
          {"毕业院校", "南京大学"},
          {"专业", "化学"},
          {"前公司名称", "辛化工公司"},
          {"前公司任职时间", "2014.07-至今"},
          {"前公司岗位职责", "质检员"}}},
        {"degree words in the register's form",
         {"学位：学士学位", "专长：Python"},
         {{"最高学历", "本科学士"}, {"技能特长", "Python"}}},
        {"学历/学位 is the degree's label", {"学历/学位：全日制本科"}, {{"最高学历", "本科学士"}}},
        {"Bachelor of any subject", {"Degree: Bachelor of Engineering"}, {{"最高学历", "本科学士"}}},
        {"the highest degree of two labels",
         {"学历：本科", "最高学历：研究生（硕士）"},
         {{"最高学历", "硕士"}}},
        {"a degree in progress is not held",
         {"教育背景", "2016.09-2020.06　复旦大学　数学　本科", "2020.09-至今　复旦大学　数学　硕士在读"},
         {{"最高学历", "本科学士"}, {"毕业院校", "复旦大学"}, {"专业", "数学"}}},
        {"phones after a country code", {"手机：(+86)13812345678"}, {{"联系电话", "13812345678"}}},
        {"86- before a mobile", {"电话：86-13812345678"}, {{"联系电话", "13812345678"}}},
        {"tel: before a mobile", {"tel:13812345678"}, {{"联系电话", "13812345678"}}},
        {"0086 before a mobile", {"Mobile: 0086 138 1234 5678"}, {{"联系电话", "13812345678"}}},
        {"a landline keeps its area code", {"电话：(010)6666-8888"}, {{"联系电话", "(010)6666-8888"}}},
        {"an English company keeps its commas",
         {"Experience", "2019.03 - present  Starriver Technology Co., Ltd.  Engineer"},
         {{"前公司名称", "Starriver Technology Co., Ltd."},
          {"前公司任职时间", "2019.03-至今"},
          {"前公司岗位职责", "Engineer"}}},
        {"a phone that breaks off, a sex that is none", {"联系电话：138-0000-", "性别：x"}, {}},
        {"two different labelled values of a field: neither", {"毕业院校：复旦大学", "学校：同济大学"}, {}},
        {"title words that are no name", {"个人简介", "性别：男"}, {{"性别", "男"}}},
        {"a page about me is titled, not named", {"关于我", "性别：男"}, {{"性别", "男"}}},
        {"a letter's title and its greeting",
         {"自荐书", "", "尊敬的领导：", "您好！我的手机是13800001234。"},
         {{"联系电话", "13800001234"}}},
        {"a one-line head led by a job's word",
         {"会计 | 女 | 28岁 | 本科"},
         {{"性别", "女"}, {"最高学历", "本科学士"}}},
        {"check boxes: the one ticked",
         {"姓名：张三", "学历：□大专 ☑本科 □硕士", "性别：☐男 ☒女"},
         {{"姓名", "张三"}, {"最高学历", "本科学士"}, {"性别", "女"}}},
        {"check boxes cut or ticked twice give nothing", {"学历：□ 大专 ☑ 本", "性别：☑男 ☑女"}, {}},
        {"dates alone on a line, the employer's line after them",
         {"工作经历", "2020.03 - 至今", "星河科技公司 | 高级会计 | 8000-10000元/月", "工作描述：负责总账",
          "2014.07 - 2020.02", "红星机械厂 | 出纳", "教育经历", "2010.09 - 2014.06",
          "山东大学 | 会计学 | 本科"},
         {{"前公司名称", "星河科技公司"},
          {"前公司任职时间", "2020.03-至今"},
          {"前公司岗位职责", "高级会计"},
          {"最高学历", "本科学士"},
          {"毕业院校", "山东大学"},
          {"专业", "会计学"}}},
        {"dates alone over a line that names no employer",
         {"工作经历", "2020.03 - 至今", "负责总账和报表"},
         {{"前公司任职时间", "2020.03-至今"}}},
        {"a line separator inside a line", {"求职意向：会计\u2028期望城市：上海"}, {{"求职意向", "会计"}}},
        {"zero-width spaces in a phone", {"手机：138\u200b0000\u200b1234"}, {{"联系电话", "13800001234"}}},
        {"a label glued to its other language",
         {"Name姓名：张三", "Phone电话：13800001234"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a period without its end, the latest job first: the job without its period",
         {"工作经历", "2016.07 -　星河科技公司　会计", "2012.07 - 2016.06　红星机械厂　出纳"},
         {{"前公司名称", "星河科技公司"}, {"前公司岗位职责", "会计"}}},
        {"a timeline: the period down its lines, the place and the role under it",
         {"工作经历", "2015.03", "—", "至今", "星河科技公司", "财务主管", "2010.02 -", "2015.02",
          "红星机械公司", "会计", "教育背景", "2006.09", "— 2010.06", "厦门大学"},
         {{"前公司名称", "星河科技公司"},
          {"前公司任职时间", "2015.03-至今"},
          {"前公司岗位职责", "财务主管"},
          {"毕业院校", "厦门大学"}}},
        {"a date alone over a line that is no end of it",
         {"工作经历", "2015.03", "星河科技公司", "财务主管"},
         {}},
        {"a labelled period without its end",
         {"前公司名称：星河科技公司", "任职时间：2020.09 -"},
         {{"前公司名称", "星河科技公司"}}},
        {"a work line whose dates cannot be read leaves the latest job unknown",
         {"工作经历", "2016年夏 - 今　星河科技公司　会计", "2012.07 - 2016.06　红星机械厂　出纳"},
         {}},
        {"a template's placeholders",
         {"XXX的简历", "姓名：（请填写真实姓名）", "手机：138xxxxxxxx", "邮箱：xxx@163.com"},
         {}},
        {"a degree before the subject",
         {"EDUCATION", "2010 - 2014  Shandong University  B.A. Accounting"},
         {{"最高学历", "本科学士"}, {"毕业院校", "Shandong University"}, {"专业", "Accounting"}}},
        {"Position in a work section is a role, not what the candidate seeks",
         {"Work Experience", "Company: Tencent", "Position: Senior Engineer", "Period: 2018.07 - present"},
         {{"前公司名称", "Tencent"},
          {"前公司岗位职责", "Senior Engineer"},
          {"前公司任职时间", "2018.07-至今"}}},
        {"a period that is no span of time", {"任职时间：2018.07"}, {}},
        {"a header row over rows of schools, one merged down",
         {"教育背景", "学校|学历|专业|时间", "复旦大学|本科|会计|2008.09-2012.06",
          "硕士|金融|2012.09-2015.06"},
         {{"最高学历", "硕士"}, {"毕业院校", "复旦大学"}, {"专业", "金融"}}},
        {"a work table under a header row of labels",
         {"工作经历", "工作单位|职务|起止时间", "红星机械厂|出纳|2012.07-2016.06",
          "星河科技公司|会计|2016.07-至今"},
         {{"前公司名称", "星河科技公司"}, {"前公司任职时间", "2016.07-至今"}, {"前公司岗位职责", "会计"}}},
        {"a table of people with their employers is no job",
         {"工作经历", "姓名|工作单位|起止时间", "王五|红星机械厂|2012.07-2016.06",
          "李四|星河科技公司|2016.07-至今"},
         {}},
        {"a template's content controls", {"姓名：单击或点击此处输入文字。", "学历：选择一项。"}, {}},
        {"a name alone among the contacts",
         {"联系方式", "手机：13800001234", "张三", "求职意向：会计"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}, {"求职意向", "会计"}}},
        {"a word alone under the title is no name by its shape",
         {"求职简历", "金山", "13800001234"},
         {{"联系电话", "13800001234"}}},
        {"attributes after the name", {"姓名：王芳 女 28岁", "民族：汉"}, {{"姓名", "王芳"}}},
        {"a blank that may be inside the name", {"姓名：欧阳 娜娜"}, {}},
        {"two phones on the label's line, their owners beside them",
         {"姓名：张三", "联系电话：13911112222（父亲）13800001234（本人）"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"owners named before the numbers",
         {"电话：父亲 13911112222，本人 13800001234"},
         {{"联系电话", "13800001234"}}},
        {"two phones and no owner: neither", {"电话：13911112222 13800001234"}, {}},
        {"fill-in lines and dot leaders",
         {"姓名：__张三__　性别：__男__", "手机：....13800001234....", "学历：＿＿本科＿＿"},
         {{"姓名", "张三"}, {"性别", "男"}, {"联系电话", "13800001234"}, {"最高学历", "本科学士"}}},
        {"a tab inside a name", {"姓名：张\t三"}, {{"姓名", "张三"}}},
        {"a name spaced out", {"姓 名 ： 张 三"}, {{"姓名", "张三"}}},
        {"a place leading a one-line head",
         {"江苏 | 女 | 28岁 | 本科"},
         {{"性别", "女"}, {"最高学历", "本科学士"}}},
        {"a name longer than the register holds is not cut", {"姓名：阿依古丽·买买提"}, {}},
        {"a mobile after a trunk 0", {"手机：013800001234"}, {{"联系电话", "13800001234"}}},
        {"English months before their years",
         {"Experience", "Jan 2014 - Jun 2018  Baidu  Engineer", "Jul 2018 - Present  Tencent  Architect"},
         {{"前公司名称", "Tencent"}, {"前公司任职时间", "2018.07-至今"}, {"前公司岗位职责", "Architect"}}},
        {"a letter's recipient block above the candidate's contacts",
         {"致：星河科技公司人事部", "地址：上海市浦东新区　电话：021-55556666", "尊敬的领导：",
          "您好！我应聘贵公司会计一职。", "张三", "13800001234　zs@163.com", "邮箱：hr@starriver.cn"},
         {{"联系电话", "13800001234"}}},
        {"an English letter's recipient",
         {"Hiring Manager", "Email: hr@starriver.cn", "Dear Hiring Manager,", "Li Na", "lina@163.com"},
         {}},
        {"an English job title first, the name second",
         {"Senior Accountant", "Zhang Wei", "Email: zw@163.com"},
         {{"个人电子邮箱", "zw@163.com"}}},
        {"a colleague's signature line above the candidate: the two phones differ",
         {"Hi Team,", "Best regards,", "Kevin Liu", "HR Business Partner | +86 139 1111 2222", "---",
          "Zhang Wei", "+86 138 0000 1234 | wei@163.com"},
         {{"个人电子邮箱", "wei@163.com"}}},
        {"an original message under a reply",
         {"张三", "13800001234", "", "-- 原始邮件 --", "发件人：王五 <ww@qq.com>", "手机：13911112222"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a bidirectional mark in a value", {"姓名：张\u202e三"}, {}},
        {"a C1 control in a value", {"姓名：张\xC2\x85三"}, {}},
        {"a control after an address", {"邮箱：zs@163.com\a"}, {}},
        {"a traditional 碩士研究生", {"學歷：碩士研究生"}, {{"最高学历", "硕士"}}},
        {"a degree in progress written apart from its word",
         {"教育背景", "2019.09-至今　浙江大学　软件工程　硕士研究生 在读",
          "2015.09-2019.06　浙江工业大学　软件工程　本科"},
         {{"最高学历", "本科学士"}, {"毕业院校", "浙江工业大学"}, {"专业", "软件工程"}}},
        {"a job site's tenure after the company is no part of it",
         {"工作经历", "2019/06 - 至今　明远咨询（5年9个月）　项目经理"},
         {{"前公司名称", "明远咨询"}, {"前公司任职时间", "2019.06-至今"}, {"前公司岗位职责", "项目经理"}}},
        {"a work table with its referees' columns",
         {"工作经历", "起止时间|工作单位|职位|证明人|证明人电话",
          "2017.12-至今|云帆软件公司|测试工程师|周明|13911112222",
          "2014.07-2017.11|宁波海光电子厂|技术员|钱亮|13922223333"},
         {{"前公司名称", "云帆软件公司"},
          {"前公司任职时间", "2017.12-至今"},
          {"前公司岗位职责", "测试工程师"}}},
        {"a work table's header of 担任职务",
         {"工作经历", "起止时间|工作单位|担任职务", "2017.12-至今|云帆软件公司|测试工程师",
          "2014.07-2017.11|宁波海光电子厂|技术员"},
         {{"前公司名称", "云帆软件公司"},
          {"前公司任职时间", "2017.12-至今"},
          {"前公司岗位职责", "测试工程师"}}},
        {"a work table of one row under its header",
         {"工作经历", "起止年月|单位|岗位|证明人", "2017.12-至今|云帆软件公司|测试工程师|周明"},
         {{"前公司名称", "云帆软件公司"},
          {"前公司任职时间", "2017.12-至今"},
          {"前公司岗位职责", "测试工程师"}}},
        {"the skills beside another column's text on one line",
         {"李华", "技能", "C++、CAD、PS|自律，有责任心，善于沟通"},
         {{"姓名", "李华"}}},
        {"bullets before labels",
         {"【基本信息】", "■ 姓名：方雨桐", "● 性别：女", "◆ 出生年月：1993年4月", "· 联系电话：13812340000"},
         {{"姓名", "方雨桐"}, {"性别", "女"}, {"出生年月日", "1993.04"}, {"联系电话", "13812340000"}}},
        {"bilingual labels with a full-width slash",
         {"姓名／Name：钱雅琴", "性别／Gender：女", "出生日期／Date of Birth：1987/3/21",
          "手机／Mobile：13812340000", "最高学历／Degree：博士", "毕业院校／University：南开大学",
          "专业／Major：化学", "求职意向／Objective：研发", "工作年限／Years of Experience：8年"},
         {{"姓名", "钱雅琴"},
          {"性别", "女"},
          {"出生年月日", "1987.03.21"},
          {"联系电话", "13812340000"},
          {"最高学历", "博士"},
          {"毕业院校", "南开大学"},
          {"专业", "化学"},
          {"求职意向", "研发"},
          {"工作年限", "8年"}}},
        {"a job site's wishes: the job sought, no place nor pay",
         {"求职意向", "期望工作地点：成都", "期望从事职业：行政文员", "期望月薪：6000-8000元/月"},
         {{"求职意向", "行政文员"}}},
        {"the post applied for on a form's top line",
         {"应聘岗位：运维工程师　　　填表日期：2025年10月2日"},
         {{"求职意向", "运维工程师"}}},
        {"other words of the fields",
         {"生日：1990.2.3", "手机号码：13812340000", "学历（学位）：本科", "专业名称：物流管理",
          "技能专长：SAP", "行動電話：13812340000"},
         {{"出生年月日", "1990.02.03"},
          {"联系电话", "13812340000"},
          {"最高学历", "本科学士"},
          {"专业", "物流管理"},
          {"技能特长", "SAP"}}},
        {"the current employer's words",
         {"现工作单位：远景物流公司", "工作时间：2019.11 - 至今", "主要职责：仓储调度"},
         {{"前公司名称", "远景物流公司"},
          {"前公司任职时间", "2019.11-至今"},
          {"前公司岗位职责", "仓储调度"}}},
        {"labelled periods in the register's form",
         {"任职时间：2007.3-至今"},
         {{"前公司任职时间", "2007.03-至今"}}},
        {"a labelled period written with a tilde",
         {"任职时间：2012-12 ~ 2013-06"},
         {{"前公司任职时间", "2012.12-2013.06"}}},
        {"a labelled period written in Chinese",
         {"任职时间：2006年7月-至今"},
         {{"前公司任职时间", "2006.07-至今"}}},
        {"an English degree in a subject on the line after the school",
         {"Education", "2010.09 – 2014.06  Xiamen University", "Bachelor in Finance"},
         {{"最高学历", "本科学士"}, {"毕业院校", "Xiamen University"}, {"专业", "Finance"}}},
        {"a Bachelor of Science in a subject on the line after the school",
         {"Education", "2012.09 - 2016.06  Jilin University", "Bachelor of Science in Computer Science"},
         {{"最高学历", "本科学士"}, {"毕业院校", "Jilin University"}, {"专业", "Computer Science"}}},
        {"a body column: the title under the company, the major and degree under the school",
         {"工作经历", "2019年1月 - 至今　天衡贸易公司", "人事专员", "教育背景",
          "2013年9月 - 2016年6月　同济大学", "网络工程　研究生（硕士）"},
         {{"前公司名称", "天衡贸易公司"},
          {"前公司任职时间", "2019.01-至今"},
          {"前公司岗位职责", "人事专员"},
          {"最高学历", "硕士"},
          {"毕业院校", "同济大学"},
          {"专业", "网络工程"}}},
        {"how the degree was studied under the school is no major",
         {"教育背景", "2013年9月 - 2017年6月　苏州大学", "全日制　本科"},
         {{"最高学历", "本科学士"}, {"毕业院校", "苏州大学"}}},
        {"a bilingual heading with a full-width slash",
         {"工作经历／Work Experience", "2018.03-至今　鼎新电子厂　工艺员"},
         {{"前公司名称", "鼎新电子厂"}, {"前公司任职时间", "2018.03-至今"}, {"前公司岗位职责", "工艺员"}}},
        {"a job site's footer gives no address of the candidate's",
         {"周宁", "13812340000　zn@163.com", "",
          "本简历来自某某招聘网　客服热线 400-800-1234　客服 service@jobs.cn"},
         {{"姓名", "周宁"}, {"联系电话", "13812340000"}, {"个人电子邮箱", "zn@163.com"}}},
        {"a field's label dressed as a heading, its value on the next line",
         {"孙八", "【求职意向】", "产品经理", "一、工作年限", "5年"},
         {{"姓名", "孙八"}, {"求职意向", "产品经理"}, {"工作年限", "5年"}}},
        {"other words a clerk meets for the labels",
         {"文化程度：本科", "就读院校：重庆大学", "专业方向：机械工程", "工龄：17年", "目标职位：行政文员",
          "电子信箱：a@b.cn", "所在公司：卓越网络", "在职时间：2010.02-至今", "工作职责：负责后端开发"},
         {{"最高学历", "本科学士"},
          {"毕业院校", "重庆大学"},
          {"专业", "机械工程"},
          {"工作年限", "17年"},
          {"求职意向", "行政文员"},
          {"个人电子邮箱", "a@b.cn"},
          {"前公司名称", "卓越网络"},
          {"前公司任职时间", "2010.02-至今"},
          {"前公司岗位职责", "负责后端开发"}}},
        {"one job under a header of dates, its reference's columns no field",
         {"工作经历", "起止时间|工作单位|职位|证明人|证明人电话",
          "2009.07-至今|华信咨询集团|产品经理|张婷洋|18088524115"},
         {{"前公司名称", "华信咨询集团"},
          {"前公司任职时间", "2009.07-至今"},
          {"前公司岗位职责", "产品经理"}}},
        {"起止年月 over one job",
         {"工作经历", "起止年月|工作单位|担任职务", "2020.07-至今|深圳远景传媒|项目经理"},
         {{"前公司名称", "深圳远景传媒"},
          {"前公司任职时间", "2020.07-至今"},
          {"前公司岗位职责", "项目经理"}}},
        {"a row of other cells under the header: its dates alone",
         {"工作经历", "起止时间|工作单位|职位", "2018.07-2021.05|星河科技|会计",
          "2021.06-至今|金桥信息|财务|经理"},
         {{"前公司任职时间", "2021.06-至今"}}},
        {"a form's row naming its section before its first dated line, the others under it",
         {"姓名|何思杰", "工作经历|2018.06-2019.02|杭州金桥信息|前端工程师",
          "2015.12-2018.05|广州金桥网络集团|软件工程师", "自我评价|性格开朗"},
         {{"姓名", "何思杰"},
          {"前公司名称", "杭州金桥信息"},
          {"前公司任职时间", "2018.06-2019.02"},
          {"前公司岗位职责", "前端工程师"}}},
        {"学歷背景 opens the education",
         {"學歷背景", "2012/09-2016/06　臺灣大學　電機工程　大學本科"},
         {{"最高学历", "本科学士"}, {"毕业院校", "臺灣大學"}, {"专业", "電機工程"}}},
        {"a mobile in full-width dashes by its shape",
         {"唐欣", "158－7831－9676"},
         {{"姓名", "唐欣"}, {"联系电话", "15878319676"}}},
        {"sections after the work that are no work: training, volunteering",
         {"张三", "工作经历", "2016.07-至今　星河科技公司　会计", "培训经历",
          "2021.03-2021.06　中华会计网校　CPA考前培训", "社会实践",
          "2022.01-2022.02　阳光社区服务中心　志愿者"},
         {{"姓名", "张三"},
          {"前公司名称", "星河科技公司"},
          {"前公司任职时间", "2016.07-至今"},
          {"前公司岗位职责", "会计"}}},
        {"a heading of no known section after the work ends the work: its dated row is no job",
         {"张三", "工作经历", "2012.07-2016.06　红星机械厂　出纳", "◆ 进修经历 ◆",
          "2019.09-2020.01　厦门国家会计学院　高级财务管理进修"},
         {{"姓名", "张三"},
          {"前公司名称", "红星机械厂"},
          {"前公司任职时间", "2012.07-2016.06"},
          {"前公司岗位职责", "出纳"}}},
        {"the newest row a gap between jobs, no job",
         {"工作经历", "2020.03-至今　待业（备考注册会计师）", "2016.07-2020.02　星河科技公司　会计"},
         {{"前公司名称", "星河科技公司"}, {"前公司任职时间", "2016.07-2020.02"}, {"前公司岗位职责", "会计"}}},
        {"an open end by its start alone",
         {"工作经历", "Since 2016.07　星河科技公司　会计", "2012.07-2016.06　红星机械厂　出纳"},
         {{"前公司名称", "星河科技公司"}, {"前公司任职时间", "2016.07-至今"}, {"前公司岗位职责", "会计"}}},
        {"an open end with a note in brackets",
         {"工作经历", "2016.07-至今（在职）　星河科技公司　会计", "2012.07-2016.06　红星机械厂　出纳"},
         {{"前公司名称", "星河科技公司"}, {"前公司任职时间", "2016.07-至今"}, {"前公司岗位职责", "会计"}}},
        {"今日 is an open end, 今日头条 a company",
         {"工作经历", "2016.07 - 今日　星河科技公司　会计", "2012.07-2016.06　今日头条　编辑"},
         {{"前公司名称", "星河科技公司"}, {"前公司任职时间", "2016.07-至今"}, {"前公司岗位职责", "会计"}}},
        {"English open ends",
         {"工作经历", "2016.07 - till now　星河科技公司　会计", "2012.07 - 2016.06　红星机械厂　出纳"},
         {{"前公司名称", "星河科技公司"}, {"前公司任职时间", "2016.07-至今"}, {"前公司岗位职责", "会计"}}},
        {"the degree among a value's parts, in two languages, or how it was studied",
         {"最高学历：本科 | 山东大学 | 会计学", "学位：硕士 Master", "教育背景",
          "2018.09-2020.06　上海交通大学　工商管理　MBA（在职）",
          "2013.03-2015.12　山东大学　会计学　自考本科"},
         {{"最高学历", "硕士"}, {"毕业院校", "上海交通大学"}, {"专业", "工商管理"}}},
        {"school, department and degree in one value; 大學 as the degree; 職稱 an unknown label",
         {"最高學歷：國立臺灣大學 會計學系 學士", "學歷：大學　　職稱 會計專員"},
         {{"最高学历", "本科学士"}}},
        {"a dated line under a degree's label is no degree; 在學中 is not held",
         {"學歷", "2019.09-至今　國立政治大學　會計學系　碩士（在學中）"},
         {}},
        {"pairs glued without blanks, as a PDF's text pasted",
         {"求职意向：会计期望城市：上海期望薪资：8000", "毕业院校：山东大学专业：会计学学历：本科"},
         {{"求职意向", "会计"}, {"毕业院校", "山东大学"}, {"专业", "会计学"}, {"最高学历", "本科学士"}}},
        {"a company a cell's edge cut to one character, half a foreign number",
         {"工作经历|2016.07-至今|星", "河科技公司|财务", "公司：星", "电话：+852 9123"},
         {{"前公司任职时间", "2016.07-至今"}}},
        {"a page's gaps beside full-width brackets",
         {"公司：星河 （ Starriver ） 科技"},
         {{"前公司名称", "星河（Starriver）科技"}}},
        {"a value with its English name after it",
         {"专业：金融学 Finance", "毕业院校：复旦大学 Fudan University"},
         {{"专业", "金融学"}, {"毕业院校", "复旦大学"}}},
        {"an unknown label without a colon ends the degree before it",
         {"学历 本科　　职称 中级会计师"},
         {{"最高学历", "本科学士"}}},
        {"a web form's empty value: the next label is none",
         {"毕业院校", "所在城市", "上海", "专业", "会计学"},
         {{"专业", "会计学"}}},
        {"B.Eng. in a subject",
         {"Education", "B.Eng. in Mechanical Engineering, Tsinghua University, 2008 – 2012"},
         {{"最高学历", "本科学士"}, {"毕业院校", "Tsinghua University"}, {"专业", "Mechanical Engineering"}}},
        {"a bilingual work table's header",
         {"工作经历", "时间 Period|公司 Company|职位Position", "2017.12-至今|云帆软件公司|测试工程师",
          "2014.07-2017.11|宁波海光电子厂|技术员"},
         {{"前公司名称", "云帆软件公司"},
          {"前公司任职时间", "2017.12-至今"},
          {"前公司岗位职责", "测试工程师"}}},
        {"a table's header of words that are no labels: each row read by its columns",
         {"工作經歷", "任職期間|公司名稱|職稱", "2010.07-2014.06|宏達電子公司|工程師",
          "2014.07-至今|遠東科技公司|經理", "學歷", "期間|學校名稱|主修科系|學位",
          "2006.09-2010.06|臺灣大學|資訊工程|學士", "2010.09-2012.06|清華大學|資訊工程|碩士"},
         {{"前公司名称", "遠東科技公司"},
          {"前公司任职时间", "2014.07-至今"},
          {"前公司岗位职责", "經理"},
          {"最高学历", "硕士"},
          {"毕业院校", "清華大學"},
          {"专业", "資訊工程"}}},
        {"a table's header in simplified words, one row, no heading over it",
         {"起止时间|单位名称|职位", "2014.07-至今|远东科技公司|经理", "时间|学校|专业|学历",
          "2006.09-2010.06|复旦大学|数学|本科", "2010.09-2013.06|北京大学|数学|硕士"},
         {{"前公司名称", "远东科技公司"},
          {"前公司任职时间", "2014.07-至今"},
          {"前公司岗位职责", "经理"},
          {"最高学历", "硕士"},
          {"毕业院校", "北京大学"},
          {"专业", "数学"}}},
        {"an English table's header",
         {"Experience", "Period|Company|Title", "2010.07-2014.06|Acme Ltd|Engineer",
          "2014.07-present|Globex Inc|Manager"},
         {{"前公司名称", "Globex Inc"}, {"前公司任职时间", "2014.07-至今"}, {"前公司岗位职责", "Manager"}}},
        {"a form's history of study and work under its header: a 证明人 column, a study row no job",
         {"报名表", "姓名|张三|性别|男", "起止年月|在何地、何单位|任何职|证明人",
          "2007.09-2011.07|复旦大学|学生|李四", "2011.07-至今|华信咨询集团|项目经理|王五",
          "时间|公司|部门|职位", "2005.07-2007.06|宏达电子公司|研发部|工程师"},
         {{"姓名", "张三"},
          {"性别", "男"},
          {"前公司名称", "华信咨询集团"},
          {"前公司任职时间", "2011.07-至今"},
          {"前公司岗位职责", "项目经理"}}},
        {"a row split by a wrap after its named cells is read; one split among them gives its dates alone",
         {"工作经历", "起止时间|工作单位|职位|证明人|证明人电话",
          "2011.07-2013.08|启明智能公司|运维工程师|梁建博|0086 51|132449102", "起止时间|部门|工作单位|职位",
          "2014.07-2016.06|财务部|宏达电子公司|会计", "2016.07-至今|财务部|金桥|信息公司|财务主管"},
         {{"前公司任职时间", "2016.07-至今"}}},
        {"a row split by a wrap in a column of no field after the named ones",
         {"工作经历", "起止时间|工作单位|职位|证明人|证明人电话",
          "2011.07-2013.08|启明智能公司|运维工程师|梁建博|0086 51|132449102",
          "2013.09-至今|启明科技有限公司|人事专员|曾娜平|139 2222|3333"},
         {{"前公司名称", "启明科技有限公司"},
          {"前公司任职时间", "2013.09-至今"},
          {"前公司岗位职责", "人事专员"}}},
        {"a history of studies alone gives no job",
         {"报名表", "姓名|张三|性别|男", "起止年月|在何地、何单位|任何职|证明人",
          "2012.09-2016.07|复旦大学|学生|李四", "2016.09-至今|北京大学|硕士研究生|王五"},
         {{"姓名", "张三"}, {"性别", "男"}}},
        {"a period's start and end in columns of their own",
         {"工作经历", "起始年月|终止年月|工作单位|职务", "2010.07|2014.06|宏达电子公司|工程师",
          "2014.07|至今|远东科技公司|经理", "From|To|Institution|Degree",
          "2006.09|2010.06|Fudan University|Bachelor"},
         {{"前公司名称", "远东科技公司"},
          {"前公司任职时间", "2014.07-至今"},
          {"前公司岗位职责", "经理"},
          {"毕业院校", "Fudan University"},
          {"最高学历", "本科学士"}}},
        {"a promotion's post with its own dates under the company's line",
         {"工作经历", "星河科技公司　2016.07-至今", "财务主管　2019.01-至今", "会计　2016.07-2018.12"},
         {{"前公司名称", "星河科技公司"},
          {"前公司任职时间", "2016.07-至今"},
          {"前公司岗位职责", "财务主管"}}},
        {"a header cell beside a label is never its value",
         {"公司名稱|職稱", "宏達電子公司|工程師"},
         {{"前公司名称", "宏達電子公司"}, {"前公司岗位职责", "工程師"}}},
        {"a profile's jobs as company, role and dates lines, the job's length no company",
         {"Experience", "Globex Inc", "Engineer", "May 2010 – December 2013 (3 years 8 months)",
          "Built the build tools; ran the releases.", "Acme Ltd", "Senior Engineer",
          "January 2014 – April 2016 · 2 yrs 4 mos"},
         {{"前公司名称", "Acme Ltd"},
          {"前公司任职时间", "2014.01-2016.04"},
          {"前公司岗位职责", "Senior Engineer"}}},
        {"a job whose lines cannot be told from the job's above gives only its dates",
         {"Experience", "Globex Inc", "Engineer", "May 2010 – December 2013", "Built tools", "Acme Ltd",
          "Senior Engineer", "January 2014 – April 2016"},
         {{"前公司任职时间", "2014.01-2016.04"}}},
        {"a summary's line over dates that a company follows is no company",
         {"工作经历", "5年互联网经验", "2015.03 - 至今", "博远软件公司", "产品经理"},
         {{"前公司名称", "博远软件公司"},
          {"前公司任职时间", "2015.03-至今"},
          {"前公司岗位职责", "产品经理"}}},
        {"a CV's role over its company, when only the second is shaped as one",
         {"Experience", "Senior Engineer", "Starriver Technology Co., Ltd.", "2016.07 - present", "Engineer",
          "Acme Ltd", "2012.07 - 2016.06"},
         {{"前公司名称", "Starriver Technology Co., Ltd."},
          {"前公司任职时间", "2016.07-至今"},
          {"前公司岗位职责", "Senior Engineer"}}},
        {"a job site's cards: the company over its dates, the role labelled under them",
         {"工作经历", "博远软件公司", "2015.03 - 至今 | 3年", "职位：产品经理 | 行业：金融", "华信咨询集团",
          "2011.07 - 2015.02 | 3年7个月", "职位：分析师 | 行业：咨询"},
         {{"前公司名称", "博远软件公司"},
          {"前公司任职时间", "2015.03-至今"},
          {"前公司岗位职责", "产品经理"}}},
        {"a job site's summary: padded labels in pairs between tabs, the role under the company",
         {"张三", "13800001234", "最近工作　　　　最高学历", "公　司：\t博远软件公司\t学　校：\t复旦大学",
          "职　位：\t会计\t学　历：\t本科", "行　业：\t金融\t专　业：\t会计学"},
         {{"姓名", "张三"},
          {"联系电话", "13800001234"},
          {"前公司名称", "博远软件公司"},
          {"前公司岗位职责", "会计"},
          {"毕业院校", "复旦大学"},
          {"最高学历", "本科学士"},
          {"专业", "会计学"}}},
        {"a padded unknown label is one label, two words before a colon are not",
         {"求职意向：会计　期望城市：上海", "技　能：Excel　到　岗：一周"},
         {{"求职意向", "会计"}, {"技能特长", "Excel"}}},
        {"a form's row of the candidate's own job and role: the rows after it are the candidate's",
         {"报名表", "姓名|张三|性别|男", "工作单位|华信咨询集团|职务|项目经理",
          "联系电话|13800001234|电子邮箱|zs@163.com", "工作经历", "2007.09-2011.07　在星河科技公司任会计",
          "2011.07-至今　在华信咨询集团任项目经理", "家庭主要成员",
          "父亲|王五|工作单位|甲公司|职务|经理|13911112222"},
         {{"姓名", "张三"},
          {"性别", "男"},
          {"联系电话", "13800001234"},
          {"个人电子邮箱", "zs@163.com"},
          {"前公司名称", "华信咨询集团"},
          {"前公司任职时间", "2011.07-至今"},
          {"前公司岗位职责", "项目经理"}}},
        {"a job's row after another person's lines is still theirs",
         {"张三", "13800001234", "紧急联系人：王五", "工作单位|甲公司|职务|经理", "手机|13911112222"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a relation beside a job is still another person's",
         {"张三", "13800001234", "工作单位|甲公司|关系|父亲", "手机|13911112222"},
         {{"姓名", "张三"}, {"联系电话", "13800001234"}}},
        {"a company's size after it, its department before the role",
         {"工作经历", "2010/07-至今：博远软件公司（1000-5000人）", "市场部　会计",
          "2008/07-2010/06：华信咨询集团（100-499人）", "财务部　出纳"},
         {{"前公司名称", "博远软件公司"}, {"前公司任职时间", "2010.07-至今"}, {"前公司岗位职责", "会计"}}},
    };
    for (const finder_case& each : cases) {
        SCOPED_TRACE(each.what);
        // found() splits at bars, so a bar in this table's lines always makes cells. Rows about
        // tabs inside a value, or padding made of tabs, depend on the tab reaching the finder
        // inside a cell; moved to the table above they would describe other documents.
        EXPECT_EQ(found(each.lines), each.expected);
    }
}

// Looks at the parts of a result that the tables leave out: the mark that tells how a value was
// come by, the refusal of a whole document, and the warnings. The texts are compared with what a
// user would read, so rewording a message in the finder can fail this test although the values
// stay the same.
TEST(field_finder_test, what_is_guessed_is_marked_and_what_is_not_certain_is_said) {
    // A document without a single label before the work section, so the name and the phone can
    // only be inferred. Its two jobs meet at 2018.06 and 2018.07, with the later one still open,
    // which makes the choice between the companies a choice by date.
    jd::found_resume shaped =
        jd::find_fields(text_of({"张三", "13800001234", "工作经历", "2015.07-2018.06　甲公司　开发",
                                 "2018.07-至今　乙公司　架构师"}));
    // The index of a field is derived at compile time from the offset of its member in person. The
    // tests then follow the member wherever it stands in text_fields, which a written number would
    // not do.
    constexpr std::size_t name = text_index_at(offsetof(struct person, name));
    constexpr std::size_t phone = text_index_at(offsetof(struct person, number));
    constexpr std::size_t company = text_index_at(offsetof(struct person, company_name));
    // Each mark names the evidence: the name was taken from the title line, the phone from the
    // shape of its digits, the company from the latest of several jobs. The job open since 2018.07
    // is newer than the one that ended in 2018.06, so its company is the value as well.
    EXPECT_EQ(shaped.marks[name], "按标题");
    EXPECT_EQ(shaped.marks[phone], "按形状");
    EXPECT_EQ(shaped.marks[company], "取最近一份工作");
    EXPECT_EQ(shaped.values[company], "乙公司");
    jd::found_resume labelled = jd::find_fields(text_of({"姓名：张三"}));
    // A value read from behind its own label is not a guess, and its mark is the empty string. The
    // same name without the label carried a mark above, so the label alone makes the difference.
    EXPECT_EQ(labelled.marks[name], "");
    // Two complete sets of labelled name and phone, parted by an empty line, are two people's
    // resumes. There is no ground for choosing one of them, so the document as a whole is refused,
    // and the message has to name both people for the user to see why.
    jd::found_resume two =
        jd::find_fields(text_of({"姓名：张三", "手机：13800001234", "", "姓名：李四", "手机：13900001111"}));
    // An ASSERT, because the lines below read through the optional; with an EXPECT the test would
    // go on and dereference an empty one.
    ASSERT_TRUE(two.refused);
    EXPECT_NE(two.refused->find("张三"), std::string::npos);
    EXPECT_NE(two.refused->find("李四"), std::string::npos);
    // A document that has text but nothing readable in it is refused too, rather than returned as
    // a resume with every field empty.
    EXPECT_TRUE(jd::find_fields(text_of({"~~~ ### !!!"})).refused);
    // Two labels of one field with different values cancel each other, as a row of the table above
    // expects. This checks the other half of that rule: the loss is told in exactly one warning,
    // which quotes both schools so that the user can choose.
    jd::found_resume schools = jd::find_fields(text_of({"毕业院校：复旦大学", "学校：同济大学"}));
    ASSERT_EQ(schools.warnings.size(), 1U);
    EXPECT_NE(schools.warnings[0].find("复旦大学"), std::string::npos);
    EXPECT_NE(schools.warnings[0].find("同济大学"), std::string::npos);
    // The address is 24 bytes long and the field holds 19, so it is left out and reported. The
    // warning must carry the whole address, since the value itself is lost from the result, and
    // the limit, so that the user knows how far to shorten it.
    jd::found_resume email = jd::find_fields(text_of({"邮箱：zhangsan1990@example.com"}));
    ASSERT_EQ(email.warnings.size(), 1U);
    EXPECT_NE(email.warnings[0].find("zhangsan1990@example.com"), std::string::npos);
    EXPECT_NE(email.warnings[0].find("19 字节"), std::string::npos);
    EXPECT_NE(email.warnings[0].find("文档"), std::string::npos);
}

// Two labelled phones on lines of their own are treated unlike two schools: the first is kept and
// the second is only mentioned. Two numbers behind a single label without an owner, as in the
// table above, give neither. A change to how rival values are settled has to keep these cases
// apart.
TEST(field_finder_test, a_second_different_value_is_a_warning_naming_both) {
    jd::found_resume resume = jd::find_fields(lines_of({"手机：13800001234", "电话：13900001111"}));
    // The index 3 is written out here and must be the phone's place in text_fields; the number
    // expected on the next line would fail if the fields were put in another order. The ASSERT
    // guards that line, which reads through the optional.
    ASSERT_TRUE(resume.values[3]);
    EXPECT_EQ(*resume.values[3], "13800001234");
    ASSERT_EQ(resume.warnings.size(), 1U);
    EXPECT_NE(resume.warnings[0].find("13900001111"), std::string::npos);
}

// Calls the functions on single values, where a failure points at one rule instead of at a whole
// document. It belongs to a suite of its own name, so a filter on field_finder_test alone does not
// run it.
TEST(field_values_test, phones_degrees_and_blanks_on_the_register_s_conventions) {
    // A mobile number is brought to its bare eleven digits: the country code goes, and so do
    // dashes and blanks. The next line is the counterpart, a landline, whose dash and blank stay
    // as typed.
    EXPECT_EQ(jd::phone_value("+86 138-0000-1234"), "13800001234");
    EXPECT_EQ(jd::phone_value("010-1234 5678"), "010-1234 5678");
    // The dashes here are full-width, and the lines below add full-width brackets and plus sign
    // and an en dash. They are characters of three bytes each in UTF-8, so code that skips
    // separators byte by byte as ASCII would stop at them and lose the number.
    EXPECT_EQ(jd::phone_value("139－1210－3518"), "13912103518");
    EXPECT_EQ(jd::phone_value("（＋86）139 1210 3518"), "13912103518");
    EXPECT_EQ(jd::phone_value("139–1210–3518"), "13912103518");
    EXPECT_EQ(jd::phone_value("见附件"), std::nullopt);
    // The ending ".co" is not refused as such: the next line accepts it for another domain. Here
    // the domain is that of a well-known mail service whose addresses end in ".com", so the last
    // letter is evidently missing.
    EXPECT_EQ(jd::email_in("zhm652@126.co"), std::nullopt);  // cut where its line wrapped
    EXPECT_EQ(jd::email_in("a@startup.co")->value, "a@startup.co");
    // Twelve digits run together. From the second digit on they would make a valid mobile number,
    // so the digit before a candidate has to be checked as well; the table's row of twelve digits
    // in a contact line covers an extra digit at the end.
    EXPECT_EQ(jd::mobile_in("tel 213800001234"), std::nullopt);
    // The result is one of the register's own words and not the word given: 本科 and 大专 gain 学士,
    // 博士研究生 loses its ending, and English words are translated. A word below these degrees, such
    // as 高中, gives no value instead of the nearest one.
    EXPECT_EQ(jd::degree_of("本科"), "本科学士");
    EXPECT_EQ(jd::degree_of("大专"), "专科学士");
    EXPECT_EQ(jd::degree_of("博士研究生"), "博士");
    EXPECT_EQ(jd::degree_of("Master"), "硕士");
    EXPECT_EQ(jd::degree_of("高中"), std::nullopt);
    // How a degree was studied and what it is in are no part of it; 副学士 is an associate's.
    for (auto [word, degree] : {std::pair<const char*, const char*>{"全日制硕士", "硕士"},
                                {"非全日制硕士", "硕士"},
                                {"统招本科", "本科学士"},
                                {"大学专科", "专科学士"},
                                {"工学硕士", "硕士"},
                                {"理学学士", "本科学士"},
                                {"管理学博士", "博士"},
                                {"工程硕士", "硕士"},
                                {"副学士", "专科学士"},
                                {"本科（学士）", "本科学士"},
                                {"本科/学士", "本科学士"},
                                {"硕士（非全日制）", "硕士"},
                                {"本科（2023届）", "本科学士"},
                                {"双学士", "本科学士"},
                                {"MPAcc", "硕士"},
                                {"Associate of Arts", "专科学士"}})
        EXPECT_EQ(jd::degree_of(word), degree) << word;
    // Near misses of the words above. 大学 alone or 全日制 alone names no degree, 副教授 and 大学生 only
    // share characters with one, and two different degrees in one value, 硕士（本科） or 本科/硕士, cancel
    // each other. A note in brackets has to be understood to be ignored: 本科（2023届） is accepted
    // above, while 本科（2023） is not.
    for (const char* word :
         {"大学", "全日制", "副教授", "大学生", "中专", "硕士（本科）", "本科/硕士", "本科（2023）"})
        EXPECT_EQ(jd::degree_of(word), std::nullopt) << word;
    // Markdown's marks go from the start of a line and from around a value: here the heading's
    // signs, below a list dash and a pair of bold marks in one pass. The lines after that are
    // texts that only resemble markup and must come back unchanged.
    EXPECT_EQ(jd::without_markup("### 工作经历"), "工作经历");
    EXPECT_EQ(jd::without_markup("- **2016年06月 ~ 2019年08月**"), "2016年06月 ~ 2019年08月");
    // A plus opens a list item only with a blank behind it; this one belongs to a country code,
    // and removing it would leave a number that begins with 86.
    EXPECT_EQ(jd::without_markup("+86 138 0000 1234"), "+86 138 0000 1234");
    // The quote sign is markup too, but it is kept on purpose: the finder needs it to tell an
    // earlier e-mail's lines from the candidate's, as the row with two quoted contact lines
    // expects. Stripped here, the quoted phone would look like the candidate's own.
    EXPECT_EQ(jd::without_markup("> 手机：13911112222"), "> 手机：13911112222");  // a mail's quote
    // Digits, a point and a blank are also how a numbered list item begins. Taken for one, this
    // date would lose its year and leave only "07".
    EXPECT_EQ(jd::without_markup("2019. 07"), "2019. 07");
    // The number of years is what makes the phrase a length of experience. The next line holds the
    // same word 工作经验 without any number, as part of a duty, and gives nothing.
    EXPECT_EQ(jd::experience_years("11年工作经验"), "11年");
    EXPECT_EQ(jd::experience_years("负责工作经验分享"), std::nullopt);
    // A date counts as the birth date when an age stands beside it, whichever of the two is in the
    // brackets. The third line has the same date beside a place instead of an age, and there it
    // might be the date of anything.
    EXPECT_EQ(jd::birth_date_beside_age("37岁（1988年1月21日）"), "1988.01.21");
    EXPECT_EQ(jd::birth_date_beside_age("1988.1.21 (37岁)"), "1988.01.21");
    EXPECT_EQ(jd::birth_date_beside_age("上海（1988年1月21日）"), std::nullopt);
    // Blanks at the ends go, and so does the blank between Latin letters or digits and a Chinese
    // character. Between two Latin words a blank carries meaning, so the run of an ideographic
    // space and a plain one in the next line, and the tab after it, each shrink to a single space.
    EXPECT_EQ(jd::tidied("  SRE 工程师 "), "SRE工程师");
    EXPECT_EQ(jd::tidied("C++　 and\tGo"), "C++ and Go");
    EXPECT_EQ(jd::tidied("14 年"), "14年");
    EXPECT_TRUE(jd::years_shaped("3年"));
    EXPECT_TRUE(jd::years_shaped("应届"));
    // Digits alone do not make a length of time: a span of years with words behind it describes a
    // job. This is what keeps a section's text under 工作经验 from being taken for the number of years
    // worked.
    EXPECT_FALSE(jd::years_shaped("2015-2020 在某公司"));
    EXPECT_EQ(jd::job_category("sre工程师"), "SRE工程师");
}

}  // namespace

// A page as pdftotext -bbox-layout gives it: one line a row of words, each
// word six points a byte wide, each followed by the gap given (points).
std::string layout_of(const std::vector<std::vector<std::pair<std::string, double>>>& lines) {
    // Builds the page by joining strings, with no escaping: a word holding "<" or "&" would break
    // the markup. The whole page is one block with one flow, and it has no width or height, so the
    // gaps between the words and the height of the text are all the layout there is to go by.
    std::string xhtml = "<html><body><doc><page><flow><block>";
    double top = 70;
    for (const auto& line : lines) {
        xhtml += "<line>";
        // Each line starts again at 90, which makes 90 the left edge of the page's text. The tab
        // stops that the later cases speak of are counted from this edge in steps of 36 points.
        double x = 90;
        for (const auto& [text, gap] : line) {
            // The width goes by bytes, not by characters: "2010.07" takes 42 points and spans 90
            // to 132, while one Chinese character of three bytes takes 18. With a gap of 3.5 the
            // next word then begins at 135.5. The gap of a line's last word moves x for nobody, so
            // the cases give it as 0.
            double right = x + 6.0 * static_cast<double>(text.size());
            xhtml += "<word xMin=\"" + std::to_string(x) + "\" yMin=\"" + std::to_string(top) + "\" xMax=\"" +
                     std::to_string(right) + "\" yMax=\"" + std::to_string(top + 14.3) + "\">" + text +
                     "</word>";
            x = right + gap;
        }
        xhtml += "</line>";
        // A line is 14.3 points high and the next begins 25 below its top, which leaves 10.7
        // points clear between them. That is enough for no line to pass for the wrapped rest of
        // the one above.
        top += 25;
    }
    return xhtml + "</block></flow></page></doc></body></html>";
}

// Where a PDF's columns begin is read from the gaps between its words: a
// blank's width apart is one value, twice that a column's edge, and what is
// neither gives no value cut from the line.
TEST(field_finder_test, a_pdf_s_columns_are_told_apart_by_the_gaps_between_words_or_left_empty) {
    // The text is 14.3 points high throughout, so the gaps are also shares of a height: 3.5 is
    // about a quarter, 7.0 about half, and 4.3 a little under a third. The gap of 5.2 is about one
    // and a half times the blank, in the middle between one blank and two, which is what makes it
    // undecidable.
    const double blank = 3.5;
    const double two = 7.0;
    const double unsure = 5.2;
    const double library_blank = 4.3;
    // Each line is a list of words, every one paired with the gap that follows it, so the
    // positions come out of layout_of and are not written here. Within a table row only the gaps
    // need to be changed to turn a readable line into an undecidable one.
    struct gaps_case {
        const char* what;
        std::vector<std::vector<std::pair<std::string, double>>> lines;
        fields expected;
    };
    // In the row about the tab stop, the date begins at 90 and is 15 bytes wide, so it ends at
    // 180; 14.5 further the company begins at 194.5 and, being 12 bytes wide, ends at 266.5. The
    // gap of 3.5 puts the last word at 270, which is 90 plus five steps of 36. A gap as wide as a
    // blank may therefore be a tab that had little way left to go, and only the dates are
    // expected.
    const gaps_case cases[] = {
        {"two blanks between the columns, one inside the school's name",
         {{{"Education", 0}},
          {{"2006.09", blank},
           {"-", blank},
           {"2010.06", two},
           {"Peking", blank},
           {"University", two},
           {"Mathematics", two},
           {"Bachelor", 0}},
          {{"Experience", 0}},
          {{"2010.07", blank}, {"-", blank}, {"2015.06", two}, {"Tencent", two}, {"Engineer", 0}}},
         {{"最高学历", "本科学士"},
          {"毕业院校", "Peking University"},
          {"专业", "Mathematics"},
          {"前公司名称", "Tencent"},
          {"前公司任职时间", "2010.07-2015.06"},
          {"前公司岗位职责", "Engineer"}}},
        {"a gap that may be either: the dates only, no school, no degree, no company, no duty",
         {{{"Education", 0}},
          {{"2006.09", blank},
           {"-", blank},
           {"2010.06", two},
           {"Peking", blank},
           {"University", unsure},
           {"Mathematics", two},
           {"Bachelor", 0}},
          {{"2002.09", blank},
           {"-", blank},
           {"2006.06", two},
           {"Fudan", blank},
           {"University", two},
           {"Associate", 0}},
          {{"Experience", 0}},
          {{"2010.07", blank}, {"-", blank}, {"2015.06", two}, {"Tencent", unsure}, {"Engineer", 0}},
          {{"Wrote", blank}, {"services", 0}}},
         {{"前公司任职时间", "2010.07-2015.06"}}},
        {"no blank on the page to compare with: gaps against the text's height",
         {{{"Experience", 0}}, {{"2010.07-2015.06", two}, {"Tencent", two}, {"Engineer", 0}}},
         {{"前公司名称", "Tencent"}, {"前公司任职时间", "2010.07-2015.06"}, {"前公司岗位职责", "Engineer"}}},
        {"a blank's width before a tab stop: a tab that ended near its stop, maybe",
         {{{"Experience", 0}}, {{"2010.07-2015.06", 14.5}, {"TencentGroup", blank}, {"Engineer", 0}}},
         {{"前公司任职时间", "2010.07-2015.06"}}},
        {"no blank to compare with and a gap that may be either",
         {{{"Experience", 0}}, {{"2010.07-2015.06", two}, {"Tencent", 4.8}, {"Engineer", 0}}},
         {{"前公司任职时间", "2010.07-2015.06"}}},
        {"a PDF library's page, every run of blanks one blank a third of the text high",
         {{{"工作经历", 0}},
          {{"2016.04", library_blank},
           {"-", library_blank},
           {"至今", library_blank},
           {"明德软件有限公司", library_blank},
           {"会计", 0}},
          {{"2011.07", library_blank},
           {"-", library_blank},
           {"2016.03", library_blank},
           {"天衡软件", library_blank},
           {"出纳", 0}}},
         {{"前公司名称", "明德软件有限公司"},
          {"前公司任职时间", "2016.04-至今"},
          {"前公司岗位职责", "会计"}}},
        {"no blank known and a gap that may be either inside a span of dates: no edge",
         {{{"工作经历", 0}},
          {{"2008年7月", library_blank},
           {"-", library_blank},
           {"今", 14},
           {"天衡智能", 14},
           {"人事专员", 0}}},
         {{"前公司名称", "天衡智能"}, {"前公司任职时间", "2008.07-至今"}, {"前公司岗位职责", "人事专员"}}},
        {"there a blank between a label's value and the next label is a column's edge",
         {{{"手机：13800001234", library_blank}, {"邮箱：zs@163.com", 0}},
          {{"English", library_blank}, {"CET", library_blank}, {"6", library_blank}, {"passed", 0}}},
         {{"联系电话", "13800001234"}, {"个人电子邮箱", "zs@163.com"}}},
        {"there a blank between Chinese and Latin may be a column's edge: the dates only",
         {{{"工作经历", 0}},
          {{"2009.07", library_blank},
           {"~", library_blank},
           {"2011.02", library_blank},
           {"蓝海软件集团", library_blank},
           {"Java开发工程师", 0}},
          {{"2007.07", library_blank}, {"~", library_blank}, {"2009.06", 0}}},
         {{"前公司任职时间", "2009.07-2011.02"}}},
    };
    for (const gaps_case& each : cases) {
        SCOPED_TRACE(each.what);
        // A new document for every row, since jd::lines_of_layout puts its lines into the object
        // it is given and the finder must see one page only.
        document_text text;
        // The return value is the reason for refusing a page, and std::nullopt means that it was
        // read. As an ASSERT it leaves the whole test at the first page refused, so the rows after
        // that one are not run.
        ASSERT_EQ(jd::lines_of_layout(layout_of(each.lines), text), std::nullopt);
        jd::found_resume resume = jd::find_fields(text);
        fields values;
        for (std::size_t f = 0; f < text_count; ++f)
            if (resume.values[f])
                values[std::string(text_fields[f].label)] = *resume.values[f];
        EXPECT_EQ(values, each.expected);
    }
}

// The line after a job is ambiguous: it may continue the job or start something else. A label
// decides it, and the meaning of the label depends on the section: 求职意向 opens a wish even right
// below a job, whereas "Position" inside a work section is that job's role.
TEST(field_finder_test, a_labelled_line_after_a_job_is_no_part_of_it_but_its_position_is) {
    fields after =
        found({"工作经历", "2018.03-至今　戊公司　开发工程师", "求职意向：软件开发", "技能：Java"});
    // Reading with [] adds an empty string for a field that was not found, so a missing value
    // shows as a failed comparison and not as an exception. The map is the test's own copy, which
    // makes the added entry harmless here.
    EXPECT_EQ(after["求职意向"], "软件开发");
    EXPECT_EQ(after["前公司岗位职责"], "开发工程师");
    EXPECT_EQ(after["技能特长"], "Java");
    fields role = found({"Work Experience", "2018.03 - present  Acme Ltd", "Position: Tester"});
    EXPECT_EQ(role["前公司岗位职责"], "Tester");
    // Asks with count, not with [], because the point is that there is no entry; [] would create
    // the very entry that is being ruled out.
    EXPECT_EQ(role.count("求职意向"), 0U);
}

// The layout's work grows with the words, not with the page: a word far
// out on a page as wide as the format allows costs no more than another;
// a page wider than that is refused.
TEST(field_finder_test, a_pdf_page_s_size_bounds_nothing_but_a_page_too_large_is_refused) {
    // The width is a parameter because it is what the two pages below differ in. Every word is 30
    // points wide, 14 high and on a line of its own, and only its left edge comes from the list.
    auto page = [](double width, const std::vector<double>& lefts) {
        std::string xhtml =
            "<html><body><doc><page width=\"" + std::to_string(width) + "\" height=\"842\"><flow><block>";
        double top = 70;
        for (double left : lefts) {
            xhtml += "<line><word xMin=\"" + std::to_string(left) + "\" yMin=\"" + std::to_string(top) +
                     "\" xMax=\"" + std::to_string(left + 30) + "\" yMax=\"" + std::to_string(top + 14) +
                     "\">邮箱</word></line>";
            // A step this small fits the whole list onto the page: 3001 words begin between 70 and
            // 820, and the last one ends at 834, within the height of 842. The lines overlap
            // heavily as a result, since each is 14 points high, so many words stand beside each
            // other at any height.
            top += 0.25;
        }
        return xhtml + "</block></flow></page></doc></body></html>";
    };
    std::vector<double> lefts;
    // Fills 50 columns, 260 points apart, with 60 words each. The lefts run from 90 to 12830, so
    // these words end by 12860 and lie within the page's 14400.
    for (int k = 0; k < 3000; ++k)
        lefts.push_back(90.0 + (k % 50) * 260.0);
    // One word far beyond the page's own edge. The page's stated width is allowed, so it has to be
    // read all the same; work that grew with the distance covered instead of with the number of
    // words would show here as a very long run.
    lefts.push_back(2e9);
    document_text text;
    EXPECT_EQ(jd::lines_of_layout(page(14400, lefts), text), std::nullopt);
    document_text refused;
    // The same far word on a page that is stated to be wide enough for it. Now the size of the
    // page is the ground for refusing, and the reason given must name the limit, 14400. Just two
    // words are used, so the refusal cannot come from their number.
    std::optional<std::string> why = jd::lines_of_layout(page(2000000100, {90, 2e9}), refused);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("14400"), std::string::npos);
}

// A word by its two edges in points from the left of the page. The edges are given and not
// computed from the text, so a case can set a gap to a fraction of a point; the top comes from the
// line that holds the word.
struct placed_word {
    double left, right;
    std::string text;
};

// A page of lines, each at its top, of words where they are placed.
std::string page_of(const std::vector<std::pair<double, std::vector<placed_word>>>& lines) {
    // Unlike layout_of, this puts each line into a block of its own and states the size of the
    // page. Which lines belong together must then be worked out from their places, since the
    // blocks say nothing about it. Several entries with the same top are allowed and are separate
    // lines at one height.
    std::string xhtml = "<html><body><doc><page width=\"595\" height=\"842\"><flow>";
    for (const auto& [top, words] : lines) {
        xhtml += "<block><line>";
        for (const placed_word& each : words)
            xhtml += "<word xMin=\"" + std::to_string(each.left) + "\" yMin=\"" + std::to_string(top) +
                     "\" xMax=\"" + std::to_string(each.right) + "\" yMax=\"" + std::to_string(top + 14.3) +
                     "\">" + each.text + "</word>";
        xhtml += "</line></block>";
    }
    return xhtml + "</flow></page></doc></body></html>";
}

// A blank's width before a tab stop may be a tab's end: inside a span of
// dates, or beside a bar, the line parts there either way; a PDF library
// has no tabs.
TEST(field_finder_test, a_blank_at_a_tab_stop_inside_dates_or_beside_a_bar_is_a_blank) {
    // The page's text begins at 90: its tab stops at 126, 162, 198 …
    document_text text;
    // The second date begins at 162, two steps of 36 from the text's edge at 90, and only 3.5
    // points behind the dash that ends at 158.5. The degree begins at 306, six steps from the
    // edge, right behind a bar. Both could be the ends of tabs. The true column edges on the work
    // line are 11 points wide: 204 to 215 and 257 to 268.
    ASSERT_EQ(jd::lines_of_layout(page_of({{70, {{90, 146, "工作经历"}}},
                                           {95,
                                            {{107, 149, "2010.07"},
                                             {152.5, 158.5, "-"},
                                             {162, 204, "2015.06"},
                                             {215, 257, "Tencent"},
                                             {268, 316, "Engineer"}}},
                                           {120, {{90, 146, "教育背景"}}},
                                           {145,
                                            {{90, 132, "2006.09"},
                                             {135.5, 141.5, "-"},
                                             {145, 187, "2010.06"},
                                             {198, 254, "北京大学"},
                                             {257.5, 263.5, "|"},
                                             {267, 295, "数学"},
                                             {298.5, 304.5, "|"},
                                             {306, 334, "本科"}}}}),
                                  text),
              std::nullopt);
    fields values = values_of(jd::find_fields(text));
    EXPECT_EQ(values["前公司任职时间"], "2010.07-2015.06");
    EXPECT_EQ(values["前公司名称"], "Tencent");
    EXPECT_EQ(values["前公司岗位职责"], "Engineer");
    EXPECT_EQ(values["毕业院校"], "北京大学");
    EXPECT_EQ(values["专业"], "数学");
    EXPECT_EQ(values["最高学历"], "本科学士");
    // A PDF library's page, its blanks a third of the text high: no tab stops.
    document_text library;
    // The gaps are 4.3 points, three tenths of the text's height of 14.3, and the degree begins at
    // 270, exactly five steps of 36 from 90. On a word processor's page that would leave the last
    // gap in doubt; here all fields are expected. The English line shows the same gap of 4.29
    // between plain words, which tells how wide one blank is on this page.
    ASSERT_EQ(jd::lines_of_layout(
                  page_of({{70, {{90, 146, "教育背景"}}},
                           {95,
                            {{90, 192, "2007/09至2011/06"},
                             {196.3, 220.3, "成功大學"},
                             {224.6, 265.71, "統計學"},
                             {270, 306, "大學本科"}}},
                           {120, {{90, 132, "English"}, {136.29, 154.29, "CET"}, {158.58, 164.58, "6"}}}}),
                  library),
              std::nullopt);
    fields school = values_of(jd::find_fields(library));
    EXPECT_EQ(school["毕业院校"], "成功大學");
    EXPECT_EQ(school["专业"], "統計學");
    EXPECT_EQ(school["最高学历"], "本科学士");
}

// Two text boxes side by side, each opening with its heading, lines of
// both at the same heights: read one box after the other, not across.
TEST(field_finder_test, a_pdf_page_in_two_columns_is_read_column_by_column) {
    // The left box spans 60 to 200 and the right one begins at 220, so a strip of 20 points stays
    // free down the whole page. The entries alternate between the boxes at equal heights, the
    // order in which a reader going across would meet them. In that order a heading on the left
    // would be followed by lines of the box on the right.
    const std::vector<std::pair<double, std::vector<placed_word>>> lines = {
        {60, {{60, 88, "张三"}}},
        {60, {{220, 276, "教育背景"}}},
        {80, {{60, 158, "求职意向：会计"}}},
        {80, {{220, 310, "2010.09-2014.06"}, {330, 386, "北京大学"}, {397, 425, "数学"}, {436, 464, "本科"}}},
        {100, {{60, 116, "个人信息"}}},
        {100, {{220, 276, "工作经历"}}},
        {120, {{60, 116, "性别：男"}}},
        {120, {{220, 300, "2016.07-至今"}, {310, 394, "星河科技公司"}, {405, 433, "会计"}}},
        {140, {{60, 200, "电话：13800001234"}}},
        {140, {{220, 388, "负责日常报表的整理与分析。"}}},
        {160, {{60, 116, "技能特长"}}},
        {160, {{220, 276, "自我评价"}}},
        {180, {{60, 120, "Java、SQL"}}},
        {180, {{220, 388, "熟悉行业流程，注重效率。"}}}};
    document_text text;
    ASSERT_EQ(jd::lines_of_layout(page_of(lines), text), std::nullopt);
    fields values = values_of(jd::find_fields(text));
    // The sharpest check of the order: the left box's heading 技能特长 and its value are at the
    // heights of the right box's 自我评价 and its text. Read across, the heading would share its line
    // with the other one, and the skills with a sentence of self-praise.
    EXPECT_EQ(values["技能特长"], "Java、SQL");
    EXPECT_EQ(values["毕业院校"], "北京大学");
    EXPECT_EQ(values["前公司名称"], "星河科技公司");
    EXPECT_EQ(values["前公司岗位职责"], "会计");
    EXPECT_EQ(values["联系电话"], "13800001234");
}

// A PDF's table as a PDF library lays it out: an inner cell's wrapped line
// a little over half a line's height below it is the cell's. A paragraph
// that filled its line goes on at the line's start: its last part's rest.
TEST(field_finder_test, a_pdf_table_s_wrapped_cells_are_one_text) {
    // Here each word has its own top, because a wrapped cell's words belong to a row but do not
    // share its height. The right edge is computed from the text, so it is not part of the case.
    struct placed {
        double left, top;
        std::string text;
    };
    // The width is 10.5 points for every three bytes, so a Chinese character is as wide as the
    // text is high, and an ASCII character takes 3.5. The sizes matter because wrapped lines are
    // judged by the distance between them in proportion to the height of 10.5.
    auto page = [](const std::vector<std::vector<placed>>& lines) {
        std::string xhtml = "<html><body><doc><page width=\"595\" height=\"842\"><flow><block>";
        for (const auto& line : lines) {
            xhtml += "<line>";
            for (const placed& each : line)
                xhtml += "<word xMin=\"" + std::to_string(each.left) + "\" yMin=\"" +
                         std::to_string(each.top) + "\" xMax=\"" +
                         std::to_string(each.left + 10.5 * static_cast<double>(each.text.size()) / 3) +
                         "\" yMax=\"" + std::to_string(each.top + 10.5) + "\">" + each.text + "</word>";
            xhtml += "</line>";
        }
        return xhtml + "</block></flow></page></doc></body></html>";
    };
    document_text text;
    // The first row ends at 62.1 and the school's last character begins at 67.6, a gap of 5.5 or
    // just over half the height; the next row comes 9.5 below that character. The character also
    // begins at 246, as the cell above it does. Distance and left edge together make it the rest
    // of the school's name and not a row of its own.
    ASSERT_EQ(jd::lines_of_layout(page({{{59, 51.6, "姓名"},
                                         {121, 51.6, "张三"},
                                         {184, 51.6, "毕业院校"},
                                         {246, 51.6, "华东师范大"}},
                                        {{246, 67.6, "学"}},
                                        {{59, 87.6, "专业"},
                                         {121, 87.6, "计算机"},
                                         {184, 87.6, "前公司"},
                                         {246, 87.6, "星河科技公"}},
                                        {{246, 103.6, "司"}}}),
                                  text),
              std::nullopt);
    document_text paragraph;
    // The second line is only 2.5 points below the first, from 70.5 to 73, but begins at 60, under
    // the dates. By its left edge it would continue the period, though it completes the role,
    // which begins at 260. Only the last part of a full line can have run on, so the role is
    // expected whole.
    ASSERT_EQ(
        jd::lines_of_layout(page({{{60, 40, "工作经历"}},
                                  {{60, 60, "2017.07-至今"}, {160, 60, "星辰科技公司"}, {260, 60, "产品经"}},
                                  {{60, 73, "理"}}}),
                            paragraph),
        std::nullopt);
    document_text every_cell;  // every cell of the row wrapped, its span of dates too
    // The opposite of the paragraph above: all three parts of the second line stand under a cell
    // of the first, at 60, 160 and 260, so each continues its own cell. The dates are joined
    // before they are read, "2016/07-2018" and "/08", which gives 2016.07-2018.08; read too early,
    // the first half would end in a bare year.
    ASSERT_EQ(jd::lines_of_layout(page({{{60, 40, "工作经历"}},
                                        {{60, 60, "2016/07-2018"}, {160, 60, "星河科"}, {260, 60, "会计主"}},
                                        {{60, 73, "/08"}, {160, 73, "技公司"}, {260, 73, "管"}}}),
                                  every_cell),
              std::nullopt);
    fields wrapped = values_of(jd::find_fields(every_cell));
    EXPECT_EQ(wrapped["前公司任职时间"], "2016.07-2018.08");
    EXPECT_EQ(wrapped["前公司名称"], "星河科技公司");
    EXPECT_EQ(wrapped["前公司岗位职责"], "会计主管");
    fields job = values_of(jd::find_fields(paragraph));
    EXPECT_EQ(job["前公司名称"], "星辰科技公司");
    EXPECT_EQ(job["前公司岗位职责"], "产品经理");
    // The name in the first row has nothing wrapped and is checked together with the two joined
    // cells, so that a join reaching into the wrong column would show.
    fields values = values_of(jd::find_fields(text));
    EXPECT_EQ(values["毕业院校"], "华东师范大学");
    EXPECT_EQ(values["前公司名称"], "星河科技公司");
    EXPECT_EQ(values["姓名"], "张三");
}
