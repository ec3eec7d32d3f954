// Failures that the numeric core and the host binding report.
// The core never talks to the host: it throws one of these, and the
// gateway turns it into a host error with the identifier <function>:<mnemonic>.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

namespace ordo {

// A caller mistake: wrong argument count, type, length or value.
class InputError : public std::runtime_error {
 public:
  InputError(std::string mnemonic, const std::string& message)
      : std::runtime_error(message), mnemonic_(std::move(mnemonic)) {}
  const std::string& mnemonic() const { return mnemonic_; }

 private:
  std::string mnemonic_;
};

// A scratch block that could not be had; carries the size asked for.
class OutOfMemory : public std::bad_alloc {
 public:
  explicit OutOfMemory(std::size_t bytes) : bytes_(bytes) {}
  std::size_t bytes() const { return bytes_; }
  const char* what() const noexcept override { return "out of memory"; }

 private:
  std::size_t bytes_;
};

}  // namespace ordo
