#include "companion/zip_xml/xml_parser.h"

#include <expat.h>
#include <fmt/format.h>

#include <cstring>

#include "companion/limits.h"
#include "companion/messages.h"
#include "companion/opened_library.h"

// The functions of expat that are called: the table it is opened by (see
// opened_library.h).
#define JIANLI_EXPAT_CALLS(X)         \
    X(XML_ParserCreateNS)             \
    X(XML_ParserFree)                 \
    X(XML_SetUserData)                \
    X(XML_SetElementHandler)          \
    X(XML_SetCharacterDataHandler)    \
    X(XML_SetStartDoctypeDeclHandler) \
    X(XML_SetEntityDeclHandler)       \
    X(XML_SetParamEntityParsing)      \
    X(XML_Parse)                      \
    X(XML_StopParser)                 \
    X(XML_GetCurrentLineNumber)       \
    X(XML_GetCurrentColumnNumber)

namespace jd {
namespace {

// expat is opened when the first XML is read, not at every start: each
// library loaded costs a run that reads none its time. Its soname and
// package are the build's (see CMakeLists.txt).
constexpr library_name expat_library{JIANLI_EXPAT_SONAME, JIANLI_EXPAT_PACKAGE, JIANLI_EXPAT_VERSION,
                                     "读工作簿、.docx、.odt 和 PDF 都要用它", ""};

struct expat_calls {
    JIANLI_EXPAT_CALLS(JIANLI_CALL_MEMBER)
    std::string problem;

    static void open(library_loader& loader, expat_calls& calls) {
        loader.open(expat_library);
        JIANLI_EXPAT_CALLS(JIANLI_TAKE_CALL)
    }
};

const expat_calls& lib() { return opened_calls<expat_calls>(); }

// No XML worth reading comes near part_byte_limit (limits.h). It bounds
// what expat can be made to hold: the attributes of one element, or many
// element names, cost it up to 17 times their bytes (35 MB here at the
// most). A workbook's parts nest some ten elements deep, and an element has
// a dozen attributes; expat keeps about 140 bytes for each open element.
constexpr int max_depth = 64;
constexpr std::size_t max_attributes = 256;

constexpr char namespace_separator = '|';

std::string_view local_name(const char* name) {
    std::string_view full(name);
    std::size_t separator = full.rfind(namespace_separator);
    return separator == std::string_view::npos ? full : full.substr(separator + 1);
}

std::size_t attribute_count(const XML_Char** attributes) {
    std::size_t count = 0;
    while (attributes[2 * count] && count <= max_attributes)
        ++count;
    return count;
}

struct parser_freer {
    void operator()(XML_ParserStruct* parser) const { lib().XML_ParserFree(parser); }
};

}  // namespace

// What one parse has seen, for expat's callbacks. Once the parse is stopped
// nothing more is handed to the handler: expat still reports the end of an
// empty element whose start stopped it.
struct xml_parse_state {
    xml_handler& handler;
    xml_place place;
    std::unique_ptr<XML_ParserStruct, parser_freer> parser;
    bool stopped = false;
    bool declares = false;  // a DOCTYPE or an entity declaration
    int depth = 0;
};

namespace {

void stop(xml_parse_state& state) {
    state.stopped = true;
    lib().XML_StopParser(state.parser.get(), XML_FALSE);
}

void stop_when_halted(xml_parse_state& state) {
    if (state.handler.halted())
        stop(state);
}

xml_parse_state& state_of(void* data) { return *static_cast<xml_parse_state*>(data); }

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    xml_parse_state& state = state_of(data);
    if (state.stopped)
        return;
    const xml_place& place = state.place;
    if (++state.depth > max_depth)
        state.handler.refuse(
            {0, fmt::format("{} 嵌套超过 {} 层：不像{}", place.where, max_depth, place.unlike)});
    else if (attribute_count(attributes) > max_attributes)
        state.handler.refuse({0, fmt::format("{} 有一个元素的属性超过 {} 个：不像{}", place.where,
                                             max_attributes, place.unlike)});
    else
        state.handler.start(local_name(name), attributes);
    stop_when_halted(state);
}

void on_end(void* data, const XML_Char* name) {
    xml_parse_state& state = state_of(data);
    if (state.stopped)
        return;
    --state.depth;
    state.handler.end(local_name(name));
    stop_when_halted(state);
}

void on_text(void* data, const XML_Char* text, int length) {
    xml_parse_state& state = state_of(data);
    if (state.stopped)
        return;
    state.handler.text({text, static_cast<std::size_t>(length)});
    stop_when_halted(state);
}

void on_declaration(xml_parse_state& state) {
    state.declares = true;
    stop(state);
}

void on_doctype(void* data, const XML_Char* /*name*/, const XML_Char* /*system_id*/,
                const XML_Char* /*public_id*/, int /*has_internal_subset*/) {
    on_declaration(state_of(data));
}

void on_entity(void* data, const XML_Char* /*name*/, int /*is_parameter*/, const XML_Char* /*value*/,
               int /*length*/, const XML_Char* /*base*/, const XML_Char* /*system_id*/,
               const XML_Char* /*public_id*/, const XML_Char* /*notation*/) {
    on_declaration(state_of(data));
}

}  // namespace

