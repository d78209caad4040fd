// The zip container of a workbook (.xlsx) or an office document (.docx,
// .odt) and the XML parts in it: libzip finds the parts and inflates them,
// xml_parser.h parses, all within fixed bounds. A part is never inflated
// beyond its limit and is read to its end, its size and checksum held to
// what the zip's directory says, before any of it is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companion/zip_xml/xml_parser.h"

namespace jd {

// Opens libzip and expat on the first call: true when they are
// there, else false, with why on standard error. Nothing below works
// before it has said true.
bool zip_libraries_loaded();

// Where libzip reads the zip's bytes: a file by its descriptor, read in
// place, or bytes in memory.
struct zip_bytes {
    int fd = -1;
    std::string_view memory;
    std::uint64_t size = 0;
    std::uint64_t at = 0;
    int failed_read = 0;  // the errno of a read of the file that failed
    int error = 0;        // libzip's code for what the last command failed on
    // What libzip may read yet, while it opens the zip: what it keeps of
    // the directory grows with what it reads of it.
    std::uint64_t budget = UINT64_MAX;
    bool over_budget = false;
};

// How messages name a zip of XML parts and what it should have been.
struct container_words {
    const char* noun;        // "工作簿"
    const char* format;      // ".xlsx"
    const char* program;     // "电子表格": what opens it
    const char* unlike;      // "一份简历表": what a part too large or too deep is not
    const char* old_binary;  // what an OLE2 file in its place is, and what to do
};
extern const container_words workbook_words;
extern const container_words document_words;

class zip_container {
public:
    explicit zip_container(const container_words& words = workbook_words) : words_(words) {}
    zip_container(const zip_container&) = delete;
    zip_container& operator=(const zip_container&) = delete;

    // Opens the zip in the regular file open at the descriptor, which must
    // stay open as long as the container. A refusal when it is not a zip.
    std::optional<refusal> open_file(int fd);

    // The same for a zip in memory, which must outlive the container.
    std::optional<refusal> open_bytes(std::string_view bytes);

    // Whether the zip has the part, by its name in any case.
    bool has(const std::string& part) const;

    // Inflates and parses the part through the handler: nothing when it was
    // parsed to its end or the handler halted, else why it is refused.
    std::optional<refusal> parse(const std::string& part, xml_handler& handler) const;

    // When a read of the file failed, the system's error: the refusal that
    // came with it is then no judgement of the workbook. Else 0.
    int failed_read() const { return bytes_.failed_read; }

private:
    std::optional<refusal> opened();
    std::optional<std::uint64_t> index_of(const std::string& part) const;
    std::optional<refusal> backslash_twin() const;
    std::optional<refusal> verified(std::uint64_t index, const std::string& part) const;

    struct closer {
        void operator()(void* zip) const;
    };
    const container_words& words_;
    zip_bytes bytes_;
    std::unique_ptr<void, closer> zip_;  // libzip's zip_t
    // The entries' names as libzip keeps them, sorted with ASCII letters in
    // either case alike, with their indexes.
    std::vector<std::pair<const char*, std::uint64_t>> names_;
};

}  // namespace jd
