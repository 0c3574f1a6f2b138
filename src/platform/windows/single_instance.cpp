// One dock per user session, and one per data folder.
//
// The session's guard is a mutex named in the session's namespace ("Local\") after the user's
// SID, which the first start owns for its life, with two auto-reset events of the same kind: a
// later start sets "Activate" and waits for the running dock to set "Confirm". Each is created
// with a security descriptor that lets the user alone in, and an object that already exists must
// be owned by the user. Any process of the session can still take one of these names first (with
// another owner, or as another kind of object); then the claim cannot be trusted, and the data
// folder's lock file alone guards the start. The first start holds that lock too, so that a start
// that falls back on it never runs beside a dock on the same data. A dock without a data folder
// (a file has its name, or the user may not make it) is guarded by the session's objects alone,
// and does not start when they cannot be trusted.

#include "platform/single_instance.h"

#include <memory>
#include <thread>

#include "platform/instance_activation.h"
#include "platform/windows/win32.h"

// clang-format off
#include <sddl.h>
#include <aclapi.h>
// clang-format on

namespace qd::platform {
namespace {

// How long a later start waits for the running dock to confirm its request: the dock's waiting
// thread answers at once, whatever the dock is doing.
constexpr DWORD kConfirmationWait = 5000;

struct LocalFreeDeleter {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

struct Handles {
  HANDLE mutex = nullptr;
  HANDLE activate = nullptr;
  HANDLE confirm = nullptr;
  void close() {
    for (HANDLE* handle : {&mutex, &activate, &confirm}) {
      if (*handle) ::CloseHandle(*handle);
      *handle = nullptr;
    }
  }
};

// The user's SID as text ("S-1-5-21-..."); error: the system's text.
Expected<std::wstring> user_sid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return unexpected(windows_error_text(::GetLastError()));
  }
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  auto buffer = std::make_unique<unsigned char[]>(size ? size : 1);
  const bool read = ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
  const DWORD error = ::GetLastError();
  ::CloseHandle(token);
  if (!read) return unexpected(windows_error_text(error));
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
    return unexpected(windows_error_text(::GetLastError()));
  }
  std::wstring sid(text);
  ::LocalFree(text);
  return sid;
}

// Whether the object's owner is the user whose SID is given.
bool owned_by(HANDLE object, const std::wstring& sid) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  std::unique_ptr<void, LocalFreeDeleter> held(descriptor);
  PSID user = nullptr;
  if (!::ConvertStringSidToSidW(sid.c_str(), &user)) return false;
  std::unique_ptr<void, LocalFreeDeleter> held_user(user);
  return owner && ::EqualSid(owner, user);
}

// Opens or creates one named object; error: why the name cannot be trusted.
template <class Create>
Expected<HANDLE> named_object(const char* kind, const std::wstring& name, const std::wstring& sid,
                              SECURITY_ATTRIBUTES* security, Create create) {
  HANDLE object = create(security, name.c_str());
  const DWORD error = ::GetLastError();
  const std::string shown = win::narrow(name.c_str(), name.size());
  if (!object) {
    // ERROR_INVALID_HANDLE: another kind of object has the name; ERROR_ACCESS_DENIED: another
    // account's object has it.
    return unexpected("the " + std::string(kind) + " " + shown +
                      " is taken by another program: " + windows_error_text(error));
  }
  if (error == ERROR_ALREADY_EXISTS && !owned_by(object, sid)) {
    ::CloseHandle(object);
    return unexpected("the " + std::string(kind) + " " + shown + " belongs to another account");
  }
  return object;
}

void answer_activations(HANDLE activate, HANDLE confirm) {
  while (::WaitForSingleObject(activate, INFINITE) == WAIT_OBJECT_0) {
    detail::InstanceActivation::instance().deliver();
    ::SetEvent(confirm);
  }
}

enum class SessionClaim { kFirst, kHandedOver, kNoAnswer };

