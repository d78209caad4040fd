"""The locks between jianli and jianli-data import, tried where an import
said it wrote and the resumes were gone: a target that becomes a link or is
removed while the import reads, a register whose data file moves to another
folder, forced imports side by side, a register that cannot lock or has to
wait, and all of them at once. Both programs, end to end."""
import os
import random
import select
import shutil
import signal
import subprocess
import tempfile
import threading
from concurrent.futures import ThreadPoolExecutor

from helpers import DATA_FILE, built_shim, image, main, record
from safe_writes_test import NOBODY, ROOT, RegisterAndImport, csv_rows, ids_in

# The first fsync of a regular file stops the process, as Ctrl-Z would stop
# an import in the middle of its write, holding its locks. With STOP_AT=N
# in the environment, the Nth step of a write stops it instead, before the
# step is taken: each fsync, rename and link, whatever it is of.
STOP_AT_FSYNC = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
static void step(void) {
    static long steps;
    const char *at = getenv("STOP_AT");
    if (at && ++steps == atol(at))
        raise(SIGSTOP);
}
int fsync(int fd) {
    static int (*real)(int);
    static int stopped;
    struct stat st;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (getenv("STOP_AT")) {
        step();
    } else if (!stopped && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        stopped = 1;
        raise(SIGSTOP);
    }
    return real(fd);
}
int renameat(int a, const char *from, int b, const char *to) {
    static int (*real)(int, const char *, int, const char *);
    if (!real) real = (int (*)(int, const char *, int, const char *))dlsym(RTLD_NEXT, "renameat");
    step();
    return real(a, from, b, to);
}
int renameat2(int a, const char *from, int b, const char *to, unsigned flags) {
    static int (*real)(int, const char *, int, const char *, unsigned);
    if (!real) real = (int (*)(int, const char *, int, const char *, unsigned))dlsym(RTLD_NEXT, "renameat2");
    step();
    return real(a, from, b, to, flags);
}
int linkat(int a, const char *from, int b, const char *to, int flags) {
    static int (*real)(int, const char *, int, const char *, int);
    if (!real) real = (int (*)(int, const char *, int, const char *, int))dlsym(RTLD_NEXT, "linkat");
    step();
    return real(a, from, b, to, flags);
}
"""
LOADED = "数据已经读取成功".encode()
# What a register says after a folder it does not lock.
UNLOCKED_MEANS = ("jianli-data import 可能写入这个目录，"
                  f"所以 jianli 每次保存到这里都先把原来的文件留作旁边的 {DATA_FILE}.被覆盖前")
NANOSLEEP = {"35", "230"}  # nanosleep and clock_nanosleep on x86-64, as /proc/PID/syscall numbers them


def state_of(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def stopping_shim(folder):
    """The STOP_AT_FSYNC shim built in folder: its path, for LD_PRELOAD."""
    return built_shim(folder, STOP_AT_FSYNC)


class ImportLockTest(RegisterAndImport):
    @classmethod
    def setUpClass(cls):
        build = tempfile.TemporaryDirectory()
        cls.addClassCleanup(build.cleanup)
        cls.stop_at_fsync = stopping_shim(build.name)

    def stopped_import(self, *args):
        """jianli-data import stopped at the sync of what it writes, its locks held."""
        run = subprocess.Popen([self.jianli_data, "import", *args], cwd=self.dir, stderr=subprocess.PIPE,
                               env={**os.environ, "LD_PRELOAD": self.stop_at_fsync})
        self.addCleanup(run.kill)
        while state_of(run.pid) != "T":
            self.assertIsNone(run.poll(), "the import ended before its sync")
        return run

    def waiting_for_its_turn_or_done(self, run):
        """Until the import has ended, or holds its shared lock of the folder
        and waits between its tries for the file's turn."""
        while run.poll() is None:
            try:
                with open(f"/proc/{run.pid}/syscall") as call:
                    sleeping = call.read().split()[0] in NANOSLEEP
                with open("/proc/locks") as locks:
                    shared = any(line.split()[1:5] == ["FLOCK", "ADVISORY", "READ", str(run.pid)] for line in locks)
            except (FileNotFoundError, ProcessLookupError, IndexError):
                continue
            if sleeping and shared:
                return

    def folders(self, *names):
        for name in names:
            os.mkdir(self.path(name))
            self.write(image({0: record(1)}), f"{name}/{DATA_FILE}")

    def remove_a(self):
        for name in ("A", "A.old"):
            if os.path.islink(self.path(name)):
                os.remove(self.path(name))
            elif os.path.exists(self.path(name)):
                shutil.rmtree(self.path(name))

    def test_a_target_that_becomes_a_link_is_written_only_where_it_now_lies(self):
        self.folders("B", "C")
        register = self.start_register("B")

        def link_the_file(to):
            os.remove(self.path("A/" + DATA_FILE))
            os.symlink(f"../{to}/{DATA_FILE}", self.path("A/" + DATA_FILE))

        def link_the_folder(to):
            os.rename(self.path("A"), self.path("A.old"))
            os.symlink(to, self.path("A"))

        for change in (link_the_file, link_the_folder):
            for to, status, ids in (("B", 2, [1]), ("C", 0, [1, 7, 8])):
                with self.subTest(change=change.__name__, to=to):
                    self.folders("A")
                    self.addCleanup(self.remove_a)
                    self.write(image({0: record(1)}), f"C/{DATA_FILE}")
                    run = self.start_import("--merge", "--into", "A/" + DATA_FILE)
                    change(to)
                    got, err = self.end_import(run)
                    self.remove_a()
                    self.assertEqual(got, status, err)
                    self.assertEqual(ids_in(self.read(f"{to}/{DATA_FILE}")), ids)
                    if status:
                        self.assertIn("保存并退出（9）", err)
        self.end_register(register)

    def test_a_register_locks_the_folder_its_data_file_names_at_each_load(self):
        folders = [f"f{n}" for n in range(9)]
        self.folders("reg", *folders)
        self.write(csv_rows(7), "in.csv")
        register = self.start_register("reg", stderr=subprocess.PIPE)
        for folder in folders:  # the working folder and eight more: one past what it keeps
            link = self.path("reg/" + DATA_FILE)
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(f"../{folder}/{DATA_FILE}", link)
            register.stdin.write(b"8\n1\n")
            register.stdin.flush()
            self.read_until(register, LOADED)
            register.stdin.write(b"\n")
            status, err = self.imports("--merge", into=f"{folder}/{DATA_FILE}")
            self.assertEqual(status, 0 if folder in folders[7:] else 2, (folder, err))
        _, err = register.communicate(b"9\n", timeout=60)
        self.assertEqual(err.decode().splitlines(), [
            f"jianli: 目录 ../{folder} 没有锁定（jianli 最多锁定 8 个目录），" + UNLOCKED_MEANS
            for folder in folders[7:]])

    def test_forced_imports_beside_a_register_take_turns(self):
        self.write(csv_rows(7), "in7.csv")
        self.write(csv_rows(8), "in8.csv")
        register = self.start_register()
        for before in ([1], []):
            with self.subTest(before=before):
                if before:
                    self.write(image({0: record(1)}))
                elif os.path.exists(self.path()):
                    os.remove(self.path())
                first = self.stopped_import("--merge", "--force", "in7.csv")
                second = subprocess.Popen([self.jianli_data, "import", "--merge", "--force", "in8.csv"],
                                          cwd=self.dir, stderr=subprocess.PIPE)
                self.waiting_for_its_turn_or_done(second)
                os.kill(first.pid, signal.SIGCONT)
                for run in (first, second):
                    _, err = run.communicate(timeout=60)
                    self.assertEqual(run.returncode, 0, err.decode())
                self.assertEqual(ids_in(self.read()), before + [7, 8])
        self.end_register(register)

    def test_a_register_in_a_folder_it_cannot_read_says_it_runs_unlocked(self):
        if not ROOT:
            self.skipTest("another user is run as root runs the tests")
        os.chmod(self.dir, 0o755)
        os.mkdir(self.path("shared"))
        os.chmod(self.path("shared"), 0o733)  # others may enter and write, not read
        nobody = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
        register = self.start_register("shared", stderr=subprocess.PIPE, command=nobody)
        screens, err = register.communicate(b"7\n1\n\n9\n", timeout=60)
        self.assertEqual(err.decode(), "jianli: 无法锁定当前目录（没有读取它的权限），所以不加锁运行，"
                                       + UNLOCKED_MEANS + "\n")
        self.assertIn("数据已经保存成功".encode(), screens)  # saves all the same
        self.assertEqual(os.stat(self.path("shared/" + DATA_FILE)).st_uid, NOBODY)

    def test_a_target_removed_while_the_import_reads_is_not_written_back(self):
        for mode in ("--merge", "--replace"):
            with self.subTest(mode=mode):
                self.write(image({k: record(k + 11) for k in range(7)}))
                run = self.start_import(mode)
                os.remove(self.path())
                status, err = self.end_import(run)
                self.assertEqual(status, 1, err)
                self.assertEqual(err, "jianli-data: 简历txt: 在导入读取输入的时候被删除了，什么都没有写入；"
                                      "再运行一次导入就会新建这个文件\n")
                self.assertFalse(os.path.exists(self.path()))

    def test_a_register_that_waits_for_an_import_says_which_once(self):
        self.write(image({0: record(1)}))
        self.write(csv_rows(7), "in.csv")
        run = self.stopped_import("--merge", "in.csv")
        register = subprocess.Popen([self.jianli], cwd=self.dir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE)
        self.addCleanup(register.kill)
        ready, _, _ = select.select([register.stderr], [], [], 60)
        self.assertTrue(ready, "the register waited without a word")
        said = register.stderr.readline().decode()
        self.assertEqual(said, f"jianli: jianli-data import 正在写入当前目录（进程 {run.pid}），等它写完……\n")
        os.kill(run.pid, signal.SIGCONT)
        self.assertEqual(run.wait(timeout=60), 0)
        self.read_until(register, "请输入你的选择(1-9):".encode())
        _, err = register.communicate(b"8\n1\n\n9\n", timeout=60)
        self.assertEqual(err, b"")  # once per wait
        self.assertEqual(ids_in(self.read()), [1, 7])

    def test_imports_and_registers_at_once_lose_nothing_an_exit_0_promised(self):
        # A: plain and forced imports; B: a register runs throughout, never
        # saving, and forced imports go in; C: registers come and go, each
        # loading and saving, and plain imports go in when none runs; L: a
        # link that keeps changing between A's file and C's.
        self.folders("A", "B", "C")
        os.mkdir(self.path("L"))
        os.symlink(f"../A/{DATA_FILE}", self.path("L/" + DATA_FILE))
        sitting = self.start_register("B")
        stop = threading.Event()

        def cycle_registers():
            while not stop.is_set():
                subprocess.run([self.jianli], cwd=self.path("C"), input=b"8\n1\n\n7\n1\n\n9\n",
                               stdout=subprocess.DEVNULL, timeout=120, check=True)

        def keep_relinking():
            to = "C"
            while not stop.is_set():
                os.symlink(f"../{to}/{DATA_FILE}", self.path("L/new"))
                os.replace(self.path("L/new"), self.path("L/" + DATA_FILE))
                to = "A" if to == "C" else "C"
                stop.wait(0.003)

        # (--force through L could land beside a register in C that has
        # loaded: its save overwrites that, as the import's message says.)
        jobs = [("A", []), ("A", ["--force"]), ("B", ["--force"]), ("C", []), ("L", [])]
        rng = random.Random(26)
        chosen = [rng.choice(jobs) for _ in range(90)]

        def run_import(number):
            folder, extra = chosen[number - 2]
            self.write(csv_rows(number), f"in{number}.csv")
            done = subprocess.run([self.jianli_data, "import", "--merge", *extra, "--into",
                                   f"{folder}/{DATA_FILE}", f"in{number}.csv"], cwd=self.dir,
                                  capture_output=True, timeout=120)
            return number, done.returncode, done.stderr.decode()

        helpers = [threading.Thread(target=cycle_registers), threading.Thread(target=keep_relinking)]
        for helper in helpers:
            helper.start()
        try:
            with ThreadPoolExecutor(6) as pool:
                results = list(pool.map(run_import, range(2, len(chosen) + 2)))
        finally:
            stop.set()
            for helper in helpers:
                helper.join()
        self.end_register(sitting)
        promised = set()
        for number, status, err in results:
            self.assertIn(status, (0, 2), err)
            if status == 0:
                self.assertIn("已把 1 份简历写入", err)
                promised.add(number)
        held = [i for folder in "ABC" for i in ids_in(self.read(f"{folder}/{DATA_FILE}")) if i != 1]
        self.assertEqual(len(held), len(set(held)), "a resume written twice")
        self.assertEqual(promised - set(held), set(), f"{len(promised)} imports said they wrote")
        self.assertTrue(promised, "no import wrote")


if __name__ == "__main__":
    main()
