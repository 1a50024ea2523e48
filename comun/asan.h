// ENLACE_CON_ASAN is defined when the build runs under AddressSanitizer: gcc
// says so with __SANITIZE_ADDRESS__, clang with __has_feature. Only then may a
// file use the sanitizer's own header, which MinGW and others lack.
#ifndef ENLACE_COMUN_ASAN_H
#define ENLACE_COMUN_ASAN_H

#if defined(__SANITIZE_ADDRESS__)
#define ENLACE_CON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENLACE_CON_ASAN 1
#endif
#endif

#endif
