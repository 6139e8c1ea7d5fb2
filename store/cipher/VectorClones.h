#pragma once

// Marks a function whose loops the compiler vectorises: with GCC on x86-64 it
// is also built for wider vectors (AVX-512, AVX2), and the build that fits
// the processor is chosen once at load time. Elsewhere the plain build is the
// only one, also in a ThreadSanitizer build, whose instrumented chooser would
// run before the sanitizer is set up.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32) && !defined(__SANITIZE_THREAD__)
#define KEYLOFT_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define KEYLOFT_VECTOR_CLONES
#endif

// Marks a helper of such a function: it is inlined into every build of its
// caller, so that its loops are vectorised for that build's vectors too.
#if defined(__GNUC__)
#define KEYLOFT_VECTOR_INLINE [[gnu::always_inline]] inline
#else
#define KEYLOFT_VECTOR_INLINE inline
#endif
