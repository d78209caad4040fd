"""The file a register's save would overwrite without the run ever having held
its folder's lock, kept beside it as 简历txt.被覆盖前: 简历txt linked to
another folder after the register started, or to one that was not there yet,
or in a folder it cannot lock. The register is driven through a pipe, an
import run beside it; and the companion leaves the kept file alone."""
import os
import signal
import subprocess
import tempfile
import time

from helpers import DATA_FILE, built_shim, image, main, record
from import_locks_test import LOADED, UNLOCKED_MEANS, state_of
from safe_writes_test import HOUR, MENU_PROMPT, NOBODY, ROOT, TEMPORARY, RegisterAndImport, csv_rows, ids_in

KEPT = DATA_FILE + ".被覆盖前"
SAVE = "7\n1\n\n".encode()
END = "9\n".encode()
SAVED = "数据已经保存成功".encode()
NOT_SAVED = "数据保存失败，原文件保持原样!".encode()
NOT_OPENED = "文件打开失败".encode()
AS_NOBODY = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
# The first open of the name that STOP_AT_OPEN gives stops the process just
# before the name is looked up, so that what it names can change under it.
STOP_AT_OPEN = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
static void stop_at(const char *name) {
    static int stopped;
    const char *at = getenv("STOP_AT_OPEN");
    if (!stopped && at && strcmp(at, name) == 0) {
        stopped = 1;
        raise(SIGSTOP);
    }
}
static int open_in(const char *call, int folder, const char *name, int flags, int mode) {
    int (*real)(int, const char *, int, ...) = (int (*)(int, const char *, int, ...))dlsym(RTLD_NEXT, call);
    stop_at(name);
    return real(folder, name, flags, mode);
}
#define MODE(flags) ({ va_list ap; va_start(ap, flags); int m = va_arg(ap, int); va_end(ap); m; })
int open(const char *name, int flags, ...) { return open_in("openat", AT_FDCWD, name, flags, MODE(flags)); }
int open64(const char *name, int flags, ...) { return open_in("openat64", AT_FDCWD, name, flags, MODE(flags)); }
int openat(int at, const char *name, int flags, ...) { return open_in("openat", at, name, flags, MODE(flags)); }
int openat64(int at, const char *name, int flags, ...) { return open_in("openat64", at, name, flags, MODE(flags)); }
"""


def kept_said(folder, older=False):
    return (f"jianli: 这次保存替换了目录 {folder} 的 {DATA_FILE}：jianli 在这之前没有锁定这个目录，"
            f"原来的文件里可能有 jianli-data import 写入的简历，已留作 {folder}/{KEPT}"
            + ("（替换了那里更早留下的一份）" if older else "") + "，可以用 jianli-data show 查看\n")


class KeptFileTest(RegisterAndImport):
    @classmethod
    def setUpClass(cls):
        build = tempfile.TemporaryDirectory()
        cls.addClassCleanup(build.cleanup)
        cls.stop_at_open = built_shim(build.name, STOP_AT_OPEN)

    def setUp(self):
        super().setUp()
        self.write(csv_rows(7), "in.csv")

    def register_stopping_at(self, name):
        """A register in reg/, its errors piped, that stops at its first open of name."""
        register = subprocess.Popen([self.jianli], cwd=self.path("reg"), stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    env={**os.environ, "LD_PRELOAD": self.stop_at_open, "STOP_AT_OPEN": name})
        self.addCleanup(register.kill)
        return register

    def while_stopped(self, register, change):
        while state_of(register.pid) != "T":
            self.assertIsNone(register.poll(), "the register ended before it stopped")
        change()
        os.kill(register.pid, signal.SIGCONT)

    def linked_register(self, to):
        """A register in reg/, its 简历txt a link to to/简历txt; its errors piped."""
        os.mkdir(self.path("reg"))
        self.relink(to)
        return self.start_register("reg", stderr=subprocess.PIPE)

    def relink(self, to):
        os.symlink(f"../{to}/{DATA_FILE}", self.path("reg/new"))
        os.replace(self.path("reg/new"), self.path("reg/" + DATA_FILE))

    def import_into(self, folder):
        status, err = self.imports(into=f"{folder}/{DATA_FILE}")
        self.assertEqual(status, 0, err)

    def ordinary_screens(self, answers):
        """The screens of a register in a folder of its own, its data file
        there from the start: what every session shows."""
        os.mkdir(self.path("plain"))
        self.write(image({0: record(1)}), f"plain/{DATA_FILE}")
        register = self.start_register("plain", stderr=subprocess.PIPE)
        screens, err = register.communicate(answers, timeout=120)
        self.assertEqual(err, b"")
        self.assertFalse(os.path.exists(self.path(f"plain/{KEPT}")))
        return screens

    def test_a_link_moved_to_a_folder_an_import_wrote_keeps_the_import(self):
        for older in (False, True):
            with self.subTest(older=older):
                for folder in ("reg", "A", "B", "plain"):
                    subprocess.run(["rm", "-rf", self.path(folder)], check=True)
                os.mkdir(self.path("A"))
                os.mkdir(self.path("B"))
                self.write(image({0: record(1)}), f"A/{DATA_FILE}")
                register = self.linked_register("A")
                self.import_into("B")  # B is not locked: the import may write
                if older:
                    self.write(image({0: record(5)}), f"B/{KEPT}")
                self.relink("B")
                screens, err = register.communicate(SAVE + SAVE + END, timeout=120)
                self.assertEqual(err.decode(), kept_said("../B", older))  # the second save is ordinary
                self.assertEqual(ids_in(self.read(f"B/{KEPT}")), [7])
                self.assertEqual(ids_in(self.read(f"B/{DATA_FILE}")), [])
                self.assertEqual(ids_in(self.read(f"A/{DATA_FILE}")), [1])
                self.assertEqual(screens, self.ordinary_screens(SAVE + SAVE + END))

    def test_a_link_to_a_folder_made_after_the_start_keeps_what_an_import_wrote_there(self):
        register = self.linked_register("C")  # nothing there yet to lock
        os.mkdir(self.path("C"))
        self.import_into("C")
        screens, err = register.communicate(SAVE + SAVE + END, timeout=120)
        self.assertEqual(err.decode(), kept_said("../C"))
        self.assertEqual(ids_in(self.read(f"C/{KEPT}")), [7])
        self.assertEqual(ids_in(self.read(f"C/{DATA_FILE}")), [])
        self.assertEqual(sorted(os.listdir(self.path("C"))), [DATA_FILE, KEPT])
        self.assertEqual(screens, self.ordinary_screens(SAVE + SAVE + END))

    def test_a_folder_first_locked_at_a_load_was_read_and_is_saved_as_ever(self):
        register = self.linked_register("B")
        os.mkdir(self.path("B"))
        self.import_into("B")
        screens, err = register.communicate("8\n1\n\n".encode() + SAVE + END, timeout=120)
        self.assertEqual(err, b"")
        self.assertIn(SAVED, screens)
        self.assertEqual(ids_in(self.read(f"B/{DATA_FILE}")), [7])
        self.assertFalse(os.path.exists(self.path(f"B/{KEPT}")))

    def test_the_folder_locked_at_the_start_is_the_one_opened_whatever_its_name_names_by_then(self):
        for folder in ("A", "B", "reg"):
            os.mkdir(self.path(folder))
        os.symlink("A", self.path("L"))
        os.symlink(f"../L/{DATA_FILE}", self.path(f"reg/{DATA_FILE}"))
        register = self.register_stopping_at("../L")
        self.while_stopped(register, lambda: os.replace(self.relinked_folder("B"), self.path("L")))
        self.read_until(register, MENU_PROMPT)  # B locked, A not
        os.replace(self.relinked_folder("A"), self.path("L"))
        self.import_into("A")
        _, err = register.communicate(SAVE + END, timeout=120)
        self.assertEqual(err.decode(), kept_said("../L"))
        self.assertEqual(ids_in(self.read(f"A/{KEPT}")), [7])

    def relinked_folder(self, to):
        os.symlink(to, self.path("L.new"))
        return self.path("L.new")

    def test_a_folder_first_locked_at_a_load_is_the_one_read_whatever_the_link_names_by_then(self):
        os.mkdir(self.path("A"))
        os.mkdir(self.path("B"))
        self.write(image({0: record(1)}), f"A/{DATA_FILE}")
        os.mkdir(self.path("reg"))
        self.relink("A")
        register = self.register_stopping_at(DATA_FILE)
        self.read_until(register, MENU_PROMPT)
        self.import_into("B")  # B is not locked
        self.relink("B")
        register.stdin.write("8\n1\n\n".encode())
        register.stdin.flush()
        self.while_stopped(register, lambda: self.relink("A"))  # B locked, its file about to be read
        self.read_until(register, LOADED)
        self.relink("B")
        _, err = register.communicate(SAVE + END, timeout=120)
        self.assertEqual(err, b"")
        self.assertEqual(ids_in(self.read(f"B/{DATA_FILE}")), [7])

    def test_a_save_that_cannot_keep_the_file_does_not_replace_it(self):
        register = self.linked_register("B")
        os.mkdir(self.path("B"))
        self.import_into("B")
        os.makedirs(self.path(f"B/{KEPT}/in"))  # a folder of that name: nothing can be renamed over it
        screens, err = register.communicate(SAVE + END, timeout=120)
        self.assertIn(NOT_SAVED, screens)
        self.assertEqual(err.decode(), f"jianli: 没能把目录 ../B 的 {DATA_FILE} 留作 ../B/{KEPT}"
                                       "（改名：那个名字是一个目录），所以没有保存，原文件保持原样\n")
        self.assertEqual(ids_in(self.read(f"B/{DATA_FILE}")), [7])
        self.assertEqual(sorted(os.listdir(self.path("B"))), [DATA_FILE, KEPT])  # no temporary file

    def test_a_save_that_may_not_write_the_file_keeps_nothing_and_cannot_open_it_as_ever(self):
        if not ROOT:
            self.skipTest("another user is run as root runs the tests")
        for case in (self.on_a_read_only_file_system, self.of_another_user_in_a_folder_not_locked):
            with self.subTest(case.__name__):
                register, folder = case()
                screens, err = register.communicate(SAVE + END, timeout=120)
                self.assertIn(NOT_OPENED, screens)
                self.assertNotIn(NOT_SAVED, screens)
                self.assertNotIn("已留作", err.decode())
                self.assertEqual(os.listdir(self.path(folder)), [DATA_FILE])

    def on_a_read_only_file_system(self):
        """A register whose 简历txt links to a folder made after its start, mounted read-only."""
        register = self.linked_register("ro")
        os.mkdir(self.path("ro"))
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "jianli-test", self.path("ro")],
                                 capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("no file system may be mounted here")
        self.addCleanup(subprocess.run, ["umount", self.path("ro")], check=True)
        self.write(image({0: record(1)}), f"ro/{DATA_FILE}")
        subprocess.run(["mount", "-o", "remount,ro", self.path("ro")], check=True)
        return register, "ro"

    def of_another_user_in_a_folder_not_locked(self):
        """A register run by nobody in a folder it cannot lock, beside root's data file."""
        os.chmod(self.dir, 0o755)
        os.mkdir(self.path("shared"))
        self.write(image({0: record(1)}), f"shared/{DATA_FILE}")
        os.chmod(self.path("shared"), 0o733)  # others may enter and write, not read
        return self.start_register("shared", stderr=subprocess.PIPE, command=AS_NOBODY), "shared"

    def test_a_save_past_the_folders_a_run_locks_keeps_the_file_every_time(self):
        folders = [f"f{n}" for n in range(8)]
        for folder in folders:
            os.mkdir(self.path(folder))
            self.write(image({0: record(1)}), f"{folder}/{DATA_FILE}")
        register = self.linked_register("f0")  # reg and f0 locked at the start
        for folder in folders[1:7]:  # six more at loads: the table is full
            self.relink(folder)
            register.stdin.write("8\n1\n\n".encode())
            register.stdin.flush()
            self.read_until(register, "数据已经读取成功".encode())
        self.relink("f7")
        _, err = register.communicate(SAVE + SAVE + END, timeout=120)
        not_locked = "jianli: 目录 ../f7 没有锁定（jianli 最多锁定 8 个目录），" + UNLOCKED_MEANS + "\n"
        self.assertEqual(err.decode(), not_locked + kept_said("../f7") + not_locked + kept_said("../f7", True))
        self.assertEqual(ids_in(self.read(f"f7/{KEPT}")), [1])  # the table loaded from f6, saved once

    def test_a_register_that_cannot_lock_its_folder_keeps_the_file_at_every_save(self):
        if not ROOT:
            self.skipTest("another user is run as root runs the tests")
        os.chmod(self.dir, 0o755)
        os.mkdir(self.path("shared"))
        self.write(image({0: record(1)}), f"shared/{DATA_FILE}")
        os.chown(self.path(f"shared/{DATA_FILE}"), NOBODY, NOBODY)
        os.chmod(self.path("shared"), 0o733)  # others may enter and write, not read
        register = self.start_register("shared", stderr=subprocess.PIPE, command=AS_NOBODY)
        screens, err = register.communicate(SAVE + SAVE + END, timeout=120)
        self.assertEqual(screens.count(SAVED), 2)
        lines = err.decode().splitlines(keepends=True)
        self.assertTrue(lines[0].startswith("jianli: 无法锁定当前目录（没有读取它的权限）"), lines)
        said = (f"jianli: 这次保存替换了当前目录的 {DATA_FILE}：jianli 在这之前没有锁定这个目录，"
                f"原来的文件里可能有 jianli-data import 写入的简历，已留作 {KEPT}")
        self.assertEqual(lines[1:], [said + "，可以用 jianli-data show 查看\n",
                                     said + "（替换了那里更早留下的一份），可以用 jianli-data show 查看\n"])
        self.assertEqual(ids_in(self.read(f"shared/{KEPT}")), [])  # the first save's file
        self.assertEqual(os.stat(self.path(f"shared/{KEPT}")).st_uid, NOBODY)


