#pragma once

namespace qel {

// Gives the pages of freed heap memory back to the system. The C library keeps
// freed memory for reuse and returns only a large enough free block at the top
// of its heap, so the churn of a connect and disconnect (the core's threads,
// the renderer's buffers) would otherwise raise the resident size a little
// with every cycle. Cheap enough for moments like the end of a tunnel session;
// a no-op where the C library has no such call.
void returnFreedHeapToSystem();

}  // namespace qel
