// Vantorel_DataExtractor: turns the classic game's CD into the game's data (the base
// gamestate, its difficulty submods and mod description, the unit, item and animation packs,
// the battle map tilesets and sectors, and the bullet sprites).
#include "tools/extractors/extractor_steps.h"

int main(int argc, char **argv) { return Vantorel::runExtractorProgram(argc, argv); }
