#include "game/state/gamestate.h"
#include "framework/logger.h"

namespace Vantorel
{

int64_t CampaignScore::getTotal() const
{
	return static_cast<int64_t>(tacticalMissions) + researchCompleted + alienIncidents +
	       craftShotDownUFO + craftShotDownOrdaxis + incursions + cityDamage;
}

GameState::GameState() : player(this) {}

GameState::~GameState() = default;

uint64_t GameState::getNextObjectId(const UString &prefix)
{
	std::lock_guard<std::mutex> lock(objectIdMutex);
	return objectIdCount[prefix]++;
}

UString nextObjectIdText(GameState &state, const UString &prefix)
{
	return std::to_string(state.getNextObjectId(prefix));
}

bool GameState::deserialize(SerializationArchive *)
{
	LogError("Game state reading is not available yet");
	return false;
}

bool GameState::serialize(SerializationArchive *archive) const
{
	GameState reference;
	return serialize(archive, reference);
}

bool GameState::serialize(SerializationArchive *, const GameState &) const
{
	LogError("Game state writing is not available yet");
	return false;
}

bool GameState::loadGame(const UString &path)
{
	LogError("Failed to read \"{0}\"", path);
	return false;
}

} // namespace Vantorel
