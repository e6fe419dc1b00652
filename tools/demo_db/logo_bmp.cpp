// BMP writing without a picture library: bottom-up rows of blue-green-red triples, each row padded to four
// bytes, behind the 14-byte file header and the 40-byte information header.
#include "tools/demo_db/logo_bmp.h"

#include <array>
#include <vector>

namespace est03::demo {
namespace {

// The plate is 128 x 64 pixels; the ring centre, the letter positions and the header sizes below
// are all worked out from these two constants.
constexpr int kWidth = 128;
constexpr int kHeight = 64;

struct Glyph {
  char letter;
  std::array<uint8_t, 7> rows;  // 5 pixels per row, the leftmost in bit 4
};

// DrawLogoBmp searches this table for each initial. A letter with no entry matches nothing, so its
// cell stays blank, but the pen still moves on to the next cell.
constexpr Glyph kGlyphs[] = {
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
};

// Pixels are kept top row first at index y * kWidth + x, as 0xRRGGBB. set drops any point outside
// the plate, so glyph pixels that run past the right edge are clipped, never written out of range.
struct Canvas {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight);
  void set(int x, int y, uint32_t rgb) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pixels[static_cast<size_t>(y * kWidth + x)] = rgb;
  }
};

// Each channel is scaled by 3/5 with integer division. For example, 0x3080C0 gives 48*3/5=28,
// 128*3/5=76 and 192*3/5=115, which is 0x1C4C73.
uint32_t Darker(uint32_t rgb) {
  uint32_t r = (rgb >> 16 & 0xFF) * 3 / 5, g = (rgb >> 8 & 0xFF) * 3 / 5, b = (rgb & 0xFF) * 3 / 5;
  return r << 16 | g << 8 | b;
}

// Writes the low bytes of v, least significant first. With bytes 3, a pixel 0xRRGGBB comes out as
// BB GG RR, the blue-green-red order of the pixel rows.
void PutLittleEndian(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

}  // namespace

std::string DrawLogoBmp(uint32_t rgb, std::string_view initials) {
  constexpr uint32_t kWhite = 0xFFFFFF;
  Canvas canvas;
  const uint32_t border = Darker(rgb);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool edge = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
      // The ring is centred at (32, 32) and holds the points whose squared distance lies from 289
      // to 576. The two-pixel border is tested first and wins where the two overlap.
      int dx = x - 32, dy = y - 32, d2 = dx * dx + dy * dy;
      bool ring = d2 <= 24 * 24 && d2 >= 17 * 17;
      canvas.set(x, y, edge ? border : ring ? kWhite : rgb);
    }
  constexpr int kScale = 4;
  // Each letter is 5 columns times 4 = 20 pixels wide plus a 4-pixel gap, so the pen moves 24 per
  // letter. The third letter starts at x 110 and reaches x 129, so its last two pixel columns are
  // clipped. Rows run from y 18 to 45.
  int left = 62;
  for (char letter : initials.substr(0, 3)) {
    for (const Glyph& g : kGlyphs) {
      if (g.letter != letter) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g.rows[static_cast<size_t>(row)] >> (4 - col) & 1)
            for (int sy = 0; sy < kScale; ++sy)
              for (int sx = 0; sx < kScale; ++sx)
                canvas.set(left + col * kScale + sx, 18 + row * kScale + sy, kWhite);
    }
    left += 6 * kScale;
  }

  // Rounds the row up to a multiple of four bytes. Here 128*3 = 384 is already one, so no padding
  // is added; a width of 5 would give 15 rounded up to 16.
  const uint32_t rowBytes = (kWidth * 3 + 3) / 4 * 4;
  const uint32_t imageBytes = rowBytes * kHeight;
  std::string bmp = "BM";
  PutLittleEndian(bmp, 54 + imageBytes, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 54, 4);
  PutLittleEndian(bmp, 40, 4);
  PutLittleEndian(bmp, kWidth, 4);
  PutLittleEndian(bmp, kHeight, 4);
  PutLittleEndian(bmp, 1, 2);
  PutLittleEndian(bmp, 24, 2);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, imageBytes, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 0, 4);
  // Rows are written from the bottom of the canvas upward, which the positive height in the header
  // calls for.
  for (int y = kHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kWidth; ++x) PutLittleEndian(bmp, canvas.pixels[static_cast<size_t>(y * kWidth + x)], 3);
    bmp.append(rowBytes - kWidth * 3, '\0');
  }
  return bmp;
}

}  // namespace est03::demo
