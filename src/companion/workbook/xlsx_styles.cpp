#include "companion/workbook/xlsx_styles.h"

#include <map>
#include <utility>

#include "companion/text/whole_number.h"
#include "companion/workbook/xlsx_values.h"

namespace jd {
namespace {

constexpr std::size_t max_styles = 65536;  // number formats and cell styles
// The number format codes read, all told: a workbook has a few KB of them.
constexpr std::size_t max_format_bytes = 256U << 10U;

// Each format is read once, however many
// styles share it.
class styles_handler : public xml_handler {
public:
    void start(std::string_view name, const char** attributes) override {
        int format = whole_number<int>(attribute(attributes, "numFmtId")).value_or(0);
        if (name == "numFmt" && formats_.size() < max_styles) {
            // A read format takes some fifty times its code's bytes: past
            // the bound, codes are left unread and unkept, so that memory
            // stays small.
            std::string_view code = attribute(attributes, "formatCode");
            bool too_long = code.size() > 4 * max_format_characters;  // left unread, and named by its length
            format_bytes_ += too_long ? 0 : code.size();
            if (format_bytes_ > max_format_bytes) {
                if (!past_bound_) {
                    past_bound_ = formats_.size();
                    formats_.push_back(
                        number_format::unread("（数字格式的代码共超过 256 KB，其余的没有读）"));
                }
                own_[format] = *past_bound_;
            } else {
                own_[format] = formats_.size();
                formats_.push_back(number_format::of_code(code));
            }
        } else if (name == "cellXfs") {
            in_cell_styles_ = true;
        } else if (name == "xf" && in_cell_styles_ && style_ids_.size() < max_styles) {
            style_ids_.push_back(format);
        }
    }
    void end(std::string_view name) override {
        if (name == "cellXfs")
            in_cell_styles_ = false;
    }

    // The formats, and by cell style index which of them it shows.
    std::pair<std::vector<number_format>, std::vector<std::size_t>> take_styles() {
        std::vector<std::size_t> styles;
        std::map<int, std::size_t> built_in;
        for (int id : style_ids_) {
            auto own = own_.find(id);
            if (own != own_.end()) {
                styles.push_back(own->second);
                continue;
            }
            auto [known, added] = built_in.emplace(id, formats_.size());
            if (added)
                formats_.push_back(number_format::built_in(id));
            styles.push_back(known->second);
        }
        return {std::move(formats_), std::move(styles)};
    }

private:
    std::vector<number_format> formats_;
    std::map<int, std::size_t> own_;  // by id, the workbook's own formats
    std::vector<int> style_ids_;
    std::size_t format_bytes_ = 0;
    std::optional<std::size_t> past_bound_;  // the one format that stands for the codes past the bound
    bool in_cell_styles_ = false;
};

}  // namespace

std::optional<refusal> read_styles(const zip_container& zip, const std::string& part, cell_styles& out) {
    styles_handler handler;
    if (std::optional<refusal> why = zip.parse(part, handler))
        return why;
    std::tie(out.formats, out.styles) = handler.take_styles();
    return std::nullopt;
}

}  // namespace jd
