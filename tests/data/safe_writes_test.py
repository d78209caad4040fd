"""Writes that must never cost a file: through links, beside a running
register, two imports at once, over FIFOs, devices, pictures and files of
other owners, and under the longest names. Both programs, end to end."""
import errno
import fcntl
import os
import re
import select
import shutil
import stat
import subprocess
import termios
import threading
import time

from helpers import DATA_FILE, ProgramTest, image, main, record

ROOT = os.geteuid() == 0
NOBODY = 65534
# One resume typed on the entry screen, then saved (7, 1) and the end (9).
ENTER_AND_SAVE = "1\n1\n42\n" + "x\n" * 15 + "2\n\n7\n1\n\n9\n"
MENU_PROMPT = "请输入你的选择(1-9):".encode()
# The name of a save's temporary file, which holds whole resumes.
TEMPORARY = re.compile(r"\.jianli-[A-Za-z0-9]{6}\.tmp")
HOUR = 3600


def csv_rows(*ids):
    return ("编号,姓名\r\n" + "".join(f"{i},n{i}\r\n" for i in ids)).encode()


def ids_in(data):
    return sorted(i for i in (int.from_bytes(data[300 * k:300 * k + 4], "little", signed=True)
                              for k in range(200)) if i)


class SafeWriteTest(ProgramTest):
    def imports(self, *args, into=DATA_FILE):
        """import of in.csv into the target; status and messages."""
        status, out, err = self.data("import", "--into", into, *args, "in.csv")
        self.assertEqual(out, b"")
        return status, err

    def assertUnchanged(self, name, before):
        self.assertEqual(self.read(name), before)


class LinkTest(SafeWriteTest):
    def setUp(self):
        super().setUp()
        os.mkdir(self.path("kept"))
        self.write(image({}), "kept/real")
        os.symlink("kept/real", self.path())

    def assertLinkWritten(self, ids):
        self.assertTrue(os.path.islink(self.path()))
        self.assertEqual(ids_in(self.read("kept/real")), ids)
        self.assertEqual(sorted(os.listdir(self.path("kept"))), ["real"])

    def test_the_register_saves_through_the_link(self):
        self.register(ENTER_AND_SAVE)
        self.assertLinkWritten([42])

    def test_import_writes_through_the_link_and_a_dangling_one_gets_its_file(self):
        self.write(csv_rows(7), "in.csv")
        self.assertEqual(self.imports("--merge")[0], 0)
        self.assertLinkWritten([7])
        os.remove(self.path("kept/real"))
        self.assertEqual(self.imports()[0], 0)
        self.assertLinkWritten([7])


def flocks():
    """The flock locks of the system, held and waited for: (pid, waiting) each."""
    with open("/proc/locks") as locks:
        for line in locks:
            fields = line.split()
            waiting = fields[1] == "->"
            if fields[1 + waiting] == "FLOCK":
                yield int(fields[4 + waiting]), waiting


