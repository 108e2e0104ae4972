/*
 * Opens files on Windows for reading and writing, and reports failures as FileError with the
 * system's message. Reads run until the count or the end, and a disk input is checked at its end
 * against the size and write time seen at opening. A disk output goes to a new temporary file,
 * beside the destination or in a staging folder, which Commit puts in place by replacing, moving
 * or copying over; other outputs are written directly. UseUtf8Names sets the code page of every
 * name conversion, GuardStandardStreams records missing standard handles, and a registry lets
 * RemoveTemporaryFiles delete uncommitted temporaries.
 */
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include "files/files.h"
#include "files/files_internal.h"
#include "platform/win32.h"

namespace varkesh::files {

namespace {

constexpr const char* kIsInput = "It is the input file; choose another output.";
constexpr const char* kChanged = "The file changed while it was read.";

// Set only by UseUtf8Names and read by every conversion; names converted before that call used the
// ANSI code page.
bool utf8_names = false;
// Index 0 is standard input and 1 standard output; both stay false until GuardStandardStreams
// runs, so nothing is refused before that call.
bool closed_at_start[2] = {false, false};

UINT NameCodePage() { return utf8_names ? CP_UTF8 : CP_ACP; }

// Sizes the result with a first call without a buffer, then converts into exactly that many
// characters. Empty text returns at once, since a zero length makes the sizing call fail.
std::wstring Wide(const std::string& text) {
  if (text.empty())
    return {};
  const int n = MultiByteToWideChar(NameCodePage(), 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(NameCodePage(), 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty())
    return {};
  const int n = WideCharToMultiByte(NameCodePage(), 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(NameCodePage(), 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                      nullptr, nullptr);
  return text;
}

// The path in full, or as it is when it has none.
std::wstring FullWidePath(const std::wstring& path) {
  // The first call's size counts the terminator, the second's result does not: for "a.txt" in
  // C:\w, n is 11 and got is 10, and the resize drops the terminator's place. A failure or a
  // result that no longer fits keeps the path as given.
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0)
    return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n)
    return path;
  full.resize(got);
  return full;
}

std::string LastErrorText() { return SystemMessage(GetLastError()); }

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

std::wstring Folder(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) {
    // "C:name" lives in the current folder of drive C.
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
  }
  return path.substr(0, slash + 1);
}

std::wstring LastName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/:");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Names of temporary results not yet committed or removed: Replace adds each with its slot, Commit
// and the OutputFile destructor drop it, and RemoveTemporaryFiles deletes what is left.
detail::TemporaryFiles<wchar_t, 1024> temporaries;

uint64_t FileSize(const BY_HANDLE_FILE_INFORMATION& info) {
  return uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
}

}  // namespace

// The system allocates the message; it is converted, freed and stripped of its trailing line end
// and spaces. With no message the text is the code after "Error ", as "Error 5".
std::string SystemMessage(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n != 0 ? Narrow(std::wstring(text, n)) : "Error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\r' || message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

bool IsExistingFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // Absent names, bad names and unreachable network paths count as not existing; any other
    // failure, such as a denied access, is thrown.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
        error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME) {
      return false;
    }
    throw FileError(FileAction::kOpen, path, SystemMessage(error));
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string FullPath(const std::string& path) { return Narrow(FullWidePath(Wide(path))); }

void UseUtf8Names() { utf8_names = true; }

// Expands wildcards in the last part of the pattern and puts the pattern's folder part before
// every match, so d\*.txt gives names such as d\b.txt. No match, or any failure of the search,
// gives an empty list.
std::vector<std::string> MatchingNames(const std::string& pattern) {
  const std::wstring wide = Wide(pattern);
  const size_t cut = wide.find_last_of(L"\\/:");
  const std::wstring folder = cut == std::wstring::npos ? L"" : wide.substr(0, cut + 1);
  std::vector<std::wstring> found;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(wide.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE)
    return {};
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..")
      found.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  std::sort(found.begin(), found.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
  });
  std::vector<std::string> names;
  for (const std::wstring& name : found) names.push_back(Narrow(folder + name));
  return names;
}

