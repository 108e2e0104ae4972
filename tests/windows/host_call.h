// Calls into the 32-bit plug-in exactly as the host does, through the caller written in
// assembly in host_convention.S: arguments in EAX, EDX, ECX and on the stack, with the stack
// starting wherever the test chooses relative to a 16-byte boundary.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32.h"

extern "C" uint32_t varkesh_call_hostconv(void* fn,
                                          uint32_t eax,
                                          uint32_t edx,
                                          uint32_t ecx,
                                          const uint32_t* stack_args,
                                          uint32_t count,
                                          uint32_t* popped,
                                          uint32_t pad);

namespace varkesh::test {

inline uint32_t Arg(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

class HostCaller {
 public:
  explicit HostCaller(HMODULE module) : module_(module) {}

  void* Export(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(module_, name));
  }

  // Calls an export with `registers` and `stack`, the stack pointer on entry (the return
  // address's slot) `entry_offset` bytes above a 16-byte boundary; returns EAX and checks that
  // the export removed `expect_popped` stack bytes.
  uint32_t Call(const char* name,
                std::vector<uint32_t> registers,
                std::vector<uint32_t> stack,
                uint32_t expect_popped,
                uint32_t entry_offset = 12) const {
    registers.resize(3);
    void* fn = Export(name);
    EXPECT_NE(fn, nullptr) << name;
    if (fn == nullptr)
      return 0;
    const auto count = static_cast<uint32_t>(stack.size());
    const uint32_t pad = (0u - (4 * count + 4 + entry_offset)) & 15;
    uint32_t popped = 0xFFFF;
    const uint32_t eax = varkesh_call_hostconv(fn, registers[0], registers[1], registers[2],
                                               stack.data(), count, &popped, pad);
    EXPECT_EQ(popped, expect_popped) << name;
    return eax;
  }

 private:
  HMODULE module_;
};

}  // namespace varkesh::test
