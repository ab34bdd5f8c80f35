#pragma once

#include "framework/renderer.h"
#include <cstdint>
#include <memory>

namespace Vantorel
{

class GLReleaseQueue;
class SpriteDrawMachine;
class TexturedDrawMachine;
class ColouredDrawMachine;

class OGLES30RendererFactory : public RendererFactory
{
  public:
	std::unique_ptr<Renderer> create() override;

  private:
	bool initialisationAttempted = false;
};

// The batched renderer: small images are packed into sprite sheets and drawn many at a
// time; large, filtered, rotated and surface images one quad at a time; rectangles and
// lines one primitive at a time. Draw order on screen is call order.
class OGLES30Renderer : public Renderer
{
  public:
	struct Settings
	{
		Vec2<unsigned> spritesheetPageSize = {4096, 4096};
		Vec2<unsigned> maxSpriteSize = {256, 256};
		int spriteBufferSize = 16384;
		int spriteBufferCount = 40;
		int texturedBufferCount = 100;
		int colouredBufferCount = 100;
	};
	struct Stats
	{
		uint64_t spriteDrawCalls = 0;
		uint64_t texturedDrawCalls = 0;
		uint64_t colouredDrawCalls = 0;
		uint64_t drawCalls() const { return spriteDrawCalls + texturedDrawCalls + colouredDrawCalls; }
	};

	// Draws through the process-wide GL table, which must be installed. A renderer that owns
	// the table (the factory's) uninstalls it when it is destroyed.
	OGLES30Renderer();
	explicit OGLES30Renderer(Settings settings, bool ownsGLTable = false);
	~OGLES30Renderer() override;

	void setSurface(std::shared_ptr<Surface> surface) override;
	std::shared_ptr<Surface> getSurface() override;
	void clear(Colour colour) override;
	void setPalette(std::shared_ptr<Palette> palette) override;
	std::shared_ptr<Palette> getPalette() override;
	void draw(std::shared_ptr<Image> image, Vec2<float> position) override;
	void drawRotated(std::shared_ptr<Image> image, Vec2<float> center, Vec2<float> position, float angle) override;
	void drawScaled(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size, Scaler scaler) override;
	void drawTinted(std::shared_ptr<Image> image, Vec2<float> position, Colour tint) override;
	void drawFilledRect(Vec2<float> position, Vec2<float> size, Colour colour) override;
	void drawRect(Vec2<float> position, Vec2<float> size, Colour colour, float thickness) override;
	void drawLine(Vec2<float> p1, Vec2<float> p2, Colour colour, float thickness) override;
	void flush() override;
	UString getName() override;
	void newFrame() override;
	std::shared_ptr<Surface> getDefaultSurface() override;

	const Settings &getSettings() const { return settings; }
	Stats getStats() const;
	const std::shared_ptr<GLReleaseQueue> &getReleaseQueue() const { return releaseQueue; }
	// Pages of the paletted and the RGB sprite sheet.
	size_t palettedPageCount() const;
	size_t rgbPageCount() const;
	// Height of the layers of the paletted and the RGB sheet's texture (0 before its first sprite).
	int palettedSheetHeight() const;
	int rgbSheetHeight() const;

  private:
	void drawImage(std::shared_ptr<Image> image, Vec2<float> position, Vec2<float> size, Scaler scaler,
	               Colour tint, bool ignoreUnknown);
	void startBatch();
	bool fitsSheet(Vec2<unsigned> size) const;
	// Logs and answers false when no palette is set.
	bool hasPalette() const;
	Vec2<unsigned> viewport() const;
	bool flipY() const { return currentSurface == defaultSurface; }

	Settings settings;
	std::unique_ptr<SpriteDrawMachine> spriteMachine;
	std::unique_ptr<TexturedDrawMachine> texturedMachine;
	std::unique_ptr<ColouredDrawMachine> colouredMachine;
	std::shared_ptr<Surface> defaultSurface;
	std::shared_ptr<Surface> currentSurface;
	std::shared_ptr<Palette> currentPalette;
	int batchingState = 0;
	std::shared_ptr<GLReleaseQueue> releaseQueue;
	int maxSpriteBuffers = 0;
	int maxTexturedBuffers = 0;
	int maxColouredBuffers = 0;
	bool ownsGLTable = false;
};

} // namespace Vantorel