class RegisterAndImport(SafeWriteTest):
    """A register running in a folder and an import held open while it
    reads: what the tests of the locks drive."""
    def start_register(self, folder=".", stderr=None, command=()):
        """jianli running in the folder (under command), at its main menu."""
        register = subprocess.Popen([*command, self.jianli], cwd=self.path(folder), stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, stderr=stderr)
        self.addCleanup(register.kill)
        self.read_until(register, MENU_PROMPT)
        return register

    def read_until(self, register, text):
        seen = b""
        while text not in seen:
            chunk = register.stdout.read1(4096)
            self.assertTrue(chunk, "the register ended early")
            seen += chunk

    def start_import(self, *args, env=None):
        """jianli-data import of a CSV on standard input, its header and one
        row read, the rest still to come."""
        run = subprocess.Popen([self.jianli_data, "import", "--format", "csv", *args, "-"], cwd=self.dir,
                               stdin=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        self.addCleanup(run.kill)
        run.stdin.write(csv_rows(7))
        run.stdin.flush()
        unread = bytearray(4)
        while True:  # until the import has taken what was written
            fcntl.ioctl(run.stdin.fileno(), termios.FIONREAD, unread)
            if int.from_bytes(unread, "little") == 0:
                return run
            self.assertIsNone(run.poll(), "the import ended early")

    def end_import(self, run):
        """The rest of the input, then the end; its status and messages."""
        _, err = run.communicate(b"8,n8\r\n", timeout=60)
        return run.returncode, err.decode()

    def assertRefusedBesideRegister(self, run):
        status, err = self.end_import(run)
        self.assertEqual(status, 2, err)
        self.assertIn("保存并退出（9）", err)

    def end_register(self, register):
        register.communicate(b"9\n", timeout=60)
        self.assertEqual(register.returncode, 0)


class LockTest(RegisterAndImport):
    def test_a_register_starts_beside_an_import_reading_its_input_and_its_save_is_whole(self):
        self.write(image({0: record(1)}))
        run = self.start_import("--replace")
        register = self.start_register()
        self.assertIsNone(run.poll())
        self.assertRefusedBesideRegister(run)
        self.assertUnchanged(DATA_FILE, image({0: record(1)}))
        register.communicate(ENTER_AND_SAVE.encode(), timeout=120)
        self.assertEqual(ids_in(self.read()), [42])

    def test_an_input_that_ends_after_the_registers_load_is_refused(self):
        self.write(image({0: record(1)}))
        run = self.start_import("--merge")
        register = self.start_register()
        register.stdin.write(b"8\n1\n")
        register.stdin.flush()
        self.read_until(register, "数据已经读取成功".encode())
        self.assertRefusedBesideRegister(run)
        register.communicate(("\n" + ENTER_AND_SAVE).encode(), timeout=120)
        self.assertEqual(ids_in(self.read()), [1, 42])

    def test_an_import_that_another_keeps_from_writing_gives_up_and_says_so(self):
        self.write(image({0: record(1)}))
        self.write(csv_rows(7), "in.csv")
        folder = os.open(self.dir, os.O_RDONLY)
        self.addCleanup(os.close, folder)
        fcntl.flock(folder, fcntl.LOCK_EX)  # as another import holds it while it writes
        status, err = self.imports("--merge")
        self.assertEqual(status, 2)
        self.assertIn("另一个 jianli-data import 正在写入", err)
        self.assertUnchanged(DATA_FILE, image({0: record(1)}))

    def test_the_target_is_read_again_under_the_lock(self):
        for meanwhile, status, ids in ((9, 0, [7, 8, 9]), (8, 1, [8])):
            with self.subTest(meanwhile=meanwhile):
                self.write(image({}))
                run = self.start_import("--merge")
                self.write(csv_rows(meanwhile), "in.csv")
                self.assertEqual(self.imports("--merge")[0], 0)
                self.assertEqual(self.end_import(run)[0], status)
                self.assertEqual(ids_in(self.read()), ids)

    def test_the_register_waits_for_an_import_writing_and_locks_each_folder_once(self):
        if not os.path.exists("/proc/locks"):
            self.skipTest("no /proc/locks to see the register wait")
        os.mkdir(self.path("elsewhere"))
        self.write(csv_rows(7), "in.csv")
        for data_file, folders in ((DATA_FILE, 1), ("elsewhere/" + DATA_FILE, 2)):
            with self.subTest(data_file):
                if data_file != DATA_FILE:
                    os.symlink(data_file, self.path())
                folder = os.open(self.dir, os.O_RDONLY)
                fcntl.flock(folder, fcntl.LOCK_EX)  # as an import holds it while it writes
                register = subprocess.Popen([self.jianli], cwd=self.dir, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE)
                self.addCleanup(register.kill)
                while (register.pid, True) not in flocks():
                    ready, _, _ = select.select([register.stdout], [], [], 0.01)
                    self.assertFalse(ready, "the register went on without its lock")
                os.close(folder)  # the write is done
                self.read_until(register, MENU_PROMPT)
                held = [pid for pid, waiting in flocks() if pid == register.pid and not waiting]
                self.assertEqual(len(held), folders)
                self.assertEqual(self.imports("--merge")[0], 2)
                self.end_register(register)

    def test_import_is_refused_while_a_register_runs_and_accepted_after(self):
        self.write(image({0: record(1)}))
        self.write(csv_rows(7), "in.csv")
        register = self.start_register()
        status, err = self.imports("--merge")
        self.assertEqual(status, 2)
        for said in ("jianli", "保存并退出（9）", "菜单 8", "--force"):
            self.assertIn(said, err)
        self.assertUnchanged(DATA_FILE, image({0: record(1)}))
        status, err = self.imports("--merge", "--force")
        self.assertEqual(status, 0)
        self.assertEqual(err.splitlines(), [
            "jianli-data: 已把 1 份简历写入 简历txt（放进空位，原有的 1 份不变）",
            "jianli-data: 简历txt: jianli 正在当前目录里运行：回到 jianli 先读取（菜单 8）导入的简历再保存；"
            "不先读取就保存，会盖掉这次导入"])
        self.end_register(register)
        self.write(csv_rows(8), "in.csv")
        self.assertEqual(self.imports("--merge"), (0, "jianli-data: 已把 1 份简历写入 简历txt（放进空位，原有的 2 份不变）\n"))
        self.assertEqual(ids_in(self.read()), [1, 7, 8])

    def test_the_lock_is_on_the_folder_of_the_file_a_link_names(self):
        os.mkdir(self.path("elsewhere"))
        self.write(image({}), "elsewhere/" + DATA_FILE)
        os.symlink("elsewhere/" + DATA_FILE, self.path())
        self.write(csv_rows(7), "in.csv")
        register = self.start_register()
        self.assertEqual(self.imports("--merge", into="elsewhere/" + DATA_FILE)[0], 2)
        self.end_register(register)

    def test_racing_imports_lose_none(self):
        rounds, at_once = 20, 4
        self.write(image({}))
        for n in range(at_once):
            self.write(csv_rows(n + 1), f"in{n}.csv")
        for r in range(rounds):
            runs = [subprocess.Popen([self.jianli_data, "import", "--merge", f"in{n}.csv"], cwd=self.dir,
                                     stderr=subprocess.PIPE) for n in range(at_once)]
            for run in runs:
                _, err = run.communicate(timeout=60)
                self.assertEqual(run.returncode, 0, err.decode())
            self.assertEqual(len(ids_in(self.read())), at_once * (r + 1), f"round {r}")
            for n in range(at_once):  # the next round's ids
                self.write(csv_rows(at_once * (r + 1) + n + 1), f"in{n}.csv")


class ClosedDescriptorTest(SafeWriteTest):
    def run_closed(self, closed, *args):
        """jianli-data started with the given descriptors closed; its status
        and what it said, where standard error is open."""
        def close():
            for fd in closed:
                os.close(fd)
        err = subprocess.DEVNULL if 2 in closed else subprocess.PIPE
        done = subprocess.run([self.jianli_data, *args], cwd=self.dir, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=err, preexec_fn=close, timeout=60)
        return done.returncode, (done.stderr or b"").decode()

    def test_closed_standard_input_is_said_and_no_file_takes_a_closed_descriptor(self):
        self.write(("编号,照片\r\n7,x.png\r\n").encode(), "in.csv")
        status, err = self.run_closed([0], "import", "--format", "csv", "-")
        self.assertEqual(status, 2)
        self.assertIn("标准输入: 已关闭", err)
        self.assertNotIn(DATA_FILE, os.listdir(self.dir))
        for closed in ([1, 2], [0, 1, 2], [2]):
            with self.subTest(closed=closed):
                self.assertEqual(self.run_closed(closed, "import", "--replace", "--skip-unknown", "in.csv")[0], 0)
                self.assertEqual(ids_in(self.read()), [7])
                self.assertEqual(self.run_closed(closed, "export", "-o", "out.csv")[0], 0)
                self.assertEqual(self.read("out.csv"), self.data("export")[1])
                self.assertEqual(sorted(os.listdir(self.dir)), ["in.csv", "out.csv", DATA_FILE])

    def test_a_closed_standard_output_still_fails(self):
        self.write(image({0: record(7)}))
        status, err = self.run_closed([1], "export")
        self.assertEqual(status, 2)
        self.assertIn("标准输出", err)


class StrayTemporaryTest(SafeWriteTest):
    def setUp(self):
        super().setUp()
        self.tmp = self.path("tmp")
        os.mkdir(self.tmp)
        self.env = dict(os.environ, TMPDIR=self.tmp)
        self.write(image({k: record(k + 1, name="n" * 19) for k in range(200)}))
        self.write(csv_rows(*range(1, 201)), "in.csv")

    def leftovers(self):
        """Every file in the folder and in $TMPDIR that the test did not put there."""
        kept = {"tmp", "in.csv", "out.xlsx", DATA_FILE}
        return [os.path.join(folder, name) for folder in (self.dir, self.tmp) for name in os.listdir(folder)
                if name not in kept]

    def test_a_killed_write_leaves_no_resumes_but_in_a_temporary_of_its_name(self):
        for args in (["export", "--format", "xlsx", "-o", "out.xlsx"], ["export", "--format", "xlsx"],
                     ["import", "--replace", "in.csv"]):
            for delay in range(0, 60, 3):
                with self.subTest(args=args, delay=delay):
                    run = subprocess.Popen([self.jianli_data, *args], cwd=self.dir, env=self.env,
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                    time.sleep(delay / 1000)
                    run.kill()
                    run.communicate()
                    for path in self.leftovers():
                        # libxlsxwriter's own scratch files it removes as it makes them: empty.
                        if not TEMPORARY.fullmatch(os.path.basename(path)):
                            self.assertEqual(os.path.getsize(path), 0, path)
                        os.remove(path)

    def plant(self, folder):
        """A killed save's temporary, an hour and more old; a fresh one; and
        old things of other names or kinds. The names that are to stay."""
        old = time.time() - HOUR - 60
        def made(name, how=lambda path: open(path, "wb").close()):
            path = os.path.join(folder, name)
            how(path)
            os.utime(path, (old, old), follow_symlinks=False)
        for name in (".jianli-Ab3xY9.tmp", ".jianli-Ab3xY9", ".jianli-Ab3xY.tmp", ".jianli-Ab3xY9.tmpx",
                     ".jianli-Ab_xY9.tmp", "x.tmp", "jianli-data-Ab3xY9.xlsx"):
            made(name)
        made(".jianli-Folder.tmp", os.mkdir)
        made(".jianli-Linked.tmp", lambda path: os.symlink("in.csv", path))
        open(os.path.join(folder, ".jianli-Fresh1.tmp"), "wb").close()
        staying = {".jianli-Ab3xY9", ".jianli-Ab3xY.tmp", ".jianli-Ab3xY9.tmpx", ".jianli-Ab_xY9.tmp", "x.tmp",
                   "jianli-data-Ab3xY9.xlsx", ".jianli-Folder.tmp", ".jianli-Linked.tmp", ".jianli-Fresh1.tmp"}
        if ROOT:  # another user's, in a shared folder such as /tmp: never ours to remove
            made(".jianli-Other1.tmp", lambda path: (open(path, "wb").close(), os.chown(path, NOBODY, NOBODY)))
            staying.add(".jianli-Other1.tmp")
        return staying

    def test_writes_remove_their_own_old_temporaries_where_they_write_and_tmpdir_only_for_scratch(self):
        os.mkdir(self.path("out"))
        for args, swept in ((["import", "--replace", "--into", "out/" + DATA_FILE, "in.csv"], ["out"]),
                            (["export", "-o", "out/out.csv"], ["out"]),
                            (["report", "-o", "out/out.html"], ["out"]),
                            (["export", "--format", "xlsx", "-o", "out/out.xlsx"], ["out"]),
                            (["export", "--format", "xlsx"], ["tmp"]),
                            (["check"], [])):
            with self.subTest(args=args):
                for folder in ("out", "tmp"):
                    shutil.rmtree(self.path(folder))
                    os.mkdir(self.path(folder))
                    staying = self.plant(self.path(folder))
                status, _, err = self.data(*args, env=self.env)
                self.assertEqual(status, 0, err)
                for folder in ("out", "tmp"):
                    left = set(os.listdir(self.path(folder))) - {"out.csv", "out.html", "out.xlsx", DATA_FILE}
                    expected = staying if folder in swept else staying | {".jianli-Ab3xY9.tmp"}
                    self.assertEqual(left, expected, folder)


class NotAFileTest(SafeWriteTest):
    def things(self):
        """Each thing that is not a regular file, made in the folder."""
        yield "a FIFO", lambda path: os.mkfifo(path)
        if ROOT:
            yield "a device", lambda path: os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 3))

    def test_no_subcommand_writes_or_waits_on_what_is_not_a_regular_file(self):
        self.write(csv_rows(7), "in.csv")
        for what, make in self.things():
            with self.subTest(what):
                make(self.path("thing"))
                kind = stat.S_IFMT(os.stat(self.path("thing")).st_mode)
                for args in (["import", "--replace", "--into", "thing", "in.csv"],
                             ["import", "--merge", "--force", "--into", "thing", "in.csv"],
                             ["check", "thing"], ["show", "thing"], ["export", "thing"],
                             ["report", "thing"]):
                    status, out, err = self.data(*args)
                    self.assertEqual((status, out), (2, b""), args)
                    # one wording, whether the file was to be read or written
                    self.assertIn("thing: 不是普通文件（是 FIFO、设备或套接字），不会打开它\n", err, args)
                self.assertEqual(stat.S_IFMT(os.stat(self.path("thing")).st_mode), kind)
                os.remove(self.path("thing"))

    def test_a_folder_given_to_into_names_the_data_file_to_give(self):
        self.write(csv_rows(7), "in.csv")
        os.mkdir(self.path("组"))
        for into in ("组", "组/"):
            with self.subTest(into):
                status, out, err = self.data("import", "--into", into, "in.csv")
                self.assertEqual((status, out), (2, b""))
                self.assertIn(f"{into}: 是一个目录，不是数据文件；--into 后面给数据文件，例如 组/简历txt，"
                              "什么都没有写入\n", err)
                self.assertEqual(os.listdir(self.path("组")), [])

    def test_the_input_may_still_be_a_fifo(self):
        os.mkfifo(self.path("in.csv"))
        writer = threading.Thread(target=lambda: self.write(csv_rows(7), "in.csv"))
        writer.start()
        self.assertEqual(self.imports()[0], 0)
        writer.join()
        self.assertEqual(ids_in(self.read()), [7])


