/*
 * Test renderer that appends calls to a list, noting the current surface and palette with each
 * one. With painting on, image draws, rectangles and clears are also blended into a CPU canvas
 * kept for the surface they go to. setSurface picks the target that later calls are recorded
 * against, and canvases are made the first time a surface is painted or sampled. Tests read the
 * list directly or through the filters, fetch a painted picture, or replay the list through
 * another renderer.
 */
#include "support/form_recording_renderer.h"
#include "framework/image.h"
#include "framework/palette.h"
#include <cmath>

namespace Vantorel::TestSupport
{

namespace
{
// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
Vec2<int> pixel(Vec2<float> v) { return {static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))}; }
} // namespace

// The current target is copied from the default surface, so defaultSurface must stay declared
// before current in the class.
FormRecordingRenderer::FormRecordingRenderer(Vec2<unsigned> windowSize, bool paint)
    : paint(paint), defaultSurface(std::make_shared<Surface>(windowSize)), current(defaultSurface)
{
}

FormRecordingRenderer::~FormRecordingRenderer() = default;

// Targets are compared by address only. The copies share the recorded images and palettes with the
// list.
std::vector<FormRecordingRenderer::Call> FormRecordingRenderer::callsInto(const Surface *target) const
{
	std::vector<Call> found;
	for (const auto &call : calls)
		if (call.target == target)
			found.push_back(call);
	return found;
}

std::vector<FormRecordingRenderer::Call> FormRecordingRenderer::callsInto(const Surface *target, Kind kind) const
{
	std::vector<Call> found;
	for (const auto &call : calls)
		if (call.target == target && call.kind == kind)
			found.push_back(call);
	return found;
}

size_t FormRecordingRenderer::count(Kind kind) const
{
	size_t n = 0;
	for (const auto &call : calls)
		n += call.kind == kind;
	return n;
}

// Forgets the calls and the list of bound surfaces only. The current target, the binding stack,
// the palette and the painted canvases stay, so painting continues on top of what is there.
void FormRecordingRenderer::reset()
{
	calls.clear();
	boundSurfaces.clear();
}

std::shared_ptr<RGBImage> FormRecordingRenderer::picture(const std::shared_ptr<Surface> &surface) const
{
	auto it = canvases.find(surface.get());
	// A new surface can be allocated at the address of a destroyed one, so the weak owner must
	// still lock to this very surface before its entry counts.
	if (it == canvases.end() || it->second.owner.lock() != surface)
		return nullptr;
	return it->second.pixels.toImage();
}

// Finds or makes the canvas of a surface; null when painting is off. The pointer stays valid while
// other surfaces get canvases, because map nodes do not move. paintImage relies on this: it holds
// the target's canvas while texel may add one for a source surface.
ReferenceCanvas *FormRecordingRenderer::canvasOf(const std::shared_ptr<Surface> &surface)
{
	if (!paint || !surface)
		return nullptr;
	auto it = canvases.find(surface.get());
	if (it == canvases.end() || it->second.owner.lock() != surface)
	{
		// A stale entry has to go first, since emplace leaves an existing key as it is.
		canvases.erase(surface.get());
		it = canvases.emplace(surface.get(), Canvas{surface, ReferenceCanvas(surface->size)}).first;
	}
	return &it->second.pixels;
}

void FormRecordingRenderer::record(Kind kind, std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size,
                                   Colour colour, float thickness)
{
	// The palette is shared, not copied, so a later change to its colours shows in calls already
	// recorded.
	calls.push_back(Call{kind, current.get(), std::move(image), position, size, colour, thickness, palette});
}

