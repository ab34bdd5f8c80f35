/*
 * Writes six Smacker seeds from generated checker videos that differ in size, sound format, sound
 * track and signature. Special cases are made by editing the video description before it is turned
 * into bytes.
 */
#include "support/fuzzing.h"
#include "support/smacker_writer.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	const SmackerTrack raw8 = {22050, false, false, false, false};
	const SmackerTrack packed16 = {22050, true, true, true, false};
	const SmackerTrack packed8 = {11025, false, false, true, false};
	// Starts without sound, then gets track 1 alone; the track and the audio of each frame have to
	// be set together.
	auto onlyTrack1 = smackerCheckerVideo(8, 8, 2, {});
	onlyTrack1.tracks[1] = raw8;
	for (auto &frame : onlyTrack1.frames)
		frame.audio[1] = smackerAudioRamp(100, 1);
	auto silentFrame = smackerCheckerVideo(8, 4, 3, raw8);
	// The track stays declared, so a frame without sound sits between two that have it.
	silentFrame.frames[1].audio[0].reset();
	auto smk4 = smackerCheckerVideo(4, 4, 2, packed8);
	smk4.magic = "SMK4";
	smk4.frameRate = -6667;
	return writeSeedCorpus(argc, argv,
	                      {{"raw8", writeSmacker(smackerCheckerVideo(24, 16, 3, raw8))},
	                       {"packed16", writeSmacker(smackerCheckerVideo(16, 8, 3, packed16))},
	                       {"track1", writeSmacker(onlyTrack1)},
	                       {"silentframe", writeSmacker(silentFrame)},
	                       {"smk4", writeSmacker(smk4)},
	                       {"bink", writeSmacker(smackerCheckerVideo(8, 8, 2, {22050, false, false, false, true}))}});
}