// The handles are judged at this call: StandardInput, StandardOutput and Descriptor(0) refuse a
// stream whose handle was null or invalid here, not one closed later.
void GuardStandardStreams() {
  const DWORD ids[2] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE};
  for (int i = 0; i < 2; ++i) {
    const HANDLE h = GetStdHandle(ids[i]);
    closed_at_start[i] = h == nullptr || h == INVALID_HANDLE_VALUE;
  }
  // Data passes the standard streams byte for byte: no end at 0x1A, no line-end rewriting.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

namespace detail {

uint64_t RandomSeed() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<uint64_t>(counter.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 32) ^
         GetTickCount64();
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Sources

struct InputFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // Set only by Open; handles of standard input and of descriptors are not closed by the
  // destructor.
  bool owned = false;
  detail::FileName name;
  // True only for a disk file whose information was read into `opened`; pipes and consoles skip
  // the end check and report no size or identity.
  bool disk = false;
  BY_HANDLE_FILE_INFORMATION opened{};
  // Bytes the file should deliver, from its size at opening (from the current position for
  // standard input); `delivered` counts what Read passed on.
  uint64_t promised = 0;
  uint64_t delivered = 0;
  bool ended = false;

  FileError Failure(FileAction action, const std::string& reason) const {
    return name.Failure(action, reason);
  }

  void Examine() {
    disk =
        GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &opened) != 0;
  }

  // At the end of a disk input, a different size or write time, or fewer bytes than promised,
  // means the file changed while it was read. For a 100-byte file ended after 60 bytes, delivered
  // is below promised and this throws.
  void CheckEnd() const {
    if (!disk)
      return;
    BY_HANDLE_FILE_INFORMATION now{};
    if (!GetFileInformationByHandle(handle, &now))
      throw Failure(FileAction::kRead, LastErrorText());
    const bool changed = FileSize(now) != FileSize(opened) ||
                         CompareFileTime(&now.ftLastWriteTime, &opened.ftLastWriteTime) != 0;
    if (changed || delivered < promised)
      throw Failure(FileAction::kRead, kChanged);
  }
};

// The state belongs to `file` before anything can throw, so its destructor frees it on every
// failure. Sharing::kNothing shares nothing with other openers; size_ is set only for disk files.
InputFile InputFile::Open(const std::string& path, Sharing sharing) {
  auto* state = new State;
  InputFile file(state);
  state->name.path = path;
  state->owned = true;
  const DWORD share =
      sharing == Sharing::kNothing ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  state->handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (state->handle == INVALID_HANDLE_VALUE)
    throw FileError(FileAction::kOpen, path, LastErrorText());
  state->Examine();
  if (state->disk) {
    state->promised = FileSize(state->opened);
    file.size_ = state->promised;
  }
  return file;
}

InputFile InputFile::StandardInput() {
  if (closed_at_start[0])
    throw FileError(FileAction::kRead, StandardStream::kInput, SystemMessage(ERROR_INVALID_HANDLE));
  auto* state = new State;
  InputFile file(state);
  state->handle = GetStdHandle(STD_INPUT_HANDLE);
  state->Examine();
  if (state->disk) {
    LARGE_INTEGER at{};
    SetFilePointerEx(state->handle, LARGE_INTEGER{}, &at, FILE_CURRENT);
    const uint64_t size = FileSize(state->opened);
    const auto start = static_cast<uint64_t>(at.QuadPart);
    // A redirected file may already be partly read: size 1000 at position 200 promises 800, and a
    // position past the end promises 0.
    state->promised = start < size ? size - start : 0;
    file.size_ = state->promised;
  }
  return file;
}

// Wraps a C runtime descriptor without owning it; size_ and `promised` are not set here, so the
// end check only looks for a changed size or write time.
InputFile InputFile::Descriptor(int number) {
  auto* state = new State;
  InputFile file(state);
  state->name.descriptor = number;
  const intptr_t handle = number >= 0 ? _get_osfhandle(number) : -1;
  // -1 and -2 are the runtime's answers for a descriptor with no handle; descriptor 0 is also
  // refused if standard input had no handle at start.
  if (handle == -1 || handle == -2 || (number == 0 && closed_at_start[0]))
    throw state->Failure(FileAction::kRead, SystemMessage(ERROR_INVALID_HANDLE));
  state->handle = reinterpret_cast<HANDLE>(handle);
  state->Examine();
  return file;
}

