// What only the 32-bit plug-in can get wrong: the host calls it with the stack aligned to 4
// bytes only, and sizes and positions may not be counted in 32 bits anywhere. Every call goes
// through the caller written in assembly, on this one thread (an emulator may run no other).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crypto/cpu/cpu.h"
#include "hostlink/abi.h"
#include "tests/test_platform.h"
#include "tests/vector_file.h"
#include "tests/vector_pattern.h"
#include "tests/windows/host_call.h"
#include "varkesh/algorithms.h"
#include "varkesh/formats.h"
#include "varkesh/hex.h"

// clang-format off: it needs <windows.h> first
#include <winioctl.h>

// clang-format on

namespace varkesh::test {
namespace {

std::vector<std::pair<std::string, std::string>> variables;

void VARKESH_HOSTCALL SetVariable(const char* name, const char* value) {
  variables.emplace_back(name, value);
}

void VARKESH_HOSTCALL
RegisterAction(int32_t, const char*, const char*, int32_t, int32_t, const uint8_t*) {}

class ScratchDir {
 public:
  ScratchDir()
      : path_(std::filesystem::temp_directory_path() /
              ("varkesh-abi32-" + std::to_string(ProcessId()))) {
    std::filesystem::create_directories(path_);
  }

  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string operator/(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The plug-in, loaded and registered, called as the host calls it with its stack pointer on
// entry `offset` bytes above a 16-byte boundary.
class Plugin {
 public:
  explicit Plugin(HMODULE module) : host_(module) {}

  void Register(uint32_t offset) const {
    char* slots[3] = {};
    host_.Call("nbInitPlugIn", {0x1234, Arg(&slots[0]), Arg(&slots[1])}, {Arg(&slots[2])}, 4,
               offset);
    for (char* slot : slots) GlobalFree(slot);
    host_.Call("nbRegisterPlugIn", {Arg(reinterpret_cast<void*>(&RegisterAction)), 0, 0},
               {Arg(reinterpret_cast<void*>(&SetVariable))}, 4, offset);
    host_.Call("nbRegisterScriptProcessor", {7}, {}, 0, offset);
    host_.Call("nbRegisterInterfaceAccess", {0}, {}, 0, offset);
    host_.Call("nbMessage", {1, 2, 3}, {}, 0, offset);
  }

  // nbExecAction; the value it set ("" when it set none), or nothing when it failed.
  std::optional<std::string> Exec(int32_t action,
                                  std::vector<std::string> parameters,
                                  uint32_t offset) const {
    std::vector<char*> slots;
    for (std::string& p : parameters) slots.push_back(p.data());
    variables.clear();
    const uint32_t result = host_.Call(
        "nbExecAction", {static_cast<uint32_t>(action), Arg(slots.data())}, {}, 0, offset);
    if ((result & 0xFF) == 0) {
      ADD_FAILURE() << "action " << action << ": " << LastError(offset);
      return std::nullopt;
    }
    return variables.empty() ? std::string() : variables.back().second;
  }

  bool Edit(int32_t action, uint32_t offset) const {
    char* slots[6] = {};
    return (host_.Call("nbEditAction", {static_cast<uint32_t>(action), Arg(slots)}, {}, 0, offset) &
            0xFF) != 0;
  }

  std::string LastError(uint32_t offset) const {
    return reinterpret_cast<const char*>(host_.Call("VarkeshLastError", {}, {}, 0, offset));
  }

 private:
  HostCaller host_;
};

// The VARKESH_CPU value that selects `path`.
std::string Features(const detail::CpuPath& path) {
  return path.features == 0 ? "portable" : detail::CpuFeatureNames(path.features);
}

// The source file of EveryAction.
void WritePlain(const ScratchDir& dir) {
  const std::vector<uint8_t> plain = PatternBytes(4099, 32);
  WriteFile(dir / "plain", std::string(plain.begin(), plain.end()));
}

// Every action with every cipher and hash; what they gave, in order. Each call's stack starts
// 0, 4 or 8 bytes above a 16-byte boundary in turn, never where a compiler that assumes
// 16-byte alignment would want it. The file of 4099 bytes keeps several blocks in flight in
// CBC decryption, where the vector kernels work, and ends in a partial block.
std::vector<std::string> EveryAction(const Plugin& plugin, const ScratchDir& dir) {
  uint32_t turn = 0;
  const auto offset = [&turn] { return 4 * (turn++ % 3); };
  plugin.Register(offset());
  EXPECT_FALSE(plugin.Edit(9, offset()));  // no such action: fails before any dialog
  std::vector<std::string> results;
  const std::string text = "Stack alignment: every kernel, every path";
  for (int cipher = 0; cipher < 19; ++cipher) {
    const std::string c = std::to_string(cipher), k = std::to_string(cipher % 10);
    const auto sealed = plugin.Exec(2, {text, "V", "phrase", c, k, "0"}, offset());
    if (!sealed)
      return results;
    EXPECT_EQ(plugin.Exec(2, {*sealed, "V", "phrase", c, k, "1"}, offset()), text) << c;
    EXPECT_TRUE(plugin.Exec(1, {dir / "plain", dir / "sealed", "phrase", c, k, "0"}, offset()));
    EXPECT_TRUE(plugin.Exec(1, {dir / "sealed", dir / "opened", "phrase", c, k, "1"}, offset()));
    EXPECT_TRUE(ReadFile(dir / "opened") == ReadFile(dir / "plain")) << c;
    results.push_back(*sealed);
    results.push_back(ReadFile(dir / "sealed"));
  }
  for (const char* hash : {"0", "1", "2"}) {
    results.push_back(plugin.Exec(4, {text, "V", hash}, offset()).value_or(""));
    results.push_back(plugin.Exec(3, {dir / "plain", "V", hash}, offset()).value_or(""));
  }
  EXPECT_EQ(plugin.LastError(offset()), "");
  return results;
}

// The plug-in as the host loads it, on the path VARKESH_CPU leaves it (the best one when unset).
// It prints its results' digest and the processor paths, so that a start per path can be run
// and compared where a second copy of the plug-in cannot be loaded (see
// scripts/test-windows-32.sh).
TEST(HostStackDefault, EveryExportAndKernelRunsFromAnyFourByteBoundary) {
  const ScratchDir dir;
  WritePlain(dir);
  const HMODULE module = LoadLibraryA(VARKESH_PLUGIN);
  ASSERT_NE(module, nullptr);
  const std::vector<std::string> results = EveryAction(Plugin(module), dir);
  EXPECT_EQ(results.size(), 19u * 2 + 3 * 2);
  std::string all;
  for (const std::string& result : results) all += result + '\n';
  std::printf("results digest: %s\n", HashSum(HashByName("sha256"), all).c_str());
  for (const detail::CpuPath& path : detail::CpuPaths()) {
    std::printf("cpu path: %s\n", Features(path).c_str());
  }
}

// A copy of the plug-in for each processor path: each copy chooses its kernels from
// VARKESH_CPU when it first computes, and keeps that choice. Every path must give the portable
// path's results.
class HostStack : public testing::TestWithParam<size_t> {
 protected:
  static std::vector<std::string> Run(size_t path_index, const ScratchDir& dir) {
    const detail::CpuPath& path = detail::CpuPaths()[path_index];
    const std::string features = Features(path);
    SCOPED_TRACE("cpu path " + path.name + " (" + features + ")");
    const std::string copy = dir / ("varkesh-" + std::to_string(path_index) + ".nbp").c_str();
    std::filesystem::copy_file(VARKESH_PLUGIN, copy);
    const char* const saved = std::getenv("VARKESH_CPU");
    const std::string restore = saved != nullptr ? saved : "";
    _putenv_s("VARKESH_CPU", features.c_str());
    const HMODULE module = LoadLibraryA(copy.c_str());
    std::vector<std::string> results;
    if (module != nullptr) {
      results = EveryAction(Plugin(module), dir);
      EXPECT_EQ(results.size(), 19u * 2 + 3 * 2);
      FreeLibrary(module);
    }
    _putenv_s("VARKESH_CPU", restore.c_str());
    EXPECT_NE(module, nullptr);
    return results;
  }
};

TEST_P(HostStack, EveryExportAndKernelRunsFromAnyFourByteBoundary) {
  const ScratchDir dir;
  WritePlain(dir);
  const std::vector<std::string> results = Run(GetParam(), dir);
  static std::vector<std::string> portable;  // path 0's, once per process
  if (GetParam() == 0) {
    portable = results;
  } else {
    if (portable.empty())
      portable = Run(0, dir);
    EXPECT_TRUE(results == portable) << "the results differ from the portable code's";
  }
}

std::string PathName(const testing::TestParamInfo<size_t>& param) {
  std::string name = detail::CpuPaths()[param.param].name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(CpuPaths,
                         HostStack,
                         testing::Range(size_t{0}, detail::CpuPaths().size()),
                         PathName);

// The format vectors through the exports: the tools' sample of strings and files.
// The plug-in is loaded once for the suite, as a host keeps it.
class Exports : public testing::TestWithParam<VectorRecord> {
 protected:
  static void SetUpTestSuite() {
    module_ = LoadLibraryA(VARKESH_PLUGIN);
    if (module_ != nullptr)
      Plugin(module_).Register(4);
  }

  static HMODULE module_;
};

HMODULE Exports::module_ = nullptr;

TEST_P(Exports, FormatVectors) {
  const VectorRecord& record = GetParam();
  const ScratchDir dir;
  ASSERT_NE(module_, nullptr);
  const Plugin plugin(module_);
  const std::string c = std::to_string(record.Number("Cipher"));
  const std::string k = std::to_string(record.Number("KeyHash"));
  const std::string phrase = record.Text("PassPhrase"), plain = record.Text("In");
  if (record.section == "File") {
    WriteFile(dir / "in", plain);
    ASSERT_TRUE(plugin.Exec(1, {dir / "in", dir / "out", phrase, c, k, "0"}, 4));
    const std::string out = ReadFile(dir / "out");
    if (const auto digest = record.Sha256("Out"))
      EXPECT_EQ(HashSum(HashByName("sha256"), out), ToHex(*digest));
    else
      EXPECT_EQ(out, record.Text("Out"));
    ASSERT_TRUE(plugin.Exec(1, {dir / "out", dir / "back", phrase, c, k, "1"}, 4));
    EXPECT_EQ(ReadFile(dir / "back"), plain);
  } else {
    EXPECT_EQ(plugin.Exec(2, {plain, "V", phrase, c, k, "0"}, 4), record.Text("Out"));
    EXPECT_EQ(plugin.Exec(2, {record.Text("Out"), "V", phrase, c, k, "1"}, 4), plain);
  }
}

std::string RecordName(const testing::TestParamInfo<VectorRecord>& param) {
  return param.param.Name();
}

INSTANTIATE_TEST_SUITE_P(Vectors, Exports, testing::ValuesIn(FormatToolSample()), RecordName);

// A source of 4 GiB and 5 bytes goes through the file actions whole. It is sparse: only the
// reading and computing take time. The expected values come from the 64-bit build.
TEST(LargeFiles, FourGibibytesAndMoreThroughTheFileActions) {
  const ScratchDir dir;
  constexpr int64_t kSize = (int64_t{1} << 32) + 5;
  {
    const std::wstring name = std::filesystem::path(dir / "zeros").wstring();
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD ignored = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = kSize;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
  }
  const HMODULE module = LoadLibraryA(VARKESH_PLUGIN);
  ASSERT_NE(module, nullptr);
  const Plugin plugin(module);
  plugin.Register(4);

  EXPECT_EQ(plugin.Exec(3, {dir / "zeros", "V", "0"}, 4), "968A8809AA0886D87F385D88733A98D2");

  ASSERT_TRUE(plugin.Exec(1, {dir / "zeros", dir / "sealed", "Varkesh", "12", "2", "0"}, 4));
  std::filesystem::remove(dir / "zeros");
  EXPECT_EQ(std::filesystem::file_size(dir / "sealed"), static_cast<uintmax_t>(kSize));
  std::ifstream sealed(dir / "sealed", std::ios::binary);
  sealed.seekg(-16, std::ios::end);
  std::string tail(16, '\0');
  sealed.read(tail.data(), 16);
  EXPECT_EQ(ToHex(std::vector<uint8_t>(tail.begin(), tail.end())),
            "E00109DCB299BA1571E057D1A7D51E0D");
  FreeLibrary(module);
}

}  // namespace
}  // namespace varkesh::test
