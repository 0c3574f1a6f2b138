#pragma once
// The window classes of this program (Windows only; the fronts' own windows use it too): each is
// registered by whichever thread needs it first, and later calls from any thread find it there.

#include <windows.h>

namespace qd::platform::win {

// Registers the class `name` of this module with `procedure`, the arrow cursor, and `background`
// for windows that show the system's colour until they paint. True when the class is there, from
// this call or an earlier one; false leaves the reason in GetLastError().
bool register_window_class(const wchar_t* name, WNDPROC procedure, HBRUSH background = nullptr);

}  // namespace qd::platform::win
