"""report: the page parsed by a real HTML parser, every stored text
escaped, nothing that runs or loads, and the register's own numbers."""
import html.parser
import re
import sys

from helpers import DATA_FILE, FIELDS, ProgramTest, image, main, record

try:
    import html5lib
except ImportError:
    print("html5lib is not installed (Debian: python3-html5lib): report_test skipped")
    sys.exit(77)

HOSTILE = [
    "<script>alert(1)</script>",
    '<img src=x onerror=alert(1)>',
    "a&b \"q\" 'r'",
    "\x1b[2J\x07a\u202eexe.gnp\u200e",
]
BIDI_CONTROLS = "[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]"
VOID = {"meta", "br", "hr", "img", "input", "link", "wbr", "col", "area", "base", "source"}


class ElementStack(html.parser.HTMLParser):
    """Every element but the void ones closed, in order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open, self.errors, self.text, self.attributes = [], [], [], []

    def handle_starttag(self, tag, attrs):
        self.attributes += [(tag, name, value) for name, value in attrs]
        if tag not in VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.attributes += [(tag, name, value) for name, value in attrs]

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.errors.append(f"</{tag}> closes {self.open[-1:] or 'nothing'}")
        else:
            self.open.pop()

    def handle_data(self, data):
        self.text.append(data)


def table_with_everyone():
    slots = {}
    levels = ["博士", "硕士", "本科学士", "专科学士", "高中", "博士 "]
    posts = ["后端工程师", "前端工程师", "运维工程师", "SRE工程师", "sre工程师", "测试工程师", "产品经理", "厨师"]
    for k in range(24):
        slots[k * 3] = record(100 + k, name=f"人{k}", education=levels[k % 6], job_intention=posts[k % 8])
    slots[80] = record(0, education="硕士", job_intention="产品经理")  # empty, yet counted by category
    for n, text in enumerate(HOSTILE):
        slots[90 + n] = record(900 + n, name=text[:19], remark=text[:29], school=text[:19])
    return image(slots)


class ReportTest(ProgramTest):
    def setUp(self):
        super().setUp()
        self.write(table_with_everyone())

    def page(self, *args):
        status, out, err = self.data("report", *args)
        self.assertEqual((status, err), (0, ""))
        return out.decode()

    def test_the_page_is_html5_without_a_parse_error_or_an_unclosed_element(self):
        page = self.page()
        html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(page)
        stack = ElementStack()
        stack.feed(page)
        stack.close()
        self.assertEqual((stack.errors, stack.open), ([], []))
        self.assertTrue(page.startswith("<!DOCTYPE html>\n<html lang=\"zh-CN\">"))
        self.assertIn('<meta charset="utf-8">', page)
        self.assertRegex(page, r"<title>简历txt 简历报告 \d{4}-\d\d-\d\d</title>")

    def test_nothing_runs_and_nothing_is_loaded(self):
        page = self.page()
        stack = ElementStack()
        stack.feed(page)
        tags = {tag for tag, _, _ in stack.attributes} | set(re.findall(r"<([a-z0-9]+)", page))
        self.assertFalse(tags & {"script", "iframe", "object", "embed", "img", "link", "base", "form"}, tags)
        names = {name for _, name, _ in stack.attributes}
        self.assertFalse(names & {"src", "href", "xlink:href", "srcset", "action", "data"}, names)
        self.assertFalse([name for name in names if name.startswith("on")])
        self.assertNotIn("url(", page)
        self.assertNotIn("@import", page)

    def test_stored_texts_are_text_on_the_page(self):
        stack = ElementStack()
        stack.feed(self.page())
        text = "".join(stack.text)
        for hostile in HOSTILE[:3]:
            self.assertIn(hostile[:19], text)
        self.assertIn("?[2J?a???exe.gnp???", text)
        self.assertNotRegex(self.page(), "[\x00-\x08\x0b-\x1f\x7f]")
        self.assertNotRegex(self.page(), BIDI_CONTROLS)

    def test_a_hostile_file_name_is_escaped_in_the_title(self):
        self.write(table_with_everyone(), "<b>x")
        status, out, _ = self.data("report", "<b>x")
        self.assertEqual(status, 0)
        self.assertIn("<title>&lt;b&gt;x 简历报告", out.decode())
        self.write(table_with_everyone(), "x\u202ey")
        status, out, _ = self.data("report", "x\u202ey")
        self.assertEqual(status, 0)
        self.assertIn("<title>x???y 简历报告", out.decode())
        self.assertNotRegex(out.decode(), BIDI_CONTROLS)

    def test_the_summary_counts_as_the_statistics_screen_counts(self):
        page = self.page()
        screens = self.register("8\n1\n\n6\n1\n\n2\n\n3\n\n4\n9\n")
        total = re.search(r"一共有简历(\d+)份", screens).group(1)
        self.assertIn(f"一共有简历 <strong>{total}</strong> 份", page)
        shown = dict(re.findall(r"<([^<>]+)>(?:学历|专业)一共有学生(\d+)名", screens))
        self.assertEqual(len(shown), 11)
        charted = dict(re.findall(r'<text x="0" y="\d+">([^<]+)</text><rect[^>]*/><text class="count"[^>]*>(\d+)<', page))
        for category, count in shown.items():
            self.assertEqual(charted[category], count, category)
        self.assertEqual(page.count(">其他</text>"), 2)

    def test_the_other_bar_counts_resumes_in_no_category(self):
        self.write(image({0: record(1, education="高中"), 1: record(2, education="博士"), 2: record(0, education="x")}))
        others = re.findall(r">其他</text><rect[^>]*/><text class=\"count\"[^>]*>(\d+)<", self.page())
        self.assertEqual(others, ["1", "2"])

    def test_a_card_per_selected_resume_in_slot_order(self):
        cards = re.findall(r"<h3>位置 (\d+)，编号 (-?\d+)</h3>", self.page())
        self.assertEqual(len(cards), 28)
        self.assertEqual(cards[:2], [("1", "100"), ("4", "101")])
        page = self.page("--id", "105")
        self.assertEqual(re.findall(r"<h3>([^<]+)</h3>", page), ["位置 16，编号 105"])
        self.assertNotIn('class="summary"', page)
        for label in [label for _, label, _ in FIELDS]:
            self.assertIn(f'<th scope="row">{label}</th>', page)
        page = self.page("--grep", "人1")
        self.assertEqual(len(re.findall(r"<h3>", page)), 11)  # 人1, 人10 to 人19
        self.assertNotIn('class="summary"', self.page("--no-stats"))
        self.assertIn('class="summary"', self.page())

    def test_statuses_as_for_show(self):
        for args in (["--id", "7"], ["--grep", "nobody"]):
            status, out, err = self.data("report", *args)
            self.assertEqual((status, out), (1, b""))
            self.assertIn("没有匹配的简历", err)
        self.assertUsageError("report", "missing")
        self.write(b"\0" * 100)
        self.assertUsageError("report")



class OtherValues(html.parser.HTMLParser):
    """Of each chart, what its "其他" says it holds: [(value, count)], the
    value None for 没有填写, and the line's end; and the title of every
    marked blank, with the blank."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.charts, self.ends, self.blanks = [], [], []
        self.depth = 0  # of elements inside the list, while in one
        self.value = None  # the text of a value, while in one
        self.blank = None
        self.tail = ""

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "p" and attrs.get("class") == "others":
            self.charts.append([])
            self.tail = ""
            self.depth = 1
        elif self.depth:
            self.depth += 1
            if attrs.get("class") == "value":
                self.value = ""
        if attrs.get("class") == "blank":
            self.blank = [attrs.get("title"), ""]

    def handle_endtag(self, tag):
        if self.blank is not None and tag == "span":
            self.blanks.append(tuple(self.blank))
            self.blank = None
        elif self.depth and self.value is not None and tag == "span":
            self.charts[-1].append([None if self.value == "（没有填写）" else self.value.strip("“”"), None])
            self.value = None
            self.tail = ""
        if self.depth:
            self.depth -= 1
            if self.depth == 0:
                self.ends.append(self.tail)

    def handle_data(self, data):
        if self.blank is not None:
            self.blank[1] += data
        if self.value is not None:
            self.value += data
        elif self.depth:
            self.tail += data
            count = re.match(r"（(\d+)）", data)
            if count and self.charts[-1] and self.charts[-1][-1][1] is None:
                self.charts[-1][-1][1] = int(count.group(1))


