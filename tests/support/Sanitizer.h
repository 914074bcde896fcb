#pragma once

// NYK_ADDRESS_SANITIZER is defined where the tests run under AddressSanitizer,
// which holds freed memory back for a while (its quarantine, 256 MB) and runs
// the code several times slower: bounds of time and memory that the program
// keeps in a user's build are widened there by this much.
#if defined(__SANITIZE_ADDRESS__)
#define NYK_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NYK_ADDRESS_SANITIZER
#endif
#endif

#ifdef NYK_ADDRESS_SANITIZER
constexpr int sanitizerSlowdown = 3;
constexpr long long sanitizerQuarantineBytes = 256LL * 1024 * 1024;
#else
constexpr int sanitizerSlowdown = 1;
constexpr long long sanitizerQuarantineBytes = 0;
#endif
