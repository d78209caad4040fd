"""An office of several registers, one a folder: check, show, export and
report over several data files, the same file named twice, a register that
cannot be read, the same person in two registers, the combined workbook
edited in LibreOffice and imported back into each register; and masked
output, searched for every value it hides, which import refuses."""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import unittest

from helpers import DATA_FILE, FIELDS, ProgramTest, image, main, record, text_at

try:
    import openpyxl
except ImportError:
    openpyxl = None
try:
    import html5lib
except ImportError:
    html5lib = None

SOFFICE = shutil.which("soffice") or shutil.which("libreoffice")
LABELS = ["位置", "编号"] + [label for _, label, _ in FIELDS]
KEYS = ["slot", "id"] + [key for key, _, _ in FIELDS]

# Three groups of an office; 张三 of 一组 is 张三 of 三组 by phone digits,
# 李四 of 一组 is 李四 of 二组 by e-mail in another case.
ONE = {0: record(101, name="张三", phone="13812341234", email="zhang@example.com", birth_date="1990.01.02",
                 education="硕士", job_intention="后端工程师", skills="Python"),
       4: record(102, name="李四", phone="13900001111", email="lisi@example.com", birth_date="1992.03.04",
                 education="本科学士", job_intention="测试工程师")}
TWO = {1: record(201, name="王五", phone="13700002222", email="LiSi@Example.com", birth_date="1991.05.06",
                 education="硕士", job_intention="产品经理", skills="python"),
       2: record(202, name="欧阳娜娜", phone="13600003333", email="ouyang@example.cn", birth_date="1989.12.31",
                 education="博士", job_intention="后端工程师")}
THREE = {0: record(301, name="赵六", phone="138-1234-1234", email="zhao@example.com", birth_date="1993.07.08",
                   education="专科学士", job_intention="运维工程师")}
GROUPS = {"一组": ONE, "二组": TWO, "三组": THREE}