bool xml_library_loaded() {
    if (lib().problem.empty())
        return true;
    say(lib().problem);
    return false;
}

std::string_view attribute(const char** attributes, std::string_view name) {
    for (; attributes[0]; attributes += 2)
        if (name == attributes[0])
            return attributes[1];
    return {};
}

std::string_view relationship_id(const char** attributes) {
    for (; attributes[0]; attributes += 2)
        if (std::strchr(attributes[0], namespace_separator) && local_name(attributes[0]) == "id")
            return attributes[1];
    return {};
}

xml_parser::xml_parser(xml_handler& handler, xml_place place)
    : state_(new xml_parse_state{handler, std::move(place), {}}) {
    XML_Parser parser = lib().XML_ParserCreateNS(nullptr, namespace_separator);
    if (!parser)
        return;
    state_->parser.reset(parser);
    lib().XML_SetUserData(parser, state_.get());
    lib().XML_SetElementHandler(parser, on_start, on_end);
    lib().XML_SetCharacterDataHandler(parser, on_text);
    lib().XML_SetStartDoctypeDeclHandler(parser, on_doctype);
    lib().XML_SetEntityDeclHandler(parser, on_entity);
    lib().XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

xml_parser::~xml_parser() = default;

bool xml_parser::made() const { return state_->parser != nullptr; }

bool xml_parser::stopped() const { return state_->stopped; }

std::optional<refusal> xml_parser::parse(std::string_view piece, bool last) {
    if (state_->stopped)
        return std::nullopt;
    XML_Parser parser = state_->parser.get();
    if (lib().XML_Parse(parser, piece.data(), static_cast<int>(piece.size()), last) == XML_STATUS_OK)
        return std::nullopt;
    state_->stopped = true;
    if (state_->declares)
        return refusal{0, state_->place.declared};
    if (state_->handler.halted())
        return std::move(state_->handler.refused());
    // Why expat stopped, once the handler and the declarations are ruled out.
    return refusal{
        0, fmt::format("{} 不是有效的 XML（第 {} 行第 {} 列）", state_->place.where,
                       lib().XML_GetCurrentLineNumber(parser), lib().XML_GetCurrentColumnNumber(parser) + 1)};
}

std::optional<refusal> parse_xml_bytes(std::string_view xml, const std::string& name, xml_handler& handler) {
    xml_place place{"文档里的 " + name, "一份简历", name + " 声明了 DOCTYPE 或实体，为安全起见没有读取"};
    if (xml.size() > part_byte_limit)
        return refusal{0, place.where + with_facts(" 超过 {part_mb} MB，不像一份简历，没有读取")};
    xml_parser parser(handler, std::move(place));
    if (!parser.made())
        return refusal{0, "文档里的 " + name + " 读不了（内存不足）"};
    return parser.parse(xml, true);
}

}  // namespace jd
