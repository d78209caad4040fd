"""What an import keeps beside the register: each document byte for byte
in 简历txt.附件/ and its text in 文字/, under names that fall back to the id,
never overwritten, the same document once; all or nothing with the data
file, through a kill at every step and a full disk; links refused.
Documents made by python-docx, the register and the companion run end to
end."""
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import zipfile

from helpers import DATA_FILE, ProgramTest, image, main, record
from documents_test import make_docx
from import_locks_test import state_of, stopping_shim
from safe_writes_test import TEMPORARY, ids_in

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed (Debian: python3-openpyxl): kept documents test skipped")
    sys.exit(77)

KEPT = DATA_FILE + ".附件"
TEXTS = KEPT + "/文字"
OLD = KEPT + "/旧"

# A resume whose skills the register's 19 bytes cannot hold.
ZHANG = ["张三的简历", "姓名：张三", "手机：138-0000-1234", "技能特长：C++、Go、MySQL、Redis",
         "熟悉 Kubernetes 和 ＤＯＣＫＥＲ", "证书：注册 会计师"]

# For LD_PRELOAD: from the write that FULL_AFTER numbers on, each write to a
# regular file fails as on a full disk.
FULL_DISK = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
ssize_t write(int fd, const void *buf, size_t len) {
    static ssize_t (*real)(int, const void *, size_t);
    static long writes;
    struct stat st;
    if (!real) real = (ssize_t (*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ++writes >= atol(getenv("FULL_AFTER"))) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, len);
}
"""


def person(name, phone="13800001234", id=None, more=()):
    """A resume's paragraphs: its id when given, its name and phone."""
    return ([f"编号：{id}"] if id else []) + [f"姓名：{name}", f"手机：{phone}", *more]


class KeptFiles(ProgramTest):
    """Documents made, imported and looked at in the kept folder."""
    @classmethod
    def setUpClass(cls):
        cls._build = tempfile.TemporaryDirectory()
        cls.stop_shim = stopping_shim(cls._build.name)
        with open(os.path.join(cls._build.name, "full.c"), "w") as f:
            f.write(FULL_DISK)
        cls.full_shim = os.path.join(cls._build.name, "full.so")
        subprocess.run(["cc", "-shared", "-fPIC", "-o", cls.full_shim, os.path.join(cls._build.name, "full.c"),
                        "-ldl"], check=True)

    @classmethod
    def tearDownClass(cls):
        cls._build.cleanup()

    def documents(self, folder, **named):
        """Each document, file name to paragraphs, made in folder."""
        os.makedirs(self.path(folder), exist_ok=True)
        for name, lines in named.items():
            make_docx(self.path(f"{folder}/{name}"), lines)

    def imports(self, *args, env=None):
        status, out, err = self.data("import", *args, env=env)
        self.assertEqual(out, b"")
        return status, err

    def kept(self, folder=KEPT):
        """The regular files of a kept folder, by name."""
        if not os.path.isdir(self.path(folder)):
            return []
        return sorted(name for name in os.listdir(self.path(folder))
                      if os.path.isfile(self.path(f"{folder}/{name}")) and not TEMPORARY.fullmatch(name))


