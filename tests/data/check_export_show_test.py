"""check, export and show, end to end through the real jianli-data."""
import csv
import io
import json
import os
import pty
import re
import subprocess
import tty
import unicodedata

from helpers import DATA_FILE, FIELDS, HEADER, ProgramTest, image, main, record

ZHANG = record(101, name="张三", sex="男", birth_date="1990.01.02", phone="13800000000",
               email="zs@example.com", education="本科学士", school="清华大学", major="计算机",
               work_years="5年", job_intention="后端工程师", skills='C++, "Go"', company="某公司",
               company_period="2015-2020", company_duties="开发", remark="line1\nline2\r")
LI = record(-7, name="Li Lei", sex="male", remark="-")


def display_columns(text):
    """Terminal columns, as a terminal counts them."""
    width = 0
    for ch in text:
        if unicodedata.combining(ch):
            continue
        width += 2 if unicodedata.east_asian_width(ch) in "WF" else 1
    return width


def on_terminal(*command, cwd):
    """The program's standard output when that is a terminal (a raw
    pseudo-terminal, which passes every byte as the program wrote it)."""
    main_end, program_end = pty.openpty()
    tty.setraw(program_end)
    with subprocess.Popen(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=program_end,
                          stderr=subprocess.DEVNULL) as program:
        os.close(program_end)
        out = b""
        while True:
            try:
                chunk = os.read(main_end, 65536)
            except OSError:  # EIO: the program has ended and closed the terminal
                break
            if not chunk:
                break
            out += chunk
        program.wait(timeout=60)
    os.close(main_end)
    return out


# Every resume of it counted by both statistics: no note on its own.
COUNTED = record(20, name="王五", education="博士", job_intention="产品经理", phone="13900000000",
                 email="ww@example.org")


def counted(id, **texts):
    """A resume that the statistics count, with the given texts over COUNTED's."""
    base = dict(education="博士", job_intention="产品经理")
    base.update(texts)
    return record(id, **base)


