// jianli-data reads a data file into a table of its own, in one image kept
// from read to read: what a short file does not cover must read as zero,
// whatever a file read before left there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "companion/data_table.h"
#include "record/datafile.h"
#include "session_fixture.h"

namespace {

class read_data_file_test : public session_test {};

// The table's bytes as the data file lays them out.
std::string image_of(const jd::table& slots) {
    std::string image(image_bytes, '\0');
    encode_table(slots, reinterpret_cast<unsigned char*>(image.data()));
    return image;
}

TEST_F(read_data_file_test, each_file_read_whole_and_a_short_one_padded_with_zeros) {
    struct read_case {
        std::size_t size;
        char byte;
    };
    const read_case cases[] = {
        {image_bytes, 'x'},      // a full file, every byte set
        {1000, 'y'},             // short: the rest of the full file must not show through
        {image_bytes + 7, 'z'},  // longer: the first 60,000 bytes
        {0, 'w'},                // empty
        {image_bytes - 1, 'v'},  // one byte short
    };
    static jd::data_file data;
    for (const read_case& each : cases) {
        SCOPED_TRACE(each.size);
        std::ofstream("file", std::ios::binary | std::ios::trunc) << std::string(each.size, each.byte);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(jd::read_data_file("file", data, true));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(data.length, each.size);
        std::size_t covered = std::min(each.size, image_bytes);
        EXPECT_EQ(image_of(data.slots),
                  std::string(covered, each.byte) + std::string(image_bytes - covered, '\0'));
    }
}

}  // namespace
