"""The .xlsx workbook with outside clients: openpyxl reads what export
writes, cell by cell with its types and formats; import reads workbooks
written by openpyxl, by LibreOffice Calc and by hand; export then import
gives back the same bytes, also after LibreOffice has saved the workbook;
hostile workbooks are refused in bounded memory, with nothing written."""
import csv
import datetime
import io
import os
import pty
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import warnings
import zipfile

import import_test
from helpers import (DATA_FILE, FIELDS, ProgramTest, broken_libraries, failing_reads, image, main, opened_library,
                     record, text_at, with_fake_library)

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
        # A lone 0xff ends the text but starts no character: it is no cut.
        self.write(image({2: record(id=9, name=cut, sex=b"\xff", school=b"\xffA", remark="\x1b[31m\tx")}))
        out, err = self.export()
        self.assertEqual(err.splitlines(), ["jianli-data: 位置 3, 编号 9, 姓名: 最后一个字不完整，已去掉",
                                            "jianli-data: 位置 3, 编号 9, 性别: 不是有效的 UTF-8，已换成 U+FFFD",
                                            "jianli-data: 位置 3, 编号 9, 毕业院校: 不是有效的 UTF-8，已换成 U+FFFD"])
        row = list(openpyxl.load_workbook(io.BytesIO(out)).worksheets[0].iter_rows(min_row=2, values_only=True))[0]
        self.assertEqual(row[2:4], ("北", "\ufffd"))
        self.assertEqual(row[8], "\ufffdA")
        # XML cannot hold ESC: the workbook format's escape stands for it.
        strings = zipfile.ZipFile(io.BytesIO(out)).read("xl/sharedStrings.xml").decode()
        self.assertIn("_x001B_[31m\tx", strings)

    def test_an_empty_register_is_a_header(self):
        self.write(image({}))
        book = openpyxl.load_workbook(io.BytesIO(self.export()[0]))
        self.assertEqual(cells(book), [LABELS])
        self.assertEqual(book.worksheets[0].auto_filter.ref, "A1:Q1")

    def on_terminal(self, *args):
        """Runs jianli-data with a pseudo-terminal as its standard output; its
        exit status, what the terminal got, standard error."""
        leader, follower = pty.openpty()
        try:
            done = subprocess.run([self.jianli_data, *args], cwd=self.dir, stdout=follower,
                                  stderr=subprocess.PIPE, timeout=60)
            os.close(follower)
            follower = None
            shown = b""
            while True:
                try:
                    chunk = os.read(leader, 4096)
                except OSError:  # the terminal is closed: all is read
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(leader)
            if follower is not None:
                os.close(follower)
        return done.returncode, shown, done.stderr.decode()

    def test_never_to_a_terminal_but_into_a_file(self):
        self.write(image({0: record(id=1, name="王五")}))
        status, shown, message = self.on_terminal("export", "--format", "xlsx")
        self.assertEqual((status, shown), (2, b""))
        self.assertTrue(message.startswith("jianli-data: "), message)
        self.assertIn("-o", message)
        self.assertIn(">", message)
        status, shown, message = self.on_terminal("export", "-o", "简历.xlsx")  # the format from the name
        self.assertEqual((status, shown), (0, b""), message)
        self.assertEqual(cells(openpyxl.load_workbook(self.path("简历.xlsx")))[1][:3], [1, 1, "王五"])

    def test_printed_on_a4_sideways_one_page_wide_with_the_header_atop_each_page(self):
        self.write(image({0: record(id=1, **FULL)}))
        sheet = openpyxl.load_workbook(io.BytesIO(self.export()[0])).worksheets[0]
        setup = sheet.page_setup
        # fitToWidth is left out where it is the format's default, 1
        self.assertEqual((setup.orientation, setup.paperSize, setup.fitToWidth or 1, setup.fitToHeight),
                         ("landscape", 9, 1, 0))
        self.assertTrue(sheet.sheet_properties.pageSetUpPr.fitToPage)
        self.assertEqual(sheet.print_title_rows, "$1:$1")

    @unittest.skipUnless(SOFFICE and shutil.which("pdftotext"), "LibreOffice or poppler-utils is not installed")
    def test_and_libreoffice_prints_it_so(self):
        self.write(image({k: record(id=1000 + k, **FULL) for k in range(200)}))
        self.write(self.export()[0], "简历.xlsx")
        pdf = convert(self.path("简历.xlsx"), "pdf", self.dir)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        self.assertGreater(pages, 1)
        ids = []
        for page in range(1, pages + 1):
            text = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-"],
                                  capture_output=True, text=True, check=True).stdout
            size = subprocess.run(["pdfinfo", "-f", str(page), "-l", str(page), pdf], capture_output=True,
                                  text=True, check=True).stdout
            width, height = (float(n) for n in re.search(r"size:\s+([\d.]+) x ([\d.]+) pts", size).groups())
            self.assertEqual((round(width), round(height)), (842, 595), page)  # A4, sideways
            lines = [line.split() for line in text.splitlines() if line.strip()]
            self.assertEqual(lines[0], LABELS, page)  # the header, every column of it
            self.assertTrue(all(line[-1] == FULL["remark"] for line in lines[1:]), page)  # the last column too
            ids += [int(line[1]) for line in lines[1:]]
        self.assertEqual(ids, list(range(1000, 1200)))

    def test_bom_is_for_csv_only(self):
        self.write(image({}))
        self.assertUsageError("export", "--format", "xlsx", "--bom")

    def test_libxlsxwriter_is_opened_only_to_write_a_workbook(self):
        # A broken libxlsxwriter first on the library path: a program
        # linked with it would not even start.
        self.write(image({0: record(id=1, name="王五")}))
        soname, package = opened_library(self.jianli_data, "libxlsxwriter")
        for case, (library, reason) in broken_libraries(soname, "workbook_new").items():
            lib_dir, fake = with_fake_library(soname, library)
            with self.subTest(case), lib_dir:
                env = {**os.environ, "LD_LIBRARY_PATH": lib_dir.name}
                self.assertEqual(self.data("check", env=env)[0], 0)
                self.assertEqual(self.data("export", "--format", "json", env=env)[0], 0)
                status, out, err = self.data("export", "--format", "xlsx", "-o", "简历.xlsx", env=env)
                self.assertEqual((status, out), (2, b""))
                self.assertTrue(err.startswith("jianli-data: "), err)
                self.assertIn(fake, err)
                self.assertIn(reason, err)
                self.assertIn(package, err)
                self.assertEqual(list(self.files()), [DATA_FILE])


