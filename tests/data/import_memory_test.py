"""import in constant memory: the peak resident size of a whole import is
the same for an input forty times as large, CSV and JSON alike, and stays
far below the size of the input."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

from helpers import ProgramTest, main

# The peak is measured in a child of its own, so that nothing else the test
# ran counts; the input is written into the pipe as the import reads it.
MEASURE = r"""
import resource, subprocess, sys
program, fmt, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
child = subprocess.Popen([program, "import", "--format", fmt, "--into", sys.argv[4], "-"],
                         stdin=subprocess.PIPE, stderr=subprocess.PIPE)
def pieces():
    if fmt == "csv":
        yield "编号,姓名,备注\n"
        for n in range(1, rows + 1):
            yield "%d,名字%d,一些备注\n" % (n, n)
    else:
        yield "["
        for n in range(1, rows + 1):
            yield ("," if n > 1 else "") + '{"id": %d, "name": "名字%d", "remark": "一些备注"}' % (n, n)
        yield "]"
batch = []
for piece in pieces():
    batch.append(piece)
    if len(batch) == 10000:
        child.stdin.write("".join(batch).encode())
        batch = []
child.stdin.write("".join(batch).encode())
child.stdin.close()
err = child.stderr.read().decode()
child.wait()
print(child.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
print(err, end="")
"""


class ConstantMemoryTest(ProgramTest):
    def peak_kib(self, fmt, rows):
        done = subprocess.run([sys.executable, "-c", MEASURE, self.jianli_data, fmt, str(rows),
                               os.path.join(self.dir, "target")], capture_output=True, timeout=600, check=True)
        first, *messages = done.stdout.decode().splitlines()
        status, peak = (int(word) for word in first.split())
        self.assertEqual(status, 1)
        self.assertIn("份简历要放进空位，但只有 200 个空位", messages[0])
        return peak

    def lowest_peak_kib(self, fmt, rows, runs=3):
        """The smallest peak of some runs: one run's peak varies by a
        megabyte or more with the timing of its reads."""
        return min(self.peak_kib(fmt, rows) for _ in range(runs))

    def test_the_peak_stays_flat_from_50_thousand_to_2_million_rows(self):
        small_rows, large_rows = 50000, 2000000
        for fmt in ("csv", "json"):
            with self.subTest(fmt):
                small, large = self.lowest_peak_kib(fmt, small_rows), self.lowest_peak_kib(fmt, large_rows)
                # Less than a byte more for each row more: anything kept of every row is more.
                self.assertLess(large - small, (large_rows - small_rows) // 1024, (small, large))
                if not os.environ.get("JIANLI_SANITIZED"):
                    self.assertLess(large, 16 * 1024)


if __name__ == "__main__":
    main()
