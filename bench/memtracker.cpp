// Tracked new/delete against the runtime's malloc/free, logging off (the
// default) and wiping on (the default). Aim: at most 1.5x the plain pair at
// 16 and 256 bytes. The programs always have other threads (sound, the GL
// driver's), which makes every call take the tracker's lock: the pairs are
// timed again last, with a second thread alive.
#include "Core/Memory/MemTracker.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

void PlainMallocFree(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        void* p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
        benchmark::ClobberMemory();
    }
}

// A plain new-expression: owner "??", as for standard containers.
void TrackedNewDelete(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        char* p = new char[size];
        benchmark::DoNotOptimize(p);
        delete[] p;
        benchmark::ClobberMemory();
    }
}

// Through the owner macros, as engine code allocates.
void TrackedVormNewDelete(benchmark::State& state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        char* p = VORM_NEW char[size];
        benchmark::DoNotOptimize(p);
        VORM_DELETE[] p;
        benchmark::ClobberMemory();
    }
}

// A thread that waits until the process ends. Once it exists the runtime
// and the tracker no longer take the process for single-threaded.
void StartIdleThread(const benchmark::State&)
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::thread([] {
            for (;;)
                pause();
        }).detach();
    });
}

} // namespace

BENCHMARK(PlainMallocFree)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(TrackedNewDelete)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(TrackedVormNewDelete)->Arg(16)->Arg(256)->Arg(4096);
// Registered last: from here on the process has a second thread.
BENCHMARK(PlainMallocFree)->Name("PlainMallocFree/OtherThread")->Setup(StartIdleThread)->Arg(16)->Arg(256);
BENCHMARK(TrackedNewDelete)->Name("TrackedNewDelete/OtherThread")->Setup(StartIdleThread)->Arg(16)->Arg(256);

BENCHMARK_MAIN();