class OtherTest(ProgramTest):
    def setUp(self):
        super().setUp()
        levels = [" 硕士"] * 7 + ["本科"] * 8 + ["硕士 "] * 2 + ["\u3000博士"] + ["大专", "高中", "中专", "初中", "小学",
                  "博士后", "MBA", "EMBA", "x"] + [""] * 3 + ["博士"] * 4
        slots = {k: record(k + 1, name=f"人{k}", education=level, job_intention="产品经理")
                 for k, level in enumerate(levels)}
        slots[150] = record(0, education="高中")  # no resume
        slots[151] = record(500, education="博士", job_intention="网络安全工程")
        self.write(image(slots))
        status, out, err = self.data("report")
        self.assertEqual((status, err), (0, ""))
        self.page = out.decode()
        self.parsed = OtherValues()
        self.parsed.feed(self.page)
        self.parsed.close()

    def test_the_other_bars_list_their_ten_largest_values_with_counts_then_the_rest(self):
        levels, posts = self.parsed.charts
        self.assertEqual(levels, [["本科", 8], [" 硕士", 7], [None, 3], ["硕士 ", 2], ["\u3000博士", 1],
                                  ["大专", 1], ["高中", 1], ["中专", 1], ["初中", 1], ["小学", 1]])
        self.assertEqual(self.parsed.ends[0].rstrip(), "（1）；另有 4 种值，共 4 份")
        self.assertEqual(posts, [["网络安全工程", 1]])
        others = re.findall(r'>其他</text><rect[^>]*/><text class="count"[^>]*>(\d+)<', self.page)
        self.assertEqual(others, [str(8 + 7 + 3 + 2 + 1 + 9), "1"])

    def test_the_blanks_of_a_value_are_marked_and_kept(self):
        self.assertIn(("前面有空格", " "), self.parsed.blanks)
        self.assertIn(("后面有空格", " "), self.parsed.blanks)
        self.assertIn(("前面有全角空格", "\u3000"), self.parsed.blanks)
        self.assertIn(".value { white-space: pre-wrap; }", self.page)

    def test_a_category_too_long_for_its_field_says_why_it_is_always_0(self):
        row = re.search(r'>网络安全工程师</text><rect[^>]*/><text class="count"[^>]*>(\d+)</text>'
                        r'<text class="why"[^>]*>([^<]*)</text>', self.page)
        self.assertEqual(row.groups(), ("0", "（21 字节放不进 19 字节的求职意向，总是 0）"))
        self.assertEqual(self.page.count('class="why"'), 1)

    def test_a_card_keeps_every_blank_and_marks_those_at_the_ends(self):
        self.write(image({0: record(1, name="  两 个  ", remark="\u3000x"), 1: record(2, name="\t\t")}))
        page = self.data("report")[1].decode()
        self.assertIn('<th scope="row">姓名</th><td><span class="blank" title="前面有空格">  </span>两 个'
                      '<span class="blank" title="后面有空格">  </span></td>', page)
        self.assertIn('<td><span class="blank" title="前面有全角空格">\u3000</span>x</td>', page)
        self.assertIn('<td><span class="blank" title="前面有制表符">??</span></td>', page)
        self.assertRegex(page, r"\.card td \{[^}]*white-space: pre-wrap;")


