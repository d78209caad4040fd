// The .xlsx workbook: how cell values become text, the reader on
// workbooks built part by part, and export's workbook read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "companion/opened_library.h"
#include "companion/readers/field_stage.h"
#include "companion/workbook/number_format.h"
#include "companion/workbook/xlsx_reader.h"
#include "companion/workbook/xlsx_values.h"
#include "companion/workbook/xlsx_writer.h"
#include "row_recorder.h"
#include "zip_of.h"

namespace {

using parts = zip_members;

// The default namespace of the parts the helpers build: the workbook, its sheets, the shared
// strings and the styles.
constexpr const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace bound to the prefix of a sheet's r:id attribute, and as the front
// of a relationship's Type, which relationship() completes with a slash and one word, so that
// "worksheet" becomes this address followed by /worksheet.
constexpr const char* relationships_ns =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Joins the arguments into the element as they are, with no escaping, so they must already be fit
// for an attribute's value. A target is relative to the folder of the part that owns the
// relationships, or starts with a slash to count from the root of the zip; the cases below use
// both.
std::string relationship(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + relationships_ns + "/" + type + "\" Target=\"" +
           target + "\"/>";
}

// Wraps finished Relationship elements in their root. Its namespace is the one for packages, not
// relationships_ns, which only goes into the elements' Type and the workbook's r:id.
std::string relationships(const std::string& list) {
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + list +
           "</Relationships>";
}

// The package's list of content types, which spreadsheets want to open it;
// the reader wants it there.
const std::pair<std::string, std::string> content_types{
    "[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"};

// The rows are XML put in verbatim, which is what lets a case hand over cells out of order, rows
// without numbers or values that are no numbers.
std::string sheet(const std::string& rows) {
    return std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"") + main_ns + "\"><sheetData>" + rows +
           "</sheetData></worksheet>";
}

// The items are whole <si> elements. A cell of type "s" names one by its place counted from 0, so
// the first <si> here is what <v>0</v> points to.
std::string shared_strings(const std::string& items) {
    return std::string("<sst xmlns=\"") + main_ns + "\">" + items + "</sst>";
}

// A workbook of one sheet with these rows, and the shared strings and the
// styles part when given.
parts workbook_parts(const std::string& rows, const std::string& strings = "", const std::string& styles = "",
                     const std::string& workbook_properties = "") {
    // Collects the workbook part's relationships while the optional parts are added. The list of
    // content types stays the first member of the result: a case below erases members.begin() to
    // get a zip without it.
    std::string links = relationship("rId1", "worksheet", "worksheets/sheet1.xml");
    parts out{
        content_types,
        {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/workbook.xml",
         std::string("<workbook xmlns=\"") + main_ns + "\" xmlns:r=\"" + relationships_ns + "\">" +
             workbook_properties +
             "<sheets><sheet name=\"简历\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/worksheets/sheet1.xml", sheet(rows)},
    };
    // An empty string leaves out both the part and its relationship; it does not make an empty
    // part.
    if (!strings.empty()) {
        links += relationship("rId2", "sharedStrings", "sharedStrings.xml");
        out.emplace_back("xl/sharedStrings.xml", shared_strings(strings));
    }
    // The styles get a fixed id of their own, so they can be there with or without shared strings.
    if (!styles.empty()) {
        links += relationship("rId3", "styles", "styles.xml");
        out.emplace_back("xl/styles.xml",
                         std::string("<styleSheet xmlns=\"") + main_ns + "\">" + styles + "</styleSheet>");
    }
    // Comes last because links is complete only now; written before the two conditions, it would
    // leave the shared strings and styles unreachable from the workbook.
    out.emplace_back("xl/_rels/workbook.xml.rels", relationships(links));
    return out;
}

// The zipped form of workbook_parts, for cases that need no workbook properties; those that do zip
// the parts themselves.
std::string workbook(const std::string& rows, const std::string& strings = "",
                     const std::string& styles = "") {
    return zip_of(workbook_parts(rows, strings, styles));
}

// The header row most cases share: 编号 in A, 姓名 in B, 备注 in C.
constexpr const char* header_row =
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c><c r="B1" t="inlineStr"><is><t>姓名</t></is></c>)"
    R"(<c r="C1" t="inlineStr"><is><t>备注</t></is></c></row>)";

// A count of zero or less gives the empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text;
    return out;
}

// The workbook read through the stage.
row_recorder read(const std::string& bytes, jd::read_end expected = jd::read_end::finished) {
    // The recorder has to be a staged_recorder, since a table reader delivers to the field stage,
    // which passes its records on to the recorder it is a member of. The return keeps only the
    // row_recorder part, so the caller gets the records and not the stage, which refers to this
    // local object.
    staged_recorder sink;
    // An EXPECT and not an ASSERT, which gtest allows only in functions returning void. An
    // unexpected end therefore fails the test, but the caller still gets what was recorded.
    EXPECT_EQ(jd::read_xlsx_bytes(bytes, sink.stage), expected);
    return sink;
}

// The whole string has to be a number that a double can hold: a trailing space, the empty string
// and 1e400, beyond a double's range, give none. Minus zero loses its sign, 1.38E+10 is written
// out in full, and 1E-7 keeps an exponent, as 1e-07.
TEST(xlsx_values_test, numbers_as_their_shortest_decimal) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"13800000000", "13800000000"},
        {"1.38E+10", "13800000000"},
        {"5", "5"},
        {"2.5", "2.5"},
        {"0.1", "0.1"},
        {"0.30000000000000004", "0.30000000000000004"},
        {"-0", "0"},
        {"-12", "-12"},
        {"1E-7", "1e-07"},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1e400", std::nullopt},
        {"5 ", std::nullopt},
    };
    for (const auto& [stored, text] : cases)
        EXPECT_EQ(jd::number_text(stored), text) << stored;
}

// A serial counts days; a time of day is its fraction, and the date is
// the day that time falls in.
TEST(xlsx_values_test, serial_dates) {
    // In the 1900 system day 1 is 1900.01.01 and day 60 is 1900.02.29, a date the calendar never
    // had but spreadsheets count, so 61 is 03.01. The 1904 system starts at day 0 and runs 1462
    // days behind: 31412 there and 32874 here are both 1990.01.01. That is why 0.5 has no date in
    // the first system while 0.75 has one in the second. Minus 0.5 must not be cut to 0, which
    // would be a valid 1904 day.
    const std::vector<std::tuple<double, bool, std::optional<std::string>>> cases{
        {1, false, "1900.01.01"},       {59, false, "1900.02.28"},         {60, false, "1900.02.29"},
        {61, false, "1900.03.01"},      {32874, false, "1990.01.01"},      {43831.75, false, "2020.01.01"},
        {2958465, false, "9999.12.31"}, {2958466, false, std::nullopt},    {0, false, std::nullopt},
        {-1, false, std::nullopt},      {0, true, "1904.01.01"},           {31412, true, "1990.01.01"},
        {0.5, false, std::nullopt},     {1.999, false, "1900.01.01"},      {60.5, false, "1900.02.29"},
        {61.25, false, "1900.03.01"},   {2958465.99, false, "9999.12.31"}, {0.75, true, "1904.01.01"},
        {-0.5, true, std::nullopt},     {-1.5, false, std::nullopt},
    };
    for (const auto& [serial, from_1904, text] : cases)
        EXPECT_EQ(jd::date_text(serial, from_1904), text) << serial << (from_1904 ? " (1904)" : "");
}

