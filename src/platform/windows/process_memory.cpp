// The Windows heap already allocates large blocks straight from the system and releases them
// when they are freed; nothing to set.

#include "platform/windows/win32.h"

namespace qd::platform {

void keep_heap_compact() {}

}  // namespace qd::platform
