#include "companion/workbook/xlsx_parts.h"

#include <expat.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "companion/messages.h"
#include "companion/workbook/opened_library.h"

namespace jd {
namespace {

// The libraries are opened when the first workbook is read, not at every
// start: each one loaded costs a run that reads no workbook its time.
constexpr library_name zlib_library{
    "libz.so.1", "zlib1g", "1:1.2.11.dfsg",
    "读工作簿要用它；请安装 Debian 软件包 zlib1g，或把工作簿另存为 CSV 再导入"};
constexpr library_name minizip_library{
    "libminizip.so.1", "libminizip1", "1.1",
    "读工作簿要用它；请安装 Debian 软件包 libminizip1，或把工作簿另存为 CSV 再导入"};
constexpr library_name expat_library{
    "libexpat.so.1", "libexpat1", "2.0.1",
    "读工作簿要用它；请安装 Debian 软件包 libexpat1，或把工作簿另存为 CSV 再导入"};

// The functions the reader calls, library by library.
#define JIANLI_ZLIB_CALLS(X) \
    X(inflateInit2_)         \
    X(inflate)               \
    X(inflateEnd)            \
    X(crc32_z)
#define JIANLI_MINIZIP_CALLS(X) \
    X(unzOpen64)                \
    X(unzOpen2_64)              \
    X(unzClose)                 \
    X(unzGoToFirstFile)         \
    X(unzGoToNextFile)          \
    X(unzLocateFile)            \
    X(unzGetCurrentFileInfo64)  \
    X(unzOpenCurrentFile2)      \
    X(unzReadCurrentFile)       \
    X(unzCloseCurrentFile)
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

struct reader_calls {
    JIANLI_ZLIB_CALLS(JIANLI_CALL_MEMBER)
    JIANLI_MINIZIP_CALLS(JIANLI_CALL_MEMBER)
    JIANLI_EXPAT_CALLS(JIANLI_CALL_MEMBER)
    std::string problem;  // why they could not be loaded; empty once they are
};

// zlib first: minizip needs it, and a zlib that cannot be loaded is then
// named as such.
reader_calls load_reader_calls() {
    reader_calls calls;
    library_loader loader;
    loader.open(zlib_library);
    JIANLI_ZLIB_CALLS(JIANLI_TAKE_CALL)
    loader.open(minizip_library);
    JIANLI_MINIZIP_CALLS(JIANLI_TAKE_CALL)
    loader.open(expat_library);
    JIANLI_EXPAT_CALLS(JIANLI_TAKE_CALL)
    calls.problem = loader.problem();
    return calls;
}

// Loaded once, on the first workbook, and kept to the end of the run.
const reader_calls& lib() {
    static const reader_calls calls = load_reader_calls();
    return calls;
}

// A resume sheet and its parts are some kilobytes; no part of a workbook
// worth reading comes near this once inflated.
constexpr std::uint64_t max_part_bytes = 16U << 20U;
constexpr const char* max_part_text = "16 MB";

constexpr char namespace_separator = '|';

std::string_view local_name(const char* name) {
    std::string_view full(name);
    std::size_t separator = full.rfind(namespace_separator);
    return separator == std::string_view::npos ? full : full.substr(separator + 1);
}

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

void stop_when_halted(parse_state& state) {
    if (state.handler.halted())
        lib().XML_StopParser(state.parser, XML_FALSE);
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

void on_declaration(parse_state& state) {
    state.declares = true;
    lib().XML_StopParser(state.parser, XML_FALSE);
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
    void operator()(XML_ParserStruct* parser) const { lib().XML_ParserFree(parser); }
};

std::unique_ptr<XML_ParserStruct, parser_freer> new_parser(parse_state& state) {
    std::unique_ptr<XML_ParserStruct, parser_freer> parser(
        lib().XML_ParserCreateNS(nullptr, namespace_separator));
    if (!parser)
        return parser;
    state.parser = parser.get();
    lib().XML_SetUserData(parser.get(), &state);
    lib().XML_SetElementHandler(parser.get(), on_start, on_end);
    lib().XML_SetCharacterDataHandler(parser.get(), on_text);
    lib().XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);
    lib().XML_SetEntityDeclHandler(parser.get(), on_entity);
    lib().XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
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
    return {0, "工作簿里的 " + part + " 不是有效的 XML（第 " +
                   std::to_string(lib().XML_GetCurrentLineNumber(parser)) + " 行第 " +
                   std::to_string(lib().XML_GetCurrentColumnNumber(parser) + 1) + " 列）"};
}

// minizip's file functions over a zip in memory. Seeks beyond the end fail,
// so a directory that points outside the zip is found damaged.
zip_in_memory& memory_of(voidpf stream) { return *static_cast<zip_in_memory*>(stream); }

voidpf ZCALLBACK memory_open(voidpf opaque, const void* /*name*/, int /*mode*/) { return opaque; }

uLong ZCALLBACK memory_read(voidpf /*opaque*/, voidpf stream, void* out, uLong size) {
    zip_in_memory& memory = memory_of(stream);
    std::size_t got = std::min<std::size_t>(size, memory.bytes.size() - memory.at);
    std::copy_n(memory.bytes.data() + memory.at, got, static_cast<char*>(out));
    memory.at += got;
    return got;
}

uLong ZCALLBACK memory_write(voidpf /*opaque*/, voidpf /*stream*/, const void* /*in*/, uLong /*size*/) {
    return 0;
}

ZPOS64_T ZCALLBACK memory_tell(voidpf /*opaque*/, voidpf stream) { return memory_of(stream).at; }

long ZCALLBACK memory_seek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    zip_in_memory& memory = memory_of(stream);
    std::uint64_t size = memory.bytes.size();
    std::uint64_t from = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                         : origin == ZLIB_FILEFUNC_SEEK_CUR ? memory.at
                         : origin == ZLIB_FILEFUNC_SEEK_END ? size
                                                            : size + 1;
    if (from > size || offset > size - from)
        return -1;
    memory.at = from + offset;
    return 0;
}

int ZCALLBACK memory_close(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK memory_error(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

// Whether every entry of the central directory can be read: a damaged
// directory is found when the zip is opened, not when a part is wanted.
bool directory_readable(unzFile zip) {
    int status = lib().unzGoToFirstFile(zip);
    while (status == UNZ_OK)
        status = lib().unzGoToNextFile(zip);
    return status == UNZ_END_OF_LIST_OF_FILE;
}

// Makes the part, by its name in any case, the zip's current entry, and
// tells what the directory says of it.
std::optional<unz_file_info64> locate(unzFile zip, const std::string& part) {
    constexpr int any_case = 2;
    unz_file_info64 info{};
    if (lib().unzLocateFile(zip, part.c_str(), any_case) != UNZ_OK ||
        lib().unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename != part.size())  // minizip compares no more of a name than 255 bytes
        return std::nullopt;
    return info;
}

// The bytes of the zip's current entry as they inflate. minizip hands over
// the stored bytes and zlib inflates them here, so that what comes out is
// counted, however small the directory says the entry is; at the end the
// size and the checksum must be what the directory says.
class member_reader {
public:
    member_reader(unzFile zip, const unz_file_info64& info)
        : zip_(zip), size_(info.uncompressed_size), crc_wanted_(info.crc) {
        int method = 0;
        int level = 0;
        constexpr int raw = 1;
        bool encrypted = (info.flag & 1U) != 0;
        open_ = !encrypted && lib().unzOpenCurrentFile2(zip, &method, &level, raw) == UNZ_OK;
        deflated_ = method == Z_DEFLATED;
        if (open_ && deflated_)
            open_ = inflating_ = lib().inflateInit2_(&stream_, -MAX_WBITS, ZLIB_VERSION,
                                                     static_cast<int>(sizeof(z_stream))) == Z_OK;
        else if (method != 0)
            open_ = false;
    }
    member_reader(const member_reader&) = delete;
    member_reader& operator=(const member_reader&) = delete;
    ~member_reader() {
        if (inflating_)
            lib().inflateEnd(&stream_);
        lib().unzCloseCurrentFile(zip_);
    }

    bool open() const { return open_; }
    std::uint64_t inflated() const { return inflated_; }

    // The next bytes into out: 0 at the end, nothing when the entry is
    // damaged.
    std::optional<std::size_t> read(std::vector<char>& out) {
        std::optional<std::size_t> got = deflated_ ? inflate_into(out) : stored(out.data(), out.size());
        if (!got)
            return std::nullopt;
        crc_ = lib().crc32_z(crc_, reinterpret_cast<const Bytef*>(out.data()), *got);
        inflated_ += *got;
        if (*got == 0 && (inflated_ != size_ || crc_ != crc_wanted_))
            return std::nullopt;
        return got;
    }

private:
    std::optional<std::size_t> stored(char* out, std::size_t room) {
        int got = lib().unzReadCurrentFile(zip_, out, static_cast<unsigned>(room));
        if (got < 0)
            return std::nullopt;
        return static_cast<std::size_t>(got);
    }

    std::optional<std::size_t> inflate_into(std::vector<char>& out) {
        stream_.next_out = reinterpret_cast<Bytef*>(out.data());
        stream_.avail_out = static_cast<uInt>(out.size());
        while (stream_.avail_out == out.size() && !ended_) {
            if (stream_.avail_in == 0) {
                std::optional<std::size_t> got = stored(input_.data(), input_.size());
                if (!got || *got == 0)
                    return std::nullopt;  // damaged, or cut short
                stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
                stream_.avail_in = static_cast<uInt>(*got);
            }
            int status = lib().inflate(&stream_, Z_NO_FLUSH);
            ended_ = status == Z_STREAM_END;
            if (status != Z_OK && !ended_)
                return std::nullopt;
        }
        return out.size() - stream_.avail_out;
    }

    unzFile zip_;
    std::uint64_t size_;  // as the directory says
    uLong crc_wanted_;
    bool open_ = false;
    bool deflated_ = false;
    bool inflating_ = false;
    bool ended_ = false;
    z_stream stream_{};
    std::vector<char> input_ = std::vector<char>(16U << 10U);
    uLong crc_ = lib().crc32_z(0, nullptr, 0);
    std::uint64_t inflated_ = 0;
};

std::optional<refusal> not_a_zip(std::string_view head) {
    if (starts_with(head, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"))
        return refusal{0,
                       "是旧的二进制 .xls 工作簿（或加了密码的工作簿）：在电子表格程序里另存为 .xlsx "
                       "（不加密码）再导入"};
    if (!starts_with(head, "PK"))
        return refusal{0, "不是 .xlsx 工作簿（不是 zip 文件）"};
    return std::nullopt;
}

}  // namespace

bool workbook_libraries_loaded() {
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

void zip_container::closer::operator()(void* zip) const { lib().unzClose(zip); }

std::optional<refusal> zip_container::open_file(const std::string& path, std::string_view head) {
    if (std::optional<refusal> why = not_a_zip(head))
        return why;
    zip_.reset(lib().unzOpen64(path.c_str()));
    return opened();
}

std::optional<refusal> zip_container::open_bytes(std::string_view bytes) {
    if (std::optional<refusal> why = not_a_zip(bytes.substr(0, 8)))
        return why;
    memory_ = {bytes, 0};
    zlib_filefunc64_def in_memory{memory_open, memory_read,  memory_write, memory_tell,
                                  memory_seek, memory_close, memory_error, &memory_};
    zip_.reset(lib().unzOpen2_64("", &in_memory));
    return opened();
}

std::optional<refusal> zip_container::opened() {
    if (zip_ && directory_readable(zip_.get()))
        return std::nullopt;
    zip_.reset();
    return refusal{0, "不是可以读取的 .xlsx 工作簿（zip 文件已损坏或不完整）"};
}

bool zip_container::has(const std::string& part) const { return locate(zip_.get(), part).has_value(); }

std::optional<refusal> zip_container::parse(const std::string& part, xml_handler& handler) const {
    std::optional<unz_file_info64> info = locate(zip_.get(), part);
    if (!info)
        return refusal{0, "不是 .xlsx 工作簿：缺少 " + part};
    if (info->uncompressed_size > max_part_bytes)
        return too_large(part);
    member_reader file(zip_.get(), *info);
    parse_state state{nullptr, handler};
    auto parser = new_parser(state);
    if (!file.open() || !parser)
        return unreadable(part);
    std::vector<char> chunk(64U << 10U);
    for (bool last = false; !last;) {
        std::optional<std::size_t> got = file.read(chunk);
        if (file.inflated() > max_part_bytes)
            return too_large(part);
        if (!got)
            return unreadable(part);
        last = *got == 0;
        if (lib().XML_Parse(parser.get(), chunk.data(), static_cast<int>(*got), last) == XML_STATUS_OK)
            continue;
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
