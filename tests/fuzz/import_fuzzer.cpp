// Feeds fuzz input to import's readers and row checks: any input is either
// refused with at least one problem, or yields a table in which check finds
// no problem (notes, such as on a text cut inside its last character, are
// no problems), holding exactly the rows taken, each with a usable id;
// never a crash or a hang.
//
// Input: a first byte of flags, then the CSV or JSON text.
//   bit 0  JSON (CSV otherwise)
//   bit 1  --cut
//   bit 2  merge into a table whose slots 0-9 and 100 hold resumes
//   bit 3  --join-lines
//   bit 4  --skip-unknown
//   bit 5  the text handed to the reader in pieces of 7 bytes, as reads of a pipe may divide it
//   bit 6  --trim: then no text kept has a blank at either end
//   bit 7  --dates
// A JSON input is also read both in one piece and in pieces of 7 bytes: the
// two must give the same rows and messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "companion/commands/check.h"
#include "companion/data_table.h"
#include "companion/exit_status.h"
#include "companion/import/import_checks.h"
#include "companion/import/placement.h"
#include "companion/readers/csv_rows.h"
#include "companion/readers/field_stage.h"
#include "companion/readers/input_source.h"
#include "companion/readers/json_rows.h"
#include "companion/text/blanks.h"
#include "row_recorder.h"

namespace {

const jd::table& merge_base() {
    static jd::table base{};
    static bool made = false;
    if (!made) {
        for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}) {
            base[k].id = 1000 + k;
            std::memcpy(base[k].name, "base", 4);
        }
        made = true;
    }
    return base;
}

void require(bool holds) {
    if (!holds)
        std::abort();
}

void require_json_read_alike(std::string_view text) {
    jd::input_source whole_input(text);
    jd::input_source streamed_input(text, 7);
    row_recorder whole;
    row_recorder streamed;
    require(jd::read_json_rows(whole_input, whole) == jd::read_json_rows(streamed_input, streamed));
    require(whole.lines == streamed.lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::cerr.setstate(std::ios::failbit);  // the messages are not what is checked
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool json = (data[0] & 1) != 0;
    bool merging = (data[0] & 4) != 0;
    bool trim = (data[0] & 64) != 0;
    if (json)
        require_json_read_alike(text);
    jd::input_source input(text, (data[0] & 32) != 0 ? 7 : SIZE_MAX);
    jd::check_settings settings;
    settings.rows = json ? jd::check_settings::shape::objects : jd::check_settings::shape::table;
    settings.source = "fuzz";
    settings.base = merging ? &merge_base() : nullptr;
    settings.cut = (data[0] & 2) != 0;
    settings.join_lines = (data[0] & 8) != 0;
    settings.trim = trim;
    settings.dates = (data[0] & 128) != 0;
    jd::import_checks checks(settings);
    std::size_t problems = 0;
    jd::checking_sink sink(checks, [&](const jd::import_message& message) {
        require(!message.text.empty());
        problems += message.what == jd::import_message::kind::problem ? 1U : 0U;
    });
    jd::field_stage stage(json ? jd::field_stage::naming::keys : jd::field_stage::naming::labels,
                          (data[0] & 16) != 0, sink);
    jd::read_end end = json ? jd::read_json_rows(input, stage) : jd::read_csv_rows(input, stage);
    require(end != jd::read_end::failed);
    if (!sink.finish(stage.what_was_left_out())) {
        require(problems > 0);
        return 0;
    }
    require(end == jd::read_end::finished && problems == 0);
    jd::data_file file;
    static const jd::table empty{};
    require(
        jd::place_rows(merging ? merge_base() : empty, checks.kept(), checks.names(), file.slots).empty());
    file.length = 60000;
    require(jd::findings_of(file).problems.empty());
    int resumes = 0;
    for (const struct person& slot : file.slots)
        resumes += !is_empty(slot);
    require(resumes == static_cast<int>(checks.kept().size()) + (merging ? 11 : 0));
    for (const struct person& slot : file.slots)
        require(slot.pad == 0);
    for (const jd::kept_row& row : checks.kept())
        for (const jd::text_field& field : jd::text_fields)
            require(!trim || jd::trimmed(jd::text_of(row.record, field)).size() ==
                                 jd::text_of(row.record, field).size());
    return 0;
}