def hand_made(sheet_rows, shared_strings=None, prolog="", zip64=False, styles=None):
    """A minimal workbook, part by part as the format has it: the package
    and workbook relationships, the workbook, one sheet (after the prolog),
    shared strings, styles; each part with zip64's sizes when asked."""
    rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    links = '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % rels
    parts = {
        "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
        "_rels/.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                       '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
                       "</Relationships>" % rels,
        "xl/workbook.xml": '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="简历" sheetId="1" r:id="rId1"/>'
                           "</sheets></workbook>" % (main_ns, rels),
        "xl/worksheets/sheet1.xml": '%s<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>'
                                    % (prolog, main_ns, sheet_rows),
    }
    if shared_strings is not None:
        links += '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % rels
        parts["xl/sharedStrings.xml"] = '<sst xmlns="%s">%s</sst>' % (main_ns, shared_strings)
    if styles is not None:
        links += '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/>' % rels
        parts["xl/styles.xml"] = '<styleSheet xmlns="%s">%s</styleSheet>' % (main_ns, styles)
    parts["xl/_rels/workbook.xml.rels"] = (
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>'
        % links)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as book:
        for name, text in parts.items():
            with book.open(name, "w", force_zip64=zip64) as part:
                part.write(text.encode())
    return out.getvalue()


def inline(text):
    return '<c t="inlineStr"><is><t>%s</t></is></c>' % text


HEADER_ROW = '<row r="1">%s</row>' % "".join(inline(name) for name in ("编号", "姓名", "备注"))


