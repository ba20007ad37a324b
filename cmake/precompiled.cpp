// Compiles the precompiled header that the targets of its family reuse.
