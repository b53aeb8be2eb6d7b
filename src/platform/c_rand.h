#pragma once
// rand() as the service knows it from its clients: the Microsoft C runtime's linear
// congruential sequence, 0..32767, seeded with 1 in every thread and never reseeded. The C
// library here draws up to 2147483647, which makes request texts longer than the service's
// limits allow for.

namespace platform {

// The next number of the calling thread's sequence: 41, 18467, 6334, 26500, ...
int CRand();

}  // namespace platform