class CompanionLeavesTheKeptFileTest(RegisterAndImport):
    def test_no_cleanup_import_or_show_takes_it(self):
        os.mkdir(self.path("folder"))
        self.write(image({0: record(5)}), f"folder/{KEPT}")
        with self.subTest("show FOLDER"):
            status, out, err = self.data("show", "folder")
            self.assertEqual((status, out), (2, b""))
            self.assertEqual(err, f"jianli-data: folder/{DATA_FILE}: 无法打开（没有这个文件或文件夹）\n")
        with self.subTest("a folder import"):
            status, _, err = self.data("import", "--into", "out/" + DATA_FILE, "folder")
            self.assertEqual(status, 2)
            self.assertNotIn(KEPT, err)
        with self.subTest("the stale temporaries' cleanup"):
            stale = time.time() - 2 * HOUR
            self.write(image({0: record(6)}), KEPT)
            self.write(image({0: record(6)}), ".jianli-abc123.tmp")
            for name in (KEPT, ".jianli-abc123.tmp"):
                os.utime(self.path(name), (stale, stale))
            self.assertTrue(TEMPORARY.fullmatch(".jianli-abc123.tmp"))
            self.write(csv_rows(7), "in.csv")
            status, err = self.imports()
            self.assertEqual(status, 0, err)
            self.assertFalse(os.path.exists(self.path(".jianli-abc123.tmp")))  # what the cleanup does take
            self.assertEqual(ids_in(self.read(KEPT)), [6])


if __name__ == "__main__":
    main()
