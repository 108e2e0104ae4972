// Output files written through a temporary file beside them: names already taken by a user's
// file or link are passed over, never written through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "tests/test_platform.h"
#include "varkesh/io.h"

namespace varkesh::test {
namespace {

namespace fs = std::filesystem;
using files::OutputFile;
using files::Sharing;

// Each test gets its own empty directory under the system temporary path. The name joins the
// process id and the test's name, so separate tests and concurrent runs do not collide.
class OutputFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("varkesh-output-" + std::to_string(ProcessId()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }

  // The forced suffixes are cleared before the directory goes, so a list set by one test cannot
  // reach the next test's OutputFile.
  void TearDown() override {
    files::SetTemporarySuffixesForTesting({});
    fs::remove_all(dir_);
  }

  static void Write(OutputFile& out, const std::string& data) {
    out.Write(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }

  // Only the top level is listed. It is sorted because directory_iterator gives no order, and the
  // tests compare against sorted vectors.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Suffix aaaaaaaa is taken by a regular file and bbbbbbbb by a link to "precious", which leaves
// cccccccc for the temporary. Afterwards no temporary name may remain, and both taken names keep
// their contents.
TEST_F(OutputFiles, TakenTemporaryNamesAreLeftAlone) {
  WriteFile(dir_ / ".out.varkesh-aaaaaaaa", "a user's file");
  WriteFile(dir_ / "precious", "precious");
  std::vector<std::string> expected = {".out.varkesh-aaaaaaaa", "out", "precious"};
  std::error_code no_links;
  fs::create_symlink("precious", dir_ / ".out.varkesh-bbbbbbbb", no_links);
  // Where links cannot be made, the link's name is simply not expected. When it is there, it is
  // inserted second, which keeps the expected list sorted.
  if (!no_links)
    expected.insert(expected.begin() + 1, ".out.varkesh-bbbbbbbb");
  files::SetTemporarySuffixesForTesting({"aaaaaaaa", "bbbbbbbb", "cccccccc"});
  WriteFile(dir_ / "out", "old");
  {
    OutputFile out = OutputFile::Create((dir_ / "out").string(), Sharing::kReaders);
    Write(out, "new");
    out.Commit();
  }
  EXPECT_EQ(ReadFile(dir_ / "out"), "new");
  EXPECT_EQ(ReadFile(dir_ / ".out.varkesh-aaaaaaaa"), "a user's file");
  EXPECT_EQ(ReadFile(dir_ / "precious"), "precious");
  EXPECT_EQ(Names(), expected);
}

// Destroying the object without Commit must leave the old contents and no temporary file beside
// them.
TEST_F(OutputFiles, AnOutputNotCommittedLeavesTheOldFile) {
  WriteFile(dir_ / "out", "old");
  {
    OutputFile out = OutputFile::Create((dir_ / "out").string(), Sharing::kNothing);
    Write(out, "half of the new contents");
  }
  EXPECT_EQ(ReadFile(dir_ / "out"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"out"});
}

// The library's FileWriter is the same layer: its file changes in Close or not at all.
TEST_F(OutputFiles, TheLibrarysFileWriterReplacesItsFileOnlyInClose) {
  const std::string path = (dir_ / "out").string();
  WriteFile(path, "old");
  const std::string data = "new contents";
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  {
    FileWriter out(path);
    out.Write(bytes, data.size());
  }
  EXPECT_EQ(ReadFile(path), "old");
  {
    FileWriter out(path);
    out.Write(bytes, data.size());
    // While the writer is open its bytes go elsewhere, so the target still reads as before.
    EXPECT_EQ(ReadFile(path), "old");
    out.Close();
  }
  EXPECT_EQ(ReadFile(path), data);
  EXPECT_EQ(Names(), std::vector<std::string>{"out"});
}

}  // namespace
}  // namespace varkesh::test
