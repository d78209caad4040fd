#include "companion/zip_xml/zip_container.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "companion/limits.h"
#include "companion/messages.h"
#include "companion/opened_library.h"

// The functions of libzip that are called: the table it is opened by (see
// opened_library.h).
#define JIANLI_LIBZIP_CALLS(X)    \
    X(zip_error_init)             \
    X(zip_error_fini)             \
    X(zip_error_code_zip)         \
    X(zip_source_function_create) \
    X(zip_source_free)            \
    X(zip_open_from_source)       \
    X(zip_discard)                \
    X(zip_get_num_entries)        \
    X(zip_get_name)               \
    X(zip_stat_index)             \
    X(zip_fopen_index)            \
    X(zip_fread)                  \
    X(zip_fclose)                 \
    X(zip_file_get_error)

namespace jd {
namespace {

// libzip is opened when the first zip is read, not at every start: each
// library loaded costs a run that reads none its time. Its soname and
// package are the build's (see CMakeLists.txt).
constexpr library_name libzip_library{JIANLI_LIBZIP_SONAME, JIANLI_LIBZIP_PACKAGE, JIANLI_LIBZIP_VERSION,
                                      "读工作簿、.docx 和 .odt 要用它",
                                      "或把工作簿另存为 CSV、把文档另存为 .txt 再导入"};

struct libzip_calls {
    JIANLI_LIBZIP_CALLS(JIANLI_CALL_MEMBER)
    std::string problem;

