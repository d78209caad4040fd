// --mask and --mask-fields of show, export and report: what identifies a
// person beyond the name hidden, as an office masks personal information it
// shares: 138****1234, z***@example.com, 1990.**.**, and, when asked, 张*.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/cli/option_table.h"
#include "companion/data_table.h"

namespace jd {

// The mark a masked value holds in place of what it hides.
constexpr char mask_mark = '*';

// True when the field is one that a mask hides (姓名, 联系电话, 个人电子邮箱,
// 出生年月日): import refuses those that hold the mark.
bool is_maskable(const text_field& field);

// "姓名、联系电话、个人电子邮箱、出生年月日": the fields a mask can hide.
std::string maskable_fields();

class masking {
public:
    // Adds the rows of --mask and --mask-fields, their values going into this.
    void add_rows(std::vector<option_row>& rows);
    // The masking the values ask for; a usage error names a field that no
    // mask hides. One never settled hides nothing.
    masking settled() const;

    bool on() const { return on_ || chosen_; }
    bool hides(std::size_t field) const { return on() && hidden_[field]; }

    // The text of the field as the output has it: masked when the field is
    // hidden, valid UTF-8 then; else the record's own bytes.
    std::string_view text(const struct person& record, std::size_t field, std::string& scratch) const;

    // "已遮盖 联系电话、个人电子邮箱、出生年月日": what the output says it hid.
    std::string notice() const;

private:
    bool on_ = false;                        // --mask
    std::optional<std::string> fields_;      // --mask-fields, which implies it
    bool chosen_ = false;                    // settled with --mask-fields
    std::array<bool, text_count> hidden_{};  // by --mask-fields or the default set, once settled
};

// The text of the field masked as the field is masked; a text of any
// other field as it is.
std::string masked(const text_field& field, std::string_view text);

}  // namespace jd