// The session's named objects. kNoAnswer: a program of the user holds the mutex but did not
// confirm the request in time (not a dock, or one that hangs). Error: a name cannot be trusted.
Expected<SessionClaim> claim_session(Handles& handles) {
  const auto sid = user_sid();
  if (!sid) return unexpected("the user's SID cannot be read: " + sid.error());
  // Owner and the only access: the user.
  const std::wstring sddl = L"O:" + *sid + L"D:P(A;;GA;;;" + *sid + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return unexpected("the owner-only security descriptor cannot be built: " +
                      windows_error_text(::GetLastError()));
  }
  std::unique_ptr<void, LocalFreeDeleter> held(descriptor);
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  const std::wstring base = L"Local\\QuorinDock." + *sid + L".";
  const auto event = [](SECURITY_ATTRIBUTES* attributes, const wchar_t* name) {
    return ::CreateEventW(attributes, FALSE, FALSE, name);
  };
  auto activate = named_object("event", base + L"Activate", *sid, &security, event);
  if (!activate) return unexpected(activate.error());
  handles.activate = *activate;
  auto confirm = named_object("event", base + L"Confirm", *sid, &security, event);
  if (!confirm) return unexpected(confirm.error());
  handles.confirm = *confirm;
  auto mutex = named_object("mutex", base + L"Instance", *sid, &security,
                            [](SECURITY_ATTRIBUTES* attributes, const wchar_t* name) {
                              return ::CreateMutexW(attributes, FALSE, name);
                            });
  if (!mutex) return unexpected(mutex.error());
  handles.mutex = *mutex;

  DWORD owned = ::WaitForSingleObject(handles.mutex, 0);
  if (owned == WAIT_OBJECT_0 || owned == WAIT_ABANDONED) return SessionClaim::kFirst;
  ::ResetEvent(handles.confirm);  // a confirmation nobody waited for
  ::SetEvent(handles.activate);
  // The confirmation, or the mutex let go by a dock that just ended.
  const HANDLE waits[] = {handles.confirm, handles.mutex};
  owned = ::WaitForMultipleObjects(2, waits, FALSE, kConfirmationWait);
  if (owned == WAIT_OBJECT_0) return SessionClaim::kHandedOver;
  if (owned == WAIT_OBJECT_0 + 1 || owned == WAIT_ABANDONED_0 + 1) return SessionClaim::kFirst;
  return SessionClaim::kNoAnswer;
}

// The data folder's lock: a file opened for this process alone, deleted when it ends however it
// ends. Error: why it cannot be held (a sharing violation: another dock holds it).
Expected<HANDLE> lock_data_folder(const std::filesystem::path& data_folder) {
  std::error_code ignored;
  std::filesystem::create_directories(data_folder, ignored);
  const std::filesystem::path lock = data_folder / "dock.lock";
  const HANDLE file =
      ::CreateFileW(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION) {
      return unexpected(
          std::string("another dock runs on this data folder and cannot be asked "
                      "to come forward"));
    }
    return unexpected("the data folder's lock " + path_to_utf8(lock) +
                      " cannot be held: " + windows_error_text(error));
  }
  return file;
}

}  // namespace

Expected<InstanceClaim> claim_single_instance(
    const std::optional<std::filesystem::path>& data_folder) {
  Handles handles;
  InstanceClaim claim;
  const auto session = claim_session(handles);
  if (session && *session == SessionClaim::kHandedOver) {
    handles.close();
    return InstanceClaim{InstanceRole::kHandedOver};
  }
  if (!session) {
    claim.warning = session.error();
  } else if (*session == SessionClaim::kNoAnswer) {
    claim.warning = "the program that holds the dock's session mutex did not answer";
  }
  // Both handles of a trusted claim, and the lock, stay open until the process ends.
  if (data_folder) {
    const auto lock = lock_data_folder(*data_folder);
    if (!lock) {
      handles.close();
      if (claim.warning.empty()) return unexpected(lock.error());
      return unexpected(claim.warning + "; " + lock.error());
    }
  } else if (!claim.warning.empty()) {
    handles.close();
    return unexpected(claim.warning +
                      "; and there is no data folder whose lock could guard the "
                      "start instead");
  }
  if (!claim.warning.empty()) {
    handles.close();
    return claim;
  }
  std::thread(answer_activations, handles.activate, handles.confirm).detach();
  return claim;
}

}  // namespace qd::platform
