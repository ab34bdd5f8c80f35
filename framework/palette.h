#pragma once

#include "framework/colour.h"
#include "framework/ustring.h"
#include <memory>
#include <vector>

namespace Vantorel
{

class FileSystem;
class RendererImageData;

// A colour table, normally 256 entries; index 0 is the transparent one for the
// classic images.
class Palette
{
  public:
	std::vector<Colour> colours;
	std::shared_ptr<RendererImageData> rendererPrivateData;

	Palette(unsigned count = 256, Colour initialColour = Colour(0, 0, 0, 0));
	~Palette();

	// An index not below the number of colours is a logged assertion.
	Colour &getColour(unsigned idx);
	const Colour &getColour(unsigned idx) const;
	void setColour(unsigned idx, Colour c);
};

// Palette readers; each returns an empty pointer (after logging) when the file is
// not a palette of its kind.

// The last 768 bytes of a .pcx file; entry 0 is made transparent.
std::shared_ptr<Palette> loadPCXPalette(const FileSystem &fs, const UString &path);
// A RAW .dat palette: 3-byte entries of 6-bit components; entry 0 is made transparent.
std::shared_ptr<Palette> loadRawPalette(const FileSystem &fs, const UString &path);
// A PNG image of exactly 256 pixels, entry i being pixel i in row-major order.
std::shared_ptr<Palette> loadPNGPalette(const FileSystem &fs, const UString &path);

} // namespace Vantorel