class KeptTest(KeptFiles):
    def test_documents_are_kept_byte_for_byte_with_their_texts(self):
        self.documents("in", **{"张三.docx": ZHANG, "李四.docx": person("李四", "13900001111")})
        status, err = self.imports("in")
        self.assertEqual(status, 0, err)
        self.assertIn("已把 2 份文档和它们的文字保留在 简历txt.附件/", err)
        self.assertEqual(self.kept(), ["1-张三.docx", "2-李四.docx"])
        self.assertEqual(self.read(f"{KEPT}/1-张三.docx"), self.read("in/张三.docx"))
        self.assertEqual(self.kept(TEXTS), ["1-张三.txt", "2-李四.txt"])
        text = self.read(f"{TEXTS}/1-张三.txt").decode()
        self.assertEqual(text.splitlines(), ["# 1 张三 13800001234", *ZHANG])
        # the register's item lost what the kept text holds
        self.assertNotIn(b"Redis", self.read())
        self.assertIn("Redis", text)
        self.assertEqual(stat.S_IMODE(os.stat(self.path(KEPT)).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(self.path(TEXTS)).st_mode), 0o700)

    def test_names_fall_back_to_the_id_and_are_never_overwritten(self):
        os.mkdir(self.path(KEPT))
        self.write(b"earlier", f"{KEPT}/7-赵六.docx")  # kept for a resume the register no longer has
        self.documents("in", **{
            "a.docx": person("王/五", id=3), "b.docx": person(".hidden", id=4), "c.docx": person("-n", id=5),
            "d.docx": person("赵六", id=7), "e.docx": ["手机：13311112222", "编号：8"],
            "g.docx": person("孙七", "13122223333")})
        shutil.copy(self.path("in/a.docx"), self.path("a-again.docx"))
        status, err = self.imports("in/a.docx", "a-again.docx")
        self.assertEqual(status, 1, err)  # id 3 twice: the whole import is refused
        self.assertEqual(self.kept(), ["7-赵六.docx"])
        self.assertEqual(self.kept(TEXTS), [])
        status, err = self.imports("in")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.kept(), ["3.docx", "4.docx", "5.docx", "7-赵六-2.docx", "7-赵六.docx", "8.docx",
                                       "9-孙七.docx"])
        self.assertEqual(self.read(f"{KEPT}/7-赵六.docx"), b"earlier")
        self.assertEqual(self.kept(TEXTS), ["3.txt", "4.txt", "5.txt", "7-赵六-2.txt", "8.txt", "9-孙七.txt"])
        self.assertEqual(self.read(f"{TEXTS}/3.txt").decode().splitlines()[0], "# 3 王/五 13800001234")
        # the same document again, for another resume: a hard link to the first
        shutil.copy(self.path("in/g.docx"), self.path("g-again.docx"))
        status, err = self.imports("--merge", "g-again.docx")
        self.assertEqual(status, 0, err)
        self.assertIn("硬链接", err)
        self.assertEqual(os.stat(self.path(f"{KEPT}/9-孙七.docx")).st_ino,
                         os.stat(self.path(f"{KEPT}/10-孙七.docx")).st_ino)
        self.assertEqual(self.read(f"{TEXTS}/10-孙七.txt").decode().splitlines()[0], "# 10 孙七 13122223333")

    def test_no_keep_keeps_nothing_and_dry_run_writes_nothing(self):
        self.documents("in", **{"张三.docx": ZHANG})
        for args, said in ((["--dry-run"], "--dry-run：会把 1 份简历写入 简历txt，1 份文档保留在 简历txt.附件/，什么都没有写入"),
                           (["--dry-run", "--no-keep"], "--dry-run：会把 1 份简历写入 简历txt，什么都没有写入"),
                           (["--no-keep"], "已把 1 份简历写入 简历txt")):
            with self.subTest(args=args):
                status, err = self.data("import", "--replace", *args, "in")[::2]
                self.assertEqual(status, 0, err)
                self.assertEqual(err.splitlines()[-1], "jianli-data: " + said)
                self.assertFalse(os.path.exists(self.path(KEPT)))

    def test_kept_files_take_the_data_file_s_permission_bits(self):
        self.write(image({0: record(50, name="旧人")}))
        os.chmod(self.path(), 0o640)
        self.documents("in", **{"张三.docx": ZHANG})
        status, err = self.imports("--merge", "in")
        self.assertEqual(status, 0, err)
        for name in (f"{KEPT}/51-张三.docx", f"{TEXTS}/51-张三.txt"):
            self.assertEqual(stat.S_IMODE(os.stat(self.path(name)).st_mode), 0o640, name)

    def test_merge_keeps_what_was_kept_and_replace_sets_the_dropped_aside(self):
        self.documents("in", **{"张三.docx": person("张三", id=1), "李四.docx": person("李四", id=2)})
        self.documents("again", **{"李四.docx": person("李四", "13900009999", id=2, more=["新的一份"])})
        self.assertEqual(self.imports("in")[0], 0)
        self.documents("more", **{"王五.docx": person("王五", id=3)})
        self.assertEqual(self.imports("--merge", "more")[0], 0)
        self.assertEqual(self.kept(), ["1-张三.docx", "2-李四.docx", "3-王五.docx"])
        # a CSV that keeps 张三 as he is and drops the others
        self.write("编号,姓名,联系电话\n1,张三,13800001234\n".encode(), "one.csv")
        status, err = self.imports("--replace", "one.csv")
        self.assertEqual(status, 0, err)
        self.assertIn("2 份换掉的简历保留的文档移进了 简历txt.附件/旧/", err)
        self.assertEqual(self.kept(), ["1-张三.docx"])
        self.assertEqual(self.kept(OLD), ["2-李四.docx", "3-王五.docx"])
        self.assertEqual(self.kept(OLD + "/文字"), ["2-李四.txt", "3-王五.txt"])
        # 张三 again from a document: the new one replaces his, set aside
        self.assertEqual(self.imports("--replace", "in")[0], 0)
        self.assertEqual(self.kept(), ["1-张三-2.docx", "2-李四.docx"])
        self.assertEqual(self.kept(OLD), ["1-张三.docx", "2-李四.docx", "3-王五.docx"])
        self.assertEqual(self.imports("--replace", "again")[0], 0)
        self.assertEqual(self.kept(OLD), ["1-张三-2.docx", "1-张三.docx", "2-李四-2.docx", "2-李四.docx",
                                          "3-王五.docx"])

    def test_a_kept_folder_that_is_a_link_or_no_folder_is_refused_and_nothing_written(self):
        self.documents("in", **{"张三.docx": ZHANG})
        self.write(image({0: record(50)}))
        before = self.read()
        os.mkdir(self.path("elsewhere"))
        for made, name in ((lambda path: os.symlink("elsewhere", path), KEPT),
                           (lambda path: open(path, "w").close(), KEPT),
                           (lambda path: os.symlink("../elsewhere", path), TEXTS),
                           (lambda path: os.symlink("../elsewhere", path), OLD)):
            with self.subTest(name=name, made=made):
                if name != KEPT:
                    os.mkdir(self.path(KEPT))
                made(self.path(name))
                status, err = self.imports("--replace", "in")
                self.assertEqual(status, 2, err)
                self.assertIn("什么都没有写入", err)
                self.assertIn(name.replace(KEPT, "简历txt.附件"), err)
                self.assertEqual(self.read(), before)
                self.assertEqual(os.listdir(self.path("elsewhere")), [])
                if os.path.isdir(self.path(KEPT)) and not os.path.islink(self.path(KEPT)):
                    self.assertEqual(self.kept(), [])
                    shutil.rmtree(self.path(KEPT))
                else:
                    os.remove(self.path(KEPT))

    def assertOneOfTheTwoStates(self, before_ids, new_ids, old_kept, new_kept):
        """The old register, maybe with new kept files for no resume, or the
        new one with all it keeps; nothing kept before ever lost. True for the new."""
        ids = ids_in(self.read())
        kept, aside = set(self.kept()), set(self.kept(OLD))
        self.assertIn(ids, (before_ids, new_ids))
        self.assertLessEqual(set(old_kept), kept | aside)
        if ids == new_ids:
            self.assertLessEqual(set(new_kept), kept)
        else:
            self.assertLessEqual(kept - set(old_kept), set(new_kept))
            self.assertEqual(aside, set())
        return ids == new_ids

    def test_a_kill_at_each_step_leaves_the_old_register_or_the_new_one_with_all_it_keeps(self):
        self.documents("old", **{"旧人.docx": person("旧人", id=50)})
        self.assertEqual(self.imports("old")[0], 0)
        before = os.path.join(tempfile.mkdtemp(), "before")
        self.addCleanup(shutil.rmtree, os.path.dirname(before))
        shutil.copytree(self.dir, before)
        self.documents("in", **{"张三.docx": person("张三", id=1), "李四.docx": person("李四", id=2)})
        for mode, new_ids in (("--merge", [1, 2, 50]), ("--replace", [1, 2])):
            states = set()
            for step in range(1, 60):
                with self.subTest(mode=mode, step=step):
                    shutil.rmtree(self.path(KEPT))
                    shutil.copytree(os.path.join(before, KEPT), self.path(KEPT))
                    shutil.copy(os.path.join(before, DATA_FILE), self.path())
                    run = subprocess.Popen([self.jianli_data, "import", mode, "in"], cwd=self.dir,
                                           stderr=subprocess.DEVNULL,
                                           env={**os.environ, "LD_PRELOAD": self.stop_shim, "STOP_AT": str(step)})
                    while run.poll() is None and state_of(run.pid) != "T":
                        pass
                    finished = run.poll() is not None
                    run.kill()
                    run.wait()
                    states.add(self.assertOneOfTheTwoStates([50], new_ids, ["50-旧人.docx"],
                                                            ["1-张三.docx", "2-李四.docx"]))
                    if finished:
                        self.assertEqual(run.returncode, 0)
                        self.assertEqual(self.kept(OLD), ["50-旧人.docx"] if mode == "--replace" else [])
                        break
            self.assertEqual(states, {False, True}, mode)
            self.assertTrue(finished, "the import took more steps than tried")
        # what killed imports left, an hour old, goes at the next import; a fresh one stays
        old = time.time() - 3600 - 60
        for folder in (KEPT, TEXTS):
            for name in os.listdir(self.path(folder)):
                if TEMPORARY.fullmatch(name):
                    os.utime(self.path(f"{folder}/{name}"), (old, old))
        self.write(b"", f"{KEPT}/.jianli-Fresh1.tmp")
        self.assertEqual(self.imports("--merge", "in")[0], 1)  # the ids are taken now
        self.assertEqual(self.imports("--replace", "in")[0], 0)
        self.assertEqual(sorted(name for folder in (KEPT, TEXTS) for name in os.listdir(self.path(folder))
                                if TEMPORARY.fullmatch(name)), [".jianli-Fresh1.tmp"])

    def test_a_full_disk_leaves_everything_as_it_was(self):
        self.write(image({0: record(50)}))
        before = self.read()
        self.documents("in", **{"张三.docx": ZHANG, "李四.docx": person("李四")})
        said = set()
        for full_after in range(1, 20):
            with self.subTest(full_after=full_after):
                status, err = self.imports("--merge", "in", env={**os.environ, "LD_PRELOAD": self.full_shim,
                                                                 "FULL_AFTER": str(full_after)})
                if status == 0:
                    break
                self.assertEqual(status, 2, err)
                self.assertIn("磁盘没有空间了", err)
                said.add(err.splitlines()[-1].split(":")[1])
                self.assertEqual(self.read(), before)
                self.assertEqual(self.kept(), [])
                self.assertEqual(self.kept(TEXTS), [])
        self.assertEqual(status, 0)
        self.assertEqual(said, {" in/张三.docx", " in/李四.docx", " 简历txt"})  # the data file's write too


