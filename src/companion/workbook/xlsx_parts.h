// The zip container of an .xlsx workbook and the XML parts in it: minizip
// finds the parts, zlib inflates them, expat parses, all within fixed
// bounds. A part is
// never inflated beyond its limit, and XML that declares a DOCTYPE or an
// entity is refused, so that nothing outside the workbook is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace jd {

// Opens zlib, minizip and expat on the first call: true when they are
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

// A zip held in memory, where minizip reads it as it would read a file.
struct zip_in_memory {
    std::string_view bytes;
    std::uint64_t at = 0;
};

class zip_container {
public:
    zip_container() = default;
    zip_container(const zip_container&) = delete;
    zip_container& operator=(const zip_container&) = delete;

    // Opens the zip file at the path; head is its first bytes. A refusal
    // when it is not a zip.
    std::optional<refusal> open_file(const std::string& path, std::string_view head);

    // The same for a zip in memory, which must outlive the container.
    std::optional<refusal> open_bytes(std::string_view bytes);

    bool has(const std::string& part) const;

    // Inflates and parses the part through the handler: nothing when it was
    // parsed to its end or the handler halted, else why it is refused.
    std::optional<refusal> parse(const std::string& part, xml_handler& handler) const;

private:
    std::optional<refusal> opened();

    struct closer {
        void operator()(void* zip) const;
    };
    zip_in_memory memory_;
    std::unique_ptr<void, closer> zip_;  // minizip's unzFile
};

}  // namespace jd