class WorkbookImportTest(import_test.ImportTest):
    def test_written_by_openpyxl(self):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["编号", "姓名", "联系电话", "出生年月日", "工作年限", "备注", "技能特长"])
        sheet.append([101, "王五", 13800000000, datetime.date(1990, 5, 1), 5, True, 2.5])
        sheet.append([])
        sheet.append([-7, "李四", "010-1234", "1999.12.31", "05", "=1+1 不是公式", None])
        sheet["F4"].data_type = "s"  # a string, as a spreadsheet keeps what is typed into a text cell
        book.create_sheet("另一张").append(["编号"])
        book.save(self.path("in.xlsx"))
        status, out, err = self.data("import", "in.xlsx")
        self.assertEqual(status, 0, err)
        # Of two sheets with a header the first is read (the active tab),
        # and the messages name it.
        self.assertIn("in.xlsx（工作表“Sheet”）:2: 出生年月日: 单元格 D2 是电子表格的日期，按登记程序的写法读作 1990.05.01", err)
        self.assertEqual(self.read(), image({
            0: record(101, name="王五", phone="13800000000", birth_date="1990.05.01", work_years="5",
                      remark="TRUE", skills="2.5"),
            1: record(-7, name="李四", phone="010-1234", birth_date="1999.12.31", work_years="05",
                      remark="=1+1 不是公式"),
        }))

    def test_an_office_template_of_fifty_rows_with_three_filled_in(self):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["序号", "编号", "姓名", "联系电话"])
        for n in range(1, 51):  # 序号 filled down the whole template
            sheet.append([n] + ([100 + n, "人%d" % n, "1380000000%d" % n] if n <= 3 else []))
        book.save(self.path("in.xlsx"))
        status, _, err = self.data("import", "--skip-unknown", "in.xlsx")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines(), [
            "jianli-data: in.xlsx:1: 略去了不是登记程序的列：“序号”",
            "jianli-data: in.xlsx: 略过了 47 行：登记程序的列都是空的（表格模板里没填的行）",
            "jianli-data: 已把 3 份简历写入 简历txt"])

    def test_two_hundred_rows_of_dates_say_twenty_warnings_and_count_the_rest(self):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["编号", "出生年月日", "前公司任职时间"])
        for n in range(1, 201):
            sheet.append([n, datetime.date(1990, 1, 1) + datetime.timedelta(days=n), datetime.date(2015, 7, 1)])
        book.save(self.path("in.xlsx"))
        status, _, err = self.data("import", "in.xlsx")
        self.assertEqual(status, 0, err)
        lines = err.splitlines()
        self.assertEqual(len(lines), 22)
        self.assertIn("单元格 C11 是电子表格的日期", lines[19])
        self.assertEqual(lines[20], "jianli-data: in.xlsx: “电子表格的日期”的警告还有 380 条没有列出"
                                    "（上面列出前 20 条；--all 列出全部）")
        status, _, err = self.data("import", "--replace", "--all", "in.xlsx")
        self.assertEqual((status, len(err.splitlines())), (0, 401), err[-300:])

    def test_header_names_wrapped_in_their_cells_or_with_blanks(self):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["编号 ", "联系\n电话", "\u3000姓名"])
        sheet["B1"].alignment = openpyxl.styles.Alignment(wrap_text=True)
        sheet.append([3, "13800000001", "王五"])
        book.save(self.path("in.xlsx"))
        status, _, err = self.data("import", "in.xlsx")
        self.assertEqual(status, 0, err)
        self.assertIn('in.xlsx:1: 列名前后的空白或其中的换行不算：A 列的"编号 "、B 列的"联系?电话"', err)
        self.assertEqual(self.read()[:300], record(3, phone="13800000001", name="王五"))

    def test_made_by_hand_inline_rich_text_and_cells_without_references(self):
        strings = ('<si><t>王五</t></si><si><r><t>北京</t></r><r><rPr><b/></rPr><t>大学</t></r>'
                   '<rPh sb="0" eb="2"><t>ペキン</t></rPh></si>')
        rows = (HEADER_ROW + '<row r="3"><c><v>101</v></c><c t="s"><v>0</v></c><c t="s"><v>1</v></c></row>'
                '<row><c r="A4"><v>102</v></c><c r="C4" t="inlineStr"><is><t>a_x001B_b</t></is></c></row>')
        self.write(hand_made(rows, strings), "in.xlsx")
        data = self.imported("in.xlsx")
        self.assertEqual(data, image({0: record(101, name="王五", remark="北京大学"),
                                      1: record(102, remark="a\x1bb")}))

    def test_problems_name_the_spreadsheet_row_and_the_column(self):
        rows = (HEADER_ROW + '<row r="2"><c><v>0</v></c></row>'
                '<row r="5"><c><v>7</v></c><c t="e"><v>#N/A</v></c><c r="E5"><v>1</v></c></row>'
                '<row r="6"><c><v>8</v></c><c><f>A6</f></c></row>')
        self.write(hand_made(rows), "in.xlsx")
        err = self.refused("in.xlsx")
        self.assertEqual(err.splitlines(), [
            "jianli-data: in.xlsx:2: 编号 \"0\": 不能为 0（0 表示空位）",
            "jianli-data: in.xlsx:5: 单元格 E5 有内容，但 E 列在表头里没有列名（在表头里给它起名，或删掉这些内容）",
            "jianli-data: in.xlsx:5: 姓名: 单元格 B5 是错误值 #N/A：在电子表格里改正后再导入",
            "jianli-data: in.xlsx:6: 姓名: 单元格 B6 的公式没有保存计算结果：在电子表格程序里打开并保存一次，或把它换成文字",
            "jianli-data: 输入有 4 处问题，什么都没有写入",
        ])

    def test_texts_are_checked_as_csv_texts_are(self):
        rows = HEADER_ROW + '<row r="2"><c><v>1</v></c>%s</row>' % inline("欧阳娜娜娜娜娜娜")
        self.write(hand_made(rows), "in.xlsx")
        self.assertIn('in.xlsx:2: 姓名 "欧阳娜娜娜娜娜娜": 8 个字（24 字节）', self.refused("in.xlsx"))
        status, _, err = self.data("import", "--cut", "in.xlsx")
        self.assertEqual(status, 0, err)
        self.assertEqual(text_at(self.read()[:300], "name").decode(), "欧阳娜娜娜娜")

    def test_a_long_remark_wrapped_in_its_cell_is_one_problem(self):
        book = openpyxl.Workbook()
        book.active.append(["编号", "备注"])
        book.active.append([1, "随时到岗\n期望在北京工作"])  # Alt+Enter in the cell
        book.save(self.path("in.xlsx"))
        self.assertEqual(self.refused("in.xlsx").splitlines(), [
            'jianli-data: in.xlsx:2: 备注 "随时到岗?期望在北京工作": 含有换行符，登记程序存不下（--join-lines 可把换行换成空格）'
            "；12 个字（34 字节），最多 29 字节（约 9 个汉字）；--cut 可按整字截短",
            "jianli-data: 输入有 1 处问题，什么都没有写入"])
        self.assertEqual(self.refused("--cut", "in.xlsx").splitlines(), [
            'jianli-data: in.xlsx:2: 备注 "随时到岗?期望在北京工作": 含有换行符，登记程序存不下（--join-lines 可把换行换成空格）',
            "jianli-data: 输入有 1 处问题，什么都没有写入"])

    def test_libzip_and_expat_are_opened_only_to_read_a_workbook(self):
        # Each broken in turn, first on the library path: a program linked
        # with it would not even start.
        libraries = [(*opened_library(self.jianli_data, "libzip"), "zip_error_init"),
                     (*opened_library(self.jianli_data, "libexpat"), "XML_ParserCreateNS")]
        self.write(hand_made(HEADER_ROW + '<row r="2"><c><v>5</v></c></row>'), "in.xlsx")
        self.write("编号\n5\n".encode(), "in.csv")
        for soname, package, first_function in libraries:
            for case, (library, reason) in broken_libraries(soname, first_function).items():
                lib_dir, fake = with_fake_library(soname, library)
                with self.subTest(soname=soname, case=case), lib_dir:
                    env = {**os.environ, "LD_LIBRARY_PATH": lib_dir.name}
                    self.assertEqual(self.data("import", "--into", "from.csv", "in.csv", env=env)[0], 0)
                    before = self.files()
                    for args, stdin in ((["in.xlsx"], b""), (["--format", "xlsx", "-"], self.read("in.xlsx"))):
                        status, out, err = self.data("import", *args, stdin=stdin, env=env)
                        self.assertEqual((status, out), (2, b""))
                        self.assertTrue(err.startswith("jianli-data: "), err)
                        self.assertEqual(err.count("\n"), 1, err)
                        self.assertIn(fake, err)
                        self.assertIn(reason, err)
                        self.assertIn(package, err)
                        self.assertEqual(self.files(), before)
                    os.remove(self.path("from.csv"))

    def test_zip64_as_python_writes_it(self):
        # Every part's local header gives its sizes in zip64's extra field.
        workbook = hand_made(HEADER_ROW + '<row r="2"><c><v>5</v></c>%s</row>' % inline("王五"), zip64=True)
        self.assertEqual(workbook.count(b"\x01\x00\x10\x00"), 5)  # zip64's extra field, 16 bytes long: one a part
        self.write(workbook, "in.xlsx")
        self.assertEqual(self.imported("in.xlsx"), image({0: record(5, name="王五")}))

    def test_a_read_that_fails_is_an_error_with_the_reason_and_writes_nothing(self):
        # Wherever it falls: the first bytes, the directory, the local
        # headers, a part as it is checked or as it is parsed.
        with tempfile.TemporaryDirectory() as build:
            shim = failing_reads(build)
            self.write(hand_made(HEADER_ROW + '<row r="2"><c><v>5</v></c></row>'), "in.xlsx")
            self.write(image({0: record(9)}))
            failed = 0
            for fail_after in range(0, 1 << 16, 61):
                env = {**os.environ, "LD_PRELOAD": shim, "FAIL_CALL": "pread", "FAIL_AFTER": str(fail_after)}
                status, out, err = self.data("import", "--replace", "in.xlsx", env=env)
                if status == 0:
                    break
                with self.subTest(fail_after=fail_after):
                    self.assertEqual((status, out), (2, b""), err)
                    self.assertEqual(err, "jianli-data: in.xlsx: 读取失败：输入输出错误（磁盘或设备出了问题）；什么都没有写入\n")
                    self.assertEqual(self.read(), image({0: record(9)}))
                failed += 1
        self.assertEqual(self.read(), image({0: record(5)}))
        self.assertGreater(failed, 20)

    def test_a_title_above_the_header_as_offices_print_their_sheets(self):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.title = "汇总"
        sheet.append(["2024年简历汇总"])
        sheet.merge_cells("A1:C1")
        sheet.append([])
        sheet.append(["编号", "姓名", "备注"])
        sheet.append([7, "张三", "=1+1"])
        sheet["C4"].data_type = "s"
        sheet.append([0, "李四"])
        book.create_sheet("说明").append(["这一张不读"])
        book.save(self.path("in.xlsx"))
        self.assertEqual(self.refused("in.xlsx").splitlines(), [
            "jianli-data: in.xlsx（工作表“汇总”）:3: 表头是第一个有“编号”这一格的行：略去了它上面的第 1 行",
            "jianli-data: in.xlsx（工作表“汇总”）:5: 编号 \"0\": 不能为 0（0 表示空位）",
            "jianli-data: 输入有 1 处问题，什么都没有写入"])
        sheet.delete_rows(5)
        del book["说明"]
        book.save(self.path("in.xlsx"))
        status, _, err = self.data("import", "--replace", "in.xlsx")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines()[0], "jianli-data: in.xlsx:3: 表头是第一个有“编号”这一格的行：略去了它上面的第 1 行")
        self.assertEqual(self.read(), image({0: record(7, name="张三", remark="=1+1")}))

    def test_a_template_is_read_as_a_workbook(self):
        book = openpyxl.Workbook()
        book.active.append(["编号", "姓名"])
        book.active.append([5, "王五"])
        book.template = True
        book.save(self.path("模板.XLTX"))
        self.assertIn("template", zipfile.ZipFile(self.path("模板.XLTX")).read("[Content_Types].xml").decode())
        self.assertEqual(self.imported("模板.XLTX"), image({0: record(5, name="王五")}))

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_what_libreoffice_saves_in_other_formats_is_named_by_name_and_by_content(self):
        self.write(image({0: record(5, name="王五")}), "source")
        self.assertEqual(self.data("export", "-o", "简历.xlsx", "source")[0], 0)
        os.mkdir(self.path("saved"))
        for extension, what, by_content in (
                ("ods", "OpenDocument 表格（.ods）", "是 OpenDocument 文件（如 .ods），不是 .xlsx：在电子表格程序里另存为 .xlsx"),
                ("xls", "旧的二进制 Excel 工作簿（.xls）", "是旧的二进制 .xls 工作簿")):
            with self.subTest(extension):
                saved = convert(self.path("简历.xlsx"), extension, self.path("saved"))
                self.assertEqual(self.refused(saved, status=2),
                                 "jianli-data: %s: %s，import 读不了：在电子表格程序里另存为 .xlsx 再导入\n" % (saved, what))
                shutil.copy(saved, self.path("renamed.xlsx"))
                self.assertIn("renamed.xlsx: " + by_content, self.refused("renamed.xlsx"))
        # A workbook that may hold macros is read as any workbook: nothing in it runs.
        saved = convert(self.path("简历.xlsx"), "xlsm:Calc MS Excel 2007 VBA XML", self.path("saved"))
        self.assertIn("macroEnabled", zipfile.ZipFile(saved).read("[Content_Types].xml").decode())
        self.assertEqual(self.imported(saved), self.read("source"))

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_a_csv_libreoffice_writes_with_empty_columns_at_the_ends_of_its_lines(self):
        book = openpyxl.Workbook()
        sheet = book.active
        for row in (["编号", "姓名"], [1, "张三"], [2, "李四"]):
            sheet.append(row)
        sheet["D3"] = '=""'  # an empty text: the sheet's used columns reach D
        book.save(self.path("表.xlsx"))
        saved = convert(self.path("表.xlsx"), "csv:Text - txt - csv (StarCalc):44,34,76", self.dir)
        self.assertEqual(self.read(saved).decode().splitlines(), ["编号,姓名,,", "1,张三,,", "2,李四,,"])
        self.assertEqual(self.imported(saved), image({0: record(1, name="张三"), 1: record(2, name="李四")}))

    def test_standard_input_with_its_format(self):
        self.write(hand_made(HEADER_ROW + '<row r="2"><c><v>5</v></c></row>'), "in.xlsx")
        self.assertEqual(self.imported("--format", "xlsx", "-", stdin=self.read("in.xlsx")), image({0: record(5)}))


