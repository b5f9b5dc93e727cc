// Speed of the driver against the simulator on a pseudo-terminal:
// - one command exchange (command, one-word reply, then the sync packet) at
//   115200 and 9600 bit/s, next to its bound: the wire time of the bytes sent
//   and received plus the simulator's poll cycles the exchange must wait for;
// - the CPU time of an open, idle port's two threads over 5 s.
// The goal is no latency beyond the bound and no measurable idle CPU.
#include "driver/Tovrex32.h"
#include "sim/InstrumentSimulator.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace orvalis;
using tovrex::RegisterBlock;
using namespace std::chrono_literals;

RegisterBlock call(std::uint16_t word, std::int64_t bx = 0, std::int64_t cx = 0) {
  RegisterBlock r;
  r.ax = word;
  r.bx = bx;
  r.cx = cx;
  r.dx = 0;
  CallTovrex(&r);
  return r;
}

RegisterBlock service(std::uint8_t ah, std::uint8_t al) {
  RegisterBlock r;
  r.setAh(ah);
  r.setAl(al);
  CallTovrex(&r);
  return r;
}

std::uint16_t waitDone() {
  for (;;) {
    const auto status = static_cast<std::uint16_t>(call(tovrex::drvStatus).ax);
    if (status & tovrex::stsDone) return status;
    std::this_thread::yield();
  }
}

std::uint16_t send(std::uint16_t command) {
  call(tovrex::drvPutWord, command, 0);
  call(tovrex::drvPutWord, 0, 1);
  call(tovrex::drvTransmit);
  return waitDone();
}

struct Rig {
  explicit Rig(std::uint32_t rate, std::uint8_t rateCode) {
    sim::SimulatorConfig config;
    config.lineRate = rate;
    config.pollInterval = 10ms;
    config.answerWindow = 5ms;
    config.paceAtLineRate = true;  // the instrument's bytes take their wire time
    simulator = std::make_unique<sim::InstrumentSimulator>(config);
    simulator->setHandler(0x3C, [](const sim::QpakPacket& c, sim::SimContext&) { return sim::replyTo(c, {5}); });
    simulator->start();
    ::setenv("TOVREX_COM1", simulator->devicePath().c_str(), 1);
    call(tovrex::drvOpenClose, 0, tovrex::openRequest);
    call(tovrex::drvPacketMode, 0, 0xFFFF);
    call(tovrex::drvSetTimer, 20, 0x01FF);
    call(tovrex::drvSetTimer, 20, 0x02FF);
    service(tovrex::biosInit, rateCode);
  }
  ~Rig() { call(tovrex::drvOpenClose, 0, tovrex::closeRequest); }
  std::unique_ptr<sim::InstrumentSimulator> simulator;
};

void BM_CommandExchange(benchmark::State& state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  Rig rig(rate, rate == 115200 ? tovrex::rateCode115200 : tovrex::rateCode9600);
  send(0x3C);  // the first poll after set-up
  send(tovrex::syncCommand);
  for (auto _ : state) {
    const std::uint16_t status = send(0x3C);
    if (!(status & tovrex::stsReplyReady)) state.SkipWithError("exchange failed");
    call(tovrex::drvAcknowledge);
    send(tovrex::syncCommand);
  }
  // Bytes on the wire per exchange: two polls, the command, the reply, the
  // sync. The simulator paces its own bytes (polls, reply) at the line rate;
  // the PC's side of a pseudo-terminal does not, so the measured time holds
  // the simulator's share of the wire time and the bound all of it.
  const double bytes = 6 + 6 + 8 + 6 + 6;
  const double wireMs = bytes * 10.0 * 1000.0 / rate;
  const double cycleMs = 10 + 5;  // poll interval plus the answer window it may wait out
  state.counters["wire_ms"] = wireMs;
  state.counters["bound_ms"] = wireMs + 2 * cycleMs;
}
BENCHMARK(BM_CommandExchange)->Arg(115200)->Arg(9600)->Unit(benchmark::kMillisecond)->Iterations(50);

double threadCpuMs(std::int64_t handle) {
  clockid_t clock;
  if (handle == 0 || pthread_getcpuclockid(static_cast<pthread_t>(handle), &clock) != 0) return 0;
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void BM_IdlePortCpu(benchmark::State& state) {
  Rig rig(9600, tovrex::rateCode9600);
  rig.simulator->setPollsStopped(true);  // a silent line: nothing to do but wait
  for (auto _ : state) {
    const RegisterBlock threads = call(tovrex::drvBannerByte);
    const double before = threadCpuMs(threads.si) + threadCpuMs(threads.di);
    std::this_thread::sleep_for(5s);
    const double after = threadCpuMs(threads.si) + threadCpuMs(threads.di);
    state.counters["driver_cpu_ms_per_5s"] = after - before;
    state.counters["timer_ms"] = threadCpuMs(threads.si);
    state.counters["receiver_ms"] = threadCpuMs(threads.di);
  }
}
BENCHMARK(BM_IdlePortCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
