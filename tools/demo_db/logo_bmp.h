// Company logos for the demo plant: small 24-bit BMP pictures drawn in code (a coloured plate with a ring and
// the company's initials), the format the host keeps in KOLVA_FIS.EMPRESA.LOGOTIPO.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace est03::demo {

// The BMP file bytes of a 128 x 64 logo in the colour 0xRRGGBB with up to three capital initials (letters
// without a glyph are left blank).
std::string DrawLogoBmp(uint32_t rgb, std::string_view initials);

}  // namespace est03::demo