    static void open(library_loader& loader, libzip_calls& calls) {
        loader.open(libzip_library);
        JIANLI_LIBZIP_CALLS(JIANLI_TAKE_CALL)
    }
};

const libzip_calls& lib() { return opened_calls<libzip_calls>(); }

// A resume sheet and its parts are some kilobytes (a sheet of 200 full
// resumes, 150 KB); no part worth reading comes near part_byte_limit
// (limits.h) once inflated, the bound of what the XML parser is handed.
// The parts of a workbook are some dozens. libzip keeps some 300 bytes for
// each entry of the directory while the zip is open: what it reads to open
// the zip, the directory and each entry's local header, at least 78 bytes
// an entry, is bounded by zip_directory_byte_limit (limits.h). A zip of
// 65,535 entries with names of 20 letters needs 7.6 MB.

bool starts_with(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// How the XML parser names a part in its messages.
xml_place place_of(const container_words& words, const std::string& part) {
    std::string where = std::string(words.noun) + "里的 " + part;
    std::string declared =
        fmt::format("{} 声明了 DOCTYPE 或实体：{} 不会有这些，为安全起见没有读取", where, words.format);
    return {std::move(where), words.unlike, std::move(declared)};
}

refusal too_large(const container_words& words, const std::string& part) {
    return {0, std::string(words.noun) + "里的 " + part +
                   with_facts(" 解压后超过 {part_mb} MB，不像" + std::string(words.unlike) +
                              "（可能是 zip 炸弹），没有读取")};
}

refusal unreadable(const container_words& words, const std::string& part) {
    return {0, std::string(words.noun) + "里的 " + part +
                   " 无法解压（文件已损坏、加了密码或用了不支持的压缩方法）"};
}

refusal wrong_size(const container_words& words, const std::string& part) {
    return {0, std::string(words.noun) + "已损坏：" + part + " 解压后的大小与 zip 目录里记的不符"};
}

// Two parts of one name, alike in the way said ("只差大小写").
refusal same_names(const container_words& words, const char* one, const char* other, std::string_view alike) {
    return {0, std::string(words.noun) + "的 zip 里有两个同名的部分“" + std::string(one) + "”和“" +
                   std::string(other) + "”（" + std::string(alike) + "也算同名）：不知道" + words.program +
                   "读的是哪一个"};
}

refusal damaged(const container_words& words) {
    return {0,
            std::string("不是可以读取的 ") + words.format + " " + words.noun + "（zip 文件已损坏或不完整）"};
}

// The bytes of the zip for libzip, as a source of its own: a file is read
// with pread where it lies, so that a failed read is told with the
// system's reason; seeks beyond the end fail, so that a directory that
// points outside the zip is found damaged.
zip_bytes& bytes_of(void* data) { return *static_cast<zip_bytes*>(data); }

zip_int64_t failure(zip_bytes& bytes, int error) {
    bytes.error = error;
    return -1;
}

zip_int64_t read_bytes(zip_bytes& bytes, void* out, zip_uint64_t room) {
    std::uint64_t wanted = std::min<std::uint64_t>(room, bytes.size - bytes.at);
    if (wanted > bytes.budget) {
        bytes.over_budget = true;
        return failure(bytes, ZIP_ER_READ);
    }
    bytes.budget -= std::min(bytes.budget, wanted);
    if (bytes.fd < 0) {
        std::memcpy(out, bytes.memory.data() + bytes.at, wanted);
        bytes.at += wanted;
        return static_cast<zip_int64_t>(wanted);
    }
    std::uint64_t got = 0;
    while (got < wanted) {
        ssize_t n =
            pread(bytes.fd, static_cast<char*>(out) + got, wanted - got, static_cast<off_t>(bytes.at + got));
        if (n == 0)
            break;  // the file is shorter than it was: what follows is damaged
        if (n < 0 && errno != EINTR) {
            bytes.failed_read = errno;
            return failure(bytes, ZIP_ER_READ);
        }
        got += n > 0 ? static_cast<std::uint64_t>(n) : 0;
    }
    bytes.at += got;
    return static_cast<zip_int64_t>(got);
}

zip_int64_t seek_bytes(zip_bytes& bytes, const void* data, zip_uint64_t length) {
    zip_source_args_seek_t seek{};
    if (length < sizeof seek)
        return failure(bytes, ZIP_ER_INVAL);
    std::memcpy(&seek, data, sizeof seek);
    if (seek.whence != SEEK_SET && seek.whence != SEEK_CUR && seek.whence != SEEK_END)
        return failure(bytes, ZIP_ER_INVAL);
    std::uint64_t from = seek.whence == SEEK_SET ? 0 : seek.whence == SEEK_CUR ? bytes.at : bytes.size;
    std::uint64_t distance = seek.offset < 0 ? 0 - static_cast<std::uint64_t>(seek.offset)
                                             : static_cast<std::uint64_t>(seek.offset);
    bool back = seek.offset < 0;
    if ((back && distance > from) || (!back && distance > bytes.size - std::min(from, bytes.size)))
        return failure(bytes, ZIP_ER_INVAL);
    bytes.at = back ? from - distance : from + distance;
    return 0;
}

zip_int64_t on_source(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    zip_bytes& bytes = bytes_of(user);
    switch (command) {
    case ZIP_SOURCE_OPEN: bytes.at = 0; return 0;
    case ZIP_SOURCE_READ: return read_bytes(bytes, data, length);
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t stat{};
        if (length < sizeof stat)
            return failure(bytes, ZIP_ER_INVAL);
        stat.valid = ZIP_STAT_SIZE;
        stat.size = bytes.size;
        std::memcpy(data, &stat, sizeof stat);
        return sizeof stat;
    }
    case ZIP_SOURCE_ERROR: {
        int codes[2] = {bytes.error, bytes.failed_read};  // as the source interface has them
        if (length < sizeof codes)
            return -1;
        std::memcpy(data, codes, sizeof codes);
        return sizeof codes;
    }
    case ZIP_SOURCE_SEEK: return seek_bytes(bytes, data, length);
    case ZIP_SOURCE_TELL: return static_cast<zip_int64_t>(bytes.at);
    case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    case ZIP_SOURCE_FREE: return 0;
    default: return failure(bytes, ZIP_ER_OPNOTSUPP);
    }
}

// One entry of the zip as it inflates, closed when it goes.
class entry_file {
public:
    entry_file(zip_t* zip, std::uint64_t index) : file_(lib().zip_fopen_index(zip, index, 0)) {}
    entry_file(const entry_file&) = delete;
    entry_file& operator=(const entry_file&) = delete;
    ~entry_file() {
        if (file_)
            lib().zip_fclose(file_);
    }

