// The driver's one way in: validate the call, answer the identity functions
// without a port, keep one port object per port index, route the call, and
// turn any fault inside the driver into the fault message. Also what happens
// when the library is unloaded.
#include "driver/Tovrex32.h"

#include "CallerMemory.h"
#include "TTovrexIO.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#define TOVREX_EXPORT __attribute__((visibility("default")))

namespace orvalis::tovrex::detail {
namespace {

// The port table and the release flags are touched only by the caller's
// thread: calls into the driver come from one thread per process.
TTovrexIO* portTable[portCount] = {};
bool releaseFlags[portCount] = {};
std::atomic<TovrexFaultHandler> faultHandler{nullptr};

// The title line ends with its release date, so a reader that takes the word
// after the version up to the line's end gets the date alone.
constexpr char kBanner[] =
    "\x5D"
    "Tovrex32 QPAK Packet Driver V5.20 as of 03/15/2004\r\n"
    "Links to Yarvix instruments on COM1-100\r\n";
static_assert(sizeof(kBanner) == bannerLength + 2, "length byte, 93 characters and the ending zero");

void showFault() {
  if (TovrexFaultHandler handler = faultHandler.load())
    handler(faultText, faultCaption);
  else
    std::fprintf(stderr, "%s: %s\n", faultCaption, faultText);
}

void ReleasePort(int index) {
  if (TTovrexIO* port = portTable[index]) {
    port->Close();
    delete port;
  }
  portTable[index] = nullptr;
  releaseFlags[index] = false;
}

bool isRefusedWord(std::uint16_t word) {
  return (word >= 0xFF01 && word <= 0xFF05) || (word >= 0xFF08 && word <= 0xFF0E) || word == 0xFF1D ||
         word == 0xFF1E;
}

void route(TTovrexIO& port, RegisterBlock& r) {
  switch (r.ah()) {
    case biosInit: port.biosInit(r); return;
    case biosSendByte: port.biosSendByte(r); return;
    case biosReceiveByte: port.biosReceiveByte(r); return;
    case biosStatus: port.biosStatus(r); return;
    default: break;
  }
  switch (r.axWord()) {
    case drvOpenClose: port.drvOpenClose(r); return;
    case drvNoOperation: return;
    case drvRawTiming: port.drvRawTiming(r); return;
    case drvPortState: port.drvPortState(r); return;
    case drvPacketMode: port.drvPacketMode(r); return;
    case drvTransmitFrom: port.drvTransmitFrom(r); return;
    case drvReceiveTo: port.drvReceiveTo(r); return;
    case drvStatus: port.drvStatus(r); return;
    case drvReset: port.drvReset(r); return;
    case drvTransmit: port.drvTransmit(r); return;
    case drvAcknowledge: port.drvAcknowledge(r); return;
    case drvSetTimer: port.drvSetTimer(r); return;
    case drvBufferSize: port.drvBufferSize(r); return;
    case drvSyncErrors: port.drvSyncErrors(r); return;
    case drvIdleAnswer: port.drvIdleAnswer(r); return;
    case drvBaudSearchStep: port.drvBaudSearchStep(r); return;
    case drvSkipPoll: port.drvSkipPoll(r); return;
    case drvTrace: port.drvTrace(r); return;
    case drvLoadPacket: port.drvLoadPacket(r); return;
    case drvCopySendBuffer: port.drvCopySendBuffer(r); return;
    case drvCopyReply: port.drvCopyReply(r); return;
    case drvPutWord: port.drvPutWord(r); return;
    case drvPutReplyWord: port.drvPutReplyWord(r); return;
    case drvPeekSend: port.drvPeekSend(r); return;
    case drvPeekReply: port.drvPeekReply(r); return;
    case drvBannerByte: port.drvBannerByte(r); return;
    case drvCopyBanner: copyBanner(r); return;
    default: port.drvIdentify(r); return;  // drvIdentify and the words without a function of their own
  }
}

void Dispatch(RegisterBlock& r) {
  const int index = r.dl();
  const std::uint8_t service = r.ah();
  if ((service > 3 && service != serviceExtended) || index >= portCount) {
    r.ax = -1;
    return;
  }
  const std::uint16_t word = r.axWord();
  if (isRefusedWord(word)) {
    r.ax = -1;
    return;
  }
  try {
    if (!portTable[index] && service == serviceExtended) {
      switch (word) {
        case drvOpenClose:
          if (r.ch() == 0 || r.cx == 0xFF00) {  // a close or a query
            r.ax = 0;
            return;
          }
          break;  // an open request
        case drvPortState: r.ax = 0; return;
        case drvBannerByte:
        case drvIdentify: identifyWithoutPort(r, word); return;
        case drvCopyBanner: copyBanner(r); return;
        default: r.ax = -1; return;
      }
    }
    releaseFlags[index] = false;
    if (!portTable[index]) portTable[index] = new (std::nothrow) TTovrexIO(index);
    if (!portTable[index]) {
      r.ax = -1;
      return;
    }
    route(*portTable[index], r);
  } catch (...) {
    showFault();
  }
  if (releaseFlags[index]) ReleasePort(index);
}

void Call(RegisterBlock* block) {
  // The block itself is caller memory: a bad pointer is reported, never
  // followed.
  RegisterBlock r;
  if (!readCallerMemory(reinterpret_cast<std::int64_t>(block), &r, sizeof r)) {
    showFault();
    return;
  }
  Dispatch(r);
  writeCallerMemory(reinterpret_cast<std::int64_t>(block), &r, sizeof r);
}

// Runs when the library is unloaded (or the process ends): every port is
// closed and its threads are joined before the code they run goes away.
__attribute__((destructor)) void UnloadHook() {
  for (int i = 0; i < portCount; ++i) ReleasePort(i);
}

}  // namespace

void flagPortRelease(std::int64_t portIndex) {
  if (portIndex >= 0 && portIndex < portCount) releaseFlags[portIndex] = true;
}

std::int64_t bannerAddress() { return reinterpret_cast<std::int64_t>(&kBanner[1]); }

std::uint8_t bannerByte(int position) { return static_cast<std::uint8_t>(kBanner[position]); }

void identifyWithoutPort(RegisterBlock& r, std::uint16_t word) {
  if (word == drvBannerByte) {
    r.ax = 0;
    if (r.cx < 0) r.cx = 0;
    if (r.cx > bannerLength) r.cx = bannerLength;
    r.setAl(bannerByte(static_cast<int>(r.cx)));
    r.bx = 0;
    r.dx = 0;
    r.si = 0;
    r.di = 0;
    return;
  }
  r.ax = driverIdentity;
  r.cx = 0;
  r.dx = 0xFFFF;
  r.di = bannerAddress();
  r.bx = 0;
  r.si = 0;
}

void copyBanner(RegisterBlock& r) {
  if (r.si == 1 || r.si == 2) {
    std::int64_t target = r.dx;
    if (r.si == 2 && !readCallerMemory(r.dx, &target, sizeof target)) throw CallerMemoryFault();
    if (!writeCallerMemory(target, kBanner, bannerLength + 1)) throw CallerMemoryFault();
  }
  r.ax = driverIdentity;
  r.bx = driverVersion;
  r.cx = bannerLength;
  r.dx = 0xFFFF;
}

}  // namespace orvalis::tovrex::detail

extern "C" {

TOVREX_EXPORT void CallTovrex(orvalis::tovrex::RegisterBlock* block) { orvalis::tovrex::detail::Call(block); }

TOVREX_EXPORT void CallTovrex_C(orvalis::tovrex::RegisterBlock* block) { orvalis::tovrex::detail::Call(block); }

TOVREX_EXPORT void TovrexSetFaultHandler(TovrexFaultHandler handler) {
  orvalis::tovrex::detail::faultHandler.store(handler);
}

}
