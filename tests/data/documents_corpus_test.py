"""A corpus of resumes in layouts the field finder was not written against
(resume_corpus.py): each imported alone into a register of its own and read
back with export. Prints the share of the stated fields found exactly, by
kind of document and by layout, and every wrong value: a value that differs
from the truth, or any value where the truth is empty. Fails below 95% or on
any wrong value, unless JIANLI_CORPUS_REPORT=1 asks for the numbers alone.
JIANLI_CORPUS_SEED=N draws other people into the same layouts;
JIANLI_CORPUS_KEEP=DIR keeps the documents there, with truth.json beside them.

    tests/data/documents_corpus_test.py JIANLI_DATA JIANLI"""
import collections
import json
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from helpers import FIELDS, ProgramTest, main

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
REPORT_ONLY = os.environ.get("JIANLI_CORPUS_REPORT", "") not in ("", "0")
SEED = int(os.environ.get("JIANLI_CORPUS_SEED", "1"))
KEEP = os.environ.get("JIANLI_CORPUS_KEEP")
LABEL = {key: label for key, label, _ in FIELDS}
EXTENSION = {"docx": "docx", "odt": "odt", "writer.pdf": "pdf", "reportlab.pdf": "pdf", "txt": "txt"}
# Converted by LibreOffice from a .docx of the same blocks: the kind, the filter.
CONVERTED = {"odt": "odt", "writer.pdf": "pdf"}


class Tally:
    def __init__(self):
        self.resumes = self.stated = self.found = self.wrong = 0

    def line(self, title):
        share = self.found / self.stated if self.stated else 1
        return (f"  {title:<18}{self.resumes:>4} resumes {self.found:>5}/{self.stated:<5} {share:6.1%} found,"
                f" {self.wrong} wrong")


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
        back (None if it was refused) and import's messages."""
        folder = self.path(f"register-{n:03d}")
        os.makedirs(folder)
        done = subprocess.run([self.jianli_data, "import", path], cwd=folder, capture_output=True, timeout=120)
        messages = done.stderr.decode("utf-8", "replace")
        if done.returncode != 0:
            return None, messages
        done = subprocess.run([self.jianli_data, "export", "--format", "json"], cwd=folder, capture_output=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = json.loads(done.stdout.decode("utf-8", "replace"))
        self.assertEqual(len(rows), 1, path)
        return rows[0], messages

    def test_resumes_in_layouts_the_finder_was_not_written_against(self):
        resumes = resume_corpus.corpus(SEED)
        self.check_truths(resumes)
        paths = self.write_corpus(resumes)
        if KEEP:
            self.keep(resumes, paths)
        with ThreadPoolExecutor(max_workers=6) as pool:
            results = list(pool.map(self.imported, range(len(paths)), paths))
        total = Tally()
        by_kind = collections.defaultdict(Tally)
        by_layout = collections.defaultdict(Tally)
        wrong, missed, refused = [], [], []
        for resume, path, (row, messages) in zip(resumes, paths, results):
            name = os.path.basename(path)
            tallies = (total, by_kind[resume.kind], by_layout[resume.layout])
            if row is None:
                refused.append(f"  {name}: {messages.strip()}")
            not_found = []
            for key, _, _ in FIELDS:
                want = resume.truth.get(key, "")
                got = row.get(key, "") if row else ""
                for tally in tallies:
                    tally.stated += bool(want)
                    tally.found += bool(want) and got == want
                    tally.wrong += bool(got) and got != want
                if got and got != want:
                    wrong.append(f"  {name}: {LABEL[key]} “{got}”, should be "
                                 + (f"“{want}”" if want else "empty"))
                elif want and not got:
                    not_found.append(LABEL[key])
            if not_found:
                missed.append(f"  {name}: {'、'.join(not_found)}")
            for tally in tallies:
                tally.resumes += 1
        share = total.found / total.stated
        report = [f"corpus (seed {SEED}): {total.resumes} resumes, {total.found} of {total.stated} stated fields found exactly "
                  f"({share:.1%}), {total.wrong} wrong values", "by kind:"]
        report += [by_kind[kind].line(kind) for kind in resume_corpus.ALL_KINDS]
        report.append("by layout:")
        report += [by_layout[layout.__name__].line(layout.__name__) for layout, _, _ in resume_corpus.LAYOUTS]
        report += ["wrong values:"] + (wrong or ["  none"])
        report += ["refused:"] + (refused or ["  none"])
        report += ["not found:"] + (missed or ["  none"])
        print("\n" + "\n".join(report), file=sys.stderr)
        if REPORT_ONLY:
            return
        self.assertEqual(wrong, [], f"{len(wrong)} wrong values")
        self.assertGreaterEqual(share, GOAL, f"{share:.1%} of the stated fields found, fewer than {GOAL:.0%}")


if __name__ == "__main__":
    main()
