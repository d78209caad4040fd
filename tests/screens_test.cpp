// Whole sessions in process, for what a transcript would show only at great
// length: full tables, hundreds of waits, and every way the input can end.
#include <fstream>

#include "record/datafile.h"
#include "session_fixture.h"
#include "transcript.h"

namespace {

using screens_test = session_test;

// Counts matches that do not overlap, since each search resumes just past the last match. The
// sought text must not be empty: the search would then find the same place again and never end.
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Joined with the start of a row, this matches only a row directly beneath a rule, not the same id
// elsewhere on the screen.
const std::string rule = std::string(261, '-') + "\n";
// One line for each text prompt, in record order, so name becomes "a" and tip becomes "o". A
// script puts it right after the id.
const std::string enter_answers = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\n";  // 15 texts

// Only ids are written: slot k gets 1000 + k, and the free slot gets 0, the id that marks a slot
// as empty. With -1 no index matches, so the whole table is full.
void fill_slots_but(int free_slot) {
    for (int k = 0; k < slot_count; ++k)
        person[k].id = k == free_slot ? 0 : k + 1000;
}

TEST_F(screens_test, entry_on_a_full_table_shows_banner_then_pause) {
    fill_slots_but(-1);
    std::string shown = session("1\n\n9\n");
    std::size_t title = shown.find("欢迎使用简历信息录入功能");
    ASSERT_NE(title, std::string::npos);
    // The first escape sequence after the banner must be the one that clears the screen for what
    // follows, so nothing is cleared between banner and pause.
    EXPECT_EQ(shown.substr(title).find("\033["), shown.substr(title).find("\033[H\033[2J\033[3J\t\t\t----"));
    EXPECT_NE(shown.find("\n\n\n\n按回车继续...\n"), std::string::npos);
    EXPECT_EQ(count(shown, "输入编号:"), 0u);
}

TEST_F(screens_test, zero_is_taken_only_by_the_last_empty_slot_which_stays_empty) {
    fill_slots_but(150);
    // With slot 150 the sole empty one, no other slot holds 0 and the answer 0 passes the check
    // for duplicates. The texts are stored, yet the slot still counts as empty.
    std::string shown = session("1\n1\n0\n" + enter_answers +
                                "\n"
                                "1\n2\n\n"
                                "9\n");
    EXPECT_EQ(count(shown, "你所输入的简历编号已经存在"), 0u);
    EXPECT_EQ(person[150].id, 0);
    EXPECT_STREQ(person[150].name, "a");
    EXPECT_STREQ(person[150].tip, "o");
    // The next entry screen offers slot 150 again.
    EXPECT_EQ(count(shown, "1 确定输入"), 2u);
}

TEST_F(screens_test, zero_is_refused_while_another_slot_is_empty) {
    std::string shown = session("1\n1\n0\nno number\n-7\n" + enter_answers + "2\n\n9\n");
    // Three answers, two refusals: 0 is the id of the other empty slots, "no number" gets the same
    // message, and -7 is accepted, so a negative id is valid.
    EXPECT_EQ(count(shown, "你所输入的简历编号已经存在，请你重新输入简历编号:"), 2u);
    EXPECT_EQ(person[0].id, -7);
}

TEST_F(screens_test, query_by_id_zero_shows_every_empty_slot_with_a_wait_after_each) {
    person[7].id = 5;
    // Slot 7 is the one slot in use, which leaves 199 empty ones, each shown in a table of its own
    // and followed by a wait for a line.
    std::string waits(199, '\n');
    std::string shown = session("3\n1\n0\n" + waits + "6\n9\n");
    EXPECT_EQ(count(shown, rule + "|0       |"), 199u);
    EXPECT_EQ(count(shown, "不存在此简历"), 0u);
    EXPECT_EQ(port_.taken, port_.input.size());  // the 199 waits took their lines
}

TEST_F(screens_test, save_and_load_each_wait_two_seconds) {
    // The save has to come before the load, which reads the file just written to the test's
    // directory.
    session("7\n1\n\n8\n1\n\n9\n");
    EXPECT_EQ(port_.waits, 4);
    // Each session starts on a fresh port, so this count is for the declined save and load alone.
    session("7\n2\n\n8\n2\n\n9\n");
    EXPECT_EQ(port_.waits, 0);
}

TEST_F(screens_test, duplicate_ids_from_a_file_are_deleted_lowest_slot_first) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the session loads it.
    std::ofstream("简历txt", std::ios::binary)
        << file_from_description("size 60000\nslot 2 | id 4 | name first\nslot 9 | id 4 | name second\n");
    // After the load the script asks for id 4 twice, because slots 2 and 9 both hold it.
    session(
        "8\n1\n\n"
        "5\n1\n4\n1\n2\n\n"
        "1\n4\n1\n2\n\n"
        "2\n\n9\n");
    EXPECT_EQ(person[2].id, 0);
    EXPECT_EQ(person[9].id, 0);
}

