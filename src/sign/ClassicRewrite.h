#pragma once

#include "sign/DER.h"

#include <chrono>

namespace rz {

// Many PDF producers write their files with cross-reference streams, or
// linearized; the signer's reader appends its update only after a classic
// cross-reference table and trailer. Such a file is rewritten by qpdf as a
// classic PDF (no object streams, no linearization) before it is signed.
namespace ClassicRewrite {

// Whether the signer's reader refuses the file for its cross-reference
// layout, which a classic rewrite mends. An encrypted file, or one no PDF
// reader opens, is never rewritten.
bool needed(DER::ByteView bytes);

// The file as qpdf writes it anew in the classic layout. qpdf runs as its
// own process with fixed arguments; the bytes go to it through memory-only
// files, so no decrypted copy of a stored document touches the disk. Throws
// PAdES::Failure::structure when qpdf is missing, fails, or runs past
// `limit` (it is then stopped).
DER::Bytes rewrite(DER::ByteView bytes,
                   std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace ClassicRewrite
} // namespace rz
