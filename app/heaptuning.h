#pragma once

namespace vantorel {

// Sets the C library's heap up for the editor's large lists; called once,
// first thing in main().
void tuneHeapForLargeLists();

} // namespace vantorel
