#include "companion/workbook/xlsx_writer.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "companion/data_table.h"
#include "companion/formats.h"
#include "companion/messages.h"
#include "companion/opened_library.h"
#include "companion/stale_temporaries.h"
#include "companion/text/unicode_text.h"
#include "companion/text/utf8_text.h"
#include "companion/workbook/xlsx_values.h"
#include "record/datafile.h"

namespace jd {
namespace {

// libxlsxwriter is loaded when a workbook is written, not at every start:
// it pulls in libcrypto, whose loading alone costs more than a whole check.
// Its soname and package are the build's (see CMakeLists.txt).
constexpr library_name xlsxwriter_library{JIANLI_XLSXWRITER_SONAME, JIANLI_XLSXWRITER_PACKAGE,
                                          JIANLI_XLSXWRITER_VERSION, "写工作簿要用它", "或改用 --format csv"};

// The library's functions that the workbook needs.
#define JIANLI_XLSXWRITER_CALLS(X) \
    X(workbook_new)                \
    X(workbook_add_worksheet)      \
    X(workbook_add_format)         \
    X(workbook_close)              \
    X(format_set_bold)             \
    X(format_set_num_format)       \
    X(worksheet_write_string)      \
    X(worksheet_write_number)      \
    X(worksheet_set_column)        \
    X(worksheet_freeze_panes)      \
    X(worksheet_autofilter)        \
    X(worksheet_set_landscape)     \
    X(worksheet_set_paper)         \
    X(worksheet_fit_to_pages)      \
    X(worksheet_repeat_rows)

struct xlsxwriter_calls {
    JIANLI_XLSXWRITER_CALLS(JIANLI_CALL_MEMBER)
    std::string problem;

    static void open(library_loader& loader, xlsxwriter_calls& calls) {
        loader.open(xlsxwriter_library);
        JIANLI_XLSXWRITER_CALLS(JIANLI_TAKE_CALL)
    }
};

const xlsxwriter_calls& xlsxwriter() { return opened_calls<xlsxwriter_calls>(); }

constexpr auto most_columns =
    static_cast<lxw_col_t>(column_count + 2);  // 数据文件 first, of several; 附件 last
constexpr double padding = 2;                  // columns beside the widest content
constexpr std::uint8_t a4_paper = 9;           // the workbook format's number for A4

// libxlsxwriter writes a workbook to a named file only: for a pipe, a file
// of the save's temporary name in the temporary folder, removed as soon as
// the workbook is in it, before its bytes are read back.
class scratch_file {
public:
    scratch_file() : path_(temporary_folder() + "/" + temporary_name) {
        std::string_view name = temporary_name;
        fd_ = mkstemps(path_.data(), static_cast<int>(name.size() - name.rfind('X') - 1));
        if (fd_ < 0) {
            error_ = errno;
            path_.clear();
        }
    }
    ~scratch_file() {
        if (!path_.empty())
            unlink(path_.c_str());
        if (fd_ >= 0)
            close(fd_);
    }
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;

    const std::string& path() const { return path_; }
    int error() const { return error_; }  // why it could not be made: errno, or 0

