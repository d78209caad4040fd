/*
 * Keeps an import's documents and their texts beside the data file, and in a replacing import sets
 * aside older kept items that no longer fit the new table. open comes first: it opens the folders
 * and lists what they hold. put_in_place then stages each document under temporary names and, once
 * all are staged, gives them their final names; a failure undoes the whole batch.
 * set_aside_dropped has to follow, since the ids recorded while placing decide which older items
 * give way. The closing message counts what both steps did.
 */
#include "companion/kept/kept_at_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "companion/kept/kept_names.h"
#include "companion/kept/kept_text.h"
#include "companion/messages.h"
#include "companion/stale_temporaries.h"
#include "companion/text/utf8_text.h"
#include "record/safe_save.h"
#include "record/text_fields.h"

namespace jd {
namespace {

constexpr std::size_t no_index = static_cast<std::size_t>(-1);
constexpr std::size_t piece_bytes = std::size_t{64} * 1024;

// The first slot that holds the id and is not empty. The pointer goes into the table itself, so it
// is good only as long as slots is.
const struct person* resume_of(const table& slots, std::int32_t id) {
    for (const struct person& slot : slots)
        if (slot.id == id && !is_empty(slot))
            return &slot;
    return nullptr;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so EIO is put there for the message the
            // caller builds from it.
            if (n == 0)
                errno = EIO;
            return false;
        }
        // A write may take only part of the data; the next one goes on from there.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool copy_all(int from, int to) {
    static char piece[piece_bytes];
    // Reading by offset starts the copy at byte 0, wherever the descriptor stands. With full
    // reads, 150,000 bytes go as 65,536, 65,536 and 18,928, and a fourth read of 0 ends the loop.
    for (off_t at = 0;;) {
        ssize_t n = pread(from, piece, sizeof piece, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!write_all(to, piece, static_cast<std::size_t>(n)))
            return false;
        at += n;
    }
}

// Whether the two open files, the first of that size, hold the same bytes.
bool same_bytes(int one, off_t size, int other) {
    struct stat b {};
    if (fstat(other, &b) != 0 || b.st_size != size)
        return false;
    static char first[piece_bytes];
    static char second[piece_bytes];
    // Two empty files are the same without a read. A short or failed read of the second file
    // counts as a difference, which costs a copy but cannot link a document to other contents.
    for (off_t at = 0; at < size;) {
        ssize_t n = pread(one, first, sizeof first, at);
        ssize_t m = n > 0 ? pread(other, second, static_cast<std::size_t>(n), at) : -1;
        if (n <= 0 || m != n || std::memcmp(first, second, static_cast<std::size_t>(n)) != 0)
            return false;
        at += n;
    }
    return true;
}

// A link under that name is refused, and O_NONBLOCK keeps a FIFO there from holding up the open.
int open_to_read(int folder, const char* name) {
    return openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
}

// A temporary file in the folder, written by write_into, given the mode and
// synced; false with errno set, the file removed.
template <typename Write>
bool write_temporary(int folder, char* name, mode_t mode, Write write_into) {
    int fd = make_temporary(folder, name);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, mode) == 0 && write_into(fd) && fsync(fd) == 0;
    int error = errno;
    // close stands first in the condition so that the descriptor is closed after a failed write as
    // well.
    ok = close(fd) == 0 && ok;
    if (!ok) {
        // The name is emptied along with the file, so that remove_temporaries does not try to
        // unlink it again.
        unlinkat(folder, name, 0);
        *name = '\0';
        errno = error;
    }
    return ok;
}

}  // namespace

// A document between staging and placing. It points into the caller's documents and table, which
// must outlive it. At most one of same_as and same_as_staged is set, and document_temporary then
// stays empty, as nothing is copied.
struct kept_at_import::staged {
    const document_to_keep* document = nullptr;
    const struct person* resume = nullptr;
    off_t size = 0;  // the document's
    char document_temporary[sizeof ".jianli-XXXXXX.tmp"] = "";
    char text_temporary[sizeof ".jianli-XXXXXX.tmp"] = "";
    std::string same_as;                    // a document kept before of the same bytes, linked to
    std::size_t same_as_staged = no_index;  // or one of this import's
};

bool kept_at_import::open(int folder, const std::string& folder_name, const std::string& data_file_name,
                          bool make, bool replace) {
    replace_ = replace;
    // With nothing to keep and nothing to set aside, the folders are left unopened.
    if (!make && !replace)
        return true;
    std::string why;
    folder_found found = open_kept_place(folder, folder_name, data_file_name, make, place_, why);
    if (found == folder_found::refused) {
        say(why + "，什么都没有写入" + (make ? "；不保留文档就加 --no-keep" : ""));
        return false;
    }
    // A replacing import that keeps no documents may find no kept folder; before_ then stays empty
    // and set_aside_dropped returns at once.
    if (!place_.top.is_open())
        return true;
    old_place old;
    // Opened without being made, so that a link in its place refuses the import now, before
    // anything is written, and not after the table has been replaced.
    if (replace && open_old_place(place_, false, old, why) == folder_found::refused) {
        say(why + "，什么都没有写入");
        return false;
    }
    for (const closing_fd* each : {&place_.top, &place_.texts, &old.top, &old.texts})
        if (each->is_open())
            remove_stale_temporaries_in(each->fd());
    // Listed before anything is placed, so that no file of this import is taken for an older one
    // and set aside.
    before_ = kept_items(place_);
    return true;
}

