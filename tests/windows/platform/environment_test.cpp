// The process's environment, folders and system facts through the facade: variables, the
// temporary and APPDATA folders, the executable's path, the system's error texts, memory and
// processor times, and random bytes.

#include <fstream>

#include "wine_fixture.h"

namespace qd::platform {
namespace {

// Windows compares variable names without regard to case, accented letters included, and an empty
// value is not the same as an unset one: the first reads as "", the second as none.
TEST(Environment, VariablesAreReadAsUtf8AndUnsetOnesAreNone) {
  ::SetEnvironmentVariableW(L"QUORIN_TESTE_AÇÃO", L"valor ✓ \U0001F600");
  EXPECT_EQ(get_environment_variable("QUORIN_TESTE_AÇÃO"), "valor ✓ \U0001F600");
  EXPECT_EQ(get_environment_variable("quorin_teste_ação"), "valor ✓ \U0001F600");
  ::SetEnvironmentVariableW(L"QUORIN_TESTE_VAZIO", L"");
  EXPECT_EQ(get_environment_variable("QUORIN_TESTE_VAZIO"), "");
  // At 3000 characters the value is far beyond a MAX_PATH buffer, so a read into a fixed buffer of
  // that size would cut it or fail.
  const std::wstring long_value(3000, L'x');
  ::SetEnvironmentVariableW(L"QUORIN_TESTE_LONGO", long_value.c_str());
  EXPECT_EQ(get_environment_variable("QUORIN_TESTE_LONGO"), std::string(3000, 'x'));
  // A high surrogate with no low one after it has no valid UTF-8 form, so the read answers none
  // instead of a damaged text.
  const wchar_t lone_surrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'\0'};
  ::SetEnvironmentVariableW(L"QUORIN_TESTE_INVALIDO", lone_surrogate);
  EXPECT_FALSE(get_environment_variable("QUORIN_TESTE_INVALIDO"));
  EXPECT_FALSE(get_environment_variable("QUORIN_TESTE_NUNCA_DEFINIDO"));
}

TEST(Environment, TheTemporaryAndApplicationDataFoldersExistAndTakeFiles) {
  const auto temp = temp_directory();
  wchar_t system_temp[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, system_temp);
  // GetTempPathW ends its answer with a backslash; appending "" gives the facade's path the same
  // ending before they are compared.
  EXPECT_EQ(std::filesystem::path(std::wstring(system_temp, length)), temp / "");

  const auto app_data = get_environment_variable("APPDATA");
  ASSERT_TRUE(app_data) << "APPDATA is not set";
  for (const auto& folder : {temp, map_windows_path(*app_data)}) {
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << path_to_utf8(folder);
    const auto file = folder / "quorin-teste-ç.txt";
    // The unnamed stream closes at the end of this statement, so the file is no longer open when
    // it is removed.
    std::ofstream(file) << "ok";
    EXPECT_TRUE(std::filesystem::exists(file)) << path_to_utf8(file);
    std::filesystem::remove(file);
  }
}

TEST(Environment, TheExecutablesPathNamesThisProgram) {
  const auto path = executable_path();
  ASSERT_TRUE(path) << path.error();
  EXPECT_TRUE(path->is_absolute());
  EXPECT_EQ(path->filename(), "windows_platform_tests.exe");
  EXPECT_TRUE(std::filesystem::exists(*path));
}

TEST(ErrorTexts, SystemMessagesCarryTheirCodes) {
  const auto message = system_error_message(ERROR_ACCESS_DENIED);
  ASSERT_TRUE(message);
  EXPECT_FALSE(message->empty());
  // Windows ends its message texts with a line break, which must be gone before a code is
  // appended.
  EXPECT_NE(message->back(), '\n');
  // Access denied is 5, shown as the HRESULT 0x80070005; the process form below shows the plain
  // decimal number.
  EXPECT_EQ(windows_error_text(ERROR_ACCESS_DENIED), *message + " (0x80070005)");
  EXPECT_EQ(process_error_text(ERROR_FILE_NOT_FOUND),
            *system_error_message(ERROR_FILE_NOT_FOUND) + " (os error 2)");
  // A code the system has no text for is told by its number alone.
  EXPECT_FALSE(system_error_message(12345));
  // 12345 is 0x3039, which under the 0x8007 prefix gives 0x80073039.
  EXPECT_EQ(windows_error_text(12345), "0x80073039");
}

TEST(SystemInformation, MemoryAndProcessorLoadAreRead) {
  SystemInformation info;
  info.refresh_memory();
  // The bound is 64 MiB in bytes. A total told in KiB would fail it on a 16 GiB machine, with
  // 16777216 against 67108864.
  EXPECT_GT(info.total_memory(), 64ull << 20);
  EXPECT_LE(info.used_memory(), info.total_memory());
  const auto first = read_cpu_times();
  ASSERT_TRUE(first);
  EXPECT_GE(first->total, first->idle);
  info.refresh_cpu();
  // Volatile keeps the compiler from dropping the loop, which gives the processor work between the
  // two refreshes.
  volatile double spin = 0;
  for (int i = 0; i < 5'000'000; ++i) spin = spin + i;
  info.refresh_cpu();
  EXPECT_GE(info.global_cpu_usage(), 0.0f);
  EXPECT_LE(info.global_cpu_usage(), 100.0f);
}

TEST(SystemInformation, RandomBytesDiffer) {
  std::array<std::uint8_t, 32> a{}, b{};
  ASSERT_TRUE(fill_random_bytes(a));
  ASSERT_TRUE(fill_random_bytes(b));
  EXPECT_NE(a, b);
  // The two buffers would also differ if just one had been filled, so the first is compared with
  // zeros too.
  EXPECT_NE(a, (std::array<std::uint8_t, 32>{}));
}

}  // namespace
}  // namespace qd::platform
