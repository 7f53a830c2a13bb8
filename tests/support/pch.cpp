// The test programs' precompiled header is built with this file's compilation; it has no code.
