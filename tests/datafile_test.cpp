#include "datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include <fstream>

#include "session_fixture.h"
#include "transcript.h"

namespace {

namespace fsys = std::filesystem;

std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string table_image() {
    std::string image(image_bytes, '\0');
    encode_table(reinterpret_cast<unsigned char*>(image.data()));
    return image;
}

std::vector<std::string> files_here() {
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    return names;
}

class datafile_test : public session_test {
protected:
    void TearDown() override {
        fs = posix_file_system;
        session_test::TearDown();
    }
};

TEST_F(datafile_test, a_record_lies_at_300_times_its_slot_with_a_little_endian_id) {
    person[0].id = 1;
    person[1].id = -2;
    person[1].name[0] = 'N';
    person[1].sex[0] = 'S';
    person[1].born[0] = 'B';
    person[1].number[0] = 'P';
    person[1].email[0] = 'E';
    person[1].max_study[0] = 'M';
    person[1].school[0] = 'C';
    person[1].major[0] = 'J';
    person[1].work_year[0] = 'W';
    person[1].think[0] = 'T';
    person[1].advantage[0] = 'A';
    person[1].company_name[0] = 'O';
    person[1].company_time[0] = 'I';
    person[1].company_work[0] = 'K';
    person[1].tip[29] = 'Z';  // behind where a NUL would stand
    person[199].id = 0x01020304;
    std::string image = table_image();
    ASSERT_EQ(image.size(), 60000u);
    EXPECT_EQ(image.substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(image.substr(300, 4), "\xfe\xff\xff\xff");
    const std::pair<std::size_t, char> offsets[] = {
        {4, 'N'},   {24, 'S'},  {39, 'B'},  {54, 'P'},  {69, 'E'},  {89, 'M'},  {109, 'C'}, {129, 'J'},
        {149, 'W'}, {169, 'T'}, {189, 'A'}, {209, 'O'}, {229, 'I'}, {249, 'K'}, {298, 'Z'},
    };
    for (auto [offset, byte] : offsets)
        EXPECT_EQ(image[300 + offset], byte) << "offset " << offset;
    EXPECT_EQ(image[599], '\0');  // the pad byte
    EXPECT_EQ(image.substr(199 * 300, 4), "\x04\x03\x02\x01");
}

TEST_F(datafile_test, an_image_read_back_gives_the_same_table_byte_for_byte) {
    std::string image(image_bytes, '\0');
    for (std::size_t b = 0; b < image.size(); ++b)
        image[b] = static_cast<char>((b * 7919 + 13) % 256);  // pad bytes included
    decode_table(reinterpret_cast<const unsigned char*>(image.data()));
    EXPECT_EQ(table_image(), image);
}

TEST_F(datafile_test, save_writes_the_image_and_keeps_the_file_mode) {
    person[5].id = 9;
    std::strcpy(person[5].name, "李四");
    write_file("简历txt", "old");
    chmod("简历txt", 0640);
    EXPECT_EQ(save_table(), save_outcome::saved);
    EXPECT_EQ(read_file("简历txt"), table_image());
    struct stat st {};
    stat("简历txt", &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(files_here(), std::vector<std::string>{"简历txt"});
}

TEST_F(datafile_test, a_new_file_gets_the_default_mode) {
    mode_t old_mask = umask(022);
    EXPECT_EQ(save_table(), save_outcome::saved);
    umask(old_mask);
    struct stat st {};
    stat("简历txt", &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(datafile_test, a_directory_in_the_way_cannot_be_opened_either_way) {
    fsys::create_directory("简历txt");
    EXPECT_EQ(save_table(), save_outcome::cannot_open);
    EXPECT_EQ(load_table(), load_outcome::cannot_open);
    EXPECT_TRUE(fsys::is_directory("简历txt"));
}

TEST_F(datafile_test, load_needs_a_whole_image_and_reads_no_more) {
    person[0].id = 42;
    std::string image = file_from_description("size 60000\nslot 1 | id 7 | name 王五\n");
    for (std::size_t size : {0ul, 450ul, 59999ul}) {
        write_file("简历txt", image.substr(0, size));
        EXPECT_EQ(load_table(), load_outcome::failed) << size;
        EXPECT_EQ(person[0].id, 42);
        EXPECT_EQ(person[1].id, 0);
    }
    write_file("简历txt", image + "trailing bytes");
    EXPECT_EQ(load_table(), load_outcome::loaded);
    EXPECT_EQ(table_image(), image);
    fsys::remove("简历txt");
    EXPECT_EQ(load_table(), load_outcome::cannot_open);
}

// Each step after the open fails in turn: the earlier file stays whole and
// no temporary file is left behind.
TEST_F(datafile_test, a_failing_step_leaves_the_earlier_file_untouched) {
    struct step {
        const char* name;
        void (*break_it)();
    };
    const step steps[] = {
        {"fstat", [] { fs.fstat = [](int, struct stat*) { return errno = EIO, -1; }; }},
        {"mkstemp", [] { fs.mkstemp = [](char*) { return errno = ENOSPC, -1; }; }},
        {"fchmod", [] { fs.fchmod = [](int, mode_t) { return errno = EPERM, -1; }; }},
        {"write",
         [] { fs.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; }; }},
        {"short write",
         [] {
             fs.write = [](int fd, const void* buf, std::size_t len) -> ssize_t {
                 static int calls = 0;
                 if (++calls > 1)
                     return errno = ENOSPC, -1;
                 return ::write(fd, buf, len / 2);
             };
         }},
        {"fsync", [] { fs.fsync = [](int) { return errno = EIO, -1; }; }},
        {"close",
         [] {
             fs.close = [](int fd) {
                 ::close(fd);
                 return errno = EIO, -1;
             };
         }},
        {"rename", [] { fs.rename = [](const char*, const char*) { return errno = EXDEV, -1; }; }},
    };
    const std::string earlier = file_from_description("size 60000\nslot 0 | id 1 | name old\n");
    person[3].id = 3;
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        write_file("简历txt", earlier);
        fs = posix_file_system;
        s.break_it();
        EXPECT_EQ(save_table(), save_outcome::failed);
        fs = posix_file_system;
        EXPECT_EQ(read_file("简历txt"), earlier);
        EXPECT_EQ(files_here(), std::vector<std::string>{"简历txt"});
    }
}

TEST_F(datafile_test, a_failed_save_removes_the_file_it_created) {
    fs.rename = [](const char*, const char*) { return errno = EIO, -1; };
    EXPECT_EQ(save_table(), save_outcome::failed);
    EXPECT_TRUE(files_here().empty());
}

// The program stops (a crash, a power cut) at each step of a save in turn:
// the data file is then the earlier one or the whole new image, never a mix
// and never empty where a file was.
struct stopped {};

TEST_F(datafile_test, a_save_stopped_at_any_step_leaves_the_earlier_file_or_the_new_one) {
    struct stop {
        const char* where;
        void (*arrange)();
    };
    const stop stops[] = {
        {"after the open", [] { fs.fstat = [](int, struct stat*) -> int { throw stopped{}; }; }},
        {"before the temporary file", [] { fs.mkstemp = [](char*) -> int { throw stopped{}; }; }},
        {"during the write",
         [] {
             fs.write = [](int fd, const void* buf, std::size_t len) -> ssize_t {
                 if (::write(fd, buf, len / 3) < 0)
                     return -1;
                 throw stopped{};
             };
         }},
        {"before the sync", [] { fs.fsync = [](int) -> int { throw stopped{}; }; }},
        {"after the sync",
         [] {
             fs.fsync = [](int fd) -> int {
                 ::fsync(fd);
                 throw stopped{};
             };
         }},
        {"before the rename", [] { fs.rename = [](const char*, const char*) -> int { throw stopped{}; }; }},
        {"after the rename",
         [] {
             fs.rename = [](const char* from, const char* to) -> int {
                 ::rename(from, to);
                 throw stopped{};
             };
         }},
    };
    const std::string earlier = file_from_description("size 60000\nslot 0 | id 1 | name old\n");
    person[3].id = 3;
    std::strcpy(person[3].name, "new");
    const std::string fresh = table_image();
    for (bool had_file : {true, false}) {
        for (const stop& s : stops) {
            SCOPED_TRACE(std::string(s.where) + (had_file ? ", over a file" : ", no file before"));
            for (const auto& entry : fsys::directory_iterator("."))
                fsys::remove(entry.path());
            if (had_file)
                write_file("简历txt", earlier);
            fs = posix_file_system;
            s.arrange();
            EXPECT_THROW(save_table(), stopped);
            fs = posix_file_system;
            if (had_file || fsys::exists("简历txt")) {
                std::string now = read_file("简历txt");
                // Where no file was, the open may have created an empty one.
                bool empty_new_file = !had_file && now.empty();
                EXPECT_TRUE(now == earlier || now == fresh || empty_new_file) << now.size() << " bytes";
            }
        }
    }
}

}  // namespace