TEST_F(screens_test, statistics_look_at_every_slot_whatever_its_id) {
    std::strcpy(person[3].max_study, "硕士");  // id 0: not counted as a resume
    person[4].id = 8;
    // The trailing space keeps this from matching 博士, and the lower-case "sre" below keeps that
    // text from matching SRE工程师. Both counts are therefore 0, though this slot is the one resume
    // counted.
    std::strcpy(person[4].max_study, "博士 ");
    std::strcpy(person[4].think, "sre工程师");
    std::string shown = session("6\n1\n\n2\n\n3\n\n4\n9\n");
    EXPECT_NE(shown.find("\n\n\n\t\t\t 一共有简历1份\n"), std::string::npos);
    EXPECT_NE(shown.find("<博士>学历一共有学生0名\n<硕士>学历一共有学生1名\n"), std::string::npos);
    EXPECT_NE(shown.find("<SRE工程师>专业一共有学生0名\n<网络安全工程师>专业一共有学生0名\n"),
              std::string::npos);
}

TEST_F(screens_test, full_modify_gives_a_slot_the_id_zero_only_where_no_other_slot_is_empty) {
    fill_slots_but(-1);
    // Slot 0 holds 1000; renumbered 0 it becomes an empty slot, texts and all.
    std::string shown = session("4\n1\n1000\n1\n0\n" + enter_answers + "1\n2\n\n\n2\n9\n");
    EXPECT_EQ(count(shown, "你所输入的简历编号已经存在"), 0u);
    EXPECT_EQ(person[0].id, 0);
    EXPECT_STREQ(person[0].name, "a");
}

// The pad byte carries nothing, but a slot keeps it until the slot is
// replaced whole: by the full modify's all-zero working record or by shanchu.
TEST_F(screens_test, a_slot_keeps_its_pad_byte_until_it_is_replaced_whole) {
    const struct {
        const char* what;
        bool occupied;
        std::string script;
        unsigned char pad_after;
    } cases[] = {
        {"entry into an empty slot", false, "1\n1\n7\n" + enter_answers + "2\n\n9\n", 0xab},
        {"partial modify", true, "4\n1\n7\n2\n1\n123\n1\n2\n\n2\n9\n", 0xab},
        {"full modify", true, "4\n1\n7\n1\n7\n" + enter_answers + "1\n2\n\n2\n9\n", 0},
        {"delete", true, "5\n1\n7\n1\n2\n\n2\n\n9\n", 0},
    };
    for (const auto& c : cases) {
        // The fixture clears the table once per test, not once per case, so each case clears it
        // for itself.
        std::memset(static_cast<void*>(person), 0, sizeof person);
        person[0].id = c.occupied ? 7 : 0;
        // A nonzero mark tells a pad byte left alone from one overwritten with zeros.
        person[0].pad = 0xab;
        session(c.script);
        EXPECT_EQ(person[0].pad, c.pad_after) << c.what;
        EXPECT_EQ(person[0].id, std::string_view(c.what) == "delete" ? 0 : 7) << c.what;
    }
}

// A session ends wherever its input stops, and never reads past the end.
TEST_F(screens_test, every_prefix_of_a_long_script_ends_the_session) {
    // Passes through entry, query, modify, delete, statistics, save and load, so that the cuts
    // fall inside each kind of screen.
    const std::string script = "1\n1\n5\n" + enter_answers + "2\n\n2\n\n3\n1\n5\n\n3\n2\na\n\n6\n" +
                               "4\n1\n5\n2\n1\n123\n1\n2\n\n" + "4\n1\n5\n1\n6\n" + enter_answers +
                               "2\n\n2\n" + "5\n1\n5\n1\n2\n\n2\n\n6\n3\n\n4\n7\n2\n\n8\n2\n\n9\n";
    std::size_t full_length = 0;
    // The bound is inclusive: the first round has no input at all, the last the whole script.
    for (std::size_t cut = 0; cut <= script.size(); ++cut) {
        // A longer prefix enters id 5 again, which a record left by the round before would turn
        // into a duplicate.
        std::memset(static_cast<void*>(person), 0, sizeof person);
        std::string shown = session(script.substr(0, cut));
        // Equality checks both ways: no answer is left unread, and none is taken beyond the cut.
        EXPECT_EQ(port_.taken, cut);
        full_length = shown.size();
    }
    EXPECT_GT(full_length, 0u);
    // All rounds share one directory, so a save made at any cut would have left the file here.
    EXPECT_FALSE(std::filesystem::exists("简历txt"));  // every save was declined
}

}  // namespace