class SheetChoiceTest(import_test.ImportTest):
    """Which sheet is read, as offices keep their workbooks: last period's
    sheet hidden in front, a cover sheet of instructions, several tabs."""

    def office_book(self, active=2):
        book = openpyxl.Workbook()
        old = book.active
        old.title = "上期"
        old.append(["编号", "姓名"])
        old.append([1, "旧的"])
        old.sheet_state = "hidden"
        book.create_sheet("说明").append(["填表说明：每人一行，编号不要重复"])
        for title, row in (("简历", [7, "王五"]), ("2024", [8, "赵六"])):
            sheet = book.create_sheet(title)
            sheet.append(["编号", "姓名"])
            sheet.append(row)
        book.active = active
        book.save(self.path("in.xlsx"))
        return self.path("in.xlsx")

    def names_read(self, *args):
        status, _, err = self.data("import", "--replace", *args, "in.xlsx")
        self.assertEqual(status, 0, err)
        return [text_at(self.read()[k * 300:(k + 1) * 300], "name").decode() for k in range(1)], err

    def check_choices(self):
        names, err = self.names_read()
        self.assertEqual(names, ["王五"])  # the active tab, of the two visible sheets with a header
        self.assertEqual(err.splitlines(), [
            "jianli-data: in.xlsx: 工作表“上期”是隐藏的，没有读（要读它，用 --sheet 指明）",
            "jianli-data: in.xlsx: 工作表“说明”的前 10 行里没有一格是“编号”，没有读（说明页之类）",
            "jianli-data: in.xlsx: 工作表“2024”也有表头，没有读：读的是打开时显示的工作表“简历”（要读它，用 --sheet 指明）",
            "jianli-data: 已把工作表“简历”的 1 份简历写入 简历txt",
        ])
        self.assertEqual(self.names_read("--sheet", "2024")[0], ["赵六"])  # by its name, not as the 2024th
        self.assertEqual(self.names_read("--sheet", "3")[0], ["王五"])
        names, err = self.names_read("--sheet", "1")
        self.assertEqual(names, ["旧的"])
        self.assertIn("in.xlsx: 工作表“上期”是隐藏的：按 --sheet 读了它", err)
        self.assertIn("没有工作表“汇总”：工作簿里有 “上期”、“说明”、“简历”、“2024”（--sheet 给名字，或从 1 起的序号）",
                      self.refused("--replace", "--sheet", "汇总", "in.xlsx"))

    def test_hidden_and_cover_sheets_are_passed_over_with_a_word_and_the_active_tab_read(self):
        self.office_book()
        self.check_choices()

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_and_so_after_libreoffice_saved_it(self):
        self.office_book()
        os.mkdir(self.path("saved"))
        os.replace(convert(self.path("in.xlsx"), "xlsx", self.path("saved")), self.path("in.xlsx"))
        self.check_choices()

    def test_without_the_active_tab_among_them_the_first_with_a_header(self):
        self.office_book(active=1)  # the cover sheet is shown on opening
        names, err = self.names_read()
        self.assertEqual(names, ["王五"])
        self.assertIn("工作表“2024”也有表头，没有读：读的是第一张有表头的工作表“简历”", err)

    def test_sheet_is_for_workbooks(self):
        self.write(b"\xe7\xbc\x96\xe5\x8f\xb7\n1\n", "in.csv")
        status, _, err = self.data("import", "--sheet", "1", "in.csv")
        self.assertEqual(status, 2)
        self.assertIn("--sheet 只用于 .xlsx 工作簿", err)


