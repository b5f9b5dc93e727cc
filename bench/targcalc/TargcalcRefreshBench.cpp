// What one refresh of the fitting window asks of the calculator for one ear:
// the transforms, the channel layout, the three target curves (aided, coupler
// and insertion gain at 50, 65 and 80 dB), the maximum output in the ear and in
// the coupler, and the parameter panel (centres, compression thresholds and
// ratios, gains at three levels, an input/output curve, aided thresholds).
// The goal is well under a millisecond per refresh, without allocation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "targcalc/Targcalc.h"

namespace {

// Counts the allocations made while a refresh runs, from this program and the
// library alike (the library's operator new resolves to this one).
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* countedAllocation(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Ear {
    int32_t ac[9] = {30, 40, 50, 55, 60, 65, 70, 75, 80};
    int32_t bc[9] = {25, 35, 45, 50, 55, 60, 65, 999, 999};
    int32_t other[9] = {35, 45, 55, 60, 60, 70, 75, 80, 85};
    int32_t channels = 3;
    int32_t limiting = 2;
    int32_t orientation = 0;
    int32_t refPosition = 0;
    int32_t numAids = 1;
    int32_t style = 1;
    int32_t tubing = 7;
    int32_t vent = 2;
    int32_t recdMode = 0;
    int32_t birthDate = 19620514;
    int32_t ctLevel = 50;
};

struct Outputs {
    double crossOvers[8];
    int32_t bandChannel[19];
    double centres[8];
    int32_t centreBands[8];
    double ct[19];
    uint8_t useCtLevel[19];
    double mpoEar[19];
    double mpoCoupler[19];
    double aided[3][19];
    double coupler[3][19];
    double insertion[3][19];
    int32_t ventFlags[19];
    int32_t echo[7];
    double ratios[8];
    double gainAt[3][8];
    double curveLimited[81];
    double curveUnlimited[81];
    double aidedThreshold[19];
    double recd9[9];
    double reur9[9];
    double redd9[9];
};

void recdStep(const Ear& e, Outputs& o) {
    GetRECDindiv9(o.recd9, 0, 0, e.birthDate, e.style, e.tubing, e.vent);
    SetRECDindiv9(o.recd9);
}

void reurStep(const Ear& e, Outputs& o) {
    SetREURindiv9(o.reur9, 1, e.birthDate, e.orientation, e.refPosition);
    GetREURindiv9(o.reur9, 0, e.birthDate, e.orientation, e.refPosition);
}

void refresh(const Ear& e, Outputs& o) {
    int32_t major, minor;
    static constexpr int32_t kLevels[3] = {50, 65, 80};

    // The three target curves and the maximum-output tables.
    reurStep(e, o);
    dllVersion(&major, &minor);
    CrossOverFrequencies(o.crossOvers, e.channels, e.ac, e.bc, o.bandChannel);
    recdStep(e, o);
    reurStep(e, o);
    SetREDDindiv9(o.redd9, 1);
    setBWC(e.channels, o.crossOvers);
    CompressionThreshold(o.ct, 0, 0, e.ctLevel, e.style, e.orientation, e.refPosition, o.useCtLevel);
    getMPO(o.mpoEar, 0, e.ac, e.bc, e.channels, e.limiting);
    for (int i = 0; i < 3; ++i) {
        recdStep(e, o);
        reurStep(e, o);
        setBWC(e.channels, o.crossOvers);
        CompressionThreshold(o.ct, 0, 0, e.ctLevel, e.style, e.orientation, e.refPosition, o.useCtLevel);
        RealEarAidedGain(o.aided[i], e.ac, e.bc, kLevels[i], e.orientation, e.refPosition, e.limiting, e.channels,
                         e.other, e.numAids, 0, 0, 0);
        TccCouplerGain(o.coupler[i], e.ac, e.bc, kLevels[i], e.orientation, e.refPosition, e.limiting, e.channels, 0,
                       e.style, e.other, e.numAids, 0, 0, e.tubing, e.vent, e.recdMode, o.ventFlags, 0);
        RealEarInsertionGain(o.echo, o.insertion[i], e.ac, e.bc, kLevels[i], e.limiting, e.channels, e.orientation,
                             e.refPosition, e.other, e.numAids, 0);
    }
    recdStep(e, o);
    reurStep(e, o);
    setBWC(e.channels, o.crossOvers);
    getMPO(o.mpoEar, 0, e.ac, e.bc, e.channels, e.limiting);
    getMPO(o.mpoCoupler, 1, e.ac, e.bc, e.channels, e.limiting);

    // The parameter panel.
    dllVersion(&major, &minor);
    CrossOverFrequencies(o.crossOvers, e.channels, e.ac, e.bc, o.bandChannel);
    setBWC(e.channels, o.crossOvers);
    CenterFrequencies(o.centres, o.crossOvers, e.channels);
    for (int k = 1; k <= e.channels; ++k) o.centreBands[k] = static_cast<int32_t>(o.centres[k]);
    CompressionThreshold(o.ct, 0, 0, e.ctLevel, e.style, e.orientation, e.refPosition, o.useCtLevel);
    CompressionRatio(o.ratios, e.channels, o.crossOvers, o.centreBands, e.ac, e.bc, e.orientation, e.refPosition,
                     e.limiting, e.other, e.numAids);
    reurStep(e, o);
    for (int i = 0; i < 3; ++i)
        GainAt(o.gainAt[i], kLevels[i], e.channels, 0, 0, o.centreBands, e.ac, e.bc, e.orientation, e.refPosition,
               e.limiting, 0, e.style, e.other, e.numAids, e.tubing, e.vent, e.recdMode);
    RealEarInputOutputCurve(o.curveLimited, o.curveUnlimited, e.ac, e.bc, 9, 20, 100, e.orientation, e.refPosition,
                            e.limiting, e.channels, 1, e.other, e.numAids);
    AidedThreshold(o.aidedThreshold, e.ac, e.bc, o.ct, 1, e.other, e.numAids);
    GetREDDindiv9(o.redd9, 0);
}

void BM_FittingWindowRefreshOneEar(benchmark::State& state) {
    Ear ear;
    Outputs out{};
    for (auto& b : out.useCtLevel) b = 1;

    refresh(ear, out);  // first use settles the local time zone
    g_allocations = 0;
    g_counting = true;
    refresh(ear, out);
    g_counting = false;
    const long allocations = g_allocations.load();

    for (auto _ : state) {
        refresh(ear, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_refresh"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("a refresh allocated memory");
}
BENCHMARK(BM_FittingWindowRefreshOneEar)->Unit(benchmark::kMicrosecond);

}  // namespace
