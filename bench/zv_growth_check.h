#pragma once

// Order-of-growth checks over a benchmark program's own runs: a reporter
// that keeps each run's CPU time per iteration and counters, and a verdict
// that fails when a run at four times the size costs more than six times
// the smaller one (linear work gives four, n log n about five). The test
// command runs the programs briefly; the verdict holds even then, where the
// figures themselves mean little. A pair that fails on CPU time is run
// again, each run keeping its fastest time: on a shared machine another
// job's burst can land on one size alone, and a real fault in the order of
// growth fails every time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zvbench {

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    struct Run {
        double cpu = 0; // seconds per iteration
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
    {
        for (const auto& r : runs) {
            if (r.error_occurred || r.iterations == 0)
                continue;
            auto [it, first] = m_Runs.try_emplace(r.benchmark_name());
            Run& kept = it->second;
            const double cpu = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (first || cpu < kept.cpu)
                kept.cpu = cpu;
            for (const auto& [name, counter] : r.counters)
                kept.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const Run* find(const std::string& name) const
    {
        auto it = m_Runs.find(name);
        return it == m_Runs.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Run> m_Runs;
};

// Pairs of run names (the size and four times it) checked after the runs;
// a pair whose runs were filtered out is passed over.
class GrowthCheck {
public:
    static constexpr double kMaxRatio = 6;
    static constexpr int kRetries = 3;

    void pair(std::string small, std::string large)
    {
        m_Pairs.push_back({std::move(small), std::move(large), kMaxRatio, {}});
    }
    // A pair of another ratio (eight times the size: twelve), compared by a
    // counter's value instead of the CPU time when one is named.
    void pair(std::string small, std::string large, double maxRatio, std::string counter)
    {
        m_Pairs.push_back({std::move(small), std::move(large), maxRatio, std::move(counter)});
    }
    // A counter that must not grow from the small run to the large one.
    void flat(std::string small, std::string large, std::string counter)
    {
        m_Flat.push_back({std::move(small), std::move(large), std::move(counter)});
    }
    // A counter that must stay at or below a limit.
    void atMost(std::string run, std::string counter, double limit)
    {
        m_Limits.push_back({std::move(run), std::move(counter), limit});
    }

    // Prints each verdict; true when every check passed. Timing pairs that
    // fail are run again through the same reporter (see the top).
    bool passes(KeepingReporter& runs) const
    {
        bool ok = true;
        for (const Pair& p : m_Pairs) {
            const auto *a = runs.find(p.small), *b = runs.find(p.large);
            if (!a || !b)
                continue;
            auto value = [&p](const KeepingReporter::Run& r) {
                if (p.counter.empty())
                    return r.cpu;
                return r.counters.count(p.counter) ? r.counters.at(p.counter) : 0.0;
            };
            if (value(*a) <= 0)
                continue;
            double ratio = value(*b) / value(*a);
            for (int retry = 0; p.counter.empty() && ratio > p.maxRatio && retry < kRetries; ++retry) {
                std::printf("growth %s -> %s: x%.2f, running both again\n", p.small.c_str(), p.large.c_str(), ratio);
                benchmark::RunSpecifiedBenchmarks(&runs, "^(" + Quoted(p.small) + "|" + Quoted(p.large) + ")$");
                a = runs.find(p.small);
                b = runs.find(p.large);
                if (!a || !b || a->cpu <= 0)
                    break;
                ratio = value(*b) / value(*a);
            }
            bool good = ratio <= p.maxRatio;
            std::printf("growth %s -> %s%s%s: x%.2f%s\n", p.small.c_str(), p.large.c_str(),
                        p.counter.empty() ? "" : ", ", p.counter.c_str(), ratio,
                        good ? "" : (p.maxRatio == kMaxRatio ? " (more than x6 for four times the size)"
                                                             : " (grew faster than the size)"));
            ok = ok && good;
        }
        for (const Flat& f : m_Flat) {
            const auto *a = runs.find(f.small), *b = runs.find(f.large);
            if (!a || !b)
                continue;
            double x = a->counters.count(f.counter) ? a->counters.at(f.counter) : 0;
            double y = b->counters.count(f.counter) ? b->counters.at(f.counter) : 0;
            bool good = y <= x;
            std::printf("%s %s -> %s: %.0f -> %.0f%s\n", f.counter.c_str(), f.small.c_str(), f.large.c_str(), x, y,
                        good ? "" : " (grew)");
            ok = ok && good;
        }
        for (const Limit& l : m_Limits) {
            const auto* a = runs.find(l.run);
            if (!a)
                continue;
            double v = a->counters.count(l.counter) ? a->counters.at(l.counter) : 0;
            bool good = v <= l.limit;
            std::printf("%s %s: %.0f (at most %.0f)%s\n", l.counter.c_str(), l.run.c_str(), v, l.limit,
                        good ? "" : " (too many)");
            ok = ok && good;
        }
        return ok;
    }

private:
    // A run name as a regular expression matching just that name.
    static std::string Quoted(const std::string& name)
    {
        std::string out;
        for (char c : name) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
                out += '\\';
            out += c;
        }
        return out;
    }

    struct Pair {
        std::string small, large;
        double maxRatio = kMaxRatio;
        std::string counter;
    };
    struct Flat {
        std::string small, large, counter;
    };
    struct Limit {
        std::string run, counter;
        double limit;
    };
    std::vector<Pair> m_Pairs;
    std::vector<Flat> m_Flat;
    std::vector<Limit> m_Limits;
};

} // namespace zvbench