InputFile::~InputFile() {
  if (state_ == nullptr)
    return;
  if (state_->owned && state_->handle != INVALID_HANDLE_VALUE)
    CloseHandle(state_->handle);
  delete state_;
}

// Fills the buffer with as many system reads as it takes and returns less than count only at the
// end. Each read asks for at most 1 GiB, since ReadFile counts in DWORD: 3 GiB takes three reads.
size_t InputFile::Read(uint8_t* buffer, size_t count) {
  size_t done = 0;
  while (done < count && !state_->ended) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    if (!ReadFile(state_->handle, buffer + done, want, &got, nullptr)) {
      // A pipe whose writer has gone reports that instead of an end of file.
      if (GetLastError() != ERROR_BROKEN_PIPE)
        throw state_->Failure(FileAction::kRead, LastErrorText());
      got = 0;
    }
    // The first empty read marks the end, and CheckEnd may turn it into an error.
    if (got == 0) {
      state_->ended = true;
      state_->CheckEnd();
      break;
    }
    done += got;
    state_->delivered += got;
  }
  return done;
}

FileIdentity InputFile::Identity() const {
  if (!state_->disk)
    return {};
  const BY_HANDLE_FILE_INFORMATION& info = state_->opened;
  return {info.dwVolumeSerialNumber, uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
          true};
}

bool InputFile::IsTerminal() const {
  DWORD mode = 0;
  return GetConsoleMode(state_->handle, &mode) != 0;
}

// ---------------------------------------------------------------------------------------------
// Outputs

namespace {

// Whether the disk file `info` describes is the source.
bool IsSource(const InputFile* source, const BY_HANDLE_FILE_INFORMATION& info) {
  if (source == nullptr)
    return false;
  const FileIdentity in = source->Identity();
  return in.known && in.device == info.dwVolumeSerialNumber &&
         in.inode == (uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow);
}

// The same for a disk file open as `handle`. A redirection may have opened it for writing alone,
// which is not enough for GetFileInformationByHandle; the file's ID needs no access. Where the
// system does not tell the volume there (Wine), the ID alone decides.
bool IsSource(const InputFile* source, HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info))
    return IsSource(source, info);
  FILE_ID_INFO id{};
  if (!GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof(id)))
    return false;
  // The file ID has 128 bits; only its low 8 bytes are compared with the 64-bit index, copied out
  // rather than read from the byte array in place.
  uint64_t index = 0;
  std::memcpy(&index, id.FileId.Identifier, sizeof(index));
  const FileIdentity in = source->Identity();
  // Only the low 32 bits, as in BY_HANDLE_FILE_INFORMATION; a zero volume is taken as untold. The
  // caller passes a non-null source.
  const uint64_t volume = id.VolumeSerialNumber & 0xFFFFFFFFu;
  return in.known && in.inode == index && (volume == 0 || volume == in.device);
}

// Where a result written in place is staged first.
std::wstring StagingFolder() {
  // A result of 0, or a needed size larger than the buffer, falls back to the current folder.
  std::wstring folder(MAX_PATH + 1, L'\0');
  const DWORD n = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
  folder.resize(n > 0 && n < MAX_PATH + 1 ? n : 0);
  return folder.empty() ? L"." : folder;
}

// Copies the file `from` over `to` from its start and cuts `to` to that length, then makes it
// reach the disk; `to` stays the same file, with its links, attributes and access rights.
// Returns 0 or the error.
DWORD CopyOver(const std::wstring& from, const std::wstring& to) {
  // The destination is opened without truncating and SetEndOfFile then cuts it at the bytes
  // written: a 10 KB file given 4 KB ends at 4 KB. The first error is returned, a failed close
  // only if none came before.
  const HANDLE in = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE)
    return GetLastError();
  const HANDLE out =
      CreateFileW(to.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    CloseHandle(in);
    return error;
  }
  DWORD error = 0;
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD got = 0, put = 0;
    if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      error = GetLastError();
      break;
    }
    if (got == 0)
      break;
    if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got) {
      error = GetLastError();
      break;
    }
  }
  if (error == 0 && (!SetEndOfFile(out) || !FlushFileBuffers(out)))
    error = GetLastError();
  if (!CloseHandle(out) && error == 0)
    error = GetLastError();
  CloseHandle(in);
  return error;
}

}  // namespace

