// Reading the whole game state (kept apart from writing: each instantiates every stored class).
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_load.h"
#include "game/state/gamestate_codecs.h"
#include <exception>

namespace Vantorel
{

// The root's reader, compiled here once (see gamestate_codecs.h).
template void ClassCodec<GameState>::read(const GameState *, SerializationNode *, GameState &);

bool GameState::deserialize(SerializationArchive *archive)
{
	return deserializeRoot(*this, this, archive, "gamestate");
}

bool GameState::loadGame(const UString &path)
{
	auto archive = SerializationArchive::readArchive(path);
	if (!archive)
	{
		LogError("Failed to read \"{0}\"", path);
		return false;
	}
	return deserialize(archive.get());
}

} // namespace Vantorel
