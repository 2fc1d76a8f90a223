#pragma once
// Calls that build many small objects at once (a token dict per token, a node dict per node) make
// the interpreter map fresh object arenas one after another, and free them all again when the
// result is dropped. A fresh arena costs a page fault and a zeroed page per 4 KiB touched, which
// for a large result takes as long as building the objects. The hooks installed here, around the
// interpreter's own arena allocator (which they keep and call):
//   - map each new arena's pages in one request instead of one fault per page;
//   - keep arenas the interpreter gives back, up to a bound, for its next requests, with their
//     pages handed to the kernel lazily (it reclaims them whenever it needs memory; a page it has
//     not reclaimed is reused without a fault or zeroing). Past the bound, or where the kernel
//     has no lazy release, arenas are released as before.
namespace zsql::py {

// Installs the hooks once per process; later calls do nothing. Needs the GIL.
void install_arena_hooks();

}  // namespace zsql::py
