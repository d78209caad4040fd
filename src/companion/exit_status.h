// The exit statuses of jianli-data's subcommands.
#pragma once

namespace jd {

// Exit statuses, as grep and diff have them: 1 says something was not as
// asked, in the words of each subcommand.
constexpr int done = 0;
constexpr int problems_found = 1;   // check: the file holds something wrong
constexpr int nothing_matched = 1;  // show, report: no resume was chosen
constexpr int input_refused = 1;    // import: nothing was written
constexpr int trouble = 2;          // a usage error, or a file that cannot be read or written

}  // namespace jd
