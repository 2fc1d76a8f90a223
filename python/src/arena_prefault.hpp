#pragma once
// Calls that build many small objects at once (a token dict per token, a node dict per node) make
// the interpreter map fresh object arenas one after another; touching each page of a fresh arena
// then costs one page fault, which for a large result takes as long as building the objects. The
// hook installed here asks the kernel to map each new arena's pages in one go, right after the
// interpreter's own arena allocator (which it keeps and calls) has mapped it. Nothing else changes:
// arenas are released the same way, and kernels without the request simply skip it.
namespace zsql::py {

// Installs the hook once per process; later calls do nothing. Needs the GIL.
void install_arena_prefault();

}  // namespace zsql::py
