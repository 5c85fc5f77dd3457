// Status codes of the drawing and imaging layers. The numbers are the platform's own, because
// callers compare against them (a lost target is recreated, for example).
#pragma once

#include "base/status.h"

namespace Platform {

// EndDraw without BeginDraw, a nested BeginDraw, an unbalanced clip or layer.
inline constexpr HRESULT kGraphicsWrongState = MakeStatus(0x88990001u);
// The target can no longer draw (its surface is gone): discard and recreate it.
inline constexpr HRESULT kGraphicsRecreateTarget = MakeStatus(0x8899000Cu);
// A size, rectangle or pixel buffer that the call cannot use.
inline constexpr HRESULT kGraphicsInvalidCall = MakeStatus(0x8899000Au);

// The image data is not in any container the reader knows.
inline constexpr HRESULT kImageUnknownFormat = MakeStatus(0x88982F07u);
// The container is known but its data is damaged or cut short.
inline constexpr HRESULT kImageBadImage = MakeStatus(0x88982F60u);
// The frame index is beyond the file's frames.
inline constexpr HRESULT kImageFrameMissing = MakeStatus(0x88982F0Bu);
// The encoder refused the picture or could not finish the file.
inline constexpr HRESULT kImageEncodeFailed = MakeStatus(0x88982F8Cu);

} // namespace Platform
