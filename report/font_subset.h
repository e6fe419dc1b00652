// TrueType faces as a PDF file embeds them: the facts its font dictionaries state (design advances, bounding
// box, ascent, names) and a subset of the font program that keeps only the glyphs a document shows.
#pragma once

#include <QByteArray>
#include <QRawFont>
#include <cstdint>
#include <string>
#include <vector>

namespace est03::report {

struct TrueTypeFacts {
  int unitsPerEm = 1000;
  int glyphCount = 0;
  std::vector<uint16_t> advances;  // by glyph id, design units
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int ascent = 0, descent = 0, capHeight = 0;  // design units, descent negative
  double italicAngle = 0;
  int weight = 400;
  bool fixedPitch = false;
  std::string postScriptName;  // printable ASCII, never empty
};

// What a PDF file needs to know of raw's face. Raises ReportError for a face without TrueType outlines (a CFF
// font): this writer embeds TrueType programs only.
TrueTypeFacts ReadTrueTypeFacts(const QRawFont& raw);

// A TrueType program with the glyphs of `keep` (by id; glyph 0 and the parts of composite glyphs are added)
// under their own ids and every other glyph empty. It holds what a PDF reader needs to draw the glyphs by id:
// no character map.
QByteArray SubsetTrueType(const QRawFont& raw, std::vector<bool> keep);

}  // namespace est03::report
