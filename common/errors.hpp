// Failures that the numeric core and the host binding report.
// The core never talks to the host: it throws one of these, and the
// gateway turns it into a host error with the identifier <function>:<mnemonic>.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "interrupt.hpp"
#include "memory.hpp"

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

// A failed call as every host reports it: <function>:<mnemonic> and a
// message. The text of a memory failure sits in fixed storage, written
// without asking for more memory.
struct CallFailure {
  enum Kind { kNone, kInput, kOutOfMemory, kInterrupted } kind = kNone;
  std::string mnemonic, message;  // kInput
  char memory[512] = {};          // kOutOfMemory: FormatOutOfMemory's text

  explicit operator bool() const { return kind != kNone; }
};

// Runs body() and returns how it failed (kNone: it did not). Failures other
// than the core's and the allocator's pass through.
template <class Body>
CallFailure Guarded(Body&& body) {
  CallFailure failure;
  try {
    body();
  } catch (const Interrupted&) {
    failure.kind = CallFailure::kInterrupted;
  } catch (const InputError& e) {
    failure.kind = CallFailure::kInput;
    failure.mnemonic = e.mnemonic();
    failure.message = e.what();
  } catch (const OutOfMemory& e) {
    failure.kind = CallFailure::kOutOfMemory;
    FormatOutOfMemory(failure.memory, sizeof failure.memory, e.bytes(), e.available());
  } catch (const std::bad_alloc&) {
    failure.kind = CallFailure::kOutOfMemory;
    FormatOutOfMemory(failure.memory, sizeof failure.memory, 0, 0);
  } catch (const std::length_error&) {
    failure.kind = CallFailure::kOutOfMemory;
    FormatOutOfMemory(failure.memory, sizeof failure.memory, 0, 0);
  }
  return failure;
}

}  // namespace ordo
