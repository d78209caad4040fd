#pragma once

#include "register/console/port.h"

// Runs the main menu over port until the operator picks 9 or the input
// ends, and leaves every shown byte written.
void run_session(console_port& port);