TEST(xlsx_values_test, escaped_characters) {
    // An escape is an underscore, x, four hex digits and an underscore; anything short of that
    // stays as it is. What an escape yields is not read again: _x005F_ gives an underscore, and
    // the x0041_ after it remains text. Two surrogate halves make one character of four UTF-8
    // bytes, a lone half becomes U+FFFD. The first expected text is split into two literals
    // because C++ would take the b as another digit of \x1b.
    const std::vector<std::pair<std::string, std::string>> stored_and_text{
        {"a_x001B_b",
         "a\x1b"
         "b"},
        {"_x000D_", "\r"},
        {"_x005F_x0041_", "_x0041_"},
        {"_xD83D__xDE00_", "\xf0\x9f\x98\x80"},
        {"_xD83D_", "\xef\xbf\xbd"},
        {"_x00zz_ _x41_ x0041_", "_x00zz_ _x41_ x0041_"},
        {"_x4E2D_", "中"},
    };
    for (const auto& [stored, text] : stored_and_text)
        EXPECT_EQ(jd::unescaped_text(stored), text) << stored;
    // Escaping and then unescaping must give back the text, above all where the text already looks
    // like an escape, or holds U+FFFE and U+FFFF, which XML does not allow.
    for (std::string text :
         {"_x0041_", "__x0041__", "a_x005F_b", "plain _x_ text", "\xef\xbf\xbe\xef\xbf\xbf"})
        EXPECT_EQ(jd::unescaped_text(jd::escaped_text(text)), text) << text;
    // Only the leading underscore is escaped, which is enough to stop the rest from being read as
    // an escape.
    EXPECT_EQ(jd::escaped_text("_x0041_"), "_x005F_x0041_");
    EXPECT_EQ(jd::escaped_text("a\xef\xbf\xbe"), "a_xFFFE_");
}

TEST(xlsx_values_test, cell_references) {
    // The letters are digits in base 26 counted from A = 1: AA is 26 + 1 = 27, and XFD is 24 * 676
    // + 6 * 26 + 4 = 16384, the last column. Zero stands for no column: XFE lies one past the end,
    // and small letters or a reference without letters do not count.
    const std::vector<std::pair<std::string, int>> cases{
        {"A1", 1},   {"Z9", 26}, {"AA1", 27}, {"XFD1048576", 16384},
        {"XFE1", 0}, {"1", 0},   {"a1", 0},   {"AAAA1", 0},
    };
    for (const auto& [reference, column] : cases)
        EXPECT_EQ(jd::column_of_reference(reference), column) << reference;
    // The way back, from the number to the letters: 28 is 26 + 2, so AB.
    EXPECT_EQ(jd::column_letters(1), "A");
    EXPECT_EQ(jd::column_letters(28), "AB");
    EXPECT_EQ(jd::column_letters(16384), "XFD");
}

TEST(xlsx_reader_test, inline_and_rich_shared_strings_and_cells_without_references) {
    // The second item is made of two runs, to be joined with the space at the end kept. The
    // phonetic guide after them (rPh) also holds a <t>, which must not end up in the text: 备注 is
    // expected as the two runs alone.
    std::string strings =
        "<si><t>王五</t></si>"
        "<si><r><t>北京</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">大学 </t></r>"
        "<rPh sb=\"0\" eb=\"2\"><t>ペキン</t></rPh><phoneticPr fontId=\"1\"/></si>";
    // Row 3 is left out, so the numbers must come from the sheet and not from counting. The cells
    // of row 4 have no reference and take the columns from A on. The last row has no number and
    // follows row 4 as row 5, while its only cell still names its column, C.
    std::string rows = std::string(header_row) +
                       "<row r=\"2\"><c r=\"A2\"><v>101</v></c><c r=\"B2\" t=\"s\"><v>0</v></c>"
                       "<c r=\"C2\" t=\"s\"><v>1</v></c></row>"
                       "<row r=\"4\"><c><v>102</v></c><c t=\"inlineStr\"><is><t>李四</t></is></c></row>"
                       "<row><c r=\"C5\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c></row>";
    row_recorder sink = read(workbook(rows, strings));
    EXPECT_EQ(sink.header_number, 1U);
    EXPECT_TRUE(sink.header_notes.empty());  // every name the register's
    ASSERT_EQ(sink.rows.size(), 3U);
    EXPECT_EQ(sink.rows[0].number, 2U);
    EXPECT_EQ(sink.rows[0].cells,
              (std::map<std::string, std::string>{{"编号", "101"}, {"姓名", "王五"}, {"备注", "北京大学 "}}));
    EXPECT_EQ(sink.rows[1].number, 4U);
    // A column without a cell in the row is absent from the map; it is not there with an empty
    // text.
    EXPECT_EQ(sink.rows[1].cells, (std::map<std::string, std::string>{{"编号", "102"}, {"姓名", "李四"}}));
    EXPECT_EQ(sink.rows[2].number, 5U);
    EXPECT_EQ(sink.rows[2].cells, (std::map<std::string, std::string>{{"备注", "ab"}}));
    EXPECT_TRUE(sink.problems.empty());
}