class OfficeCellsTest(import_test.ImportTest):
    """Cells as an office types them: a 身份证号 typed as a number, a date
    typed before its column was set to text, TRUE typed in LibreOffice."""

    def office_book(self, number=420102199005011008, saved_by_libreoffice=False):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["编号", "姓名", "备注", "技能特长", "出生年月日", "工作年限"])
        sheet.append([1, "王五", number, True, 32994, 123456789012345])  # 15 digits: each kept
        sheet["E2"].number_format = "@"
        book.save(self.path("in.xlsx"))
        if saved_by_libreoffice:
            # LibreOffice writes the number as 4.20102199005011E+017 and TRUE as the formula TRUE().
            os.makedirs(self.path("saved"), exist_ok=True)
            os.replace(convert(self.path("in.xlsx"), "xlsx", self.path("saved")), self.path("in.xlsx"))

    def check_cells(self, saved_by_libreoffice=False):
        self.office_book(saved_by_libreoffice=saved_by_libreoffice)
        err = self.refused("in.xlsx")
        self.assertEqual(err.splitlines(), [
            "jianli-data: in.xlsx:2: 备注: 单元格 C2 的数字 4.20102199005011E+17 超出了电子表格的数字能存下的位数"
            "（约 15 位），后面的数字已经丢了：把这一列设成文本格式，再重新输入（身份证号之类的号码要当作文字输入）",
            "jianli-data: in.xlsx:2: 出生年月日: 单元格 E2 是文本格式里的数字，按显示的读作 32994"
            "（设成文本格式之前输入的日期显示成这样的序号：日期要按登记程序的写法重新输入，如 1990.05.01）",
            "jianli-data: 输入有 1 处问题，什么都没有写入",
        ])
        self.office_book("420102199005011008", saved_by_libreoffice)  # typed again as text
        status, _, err = self.data("import", "in.xlsx")
        self.assertEqual(status, 0, err)
        row = self.read()[:300]
        self.assertIn("单元格 E2 是文本格式里的数字", err)
        self.assertEqual([text_at(row, key) for key in ("remark", "skills", "birth_date", "work_years")],
                         [b"420102199005011008", b"TRUE", b"32994", b"123456789012345"])

    def test_as_openpyxl_writes_them(self):
        self.check_cells()

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_as_libreoffice_saves_them(self):
        self.check_cells(saved_by_libreoffice=True)


