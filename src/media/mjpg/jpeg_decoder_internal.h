// Steps of the decoder shared between its source files.
#pragma once

#include "media/mjpg/jpeg_decoder_context.h"

namespace Zivi {

// Points identifiers 0 and 1 of the context at the standard Huffman tables.
void InstallDefaultHuffmanTables(JpegDecoderContext &context);

enum class MarkerPass { Header, Decode };

// Parses markers from context.position. Header: stops after the first scan header, with the
// position put back at that scan's marker. Decode: decodes every scan until EOI.
int ParseMarkers(JpegDecoderContext &context, MarkerPass pass);

// Decodes the entropy-coded segment of the current scan, starting at context.position, into
// the destination; leaves context.position after the segment.
int DecodeScan(JpegDecoderContext &context);

} // namespace Zivi
