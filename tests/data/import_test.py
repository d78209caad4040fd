"""import, end to end: inputs written the way outside tools write them,
every refusal, the target modes, and the round trip with export."""
import csv
import io
import json
import os
import subprocess
import tempfile

from helpers import DATA_FILE, FIELDS, HEADER, ProgramTest, failing_reads, image, main, record, text_at

KEYS = [key for key, _, _ in FIELDS]
LABELS = [label for _, label, _ in FIELDS]


def csv_text(rows, header=None, lineterminator="\r\n"):
    out = io.StringIO(newline="")
    writer = csv.writer(out, lineterminator=lineterminator)
    writer.writerow(header or HEADER.split(","))
    writer.writerows(rows)
    return out.getvalue()


class ImportTest(ProgramTest):
    def imported(self, *args, stdin=b""):
        """Runs import and expects it to succeed; the new data file."""
        status, out, err = self.data("import", *args, stdin=stdin)
        self.assertEqual((status, out), (0, b""), err)
        self.assertRegex(err, r"^jianli-data: 已把(工作表“[^”]+”的)? \d+ 份简历写入 \S+?(（放进空位，原有的 \d+ 份不变）|（原有 \d+ 份被换掉）"
                              r"|（原来的文件被整个换掉）)?\n$")
        return self.read(args[args.index("--into") + 1] if "--into" in args else DATA_FILE)

    def refused(self, *args, stdin=b"", status=1):
        """Runs import and expects a refusal that writes nothing; its messages."""
        before = sorted(os.listdir(self.dir))
        contents = {name: self.read(name) for name in before if os.path.isfile(self.path(name))}
        got, out, err = self.data("import", *args, stdin=stdin)
        self.assertEqual((got, out), (status, b""), err)
        self.assertEqual(sorted(os.listdir(self.dir)), before, "a file was created or removed")
        for name, data in contents.items():
            self.assertEqual(self.read(name), data, name)
        return err


class ReadingTest(ImportTest):
    def test_csv_as_python_writes_it_with_any_columns_in_any_order(self):
        rows = [["张三", "101", "清华大学", 'say "hi", then\r go'], ["李四", "-5", "", "x"]]
        for variant, text in [
            ("CRLF", csv_text(rows, ["姓名", "编号", "毕业院校", "备注"])),
            ("LF", csv_text(rows, ["姓名", "编号", "毕业院校", "备注"], "\n")),
            ("BOM", "\ufeff" + csv_text(rows, ["姓名", "编号", "毕业院校", "备注"])),
        ]:
            with self.subTest(variant):
                self.write(text.encode(), "in.csv")
                data = self.imported("--replace", "in.csv")
                self.assertEqual(data, image({
                    0: record(101, name="张三", school="清华大学", remark='say "hi", then\r go'),
                    1: record(-5, name="李四", remark="x"),
                }))

    def test_json_as_python_writes_it_escaped_or_not(self):
        rows = [{"id": 7, "name": "王五", "remark": "a\tb"}, {"slot": 5, "id": 8, "skills": "C++"}]
        for ensure_ascii in (True, False):
            with self.subTest(ensure_ascii=ensure_ascii):
                self.write(json.dumps(rows, ensure_ascii=ensure_ascii).encode(), "in.json")
                data = self.imported("--replace", "in.json")
                self.assertEqual(data, image({0: record(7, name="王五", remark="a\tb"), 4: record(8, skills="C++")}))

    def test_ids_and_slots_with_blanks_around_read_as_their_numbers(self):
        self.write(csv_text([[" 3 ", "\t2003 ", "张三"], ["", " ", "x"], ["  ", "+7", ""]], ["位置", "编号", "姓名"]).encode(),
                   "in.csv")
        err = self.refused("in.csv")
        self.assertIn("in.csv:3: 编号: 缺少编号", err)
        self.write(csv_text([[" 3 ", "\t2003 ", "张三"], ["  ", "+7", ""]], ["位置", "编号", "姓名"]).encode(), "in.csv")
        self.assertEqual(self.imported("in.csv"), image({0: record(7), 2: record(2003, name="张三")}))

    def test_a_spreadsheets_csv_with_empty_columns_at_the_ends_of_its_lines(self):
        self.write("编号,姓名,,\r\n1,张三,,\r\n2,李四,,\r\n".encode(), "in.csv")
        self.assertEqual(self.imported("in.csv"), image({0: record(1, name="张三"), 1: record(2, name="李四")}))
        self.write("编号,,姓名,\r\n1,,张三,\r\n2,x,李四,\r\n".encode(), "in.csv")
        self.assertEqual(self.refused("--replace", "in.csv").splitlines()[0],
                         'jianli-data: in.csv:3: 第 2 列有内容 "x"，但表头里这一列没有列名（在表头里给它起名、删掉这些内容，或用 --skip-unknown 略去）')

    def test_rows_naming_a_slot_go_there_and_the_others_fill_the_rest_in_order(self):
        self.write(csv_text([["", "1"], ["1", "2"], ["", "3"], ["3", "4"]], ["位置", "编号"]).encode(), "in.csv")
        data = self.imported("in.csv")
        ids = [int.from_bytes(data[300 * k:300 * k + 4], "little", signed=True) for k in range(5)]
        self.assertEqual(ids, [2, 1, 4, 3, 0])

    def test_standard_input_needs_a_format(self):
        text = csv_text([["9"]], ["编号"]).encode()
        self.assertEqual(self.imported("--format", "csv", "-", stdin=text), image({0: record(9)}))
        os.remove(self.path())
        self.refused("-", stdin=text, status=2)
        self.refused("in.txt", status=2)
        self.refused("--format", "xml", "-", stdin=text, status=2)
        self.refused("missing.csv", status=2)

    def test_the_format_comes_from_the_extension_in_any_case(self):
        text = csv_text([["9"]], ["编号"]).encode()
        for name in ("in.CSV", "in.Csv", "dir.v2/in.csv"):
            with self.subTest(name):
                os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
                self.write(text, name)
                self.assertEqual(self.imported("--into", "out", name), image({0: record(9)}))
                os.remove(self.path("out"))
        for name in ("in", ".csv", "in.csv.bak"):
            with self.subTest(name):
                self.write(text, name)
                self.assertIn("看不出格式：用 --format 指明 csv、tsv、json、xlsx、docx、odt、pdf 或 txt",
                              self.refused(name, status=2))

    def test_spreadsheets_of_other_formats_are_named_with_what_to_do(self):
        cases = [("表.ods", "OpenDocument 表格（.ods）"), ("表.XLS", "旧的二进制 Excel 工作簿（.xls）"),
                 ("表.numbers", "Numbers 表格（.numbers）"), ("表.et", "WPS 表格（.et）")]
        for name, what in cases:
            with self.subTest(name):
                self.write(b"PK\3\4", name)
                self.assertEqual(self.refused(name, status=2),
                                 "jianli-data: %s: %s，import 读不了：在电子表格程序里另存为 .xlsx 再导入\n" % (name, what))

    def test_a_gbk_csv_needs_its_encoding_named(self):
        text = csv_text([["11", "陈七", "北京大学"]], ["编号", "姓名", "毕业院校"])
        self.write(text.encode("gbk"), "gbk.csv")
        err = self.refused("gbk.csv")
        self.assertIn("gbk.csv:1: 列名不是有效的 UTF-8", err)
        self.assertIn("--encoding", err)
        self.write(text.encode("gbk").replace("编号,姓名,毕业院校".encode("gbk"), "编号,姓名,毕业院校".encode()), "mixed.csv")
        self.assertIn('mixed.csv:2: 姓名 "����": 不是有效的 UTF-8（文件若是 GBK 等编码，用 --encoding 指明）', self.refused("mixed.csv"))
        data = self.imported("--encoding", "gbk", "gbk.csv")
        self.assertEqual(data, image({0: record(11, name="陈七", school="北京大学")}))
        self.refused("--replace", "--encoding", "no-such-encoding", "gbk.csv", status=2)

    def test_a_text_cut_inside_its_last_character_is_taken_as_it_is(self):
        cut = "七个汉字的名字".encode()[:19]
        self.write(b"\xe7\xbc\x96\xe5\x8f\xb7,\xe5\xa7\x93\xe5\x90\x8d\r\n3," + cut + b"\r\n", "in.csv")
        self.assertEqual(self.imported("in.csv"), image({0: record(3, name=cut)}))