class KeptFoundTest(KeptFiles):
    """What is kept, found by a word, noted by check, named by export."""
    def setUp(self):
        super().setUp()
        self.documents("in", **{"张三.docx": person("张三", "13911112222", id=70, more=ZHANG[3:]),
                                "李四.docx": person("李四", "13933334444", id=80, more=["技能特长：Python"])})
        status, err = self.imports("in")
        self.assertEqual(status, 0, err)

    def shown(self, *args):
        status, out, err = self.data("show", *args)
        return status, out.decode(), err

    def ids_shown(self, out):
        return [int(line.split("编号 ")[1]) for line in out.splitlines() if line.startswith("位置")]

    def test_a_word_the_register_lost_is_found_in_the_kept_text_folded(self):
        line = "  简历txt.附件/文字/70-张三.txt: "
        for args, said in ((["--grep", "Redis"], "技能特长：C++、Go、MySQL、Redis"),
                           (["--grep", "kubernetes", "-i"], "熟悉 Kubernetes 和 ＤＯＣＫＥＲ"),
                           (["--grep", "DOCKER"], "熟悉 Kubernetes 和 ＤＯＣＫＥＲ"),
                           (["--grep", "ｄｏｃｋｅｒ", "-i"], "熟悉 Kubernetes 和 ＤＯＣＫＥＲ"),
                           (["--grep", "注册会计师"], "证书：注册 会计师"),
                           (["--grep", "注册 会计师"], "证书：注册 会计师")):
            with self.subTest(args=args):
                status, out, err = self.shown(*args)
                self.assertEqual((status, err), (0, ""))
                self.assertEqual(self.ids_shown(out), [70])
                self.assertIn(line + said + "\n", out)
        for args in (["--grep", "docker"], ["--grep", "Redis", "--items-only"], ["--grep", "# 70"],
                     ["--grep", "Python", "--id", "70"]):
            with self.subTest(args=args):
                self.assertEqual(self.shown(*args)[0], 1)
        status, out, err = self.data("report", "--grep", "Redis")
        self.assertEqual(status, 0, err)
        self.assertIn('<tr><th scope="row">找到</th><td>简历txt.附件/文字/70-张三.txt: 技能特长：C++、Go、MySQL、Redis'
                      '</td></tr>', out.decode())
        self.assertEqual(out.decode().count("<article"), 1)
        # found in the items: no line; a number matches an id only, as before
        status, out, _ = self.shown("--grep", "Python")
        self.assertNotIn("简历txt.附件", out)
        self.assertEqual(self.ids_shown(self.shown("--grep", "80")[1]), [80])
        table = self.shown("--grep", "Redis", "--table")[1]
        self.assertIn("| 1    | 70   | 张三 ", table)
        self.assertTrue(table.endswith("编号 70: 简历txt.附件/文字/70-张三.txt: 技能特长：C++、Go、MySQL、Redis\n"))

    def test_a_long_line_is_cut_around_the_word(self):
        self.documents("long", **{"王五.docx": person("王五", id=90, more=["项目：" + "甲" * 50 + "Kafka" + "乙" * 80]),
                                  "赵六.docx": person("赵六", id=91, more=["Straße " * 5 + "Spark 集群"])})
        self.assertEqual(self.imports("--merge", "long")[0], 0)
        out = self.shown("--grep", "Kafka")[1]
        self.assertIn("简历txt.附件/文字/90-王五.txt: …" + "甲" * 20 + "Kafka" + "乙" * 35 + "…\n", out)
        # -i folds ß to ss: the word is still found where it stands in the line
        out = self.shown("--grep", "spark", "-i")[1]
        self.assertIn("简历txt.附件/文字/91-赵六.txt: …traße Straße Straße Spark 集群\n", out)

    def test_each_register_s_own_kept_texts_and_the_unreadable_said(self):
        os.mkdir(self.path("B"))
        self.documents("inb", **{"王五.docx": person("王五", id=70, more=["熟悉 Redis 集群"])})
        self.assertEqual(self.imports("--into", f"B/{DATA_FILE}", "inb")[0], 0)
        status, out, err = self.shown("--grep", "Redis", DATA_FILE, "B")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("  简历txt.附件/文字/70-张三.txt: 技能特长：C++、Go、MySQL、Redis\n", out)
        self.assertIn("  B/简历txt.附件/文字/70-王五.txt: 熟悉 Redis 集群\n", out)
        # a kept text put in place as a link or a FIFO is never followed nor waited on
        os.rename(self.path(f"{TEXTS}/70-张三.txt"), self.path("elsewhere.txt"))
        os.symlink("../../elsewhere.txt", self.path(f"{TEXTS}/70-张三.txt"))
        os.mkfifo(self.path(f"B/{TEXTS}/70-王五.txt".replace("70-王五", "70-王五-2")))
        status, out, err = self.shown("--grep", "Redis", DATA_FILE, "B")
        self.assertEqual(status, 0, err)
        self.assertIn("简历txt.附件/文字/70-张三.txt: 不是普通文件（符号链接、文件夹或设备），没有读取，搜索其余的", err)
        self.assertIn("B/简历txt.附件/文字/70-王五-2.txt: 不是普通文件", err)
        self.assertIn("  B/简历txt.附件/文字/70-王五.txt: 熟悉 Redis 集群\n", out)
        # and one too long to be a kept text is not read
        self.write(b"# 70 \xe7\x8e\x8b\xe4\xba\x94 13800001234\n" + b"Redis " * 200_000, f"B/{TEXTS}/70-王五-3.txt")
        status, out, err = self.shown("--grep", "Redis", "B")
        self.assertEqual(status, 0, err)
        self.assertEqual(err, "jianli-data: B/简历txt.附件/文字/70-王五-2.txt: 不是普通文件（符号链接、文件夹或设备），"
                              "没有读取，搜索其余的\njianli-data: B/简历txt.附件/文字/70-王五-3.txt: 超过 1 MB，不像保留的文字，"
                              "没有读取，搜索其余的\n")

    def test_masked_outputs_hold_no_kept_name_link_or_text(self):
        secrets = ["附件", "70-张三", "80-李四", "文字/", "Redis", "Kubernetes", "会计师", ".docx"]
        os.symlink("70-张三.txt", self.path(f"{TEXTS}/70-张三-2.txt"))  # said, by no name
        for mask in (["--mask"], ["--mask-fields", "姓名"]):
            for command in (["show", "--grep", "Redis"], ["show", "--grep", "Redis", "--table"],
                            ["report", "--grep", "Redis"], ["report"], ["export", "--attachments"],
                            ["export", "--attachments", "--format", "json"]):
                with self.subTest(command=command, mask=mask):
                    status, out, err = self.data(*command, *mask)
                    self.assertEqual(status, 0, err)
                    text = out.decode()
                    if command[0] == "export":  # the column is there, empty
                        text = text.replace("附件", "").replace('"attachment"', "")
                    for secret in secrets:
                        self.assertNotIn(secret, text + err)
            status, _, err = self.data("export", "--attachments", "--format", "xlsx", "-o", "out.xlsx", *mask)
            self.assertEqual(status, 0, err)
            with zipfile.ZipFile(self.path("out.xlsx")) as book:
                strings = book.read("xl/sharedStrings.xml").decode()
            for secret in secrets[1:]:
                self.assertNotIn(secret, strings)

    def test_export_names_the_kept_document_from_where_it_runs_and_import_reads_past_it(self):
        plain = self.data("export")[1]
        self.assertEqual(self.data("export", "--attachments")[1].splitlines()[1:],
                         [line + b",\xe7\xae\x80\xe5\x8e\x86txt.\xe9\x99\x84\xe4\xbb\xb6/" + name
                          for line, name in zip(plain.splitlines()[1:], ["70-张三.docx".encode(),
                                                                         "80-李四.docx".encode()])])
        os.mkdir(self.path("sub"))
        done = subprocess.run([self.jianli_data, "export", "--attachments", "--format", "json", "../" + DATA_FILE],
                              cwd=self.path("sub"), capture_output=True, check=True)
        rows = json.loads(done.stdout)
        self.assertEqual(list(rows[0])[-1], "attachment")
        self.assertEqual([row["attachment"] for row in rows], ["../简历txt.附件/70-张三.docx", "../简历txt.附件/80-李四.docx"])
        for linked in rows:
            self.assertTrue(os.path.isfile(os.path.join(self.path("sub"), linked["attachment"])))
        status, _, err = self.data("export", "--attachments", "--format", "xlsx", "-o", "out.xlsx")
        self.assertEqual(status, 0, err)
        sheet = openpyxl.load_workbook(self.path("out.xlsx")).active
        self.assertEqual([row[-1].value for row in sheet.iter_rows()],
                         ["附件", "简历txt.附件/70-张三.docx", "简历txt.附件/80-李四.docx"])
        before = self.read()
        for name, args in (("out.csv", []), ("out.json", ["--format", "json"]), ("out.xlsx", ["--format", "xlsx"])):
            with self.subTest(name=name):
                self.assertEqual(self.data("export", "--attachments", *args, "-o", name)[0], 0)
                status, _, err = self.data("import", "--into", "again", name)
                self.assertEqual(status, 0, err)
                self.assertEqual(self.read("again"), before)
                os.remove(self.path("again"))

    def test_check_names_a_deleted_resume_s_file_and_another_s_id_and_tidy_moves_them(self):
        # menu 8 loads; 5 deletes 70 and 80 (each saved); 1 types 李四 under 70; 7 saves; 9 ends.
        typed = "李四\n男\n\n13900001111\n" + "\n" * 11
        self.register("8\n1\n\n5\n1\n70\n1\n1\n\n1\n80\n1\n1\n\n2\n\n1\n1\n70\n" + typed + "2\n\n7\n1\n\n9\n")
        status, out, err = self.data("check")
        self.assertEqual((status, err), (0, ""))
        notes = [line for line in out.decode().splitlines() if "简历txt.附件" in line]
        self.assertEqual(notes, [
            "简历txt: 提示：简历txt.附件/70-张三.docx 是为 70 张三 13911112222 保留的，而位置 1, 编号 70 现在是 "
            "李四 13900001111（jianli-data check --tidy 把它移进 旧/）",
            "简历txt: 提示：简历txt.附件/80-李四.docx 是为 80 李四 13933334444 保留的，数据文件里已经没有编号 80 "
            "的简历（jianli-data check --tidy 把它移进 旧/）"])
        status, out, err = self.data("check", "--tidy")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("简历txt: 已把 简历txt.附件/70-张三.docx 移进 简历txt.附件/旧/\n"
                      "简历txt: 已把 简历txt.附件/80-李四.docx 移进 简历txt.附件/旧/\n", out.decode())
        self.assertEqual(self.kept(), [])
        self.assertEqual(self.kept(OLD), ["70-张三.docx", "80-李四.docx"])
        self.assertEqual(self.kept(OLD + "/文字"), ["70-张三.txt", "80-李四.txt"])
        self.assertNotIn("简历txt.附件", self.data("check")[1].decode())
        # a document without its text, as a kill between the two renames of an import --replace
        # leaves it: whom it was kept for cannot be told, so it is noted, and tidied beside the other
        self.write(b"another's", f"{KEPT}/70-张三.docx")
        status, out, err = self.data("check")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("简历txt: 提示：简历txt.附件/70-张三.docx 的编号是 70，文字/ 里却没有它的文字，看不出是为谁保留的"
                      "（jianli-data check --tidy 把它移进 旧/）\n", out.decode())
        self.assertEqual(self.data("check", "--tidy")[0], 0)
        self.assertEqual(self.kept(OLD), ["70-张三-2.docx", "70-张三.docx", "80-李四.docx"])
        self.assertEqual(self.read(f"{OLD}/70-张三-2.docx"), b"another's")
        # a kept folder that is a link: noted, and not tidied
        os.rename(self.path(KEPT), self.path("elsewhere"))
        os.symlink("elsewhere", self.path(KEPT))
        status, out, err = self.data("check")
        self.assertEqual((status, err), (0, ""))
        self.assertIn("简历txt: 提示：简历txt.附件: 是符号链接，不是文件夹：保留的文档只写进真的文件夹，没有检查其中的文档\n",
                      out.decode())
        status, out, err = self.data("check", "--tidy")
        self.assertEqual(status, 2)
        self.assertIn("简历txt.附件: 是符号链接，不是文件夹：保留的文档只写进真的文件夹，什么都没有移动", err)


if __name__ == "__main__":
    main()
