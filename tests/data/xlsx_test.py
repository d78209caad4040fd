"""The .xlsx workbook with outside clients: openpyxl reads what export
writes, cell by cell with its types and formats, and LibreOffice Calc opens
and saves it again without changing a cell."""
import glob
import io
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

from helpers import FIELDS, ProgramTest, image, main, record

try:
    import openpyxl
except ImportError:
    print("openpyxl is not installed (Debian: python3-openpyxl): workbook test skipped")
    sys.exit(77)

SOFFICE = shutil.which("soffice") or shutil.which("libreoffice")
LABELS = ["位置", "编号"] + [label for _, label, _ in FIELDS]

# Texts a CSV round trip through a spreadsheet changes: a leading zero, a
# formula, a long number, a date, and a text that looks like an escape.
TRICKY = dict(name="王五", work_years="05", remark="=1+1", phone="13800000000", birth_date="1990-05-01",
              skills="_x0041_ 和 1.5", sex="男")
FULL = dict(name="欧阳娜娜娜娜", sex="女", birth_date="1999.12.31", phone="13912345678", email="ouyang@example.cn",
            education="硕士研究生", school="哈尔滨工大", major="计算机科学", work_years="10年",
            job_intention="软件工程师", skills="C++ 和 Python", company="某某科技公司", company_period="2015-2020",
            company_duties="后端开发", remark="随时到岗，期望北京")