bool kept_at_import::put_in_place(const std::vector<document_to_keep>& documents, const table& slots,
                                  mode_t mode) {
    if (documents.empty())
        return true;
    // fpathconf gives -1 when it fails or there is no limit; names are then held to 255.
    long longest = fpathconf(place_.top.fd(), _PC_NAME_MAX);
    std::size_t name_max = longest > 0 ? static_cast<std::size_t>(longest) : 255;
    std::vector<staged> all;
    all.reserve(documents.size());
    bool ok = true;
    // Every document is staged before the first gets its final name, so an unreadable input or a
    // full disk is met while there are only temporaries to remove.
    for (const document_to_keep& document : documents)
        if (!(ok = stage(document, slots, mode, all)))
            break;
    for (std::size_t k = 0; ok && k < all.size(); ++k)
        ok = place(all[k], name_max);
    // Run after success too: place has emptied the names of the files it renamed, so only
    // leftovers are unlinked.
    remove_temporaries(all);
    if (!ok) {
        take_back();
        return false;
    }
    sync_folder(place_.top);
    sync_folder(place_.texts);
    return true;
}

// The document copied, or found among those kept already, and its text
// written, each under a temporary name.
bool kept_at_import::stage(const document_to_keep& document, const table& slots, mode_t mode,
                           std::vector<staged>& all) {
    staged& each = all.emplace_back();
    each.document = &document;
    each.resume = resume_of(slots, document.id);
    if (!each.resume) {  // placed by its id, so never; kept for none
        all.pop_back();
        return true;
    }
    std::string name = shown(document.path);
    // Links are followed here, as the path is the user's own. O_NONBLOCK lets a FIFO open without
    // a writer, to be refused just below as no regular file.
    closing_fd input(::open(document.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (input.fd() < 0 || fstat(input.fd(), &st) != 0) {
        say(name + ": 无法再次打开来保留它（" + system_reason(errno) +
            "），什么都没有写入；不保留文档就加 --no-keep");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        say(name + ": " + not_a_regular_file(false) + "，保留不了，什么都没有写入；不保留文档就加 --no-keep");
        return false;
    }
    each.size = st.st_size;
    find_same_bytes(input.fd(), all);

    // A document with a twin is not copied; place makes a hard link for it.
    bool copied = !each.same_as.empty() || each.same_as_staged != no_index ||
                  write_temporary(place_.top.fd(), each.document_temporary, mode,
                                  [&](int fd) { return copy_all(input.fd(), fd); });
    // The text is written even when the document is to be a link, because its header belongs to
    // this resume; stays later compares a kept text's first line with the resume.
    std::string text = kept_header(*each.resume) + "\n" + document.lines;
    if (!copied || !write_temporary(place_.texts.fd(), each.text_temporary, mode,
                                    [&](int fd) { return write_all(fd, text.data(), text.size()); })) {
        say(name + ": 无法写进 " + shown(place_.path) + "（" + system_reason(errno) + "），什么都没有写入");
        return false;
    }
    return true;
}

// An earlier document of this import, or one kept before, of the same
// bytes as the last one staged: the one its kept name is to be a link to.
// Sizes are compared first, so that few are opened.
void kept_at_import::find_same_bytes(int input, std::vector<staged>& all) const {
    staged& each = all.back();
    for (std::size_t k = 0; k + 1 < all.size(); ++k) {
        // Entries that will be links themselves are passed over, as what they link to is found
        // directly. Of three equal new documents, the second and third both get same_as_staged 0;
        // if the first matched an older kept one, the others find that one in the loop below.
        if (all[k].size != each.size || !all[k].same_as.empty() || all[k].same_as_staged != no_index)
            continue;
        closing_fd earlier(
            ::open(all[k].document->path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (earlier.fd() >= 0 && same_bytes(input, each.size, earlier.fd())) {
            each.same_as_staged = k;
            return;
        }
    }
    for (const kept_item& item : before_) {
        struct stat st {};
        if (item.document.empty() ||
            fstatat(place_.top.fd(), item.document.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_size != each.size)
            continue;
        closing_fd kept(open_to_read(place_.top.fd(), item.document.c_str()));
        if (kept.fd() >= 0 && same_bytes(input, each.size, kept.fd())) {
            each.same_as = item.document;
            return;
        }
    }
}

// Under the first name that neither the documents nor the texts have: the
// document renamed there or linked, then its text.
bool kept_at_import::place(staged& each, std::size_t name_max) {
    const struct person& resume = *each.resume;
    std::string_view resume_name = text_of(resume, text_field_at<offsetof(struct person, name)>());
    std::string extension = each.document->extension;
    int top = place_.top.fd();
    int texts = place_.texts.fd();
    for (int clash = 1; clash <= most_clashes; ++clash) {
        std::string name = kept_document_name(resume.id, resume_name, extension, clash, name_max);
        std::string text = kept_text_name(name);
        struct stat st {};
        // A name has to be free in both folders, so that a document and its text share the same
        // clash number.
        if (fstatat(top, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
            fstatat(texts, text.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        // The index fits placed_ as well as the staged list: place adds one entry for each staged
        // document, in the same order, and an earlier twin has its final name by now.
        const std::string& same =
            each.same_as_staged != no_index ? placed_[each.same_as_staged].document : each.same_as;
        bool linked = !same.empty();
        int put = linked ? linkat(top, same.c_str(), top, name.c_str(), 0)
                         : rename_without_replacing(top, each.document_temporary, top, name.c_str());
        // The name was taken after the look above; both calls refuse to replace it, so the next
        // number is tried.
        if (put != 0 && errno == EEXIST)
            continue;
        if (put != 0) {
            say(shown(kept_path(place_, name)) + ": 无法放进保留的文件夹（" + system_reason(errno) +
                "），什么都没有写入");
            return false;
        }
        if (!linked)
            *each.document_temporary = '\0';
        // Recorded before the text is moved, with no text name yet, so that take_back also removes
        // this document if the text's rename fails.
        placed_.push_back({name, "", linked});
        if (rename_without_replacing(texts, each.text_temporary, texts, text.c_str()) != 0) {
            say(shown(kept_path(place_, std::string(texts_folder) + "/" + text)) + ": 无法放进（" +
                system_reason(errno) + "），什么都没有写入");
            return false;
        }
        *each.text_temporary = '\0';
        placed_.back().text = text;
        kept_ids_.push_back(resume.id);
        return true;
    }
    say(shown(place_.path) + ": 同名的文件太多，什么都没有写入");
    return false;
}

void kept_at_import::remove_temporaries(std::vector<staged>& all) const {
    for (staged& each : all) {
        if (*each.document_temporary)
            unlinkat(place_.top.fd(), each.document_temporary, 0);
        if (*each.text_temporary)
            unlinkat(place_.texts.fd(), each.text_temporary, 0);
    }
}

// Unlinks the names this import gave. A document that was only linked to keeps its older name and
// its contents. With the lists cleared, a second call does nothing.
void kept_at_import::take_back() {
    for (const placed& each : placed_) {
        unlinkat(place_.top.fd(), each.document.c_str(), 0);
        if (!each.text.empty())
            unlinkat(place_.texts.fd(), each.text.c_str(), 0);
    }
    if (!placed_.empty()) {
        sync_folder(place_.top);
        sync_folder(place_.texts);
    }
    placed_.clear();
    kept_ids_.clear();
}

// An older item stays when the new table has its id, its text can be read and the first line names
// that resume. One without an id or a text goes, and so does one whose id got a new document in
// this import: if 7 was just kept again, the older files of 7 are set aside.
bool kept_at_import::stays(const kept_item& item, const table& slots) const {
    if (!item.id || std::find(kept_ids_.begin(), kept_ids_.end(), *item.id) != kept_ids_.end())
        return false;
    const struct person* resume = resume_of(slots, *item.id);
    std::string text;
    int error = 0;
    return resume && !item.text.empty() &&
           read_kept_text(place_.texts.fd(), item.text.c_str(), text, error) == kept_read::read &&
           names_resume(first_line(text), *resume);
}

void kept_at_import::set_aside_dropped(const table& slots) {
    if (!replace_ || before_.empty())
        return;
    old_place old;
    std::string why;
    // A failure from here on is said but not returned: the files not yet moved stay where they
    // are, and those already moved still count.
    if (open_old_place(place_, true, old, why) != folder_found::opened) {
        say(why + "：原来保留的文档留在原处，jianli-data check --tidy 可以再移");
        return;
    }
    for (const kept_item& item : before_) {
        if (stays(item, slots))
            continue;
        if (!move_aside(place_, old, item, why)) {
            say(why + "：jianli-data check --tidy 可以再移");
            return;
        }
        ++set_aside_;
    }
}

void kept_at_import::say_what_was_done() const {
    if (placed_.empty() && set_aside_ == 0)
        return;
    std::string line;
    if (!placed_.empty()) {
        auto linked =
            std::count_if(placed_.begin(), placed_.end(), [](const placed& each) { return each.linked; });
        line = "已把 " + std::to_string(placed_.size()) + " 份文档和它们的文字保留在 " + shown(place_.path) +
               "/";
        if (linked > 0)
            line += "（其中 " + std::to_string(linked) + " 份和另一份内容相同，是它的硬链接）";
    }
    // With 3 documents placed, 1 of them linked, and 2 items set aside, the line gives 3, then 1
    // in brackets, then 2 after a "；"; with none placed it starts at the 2.
    if (set_aside_ > 0)
        line += (line.empty() ? "" : "；") + std::to_string(set_aside_) + " 份换掉的简历保留的文档移进了 " +
                shown(kept_path(place_, old_folder)) + "/";
    say(line);
}

}  // namespace jd