class HiddenRowsTest(import_test.ImportTest):
    def office_book(self, saved_by_libreoffice):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["编号", "姓名", "备注"])
        for n in range(1, 7):
            sheet.append([n, "人%d" % n, "备注%d" % n])
        sheet.auto_filter.ref = "A1:C7"
        for row in (3, 5):  # filtered out, as a filter hides its rows
            sheet.row_dimensions[row].hidden = True
        sheet.column_dimensions["C"].hidden = True
        book.save(self.path("in.xlsx"))
        if saved_by_libreoffice:  # which writes hidden="true"
            os.makedirs(self.path("saved"), exist_ok=True)
            os.replace(convert(self.path("in.xlsx"), "xlsx", self.path("saved")), self.path("in.xlsx"))

    def check_hidden(self, saved_by_libreoffice=False):
        self.office_book(saved_by_libreoffice)
        status, _, err = self.data("import", "in.xlsx")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines()[:2], [
            "jianli-data: in.xlsx: 工作表“Sheet”的第 3、5 行是隐藏的（或被筛选掉的），也读了（--skip-hidden 略去隐藏的行）",
            "jianli-data: in.xlsx: 工作表“Sheet”的 C 列是隐藏的，也读了"])
        self.assertEqual(len(self.read().rstrip(b"\0")) // 300 + 1, 6)
        status, _, err = self.data("import", "--replace", "--skip-hidden", "in.xlsx")
        self.assertEqual(status, 0, err)
        self.assertIn("工作表“Sheet”的第 3、5 行是隐藏的（或被筛选掉的），按 --skip-hidden 略去了", err)
        ids = [int.from_bytes(self.read()[k * 300:k * 300 + 4], "little") for k in range(4)]
        self.assertEqual(ids, [1, 3, 5, 6])  # the rows of ids 2 and 4 were hidden

    def test_hidden_and_filtered_rows_and_a_hidden_column_as_openpyxl_writes_them(self):
        self.check_hidden()

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_and_as_libreoffice_writes_them(self):
        self.check_hidden(saved_by_libreoffice=True)


def with_covered_cells(path, texts):
    """The workbook's first sheet with a text cell written in at each
    reference given, in its row's order of columns."""
    with zipfile.ZipFile(path) as book:
        parts = [(info, book.read(info)) for info in book.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        for info, data in parts:
            if info.filename == "xl/worksheets/sheet1.xml":
                xml = data.decode()
                for ref, text in texts.items():
                    column, number = re.fullmatch(r"([A-Z]+)(\d+)", ref).groups()
                    row = re.search(r'<row r="%s"[^>]*>(.*?)</row>' % number, xml)
                    later = [cell.start() for cell in re.finditer(r'<c r="([A-Z]+)\d+"', row.group(1))
                             if (len(cell.group(1)), cell.group(1)) > (len(column), column)]
                    at = row.start(1) + (later[0] if later else len(row.group(1)))
                    xml = xml[:at] + '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, text) + xml[at:]
                data = xml.encode()
            book.writestr(info, data)


class MergedCellsTest(import_test.ImportTest):
    """Merged cells as an office makes them: 华为 merged over two people's
    rows, a duty merged across two columns, a title merged above the header."""

    def office_book(self, saved_by_libreoffice):
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["2024 年应聘登记"])
        sheet.append(["编号", "姓名", "前公司名称", "前公司岗位职责", "备注"])
        sheet.append([1, "张三", "华为", "研发", "早"])
        sheet.append([2, "李四", None, "销售", "晚"])
        sheet.append([3, "王五", "腾讯", "测试与运维"])
        sheet.append([4, "赵六", "小米"])
        for cells in ("A1:E1", "C3:C4", "D5:E5"):
            sheet.merge_cells(cells)
        book.save(self.path("in.xlsx"))
        # openpyxl drops a merge's covered cells; an office keeps what they
        # held, not shown: C4 under 华为 and E5 under 测试与运维.
        with_covered_cells(self.path("in.xlsx"), {"C4": "旧公司", "E5": "藏着"})
        if saved_by_libreoffice:
            os.makedirs(self.path("saved"), exist_ok=True)
            os.replace(convert(self.path("in.xlsx"), "xlsx", self.path("saved")), self.path("in.xlsx"))

    def check_merges(self, saved_by_libreoffice=False):
        self.office_book(saved_by_libreoffice)
        status, _, err = self.data("import", "in.xlsx")
        self.assertEqual(status, 0, err)
        self.assertEqual(err.splitlines()[:-1], [
            "jianli-data: in.xlsx:2: 表头是第一个有“编号”这一格的行：略去了它上面的第 1 行",
            "jianli-data: in.xlsx:3: 前公司名称: 单元格 C3:C4 是合并的，第 3 至 4 行都读作它的值“华为”",
            "jianli-data: in.xlsx:5: 前公司岗位职责: 单元格 D5:E5 是合并的，它的值“测试与运维”，只读进 D 列",
        ])
        data = self.read()
        rows = [[text_at(data[k * 300:(k + 1) * 300], key) for key in ("name", "company", "company_duties", "remark")]
                for k in range(4)]
        self.assertEqual(rows, [
            ["张三".encode(), "华为".encode(), "研发".encode(), "早".encode()],
            ["李四".encode(), "华为".encode(), "销售".encode(), "晚".encode()],
            ["王五".encode(), "腾讯".encode(), "测试与运维".encode(), b""],
            ["赵六".encode(), "小米".encode(), b"", b""],
        ])

    def test_as_openpyxl_writes_them(self):
        self.check_merges()

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_as_libreoffice_saves_them(self):
        self.check_merges(saved_by_libreoffice=True)


class RoundTripTest(import_test.ImportTest):
    def slots(self, controls=True):
        """Texts that are whole UTF-8, pad and hidden bytes zero: control
        characters, a literal escape and the spreadsheet traps included."""
        tricky = dict(TRICKY, company="a\x1b[31m\tb" if controls else "a[31m b",
                      company_duties="_x005F_ 与 _xD83D_")
        # A phone and an e-mail of each resume's own: import warns of one person entered twice.
        return {k: record(id=(k + 1) * (-1) ** k, **dict(tricky if k % 3 else FULL, phone=f"139{k:08d}",
                                                         email=f"u{k}@example.cn"))
                for k in range(0, 200, 7)}

    def exported(self, slots):
        self.write(image(slots))
        status, out, err = self.data("export", "--format", "xlsx")
        self.assertEqual(status, 0, err)
        self.write(out, "简历.xlsx")
        return self.read()

    def test_export_then_import_gives_the_same_bytes(self):
        original = self.exported(self.slots())
        self.assertEqual(self.imported("--into", "back", "简历.xlsx"), original)

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_and_after_libreoffice_saved_it_as_xlsx_and_through_ods(self):
        original = self.exported(self.slots())
        os.mkdir(self.path("saved"))
        os.mkdir(self.path("again"))
        saved = convert(self.path("简历.xlsx"), "xlsx", self.path("saved"))
        self.assertEqual(self.imported("--into", "saved.dat", saved), original)
        # Through .ods LibreOffice drops the ESC and the tab: the texts there have none.
        original = self.exported(self.slots(controls=False))
        ods = convert(self.path("简历.xlsx"), "ods", self.path("saved"))
        again = convert(ods, "xlsx", self.path("again"))
        self.assertEqual(self.imported("--into", "again.dat", again), original)

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_after_an_edit_the_import_holds_what_the_spreadsheet_shows(self):
        self.exported({0: record(1, name="王五", remark="旧的")})
        book = openpyxl.load_workbook(self.path("简历.xlsx"))
        sheet = book.worksheets[0]
        sheet["C2"] = "王小五"
        sheet["Q2"] = "=1+1"
        sheet["Q2"].data_type = "s"  # typed into a text cell, it stays text
        sheet.append([None, 2, "赵六", None, None, 13912345678, None, None, None, None, "=2+3"])  # computed
        book.save(self.path("edited.xlsx"))
        os.mkdir(self.path("saved"))
        saved = convert(self.path("edited.xlsx"), "xlsx", self.path("saved"))
        shown = cells(openpyxl.load_workbook(saved, data_only=True))
        self.assertEqual((shown[1][16], shown[2][5], shown[2][10]), ("=1+1", 13912345678, 5))
        status, _, err = self.data("import", "--replace", saved)
        self.assertEqual(status, 0, err)
        # Numbers typed into the text columns: read as shown, with a word.
        under_text = ("（设成文本格式之前输入的日期显示成这样的序号：日期要按登记程序的写法重新输入，"
                      "如 1990.05.01）")
        self.assertEqual(err.splitlines(), [
            "jianli-data: %s:3: 联系电话: 单元格 F3 是文本格式里的数字，按显示的读作 13912345678%s" % (saved, under_text),
            "jianli-data: %s:3: 工作年限: 单元格 K3 是公式，读作它保存的结果"
            "（要原样保留公式本身，在电子表格里把这一列设成文本格式再输入）" % saved,
            "jianli-data: %s:3: 工作年限: 单元格 K3 是文本格式里的数字，按显示的读作 5%s" % (saved, under_text),
            "jianli-data: 已把 2 份简历写入 简历txt（原有 1 份被换掉）"])
        self.assertEqual(self.read(), image({
            0: record(1, name="王小五", remark="=1+1"),
            1: record(2, name="赵六", phone="13912345678", work_years="5"),
        }))


# (value, number format, what LibreOffice Calc shows in its en-US locale):
# import reads a number cell as the spreadsheet shows it. openpyxl names
# the built-in formats (0.00, 0%, h:mm, [h]:mm:ss, ...) by their ids alone.
SHOWN = [
    (138, "00000", "00138"), (13812345678, "000-0000-0000", "138-1234-5678"), (3, '0"年"', "3年"),
    (12.5, '0.0"年"', "12.5年"), (5, '0.00 "元"', "5.00 元"), (5, "\\x0", "x5"), (0.25, "0%", "25%"),
    (0.05, "0.0%", "5.0%"), (1234.5, "#,##0.00", "1,234.50"), (-1234, "#,##0", "-1,234"), (12, "0,000", "0,012"),
    (1234567, "#,##0,", "1,235"), (5, "0.00", "5.00"), (2.675, "0.00", "2.68"), (1.005, "0.00", "1.01"),
    (-2.5, "0", "-3"), (-0.001, "0.00", "0.00"), (0.5, "#.00", ".50"), (5.5, "0.0#", "5.5"), (5, "#.##", "5"),
    (5, "???", "  5"), (123456789012345678, "0", "123456789012346000"), (12345.678, "0.00E+00", "1.23E+04"),
    (0.00012345, "0.00E+00", "1.23E-04"), (12345.678, "##0.0E+0", "12.3E+3"), (99999, "0.0E+0", "1.0E+5"),
    (-5, "0;(0)", "(5)"), (5, "0_);(0)", "5 "), (0, '0;-0;"zero"', "zero"), (-5, "0.00;", ""),
    (-5, "[Red]0;[Blue]-0", "-5"), (-1234.5678, '"$"#,##0.00_);[Red]("$"#,##0.00)', "($1,234.57)"),
    (1234.5, '_(* #,##0.00_);_(* \\(#,##0.00\\);_(* "-"??_);_(@_)', " 1,234.50 "),
    (0, '_(* #,##0.00_);_(* \\(#,##0.00\\);_(* "-"??_);_(@_)', " -   "),
    (150, '[>100]"big"0;[<=100]"small"0', "big150"), (-50, '[>100]"big"0;[<=100]"small"0', "small50"),
    (-50, '[<0]"neg"0;"other"0', "neg50"), (-50, "[<100]0;0", "-50"), (5, "[$¥-804]#,##0.00", "¥5.00"),
    (5, "#,##0.00 [$€-407]", "5.00 €"), (0.3958333333333333, "h:mm", "9:30"),
    (0.39583912, "h:mm:ss.00", "9:30:00.50"), (0.8, "h:mm AM/PM", "7:12 PM"), (0.99999999, "h:mm:ss", "23:59:59"),
    (1.5, "[h]:mm", "36:00"), (1234.5678, "[h]:mm:ss", "29629:37:38"), (1.5, "[mm]:ss", "2160:00"),
    (0.3958333, "mm:ss.0", "29:59.9"), (5, "General", "5"), (2.5, "General", "2.5"),
    (0.49999999999999994, "0", "0"), (9.735, "0.00", "9.74"), (123456789012345.67, "0.00", "123456789012346.00"),
    (4503599627370497, "0", "4503599627370497"), (-5, "0.00;@", "-5.00"), (49710.26, "[h]:mm", "1193046:14"),
    (0.3958333333333333, "[$-F400]h:mm:ss AM/PM", "09:30:00 AM"),
]

# Dates whatever their format, on the register's template.
DATES = [
    (33364, "yyyy-mm-dd", "1991.05.06"), (33364, 'yyyy"年"m"月"d"日"', "1991.05.06"),
    (33364, "mm-dd-yy", "1991.05.06"), (33364, "d-mmm-yy", "1991.05.06"),
    (33364.395833333336, "yyyy-mm-dd h:mm", "1991.05.06 09:30"), (33364.75, "m/d/yy h:mm", "1991.05.06 18:00"),
    (33364.999994213, "yyyy-mm-dd h:mm", "1991.05.07 00:00"), (61, "yyyy-mm-dd", "1900.03.01"),
    (36585, "yyyy-mm-dd", "2000.02.29"),
]


class NumberFormatTest(import_test.ImportTest):
    def book(self, cases):
        """A workbook of one resume a case: its id, and the case's value
        in 备注 under the case's format."""
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["编号", "备注"])
        for row, (value, number_format, _) in enumerate(cases, start=2):
            sheet.cell(row=row, column=1, value=row - 1)
            sheet.cell(row=row, column=2, value=value).number_format = number_format
        book.save(self.path("formats.xlsx"))

    def remarks(self, count):
        data = self.read()
        return [text_at(data[k * 300:(k + 1) * 300], "remark").decode() for k in range(count)]

    def test_a_number_cell_reads_as_the_spreadsheet_shows_it(self):
        self.book(SHOWN)
        self.imported("formats.xlsx")  # without a warning
        self.assertEqual(self.remarks(len(SHOWN)), [text for _, _, text in SHOWN])

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
    def test_as_libreoffice_shows_it(self):
        self.book(SHOWN)
        os.mkdir(self.path("shown"))
        # CSV in UTF-8 of the cells as shown: the ninth option.
        shown = convert(self.path("formats.xlsx"), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true",
                        self.path("shown"))
        with open(shown, encoding="utf-8", newline="") as text:
            rows = list(csv.reader(text))[1:]
        self.assertEqual([(value, number_format, row[1]) for (value, number_format, _), row in zip(SHOWN, rows)],
                         SHOWN)

    def test_a_date_reads_on_the_registers_template_with_a_warning(self):
        self.book(DATES)
        status, _, err = self.data("import", "formats.xlsx")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.remarks(len(DATES)), [text for _, _, text in DATES])
        self.assertEqual(err.splitlines()[:-1], [
            "jianli-data: formats.xlsx:%d: 备注: 单元格 B%d 是电子表格的日期，按登记程序的写法读作 %s"
            "（要原样保留，在设成文本格式的列里按登记程序的写法重新输入，如 1990.05.01；或用 yyyy.mm.dd 这样的日期格式）"
            % (row, row, text)
            for row, (_, _, text) in enumerate(DATES, start=2)])

    def test_a_format_it_does_not_lay_out_reads_as_the_shortest_decimal_with_a_warning(self):
        cases = [(0.25, "# ?/?", "0.25"), (5, "[DBNum1]0", "5"), (0.5, "[h]:mm AM/PM", "0.5"),
                 (49710.28, "[h]:mm", "49710.28")]
        self.book(cases)
        status, _, err = self.data("import", "formats.xlsx")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.remarks(len(cases)), [text for _, _, text in cases])
        self.assertEqual(err.splitlines()[:-1], [
            "jianli-data: formats.xlsx:%d: 备注: 单元格 B%d 的数字格式“%s”读不出电子表格显示的样子，读作 %s"
            "（要原样保留，在电子表格里把这一列设成文本格式）" % (row, row, number_format, text)
            for row, (_, number_format, text) in enumerate(cases, start=2)])