TEST(xlsx_reader_test, each_kind_of_cell_as_text) {
    // A cell's s counts the entries of cellXfs from 0: 1 and 3 are dates, 2 is text (49), 4 is
    // 00000, 5 a date with time, 6 a time, 7 and 8 fractions, and 9 names a format 170 that
    // numFmts does not define. The xf in cellStyleXfs must not be counted; if it were, s="2" would
    // land on the date format 164 and not on text.
    std::string styles =
        "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/><numFmt numFmtId=\"165\" "
        "formatCode=\"00000\"/><numFmt numFmtId=\"166\" formatCode=\"# ?/?\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"49\"/><xf "
        "numFmtId=\"14\"/><xf numFmtId=\"165\"/><xf numFmtId=\"22\"/><xf numFmtId=\"20\"/>"
        "<xf numFmtId=\"166\"/><xf numFmtId=\"12\"/><xf numFmtId=\"170\"/></cellXfs>";
    // Left open at its end: each case adds the date as it was read and then retype. The date
    // formats decide how much is read: 32874.5 gives 1990.01.01 under format 14, and 1990.01.01
    // 12:00 under 22, since half a day is noon.
    const std::string date_note = "warning 备注: 单元格 C2 是电子表格的日期，按登记程序的写法读作 ";
    const std::string keep = "（要原样保留，在电子表格里把这一列设成文本格式）";
    const std::string retype =
        "（要原样保留，在设成文本格式的列里按登记程序的写法重新输入，如 1990.05.01；或用 yyyy.mm.dd "
        "这样的日期格式）";
    // Follows the number, which the message gives in at most 15 significant digits:
    // 9007199254740992 appears as 9.00719925474099E+15. That number is 2^53, the first to be
    // refused; one less is still read. From there on even a round 2.5E+16 is refused under no
    // format or the text format, while 00000 (s="4") lets 4.2E+17 through.
    const std::string lost =
        " 超出了电子表格的数字能存下的位数（约 15 "
        "位），后面的数字已经丢了：把这一列设成文本格式，再重新输入（"
        "身份证号之类的号码要当作文字输入）";
    // A formula is read as its stored result, with this warning. A result of type "str" may be
    // empty and then gives neither text nor note, but an empty or absent <v> without that type
    // means that no result was stored, which is a problem. An error value is reported as the error
    // alone, without this note. Where a formula yields a date, this note comes before the date's.
    const std::string formula_note =
        "warning 备注: 单元格 C2 "
        "是公式，读作它保存的结果（要原样保留公式本身，在电子表格里把这一列设成文本格式再输入）";
    // Each piece of XML continues an open start tag, so it begins with more attributes or with the
    // closing bracket, and has to end the cell itself. The notes are compared whole and in order,
    // so an extra one fails the case as much as a missing one.
    const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>> cells{
        // the cell in C2 after <c r="C2", its text, its notes
        {"><v>13800000000</v></c>", "13800000000", {}},
        {"><v>1.38E+10</v></c>", "13800000000", {}},
        {"><v>2.5</v></c>", "2.5", {}},
        {" s=\"2\"><v>32994</v></c>",  // a number under the text format: a date typed before it
         "32994",
         {"warning 备注: 单元格 C2 是文本格式里的数字，按显示的读作 "
          "32994（设成文本格式之前输入的日期显示成这样的序号："
          "日期要按登记程序的写法重新输入，如 1990.05.01）"}},
        {"><v>9007199254740991</v></c>", "9007199254740991", {}},  // below 2^53 every digit is the value's
        {"><v>-9007199254740991</v></c>", "-9007199254740991", {}},
        {"><v>4.20102199005011E+17</v></c>",
         "",
         {"problem 备注: 单元格 C2 的数字 4.20102199005011E+17" + lost}},
        {"><v>9007199254740992</v></c>", "", {"problem 备注: 单元格 C2 的数字 9.00719925474099E+15" + lost}},
        {"><v>1.23456789012346E+20</v></c>",
         "",
         {"problem 备注: 单元格 C2 的数字 1.23456789012346E+20" + lost}},
        {" s=\"2\"><v>4.2E+17</v></c>", "", {"problem 备注: 单元格 C2 的数字 4.2E+17" + lost}},
        {" s=\"4\"><v>4.2E+17</v></c>", "420000000000000000", {}},  // a format of its own shows the digits
        {"><v>1E+300</v></c>", "", {"problem 备注: 单元格 C2 的数字 1E+300" + lost}},
        {"><v>2.5E+16</v></c>", "", {"problem 备注: 单元格 C2 的数字 2.5E+16" + lost}},
        {" t=\"b\"><f>TRUE()</f><v>1</v></c>", "TRUE", {}},  // TRUE as LibreOffice keeps it
        {" t=\"b\"><f>1=1</f><v>1</v></c>", "TRUE", {formula_note}},
        {" s=\"4\"><v>138</v></c>", "00138", {}},
        {" s=\"6\"><v>0.3958333333333333</v></c>", "9:30", {}},
        {" s=\"99\"><v>5</v></c>", "5", {}},  // a style the workbook lacks: General
        {" t=\"b\"><v>1</v></c>", "TRUE", {}},
        {" t=\"b\"><v>0</v></c>", "FALSE", {}},
        {" t=\"str\"><f>A1&amp;B1</f><v>ab_x000D_</v></c>", "ab\r", {formula_note}},
        {"><f>1+1</f><v>2</v></c>", "2", {formula_note}},
        {" t=\"str\"><f>\"\"</f><v></v></c>", "", {}},
        {" s=\"1\"><v>32874</v></c>", "1990.01.01", {date_note + "1990.01.01" + retype}},
        {" s=\"3\"><v>32874.5</v></c>", "1990.01.01", {date_note + "1990.01.01" + retype}},
        {" s=\"5\"><v>32874.5</v></c>", "1990.01.01 12:00", {date_note + "1990.01.01 12:00" + retype}},
        {" s=\"1\"><f>A1</f><v>32874</v></c>",
         "1990.01.01",
         {formula_note, date_note + "1990.01.01" + retype}},
        {" t=\"d\"><v>2020-02-03T00:00:00Z</v></c>", "2020.02.03", {date_note + "2020.02.03" + retype}},
        {" t=\"d\"><v>2020-02-03T09:30:00</v></c>",
         "2020.02.03 09:30",
         {date_note + "2020.02.03 09:30" + retype}},
        {" t=\"d\"><v>03/02/2020</v></c>", "", {"problem 备注: 单元格 C2 的日期“03/02/2020”读不懂"}},
        {" s=\"7\"><v>0.25</v></c>",
         "0.25",
         {"warning 备注: 单元格 C2 的数字格式“# ?/?”读不出电子表格显示的样子，读作 0.25" + keep}},
        {" s=\"8\"><v>0.25</v></c>",
         "0.25",
         {"warning 备注: 单元格 C2 的数字格式“# ?/?”读不出电子表格显示的样子，读作 0.25" + keep}},
        {" s=\"9\"><v>7</v></c>",
         "7",
         {"warning 备注: 单元格 C2 的数字格式“内置格式 170”读不出电子表格显示的样子，读作 7" + keep}},
        {" t=\"e\"><v>#N/A</v></c>", "", {"problem 备注: 单元格 C2 是错误值 #N/A：在电子表格里改正后再导入"}},
        {" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>",
         "",
         {"problem 备注: 单元格 C2 是错误值 #DIV/0!：在电子表格里改正后再导入"}},
        {"><f>1+1</f><v></v></c>",
         "",
         {"problem 备注: 单元格 C2 的公式没有保存计算结果：在电子表格程序里打开并保存一次，或把它换成文字"}},
        {"><f>1+1</f></c>",
         "",
         {"problem 备注: 单元格 C2 的公式没有保存计算结果：在电子表格程序里打开并保存一次，或把它换成文字"}},
        {" t=\"s\"><v>7</v></c>", "", {"problem 备注: 单元格 C2 指向不存在的共享字符串“7”"}},
        {"><v>x1</v></c>", "", {"problem 备注: 单元格 C2 的数值“x1”不是数字"}},
    };
    // Each case gets a workbook of its own, so that one problem cannot hide or shift another's.
    for (const auto& [xml, text, notes] : cells) {
        // A2 has a value in every case, so the row has content even when C2 gives no text.
        std::string rows =
            std::string(header_row) + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\"" + xml + "</row>";
        // There is one shared string, number 0, so the case that points to number 7 goes past the
        // end of the list.
        row_recorder sink = read(workbook(rows, "<si><t>x</t></si>", styles));
        // Has to be an ASSERT, since rows[0] is used right after it; the first case without its
        // row ends the whole test.
        ASSERT_EQ(sink.rows.size(), 1U) << xml;
        auto found = sink.rows[0].cells.find("备注");
        // A cell that was not handed on and one with an empty text both pass as "" here. Where the
        // difference matters, the notes tell it.
        EXPECT_EQ(found == sink.rows[0].cells.end() ? "" : found->second, text) << xml;
        EXPECT_EQ(sink.rows[0].notes, notes) << xml;
    }
}

