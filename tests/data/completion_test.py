"""The bash completion that the build writes from jianli-data's command line,
sourced in bash and asked to complete, as bash-completion does on Tab."""
import os
import shutil
import subprocess

from helpers import ProgramTest, main

SUBCOMMANDS = ["check", "export", "import", "show", "report"]
# Sources the completion, checks that it is bound to jianli-data, and
# completes the words given, the last one the word under the cursor.
COMPLETE = r'''
source "$1" && shift
[[ $(complete -p jianli-data) == 'complete -F _jianli_data jianli-data' ]] || exit 3
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
_jianli_data
printf '%s\n' "${COMPREPLY[@]}"
'''


class CompletionTest(ProgramTest):
    def setUp(self):
        super().setUp()
        self.script = os.path.join(os.path.dirname(self.jianli_data), "completions", "jianli-data")
        bash = shutil.which("bash")
        if bash is None:
            self.skipTest("bash is not installed")
        self.bash = bash

    def complete(self, *words):
        """What the completion offers for the command line jianli-data WORDS."""
        done = subprocess.run([self.bash, "--norc", "--noprofile", "-c", COMPLETE, "complete", self.script,
                               "jianli-data", *words], cwd=self.dir, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, b""), words)
        return sorted(line for line in done.stdout.decode().split("\n") if line)

    def test_each_subcommand_completes_the_options_its_help_lists(self):
        top = sorted(name for names in self.help_options() for name in names)
        self.assertEqual(self.complete("-"), top)
        for sub in SUBCOMMANDS:
            with self.subTest(sub=sub):
                listed = sorted(name for names in self.help_options(sub) for name in names)
                self.assertEqual(self.complete(sub, "-"), listed)

    def test_words_values_and_files(self):
        for name in ("简历txt", "简历.xlsx", "notes.csv"):
            self.write(b"", name)
        os.mkdir(self.path("备份"))
        cases = [
            ("the subcommands", [""], SUBCOMMANDS),
            ("a subcommand begun", ["ex"], ["export"]),
            ("an option begun", ["import", "--j"], ["--join-lines"]),
            ("an option after a subcommand's other words", ["show", "--table", "--i"], ["--id", "--ignore-case", "--items-only"]),
            ("the formats export writes", ["export", "--format", ""], ["csv", "json", "xlsx"]),
            ("a format begun", ["import", "--format", "j"], ["json"]),
            ("a format after =", ["export", "--format", "=", ""], ["csv", "json", "xlsx"]),
            ("a format begun after =", ["export", "--format", "=", "x"], ["xlsx"]),
            ("an output file", ["report", "-o", "简"], ["简历.xlsx", "简历txt"]),
            ("the target of an import", ["import", "--into", "简历t"], ["简历txt"]),
            ("the data file", ["check", ""], ["notes.csv", "简历.xlsx", "简历txt", "备份"]),
            ("the input, after options with values", ["import", "--encoding", "gbk", "n"], ["notes.csv"]),
            ("no file for a number", ["show", "--id", ""], []),
            ("no file for a word to look for", ["report", "--grep", "简"], []),
        ]
        for name, words, offered in cases:
            with self.subTest(name):
                self.assertEqual(self.complete(*words), sorted(offered))


if __name__ == "__main__":
    main()
