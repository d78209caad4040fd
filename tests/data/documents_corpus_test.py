"""Corpora of resumes in layouts the field finder was not written against
(resume_corpus.py, and more_resumes.py by another hand): each imported
alone into a register of its own and read back with export. Prints, for
each corpus, the share of the stated fields found exactly (in all, by kind
of document, layout and field) and every wrong value: one that differs
from the truth, or any value where the truth is empty. The goal is 95%
found and no wrong value; the test fails when the finder falls below what
it reaches today on a corpus (its floor and most wrong values in CORPORA:
raise them as they get better), unless JIANLI_CORPUS_REPORT=1 asks for the
numbers alone. JIANLI_CORPUS_SEED=N draws other people into the same
layouts; JIANLI_CORPUS_KEEP=DIR keeps the documents there, with truth.json
beside them.

    tests/data/documents_corpus_test.py JIANLI_DATA JIANLI"""
import collections
import json
import os
import shutil
import subprocess
import sys
import unicodedata
from concurrent.futures import ThreadPoolExecutor

from helpers import FIELDS, ProgramTest, main

import more_resumes
import resume_corpus

try:
    import docx  # noqa: F401 (the writer of the .docx files)
    import reportlab  # noqa: F401 (the other PDF producer)
except ImportError as missing:
    print(f"{missing.name} is not installed (scripts/need.sh test installs it): corpus test skipped")
    sys.exit(77)
SOFFICE = shutil.which("soffice") or shutil.which("libreoffice")
if not SOFFICE or not shutil.which("pdftotext") or not os.path.exists(resume_corpus.FONT):
    print("LibreOffice, poppler-utils or fonts-wqy-zenhei is not installed: corpus test skipped")
    sys.exit(77)

GOAL = 0.95
# Each corpus with what the finder reaches on it today on seed 1: the share
# found, rounded down, and the wrong values it stores.
CORPORA = [
    # 99.8% found, no wrong value.
    (resume_corpus, 0.99, 0),
    # 90.5% found, 3 wrong values (the PDF of an English page with a sidebar:
    # an older job's period, the tail of an e-mail address cut by the column).
    (more_resumes, 0.90, 3),
]
REPORT_ONLY = os.environ.get("JIANLI_CORPUS_REPORT", "") not in ("", "0")
SEED = int(os.environ.get("JIANLI_CORPUS_SEED", "1"))
KEEP = os.environ.get("JIANLI_CORPUS_KEEP")
EXTENSION = {"docx": "docx", "odt": "odt", "writer.pdf": "pdf", "reportlab.pdf": "pdf", "txt": "txt"}
# Converted by LibreOffice from a .docx of the same blocks: the kind, the filter.
CONVERTED = {"odt": "odt", "writer.pdf": "pdf"}


class Tally:
    def __init__(self):
        self.resumes = self.stated = self.found = self.wrong = 0

    def line(self, title):
        share = self.found / self.stated if self.stated else 1
        title += " " * (18 - sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in title))
        return (f"  {title}{self.resumes:>4} resumes {self.found:>5}/{self.stated:<5} {share:6.1%} found,"
                f" {self.wrong} wrong")


class Score:
    """A run's tallies, in all and by kind, layout and field; every wrong
    value, refused document and field not found."""

    def __init__(self, corpus):
        self.corpus = corpus
        self.total = Tally()
        self.by = {what: collections.defaultdict(Tally) for what in ("kind", "layout", "field")}
        self.wrong, self.refused, self.missed = [], [], []

    def add(self, resume, name, row, messages):
        if row is None:
            self.refused.append(f"  {name}: {messages.strip()}")
        tallies = (self.total, self.by["kind"][resume.kind], self.by["layout"][resume.layout])
        not_found = []
        for key, label, _ in FIELDS:
            want = resume.truth.get(key, "")
            got = row.get(key, "") if row else ""
            for tally in tallies + (self.by["field"][label],):
                tally.stated += bool(want)
                tally.found += bool(want) and got == want
                tally.wrong += bool(got) and got != want
            self.by["field"][label].resumes += bool(want or got)
            if got and got != want:
                self.wrong.append(f"  {name}: {label} “{got}”, should be " + (f"“{want}”" if want else "empty"))
            elif want and not got:
                not_found.append(label)
        if not_found:
            self.missed.append(f"  {name}: {'、'.join(not_found)}")
        for tally in tallies:
            tally.resumes += 1

    @property
    def share(self):
        return self.total.found / self.total.stated

    def lines(self):
        t = self.total
        out = [f"{self.corpus.__name__} (seed {SEED}): {t.resumes} resumes, {t.found} of {t.stated} stated fields found exactly "
               f"({self.share:.1%}), {t.wrong} wrong values"]
        order = {"kind": self.corpus.ALL_KINDS, "layout": [layout.__name__ for layout, _, _ in self.corpus.LAYOUTS],
                 "field": [label for _, label, _ in FIELDS]}
        for what, names in order.items():
            out += [f"by {what}:"] + [self.by[what][name].line(name) for name in names if name in self.by[what]]
        for title, items in (("wrong values", self.wrong), ("refused", self.refused), ("not found", self.missed)):
            out += [title + ":"] + (items or ["  none"])
        return out


