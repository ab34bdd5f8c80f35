/*
 * Holds the parts of the renderer interface that need no particular GL version: default methods,
 * scoped changes of surface and palette, and the choice of a renderer. The scopes read the current
 * value on construction and set it back on destruction, so nested ones must end in reverse order.
 * A renderer is picked by passing the factory map and a preference list to createRendererFromList.
 */
#include "framework/renderer.h"
#include "framework/factoryorder.h"
#include "framework/image.h"
#include "framework/logger.h"
#include "framework/render/gl20/ogl_2_0_renderer.h"
#include "framework/render/gles30_v2/ogles_3_0_renderer_v2.h"
#include <algorithm>

namespace Vantorel
{

std::shared_ptr<Image> RendererImageData::readBack()
{
	LogWarning("NOT IMPLEMENTED");
	return nullptr;
}

RendererImageData::~RendererImageData() = default;

Renderer::~Renderer() = default;

void Renderer::newFrame() {}

// Each band stops short of one corner and leaves it to the next. For a 10x6 rectangle with
// thickness 1 the bands are 9x1, 1x5, 9x1 and 1x5, 28 pixels in all, so a translucent colour is
// not blended twice at the corners.
void Renderer::drawRectBands(Vec2<float> position, Vec2<float> size, Colour colour, float thickness)
{
	const float t = thickness;
	drawFilledRect(position, {size.x - t, t}, colour);
	drawFilledRect({position.x + size.x - t, position.y}, {t, size.y - t}, colour);
	drawFilledRect({position.x + t, position.y + size.y - t}, {size.x - t, t}, colour);
	drawFilledRect({position.x, position.y + t}, {t, size.y - t}, colour);
}

RendererFactory::~RendererFactory() = default;

RendererSurfaceBinding::RendererSurfaceBinding(Renderer &renderer, std::shared_ptr<Surface> surface)
    : previous(renderer.getSurface()), renderer(renderer)
{
	renderer.setSurface(std::move(surface));
}

RendererSurfaceBinding::~RendererSurfaceBinding() { renderer.setSurface(previous); }

RendererPaletteScope::RendererPaletteScope(Renderer &renderer) : previous(renderer.getPalette()), renderer(renderer) {}

RendererPaletteScope::~RendererPaletteScope() { renderer.setPalette(previous); }

Vec2<unsigned> surfaceStorageSize(Vec2<unsigned> size)
{
	// Only the zero side is raised: 0x20 becomes 1x20.
	if (size.x > 0 && size.y > 0)
		return size;
	LogError("Surface of size {0}x{1} has nothing to draw into", size.x, size.y);
	return {std::max(size.x, 1u), std::max(size.y, 1u)};
}

std::map<UString, std::unique_ptr<RendererFactory>> createRendererFactories()
{
	std::map<UString, std::unique_ptr<RendererFactory>> factories;
	factories["GLES_3_0"] = std::make_unique<OGLES30RendererFactory>();
	factories["GL_2_0"] = std::make_unique<OGL20RendererFactory>();
	return factories;
}

std::unique_ptr<Renderer> createRendererFromList(std::map<UString, std::unique_ptr<RendererFactory>> &factories,
                                                 const UString &order)
{
	auto [name, renderer] = createInPreferenceOrder(
	    factories, order, [](RendererFactory &factory) { return factory.create(); },
	    [](const UString &missing) { LogInfo("Renderer \"{0}\" not in supported list", missing); },
	    [](const UString &failed) { LogInfo("Renderer \"{0}\" failed to init", failed); });
	if (renderer)
		LogInfo("Using renderer: {0}", renderer->getName());
	// The move is required: a structured binding is not moved implicitly on return, and a
	// unique_ptr cannot be copied.
	return std::move(renderer);
}

} // namespace Vantorel
