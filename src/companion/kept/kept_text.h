// A document's kept text: a first line naming whom it was kept for
// ("# 101 张三 13800001234"), then the document's lines as its reader laid
// them out, a line's cells apart by a tab. Read back, never through a link
// and never waited on, as the search and check read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "companion/documents/document_text.h"
#include "companion/limits.h"
#include "record/结构体.h"

namespace jd {

// The bytes a kept text is read to: the documents' text limit, and the
// first line's.
constexpr std::size_t kept_text_limit = text_byte_limit + 1024;

// The first line of the text kept for that resume; a control byte in a
// text is a '?' there, so that the line stays one line.
std::string kept_header(const struct person& resume);

// The document's lines, each ended by a line feed, as valid UTF-8 (an
// ill-formed sequence as U+FFFD).
std::string laid_out_lines(const document_text& text);

// The first line of a kept text, and what follows it.
std::string_view first_line(std::string_view text);
std::string_view after_first_line(std::string_view text);

// Whom a kept text's first line names: what follows "# 101 ".
std::string_view named_in(std::string_view header);

enum class kept_read { read, missing, not_a_file, too_long, failed };

// The kept text of that name in the open folder: a regular file, never
// followed through a link, read whole when it has at most kept_text_limit
// bytes; error holds the system's reason for failed.
kept_read read_kept_text(int folder, const char* name, std::string& out, int& error);

// Why a kept text could not be read, in the companion's words.
std::string unread_reason(kept_read outcome, int error);

}  // namespace jd
