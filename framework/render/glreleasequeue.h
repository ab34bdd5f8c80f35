#pragma once

#include "framework/ustring.h"
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Vantorel
{

// Where GPU data sends its GL objects when it dies. The renderer owns one and shares it
// with every piece of GPU data it creates, so the data can outlive the renderer:
// - on the render thread, while the renderer lives, an object is deleted at once;
// - on any other thread it is queued and deleted by the renderer's next drain();
// - after the renderer is gone it only logs a warning and no GL call is made.
class GLReleaseQueue
{
  public:
	using DeleteFunction = std::function<void(uint32_t name)>;

	GLReleaseQueue(DeleteFunction deleteTexture, DeleteFunction deleteFramebuffer);

	// `owner` names the dying data for the warning ("GLSurface being destroyed after renderer").
	void releaseTexture(uint32_t name, const char *owner);
	void releaseFramebuffer(uint32_t name, const char *owner);
	// True while the renderer lives and the caller is on its thread: GL may be used.
	bool canUseGL(const char *owner) const;
	bool alive() const { return rendererAlive.load(); }

	// Render thread only: deletes everything queued, textures first, then framebuffers.
	void drain();
	// Called by the renderer's destructor: what is queued is dropped, later releases only warn.
	void rendererDestroyed();

	size_t queuedTextureCount() const;
	size_t queuedFramebufferCount() const;

  private:
	void release(uint32_t name, const char *owner, std::mutex &mutex, std::vector<uint32_t> &queue,
	             const DeleteFunction &deleteNow);

	std::thread::id renderThread;
	std::atomic<bool> rendererAlive{true};
	DeleteFunction deleteTexture;
	DeleteFunction deleteFramebuffer;
	mutable std::mutex textureMutex;
	std::vector<uint32_t> textureQueue;
	mutable std::mutex framebufferMutex;
	std::vector<uint32_t> framebufferQueue;
};

} // namespace Vantorel
