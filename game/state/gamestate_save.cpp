// Writing the whole game state (kept apart from reading: each instantiates every stored class).
#include "framework/logger.h"
#include "framework/serialization/serialize.h"
#include "game/state/gamestate.h"
#include "game/state/gamestate_codecs.h"
#include <exception>

namespace Vantorel
{

// The root's writer, compiled here once (see gamestate_codecs.h).
template void ClassCodec<GameState>::write(SerializationNode *, const GameState &, const GameState &);

bool GameState::serialize(SerializationArchive *archive) const
{
	try
	{
		const GameState reference;
		return serialize(archive, reference);
	}
	catch (const std::exception &e)
	{
		LogError("Serialization failed: \"{0}\"", e.what());
		return false;
	}
}

bool GameState::serialize(SerializationArchive *archive, const GameState &reference) const
{
	if (!archive)
	{
		LogError("Serialization failed: \"{0}\"", "no archive to write gamestate into");
		return false;
	}
	try
	{
		SerializationNode *root = archive->newRoot("", "gamestate");
		if (!root)
		{
			LogError("Serialization failed: \"{0}\"", "no gamestate root");
			return false;
		}
		serializeOut(root, *this, reference);
	}
	catch (const std::exception &e)
	{
		LogError("Serialization failed: \"{0}\"", e.what());
		return false;
	}
	return true;
}

} // namespace Vantorel
