/*
 * Backs every TestItem lookup with the map testItemHolder points at, whichever GameState is
 * passed.
 */
#include "game/state/support/codec_test_classes.h"

namespace Vantorel
{

StateRefMap<TestItem> *testItemHolder = nullptr;

const StateRefMap<TestItem> *StateObjectTraits<TestItem>::holder(const GameState &) { return testItemHolder; }

} // namespace Vantorel