// However many styles share a format, it is read once: a sheet's reading
// stays linear in its bytes.
TEST(xlsx_reader_test, many_styles_share_a_long_format) {
    // Half a megabyte: with the 65,536 styles, the part stays within the 2 MB a part may hold.
    std::string styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"" + std::string(1U << 19U, '0') +
                         "\"/></numFmts><cellXfs>" + repeated("<xf numFmtId=\"164\"/>", 65536) + "</cellXfs>";
    // Uses the last of the 65,536 styles. At 20 bytes each they take 1,310,720 bytes, and with the
    // format's 524,288 the part stays under 2 MB. Reading the format anew for each style would go
    // over 2^16 * 2^19 = 2^35 characters, which would show in the time the test takes and not in
    // what it expects.
    std::string rows = std::string(header_row) + "<row r=\"2\"><c r=\"A2\" s=\"65535\"><v>5</v></c></row>";
    row_recorder sink = read(workbook(rows, "", styles));
    ASSERT_EQ(sink.rows.size(), 1U);
    EXPECT_EQ(sink.rows[0].cells["编号"], "5");
    // A format code this long is not quoted in the note; its length stands in its place. The value
    // is still read, as the plain number.
    EXPECT_EQ(sink.rows[0].notes,
              std::vector<std::string>{
                  "warning 编号: 单元格 A2 的数字格式“（524288 个字，超过 255 个字）”"
                  "读不出电子表格显示的样子，读作 5（要原样保留，在电子表格里把这一列设成文本格式）"});
}

TEST(xlsx_reader_test, the_1904_date_system) {
    // Style 1 is a date format, without which the serial would be read as the number 31412. With
    // the 1900 system it would come out as 1985.12.31, 1462 days too early, so the expected date
    // shows that the workbook's property was used.
    std::string styles = "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
    std::string rows = std::string(header_row) + "<row r=\"2\"><c r=\"C2\" s=\"1\"><v>31412</v></c></row>";
    // Zips the parts directly because workbook() has no parameter for the workbook's properties.
    row_recorder sink = read(zip_of(workbook_parts(rows, "", styles, "<workbookPr date1904=\"1\"/>")));
    ASSERT_EQ(sink.rows.size(), 1U);
    EXPECT_EQ(sink.rows[0].cells["备注"], "1990.01.01");
}

TEST(xlsx_reader_test, rows_and_the_header) {
    // Empty rows and cells are no rows; the first row with content is the
    // header; a cell with content under no column name is a problem.
    std::string rows =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t></t></is></c></row>"
        "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>编号</t></is></c><c r=\"D2\" "
        "t=\"inlineStr\"><is><t>姓名</t>"
        "</is></c></row>"
        "<row r=\"3\"/>"
        "<row r=\"4\"><c r=\"A4\" s=\"1\"/><c r=\"B4\" t=\"inlineStr\"><is><t></t></is></c></row>"
        "<row r=\"7\"><c r=\"B7\"><v>7</v></c><c r=\"C7\"><v>8</v></c><c r=\"E7\" t=\"b\"><v>1</v></c></row>";
    // The header is found in row 2, with names in B and D only. Rows 3 and 4 leave no record
    // although A4 has a style, and row 7 keeps its own number.
    row_recorder sink = read(workbook(rows));
    EXPECT_EQ(sink.header_number, 2U);
    EXPECT_TRUE(sink.header_notes.empty());
    ASSERT_EQ(sink.rows.size(), 1U);
    EXPECT_EQ(sink.rows[0].number, 7U);
    EXPECT_EQ(sink.rows[0].cells, (std::map<std::string, std::string>{{"编号", "7"}}));
    // The column between "problem" and the colon is empty, since these cells have no column name
    // to report; the message names the cell by its reference. C lies between two named columns and
    // E after the last, and both are reported, in the order of the cells.
    EXPECT_EQ(
        sink.rows[0].notes,
        (std::vector<std::string>{
            "problem : 单元格 C7 有内容，但 C 列在表头里没有列名（在表头里给它起名，或删掉这些内容）",
            "problem : 单元格 E7 有内容，但 E 列在表头里没有列名（在表头里给它起名，或删掉这些内容）"}));
}

TEST(xlsx_reader_test, stops_when_the_sink_says_so) {
    std::string rows = std::string(header_row) + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>" +
                       "<row r=\"3\"><c r=\"A3\"><v>2</v></c></row>";
    // Built here and not through read(), because the limit has to be set before the reading
    // starts.
    staged_recorder sink;
    // The recorder answers a row with rows.size() < rows_wanted. After the first row that is 1 <
    // 1, so it asks to stop; the header is not counted.
    sink.rows_wanted = 1;
    // Being stopped by the sink counts as a finished reading and not as a refusal, although a row
    // is left unread.
    EXPECT_EQ(jd::read_xlsx_bytes(workbook(rows), sink.stage), jd::read_end::finished);
    EXPECT_EQ(sink.rows.size(), 1U);
}

