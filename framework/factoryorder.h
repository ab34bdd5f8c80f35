#pragma once

#include "framework/ustring.h"
#include <utility>
#include <vector>

namespace Vantorel
{

// The names of a ':'-separated preference list ("SDLRaw:null"), in order; empty names
// ("a::b", a leading or trailing ':') are left out, so an empty list names nothing.
std::vector<UString> preferenceOrder(const UString &order);

// Tries the factories of a name-to-factory map in the order the list names them and returns
// the first product with its name. `create(factory)` makes a product (empty when the factory
// cannot start); a listed name without a factory is handed to `missing(name)`, a factory that
// makes nothing to `failed(name)`, and the next name is tried. An empty product and an empty
// name when none starts.
template <typename Factories, typename Create, typename Missing, typename Failed>
auto createInPreferenceOrder(Factories &factories, const UString &order, Create create, Missing missing,
                             Failed failed) -> std::pair<UString, decltype(create(*factories.begin()->second))>
{
	for (const auto &name : preferenceOrder(order))
	{
		auto factory = factories.find(name);
		if (factory == factories.end() || !factory->second)
		{
			missing(name);
			continue;
		}
		auto made = create(*factory->second);
		if (!made)
		{
			failed(name);
			continue;
		}
		return {name, std::move(made)};
	}
	return {UString(), nullptr};
}

} // namespace Vantorel