class CorpusTest(ProgramTest):
    def check_truths(self, resumes):
        """The corpus itself: every value of a truth fits the register, and
        each text stands in its resume as written (a long one by its start)."""
        written = ("name", "sex", "school", "major", "work_years", "job_intention", "skills", "company",
                   "company_duties", "remark")
        for n, resume in enumerate(resumes):
            text = resume_corpus.text_of(resume.blocks)
            for key, value in resume.truth.items():
                self.assertLessEqual(len(value.encode()), resume_corpus.WIDTH, (n, key, value))
                if key in written:
                    self.assertIn(value, text, (n, resume.layout, key))

    def write_corpus(self, resumes):
        """Writes every resume; the path of each, in order."""
        paths = []
        os.makedirs(self.path("docs"))
        for kind in CONVERTED:
            os.makedirs(self.path(kind))
        for n, resume in enumerate(resumes):
            base = f"{n:03d}-{resume.layout}"
            path = self.path(os.path.join("docs", base + "." + EXTENSION[resume.kind]))
            if resume.kind == "docx":
                resume_corpus.write_docx(path, resume.blocks)
            elif resume.kind == "reportlab.pdf":
                resume_corpus.write_reportlab(path, resume.blocks)
            elif resume.kind == "txt":  # every other one as Windows' Notepad saves it
                with open(path, "w", encoding="utf-8", newline="\r\n" if n % 2 else "\n") as f:
                    f.write(resume_corpus.text_of(resume.blocks))
            else:
                resume_corpus.write_docx(self.path(os.path.join(resume.kind, base + ".docx")), resume.blocks)
            paths.append(path)
        self.convert()
        for path in paths:
            self.assertTrue(os.path.exists(path), path)
        return paths

    def convert(self):
        """Each folder of .docx files by one LibreOffice, side by side, each
        with a profile of its own."""
        running = []
        for kind, target in CONVERTED.items():
            sources = sorted(os.listdir(self.path(kind)))
            profile = "file://" + self.path("profile-" + target)
            running.append(subprocess.Popen(
                [SOFFICE, f"-env:UserInstallation={profile}", "--headless", "--convert-to", target, "--outdir",
                 self.path("docs")] + [self.path(os.path.join(kind, name)) for name in sources],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=dict(os.environ, HOME=self.dir)))
        for process in running:
            self.assertEqual(process.wait(timeout=400), 0)

    def keep(self, resumes, paths):
        shutil.copytree(self.path("docs"), KEEP, dirs_exist_ok=True)
        truth = {os.path.basename(path): resume.truth for resume, path in zip(resumes, paths)}
        with open(os.path.join(KEEP, "truth.json"), "w", encoding="utf-8") as f:
            json.dump(truth, f, ensure_ascii=False, indent=1)

    def imported(self, n, path):
        """Imports the document into a register of its own: the resume read
        back (None if there is none) and import's messages."""
        folder = self.path(f"register-{n:03d}")
        os.makedirs(folder)
        try:
            done = subprocess.run([self.jianli_data, "import", path], cwd=folder, capture_output=True, timeout=120)
        except subprocess.TimeoutExpired:
            return None, "import took more than two minutes"
        messages = done.stderr.decode("utf-8", "replace")
        if done.returncode != 0:
            return None, f"exit status {done.returncode}: {messages}"
        done = subprocess.run([self.jianli_data, "export", "--format", "json"], cwd=folder, capture_output=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = json.loads(done.stdout.decode("utf-8", "replace"))
        if len(rows) != 1:
            return None, f"{len(rows)} resumes imported: {messages}"
        return rows[0], messages

    def test_resumes_in_layouts_the_finder_was_not_written_against(self):
        drawn = [corpus.corpus(SEED) for corpus, _, _ in CORPORA]
        resumes = [resume for each in drawn for resume in each]
        self.check_truths(resumes)
        paths = self.write_corpus(resumes)  # one conversion for all the corpora
        if KEEP:
            self.keep(resumes, paths)
        with ThreadPoolExecutor(max_workers=6) as pool:
            results = iter(list(pool.map(self.imported, range(len(paths)), paths)))
        faults = []
        names = iter(paths)
        for (corpus, floor, most_wrong), each in zip(CORPORA, drawn):
            score = Score(corpus)
            for resume, path, (row, messages) in zip(each, names, results):
                score.add(resume, os.path.basename(path), row, messages)
            print("\n" + "\n".join(score.lines()), file=sys.stderr)
            print(f"goal: {GOAL:.0%} found and no wrong value; today {floor:.0%} and {most_wrong} wrong",
                  file=sys.stderr)
            name = corpus.__name__
            if len(score.wrong) > most_wrong:
                faults.append(f"{name}: {len(score.wrong)} wrong values (listed above), more than the "
                              f"{most_wrong} of today")
            if score.share < floor:
                faults.append(f"{name}: {score.share:.1%} of the stated fields found exactly, fewer than "
                              f"today's {floor:.0%}")
        if faults and not REPORT_ONLY:
            self.fail("; ".join(faults))


if __name__ == "__main__":
    main()