TEST(xlsx_reader_test, the_first_worksheet_in_workbook_order_through_relationships) {
    std::string rows_b = std::string(header_row) + "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";
    std::string rows_a = std::string(header_row) + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>";
    // The sheets are listed as c, b, a. The first is a chart sheet and is passed over, so b is the
    // one to read, though a comes first among the relationships and has the usual file name. Its
    // target ../data/second.xml counts from book/, the workbook part's folder, and gives
    // data/second.xml. The prefixes x and rel are unusual ones, so elements and attributes have to
    // be told by their namespace and not by their prefix.
    parts members{
        content_types,
        {"_rels/.rels", relationships(relationship("r1", "officeDocument", "/book/main.xml"))},
        {"book/main.xml",
         std::string("<x:workbook xmlns:x=\"") + main_ns + "\" xmlns:rel=\"" + relationships_ns +
             "\"><x:sheets><x:sheet name=\"图\" rel:id=\"c\"/><x:sheet name=\"B\" rel:id=\"b\"/>"
             "<x:sheet name=\"A\" rel:id=\"a\"/></x:sheets></x:workbook>"},
        {"book/_rels/main.xml.rels", relationships(relationship("a", "worksheet", "sheets/sheet1.xml") +
                                                   relationship("b", "worksheet", "../data/second.xml") +
                                                   relationship("c", "chartsheet", "charts/sheet1.xml"))},
        {"book/sheets/sheet1.xml", sheet(rows_a)},
        {"data/second.xml", sheet(rows_b)},
    };
    row_recorder sink = read(zip_of(members));
    ASSERT_EQ(sink.rows.size(), 1U);
    EXPECT_EQ(sink.rows[0].cells["编号"], "2");
}

// Replaces the contents of a part that workbook_parts makes without strings or styles. It adds
// nothing: with a name that is not among those parts, the workbook comes out unchanged.
std::string with_part(std::string rows, const std::string& name, const std::string& data) {
    parts members = workbook_parts(rows);
    for (auto& [member, contents] : members)
        if (member == name)
            contents = data;
    return zip_of(members);
}

// The element count times between the start and the end.
std::string many(const std::string& element, std::size_t count, const std::string& start,
                 const std::string& end) {
    // Start and end go around the repeated elements once, so a case can pass a part's root
    // elements in them, or empty strings when relationships() adds the root.
    std::string out = start;
    for (std::size_t k = 0; k < count; ++k)
        out += element;
    return out + end;
}

// A workbook whose central directory names more members than it holds.
std::string broken_directory() {
    std::string bytes = workbook(header_row);
    // The signature of the record that ends the directory, searched from the back because it comes
    // last. The low byte of its total number of entries is 10 bytes in; it goes from 5 to 6, while
    // the directory still lists 5.
    std::size_t end = bytes.rfind("PK\x05\x06");
    bytes[end + 10] = static_cast<char>(bytes[end + 10] + 1);  // the number of entries
    return bytes;
}

// A workbook whose workbook part's local header says another checksum
// than the central directory.
std::string with_workbook_local_checksum() {
    std::string bytes = workbook(header_row);
    // Goes from one local header to the next until the name, which starts 30 bytes in, is the
    // workbook part's; workbook_parts always makes one. The relationships part does not match,
    // since its name starts with xl/_rels/.
    std::size_t at = bytes.find("PK\x03\x04");
    while (bytes.compare(at + 30, 15, "xl/workbook.xml") != 0)
        at = bytes.find("PK\x03\x04", at + 4);
    // The checksum starts 14 bytes into a local header. Flipping one bit makes it differ from the
    // directory's for certain, whatever its value was.
    bytes[at + 14] = static_cast<char>(bytes[at + 14] ^ 1);
    return bytes;
}

// A workbook whose zip holds one name twice: a second workbook part,
// renamed in its headers.
std::string name_twice() {
    parts members = workbook_parts(header_row);
    // libzip does not add a second member under a name already taken, so it goes in under another
    // name of the same length, and the names are changed in the finished bytes. As the length
    // stays the same, no offset or size in the zip has to change, and the checksum covers only the
    // data.
    members.emplace_back("xl/workbook.xmm", "<workbook/>");
    std::string bytes = zip_of(members);
    // Finds the name in the local header and again in the directory. Byte 14 is its last letter;
    // once that is changed the name no longer matches, so the search can go on from the same
    // place.
    for (std::size_t at = bytes.find("xl/workbook.xmm"); at != std::string::npos;
         at = bytes.find("xl/workbook.xmm", at))
        bytes[at + 14] = 'l';
    return bytes;
}

// The row numbers a sheet may hold where a number should be.
TEST(xlsx_reader_test, row_numbers_that_are_none) {
    // Row 2 comes before the row in question, so a number that cannot be read is reported at 3,
    // the row expected next. The one with twenty nines does not fit in 64 bits. A long value is
    // quoted up to 32 characters and then cut with an ellipsis. The last case is a valid number,
    // but not above that of the row before, and gets a message of its own.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"u", "3: 第 3 行的行号“u”不是有效的行号：工作表已损坏"},
        {" ", "3: 第 3 行的行号“ ”不是有效的行号：工作表已损坏"},
        {"-1", "3: 第 3 行的行号“-1”不是有效的行号：工作表已损坏"},
        {"0", "3: 第 3 行的行号“0”不是有效的行号：工作表已损坏"},
        {"3x", "3: 第 3 行的行号“3x”不是有效的行号：工作表已损坏"},
        {"99999999999999999999", "3: 第 3 行的行号“99999999999999999999”不是有效的行号：工作表已损坏"},
        {std::string(40, 'x'), "3: 第 3 行的行号“" + std::string(32, 'x') + "…”不是有效的行号：工作表已损坏"},
        {"2", "2: 第 2 行排在第 2 行之后：工作表的行不按顺序"},
    };
    for (const auto& [number, problem] : cases) {
        std::string rows = std::string(header_row) + "<row r=\"2\"><c><v>1</v></c></row><row r=\"" + number +
                           "\"><c><v>2</v></c></row>";
        row_recorder sink = read(workbook(rows), jd::read_end::refused);
        EXPECT_EQ(sink.problems, std::vector<std::string>{problem}) << number;
    }
    // A row without a number is the one after the row before.
    row_recorder sink = read(workbook(std::string(header_row) + "<row><c><v>1</v></c></row>"));
    ASSERT_EQ(sink.rows.size(), 1U);
    EXPECT_EQ(sink.rows[0].number, 2U);
}

// The fuzzer's finding: the end of the empty element that stopped the
// parse reached the handler, which handed on the cells before it again.
TEST(xlsx_reader_test, nothing_is_handed_on_after_the_parse_stops) {
    // The cell stands outside any row, before the row whose number stops the parse, so there is
    // content waiting at that moment.
    row_recorder sink = read(with_part(header_row, "xl/worksheets/sheet1.xml",
                                       "<sheetData><c><v>1</v></c><row r=\"u\"/></sheetData>"),
                             jd::read_end::refused);
    // No row came before, so the problem is put at row 1. The header number is still the
    // recorder's initial 0, which shows that the waiting cell was not handed on as a header
    // either.
    EXPECT_EQ(sink.problems, std::vector<std::string>{"1: 第 1 行的行号“u”不是有效的行号：工作表已损坏"});
    EXPECT_EQ(sink.header_number, 0U);
    EXPECT_TRUE(sink.rows.empty());
}

