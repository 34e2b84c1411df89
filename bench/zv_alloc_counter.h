#pragma once

// Heap allocation counting for a benchmark program. Include it in exactly one
// source file of the program: it replaces operator new and delete (and, where
// the sanitizer's hooks are missing, the C library's malloc).
//
// operator new/delete are replaced for the whole program. C-level allocations
// (malloc from libraries such as the MD5 of signed frames) are counted too:
// through the sanitizer's allocator hooks in sanitizer builds, else by
// standing in front of the C library's malloc.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

// The replacements below pair malloc with free on purpose; GCC cannot see
// that through the inlined operators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<uint64_t> g_newCount{0};
std::atomic<uint64_t> g_mallocCount{0};
thread_local bool t_counting = false;

// Allocations made inside a scope on this thread.
class AllocationScope {
public:
    AllocationScope() : m_new(g_newCount.load()), m_malloc(g_mallocCount.load()) { t_counting = true; }
    ~AllocationScope() { t_counting = false; }
    uint64_t news() const { return g_newCount.load() - m_new; }
    uint64_t mallocs() const { return g_mallocCount.load() - m_malloc; }

private:
    uint64_t m_new;
    uint64_t m_malloc;
};

void* counted_new(std::size_t n)
{
    if (t_counting)
        g_newCount.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t n) { return counted_new(n); }
void* operator new[](std::size_t n) { return counted_new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return counted_new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#if defined(__SANITIZE_ADDRESS__)
#define ZV_BENCH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_BENCH_SANITIZER_HOOKS 1
#endif
#endif

#if defined(ZV_BENCH_SANITIZER_HOOKS)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                          void (*freeHook)(const volatile void*));
namespace {
void on_malloc(const volatile void*, std::size_t)
{
    if (t_counting)
        g_mallocCount.fetch_add(1, std::memory_order_relaxed);
}
void on_free(const volatile void*) {}
bool install_malloc_counter() { return __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0; }
} // namespace
#elif defined(__GLIBC__)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n)
{
    if (t_counting)
        g_mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n)
{
    if (t_counting)
        g_mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n)
{
    if (t_counting)
        g_mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
namespace {
bool install_malloc_counter() { return true; }
} // namespace
#else
namespace {
bool install_malloc_counter() { return false; }
} // namespace
#endif

namespace {

// One line per benchmark run that allocated, for the verdict at the end.
std::string g_allocatingRuns;

// Runs the benchmarks named on the command line; 1 when a run allocated
// (failure names what must not allocate) or the arguments are wrong. A
// reporter, when given, shows the runs in place of the console's default.
int RunAllocationFreeBenchmarks(int argc, char** argv, const char* program, const char* failure,
                                benchmark::BenchmarkReporter* reporter = nullptr)
{
    bool countsMalloc = install_malloc_counter();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!countsMalloc)
        std::fprintf(stderr, "%s: C-level allocations are not counted on this platform\n", program);
    if (!g_allocatingRuns.empty()) {
        std::fprintf(stderr, "error! %s:\n%s", failure, g_allocatingRuns.c_str());
        return 1;
    }
    return 0;
}

} // namespace
