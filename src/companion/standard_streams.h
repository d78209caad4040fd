// Descriptors 0-2 as the program found them at its start.
#pragma once

namespace jd {

// Opens /dev/null on each of the descriptors 0-2 that is closed, as a shell
// does, so that no file the program opens takes one of them and gets its
// messages or its output. Each is opened the other way round (standard
// input for writing, the others for reading): it is taken, and still acts
// as closed, so that a write to a closed standard output fails as it did.
void take_closed_standard_descriptors();

// Whether standard input was closed at the start.
bool standard_input_was_closed();

}  // namespace jd
