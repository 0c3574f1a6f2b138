// quorin-dock.exe as Windows and Explorer read it: a windowed program, its version resource and
// its application manifest, read back from the built file.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The executable under test, named by the test's environment with its Linux path (drive Z:).
std::wstring executable() {
  const char* linux_path = std::getenv("QD_DOCK_EXECUTABLE");
  std::wstring path = L"Z:";
  for (const char* c = linux_path ? linux_path : ""; *c; ++c) path += *c == '/' ? L'\\' : wchar_t(*c);
  return path;
}

struct Version {
  std::uint16_t major, minor, patch;
};
constexpr Version kVersion{QD_VERSION_MAJOR, QD_VERSION_MINOR, QD_VERSION_PATCH};

TEST(Executable, IsAWindowedProgram) {
  std::ifstream file(std::filesystem::path(executable()), std::ios::binary);
  ASSERT_TRUE(file) << "no executable";
  IMAGE_DOS_HEADER dos{};
  file.read(reinterpret_cast<char*>(&dos), sizeof dos);
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  IMAGE_NT_HEADERS64 nt{};
  file.seekg(dos.e_lfanew);
  file.read(reinterpret_cast<char*>(&nt), sizeof nt);
  ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST(Executable, CarriesItsVersion) {
  const std::wstring path = executable();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_NE(size, 0u) << "no version resource";
  std::vector<unsigned char> info(size);
  ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const DWORD high = DWORD(kVersion.major) << 16 | kVersion.minor;
  const DWORD low = DWORD(kVersion.patch) << 16;
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  const std::wstring version = std::to_wstring(kVersion.major) + L"." +
                               std::to_wstring(kVersion.minor) + L"." +
                               std::to_wstring(kVersion.patch);
  const std::pair<const wchar_t*, std::wstring> strings[] = {
      {L"ProductName", L"Quorin Dock"},     {L"FileDescription", L"Quorin Dock"},
      {L"CompanyName", L"Quorin"},          {L"FileVersion", version},
      {L"ProductVersion", version},         {L"OriginalFilename", L"quorin-dock.exe"},
  };
  for (const auto& [name, expected] : strings) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    UINT units = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &units))
        << "no " << name;
    EXPECT_EQ(std::wstring(value), expected);
  }
}

TEST(Executable, CarriesAManifestWindowsAccepts) {
  const std::wstring path = executable();
  const HMODULE module = ::LoadLibraryExW(
      path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(resource, nullptr) << "no application manifest";
  const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(module, resource)));
  const std::string manifest(bytes, ::SizeofResource(module, resource));
  ::FreeLibrary(module);

  const std::string version = std::to_string(kVersion.major) + "." +
                              std::to_string(kVersion.minor) + "." +
                              std::to_string(kVersion.patch) + ".0";
  const std::string declarations[] = {
      R"(name="Quorin.QuorinDock" version=")" + version + '"',
      R"(>PerMonitorV2</dpiAwareness>)",
      R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",  // Windows 10 and 11
      R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
      R"(<requestedExecutionLevel level="asInvoker")",
  };
  for (const std::string& declaration : declarations) {
    EXPECT_NE(manifest.find(declaration), std::string::npos) << declaration;
  }

  // The loader's own reading: a manifest it cannot parse would keep the program from starting.
  ACTCTXW context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = path.c_str();
  context.lpResourceName = MAKEINTRESOURCEW(1);
  const HANDLE activation = ::CreateActCtxW(&context);
  ASSERT_NE(activation, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  ::ReleaseActCtx(activation);
}

}  // namespace
