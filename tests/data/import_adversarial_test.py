"""import, tried the way a hostile or unlucky input tries it: where limits
fall, where messages point, and what reaches the terminal."""
import json
import os
import socket
import stat

from helpers import ProgramTest, image, main, record

ROOT = os.geteuid() == 0
NOT_A_FILE = "不是普通文件（是 FIFO、设备或套接字），不会打开它"


class AdversarialTest(ProgramTest):
    def run_import(self, name, data, *args):
        """Writes the input and imports it; the exit status and the messages."""
        self.write(data, name)
        status, out, err = self.data("import", *args, name)
        self.assertEqual(out, b"")
        return status, err


class LimitTest(AdversarialTest):
    def test_a_json_value_beyond_64_kb_is_refused_however_the_reads_divide_it(self):
        # A file is read 16 KB at a time: a value that ended inside the
        # piece that crossed the limit was once cut and written.
        for size in (70000, 78000):
            with self.subTest(size=size):
                data = b'[{"id": 1, "name": "' + b"x" * size + b'"}]'
                status, err = self.run_import("in.json", data, "--cut")
                self.assertEqual(status, 1, err)
                self.assertIn("in.json: 从第 1 行起的一个值超过 64 KB", err)
        status, err = self.run_import("in.json", b'[{"id": 1, "name": "' + b"x" * 60000 + b'"}]', "--cut")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.read(), image({0: record(1, name="x" * 19)}))

    def test_an_input_is_judged_the_same_in_one_piece_and_as_a_stream(self):
        # Up to 1 MB the input is parsed in one piece, beyond it as a stream:
        # 18 resumes with a blank of 50,000 or 60,000 bytes each, then the
        # case on line 20. An element may take 64 KB; the blank after the
        # array was once read only up to that, and what stood beyond it
        # never looked at.
        def padded(tail, blank):
            return b"[\n" + b"".join(b'{"id": %d%s},\n' % (k, b" " * blank) for k in range(1, 19)) + tail

        def element(size):
            return b'{"id": 100, "name": "' + b"x" * (size - 23) + b'"}]'

        refused = [
            (element(65537), "in.json: 从第 20 行起的一个值超过 64 KB"),
            (element(65537)[:65536], "in.json: 不是有效的 JSON（第 20 行第 65537 列）"),
            (b'{"id": 100}]' + b" " * 70000 + b"x", "in.json: 从第 20 行起有超过 64 KB 的空白，这不像简历文件"),
            (b'{"id": 100, "name": "\xb9\xfe"}]',
             "in.json: 不是有效的 JSON（有不是 UTF-8 的文字，第 20 行第 25 列）；JSON 总是 UTF-8"),
            (b'{"id": 100, "name": "abc', "in.json: 不是有效的 JSON（第 20 行第 25 列）"),
        ]
        for blank in (50000, 60000):
            for tail, message in refused:
                with self.subTest(message, blank=blank):
                    data = padded(tail, blank)
                    self.assertEqual(len(data) > 1 << 20, blank == 60000)
                    status, err = self.run_import("in.json", data, "--cut")
                    self.assertEqual(status, 1, err)
                    self.assertIn(message, err)
                    self.assertEqual(list(self.files()), ["in.json"])
            with self.subTest("64 KB", blank=blank):
                status, err = self.run_import("in.json", padded(element(65536), blank), "--cut")
                self.assertEqual(status, 0, err)
                slots = {k: record(k + 1) for k in range(18)}
                self.assertEqual(self.read(), image({**slots, 18: record(100, name="x" * 19)}))
                os.remove(self.path())


class EncodingTest(AdversarialTest):
    def test_bytes_the_encoding_lacks_are_placed_at_their_line_and_byte(self):
        # In UTF-16, 上 (U+4E0A) holds a line feed's byte; a lone CR ends a
        # line as the CSV reader counts them; bytes count from 1.
        utf16 = "编号,姓名\n1,上海\n2,上上上上\n".encode("utf-16-le")
        cases = [
            ("utf-16le", utf16 + b"\x00\xdc", f"in.csv:4: 第 {len(utf16) + 1} 字节起不是有效的 utf-16le 文字"),
            ("gbk", b"\x81\x20", "in.csv:1: 第 1 字节起不是有效的 gbk 文字"),
            ("gbk", "编号,姓名\r1,x\r2,上".encode("gbk") + b"\x81\x20\r", "in.csv:3: 第 19 字节起"),
            ("gbk", "编号\r\n1\r\n".encode("gbk") + b"\xd5", "in.csv:3: 第 10 字节起"),
        ]
        for encoding, data, message in cases:
            with self.subTest(message):
                status, err = self.run_import("in.csv", data, "--encoding", encoding)
                self.assertEqual(status, 1, err)
                self.assertIn(message, err)


class TerminalTest(AdversarialTest):
    def test_no_nul_or_escape_byte_of_a_name_reaches_standard_error(self):
        cases = [
            ("in.csv", b"\xe7\xbc\x96\xe5\x8f\xb7,a\0b\x1b[31m\n1,x\n", "“a?b?[31m”"),
            ("in.json", b'[{"id": 1, "a\\u0000b\\u001b[31m": 1}]', "“a?b?[31m”"),
        ]
        for name, data, shown in cases:
            with self.subTest(name):
                status, err = self.run_import(name, data)
                self.assertEqual(status, 1, err)
                self.assertIn(shown, err)
                self.assertNotIn("\0", err)
                self.assertNotIn("\x1b", err)