    // The file's bytes, once it is removed; nothing when they cannot be read.
    std::optional<std::string> taken() {
        unlink(path_.c_str());
        path_.clear();
        std::string bytes;
        char buffer[65536];
        if (lseek(fd_, 0, SEEK_SET) != 0)
            return std::nullopt;
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                return bytes;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

class sheet_writer {
public:
    sheet_writer(const xlsxwriter_calls& lib, lxw_workbook* book, bool several, bool attached)
        : lib_(lib),
          first_(several ? 1 : 0),
          columns_(static_cast<lxw_col_t>(column_count + first_ + (attached ? 1 : 0))),
          sheet_(lib.workbook_add_worksheet(book, "简历")),
          bold_(lib.workbook_add_format(book)),
          text_(lib.workbook_add_format(book)) {
        lib_.format_set_bold(bold_);
        lib_.format_set_num_format(text_, "@");
    }

    // The line above the header of a masked workbook; import takes the
    // header from under it.
    void notice(const std::string& text) {
        check(lib_.worksheet_write_string(sheet_, row_, 0, escaped_text(text).c_str(), bold_));
        header_row_ = ++row_;
    }

    void header() {
        if (first_ > 0)
            write_text(row_, 0, file_column.label, bold_);
        for (std::size_t c = 0; c < column_count; ++c)
            write_text(row_, column_at(c), resume_columns[c].label, bold_);
        if (columns_ > column_at(column_count))
            write_text(row_, column_at(column_count), attachment_column.label, bold_);
    }

    // The column 附件 of the resume just written.
    void attachment(const std::string& path) {
        if (!path.empty())
            write_text(row_, column_at(column_count), as_utf8(path), text_);
    }

    void resume(const register_file* file, int slot_index, const struct person& record, const masking& mask) {
        ++row_;
        if (file)
            write_text(row_, 0, as_utf8(file->name), text_);
        write_number(column_at(slot_column), slot_index + 1);
        write_number(column_at(id_column), record.id);
        std::string hidden;
        for (std::size_t f = 0; f < text_fields.size(); ++f) {
            std::string text = mask.hides(f) ? std::string(mask.text(record, f, hidden))
                                             : unicode_text(slot_index, record, text_fields[f]);
            if (!text.empty())
                write_text(row_, column_at(first_text_column + f), text, text_);
        }
    }

    // The columns as wide as their contents, the texts formatted as text;
    // the header frozen and filtered. Printed on A4 turned sideways, all
    // columns on one page wide and the header atop every page.
    bool finish() {
        for (lxw_col_t c = 0; c < columns_; ++c)
            check(
                lib_.worksheet_set_column(sheet_, c, c, widths_[c] + padding,
                                          c < first_ || c >= column_at(first_text_column) ? text_ : nullptr));
        lib_.worksheet_freeze_panes(sheet_, header_row_ + 1, 0);
        check(lib_.worksheet_autofilter(sheet_, header_row_, 0, row_, columns_ - 1));
        lib_.worksheet_set_landscape(sheet_);
        lib_.worksheet_set_paper(sheet_, a4_paper);
        lib_.worksheet_fit_to_pages(sheet_, 1, 0);  // 0: as many pages down as the rows take
        check(lib_.worksheet_repeat_rows(sheet_, header_row_, header_row_));
        return ok_;
    }

private:
    // The sheet's column of a resume column: after 数据文件, when it is there.
    lxw_col_t column_at(std::size_t column) const { return static_cast<lxw_col_t>(column + first_); }

    void check(lxw_error error) { ok_ = ok_ && error == LXW_NO_ERROR; }

    void fit(lxw_col_t column, std::string_view shown) {
        widths_[column] = std::max(widths_[column], static_cast<double>(columns(shown)));
    }

    void write_text(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format) {
        check(lib_.worksheet_write_string(sheet_, row, column, escaped_text(text).c_str(), format));
        fit(column, text);
    }

    void write_number(lxw_col_t column, int value) {
        check(lib_.worksheet_write_number(sheet_, row_, column, value, nullptr));
        fit(column, std::to_string(value));
    }

    const xlsxwriter_calls& lib_;
    std::size_t first_;  // the column of the slot: 1 after 数据文件, else 0
    lxw_col_t columns_;
    lxw_worksheet* sheet_;
    lxw_format* bold_;
    lxw_format* text_;
    lxw_row_t row_ = 0;
    lxw_row_t header_row_ = 0;
    std::array<double, most_columns> widths_{};
    bool ok_ = true;
};

bool write_workbook(const xlsxwriter_calls& lib, const export_source& source, const std::string& path) {
    lxw_workbook* book = lib.workbook_new(path.c_str());
    if (!book)
        return false;
    const registers& from = source.from;
    sheet_writer sheet(lib, book, from.several, source.attached != nullptr);
    if (source.mask.on())
        sheet.notice(source.mask.notice());
    sheet.header();
    for (std::size_t n = 0; n < from.files.size(); ++n) {
        const register_file& file = from.files[n];
        for (int k = 0; k < slot_count; ++k)
            if (!is_empty(file.data.slots[k])) {
                sheet.resume(from.several ? &file : nullptr, k, file.data.slots[k], source.mask);
                if (source.attached)
                    sheet.attachment(attachment_of(source, n, file.data.slots[k]));
            }
    }
    bool written = sheet.finish();
    return lib.workbook_close(book) == LXW_NO_ERROR && written;
}

}  // namespace

bool xlsx_writer_ready() {
    const xlsxwriter_calls& lib = xlsxwriter();
    if (!lib.problem.empty())
        say(lib.problem);
    return lib.problem.empty();
}

std::optional<std::string> xlsx_workbook(const table& slots) {
    return xlsx_workbook({one_register(slots), masking()});
}

std::optional<std::string> xlsx_workbook(const export_source& source) {
    scratch_file scratch;
    std::optional<std::string> bytes;
    if (!scratch.path().empty() && write_workbook(xlsxwriter(), source, scratch.path()))
        bytes = scratch.taken();
    if (!bytes)
        say(scratch.error() ? "无法在临时目录里创建文件写出工作簿（" + system_reason(scratch.error()) +
                                  "）：TMPDIR 或 /tmp 要可写"
                            : std::string("无法在临时目录里写出工作簿（TMPDIR 或 /tmp 满了或不可写？）"));
    return bytes;
}

bool write_xlsx_file(const export_source& source, const char* path) {
    errno = 0;
    if (write_workbook(xlsxwriter(), source, path))
        return true;
    if (errno == 0)
        errno = EIO;  // the library's own failure, which it gives no reason for
    return false;
}

}  // namespace jd
