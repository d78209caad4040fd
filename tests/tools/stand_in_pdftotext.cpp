// jianli-data as the tests build it a second time: the pdftotext it runs is
// tests/tools/stand_in_pdftotext, which runs the program a test names, so
// that a test can play a slow or hostile pdftotext. The program built for
// use runs only the pdftotext its build fixed.
#include "companion/documents/pdftotext_program.h"

namespace jd {

const char pdftotext_program[] = STAND_IN_PDFTOTEXT;

}  // namespace jd
