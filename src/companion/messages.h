// What jianli-data says on standard error, and how its standard output is
// built and ended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct person;
struct save_failure;

namespace jd {

// The text with each {name} of a fact replaced by its value, for the prose
// of the help, the manual and the messages: {data_file} (简历txt),
// {image_bytes} (60000), {slots} (200), {listed} (20), {header_rows} (10),
// {row_kb} (64), {longest_text} (29), {part_mb} (2), {zip_directory_mb} (8),
// {format_characters} (255), and lists from the formats' table: {read_extensions},
// {unread_spreadsheets}, {written_extensions}, {unwritten_extensions},
// {report_extensions}, and the extensions a message suggests: {workbook}
// (.xlsx), {page} (.html).
std::string with_facts(std::string_view text);

// The words as a list reads, with the last joint before the last word:
// listed({"a", "b", "c"}, " 或 ") is "a、b 或 c".
std::string listed(const std::vector<std::string>& words, std::string_view last_joint);
// The words as a choice is said: "csv 或 json", "csv、json 或 xlsx".
inline std::string either_of(const std::vector<std::string>& words) { return listed(words, " 或 "); }
// The words with the joint between each two: joined({"a", "b"}, " ") is "a b".
std::string joined(const std::vector<std::string>& words, std::string_view joint);

// "jianli-data: " and the message, on standard error.
void say(std::string_view message);

// "位置 N, 编号 M": where a resume stands, as an operator counts slots.
std::string where(int slot_index, const struct person& record);
void append_where(std::string& out, int slot_index, const struct person& record);  // where() onto out

// The system's reason for a failed call (errno), as a message gives it: the
// common ones in Chinese, the rare rest in the system's own words.
std::string system_reason(int error);

// What failed in a save, and the system's reason, for a message.
std::string why_not_saved(const save_failure& why);

// What a save that did not happen says of the file named: one that could
// not be opened, "NAME: 无法写入（打开失败：…），什么都没有写入；换一个文件夹或文件名";
// one that failed after, "NAME: 写入失败（…），文件保持原样", or "…，什么都没有写入"
// where there was no file before.
std::string not_saved(const std::string& name, bool could_open, const save_failure& why, bool file_was_there);

// Why a data file that is no regular file is neither read nor written:
// a folder, or a FIFO, a device or a socket, which is never opened, so that
// nothing waits on it.
std::string not_a_regular_file(bool is_folder);

// Flushes standard output; a failed write is a message and status 2.
int finish(int status);

// An empty string with room for a whole output of a full register (a few
// times the file's size), so that it is not copied, page after page, as it
// grows; the room that is not written costs no memory.
std::string output_buffer(std::size_t registers = 1);  // of so many registers

}  // namespace jd
