// VYN_API marks what libvynbase.so exports. Everything else in the library is hidden, so the
// export list is exactly the set of declarations that carry this mark.
#pragma once

#define VYN_API __attribute__((visibility("default")))
