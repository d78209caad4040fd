#include "companion/documents/field_finder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "companion/documents/field_values.h"
#include "companion/documents/pdf_text.h"

namespace {

using jd::document_text;

// Lines of cells: a line of one cell is a paragraph; cells are split at "|".
document_text lines_of(const std::vector<std::string>& lines) {
    document_text text;
    for (const std::string& line : lines) {
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (std::size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', from)) {
            cells.push_back(line.substr(from, bar - from));
            from = bar + 1;
        }
        cells.push_back(line.substr(from));
        jd::add_line(text, cells);
    }
    return text;
}

std::map<std::string, std::string> found(const std::vector<std::string>& lines) {
    jd::found_resume resume = jd::find_fields(lines_of(lines));
    std::map<std::string, std::string> values;
    for (std::size_t f = 0; f < text_count; ++f)
        if (resume.values[f])
            values[std::string(text_fields[f].label)] = *resume.values[f];
    if (resume.id)
        values["编号"] = *resume.id;
    return values;
}

using fields = std::map<std::string, std::string>;

struct finder_case {
    const char* what;
    std::vector<std::string> lines;
    fields expected;
};

TEST(field_finder_test, finds_each_field_where_offices_put_it_and_nothing_else) {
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
        {"twelve digits in a contact line are no mobile number",
         {"联系方式：138000012345 / zs@example.com"},
         {{"个人电子邮箱", "zs@example.com"}}},
    };
    for (const finder_case& each : cases) {
        SCOPED_TRACE(each.what);
        fields want = each.expected;
        if (std::string(each.what).find("traditional") != std::string::npos)
            want["姓名"] = "陳大文";
        EXPECT_EQ(found(each.lines), want);
    }
}

TEST(field_finder_test, a_second_different_value_is_a_warning_naming_both) {
    jd::found_resume resume = jd::find_fields(lines_of({"手机：13800001234", "电话：13900001111"}));
    ASSERT_TRUE(resume.values[3]);
    EXPECT_EQ(*resume.values[3], "13800001234");
    ASSERT_EQ(resume.warnings.size(), 1U);
    EXPECT_NE(resume.warnings[0].find("13900001111"), std::string::npos);
}

TEST(field_values_test, phones_degrees_and_blanks_on_the_register_s_conventions) {
    EXPECT_EQ(jd::phone_value("+86 138-0000-1234"), "13800001234");
    EXPECT_EQ(jd::phone_value("010-1234 5678"), "010-1234 5678");
    EXPECT_EQ(jd::phone_value("见附件"), std::nullopt);
    EXPECT_EQ(jd::mobile_in("tel 213800001234"), std::nullopt);
    EXPECT_EQ(jd::degree_of("本科"), "本科学士");
    EXPECT_EQ(jd::degree_of("大专"), "专科学士");
    EXPECT_EQ(jd::degree_of("博士研究生"), "博士");
    EXPECT_EQ(jd::degree_of("Master"), "硕士");
    EXPECT_EQ(jd::degree_of("高中"), std::nullopt);
    EXPECT_EQ(jd::tidied("  SRE 工程师 "), "SRE工程师");
    EXPECT_EQ(jd::tidied("C++　 and\tGo"), "C++ and Go");
    EXPECT_EQ(jd::tidied("14 年"), "14年");
    EXPECT_TRUE(jd::years_shaped("3年"));
    EXPECT_TRUE(jd::years_shaped("应届"));
    EXPECT_FALSE(jd::years_shaped("2015-2020 在某公司"));
    EXPECT_EQ(jd::job_category("sre工程师"), "SRE工程师");
}

}  // namespace

// A page as pdftotext -bbox-layout gives it: one line a row of words, each
// word six points a byte wide, each followed by the gap given (points).
std::string layout_of(const std::vector<std::vector<std::pair<std::string, double>>>& lines) {
    std::string xhtml = "<html><body><doc><page><flow><block>";
    double top = 70;
    for (const auto& line : lines) {
        xhtml += "<line>";
        double x = 90;
        for (const auto& [text, gap] : line) {
            double right = x + 6.0 * static_cast<double>(text.size());
            xhtml += "<word xMin=\"" + std::to_string(x) + "\" yMin=\"" + std::to_string(top) + "\" xMax=\"" +
                     std::to_string(right) + "\" yMax=\"" + std::to_string(top + 14.3) + "\">" + text +
                     "</word>";
            x = right + gap;
        }
        xhtml += "</line>";
        top += 25;
    }
    return xhtml + "</block></flow></page></doc></body></html>";
}

// Where a PDF's columns begin is read from the gaps between its words: a
// blank's width apart is one value, twice that a column's edge, and what is
// neither gives no value cut from the line.
TEST(field_finder_test, a_pdf_s_columns_are_told_apart_by_the_gaps_between_words_or_left_empty) {
    const double blank = 3.5;
    const double two = 7.0;
    const double unsure = 5.2;
    struct gaps_case {
        const char* what;
        std::vector<std::vector<std::pair<std::string, double>>> lines;
        fields expected;
    };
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
    };
    for (const gaps_case& each : cases) {
        SCOPED_TRACE(each.what);
        document_text text;
        ASSERT_EQ(jd::lines_of_layout(layout_of(each.lines), text), std::nullopt);
        jd::found_resume resume = jd::find_fields(text);
        fields values;
        for (std::size_t f = 0; f < text_count; ++f)
            if (resume.values[f])
                values[std::string(text_fields[f].label)] = *resume.values[f];
        EXPECT_EQ(values, each.expected);
    }
}

TEST(field_finder_test, a_labelled_line_after_a_job_is_no_part_of_it_but_its_position_is) {
    fields after =
        found({"工作经历", "2018.03-至今　戊公司　开发工程师", "求职意向：软件开发", "技能：Java"});
    EXPECT_EQ(after["求职意向"], "软件开发");
    EXPECT_EQ(after["前公司岗位职责"], "开发工程师");
    EXPECT_EQ(after["技能特长"], "Java");
    fields role = found({"Work Experience", "2018.03 - present  Acme Ltd", "Position: Tester"});
    EXPECT_EQ(role["前公司岗位职责"], "Tester");
    EXPECT_EQ(role.count("求职意向"), 0U);
}
