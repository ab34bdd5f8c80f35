#pragma once

// Values of the AI pointers for the generic member check: a base-class object cannot be stored
// (no kind has the base class), so new elements are objects of a real kind.

#include "game/state/battle/ai/tacticalai.h"
#include "game/state/battle/ai/unitai.h"
#include "game/state/support/perturbation.h"
#include <memory>

template <> struct Vantorel::TestSupport::SomeValue<Vantorel::sp<Vantorel::UnitAI>>
{
	static sp<UnitAI> make() { return std::make_shared<UnitAIVanilla>(); }
};

template <> struct Vantorel::TestSupport::Perturb<Vantorel::sp<Vantorel::UnitAI>>
{
	static PerturbResult apply(sp<UnitAI> &value)
	{
		auto ai = std::make_shared<UnitAIDefault>();
		ai->ticksAutoTurnAvailable = 7;
		value = ai;
		return PerturbResult::Changed;
	}
};

template <> struct Vantorel::TestSupport::SomeValue<Vantorel::sp<Vantorel::TacticalAI>>
{
	static sp<TacticalAI> make() { return std::make_shared<TacticalAIVanilla>(); }
};

template <> struct Vantorel::TestSupport::Perturb<Vantorel::sp<Vantorel::TacticalAI>>
{
	static PerturbResult apply(sp<TacticalAI> &value)
	{
		value = std::make_shared<TacticalAIVanilla>();
		return PerturbResult::Changed;
	}
};
