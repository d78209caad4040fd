// The pdftotext that reads PDFs, run by its path and never looked up on
// PATH: where the build found it. Defined alone in pdftotext_program.cpp, so
// that the tests' build of the program can name a stand-in instead.
#pragma once

namespace jd {

extern const char pdftotext_program[];

}  // namespace jd