class CheckTest(ProgramTest):
    def check(self, data, *args):
        """check's exit status, its problems and its notes (each without the file's
        name and the note's mark), its lines as they are."""
        self.write(data)
        status, out, err = self.data("check", *args)
        self.assertEqual(err, "")
        lines = out.decode().splitlines()
        self.assertTrue(all(line.startswith("简历txt: ") for line in lines), lines)
        said = [line[len("简历txt: "):] for line in lines]
        notes = [line[len("提示："):] for line in said if line.startswith("提示：")]
        problems = [line for line in said if not line.startswith("提示：")]
        # Problems first, then notes.
        self.assertEqual(said, problems + ["提示：" + note for note in notes])
        self.assertEqual(self.read(), data, "check writes nothing")
        return status, problems, notes, lines

    def test_a_clean_file_is_one_line_and_status_0(self):
        self.write(image({0: COUNTED, 3: counted(-7, name="Li Lei", sex="male"), 5: record(0, pad=0xAB)}))
        self.assertEqual(self.data("check"), (0, "简历txt: 没有发现问题\n".encode(), ""))

    def test_each_problem_is_status_1_and_names_its_slot_id_and_field_once(self):
        cases = [
            ("short", image({}, 450), None, "大小为 450 字节，不是 60000 字节：读取功能不会读取它"),
            ("long", image({}, 60001), None, "大小为 60001 字节，不是 60000 字节：只用前 60000 字节"),
            ("shared id", image({1: counted(5), 7: counted(5), 9: counted(5)}), 2,
             "编号 5 出现在 3 个位置: 位置 2, 位置 8, 位置 10"),
            ("hidden bytes", image({4: record(0, remark="gone")}), 5, "位置 5: 空位（编号 0）含有非零字节"),
            ("hidden bytes the statistics count", image({4: record(0, education="硕士")}), 5,
             "统计功能仍把它算进“硕士”"),
            ("no NUL", image({0: counted(3, raw={24: b"S" * 15})}), 1, "位置 1, 编号 3, 性别: 没有结束的 NUL 字节"),
            ("not UTF-8 inside", image({2: counted(4, name=b"ab\xffcd")}), 3, "位置 3, 编号 4, 姓名: 不是有效的 UTF-8"),
            ("a broken character, not the last", image({2: counted(4, name=b"\xe5\xbc" + "张".encode())}), 3,
             "位置 3, 编号 4, 姓名: 不是有效的 UTF-8"),
            ("not UTF-8 inside, and the last character cut", image({2: counted(4, name=b"\xffab\xe5\xbc")}), 3,
             "位置 3, 编号 4, 姓名: 不是有效的 UTF-8"),
        ]
        for what, data, slot, expected in cases:
            with self.subTest(what):
                status, problems, notes, _ = self.check(data)
                self.assertEqual(status, 1)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(expected, problems[0])
                if slot is not None:
                    self.assertEqual([n for n in problems + notes if f"位置 {slot}," in n or f"位置 {slot}:" in n],
                                     problems, "named once, by the problem")

    def test_each_note_is_status_0_and_names_its_slot_id_field_and_value_once(self):
        cut_name = "七个汉字的名字".encode()[:19]
        cut_post = "网络安全工程师".encode()[:19]
        cases = [
            # what, the resume in slot 3 (counted(...) or record(...)), what its note says
            ("space before", counted(7, education=" 硕士"), "位置 3, 编号 7, 最高学历: “ 硕士”前面有空格，统计不会把它计入“硕士”"),
            ("space after", counted(7, job_intention="后端工程师 "), "求职意向: “后端工程师 ”后面有空格，统计不会把它计入“后端工程师”"),
            ("ideographic space", counted(7, education="\u3000博士"), "“\u3000博士”前面有全角空格"),
            ("tab", counted(7, education="博士\t"), "“博士?”后面有制表符"),
            ("blank inside", counted(7, job_intention="测试 工程师"), "“测试 工程师”中间有空白，统计不会把它计入“测试工程师”"),
            ("letter case", counted(7, job_intention="sre工程师"), "“sre工程师”字母大小写不同，统计不会把它计入“SRE工程师”"),
            ("blanks and case", counted(7, job_intention=" Sre 工程师"), "前面有空格，中间有空白，字母大小写不同"),
            ("cut by the register", counted(7, job_intention=cut_post),
             "求职意向: “网络安全工程\ufffd”是截短了的“网络安全工程师”：网络安全工程师有 21 字节，求职意向只放得下 19 字节"),
            ("cut by whole characters", counted(7, job_intention="网络安全工程"), "“网络安全工程”是截短了的“网络安全工程师”"),
            ("cut after a blank typed first", counted(7, job_intention=" 网络安全工程"), "“ 网络安全工程”是截短了的“网络安全工程师”"),
            ("the last character cut", counted(7, name=cut_name),
             "位置 3, 编号 7, 姓名: “七个汉字的名\ufffd”: 登记程序按字节截去了最后一个字的一部分"),
            ("leftovers", counted(7, raw={4: b"ab\0secret"}),
             "位置 3, 编号 7, 姓名: “ab”之后还有以前内容的字节"),
            ("control characters", counted(7, remark=b"a\x1b[2Jb"), "位置 3, 编号 7, 备注: “a?[2Jb”: 含有控制字符"),
            ("a C1 control", counted(7, remark=b"a\xc2\x9bb"), "备注: “a??b”: 含有控制字符"),
            ("a bidirectional control", counted(7, remark="a\u202eb"), "备注: “a???b”: 含有控制字符"),
            ("after a letter with an accent", counted(7, remark="é\u202eb"), "备注: “é???b”: 含有控制字符"),
        ]
        for what, resume, expected in cases:
            with self.subTest(what):
                status, problems, notes, lines = self.check(image({0: COUNTED, 2: resume}))
                self.assertEqual((status, problems), (0, ["没有发现问题"]), lines)
                named = [note for note in notes if "位置 3," in note]
                self.assertEqual(len(named), 1, notes)
                self.assertIn(expected, named[0])
                self.assertNotIn("secret", "".join(lines), "an older text's bytes are not shown")

    def test_a_person_entered_twice_is_one_note_naming_each_resume(self):
        cases = [
            ("phone, blanks around", {1: counted(7, phone=" 13900000000 ")}, "联系电话 “13900000000” 相同的简历有 2 份"),
            ("e-mail in another case", {1: counted(7, email="WW@Example.org")}, "个人电子邮箱 “ww@example.org” 相同"),
            ("phone by its digits", {1: counted(7, phone="139-0000 0000")},
             "联系电话 “13900000000” 相同（只比数字）的简历有 2 份"),
            ("both", {1: counted(7, phone="13900000000", email="ww@example.org")},
             "联系电话 “13900000000” 和个人电子邮箱 “ww@example.org” 相同的简历有 2 份"),
            ("three", {1: counted(7, phone="13900000000"), 4: counted(8, phone="13900000000")},
             "相同的简历有 3 份：位置 1, 编号 20；位置 2, 编号 7；位置 5, 编号 8"),
        ]
        for what, more, expected in cases:
            with self.subTest(what):
                status, problems, notes, _ = self.check(image({0: COUNTED, **more}))
                self.assertEqual((status, problems), (0, ["没有发现问题"]))
                self.assertEqual(len(notes), 1, notes)
                self.assertIn(expected, notes[0])
                self.assertIn("位置 1, 编号 20；位置 2, 编号 7", notes[0])
                self.assertIn("可能是同一个人录入了两次", notes[0])
        for what, slots in [("empty values", {0: counted(1), 1: counted(2)}),
                            ("blanks alone", {0: counted(1, phone=" "), 1: counted(2, phone=" ")}),
                            ("one id, two slots: a problem already", {0: COUNTED, 1: COUNTED}),
                            ("phone of one, e-mail of another", {0: counted(1, phone="a@b"), 1: counted(2, email="a@b")})]:
            with self.subTest(what):
                self.assertFalse([n for n in self.check(image(slots))[2] if "录入了两次" in n])

    def test_once_per_field_how_many_the_statistics_leave_out_and_why(self):
        posts = [" 产品经理", "产品经理 ", "sre工程师", "网络安全工程", "网络安全工程师".encode()[:19], "", "厨师", "Java", "Go",
                 "产品经理", "测试工程师"]
        slots = {k: counted(100 + k, job_intention=post) for k, post in enumerate(posts)}
        slots[50] = record(0, job_intention="厨师")  # an empty slot is no resume
        status, problems, notes, _ = self.check(image(slots))
        self.assertEqual(status, 1)  # the empty slot holds bytes
        self.assertEqual(notes[0], "求职意向: 统计功能不计入 9 份简历：3 份只差空白或字母大小写，"
                                   "2 份是截短了的名称（网络安全工程师有 21 字节，求职意向只放得下 19 字节），"
                                   "1 份没有填写，3 份填的不是统计的值（jianli-data report 把它们算作“其他”）")
        self.assertFalse([n for n in notes if n.startswith("最高学历")], "every 最高学历 is counted")
        self.assertEqual(len([n for n in notes if "统计不会把它计入" in n or "是截短了的“" in n]), 5)

    def test_problems_then_notes_each_listed_to_twenty_and_the_rest_counted(self):
        slots = {k: record(0, name="x") for k in range(25)}  # 25 problems
        slots.update({k: counted(k, remark=b"\x07") for k in range(100, 123)})  # 23 notes
        status, problems, notes, lines = self.check(image(slots))
        self.assertEqual(status, 1)
        self.assertEqual(len(lines), 42)
        self.assertEqual(problems[20], "另有 5 处问题没有列出；--all 列出全部")
        self.assertEqual(notes[20], "另有 3 条提示没有列出；--all 列出全部")
        status, problems, notes, _ = self.check(image(slots), "--all")
        self.assertEqual((status, len(problems), len(notes)), (1, 25, 23))
        del slots[0]
        for k in range(1, 25):
            del slots[k]
        status, problems, notes, lines = self.check(image(slots))
        self.assertEqual((status, problems, len(notes)), (0, ["没有发现问题"], 21))

    def test_each_kind_of_note_is_listed_to_twenty_so_a_few_of_another_kind_still_show(self):
        slots = {k: counted(100 + k, remark=b"\x07") for k in range(30)}  # 30 control notes
        slots[150] = counted(900, phone="13800000000")
        slots[151] = counted(901, phone="13800000000")  # one person twice
        status, problems, notes, _ = self.check(image(slots))
        self.assertEqual((status, problems), (0, ["没有发现问题"]))
        controls = [n for n in notes if "控制字符" in n]
        self.assertEqual(len(controls), 20)
        self.assertIn("另有 10 条提示没有列出；--all 列出全部", notes)
        self.assertEqual(len([n for n in notes if "可能是同一个人录入了两次" in n]), 1)

    def test_a_foreign_file_is_said_first_with_twenty_problems_and_no_notes(self):
        for size in (68000, 115000):
            with self.subTest(size=size):
                self.write(bytes((k * 7919) % 251 for k in range(size)))
                status, out, _ = self.data("check")
                lines = out.decode().splitlines()
                self.assertEqual(status, 1)
                self.assertRegex(lines[0], f"^简历txt: 不像登记程序的数据文件：大小为 {size} 字节，不是 60000 字节，"
                                           r"而且 3000 项文字里有 \d+ 项读不出来.*请确认是不是拿错了文件。下面只列出前 20 处问题，不列提示")
                self.assertEqual(lines[1], f"简历txt: 大小为 {size} 字节，不是 60000 字节：只用前 60000 字节")
                self.assertLessEqual(len(lines), 25)
                self.assertFalse([line for line in lines if "提示：" in line])
                every = self.data("check", "--all")[1].decode().splitlines()
                self.assertNotIn("下面只列出", every[0])
                self.assertTrue([line for line in every if "提示：" in line], "--all lists the notes too")
                problems = [line for line in every[1:] if "提示：" not in line]
                self.assertGreater(len(problems), 1000)
                self.assertEqual(lines[1:], problems[:20] + [f"简历txt: 另有 {len(problems) - 20} 处问题没有列出；--all 列出全部"])
        # A register cut short or with bytes after it reads as a register: no word of a foreign file.
        register = image({0: COUNTED, 1: counted(7, phone="13900000000")})
        for data in (register[:30000], register + b"x" * 100):
            with self.subTest(size=len(data)):
                status, problems, notes, _ = self.check(data)
                self.assertEqual(status, 1)
                self.assertTrue(problems[0].startswith("大小为"), problems)
                self.assertTrue(notes)

    def test_twenty_findings_are_listed_whole_and_the_twenty_first_is_counted(self):
        for count, last in [(20, "位置 20: 空位"), (21, "简历txt: 另有 1 处问题没有列出")]:
            with self.subTest(count=count):
                self.write(image({k: record(0, name="x") for k in range(count)}))
                lines = self.data("check")[1].decode().splitlines()
                self.assertEqual(len(lines), 21 if count > 20 else 20)
                self.assertIn(last, lines[-1])

    def test_the_pad_byte_and_empty_slots_with_only_a_pad_byte_are_not_findings(self):
        self.write(image({0: record(1, pad=0xFF), 1: record(0, pad=1)}))
        self.assertEqual(self.data("check")[0], 0)

    def test_a_file_that_cannot_be_read_is_status_2(self):
        self.assertUsageError("check")  # absent
        os.mkdir(self.path())
        self.assertUsageError("check")
        self.assertUsageError("check", "a", "b")


