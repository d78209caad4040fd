#include "register/session.h"

#include "register/console/console.h"
#include "register/menu.h"

void run_session(console_port& port) {
    use_port(port);
    try {
        menu();
    } catch (const input_ended&) {
        // The operator's input is over: nothing is saved, nothing more shown.
    }
    flush_output();
}
