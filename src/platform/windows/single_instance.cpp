// One dock per user session: a mutex named in the session's namespace ("Local\"), whose handle the
// first start keeps for its life. A later start finds it there and sets an auto-reset event of the
// same namespace that the running dock waits on. The event is created before the mutex is looked
// at, by either side: a request made while the first dock is still starting stays set until it
// waits.

#include <thread>

#include "platform/instance_activation.h"
#include "platform/single_instance.h"
#include "platform/windows/win32.h"

namespace qd::platform {
namespace {

constexpr wchar_t kMutexName[] = L"Local\\QuorinDock.Instance";
constexpr wchar_t kActivationName[] = L"Local\\QuorinDock.Activate";

void wait_for_activations(HANDLE event) {
  while (::WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) {
    detail::InstanceActivation::instance().deliver();
  }
}

}  // namespace

Expected<InstanceRole> claim_single_instance(const std::filesystem::path&) {
  const HANDLE activation = ::CreateEventW(nullptr, FALSE, FALSE, kActivationName);
  if (!activation) return unexpected(windows_error_text(::GetLastError()));
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kMutexName);
  const DWORD error = ::GetLastError();
  if (!mutex) {
    ::CloseHandle(activation);
    return unexpected(windows_error_text(error));
  }
  if (error == ERROR_ALREADY_EXISTS) {
    ::SetEvent(activation);
    ::CloseHandle(mutex);
    ::CloseHandle(activation);
    return InstanceRole::kHandedOver;
  }
  // Both handles stay open until the process ends.
  std::thread(wait_for_activations, activation).detach();
  return InstanceRole::kFirst;
}

}  // namespace qd::platform
