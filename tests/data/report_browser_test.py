"""report in a real browser: headless Chromium prints the page to PDF on A4,
and pdftotext shows that every selected name is there, that the summary has
a page of its own, and that no card is split across two pages."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from helpers import FIELDS, ProgramTest, image, main, record


def find_chromium():
    for name in (os.environ.get("JIANLI_CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


CHROMIUM = find_chromium()
if not CHROMIUM or not shutil.which("pdftotext"):
    print("chromium or pdftotext is not installed (Debian: chromium, poppler-utils): browser test skipped")
    sys.exit(77)


def print_to_pdf(page_path, pdf_path):
    with tempfile.TemporaryDirectory() as profile:
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--no-pdf-header-footer", "--print-to-pdf=" + pdf_path]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium will not start as root otherwise
        subprocess.run([CHROMIUM, *flags, "file://" + page_path], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=180, check=True)


# Run in the page: for each blank's box, how far it reaches over the
# character before it and the one after it, in CSS pixels (0: clear of both).
OVERLAPS = """<script>
const overlaps = [];
function charRect(node, at) {
  const range = document.createRange(); range.setStart(node, at); range.setEnd(node, at + 1);
  return range.getBoundingClientRect();
}
for (const box of document.querySelectorAll(".blank")) {
  const own = box.getBoundingClientRect();
  const before = box.previousSibling, after = box.nextSibling;
  const ends = [];
  if (before && before.nodeType === 3 && before.data.length)
    ends.push(charRect(before, before.data.length - 1).right - (own.left - 1));
  if (after && after.nodeType === 3 && after.data.length)
    ends.push(own.right + 1 - charRect(after, 0).left);
  overlaps.push(Math.max(0, ...ends));
}
document.body.setAttribute("data-overlaps", JSON.stringify(overlaps));
</script>"""


def dom_with_script(page_path, script):
    """The page's DOM once headless Chromium has laid it out and run the
    script at its end; the page is copied beside itself with the script."""
    with open(page_path, encoding="utf-8") as page:
        html = page.read().replace("</body>", script + "</body>")
    measured = page_path + ".measured.html"
    with open(measured, "w", encoding="utf-8") as page:
        page.write(html)
    with tempfile.TemporaryDirectory() as profile:
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile, "--dump-dom"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        return subprocess.run([CHROMIUM, *flags, "file://" + measured], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=180, check=True).stdout.decode()


def blank_overlaps(page_path):
    """OVERLAPS, as headless Chromium lays the page out."""
    dom = dom_with_script(page_path, OVERLAPS)
    return [float(x) for x in re.search(r'data-overlaps="\[([^"]*)\]"', dom).group(1).split(",") if x]


def marked_pixels(pdf_path):
    """How many pixels of the first printed page have the colour of a
    blank's mark: its light fill or its dark outline."""
    ppm = subprocess.run(["pdftoppm", "-r", "100", "-f", "1", "-l", "1", pdf_path], stdout=subprocess.PIPE,
                         check=True, timeout=60).stdout
    magic, width, height, most, pixels = ppm.split(maxsplit=4)
    assert (magic, most) == (b"P6", b"255")
    near = [(0xfd, 0xe6, 0x8a), (0xb4, 0x53, 0x09)]
    count = 0
    for at in range(0, int(width) * int(height) * 3, 3):
        r, g, b = pixels[at:at + 3]
        count += any(abs(r - c[0]) + abs(g - c[1]) + abs(b - c[2]) < 40 for c in near)
    return count


def pages_of(pdf_path):
    text = subprocess.run(["pdftotext", "-layout", pdf_path, "-"], stdout=subprocess.PIPE, check=True,
                          timeout=60).stdout.decode()
    return text.split("\f")[:-1]  # a form feed ends every page


# Names of several lengths and many cards, so that cards fall on page ends.
NAMES = ["张三", "李四", "王小五", "赵六六六", "Li Lei", "欧阳明明明明"]


def many_resumes(count):
    return image({k * 6: record(500 + k, name=NAMES[k % len(NAMES)] + str(k), education="硕士",
                                job_intention="测试工程师", skills="C++" * (k % 5), remark=f"remark-{k}")
                  for k in range(count)})


