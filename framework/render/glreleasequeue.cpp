/*
 * Routes the deletion of GL objects to the render thread, whichever thread drops them. Textures
 * and framebuffers each have a queue and a mutex, and both go through release(), which deletes,
 * queues or only warns. Names queued elsewhere wait until drain() is called.
 */
#include "framework/render/glreleasequeue.h"
#include "framework/logger.h"

namespace Vantorel
{

// The constructing thread is recorded as the render thread, so the queue must be created on the
// thread that owns the GL context.
GLReleaseQueue::GLReleaseQueue(DeleteFunction deleteTexture, DeleteFunction deleteFramebuffer)
    : renderThread(std::this_thread::get_id()), deleteTexture(std::move(deleteTexture)),
      deleteFramebuffer(std::move(deleteFramebuffer))
{
}

void GLReleaseQueue::release(uint32_t name, const char *owner, std::mutex &mutex, std::vector<uint32_t> &queue,
                             const DeleteFunction &deleteNow)
{
	// GL uses name 0 for "no object", so data that never got one can release it without a warning.
	if (name == 0)
		return;
	std::unique_lock<std::mutex> lock(mutex);
	// The destructor of the renderer flips the flag under both mutexes, so a release
	// racing with it either lands in the queue before it is dropped or sees the flag.
	if (!rendererAlive.load())
	{
		lock.unlock();
		LogWarning("{0} being destroyed after renderer", owner);
		return;
	}
	if (std::this_thread::get_id() == renderThread)
	{
		// Unlocked first so that the GL call does not hold up threads waiting to queue names.
		lock.unlock();
		deleteNow(name);
		return;
	}
	queue.push_back(name);
}

void GLReleaseQueue::releaseTexture(uint32_t name, const char *owner)
{
	release(name, owner, textureMutex, textureQueue, deleteTexture);
}

void GLReleaseQueue::releaseFramebuffer(uint32_t name, const char *owner)
{
	release(name, owner, framebufferMutex, framebufferQueue, deleteFramebuffer);
}

bool GLReleaseQueue::canUseGL(const char *owner) const
{
	if (!rendererAlive.load())
	{
		LogWarning("{0} used after renderer was destroyed", owner);
		return false;
	}
	if (std::this_thread::get_id() != renderThread)
	{
		LogError("{0} used off the render thread", owner);
		return false;
	}
	return true;
}

void GLReleaseQueue::drain()
{
	// Swapping the queue out keeps the lock short: other threads can queue while GL deletes, and
	// what they add after the swap waits for the next drain.
	std::vector<uint32_t> names;
	{
		std::lock_guard<std::mutex> lock(textureMutex);
		names.swap(textureQueue);
	}
	for (auto name : names)
		deleteTexture(name);
	names.clear();
	{
		std::lock_guard<std::mutex> lock(framebufferMutex);
		names.swap(framebufferQueue);
	}
	for (auto name : names)
		deleteFramebuffer(name);
}

void GLReleaseQueue::rendererDestroyed()
{
	std::scoped_lock lock(textureMutex, framebufferMutex);
	rendererAlive.store(false);
	textureQueue.clear();
	framebufferQueue.clear();
}

size_t GLReleaseQueue::queuedTextureCount() const
{
	std::lock_guard<std::mutex> lock(textureMutex);
	return textureQueue.size();
}

size_t GLReleaseQueue::queuedFramebufferCount() const
{
	std::lock_guard<std::mutex> lock(framebufferMutex);
	return framebufferQueue.size();
}

} // namespace Vantorel
