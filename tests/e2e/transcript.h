// The readable form of a session, shared by the transcript runner and the
// in-process tests.
//
// A screen transcript is the program's standard output with three marks:
// "«clear»" and a line feed where the terminal is cleared, "«xHH»" for any
// other control byte but tab and line feed, for each byte of a C1 control
// or a bidirectional control and for any byte that is not UTF-8 (a character cut by a field's width), and
// "«end»" where the output ends. An input script is one answer a line; "«xHH»" stands for a byte, "«nolf»" at
// the end of a line drops its line feed, "«repeat N text»" is text (all after the one space behind N) N
// times, and from " ⟵" on a line is a comment.
//
// A data file is described as "size N" and one line per slot that is not
// all zero: "slot K | id N | field bytes | ...", listing only the fields
// that hold a non-zero byte, each up to its last non-zero byte. Every byte
// not described is zero.
#pragma once

#include <string>
#include <string_view>

std::string transcript_of(std::string_view output);
std::string script_bytes(std::string_view script);
std::string describe_file(std::string_view bytes);
// The file a description stands for; throws std::runtime_error when malformed.
std::string file_from_description(std::string_view description);