// Nesting and attributes are bounded in every part; a workbook's own stay
// far below.
TEST(xlsx_reader_test, nesting_and_attributes_up_to_their_bounds) {
    // The worksheet, sheetData, row, c and is around the text and the t itself make 6 levels, so
    // depth - 6 more elements put the t exactly at depth: 58 of them for 64. The depth must not be
    // below 6.
    auto nested = [](int depth) {  // the sheet's cell's text inside elements to this depth
        std::string open = repeated("<r>", depth - 6);
        std::string close = repeated("</r>", depth - 6);
        return std::string(header_row) + "<row r=\"2\"><c><v>1</v></c><c t=\"inlineStr\"><is>" + open +
               "<t>x</t>" + close + "</is></c></row>";
    };
    // The row's own r is one of the count, so only count - 1 are added: a0 to a254 for 256. Their
    // names differ because XML does not allow an attribute twice in one element.
    auto attributes = [](int count) {
        std::string list;
        for (int k = 0; k < count - 1; ++k)
            list += " a" + std::to_string(k) + "=\"\"";
        return std::string(header_row) + "<row r=\"2\"" + list + "><c><v>1</v></c></row>";
    };
    // Exactly at each bound the workbook is still read; the pairs below go one past it.
    EXPECT_EQ(read(workbook(nested(64))).rows.size(), 1U);
    EXPECT_EQ(read(workbook(attributes(256))).rows.size(), 1U);
    EXPECT_EQ(
        read(workbook(nested(65)), jd::read_end::refused).problems,
        std::vector<std::string>{"0: 工作簿里的 xl/worksheets/sheet1.xml 嵌套超过 64 层：不像一份简历表"});
    EXPECT_EQ(read(workbook(attributes(257)), jd::read_end::refused).problems,
              std::vector<std::string>{
                  "0: 工作簿里的 xl/worksheets/sheet1.xml 有一个元素的属性超过 256 个：不像一份简历表"});
    // The bound holds for the shared strings too. The thousand elements are never closed, yet the
    // nesting is what gets reported: the limit is reached well before the end tag that does not
    // match.
    EXPECT_EQ(
        read(workbook(header_row, "<si>" + repeated("<x>", 1000) + "</si>"), jd::read_end::refused).problems,
        std::vector<std::string>{"0: 工作簿里的 xl/sharedStrings.xml 嵌套超过 64 层：不像一份简历表"});
}

// zip's count of entries in the directory is 16 bits wide; 65,535 is its
// largest, and what a zip that needs no zip64 may hold.
TEST(xlsx_reader_test, a_zip_of_65535_entries) {
    parts members = workbook_parts(std::string(header_row) + "<row r=\"2\"><c><v>7</v></c></row>");
    // Starts from the parts already there, so the total is exactly 65535 whatever their number.
    for (std::size_t k = members.size(); k < 65535; ++k)
        members.emplace_back("xl/media/" + std::to_string(k), "");
    // Stored, since the added members are empty and there is nothing to deflate.
    std::string bytes = zip_of(members, ZIP_CM_STORE);
    // Without a comment the closing record is the last 22 bytes of the zip, and its total number
    // of entries lies 10 bytes in, 12 from the end. The two checks make certain that the zip has
    // that shape and a count of 0xffff before its reading proves anything.
    ASSERT_EQ(bytes.compare(bytes.size() - 22, 4, "PK\x05\x06"), 0);
    ASSERT_EQ(bytes.substr(bytes.size() - 12, 2), "\xff\xff");
    row_recorder sink = read(bytes);
    ASSERT_EQ(sink.rows.size(), 1U);
    EXPECT_EQ(sink.rows[0].cells["编号"], "7");
}

