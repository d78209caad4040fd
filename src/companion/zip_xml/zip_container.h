// The zip container of an .xlsx workbook and the XML parts in it: libzip
// finds the parts and inflates them, expat parses, all within fixed bounds.
// A part is never inflated beyond its limit and is read to its end, its size
// and checksum held to what the zip's directory says, before any of it is
// parsed; XML that declares a DOCTYPE or an entity is refused, so that
// nothing outside the workbook is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jd {

// Opens libzip and expat on the first call: true when they are
// there, else false, with why on standard error. Nothing below works
// before it has said true.
bool workbook_libraries_loaded();

// Why a workbook is refused as a whole, and at which row (0: none).
struct refusal {
    std::size_t row = 0;
    std::string text;
};

// Takes the elements of one part as expat reports them, by their local
// names (without namespace). Attributes come in name, value pairs.
class xml_handler {
public:
    virtual ~xml_handler() = default;
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view /*name*/) {}
    virtual void text(std::string_view /*data*/) {}

    // A handler stops the parse when it has what it wants, or refuses.
    void halt() { halted_ = true; }
    void refuse(refusal why) {
        refused_ = std::move(why);
        halted_ = true;
    }
    bool halted() const { return halted_; }
    std::optional<refusal>& refused() { return refused_; }

private:
    bool halted_ = false;
    std::optional<refusal> refused_;
};

// The value of an attribute without a namespace, or empty.
std::string_view attribute(const char** attributes, std::string_view name);

// The value of the relationship id attribute (r:id), or empty.
std::string_view relationship_id(const char** attributes);

// Parses XML in memory through the handler, within the parts' bounds; the
// name says what it is in messages. DOCTYPEs and entities are refused.
std::optional<refusal> parse_xml_bytes(std::string_view xml, const std::string& name, xml_handler& handler);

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
