"""The report's links to the kept documents, followed in a real browser:
headless Chromium resolves each card's link, which names the document
kept for that resume, beside the page and after both are copied elsewhere."""
import html
import json
import os
import shutil
import urllib.parse

from helpers import main
from kept_test import KEPT, KeptFiles, person
from report_browser_test import dom_with_script

# Run in the page: each card's heading and the addresses its links resolve to.
LINKS = """<script>
const links = [...document.querySelectorAll(".card")].map(card =>
  [card.querySelector("h3").textContent, [...card.querySelectorAll("a")].map(a => a.href)]);
document.body.setAttribute("data-links", JSON.stringify(links));
</script>"""


def links_of(page_path):
    """Each card's heading, with the files its links resolve to."""
    dom = dom_with_script(page_path, LINKS)
    start = dom.index('data-links="') + len('data-links="')
    cards = json.loads(html.unescape(dom[start:dom.index('"', start)]))
    return {heading: [urllib.parse.unquote(urllib.parse.urlparse(href).path) for href in hrefs]
            for heading, hrefs in cards}


class KeptLinksTest(KeptFiles):
    def test_each_card_links_to_its_kept_document_beside_the_page_and_in_a_copy(self):
        self.documents("in", **{"张三.docx": person("张三", id=70), "李四.docx": person("李/四", id=80)})
        self.write("手机：13800001111\n".encode(), "王五.txt")  # a resume read from a .txt, kept too, by its id
        status, err = self.imports("in", "王五.txt")
        self.assertEqual(status, 0, err)
        os.mkdir(self.path("pages"))
        status, _, err = self.data("report", "-o", "pages/报告.html")
        self.assertEqual(status, 0, err)
        # each card's heading: its kept document, and the input it was kept from
        expected = {"位置 1，编号 70": ("70-张三.docx", "in/张三.docx"), "位置 2，编号 80": ("80.docx", "in/李四.docx"),
                    "位置 3，编号 81": ("81.txt", "王五.txt")}
        for folder in (self.dir, self.path("copy")):
            with self.subTest(folder=folder):
                if folder != self.dir:  # the page and the kept folder copied together, the originals gone
                    os.mkdir(folder)
                    shutil.copytree(self.path("pages"), os.path.join(folder, "pages"))
                    shutil.copytree(self.path(KEPT), os.path.join(folder, KEPT))
                    os.rename(self.path(KEPT), self.path("gone"))
                links = links_of(os.path.join(folder, "pages", "报告.html"))
                self.assertEqual(links, {heading: [os.path.join(folder, KEPT, name)]
                                         for heading, (name, _) in expected.items()})
                for heading, (_, source) in expected.items():
                    with open(links[heading][0], "rb") as got:
                        self.assertEqual(got.read(), self.read(source))


if __name__ == "__main__":
    main()
