// The in-process work of one run, timed: composing the page, and each
// writer into an in-memory stream.
#include "app/run.hpp"
#include "calendar/page.hpp"
#include "output/pcboard.hpp"
#include "output/rows.hpp"
#include "screen/templates.hpp"
#include "support/program_state.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A fixed date, so runs made on different days compose the same page and can be compared.
constexpr LocalDate sample_date{1994, 12, 21};

void fresh_page(OutputMode mode)
{
    reset_program_state();
    use_template_for(mode, true);
    compose_page(sample_date);
}

void compose(benchmark::State& state)
{
    for (auto _ : state) {
        fresh_page(OutputMode::ANSI);
        benchmark::DoNotOptimize(colour_template);
    }
}
BENCHMARK(compose);

// A memory stream large enough for any page, rewound before every write.
void write_mode(benchmark::State& state, OutputMode mode)
{
    static char memory[65536];
    std::FILE* stream = fmemopen(memory, sizeof memory, "w");
    // Composed once, outside the loop, so that the timing covers the writer alone.
    fresh_page(mode);
    long bytes = 0;
    for (auto _ : state) {
        std::rewind(stream);
        write_image(mode, stream);
        // Pushes out what stdio still holds, so the copy into memory is timed in the pass that
        // made it.
        std::fflush(stream);
        // Each pass starts again at 0, so the position is the size of one page, and the total
        // below is that times the iterations.
        bytes = std::ftell(stream);
        benchmark::DoNotOptimize(memory);
    }
    std::fclose(stream);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void write_ansi(benchmark::State& state)
{
    write_mode(state, OutputMode::ANSI);
}
void write_pcb(benchmark::State& state)
{
    write_mode(state, OutputMode::PCB);
}
void write_text(benchmark::State& state)
{
    write_mode(state, OutputMode::TEXT);
}
void write_utf8(benchmark::State& state)
{
    write_mode(state, OutputMode::UTF8);
}
BENCHMARK(write_ansi);
BENCHMARK(write_pcb);
BENCHMARK(write_text);
BENCHMARK(write_utf8);

} // namespace

BENCHMARK_MAIN();