class OwnerTest(SafeWriteTest):
    def setUp(self):
        super().setUp()
        if not ROOT:
            self.skipTest("only root gives a file to another owner")
        self.write(csv_rows(7), "in.csv")

    def owned(self, name, mode):
        path = self.path(name)
        os.chown(path, NOBODY, NOBODY)
        os.chmod(path, mode)

    def assertKept(self, name, mode):
        st = os.stat(self.path(name))
        self.assertEqual((st.st_uid, st.st_gid, stat.S_IMODE(st.st_mode)), (NOBODY, NOBODY, mode))

    def test_a_file_of_another_owner_keeps_its_owner_and_mode(self):
        self.write(image({}))
        self.owned(DATA_FILE, 0o640)
        self.assertEqual(self.imports("--merge")[0], 0)
        self.assertKept(DATA_FILE, 0o640)
        self.register(ENTER_AND_SAVE)
        self.assertKept(DATA_FILE, 0o640)
        self.assertEqual(ids_in(self.read()), [42])

    def test_set_id_bits_are_never_copied_even_through_a_link(self):
        self.write(image({}), "real")
        self.owned("real", 0o6755)
        os.symlink("real", self.path())
        self.assertEqual(self.imports("--replace")[0], 0)
        self.assertKept("real", 0o755)
        self.owned("real", 0o6755)
        self.register(ENTER_AND_SAVE)
        self.assertKept("real", 0o755)


