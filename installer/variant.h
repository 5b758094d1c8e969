#pragma once
// The player variants in the archive puls.dat: sixteen program files end to end in
// variant order, no header. The four answers pick one, which becomes puls.exe.

#include <cstdint>

inline constexpr int kVariantCount = 16;
extern const uint16_t VariantSizes[kVariantCount];
// One read of the whole variant into this buffer, then one write.
inline constexpr int kCopyBufferSize = 30000;

// Offsets in the archive of variant n's first and last byte (both included).
uint32_t VariantStart(int n);
uint32_t VariantLast(int n);

// Copies the archive's bytes start..last into puls.exe. The new contents go to a
// temporary file beside it, which replaces puls.exe only once it is complete, so a
// failure leaves an earlier puls.exe (or its absence) as it was. Any failure ends the
// program with the run-time error stop.
void CopyVariant(uint32_t start, uint32_t last);
// The variant of the four answers, copied into puls.exe.
void InstallVariant();