struct OutputFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool owned = true;
  detail::FileName name{{}, -1, StandardStream::kOutput};  // as the caller gave it
  // Set by Replace: a temporary file exists, Commit must put it in place, and the destructor
  // removes it if not committed.
  bool replace = false;
  std::wstring target;
  std::wstring temporary;
  int slot = -1;
  bool existed = false;
  // With Sharing::kNothing, a read handle sharing nothing keeps others off the existing
  // destination until Commit closes it.
  HANDLE lock = INVALID_HANDLE_VALUE;
  bool committed = false;
  // Written where it is: a destination with other hard links (a replacement would leave them
  // the old bytes), in a folder that takes no new files, or one that ReplaceFileW could not
  // replace. `temporary` is then in the staging folder, and Commit copies it over the file.
  bool in_place = false;
  bool keep_temporary = false;  // it holds the only whole copy of the result

  FileError Failure(FileAction action, const std::string& reason) const {
    return name.Failure(action, reason);
  }

  // On failure the destination may be partly overwritten, so the temporary file is kept and named
  // in the error; on success it is deleted.
  void CopyIntoPlace() {
    if (const DWORD error = CopyOver(temporary, target); error != 0) {
      keep_temporary = true;
      throw Failure(FileAction::kWrite, SystemMessage(error) + " The whole result is in \"" +
                                            Narrow(temporary) + "\".");
    }
    DeleteFileW(temporary.c_str());
  }

  // `links`: how many names the existing file has.
  void Replace(const std::wstring& file, bool exists, Sharing sharing, DWORD links = 1) {
    replace = true;
    target = file;
    existed = exists;
    in_place = exists && links > 1;
    if (exists && sharing == Sharing::kNothing) {
      lock = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
      if (lock == INVALID_HANDLE_VALUE)
        throw Failure(FileAction::kCreate, LastErrorText());
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::wstring folder = in_place ? StagingFolder() : Folder(file);
      const bool separator =
          folder.back() == L'\\' || folder.back() == L'/' || folder.back() == L':';
      const std::wstring candidate =
          folder + (separator ? L"" : L"\\") + detail::TemporaryName(LastName(file), MAX_PATH - 5);
      handle = CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        temporary = candidate;
        slot = temporaries.Add(candidate);
        return;
      }
      const DWORD error = GetLastError();
      // A folder that takes no new files: an existing destination is written where it is.
      if (error == ERROR_ACCESS_DENIED && exists && !in_place) {
        in_place = true;
        continue;
      }
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        throw Failure(FileAction::kCreate, SystemMessage(error));
    }
    throw Failure(FileAction::kCreate, SystemMessage(ERROR_FILE_EXISTS));
  }
};