def csv_rows(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


class OfficeTest(ProgramTest):
    def setUp(self):
        super().setUp()
        for folder, slots in GROUPS.items():
            os.mkdir(self.path(folder))
            self.write(image(slots), os.path.join(folder, DATA_FILE))

    def register(self, folder):
        return self.read(os.path.join(folder, DATA_FILE))

    def succeeded(self, *args):
        status, out, err = self.data(*args)
        self.assertEqual(status, 0, err)
        return out, err


class SeveralRegistersTest(OfficeTest):
    def test_with_one_file_nothing_changes(self):
        shutil.copy(self.path("一组/简历txt"), self.path(DATA_FILE))
        for args in (["show"], ["show", "--table"], ["export"], ["export", "--format", "json"], ["check"]):
            with self.subTest(args=args):
                alone, _ = self.succeeded(*args)
                by_folder, _ = self.succeeded(*args, "一组")
                self.assertEqual(by_folder, alone.replace(b"\xe7\xae\x80\xe5\x8e\x86txt: ", "一组/简历txt: ".encode()))
        self.assertEqual(csv_rows(self.succeeded("export", "一组")[0])[0], LABELS)

    def test_show_names_each_register_and_selects_across_all(self):
        out, _ = self.succeeded("show", "--grep", "python", "-i", "一组", "二组", "三组")
        cards = out.decode().split("\n\n")
        self.assertEqual([card.splitlines()[0] for card in cards],
                         ["数据文件 一组/简历txt, 位置 1, 编号 101", "数据文件 二组/简历txt, 位置 2, 编号 201"])
        out, _ = self.succeeded("show", "--table", "--id", "301", "一组", "三组/")
        lines = out.decode().splitlines()
        self.assertEqual([cell.strip() for cell in lines[0].split("|")[1:4]], ["数据文件", "位置", "编号"])
        self.assertEqual([cell.strip() for cell in lines[1].split("|")[1:5]], ["三组/简历txt", "1", "301", "赵六"])
        self.assertEqual(len(lines), 2)
        self.assertEqual(self.data("show", "--id", "999", "一组", "二组")[0], 1)
        # Names of other widths, each measured once for all its rows: the bars still align.
        out, _ = self.succeeded("show", "--table", "一组", "./二组")
        lines = out.decode().splitlines()
        columns = {sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in line) for line in lines}
        self.assertEqual((len(lines), len(columns)), (5, 1), lines)

    def test_the_same_file_named_twice_counts_once(self):
        os.symlink("一组", self.path("链接"))
        out, err = self.succeeded("export", "一组", "./一组/简历txt", "二组", "链接/简历txt", "一组/../一组", "一组/")
        rows = csv_rows(out)
        self.assertEqual([row[:3] for row in rows[1:]], [
            ["一组/简历txt", "1", "101"], ["一组/简历txt", "5", "102"],
            ["二组/简历txt", "2", "201"], ["二组/简历txt", "3", "202"]])
        self.assertEqual(err.splitlines(), [
            "jianli-data: ./一组/简历txt 和 一组/简历txt 是同一个文件，只读一次",
            "jianli-data: 链接/简历txt 和 一组/简历txt 是同一个文件，只读一次",
            "jianli-data: 一组/../一组/简历txt 和 一组/简历txt 是同一个文件，只读一次",
            "jianli-data: 一组/简历txt 给了两次，只读一次"])

    def test_export_in_the_order_of_the_files_then_of_the_slots(self):
        out, _ = self.succeeded("export", "三组", "一组", "二组")
        rows = csv_rows(out)
        self.assertEqual(rows[0], ["数据文件"] + LABELS)
        self.assertEqual([(row[0], row[2]) for row in rows[1:]], [
            ("三组/简历txt", "301"), ("一组/简历txt", "101"), ("一组/简历txt", "102"),
            ("二组/简历txt", "201"), ("二组/简历txt", "202")])
        out, _ = self.succeeded("export", "--format", "json", "三组", "一组")
        resumes = json.loads(out)
        self.assertEqual([list(resume) for resume in resumes], [["file"] + KEYS] * 3)
        self.assertEqual([(r["file"], r["slot"], r["id"]) for r in resumes],
                         [("三组/简历txt", 1, 301), ("一组/简历txt", 1, 101), ("一组/简历txt", 5, 102)])

    @unittest.skipUnless(openpyxl, "openpyxl is not installed (Debian: python3-openpyxl)")
    def test_the_workbook_has_the_register_first(self):
        self.succeeded("export", "-o", "全部.xlsx", "一组", "二组")
        sheet = openpyxl.load_workbook(self.path("全部.xlsx")).worksheets[0]
        rows = list(sheet.iter_rows(values_only=True))
        self.assertEqual(list(rows[0]), ["数据文件"] + LABELS)
        self.assertEqual([row[:4] for row in rows[1:]], [
            ("一组/简历txt", 1, 101, "张三"), ("一组/简历txt", 5, 102, "李四"),
            ("二组/简历txt", 2, 201, "王五"), ("二组/简历txt", 3, 202, "欧阳娜娜")])
        self.assertEqual(sheet["A2"].data_type, "s")
        self.assertEqual(sheet.freeze_panes, "A2")

    def test_a_register_that_cannot_be_read(self):
        missing = "jianli-data: 四组/简历txt: 无法打开（没有这个文件或文件夹）"
        os.mkdir(self.path("四组"))
        # As grep: the others are still shown, checked and exported to standard output.
        for args in (["show"], ["check"], ["export"]):
            with self.subTest(args=args):
                status, out, err = self.data(*args, "一组", "四组", "二组")
                self.assertEqual(status, 2)
                self.assertIn(missing, err.splitlines())
                self.assertIn("二组/简历txt", out.decode())
        # With -o nothing is written: the old file is kept.
        for args in (["export", "-o", "旧.csv"], ["export", "-o", "旧.xlsx"], ["report", "-o", "旧.html"]):
            with self.subTest(args=args):
                self.write(b"old", args[-1])
                status, out, err = self.data(*args, "一组", "四组", "二组")
                self.assertEqual((status, out, err), (2, b"", missing + "\n"))
                self.assertEqual(self.read(args[-1]), b"old")

    def test_check_notes_the_same_person_in_two_registers(self):
        status, out, err = self.data("check", "一组", "二组", "三组")
        self.assertEqual((status, err), (0, ""))
        across = [line for line in out.decode().splitlines() if line.startswith("数据文件之间: ")]
        self.assertEqual(across, [
            "数据文件之间: 提示：联系电话 “13812341234” 相同（只比数字）的简历在 2 个数据文件里："
            "一组/简历txt 位置 1, 编号 101；三组/简历txt 位置 1, 编号 301（可能是同一个人）",
            "数据文件之间: 提示：个人电子邮箱 “lisi@example.com” 相同（不分大小写）的简历在 2 个数据文件里："
            "一组/简历txt 位置 5, 编号 102；二组/简历txt 位置 2, 编号 201（可能是同一个人）"])
        # Each register is checked as alone.
        alone = self.data("check", "二组")[1].decode().splitlines()
        self.assertEqual([line for line in out.decode().splitlines() if line.startswith("二组/")], alone)
        # Within one register the note is the register's own, not one across registers.
        self.assertFalse([line for line in self.data("check", "一组")[1].decode().splitlines()
                          if "数据文件之间" in line])

    @unittest.skipUnless(html5lib, "html5lib is not installed (Debian: python3-html5lib)")
    def test_report_counts_all_registers_together_then_each(self):
        self.succeeded("report", "-o", "全部.html", "一组", "二组", "三组")
        with open(self.path("全部.html"), "rb") as f:
            page = html5lib.parse(f.read(), namespaceHTMLElements=False)
        text = lambda element: "".join(element.itertext())
        self.assertEqual(text(page.find(".//p[@class='total']")), "一共有简历 5 份")
        self.assertEqual([text(li) for li in page.findall(".//ul[@class='registers']/li")],
                         ["一组/简历txt：2 份", "二组/简历txt：2 份", "三组/简历txt：1 份"])
        education = list(page.findall(".//figure")[0].itertext())
        self.assertEqual(education[education.index("硕士") + 1], "2")
        self.assertEqual(education[education.index("博士") + 1], "1")
        cards = page.find(".//section[@class='cards']")
        headings = [(child.tag, text(child)) for child in cards if child.tag in ("h2", "article")]
        self.assertEqual([h for h in headings if h[0] == "h2"][1:],
                         [("h2", "数据文件 一组/简历txt"), ("h2", "数据文件 二组/简历txt"),
                          ("h2", "数据文件 三组/简历txt")])
        self.assertEqual(len([h for h in headings if h[0] == "article"]), 5)