class ReportFileTest(ProgramTest):
    def test_o_replaces_an_existing_page_and_keeps_it_when_nothing_is_written(self):
        self.write(table_with_everyone())
        self.write(b"<p>last week's page</p>", "报告.html")
        self.assertEqual(self.data("report", "-o", "报告.html"), (0, b"", ""))
        page = self.read("报告.html").decode()
        self.assertTrue(page.startswith("<!DOCTYPE html>") and page.endswith("</html>\n"))
        self.assertEqual(len(re.findall(r"<h3>", page)), 28)
        self.write(b"\0" * 100, "short")
        before = self.files()
        for args, status in ((["--grep", "nobody"], 1), (["--id", "7"], 1), (["short"], 2), (["missing"], 2),
                             (["-o", DATA_FILE], 2)):
            with self.subTest(args=args):
                self.assertEqual(self.data("report", "-o", "报告.html", *args)[:2], (status, b""))
                self.assertEqual(self.files(), before)

    def test_o_names_a_page_or_standard_output(self):
        self.write(table_with_everyone())
        page = self.data("report")[1]
        for name in ("报告.HTML", "报告.htm", "报告", "-"):
            with self.subTest(name):
                status, out, err = self.data("report", "-o", name)
                self.assertEqual((status, err), (0, ""))
                self.assertEqual(self.read(name) if name != "-" else out, page)
        before = self.files()
        for name, message in (("报告.pdf", "报告.pdf: report 写的是网页，不是 .pdf 文件：用 -o 报告.html，在浏览器里打开后打印或存为 PDF"),
                              ("报告.xlsx", "报告.xlsx: report 写的是网页，不是 .xlsx 文件：用 -o 报告.html"),
                              ("", "-o 后面的文件名是空的")):
            with self.subTest(name):
                self.assertUsageError("report", "-o", name)
                self.assertIn(message, self.data("report", "-o", name)[2])
                self.assertEqual(self.files(), before)

    def test_a_register_with_no_resumes_is_a_page_of_zero_counts(self):
        self.write(image({5: record(0, education="高中")}))
        status, out, err = self.data("report")
        self.assertEqual((status, err), (0, ""))
        page = out.decode()
        html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(page)
        self.assertIn("一共有简历 <strong>0</strong> 份", page)
        counts = re.findall(r'<text class="count"[^>]*>(\d+)<', page)
        self.assertEqual(counts, ["0"] * 13)  # four levels, seven intentions, two 其他
        self.assertIn("数据文件中没有简历", page)
        self.assertNotIn("<h3>", page)
        status, out, _ = self.data("report", "--no-stats")
        self.assertEqual(status, 0)
        self.assertNotIn('class="summary"', out.decode())
        self.assertIn("数据文件中没有简历", out.decode())


if __name__ == "__main__":
    main()