// A missing file is created through a temporary one in its folder, a device or pipe is written
// directly, and an existing disk file is checked, then replaced through a temporary file.
OutputFile OutputFile::Create(const std::string& path, Sharing sharing, const InputFile* source) {
  auto* state = new State;
  OutputFile file(state);
  state->name.path = path;
  // In full: the replacing works in the destination's folder, which a bare name leaves open.
  const std::wstring wide = FullWidePath(Wide(path));
  // A first look, following links, without asking for any access.
  const HANDLE look =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (look == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (!Missing(error))
      throw state->Failure(FileAction::kCreate, SystemMessage(error));
    // A missing folder is reported when the temporary file cannot be made in it.
    state->Replace(wide, false, sharing);
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(look) == FILE_TYPE_DISK && GetFileInformationByHandle(look, &info);
  std::wstring target = wide;
  // For a link, the final path is replaced, so the linked file gets the result and the link
  // remains; a path that does not fit keeps the full path.
  if (disk && (GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    std::wstring final_path(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(look, final_path.data(),
                                              static_cast<DWORD>(final_path.size()), 0);
    if (n != 0 && n < final_path.size()) {
      final_path.resize(n);
      target = final_path;
    }
  }
  CloseHandle(look);
  if (!disk) {
    state->handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (state->handle == INVALID_HANDLE_VALUE)
      throw state->Failure(FileAction::kCreate, LastErrorText());
    return file;
  }
  // Folders and write-protected files are refused as the system refuses to open them.
  if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
    throw state->Failure(FileAction::kCreate, SystemMessage(ERROR_ACCESS_DENIED));
  if (IsSource(source, info)) {
    throw state->Failure(FileAction::kCreate, sharing == Sharing::kNothing
                                                  ? SystemMessage(ERROR_SHARING_VIOLATION)
                                                  : kIsInput);
  }
  state->Replace(target, true, sharing, info.nNumberOfLinks);
  return file;
}

// The handle is not owned; if it is redirected to the input's file, writing would overwrite what
// is being read, so it is refused.
OutputFile OutputFile::StandardOutput(const InputFile* source) {
  if (closed_at_start[1]) {
    throw FileError(FileAction::kWrite, StandardStream::kOutput,
                    SystemMessage(ERROR_INVALID_HANDLE));
  }
  const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (source != nullptr && GetFileType(handle) == FILE_TYPE_DISK && IsSource(source, handle))
    throw FileError(FileAction::kWrite, StandardStream::kOutput, kIsInput);
  auto* state = new State;
  state->handle = handle;
  state->owned = false;
  return OutputFile(state);
}

OutputFile::~OutputFile() {
  if (state_ == nullptr)
    return;
  if (state_->owned && state_->handle != INVALID_HANDLE_VALUE)
    CloseHandle(state_->handle);
  if (state_->lock != INVALID_HANDLE_VALUE)
    CloseHandle(state_->lock);
  if (state_->replace && !state_->committed) {
    if (!state_->keep_temporary)
      DeleteFileW(state_->temporary.c_str());
    temporaries.Drop(state_->slot);
  }
  delete state_;
}

// WriteFile may write less than asked, so the loop goes on from what it wrote, at most 1 GiB per
// call.
void OutputFile::Write(const uint8_t* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
    if (!WriteFile(state_->handle, buffer + done, want, &put, nullptr))
      throw state_->Failure(FileAction::kWrite, LastErrorText());
    done += put;
  }
}

// Flushes and closes the temporary file, releases the lock, then puts the result in place. Each
// handle is marked closed before CloseHandle, so a throw leaves the destructor nothing to close
// twice.
void OutputFile::Commit() {
  State& s = *state_;
  if (s.committed)
    return;
  if (!s.replace) {
    if (s.owned) {
      const HANDLE h = s.handle;
      s.handle = INVALID_HANDLE_VALUE;
      if (!CloseHandle(h))
        throw s.Failure(FileAction::kWrite, LastErrorText());
    }
    s.committed = true;
    return;
  }
  if (!FlushFileBuffers(s.handle))
    throw s.Failure(FileAction::kWrite, LastErrorText());
  const HANDLE h = s.handle;
  s.handle = INVALID_HANDLE_VALUE;
  if (!CloseHandle(h))
    throw s.Failure(FileAction::kWrite, LastErrorText());
  // The lock shares nothing and would stop ReplaceFileW and the copy.
  if (s.lock != INVALID_HANDLE_VALUE) {
    CloseHandle(s.lock);
    s.lock = INVALID_HANDLE_VALUE;
  }
  if (s.in_place) {
    s.CopyIntoPlace();
    s.committed = true;
    temporaries.Drop(s.slot);
    return;
  }
  // Replacing keeps the old file's attributes and access rights.
  const bool moved = s.existed
                         ? ReplaceFileW(s.target.c_str(), s.temporary.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                         : MoveFileExW(s.temporary.c_str(), s.target.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!moved) {
    // Refused with both files still under their names (the old one could not be removed):
    // the result goes over it where it is.
    const DWORD error = GetLastError();
    // A new destination has no old file to write over: the error is thrown and the destructor
    // deletes the temporary file.
    if (!s.existed || (error != ERROR_UNABLE_TO_REMOVE_REPLACED && error != ERROR_ACCESS_DENIED))
      throw s.Failure(FileAction::kWrite, SystemMessage(error));
    s.CopyIntoPlace();
  }
  s.committed = true;
  temporaries.Drop(s.slot);
}

bool OutputFile::IsTerminal() const {
  DWORD mode = 0;
  return GetConsoleMode(state_->handle, &mode) != 0;
}

void RemoveTemporaryFiles() noexcept {
  // The files are open with delete sharing: they go when the process ends.
  temporaries.RemoveAll([](const wchar_t* path) { DeleteFileW(path); });
}

}  // namespace varkesh::files
