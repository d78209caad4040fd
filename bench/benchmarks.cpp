// Rendering the record table and whole sessions, in process, with the
// screens thrown away: what the program costs beyond writing its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "record/结构体.h"
#include "register/console/console.h"
#include "register/console/table_view.h"
#include "register/session.h"
#include "session_script.h"

namespace {

struct discarding_port final : console_port {
    std::string input;        // the session's answers
    std::size_t taken = 0;    // answer bytes handed out
    std::size_t written = 0;  // screen bytes thrown away

    std::size_t read(char* buf, std::size_t cap) override {
        std::size_t n = std::min(cap, input.size() - taken);
        std::memcpy(buf, input.data() + taken, n);
        taken += n;
        return n;
    }
    void write(const char*, std::size_t len) override { written += len; }
    void wait_one_second() override {}
};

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
    discarding_port port;
    use_port(port);
    for (auto _ : state) {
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
    for (auto _ : state) {
        std::memset(static_cast<void*>(person), 0, sizeof person);
        discarding_port port;
        port.input = script;
        run_session(port);
        written += port.written;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(written));
}
BENCHMARK(whole_session)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
