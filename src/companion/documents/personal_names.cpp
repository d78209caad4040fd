/*
 * Judges by character shape and fixed word lists alone whether a short UTF-8 text could be a
 * person's name. The first byte sends the text to one of two tests, one for Chinese and one for
 * Latin letters, and a text that mixes the two fails in either. The Chinese test counts the
 * characters before it asks the surname, place and job-word tables; the Latin test looks for its
 * barred words and then checks the capitals in a single pass. The tables are constants and nothing
 * is kept between calls.
 */
#include "companion/documents/personal_names.h"

#include <algorithm>

#include "companion/text/utf8_text.h"

namespace jd {
namespace {

// The common single surnames, simplified and traditional, without those
// that begin more words than names (文, 安, 明, 国 …).
constexpr std::string_view surnames =
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡"
    "余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯"
    "龙史陶黎贺顾毛郝龚邵钱严覃武戴莫孔汤温康施牛樊葛邢齐易乔伍庞颜倪庄聂章鲁岳翟殷詹"
    "申欧耿关兰焦俞左柳祝宁舒阮柯纪梅童凌毕单季裴霍涂苗谷盛曲翁冉骆蓝路游辛靳管柴蒙鲍"
    "华喻祁蒲房滕屈饶解牟艾尤穆司卓古吉缪简车项连芦麦褚娄窦戚岑景党宫费卜冷晏席卫米柏"
    "宗瞿桂佟臧闵苟邬边卞姬仇栾隋刁荣巫寇桑郎甄丛仲虞敖巩佘查麻苑迟邝匡鞠惠荆冀郁胥班"
    "储栗燕楚鄢谌奚粟冼蔺楼盘满闻位厉伊仝郜阚屠朴廉禹祖漆卿狄索晋扈晁芮阙浦鹿邸雍辜羊"
    "裘亓邰赫杭况那逯茹诸慕亢嵇哈湛宾戎勾茅揭尉冶斯檀昝張劉陳楊黃趙吳孫馬羅鄭謝許韓馮"
    "鄧蕭葉蘇呂盧鍾譚陸範賈韋鄒閆龍賀顧龔萬錢嚴溫齊喬龐顏聶魯嶽歐關蘭寧紀單駱藍鮑饒聞"
    "厲鄔邊樂鄺欒蔣賴赖";

// Matched as whole strings, so these stand apart from the single surnames, which are walked one
// character at a time.
constexpr std::string_view compound_surnames[] = {
    "欧阳", "司马", "诸葛", "上官", "东方", "皇甫", "慕容", "令狐", "夏侯", "尉迟", "公孙", "长孙", "宇文",
    "司徒", "端木", "独孤", "南宫", "西门", "轩辕", "呼延", "歐陽", "司馬", "諸葛", "東方", "長孫"};

// Words of a job, a title or a heading: no name holds them.
constexpr std::string_view no_name_words[] = {"员",   "经理", "經理", "会计", "會計", "主管", "总监", "總監",
                                              "工程", "专员", "專員", "助理", "销售", "銷售", "简介", "簡介",
                                              "资料", "資料", "简历", "簡歷", "履历", "履歷", "求职", "求職",
                                              "应聘", "應聘", "自荐", "自薦", "信息", "表",   "书",   "書"};

// Places that begin with a surname's character: a head line's first word
// may be where the candidate lives.
constexpr std::string_view places[] = {
    "北京", "上海", "天津",   "重庆",   "河北", "山西", "辽宁",   "吉林", "黑龙江", "江苏", "浙江", "安徽",
    "福建", "江西", "山东",   "河南",   "湖北", "湖南", "广东",   "海南", "四川",   "贵州", "云南", "陕西",
    "甘肃", "青海", "台湾",   "内蒙古", "广西", "西藏", "宁夏",   "新疆", "香港",   "澳门", "深圳", "广州",
    "杭州", "南京", "武汉",   "成都",   "西安", "苏州", "郑州",   "长沙", "沈阳",   "青岛", "宁波", "厦门",
    "大连", "济南", "哈尔滨", "福州",   "昆明", "合肥", "石家庄", "南昌", "贵阳",   "太原", "兰州", "温州",
    "无锡", "佛山", "东莞",   "常州",   "徐州", "烟台", "珠海",   "江门", "汕头"};

// substr stops at the end of the text, so a text shorter than a place compares unequal. Longer
// texts that start with a place match as well: 江苏省 is caught by 江苏.
bool begins_with_a_place(std::string_view text) {
    return std::any_of(std::begin(places), std::end(places),
                       [&](std::string_view place) { return text.substr(0, place.size()) == place; });
}

// The text must not be empty: chinese_name calls this only after it has counted two Han
// characters.
bool begins_with_surname(std::string_view text) {
    if (std::any_of(std::begin(compound_surnames), std::end(compound_surnames),
                    [&](std::string_view two) { return text.substr(0, two.size()) == two; }))
        return true;
    std::string_view first = text.substr(0, code_point_at(text, 0).size);
    // Steps by the size of each code point, since the table is one run of UTF-8 without
    // separators.
    for (std::size_t at = 0; at < surnames.size(); at += code_point_at(surnames, at).size)
        if (surnames.substr(at, code_point_at(surnames, at).size) == first)
            return true;
    return false;
}

bool chinese_name(std::string_view text) {
    std::size_t han = 0;
    for (std::size_t at = 0; at < text.size(); at += code_point_at(text, at).size) {
        std::int32_t code = code_point_at(text, at).code;
        // 0xB7 is the middle dot between the parts of a transliterated name. It is let through but
        // not counted: 马克·李 has three Han characters. A space, a digit or a Latin letter ends the
        // test.
        if (!is_han(code) && code != 0xB7)
            return false;
        han += is_han(code) ? 1U : 0U;
    }
    // The count comes first, so the surname lookup has a character to read. 江苏 passes the count
    // and the surname 江, and falls at the places; 王经理 falls at 经理, which is barred wherever it
    // stands in the text.
    return han >= 2 && han <= 4 && begins_with_surname(text) && !begins_with_a_place(text) &&
           std::none_of(std::begin(no_name_words), std::end(no_name_words),
                        [&](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

// Words of an office, a letter, a title or a job: no name holds them.
constexpr std::string_view no_name_latin[] = {
    "Manager",    "Hiring",     "Human",       "Resources",  "Department",    "Team",        "Office",
    "Company",    "Ltd",        "Inc",         "Recruiter",  "Dear",          "Sir",         "Madam",
    "Resume",     "Curriculum", "Vitae",       "Cover",      "Letter",        "Personal",    "Profile",
    "Summary",    "Contact",    "Information", "Accountant", "Engineer",      "Senior",      "Junior",
    "Developer",  "Designer",   "Analyst",     "Consultant", "Director",      "Assistant",   "Specialist",
    "Officer",    "Architect",  "Executive",   "Intern",     "Marketing",     "Finance",     "Software",
    "Product",    "Project",    "Teacher",     "Programmer", "Administrator", "Coordinator", "Representative",
    "Supervisor", "Technician", "Scientist",   "Lawyer",     "Nurse",         "Sales",       "HR",
    "Business",   "Partner",    "Regards",     "Candidate",  "Strictly",      "Confidential"};

// Two or three words, each capitalised letters.
bool latin_name(std::string_view text) {
    // The search minds case and finds parts of words: "Sales" also bars "Salesman", while the
    // "inc" in "Vincent" is not "Inc".
    for (std::string_view word : no_name_latin)
        if (text.find(word) != std::string_view::npos)
            return false;
    std::size_t words = 0;
    bool start = true;
    for (char c : text) {
        // Words are counted at their first letter, so doubled or outer spaces add none.
        if (c == ' ') {
            start = true;
            continue;
        }
        bool upper = c >= 'A' && c <= 'Z';
        bool lower = c >= 'a' && c <= 'z';
        // Only the first letter must be a capital, the rest may be either: "LI LEI" and "Ann
        // McKay" pass. A dot, a hyphen or a digit fails the whole text, as in "J. Smith".
        if ((start && !upper) || (!upper && !lower))
            return false;
        words += start ? 1U : 0U;
        start = false;
    }
    return words >= 2 && words <= 3;
}

}  // namespace

bool is_short_personal_name(std::string_view text) {
    // The limit is in bytes: four Han characters of three bytes take 12, and a middle dot adds
    // two. The test for empty text must come before text[0] is read.
    if (text.empty() || text.size() > 19)
        return false;
    // Where char is signed, a byte from 0x80 up is negative, and without the cast it would not
    // reach the Chinese test.
    return static_cast<unsigned char>(text[0]) >= 0x80 ? chinese_name(text) : latin_name(text);
}

}  // namespace jd
