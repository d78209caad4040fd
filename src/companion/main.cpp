// jianli-data: the register's data file from the command line. Data goes to
// standard output, messages to standard error; exit 0 done, 1 when the
// subcommand found problems, matched nothing or refused its input, 2 trouble.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "companion/cli/command_line.h"
#include "companion/cli/subcommands.h"
#include "companion/exit_status.h"
#include "companion/messages.h"
#include "companion/standard_streams.h"
#include "companion/text/utf8_text.h"

namespace {

int usage_trouble(const std::string& message) {
    jd::say(jd::shown(message));
    std::cerr << "用法见 jianli-data --help\n";
    return jd::trouble;
}

}  // namespace

int main(int argc, char** argv) {
    jd::take_closed_standard_descriptors();
    // Nothing here writes through stdio: the streams need not keep in step with it.
    std::ios::sync_with_stdio(false);
    int status = jd::done;
    std::unique_ptr<CLI::App> app = jd::command_line(argc, argv, status);
    try {
        app->parse(argc, argv);
    } catch (const CLI::Success& asked) {
        return app->exit(asked);
    } catch (const CLI::ParseError& error) {
        return usage_trouble(jd::usage_message(error, *app, argc, argv));
    } catch (const jd::usage_error& refused) {
        return usage_trouble(refused.what());
    }
    return status;
}
