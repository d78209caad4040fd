"""Resumes as candidates send them, made by real writers: python-docx
writes .docx files, LibreOffice Writer (headless) exports them as PDF.
A small fixed corpus states its values; import --dry-run and import read
them, and the test reports the share of stated fields found exactly and
every wrong one: at least 95% found, none wrong."""
import os
import shutil
import subprocess
import sys
import unittest

from helpers import DATA_FILE, FIELDS, ProgramTest, image, main, record

try:
    import docx
except ImportError:
    print("python-docx is not installed (Debian: python3-docx): documents test skipped")
    sys.exit(77)

SOFFICE = shutil.which("soffice") or shutil.which("libreoffice")
LABEL_KEY = {label: key for key, label, _ in FIELDS}

# Each document: its paragraphs ("|" separates a table row's cells, a line
# starting with "#" is a heading) and the values it states, on the
# register's conventions.
CORPUS = {
    "张三.docx": (
        ["张三的简历", "性别：男　　民族：汉族", "出生日期：1990年1月2日", "手机：138-0000-1234",
         "邮箱：zs@example.com", "求职意向：后端工程师", "# 教育背景",
         "2008.09 - 2012.06　清华大学　计算机　本科", "# 工作经历",
         "2012.07 - 2016.06　甲公司　开发", "2016.07 - 至今　乙科技公司　架构师"],
        dict(name="张三", sex="男", birth_date="1990.01.02", phone="13800001234", email="zs@example.com",
             job_intention="后端工程师", education="本科学士", school="清华大学", major="计算机",
             company="乙科技公司", company_period="2016.07-至今", company_duties="架构师")),
    "李四.docx": (
        ["个人简历", "姓名|李四|性别|女|照片", "出生年月|1992.3|学历|硕士研究生|",
         "毕业院校|北京大学|专业|数学|", "联系电话|139 0000 1111|电子邮箱|lisi@example.com|",
         "工作年限|3年|求职意向|测试工程师|", "技能特长|Python|备注|可立即到岗|"],
        dict(name="李四", sex="女", birth_date="1992.03", education="硕士", school="北京大学", major="数学",
             phone="13900001111", email="lisi@example.com", work_years="3年", job_intention="测试工程师",
             skills="Python", remark="可立即到岗")),
    "Li Lei.docx": (
        ["Li Lei", "Gender: Male", "Mobile: +86 137 0000 2222", "E-mail: lilei@example.cn",
         "Degree: Master", "University: Fudan University", "Major: Physics", "Position: 产品经理",
         "Years of Experience: 5 years"],
        dict(name="Li Lei", sex="Male", phone="13700002222", email="lilei@example.cn", education="硕士",
             school="Fudan University", major="Physics", job_intention="产品经理", work_years="5 years")),
    "陳大文.docx": (
        ["編號：501", "姓名：陳大文", "性別：男", "學歷：大專", "畢業學校：香港大學", "聯繫電話：136-0000-3333"],
        dict(id="501", name="陳大文", sex="男", education="专科学士", school="香港大學", phone="13600003333")),
}


def make_docx(path, lines):
    document = docx.Document()
    table = None
    for line in lines:
        if line.startswith("# "):
            document.add_heading(line[2:], level=1)
            table = None
        elif "|" in line:
            cells = line.split("|")
            if table is None or len(table.columns) != len(cells):
                table = document.add_table(rows=0, cols=len(cells))
                table.style = "Table Grid"
            row = table.add_row()
            for cell, text in zip(row.cells, cells):
                cell.text = text
        else:
            document.add_paragraph(line)
            table = None
    document.save(path)


