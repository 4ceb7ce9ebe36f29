#pragma once
// How the process's heap hands freed memory back to the system.

namespace engine {

// Freed memory at the top of the heap goes back to the system once it passes 128 KB. Left alone,
// the C library raises that limit each time a large block is freed (up to 64 MB kept unused), and
// a window frees large blocks all the time: pictures decoded for their upload, the GL driver's
// buffers of each frame.
void KeepHeapTrimmed();

}  // namespace engine
