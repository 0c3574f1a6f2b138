#include "shell/fronts/browser/free_memory.h"

#include <cstdlib>  // defines __GLIBC__ with the C library that has malloc_trim

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qd::shell {

void give_back_free_memory() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace qd::shell
