// Pictures for the kitty graphics protocol (kitty, WezTerm, Ghostty,
// Konsole): RGB pixels, zlib-compressed, base64 in chunks of at most 4096
// bytes, each chunk an APC sequence of its own. The terminal is asked never
// to answer (q=2): an answer would arrive as typed keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terminal_graphics {

// The one image the screen is, below the text layer (z=-1), so text
// written over it shows, and the cursor left where it was (C=1).
constexpr std::uint32_t kKittyImageId = 1;

// Transmits and places an image of `widthPx` x `heightPx` RGB pixels at the
// cursor as image kKittyImageId, replacing what that id held.
void AppendKittyImage(const std::vector<unsigned char>& rgb, int widthPx, int heightPx, std::string& out);
// Writes `rgb` (`widthPx` x `heightPx`) into the image's own pixels at
// (`xPx`, `yPx`): an edit of its root frame, which the terminal shows in
// every placement of it. Sent in strips of one chunk each.
void AppendKittyEdit(const std::vector<unsigned char>& rgb, int widthPx, int heightPx, int xPx, int yPx,
                     std::string& out);
// Deletes the image, its pixels and its placements.
void AppendKittyDelete(std::string& out);

// What a terminal is asked before the pictures: the query (a=q) of a 1x1
// image sent as the pictures are (RGB, zlib, direct), answered
// `ESC _ G i=kKittyQueryId ; OK ESC \` where it takes them; then the same
// image stored as kKittyEditProbeId, an edit of its pixels (a=f) answered
// OK where the terminal takes edits (Konsole 22.12 takes the images but
// ignores edits, and says nothing), and the image deleted again.
constexpr std::uint32_t kKittyQueryId = 4936001;
constexpr std::uint32_t kKittyEditProbeId = 4936002;
void AppendKittyProbe(std::string& out);

}  // namespace terminal_graphics
