#pragma once

namespace keyloft::seal {

// Makes libgcrypt ready for use, once per process: checks its version and
// sets up its secure memory, where keys are kept. Every function of this
// folder calls it first; calling it again does nothing. A library too old
// for Argon2 is an Error.
void UseGcrypt();

}  // namespace keyloft::seal
