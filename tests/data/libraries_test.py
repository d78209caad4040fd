"""The shared libraries jianli-data is linked to: the C library, its
loader and libm (which the C++ runtime's number conversions need) alone,
since every library linked is loaded on every run. The C++ runtime is
linked in, and the workbook libraries are opened only when a workbook is
written or read."""
import os
import re
import shutil
import subprocess
import sys

from helpers import ProgramTest, main

if not shutil.which("readelf"):
    print("readelf (binutils) is not installed: scripts/need.sh test installs it", file=sys.stderr)
    sys.exit(77)

C_LIBRARY = re.compile(r"libc\.so\.\d+|libm\.so\.\d+|ld-linux[-\w.]*\.so\.\d+")


class LibrariesTest(ProgramTest):
    def test_only_the_c_library_its_loader_and_libm_are_needed(self):
        if os.environ.get("JIANLI_SANITIZED"):
            self.skipTest("the sanitizers' runtimes are linked as well")
        dynamic = subprocess.run(["readelf", "--dynamic", self.jianli_data], stdout=subprocess.PIPE,
                                 check=True).stdout.decode()
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
        self.assertIn("libc.so.6", needed)
        self.assertEqual([name for name in needed if not C_LIBRARY.fullmatch(name)], [])


if __name__ == "__main__":
    main()