def convert(workbook_path, extension, out_dir):
    """LibreOffice Calc, headless, opens the file and saves it in another format."""
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run([SOFFICE, "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", extension,
                        "--outdir", out_dir, workbook_path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300, check=True)
    name = os.path.splitext(os.path.basename(workbook_path))[0] + "." + extension.split(":")[0]
    return os.path.join(out_dir, name)


def cells(workbook):
    """The first worksheet's values, row by row, as openpyxl reads them."""
    sheet = workbook.worksheets[0]
    return [[cell.value for cell in row] for row in sheet.iter_rows()]


class ExportTest(ProgramTest):
    def export(self, *args):
        status, out, err = self.data("export", "--format", "xlsx", *args)
        self.assertEqual(status, 0, err)
        return out, err

    def test_cells_types_and_formats(self):
        self.write(image({0: record(id=101, **TRICKY), 5: record(id=-7, **FULL), 199: record(id=2**31 - 1)}))
        out, err = self.export()
        self.assertEqual(err, "")
        book = openpyxl.load_workbook(io.BytesIO(out))
        self.assertEqual(book.sheetnames[0], "简历")
        sheet = book.worksheets[0]
        header = sheet[1]
        self.assertEqual([cell.value for cell in header], LABELS)
        self.assertTrue(all(cell.font.b for cell in header))
        self.assertEqual(sheet.freeze_panes, "A2")
        self.assertEqual(sheet.auto_filter.ref, "A1:Q4")
        rows = list(sheet.iter_rows(min_row=2))
        self.assertEqual([[cell.value for cell in row[:2]] for row in rows], [[1, 101], [6, -7], [200, 2**31 - 1]])
        for row in rows:
            self.assertEqual([cell.data_type for cell in row[:2]], ["n", "n"])
            for cell in row[2:]:
                if cell.value is not None:
                    self.assertEqual((cell.data_type, cell.number_format), ("s", "@"), cell.coordinate)
        self.assertEqual([cell.value for cell in rows[0][2:]],
                         [TRICKY.get(key) for key, _, _ in FIELDS])
        self.assertEqual([cell.value for cell in rows[1][2:]], [FULL[key] for key, _, _ in FIELDS])
        self.assertEqual([cell.value for cell in rows[2][2:]], [None] * 15)
        for letter in "CDEFGHIJKLMNOPQ":
            self.assertEqual(sheet.column_dimensions[letter].number_format, "@", letter)

    def test_columns_as_wide_as_their_contents(self):
        self.write(image({0: record(id=1, name="欧阳娜娜娜娜", sex="女", email="a@b.cn")}))
        sheet = openpyxl.load_workbook(io.BytesIO(self.export()[0])).worksheets[0]
        widths = {letter: sheet.column_dimensions[letter].width for letter in "ACDG"}
        self.assertGreaterEqual(widths["C"], 12)  # six wide characters
        self.assertLess(widths["D"], widths["C"])  # 性别: its label, four columns
        self.assertGreaterEqual(widths["G"], len("个人电子邮箱") * 2)

    def test_texts_that_are_not_whole_utf8(self):
        cut = "北京".encode()[:5]  # the register's byte cut: 北 and two bytes of 京
        self.write(image({2: record(id=9, name=cut, school=b"\xffA", remark="\x1b[31m\tx")}))
        out, err = self.export()
        self.assertEqual(err.splitlines(), ["jianli-data: 位置 3, 编号 9, 姓名: 最后一个字不完整，已去掉",
                                            "jianli-data: 位置 3, 编号 9, 毕业院校: 不是有效的 UTF-8，已换成 U+FFFD"])
        row = list(openpyxl.load_workbook(io.BytesIO(out)).worksheets[0].iter_rows(min_row=2, values_only=True))[0]
        self.assertEqual(row[2], "北")
        self.assertEqual(row[8], "\ufffdA")
        # XML cannot hold ESC: the workbook format's escape stands for it.
        strings = zipfile.ZipFile(io.BytesIO(out)).read("xl/sharedStrings.xml").decode()
        self.assertIn("_x001B_[31m\tx", strings)

    def test_an_empty_register_is_a_header(self):
        self.write(image({}))
        sheet = openpyxl.load_workbook(io.BytesIO(self.export()[0])).worksheets[0]
        self.assertEqual(cells(openpyxl.load_workbook(io.BytesIO(self.export()[0]))), [LABELS])
        self.assertEqual(sheet.auto_filter.ref, "A1:Q1")

    def test_never_to_a_terminal(self):
        self.write(image({0: record(id=1, name="王五")}))
        leader, follower = pty.openpty()
        try:
            done = subprocess.run([self.jianli_data, "export", "--format", "xlsx"], cwd=self.dir,
                                  stdout=follower, stderr=subprocess.PIPE, timeout=60)
            os.close(follower)
            follower = None
            shown = b""
            while True:
                try:
                    chunk = os.read(leader, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(leader)
            if follower is not None:
                os.close(follower)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(shown, b"")
        message = done.stderr.decode()
        self.assertTrue(message.startswith("jianli-data: "), message)
        self.assertIn("-o", message)
        self.assertIn(">", message)

    def test_bom_is_for_csv_only(self):
        self.write(image({}))
        self.assertUsageError("export", "--format", "xlsx", "--bom")


@unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
class LibreOfficeTest(ProgramTest):
    """What the issue measured: a spreadsheet's open-and-save keeps every cell."""

    def test_open_and_save_changes_no_cell(self):
        slots = {k: record(id=1000 + k, **(TRICKY if k % 2 else FULL)) for k in range(40)}
        self.write(image(slots))
        status, out, err = self.data("export", "--format", "xlsx")
        self.assertEqual(status, 0, err)
        exported = self.path("简历.xlsx")
        with open(exported, "wb") as f:
            f.write(out)
        before = cells(openpyxl.load_workbook(exported))
        saved_dir = self.path("saved")
        os.mkdir(saved_dir)
        saved = convert(exported, "xlsx", saved_dir)
        book = openpyxl.load_workbook(saved)
        self.assertEqual(cells(book), before)
        self.assertEqual(book.worksheets[0].title, "简历")
        # Through .ods and back, as an operator's other spreadsheet might keep it.
        ods = convert(exported, "ods", saved_dir)
        os.rename(saved, saved + ".first")
        again = convert(ods, "xlsx", saved_dir)
        self.assertEqual(cells(openpyxl.load_workbook(again)), before)


if __name__ == "__main__":
    main()
