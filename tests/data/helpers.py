"""Data files built byte by byte, and the real programs run on them in a
scratch directory of their own; libraries broken on purpose."""
import ctypes
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

# The fifteen text fields in order: JSON key, CSV label, width in bytes.
FIELDS = [
    ("name", "姓名", 20), ("sex", "性别", 15), ("birth_date", "出生年月日", 15),
    ("phone", "联系电话", 15), ("email", "个人电子邮箱", 20), ("education", "最高学历", 20),
    ("school", "毕业院校", 20), ("major", "专业", 20), ("work_years", "工作年限", 20),
    ("job_intention", "求职意向", 20), ("skills", "技能特长", 20), ("company", "前公司名称", 20),
    ("company_period", "前公司任职时间", 20), ("company_duties", "前公司岗位职责", 20),
    ("remark", "备注", 30),
]
HEADER = "位置,编号," + ",".join(label for _, label, _ in FIELDS)
DATA_FILE = "简历txt"

# For LD_PRELOAD: the call that FAIL_CALL names, read() of standard input or
# pread(), fails with EIO once FAIL_AFTER bytes are read with it.
FAILING_READS = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
static long left = -1;
/* 1 and len cut to what is left when the call is the failing one, 0 when it
   is not, -1 with errno set once nothing is left. */