class DocumentsTest(ProgramTest):
    def make_corpus(self, folder, pdf=False):
        os.makedirs(self.path(folder), exist_ok=True)
        for name, (lines, _) in CORPUS.items():
            make_docx(self.path(os.path.join(folder, name)), lines)
        if pdf:
            subprocess.run([SOFFICE, "--headless", "--convert-to", "pdf", "--outdir", self.path(folder)]
                           + [self.path(os.path.join(folder, name)) for name in CORPUS],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240, check=True,
                           env=dict(os.environ, HOME=self.dir))
            for name in CORPUS:
                os.remove(self.path(os.path.join(folder, name)))

    def imported(self, *args):
        status, out, err = self.data("import", *args)
        self.assertEqual(status, 0, err)
        return self.read(), err

    def score(self, data, names):
        """The share of stated fields found exactly, and the wrong ones."""
        stated = found = 0
        wrong = []
        slots = [data[k * 300:(k + 1) * 300] for k in range(200)]
        by_name = {}
        for slot in slots:
            if slot[:4] != bytes(4):
                by_name[slot[4:24].split(b"\0")[0].decode()] = slot
        for name in names:
            values = CORPUS[name][1]
            slot = by_name.get(values["name"])
            for key, want in values.items():
                if key == "id":
                    continue
                stated += 1
                if slot is None:
                    continue
                got = text_of(slot, key)
                if got == want:
                    found += 1
                elif got:
                    wrong.append((name, key, want, got))
            if slot is not None:
                for key, _, _ in FIELDS:
                    if key not in values and text_of(slot, key):
                        wrong.append((name, key, None, text_of(slot, key)))
        return found / stated, wrong

    def check_corpus(self, folder, extension, goal=0.95):
        data, err = self.imported(folder)
        names = list(CORPUS)
        share, wrong = self.score(data, names)
        print(f"\n{extension}: {share:.1%} of the stated fields found exactly, {len(wrong)} wrong: {wrong}",
              file=sys.stderr)
        self.assertGreaterEqual(share, goal, err)
        self.assertEqual(wrong, [])

    def test_word_documents_from_python_docx(self):
        self.make_corpus("收到的简历")
        self.check_corpus("收到的简历", ".docx")

    @unittest.skipUnless(SOFFICE, "LibreOffice is not installed")
    def test_pdfs_from_writer(self):
        self.make_corpus("pdf", pdf=True)
        self.check_corpus("pdf", ".pdf")

    def test_a_folder_with_a_lock_file_and_ids_after_the_register_s(self):
        self.make_corpus("in")
        self.write(b"junk", "in/~$张三.docx")
        self.write(image({0: record(7, name="旧")}))
        status, out, err = self.data("import", "--merge", "in")
        self.assertEqual(status, 0, err)
        self.assertIn("Word 的锁文件", err)
        ids = sorted(int.from_bytes(self.read()[k * 300:k * 300 + 4], "little") for k in range(200))
        self.assertEqual([i for i in ids if i], [7, 501, 502, 503, 504])  # after 501, which 陳大文.docx states

    def test_dry_run_writes_nothing_and_refused_documents_are_named(self):
        make_docx(self.path("张三.docx"), CORPUS["张三.docx"][0])
        status, out, err = self.data("import", "--dry-run", "张三.docx")
        self.assertEqual(status, 0, err)
        self.assertIn("（张三.docx）位置 1, 编号 1", out.decode())
        self.assertNotIn(DATA_FILE, self.files())
        self.write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(600), "旧.doc")
        self.write(b"", "空.txt")
        status, out, err = self.data("import", "张三.docx", "旧.doc")
        self.assertEqual(status, 2)
        self.assertIn("另存为 .docx", err)
        self.assertNotIn(DATA_FILE, self.files())
        status, out, err = self.data("import", "--skip-unreadable", "张三.docx", "旧.doc", "空.txt")
        self.assertEqual(status, 0, err)
        self.assertIn("没有文字：可能是扫描件或空白页", err)

    def test_a_gbk_text(self):
        self.write("姓名：王五\r\n手机：13500004444\r\n".encode("gbk"), "王五.txt")
        data, err = self.imported("--encoding", "gbk", "王五.txt")
        self.assertEqual(text_of(data[:300], "name"), "王五")
        self.assertEqual(text_of(data[:300], "phone"), "13500004444")


def text_of(slot, key):
    at = 4
    for each, _, width in FIELDS:
        if each == key:
            return slot[at:at + width].split(b"\0")[0].decode("utf-8", "replace")
        at += width
    raise KeyError(key)


if __name__ == "__main__":
    main()
