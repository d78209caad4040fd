/*
 * Opens a workbook as a zip archive and streams one named part at a time through expat into an
 * xml_handler. A container must be opened successfully before parts are looked up or parsed.
 * During a parse, inflated chunks go to expat, whose callbacks reach the handler through a shared
 * parse_state; either side can stop the run, and the parse then turns the cause into a refusal.
 * Success is an empty optional throughout.
 */
#include "data/xlsx_parts.h"

#include <expat.h>

#include <cstring>
#include <vector>

namespace jd {
namespace {

// A resume sheet and its parts are some kilobytes; no part of a workbook
// worth reading comes near this once inflated.
constexpr zip_uint64_t max_part_bytes = 16U << 20U;
// Spelled out in the message of too_large; keep it in step with the limit above.
constexpr const char* max_part_text = "16 MB";

// Expat joins namespace URI and local name with this character. It cannot occur in an XML name, so
// the last one in a full name is the separator even if the URI contains others.
constexpr char namespace_separator = '|';

// "uri|row" gives "row", and a name without a namespace comes back whole. The view points into
// expat's string, so it is good only during the callback.
std::string_view local_name(const char* name) {
    std::string_view full(name);
    std::size_t separator = full.rfind(namespace_separator);
    return separator == std::string_view::npos ? full : full.substr(separator + 1);
}

// substr clamps to the text's length, so a text shorter than start compares unequal instead of
// being read past its end.
bool starts_with(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// What one parse of a part has seen, for expat's callbacks.
struct parse_state {
    XML_Parser parser;
    xml_handler& handler;
    bool declares = false;  // a DOCTYPE or an entity declaration
};

parse_state& state_of(void* data) { return *static_cast<parse_state*>(data); }

// Called after each handler event. XML_FALSE makes the stop final, so XML_Parse returns an error
// and the parse loop goes on to ask who stopped it.
void stop_when_halted(parse_state& state) {
    if (state.handler.halted())
        XML_StopParser(state.parser, XML_FALSE);
}

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    parse_state& state = state_of(data);
    state.handler.start(local_name(name), attributes);
    stop_when_halted(state);
}

void on_end(void* data, const XML_Char* name) {
    parse_state& state = state_of(data);
    state.handler.end(local_name(name));
    stop_when_halted(state);
}

void on_text(void* data, const XML_Char* text, int length) {
    parse_state& state = state_of(data);
    state.handler.text({text, static_cast<std::size_t>(length)});
    stop_when_halted(state);
}

// Stopping at the declaration itself means no entity is expanded; the flag lets the parse loop
// tell this stop from malformed XML.
void on_declaration(parse_state& state) {
    state.declares = true;
    XML_StopParser(state.parser, XML_FALSE);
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

struct parser_freer {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
struct file_closer {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Expat keeps the address of state for its callbacks, so state must stay in place and outlive the
// parser.
std::unique_ptr<XML_ParserStruct, parser_freer> new_parser(parse_state& state) {
    std::unique_ptr<XML_ParserStruct, parser_freer> parser(XML_ParserCreateNS(nullptr, namespace_separator));
    if (!parser)
        return parser;
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
    XML_SetEntityDeclHandler(parser.get(), on_entity);
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    return parser;
}

refusal too_large(const std::string& part) {
    return {0, "工作簿里的 " + part + " 解压后超过 " + max_part_text +
                   "，不像一份简历表（可能是 zip 炸弹），没有读取"};
}

refusal unreadable(const std::string& part) {
    return {0, "工作簿里的 " + part + " 无法解压（文件已损坏、加了密码或用了不支持的压缩方法）"};
}

// Why expat stopped, once the handler and the declarations are ruled out.
refusal not_xml(const std::string& part, XML_Parser parser) {
    // Expat counts lines from 1 but columns from 0, hence the + 1 on the column only.
    return {0, "工作簿里的 " + part + " 不是有效的 XML（第 " +
                   std::to_string(XML_GetCurrentLineNumber(parser)) + " 行第 " +
                   std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + " 列）"};
}

}  // namespace

// Expat passes names and values alternately, ended by a null name. The name is compared in full,
// so a namespaced attribute is not found by its local name; an absent one yields an empty view,
// the same as an empty value.
std::string_view attribute(const char** attributes, std::string_view name) {
    for (; attributes[0]; attributes += 2)
        if (name == attributes[0])
            return attributes[1];
    return {};
}

// Only an id with a namespace counts: "uri|id" matches, while a plain "id" on the same element is
// passed over.
std::string_view relationship_id(const char** attributes) {
    for (; attributes[0]; attributes += 2)
        if (std::strchr(attributes[0], namespace_separator) && local_name(attributes[0]) == "id")
            return attributes[1];
    return {};
}

// Takes over the source in every case: a successful open hands it to the archive, and each refusal
// frees it here, because libzip leaves it with the caller when opening fails.
std::optional<refusal> zip_container::open(zip_source_t* source, std::string_view head) {
    if (starts_with(head, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1")) {
        zip_source_free(source);
        return refusal{0,
                       "是旧的二进制 .xls 工作簿（或加了密码的工作簿）：在电子表格程序里另存为 .xlsx "
                       "（不加密码）再导入"};
    }
    if (!starts_with(head, "PK")) {
        zip_source_free(source);
        return refusal{0, "不是 .xlsx 工作簿（不是 zip 文件）"};
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (zip_)
        return std::nullopt;
    zip_source_free(source);
    return refusal{0, "不是可以读取的 .xlsx 工作簿（zip 文件已损坏或不完整）"};
}

bool zip_container::has(const std::string& part) const {
    return zip_name_locate(zip_.get(), part.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<refusal> zip_container::parse(const std::string& part, xml_handler& handler) const {
    zip_int64_t index = zip_name_locate(zip_.get(), part.c_str(), ZIP_FL_NOCASE);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(zip_.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return refusal{0, "不是 .xlsx 工作簿：缺少 " + part};
    // The size the archive declares allows an early refusal, but it may be absent or wrong, so the
    // loop below counts the real bytes too.
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > max_part_bytes)
        return too_large(part);
    std::unique_ptr<zip_file_t, file_closer> file(
        zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0));
    parse_state state{nullptr, handler};
    auto parser = new_parser(state);
    if (!file || !parser)
        return unreadable(part);
    std::vector<char> chunk(64U << 10U);
    zip_uint64_t inflated = 0;
    for (bool last = false; !last;) {
        zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
        if (got < 0)
            return unreadable(part);
        inflated += static_cast<zip_uint64_t>(got);
        // Checked before the chunk reaches expat, so at most one 64 KB chunk beyond the limit is
        // ever inflated.
        if (inflated > max_part_bytes)
            return too_large(part);
        // A read of zero bytes is the end of the part. It is still passed on, as the final call,
        // so that expat reports a document cut off in the middle.
        last = got == 0;
        if (XML_Parse(parser.get(), chunk.data(), static_cast<int>(got), last) == XML_STATUS_OK)
            continue;
        // Deliberate stops also surface as parse errors, so the declaration and the handler are
        // asked first; only what remains is malformed XML.
        if (state.declares)
            return refusal{
                0, "工作簿里的 " + part + " 声明了 DOCTYPE 或实体：.xlsx 不会有这些，为安全起见没有读取"};
        if (handler.halted())
            return std::move(handler.refused());
        return not_xml(part, parser.get());
    }
    return std::nullopt;
}

}  // namespace jd
