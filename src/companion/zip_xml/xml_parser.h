// XML parsed with expat within fixed bounds: the parts of a zip container
// (workbooks, office documents) and pdftotext's layout. XML that declares a
// DOCTYPE or an entity is refused, so that nothing outside the input is
// ever read. expat alone: reading XML needs no other library.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace jd {

// Opens expat on the first call: true when it is there, else false, with
// why on standard error. Nothing below works before it has said true.
bool xml_library_loaded();

// Why an input is refused as a whole, and at which row (0: none).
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

// How a parse's messages name the XML: where it is ("工作簿里的
// xl/workbook.xml"), what it should have been like ("一份简历表"), and the
// whole message for a DOCTYPE or an entity declared in it.
struct xml_place {
    std::string where;
    std::string unlike;
    std::string declared;
};

struct xml_parse_state;

// One parse through the handler, fed piece by piece.
class xml_parser {
public:
    xml_parser(xml_handler& handler, xml_place place);
    ~xml_parser();
    xml_parser(const xml_parser&) = delete;
    xml_parser& operator=(const xml_parser&) = delete;

    // False when expat could not make a parser (out of memory).
    bool made() const;

    // Parses the next piece; last when it ends the XML. Nothing while all
    // is well or once the handler halted, else why the XML is refused.
    std::optional<refusal> parse(std::string_view piece, bool last);

    // Whether the parse has stopped: the handler halted, or the XML was
    // refused. Nothing more is parsed then.
    bool stopped() const;

private:
    std::unique_ptr<xml_parse_state> state_;
};

// Parses XML in memory through the handler, within the bounds of a part;
// the name says what it is in messages, as a document's.
std::optional<refusal> parse_xml_bytes(std::string_view xml, const std::string& name, xml_handler& handler);

}  // namespace jd