def full_register(count):
    """count resumes with every text as long as its field holds: Chinese
    characters, then digits, the remark ending in the card's number."""
    def full(width, tail):
        return ("简历全满的文字测试" * 2)[:(width - 1 - len(tail)) // 3] + tail

    slots = {}
    for k in range(count):
        texts = {key: full(width, str(k % 10) * ((width - 1) % 3)) for key, _, width in FIELDS}
        texts["remark"] = full(30, f"{k:02d}")
        slots[k] = record(2000 + k, **texts)
    return image(slots)


class BrowserTest(ProgramTest):
    def printed(self, *args):
        status, page, err = self.data("report", *args)
        self.assertEqual(status, 0, err)
        self.write(page, "report.html")
        print_to_pdf(self.path("report.html"), self.path("report.pdf"))
        return pages_of(self.path("report.pdf"))

    def page_with(self, pages, pattern):
        found = [n for n, text in enumerate(pages) if re.search(pattern, text, re.M)]
        self.assertEqual(len(found), 1, (pattern, found))
        return found[0]

    def test_every_card_on_one_page_and_the_summary_on_its_own(self):
        count = 33
        self.write(many_resumes(count))
        pages = self.printed()
        self.assertGreater(len(pages), 3)
        self.assertIn("一共有简历 33 份", pages[0])
        self.assertNotIn("位置", pages[0])
        for k in range(count):
            with self.subTest(card=k):
                first = self.page_with(pages, rf"位置 {k * 6 + 1}，编号 {500 + k}\b")
                last = self.page_with(pages, rf"remark-{k}$")
                self.assertEqual(first, last)
                self.assertIn(NAMES[k % len(NAMES)] + str(k), pages[first])

    def test_sixty_full_resumes_print_four_or_more_a_page_each_card_whole(self):
        self.write(full_register(60))
        pages = self.printed()
        self.assertLessEqual(len(pages), 16)
        for k in range(60):
            with self.subTest(card=k):
                first = self.page_with(pages, rf"位置 {k + 1}，编号 {2000 + k}\b")
                self.assertEqual(self.page_with(pages, rf"备注\s+\S+{k:02d}$"), first)

    def test_a_blank_at_a_texts_end_is_printed_marked(self):
        marks = {}
        for level in (" 硕士", "硕士", "硕 士", "硕士\u3000"):
            with self.subTest(level=level):
                self.write(image({0: record(1, name="张三", education=level)}))
                pages = self.printed("--id", "1")
                self.assertIn("位置 1，编号 1", pages[0])
                marks[level] = marked_pixels(self.path("report.pdf"))
        self.assertEqual((marks["硕士"], marks["硕 士"]), (0, 0), "only blanks at an end are marked")
        self.assertGreater(marks[" 硕士"], 20)
        self.assertGreater(marks["硕士\u3000"], marks[" 硕士"], "a wide blank has a wider mark")

    def test_a_blanks_box_has_its_own_width_clear_of_the_quotation_mark_and_the_next_character(self):
        self.write(image({0: record(1, name="张三", education=" 硕士", job_intention="测试工程师\u3000"),
                          1: record(2, name="李四", education="本科", job_intention=" Java")}))
        status, page, err = self.data("report")
        self.assertEqual(status, 0, err)
        self.assertIn("“<span class=\"blank\"", page.decode(), "the 其他 list quotes a blank at a text's start")
        self.write(page, "report.html")
        overlaps = blank_overlaps(self.path("report.html"))
        self.assertGreaterEqual(len(overlaps), 5, "in the cards and in the 其他 lists")
        self.assertEqual(overlaps, [0.0] * len(overlaps))

    def test_a_selection_prints_its_names_only(self):
        self.write(many_resumes(12))
        text = "".join(self.printed("--grep", "李四"))
        self.assertIn("李四1", text)
        self.assertIn("李四7", text)
        self.assertNotIn("张三0", text)
        self.assertNotIn("一共有简历", text)


if __name__ == "__main__":
    main()
