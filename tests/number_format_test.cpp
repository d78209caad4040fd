// What a number cell shows under its number format, held to what
// LibreOffice Calc shows (its CSV export of the cells as shown, en-US):
// digits, separators, percent, scientific, literal text, sections and
// conditions, times; dates on the register's template; what is not laid
// out falls back to the shortest decimal and says so.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "companion/text/whole_number.h"
#include "companion/workbook/number_format.h"
#include "companion/workbook/xlsx_values.h"

namespace {

using jd::number_format;
using jd::shown_number;

// Gives each outcome a word, so the tests below can compare outcome and text as one string. The
// word matters where the digits agree: 5 under "0" and 5 under "0x" both carry the text "5", but
// the first is laid out and the second is a fallback.
std::string kind_of(const shown_number& shown) {
    // The enumerators are listed without a default, so a compiler that warns about unhandled
    // enumerators points here when a kind is added.
    switch (shown.how) {
    case shown_number::kind::as_shown: return "as shown";
    case shown_number::kind::date: return "date";
    // Leaves the switch for the return below it, which also gives the function a result should
    // `how` hold none of the three.
    case shown_number::kind::not_shown: break;
    }
    return "not shown";
}

// (value, format code, what LibreOffice shows)
TEST(number_format_test, shows_what_the_spreadsheet_shows) {
    // The section is picked before rounding: -0.4 under "0;(0)" gives "(0)" although its digits
    // are those of zero. With one plain section the minus goes before the leading literal, so -5
    // under "\"a\"0" gives "-a5", and it is dropped when the digits round to zero, as -0.001 under
    // "0.00" does. A second section for negatives gets the magnitude and has to bring its own
    // sign: -5 under "0;0;0" gives "5". An empty section shows nothing.
    const std::vector<std::tuple<double, std::string, std::string>> cases{
        {138, "00000", "00138"},
        {3, "0\"年\"", "3年"},
        {0.25, "0%", "25%"},
        {1234.5, "#,##0.00", "1,234.50"},
        {5, "0.00", "5.00"},
        {0.3958333333333333, "h:mm", "9:30"},
        {1.5, "[h]:mm", "36:00"},
        {2.675, "0.00", "2.68"},
        {-0.001, "0.00", "0.00"},
        {-0.001, "0", "0"},
        {-5, "0;(0)", "(5)"},
        {0, "0;-0;\"zero\"", "zero"},
        {-5, "0_);(0)", "(5)"},
        {5, "0_);(0)", "5 "},
        {1234.5, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", " 1,234.50 "},
        {0, "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)", " -   "},
        {5, "**0", "5"},
        {5, "*x0", "5"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.00012345, "0.00E+00", "1.23E-04"},
        {12345.678, "0.0E+0", "1.2E+4"},
        {12345.678, "##0.0E+0", "12.3E+3"},
        {0, "0.00E+00", "0.00E+00"},
        {12345.678, "00.0E+0", "01.2E+4"},
        {1234567, "000-0000", "123-4567"},
        {13812345678, "000-0000-0000", "138-1234-5678"},
        {0.5, "#.00", ".50"},
        {0, "#", ""},
        {0, "#,###", ""},
        {5, "#.##", "5"},
        {5.5, "0.0#", "5.5"},
        {5.25, "0.0?", "5.25"},
        {1234567, "#,##0,", "1,235"},
        {1234567, "0.0,,", "1.2"},
        {5, "\\x0", "x5"},
        {5, "0\\x", "5x"},
        {-5, "[Red]0;[Blue]-0", "-5"},
        {150, "[>100]\"big\"0;[<=100]\"small\"0", "big150"},
        {50, "[>100]\"big\"0;[<=100]\"small\"0", "small50"},
        {-50, "[>100]\"big\"0;[<=100]\"small\"0", "small50"},
        {-50, "[>100]\"big\"0;\"other\"0", "other50"},
        {-50, "[<0]\"neg\"0;\"other\"0", "neg50"},
        {-50, "[>=0]0;0", "50"},
        {0.3958333333333333, "h:mm AM/PM", "9:30 AM"},
        {0.8, "h:mm AM/PM", "7:12 PM"},
        {0.8, "h:mm:ss a/p", "7:12:00 p"},
        {0.3958333333333333, "hh:mm:ss", "09:30:00"},
        {0.39583912, "h:mm", "9:30"},
        {0.39583912, "h:mm:ss.00", "9:30:00.50"},
        {1.5, "[mm]:ss", "2160:00"},
        {1.5, "[ss]", "129600"},
        {0.0416666, "mm:ss", "59:59"},
        {1e+20, "0", "100000000000000000000"},
        {1.2345678901234568e+17, "0", "123456789012346000"},
        {0.1, "0.00000000000000000000", "0.10000000000000000000"},
        {1.005, "0.00", "1.01"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {3.5, "0", "4"},
        {0.125, "0.00", "0.13"},
        {5, "[$¥-804]#,##0.00", "¥5.00"},
        {5, "[$-804]0.00", "5.00"},
        {5, "¥#,##0", "¥5"},
        {5, "$0.00", "$5.00"},
        {-5, "$0.00", "-$5.00"},
        {5, "0.00 \"元\"", "5.00 元"},
        {5, "@", "5"},
        {5, "0;@", "5"},
        {1234, "#,##0", "1,234"},
        {-1234, "#,##0", "-1,234"},
        {1234, "0,000", "1,234"},
        {12, "0,000", "0,012"},
        {-0.4, "0", "0"},
        {-0.4, "0;(0)", "(0)"},
        {5, "#0", "5"},
        {5, "0 0 0", "0 0 5"},
        {0.05, "0.0%", "5.0%"},
        {5, "0%%", "500%%"},
        {12, "0\" \"0", "1 2"},
        {5, "[$-zh-CN]0", "5"},
        {1e-10, "0.00E+00", "1.00E-10"},
        {9.995, "0.00", "10.00"},
        {99999, "0.0E+0", "1.0E+5"},
        {0.5, "0.0%;-0.0%", "50.0%"},
        {1, "0\"年\"", "1年"},
        {12.5, "0.0\"年\"", "12.5年"},
        {0.001, "0%", "0%"},
        {5, "0.", "5"},
        {1234.5, "#,##0.", "1,235"},
        {5, "?", "5"},
        {5, "???", "  5"},
        {5.5, "0.???", "5.5  "},
        {5, "0 ;(0)", "5 "},
        {-5, "#,##0 ;(#,##0)", "(5)"},
        {5, "#,##0 ;[Red](#,##0)", "5 "},
        {5, "0;0;0;@", "5"},
        {5, "\"a\";\"b\";\"c\"", "a"},
        {-5, "\"a\";\"b\";\"c\"", "b"},
        {0, "\"a\";\"b\";\"c\"", "c"},
        {-5, "\"a\"", "a"},
        {-5, "\"a\"0", "-a5"},
        {-5, "0\"a\"", "-5a"},
        {5, "[=5]\"five\";0", "five"},
        {6, "[=5]\"five\";0", "6"},
        {1.5, "[h]:mm:ss", "36:00:00"},
        {100.25, "[h]:mm", "2406:00"},
        {2.4, "h", "9"},
        {0.99999999, "h:mm", "23:59"},
        {0.99999999, "h:mm:ss", "23:59:59"},
        {0.6, "h:mm:ss AM/PM", "2:24:00 PM"},
        {0, "h:mm AM/PM", "12:00 AM"},
        {0.5, "h:mm AM/PM", "12:00 PM"},
        {0.5, "hh:mm:ss", "12:00:00"},
        {5, "0.00;", "5.00"},
        {-5, "0.00;", ""},
        {0, ";;", ""},
        {0.1, "0.0E+00", "1.0E-01"},
        {5, "0E+0", "5E+0"},
        {5e+100, "0.0E+0", "5.0E+100"},
        {-50, "[<100]0;0", "-50"},
        {-50, "[>=-100]0;0", "-50"},
        {-50, "[>100]0;[<-100]0;0", "50"},
        {-500, "[>100]0;[<-100]0;0", "500"},
        {-50, "[<=100]0;0", "-50"},
        {-50, "[<100]\"a\"0", "-a50"},
        {50, "[<100]\"a\"0", "a50"},
        {-500, "[<-100]0;0", "-500"},
        {-50, "[<-100]0;0", "50"},
        {-50, "[<-100]0;[>100]0;0", "50"},
        {-50, "[>100]0;[>-100]0;0", "50"},
        {-50, "[<0]0", "50"},
        {-50, "[<0]0;0", "50"},
        {-50, "[>0]0;0", "50"},
        {-50, "[<-10]0;[<0]0;0", "-50"},
        {-5, "[<-10]0;[<0]0;0", "5"},
        {-12345.678, "0.00E+00", "-1.23E+04"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {-0.4, "#", ""},
        {-5, "0;0;0", "5"},
        {-5, "0;;0", ""},
        {0, "0;-0;;@", ""},
        {-0.0001, "0.00;(0.00);\"z\"", "(0.00)"},
        {0.0001, "0.00;(0.00);\"z\"", "0.00"},
        {-5, "\"x\"General", "-x5"},
        {-5, "0.00_);[Red](0.00)", "(5.00)"},
        {5, "[Color12]0", "5"},
        {5, "[GREEN]0", "5"},
        {5, "[red]0.0", "5.0"},
        {5, "0\"\\\"", "5\\"},
        {5, "\"a;b\"0", "a;b5"},
        {5, "0\\;0", "0;5"},
        {5.5, "0.0;", "5.5"},
        {5, "#,##0.00 [$€-407]", "5.00 €"},
        {5, "[$$-409]#,##0.00", "$5.00"},
        {5, "[$USD] 0.00", "USD 5.00"},
        {5, "0.00E+00\"x\"", "5.00E+00x"},
        {5, "- 0", "- 5"},
        {5, "(0)", "(5)"},
        {5, "{0}", "{5}"},
        {5, "0!", "5!"},
        {5, "^0&'~=<>", "^5&'~=<>"},
        {0.5, "0.0 %", "50.0 %"},
        {0.5, "%0", "%50"},
        {12345, "0.0E-0", "1.2E4"},
        {0.00012, "0.0E-0", "1.2E-4"},
        {12345, "0.0e+0", "1.2e+4"},
        {5, "0.0E+000", "5.0E+000"},
        {1234567, "#,##0.0,", "1,234.6"},
        {5, "00000000000000000000", "00000000000000000005"},
        {123.456, "0.0;0.0;0.0", "123.5"},
        {1, "0.0000000000000000000000000000000", "1.0000000000000000000000000000000"},
        {5, "#,#", "5"},
        {12345, "#,", "12"},
        {12345, ",0", ",12345"},
        {5, "0,", "0"},
        {5, "0.0.0", "5.0.0"},
        {5, "00.00.00", "05.00.00"},
        {1234567, "#,##0;-#,##0", "1,234,567"},
        {-1234567, "#,##0;-#,##0", "-1,234,567"},
        {1234567, "0,0", "1,234,567"},
        {1234567, "#,0,00", "1,234,567"},
        {12, "[>=10]0.0;0", "12.0"},
        {5, "0 元", "5 元"},
        {5, "¥0", "¥5"},
        {5, "€0", "€5"},
        {0.4, "h:mm;@", "9:36"},
        {5, "0\"年\";-0\"年\"", "5年"},
        {45, "0_-", "45 "},
        {5, "0*-", "5"},
        {5, "*-0", "5"},
        {1.5, "[hh]:mm", "36:00"},
        {0.5, "h AM/PM", "12 PM"},
        {0.5, "H:MM", "12:00"},
        {0.5, "HH:MM:SS", "12:00:00"},
        {0.5, "h:mm:ss.000", "12:00:00.000"},
        {0.99999999999, "h:mm:ss.00", "23:59:59.99"},
        {0.5, "s", "0"},
        {0.5, "ss.0", "00.0"},
        {0.5, "m:ss", "0:00"},
        {0.5, "h\"时\"mm\"分\"", "12时00分"},
        {1e-07, "h:mm:ss.000", "0:00:00.009"},
        {0.5, "am/pm h", "PM 12"},
        {0.3, "A/P", "a"},
        {0.3, "h a/p", "7 a"},
        // Rounded on the shortest digits that read back, cut to 16: not
        // on the binary value, nor on 15 digits.
        {0.49999999999999994, "0", "0"},
        {666956614152.4999, "0", "666956614152"},
        {9.735, "0.00", "9.74"},
        {-7648950660.184999, "0.00", "-7648950660.18"},
        // 15 significant digits shown, or a whole number below 2^53.
        {123456789012345.67, "0.00", "123456789012346.00"},
        {4503599627370497, "0", "4503599627370497"},
        {9876543210987654, "0", "9876543210987650"},
        {9007199254740992, "#,##0", "9,007,199,254,740,990"},
        {-5, "0.00;@", "-5.00"},
        {0.3958333333333333, "[$-F400]h:mm:ss AM/PM", "09:30:00 AM"},
        {0.3958333333333333, "[$-f400]h:mm", "09:30:00 AM"},
        {49710.26, "[h]:mm", "1193046:14"},
        {49710.26, "[ss]", "4294966464"},
    };
    // The rows also fix how a value is scaled. Each comma after the last digit place divides by a
    // thousand, so 1234567 under "0.0,," becomes 1.234567 and shows "1.2". A percent sign
    // multiplies by a hundred, but two of them do so once: 5 under "0%%" gives "500%%". Three
    // integer places before the E keep the exponent a multiple of three, so 12345.678 under
    // "##0.0E+0" gives "12.3E+3".
    for (const auto& [value, code, text] : cases) {
        shown_number shown = number_format::of_code(code).show(value, false);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
        // value and code tell which row failed, since they all share this one line.
        EXPECT_EQ(kind_of(shown) + " " + shown.text, "as shown " + text) << value << " " << code;
    }
}

// A workbook names a built-in format by its id alone.
TEST(number_format_test, the_built_in_formats_by_their_ids) {
    // Many rows turn on a time being a fraction of a day. The .5678 in 1234.5678 is 49057.92
    // seconds, or 13:37:37.92: id 21 cuts that to "13:37:37" and id 47 shows "37:37.9", but id 46,
    // which counts elapsed hours, rounds to "29629:37:38" (1234 × 24 + 13 hours). 0.3958333 is
    // 34199.997 seconds, just short of 9:30, so id 20 shows "9:29"; the rows for ids 32 and 33 use
    // more digits to reach 9:30.
    const std::vector<std::tuple<int, double, std::string>> cases{
        {0, 1234.5678, "1234.5678"},
        {0, 13800000000, "13800000000"},
        {1, -1234.5678, "-1235"},
        {2, 0.3958333, "0.40"},
        {3, 1234.5678, "1,235"},
        {4, -1234.5678, "-1,234.57"},
        {5, 1234.5678, "$1,235 "},
        {6, -1234.5678, "($1,235)"},
        {7, 0, "$0.00 "},
        {8, -1234.5678, "($1,234.57)"},
        {9, 1234.5678, "123457%"},
        {10, 0.3958333, "39.58%"},
        {11, -1234.5678, "-1.23E+03"},
        {11, 0.3958333, "3.96E-01"},
        {18, 1234.5678, "1:37 PM"},
        {18, 0, "12:00 AM"},
        {19, 0.3958333, "9:29:59 AM"},
        {20, 0.3958333, "9:29"},
        {21, 1234.5678, "13:37:37"},
        {32, 0.3958333333333333, "9时30分"},
        {33, 0.3958333333333333, "9时30分00秒"},
        {34, 0.8, "下午7时12分"},
        {37, 1234.5678, "1,235 "},
        {38, -1234.5678, "(1,235)"},
        {39, 0.3958333, "0.40 "},
        {40, -1234.5678, "(1,234.57)"},
        {41, 1234.5678, " 1,235 "},
        {41, -1234.5678, " (1,235)"},
        {41, 0, " - "},
        {42, -1234.5678, " $(1,235)"},
        {43, 0, " -   "},
        {44, 0.3958333, " $0.40 "},
        {45, 1234.5678, "37:37"},
        {46, 1234.5678, "29629:37:38"},
        {46, 0.3958333, "9:30:00"},
        {47, 1234.5678, "37:37.9"},
        {47, 0.3958333, "29:59.9"},
        {48, 1234.5678, "1.2E+3"},
        {48, 0.3958333, "395.8E-3"},
        {49, 1234.5678, "1234.5678"},
        {23, 0.5, "0.5"},
        {26, -2.5, "-2.5"},
    };
    for (const auto& [id, value, text] : cases) {
        // The id is the whole input here, with no code to parse. Ids 23 and 26 read like General
        // and still count as shown, unlike id 12 in a later test, which falls back.
        shown_number shown = number_format::built_in(id).show(value, false);
        EXPECT_EQ(kind_of(shown) + " " + shown.text, "as shown " + text) << id << " " << value;
    }
}

// A date reads on the register's template whatever its format; a time
// of day after it when the format shows one.
TEST(number_format_test, dates_on_the_registers_template) {
    // Serial 60 has to give 1900.02.29, a day the real calendar lacks, because spreadsheets count
    // it; 61 is then 1900.03.01. Near midnight, half a second decides the day when a time is
    // shown: .99999421 is 86399.4997 seconds and stays at 23:59, while .999994213 is 86399.500003
    // and becomes the next day at 00:00. Other minutes are not rounded up this way: .00068865856
    // is 59.5001 seconds and still reads 00:00. Without a time in the format, .99999999 keeps its
    // own day.
    const std::vector<std::tuple<double, std::string, bool, std::string>> cases{
        {32874, "yyyy-mm-dd", false, "1990.01.01"},
        {33364, "yyyy\"年\"m\"月\"d\"日\"", false, "1991.05.06"},
        {33364.75, "[$-804]yyyy/m/d", false, "1991.05.06"},
        {33364.75, "d-mmm-yy", false, "1991.05.06"},
        {33364.75, "mmm", false, "1991.05.06"},
        {33364.75, "dddd", false, "1991.05.06"},
        {33364.395833333336, "yyyy-mm-dd h:mm", false, "1991.05.06 09:30"},
        {33364.395833333336, "m/d/yy h:mm AM/PM", false, "1991.05.06 09:30"},
        {33364.99999999, "yyyy-mm-dd hh:mm:ss", false, "1991.05.07 00:00"},
        {33364.99999421, "yyyy-mm-dd hh:mm", false, "1991.05.06 23:59"},
        {33364.999994213, "yyyy-mm-dd hh:mm", false, "1991.05.07 00:00"},
        {33364.00068865856, "yyyy-mm-dd hh:mm", false, "1991.05.06 00:00"},
        {33364.99999999, "yyyy-mm-dd", false, "1991.05.06"},
        {61, "yyyy-mm-dd", false, "1900.03.01"},
        {43890, "yyyy-mm-dd", false, "2020.02.29"},
        {36585, "yyyy-mm-dd", false, "2000.02.29"},
        {31902, "yyyy-mm-dd", true, "1991.05.06"},
        {60, "yyyy-mm-dd", false, "1900.02.29"},
        {2958465, "yyyy-mm-dd", false, "9999.12.31"},
        {1234.5678, "mm-dd-yy", false, "1903.05.18"},
    };
    for (const auto& [value, code, from_1904, text] : cases) {
        // The date system is handed to show and not to the format, as it changes the value's
        // meaning and not the layout. The same day has two serials 1462 apart: 33364 counted from
        // 1900 and 31902 counted from 1904 both read 1991.05.06.
        shown_number shown = number_format::of_code(code).show(value, from_1904);
        EXPECT_EQ(kind_of(shown) + " " + shown.text, "date " + text) << value << " " << code;
    }
    // Built-in ids follow the same template. Id 22 shows a time, so the half day in 33364.5 adds
    // "12:00"; ids 14 and 31 give the date alone.
    EXPECT_EQ(number_format::built_in(14).show(33364, false).text, "1991.05.06");
    EXPECT_EQ(number_format::built_in(22).show(33364.5, false).text, "1991.05.06 12:00");
    EXPECT_EQ(number_format::built_in(31).show(33364, false).text, "1991.05.06");
}

// A format this reader does not lay out exactly, and a date out of the
// calendar's range: the shortest decimal, and the caller says so.
TEST(number_format_test, what_it_does_not_lay_out_reads_as_the_shortest_decimal) {
    // Several rows sit one step from a code that is laid out. A bare letter is refused in "0x" but
    // accepted when escaped, as in "0\\x". "[<100]0" has no section for 500, so nothing applies.
    // Serial 2958466 is one day past 9999.12.31. 49710.26 days is 4294966464 seconds, still below
    // 2^32 = 4294967296, and is shown in the first test; 49710.28 days is 4294968192 and is not.
    const std::vector<std::tuple<double, std::string, std::string>> cases{
        {0.5, "# ?/?", "0.5"},
        {5, "[DBNum1]0", "5"},
        {5, "0x", "5"},
        {5, "0.0\"abc", "5"},
        {5, "[h", "5"},
        {5, "\\", "5"},
        {5, "0.0 [Red]", "5"},
        {1234567, "00-00,00", "1234567"},
        {5, "#.#,##", "5"},
        {0.5, "[h]:mm AM/PM", "0.5"},
        {-0.25, "h:mm", "-0.25"},
        {500, "[<100]0", "500"},
        {-50, "[>0]0;0;0", "-50"},
        {-50, "[<=0]0;0", "-50"},
        {5, "0;0;0;0;0", "5"},
        {-5, "yyyy-mm-dd", "-5"},
        {2958466, "yyyy-mm-dd", "2958466"},
        {0.1, "General@", "0.1"},
        {49710.28, "[h]:mm", "49710.28"},  // 2^32 seconds and more: the spreadsheet shows an error
        {49710.28, "[ss]", "49710.28"},
    };
    for (const auto& [value, code, text] : cases) {
        shown_number shown = number_format::of_code(code).show(value, false);
        // The text has to be the plain value even where the format could be followed in part: 5
        // under "0.0 [Red]" gives "5" and not "5.0".
        EXPECT_EQ(kind_of(shown) + " " + shown.text, "not shown " + text) << value << " " << code;
    }
    // An id without a known layout still yields a result with the value's own digits, so the
    // caller has something to print along with the warning.
    shown_number unknown_id = number_format::built_in(12).show(0.25, false);
    EXPECT_EQ(kind_of(unknown_id) + " " + unknown_id.text, "not shown 0.25");
    // With no code to quote, the name is made from the id, which lets a message say which format
    // it was.
    EXPECT_EQ(number_format::built_in(200).name(), "内置格式 200");
}

// General keeps the shortest decimal that reads back, as a number cell
// without a format reads.
TEST(number_format_test, general_is_the_shortest_decimal) {
    // All 17 digits of 0.30000000000000004 stay, since fewer would read back as another double.
    // 1e23 is written out in full, and the digits are those of the nearest double, hence the 9s. A
    // small value such as 1.5e-7 takes an exponent, and negative zero loses its sign.
    const std::vector<std::tuple<double, std::string>> cases{
        {0.30000000000000004, "0.30000000000000004"},
        {13800000000, "13800000000"},
        {1e23, "99999999999999991611392"},
        {1.5e-7, "1.5e-07"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
    };
    for (const auto& [value, text] : cases) {
        // Id 0 and the code "General" are two ways to the same format and have to agree on each
        // value. Just the text is compared here, not the kind.
        EXPECT_EQ(number_format::built_in(0).show(value, false).text, text) << value;
        EXPECT_EQ(number_format::of_code("General").show(value, false).text, text) << value;
    }
    // General can also be one part of a longer code: the sign and digits come first and the
    // literal follows.
    EXPECT_EQ(number_format::of_code("General\"元\"").show(-5, false).text, "-5元");
}

// Tests both sides of the limit. The accepted code is "0" and max - 1 more characters, exactly the
// limit; the refused one has a single character more.
TEST(number_format_test, a_format_longer_than_a_spreadsheet_writes_is_not_read) {
    // An underscore takes the character after it and leaves a blank, so the filler is read in
    // pairs. With a limit of 255 there are 254 underscores, or 127 whole pairs; an even limit
    // would leave the last one without a partner.
    std::string longest = "0" + std::string(jd::max_format_characters - 1, '_');
    // Plain zeros are a valid code at a shorter length, so the length is the one reason left for
    // refusing it.
    std::string too_long = "0" + std::string(jd::max_format_characters, '0');
    EXPECT_EQ(number_format::of_code(longest).show(5, false).how, shown_number::kind::as_shown);
    shown_number shown = number_format::of_code(too_long).show(5, false);
    EXPECT_EQ(kind_of(shown) + " " + shown.text, "not shown 5");
    // The name gives the length and the limit in place of the code, which keeps a message short: 1
    // + 255 = 256 characters against 255.
    EXPECT_EQ(number_format::of_code(too_long).name(), "（256 个字，超过 255 个字）");
    std::string wide_characters = "\"";  // counted as characters, not bytes
    // Three places are kept back for the "0" and the two quotes, so the loop adds max - 3
    // characters and the code lands exactly on the limit: 252 + 3 = 255 characters, but 252 × 3 +
    // 3 = 759 bytes in UTF-8. A count of bytes would refuse it.
    for (std::size_t i = 0; i + 3 < jd::max_format_characters; ++i)
        wide_characters += "年";
    shown = number_format::of_code("0" + wide_characters + "\"").show(5, false);
    EXPECT_EQ(shown.how, shown_number::kind::as_shown);
    // size() counts bytes: one for the digit 5 and three for each literal character, 1 + 3 × 252 =
    // 757. The quotes are not part of the text.
    EXPECT_EQ(shown.text.size(), 1 + 3 * (jd::max_format_characters - 3));
}

// Read and written by the standard library's conversions.
TEST(number_format_test, numbers_read_as_from_chars_reads_them) {
    // The whole text has to be the number: a leading plus, a space at either end or a hex prefix
    // gives nothing. Values too large or too small for a double give nothing as well, instead of
    // infinity or zero, while the smallest subnormal is still read. The "-0" row does not prove
    // that the sign survives, because -0.0 == 0.0.
    const std::vector<std::pair<std::string, std::optional<double>>> cases{
        {"5", 5},
        {"-0", -0.0},
        {"1.38E+10", 13800000000},
        {"1e-400", std::nullopt},
        {"1e400", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(jd::whole_number<double>(text), value) << text;
}

}  // namespace