static int failing(const char *call, size_t *len) {
    const char *which = getenv("FAIL_CALL");
    if (!which || strcmp(which, call) != 0) return 0;
    if (left < 0) left = atol(getenv("FAIL_AFTER"));
    if (left == 0) { errno = EIO; return -1; }
    if (*len > (size_t)left) *len = (size_t)left;
    return 1;
}
ssize_t read(int fd, void *buf, size_t len) {
    static ssize_t (*real)(int, void *, size_t);
    if (!real) real = (ssize_t (*)(int, void *, size_t))dlsym(RTLD_NEXT, "read");
    int cut = fd == 0 ? failing("read", &len) : 0;
    if (cut < 0) return -1;
    ssize_t n = real(fd, buf, len);
    if (cut && n > 0) left -= n;
    return n;
}
ssize_t pread(int fd, void *buf, size_t len, off_t at) {
    static ssize_t (*real)(int, void *, size_t, off_t);
    if (!real) real = (ssize_t (*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    int cut = failing("pread", &len);
    if (cut < 0) return -1;
    ssize_t n = real(fd, buf, len, at);
    if (cut && n > 0) left -= n;
    return n;
}
"""


def built_shim(folder, source):
    """The shim of that C source built in folder: its path, for LD_PRELOAD."""
    with open(os.path.join(folder, "shim.c"), "w") as f:
        f.write(source)
    shim = os.path.join(folder, "shim.so")
    subprocess.run(["cc", "-shared", "-fPIC", "-o", shim, os.path.join(folder, "shim.c"), "-ldl"], check=True)
    return shim


def failing_reads(folder):
    """The FAILING_READS shim built in folder: its path, for LD_PRELOAD."""
    return built_shim(folder, FAILING_READS)


def record(id=0, pad=0, raw=None, **texts):
    """300 bytes: the id, each text NUL-filled to its width (bytes or str),
    the pad byte; raw maps a byte offset to bytes written over the result."""
    out = bytearray(struct.pack("<i", id))
    for key, _, width in FIELDS:
        value = texts.pop(key, b"")
        value = value.encode() if isinstance(value, str) else value
        assert len(value) <= width, key
        out += value.ljust(width, b"\0")
    assert not texts, texts
    out.append(pad)
    for offset, data in (raw or {}).items():
        out[offset:offset + len(data)] = data
    return bytes(out)


def image(slots, size=60000):
    """A data file of size bytes: the given {slot index: record}, zeros elsewhere."""
    out = bytearray(max(size, 60000))
    for k, rec in slots.items():
        out[300 * k:300 * k + 300] = rec
    return bytes(out[:size])


def text_at(rec, key):
    offset = 4
    for k, _, width in FIELDS:
        if k == key:
            return rec[offset:offset + width].split(b"\0")[0]
        offset += width
    raise KeyError(key)


class ProgramTest(unittest.TestCase):
    """Each test runs in a new empty working directory."""
    jianli_data = None
    jianli = None

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name
        self.addCleanup(self._dir.cleanup)

    def path(self, name=DATA_FILE):
        return os.path.join(self.dir, name)

    def write(self, data, name=DATA_FILE):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name=DATA_FILE):
        with open(self.path(name), "rb") as f:
            return f.read()

    def files(self):
        """Every regular file of the working directory, by name, with its bytes."""
        return {name: self.read(name) for name in sorted(os.listdir(self.dir))
                if os.path.isfile(self.path(name))}

    def data(self, *args, stdin=b"", env=None, program=None, timeout=60):
        """Runs jianli-data (or the program given; in env, or this
        environment); its exit status, standard output, standard error."""
        done = subprocess.run([program or self.jianli_data, *args], cwd=self.dir, input=stdin, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")

    def stand_in_pdftotext(self, script):
        """jianli-data as the tests build it to run a stand-in pdftotext
        (never one found on PATH), and the environment in which the stand-in
        is this shell script; skipped without that build."""
        program = os.environ.get("JIANLI_DATA_STAND_IN")
        if not program:
            self.skipTest("JIANLI_DATA_STAND_IN does not name the build's jianli-data-stand-in")
        path = self.path("stand-in-pdftotext")
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + script)
        os.chmod(path, 0o755)
        return program, dict(os.environ, STAND_IN_PDFTOTEXT=path)

    def register(self, answers):
        """Runs jianli on the answers; its screens."""
        done = subprocess.run([self.jianli], cwd=self.dir, input=answers.encode(),
                              stdout=subprocess.PIPE, timeout=120)
        self.assertEqual(done.returncode, 0)
        return done.stdout.decode("utf-8", "replace")

    def help_options(self, *args):
        """The options that the help of the program, or of the subcommand
        args name, lists: each as its names, ["-o", "--output"]."""
        status, out, err = self.data(*args, "--help")
        self.assertEqual((status, err), (0, ""), args)
        return [names.split(",") for names in re.findall(r"^  (-\S+)", out.decode(), re.M)]

    def assertUsageError(self, *args):
        status, out, err = self.data(*args)
        self.assertEqual(status, 2, args)
        self.assertEqual(out, b"", args)
        self.assertTrue(err.startswith("jianli-data: "), err)


def real_library(soname):
    """The path of a real shared library, once this Python has loaded it."""
    ctypes.CDLL(soname)
    with open("/proc/self/maps") as maps:
        return next(line.split()[-1] for line in maps if "/" + soname.split(".so")[0] + ".so" in line)


def broken_libraries(soname, a_function):
    """For each way a library can be broken, a fake of it for the library
    path (its bytes: none, or another real library) and what dlerror says."""
    other = "libexpat.so.1" if soname == "libz.so.1" else "libz.so.1"
    return {"cannot be loaded": (b"", "file too short"),
            "lacks the functions": (real_library(other), "undefined symbol: " + a_function)}


def opened_library(program, stem):
    """The soname of the library the program opens itself, as its build wrote
    it into the program, and the Debian package that installs it."""
    with open(program, "rb") as f:
        soname = re.search(rb"\0(%s\.so\.(\d+))\0" % stem.encode(), f.read())
    return soname[1].decode(), stem + soname[2].decode()


def with_fake_library(soname, library):
    """A folder for LD_LIBRARY_PATH with the fake library in it; the fake's path."""
    lib_dir = tempfile.TemporaryDirectory()
    fake = os.path.join(lib_dir.name, soname)
    if library:
        shutil.copy(library, fake)
    else:
        open(fake, "wb").close()
    return lib_dir, fake


def main():
    """tests.py JIANLI_DATA JIANLI [unittest arguments]"""
    ProgramTest.jianli_data = os.path.abspath(sys.argv[1])
    ProgramTest.jianli = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
