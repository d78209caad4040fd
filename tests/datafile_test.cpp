#include "record/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <fstream>

#include "session_fixture.h"
#include "transcript.h"

namespace {

namespace fsys = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file fails the comparison
// with an image instead of stopping the test.
std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes into a file already there after emptying it, so its mode stays. The stream is a
// temporary, flushed and closed at the end of the statement, so the next line finds all the bytes.
void write_file(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// What the table should look like on disk at this moment, made without going through a file; the
// save tests compare the file with it.
std::string table_image() {
    std::string image(image_bytes, '\0');
    encode_table(person, reinterpret_cast<unsigned char*>(image.data()));
    return image;
}

// The iterator gives names in no fixed order, so the tests compare the list only where one name or
// none is expected, and otherwise its size.
std::vector<std::string> files_here() {
    std::vector<std::string> names;
    for (const auto& entry : fsys::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    return names;
}

// The temporary file cannot be made, with this reason; other files open.
template <int error>
int creating_fails(int folder, const char* name, int flags, mode_t mode) {
    if (flags & O_CREAT)
        return errno = error, -1;
    return ::openat(folder, name, flags, mode);
}

// A system call made to fail, and the step and the reason a save then tells.
struct failing_step {
    const char* name;
    void (*break_it)();
    std::string_view said;
    int error;
};

class datafile_test : public session_test {
protected:
    // The replacements are global and would be met by the next test. Doing this here covers a test
    // that an ASSERT ended early, and the real calls are back before the base class tidies up.
    void TearDown() override {
        fs = posix_file_system;
        session_test::TearDown();
    }
};

TEST_F(datafile_test, a_record_lies_at_300_times_its_slot_with_a_little_endian_id) {
    person[0].id = 1;
    // -2 is 0xfffffffe, so its bytes from the lowest up are fe ff ff ff. The fields below each get
    // a letter of their own, so one at a wrong offset gives a wrong letter or a zero.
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
    // The last slot starts at 199 * 300 = 59700. Four different bytes show their order: 04 03 02
    // 01 is lowest first.
    person[199].id = 0x01020304;
    std::string image = table_image();
    ASSERT_EQ(image.size(), 60000u);
    // The length is given because the literal contains NULs; without it the string would end after
    // the first byte.
    EXPECT_EQ(image.substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(image.substr(300, 4), "\xfe\xff\xff\xff");
    const std::pair<std::size_t, char> offsets[] = {
        {4, 'N'},   {24, 'S'},  {39, 'B'},  {54, 'P'},  {69, 'E'},  {89, 'M'},  {109, 'C'}, {129, 'J'},
        {149, 'W'}, {169, 'T'}, {189, 'A'}, {209, 'O'}, {229, 'I'}, {249, 'K'}, {298, 'Z'},
    };
    // Offsets count from the start of slot 1: the 'B' of born is at 300 + 39 = 339, and the 'Z' in
    // the last byte of tip at 300 + 298 = 598.
    for (auto [offset, byte] : offsets)
        EXPECT_EQ(image[300 + offset], byte) << "offset " << offset;
    EXPECT_EQ(image[599], '\0');  // the pad byte
    EXPECT_EQ(image.substr(199 * 300, 4), "\x04\x03\x02\x01");
}

TEST_F(datafile_test, an_image_read_back_gives_the_same_table_byte_for_byte) {
    std::string image(image_bytes, '\0');
    for (std::size_t b = 0; b < image.size(); ++b)
        image[b] = static_cast<char>((b * 7919 + 13) % 256);  // pad bytes included
    decode_table(reinterpret_cast<const unsigned char*>(image.data()), person);
    EXPECT_EQ(table_image(), image);
    // The same image read straight into a table and decoded there.
    person_table in_place;
    std::memcpy(in_place, image.data(), image_bytes);
    decode_table_in_place(in_place);
    EXPECT_EQ(std::memcmp(in_place, person, image_bytes), 0);
}

TEST_F(datafile_test, save_writes_the_image_and_keeps_the_file_mode) {
    person[5].id = 9;
    std::strcpy(person[5].name, "李四");
    write_file("简历txt", "old");
    // Not the 0644 that a new file gets in the next test, so a mode that was not carried over
    // would be seen.
    chmod("简历txt", 0640);
    EXPECT_EQ(save_table(), save_outcome::saved);
    EXPECT_EQ(read_file("简历txt"), table_image());
    struct stat st {};
    stat("简历txt", &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(files_here(), std::vector<std::string>{"简历txt"});
}

TEST_F(datafile_test, a_new_file_gets_the_default_mode) {
    // The umask belongs to the process, so it is fixed here for a known result and put back after
    // the save. 022 takes the write bits of group and others from 0666, leaving 0644.
    mode_t old_mask = umask(022);
    EXPECT_EQ(save_table(), save_outcome::saved);
    umask(old_mask);
    struct stat st {};
    stat("简历txt", &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Only a regular file is a data file. A FIFO with no one at the other end
// would hold a blocking open for ever; a device would be written into, or
// replaced by a regular file.
TEST_F(datafile_test, what_is_not_a_regular_file_is_neither_saved_nor_loaded_nor_waited_on) {
    const struct {
        const char* what;
        bool (*make)();
    } things[] = {
        {"a directory", [] { return mkdir("简历txt", 0755) == 0; }},
        {"a FIFO", [] { return mkfifo("简历txt", 0644) == 0; }},
        {"a device", [] { return mknod("简历txt", S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    for (const auto& [what, make] : things) {
        SCOPED_TRACE(what);
        // Clears what the round before made; otherwise mkdir, mkfifo or mknod would fail with
        // EEXIST.
        fsys::remove_all("简历txt");
        if (!make()) {
            EXPECT_EQ(errno, EPERM) << "only a device needs root to be made";
            continue;
        }
        // Noted before the calls: a save that renamed its new file over the FIFO or the device
        // would leave a regular file.
        fsys::file_status before = fsys::status("简历txt");
        EXPECT_EQ(save_table(), save_outcome::cannot_open);
        EXPECT_EQ(load_table(), load_outcome::not_a_file);
        EXPECT_EQ(fsys::status("简历txt").type(), before.type());
        EXPECT_EQ(files_here(), std::vector<std::string>{"简历txt"});
    }
}

// A link stays a link: the file it names is replaced, in its own folder,
// with its own mode. A dangling link gets the file it names.
TEST_F(datafile_test, a_save_through_a_link_replaces_the_file_it_names) {
    fsys::create_directories("kept/deeper");
    write_file("kept/deeper/real", "old");
    chmod("kept/deeper/real", 0604);
    fsys::create_symlink("deeper/real", "kept/near");  // relative to its own folder
    // The name leads through kept/near to kept/deeper/real, since the inner target counts from
    // kept. Stopping after one link, or resolving the second from the working folder, would end in
    // the wrong place.
    fsys::create_symlink("kept/near", "简历txt");      // a link to a link
    person[0].id = 5;
    EXPECT_EQ(save_table(), save_outcome::saved);
    EXPECT_TRUE(fsys::is_symlink("简历txt"));
    EXPECT_TRUE(fsys::is_symlink("kept/near"));
    EXPECT_EQ(read_file("kept/deeper/real"), table_image());
    EXPECT_EQ(fsys::status("kept/deeper/real").permissions(), static_cast<fsys::perms>(0604));
    // The link and kept, so no temporary file stayed in the working folder.
    EXPECT_EQ(files_here().size(), 2u);
    EXPECT_EQ(load_table(), load_outcome::loaded);

    // Both links still stand but lead to nothing; the save has to make the file at the far end.
    fsys::remove("kept/deeper/real");
    EXPECT_EQ(save_table(), save_outcome::saved);
    EXPECT_EQ(read_file("kept/deeper/real"), table_image());
    EXPECT_TRUE(fsys::is_symlink("简历txt"));

    // A link to itself never reaches a file, so there is nothing to resolve, and the link must not
    // be replaced instead.
    fsys::remove("简历txt");
    fsys::create_symlink("简历txt", "简历txt");
    EXPECT_EQ(save_table(), save_outcome::cannot_open);
    EXPECT_TRUE(fsys::is_symlink("简历txt"));
}

// As root the new file keeps the owner and group of the old one, so that
// they can still read it; never a set-id or sticky bit.
TEST_F(datafile_test, the_owner_and_the_permission_bits_are_kept_but_no_set_id_bits) {
    write_file("简历txt", "old");
    // Giving a file to another user takes root; for anyone else the owner is neither changed nor
    // checked.
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown("简历txt", 65534, 65534), 0);  // nobody, nogroup
    }
    for (mode_t mode : {mode_t{0640}, mode_t{06755}, mode_t{01777}}) {
        SCOPED_TRACE(mode);
        // Done after the chown, which can clear set-id bits. From the second round on, the file is
        // the one the last save made.
        ASSERT_EQ(chmod("简历txt", mode), 0);
        EXPECT_EQ(save_table(), save_outcome::saved);
        struct stat st {};
        ASSERT_EQ(stat("简历txt", &st), 0);
        // 06755 has to come out as 0755, and 01777 as 0777.
        EXPECT_EQ(st.st_mode & 07777, mode & 0777);
        if (root) {
            EXPECT_EQ(std::make_pair(st.st_uid, st.st_gid), std::make_pair(65534u, 65534u));
        }
    }
}

TEST_F(datafile_test, a_name_as_long_as_the_system_allows_is_saved) {
    // 255 bytes is the usual limit for one name. A temporary name made by adding to this one would
    // be too long to create.
    const std::string name(255, 'n');
    const std::string image = file_from_description("size 60000\nslot 0 | id 3\n");
    for (int round = 0; round < 2; ++round) {  // made, then replaced
        EXPECT_EQ(save_image(name.c_str(), reinterpret_cast<const unsigned char*>(image.data())),
                  save_outcome::saved);
        EXPECT_EQ(read_file(name.c_str()), image);
    }
}

TEST_F(datafile_test, a_read_tells_the_file_size_and_whether_it_was_whole) {
    // Exactly one image long: reading the file of 68000 bytes must stop at 60000 or run past the
    // buffer, yet the length reported is still 68000.
    std::string image(image_bytes, '\0');
    const struct {
        std::size_t size;
        load_outcome outcome;
    } files[] = {{0, load_outcome::too_short},
                 {450, load_outcome::too_short},
                 {60000, load_outcome::loaded},
                 {68000, load_outcome::loaded}};
    for (const auto& [size, outcome] : files) {
        write_file("简历txt", std::string(size, 'x'));
        image_read read = read_image("简历txt", reinterpret_cast<unsigned char*>(image.data()));
        EXPECT_EQ(read.outcome, outcome) << size;
        EXPECT_EQ(read.length, size);
        // A short read still leaves what it got in the buffer, 450 bytes for the second file.
        EXPECT_EQ(image.substr(0, std::min(size, image_bytes)),
                  std::string(std::min(size, image_bytes), 'x'));
    }
    // The comma binds loosest, so errno is set first and -1 is returned. The file of 68000 bytes
    // is still there, so the open works and it is the read that fails.
    fs.read = [](int, void*, std::size_t) -> ssize_t { return errno = EIO, -1; };
    image_read failed = read_image("简历txt", reinterpret_cast<unsigned char*>(image.data()));
    EXPECT_EQ(failed.outcome, load_outcome::read_failed);
    EXPECT_EQ(failed.error, EIO);
    fs = posix_file_system;
    fsys::remove("简历txt");
    image_read missing = read_image("简历txt", reinterpret_cast<unsigned char*>(image.data()));
    EXPECT_EQ(missing.outcome, load_outcome::cannot_open);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST_F(datafile_test, load_needs_a_whole_image_and_reads_no_more) {
    // An id the image does not have, to tell a table left alone from a loaded one.
    person[0].id = 42;
    std::string image = file_from_description("size 60000\nslot 1 | id 7 | name 王五\n");
    // 450 bytes already hold the id 7 at byte 300, and 59999 hold all of slot 1, so a load that
    // decoded before checking the length would change person[1].
    for (std::size_t size : {0ul, 450ul, 59999ul}) {
        write_file("简历txt", image.substr(0, size));
        EXPECT_EQ(load_table(), load_outcome::too_short) << size;
        EXPECT_EQ(person[0].id, 42);
        EXPECT_EQ(person[1].id, 0);
    }
    write_file("简历txt", image + "trailing bytes");
    EXPECT_EQ(load_table(), load_outcome::loaded);
    // Equal images also mean that the 42 in slot 0 is gone: a load replaces the whole table, empty
    // slots included.
    EXPECT_EQ(table_image(), image);
    fsys::remove("简历txt");
    EXPECT_EQ(load_table(), load_outcome::cannot_open);
}

// Each step after the open fails in turn: the earlier file stays whole, no
// temporary file is left behind, and the step and the system's reason are
// told.
TEST_F(datafile_test, a_failing_step_leaves_the_earlier_file_untouched_and_says_why) {
    const failing_step steps[] = {
        {"fstat", [] { fs.fstat = [](int, struct stat*) { return errno = EIO, -1; }; }, "查看", EIO},
        {"temporary file", [] { fs.openat = creating_fails<ENOSPC>; }, "创建临时文件", ENOSPC},
        {"fchown", [] { fs.fchown = [](int, uid_t, gid_t) { return errno = EIO, -1; }; }, "设定属主", EIO},
        {"fchmod", [] { fs.fchmod = [](int, mode_t) { return errno = EPERM, -1; }; }, "设定权限", EPERM},
        {"write",
         [] { fs.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; }; },
         "写入", ENOSPC},
        {"short write",
         [] {
             fs.write = [](int fd, const void* buf, std::size_t len) -> ssize_t {
                 static int calls = 0;
                 if (++calls > 1)
                     return errno = ENOSPC, -1;
                 return ::write(fd, buf, len / 2);
             };
         },
         "写入", ENOSPC},
        {"fsync", [] { fs.fsync = [](int) { return errno = EIO, -1; }; }, "同步", EIO},
        {"close",
         [] {
             fs.close = [](int fd) {
                 ::close(fd);
                 return errno = EIO, -1;
             };
         },
         "关闭", EIO},
        {"rename", [] { fs.renameat = [](int, const char*, int, const char*) { return errno = EXDEV, -1; }; },
         "改名", EXDEV},
    };
    const std::string earlier = file_from_description("size 60000\nslot 0 | id 1 | name old\n");
    person[3].id = 3;
    const std::string image = table_image();
    for (const failing_step& s : steps) {
        SCOPED_TRACE(s.name);
        if (std::string_view(s.name) == "fchown" && geteuid() != 0)
            continue;  // only root may give a file away, so only root must
        write_file("简历txt", earlier);
        fs = posix_file_system;
        s.break_it();
        save_failure why;
        EXPECT_EQ(save_image(data_file_name, reinterpret_cast<const unsigned char*>(image.data()), &why),
                  save_outcome::failed);
        fs = posix_file_system;
        EXPECT_EQ(read_file("简历txt"), earlier);
        EXPECT_EQ(files_here(), std::vector<std::string>{"简历txt"});
        EXPECT_EQ(why.step, s.said);
        EXPECT_EQ(why.error, s.error);
    }
}

TEST_F(datafile_test, a_failed_first_save_leaves_no_file) {
    fs.renameat = [](int, const char*, int, const char*) { return errno = EIO, -1; };
    EXPECT_EQ(save_table(), save_outcome::failed);
    EXPECT_TRUE(files_here().empty());
}

// Where no file is yet, the save can tell whether one can be made only by
// making its temporary file: when that fails, it cannot open the file, as
// the save screen says, and nothing is made.
TEST_F(datafile_test, a_first_save_where_no_file_can_be_made_cannot_open_it) {
    fs.openat = creating_fails<EACCES>;
    save_failure why;
    person[0].id = 1;
    const std::string image = table_image();
    EXPECT_EQ(save_image(data_file_name, reinterpret_cast<const unsigned char*>(image.data()), &why),
              save_outcome::cannot_open);
    EXPECT_EQ(why.error, EACCES);
    EXPECT_TRUE(files_here().empty());
}

// The program stops (a crash, a power cut) at each step of a save in turn:
// the data file is then the earlier one or the whole new image, never a mix;
// where there was none, it is not there until it is whole.
struct stopped {};

TEST_F(datafile_test, a_save_stopped_at_any_step_leaves_the_earlier_file_or_the_new_one) {
    struct stop {
        const char* where;
        void (*arrange)();
    };
    const stop stops[] = {
        {"at the first open", [] { fs.open = [](const char*, int, mode_t) -> int { throw stopped{}; }; }},
        {"before the temporary file",
         [] {
             fs.openat = [](int folder, const char* name, int flags, mode_t mode) -> int {
                 if (flags & O_CREAT)
                     throw stopped{};
                 return ::openat(folder, name, flags, mode);
             };
         }},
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
        {"before the rename",
         [] { fs.renameat = [](int, const char*, int, const char*) -> int { throw stopped{}; }; }},
        {"after the rename",
         [] {
             fs.renameat = [](int from_folder, const char* from, int to_folder, const char* to) -> int {
                 ::renameat(from_folder, from, to_folder, to);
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
                EXPECT_TRUE(now == (had_file ? earlier : fresh) || now == fresh) << now.size() << " bytes";
            }
        }
    }
}

}  // namespace

namespace {

// The calls that make a save durable, in the order they come: the file's
// sync, the rename, the folder's sync.
std::vector<std::string> durable_calls;

TEST_F(datafile_test, the_folder_is_synced_after_the_rename) {
    durable_calls.clear();
    fs.fsync = [](int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        durable_calls.push_back(S_ISDIR(st.st_mode) ? "sync folder" : "sync file");
        return ::fsync(fd);
    };
    fs.renameat = [](int from_folder, const char* from, int to_folder, const char* to) {
        durable_calls.push_back("rename");
        return ::renameat(from_folder, from, to_folder, to);
    };
    for (const char* before : {"none", "a file"}) {
        SCOPED_TRACE(before);
        durable_calls.clear();
        EXPECT_EQ(save_table(), save_outcome::saved);
        EXPECT_EQ(durable_calls, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
    }
}

}  // namespace

namespace {

const std::string kept = std::string(data_file_name) + kept_ending;

ino_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Keeps 简历txt in the working folder; why into why.
keep_outcome keep_here(save_failure* why = nullptr) {
    int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    keep_outcome outcome = keep_replaced_file({folder, ".", data_file_name}, why);
    ::close(folder);
    return outcome;
}

// The file a save would replace is kept as it is: a second name of it, or
// where the file system refuses one, a copy of its bytes and mode; a newer
// kept file replaces an older one, and nothing else is left in the folder.
TEST_F(datafile_test, the_file_kept_is_a_second_name_of_the_old_one_or_where_links_are_refused_a_copy) {
    for (bool links : {true, false}) {
        SCOPED_TRACE(links ? "linked" : "copied");
        for (const auto& entry : fsys::directory_iterator("."))
            fsys::remove(entry.path());
        if (!links)
            fs.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
        write_file("简历txt", "older");
        chmod("简历txt", 0640);
        EXPECT_EQ(keep_here(), keep_outcome::kept);
        EXPECT_EQ(read_file(kept.c_str()), "older");
        EXPECT_EQ(fsys::status(kept).permissions(), static_cast<fsys::perms>(0640));
        EXPECT_EQ(inode_of(kept) == inode_of("简历txt"), links);
        EXPECT_EQ(keep_here(), links ? keep_outcome::kept : keep_outcome::kept_over_older);

        fsys::remove("简历txt");
        write_file("简历txt", "newer");
        EXPECT_EQ(keep_here(), keep_outcome::kept_over_older);
        EXPECT_EQ(read_file(kept.c_str()), "newer");
        EXPECT_EQ(read_file("简历txt"), "newer");
        std::vector<std::string> names = files_here();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"简历txt", kept}));
        fs = posix_file_system;
    }
}

TEST_F(datafile_test, what_is_not_a_regular_file_is_not_kept) {
    EXPECT_EQ(keep_here(), keep_outcome::nothing_there);
    for (const char* made : {"folder", "fifo", "link"}) {
        SCOPED_TRACE(made);
        fsys::remove_all("简历txt");
        if (std::string_view(made) == "folder")
            fsys::create_directory("简历txt");
        else if (std::string_view(made) == "fifo")
            mkfifo("简历txt", 0644);
        else
            fsys::create_symlink("elsewhere", "简历txt");
        EXPECT_EQ(keep_here(), keep_outcome::nothing_there);
        EXPECT_EQ(files_here(), std::vector<std::string>{"简历txt"});
    }
}

// Each step of keeping fails in turn: the file stays as it was, no kept or
// temporary file appears, and the step and the reason are told.
TEST_F(datafile_test, a_failing_step_of_keeping_leaves_the_file_alone_and_says_why) {
    const failing_step steps[] = {
        {"link", [] { fs.linkat = [](int, const char*, int, const char*, int) { return errno = EIO, -1; }; },
         "建立链接", EIO},
        {"rename",
         [] { fs.renameat = [](int, const char*, int, const char*) { return errno = ENOSPC, -1; }; }, "改名",
         ENOSPC},
        {"copy's write",
         [] {
             fs.linkat = [](int, const char*, int, const char*, int) { return errno = EPERM, -1; };
             fs.write = [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; };
         },
         "复制原文件", ENOSPC},
        {"copy's sync",
         [] {
             fs.linkat = [](int, const char*, int, const char*, int) { return errno = EMLINK, -1; };
             fs.fsync = [](int) { return errno = EIO, -1; };
         },
         "同步", EIO},
    };
    for (const failing_step& s : steps) {
        SCOPED_TRACE(s.name);
        write_file("简历txt", "older");
        fs = posix_file_system;
        s.break_it();
        save_failure why;
        EXPECT_EQ(keep_here(&why), keep_outcome::failed);
        fs = posix_file_system;
        EXPECT_EQ(read_file("简历txt"), "older");
        EXPECT_EQ(files_here(), std::vector<std::string>{"简历txt"});
        EXPECT_EQ(why.step, s.said);
        EXPECT_EQ(why.error, s.error);
    }
}

// The step before a save sees the folder the link leads to, open, and the
// file's name there; when it fails, nothing is written.
std::string step_saw;

bool note_the_place(const save_place& place, save_failure& /*why*/) {
    struct stat st {};
    step_saw = std::string(place.folder_name) + " " + place.name +
               (::fstatat(place.folder, place.name, &st, 0) == 0 ? " seen" : "");
    return true;
}

bool refuse(const save_place& /*place*/, save_failure& /*why*/) { return false; }

TEST_F(datafile_test, a_save_after_a_step_runs_it_in_the_folder_written_and_stops_when_it_fails) {
    fsys::create_directory("far");
    write_file("far/real", "older");
    fsys::create_symlink("far/real", "简历txt");
    const std::string image = table_image();
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.data());
    EXPECT_EQ(save_image_after(data_file_name, bytes, refuse), save_outcome::failed);
    EXPECT_EQ(read_file("far/real"), "older");
    EXPECT_EQ(save_image_after(data_file_name, bytes, note_the_place), save_outcome::saved);
    EXPECT_EQ(read_file("far/real"), image);
    EXPECT_EQ(step_saw, "far real seen");
}

}  // namespace
