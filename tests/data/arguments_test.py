"""What an operator reads on a command line that jianli-data cannot parse:
the argument library's English said in the program's words."""
from helpers import ProgramTest, main

SUBCOMMANDS = "check、export、import、show 或 report"


class ArgumentMessageTest(ProgramTest):
    def test_each_kind_of_parse_error_is_said_in_chinese(self):
        cases = [
            ("no subcommand", [], "需要一个子命令：" + SUBCOMMANDS),
            ("unknown subcommand", ["bogus"], "需要一个子命令：" + SUBCOMMANDS + "，而不是 bogus"),
            ("unknown option before the subcommand", ["-x"], "需要一个子命令：" + SUBCOMMANDS + "，而不是 -x"),
            ("unknown options, in their order", ["check", "a", "--bogus", "b", "-z"], "多余的参数：--bogus -z"),
            ("unknown option", ["check", "--bogus"], "多余的参数：--bogus"),
            ("missing argument", ["import"], "缺少 输入"),
            ("not a number", ["show", "--id", "abc"], "无法理解的值：--id = abc"),
            ("a number beyond 32 bits", ["show", "--id", "99999999999"], "无法理解的值：--id = 99999999999"),
            ("an id in hex", ["show", "--id", "0x3ED"], "无法理解的值：--id = 0x3ED"),
            ("an id in full-width digits", ["report", "--id", "１２"], "无法理解的值：--id = １２"),
            ("an id with more after it", ["show", "--id", "12 号"], "无法理解的值：--id = 12 号"),
            ("an id with two signs", ["report", "--id", "+-12"], "无法理解的值：--id = +-12"),
            ("an id in scientific notation", ["show", "--id", "1e3"], "无法理解的值：--id = 1e3"),
            ("an id just beyond 32 bits", ["show", "--id", "2147483648"], "无法理解的值：--id = 2147483648"),
            ("an empty id", ["report", "--id", ""], "--id 缺少值"),
            ("a value not in the list", ["export", "--format", "xml"], "--format 的值无效：xml（可用的值：csv、json 或 xlsx）"),
            ("an option without its value", ["show", "--grep"], "--grep 缺少值"),
            ("a short option without its value", ["report", "-o"], "--output 缺少值"),
            ("an option with an empty value after =", ["show", "--id="], "--id 缺少值"),
            ("a switch given a value it cannot mean", ["check", "--all=abc"], "无法理解的值：--all = abc"),
            ("an option given twice", ["show", "--id", "1", "--id", "2"], "--id 只能给出一次"),
            ("options that exclude each other", ["import", "--replace", "--merge", "x.csv"],
             "--replace 与 --merge 不能同时使用"),
            ("an option that needs another", ["show", "-i"], "--ignore-case 只能和 --grep 一起使用"),
        ]
        for name, args, message in cases:
            with self.subTest(name):
                self.assertEqual(self.data(*args),
                                 (2, b"", "jianli-data: " + message + "\n用法见 jianli-data --help\n"))


if __name__ == "__main__":
    main()
