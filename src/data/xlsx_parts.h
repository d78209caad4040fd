// The zip container of an .xlsx workbook and the XML parts in it: libzip
// opens and inflates, expat parses, both within fixed bounds. A part is
// never inflated beyond its limit, and XML that declares a DOCTYPE or an
// entity is refused, so that nothing outside the workbook is ever read.
#pragma once

#include <zip.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace jd {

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

class zip_container {
public:
    // Opens the zip that the source reads, taking the source over; head is
    // the input's first bytes. A refusal when it is not a zip.
    std::optional<refusal> open(zip_source_t* source, std::string_view head);

    bool has(const std::string& part) const;

    // Inflates and parses the part through the handler: nothing when it was
    // parsed to its end or the handler halted, else why it is refused.
    std::optional<refusal> parse(const std::string& part, xml_handler& handler) const;

private:
    struct closer {
        void operator()(zip_t* zip) const { zip_discard(zip); }
    };
    std::unique_ptr<zip_t, closer> zip_;
};

}  // namespace jd
