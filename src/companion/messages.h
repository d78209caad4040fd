// What jianli-data says on standard error, and how its standard output is
// built and ended.
#pragma once

#include <string>
#include <string_view>

struct person;
struct save_failure;

namespace jd {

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

// Flushes standard output; a failed write is a message and status 2.
int finish(int status);

// An empty string with room for a whole output of a full register (a few
// times the file's size), so that it is not copied, page after page, as it
// grows; the room that is not written costs no memory.
std::string output_buffer();

}  // namespace jd