def understated(workbook, member):
    """The zip with the member's size said to be 1,000 bytes, in its local
    header and in the central directory, whatever it inflates to."""
    data = bytearray(workbook)
    for signature, name_length_at, name_at, size_at in ((b"PK\x03\x04", 26, 30, 22), (b"PK\x01\x02", 28, 46, 24)):
        at = data.find(signature)
        while at >= 0:
            length = struct.unpack_from("<H", data, at + name_length_at)[0]
            if data[at + name_at:at + name_at + length] == member:
                struct.pack_into("<I", data, at + size_at, 1000)
            at = data.find(signature, at + 4)
    return bytes(data)


# The peak resident size of one import, measured in a child of its own.
MEASURE = r"""
import resource, subprocess, sys
done = subprocess.run(sys.argv[1:], capture_output=True)
print(done.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
print(done.stderr.decode(), end="")
"""


class HostileTest(import_test.ImportTest):
    def refuse_within_bounds(self, workbook):
        """Import into an existing target: refused, the target as it was,
        under 64 MB at the peak (unsanitized); the messages."""
        self.write(image({3: record(9, name="原有的")}))
        self.write(workbook, "in.xlsx")
        before = self.read()
        done = subprocess.run([sys.executable, "-c", MEASURE, self.jianli_data, "import", "--replace", "in.xlsx"],
                              cwd=self.dir, capture_output=True, timeout=120, check=True)
        first, *messages = done.stdout.decode().splitlines()
        status, peak_kib = (int(word) for word in first.split())
        self.assertEqual(status, 1, messages)
        self.assertEqual(self.read(), before)
        self.assertEqual(sorted(os.listdir(self.dir)), ["in.xlsx", DATA_FILE])
        if not os.environ.get("JIANLI_SANITIZED"):  # the sanitizers' own memory is no measure
            self.assertLess(peak_kib, 64 * 1024)
        return messages

    def test_a_zip_bomb_whether_it_tells_its_size_or_not(self):
        out = io.BytesIO()
        with zipfile.ZipFile(io.BytesIO(hand_made(HEADER_ROW))) as source, \
                zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as bomb:
            for name in source.namelist():
                if name != "xl/worksheets/sheet1.xml":
                    bomb.writestr(name, source.read(name))
            bomb.writestr("xl/worksheets/sheet1.xml", b"<worksheet><sheetData>" + b" " * (64 << 20))
        told = out.getvalue()
        for workbook in (told, understated(told, b"xl/worksheets/sheet1.xml")):
            with self.subTest(told=workbook is told):
                messages = self.refuse_within_bounds(workbook)
                self.assertIn("xl/worksheets/sheet1.xml 解压后超过 2 MB", messages[0])

    def test_a_part_nested_deep_or_with_endless_attributes(self):
        # Each within the bound on a part: expat would hold some 140 bytes
        # for each open element, and the name of each attribute.
        attributes = "".join(' p:a%x=""' % k for k in range(150000))
        cases = [
            ("<a>" * 600000, "xl/worksheets/sheet1.xml 嵌套超过 64 层"),
            ('<row r="2" xmlns:p="u"%s/>' % attributes, "xl/worksheets/sheet1.xml 有一个元素的属性超过 256 个"),
        ]
        for rows, message in cases:
            with self.subTest(message):
                self.assertIn(message, self.refuse_within_bounds(hand_made(rows))[0])

    def test_a_part_named_twice(self):
        # A spreadsheet may show either copy; zipfile writes both.
        for name in ("xl/worksheets/sheet1.xml", "XL/Worksheets/Sheet1.xml"):
            with self.subTest(name):
                out = io.BytesIO()
                with zipfile.ZipFile(io.BytesIO(hand_made(HEADER_ROW))) as source, \
                        zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as book:
                    for member in source.namelist():
                        book.writestr(member, source.read(member))
                    with warnings.catch_warnings():
                        warnings.simplefilter("ignore")  # zipfile warns of the name it already has
                        book.writestr(name, source.read("xl/worksheets/sheet1.xml").replace(b"</row>", b"1</row>"))
                messages = self.refuse_within_bounds(out.getvalue())
                self.assertIn("工作簿的 zip 里有两个同名的部分“xl/worksheets/sheet1.xml”和“%s”" % name, messages[0])

    def test_an_entity_bomb_and_an_external_entity(self):
        laughs = '<!ENTITY a0 "lol">' + "".join(
            '<!ENTITY a%d "%s">' % (n, "&a%d;" % (n - 1) * 10) for n in range(1, 10))
        for doctype in ("<!DOCTYPE worksheet [%s]>" % laughs,
                        '<!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]>'):
            with self.subTest(doctype[:40]):
                sheet = HEADER_ROW + '<row r="2"><c><v>1</v></c>%s</row>' % inline("&a9;&x;")
                messages = self.refuse_within_bounds(hand_made(sheet, prolog='<?xml version="1.0"?>' + doctype))
                self.assertIn("声明了 DOCTYPE 或实体", messages[0])

    def test_number_formats_by_the_thousand(self):
        """A read format takes many times its code's bytes: 6,500 long
        codes in a styles part under 2 MB stay within bounds, the codes
        past the bound read as unknown, with the warning saying why."""
        codes = ["0.00"] + ["0" * 250] * 6500 + ["0.00"]
        styles = "<numFmts>%s</numFmts><cellXfs>%s</cellXfs>" % (
            "".join('<numFmt numFmtId="%d" formatCode="%s"/>' % (164 + k, code) for k, code in enumerate(codes)),
            '<xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="%d"/>' % (164 + len(codes) - 1))
        rows = HEADER_ROW + "".join('<row r="%d"><c><v>%d</v></c>%s<c s="%d"><v>5</v></c></row>' % (
            row, min(row - 1, 2), inline("王五"), min(row - 1, 2)) for row in (2, 3, 4))
        messages = self.refuse_within_bounds(hand_made(rows, styles=styles))
        self.assertIn("jianli-data: in.xlsx:3: 备注: 单元格 C3 的数字格式“（数字格式的代码共超过 256 KB，其余的没有读）”"
                      "读不出电子表格显示的样子，读作 5"
                      "（要原样保留，在电子表格里把这一列设成文本格式）", messages)

    def test_what_is_no_workbook(self):
        empty = io.BytesIO()
        with zipfile.ZipFile(empty, "w") as book:
            book.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
            book.writestr("content.xml", "<office:document-content/>")
        cases = [
            ("编号,姓名\n1,王五\n".encode(), "不是 .xlsx 工作簿（不是 zip 文件）"),
            (b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(4088), "是旧的二进制 .xls 工作簿"),
            (empty.getvalue(), "是 OpenDocument 文件（如 .ods），不是 .xlsx"),
            (hand_made(""), "工作表“简历”是空的"),
        ]
        for workbook, message in cases:
            with self.subTest(message):
                self.assertIn(message, self.refuse_within_bounds(workbook)[0])


if __name__ == "__main__":
    main()