class TargetSizeTest(SafeWriteTest):
    def test_a_target_of_another_size_is_kept_unless_forced(self):
        self.write(csv_rows(7), "in.csv")
        picture = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 450  # 115,208 bytes
        for mode, size, contents in (("--replace", len(picture), picture),
                                     ("--merge", 68000, image({0: record(1)}) + b"\1" * 8000)):
            with self.subTest(mode):
                self.write(contents, "target.png")
                status, err = self.imports(mode, into="target.png")
                self.assertEqual(status, 2)
                self.assertIn(str(size), err)
                self.assertIn("--force", err)
                self.assertUnchanged("target.png", contents)
                self.assertEqual(self.imports(mode, "--force", into="target.png")[0], 0)
                self.assertEqual(len(self.read("target.png")), 60000)
        self.assertEqual(ids_in(self.read("target.png")), [1, 7])

    def test_an_empty_or_whole_target_needs_no_force(self):
        self.write(csv_rows(7), "in.csv")
        for contents in (b"", image({})):
            self.write(contents)
            self.assertEqual(self.imports("--replace")[0], 0)


class NameTest(SafeWriteTest):
    def test_the_longest_names_are_written(self):
        self.write(csv_rows(7), "in.csv")
        for length in (248, 250, 255):
            with self.subTest(length):
                name = "简" * (length // 3) + "n" * (length % 3)
                self.assertEqual(len(name.encode()), length)
                self.assertEqual(self.imports(into=name)[0], 0)
                self.assertEqual(self.imports("--replace", into=name)[0], 0)
                self.assertEqual(ids_in(self.read(name)), [7])

    def test_a_target_that_cannot_be_written_says_the_system_reason(self):
        self.write(csv_rows(7), "in.csv")
        status, err = self.imports(into="missing/" + DATA_FILE)
        self.assertEqual(status, 2)
        self.assertIn("（没有这个文件或文件夹）", err)
        self.assertEqual(sorted(os.listdir(self.dir)), ["in.csv"])

    def test_the_system_reasons_are_said_in_chinese(self):
        self.write(csv_rows(7), "in.csv")
        self.write(image({}), "plain")
        os.symlink("loop", self.path("loop"))
        long_name = "n" * 300
        cases = [
            (["import", "missing.csv"], "missing.csv: 无法打开：没有这个文件或文件夹"),
            (["import", "plain/in.csv"], "plain/in.csv: 无法打开：路径中有一段不是文件夹"),
            (["import", "--format", "csv", "loop"], "loop: 无法打开：符号链接太多（也许绕成了圈）"),
            (["import", long_name + ".csv"], long_name + ".csv: 无法打开：名字太长"),
            (["check", "plain/x"], "plain/x: 无法打开（路径中有一段不是文件夹）"),
            (["export", "-o", "plain/out.csv", "plain"], "plain/out.csv: 无法写入（打开失败：路径中有一段不是文件夹）"),
            (["export", "-o", long_name, "plain"], "失败：名字太长"),
            (["import", "--into", "plain/x", "in.csv"], "plain/x: 所在的目录 plain 无法打开（路径中有一段不是文件夹）"),
        ]
        for args, message in cases:
            with self.subTest(args=args[:2]):
                status, out, err = self.data(*args)
                self.assertEqual((status, out), (2, b""), err)
                self.assertIn(message, err)
                for error in (errno.ENOENT, errno.ENOTDIR, errno.ELOOP, errno.ENAMETOOLONG):
                    self.assertNotIn(os.strerror(error), err)


if __name__ == "__main__":
    main()
