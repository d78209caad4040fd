"""import, tried the way a hostile or unlucky input tries it: where limits
fall, where messages point, and what reaches the terminal."""
import json

from helpers import ProgramTest, image, main, record


class AdversarialTest(ProgramTest):
    def run_import(self, name, data, *args):
        """Writes the input and imports it; the exit status and the messages."""
        self.write(data, name)
        status, out, err = self.data("import", *args, name)
        self.assertEqual(out, b"")
        return status, err


class LimitTest(AdversarialTest):
    def test_a_json_value_beyond_64_kb_is_refused_however_the_reads_divide_it(self):
        # A file is read 16 KB at a time: a value that ended inside the
        # piece that crossed the limit was once cut and written.
        for size in (70000, 78000):
            with self.subTest(size=size):
                data = b'[{"id": 1, "name": "' + b"x" * size + b'"}]'
                status, err = self.run_import("in.json", data, "--cut")
                self.assertEqual(status, 1, err)
                self.assertIn("in.json: 从第 1 行起的一个值超过 64 KB", err)
        status, err = self.run_import("in.json", b'[{"id": 1, "name": "' + b"x" * 60000 + b'"}]', "--cut")
        self.assertEqual(status, 0, err)
        self.assertEqual(self.read(), image({0: record(1, name="x" * 19)}))


if __name__ == "__main__":
    main()
