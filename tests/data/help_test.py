"""The help of jianli-data and of each subcommand: Chinese throughout, with
every subcommand named at the top and in the manual's NAME line; and the
version, the package's."""
import os
import re

from helpers import ProgramTest, main

SUBCOMMANDS = ["check", "export", "import", "show", "report"]
# What the argument library writes unless told otherwise.
ENGLISH = re.compile(r"\b(REQUIRED|TEXT|FILE|INPUT|NAME|INT|Needs|Excludes|Usage|OPTIONS|Positionals)\b|[{}]")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MANUAL = os.path.join(SOURCE, "man", "jianli-data.1")
CHANGELOG = os.path.join(SOURCE, "debian", "changelog")


class HelpTest(ProgramTest):
    def help(self, *args):
        status, out, err = self.data(*args, "--help")
        self.assertEqual((status, err), (0, ""), args)
        return out.decode()

    def test_every_help_is_chinese_with_value_lists_in_words(self):
        for args in [[]] + [[sub] for sub in SUBCOMMANDS]:
            with self.subTest(args=args):
                self.assertIsNone(ENGLISH.search(self.help(*args)))
        self.assertIn("--format csv、json 或 xlsx", self.help("export"))
        self.assertIn("--format csv、tsv、json、xlsx、docx、odt、pdf 或 txt", self.help("import"))

    def test_the_top_level_help_and_the_manual_name_every_subcommand(self):
        description = self.help().splitlines()[0]
        with open(MANUAL, encoding="utf-8") as f:
            lines = f.read().splitlines()
        name_line = lines[lines.index(".SH 名称") + 1]
        for sub in SUBCOMMANDS:
            self.assertIn(sub, description)
            self.assertIn(sub, name_line)

    def test_the_manual_gives_every_option_each_subcommands_help_lists(self):
        with open(MANUAL, encoding="utf-8") as f:
            manual = re.sub(r"\\f[BIRP]", " ", f.read().replace("\\-", "-"))
        subcommands = manual[manual.index("\n.SH 子命令\n"):]
        starts = sorted((subcommands.index(f"\n.B {sub}\n"), sub) for sub in SUBCOMMANDS)
        ends = [start for start, _ in starts[1:]] + [subcommands.index("\n.SH ", 1)]
        for (start, sub), end in zip(starts, ends):
            synopsis = re.search(rf"^\.B jianli-data {sub}\n(.*?)^\.br$", manual, re.M | re.S).group(1)
            described = subcommands[start:end]
            for names in self.help_options(sub):
                if names == ["-h", "--help"]:
                    continue  # said once for all of them
                with self.subTest(sub=sub, option=names):
                    named = [re.compile(rf"(?<![\w-]){re.escape(name)}(?![\w-])") for name in names]
                    self.assertTrue(any(name.search(synopsis) for name in named))
                    for name in named:
                        self.assertRegex(described, name)

    def test_the_version_is_the_packages_with_or_without_the_help_flag(self):
        with open(CHANGELOG, encoding="utf-8") as f:
            version = re.match(r"jianli \(([^)]+)\)", f.readline()).group(1)
        for args in (["--version"], ["--version", "--help"], ["-h", "--version"]):
            status, out, err = self.data(*args)
            self.assertEqual((status, out.decode(), err), (0, f"jianli-data {version}\n", ""), args)


if __name__ == "__main__":
    main()