TEST(xlsx_reader_test, refuses_what_is_no_workbook) {
    std::string header = std::string(header_row);
    // 3 MB of spaces, over the 2 MB that a part may inflate to, though the zip itself stays small.
    // They follow a complete sheet, where XML allows white space, so the size is the only thing to
    // object to.
    std::string bomb(3U << 20U, ' ');
    // The number before each message is the row it belongs to, or 0 for the file as a whole. The
    // limits are passed closely where that is cheap: 4097 sheets or relationships against 4096,
    // row 1048577 against 1048576. A row's text counts a shared string each time a cell uses it:
    // three cells with the same 30,000 bytes make 90,000, over 64 KB, although each cell alone is
    // within it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"编号,姓名\n1,王五\n", "0: 不是 .xlsx 工作簿（不是 zip 文件）"},
        {"", "0: 不是 .xlsx 工作簿（不是 zip 文件）"},
        {std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(504, '\0'),
         "0: 是旧的二进制 .xls 工作簿（或加了密码的工作簿）：在电子表格程序里另存为 .xlsx "
         "（不加密码）再导入"},
        {"PK\x03\x04 broken", "0: 不是可以读取的 .xlsx 工作簿（zip 文件已损坏或不完整）"},
        {broken_directory(), "0: 不是可以读取的 .xlsx 工作簿（zip 文件已损坏或不完整）"},
        {with_workbook_local_checksum(), "0: 不是可以读取的 .xlsx 工作簿（zip 文件已损坏或不完整）"},
        {name_twice(),
         "0: 工作簿的 zip 里有两个同名的部分“xl/workbook.xml”和“xl/workbook.xml”（只差大小写也算同名）："
         "不知道电子表格读的是哪一个"},
        {zip_of([] {
             parts members = workbook_parts(header_row);
             // Differs from the existing name only in case, so libzip takes it as another member
             // while the reader must see the same one twice.
             members.emplace_back("XL/Workbook.xml", "<workbook/>");
             return members;
         }()),
         "0: 工作簿的 zip 里有两个同名的部分“xl/workbook.xml”和“XL/Workbook.xml”（只差大小写也算同名）："
         "不知道电子表格读的是哪一个"},
        {zip_of({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}}),
         "0: 是 OpenDocument 文件（如 .ods），不是 .xlsx：在电子表格程序里另存为 .xlsx 再导入"},
        {zip_of({{"word/document.xml", "<x/>"}}), "0: 不是 .xlsx 工作簿：zip 里没有 _rels/.rels"},
        {zip_of([] {
             parts members = workbook_parts(header_row);
             // The first member is the list of content types. The workbook could be found without
             // it, but the reader insists on it.
             members.erase(members.begin());
             return members;
         }()),
         "0: 工作簿已损坏：zip 里没有 [Content_Types].xml"},
        {zip_of([] {
             parts members = workbook_parts(header_row);
             // The name holds single backslashes; the doubled ones are C++ escapes. To libzip it
             // is a name of its own, to the reader the same as the one with slashes.
             members.emplace_back("xl\\worksheets\\sheet1.xml", sheet("<row r=\"1\"/>"));
             return members;
         }()),
         "0: 工作簿的 zip 里有两个同名的部分“xl/worksheets/sheet1.xml”和“xl\\worksheets\\sheet1.xml”（用 \\ "
         "还是 / 分隔也算同名）：不知道电子表格读的是哪一个"},
        {with_part(header, "xl/workbook.xml",
                   many("<sheet name=\"s\" r:id=\"rId1\"/>", 4097,
                        "<workbook xmlns:r=\"" + std::string(relationships_ns) + "\"><sheets>",
                        "</sheets></workbook>")),
         "0: 工作簿有超过 4096 张工作表：不像一份简历表"},
        {with_part(header, "xl/_rels/workbook.xml.rels",
                   relationships(many(relationship("rId9", "image", "media/a.png"), 4097, "", ""))),
         "0: 工作簿有超过 4096 个关系：不像一份简历表"},
        {workbook(header + "<row r=\"1048577\"><c><v>1</v></c></row>"),
         "2: 第 1048577 行超出了工作表的最后一行 1048576：工作表已损坏"},
        {with_part(header, "xl/worksheets/sheet1.xml", sheet(header) + bomb),
         "0: 工作簿里的 xl/worksheets/sheet1.xml 解压后超过 2 MB，不像一份简历表（可能是 zip "
         "炸弹），没有读取"},
        {with_part(header, "xl/worksheets/sheet1.xml",
                   "<?xml version=\"1.0\"?><!DOCTYPE lol [<!ENTITY lol \"lol\"><!ENTITY lol2 "
                   "\"&lol;&lol;&lol;&lol;\">]><worksheet><sheetData>&lol2;</sheetData></worksheet>"),
         "0: 工作簿里的 xl/worksheets/sheet1.xml 声明了 DOCTYPE 或实体：.xlsx "
         "不会有这些，为安全起见没有读取"},
        {with_part(header, "xl/workbook.xml",
                   "<!DOCTYPE w SYSTEM \"file:///etc/passwd\"><workbook><sheets/></workbook>"),
         "0: 工作簿里的 xl/workbook.xml 声明了 DOCTYPE 或实体：.xlsx 不会有这些，为安全起见没有读取"},
        {with_part(header, "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row></worksheet>"),
         "0: 工作簿里的 xl/worksheets/sheet1.xml 不是有效的 XML（第 1 行第 30 列）"},
        {with_part(header, "xl/workbook.xml", "<workbook><sheets/></workbook>"), "0: 工作簿里没有工作表"},
        {workbook("<row r=\"1\"/>"), "0: 工作表“简历”是空的：第一行应当是列名"},
        {workbook(header + "<row r=\"1\"><c><v>1</v></c></row>"),
         "1: 第 1 行排在第 1 行之后：工作表的行不按顺序"},
        {workbook(header + "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"A2\"><v>1</v></c></row>"),
         "2: 第 2 行的单元格“A2”不按列的顺序，或超出了 XFD 列"},
        {workbook("<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#REF!</v></c></row>"),
         "1: 表头的单元格 A1 是错误值 #REF!：在电子表格里改正后再导入"},
        {workbook(header + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + std::string(70000, 'x') +
                  "</t></is></c></row>"),
         "2: 单元格 A2 超过 64 KB：不像一份简历表"},
        {workbook(header + "<row r=\"2\">" + repeated("<c t=\"s\"><v>0</v></c>", 3) + "</row>",
                  "<si><t>" + std::string(30000, 'x') + "</t></si>"),
         "2: 第 2 行的文字超过 64 KB：不像一份简历表"},
    };
    for (const auto& [bytes, problem] : cases) {
        row_recorder sink = read(bytes, jd::read_end::refused);
        // The list has to hold exactly this one problem: a refused file gives its reason once,
        // with no later problems that follow from it.
        EXPECT_EQ(sink.problems, std::vector<std::string>{problem}) << problem;
    }
}

// The workbook part's entry, stored or deflated, with one field of its
// headers, the local one and the one in the central directory alike, set
// to the value (little-endian). The sheet is read after the workbook part,
// and every part to its end before any of it is parsed.
struct header_field {
    // Names the case in a failure's output.
    const char* what;
    // Where the field starts, from the start of a local header and of a directory entry, and its
    // width in bytes. A directory entry has two more bytes in front of these fields, so central_at
    // is local_at + 2 in every case.
    std::size_t local_at, central_at, width;
    std::uint32_t value;
    const char* problem;
};

std::string with_workbook_field(const header_field& field, zip_int32_t method) {
    std::string bytes = zip_of(workbook_parts(header_row), method);
    const std::string name = "xl/workbook.xml";
    // For each kind of header its signature, the length of its fixed part, after which the name
    // starts (30 and 46 bytes), and the place of the field to change.
    const std::vector<std::tuple<std::string, std::size_t, std::size_t>> headers{
        {"PK\x03\x04", 30, field.local_at}, {"PK\x01\x02", 46, field.central_at}};
    // Tries each place where a signature occurs and changes it only if the workbook part's name
    // follows at the right distance. The value goes in with its lowest byte first: 1000 in four
    // bytes becomes e8 03 00 00.
    for (const auto& [signature, name_at, field_at] : headers)
        for (std::size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 4))
            if (bytes.compare(at + name_at, name.size(), name) == 0)
                for (std::size_t k = 0; k < field.width; ++k)
                    bytes[at + field_at + k] = static_cast<char>((field.value >> (8 * k)) & 0xffU);
    return bytes;
}

TEST(xlsx_reader_test, refuses_a_part_that_does_not_inflate_to_what_the_zip_says) {
    const char* unreadable =
        "0: 工作簿里的 xl/workbook.xml 无法解压（文件已损坏、加了密码或用了不支持的压缩方法）";
    const char* wrong_size = "0: 工作簿已损坏：xl/workbook.xml 解压后的大小与 zip 目录里记的不符";
    const char* wrong_checksum = "0: 工作簿已损坏：xl/workbook.xml 的校验和不符";
    // As both headers are changed alike, they still agree with each other, so the fault shows only
    // when the part is unpacked and compared with them. That is why the messages name the part,
    // unlike the one for a local checksum that differs from the directory's. A compressed size of
    // 10 leaves the data cut short, which is reported as a wrong checksum and not as a wrong size.
    const std::vector<header_field> fields{
        {"the checksum", 14, 16, 4, 0, wrong_checksum},
        {"the checksum, one bit", 14, 16, 1, 1, wrong_checksum},
        {"the inflated size, smaller", 22, 24, 4, 10, wrong_size},
        {"the inflated size, larger", 22, 24, 4, 1000, wrong_size},
        {"the compressed size, cutting the data short", 18, 20, 4, 10, wrong_checksum},
        {"the flag of an encrypted entry", 6, 8, 2, 1, unreadable},
        {"the method (bzip2)", 8, 10, 2, 12, unreadable},
    };
    // Stored data reaches the reader without passing an inflater that could notice something
    // itself, so each field is tried both ways and must give the same message.
    for (zip_int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE})
        for (const header_field& field : fields) {
            row_recorder sink = read(with_workbook_field(field, method), jd::read_end::refused);
            EXPECT_EQ(sink.problems, std::vector<std::string>{field.problem})
                << field.what << (method == ZIP_CM_STORE ? ", stored" : ", deflated");
        }
}

