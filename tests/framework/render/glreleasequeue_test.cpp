/*
 * Checks when a GLReleaseQueue deletes GL names and when it only holds or drops them. Each test
 * hands the queue callbacks that record the deletion instead of calling GL, so no context is
 * needed. The thread that makes the queue plays the render thread, and short-lived threads, joined
 * before the results are read, play the others.
 */
#include "framework/render/glreleasequeue.h"
#include "support/logcapture.h"
#include <gtest/gtest.h>
#include <thread>

namespace Vantorel
{

using TestSupport::LogCapture;

namespace
{
// Records the names the queue asks to delete, and on which thread.
struct Deletions
{
	std::vector<std::pair<char, uint32_t>> calls;
	std::vector<std::thread::id> threads;
	std::shared_ptr<GLReleaseQueue> makeQueue()
	{
		// The callbacks hold a pointer to this object, so it has to outlive the queue; the tests
		// declare it first.
		return std::make_shared<GLReleaseQueue>(
		    [this](uint32_t name) {
			    calls.emplace_back('t', name);
			    threads.push_back(std::this_thread::get_id());
		    },
		    [this](uint32_t name) {
			    calls.emplace_back('f', name);
			    threads.push_back(std::this_thread::get_id());
		    });
	}
};
} // namespace

TEST(GLReleaseQueueTest, RenderThreadDeletesAtOnceOtherThreadsQueueUntilDrain)
{
	Deletions deletions;
	auto queue = deletions.makeQueue();
	queue->releaseTexture(5, "GLRGBTexture");
	queue->releaseFramebuffer(6, "GLSurface");
	queue->releaseTexture(0, "GLRGBTexture"); // name 0 is never deleted
	ASSERT_EQ(deletions.calls.size(), 2u);
	EXPECT_EQ(deletions.calls[0], std::make_pair('t', 5u));
	EXPECT_EQ(deletions.calls[1], std::make_pair('f', 6u));

	std::vector<std::thread> workers;
	for (uint32_t i = 0; i < 8; i++)
		workers.emplace_back([&queue, i] {
			queue->releaseFramebuffer(100 + i, "GLSurface");
			queue->releaseTexture(10 + i, "GLSurface");
		});
	for (auto &worker : workers)
		worker.join();
	// Still the two direct deletions: the workers' sixteen releases have only been queued.
	EXPECT_EQ(deletions.calls.size(), 2u);
	EXPECT_EQ(queue->queuedTextureCount(), 8u);
	EXPECT_EQ(queue->queuedFramebufferCount(), 8u);
	EXPECT_TRUE(queue->canUseGL("test"));

	queue->drain();
	// 2 direct deletions + 8 textures + 8 framebuffers.
	ASSERT_EQ(deletions.calls.size(), 18u);
	// Textures first, then framebuffers, all on the render thread.
	for (size_t i = 2; i < 10; i++)
		EXPECT_EQ(deletions.calls[i].first, 't');
	for (size_t i = 10; i < 18; i++)
		EXPECT_EQ(deletions.calls[i].first, 'f');
	for (auto id : deletions.threads)
		EXPECT_EQ(id, std::this_thread::get_id());
	EXPECT_EQ(queue->queuedTextureCount(), 0u);
	// A second drain finds empty queues and must not delete a name twice.
	queue->drain();
	EXPECT_EQ(deletions.calls.size(), 18u);
}

TEST(GLReleaseQueueTest, AfterTheRendererIsGoneReleasesOnlyWarn)
{
	Deletions deletions;
	auto queue = deletions.makeQueue();
	// Joined at once, so name 7 is in the queue before the renderer is declared gone.
	std::thread([&] { queue->releaseTexture(7, "GLPalette"); }).join();
	queue->rendererDestroyed();
	EXPECT_FALSE(queue->alive());
	// What was queued is dropped without a GL call.
	EXPECT_EQ(queue->queuedTextureCount(), 0u);
	LogCapture capture;
	queue->releaseTexture(8, "GLPalette");
	std::thread([&] { queue->releaseFramebuffer(9, "FBOData"); }).join();
	// Draining after the renderer's end must not reach the callbacks either.
	queue->drain();
	EXPECT_TRUE(deletions.calls.empty());
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "GLPalette being destroyed after renderer"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "FBOData being destroyed after renderer"));
	EXPECT_FALSE(queue->canUseGL("GLSurface"));
	EXPECT_TRUE(capture.contains(LogLevel::Warning, "GLSurface used after renderer was destroyed"));
}

TEST(GLReleaseQueueTest, GLUseOffTheRenderThreadIsRefused)
{
	Deletions deletions;
	auto queue = deletions.makeQueue();
	LogCapture capture;
	bool usable = true;
	// The join makes the worker's write to usable visible here; starting from true shows that the
	// call changed it.
	std::thread([&] { usable = queue->canUseGL("GLSurface"); }).join();
	EXPECT_FALSE(usable);
	EXPECT_TRUE(capture.contains(LogLevel::Error, "GLSurface used off the render thread"));
}

} // namespace Vantorel
