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

// Memory that could not be had; carries the size asked for and, when the
// call was refused before allocating, what the system could give (else 0).
class OutOfMemory : public std::bad_alloc {
 public:
  explicit OutOfMemory(std::size_t bytes, std::size_t available = 0) : bytes_(bytes), available_(available) {}
  std::size_t bytes() const { return bytes_; }
  std::size_t available() const { return available_; }
  const char* what() const noexcept override { return "out of memory"; }

 private:
  std::size_t bytes_;
  std::size_t available_;
};

}  // namespace ordo
