/*
 * Builds four tiny WAV files as starting inputs for the sample reader, covering mono and stereo
 * and widths of 8, 16 and 32 bits.
 */
#include "support/audio.h"
#include "support/fuzzing.h"

using namespace Vantorel::TestSupport;

int main(int argc, char **argv)
{
	return writeSeedCorpus(argc, argv,
	                      {{"mono8", makeWav(1, 8, 22050, {0, 64, 128, 192, 255})},
	                       {"mono16", makeWav(1, 16, 11025, {0x00, 0x80, 0xff, 0x7f, 0x34, 0x12})},
	                       {"stereo16", makeWav(2, 16, 22050, std::vector<unsigned char>(16, 3))},
	                       {"wide32", makeWav(1, 32, 22050, std::vector<unsigned char>(16, 1))}});
}
