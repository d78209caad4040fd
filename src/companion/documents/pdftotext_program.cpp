// JIANLI_PDFTOTEXT of the build: /usr/bin/pdftotext, where Debian installs it.
#include "companion/documents/pdftotext_program.h"

namespace jd {

const char pdftotext_program[] = JIANLI_PDFTOTEXT;

}  // namespace jd