// Spreadsheet programs differ in the case of the names they store; the
// relationships name the parts in another.
TEST(xlsx_reader_test, finds_parts_by_their_names_in_any_case) {
    parts members = workbook_parts(std::string(header_row) + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>");
    // Only the names of the members become capitals. The targets inside the relationships stay as
    // they were, so each part from _rels/.rels on has to be found under a name in another case.
    for (auto& [name, contents] : members)
        for (char& letter : name)
            letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    row_recorder sink = read(zip_of(members));
    ASSERT_EQ(sink.rows.size(), 1U);
    EXPECT_EQ(sink.rows[0].cells["编号"], "1");
}

// import hands a file over by its path, standard input by its bytes.
TEST(xlsx_reader_test, a_file_and_a_stream) {
    std::string bytes = workbook(std::string(header_row) + "<row r=\"2\"><c r=\"A2\"><v>7</v></c></row>");
    // An array and not a pointer to a literal, because mkstemp writes the name it chose over the
    // X's.
    char path[] = "/tmp/xlsx_test-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    jd::input_source file;
    ASSERT_TRUE(file.open(path, nullptr));
    jd::input_source stream(bytes);
    // Both sources go through the same call and the same checks, each with a recorder of its own,
    // so no row of the first can pass for one of the second.
    for (jd::input_source* in : {&file, &stream}) {
        staged_recorder sink;
        EXPECT_EQ(jd::read_xlsx_rows(*in, sink.stage), jd::read_end::finished);
        ASSERT_EQ(sink.rows.size(), 1U);
        EXPECT_EQ(sink.rows[0].cells["编号"], "7");
    }
    unlink(path);
}

// export's workbook, read back: every text as it was, control characters
// and a literal escape included; the slot and the id as numbers.
TEST(xlsx_export_test, reads_back_as_it_was_written) {
    // Starts out all zero. Only slots 0 and 7 are filled below, and only two rows are expected
    // back, so a slot left at zero is not exported.
    static jd::table slots{};
    slots[0].id = 101;
    std::strcpy(slots[0].name, "王五");
    std::strcpy(slots[0].work_year, "05");
    std::strcpy(slots[0].tip, "=1+1");
    std::strcpy(slots[0].number, "13800000000");
    slots[7].id = -5;
    // Holds an escape character, a tab, a carriage return and a text that looks like a stored
    // escape. An XML parser turns a bare carriage return into a line feed, so this one comes back
    // only if it was written escaped.
    std::strcpy(slots[7].name, "a\x1b[31m\tb\r_x0041_");
    std::strcpy(slots[7].tip, "\xef\xbf\xbf");             // U+FFFF, which XML cannot hold
    std::strcpy(slots[7].school, "\xe5\x8c\x97\xe4\xba");  // 北 and two bytes of 京
    std::optional<std::string> bytes = jd::xlsx_workbook(slots);
    ASSERT_TRUE(bytes);
    row_recorder sink = read(*bytes);
    EXPECT_EQ(sink.header_number, 1U);
    EXPECT_TRUE(sink.header_notes.empty());  // all 17 columns the register's
    ASSERT_EQ(sink.rows.size(), 2U);
    // The position is the slot's index plus one: 1 here, 8 for slot 7. Fields left empty do not
    // come back as cells. 05 keeps its zero and =1+1 its sign, so both were stored as text.
    EXPECT_EQ(sink.rows[0].cells, (std::map<std::string, std::string>{{"位置", "1"},
                                                                      {"编号", "101"},
                                                                      {"姓名", "王五"},
                                                                      {"联系电话", "13800000000"},
                                                                      {"工作年限", "05"},
                                                                      {"备注", "=1+1"}}));
    // The school ends in the middle of a character. The two bytes left of it are dropped, and the
    // whole character before them remains.
    EXPECT_EQ(sink.rows[1].cells, (std::map<std::string, std::string>{{"位置", "8"},
                                                                      {"编号", "-5"},
                                                                      {"姓名", "a\x1b[31m\tb\r_x0041_"},
                                                                      {"毕业院校", "北"},
                                                                      {"备注", "\xef\xbf\xbf"}}));
    // Had =1+1 been written as a formula, its row would carry the warning that
    // each_kind_of_cell_as_text expects for one.
    EXPECT_TRUE(sink.rows[0].notes.empty());
}

// What a run that needs a library says when it is not installed, or is
// one without a function: the loader told to open one that no system has.
TEST(opened_library_test, a_missing_library_or_function_is_named_with_its_package) {
    // In the order of the message: the file to load, the Debian package that has it, the version
    // needed, what it is for, and what else the user can do. When the file cannot be opened, the
    // version is not mentioned.
    const jd::library_name missing{"libjianli-missing.so.7", "libjianli-missing7", "1.2", "读工作簿要用它",
                                   "或另存为 CSV"};
    jd::library_loader loader;
    loader.open(missing);
    void (*function)() = nullptr;
    // Asking for a function after a failed open leaves the pointer null and keeps the first
    // problem, so the user reads of the missing library and not of the function.
    loader.take("zip_open", function);
    EXPECT_EQ(loader.problem(),
              "无法载入 libjianli-missing.so.7（libjianli-missing.so.7: cannot open shared object file: No "
              "such file "
              "or directory）：读工作簿要用它；请安装 Debian 软件包 libjianli-missing7，或另存为 CSV");
    EXPECT_EQ(function, nullptr);

    // A library that is there but has no zip_open. This time the message gives the version, 2.99,
    // and leaves out what the library is for.
    const jd::library_name libc{"libc.so.6", "libc6", "2.99", "用不到", ""};
    jd::library_loader other;
    other.open(libc);
    other.take("zip_open", function);
    // dlerror names the file where the system has it.
    const std::string& problem = other.problem();
    // rfind with position 0 can match only at the very start, so this checks how the message
    // begins. The path that dlerror puts in the middle differs between systems and is left
    // unchecked; the next check covers the rest.
    EXPECT_EQ(problem.rfind("libc.so.6 里没有 zip_open（", 0), 0U) << problem;
    EXPECT_NE(problem.find(
                  "libc.so.6: undefined symbol: zip_open）：请安装 Debian 软件包 libc6 的 2.99 或更新的版本"),
              std::string::npos)
        << problem;
}

}  // namespace
