// Services 0 to 3, after the PC BIOS serial services: set the line rate, send
// one byte, receive one byte, read the status. Bytes move one at a time with
// packet mode off; the receiver then keeps what arrives in a byte ring laid
// over the receive buffer.
#include "TTovrexIO.h"

#include <chrono>
#include <thread>

namespace orvalis::tovrex::detail {

void TTovrexIO::biosInit(RegisterBlock& r) {
  rate_ = rateOfCode(r.al());  // kept for the next open when the port is closed
  r.ax = -1;
  if (!serial_.isOpen()) return;
  if (!SetLine()) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  biosStatus(r);
}

void TTovrexIO::biosSendByte(RegisterBlock& r) {
  if (!IsReady()) {
    serviceStatus_ = svcFailure;
    r.ax = -1;
    return;
  }
  serial::LineErrors errors;
  if (serial_.takeLineErrors(errors) != serial::SerialError::None) {
    serviceStatus_ = svcFailure;
  } else {
    serviceStatus_ = 0;
    if (!sendBufferPresent_ || sendBuffer_.empty()) {
      serviceStatus_ = svcFailure;
    } else {
      // The byte goes through the first word of the send buffer, as it always
      // did; an armed packet is safe in its own copy.
      sendBuffer_[0] = static_cast<std::uint16_t>((sendBuffer_[0] & 0xFF00) | r.al());
      const std::uint8_t byte = r.al();
      const auto written = serial_.write(&byte, 1, writeTimeoutMs(1));
      serviceStatus_ = written.count == 1 ? svcReady : svcFailure;
    }
  }
  if (ringCount_ > 0) serviceStatus_.fetch_or(svcBytesWaiting);
  r.ax = serviceStatus_;
}

void TTovrexIO::biosReceiveByte(RegisterBlock& r) {
  if (!serial_.isOpen()) {
    serviceStatus_ = svcFailure;
    r.ax = -1;
    return;
  }
  // The wait for a byte: the receive wait factor times ten ticks.
  const std::int64_t until = steadyMs() + std::int64_t{receiveWaitFactor_} * 10 * currentTickMs();
  while (ringCount_ == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!IsReady()) {
      serviceStatus_ = svcFailure;
      r.ax = -2;
      return;
    }
    if (steadyMs() >= until && ringCount_ == 0) {
      serviceStatus_ = svcReceiveTimeout;
      r.ax = svcReceiveTimeout;
      return;
    }
  }
  serviceStatus_ = svcReady;
  const int ringBytes = 2 * receiveSize_;
  int at = ringRead_;
  if (at < 0 || at >= ringBytes) at = 0;
  const std::uint8_t byte = receive_.present() ? receive_.byteAt(at) : 0;
  ringRead_ = (at + 1 >= ringBytes) ? 0 : at + 1;
  if (ringCount_.fetch_sub(1) - 1 > 0) serviceStatus_.fetch_or(svcBytesWaiting);
  r.setAl(byte);
  r.setAh(static_cast<std::uint8_t>(serviceStatus_ >> 8));
}

void TTovrexIO::biosStatus(RegisterBlock& r) {
  if (!IsReady()) {
    r.ax = -1;
    r.bx = serial_.isOpen() ? serial_.fd() : 0;
    r.setCl(timerStopRequest_ ? 1 : 0);
    r.setCh(receiverStopRequest_ ? 1 : 0);
    r.setDl(receiverRunning_ ? 1 : 0);
    r.setDh(timerRunning_ ? 1 : 0);
    return;
  }
  if (ringCount_ > 0)
    serviceStatus_.fetch_or(svcBytesWaiting);
  else
    serviceStatus_.fetch_and(static_cast<std::uint16_t>(~svcBytesWaiting));
  serviceStatus_.fetch_or(svcReady);
  r.ax = serviceStatus_;
}

}  // namespace orvalis::tovrex::detail
