#pragma once

// The identity check of a stored type: its id prefix, its type name, its home map in the game
// state, lookups of a stored object through get and StateRef, and the error a missing id logs.
//
//   expectIdentity<Organisation>("ORG_", "Organisation", "No organisation matching ID \"{0}\"",
//                                [](GameState &s) -> auto & { return s.organisations; });

#include "framework/format.h"
#include "framework/logger.h"
#include "framework/ustring.h"
#include "game/state/gamestate.h"
#include "game/state/stateobject.h"
#include "support/logcapture.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace Vantorel::TestSupport
{

// Checks T's prefix, type name and home map, that get and a StateRef find an object stored
// there, and that a miss gives an empty pointer and logs one Error: the type's message
// (missMessage, with "{0}" the id) or, for a type without one (nullptr), a message naming the id.
template <typename T>
void expectIdentity(const char *prefix, const char *typeName, const char *missMessage,
                    const std::function<StateRefMap<T> &(GameState &)> &home)
{
	SCOPED_TRACE(typeName);
	EXPECT_EQ(StateObject<T>::getPrefix(), prefix);
	EXPECT_EQ(StateObject<T>::getTypeName(), typeName);
	GameState state;
	EXPECT_EQ(StateObjectTraits<T>::holder(state), &home(state));
	const UString id = UString(prefix) + "THING";
	auto object = std::make_shared<T>();
	home(state)[id] = object;
	EXPECT_EQ(StateObject<T>::get(state, id), object);
	StateRef<T> ref(&state, id);
	EXPECT_TRUE(static_cast<bool>(ref));
	EXPECT_EQ(ref.getSp(), object);

	LogCapture log;
	const UString missing = UString(prefix) + "MISSING";
	EXPECT_EQ(StateObject<T>::get(state, missing), nullptr);
	EXPECT_EQ(log.count(LogLevel::Error), 1u);
	if (missMessage)
	{
		EXPECT_TRUE(log.contains(LogLevel::Error, formatRuntime(missMessage, missing))) << missMessage;
	}
	else
	{
		EXPECT_TRUE(log.contains(LogLevel::Error, missing));
	}
}

} // namespace Vantorel::TestSupport
