#pragma once

// Inside the drawing layer: the system font and the pictures of laid-out
// texts. Laying out and rasterising a text is by far the dearest thing a
// context does, and the board draws the same 150 texts on every frame, so a
// text is rendered once per (text, colours, background mode) and then copied,
// the way a font system keeps rendered glyphs.

#include "kit/base/wintypes.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kit {

struct TextPicture {
    // Premultiplied 0xAARRGGBB; fully opaque when `opaque`. Device pixels.
    const std::uint32_t* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;
    // The text's box in logical pixels, as MeasureText gives it.
    int logicalWidth = 0;
    int logicalHeight = 0;
    // Holds `pixels` past the next call, for a bitmap that keeps its drawing
    // as a list.
    std::shared_ptr<const void> keep;
};

// The box of a Windows-1251 text in the system font: its advance width and the
// font's height. Throws CResourceException when there is no font (no
// QGuiApplication).
SIZE MeasureText(std::string_view text);

// The text rendered afresh at `scale` times the system font's pixel size, not
// enlarged from a smaller picture. Valid until the next call, or while
// `keep` is held. Throws as
// MeasureText does.
TextPicture RenderText(std::string_view text, COLORREF textColour, COLORREF bkColour,
                       bool opaqueBackground, double scale = 1.0);

// Looks the system font up now, where the first text would otherwise: a
// window asks for it while the window system maps it, so that its first
// paint need not. Nothing when there is no font to be had.
void PrepareTextFont();

// For tests and the benchmark: the texts held now and the bytes they take.
struct TextCacheStatistics {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::size_t misses = 0;
};
TextCacheStatistics TextCacheStatus();

} // namespace kit
