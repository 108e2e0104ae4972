// The plug-in's exports and its calls to RegisterActionCallback follow the host's register
// convention exactly, checked against a caller and a callee written in assembly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/windows/host_call.h"

extern "C" {
// Defined outside C++ and handed to nbRegisterPlugIn as the host callback; the registration tests
// expect registrations to fill after passing it, so it reaches varkesh_on_register_action below.
void varkesh_register_action_callee();
void varkesh_on_register_action(int32_t id,
                                const char* name,
                                const char* hint,
                                const uint8_t* kinds,
                                int32_t last_index,
                                int32_t count);
}

namespace {

// One callback's arguments, with the strings and kinds copied into owned storage so the tests can
// read them after the plug-in's call has returned.
struct Registration {
  int32_t id;
  std::string name;
  std::string hint;
  std::vector<uint8_t> kinds;
  int32_t last_index;
  int32_t count;
};

std::vector<Registration> registrations;

}  // namespace

extern "C" void varkesh_on_register_action(int32_t id,
                                           const char* name,
                                           const char* hint,
                                           const uint8_t* kinds,
                                           int32_t last_index,
                                           int32_t count) {
  // last_index is the highest index, so the copy takes last_index + 1 bytes: the string action's
  // last_index 5 gives six kinds, the title's 0 gives one.
  registrations.push_back({id, name, hint, {kinds, kinds + last_index + 1}, last_index, count});
}

namespace {

using varkesh::test::Arg;

class Convention : public testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(VARKESH_PLUGIN);
    ASSERT_NE(module_, nullptr);
  }

  // Calls an export as the host does; returns EAX and checks how many stack bytes it removed.
  uint32_t Call(const char* name,
                std::vector<uint32_t> registers,
                std::vector<uint32_t> stack,
                uint32_t expect_popped) {
    return varkesh::test::HostCaller(module_).Call(name, std::move(registers), std::move(stack),
                                                   expect_popped);
  }

  HMODULE module_ = nullptr;
};

TEST_F(Convention, InitTakesThreeRegistersAndPopsOneStackArgument) {
  char* slots[3] = {};
  // 0x1234 and two slot addresses go in registers and the third slot on the stack, which the
  // export must pop (4 bytes); the plug-in writes a string pointer into each slot.
  Call("nbInitPlugIn", {0x1234, Arg(&slots[0]), Arg(&slots[1])}, {Arg(&slots[2])}, 4);
  EXPECT_STREQ(slots[0], "Varkesh");
  EXPECT_STREQ(slots[1], "Brannoc");
  ASSERT_NE(slots[2], nullptr);
  EXPECT_EQ(static_cast<unsigned char>(slots[2][0]), 0xD8);  // "Ш" in code page 1251
  // Freed with GlobalFree, so the plug-in must have allocated each string from the global heap.
  for (char* slot : slots) GlobalFree(slot);
}

TEST_F(Convention, RegistrationCallsTheHostCallbackWithItsStackOrder) {
  registrations.clear();
  const auto callee = reinterpret_cast<void*>(&varkesh_register_action_callee);
  // A zero stack argument passes no SetVariable callback; only the register callback is exercised
  // here.
  Call("nbRegisterPlugIn", {Arg(callee), 0, 0}, {0}, 4);
  // Ids are not positions: entry 3 carries id 2, so the checks name each entry by index.
  ASSERT_EQ(registrations.size(), 8u);
  const Registration& title = registrations[0];
  EXPECT_EQ(title.id, 0);
  EXPECT_EQ(title.hint, "");
  EXPECT_EQ(title.kinds, std::vector<uint8_t>{0});
  EXPECT_EQ(title.last_index, 0);
  EXPECT_EQ(title.count, 0);
  const Registration& strings = registrations[3];
  EXPECT_EQ(strings.id, 2);
  EXPECT_EQ(strings.name, "OruStringCipher");
  EXPECT_EQ(strings.kinds, (std::vector<uint8_t>{1, 6, 1, 1, 1, 1}));
  EXPECT_EQ(strings.last_index, 5);
  EXPECT_EQ(strings.count, 6);
  const Registration& text_hash = registrations[7];
  EXPECT_EQ(text_hash.kinds, (std::vector<uint8_t>{1, 6, 1}));
  EXPECT_EQ(text_hash.last_index, 2);
  EXPECT_EQ(text_hash.count, 3);
}

std::string variable_set;

// regparm(3) takes both arguments in EAX and EDX, so with stdcall there are no stack bytes to pop,
// matching how the plug-in calls the host's SetVariable.
void __attribute__((regparm(3), stdcall)) SetVariable(const char* name, const char* value) {
  variable_set = std::string(name) + "=" + value;
}

TEST_F(Convention, RegisterOnlyExportsPopNothingAndBooleansComeInAl) {
  Call("nbRegisterScriptProcessor", {7}, {}, 0);
  Call("nbRegisterInterfaceAccess", {0}, {}, 0);
  Call("nbMessage", {1, 2, 3}, {}, 0);
  registrations.clear();
  const auto callee = reinterpret_cast<void*>(&varkesh_register_action_callee);
  Call("nbRegisterPlugIn", {Arg(callee), 0, 0}, {Arg(reinterpret_cast<void*>(&SetVariable))}, 4);
  const char* params[3] = {"abc", "V", "0"};
  // Only AL carries the boolean, so the upper bits of EAX are masked off.
  EXPECT_EQ(Call("nbExecAction", {4, Arg(params)}, {}, 0) & 0xFF, 1u);
  EXPECT_EQ(variable_set, "V=900150983CD24FB0D6963F7D28E17F72");
  // An unknown action must clear AL.
  EXPECT_EQ(Call("nbExecAction", {7, Arg(params)}, {}, 0) & 0xFF, 0u);  // no such action
}

}  // namespace
