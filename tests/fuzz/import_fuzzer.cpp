// Feeds fuzz input to import's readers and row checks: any input is either
// refused with at least one problem, or yields a table in which check finds
// nothing but texts cut inside their last character, holding exactly the
// rows taken, each with a usable id; never a crash or a hang.
//
// Input: a first byte of flags, then the CSV or JSON text.
//   bit 0  JSON (CSV otherwise)
//   bit 1  --cut
//   bit 2  merge into a table whose slots 0-9 and 100 hold resumes
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>

#include "data/check.h"
#include "data/import_rows.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    bool merging = (data[0] & 4) != 0;
    jd::import_request request{input, (data[0] & 1) ? jd::input_format::json : jd::input_format::csv, "fuzz",
                               merging ? &merge_base() : nullptr, (data[0] & 2) != 0};
    jd::import_outcome result = jd::import_rows(request);
    if (!result.problems.empty())
        return 0;
    jd::data_file file;
    std::memcpy(static_cast<void*>(file.slots), result.slots, sizeof file.slots);
    file.length = 60000;
    for (const jd::finding& found : jd::findings_of(file))
        require(found.what == jd::finding::cut_character);
    int resumes = 0;
    for (const struct person& slot : file.slots)
        resumes += !is_empty(slot);
    require(resumes == result.placed + (merging ? 11 : 0));
    for (const struct person& slot : file.slots)
        require(slot.pad == 0);
    return 0;
}
