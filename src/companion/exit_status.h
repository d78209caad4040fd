// The exit statuses of jianli-data's subcommands, and what each means for
// each subcommand: the one table that the help footers and the manual take.
#pragma once

#include <string_view>

namespace jd {

// Exit statuses, as grep and diff have them: 1 says something was not as
// asked, in the words of each subcommand.
constexpr int done = 0;
constexpr int problems_found = 1;   // check: the file holds something wrong
constexpr int nothing_matched = 1;  // show, report: no resume was chosen
constexpr int input_refused = 1;    // import: nothing was written
constexpr int trouble = 2;          // a usage error, or a file that cannot be read or written

// What a status means for a subcommand; the texts take limits by name
// (with_facts). A status of -1 is a note said after the statuses.
struct exit_meaning {
    std::string_view subcommand;
    int status;
    std::string_view meaning;
};

constexpr int exit_note = -1;

constexpr exit_meaning exit_meanings[] = {
    {"check", done, "没有发现问题"},
    {"check", problems_found, "发现问题"},
    {"check", trouble, "用法错误或有文件无法读取"},
    {"check", exit_note, "提示不改变退出状态：只有提示时也是 0。"},
    {"export", done, "完成"},
    {"export", trouble, "用法错误、有文件无法读取或写入、或不足 {image_bytes} 字节"},
    {"import", done, "已写入"},
    {"import", input_refused, "输入被拒绝（或一份简历也没有，而目标里有）"},
    {"import", trouble,
     "用法错误、输入无法读取或中途读取失败、目标无法读取或写入、目标不是数据文件、jianli 正在运行"},
    {"import", exit_note, "1 和 2 都什么都没写。"},
    {"show", done, "完成"},
    {"show", nothing_matched, "没有匹配的简历"},
    {"show", trouble, "用法错误、有文件无法读取或不足 {image_bytes} 字节"},
    {"report", done, "完成"},
    {"report", nothing_matched, "没有匹配的简历（什么都不写）"},
    {"report", trouble, "用法错误、有文件无法读取或写入、或不足 {image_bytes} 字节"},
};

}  // namespace jd