Colour FormRecordingRenderer::texel(const std::shared_ptr<Image> &image, unsigned x, unsigned y)
{
	if (x >= image->size.x || y >= image->size.y)
		return Colour(0, 0, 0, 0);
	if (auto surface = std::dynamic_pointer_cast<Surface>(image))
	{
		// A surface drawn as an image is sampled from its own canvas, which is created here if
		// nothing was painted into it yet.
		auto *canvas = canvasOf(surface);
		return canvas ? canvas->at(static_cast<int>(x), static_cast<int>(y)) : Colour(0, 0, 0, 0);
	}
	if (auto rgb = std::dynamic_pointer_cast<RGBImage>(image))
		return rgb->data[static_cast<size_t>(y) * image->size.x + x];
	if (auto indexed = std::dynamic_pointer_cast<PaletteImage>(image))
	{
		// Pixels are stored row by row: in an image 10 wide, x = 3 and y = 2 is element 23.
		const uint8_t index = indexed->data[static_cast<size_t>(y) * image->size.x + x];
		// Index 0 is transparent whatever the palette holds; a missing palette or an index past
		// its end gives transparent too.
		if (index == 0 || !palette || index >= palette->colours.size())
			return Colour(0, 0, 0, 0);
		return palette->colours[index];
	}
	return Colour(0, 0, 0, 0);
}

void FormRecordingRenderer::paintImage(const std::shared_ptr<Image> &image, Vec2<int> position, Vec2<int> size,
                                       Colour tint)
{
	auto *canvas = canvasOf(current);
	if (!canvas || !image || image->size.x == 0 || image->size.y == 0)
		return;
	// A size of zero or less skips the loops, so the divisions below never see a zero. Stretching
	// 4 texels over 8 pixels, pixel 3 takes texel 1 (3.5 * 4 / 8 = 1.75); shrinking 8 texels to 4
	// pixels, pixel 1 takes texel 3.
	for (int y = 0; y < size.y; y++)
		for (int x = 0; x < size.x; x++)
		{
			// Nearest texel of the pixel centre.
			const unsigned sx = static_cast<unsigned>((x + 0.5) * image->size.x / size.x);
			const unsigned sy = static_cast<unsigned>((y + 0.5) * image->size.y / size.y);
			canvas->blend(position.x + x, position.y + y, texel(image, sx, sy), tint);
		}
}

void FormRecordingRenderer::paintRect(Vec2<int> position, Vec2<int> size, Colour colour)
{
	if (auto *canvas = canvasOf(current))
		canvas->fillRect(position, size, colour);
}

// Keeps a stack of targets to tell a new binding from the return to the previous one. From the
// default surface D, binding A and then B gives D, A, B; setting A again pops B and adds nothing
// to boundSurfaces, which holds A, B. A null surface means the default one.
void FormRecordingRenderer::setSurface(std::shared_ptr<Surface> surface)
{
	current = surface ? surface : defaultSurface;
	if (bindings.size() >= 2 && bindings[bindings.size() - 2] == current.get())
	{
		bindings.pop_back();
		return;
	}
	// The default surface goes in at the bottom, so that going back to it after the first binding
	// is seen as a return.
	if (bindings.empty())
		bindings.push_back(defaultSurface.get());
	bindings.push_back(current.get());
	boundSurfaces.push_back(current.get());
}

std::shared_ptr<Surface> FormRecordingRenderer::getSurface() { return current; }

void FormRecordingRenderer::clear(Colour colour)
{
	// Recorded as covering the whole current surface.
	record(Kind::Clear, nullptr, {0, 0}, Vec2<float>(current->size), colour);
	if (auto *canvas = canvasOf(current))
		canvas->clear(colour);
}

void FormRecordingRenderer::setPalette(std::shared_ptr<Palette> newPalette) { palette = std::move(newPalette); }

std::shared_ptr<Palette> FormRecordingRenderer::getPalette() { return palette; }

void FormRecordingRenderer::draw(std::shared_ptr<Image> image, Vec2<float> position)
{
	// A null image is still recorded, with a zero size, but not painted. White is the tint of an
	// untinted draw.
	record(Kind::Draw, image, position, image ? Vec2<float>(image->size) : Vec2<float>{0, 0}, Colour(255, 255, 255, 255));
	if (image)
		paintImage(image, pixel(position), Vec2<int>(image->size), Colour(255, 255, 255, 255));
}