class BackAgainTest(OfficeTest):
    def imported(self, *args):
        status, _, err = self.data("import", *args)
        self.assertEqual(status, 0, err)
        return err.splitlines()

    @unittest.skipUnless(openpyxl and SOFFICE, "openpyxl and LibreOffice are needed")
    def test_the_combined_workbook_edited_in_libreoffice_goes_back_into_each(self):
        self.succeeded("export", "-o", "全部.xlsx", "一组", "二组", "三组")
        book = openpyxl.load_workbook(self.path("全部.xlsx"))
        sheet = book.worksheets[0]
        sheet["D4"] = "王小五"                                       # 二组's 王五
        sheet.append(["三组/简历txt", None, 302, "孙七", None, None, "13500004444"])  # a new one for 三组
        sheet.append(["./一组", None, 103, "周八"])                  # the folder, written another way
        book.save(self.path("edited.xlsx"))
        with tempfile.TemporaryDirectory() as profile:
            os.mkdir(self.path("saved"))
            subprocess.run([SOFFICE, "-env:UserInstallation=file://" + profile, "--headless", "--convert-to",
                            "xlsx", "--outdir", self.path("saved"), self.path("edited.xlsx")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=True)
        saved = "saved/edited.xlsx"
        self.assertEqual(self.imported("--replace", saved, "--into", "一组/简历txt"), [
            "jianli-data: %s: 另有 4 行属于别的数据文件（二组/简历txt 2 行、三组/简历txt 2 行），"
            "没有导入也没有检查：每个数据文件各用一次 import --into 导回" % saved,
            "jianli-data: 已把 3 份简历写入 一组/简历txt（原有 2 份被换掉）"])
        self.imported("--replace", saved, "--into", "二组/简历txt")
        self.imported("--replace", saved, "--into", "三组/简历txt")
        self.assertEqual(self.register("一组"), image({**ONE, 1: record(103, name="周八")}))
        self.assertEqual(self.register("二组"), image({1: record(201, **{**texts(TWO[1]), "name": "王小五"}),
                                                       2: TWO[2]}))
        self.assertEqual(self.register("三组"), image({**THREE, 1: record(302, name="孙七", phone="13500004444")}))

    def test_a_data_file_that_names_no_register_is_a_problem(self):
        # Only a regular file of 60,000 bytes is another register; each
        # other value is a problem naming its row.
        os.mkfifo(self.path("fifo"))
        self.write(bytes(100), "short")
        self.write(bytes(60001), "long")
        not_a_register = ["五组/简历txt", "/etc/passwd", "/proc/self/environ", "short", "long", "fifo", "/dev/null"]
        rows = ["一组/简历txt,1,甲", ",2,乙"] + ["%s,%d,丙" % (value, n) for n, value in enumerate(not_a_register, 3)]
        self.write(("数据文件,编号,姓名\r\n" + "\r\n".join(rows) + "\r\n").encode(), "in.csv")
        before = self.register("一组")
        status, _, err = self.data("import", "--replace", "in.csv", "--into", "一组/简历txt")
        self.assertEqual(status, 1)
        self.assertEqual(err.splitlines(), [
            "jianli-data: in.csv:3: 数据文件: 没有写明数据文件：填上这一行要导入的数据文件，例如 一组/简历txt"] + [
            'jianli-data: in.csv:%d: 数据文件 "%s": 不是已有的数据文件（数据文件是 60000 字节的普通文件；'
            "相对的路径从运行 import 的文件夹算起，和 export 时一样：在 export 所在的文件夹里运行 import）" % (n, value)
            for n, value in enumerate(not_a_register, 4)] + [
            "jianli-data: 输入有 %d 处问题，什么都没有写入" % (len(not_a_register) + 1)])
        self.assertEqual(self.register("一组"), before)

    def test_relative_paths_are_resolved_from_the_folder_import_runs_in(self):
        self.succeeded("export", "-o", "全部.json", "一组", "二组")
        # From inside 一组, "一组/简历txt" would be 一组/一组/简历txt: no register.
        done = subprocess.run([self.jianli_data, "import", "--replace", "../全部.json"], cwd=self.path("一组"),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(done.returncode, 1)
        self.assertIn('../全部.json[0]: file "一组/简历txt": 不是已有的数据文件', done.stderr.decode())
        self.imported("--replace", "全部.json", "--into", "一组/../一组/简历txt")
        self.assertEqual(self.register("一组"), image(ONE))

    def test_the_limit_of_200_applies_to_the_rows_taken(self):
        rows = ["%s,%d,人%d" % ("一组" if n % 2 else "二组", n, n) for n in range(1, 301)]
        self.write(("数据文件,编号,姓名\r\n" + "\r\n".join(rows) + "\r\n").encode(), "office.csv")
        self.imported("--replace", "office.csv", "--into", "一组/简历txt")
        self.assertEqual(self.register("一组")[300 * 149:300 * 149 + 4], (299).to_bytes(4, "little"))
        # Without the column, more than a register holds is refused, saying what spreads them.
        self.write(("编号,姓名\r\n" + "\r\n".join("%d,人%d" % (n, n) for n in range(1, 251)) + "\r\n").encode(),
                   "many.csv")
        status, _, err = self.data("import", "--replace", "many.csv", "--into", "三组/简历txt")
        self.assertEqual(status, 1)
        self.assertIn("有 250 份简历要放进空位，但只有 200 个空位；一个数据文件最多放 200 份简历：输入里加一列“数据文件”"
                      "写明每行的数据文件，再对每个数据文件各 import --into 一次", err)


def texts(rec):
    """The texts of a record, by key, for record()."""
    return {key: text_at(rec, key) for key, _, _ in FIELDS if text_at(rec, key)}


# What the mask hides of the office's resumes, and what it shows instead.
HIDDEN = ["13812341234", "13900001111", "13700002222", "13600003333", "138-1234-1234", "zhang@", "lisi@",
          "LiSi@", "ouyang@", "zhao@", "01.02", "03.04", "05.06", "12.31", "07.08"]
SHOWN = ["138****1234", "139****1111", "z***@example.com", "L***@Example.com", "1990.**.**", "1989.**.**"]


class MaskTest(OfficeTest):
    def outputs(self, *mask):
        """Every masked output of the three registers, by its name, as text."""
        folders = list(GROUPS)
        out = {}
        for name, args in {"show": ["show"], "show --table": ["show", "--table"], "csv": ["export"],
                           "json": ["export", "--format", "json"]}.items():
            status, data, err = self.data(*args, *mask, *folders)
            self.assertEqual(status, 0, err)
            out[name] = (data.decode(), err)
        self.succeeded("report", *mask, "-o", "masked.html", *folders)
        with open(self.path("masked.html"), encoding="utf-8") as f:
            out["report"] = (f.read(), "")
        if openpyxl:
            self.succeeded("export", *mask, "-o", "masked.xlsx", *folders)
            book = openpyxl.load_workbook(self.path("masked.xlsx"))
            cells = [str(c) for row in book.worksheets[0].iter_rows(values_only=True) for c in row if c is not None]
            out["xlsx"] = ("\n".join(cells), "")
            with open(self.path("masked.xlsx"), "rb") as f:  # not even in the file's bytes
                out["xlsx bytes"] = (f.read().decode("latin-1"), "")
        return out

    def test_every_masked_output_hides_the_values(self):
        for name, (text, err) in self.outputs("--mask").items():
            with self.subTest(output=name):
                for value in HIDDEN:
                    self.assertNotIn(value, text)
                if name != "xlsx bytes":
                    for value in SHOWN + ["张三", "欧阳娜娜"]:
                        self.assertIn(value, text)
        notice = "已遮盖出生年月日、联系电话、个人电子邮箱（--mask）：这份输出不能再导入回数据文件"
        outputs = self.outputs("--mask")
        self.assertEqual(outputs["csv"][1], "jianli-data: " + notice + "\n")
        self.assertEqual(outputs["json"][1], "jianli-data: " + notice + "\n")
        self.assertIn('<p class="masked">' + notice + "</p>", outputs["report"][0])
        if openpyxl:
            rows = list(openpyxl.load_workbook(self.path("masked.xlsx")).worksheets[0].iter_rows(values_only=True))
            self.assertEqual((rows[0][0], list(rows[1])), (notice, ["数据文件"] + LABELS))

    def test_the_fields_chosen(self):
        for name, (text, _) in self.outputs("--mask-fields=姓名,联系电话").items():
            with self.subTest(output=name):
                for value in ["张三", "欧阳娜娜", "13812341234", "138-1234-1234"]:
                    self.assertNotIn(value, text)
                if name != "xlsx bytes":
                    for value in ["张*", "欧***", "138****1234", "zhang@example.com", "1990.01.02"]:
                        self.assertIn(value, text)

    def test_each_mask(self):
        cases = [  # field, value, masked
            ("name", "欧阳明", "欧**"), ("name", "张三", "张*"), ("name", "张", "*"), ("name", "A", "*"),
            ("phone", "13812345678", "138****5678"), ("phone", "138-1234-5678", "138****5678"),
            ("phone", "12345678", "****5678"), ("phone", "0512123456", "******3456"),
            ("phone", "1234567", "*******"), ("phone", "+8613812345678", "+86138****5678"),
            ("phone", "(+86)138123456", "(+86)*****3456"),
            ("phone", "(+86) 12345678", "(+86) ****5678"), ("phone", "86-13812345678", "86-138****5678"),
            ("phone", "0086138123456", "0086*****3456"), ("phone", "+86-1234567", "***********"),
            ("phone", "8613812345678", "861******5678"),
            ("email", "zhang@example.com", "z***@example.com"), ("email", "@nowhere", "***@nowhere"),
            ("birth_date", "1990.01.02", "1990.**.**"), ("birth_date", "1990-1-2", "1990.**.**"),
            ("birth_date", "1990年5月", "1990.**.**"), ("birth_date", "05011990", "****.**.**"),
            ("birth_date", "0501.1990", "****.**.**"), ("birth_date", "1990.13.01", "****.**.**"),
            ("birth_date", "九〇年", "****.**.**"),
        ]
        self.write(image({k: record(k + 1, **{field: value}) for k, (field, value, _) in enumerate(cases)}))
        out, _ = self.succeeded("export", "--mask-fields=姓名,联系电话,个人电子邮箱,出生年月日")
        rows = csv_rows(out)[1:]
        column = {key: LABELS.index(label) for key, label, _ in FIELDS}
        for (field, value, masked), row in zip(cases, rows):
            with self.subTest(field=field, value=value):
                self.assertEqual(row[column[field]], masked)

    def test_a_mask_of_no_field_or_with_a_value_is_a_usage_error(self):
        for args in (["--mask-fields=备注"], ["--mask-fields="], ["--mask=姓名"]):
            with self.subTest(args=args):
                self.assertUsageError("export", *args, "一组")

    def test_import_refuses_masked_values_unless_forced(self):
        self.succeeded("export", "--mask", "-o", "masked.csv", "一组")
        before = self.register("一组")
        status, _, err = self.data("import", "--replace", "masked.csv", "--into", "一组/简历txt")
        self.assertEqual(status, 1)
        self.assertEqual(err.splitlines(), [
            'jianli-data: masked.csv:2: 出生年月日 "1990.**.**"、联系电话 "138****1234"、个人电子邮箱 '
            '"z***@example.com" 含有遮盖的标记 *，像是 --mask 的输出：导入会用它盖掉真实的内容。'
            "从没有遮盖的输出导回；确实要这样写入就加 --force",
            'jianli-data: masked.csv:3: 出生年月日 "1992.**.**"、联系电话 "139****1111"、个人电子邮箱 '
            '"l***@example.com" 含有遮盖的标记 *，像是 --mask 的输出：导入会用它盖掉真实的内容。'
            "从没有遮盖的输出导回；确实要这样写入就加 --force",
            "jianli-data: 输入有 2 处问题，什么都没有写入"])
        self.assertEqual(self.register("一组"), before)
        self.succeeded("export", "--mask-fields=姓名", "--format", "json", "-o", "names.json", "二组")
        self.assertEqual(self.data("import", "--replace", "names.json", "--into", "二组/简历txt")[0], 1)
        lines = self.imported_forced("masked.csv")
        self.assertEqual(len(lines), 3)
        self.assertIn("--force 仍然导入", lines[0])
        self.assertEqual(text_at(self.register("一组")[:300], "phone"), b"138****1234")

    def imported_forced(self, name):
        status, _, err = self.data("import", "--replace", "--force", name, "--into", "一组/简历txt")
        self.assertEqual(status, 0, err)
        return err.splitlines()


if __name__ == "__main__":
    main()