class RefusalTest(ImportTest):
    def test_every_problem_is_reported_with_where_and_which_column(self):
        long_name = "七个汉字的名字"
        cases = [
            ("id missing", csv_text([["", "x"]], ["编号", "姓名"]), "in.csv:2: 编号"),
            ("id not an integer", csv_text([["1.5"]], ["编号"]), 'in.csv:2: 编号 "1.5": 不是整数'),
            ("id in full-width digits", csv_text([["２００２"]], ["编号"]), 'in.csv:2: 编号 "２００２": 是全角数字，要写成半角数字 2002'),
            ("id with a full-width sign", csv_text([["－７"]], ["编号"]), 'in.csv:2: 编号 "－７": 是全角数字，要写成半角数字 -7'),
            ("id beyond 32 bits", csv_text([["2147483648"]], ["编号"]), 'in.csv:2: 编号 "2147483648": 超出范围：编号最小 -2147483648，最大 2147483647'),
            ("id 0", csv_text([[" 0 "]], ["编号"]), 'in.csv:2: 编号 " 0 ": 不能为 0'),
            ("id twice", csv_text([["4"], ["4"]], ["编号"]), "in.csv:3: 编号: 编号 4 已在 in.csv:2 出现"),
            ("slot beyond 200", csv_text([["201", "1"]], ["位置", "编号"]), 'in.csv:2: 位置 "201": 超出 1-200'),
            ("slot 0", csv_text([["0", "1"]], ["位置", "编号"]), 'in.csv:2: 位置 "0": 超出 1-200'),
            ("a slot of words", csv_text([["第一", "1"]], ["位置", "编号"]), 'in.csv:2: 位置 "第一": 不是整数'),
            ("slot twice", csv_text([["7", "1"], ["7", "2"]], ["位置", "编号"]), "in.csv:3: 位置: 位置 7 已在"),
            ("too long", csv_text([["1", long_name]], ["编号", "姓名"]), 'in.csv:2: 姓名 "七个汉字的名字": 7 个字（21 字节），最多 19 字节（约 6 个汉字）；--cut'),
            ("line feed", csv_text([["1", "a\nb"]], ["编号", "备注"]), 'in.csv:2: 备注 "a?b": 含有换行符，登记程序存不下（--join-lines'),
            ("NUL", csv_text([["1", "a\0b"]], ["编号", "备注"]), 'in.csv:2: 备注 "a?b": 含有 NUL'),
            ("unknown column", csv_text([["1", "x"]], ["编号", "年龄"]), "in.csv:1: 未知的列名“年龄”"),
            ("repeated column", csv_text([["1", "1"]], ["编号", "编号"]), "in.csv:1: 重复的列名“编号”"),
            ("no id column", csv_text([["x"]], ["姓名"]), "缺少“编号”列"),
            ("short row", "编号,姓名\r\n1\r\n", "in.csv:2: 有 1 个字段，表头有 2 个"),
            ("open quote", '编号,姓名\r\n1,"abc\r\n', "in.csv:2: 引号没有结束"),
            ("more rows than slots", csv_text([[str(n)] for n in range(1, 202)], ["编号"]), "201 份简历要放进空位，但只有 200"),
        ]
        for what, text, message in cases:
            with self.subTest(what):
                self.write(text.encode(), "in.csv")
                err = self.refused("in.csv")
                self.assertIn(message, err)
                self.assertTrue(err.endswith("处问题，什么都没有写入\n"), err)

    def test_csv_problems_name_the_spreadsheets_row_and_the_line_where_they_differ(self):
        """A record with a line break inside is one row of a spreadsheet."""
        wrapped = ["1", "随时\n到岗"]
        cases = [
            ("a row after a wrapped record", csv_text([wrapped, ["0", ""]], ["编号", "备注"]),
             ['in.csv:3（文本第 4 行）: 编号 "0": 不能为 0（0 表示空位）']),
            ("the first of an id twice", csv_text([["4", ""], wrapped, ["4", ""]], ["编号", "备注"]),
             ["in.csv:4（文本第 5 行）: 编号: 编号 4 已在 in.csv:2 出现"]),
            ("an empty line is a row", "编号,备注\r\n\r\n0,x\r\n", ['in.csv:3: 编号 "0": 不能为 0（0 表示空位）']),
            ("an open quote", csv_text([wrapped], ["编号", "备注"]) + '2,"abc\r\n',
             ["in.csv:3: 引号没有结束（文本第 4 行起）"]),
        ]
        for what, text, messages in cases:
            with self.subTest(what):
                self.write(text.encode(), "in.csv")
                err = self.refused("--join-lines", "in.csv")
                self.assertEqual(err.splitlines()[:-1], ["jianli-data: " + m for m in messages])

    def test_json_problems_name_the_array_index_and_the_key(self):
        cases = [
            ([{"name": "x"}], "in.json[0]: 缺少 id"),
            ([{"id": 1}, {"id": "2"}], 'in.json[1]: id "2": 不是整数'),
            ([{"id": 1.0}], "in.json[0]: id: 不是整数"),
            ([{"id": -2147483649}], "in.json[0]: id -2147483649: 超出范围：编号最小 -2147483648"),
            ([{"id": 1, "slot": 0}], "in.json[0]: slot 0: 超出 1-200"),
            ([{"id": 1, "age": 3}], "in.json[0]: 未知的键“age”"),
            ([{"id": 1, "name": 5}], "in.json[0]: name: 不是字符串"),
            ([{"id": 1, "name": None}], "in.json[0]: name: 不是字符串"),
            ([3], "in.json[0]: 不是对象"),
            ({"id": 1}, "应当是一个 JSON 数组"),
        ]
        for rows, message in cases:
            with self.subTest(message):
                self.write(json.dumps(rows).encode(), "in.json")
                self.assertIn(message, self.refused("in.json"))
        self.write(b'[{"id": 1,}]', "in.json")
        self.assertIn("不是有效的 JSON（第 1 行第 ", self.refused("in.json"))

    def test_all_problems_at_once(self):
        self.write(csv_text([["0", "x"], ["abc", "七个汉字的名字"]], ["编号", "姓名"]).encode(), "in.csv")
        err = self.refused("in.csv")
        self.assertIn("in.csv:2: 编号", err)
        self.assertIn("in.csv:3: 编号", err)
        self.assertIn("in.csv:3: 姓名", err)
        self.assertIn("输入有 3 处问题", err)

    def test_cut_shortens_to_whole_characters_with_a_warning(self):
        self.write(csv_text([["1", "七个汉字的名字", "12345678901234567"]], ["编号", "姓名", "性别"]).encode(), "in.csv")
        status, _, err = self.data("import", "--cut", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertIn('in.csv:2: 姓名 "七个汉字的名字": 已截为 "七个汉字的名"（6 个字，18 字节）', err)
        self.assertIn('in.csv:2: 性别 "12345678901234567": 已截为 "12345678901234"（14 个字，14 字节）', err)
        self.assertEqual(self.read(), image({0: record(1, name="七个汉字的名", sex="12345678901234")}))


class SpreadsheetHabitTest(ImportTest):
    def test_rows_above_the_header_are_left_out_with_one_warning(self):
        title = "2024年简历汇总,,\r\n"
        cases = [
            ("a title", title + "编号,姓名,\r\n7,张三,\r\n", "in.csv:2: 表头是第一个有“编号”这一格的行：略去了它上面的第 1 行"),
            ("a title and an empty line", title + ",,\r\n制表：人事部\r\n编号,姓名\r\n7,张三\r\n",
             "in.csv:4: 表头是第一个有“编号”这一格的行：略去了它上面的第 1、3 行"),
            ("the tenth row", "说明\r\n" * 9 + "姓名,编号\r\n张三,7\r\n",
             "in.csv:10: 表头是第一个有“编号”这一格的行：略去了它上面的第 1、2、3、4、5、6、7、8、9 行"),
        ]
        for what, text, warning in cases:
            with self.subTest(what):
                self.write(text.encode(), "in.csv")
                status, out, err = self.data("import", "--replace", "in.csv")
                self.assertEqual((status, out), (0, b""), err)
                self.assertEqual(err.splitlines()[0], "jianli-data: " + warning)
                self.assertEqual(self.read(), image({0: record(7, name="张三")}))

    def test_without_an_id_cell_in_the_first_ten_rows_the_first_is_the_header_and_said_so(self):
        self.write(("说明\r\n" * 10 + "编号\r\n7\r\n").encode(), "in.csv")
        self.assertEqual(self.refused("in.csv").splitlines(), [
            "jianli-data: in.csv: 前 10 行里用逗号、分号或制表符分开，都没有一格是“编号”：按逗号读",
            "jianli-data: in.csv:1: 未知的列名“说明”（列名见 jianli-data export 的表头；不要的列可用 --skip-unknown 略去）",
            "jianli-data: in.csv:1: 缺少“编号”列：前 10 行里没有一格是“编号”，所以第 1 行被当作表头",
            "jianli-data: 输入有 2 处问题，什么都没有写入"])
        self.write("姓名\r\n张三\r\n".encode(), "short.csv")
        self.assertIn("short.csv:1: 缺少“编号”列：前 10 行里没有一格是“编号”，所以第 1 行被当作表头",
                      self.refused("short.csv"))

    def test_semicolon_and_tab_separated_files_as_libreoffice_and_excel_write_them(self):
        rows = [["1", "张三", "a,b"], ["2", "李四", "x;y"]]
        for name, delimiter, args in (("semi.csv", ";", ()), ("tab.csv", "\t", ()), ("in.tsv", "\t", ()),
                                      ("given.csv", ";", ("--separator", ";"))):
            with self.subTest(name):
                out = io.StringIO()
                csv.writer(out, delimiter=delimiter).writerows([["编号", "姓名", "备注"]] + rows)
                self.write(out.getvalue().encode(), name)
                data = self.imported("--replace", *args, name)
                self.assertEqual(data[:600], record(1, name="张三", remark="a,b") + record(2, name="李四", remark="x;y"))
        self.write("编号;姓名\r\n1;x\r\n".encode(), "semi.csv")
        self.assertIn("--separator 只用于 CSV：tsv 总是用制表符", self.refused("--separator", ";", "in.tsv", status=2))
        self.assertEqual(self.imported("--replace", "--format", "tsv", "tab.csv")[:300],
                         record(1, name="张三", remark="a,b"))

    def test_records_ended_by_a_lone_cr_read_as_python_reads_them(self):
        text = csv_text([["1", "张三", 'a "q"\nb'], ["2", "李四", ""]], ["编号", "姓名", "备注"], "\r")
        self.assertEqual([row[1] for row in csv.reader(io.StringIO(text, newline=""))], ["姓名", "张三", "李四"])
        self.write(text.encode(), "in.csv")
        err = self.refused("in.csv")
        self.assertIn("in.csv:2: 备注", err)
        data = self.imported("--join-lines", "in.csv")
        self.assertEqual(data, image({0: record(1, name="张三", remark='a "q" b'), 1: record(2, name="李四")}))

    def test_join_lines_turns_each_line_break_into_one_space(self):
        self.write(csv_text([["1", "a\r\nb\nc\rd"]], ["编号", "备注"]).encode(), "in.csv")
        self.assertIn("（--join-lines 可把换行换成空格）", self.refused("in.csv"))
        self.assertEqual(self.imported("--join-lines", "in.csv"), image({0: record(1, remark="a b c d")}))
        self.write(json.dumps([{"id": 1, "remark": "x\ny"}]).encode(), "in.json")
        self.assertEqual(self.imported("--replace", "--join-lines", "in.json"), image({0: record(1, remark="x y")}))

    def test_skip_unknown_leaves_out_other_columns_and_keys_with_one_warning(self):
        self.write(csv_text([["1", "a.png", "张三", "x"]], ["编号", "照片", "姓名", "爱好"]).encode(), "in.csv")
        self.assertIn("in.csv:1: 未知的列名“照片”（列名见 jianli-data export 的表头；不要的列可用 --skip-unknown 略去）",
                      self.refused("in.csv"))
        status, _, err = self.data("import", "--skip-unknown", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.count("略去"), 1, err)
        self.assertIn("in.csv:1: 略去了不是登记程序的列：“照片”、“爱好”", err)
        self.assertEqual(self.read(), image({0: record(1, name="张三")}))
        self.write(json.dumps([{"id": 2, "photo": "a.png"}, {"id": 3, "age": 4, "photo": ""}]).encode(), "in.json")
        self.assertIn("不要的键可用 --skip-unknown 略去", self.refused("--replace", "in.json"))
        status, _, err = self.data("import", "--replace", "--skip-unknown", "in.json")
        self.assertEqual(status, 0, err)
        self.assertIn("in.json: 略去了不是登记程序的键：“photo”、“age”", err)
        self.assertEqual(self.read(), image({0: record(2), 1: record(3)}))

    def test_a_json_key_named_twice_is_refused_naming_it(self):
        self.write(b'[{"id": 1, "name": "a", "name": "b"}]', "in.json")
        self.assertIn("in.json[0]: 键“name”出现了不止一次", self.refused("in.json"))


class WordsTest(ImportTest):
    def test_chinese_dates_as_text_are_rewritten_only_with_dates(self):
        dates = ["1990年5月1日", "1990 年 5 月 1 日", "1990-5-1", "1990/05/01", "1990.5.1", "1990年1月", "90-5-1"]
        self.write(csv_text([[str(k + 1), date] for k, date in enumerate(dates)], ["编号", "出生年月日"]).encode(),
                   "in.csv")
        err = self.refused("in.csv")
        self.assertIn('in.csv:2: 出生年月日 "1990年5月1日": 9 个字（15 字节），最多 14 字节（约 4 个汉字）；'
                      "登记程序的日期写法是 1990.05.01 这样（这一个是 1990.05.01），--dates 把出生年月日改写成这样", err)
        status, _, err = self.data("import", "--dates", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines()[0],
                         "jianli-data: in.csv: --dates 把 6 个出生年月日改写成了登记程序的写法（如 1990.05.01）")
        born = [text_at(self.read()[k * 300:(k + 1) * 300], "birth_date").decode() for k in range(len(dates))]
        self.assertEqual(born, ["1990.05.01"] * 5 + ["1990.01", "90-5-1"])
        # Without --dates nothing is rewritten.
        self.write(csv_text([["1", "1990-5-1"]], ["编号", "出生年月日"]).encode(), "short.csv")
        self.assertEqual(self.imported("--replace", "short.csv")[:300], record(1, birth_date="1990-5-1"))

    def test_a_phone_a_spreadsheet_turned_into_a_rounded_number_gets_a_word(self):
        self.write("编号,联系电话\n1,1.38E+10\n2,13800000000\n".encode(), "in.csv")
        status, _, err = self.data("import", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines()[0], 'jianli-data: in.csv:2: 联系电话 "1.38E+10": 像是电子表格把号码变成了数字：'
                                              "后面的位已经丢了（在电子表格里把这一列设成文本格式，再重新输入号码）")
        self.assertEqual(len(err.splitlines()), 2)


class SamePersonTest(ImportTest):
    def test_rows_or_a_row_and_a_resume_of_the_target_sharing_a_phone_or_an_e_mail_get_a_word(self):
        self.write(image({0: record(50, phone="138 0000 0001"), 1: record(51, email="Old@X.org")}))
        header = ["编号", "联系电话", "个人电子邮箱"]
        cases = [
            ("two rows, a phone by its digits", [], [["1", "138 0000 0001", ""], ["2", "(138)0000-0001", ""]],
             ["in.csv: 联系电话 “138 0000 0001” 相同（只比数字）的简历有 2 份：in.csv:2；in.csv:3（可能是同一个人录入了两次）"]),
            ("two rows, an e-mail in any case and both", [], [["1", "139", "a@x.org"], ["2", "139", " A@X.org"]],
             ["in.csv: 联系电话 “139” 和个人电子邮箱 “a@x.org” 相同（电话只比数字，邮箱不分大小写）的简历有 2 份：in.csv:2；in.csv:3"
              "（可能是同一个人录入了两次）"]),
            ("a row and the target's resumes", ["--merge"], [["1", "13800000001", "old@x.org"]],
             ["in.csv: 联系电话 “138 0000 0001” 相同（只比数字）的简历有 2 份：简历txt 位置 1, 编号 50；in.csv:2（可能是同一个人录入了两次）",
              "in.csv: 个人电子邮箱 “Old@X.org” 相同（不分大小写）的简历有 2 份：简历txt 位置 2, 编号 51；in.csv:2（可能是同一个人录入了两次）"]),
            ("the resumes replaced are not compared", ["--replace"], [["1", "13800000001", "old@x.org"]], []),
            ("the target's resumes alone are not the import's", ["--merge"], [["1", "137", ""]], []),
            ("no digits, blanks alone", [], [["1", "无", " "], ["2", "无", " "]], []),
        ]
        for what, args, rows, words in cases:
            with self.subTest(what):
                self.write(csv_text(rows, header).encode(), "in.csv")
                status, out, err = self.data("import", *args, "--into", "t.txt" if not args else DATA_FILE, "in.csv")
                self.assertEqual((status, out), (0, b""), err)
                self.assertEqual(err.splitlines()[:-1], ["jianli-data: " + word for word in words])
                if os.path.exists(self.path("t.txt")):
                    os.remove(self.path("t.txt"))
                self.write(image({0: record(50, phone="138 0000 0001"), 1: record(51, email="Old@X.org")}))


class HeaderNameTest(ImportTest):
    def test_blanks_at_the_ends_and_line_breaks_of_a_header_name_do_not_count_with_a_word(self):
        self.write(csv_text([["1", "13800000001", "王五"]], ["编号 ", "\u3000联系电话", "姓\n名"]).encode(), "in.csv")
        status, _, err = self.data("import", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines()[0],
                         'jianli-data: in.csv:1: 列名前后的空白或其中的换行不算：A 列的"编号 "、B 列的"\u3000联系电话"、'
                         'C 列的"姓?名" 按去掉后的列名读')
        self.assertEqual(self.read()[:300], record(1, phone="13800000001", name="王五"))

    def test_a_header_given_twice_is_named_with_both_columns(self):
        self.write("编号,姓名,备注,姓名 \r\n1,a,b,c\r\n".encode(), "in.csv")
        self.assertIn("in.csv:1: 重复的列名“姓名”（B 列和 D 列）", self.refused("in.csv"))


class BlankTest(ImportTest):
    """Blanks around a text: a warning where the statistics count by the
    field, and --trim to take them off."""

    ROWS = [["1", " 张三", " 硕士", "后端工程师 "], ["2", "李四", "本科\t", "\u3000产品经理"], ["3", "王五", "博士", "厨师"]]

    def test_blanks_around_a_counted_text_are_a_warning_naming_the_row_and_the_field(self):
        self.write(csv_text(self.ROWS, ["编号", "姓名", "最高学历", "求职意向"]).encode(), "in.csv")
        status, _, err = self.data("import", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines(), [
            'jianli-data: in.csv:2: 最高学历 " 硕士": 统计不会计入：前面有空格（去掉就是“硕士”；--trim 去掉每项文字前后的空白）',
            'jianli-data: in.csv:2: 求职意向 "后端工程师 ": 统计不会计入：后面有空格（去掉就是“后端工程师”；--trim 去掉每项文字前后的空白）',
            'jianli-data: in.csv:3: 最高学历 "本科?": 统计不会计入：后面有制表符（--trim 去掉每项文字前后的空白）',
            'jianli-data: in.csv:3: 求职意向 "\u3000产品经理": 统计不会计入：前面有全角空格（去掉就是“产品经理”；--trim 去掉每项文字前后的空白）',
            "jianli-data: 已把 3 份简历写入 简历txt"])
        self.assertEqual(text_at(self.read()[:300], "education"), " 硕士".encode(), "taken as it is")
        self.assertEqual(text_at(self.read()[:300], "name"), " 张三".encode())

    def test_trim_takes_the_blanks_off_every_text_with_one_warning(self):
        self.write(csv_text(self.ROWS, ["编号", "姓名", "最高学历", "求职意向"]).encode(), "in.csv")
        status, _, err = self.data("import", "--trim", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines(), ["jianli-data: in.csv: --trim 去掉了 5 项文字前后的空白",
                                            "jianli-data: 已把 3 份简历写入 简历txt"])
        self.assertEqual(self.read(), image({
            0: record(1, name="张三", education="硕士", job_intention="后端工程师"),
            1: record(2, name="李四", education="本科", job_intention="产品经理"),
            2: record(3, name="王五", education="博士", job_intention="厨师")}))
        status, out, _ = self.data("check")
        self.assertEqual(status, 0)
        self.assertNotIn("只差空白", out.decode())
        self.write(json.dumps([{"id": 4, "remark": " \t a b \u3000"}]).encode(), "in.json")
        status, _, err = self.data("import", "--replace", "--trim", "in.json")
        self.assertEqual((status, err.splitlines()[0]), (0, "jianli-data: in.json: --trim 去掉了 1 项文字前后的空白"))
        self.assertEqual(self.read()[:300], record(4, remark="a b"))

    def test_trim_comes_before_the_length_check_and_cut(self):
        padded = "  六个汉字名字  "  # 18 bytes inside, 22 with the blanks
        self.write(csv_text([["1", padded]], ["编号", "姓名"]).encode(), "in.csv")
        self.assertIn("22 字节", self.refused("in.csv"))
        status, _, err = self.data("import", "--trim", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertNotIn("已截为", err)
        self.assertEqual(self.read(), image({0: record(1, name="六个汉字名字")}))
        self.write(csv_text([["1", " 七个汉字的名字 "]], ["编号", "姓名"]).encode(), "in.csv")
        status, _, err = self.data("import", "--replace", "--trim", "--cut", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertIn('in.csv:2: 姓名 "七个汉字的名字": 已截为 "七个汉字的名"', err)
        self.assertEqual(self.read(), image({0: record(1, name="七个汉字的名")}))
        self.write(csv_text([["1", "一二三四五六 七八"]], ["编号", "姓名"]).encode(), "in.csv")
        status, _, err = self.data("import", "--replace", "--trim", "--cut", "in.csv")
        self.assertEqual(status, 0, err)
        self.assertIn("--trim 去掉了 1 项文字前后的空白", err)
        self.assertEqual(self.read(), image({0: record(1, name="一二三四五六")}), "nor a blank the cut leaves at the end")


class MessageTest(ImportTest):
    def test_a_long_value_is_shown_safely_and_cut_to_forty_characters(self):
        name = "\x1b[2J" + "长" * 50
        self.write(csv_text([["1", name]], ["编号", "姓名"]).encode(), "in.csv")
        err = self.refused("in.csv")
        self.assertIn('in.csv:2: 姓名 "?[2J' + "长" * 36 + '…": 54 个字（154 字节），最多 19 字节（约 6 个汉字）', err)
        self.assertNotIn("\x1b", err)

    def test_messages_come_in_the_order_of_the_lines(self):
        rows = [["1", "x"], ["2", "七个汉字的名字"], ["3", "y"], ["abc", "z"], ["5", "又是七个汉字名"]]
        self.write(csv_text(rows, ["编号", "姓名"]).encode(), "in.csv")
        status, _, err = self.data("import", "--cut", "in.csv")
        self.assertEqual(status, 1)
        lines = [line.split(": ")[1] for line in err.splitlines()]
        self.assertEqual(lines, ["in.csv:3", "in.csv:5", "in.csv:6", "输入有 1 处问题，什么都没有写入"])

    def test_an_input_that_is_no_file_of_resumes_is_refused_in_one_line(self):
        cases = [
            ("a record of 100 KB", ("编号,姓名\n1," + "x" * 100000).encode(), "in.csv:2: 一条记录超过 64 KB"),
            ("a header of commas", ("," * 1000000).encode(), "in.csv:1: 一条记录超过 64 KB"),
            ("zero bytes", bytes(200000), "in.csv:1: 一条记录超过 64 KB"),
            ("a JSON string of 100 KB", b'[{"id": 1, "name": "' + b"x" * 100000 + b'"}]', "一个值超过 64 KB"),
            ("more keys than a resume has", json.dumps([{"k%d" % n: n for n in range(18)}]).encode(),
             "in.json[0]: 有 18 个键，一份简历最多 17 个"),
            ("a thousand problems", ("编号\n" + "x\n" * 5000).encode(), "in.csv: 已有 1000 处问题，这不像一份简历文件"),
        ]
        for what, data, message in cases:
            with self.subTest(what):
                name = "in.json" if data.startswith(b"[") else "in.csv"
                self.write(data, name)
                err = self.refused(name)
                self.assertIn(message, err)
                self.assertLessEqual(len(err.splitlines()), 1001)


class InputTest(ImportTest):
    def test_a_read_that_fails_part_way_is_an_error_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as build:
            shim = failing_reads(build)
            text = csv_text([[str(n), "名字"] for n in range(1, 201)], ["编号", "姓名"]).encode()
            self.write(image({0: record(9)}))
            done = subprocess.run([self.jianli_data, "import", "--replace", "--format", "csv", "-"], cwd=self.dir,
                                  input=text, capture_output=True, env={**os.environ, "LD_PRELOAD": shim,
                                                                        "FAIL_CALL": "read", "FAIL_AFTER": "446"}, timeout=60)
        err = done.stderr.decode()
        self.assertEqual(done.returncode, 2, err)
        self.assertIn("标准输入: 读取失败：输入输出错误（磁盘或设备出了问题）", err)
        self.assertNotIn("已把", err)
        self.assertEqual(self.read(), image({0: record(9)}))

    def test_a_missing_file_a_folder_and_a_closed_standard_input_are_errors(self):
        self.assertIn("missing.csv: 无法打开：没有这个文件或文件夹", self.refused("missing.csv", status=2))
        os.mkdir(self.path("folder.csv"))
        self.assertIn("folder.csv: 是一个目录", self.refused("folder.csv", status=2))
        done = subprocess.run(["sh", "-c", 'exec "$0" import --format csv - <&-', self.jianli_data], cwd=self.dir,
                              capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 2, done.stderr.decode())
        self.assertIn("标准输入: ", done.stderr.decode())
        self.assertNotIn("没有表头", done.stderr.decode())
        self.assertFalse(os.path.exists(self.path()))


class TargetTest(ImportTest):
    OLD = image({0: record(50, name="old"), 2: record(51, pad=9, raw={4 + 2: b"\0left"})})

    def setUp(self):
        super().setUp()
        self.write(csv_text([["", "60", "new"], ["2", "61", "two"]], ["位置", "编号", "姓名"]).encode(), "in.csv")

    def test_a_present_target_is_refused_without_replace_or_merge(self):
        self.write(self.OLD)
        self.assertIn("--replace", self.refused("in.csv", status=2))
        self.refused("--replace", "--merge", "in.csv", status=2)

    def test_replace_makes_a_table_of_exactly_the_imported_resumes(self):
        self.write(self.OLD + b"tail")
        os.chmod(self.path(), 0o640)
        data = self.imported("--replace", "--force", "in.csv")
        self.assertEqual(data, image({0: record(60, name="new"), 1: record(61, name="two")}))
        self.assertEqual(os.stat(self.path()).st_mode & 0o777, 0o640)
        self.assertEqual(sorted(os.listdir(self.dir)), ["in.csv", DATA_FILE])

    def test_each_write_says_what_became_of_the_resumes_the_target_held(self):
        cases = [
            ("a new target", None, [], "已把 2 份简历写入 简历txt"),
            ("replaced", self.OLD, ["--replace"], "已把 2 份简历写入 简历txt（原有 2 份被换掉）"),
            ("an empty file replaced", b"", ["--replace"], "已把 2 份简历写入 简历txt（原有 0 份被换掉）"),
            ("another file replaced", b"x" * 100, ["--replace", "--force"], "已把 2 份简历写入 简历txt（原来的文件被整个换掉）"),
            ("merged", self.OLD, ["--merge"], "已把 2 份简历写入 简历txt（放进空位，原有的 2 份不变）"),
        ]
        for what, before, args, message in cases:
            with self.subTest(what):
                if before is not None:
                    self.write(before)
                elif os.path.exists(self.path()):
                    os.remove(self.path())
                status, out, err = self.data("import", *args, "in.csv")
                self.assertEqual((status, out, err), (0, b"", "jianli-data: " + message + "\n"))

    def test_an_input_without_resumes_does_not_empty_a_target_unless_forced(self):
        self.write("位置,编号,姓名\r\n".encode(), "header.csv")
        self.write(b"[]", "none.json")
        for mode, said in (("--replace", "确实要把它换成空表，就加 --force"), ("--merge", "--merge 不会放进任何简历")):
            for name in ("header.csv", "none.json"):
                with self.subTest(mode=mode, input=name):
                    self.write(self.OLD)
                    self.assertEqual(self.refused(mode, name),
                                     "jianli-data: 简历txt: 有 2 份简历，而输入里一份简历也没有（只有表头？），"
                                     "什么都没有写入；" + said + "\n")
        self.assertEqual(self.imported("--replace", "--force", "header.csv"), image({}))
        self.write(image({}))
        self.assertEqual(self.imported("--replace", "header.csv"), image({}))
        os.remove(self.path())
        self.assertEqual(self.imported("none.json"), image({}))

    def test_merge_keeps_the_target_and_fills_its_empty_slots(self):
        self.write(self.OLD)
        data = self.imported("--merge", "in.csv")
        self.assertEqual(data, image({0: record(50, name="old"), 1: record(61, name="two"),
                                      2: self.OLD[600:900], 3: record(60, name="new")}))

    def test_merge_refuses_ids_and_slots_the_target_holds(self):
        self.write(self.OLD)
        self.write(csv_text([["1", "70"], ["", "51"]], ["位置", "编号"]).encode(), "clash.csv")
        err = self.refused("--merge", "clash.csv")
        self.assertIn("clash.csv:2: 位置: 目标文件的位置 1 已有简历", err)
        self.assertIn("clash.csv:3: 编号: 编号 51 已在目标文件的位置 3", err)
        full = image({k: record(1000 + k) for k in range(199)})
        self.write(full)
        self.write(csv_text([["80"], ["81"]], ["编号"]).encode(), "two.csv")
        self.assertIn("2 份简历要放进空位，但只有 1 个空位", self.refused("--merge", "two.csv"))

    def test_merging_the_registers_own_export_lists_twenty_clashes_counts_them_and_names_replace(self):
        self.write(image({k: record(100 + k, name="人%d" % k) for k in range(60)}))
        status, exported, _ = self.data("export")
        self.write(exported, "edited.csv")
        lines = self.refused("--merge", "edited.csv").splitlines()
        self.assertEqual(len(lines), 22)
        self.assertEqual(lines[:2], ["jianli-data: edited.csv:2: 编号: 编号 100 已在目标文件的位置 1",
                                     "jianli-data: edited.csv:2: 位置: 目标文件的位置 1 已有简历"])
        self.assertEqual(lines[-2:], [
            "jianli-data: edited.csv: 有 120 处编号或位置是目标文件里已有的（上面列出前 20 处）；"
            "要保留目标里的 60 份简历、把输入的放进空位，删掉输入的“位置”列再导入；"
            "输入若是这个数据文件导出后改过的，用 --replace：它把输入当作整个登记表，目标里的 60 份都换掉",
            "jianli-data: 输入有 120 处问题，什么都没有写入"])
        self.assertRegex(self.data("import", "--replace", "edited.csv")[2], "原有 60 份被换掉")

    def test_merging_another_offices_export_with_its_slots_names_both_ways_and_what_each_keeps(self):
        self.write(image({k: record(100 + k) for k in range(13)}))
        other = "位置,编号,姓名\r\n1,501,甲\r\n2,502,乙\r\n"
        self.write(other.encode(), "other.csv")
        lines = self.refused("--merge", "other.csv").splitlines()
        self.assertEqual(lines[-2], "jianli-data: other.csv: 有 2 处编号或位置是目标文件里已有的；"
                                    "要保留目标里的 13 份简历、把输入的放进空位，删掉输入的“位置”列再导入；"
                                    "输入若是这个数据文件导出后改过的，用 --replace：它把输入当作整个登记表，目标里的 13 份都换掉")
        self.write("编号,姓名\r\n501,甲\r\n502,乙\r\n".encode(), "other.csv")  # the way the hint names
        self.assertRegex(self.data("import", "--merge", "other.csv")[2], "原有的 13 份不变")

    def test_merge_needs_a_whole_data_file_and_a_directory_is_no_target(self):
        self.write(self.OLD[:59999])
        self.refused("--merge", "in.csv", status=2)
        os.remove(self.path())
        os.mkdir(self.path())
        self.refused("--replace", "in.csv", status=2)

    def test_into_names_the_target(self):
        os.mkdir(self.path("sub"))
        data = self.imported("--into", "sub/other", "in.csv")
        self.assertEqual(data[:4], (60).to_bytes(4, "little"))
        self.assertEqual(sorted(os.listdir(self.path("sub"))), ["other"])
        self.refused("--into", "no/such/dir", "in.csv", status=2)


class RoundTripTest(ImportTest):
    @staticmethod
    def table(name):
        return image({
            0: record(101, name="张三", sex="男", remark='a,"b"\r'),
            3: record(-2147483648, name=name, school=b"\x1b[2J\x7f\xc2\x9b"),
            7: record(2147483647, **{key: "x" * (width - 1) for key, _, width in FIELDS}),
            199: record(5, major="数学"),
        })

    def test_export_then_import_replace_gives_back_the_same_bytes(self):
        # JSON holds Unicode only: a name cut inside its last character, as
        # the register cuts one, comes back without that character.
        cut = "七个汉字的名字".encode()[:19]
        for fmt, name, back in (("csv", cut, cut), ("json", "六个汉字名字", "六个汉字名字"),
                                ("json", cut, "七个汉字的名")):
            with self.subTest(fmt=fmt, name=name):
                source = self.table(name)
                self.write(source)
                status, exported, _ = self.data("export", "-o", "out." + fmt)
                self.assertEqual(status, 0)
                self.assertEqual(self.imported("--replace", "out." + fmt), self.table(back))

    def test_export_and_import_replace_clear_what_check_notes_as_an_older_texts_bytes(self):
        source = image({0: record(1, name="张三", raw={4 + 7: b"old", 4 + 20 + 2: b"x"}), 2: record(2, remark="r")})
        self.write(source)
        status, out, _ = self.data("check")
        self.assertEqual(out.decode().count("之后还有以前内容的字节"), 2)
        self.write(self.data("export")[1], "简历.csv")
        self.assertEqual(self.imported("--replace", "简历.csv"),
                         image({0: record(1, name="张三"), 2: record(2, remark="r")}))
        self.assertNotIn("以前内容", self.data("check")[1].decode())

    def test_an_imported_file_loads_in_the_register(self):
        self.write(csv_text([["7", "王五", "物理"]], ["编号", "姓名", "专业"]).encode(), "in.csv")
        self.imported("in.csv")
        screens = self.register("8\n1\n\n2\n\n9\n")
        self.assertIn("数据已经读取成功", screens)
        self.assertIn("|7       |王五      |", screens)
        self.assertEqual(text_at(self.read()[:300], "major"), "物理".encode())


if __name__ == "__main__":
    main()