class SkipUnknownTest(AdversarialTest):
    def test_columns_left_out_may_stand_twice(self):
        # Empty header cells at the end of a spreadsheet's row are common.
        for header, warned in (("编号,姓名,,", "in.csv: 略去了表头里没有列名的列里的内容"),
                               ("编号,照片,姓名,照片", "in.csv:1: 略去了不是登记程序的列：“照片”")):
            with self.subTest(header):
                data = (header + "\n" + ",".join("1" if n == "编号" else "x" for n in header.split(",")) + "\n")
                status, err = self.run_import("in.csv", data.encode(), "--replace", "--skip-unknown")
                self.assertEqual(status, 0, err)
                self.assertIn(warned + "\n", err)
                self.assertEqual(self.read(), image({0: record(1, name="x")}))
        status, err = self.run_import("in.csv", "编号,照片,照片\n1,a,b\n".encode(), "--replace")
        self.assertEqual(status, 1, err)
        self.assertIn("重复的列名“照片”", err)

    def test_the_warning_says_when_it_lists_only_some_of_the_names(self):
        keys = [f"k{n}" for n in range(50)]
        data = json.dumps([{"id": n + 1, key: 0} for n, key in enumerate(keys)]).encode()
        status, err = self.run_import("in.json", data, "--skip-unknown")
        self.assertEqual(status, 0, err)
        listed = "、".join(f"“{key}”" for key in keys[:40])
        self.assertIn("in.json: 略去了不是登记程序的键：" + listed + " 等\n", err)
        status, err = self.run_import("in.json", data[:data.index(b', {"id": 41')] + b"]", "--replace",
                                      "--skip-unknown")
        self.assertEqual(status, 0, err)
        self.assertIn("in.json: 略去了不是登记程序的键：" + listed + "\n", err)


class DocumentFileTest(AdversarialTest):
    """A document is opened as the target is: without waiting on it, and
    only when it is a regular file; what a folder passes over is said."""

    def things(self):
        """Each input named like a document that is no regular file, by how it is made."""
        yield "a FIFO", os.mkfifo
        yield "a link to /dev/zero", lambda path: os.symlink("/dev/zero", path)
        if ROOT:
            yield "a device", lambda path: os.mknod(path, stat.S_IFCHR | 0o666, os.makedev(1, 5))

    def test_a_document_that_is_no_regular_file_is_refused_at_once(self):
        for k, (what, make) in enumerate(self.things()):
            for extension in (".docx", ".odt", ".pdf", ".txt"):
                name = f"{k}{extension}"
                with self.subTest(what, name=name):
                    make(self.path(name))
                    status, out, err = self.data("import", name, timeout=20)
                    self.assertEqual((status, out), (2, b""), err)
                    self.assertIn(f"{name}: {NOT_A_FILE}，什么都没有写入\n", err)

    def test_a_folder_says_what_it_passes_over(self):
        os.mkdir(self.path("收到"))
        self.write("姓名：张三\n".encode(), "收到/张三.txt")
        said = {".藏.docx": "是隐藏文件", "~$张三.docx": "是 Word 的锁文件（文档正在 Word 里打开）",
                "管道.docx": "是一个 FIFO，不是文档", "子.pdf": "是一个文件夹（不读子文件夹）",
                "套.odt": "是一个套接字，不是文档", "断.txt": "是一个断了的符号链接（它指向的文件不存在）",
                "圈.txt": "是绕成圈的符号链接"}
        self.write(b"x", "收到/.藏.docx")
        self.write(b"x", "收到/~$张三.docx")
        os.mkfifo(self.path("收到/管道.docx"))
        os.mkdir(self.path("收到/子.pdf"))
        listening = socket.socket(socket.AF_UNIX)
        self.addCleanup(listening.close)
        listening.bind(self.path("收到/套.odt"))
        os.symlink("没有这个文件.txt", self.path("收到/断.txt"))
        os.symlink("圈.txt", self.path("收到/圈.txt"))
        if ROOT:
            os.mknod(self.path("收到/设备.docx"), stat.S_IFCHR | 0o666, os.makedev(1, 3))
            said["设备.docx"] = "是一个设备，不是文档"
        os.mkfifo(self.path("收到/管道"))  # not named like a document: no word
        status, out, err = self.data("import", "收到", timeout=20)
        self.assertEqual(status, 0, err)
        for name, why in said.items():
            self.assertIn(f"jianli-data: 收到/{name}: {why}，略过\n", err)
        self.assertNotIn("收到/管道:", err)
        self.assertEqual(self.read(), image({0: record(1, name="张三")}))

    def test_a_document_replaced_by_a_fifo_after_the_listing_is_refused(self):
        # The stand-in pdftotext, reading a.pdf, puts a FIFO where the next
        # document of the folder was listed.
        for folder, name in (("1", "b.docx"), ("2", "b.txt")):
            with self.subTest(name):
                os.mkdir(self.path(folder))
                self.write(b"%PDF-1.4\n", f"{folder}/a.pdf")
                self.write(b"x", f"{folder}/{name}")
                program, env = self.stand_in_pdftotext(f"rm {folder}/{name} && mkfifo {folder}/{name}\nexit 1\n")
                status, out, err = self.data("import", "--dry-run", "--skip-unreadable", folder, program=program,
                                             env=env, timeout=20)
                self.assertIn(f"{folder}/{name}: {NOT_A_FILE}（--skip-unreadable：略过）\n", err)

if __name__ == "__main__":
    main()
