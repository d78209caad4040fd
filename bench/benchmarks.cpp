// Rendering the record table and whole sessions, in process, with the
// screens thrown away: what the program costs beyond writing its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "record/结构体.h"
#include "register/console/console.h"
#include "register/console/table_view.h"
#include "register/session.h"
#include "scripted_port.h"
#include "session_script.h"

namespace {

// The screens thrown away, and the answers handed out as a pipe would.
scripted_port discarding_port() {
    scripted_port port;
    port.keep_output = false;
    port.chunk = SIZE_MAX;
    return port;
}

void fill_table() {
    for (int k = 0; k < slot_count; ++k) {
        struct person& p = person[k];
        p = shanchu;
        p.id = k + 1;
        std::strcpy(p.name, "姓名");
        std::strcpy(p.email, "someone@example.com");
        std::strcpy(p.max_study, "本科学士");
        std::strcpy(p.think, "后端工程师");
        std::strcpy(p.tip, "备注备注");
    }
}

// All 200 slots, as the partial and full modify list them.
void record_table_of_200_slots(benchmark::State& state, bool changed_every_time) {
    fill_table();
    scripted_port port = discarding_port();
    use_port(port);
    for ([[maybe_unused]] auto _ : state) {
        if (changed_every_time)
            for (struct person& p : person)
                p.tip[0] ^= 1;
        table_head();
        every_slot_rows();
        flush_output();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(port.written));
}
BENCHMARK_CAPTURE(record_table_of_200_slots, unchanged_table, false);
BENCHMARK_CAPTURE(record_table_of_200_slots, every_slot_changed, true);

void whole_session(benchmark::State& state) {
    const std::string script = long_session(static_cast<int>(state.range(0)));
    std::size_t written = 0;
    for ([[maybe_unused]] auto _ : state) {
        std::memset(static_cast<void*>(person), 0, sizeof person);
        scripted_port port = discarding_port();
        port.input = script;
        run_session(port);
        written += port.written;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(written));
}
BENCHMARK(whole_session)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
