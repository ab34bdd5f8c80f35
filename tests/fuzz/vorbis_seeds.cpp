/*
 * Encodes three short tones, stereo and mono at different sample rates, as starting inputs for the
 * Vorbis target.
 */
#include "support/audio.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	return writeSeedCorpus(argc, argv,
	                      {{"stereo22050", encodeVorbisTone(22050, 2, 3000)},
	                       {"mono44100", encodeVorbisTone(44100, 1, 2000, 880.0f)},
	                       {"rate48000", encodeVorbisTone(48000, 2, 1000)}});
}