void FormRecordingRenderer::drawRotated(std::shared_ptr<Image> image, Vec2<float>, Vec2<float> position, float)
{
	// Kept as a Draw without its centre and angle, and not painted.
	record(Kind::Draw, image, position, image ? Vec2<float>(image->size) : Vec2<float>{0, 0}, Colour());
}

void FormRecordingRenderer::drawScaled(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size, Scaler)
{
	// The scaler is not recorded, and the painted picture uses nearest texels whichever one was
	// asked for.
	record(Kind::DrawScaled, image, position, size, Colour(255, 255, 255, 255));
	paintImage(image, pixel(position), pixel(size), Colour(255, 255, 255, 255));
}

void FormRecordingRenderer::drawTinted(std::shared_ptr<Image> image, Vec2<float> position, Colour tint)
{
	record(Kind::DrawTinted, image, position, image ? Vec2<float>(image->size) : Vec2<float>{0, 0}, tint);
	if (image)
		paintImage(image, pixel(position), Vec2<int>(image->size), tint);
}

void FormRecordingRenderer::drawFilledRect(Vec2<float> position, Vec2<float> size, Colour colour)
{
	record(Kind::FilledRect, nullptr, position, size, colour);
	paintRect(pixel(position), pixel(size), colour);
}

void FormRecordingRenderer::drawRect(Vec2<float> position, Vec2<float> size, Colour colour, float thickness)
{
	record(Kind::Rect, nullptr, position, size, colour, thickness);
	const auto p = pixel(position), s = pixel(size);
	const int t = static_cast<int>(std::lround(thickness));
	// The four bands the renderers draw.
	paintRect(p, {s.x - t, t}, colour);
	// The bands meet without overlapping, so a translucent colour is blended once per pixel. For a
	// 10 x 6 rectangle with thickness 1, the top band covers x 0 to 8, the right one y 0 to 4, the
	// bottom one x 1 to 9 and the left one y 1 to 5.
	paintRect({p.x + s.x - t, p.y}, {t, s.y - t}, colour);
	paintRect({p.x + t, p.y + s.y - t}, {s.x - t, t}, colour);
	paintRect({p.x, p.y + t}, {t, s.y - t}, colour);
}

void FormRecordingRenderer::drawLine(Vec2<float> p1, Vec2<float> p2, Colour colour, float thickness)
{
	// A line keeps its start and the offset to its end: (2, 3) to (10, 3) has size (8, 0). replay
	// adds the two to get the end back.
	calls.push_back(Call{Kind::Line, current.get(), nullptr, p1, p2 - p1, colour, thickness, palette});
}

// Calls are recorded and painted as they arrive, so nothing is left to flush.
void FormRecordingRenderer::flush() {}

UString FormRecordingRenderer::getName() { return "Recording"; }

std::shared_ptr<Surface> FormRecordingRenderer::getDefaultSurface() { return defaultSurface; }

// Neither the targets nor the recorded palettes are set on the other renderer. Calls for different
// surfaces all land on whatever it has bound, with the palette it has.
void FormRecordingRenderer::replay(Renderer &r) const
{
	for (const auto &call : calls)
		switch (call.kind)
		{
			case Kind::Draw:
				r.draw(call.image, call.position);
				break;
			case Kind::DrawTinted:
				r.drawTinted(call.image, call.position, call.colour);
				break;
			case Kind::DrawScaled:
				r.drawScaled(call.image, call.position, call.size, Renderer::Scaler::Linear);
				break;
			case Kind::Line:
				r.drawLine(call.position, call.position + call.size, call.colour, call.thickness);
				break;
			case Kind::Rect:
				r.drawRect(call.position, call.size, call.colour, call.thickness);
				break;
			case Kind::FilledRect:
				r.drawFilledRect(call.position, call.size, call.colour);
				break;
			case Kind::Clear:
				break;
		}
}

} // namespace Vantorel::TestSupport
