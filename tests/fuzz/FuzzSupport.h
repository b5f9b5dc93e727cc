// What the harnesses share: one scratch program folder per process, with its
// office database and settings file, where every box is answered with its
// default button; and files written from the bytes given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace orvalis::jet {
class Connection;
}  // namespace orvalis::jet

namespace orvalis::fuzz {

class ScratchOffice {
 public:
  ScratchOffice();
  ~ScratchOffice();
  ScratchOffice(const ScratchOffice&) = delete;
  ScratchOffice& operator=(const ScratchOffice&) = delete;

  const std::filesystem::path& folder() const;
  jet::Connection& office();
  // Forgets the boxes answered so far, so a long run does not keep them all.
  void forgetBoxes();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The process's scratch office, laid out at the first call.
ScratchOffice& scratchOffice();

// Replaces `file` with exactly these bytes.
void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

}  // namespace orvalis::fuzz