    bool open() const { return file_ != nullptr; }
    // The next bytes into out: 0 at the end, -1 when they cannot be had.
    zip_int64_t read(std::vector<char>& out) { return lib().zip_fread(file_, out.data(), out.size()); }
    int error() { return lib().zip_error_code_zip(lib().zip_file_get_error(file_)); }

private:
    zip_file_t* file_;
};

std::optional<refusal> not_a_zip(const container_words& words, std::string_view head) {
    if (starts_with(head, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"))
        return refusal{0, words.old_binary};
    if (!starts_with(head, "PK"))
        return refusal{0, std::string("不是 ") + words.format + " " + words.noun + "（不是 zip 文件）"};
    return std::nullopt;
}

// The zip over the bytes, opened read-only with the flags; nothing, with
// libzip's code for why, when it cannot be.
zip_t* open_zip(zip_bytes& bytes, int flags, int& code) {
    zip_error_t error;
    lib().zip_error_init(&error);
    zip_source_t* source = lib().zip_source_function_create(on_source, &bytes, &error);
    zip_t* zip = source ? lib().zip_open_from_source(source, ZIP_RDONLY | flags, &error) : nullptr;
    code = lib().zip_error_code_zip(&error);
    lib().zip_error_fini(&error);
    if (!zip && source)
        lib().zip_source_free(source);
    return zip;
}

char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The order of names with ASCII letters in either case alike: <0, 0, >0.
int compare_names(const char* one, const char* other) {
    for (; *one && lower_case(*one) == lower_case(*other); ++one, ++other) {
    }
    return static_cast<unsigned char>(lower_case(*one)) - static_cast<unsigned char>(lower_case(*other));
}

bool name_before(const std::pair<const char*, std::uint64_t>& one,
                 const std::pair<const char*, std::uint64_t>& other) {
    return compare_names(one.first, other.first) < 0;
}

}  // namespace

const container_words workbook_words{
    "工作簿", ".xlsx", "电子表格", "一份简历表",
    "是旧的二进制 .xls 工作簿（或加了密码的工作簿）：在电子表格程序里另存为 .xlsx （不加密码）再导入"};
const container_words document_words{
    "文档", ".docx 或 .odt", "文字处理程序", "一份简历",
    "是旧的 Word 97-2003 文档（.doc）或加了密码的文档：在 Word 或 WPS 里另存为 .docx（不加密码）再导入"};

bool zip_libraries_loaded() {
    if (!lib().problem.empty()) {
        say(lib().problem);
        return false;
    }
    return xml_library_loaded();
}

void zip_container::closer::operator()(void* zip) const { lib().zip_discard(static_cast<zip_t*>(zip)); }

std::optional<refusal> zip_container::open_file(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        bytes_.failed_read = errno;
        return damaged(words_);
    }
    bytes_.fd = fd;
    bytes_.size = static_cast<std::uint64_t>(st.st_size);
    char head[8] = {};
    zip_int64_t got = read_bytes(bytes_, head, sizeof head);
    if (got < 0)
        return damaged(words_);
    if (std::optional<refusal> why = not_a_zip(words_, {head, static_cast<std::size_t>(got)}))
        return why;
    return opened();
}

std::optional<refusal> zip_container::open_bytes(std::string_view bytes) {
    if (std::optional<refusal> why = not_a_zip(words_, bytes.substr(0, 8)))
        return why;
    bytes_.memory = bytes;
    bytes_.size = bytes.size();
    return opened();
}

// libzip checks, as it opens the zip, that the directory is whole and that
// each entry's local header says what the directory says of it. A name
// that stands twice, also in another case, is refused: which copy a
// spreadsheet shows is not known. (libzip's check refuses a name that stands
// twice as it is; the zip is opened again without it, to say which.)
std::optional<refusal> zip_container::opened() {
    int code = ZIP_ER_OK;
    bytes_.budget = zip_directory_byte_limit;
    zip_t* zip = open_zip(bytes_, ZIP_CHECKCONS, code);
    if (!zip && code == ZIP_ER_EXISTS) {
        bytes_.budget = zip_directory_byte_limit;
        zip = open_zip(bytes_, 0, code);
    }
    bytes_.budget = UINT64_MAX;
    if (!zip && bytes_.over_budget)
        return refusal{0, std::string(words_.noun) +
                              with_facts("的 zip 目录超过 {zip_directory_mb} MB（文件太多）：不像") +
                              words_.unlike};
    if (!zip)
        return damaged(words_);
    zip_.reset(zip);
    zip_int64_t entries = std::max<zip_int64_t>(lib().zip_get_num_entries(zip, 0), 0);
    for (zip_uint64_t index = 0; index < static_cast<std::uint64_t>(entries); ++index) {
        const char* name = lib().zip_get_name(zip, index, ZIP_FL_ENC_RAW);
        if (!name)
            return damaged(words_);
        names_.emplace_back(name, index);
    }
    std::stable_sort(names_.begin(), names_.end(), name_before);
    auto same = [](const auto& one, const auto& next) { return compare_names(one.first, next.first) == 0; };
    auto twice = std::adjacent_find(names_.begin(), names_.end(), same);
    if (twice != names_.end())
        return same_names(words_, twice[0].first, twice[1].first, "只差大小写");
    return backslash_twin();
}

// A name written with backslashes beside the same name with slashes
// (xl\worksheets\sheet1.xml and xl/worksheets/sheet1.xml): which of them a
// spreadsheet would read is not known, and LibreOffice refuses the zip.
std::optional<refusal> zip_container::backslash_twin() const {
    for (const auto& [name, index] : names_) {
        std::string slashed = name;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        if (slashed == name)
            continue;
        if (std::optional<std::uint64_t> twin = index_of(slashed))
            return same_names(words_,
                              lib().zip_get_name(static_cast<zip_t*>(zip_.get()), *twin, ZIP_FL_ENC_RAW),
                              name, "用 \\ 还是 / 分隔");
    }
    return std::nullopt;
}

std::optional<std::uint64_t> zip_container::index_of(const std::string& part) const {
    auto found = std::lower_bound(names_.begin(), names_.end(),
                                  std::make_pair(part.c_str(), std::uint64_t{0}), name_before);
    if (found == names_.end() || compare_names(found->first, part.c_str()) != 0)
        return std::nullopt;
    return found->second;
}

bool zip_container::has(const std::string& part) const { return index_of(part).has_value(); }

// Reads the entry to its end, as no more than a part may hold: libzip then
// compares its size and checksum with the directory's.
std::optional<refusal> zip_container::verified(std::uint64_t index, const std::string& part) const {
    zip_stat_t stat{};
    if (lib().zip_stat_index(static_cast<zip_t*>(zip_.get()), index, 0, &stat) != 0)
        return unreadable(words_, part);
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > part_byte_limit)
        return too_large(words_, part);
    bool known_method = (stat.valid & ZIP_STAT_COMP_METHOD) &&
                        (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
    bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    if (!known_method || encrypted)
        return unreadable(words_, part);
    entry_file file(static_cast<zip_t*>(zip_.get()), index);
    if (!file.open())
        return unreadable(words_, part);
    std::vector<char> chunk(64U << 10U);
    std::uint64_t inflated = 0;
    for (zip_int64_t got = file.read(chunk); got != 0; got = file.read(chunk)) {
        if (got < 0 && file.error() == ZIP_ER_CRC)
            return refusal{0, std::string(words_.noun) + "已损坏：" + part + " 的校验和不符"};
        if (got < 0 && file.error() == ZIP_ER_INCONS)
            return wrong_size(words_, part);
        if (got < 0)
            return unreadable(words_, part);
        inflated += static_cast<std::uint64_t>(got);
        if (inflated > part_byte_limit)
            return too_large(words_, part);
    }
    if ((stat.valid & ZIP_STAT_SIZE) && inflated != stat.size)
        return wrong_size(words_, part);
    return std::nullopt;
}

std::optional<refusal> zip_container::parse(const std::string& part, xml_handler& handler) const {
    std::optional<std::uint64_t> index = index_of(part);
    if (!index)
        return refusal{0, std::string("不是 ") + words_.format + " " + words_.noun + "：缺少 " + part};
    if (std::optional<refusal> why = verified(*index, part))
        return why;
    entry_file file(static_cast<zip_t*>(zip_.get()), *index);
    xml_parser parser(handler, place_of(words_, part));
    if (!file.open() || !parser.made())
        return unreadable(words_, part);
    std::vector<char> chunk(64U << 10U);
    for (bool last = false; !last && !parser.stopped();) {
        zip_int64_t got = file.read(chunk);
        if (got < 0)
            return unreadable(words_, part);  // it read to its end a moment ago: the file changed
        last = got == 0;
        if (std::optional<refusal> why = parser.parse({chunk.data(), static_cast<std::size_t>(got)}, last))
            return why;
    }
    return std::nullopt;
}

}  // namespace jd