class ExportTest(ProgramTest):
    def setUp(self):
        super().setUp()
        self.write(image({0: ZHANG, 3: LI, 9: record(0, name="ghost")}))

    def test_csv_is_rfc_4180_with_every_text_back_as_it_was(self):
        status, out, err = self.data("export")
        self.assertEqual((status, err), (0, ""))
        text = out.decode()
        self.assertTrue(text.startswith(HEADER + "\r\n"))
        self.assertTrue(text.endswith("\r\n"))
        rows = list(csv.reader(io.StringIO(text, newline="")))
        self.assertEqual(rows[0], HEADER.split(","))
        self.assertEqual([row[:3] for row in rows[1:]], [["1", "101", "张三"], ["4", "-7", "Li Lei"]])
        self.assertEqual(rows[1][12], 'C++, "Go"')
        self.assertEqual(rows[1][16], "line1\nline2\r")
        self.assertEqual(len(rows[1]), 17)

    def test_bom_comes_first_only_when_asked(self):
        self.assertTrue(self.data("export", "--bom")[1].startswith(b"\xef\xbb\xbf" + HEADER.encode()))
        self.assertFalse(self.data("export")[1].startswith(b"\xef\xbb\xbf"))
        self.assertUsageError("export", "--bom", "--format", "json")

    def test_csv_passes_bytes_that_are_not_utf8_through(self):
        self.write(image({0: record(1, name=b"ab\xe5\xbc")}))
        out = self.data("export")[1]
        self.assertIn(b"\r\n1,1,ab\xe5\xbc,", out)

    def test_json_has_exactly_the_keys_in_slot_order(self):
        status, out, err = self.data("export", "--format", "json")
        self.assertEqual((status, err), (0, ""))
        rows = json.loads(out)
        keys = ["slot", "id"] + [key for key, _, _ in FIELDS]
        self.assertEqual([list(row) for row in rows], [keys, keys])
        self.assertEqual([(row["slot"], row["id"]) for row in rows], [(1, 101), (4, -7)])
        self.assertEqual(rows[0]["remark"], "line1\nline2\r")
        self.assertEqual(rows[0]["education"], "本科学士")

    def test_json_drops_a_last_character_cut_short_replaces_what_else_is_not_utf8_and_says_where(self):
        self.write(image({2: record(8, name=b"ab\xe5\xbc", sex=b"\xe5\xbcab", remark=b"\xff!")}))
        status, out, err = self.data("export", "--format", "json")
        self.assertEqual(status, 0)
        row = json.loads(out)[0]
        self.assertEqual((row["name"], row["sex"], row["remark"]), ("ab", "\ufffdab", "\ufffd!"))
        self.assertEqual(err.splitlines(), ["jianli-data: 位置 3, 编号 8, 姓名: 最后一个字不完整，已去掉",
                                            "jianli-data: 位置 3, 编号 8, 性别: 不是有效的 UTF-8，已换成 U+FFFD",
                                            "jianli-data: 位置 3, 编号 8, 备注: 不是有效的 UTF-8，已换成 U+FFFD"])

    def test_an_empty_table_is_a_header_or_an_empty_array(self):
        self.write(image({}))
        self.assertEqual(self.data("export")[1], (HEADER + "\r\n").encode())
        self.assertEqual(json.loads(self.data("export", "--format", "json")[1]), [])

    def test_a_short_file_is_refused_as_the_load_screen_refuses_it(self):
        self.write(image({0: ZHANG}, 59999))
        self.assertUsageError("export")
        self.assertUsageError("export", "--format", "xml")

    def test_o_replaces_the_file_whole_in_either_format(self):
        for args in ([], ["--format", "json"], ["--bom"]):
            with self.subTest(args=args):
                self.write(b"an older export", "out")
                self.assertEqual(self.data("export", *args, "-o", "out"), (0, b"", ""))
                self.assertEqual(self.read("out"), self.data("export", *args)[1])
                self.assertEqual(sorted(self.files()), ["out", DATA_FILE], "no temporary file is left")

    def test_without_format_the_extension_of_o_tells_it_in_any_case(self):
        csv_out, json_out = self.data("export")[1], self.data("export", "--format", "json")[1]
        cases = [("简历.csv", [], csv_out), ("简历.JSON", [], json_out), ("a.b/简历", [], csv_out),
                 ("简历.txt", [], csv_out), (".json", [], csv_out), ("简历.Json", ["--format", "json"], json_out),
                 ("简历.txt", ["--format", "json"], json_out), ("简历.CSV", ["--bom"], b"\xef\xbb\xbf" + csv_out)]
        os.mkdir(self.path("a.b"))
        for name, args, expected in cases:
            with self.subTest(name=name, args=args):
                self.assertEqual(self.data("export", *args, "-o", name), (0, b"", ""))
                self.assertEqual(self.read(name), expected)
                os.remove(self.path(name))
        self.assertEqual(self.data("export", "-o", "简历.XLSX"), (0, b"", ""))
        self.assertEqual(self.read("简历.XLSX")[:4], b"PK\3\4")

    def test_o_dash_is_standard_output(self):
        for args in ([], ["--format", "json"]):
            self.assertEqual(self.data("export", *args, "-o", "-"), self.data("export", *args))
        self.assertEqual(sorted(self.files()), [DATA_FILE])

    def test_a_name_that_says_another_format_or_none_is_a_usage_error_that_says_what_to_do(self):
        cases = [
            (["-o", "简历.ods"], "简历.ods: OpenDocument 表格（.ods）不是 export 写的格式；电子表格用 -o 简历.xlsx"),
            (["-o", "简历.XLS"], "简历.XLS: 旧的二进制 Excel 工作簿（.xls）不是 export 写的格式；电子表格用 -o 简历.xlsx"),
            (["-o", "简历.xlsm"], "简历.xlsm: 带宏的工作簿（.xlsm）不是 export 写的格式；电子表格用 -o 简历.xlsx"),
            (["--format", "xlsx", "-o", "r.pdf"], "r.pdf: PDF（.pdf）不是 export 写的格式；网页和打印用 jianli-data report -o r.html"),
            (["--format", "csv", "-o", "简历.xlsx"], "简历.xlsx: 扩展名是 .xlsx，而 --format 是 csv：去掉 --format，或把文件名改成 简历.csv"),
            (["--format", "xlsx", "-o", "简历.json"], "把文件名改成 简历.xlsx"),
            (["-o", ""], "-o 后面的文件名是空的：要写到标准输出，就用 -o - 或不给 -o"),
            (["--bom", "-o", "简历.json"], "--bom 只用于 CSV"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assertUsageError("export", *args)
                self.assertIn(message, self.data("export", *args)[2])
                self.assertEqual(sorted(self.files()), [DATA_FILE])

    def test_o_keeps_an_existing_file_when_the_export_fails_or_may_not_write_there(self):
        self.write(image({}, 100), "short")
        self.write(b"kept", "out")
        os.mkdir(self.path("folder"))
        os.mkfifo(self.path("fifo"))
        before = self.files()
        for args in (["-o", "out", "short"], ["-o", "out", "missing"], ["-o", "out", "--format", "xml"],
                     ["-o", DATA_FILE], ["-o", "./" + DATA_FILE], ["-o", "folder"], ["-o", "fifo"],
                     ["-o", "no-such-folder/out"]):
            with self.subTest(args=args):
                self.assertUsageError("export", *args)
                self.assertEqual(self.files(), before)

    def test_a_terminal_gets_texts_as_show_shows_them_and_a_pipe_every_byte(self):
        self.write(image({6: ShowTest.HOSTILE}))
        csv_on_terminal = on_terminal(self.jianli_data, "export", cwd=self.dir)
        json_on_terminal = on_terminal(self.jianli_data, "export", "--format", "json", cwd=self.dir)
        for out in (csv_on_terminal, json_on_terminal):
            for raw in (b"\x1b", b"\x07", b"\t", b"\xc2\x9b", b"\xff"):
                self.assertNotIn(raw, out)
        self.assertIn("7,3,?[2Jwipe,a?b,", csv_on_terminal.decode())
        self.assertIn("x??y\ufffd", csv_on_terminal.decode())
        self.assertEqual(json.loads(json_on_terminal)[0]["school"], "?]52;c;eA==?")
        piped = self.data("export")[1]
        self.assertIn(b"7,3,\x1b[2Jwipe,a\tb,", piped)
        self.assertIn(b"x\xc2\x9by\xff", piped)
        self.assertEqual(json.loads(self.data("export", "--format", "json")[1])[0]["remark"], "x\u009by\ufffd")


class ShowTest(ProgramTest):
    HOSTILE = record(3, name=b"\x1b[2Jwipe", sex=b"a\tb", school=b"\x1b]52;c;eA==\x07", remark=b"x\xc2\x9by\xff")

    def setUp(self):
        super().setUp()
        combining = "e\u0301té"
        self.write(image({0: ZHANG, 3: LI, 4: record(55, name=combining, major="数学"), 6: self.HOSTILE}))

    def assertSafe(self, out):
        self.assertFalse([b for b in out if b < 0x20 and b != 0x0A] + [b for b in out if b == 0x7F], out)
        self.assertNotIn("\u009b", out.decode())  # valid UTF-8, so decode() would raise otherwise

    def test_table_bars_stand_in_the_same_column_on_every_line(self):
        status, out, err = self.data("show", "--table")
        self.assertEqual((status, err), (0, ""))
        self.assertSafe(out)
        lines = out.decode().splitlines()
        self.assertEqual(len(lines), 5)  # the header and four resumes

        def bars(line):
            return [display_columns(line[:i]) for i, ch in enumerate(line) if ch == "|"]
        self.assertEqual(len(bars(lines[0])), 18)
        for line in lines[1:]:
            self.assertEqual(bars(line), bars(lines[0]), line)

    def test_cards_show_each_label_and_text_with_the_texts_in_one_column(self):
        status, out, _ = self.data("show", "--id", "101")
        self.assertEqual(status, 0)
        lines = out.decode().splitlines()
        self.assertEqual(lines[0], "位置 1, 编号 101")
        self.assertEqual(len(lines), 16)
        starts = set()
        for line, (_, label, _) in zip(lines[1:], FIELDS):
            self.assertTrue(line.strip().startswith(label), line)
            value_at = line.index("  ", 2 + len(label)) if "  " in line[2 + len(label):] else None
            if value_at is not None:
                starts.add(display_columns(line[:len(line) - len(line[value_at:].lstrip())]))
        self.assertEqual(len(starts), 1, starts)
        self.assertIn("line1?line2?", lines[15])

    def test_stored_control_bytes_never_reach_the_terminal(self):
        for args in (["show"], ["show", "--table"], ["show", "--grep", "wipe"]):
            with self.subTest(args=args):
                status, out, _ = self.data(*args)
                self.assertEqual(status, 0)
                self.assertSafe(out)
                self.assertIn("?[2Jwipe", out.decode())
                self.assertIn("x??y\ufffd", out.decode())
        status, _, err = self.data("show", "no\x1bfile")
        self.assertEqual(status, 2)
        self.assertIn("no?file", err)

    def test_nothing_matched_is_status_1_with_a_message(self):
        for args in (["--id", "9"], ["--grep", "nobody"]):
            status, out, err = self.data("show", *args)
            self.assertEqual((status, out), (1, b""))
            self.assertIn("没有匹配的简历", err)
        self.write(image({}))
        self.assertEqual(self.data("show")[0], 1)
        self.assertUsageError("show", "--id", "99999999999")


class BlanksShownTest(ProgramTest):
    """A blank at an end of a text is shown as a mark as wide as itself."""

    def setUp(self):
        super().setUp()
        self.write(image({0: record(1, name="张三", education=" 硕士", job_intention="后端工程师 ", remark="\u3000备 注\u3000"),
                          1: record(2, name="李四", education="硕士", sex="\t男", job_intention="  ")}))

    def test_cards_mark_the_blanks_at_the_ends_and_keep_those_inside(self):
        screen = on_terminal(self.jianli_data, "show", cwd=self.dir).decode()
        self.assertEqual(screen, self.data("show")[1].decode(), "a terminal and a pipe alike")
        cards = [card.splitlines() for card in screen.split("\n\n")]
        values = [dict(line[2:].split(None, 1) for line in card[1:] if len(line.split()) > 1) for card in cards]
        self.assertEqual(values[0], {"姓名": "张三", "最高学历": "␣硕士", "求职意向": "后端工程师␣", "备注": "＿备 注＿"})
        self.assertEqual(values[1], {"姓名": "李四", "性别": "?男", "最高学历": "硕士", "求职意向": "␣␣"})

    def test_the_table_marks_them_without_moving_its_bars(self):
        screen = on_terminal(self.jianli_data, "show", "--table", cwd=self.dir).decode()
        lines = screen.splitlines()
        cells = [[cell.strip() for cell in line.split("|")[1:-1]] for line in lines]
        self.assertEqual([row[7] for row in cells], ["最高学历", "␣硕士", "硕士"])
        self.assertEqual([row[11] for row in cells], ["求职意向", "后端工程师␣", "␣␣"])
        self.assertEqual(cells[1][16], "＿备 注＿")

        def bars(line):
            return [display_columns(line[:i]) for i, ch in enumerate(line) if ch == "|"]
        self.assertEqual(bars(lines[1]), bars(lines[0]))
        self.assertEqual(bars(lines[2]), bars(lines[0]))


class BidiControlsTest(ProgramTest):
    """A bidirectional control reorders what a terminal shows after it, so a
    text or a file name could pose as another: each of its bytes is shown
    as '?', as a control byte is, wherever a terminal gets the text."""
    CONTROLS = ["\u061c", "\u200e", "\u200f", "\u202a", "\u202b", "\u202c", "\u202d", "\u202e",
                "\u2066", "\u2067", "\u2068", "\u2069"]
    POSING = record(5, name="a\u202eexe.gnp", school="\u2066北京\u2069",
                    remark="\u061c\u200e\u200f\u202a\u202b\u202c\u202d")

    def setUp(self):
        super().setUp()
        self.write(image({0: ZHANG, 2: self.POSING}))

    def assertNoControl(self, text):
        self.assertFalse([c for c in self.CONTROLS if c in text], ascii(text))

    def test_show_and_its_table_show_each_byte_as_a_question_mark(self):
        for args in (["show"], ["show", "--table"], ["show", "--grep", "北京"]):
            with self.subTest(args=args):
                status, out, _ = self.data(*args)
                self.assertEqual(status, 0)
                self.assertNoControl(out.decode())
                self.assertIn("a???exe.gnp", out.decode())
                self.assertIn("???北京???", out.decode())
                self.assertIn("?" * 20, out.decode())
        lines = self.data("show", "--table")[1].decode().splitlines()
        self.assertEqual(len({display_columns(line) for line in lines}), 1, lines)

    def test_a_terminal_gets_question_marks_and_a_pipe_every_byte(self):
        for args in (["export"], ["export", "--format", "json"]):
            with self.subTest(args=args):
                shown = on_terminal(self.jianli_data, *args, cwd=self.dir).decode()
                self.assertNoControl(shown)
                self.assertIn("a???exe.gnp", shown)
        self.assertIn("a\u202eexe.gnp,", self.data("export")[1].decode())
        resume = json.loads(self.data("export", "--format", "json")[1])[1]
        self.assertEqual((resume["name"], resume["school"]), ("a\u202eexe.gnp", "\u2066北京\u2069"))

    def test_messages_show_a_file_name_so(self):
        for args in (["show", "a\u202etxt.exe"], ["check", "a\u202etxt.exe"],
                     ["import", "--into", "x\u2067y", "a\u202etxt.csv"]):
            with self.subTest(args=args):
                status, out, err = self.data(*args)
                self.assertEqual((status, out), (2, b""))
                self.assertNoControl(err)
                self.assertIn("a???txt.", err)
        self.write(image({0: COUNTED}), "c\u200fd")
        status, out, _ = self.data("check", "c\u200fd")
        self.assertEqual((status, out.decode()), (0, "c???d: 没有发现问题\n"))

    def test_queries_match_the_stored_bytes(self):
        status, out, _ = self.data("show", "--grep", "a\u202eexe")
        self.assertEqual(status, 0)
        self.assertTrue(out.decode().startswith("位置 3, 编号 5\n"))
        self.assertEqual(self.data("show", "--grep", "a???exe")[0], 1)


class SelectionTest(ProgramTest):
    """show and report choose the same resumes from the same options."""

    def setUp(self):
        super().setUp()
        self.write(image({0: ZHANG, 3: LI, 4: record(55, name="Zoë", major="数学", school="STRASSE"),
                          6: record(3, name=b"\x1b[2Jwipe", remark=b"\xffABC"),
                          8: record(56, name="straße", major="数学")}))

    def chosen(self, *args):
        """The slots (counted from 1) that show and that report choose, or None
        when either says nothing matched."""
        heads = {"show": r"^位置 (\d+), 编号", "report": r"<h3>位置 (\d+)，编号"}
        slots = {}
        for sub, head in heads.items():
            status, out, err = self.data(sub, *args)
            if status == 1:
                self.assertEqual(out, b"")
                self.assertIn("没有匹配的简历", err)
                slots[sub] = None
            else:
                self.assertEqual((status, err), (0, ""), (sub, args))
                slots[sub] = [int(n) for n in re.findall(head, out.decode(), re.M)]
        self.assertEqual(slots["show"], slots["report"], args)
        return slots["show"]

    def test_id_and_grep_alone_and_together_with_and_without_case(self):
        cases = [
            (["--id", "-7"], [4]),
            (["--grep", "-7"], [4]),  # the id spelled whole
            (["--grep", "55"], [5]),
            (["--grep", "2J"], [7]),  # a part of a text
            (["--grep", "数学"], [5, 9]),
            (["--id", "55", "--grep", "数学"], [5]),  # both must match
            (["--id", "101", "--grep", "数学"], None),
            (["--id", "9"], None),
            (["--grep", "li lei"], None),
            (["--grep", "li lei", "-i"], [4]),
            (["--grep", "ZOË", "--ignore-case"], [5]),  # beyond ASCII
            (["--grep", "strasse", "-i"], [5, 9]),  # ß folds to ss
            (["--grep", "abc", "-i"], [7]),  # beside bytes that are not UTF-8
            (["--grep", "SRE", "-i", "--id", "55"], None),
        ]
        for args, slots in cases:
            with self.subTest(args=args):
                self.assertEqual(self.chosen(*args), slots)

    def test_an_id_is_read_as_the_register_reads_a_number(self):
        # Decimal whatever its leading zeros (055 is not octal 45), with a
        # sign and with the blanks the register's prompts skip around it.
        cases = [("055", [5]), ("0101", [1]), (" 55", [5]), ("55 ", [5]), ("\t55\r", [5]), ("+55", [5]),
                 ("-07", [4]), ("-0007", [4]), ("045", None)]
        for id, slots in cases:
            with self.subTest(id=id):
                self.assertEqual(self.chosen("--id", id), slots)

    def test_ignore_case_without_grep_is_a_usage_error(self):
        self.assertUsageError("report", "-i")


class LongFileTest(ProgramTest):
    def test_show_export_and_report_warn_once_and_read_the_first_60000_bytes(self):
        self.write(image({0: ZHANG}) + record(999, name="beyond") * 26 + bytes(200))
        self.assertEqual(len(self.read()), 68000)
        for args in (["show"], ["export"], ["export", "--format", "json"], ["report"]):
            with self.subTest(args=args):
                status, out, err = self.data(*args)
                self.assertEqual(status, 0)
                self.assertEqual(err.splitlines(), [
                    "jianli-data: 简历txt: 大小为 68000 字节，不是 60000 字节：和读取功能一样只用前 60000 字节；"
                    "用 jianli-data check 看看它是什么文件"])
                self.assertIn("张三", out.decode())
                self.assertNotIn("beyond", out.decode())


class RegisterFileTest(ProgramTest):
    def test_a_file_the_register_saved_reads_the_same(self):
        texts = ["王五", "男", "1988.08.08", "139", "ww@example.org", "博士", "北京大学", "物理", "10",
                 "产品经理", "沟通", "某厂", "2010", "产品", "备注"]
        self.register("1\n1\n7\n" + "\n".join(texts) + "\n2\n\n7\n1\n\n9\n")
        self.assertEqual(len(self.read()), 60000)
        self.assertEqual(self.data("check"), (0, "简历txt: 没有发现问题\n".encode(), ""))
        rows = json.loads(self.data("export", "--format", "json")[1])
        self.assertEqual(rows, [dict(slot=1, id=7, **{key: t for (key, _, _), t in zip(FIELDS, texts)})])

    def test_what_the_register_cuts_is_a_note_not_a_problem(self):
        # Cut so as to leave one, two and three bytes of the last character.
        texts = ["欧阳明明明明明", "男女男女男", "1988.08.08", "139", "ww@example.org", " 硕士", "😀😀😀😀😀", "物理", "10",
                 "网络安全工程师", "沟通", "某厂", "2010", "产品", "备注"]
        self.register("1\n1\n7\n" + "\n".join(texts) + "\n2\n\n7\n1\n\n9\n")
        status, out, err = self.data("check")
        lines = out.decode().splitlines()
        self.assertEqual((status, err, lines[0]), (0, "", "简历txt: 没有发现问题"))
        for expected in ["位置 1, 编号 7, 姓名: “欧阳明明明明\ufffd”: 登记程序按字节截去了最后一个字的一部分",
                         "位置 1, 编号 7, 求职意向: “网络安全工程\ufffd”是截短了的“网络安全工程师”",
                         "位置 1, 编号 7, 最高学历: “ 硕士”前面有空格",
                         "位置 1, 编号 7, 性别: “男女男女\ufffd”: 登记程序按字节截去了最后一个字的一部分",
                         "位置 1, 编号 7, 毕业院校: “😀😀😀😀\ufffd”: 登记程序按字节截去了最后一个字的一部分"]:
            self.assertEqual(len([line for line in lines if expected in line]), 1, (expected, lines))
        self.assertEqual(len(lines), 8)  # the two statistics' notes and the five above


if __name__ == "__main__":
    main()
