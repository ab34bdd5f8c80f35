#include "game/ui/boot/bootup.h"
#include "framework/framework.h"
#include "framework/logger.h"

namespace Vantorel
{

void BootUp::begin() {}
void BootUp::pause() {}
void BootUp::resume() {}
void BootUp::finish() {}
void BootUp::eventOccurred(Event *) {}
void BootUp::render() {}
bool BootUp::isTransition() { return false; }

void BootUp::update()
{
	if (started)
	{
		return;
	}
	started = true;
	auto &fw = Framework::getInstance();
	fw.setupModDataPaths();
	fw.setWindowIcon();
	fw.queueStageCommand(StageCmd(StageCmd::Command::Replace, std::make_shared<EmptyScreen>()));
}

void EmptyScreen::begin() {}
void EmptyScreen::pause() {}
void EmptyScreen::resume() {}
void EmptyScreen::finish() {}
void EmptyScreen::eventOccurred(Event *) {}
void EmptyScreen::update() {}
void EmptyScreen::render() {}
bool EmptyScreen::isTransition() { return false; }

} // namespace Vantorel
